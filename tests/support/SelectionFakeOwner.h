/*
 * Answers what a selection asks of its worksheet from plain public fields, and records what the
 * selection reports back: changes, focus questions and cells to bring into view. Only the locked
 * state and the area expansion are computed, from LockedCells and Merged. The fields are not tied
 * together: a request to make a cell visible is logged but does not move the scroll window, and a
 * focused container index is stored without a check against the count.
 */
#pragma once
// A stand-in worksheet for selection tests: locked cells, merged areas,
// protection switches, a focus veto, a scroll window and a container list,
// all set directly by the test.

#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/Selection.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

class TSelectionFakeOwner : public IgmSpreadSheetTableViewSelectionOwner
{
public:
    int Notifications = 0;
    bool AllowLocked = true;
    bool AllowUnlocked = true;
    bool AllowEditContainers = true;
    // Locked cells as (row, column); every other cell is unlocked.
    std::set<std::pair<int, int>> LockedCells;
    std::vector<TRect> Merged;
    // Answers the focus veto; allows everything when empty.
    std::function<bool(int AColumn, int ARow)> FocusVeto;
    int FocusVetoCalls = 0;
    int Top = 0, Bottom = 30, Left = 0, Right = 10;
    std::vector<std::pair<int, int>> MadeVisible;
    int FocusedContainer = -1;
    int ContainerCount = 0;

    void SelectionChanged() override { ++Notifications; }
    TgmSpreadSheetCell* GetCell(int, int) const override { return nullptr; }
    bool ActualAllowSelectLockedCells() const override { return AllowLocked; }
    bool ActualAllowSelectUnlockedCells() const override { return AllowUnlocked; }
    bool ActualAllowEditContainers() const override { return AllowEditContainers; }

    // Gives 0 when no cell of the area is locked, 1 when all are and 2 for a mix. In an area of 2
    // columns and 3 rows, 6 locked cells give 1 and 4 give 2. The set holds a cell once, so
    // duplicates cannot distort the count.
    int GetLockedStateOfCellsInArea(const TRect& AArea) const override
    {
        qint64 locked = 0;
        for (const auto& [row, column] : LockedCells)
            locked += gmSpreadSheetAreaContainsCell(AArea, row, column) ? 1 : 0;
        if (locked == 0)
            return 0;
        return locked == gmSpreadSheetAreaColumnCount(AArea) * gmSpreadSheetAreaRowCount(AArea) ? 1 : 2;
    }

    TRect ExpandArea(const TRect& AArea) const override
    {
        TRect result = AArea;
        // Passes repeat until one grows nothing, because a merge joined late can reach one already
        // skipped. Take columns 0-1 of row 0, with merges listed as column 0, rows 1-2, then
        // columns 1-2, rows 0-1. The first pass skips the first merge and joins the second; the
        // next pass joins the first, giving columns 0-2, rows 0-2.
        for (bool grown = true; grown;) {
            grown = false;
            for (const TRect& m : Merged) {
                TRect common;
                if (!gmSpreadSheetIntersectAreas(result, m, common))
                    continue;
                const TRect joined(std::min(result.Left, m.Left), std::min(result.Top, m.Top),
                                   std::max(result.Right, m.Right), std::max(result.Bottom, m.Bottom));
                if (joined != result) {
                    result = joined;
                    grown = true;
                }
            }
        }
        return result;
    }

    // Takes the column first, while MakeVisible and its log take the row first. The call is
    // counted even when no veto is set.
    bool CanFocusCell(int AColumn, int ARow) override
    {
        ++FocusVetoCalls;
        return !FocusVeto || FocusVeto(AColumn, ARow);
    }
    void MakeVisible(int ARow, int AColumn) override { MadeVisible.emplace_back(ARow, AColumn); }
    int TopRow() const override { return Top; }
    int BottomRow() const override { return Bottom; }
    int LeftColumn() const override { return Left; }
    int RightColumn() const override { return Right; }
    int GetFocusedContainerIndex() const override { return FocusedContainer; }
    void SetFocusedContainerIndex(int AIndex) override { FocusedContainer = AIndex; }
    int GetContainerCount() const override { return ContainerCount; }
};
