/*
 * Holds a workbook's sheets with the parts they share, and turns changes into recalculation,
 * layout and events. AddChanges collects changes as flags, which ProcessChanges works off at once
 * or, under a lock, when the outermost EndUpdate releases it. CreateSheet and DeleteSheet keep the
 * sheet list, the list of visible sheets and the active index in step. The active sheet is stored
 * as an index into the sheet list, so code that adds, moves or removes sheets has to correct it.
 */
#include "spreadsheet/model/SpreadSheet.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "platform/TextCompare.h"
#include "platform/WipeString.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/FormattedSharedStringCache.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/styles/SharedImages.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/history/HistoryRecorder.h"
#include "spreadsheet/model/Options.h"

#include <algorithm>
#include <exception>

namespace {
// Sheet captions are at most this long, as in every spreadsheet file format.
constexpr int MaxSheetCaptionLength = 31;

// Runs EndUpdate when leaving the scope, also on exceptions; a failure of
// EndUpdate while an exception unwinds is dropped.
class TUpdateGuard
{
public:
    explicit TUpdateGuard(TgmCustomSpreadSheet* s) : FSpreadSheet(s) { FSpreadSheet->BeginUpdate(); }
    // EndUpdate processes the pending changes and may throw, for example for a circular reference.
    // Destructors are noexcept by default, so without noexcept(false) such an exception would end
    // the program.
    ~TUpdateGuard() noexcept(false)
    {
        // More exceptions in flight than at construction means that one is leaving this scope.
        // Testing for more than zero would not do: a guard built during another unwinding starts
        // with 1 and, left normally, still has 1, so its own failures are reported.
        if (std::uncaught_exceptions() > FUncaught) {
            try {
                FSpreadSheet->EndUpdate();
            } catch (...) {
            }
            return;
        }
        FSpreadSheet->EndUpdate();
    }

private:
    TgmCustomSpreadSheet* FSpreadSheet;
    int FUncaught = std::uncaught_exceptions();
};
} // namespace

// The string table takes the font table of FCellStyles, so FCellStyles has to be declared before
// it: members are initialised in the order of their declaration in the class, not in the order of
// this list.
TgmCustomSpreadSheet::TgmCustomSpreadSheet()
    : FOptionsBehavior(std::make_unique<TgmSpreadSheetOptionsBehavior>(this)),
      FOptionsView(std::make_unique<TgmSpreadSheetOptionsView>(this)),
      FCellStyles(std::make_unique<TgmSpreadSheetCellStyles>()),
      FStringTable(std::make_unique<TgmSpreadSheetSharedStringTable>(FCellStyles->Fonts())),
      FDefaultCellStyle(std::make_unique<TgmSpreadSheetDefaultCellStyle>(this)),
      FSharedImages(std::make_unique<TgmSpreadSheetSharedImages>()),
      FFormattedSharedStringCache(std::make_unique<TgmSpreadSheetFormattedSharedStringCache>()),
      FFormatSettings(std::make_unique<TgmSpreadSheetControlFormatSettings>(this)),
      FFormulaController(std::make_unique<TgmSpreadSheetFormulaController>(this)),
      FHistory(std::make_unique<TgmSpreadSheetRecordingHistory>(this)),
      FDefinedNames(std::make_unique<TgmSpreadSheetDefinedNames>(this)),
      FExternalLinks(std::make_unique<TgmSpreadSheetExternalLinks>(this)),
      FListeners(std::make_unique<TgmSpreadSheetListeners>()),
      FOptionsProtection(std::make_unique<TgmSpreadSheetWorkbookProtectionOptions>()),
      FPageControl(std::make_unique<TgmSpreadSheetPageControl>(this)),
      FScaleFactor(std::make_unique<TuiScaleFactor>())
{
    FOptionsProtection->OnChanged = [this] { ProtectionChanged(); };
    // A new screen resolution rescales the view options' pixel sizes.
    FScaleFactorListener = FScaleFactor->ListenerAdd(
        [this](TuiScaleFactor*, int multiplier, int divider) { FOptionsView->ChangeScale(multiplier, divider); });
    // A new workbook starts with one sheet and nothing pending: it is not
    // modified.
    ++FLockCount;
    AddSheet();
    // The raised lock count has kept the first sheet's changes from being processed. They are
    // dropped here, before the lock goes, so sscModified never reaches SetModified. The count is
    // lowered by hand because EndUpdate would also process changes.
    FChanges.Clear();
    FSheets.Loaded();
    --FLockCount;
    FFormulaController->FormatSettingsChanged();
}

