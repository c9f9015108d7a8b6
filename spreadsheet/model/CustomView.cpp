/*
 * Implements the sheet base: caption rules, update lock, pending change flags, and the options,
 * layout and controller a sheet owns. A change travels from the options to the sheet as flags,
 * waits there while the sheet or workbook is locked, and is then split between the workbook and
 * the sheet's own layout. The active sheet is laid out at once, while another one is only marked
 * dirty and calculated later. CreateSubClasses must run before the sheet is shown or processes
 * changes, because the layout and controller are used without a null check. Layout coordinates are
 * unzoomed, so the zoom is divided out of client bounds and multiplied back in when a rectangle is
 * invalidated.
 */
#include "spreadsheet/model/CustomView.h"
#include "platform/PluralForms.h"

#include "platform/Exception.h"
#include "platform/MathUtils.h"
#include "platform/TextCompare.h"

#include <algorithm>
#include <cmath>
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableItems.h"
#include "spreadsheet/model/base/ValueUtils.h"
#include "spreadsheet/model/base/Messages.h"
#include "platform/Localizer.h"

TgmCustomSpreadSheet* TgmSpreadSheetViewPersistentObject::SpreadSheet() const
{
    return FView->SpreadSheet();
}

// --- layout base ----------------------------------------------------------------

void TgmSpreadSheetCustomViewViewInfo::SetIsDirty(bool value)
{
    // Marking neither calculates nor repaints, so many changes in a row cost one calculation
    // later. False goes through Validate, which does nothing on a layout that is already up to
    // date.
    if (value) {
        FIsDirty = true;
        return;
    }
    Validate();
}

int TgmSpreadSheetCustomViewViewInfo::FrozenIndex(bool AVertical) const
{
    // Frozen panes come from an interface that only some sheets implement. The -1 for the others
    // makes "frozen index + 1" come out as 0, the first row or column, so callers need no special
    // case.
    const auto* owner = dynamic_cast<const IgmSpreadSheetTableItemsOwner*>(View());
    if (!owner)
        return -1;
    return AVertical ? owner->GetFrozenRow() : owner->GetFrozenColumn();
}

int TgmSpreadSheetCustomViewViewInfo::ClampFirstScrollable(bool AVertical, int AValue, int AFrozen)
{
    const int maxIndex = AVertical ? gmSpreadSheetMaxRowIndex : gmSpreadSheetMaxColumnIndex;
    // The lower bound is tested first. With rows 0 and 1 frozen, AFrozen is 1 and a value of 0
    // becomes 2; with nothing frozen, AFrozen is -1 and the allowed range is 0 to maxIndex.
    if (AValue < AFrozen + 1)
        return AFrozen + 1;
    return std::min(AValue, maxIndex - 1 - AFrozen);
}

int TgmSpreadSheetCustomViewViewInfo::FirstScrollableColumn() const
{
    // The frozen part can grow after the value was stored, so the bound is applied again on
    // reading. This is also what makes the 0 stored by ResetFirstScrollable read as the first
    // column after the frozen ones.
    return std::max(FFirstScrollableColumn, FrozenIndex(false) + 1);
}

int TgmSpreadSheetCustomViewViewInfo::FirstScrollableRow() const
{
    return std::max(FFirstScrollableRow, FrozenIndex(true) + 1);
}

void TgmSpreadSheetCustomViewViewInfo::SetFirstScrollableColumn(int AValue)
{
    FFirstScrollableColumn = ClampFirstScrollable(false, AValue, FrozenIndex(false));
}

void TgmSpreadSheetCustomViewViewInfo::SetFirstScrollableRow(int AValue)
{
    FFirstScrollableRow = ClampFirstScrollable(true, AValue, FrozenIndex(true));
}

void TgmSpreadSheetCustomViewViewInfo::Validate()
{
    if (!FIsDirty)
        return;
    Calculate();
    View()->Invalidate();
}

void TgmSpreadSheetCustomViewViewInfo::Recalculate()
{
    // Unlike Validate, this does not look at the dirty flag: the layout is calculated even when it
    // counts as up to date.
    Calculate();
    if (View()->Active())
        View()->Invalidate();
}

