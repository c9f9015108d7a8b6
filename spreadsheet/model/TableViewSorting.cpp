/*
 * Sorts the rows or the columns of an area with one algorithm, which sees lines along the sort
 * axis and positions across it. Sort cuts the area, sets empty lines aside, reads the keys, orders
 * positions in an array and only then moves cells by exchanging them. FDefaultSorting, FArea,
 * FFilledLines and FKeys are shared by these steps, and each must be set before the step that
 * reads it.
 */
#include "spreadsheet/model/TableViewSorting.h"

#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <algorithm>

namespace {

// The kinds of sort values, in their order: Excel's, with the blanks first
// (ascending) as the variant comparison puts them.
enum TSortValueKind : quint8 { svkUnassigned, svkNull, svkNumber, svkText, svkBoolean, svkError };

// Compares instead of subtracting, so 0.2 against 0.5 gives -1 and not a difference truncated to
// 0.
int Sign(double A, double B)
{
    return A < B ? -1 : (A > B ? 1 : 0);
}

} // namespace

void TgmSpreadSheetTableViewSortingHelper::SortByColumnValues(const TRect& AArea,
                                                              const std::vector<TgmSortOrder>& ASortOrders,
                                                              const std::vector<int>& AColumnIndexes)
{
    // Must be set before Sort, because FirstLine, LastLine and CellAt choose their axis by it.
    FDefaultSorting = true;
    Sort(AArea, ASortOrders, AColumnIndexes);
}

void TgmSpreadSheetTableViewSortingHelper::SortByRowValues(const TRect& AArea,
                                                           const std::vector<TgmSortOrder>& ASortOrders,
                                                           const std::vector<int>& ARowIndexes)
{
    FDefaultSorting = false;
    Sort(AArea, ASortOrders, ARowIndexes);
}