TgmCustomSpreadSheet::~TgmCustomSpreadSheet()
{
    // An open edit is committed while changes are still processed normally.
    CommitEditing();
    // From here on IsLocked answers true: changes raised by dying sheets are collected but not
    // processed, and SheetRemoving no longer reports single sheets to the formula controller.
    FIsDestroying = true;
    FFormattedSharedStringCache->Clear();
    // Sheets go first: they may still reach the other parts while they die.
    FFormulaController->AllSheetsRemoving();
    FSheets.Clear();
    FFormulaController->AllSheetsRemoved();
    FVisibleSheets.clear();
    FScaleFactor->ListenerRemove(FScaleFactorListener);
    // Undo records may hold styles and strings: they go before the tables.
    FHistory->Clear();
    // The string table holds a pointer to the font table inside FCellStyles, and its formatted
    // strings refer to those fonts, so it goes before the styles.
    FStringTable.reset();
    FSharedImages.reset();
    FFormattedSharedStringCache.reset();
    FDefaultCellStyle.reset();
    FCellStyles.reset();
}

// --- sheets -----------------------------------------------------------------

int TgmCustomSpreadSheet::IndexOf(const TgmSpreadSheetCustomView* sheet) const
{
    return FSheets.IndexOf(sheet);
}

TgmSpreadSheetCustomView* TgmCustomSpreadSheet::Sheets(int index) const
{
    uiCheckIndex(index, SheetCount());
    return FSheets.Items(index);
}

TgmSpreadSheetCustomView* TgmCustomSpreadSheet::VisibleSheets(int index) const
{
    uiCheckIndex(index, VisibleSheetCount());
    return FVisibleSheets[size_t(index)];
}

TgmSpreadSheetCustomView* TgmCustomSpreadSheet::ActiveSheet() const
{
    // The index is -1 when no sheet is visible, and it can briefly point past the end while a
    // sheet is being deleted; both give nullptr.
    return FActiveSheetIndex >= 0 && FActiveSheetIndex < SheetCount() ? FSheets.Items(FActiveSheetIndex)
                                                                       : nullptr;
}

// A null sheet is ignored. A hidden one is not activated itself: SetActiveSheetIndex chooses a
// visible sheet near it.
void TgmCustomSpreadSheet::SetActiveSheet(TgmSpreadSheetCustomView* sheet)
{
    if (sheet)
        SetActiveSheetIndex(sheet->Index());
}

TgmSpreadSheetTableView* TgmCustomSpreadSheet::ActiveSheetAsTable() const
{
    return dynamic_cast<TgmSpreadSheetTableView*>(ActiveSheet());
}

TgmSpreadSheetCustomView* TgmCustomSpreadSheet::GetSheetByName(const QString& caption) const
{
    for (int i = 0; i < FSheets.Count(); ++i)
        if (uiSameText(FSheets.Items(i)->Caption(), caption))
            return FSheets.Items(i);
    return nullptr;
}

QString TgmCustomSpreadSheet::GetUniqueSheetCaption(const QString& caption) const
{
    // The first "Sheet%d"-style text whose number no sheet has taken yet.
    const auto firstFree = [this](const QString& pattern, bool isFormat) {
        // Gaps are filled first: with numbers 1 and 3 taken the answer uses 2. The loop ends
        // because a finite number of sheets can take only so many numbers.
        for (int n = 1;; ++n) {
            const QString candidate =
                isFormat ? uiFormat(pattern, {QString::number(n)}) : pattern + QString::number(n);
            if (!GetSheetByName(candidate))
                return candidate;
        }
    };

    QString result = caption.isEmpty() ? firstFree(sgmDefaultSheetCaption.Text(), true) : caption;
    // A given caption within the limit is returned as it is, even when a sheet has it already;
    // CreateSheet looks for that sheet beforehand.
    if (result.size() > MaxSheetCaptionLength) {
        result.truncate(MaxSheetCaptionLength);
        if (GetSheetByName(result)) {
            const QString cut = result;
            // Gives up one more character for the number in each round. 30 characters and a
            // one-digit number make 31 and fit. If 1 to 9 are taken, the number 10 makes 32, so
            // the next round tries 29 characters with 1, which makes 30.
            for (int b = 1; b < MaxSheetCaptionLength; ++b) {
                result = firstFree(cut.left(MaxSheetCaptionLength - b), false);
                if (result.size() <= MaxSheetCaptionLength)
                    break;
            }
        }
    }
    return result;
}

