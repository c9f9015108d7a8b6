// The passes of the spreadsheet report link over the built report: merged
// areas, overflowing text, extra columns and border corners.
#include "spreadsheet/printing/SpreadSheetReportLink.h"

#include "platform/ScopeExit.h"
#include "platform/printing/ReportRenderer.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/references/ReferenceText.h"

#include <algorithm>
#include <cmath>

namespace {

} // namespace

// Prints each merged area as one overlay cell above the grid, where GetCellText leaves the cells
// of the area blank. Text and style come from the area's top left cell, so the item is initialized
// with A.Left and A.Top. Areas outside the printed range, or starting past the last report column
// or row, are passed over.
void TgmSpreadSheetAbstractReportLink::AddMergedCells()
{
    // While this is set, GetCellText returns the text of a cell in a merged area instead of an
    // empty string. The guard clears it on every way out.
    FProcessingMerges = true;
    TuiScopeExit reset([this] { FProcessingMerges = false; });
    TgmReportCell* host = ReportCells().AddOverlay();
    TgmSpreadSheetMergedCellList* merged = Sheet()->MergedCells();
    const bool range = IsPrintedRange();
    const TRect printed = range ? GetPrintedRange() : TRect();
    for (int i = 0; i < merged->Count(); ++i)
    {
        const TRect A = SheetAreaToReportArea(merged->Items(i)->Area());
        if (range && !gmSpreadSheetAreasIntersect(A, printed))
            continue;
        const int colCount = GetColCount(), rowCount = GetRowCount();
        if (A.Left >= colCount || A.Top >= rowCount)
            continue;
        TgmReportCell* cell = host->AddCell();
        cell->Transparent = true;
        cell->CellSides = 0;
        // The far edges of A are inclusive, hence the + 1. Columns 2 to 4 span GetColumnsWidth(2)
        // to GetColumnsWidth(5); in a report of 4 columns the right edge stops at
        // GetColumnsWidth(4).
        cell->BoundsRect = TRect(GetColumnsWidth(A.Left), GetRowsHeight(A.Top), GetColumnsWidth(std::min(A.Right + 1, colCount)),
                                 GetRowsHeight(std::min(A.Bottom + 1, rowCount)));
        auto item = std::make_unique<TgmReportCellSSString>();
        item->BoundsRect = TRect(0, 0, cell->Width(), cell->Height());
        InitializeDataItem(*item, A.Left, A.Top);
        // The outline comes from the grid cells underneath.
        item->CellSides = 0;
        std::unique_ptr<TgmReportCellFormattedLabel> label;
        if (item->GetFlag(TgmReportCellSSString::fIsRTF))
        {
            // The label takes over the text, so the item's own is cleared or it would print twice.
            label = CreateFormattedLabel(*item, item->BoundsRect);
            item->Text.clear();
        }
        cell->AddDataItem(std::move(item));
        if (label)
            cell->AddDataItem(std::move(label));
    }
}

// Works out how far single-line text runs out of its cell and stores the end as a column offset,
// with 0 for no extent. Merged cells are left to AddMergedCells and rich text to
// FormattedTextSpan.
void TgmSpreadSheetAbstractReportLink::CalculateTextExtents()
{
    const TgmPSGridCellsAdapter& grid = FGridAdapter;
    const int colCount = grid.ColCount();
    for (int c = 0; c < colCount; ++c)
        for (int r = 0; r < grid.RowCount(); ++r)
        {
            TgmReportCellSSString* item = grid.GetCell(c, r);
            if (!item || item->IsMerged() || item->IsFixed() || item->Multiline || item->Fill() ||
                item->GetFlag(TgmReportCellSSString::fIsRTF) || item->Text.isEmpty() ||
                !(item->TextAlignX == taLeft || item->TextAlignX == taCenterX || item->TextAlignX == taRight))
                continue;
            const int W = int(std::ceil(gmPSReportFontMetrics(ReportCells().FontPool().Font(item->FontIndex))
                                            .horizontalAdvance(item->Text)));
            const int I = item->TextAlignHorzIndent;
            switch (item->TextAlignX)
            {
            case taLeft: item->TextExtentRight = RightEnd(c, r, W + I + 3 * gmSpreadSheetReportTextOffset); break;
            case taCenterX: {
                // N is the distance from one edge of the cell to the far end of centred text. With
                // W = 100 in a cell of 60, N = 100 - 20 = 80, which is 20 past either edge.
                const int N = W - (W - item->Width()) / 2;
                item->TextExtentRight = RightEnd(c, r, N + gmSpreadSheetReportTextOffset);
                item->TextExtentLeft = LeftEnd(c, r, N + gmSpreadSheetReportTextOffset);
                break;
            }
            default: item->TextExtentLeft = LeftEnd(c, r, W + I + 3 * gmSpreadSheetReportTextOffset); break;
            }
        }
}

