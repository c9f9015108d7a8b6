#pragma once
// The merged areas of a worksheet: rectangles of cells shown and edited as
// one, whose top-left cell (the active cell) holds the value.
//
// TgmSpreadSheetMergedCellList keeps them in the order they were made, adds
// and removes them with undo records, answers which area holds a cell (for
// painting and navigation: a row index, TgmSpreadSheetMergedCellIndex, plus
// a one-entry cache), widens an area to whole merged areas for selections,
// and enumerates the areas meeting a rectangle. Merged areas never overlap:
// adding one removes the areas it shares cells with, also while a document
// is read (a file that declares overlapping areas keeps the later one).
//
// The list reaches its sheet through IgmSpreadSheetMergedCellsOwner (the
// worksheet implements it) and records undo through
// IgmSpreadSheetMergedCellsHistory; without a history nothing is recorded.
//
// Left out on purpose: the per-row enumeration of areas (a tall area would
// be passed once per row; each area is passed once instead), and the
// shifting of areas when cells are inserted or deleted (the insert and
// delete helpers move areas with SetArea).

#include "platform/Geometry.h"
#include "platform/Interface.h"
#include "spreadsheet/model/storage/MergedCellIndex.h"

#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <vector>

class TgmSpreadSheetCell;
class TgmSpreadSheetMergedCell;
class TgmSpreadSheetMergedCellList;

// Undo recording for merged areas: the workbook's history implements it.
class IgmSpreadSheetMergedCellsHistory : public virtual IuiInterface
{
public:
    // False while recording is off or an undo or redo step runs.
    virtual bool CanAddCommand() const = 0;
    // True while an undo or redo step is being applied.
    virtual bool IsProcessing() const = 0;
    virtual void BeginMergeCellsAction() = 0;
    virtual void EndMergeCellsAction() = 0;
    // A merged area is made (ACell, whose Area is still the one before: all
    // zero for a new cell; AArea the new one) or removed (ACell nullptr,
    // AArea the area removed). Undo and redo toggle between the two.
    virtual void AddMergeCellsCommand(TgmSpreadSheetMergedCell* ACell, const TRect& AArea) = 0;
    // The same, naming the list: a removed area has no cell to tell which
    // sheet it belonged to. The list calls this one.
    virtual void AddMergeCellsCommand(TgmSpreadSheetMergedCellList& AList, TgmSpreadSheetMergedCell* ACell,
                                      const TRect& AArea)
    {
        Q_UNUSED(AList);
        AddMergeCellsCommand(ACell, AArea);
    }
};

// What the merged areas ask of their worksheet.
class IgmSpreadSheetMergedCellsOwner : public virtual IuiInterface
{
public:
    // The sheet's update lock.
    virtual void BeginSheetUpdate() = 0;
    virtual void EndSheetUpdate() = 0;
    // The sheet gets sscLayout and sscDimension and processes its changes.
    virtual void MergedCellsChanged() = 0;
    // A merged area was added: it can only widen the used area, so the
    // sheet may widen it in place instead of counting it again.
    virtual void MergedAreaAdded(const TRect& AArea)
    {
        Q_UNUSED(AArea);
        MergedCellsChanged();
    }
    // The workbook is reading a document, or pasting from the clipboard.
    virtual bool IsReadingDocument() const = 0;
    virtual bool IsReadingFromClipboard() const = 0;
    // Gives the cells of a new merged area the borders and style of one.
    virtual void CalculateMergedCellStyle(const TRect& AArea) = 0;
    // The existing cell at the position, or nullptr.
    virtual TgmSpreadSheetCell* GetCellAt(int ARow, int AColumn) const = 0;
    // nullptr while there is no history.
    virtual IgmSpreadSheetMergedCellsHistory* GetMergedCellsHistory() const = 0;
};

class TgmSpreadSheetMergedCell
{
public:
    TgmSpreadSheetMergedCell(const TgmSpreadSheetMergedCell&) = delete;
    TgmSpreadSheetMergedCell& operator=(const TgmSpreadSheetMergedCell&) = delete;

    // Left, Top = first column and row; Right, Bottom = last, inclusive.
    const TRect& Area() const { return FArea; }
    // Normalises and clamps the area to the sheet and enters it in the row
    // index again; outside document reading, clipboard pasting and undo the
    // cells get the merged style. Areas it comes to overlap are left alone
    // (undo and the insert and delete helpers keep them apart).
    void SetArea(const TRect& AArea);
    TgmSpreadSheetMergedCellList* Owner() const { return FOwner; }
    // The existing cell at the top-left corner, or nullptr.
    TgmSpreadSheetCell* ActiveCell() const;
    TgmSpreadSheetMergedCell* Next() const;
    TgmSpreadSheetMergedCell* Prev() const;

    bool Contains(int ARow, int AColumn) const;
    // True when the areas share at least one cell.
    bool Intersects(const TRect& AArea) const;

private:
    friend class TgmSpreadSheetMergedCellList;
    using TChain = std::list<std::unique_ptr<TgmSpreadSheetMergedCell>>;

    // SetArea, told whether an undo or redo step runs.
    void PlaceArea(const TRect& AArea, bool AHistoryProcessing);