std::pair<TgmSpreadSheetCustomView*, bool> TgmCustomSpreadSheet::CreateSheet(const QString& caption,
                                                                             TgmSpreadSheetCustomViewClass viewClass)
{
    // The false tells AddSheet and InsertSheet that nothing was created, so they neither activate
    // nor move the sheet that was found.
    if (TgmSpreadSheetCustomView* existing = GetSheetByName(caption))
        return {existing, false};
    std::unique_ptr<TgmSpreadSheetCustomView> sheet = (viewClass ? viewClass : &TgmSpreadSheetTableView::Create)(this);
    sheet->CreateSubClasses();
    // Kept because RegisterSheet takes over the ownership and leaves the unique_ptr empty.
    TgmSpreadSheetCustomView* result = sheet.get();
    RegisterSheet(std::move(sheet));
    try {
        result->SetCaption(GetUniqueSheetCaption(caption));
    } catch (...) {
        // A caption that cannot be given (left blank by cleaning, or taken
        // after cleaning) leaves no half-made sheet behind.
        DeleteSheet(result);
        throw;
    }
    return {result, true};
}

void TgmCustomSpreadSheet::RegisterSheet(std::unique_ptr<TgmSpreadSheetCustomView> sheet)
{
    CommitEditing();
    // Registering a sheet is not recorded for undo.
    TgmSpreadSheetHistoryLock lock(FHistory.get());
    // Has to come before the move below, after which the pointer is empty.
    if (sheet->Visible())
        FVisibleSheets.push_back(sheet.get());
    FSheets.Add(std::move(sheet));
}

TgmSpreadSheetCustomView* TgmCustomSpreadSheet::AddSheet(const QString& caption, TgmSpreadSheetCustomViewClass viewClass)
{
    const auto [sheet, created] = CreateSheet(caption, viewClass);
    if (created) {
        // The first sheet of an empty workbook becomes active; otherwise the active sheet stays,
        // unlike in InsertSheet.
        if (!ActiveSheet())
            SetActiveSheetIndex(0);
        AddChanges({sscLayout, sscModified});
    }
    return sheet;
}

TgmSpreadSheetCustomView* TgmCustomSpreadSheet::InsertSheet(int index, const QString& caption,
                                                            TgmSpreadSheetCustomViewClass viewClass)
{
    // A protected workbook gives nullptr; AddSheet makes no such test.
    if (FOptionsProtection->Protected())
        return nullptr;
    // -1 stands for the active sheet's position. Without an active sheet it remains -1 and is
    // clamped to 0 below.
    if (index == -1)
        index = FActiveSheetIndex;
    const auto [sheet, created] = CreateSheet(caption, viewClass);
    if (!created)
        return sheet;
    // The count already includes the new sheet: with 3 sheets, an index of 10 becomes 2.
    sheet->SetIndex(std::clamp(index, 0, SheetCount() - 1));
    // Asks the sheet for its position rather than using index, which may have been clamped.
    SetActiveSheetIndex(sheet->Index());
    LayoutChanged();
    return sheet;
}

void TgmCustomSpreadSheet::DeleteSheet(TgmSpreadSheetCustomView* sheet)
{
    // A sheet that is not in the list is ignored.
    const int index = IndexOf(sheet);
    if (index < 0)
        return;
    const bool wasActive = index == FActiveSheetIndex;
    if (!FIsDestroying)
        FDefinedNames->ResetScope(sheet);
    // Called while the sheet is still listed and whole.
    sheet->BeforeDestruction();
    // The sheet leaves both lists before it is destroyed, so code running in its destructor does
    // not find it there.
    std::unique_ptr<TgmSpreadSheetCustomView> owned = FSheets.Extract(index);
    FVisibleSheets.erase(std::remove(FVisibleSheets.begin(), FVisibleSheets.end(), sheet), FVisibleSheets.end());
    owned.reset();
    if (FIsDestroying)
        return;

    TgmSpreadSheetHistoryLock lock(FHistory.get());
    // Activation and flags are processed together when the guard ends. It is declared after the
    // history lock and therefore destroyed first, so that processing still runs with recording
    // off.
    TUpdateGuard update(this);
    // ClearAll reports the new order itself, once, after the last sheet.
    if (!FClearingAll)
        FFormulaController->SheetsReordered();
    // The sheets behind the deleted one moved up by one: the active index
    // follows the sheet that was active, and a deleted active sheet hands over
    // to its neighbour with a notification.
    if (wasActive) {
        const int previous = FActiveSheetIndex;
        // Without this reset, deleting sheet 1 of 0 to 2 would ask for index 1 again;
        // SetActiveSheetIndex would see no change and tell nobody that a different sheet is now
        // active. For the last sheet of the workbook the minimum is -1, and the index stays there
        // without a notification.
        FActiveSheetIndex = -1;
        SetActiveSheetIndex(std::min(previous, SheetCount() - 1));
    } else {
        // With sheet 2 active, deleting sheet 0 makes the index 1, which is the same sheet. The
        // call below then finds it unchanged and raises no event.
        if (index < FActiveSheetIndex)
            --FActiveSheetIndex;
        SetActiveSheetIndex(FActiveSheetIndex);
    }
    AddChanges({sscData, sscLayout, sscModified});
}