void TgmSpreadSheetCustomViewViewInfo::Calculate()
{
    // A change processed on the way (rows fitting their heights) asks for a
    // layout again: the calculation under way already takes it in.
    if (FCalculating)
        return;
    // Clears the flag on the exception path too. If it stayed set, later calls would return at the
    // check above and the sheet would never be laid out again.
    struct TGuard
    {
        bool& Flag;
        ~TGuard() { Flag = false; }
    };
    FCalculating = true;
    TGuard guard{FCalculating};
    FIsRightToLeftLayout = false;
    // Cleared before the steps run, so that a layout marked dirty by one of them stays marked
    // after the calculation.
    FIsDirty = false;
    FBounds = View()->Visible() ? TRect::FromQRect(View()->Bounds()) : TRect();
    const int zoom = View()->GetZoomFactor();
    // Takes the zoom off the far edges, rounding up so that a partly covered pixel still belongs
    // to the layout: at 200 percent a right edge of 801 becomes 401. The test for a positive zoom
    // also keeps the division from meeting zero.
    if (zoom != 100 && zoom > 0) {
        FBounds.Bottom = int(std::ceil(FBounds.Bottom * 100.0 / zoom));
        FBounds.Right = int(std::ceil(FBounds.Right * 100.0 / zoom));
    }
    try {
        BeforeCalculate();
        Clear();
        CalculateViewParams();
        DoCalculate();
    } catch (...) {
        // The layout is dirty again before the error leaves, so the next Validate retries.
        // Mirroring is still attempted on what was built, and its own failure is swallowed so that
        // the caller gets the first error.
        FIsDirty = true;
        try {
            ApplyRightToLeftLayout();
        } catch (...) {
        }
        throw;
    }
    ApplyRightToLeftLayout();
    // Reached only by a calculation that completed, so failed and nested calls are not counted.
    ++FRecalculationCount;
}

void TgmSpreadSheetCustomViewViewInfo::ApplyRightToLeftLayout()
{
    if (!View()->IsRightToLeft())
        return;
    FIsRightToLeftLayout = true;
    const int zoom = View()->GetZoomFactor();
    const QRect client = SpreadSheet()->ClientBounds();
    TRect r = TRect::FromQRect(client);
    // The layout's rectangles are unzoomed, so the area they are mirrored in must be too: at 200
    // percent a client edge of 800 becomes 400.
    if (zoom != 100 && zoom > 0)
        r = TRect(MulDiv(r.Left, 100, zoom), MulDiv(r.Top, 100, zoom), MulDiv(r.Right, 100, zoom),
                  MulDiv(r.Bottom, 100, zoom));
    RightToLeftConversion(r);
}

// --- options base ---------------------------------------------------------------

void TgmSpreadSheetCustomViewOptions::AddChanges(TgmSpreadSheetChanges changes)
{
    if (changes.IsEmpty())
        return;
    FChanges += changes + TgmSpreadSheetChanges{sscModified};
    Changed();
}

void TgmSpreadSheetCustomViewOptions::DoChanged()
{
    // Copied and cleared before the sheet is told. The sheet may process the flags at once, and
    // options changed during that would be lost if the clearing came last.
    const TgmSpreadSheetChanges changes = FChanges;
    FChanges.Clear();
    FView->AddChanges(changes);
}

// --- sheet ------------------------------------------------------------------------

TgmSpreadSheetCustomView::TgmSpreadSheetCustomView(TgmCustomSpreadSheet* owner)
    : TgmSpreadSheetPersistentObject(owner),
      FReferenceLinkHost(std::make_unique<TgmSpreadSheetObjectLinkHost>(this))
{
}

TgmSpreadSheetCustomView::~TgmSpreadSheetCustomView()
{
    // Covers a sheet deleted without the workbook's earlier call. Inside a destructor virtual
    // calls stop at this class, so overrides in derived sheets do not run from here.
    if (!FIsDestroying)
        BeforeDestruction();
    DestroySubClasses();
}