    TgmSpreadSheetMergedCell(TgmSpreadSheetMergedCellList* AOwner, quint64 ASequence)
        : FOwner(AOwner), FSequence(ASequence)
    {
    }

    TRect FArea;
    TgmSpreadSheetMergedCellList* FOwner;
    TChain::iterator FPosition;
    // The order of making: the chain's order.
    quint64 FSequence;
    bool FIndexed = false;
};

class TgmSpreadSheetMergedCellList
{
public:
    using TEnumProc = std::function<void(TgmSpreadSheetMergedCell*)>;

    explicit TgmSpreadSheetMergedCellList(IgmSpreadSheetMergedCellsOwner* AOwner);
    // Silent: the sheet is going away, nothing is recorded.
    ~TgmSpreadSheetMergedCellList();
    TgmSpreadSheetMergedCellList(const TgmSpreadSheetMergedCellList&) = delete;
    TgmSpreadSheetMergedCellList& operator=(const TgmSpreadSheetMergedCellList&) = delete;

    IgmSpreadSheetMergedCellsOwner* View() const { return FOwner; }
    int Count() const { return int(FChain.size()); }
    TgmSpreadSheetMergedCell* First() const { return FChain.empty() ? nullptr : FChain.front().get(); }
    TgmSpreadSheetMergedCell* Last() const { return FChain.empty() ? nullptr : FChain.back().get(); }
    // By position in the chain (walked from the first); nullptr outside it.
    TgmSpreadSheetMergedCell* Items(int AIndex) const;
    // The position of a merged cell of this list in the chain, -1 otherwise.
    int IndexOf(const TgmSpreadSheetMergedCell* ACell) const;

    // Merges AArea (clamped to the sheet) after removing the areas it shares
    // cells with. Ignored, answering nullptr: a negative Left or Top, Right <
    // Left or Bottom < Top, an area starting outside the sheet, one cell.
    TgmSpreadSheetMergedCell* Add(const TRect& AArea);
    // The same for an A1 area text; raises EgmSpreadSheetError when the text
    // is no area.
    TgmSpreadSheetMergedCell* Add(const QString& AAreaText);
    // Removes every merged area (each recorded).
    void Clear();
    // Removes one merged area of this list (recorded).
    void Delete(TgmSpreadSheetMergedCell* ACell);
    // Removes the areas that share cells with AArea; with AEnclosedItemsOnly
    // only those lying wholly inside it.
    void DeleteItemsInArea(const TRect& AArea, bool AEnclosedItemsOnly = false);

    // The merged area holding the cell, or nullptr.
    TgmSpreadSheetMergedCell* FindCell(int ARow, int AColumn) const;
    // The merged cell whose area is exactly AArea, or nullptr.
    TgmSpreadSheetMergedCell* FindArea(const TRect& AArea) const;
    // The merged area holding the cell, or the cell's own one-cell area.
    TRect CheckCell(int ARow, int AColumn) const;
    TRect ExpandArea(int AColumn, int ARow) const { return CheckCell(ARow, AColumn); }
    // The smallest area holding AArea and every merged area it shares cells
    // with, directly or through other merged areas. An area with a negative
    // Left or Top comes back as it is.
    TRect ExpandArea(const TRect& AArea) const;
    bool HasItemsInArea(const TRect& AArea) const;

    // Every merged area, in the chain's order.
    void EnumCells(const TEnumProc& AProc) const;
    // Every merged area sharing cells with AArea, once each, in the chain's
    // order.
    void EnumCells(const TRect& AArea, const TEnumProc& AProc) const;
    // ADest := the merged areas sharing cells with AArea, in the chain's order.
    void Extract(const TRect& AArea, std::vector<TgmSpreadSheetMergedCell*>& ADest) const;

private:
    friend class TgmSpreadSheetMergedCell;

    IgmSpreadSheetMergedCellsHistory* History() const { return FOwner->GetMergedCellsHistory(); }
    IgmSpreadSheetMergedCellsHistory* Recorder() const;
    bool IsHistoryProcessing() const;
    // The cells sharing cells with AArea (wholly inside it, with
    // AEnclosedOnly), in the chain's order.
    std::vector<TgmSpreadSheetMergedCell*> Collect(const TRect& AArea, bool AEnclosedOnly) const;
    void Unindex(TgmSpreadSheetMergedCell* ACell);
    // Frees a cell, recording its area so that undo merges it again.
    void FreeCell(TgmSpreadSheetMergedCell* ACell);
    void ResetCaches() const;
    void Changed();
    // Changed, for an area that joined the list.
    void AreaAdded(const TRect& AArea);

    IgmSpreadSheetMergedCellsOwner* FOwner;
    TgmSpreadSheetMergedCell::TChain FChain;
    TgmSpreadSheetMergedCellIndex FIndex;
    quint64 FNextSequence = 0;
    // The last FindCell question and answer (the answer may be nullptr).
    mutable bool FCachedPointValid = false;
    mutable int FCachedRow = 0;
    mutable int FCachedColumn = 0;
    mutable TgmSpreadSheetMergedCell* FCachedCell = nullptr;
    // The last ExpandArea question and answer.
    mutable bool FCachedAreaValid = false;
    mutable TRect FCachedSourceArea;
    mutable TRect FCachedExpandedArea;
};
