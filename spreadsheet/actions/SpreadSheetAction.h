#pragma once
// The bases of the spreadsheet commands. An action finds the workbook
// control among its targets (platform/Action.h), keeps the active sheet and
// its selection at hand from one update to the next, decides when it is
// enabled and runs its command (DoExecute). Every level adds to the enabling
// rule of the level above it:
//   TgmSpreadSheetAction                a sheet with a selection (unless the
//                                       command needs none), and no floating
//                                       object focused (unless supported);
//   TgmSpreadSheetCustomEditAction      editing allowed, and no cell edited
//                                       in place unless the command works
//                                       there;
//   TgmSpreadSheetCustomContainerAction floating objects may be edited;
//   TgmSpreadSheetCustomEditCellsAction on a protected sheet, no locked cell
//                                       in the selection's bounding area;
//   TgmSpreadSheetCustomFormatCellsAction the protection allows formatting,
//                                       and in place only where the editor
//                                       can format parts of its text.
// Formatting commands change styles through FormatCells, one undo step over
// every cell, row and column style of every selected area.

#include "platform/Action.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/view/InplaceEdit.h"
#include "spreadsheet/model/styles/CellStyleEditMemo.h"

#include <QVariant>

class IgmSpreadSheetInplaceEdit;
class TgmCustomSpreadSheet;
class TgmSpreadSheetCellStyle;
class TgmSpreadSheetHistory;
class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewSelection;
class TgmSpreadSheetViewInfo;

class TgmSpreadSheetAction : public TgmCustomAction
{
public:
    explicit TgmSpreadSheetAction(QObject* AOwner);

    bool HandlesTarget(QObject* ATarget) override;
    void ExecuteTarget(QObject* ATarget) override;
    void UpdateState() override;

    // The bound workbook control's view side and workbook (nullptr: none).
    TgmSpreadSheetViewInfo* ViewInfo() const;
    TgmCustomSpreadSheet* SpreadSheet() const;
    // The workbook's undo history.
    TgmSpreadSheetHistory* History() const;
    TgmSpreadSheetTableView* ActiveTable() const { return FActiveTable; }

    virtual bool IsEnabled();

protected:
    void SetupControl(QObject* ATarget) override;
    void DoUpdateState() override;
    void DoResetState() override;
    // The command itself.
    virtual void DoExecute() {}

    void UpdateActiveObjects();
    // The style the focused cell shows (the default while nothing is
    // selected), kept until the next update.
    TgmSpreadSheetCellStyle* ActiveCellStyle();
    // Calls AProc for every style the selection shows, as one undo step. An
    // exception ends the step normally, keeping what was changed, and goes
    // on to the caller. AProc must depend on the style's handle and on what
    // AKeyOf gives of the position alone: cells sharing a handle and a key
    // take the first one's outcome (TgmSpreadSheetCellStyleEditMemo).
    void FormatCells(const TgmSpreadSheetCellStyleEnumProcRef& AProc,
                     const TgmSpreadSheetCellStyleEditMemo::TKeyOf& AKeyOf = {});
    // Whether the active sheet's cell is being edited in place.
    bool IsEditingCell() const;
    // Whether a floating object of the active sheet has the focus.
    bool IsContainerFocused() const;

    TgmSpreadSheetTableView* FActiveTable = nullptr;
    TgmSpreadSheetTableViewSelection* FActiveSelection = nullptr;
    TgmSpreadSheetCellStyle* FActiveCellStyle = nullptr;
    bool FIsContainerSelectionSupported = false;
    bool FIsSelectionNeeded = true;
};

// Commands that change the workbook.
class TgmSpreadSheetCustomEditAction : public TgmSpreadSheetAction
{
public:
    using TgmSpreadSheetAction::TgmSpreadSheetAction;
    bool IsEnabled() override;

protected:
    // Whether the command may run while a cell is edited in place.
    virtual bool SupportsInplaceEditing() const { return false; }
};

// Commands on floating objects.
class TgmSpreadSheetCustomContainerAction : public TgmSpreadSheetCustomEditAction
{
public:
    using TgmSpreadSheetCustomEditAction::TgmSpreadSheetCustomEditAction;
    bool IsEnabled() override;
};

// Commands on cells.
class TgmSpreadSheetCustomEditCellsAction : public TgmSpreadSheetCustomEditAction
{
public:
    using TgmSpreadSheetCustomEditAction::TgmSpreadSheetCustomEditAction;
    bool IsEnabled() override;

protected:
    // The editor of the active sheet's cell while one is edited in place.
    bool GetActualInplaceEdit(IgmSpreadSheetInplaceEdit*& AEdit) const;
};

// Commands that change cell styles. Those that work in place (the font
// commands) change the font of the editor's selected text instead while a
// cell is edited: no cell style changes then, and no undo step of the sheet
// is made (the commit makes one for the whole edit).
class TgmSpreadSheetCustomFormatCellsAction : public TgmSpreadSheetCustomEditCellsAction
{
public:
    using TgmSpreadSheetCustomEditCellsAction::TgmSpreadSheetCustomEditCellsAction;
    bool IsEnabled() override;

protected:
    // The editor whose selected text the command formats: nullptr while no
    // cell is edited in place (the command formats the cells).
    IgmSpreadSheetInplaceEdit* FormattedTextEdit() const;
    // The font of the text the command formats: the editor's selected text
    // while a cell is edited in place, else the focused cell's.
    TgmFormattedTextCharacterProperties CurrentFont();
    // Changes the editor's selected text when there is one to format (and
    // gives the editor its focus back from the ribbon), else every style of
    // the selection through FormatCells.
    void FormatFont(const TgmSpreadSheetInplaceEditFontChange& AChange);
};

// Commands that carry a value chosen in the ribbon (a font name, a size, a
// colour). The linked item reads the value the action publishes after each
// update (OnValuePublished) and hands the user's choice to SetValue.
class TgmSpreadSheetValueAction : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    using TgmSpreadSheetCustomFormatCellsAction::TgmSpreadSheetCustomFormatCellsAction;

    QVariant GetValue() const { return FValue; }
    // The user's choice: runs the command unless it is the value already.
    void SetValue(const QVariant& AValue);
    std::function<void(const QVariant&)> OnValuePublished;

protected:
    // Shows AValue in the linked items (kept unless the action runs).
    void PublishValue(const QVariant& AValue);
    virtual bool IsValueEqual(const QVariant& A, const QVariant& B) const { return A == B; }

    QVariant FValue;
};