void TgmSpreadSheetCustomView::CreateSubClasses()
{
    FOptions = CreateOptions();
    FViewInfo = CreateViewInfo();
    FController = CreateController();
    FScaleFactor = std::make_unique<TuiScaleFactor>();
    // The sheet's factor hangs below the workbook's. The listener is added last, when the options
    // that ChangeScale forwards to already exist.
    FScaleFactor->SetOwner(SpreadSheet()->ScaleFactor());
    FScaleFactorListener =
        FScaleFactor->ListenerAdd([this](TuiScaleFactor*, int multiplier, int divider) { ChangeScale(multiplier, divider); });
}

void TgmSpreadSheetCustomView::DestroySubClasses()
{
    // The listener holds a pointer to this sheet, so it is removed before the parts go. The resets
    // leave null pointers, which makes a second call harmless.
    if (FScaleFactor)
        FScaleFactor->ListenerRemove(FScaleFactorListener);
    FScaleFactor.reset();
    FViewInfo.reset();
    FController.reset();
    FOptions.reset();
}

void TgmSpreadSheetCustomView::BeforeDestruction()
{
    if (FIsDestroying)
        return;
    // The workbook is told while the sheet does not yet report itself as being destroyed and still
    // has its reference link. Once the link host is gone, ReferenceLink answers with the
    // invalid-object link.
    SpreadSheet()->SheetRemoving(this);
    FIsDestroying = true;
    if (FReferenceLinkHost) {
        FReferenceLinkHost->Release();
        FReferenceLinkHost.reset();
    }
}

std::unique_ptr<TgmSpreadSheetCustomViewOptions> TgmSpreadSheetCustomView::CreateOptions()
{
    return std::make_unique<TgmSpreadSheetCustomViewOptions>(this);
}

std::unique_ptr<TgmSpreadSheetCustomViewViewInfo> TgmSpreadSheetCustomView::CreateViewInfo()
{
    // The workbook's factory may be unset or may decline by returning null; either way the sheet
    // gets the plain base layout, so FViewInfo is not left empty.
    if (const TgmSpreadSheetViewInfoFactory& factory = SpreadSheet()->ViewInfoFactory())
        if (std::unique_ptr<TgmSpreadSheetCustomViewViewInfo> viewInfo = factory(this))
            return viewInfo;
    return std::make_unique<TgmSpreadSheetCustomViewViewInfo>(this);
}

std::unique_ptr<TgmSpreadSheetCustomViewController> TgmSpreadSheetCustomView::CreateController()
{
    if (const TgmSpreadSheetControllerFactory& factory = SpreadSheet()->ControllerFactory())
        if (std::unique_ptr<TgmSpreadSheetCustomViewController> controller = factory(this))
            return controller;
    return std::make_unique<TgmSpreadSheetCustomViewController>(this);
}

void TgmSpreadSheetCustomView::SetController(std::unique_ptr<TgmSpreadSheetCustomViewController> AController)
{
    // The old controller may still be asked while it goes (an open editor
    // commits): the new one takes its place only afterwards.
    std::unique_ptr<TgmSpreadSheetCustomViewController> old = std::move(FController);
    // A null argument installs the idle base controller, because SelectionChanged calls the
    // controller without checking it.
    FController = AController ? std::move(AController) : std::make_unique<TgmSpreadSheetCustomViewController>(this);
    old.reset();
}

TgmSpreadSheetFormatSettings* TgmSpreadSheetCustomView::FormatSettings() const
{
    return SpreadSheet()->FormatSettings();
}

void TgmSpreadSheetCustomView::SetCaption(const QString& value)
{
    QString caption = value;
    gmSpreadSheetValidateCaption(caption);
    // A caption that cleaning leaves blank could neither be shown on a tab nor
    // written as a reference prefix.
    if (caption.trimmed().isEmpty())
        uiAbort();
    if (uiSameText(caption, FCaption))
        return;
    // ValidateCaption reads FCaption, so the new text has to be in place before it is checked. On
    // an abort the old caption returns, and no change is reported.
    const QString previous = FCaption;
    FCaption = caption;
    try {
        ValidateCaption();
    } catch (const EuiAbort&) {
        FCaption = previous;
        throw;
    }
    SpreadSheet()->AddChanges({sscLayout, sscModified});
}

