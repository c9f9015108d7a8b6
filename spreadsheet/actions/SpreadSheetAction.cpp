/*
 * Ties a command to a workbook control and runs it on the active sheet. ExecuteTarget binds the
 * control, refreshes the cached sheet and selection, asks IsEnabled and then calls DoExecute;
 * UpdateState makes the same refresh before the enabled state is shown. The IsEnabled overrides
 * read those cached pointers, so UpdateActiveObjects has to run first. Each override asks its base
 * before adding its own condition. Formatting goes either to the text selected in the cell editor
 * or, through FormatCells, to the styles of the selected areas.
 */
#include "spreadsheet/actions/SpreadSheetAction.h"

#include "spreadsheet/model/CellTextService.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/ControlTarget.h"
#include "spreadsheet/view/EnumCellStylesHelper.h"
#include "spreadsheet/view/ViewInfo.h"

namespace {

IgmSpreadSheetControlTarget* AsControl(QObject* ATarget)
{
    // The cast crosses from QObject to the interface and gives nullptr for a null or unrelated
    // object, so callers can pass Control() while nothing is bound.
    return dynamic_cast<IgmSpreadSheetControlTarget*>(ATarget);
}

TgmFormattedTextCharacterProperties FontOfStyle(TgmSpreadSheetCellStyle& AStyle)
{
    TgmFormattedTextCharacterProperties font;
    font.Name = AStyle.Font()->Name();
    font.Size = AStyle.Font()->Size();
    font.Color = AStyle.Font()->Color();
    font.Style = AStyle.Font()->Style();
    return font;
}

} // namespace

// ---------------------------------------------------------------------------
// TgmSpreadSheetAction

TgmSpreadSheetAction::TgmSpreadSheetAction(QObject* AOwner) : TgmCustomAction(AOwner)
{
}

bool TgmSpreadSheetAction::HandlesTarget(QObject* ATarget)
{
    if (ATarget != Control() && !AsControl(ATarget))
        return false;
    // A command that needs the focus is refused when there is no Targets() object to ask.
    return !NeedControlFocus() || (Targets() && Targets()->TargetHasFocus(ATarget));
}

void TgmSpreadSheetAction::SetupControl(QObject* ATarget)
{
    // Another kind of target leaves the present binding alone, and the bound control needs no
    // rebinding or extra state update.
    if (ATarget == Control() || !AsControl(ATarget))
        return;
    SetControl(ATarget);
    UpdateState();
}

void TgmSpreadSheetAction::ExecuteTarget(QObject* ATarget)
{
    SetupControl(ATarget);
    if (!Control())
        return;
    // The objects of the last idle update may be gone (a sheet deleted since
    // by a key), and a short cut may come before the update that would have
    // disabled the command: both are checked afresh.
    UpdateActiveObjects();
    if (IsEnabled())
        DoExecute();
}

void TgmSpreadSheetAction::UpdateState()
{
    UpdateActiveObjects();
    TgmCustomAction::UpdateState();
}

void TgmSpreadSheetAction::UpdateActiveObjects()
{
    // Cleared first, so that losing the workbook or having no table sheet active leaves no pointer
    // to an earlier sheet. The style stays empty until ActiveCellStyle is asked for it.
    FActiveTable = nullptr;
    FActiveSelection = nullptr;
    FActiveCellStyle = nullptr;
    if (TgmCustomSpreadSheet* book = SpreadSheet()) {
        FActiveTable = book->ActiveSheetAsTable();
        if (FActiveTable)
            FActiveSelection = FActiveTable->Selection();
    }
}

TgmSpreadSheetViewInfo* TgmSpreadSheetAction::ViewInfo() const
{
    IgmSpreadSheetControlTarget* control = AsControl(Control());
    return control ? &control->TargetViewInfo() : nullptr;
}

TgmCustomSpreadSheet* TgmSpreadSheetAction::SpreadSheet() const
{
    TgmSpreadSheetViewInfo* viewInfo = ViewInfo();
    return viewInfo ? viewInfo->SpreadSheet() : nullptr;
}