void TgmSpreadSheetTableViewSortingHelper::Sort(const TRect& AArea, const std::vector<TgmSortOrder>& ASortOrders,
                                                const std::vector<int>& AIndexes)
{
    const TRect used = View()->Dimensions();
    FArea = gmSpreadSheetValidateArea(AArea);
    // Only the far edges are cut to the used area, which keeps a selection of whole columns from
    // scanning unused rows. An area starting beyond the used cells ends up inverted and is turned
    // away below: Left 5 with a used Right of 3 gives Right 3.
    FArea.Right = std::min(FArea.Right, used.Right);
    FArea.Bottom = std::min(FArea.Bottom, used.Bottom);
    FKeys.clear();
    if (FArea.Left < 0 || FArea.Top < 0 || FArea.Right < FArea.Left || FArea.Bottom < FArea.Top)
        return;

    // Empty lines go to the end and are not sorted.
    std::vector<int> filled;
    // Both lists hold offsets from the first line, not absolute lines, so that together they form
    // a permutation starting at 0.
    std::vector<int> empty;
    for (int line = FirstLine(); line <= LastLine(); ++line)
        (IsLineEmpty(line) ? empty : filled).push_back(line - FirstLine());
    if (filled.empty())
        return;

    // Key values are read once, by a line's position among the filled ones.
    std::vector<int> order(filled.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // BuildSortKeys and CompareLines read this member, so it is filled before either runs.
    FFilledLines = filled;
    BuildSortKeys(ASortOrders, AIndexes);
    FAsksHost = SpreadSheet() && SpreadSheet()->OnCompare;
    // Without a usable key the filled lines keep their order, but the empty ones still move behind
    // them.
    if (!FKeys.empty())
        SortIndexes(order);

    std::vector<int> lines;
    lines.reserve(filled.size() + empty.size());
    for (int position : order)
        lines.push_back(filled[position]);
    lines.insert(lines.end(), empty.begin(), empty.end());
    // Afterwards the filled lines stand together at the front, so the area's end can be cut to
    // them: rows 2..9 with 5 filled lines end at row 6.
    ApplyOrder(lines);

    (FDefaultSorting ? FArea.Bottom : FArea.Right) = FirstLine() + int(filled.size()) - 1;
}

TgmSpreadSheetCell* TgmSpreadSheetTableViewSortingHelper::CellAt(int ALine, int AAcross) const
{
    return FDefaultSorting ? View()->GetCell(ALine, AAcross) : View()->GetCell(AAcross, ALine);
}

// Looks across the whole area, not just at the key cells: a line with a blank key but a value
// elsewhere is still sorted. A cell object whose value is empty or null counts as empty.
bool TgmSpreadSheetTableViewSortingHelper::IsLineEmpty(int ALine) const
{
    for (int across = FirstAcross(); across <= LastAcross(); ++across) {
        const TgmSpreadSheetCell* cell = CellAt(ALine, across);
        if (cell && !cell->IsEmpty() && !cell->GetAsVariant().IsEmptyOrNull())
            return false;
    }
    return true;
}

void TgmSpreadSheetTableViewSortingHelper::BuildSortKeys(const std::vector<TgmSortOrder>& ASortOrders,
                                                         const std::vector<int>& AIndexes)
{
    const int width = LastAcross() - FirstAcross() + 1;
    if (AIndexes.empty()) {
        for (int across = FirstAcross(); across <= LastAcross(); ++across)
            FKeys.push_back({across, soAscending, {}});
    } else {
        // An index outside the area is skipped, but the others keep their own direction, since
        // orders are matched by the original position. For columns 0..4 and indexes {9, 2}, column
        // 2 still uses the second order. A missing order means ascending.
        for (size_t i = 0; i < AIndexes.size() && int(i) < width; ++i) {
            if (AIndexes[i] < FirstAcross() || AIndexes[i] > LastAcross())
                continue;
            const TgmSortOrder order = i < ASortOrders.size() ? ASortOrders[i] : soAscending;
            FKeys.push_back({AIndexes[i], order, {}});
        }
    }
    for (TSortKey& key : FKeys) {
        key.Values.reserve(FFilledLines.size());
        // Values follow the order of FFilledLines, so Values[P] belongs to the filled line at
        // position P, as CompareLines expects.
        for (int line : FFilledLines) {
            const TgmSpreadSheetCell* cell = CellAt(FirstLine() + line, key.Index);
            // A cell's error reads as its code, a number: keep it an error.
            if (cell && cell->GetDataType() == cdtError)
                key.Values.push_back({svkError, 0, {}});
            else
                key.Values.push_back(MakeSortValue(cell ? cell->GetAsVariant() : TuiVariant::Null()));
        }
    }
}

// A value no earlier test claims becomes text. Dates share the number kind and so mix with
// numbers; booleans become 0 or 1, putting false before true.
TgmSpreadSheetTableViewSortingHelper::TSortValue
TgmSpreadSheetTableViewSortingHelper::MakeSortValue(const TuiVariant& AValue)
{
    TSortValue result;
    if (AValue.IsEmpty())
        result.Kind = svkUnassigned;
    else if (AValue.IsNull())
        result.Kind = svkNull;
    else if (AValue.IsBoolean()) {
        result.Kind = svkBoolean;
        result.Number = AValue.ToBoolean() ? 1 : 0;
    } else if (AValue.IsError()) {
        result.Kind = svkError;
    } else if (AValue.IsNumeric() || AValue.IsDate()) {
        result.Kind = svkNumber;
        result.Number = AValue.ToDouble();
    } else {
        result.Kind = svkText;
        result.Text = AValue.ToString();
    }
    return result;
}

int TgmSpreadSheetTableViewSortingHelper::CompareSortValues(const TSortValue& A, const TSortValue& B)
{
    // The kind outranks the content: the number 100 comes before the text "5".
    if (A.Kind != B.Kind)
        return A.Kind < B.Kind ? -1 : 1;
    switch (A.Kind) {
    case svkText: {
        // Texts differing only in case tie, leaving the decision to the next key or the old order.
        const int result = A.Text.compare(B.Text, Qt::CaseInsensitive);
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    case svkNumber:
    case svkBoolean:
    // Error values are all built with Number 0, so any two errors tie.
    case svkError:
        return Sign(A.Number, B.Number);
    default:
        return 0;
    }
}

int TgmSpreadSheetTableViewSortingHelper::CompareValues(const TuiVariant& A, const TuiVariant& B)
{
    return CompareSortValues(MakeSortValue(A), MakeSortValue(B));
}

// A and B are positions among the filled lines, not sheet lines.
int TgmSpreadSheetTableViewSortingHelper::CompareLines(int A, int B) const
{
    for (const TSortKey& key : FKeys) {
        const TSortValue& valueA = key.Values[A];
        const TSortValue& valueB = key.Values[B];
        int result = valueA.Kind == svkNumber && valueB.Kind == svkNumber ? Sign(valueA.Number, valueB.Number)
                                                                         : CompareSortValues(valueA, valueB);
        if (FAsksHost) {
            // No cell moves before ApplyOrder, so the old line numbers still find the right cells
            // during the sort.
            const int lineA = FirstLine() + FFilledLines[A];
            const int lineB = FirstLine() + FFilledLines[B];
            const TgmSpreadSheetCell* cellA = CellAt(lineA, key.Index);
            const TgmSpreadSheetCell* cellB = CellAt(lineB, key.Index);
            TgmSpreadSheetCellData dataA{FDefaultSorting ? lineA : key.Index, FDefaultSorting ? key.Index : lineA,
                                         cellA ? cellA->GetAsVariant() : TuiVariant::Null()};
            TgmSpreadSheetCellData dataB{FDefaultSorting ? lineB : key.Index, FDefaultSorting ? key.Index : lineB,
                                         cellB ? cellB->GetAsVariant() : TuiVariant::Null()};
            // The handler receives the built-in result and is asked before the direction is
            // applied, so it answers in ascending terms even for a descending key.
            SpreadSheet()->DoCompare(View(), dataA, dataB, result);
        }
        if (result != 0)
            return key.Order == soDescending ? -result : result;
    }
    // Equal in every key: the old order stays.
    return A < B ? -1 : (A > B ? 1 : 0);
}

bool TgmSpreadSheetTableViewSortingHelper::Precedes(const TSortEntry& A, const TSortEntry& B) const
{
    // Two numbers of the first key that differ decide at once, from the
    // entries themselves: the common case reads no other memory.
    if (!FAsksHost && A.Kind == svkNumber && B.Kind == svkNumber && A.Number != B.Number) {
        // The numbers are known to differ, so not less means greater: for 3 against 7 descending,
        // less is true and the answer false, which puts 7 first.
        const bool less = A.Number < B.Number;
        return FKeys.front().Order == soDescending ? !less : less;
    }
    return CompareLines(A.Index, B.Index) < 0;
}

void TgmSpreadSheetTableViewSortingHelper::SortIndexes(std::vector<int>& AOrder) const
{
    std::vector<TSortEntry> entries(AOrder.size());
    // Needs at least one key; Sort calls this only when FKeys is not empty.
    const TSortKey& first = FKeys.front();
    for (size_t i = 0; i < AOrder.size(); ++i)
        entries[i] = {first.Values[AOrder[i]].Number, AOrder[i], first.Values[AOrder[i]].Kind};

    // Bottom-up merge sort: no recursion, every read and write inside the
    // two arrays whatever the comparison answers; stable.
    const size_t count = entries.size();
    std::vector<TSortEntry> buffer(count);
    // Sorted runs double in each pass: 5 entries take passes of width 1, 2 and 4.
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t left = 0; left < count; left += 2 * width) {
            // The limits handle a short last run: with 5 entries, width 2 and left 4, middle and
            // right are both 5, so the single entry is just copied.
            const size_t middle = std::min(left + width, count);
            const size_t right = std::min(left + 2 * width, count);
            size_t i = left;
            size_t j = middle;
            size_t k = left;
            // The right entry goes first only if it strictly precedes the left one; on a tie the
            // left is taken, which keeps the sort stable.
            while (i < middle && j < right)
                buffer[k++] = Precedes(entries[j], entries[i]) ? entries[j++] : entries[i++];
            while (i < middle)
                buffer[k++] = entries[i++];
            while (j < right)
                buffer[k++] = entries[j++];
        }
        // The merged runs become the input of the next pass, and after the last pass the result is
        // in entries.
        entries.swap(buffer);
    }
    for (size_t i = 0; i < count; ++i)
        AOrder[i] = entries[i].Index;
}