// Finds where text that needs N pixels from the left edge of ACol ends. With column offsets 0, 50,
// 110, 170, ACol = 1 and N = 90, E is 140: an empty column 2 gives 140, one with text gives 110,
// its left edge. N = 40 stays inside the cell and gives 0.
int TgmSpreadSheetAbstractReportLink::RightEnd(int ACol, int ARow, int N)
{
    const TgmPSGridCellsAdapter& grid = FGridAdapter;
    const int count = grid.ColCount();
    int E = grid.GetColOffset(ACol) + N;
    for (int k = ACol + 1; k <= count; ++k)
    {
        if (E < grid.GetColOffset(k))
            return E < grid.GetColOffset(ACol + 1) ? 0 : E;
        if (k < count)
            if (TgmReportCellSSString* item = grid.GetCell(k, ARow); !item || item->IsMerged() || !item->Text.isEmpty())
                return grid.GetColOffset(k);
    }
    // With a printed range AfterBuildRows appends no columns, so the text is cut just beyond the
    // grid's edge. Otherwise E stays as it is and AppendExtraColumns works from it.
    if (E > grid.GetColOffset(count) && IsPrintedRange())
        E = grid.GetColOffset(count) + gmSpreadSheetReportTextOffset;
    return E < grid.GetColOffset(ACol + 1) ? 0 : E;
}

// The mirror of RightEnd, with N counted leftwards from the right edge of ACol. With offsets 0,
// 50, 110, 170, ACol = 2 and N = 90, L is 80: an empty column 1 gives 80, one with text or a
// heading gives 110.
int TgmSpreadSheetAbstractReportLink::LeftEnd(int ACol, int ARow, int N)
{
    const TgmPSGridCellsAdapter& grid = FGridAdapter;
    const int L = std::max(0, grid.GetColOffset(ACol + 1) - N);
    int k = ACol;
    while (k >= 0 && grid.GetColOffset(k) >= L)
    {
        if (grid.GetColOffset(k) == 0)
            break;
        TgmReportCellSSString* item = k > 0 ? grid.GetCell(k - 1, ARow) : nullptr;
        if (!item || item->IsFixed() || item->IsMerged() || !item->Text.isEmpty())
            return grid.GetColOffset(k);
        --k;
    }
    return grid.GetColOffset(ACol) < L ? 0 : L;
}