TgmSpreadSheetHistory* TgmSpreadSheetAction::History() const
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    return book ? book->History() : nullptr;
}

void TgmSpreadSheetAction::DoUpdateState()
{
    IgmSpreadSheetControlTarget* control = AsControl(Control());
    // A control that cannot take the focus disables the command even where IsEnabled allows it.
    setEnabled(IsEnabled() && control && control->TargetCanFocus());
}

void TgmSpreadSheetAction::DoResetState()
{
    setEnabled(true);
}

bool TgmSpreadSheetAction::IsContainerFocused() const
{
    // Index 0 is a focused object too; a negative index means none.
    return FActiveTable && FActiveTable->GetFocusedContainerIndex() >= 0;
}

bool TgmSpreadSheetAction::IsEditingCell() const
{
    return FActiveTable && FActiveTable->IsEditing();
}

bool TgmSpreadSheetAction::IsEnabled()
{
    // A command that needs no selection passes here even without a sheet, so its own code and the
    // overrides must allow for a null FActiveTable.
    if (!FIsSelectionNeeded)
        return true;
    return FActiveTable && FActiveSelection->Count() > 0 &&
           (FIsContainerSelectionSupported || !IsContainerFocused());
}

TgmSpreadSheetCellStyle* TgmSpreadSheetAction::ActiveCellStyle()
{
    if (!FActiveCellStyle) {
        TgmCustomSpreadSheet* book = SpreadSheet();
        // An empty selection or a focused floating object falls back to the workbook's default
        // style; without a workbook the result stays nullptr.
        if (FActiveTable && FActiveSelection->Count() > 0 && !IsContainerFocused())
            FActiveCellStyle = FActiveTable->GetFocusedCellStyle();
        else if (book)
            FActiveCellStyle = book->DefaultCellStyle();
    }
    return FActiveCellStyle;
}

void TgmSpreadSheetAction::FormatCells(const TgmSpreadSheetCellStyleEnumProcRef& AProc,
                                       const TgmSpreadSheetCellStyleEditMemo::TKeyOf& AKeyOf)
{
    if (!FActiveTable)
        return;
    // The undo step opens before the update lock and therefore closes after it, because locals are
    // destroyed in reverse order. Both also cover Pack.
    TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryFormatCellAction::Create);
    TgmSpreadSheetViewUpdateLock lock(FActiveTable);
    {
        // One memo serves all the areas, so a style already handled in the first area gives the
        // same outcome in the next. The inner block destroys memo and helper before Pack runs.
        TgmSpreadSheetCellStyleEditMemo memo(AKeyOf);
        TgmSpreadSheetTableViewEnumCellStylesHelper helper(FActiveTable);
        for (int i = 0; i < FActiveSelection->Count(); ++i) {
            const TRect area = FActiveSelection->Items(i);
            helper.PrepareToSave(area);
            helper.ProcessArea(area, AProc, &memo);
        }
    }
    FActiveTable->Pack();
    // The style shown for the focused cell may be another one now.
    FActiveCellStyle = nullptr;
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetCustomEditAction

bool TgmSpreadSheetCustomEditAction::IsEnabled()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    return TgmSpreadSheetAction::IsEnabled() && book && book->OptionsBehavior()->Editing() &&
           (!IsEditingCell() || SupportsInplaceEditing());
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetCustomContainerAction

