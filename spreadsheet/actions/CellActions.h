#pragma once
// The ribbon's commands on cells, rows, columns and sheets: the clipboard,
// merging, inserting and deleting rows, columns and sheets, fitting, hiding
// and showing, clearing, sorting and grouping. Each calls one or a few
// operations of the sheet or the workbook, adding the model's own
// permission to the enabling rule of its base.
//
// Inserting rows or columns counts from the focused cell, deleting from the
// area's first row or column: with C1:E1 selected and E1 focused, Insert
// Sheet Columns inserts three at E and Delete Sheet Columns deletes C to E.

#include "spreadsheet/actions/SpreadSheetAction.h"
#include "spreadsheet/model/base/DialogServices.h"

// The clipboard commands; while a cell is edited they work on the editor's
// text.
class TgmSpreadSheetTableItems;

class TgmSpreadSheetCustomClipboardAction : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetCustomClipboardAction(QObject* AOwner);
};

class TgmSpreadSheetCopySelection : public TgmSpreadSheetCustomClipboardAction
{
public:
    explicit TgmSpreadSheetCopySelection(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

class TgmSpreadSheetCutSelection : public TgmSpreadSheetCustomClipboardAction
{
public:
    explicit TgmSpreadSheetCutSelection(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

class TgmSpreadSheetPasteSelection : public TgmSpreadSheetCustomClipboardAction
{
public:
    explicit TgmSpreadSheetPasteSelection(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

class TgmSpreadSheetMergeCells : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetMergeCells(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

class TgmSpreadSheetMergeCellsAcross : public TgmSpreadSheetMergeCells
{
public:
    explicit TgmSpreadSheetMergeCellsAcross(QObject* AOwner);

protected:
    void DoExecute() override;
};

class TgmSpreadSheetMergeCellsAndCenter : public TgmSpreadSheetMergeCells
{
public:
    explicit TgmSpreadSheetMergeCellsAndCenter(QObject* AOwner);

protected:
    void DoExecute() override;
};

class TgmSpreadSheetUnmergeCells : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetUnmergeCells(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

// Inserting and deleting whole rows or columns over a single area.
class TgmSpreadSheetCustomRowsColumnsAction : public TgmSpreadSheetCustomEditAction
{
public:
    TgmSpreadSheetCustomRowsColumnsAction(QObject* AOwner, TgmSpreadSheetCellsModification AModification,
                                          bool AInserting);
    bool IsEnabled() override;

protected:
    void DoExecute() override;

private:
    TgmSpreadSheetCellsModification FModification;
    bool FInserting;
};

class TgmSpreadSheetInsertColumns : public TgmSpreadSheetCustomRowsColumnsAction
{
public:
    explicit TgmSpreadSheetInsertColumns(QObject* AOwner);
};

class TgmSpreadSheetInsertRows : public TgmSpreadSheetCustomRowsColumnsAction
{
public:
    explicit TgmSpreadSheetInsertRows(QObject* AOwner);
};

class TgmSpreadSheetDeleteColumns : public TgmSpreadSheetCustomRowsColumnsAction
{
public:
    explicit TgmSpreadSheetDeleteColumns(QObject* AOwner);
};

class TgmSpreadSheetDeleteRows : public TgmSpreadSheetCustomRowsColumnsAction
{
public:
    explicit TgmSpreadSheetDeleteRows(QObject* AOwner);
};

// Commands on the workbook's sheets: allowed while the structure is not
// protected.
class TgmSpreadSheetCustomSheetAction : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetCustomSheetAction(QObject* AOwner);
    bool IsEnabled() override;
};

class TgmSpreadSheetInsertSheet : public TgmSpreadSheetCustomSheetAction
{
public:
    explicit TgmSpreadSheetInsertSheet(QObject* AOwner);

protected:
    void DoExecute() override;
};

// Deleting a sheet that holds anything asks first; the delete is one undo
// step.
class TgmSpreadSheetDeleteSheet : public TgmSpreadSheetCustomSheetAction
{
public:
    explicit TgmSpreadSheetDeleteSheet(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

// Hides the active sheet and activates the next visible one after it, or
// else the nearest before it.
class TgmSpreadSheetHideSheet : public TgmSpreadSheetCustomSheetAction
{
public:
    explicit TgmSpreadSheetHideSheet(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

class TgmSpreadSheetUnhideSheet : public TgmSpreadSheetCustomSheetAction
{
public:
    explicit TgmSpreadSheetUnhideSheet(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

class TgmSpreadSheetAutoFitColumnWidth : public TgmSpreadSheetCustomEditAction
{
public:
    explicit TgmSpreadSheetAutoFitColumnWidth(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

class TgmSpreadSheetAutoFitRowHeight : public TgmSpreadSheetCustomEditAction
{
public:
    explicit TgmSpreadSheetAutoFitRowHeight(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

class TgmSpreadSheetCustomChangeTableItemsVisibilityAction : public TgmSpreadSheetAction
{
public:
    TgmSpreadSheetCustomChangeTableItemsVisibilityAction(QObject* AOwner, bool AColumns, bool AShow);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
    // Shows every existing item from AFirst to ALast, or hides the item of
    // every index there (made when missing).
    void ChangeCellsVisibility(TgmSpreadSheetTableItems* AItems, int AFirst, bool AShow, int ALast);

private:
    bool FColumns;
    bool FShow;
};

class TgmSpreadSheetHideColumns : public TgmSpreadSheetCustomChangeTableItemsVisibilityAction
{
public:
    explicit TgmSpreadSheetHideColumns(QObject* AOwner);
};

class TgmSpreadSheetHideRows : public TgmSpreadSheetCustomChangeTableItemsVisibilityAction
{
public:
    explicit TgmSpreadSheetHideRows(QObject* AOwner);
};

class TgmSpreadSheetUnhideColumns : public TgmSpreadSheetCustomChangeTableItemsVisibilityAction
{
public:
    explicit TgmSpreadSheetUnhideColumns(QObject* AOwner);
};

class TgmSpreadSheetUnhideRows : public TgmSpreadSheetCustomChangeTableItemsVisibilityAction
{
public:
    explicit TgmSpreadSheetUnhideRows(QObject* AOwner);
};

class TgmSpreadSheetClearAll : public TgmSpreadSheetCustomEditCellsAction
{
public:
    explicit TgmSpreadSheetClearAll(QObject* AOwner);

protected:
    void DoExecute() override;
};

class TgmSpreadSheetClearContents : public TgmSpreadSheetCustomEditCellsAction
{
public:
    explicit TgmSpreadSheetClearContents(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

// Sorts the rows of the area by its left column.
class TgmSpreadSheetCustomSortAction : public TgmSpreadSheetCustomEditCellsAction
{
public:
    TgmSpreadSheetCustomSortAction(QObject* AOwner, bool ADescending);
    bool IsEnabled() override;

protected:
    void DoExecute() override;

private:
    bool FDescending;
};

class TgmSpreadSheetSortAscending : public TgmSpreadSheetCustomSortAction
{
public:
    explicit TgmSpreadSheetSortAscending(QObject* AOwner);
};

class TgmSpreadSheetSortDescending : public TgmSpreadSheetCustomSortAction
{
public:
    explicit TgmSpreadSheetSortDescending(QObject* AOwner);
};

// Outline groups of the area's columns or rows; the sheet must not be
// protected.
class TgmSpreadSheetCustomGroupAction : public TgmSpreadSheetAction
{
public:
    TgmSpreadSheetCustomGroupAction(QObject* AOwner, bool AColumns, bool AUngroup);
    bool IsEnabled() override;

protected:
    void DoExecute() override;

private:
    bool FColumns;
    bool FUngroup;
};

class TgmSpreadSheetGroupColumns : public TgmSpreadSheetCustomGroupAction
{
public:
    explicit TgmSpreadSheetGroupColumns(QObject* AOwner);
};

class TgmSpreadSheetGroupRows : public TgmSpreadSheetCustomGroupAction
{
public:
    explicit TgmSpreadSheetGroupRows(QObject* AOwner);
};

class TgmSpreadSheetUngroupColumns : public TgmSpreadSheetCustomGroupAction
{
public:
    explicit TgmSpreadSheetUngroupColumns(QObject* AOwner);
};

class TgmSpreadSheetUngroupRows : public TgmSpreadSheetCustomGroupAction
{
public:
    explicit TgmSpreadSheetUngroupRows(QObject* AOwner);
};