// Adds cells of default width on the right for text that runs past the last column. The neediest
// item sets their number.
void TgmSpreadSheetAbstractReportLink::AppendExtraColumns()
{
    const TgmPSGridCellsAdapter& grid = FGridAdapter;
    const int count = grid.ColCount();
    const int S = Sheet()->Columns()->DefaultSize();
    // A zero default width would never reach the text's end.
    if (count == 0 || S <= 0)
        return;
    int extra = 0;
    for (int c = 0; c < count; ++c)
        for (int r = 0; r < grid.RowCount(); ++r)
        {
            TgmReportCellSSString* item = grid.GetCell(c, r);
            if (!item || item->TextExtentRight == 0)
                continue;
            // Steps from edge to edge until the text's end is reached, in default widths once the
            // grid's columns run out. With S = 64, offsets 0, 50, 114, count = 2 and an extent of
            // 200 from column 1, x goes 50, 114, 178, 242 and k ends at 4: two extra columns.
            int k = c, x = grid.GetColOffset(c);
            while (x < item->TextExtentRight)
            {
                ++k;
                x = k >= count ? x + S : grid.GetColOffset(k);
            }
            extra = std::max(extra, k - count);
        }
    FExtraColumnCount = extra;
    if (extra <= 0)
        return;
    // With this set, the queries about the new cells ignore what the sheet holds there: default
    // style, no text below the headings, no merge, no rich text.
    FAppendingExtraColumns = true;
    TuiScopeExit reset([this] { FAppendingExtraColumns = false; });
    TgmReportCellSSString* last = grid.GetCell(count - 1, 0);
    std::vector<int> sheetColumns;
    // Hidden columns are passed over, so the new headings go on with the next visible ones. The
    // numbers count from 1 as RealCol does, while GetItem counts from 0.
    for (int column = last ? last->RealCol : count - 1; int(sheetColumns.size()) < extra && column < 16384;)
    {
        ++column;
        TgmSpreadSheetTableColumn* item = Sheet()->Columns()->GetItem(column - 1);
        if (!item || item->Visible())
            sheetColumns.push_back(column);
    }
    const int right = grid.GetColOffset(count);
    for (int r = 0; r < grid.RowCount(); ++r)
    {
        TgmReportCell* row = grid.GetRow(r);
        for (size_t i = 0; i < sheetColumns.size(); ++i)
        {
            auto item = std::make_unique<TgmReportCellSSString>();
            item->SetFlag(TgmReportCellSSString::fIsVirtual, true);
            item->BoundsRect = TRect(right + int(i) * S, 0, right + int(i + 1) * S, row->Height());
            InitializeDataItem(*item, sheetColumns[i], row->Data);
            if (row->Data == 0)
                item->Text = TgmSpreadSheetColumnReferences::NameByIndex(sheetColumns[i] - 1);
            row->AddDataItem(std::move(item));
        }
        row->BoundsRect.Right = row->DataItem(row->DataItemCount() - 1)->BoundsRect.Right;
    }
}

// Removes the lines that overflowing text would cross. Two neighbours each hold a side on their
// shared edge, so both are cleared.
void TgmSpreadSheetAbstractReportLink::UpdateCellSidesForTextExtents()
{
    const TgmPSGridCellsAdapter& grid = FGridAdapter;
    const int count = grid.ColCount();
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < count; ++c)
        {
            TgmReportCellSSString* item = grid.GetCell(c, r);
            if (!item)
                continue;
            if (item->TextExtentRight != 0)
            {
                TgmReportCellSSString* current = item;
                for (int k = c + 1; k < count && grid.GetColOffset(k) < item->TextExtentRight; ++k)
                {
                    TgmReportCellSSString* next = grid.GetCell(k, r);
                    current->SetSide(csRight, false);
                    if (!next)
                        break;
                    next->SetSide(csLeft, false);
                    current = next;
                }
            }
            if (item->TextExtentLeft != 0)
            {
                TgmReportCellSSString* current = item;
                for (int k = c; k > 0 && item->TextExtentLeft < grid.GetColOffset(k); --k)
                {
                    TgmReportCellSSString* previous = grid.GetCell(k - 1, r);
                    // Tested before the sides are cleared, so the line along the headings stays.
                    if (!previous || previous->IsFixed())
                        break;
                    current->SetSide(csLeft, false);
                    previous->SetSide(csRight, false);
                    current = previous;
                }
            }
        }
}

void TgmSpreadSheetAbstractReportLink::UpdateRowsWidth()
{
    const int width = FGridAdapter.GetColOffset(FGridAdapter.ColCount());
    for (int r = 0; r < FGridAdapter.RowCount(); ++r)
        FGridAdapter.GetRow(r)->BoundsRect.Right = FGridAdapter.GetRow(r)->BoundsRect.Left + width;
    ReportCells().Cells().BoundsRect.Right = width;
    if (!FColumnOffsets.empty() && FExtraColumnCount > 0)
    {
        const int S = Sheet()->Columns()->DefaultSize();
        for (int i = 0; i < FExtraColumnCount; ++i)
            FColumnOffsets.push_back(FColumnOffsets.back() + S);
    }
}