bool TgmSpreadSheetCustomContainerAction::IsEnabled()
{
    return TgmSpreadSheetCustomEditAction::IsEnabled() && FActiveTable && FActiveTable->CanEditContainers();
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetCustomEditCellsAction

bool TgmSpreadSheetCustomEditCellsAction::IsEnabled()
{
    // The base can pass without a sheet when no selection is needed, hence the separate test
    // before the sheet is used.
    if (!TgmSpreadSheetCustomEditAction::IsEnabled() || !FActiveTable)
        return false;
    return !FActiveTable->IsProtected() || FActiveTable->GetLockedStateOfSelection() == gmSpreadSheetUnlocked;
}

bool TgmSpreadSheetCustomEditCellsAction::GetActualInplaceEdit(IgmSpreadSheetInplaceEdit*& AEdit) const
{
    // Set at once, so the caller gets nullptr and not an old pointer when the result is false.
    AEdit = nullptr;
    TgmSpreadSheetViewInfo* viewInfo = ViewInfo();
    if (!IsEditingCell() || !viewInfo)
        return false;
    AEdit = viewInfo->InplaceEdit();
    return AEdit != nullptr;
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetCustomFormatCellsAction

bool TgmSpreadSheetCustomFormatCellsAction::IsEnabled()
{
    // The base has already refused a null FActiveTable, which makes the dereference on the next
    // line valid.
    if (!TgmSpreadSheetCustomEditCellsAction::IsEnabled() ||
        !FActiveTable->OptionsProtection()->ActualAllowFormatCells())
        return false;
    if (!IsEditingCell())
        return true;
    const TgmSpreadSheetTextService& textService = FActiveTable->SpreadSheet()->Services().TextService();
    return SupportsInplaceEditing() && textService.IsRTFSupported() && FormattedTextEdit();
}

IgmSpreadSheetInplaceEdit* TgmSpreadSheetCustomFormatCellsAction::FormattedTextEdit() const
{
    IgmSpreadSheetInplaceEdit* edit = nullptr;
    // An editor that cannot format parts of its text counts as none, which also disables the
    // command during such an edit.
    return GetActualInplaceEdit(edit) && edit->CanFormatText() ? edit : nullptr;
}

TgmFormattedTextCharacterProperties TgmSpreadSheetCustomFormatCellsAction::CurrentFont()
{
    if (IgmSpreadSheetInplaceEdit* edit = FormattedTextEdit())
        return edit->SelectionFont();
    TgmSpreadSheetCellStyle* style = ActiveCellStyle();
    return style ? FontOfStyle(*style) : TgmFormattedTextCharacterProperties();
}

void TgmSpreadSheetCustomFormatCellsAction::FormatFont(const TgmSpreadSheetInplaceEditFontChange& AChange)
{
    if (IgmSpreadSheetInplaceEdit* edit = FormattedTextEdit()) {
        edit->ChangeSelectionFont(AChange);
        edit->Activate();
        return;
    }
    // No key function is passed, so AChange must depend on the font alone and not on the cell's
    // position.
    FormatCells([&AChange](TgmSpreadSheetCellStyle* AStyle, int, int, const TRect&) {
        TgmFormattedTextCharacterProperties font = FontOfStyle(*AStyle);
        // The copy shows which properties AChange touched. If it turns size 11 into 12,
        // SetSize(12) is the one setter called, and the cell's name, colour and style are left
        // unwritten.
        const TgmFormattedTextCharacterProperties before = font;
        AChange(font);
        if (font.Name != before.Name)
            AStyle->Font()->SetName(font.Name);
        if (font.Size != before.Size)
            AStyle->Font()->SetSize(font.Size);
        if (font.Color != before.Color)
            AStyle->Font()->SetColor(font.Color);
        if (font.Style != before.Style)
            AStyle->Font()->SetStyle(font.Style);
    });
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetValueAction

void TgmSpreadSheetValueAction::PublishValue(const QVariant& AValue)
{
    // While the action is locked the stored value stays, so a value published meanwhile cannot
    // replace the user's choice; listeners are still told.
    if (!IsLocked())
        FValue = AValue;
    if (OnValuePublished)
        OnValuePublished(AValue);
}

void TgmSpreadSheetValueAction::SetValue(const QVariant& AValue)
{
    if (IsValueEqual(FValue, AValue))
        return;
    // Stored before running because DoExecute takes no argument. With 11 stored, choosing 12
    // stores 12 and runs the command; choosing 12 again returns above.
    FValue = AValue;
    // DoExecute is called directly, inside Guarded, when Execute returns false. A disabled action
    // runs neither.
    if (isEnabled() && !Execute())
        Guarded([this] { DoExecute(); });
}