TgmSpreadSheetCaptionProblem TgmSpreadSheetCustomView::CheckCaption(const QString& value) const
{
    // The first problem found is the one reported, in this order: empty, too long, invalid
    // character, duplicate. A name of 31 characters passes the length test, one of 32 does not.
    if (value.trimmed().isEmpty())
        return scpEmpty;
    if (value.size() > gmSpreadSheetMaxSheetCaptionLength)
        return scpTooLong;
    QString cleaned = value;
    gmSpreadSheetValidateCaption(cleaned);
    // Whatever the cleaning would alter counts as an invalid character, so this check and
    // SetCaption follow the same rule.
    if (cleaned != value)
        return scpInvalidCharacter;
    const TgmCustomSpreadSheet* workbook = SpreadSheet();
    for (int i = 0; i < workbook->SheetCount(); ++i) {
        const TgmSpreadSheetCustomView* other = workbook->Sheets(i);
        if (other != this && uiSameText(other->Caption(), value))
            return scpDuplicate;
    }
    return scpNone;
}

QString TgmSpreadSheetCustomView::CaptionProblemText(TgmSpreadSheetCaptionProblem AProblem)
{
    switch (AProblem) {
    case scpNone: return QString();
    case scpEmpty: return sgmErrorSheetNameEmpty.Text();
    case scpTooLong: return uiFormatCount(sgmErrorSheetNameTooLong, gmSpreadSheetMaxSheetCaptionLength,
                                               {QString::number(gmSpreadSheetMaxSheetCaptionLength)});
    case scpInvalidCharacter: return sgmErrorSheetNameInvalidCharacter.Text();
    case scpDuplicate: return sgmErrorCannotRenameSheet.Text();
    }
    return QString();
}

void TgmSpreadSheetCustomView::ValidateCaption()
{
    TgmCustomSpreadSheet* workbook = SpreadSheet();
    for (int i = 0; i < workbook->SheetCount(); ++i) {
        TgmSpreadSheetCustomView* other = workbook->Sheets(i);
        // The sheet itself is skipped, since FCaption already holds the new text and would match.
        // The abort comes before the delimiter flag is updated, so the flag still fits the
        // restored caption.
        if (other != this && uiSameText(other->Caption(), FCaption))
            uiAbort();
    }
    TgmSpreadSheetFormatSettings* settings = FormatSettings();
    // Remembers whether the name needs escaping in reference text. The decimal separator is tested
    // along with the break characters.
    FIsCaptionTextDelimited =
        TgmSpreadSheetReferenceAsString::CheckIfViewNameMustBeEscaped(FCaption, settings->BreakChars + settings->DecimalSeparator());
}

void TgmSpreadSheetCustomView::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    FVisible = value;
    SpreadSheet()->SheetVisibilityChanged();
}

int TgmSpreadSheetCustomView::Index() const
{
    return SpreadSheet()->IndexOf(this);
}

void TgmSpreadSheetCustomView::SetIndex(int value)
{
    SpreadSheet()->ChangeSheetIndex(this, value);
}

bool TgmSpreadSheetCustomView::Active() const
{
    return SpreadSheet()->ActiveSheet() == this;
}

void TgmSpreadSheetCustomView::SetActive(bool value)
{
    // Deactivating has no meaning of its own (some sheet is always active):
    // only True is acted on.
    if (value)
        SpreadSheet()->SetActiveSheet(this);
}

QRect TgmSpreadSheetCustomView::Bounds() const
{
    // The rectangle for a hidden sheet is not empty in Qt's sense: equal corners make it one pixel
    // wide and high. Test Visible() rather than isEmpty(), as Calculate does.
    return FVisible ? SpreadSheet()->ClientBounds() : QRect(QPoint(-1, -1), QPoint(-1, -1));
}

void TgmSpreadSheetCustomView::EndUpdate()
{
    // Locks nest: after two BeginUpdate calls the first EndUpdate only counts down, and the second
    // processes what has gathered.
    if (--FLockCount == 0)
        CheckChanges();
}

void TgmSpreadSheetCustomView::AddChanges(TgmSpreadSheetChanges changes)
{
    FChanges += changes;
    CheckChanges();
}

bool TgmSpreadSheetCustomView::IsDestroying() const
{
    return FIsDestroying || SpreadSheet()->IsDestroying();
}

