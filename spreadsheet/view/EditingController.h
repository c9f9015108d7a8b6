#pragma once
// In-place editing of the focused cell of a worksheet: when an editor may
// open, placing it over the cell (growing right, left or down as the text
// needs), the start text, the keys while editing, the in-editor undo and
// redo, and the commit that turns the text into a value, a formula or an
// array formula inside one undo step. A text with parts in other font
// styles is stored as rich text; a cell of an array formula is changed only
// by entering the whole array again (Ctrl+Shift+Enter over its area).
//
// States: idle -> editing -> (hiding) -> idle. The editor itself is the
// control's (TgmSpreadSheetViewInfo::InplaceEdit); without one, nothing is
// edited in place.

#include "platform/Geometry.h"
#include "spreadsheet/view/InplaceEdit.h"

#include <QString>
#include <memory>

class TgmSpreadSheetCell;
class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewController;
class TgmSpreadSheetTableViewEditingCellReferenceHighlighter;

class TgmSpreadSheetTableViewEditingController : public IgmSpreadSheetInplaceEditController
{
public:
    explicit TgmSpreadSheetTableViewEditingController(TgmSpreadSheetTableViewController* AOwner);
    ~TgmSpreadSheetTableViewEditingController() override;

    TgmSpreadSheetTableViewController* Owner() const { return FOwner; }
    // The edited position while editing runs.
    int EditRow() const { return FEditRow; }
    int EditColumn() const { return FEditColumn; }
    // The edited cell, made (without an undo record: it stays empty unless
    // the commit fills it, and empty cells are packed away) when the
    // position has none; the references of a formula are read for it.
    TgmSpreadSheetCell* EditingCell();
    // The coloured frames of the references of the formula being typed.
    TgmSpreadSheetTableViewEditingCellReferenceHighlighter* ReferenceHighlighter() const
    {
        return FReferenceHighlighter.get();
    }
    // Reads the frames from the editor again, unless a drag runs (which
    // keeps them in step with the text itself).
    void UpdateReferenceHighlighter();
    // An input method starts composing while no cell is edited: editing
    // starts as a typed character starts it, with an empty text.
    void StartComposition();
    TgmSpreadSheetTableView* View() const;
    IgmSpreadSheetInplaceEdit* Edit() const { return FEdit; }
    bool IsEditing() const { return FEditing; }
    // Editing began by typing or on an empty cell: arrow and page keys commit.
    bool ReplacementMode() const { return FReplacementMode; }
    bool EditorHasFocus() const { return FEdit && FEdit->HasFocus(); }
    // False while the focus is with another control that edits for this
    // workbook (the formula bar): leaving the sheet for it keeps editing.
    bool CanFinishEditingOnExit() const { return !FEdit || FEdit->CanFinishEditingOnExit(); }

    // Starts editing the focused cell with its own value; with a given text;
    // by a typed character (replacement mode); at a mouse point (unzoomed).
    void ShowEdit();
    void ShowEdit(const QString& AValue);
    void ShowEditByKey(const QString& AText);
    void ShowEditByMouse(int X, int Y, TgmShiftState AShift);
    // Commits (True) or cancels (False).
    void HideEdit(bool AAccept);
    // Re-places the editor (after a scroll or a text change).
    void UpdateEditPosition();
    // Keys while editing (AKey 0 when used) and typed text.
    void KeyDown(int& AKey, TgmShiftState AShift);
    void KeyPress(QString& AText);

    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    // The caret follows "(", an operator or "=" in a formula: a click on a
    // cell would insert a reference rather than leave the editor.
    bool IsCaretAfterFormulaSeparator() const;
    // The text a cell starts editing with: the array formula's or formula's
    // text, else its value as text.
    static QString GetCellEditValue(TgmSpreadSheetCell* ACell);

    // IgmSpreadSheetInplaceEditController
    bool GetFormulaAutoComplete() const override;
    bool GetFormulaAutoCompleteShowHint() const override;
    void ForwardKeyDown(int AKey, TgmShiftState AShift) override;
    void HideEditWithArrayFormula(bool AArrayFormula) override;
    void EditKeyDown(int& AKey, TgmShiftState AShift) override;
    void EditChanged() override;
    void EditExit() override;
    TgmSpreadSheetTableView* EditedSheet() const override;
    bool CanUseRichFormatting() const override;

private:
    bool PrepareEdit();
    void DoShowEdit(const QString* AValue, bool AReplacement, const QString& AKeyText);
    void InitEditStyle();
    // The font styles of a rich text cell's pieces, into the editor.
    void LoadRichText(TgmSpreadSheetCell* ACell);
    void AssignValue(const QString& AText, const std::vector<TgmSpreadSheetInplaceEditRun>& ARuns);
    // A text value with parts in other font styles as rich text; False when
    // nothing is formatted (the caller stores the plain text).
    bool AssignRichText(TgmSpreadSheetCell& ACell, const QString& AText,
                        const std::vector<TgmSpreadSheetInplaceEditRun>& ARuns);
    // The text as the array formula of AArea, in one undo step.
    void AssignArrayFormula(const TRect& AArea, const QString& AText);
    // The selection area an array formula is entered over: the one holding
    // the edited cell.
    TRect ArrayFormulaArea() const;
    void DoHideEdit(bool AAccept);

    TgmSpreadSheetTableViewController* FOwner;
    std::unique_ptr<TgmSpreadSheetTableViewEditingCellReferenceHighlighter> FReferenceHighlighter;
    IgmSpreadSheetInplaceEdit* FEdit = nullptr;
    QString FEditValue;
    QString FRedoValue;
    bool FHasRedoValue = false;
    bool FEditing = false;
    bool FIsEditHiding = false;
    bool FReplacementMode = false;
    bool FIsArrayFormula = false;
    int FAlignment = 0;
    int FEditRow = -1;
    int FEditColumn = -1;
};