// Settles the borders and collects the rich text cells first, then replaces the text of each by a
// label. Merged ones are left out, as AddMergedCells has made their labels.
void TgmSpreadSheetAbstractReportLink::FinalizeReportCells()
{
    const TgmPSGridCellsAdapter& grid = FGridAdapter;
    struct TRichItem
    {
        int Col, Row;
        TgmReportCellSSString* Item;
    };
    std::vector<TRichItem> rich;
    for (int c = 0; c < grid.ColCount(); ++c)
        for (int r = 0; r < grid.RowCount(); ++r)
        {
            TgmReportCellSSString* item = grid.GetCell(c, r);
            if (!item || item->IsFixed() || item->IsVirtual())
                continue;
            item->CalculateBorderSubs(grid, c, r);
            item->CalculateBorderSlants(grid, c, r);
            if (item->GetFlag(TgmReportCellSSString::fIsRTF) && !item->IsMerged())
                rich.push_back({c, r, item});
        }
    // The labels go after the grid's items of their row, so that the
    // columns of the grid stay as they are while the spans are worked out.
    std::vector<std::pair<TgmReportCell*, std::unique_ptr<TgmReportCellFormattedLabel>>> labels;
    for (const TRichItem& rich_item : rich)
    {
        std::unique_ptr<TgmReportCellFormattedLabel> label = CreateFormattedLabel(*rich_item.Item, rich_item.Item->BoundsRect);
        label->BoundsRect = FormattedTextSpan(rich_item.Col, rich_item.Row, *rich_item.Item, *label);
        rich_item.Item->Text.clear();
        labels.emplace_back(grid.GetRow(rich_item.Row), std::move(label));
    }
    for (auto& [row, label] : labels)
        row->AddDataItem(std::move(label));
}

// Widens the label's rectangle over empty neighbours when the formatted text is wider than its
// cell, and clears the sides it crosses. The span grows by whole cells, so it can become wider
// than the text. Wrapped text stays in its own cell.
TRect TgmSpreadSheetAbstractReportLink::FormattedTextSpan(int ACol, int ARow, TgmReportCellSSString& AItem,
                                                         const TgmReportCellFormattedLabel& ALabel)
{
    const TgmPSGridCellsAdapter& grid = FGridAdapter;
    TRect span = AItem.BoundsRect;
    if (AItem.Multiline)
        return span;
    const int width = int(std::ceil(TgmReportRenderer::FormattedTextWidth(ReportCells().FontPool(), ALabel.Text, ALabel.Runs))) +
                      2 * gmSpreadSheetReportTextOffset;
    // X is the missing width. A text of 100, offsets included, lacks 40 in a cell of 60: right
    // alignment seeks 40 on the left, centring 21 on each side. With empty neighbours 30 wide, a
    // share of 40 takes two of them, going to 10 and then -20.
    const int X = width - AItem.Width();
    if (X <= 0)
        return span;
    int rightShare = 0, leftShare = 0;
    switch (AItem.TextAlignX)
    {
    case taCenterX: rightShare = leftShare = X / 2 + 1; break;
    case taRight: leftShare = X; break;
    default: rightShare = X; break;
    }
    TgmReportCellSSString* current = &AItem;
    for (int k = ACol + 1; k < grid.ColCount() && rightShare >= 1; ++k)
    {
        TgmReportCellSSString* next = grid.GetCell(k, ARow);
        if (!next || !next->Text.isEmpty() || next->IsMerged() || next->GetFlag(TgmReportCellSSString::fIsRTF))
            break;
        current->SetSide(csRight, false);
        next->SetSide(csLeft, false);
        span.Right = next->BoundsRect.Right;
        rightShare -= next->Width();
        current = next;
    }
    current = &AItem;
    for (int k = ACol - 1; k >= 1 && leftShare >= 1; --k)
    {
        // The flag is tested besides the text because FinalizeReportCells goes through the columns
        // from left to right: a rich text cell on this side has already had its text cleared.
        TgmReportCellSSString* previous = grid.GetCell(k, ARow);
        if (!previous || previous->IsFixed() || !previous->Text.isEmpty() || previous->IsMerged() ||
            previous->GetFlag(TgmReportCellSSString::fIsRTF))
            break;
        current->SetSide(csLeft, false);
        previous->SetSide(csRight, false);
        span.Left = previous->BoundsRect.Left;
        leftShare -= previous->Width();
        current = previous;
    }
    return span;
}