// The list must stay in sheet order, because the search in SetActiveSheetIndex stops at the first
// position that reaches the wanted one.
void TgmCustomSpreadSheet::RebuildVisibleSheets()
{
    FVisibleSheets.clear();
    for (int i = 0; i < FSheets.Count(); ++i)
        if (FSheets.Items(i)->Visible())
            FVisibleSheets.push_back(FSheets.Items(i));
}

void TgmCustomSpreadSheet::SheetVisibilityChanged()
{
    CommitEditing();
    TUpdateGuard update(this);
    RebuildVisibleSheets();
    // Asking for the current index again keeps a visible active sheet and hands a hidden one over
    // to a visible neighbour.
    SetActiveSheetIndex(FActiveSheetIndex);
    AddChanges({sscLayout, sscModified});
}

void TgmCustomSpreadSheet::ChangeSheetIndex(TgmSpreadSheetCustomView* sheet, int index)
{
    const int from = IndexOf(sheet);
    if (from < 0)
        return;
    index = std::clamp(index, 0, SheetCount() - 1);
    // Taken as a pointer before the move, since the indexes shift with it. The index is then set
    // directly, without an activation event, as the sheet itself is the same.
    TgmSpreadSheetCustomView* active = ActiveSheet();
    FSheets.Move(from, index);
    RebuildVisibleSheets();
    // The active sheet stays the same sheet wherever it now stands: moving
    // another sheet across it must not silently activate a different one.
    if (active)
        FActiveSheetIndex = IndexOf(active);
    if (from != index)
        FFormulaController->SheetsReordered();
    AddChanges({sscLayout, sscModified});
}

// Takes the last visible sheet at or before value, else the first one after it. With visible
// sheets at 0, 2 and 5, a value of 4 gives 2; with 3 and 5, a value of 1 gives 3. If none is
// visible the result is -1.
void TgmCustomSpreadSheet::SetActiveSheetIndex(int value)
{
    int result = -1;
    for (TgmSpreadSheetCustomView* sheet : FVisibleSheets) {
        const int position = sheet->Index();
        if (position <= value || result < 0)
            result = position;
        if (position >= value)
            break;
    }
    if (result == FActiveSheetIndex)
        return;
    // Must precede the change of index: ActiveSheetAsTable still answers the sheet being left.
    if (FHost && ActiveSheetAsTable())
        FHost->HideCellHint();
    FActiveSheetIndex = result;
    DoActiveSheetChanged();
}

// Outside a lock, AddChanges processes direction and layout before it returns, so the
// OnActiveSheetChanged handler sees the new layout. Under a lock both are still pending when the
// handler runs.
void TgmCustomSpreadSheet::DoActiveSheetChanged()
{
    FListeners->NotifyActiveSheetChanged(this);
    AddChanges({sscLayout, sscBiDiMode});
    if (FHost)
        FHost->BoundsChanged();
    FPageControl->MakeVisible(ActiveSheet());
    if (OnActiveSheetChanged)
        OnActiveSheetChanged(this);
}

void TgmCustomSpreadSheet::ClearAll()
{
    // Nothing is recorded while the content goes. The older records are cleared at the end, as
    // they belong to content that is gone.
    FHistory->Lock();
    CommitEditing();
    FFormattedSharedStringCache->Clear();
    {
        // The sheets left do not take their formulas' references anew after
        // each one that goes (that costs every formula once per sheet): they
        // go too, and the formulas are told once, when none is left.
        FClearingAll = true;
        FFormulaController->AllSheetsRemoving();
        // Runs at the end of this block, also when a deletion throws, so that FClearingAll cannot
        // stay set and the controller is told that the removal has ended.
        TuiScopeExit told([this] {
            FClearingAll = false;
            FFormulaController->AllSheetsRemoved();
            FFormulaController->SheetsReordered();
        });
        // Going from the end leaves the indexes of the remaining sheets as they are.
        while (!FSheets.IsEmpty())
            DeleteSheet(FSheets.Items(FSheets.Count() - 1));
    }
    FActiveSheetIndex = -1;
    FDefinedNames->Clear();
    FDefaultCellStyle->Reset();
    FExternalLinks->Clear();
    FUnkeptContent = {};
    FHistory->Unlock();
    FHistory->Clear();
}

bool TgmCustomSpreadSheet::IsCompleteOnRead(const TgmSpreadSheetCustomView* ASheet) const
{
    return std::find(FSheetsCompleteOnRead.begin(), FSheetsCompleteOnRead.end(), ASheet) != FSheetsCompleteOnRead.end();
}