bool TgmSpreadSheetCustomView::IsLocked() const
{
    return FLockCount > 0 || IsDestroying() || SpreadSheet()->IsLocked();
}

void TgmSpreadSheetCustomView::CheckChanges()
{
    // When a condition fails, the flags simply stay in FChanges until a later check. Waiting for a
    // running formula calculation keeps the layout from being built on half-calculated values.
    if (!IsDestroying() && !IsLocked() && !FChanges.IsEmpty() &&
        !SpreadSheet()->FormulaController()->CalculationInProcess())
        ProcessChanges();
}

void TgmSpreadSheetCustomView::ProcessChanges()
{
    TgmCustomSpreadSheet* workbook = SpreadSheet();
    const TgmSpreadSheetChanges passed = FChanges * gmSpreadSheetWorkbookChanges;
    if (!passed.IsEmpty()) {
        // Taken off before the workbook is called, so that processing started from there does not
        // pass the same flags on again.
        FChanges -= passed;
        workbook->AddChanges(passed);
    }
    // The workbook's own flags have been handed over by now; print and layout flags stay pending
    // while it is busy processing.
    if (workbook->ProcessingChanges())
        return;
    if (FChanges.Contains(sscOptionsPrint)) {
        FChanges.Exclude(sscOptionsPrint);
        // A change of print options also needs a new layout, which the next block carries out in
        // the same pass.
        FChanges.Include(sscLayout);
        workbook->Listeners().NotifyOptionsPrintChanged(this);
    }
    if (FChanges.Contains(sscLayout)) {
        // Excluded before the work starts, so that a layout change raised during it is recorded as
        // a new one.
        FChanges.Exclude(sscLayout);
        if (Active())
            FViewInfo->Recalculate();
        else
            FViewInfo->SetIsDirty(true);
        workbook->DoLayoutChanged();
    }
}

void TgmSpreadSheetCustomView::ChangeScale(int multiplier, int divider)
{
    if (FOptions)
        FOptions->ChangeScale(multiplier, divider);
}

int TgmSpreadSheetCustomView::GetZoomFactor() const
{
    // A sheet whose parts are not created yet counts as unzoomed. Otherwise the ratio becomes a
    // percentage: 3 to 2 gives 150.
    if (!FScaleFactor || FScaleFactor->Numerator() == FScaleFactor->Denominator())
        return 100;
    return MulDiv(100, FScaleFactor->Numerator(), FScaleFactor->Denominator());
}

void TgmSpreadSheetCustomView::SelectionChanged()
{
    if (IsLocked())
        return;
    // The controller goes first because an open editor commits on this call; the layout state and
    // the workbook's notification then see the committed content.
    FController->FocusChanged();
    FViewInfo->UpdateState();
    SpreadSheet()->DoSelectionChanged(this);
}

void TgmSpreadSheetCustomView::Invalidate()
{
    InvalidateRect(FViewInfo->Bounds().ToQRect());
}

void TgmSpreadSheetCustomView::SetViewInfo(std::unique_ptr<TgmSpreadSheetCustomViewViewInfo> AViewInfo)
{
    FViewInfo = std::move(AViewInfo);
    // The new layout has calculated nothing yet. Marking it dirty does not repaint; that follows
    // when it is validated or recalculated.
    if (FViewInfo)
        FViewInfo->SetIsDirty(true);
}

void TgmSpreadSheetCustomView::InvalidateRect(const QRect& r)
{
    if (!FVisible)
        return;
    const int zoom = GetZoomFactor();
    if (zoom == 100) {
        SpreadSheet()->InvalidateRect(r);
        return;
    }
    // Turns layout coordinates back into screen pixels. At 150 percent the edges 10 and 20 become
    // 15 and 30, then 14 and 31 with the margin, which covers what rounding might cut off.
    const QRect scaled(QPoint(MulDiv(r.left(), zoom, 100), MulDiv(r.top(), zoom, 100)),
                       QPoint(MulDiv(r.right(), zoom, 100), MulDiv(r.bottom(), zoom, 100)));
    SpreadSheet()->InvalidateRect(scaled.adjusted(-1, -1, 1, 1));
}
