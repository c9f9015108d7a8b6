#pragma once
// Sorting the rows of an area by the values of some of its columns, or its
// columns by the values of some of its rows.
//
// Lines (rows, or columns when sorting columns) whose cells in the area are
// all empty go below the others, in their old order, and take no part in
// the sort. The remaining lines are ordered by the keys, each in its own
// direction; a later key breaks the ties of the earlier ones, and lines
// equal in every key keep their old order.
//
// Values are ordered by kind first (blanks, numbers and dates, texts,
// booleans, errors), then within the kind. Every pair of values therefore
// compares the same way from either side: a sort never meets a contradiction
// unless the workbook's OnCompare handler makes one, and even then it ends
// and stays within the area.
//
// The order is found on an array of line indexes (a merge sort, without
// recursion, stable); the sheet then moves each line once, following the
// cycles of the permutation, cell by cell over the area's other axis. The
// caller brackets the sort in one "Sort Cells" history action.

#include "platform/Geometry.h"
#include "spreadsheet/model/TableViewHelper.h"

#include <QString>
#include <vector>

class TgmSpreadSheetTableViewSortingHelper : public TgmSpreadSheetCustomTableViewHelper
{
public:
    using TgmSpreadSheetCustomTableViewHelper::TgmSpreadSheetCustomTableViewHelper;

    // Sorts the rows of AArea; the I-th order belongs to the I-th column
    // index (absolute column). No index: every column, ascending.
    void SortByColumnValues(const TRect& AArea, const std::vector<TgmSortOrder>& ASortOrders,
                            const std::vector<int>& AColumnIndexes);
    // Sorts the columns of AArea by the values of the given rows.
    void SortByRowValues(const TRect& AArea, const std::vector<TgmSortOrder>& ASortOrders,
                         const std::vector<int>& ARowIndexes);

    // The area last sorted (cut to the used area and to the non-empty lines).
    const TRect& Area() const { return FArea; }

    // The kind-first comparison of two values (-1, 0, 1).
    static int CompareValues(const TuiVariant& A, const TuiVariant& B);

private:
    // A key value prepared for comparing: kind, number, text.
    struct TSortValue
    {
        quint8 Kind = 0;
        double Number = 0;
        QString Text;
    };
    struct TSortKey
    {
        int Index = 0;  // the key column (row)
        TgmSortOrder Order = soAscending;
        std::vector<TSortValue> Values;  // one per non-empty line, by old position
    };

    // A line in the sort, with its first key's kind and number at hand.
    struct TSortEntry
    {
        double Number;
        int Index;
        quint8 Kind;
    };

    void Sort(const TRect& AArea, const std::vector<TgmSortOrder>& ASortOrders, const std::vector<int>& AIndexes);
    // Lines along the sort axis, and cells by (line, position across).
    int FirstLine() const { return FDefaultSorting ? FArea.Top : FArea.Left; }
    int LastLine() const { return FDefaultSorting ? FArea.Bottom : FArea.Right; }
    int FirstAcross() const { return FDefaultSorting ? FArea.Left : FArea.Top; }
    int LastAcross() const { return FDefaultSorting ? FArea.Right : FArea.Bottom; }
    TgmSpreadSheetCell* CellAt(int ALine, int AAcross) const;
    bool IsLineEmpty(int ALine) const;
    void BuildSortKeys(const std::vector<TgmSortOrder>& ASortOrders, const std::vector<int>& AIndexes);
    static TSortValue MakeSortValue(const TuiVariant& AValue);
    static int CompareSortValues(const TSortValue& A, const TSortValue& B);
    // AOrder[P]: the old line (0-based from the first line) that goes to P.
    int CompareLines(int A, int B) const;
    bool Precedes(const TSortEntry& A, const TSortEntry& B) const;
    void SortIndexes(std::vector<int>& AOrder) const;
    void ApplyOrder(const std::vector<int>& AOrder);
    void ExchangeLines(int ALine1, int ALine2);
    void ExchangeRows(int ARow1, int ARow2);

    TRect FArea;
    bool FDefaultSorting = true;
    std::vector<TSortKey> FKeys;
    // The non-empty lines, from the first line of the area.
    std::vector<int> FFilledLines;
    // The workbook has an OnCompare handler.
    bool FAsksHost = false;
};
