#pragma once
// The selection of one worksheet: an ordered list of selected cell areas and
// one focused (active) cell. The last area is the "current" one that
// Shift-extension changes. Areas are cell rectangles with inclusive edges;
// whole columns run from row 0 to 1048575, whole rows from column 0 to 16383.
//
// The selection reaches its sheet only through IgmSpreadSheetTableViewSelectionOwner
// (protection, locked state of cells, merged areas, the focus veto of the
// controller, scrolling, the focused floating object), so it works and is
// tested without a full worksheet.
//
// The snapshot record (SaveToStream/LoadFromStream) is what the undo history
// and the page setup dialog keep: focused row, focused column, focused
// container position or -1, area count, areas. A record read back is checked
// completely before anything changes: a damaged one raises and leaves the
// selection as it was.
//
// Left out on purpose: the focused floating object itself is not kept here
// (the sheet's controller holds it; the selection only forwards it).

#include "platform/Geometry.h"
#include "platform/Interface.h"
#include "platform/Set.h"
#include "spreadsheet/model/base/Listeners.h"

#include <vector>

class TuiReader;
class TuiWriter;
class TgmSpreadSheetCell;
class TgmSpreadSheetTableViewSelection;
struct TuiResourceString;

using TgmShiftState = TuiSet<TgmShiftStateFlag, 8>;

// Raised text of a selection record that fails its checks.
extern const TuiResourceString sgmErrorInvalidSelectionData;

// What the selection asks of the worksheet that owns it.
class IgmSpreadSheetTableViewSelectionOwner
{
public:
    virtual ~IgmSpreadSheetTableViewSelectionOwner() = default;

    // The selection changed: repaint and tell the workbook's listeners.
    virtual void SelectionChanged() = 0;
    // The existing cell at a position, or nullptr.
    virtual TgmSpreadSheetCell* GetCell(int ARow, int AColumn) const = 0;

    // Sheet protection, as the "actual" permissions (granted when the sheet is
    // not protected).
    virtual bool ActualAllowSelectLockedCells() const = 0;
    virtual bool ActualAllowSelectUnlockedCells() const = 0;
    virtual bool ActualAllowEditContainers() const = 0;
    // 0: every cell of the area is unlocked; 1: every cell is locked; 2: mixed.
    virtual int GetLockedStateOfCellsInArea(const TRect& AArea) const = 0;

    // The smallest area holding AArea and every merged area it touches.
    virtual TRect ExpandArea(const TRect& AArea) const = 0;

    // The controller's veto on moving the focus (the active-cell-changing
    // event).
    virtual bool CanFocusCell(int AColumn, int ARow) = 0;
    // Scrolls the cell into view.
    virtual void MakeVisible(int ARow, int AColumn) = 0;
    // The visible rows and columns of the sheet.
    virtual int TopRow() const = 0;
    virtual int BottomRow() const = 0;
    virtual int LeftColumn() const = 0;
    virtual int RightColumn() const = 0;

    // The focused floating object as its position in the sheet's container
    // list (-1: none), and the length of that list.
    virtual int GetFocusedContainerIndex() const = 0;
    virtual void SetFocusedContainerIndex(int AIndex) = 0;
    virtual int GetContainerCount() const = 0;
};

// Implemented by a sheet that has a selection (the undo history reaches a
// sheet's selection through it).
class IgmSpreadSheetSelectionProvider : public virtual IuiInterface
{
public:
    virtual TgmSpreadSheetTableViewSelection* GetSelection() const = 0;
};

class TgmSpreadSheetTableViewSelection
{
public:
    explicit TgmSpreadSheetTableViewSelection(IgmSpreadSheetTableViewSelectionOwner* AOwner);
    virtual ~TgmSpreadSheetTableViewSelection() = default;
    TgmSpreadSheetTableViewSelection(const TgmSpreadSheetTableViewSelection&) = delete;
    TgmSpreadSheetTableViewSelection& operator=(const TgmSpreadSheetTableViewSelection&) = delete;