void TgmCustomSpreadSheet::PackSheets()
{
    for (int i = 0; i < FSheets.Count(); ++i)
        if (!IsCompleteOnRead(FSheets.Items(i)))
            FSheets.Items(i)->Pack();
}

void TgmCustomSpreadSheet::AfterLoad()
{
    // The formulas read from the file have no results yet: a workbook
    // that calculates by itself shows them calculated from the start, not
    // after the first edit.
    if (OptionsBehavior()->AutomaticCalculation()) {
        FFormulaController->AutomaticCalculation();
        // A document holding a circular reference opens all the same: the
        // warning is for the edit that makes one, not a failed load.
        try {
            FFormulaController->CheckCircularReferences();
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
    }
    // Fitting comes after the calculation, so it works with the results of the formulas.
    for (int i = 0; i < FSheets.Count(); ++i) {
        TgmSpreadSheetCustomView* sheet = FSheets.Items(i);
        if (IsCompleteOnRead(sheet))
            sheet->CheckBestFit();
        else
            sheet->RecalculateBestFit();
    }
}

// Tells the controllers that the focus changed, which ends an open edit; sheets without a
// controller are skipped. Callers do this before they change the set of sheets or their
// visibility.
void TgmCustomSpreadSheet::CommitEditing()
{
    for (int i = 0; i < FSheets.Count(); ++i)
        if (FSheets.Items(i)->Controller())
            FSheets.Items(i)->Controller()->FocusChanged();
}

void TgmCustomSpreadSheet::SheetRemoving(TgmSpreadSheetCustomView* sheet)
{
    if (!FIsDestroying)
        FFormulaController->SheetRemoving(sheet);
}

// --- update locks and change processing ---------------------------------------

void TgmCustomSpreadSheet::BeginUpdate(TgmLockedStateImageMode mode)
{
    // Locks nest. The host hears of the outermost one, and the mode of an inner call is ignored.
    if (++FLockCount == 1 && FHost)
        FHost->LockedStateBegins(mode);
}

void TgmCustomSpreadSheet::EndUpdate()
{
    // Has to be paired with BeginUpdate: an inner call lowers the count from 2 to 1 and returns,
    // the outermost reaches 0 and goes on.
    if (--FLockCount != 0)
        return;
    if (FHost)
        FHost->LockedStateEnds();
    // The lock is already released when this throws, so a caller must not call EndUpdate again for
    // it.
    ProcessChanges();
}

bool TgmCustomSpreadSheet::IsLocked() const
{
    return FLockCount > 0 || FIsDestroying;
}

void TgmCustomSpreadSheet::AddChanges(TgmSpreadSheetChanges changes)
{
    // Flags merge, so many changes under one lock are processed as a single set. The counter, in
    // contrast, rises with each call, even if the flags were set before.
    FChanges += changes;
    ++FChangeCount;
    ProcessChanges();
}

void TgmCustomSpreadSheet::CheckSheetsChanges()
{
    FSheets.CheckChanges();
}

void TgmCustomSpreadSheet::ProcessChanges()
{
    // Event handlers and sheets may call AddChanges while the loop below runs. Such a nested call
    // returns here, and the loop picks up its flags in its next pass.
    if (IsLocked() || FProcessingChanges)
        return;
    FProcessingChanges = true;
    bool dataWasChanged = false;
    try {
        CheckSheetsChanges();
        // Direction and data changes turn into a layout change, so they are handled before it in
        // the same pass. With {sscData, sscModified} a pass recalculates, raises OnDataChanged,
        // lays out and sets the modified state; the loop then ends unless new flags came up
        // meanwhile.
        while (!FChanges.IsEmpty()) {
            // Noted before the flags are removed, for the listeners told at the end; a style
            // change counts as well.
            dataWasChanged = dataWasChanged || FChanges.Intersects({sscData, sscStyle});
            if (FChanges.Contains(sscBiDiMode)) {
                const TgmBiDiMode previous = FActualBiDiMode;
                UpdateBiDiMode();
                FChanges.Exclude(sscBiDiMode);
                FChanges.Include(sscLayout);
                // The tab bar changes sides in its row: the host places the
                // scroll bar beside it again.
                if (FActualBiDiMode != previous && FHost)
                    FHost->BoundsChanged();
            }
            if (FChanges.Contains(sscData)) {
                FSheets.DataChanged();
                FFormulaController->AutomaticCalculation();
                // Removed after the calculation, so data flags raised by the calculation itself do
                // not start another pass. A handler of OnDataChanged runs later, and a data change
                // it makes does start one.
                FChanges.Exclude(sscData);
                FChanges.Include(sscLayout);
                DoDataChanged();
            }
            if (FChanges.Contains(sscLayout)) {
                // Removed before the work, so a layout change requested during it brings another
                // pass.
                FChanges.Exclude(sscLayout);
                FSheets.AddChanges({sscLayout});
                if (!ActiveSheet() && FHost)
                    FHost->BoundsChanged();
                FPageControl->Recalculate();
                DoLayoutChanged();
            }
            if (FChanges.Contains(sscModified)) {
                FChanges.Exclude(sscModified);
                SetModified(true);
            }
            // Style has no step of its own here, but its flag must go or the loop would not end.
            FChanges.Exclude(sscStyle);
            CheckSheetsChanges();
        }
    } catch (...) {
        // If this stayed set, later calls would return at once and no change would be processed
        // again. Flags not yet worked off remain for the next call.
        FProcessingChanges = false;
        CheckSheetsChanges();
        throw;
    }
    FProcessingChanges = false;
    // Checked once more with the processing flag down: a change that a sheet reports now is
    // processed by a call of its own.
    CheckSheetsChanges();

    // The data listeners hear of the change even when the circular-reference
    // warning is raised: what they show must match the calculated values.
    // An undo or redo replays what the user did and was warned of: it never
    // asks again and always completes (the check still notes the circle, so
    // that the next edit is quiet about it).
    try {
        FFormulaController->CheckCircularReferences();
    } catch (const EgmSpreadSheetCircularReferencesError&) {
        if (dataWasChanged)
            FListeners->NotifyDataChanged(this);
        if (FHistory && FHistory->InProcess())
            return;
        throw;
    } catch (...) {
        // Other failures are passed on too, even during an undo or redo, after the listeners have
        // been told.
        if (dataWasChanged)
            FListeners->NotifyDataChanged(this);
        throw;
    }
    if (dataWasChanged)
        FListeners->NotifyDataChanged(this);
}

void TgmCustomSpreadSheet::UpdateBiDiMode()
{
    TgmSpreadSheetCustomView* sheet = ActiveSheet();
    FState.Include(sssBiDiModeChanging);
    // The direction of the active sheet wins; FBiDiMode counts only when there is none. While the
    // state flag is set, SetBiDiMode ignores calls.
    FActualBiDiMode = sheet ? (sheet->IsRightToLeft() ? bdRightToLeft : bdLeftToRight) : FBiDiMode;
    FState.Exclude(sssBiDiModeChanging);
}

void TgmCustomSpreadSheet::SetBiDiMode(TgmBiDiMode value)
{
    if (FState.Contains(sssBiDiModeChanging) || value == FBiDiMode)
        return;
    FBiDiMode = value;
    AddChanges({sscBiDiMode});
}

void TgmCustomSpreadSheet::DoDataChanged()
{
    if (OnDataChanged)
        OnDataChanged(this);
}

void TgmCustomSpreadSheet::DoLayoutChanged()
{
    if (OnLayoutChanged)
        OnLayoutChanged(this);
}

bool TgmCustomSpreadSheet::DoPageControlContextPopup(const QPoint& APoint, IgmSpreadSheetPopupMenu* AMenu)
{
    // The answer is false unless a handler sets it.
    bool handled = false;
    if (OnPageControlContextPopup)
        OnPageControlContextPopup(this, APoint, handled, AMenu);
    return handled;
}

bool TgmCustomSpreadSheet::DoTableViewContextPopup(const QPoint& APoint, IgmSpreadSheetPopupMenu* AMenu)
{
    bool handled = false;
    if (OnTableViewContextPopup)
        OnTableViewContextPopup(ActiveSheetAsTable(), APoint, handled, AMenu);
    return handled;
}

bool TgmCustomSpreadSheet::DoPageControlNewTabButtonClick()
{
    bool handled = false;
    if (OnPageControlNewTabButtonClick)
        OnPageControlNewTabButtonClick(this, handled);
    return handled;
}

void TgmCustomSpreadSheet::DoPageControlTabStartDrag(int AIndex)
{
    if (OnPageControlTabStartDrag)
        OnPageControlTabStartDrag(this, AIndex);
}

// Without a handler AAccept keeps the value the caller gave it, as AResult does in DoCompare.
void TgmCustomSpreadSheet::DoPageControlTabDragAndDrop(int AOldIndex, int ANewIndex, bool& AAccept)
{
    if (OnPageControlTabDragAndDrop)
        OnPageControlTabDragAndDrop(this, AOldIndex, ANewIndex, AAccept);
}

void TgmCustomSpreadSheet::DoPageControlTabEndDrag(int AOldIndex, int ANewIndex)
{
    if (OnPageControlTabEndDrag)
        OnPageControlTabEndDrag(this, AOldIndex, ANewIndex);
}

void TgmCustomSpreadSheet::DoCompare(TgmSpreadSheetCustomView* ASheet, const TgmSpreadSheetCellData& A,
                                     const TgmSpreadSheetCellData& B, int& AResult)
{
    if (OnCompare)
        OnCompare(ASheet, A, B, AResult);
}

void TgmCustomSpreadSheet::DoSelectionChanged(TgmSpreadSheetCustomView* sheet)
{
    // Registered listeners hear of the change before the event handler, as they do for the active
    // sheet and for edits.
    FListeners->NotifySelectionChanged(sheet);
    if (OnSelectionChanged)
        OnSelectionChanged(sheet);
}

bool TgmCustomSpreadSheet::DoActiveCellChanging(TgmSpreadSheetTableView* ASheet, int AColumn, int ARow)
{
    // Allowed unless a handler objects; DoEditing follows the same rule.
    bool allow = true;
    if (OnActiveCellChanging)
        OnActiveCellChanging(ASheet, AColumn, ARow, allow);
    return allow;
}

bool TgmCustomSpreadSheet::DoEditing(TgmSpreadSheetTableView* ASheet)
{
    bool allow = true;
    if (OnEditing)
        OnEditing(ASheet, allow);
    return allow;
}

void TgmCustomSpreadSheet::DoInitEdit(TgmSpreadSheetTableView* ASheet)
{
    if (OnInitEdit)
        OnInitEdit(ASheet);
}

void TgmCustomSpreadSheet::DoInitEditValue(TgmSpreadSheetTableView* ASheet, QString& AValue)
{
    // The handler gets the value by reference and may replace it before editing starts.
    if (OnInitEditValue)
        OnInitEditValue(ASheet, AValue);
}

void TgmCustomSpreadSheet::DoEditChanged(TgmSpreadSheetTableView* ASheet)
{
    FListeners->NotifyEditingValueChanged(static_cast<TgmSpreadSheetCustomView*>(ASheet));
    if (OnEditChanged)
        OnEditChanged(ASheet);
}

void TgmCustomSpreadSheet::DoEdited(TgmSpreadSheetTableView* ASheet)
{
    FListeners->NotifyEdited(static_cast<TgmSpreadSheetCustomView*>(ASheet));
    if (OnEdited)
        OnEdited(ASheet);
}

void TgmCustomSpreadSheet::DoEditValueChanged(TgmSpreadSheetTableView* ASheet)
{
    if (OnEditValueChanged)
        OnEditValueChanged(ASheet);
}

void TgmCustomSpreadSheet::DoHistoryChanged()
{
    // The destructor clears the history after the sheets are gone, and a handler must not be
    // called on such a workbook.
    if (!FIsDestroying && OnHistoryChanged)
        OnHistoryChanged(this);
}

void TgmCustomSpreadSheet::SetModified(bool value)
{
    // The event marks a real transition; setting the same value again does nothing.
    if (FModified == value)
        return;
    FModified = value;
    // Saved, or undone back to the saved state: the history's steps now lead
    // away from it.
    if (!value && FHistory)
        FHistory->SavePointReached();
    DoModifiedChanged();
}

void TgmCustomSpreadSheet::DoModifiedChanged()
{
    if (OnModifiedChanged)
        OnModifiedChanged(this);
}

void TgmCustomSpreadSheet::AddListener(IuiInterface* listener)
{
    FListeners->Add(listener);
}

void TgmCustomSpreadSheet::RemoveListener(IuiInterface* listener)
{
    if (FListeners)
        FListeners->Remove(listener);
}

// --- protection and passwords -------------------------------------------------

void TgmCustomSpreadSheet::Protect()
{
    if (FOptionsProtection->Protected())
        return;
    // Without a dialog service nothing happens and the workbook stays unprotected.
    if (IgmSpreadSheetDialogs* dialogs = Dialogs())
        dialogs->ShowProtectWorkbookDialog(this);
}

void TgmCustomSpreadSheet::Unprotect()
{
    UnprotectOptions(FOptionsProtection.get());
}

// Without protection info the protection is lifted right away. With it, a cancelled dialog or a
// missing dialog service leaves everything as it was, and a wrong password raises an exception
// before the options are touched.
void TgmCustomSpreadSheet::UnprotectOptions(TgmSpreadSheetCustomProtectionOptions* options)
{
    if (const IgmSpreadSheetProtectionInfo* info = options->ProtectionInfo()) {
        IgmSpreadSheetDialogs* dialogs = Dialogs();
        QString password;
        if (!dialogs || !dialogs->ShowPasswordDialog(this, 1, password))
            return;
        // The typed text is overwritten once checked, whatever the answer.
        TuiScopeExit wipe([&password] { gmWipeString(password); });
        if (!info->CheckPassword(password))
            throw EgmSpreadSheetInvalidPasswordError(sgmErrorInvalidPassword.Text());
        options->SetProtectionInfo(nullptr);
    }
    if (!options->ProtectionInfo())
        options->SetProtected(false);
}

void TgmCustomSpreadSheet::ProtectionChanged()
{
    // Turning protection on drops the undo steps, so edits made before cannot be undone under it.
    // Turning it off leaves the history alone.
    if (FOptionsProtection->Protected())
        FHistory->Clear();
    AddChanges({sscLayout, sscModified});
}

bool TgmCustomSpreadSheet::DoGetPassword(QString& password)
{
    // A handler decides alone: even if it answers false, the dialog is not shown. With neither
    // handler nor dialog service the answer is false and the password is empty.
    if (OnGetPassword)
        return OnGetPassword(this, password);
    password.clear();
    IgmSpreadSheetDialogs* dialogs = Dialogs();
    return dialogs && dialogs->ShowPasswordDialog(this, 1, password);
}

// The controller must not be null, since it is used at once. The previous one is destroyed by the
// assignment.
void TgmCustomSpreadSheet::SetFormulaController(std::unique_ptr<TgmSpreadSheetFormulaController> controller)
{
    FFormulaController = std::move(controller);
    FFormulaController->FormatSettingsChanged();
}

bool TgmCustomSpreadSheet::GetR1C1Reference() const
{
    return FOptionsView->R1C1Reference();
}

TgmSpreadSheetDateTimeSystem TgmCustomSpreadSheet::GetActualDateTimeSystem() const
{
    return FOptionsView->ActualDateTimeSystem();
}

void TgmCustomSpreadSheet::SetOptionsBehavior(const TgmSpreadSheetOptionsBehavior& value)
{
    FOptionsBehavior->Assign(value);
}

void TgmCustomSpreadSheet::SetOptionsView(const TgmSpreadSheetOptionsView& value)
{
    FOptionsView->Assign(value);
}

TgmSpreadSheetFormatSettings* TgmCustomSpreadSheet::GetFormatSettings() const
{
    return FFormatSettings.get();
}

std::unique_ptr<TgmSpreadSheetFormatSettings> TgmCustomSpreadSheet::ExchangeFormatSettings(
    std::unique_ptr<TgmSpreadSheetFormatSettings> ASettings)
{
    // The previous settings go back to the caller, who can restore them with a second call; the
    // formula controller is told on both occasions.
    std::swap(FFormatSettings, ASettings);
    FFormulaController->FormatSettingsChanged();
    return ASettings;
}

void TgmCustomSpreadSheet::CellStyleChanged()
{
    // Every cell without a style of its own shows the default style: its
    // text is formatted again, the active sheet fits its rows again.
    TUpdateGuard update(this);
    // The guard holds back the processing of whatever the fitting raises, so it is handled
    // together with the flags below.
    if (TgmSpreadSheetCustomView* sheet = ActiveSheet())
        sheet->RecalculateBestFit();
    AddChanges({sscData, sscStyle, sscLayout, sscModified});
}

// --- host -----------------------------------------------------------------------

void TgmCustomSpreadSheet::SetViewInfoFactory(TgmSpreadSheetViewInfoFactory AFactory)
{
    FViewInfoFactory = std::move(AFactory);
    for (int i = 0; i < SheetCount(); ++i) {
        TgmSpreadSheetCustomView* sheet = Sheets(i);
        std::unique_ptr<TgmSpreadSheetCustomViewViewInfo> viewInfo =
            FViewInfoFactory ? FViewInfoFactory(sheet) : nullptr;
        // A missing factory and a factory that answers null both end in the plain view info, so a
        // sheet is not given a null one here.
        sheet->SetViewInfo(viewInfo ? std::move(viewInfo) : std::make_unique<TgmSpreadSheetCustomViewViewInfo>(sheet));
    }
}

void TgmCustomSpreadSheet::SetControllerFactory(TgmSpreadSheetControllerFactory AFactory)
{
    FControllerFactory = std::move(AFactory);
    for (int i = 0; i < SheetCount(); ++i) {
        TgmSpreadSheetCustomView* sheet = Sheets(i);
        // Unlike the view info, the controller may be null: without a factory the sheets lose
        // theirs.
        sheet->SetController(FControllerFactory ? FControllerFactory(sheet) : nullptr);
    }
}

QRect TgmCustomSpreadSheet::ClientBounds() const
{
    // Without a host a fixed area of 460 by 240 stands in, so callers still get a rectangle that
    // is not empty.
    return FHost ? FHost->ClientBounds() : QRect(0, 0, 460, 240);
}

void TgmCustomSpreadSheet::InvalidateRect(const QRect& r)
{
    if (FHost)
        FHost->InvalidateRect(r);
}