// AOrder must hold each offset from 0 to its size less one exactly once, or a cycle would not
// close. For {2, 0, 1}, lines a b c become c b a by exchanging 0 and 2, then c a b by exchanging 2
// and 1.
void TgmSpreadSheetTableViewSortingHelper::ApplyOrder(const std::vector<int>& AOrder)
{
    // Follows each cycle of the permutation: every line is written once
    // into its place, the cycle's first line travelling along.
    std::vector<bool> placed(AOrder.size());
    for (size_t start = 0; start < AOrder.size(); ++start) {
        if (placed[start])
            continue;
        placed[start] = true;
        size_t position = start;
        // Stops when the next source is the cycle's start, whose line has by then arrived in
        // place. A line already in place makes no exchange.
        while (size_t(AOrder[position]) != start) {
            const size_t source = size_t(AOrder[position]);
            ExchangeLines(FirstLine() + int(position), FirstLine() + int(source));
            placed[source] = true;
            position = source;
        }
    }
}

void TgmSpreadSheetTableViewSortingHelper::ExchangeLines(int ALine1, int ALine2)
{
    if (FDefaultSorting) {
        ExchangeRows(ALine1, ALine2);
        return;
    }
    for (int across = FirstAcross(); across <= LastAcross(); ++across) {
        if (FDefaultSorting)
            View()->ExchangeCellsAt(ALine1, across, ALine2, across);
        else
            View()->ExchangeCellsAt(across, ALine1, across, ALine2);
    }
}

void TgmSpreadSheetTableViewSortingHelper::ExchangeRows(int ARow1, int ARow2)
{
    // The two rows are looked up once; a missing cell is made through the
    // sheet, which records its creation.
    const TgmSpreadSheetTableRowCells* row1 = Rows()->FindRowCells(ARow1);
    const TgmSpreadSheetTableRowCells* row2 = Rows()->FindRowCells(ARow2);
    for (int column = FArea.Left; column <= FArea.Right; ++column) {
        TgmSpreadSheetCell* cell1 = row1 ? row1->GetItem(column) : nullptr;
        TgmSpreadSheetCell* cell2 = row2 ? row2->GetItem(column) : nullptr;
        // Two existing cells are exchanged directly. If just one exists, the exchange goes by
        // position through the sheet; if neither does, there is nothing to move.
        if (cell1 && cell2)
            View()->ExchangeCells(cell1, cell2);
        else if (cell1 || cell2) {
            View()->ExchangeCellsAt(ARow1, column, ARow2, column);
            // The exchange may have created a row that was missing before, so both pointers are
            // looked up again before the next column.
            row1 = Rows()->FindRowCells(ARow1);
            row2 = Rows()->FindRowCells(ARow2);
        }
    }
}