    IgmSpreadSheetTableViewSelectionOwner* View() const { return FView; }

    // Areas
    // The bounding rectangle: the only area, or the union of the focused cell
    // and every area; (-1, -1, -1, -1) with neither areas nor focus.
    TRect Area() const;
    int Count() const { return int(FItems.size()); }
    // Raises EuiArgumentOutOfRange outside 0..Count-1.
    const TRect& Items(int AIndex) const;
    // Replaces an area (a drag changing the current area): it is put in order,
    // clamped to the sheet, and reported once.
    void SetItem(int AIndex, const TRect& AArea);

    // Focus
    int FocusedRow() const { return FFocusedRow; }
    int FocusedColumn() const { return FFocusedColumn; }
    void SetFocusedRow(int AValue) { SetFocused(AValue, FFocusedColumn, {}); }
    void SetFocusedColumn(int AValue) { SetFocused(FFocusedRow, AValue, {}); }
    // The existing cell at the focus, or nullptr.
    TgmSpreadSheetCell* FocusedCell() const;
    // Focuses the cell's position; nullptr changes nothing.
    void SetFocusedCell(const TgmSpreadSheetCell* ACell);
    int FocusedContainerIndex() const { return FView->GetFocusedContainerIndex(); }
    void SetFocusedContainerIndex(int AIndex) { FView->SetFocusedContainerIndex(AIndex); }

    // Adds an area and places the focus: AFocusedRow/AFocusedColumn when they
    // lie in the (merged-grown) area, else its top-left cell. Without Shift or
    // Ctrl the other areas go. A protected sheet may refuse the area, and the
    // controller may veto the focus move: the selection then stays as it was.
    void Add(TRect AArea, TgmShiftState AShift = {}, int AFocusedRow = -1, int AFocusedColumn = -1);
    void Clear();
    void BeginUpdate() { ++FLockCount; }
    void EndUpdate();
    bool IsLocked() const { return FLockCount > 0; }

    bool HasArea(const TRect& AArea) const;
    bool IsCellSelected(int ARow, int AColumn) const;
    bool IsColumnSelected(int AColumn) const;
    bool IsRowSelected(int ARow) const;
    bool IsEntireColumnSelected(int AColumn) const;
    bool IsEntireRowSelected(int ARow) const;

    void SelectAll();
    void SelectCell(int ARow, int AColumn, TgmShiftState AShift = {});
    void SelectColumns(int AStartColumn, int AFinishColumn, TgmShiftState AShift = {});
    void SelectRows(int AStartRow, int AFinishRow, TgmShiftState AShift = {});
    // Moves the focus (clamped to the sheet) and scrolls it into view.
    void SetFocused(int ARow, int AColumn, TgmShiftState AShift);

    // Re-applies the sheet's protection: areas and a focus that may no longer
    // be selected are dropped.
    void Validate();

    // For the controller
    TRect GetFocusedArea() const;
    bool IsMultiCellSelection() const;
    bool LastAreaReachesLastRow() const;
    bool LastAreaReachesLastColumn() const;
    bool CanSelectArea(const TRect& AArea) const;

    // The snapshot record.
    virtual void SaveToStream(TuiWriter& AWriter) const;
    // Raises EgmSpreadSheetFormatError (or the stream's error when the record
    // is cut short) for a damaged record, and EuiArgumentOutOfRange for a
    // container position beyond the container list; nothing changes then.
    virtual void LoadFromStream(TuiReader& AReader);

protected:
    virtual void Changed();

private:
    void ClearUnlessExtending(TgmShiftState AShift);
    bool MoveFocusInsideSelection(int ARow, int AColumn, TgmShiftState AShift);

    int FFocusedColumn = 0;
    int FFocusedRow = 0;
    std::vector<TRect> FItems;
    int FLockCount = 0;
    IgmSpreadSheetTableViewSelectionOwner* FView;
};
