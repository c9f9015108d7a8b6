// The worksheet substreams: settings, columns, rows, cells with their
// cached results, panes, selection, hyperlinks and merges. Everything past
// BIFF8's 65,536 rows and 256 columns is left out (cells, rows, columns,
// merges) or clamped (selections, hyperlinks, breaks).

#include "spreadsheet/formats/xls/XLSWriter.h"

#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/xls/BIFFHyperlink.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSTypes.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// BIFF8 keeps at most this many breaks in one record.
constexpr size_t gmXLSMaxPageBreaks = 1026;
// A merge takes eight bytes, so 1,020 of them and the leading count come to 8,162 bytes, which
// stays under the 8,224 bytes a BIFF8 record may hold.
constexpr int gmXLSMaxMergesPerRecord = 1020;
constexpr int gmXLSMaxHeaderLength = 255;
constexpr quint16 gmXLSFormulaOptions = 0x0003;
// Stands in the last two of a result's eight bytes to say that the result is no number. A double
// ending in these bytes would be a NaN, so finite numbers cannot be mistaken for it.
constexpr quint16 gmXLSResultSpecial = 0xFFFF;
// Already includes gmXLSRowCustomHeight, which is why WriteRows clears that bit for rows without a
// height of their own instead of setting it for the others.
constexpr quint16 gmXLSRowOptions = 0x0140;
constexpr quint16 gmXLSRowCustomHeight = 0x0040;
constexpr quint16 gmXLSRowFormatted = 0x0080;
constexpr quint16 gmXLSRowHidden = 0x0020;
constexpr quint16 gmXLSColumnHidden = 0x0001;
constexpr quint16 gmXLSOutlineGutterStep = 14;
constexpr quint16 gmXLSOutlineGutter = 10;
constexpr quint16 gmXLSFeatureProtection = 2;

// Twips of a height in pixels, halves to even.
quint16 PixelsToTwips(int APixels)
{
    // A twip is a twentieth of a point: a height that converts to 15 points gives 300. Negative
    // heights count as 0, and the upper clamp of 8192 twips is 409.6 points.
    const double twips = TgmValueUnitsHelper::PixelsToPoints(std::max(APixels, 0)) * 20;
    return quint16(std::clamp(std::nearbyint(twips), 0.0, 8192.0));
}

// The three-state default counts as false here. Callers for which "not set" differs from "off"
// have to test for bDefault first, as WritePrintRowCol and WritePrintGrid do.
quint16 BooleanWord(TgmDefaultBoolean AValue)
{
    return AValue == bTrue ? 1 : 0;
}

} // namespace

void TgmSpreadSheetXLSWriter::WriteSheets()
{
    for (TgmSpreadSheetTableView* sheet : FSheets)
        WriteSheet(sheet);
}

// Sets the current sheet and its dimensions before running the view writers, because the record
// methods below take no sheet argument and read these two fields instead.
void TgmSpreadSheetXLSWriter::WriteSheet(TgmSpreadSheetTableView* ASheet)
{
    FCurrentSheet = ASheet;
    FCurrentSheetDimensions = ASheet->Dimensions();
    // Taken before the sheet's records are added, so it is the place where its substream starts.
    // It counts from the start of FSheetsData, not of the finished file.
    FSheetOffsets.push_back(int(FSheetsData.size()));
    // The counter runs on over all sheets, so a sheet that lost cells is recognised by the
    // difference. Its caption is added once, however many cells were left out.
    const qint64 beyond = FCellsBeyondLimits;
    Run(FViewWriters, FSheetsData);
    if (FCellsBeyondLimits != beyond)
        FSheetsBeyondLimits.append(ASheet->Caption());
    Progress();
}

void TgmSpreadSheetXLSWriter::WriteSheetBOF()
{
    WriteBOF(gmXLSWorksheetSubstream);
}

// Rows are given as the first one and one past the last: zero-based rows 2 to 9 are written as 2
// and 10. The last row is clamped before 1 is added, so a sheet that is too long ends at 65,536. A
// sheet without cells gets 0 and 0.
void TgmSpreadSheetXLSWriter::WriteIndex()
{
    const TRect& area = FCurrentSheetDimensions;
    const bool empty = area.Bottom < area.Top;
    FWriter.WriteDWord(0);
    FWriter.WriteDWord(empty ? 0 : quint32(gmXLSClamp65535(area.Top)));
    FWriter.WriteDWord(empty ? 0 : quint32(std::min(area.Bottom, gmXLSMaxRow) + 1));
    FWriter.WriteDWord(0);
}

void TgmSpreadSheetXLSWriter::WriteSheetProtect()
{
    FWriter.WriteWord(FCurrentSheet->OptionsProtection()->Protected() ? 1 : 0);
}

void TgmSpreadSheetXLSWriter::WriteSheetPassword()
{
    WritePasswordOf(FCurrentSheet->OptionsProtection()->ProtectionInfo(), FCurrentSheet->Caption());
}

void TgmSpreadSheetXLSWriter::WriteCalcMode()
{
    FWriter.WriteWord(SpreadSheet()->OptionsBehavior()->AutomaticCalculation() ? 1 : 0);
}

void TgmSpreadSheetXLSWriter::WriteCalcCount()
{
    // A count of 0 is written as 100, and larger counts are held to 32,767 so that they stay
    // positive in a signed word.
    const int count = SpreadSheet()->OptionsBehavior()->IterativeCalculationMaxCount();
    FWriter.WriteWord(quint16(count == 0 ? 100 : std::min(count, 0x7FFF)));
}

void TgmSpreadSheetXLSWriter::WriteRefMode()
{
    // The record's sense is the reverse of the option's: 1 stands for A1 references and 0 for
    // R1C1.
    FWriter.WriteWord(SpreadSheet()->OptionsView()->R1C1Reference() ? 0 : 1);
}

void TgmSpreadSheetXLSWriter::WriteIteration()
{
    FWriter.WriteWord(SpreadSheet()->OptionsBehavior()->IterativeCalculation() ? 1 : 0);
}

void TgmSpreadSheetXLSWriter::WriteStandardWidth()
{
    // Widths are stored in 1/256 of the widest digit's width: 64 pixels with a digit of 7 pixels
    // give 64 * 256 / 7 = 2340, rounded down. The minimum of 1 keeps a missing digit width from
    // dividing by zero.
    const int digit = std::max(FColumnWidthHelper->MaxDigitWidth(), 1);
    FWriter.WriteWord(quint16(std::clamp(FCurrentSheet->Columns()->DefaultSize() * 256 / digit, 0, 0xFFFF)));
}

void TgmSpreadSheetXLSWriter::WriteDefaultRowHeight()
{
    FWriter.WriteWord(1);
    FWriter.WriteWord(PixelsToTwips(FCurrentSheet->Rows()->DefaultSize()));
}

void TgmSpreadSheetXLSWriter::WriteSetup()
{
    const TgmSpreadSheetTableViewOptionsPrint& print = *FCurrentSheet->OptionsPrint();
    const TgmSpreadSheetTableViewOptionsPrintPage& page = print.Page();
    const TgmSpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
    // The order and size of these fields are fixed by the record, so a value that is not set still
    // has to be written as 0.
    FWriter.WriteWord(quint16(page.Paper().Assigned() ? page.Paper().SizeID() : 0));
    FWriter.WriteWord(quint16(page.Scale()));
    FWriter.WriteWord(quint16(page.FirstPageNumber()));
    FWriter.WriteWord(quint16(page.FitToWidth()));
    FWriter.WriteWord(quint16(page.FitToHeight()));
    quint16 options = 0;
    // Page number 0 means that numbering is automatic. The number is written above in either case,
    // and this bit tells a reader whether to use it.
    if (page.FirstPageNumber() != 0)
        options |= gmXLSSetupUseFirstPageNumber;
    if (printing.PageOrder() == opppOverThenDown)
        options |= gmXLSSetupOverThenDown;
    // Portrait and "no orientation" have a bit each. Landscape has none: it is what a reader sees
    // when both are clear.
    if (page.Orientation() == oppoPortrait)
        options |= gmXLSSetupPortrait;
    if (page.Orientation() == oppoDefault)
        options |= gmXLSSetupNoOrientation;
    if (printing.BlackAndWhite() == bTrue)
        options |= gmXLSSetupBlackAndWhite;
    if (printing.Draft() == bTrue)
        options |= gmXLSSetupDraft;
    FWriter.WriteWord(options);
    FWriter.WriteWord(0);
    FWriter.WriteWord(0);
    FWriter.WriteDouble(page.Margins().Header());
    FWriter.WriteDouble(page.Margins().Footer());
    FWriter.WriteWord(quint16(std::min<quint32>(printing.Copies(), 0x7FFF)));
}

void TgmSpreadSheetXLSWriter::WriteHorizontalPageBreaks()
{
    WritePageBreaks(FCurrentSheet->OptionsPrint()->Pagination().RowPageBreaks().Items(), gmXLSMaxRow, gmXLSMaxColumn);
}

void TgmSpreadSheetXLSWriter::WriteVerticalPageBreaks()
{
    WritePageBreaks(FCurrentSheet->OptionsPrint()->Pagination().ColumnPageBreaks().Items(), gmXLSMaxColumn,
                    gmXLSMaxRow);
}

// Takes the list by value because it sorts it. Each break is written as its index, a 0 and the end
// of its span, so a row break runs from column 0 to the last column and a column break from row 0
// to the last row.
void TgmSpreadSheetXLSWriter::WritePageBreaks(std::vector<quint32> ABreaks, int ALastIndex, int ASpanEnd)
{
    if (ABreaks.empty()) {
        // A sheet without breaks gets no record at all, instead of one with a count of 0.
        FRecordWriter.Cancel();
        return;
    }
    // Sorting comes before the cut to gmXLSMaxPageBreaks, so that the breaks kept are the ones
    // nearest the start of the sheet.
    std::sort(ABreaks.begin(), ABreaks.end());
    FWriter.WriteWord(quint16(std::min<size_t>(ABreaks.size(), gmXLSMaxPageBreaks)));
    for (size_t i = 0; i < ABreaks.size() && i < gmXLSMaxPageBreaks; ++i) {
        // A break past the sheet's last row or column is moved onto it. Without the clamp the cast
        // to 16 bits would wrap: row 70,000 would become row 4,464.
        FWriter.WriteWord(quint16(std::min<quint32>(ABreaks[i], quint32(ALastIndex))));
        FWriter.WriteWord(0);
        FWriter.WriteWord(quint16(ASpanEnd));
    }
}

void TgmSpreadSheetXLSWriter::WriteHeader()
{
    const QString text =
        TgmSpreadSheetHeaderFooterHelper::Build(FCurrentSheet->OptionsPrint()->HeaderFooter().CommonHeader());
    // The limit counts UTF-16 units of the built text, with its formatting codes included, so a
    // long header loses its end.
    if (text.isEmpty())
        FRecordWriter.Cancel();
    else
        FWriter.XLS_WriteSimpleString(text.left(gmXLSMaxHeaderLength), 2);
}

void TgmSpreadSheetXLSWriter::WriteFooter()
{
    const QString text =
        TgmSpreadSheetHeaderFooterHelper::Build(FCurrentSheet->OptionsPrint()->HeaderFooter().CommonFooter());
    if (text.isEmpty())
        FRecordWriter.Cancel();
    else
        FWriter.XLS_WriteSimpleString(text.left(gmXLSMaxHeaderLength), 2);
}

void TgmSpreadSheetXLSWriter::WritePrintRowCol()
{
    const TgmDefaultBoolean value = FCurrentSheet->OptionsPrint()->Source().Headers();
    // An option left at its default writes no record. Writing 0 for it would turn "not set" into
    // an explicit "off".
    if (value == bDefault)
        FRecordWriter.Cancel();
    else
        FWriter.WriteWord(BooleanWord(value));
}

void TgmSpreadSheetXLSWriter::WritePrintGrid()
{
    const TgmDefaultBoolean value = FCurrentSheet->OptionsPrint()->Source().GridLines();
    if (value == bDefault)
        FRecordWriter.Cancel();
    else
        FWriter.WriteWord(BooleanWord(value));
}

int TgmSpreadSheetXLSWriter::GroupLevel(const TgmSpreadSheetTableItemGroups& AGroups, int AIndex) const
{
    // Group levels start at 0, but in the file an outline level of 0 means "not grouped", hence
    // the 1 added.
    TgmSpreadSheetTableItemGroup* group = AGroups.Find(AIndex, true);
    return group ? group->Level() + 1 : 0;
}

void TgmSpreadSheetXLSWriter::WriteGuts()
{
    // Gives one more than the deepest nesting, at most 8, as BIFF8 has seven outline levels plus
    // the ungrouped one. A sheet without groups gives 1.
    auto depth = [](const TgmSpreadSheetTableItemGroups& AGroups) {
        int levels = 0;
        for (int i = 0; i < AGroups.Count(); ++i)
            levels = std::max(levels, AGroups.Items(i)->GetNestingDepth());
        return std::min(levels + 1, 8);
    };
    const int rows = depth(*FCurrentSheet->Rows()->Groups());
    const int columns = depth(*FCurrentSheet->Columns()->Groups());
    // The gutter is 10 for a depth of 1 and grows by 14 for each further one: a depth of 3 gives 2
    // * 14 + 10 = 38, and the largest, 8, gives 108.
    FWriter.WriteWord(quint16((rows - 1) * gmXLSOutlineGutterStep + gmXLSOutlineGutter));
    FWriter.WriteWord(quint16((columns - 1) * gmXLSOutlineGutterStep + gmXLSOutlineGutter));
    FWriter.WriteWord(quint16(rows));
    FWriter.WriteWord(quint16(columns));
}

void TgmSpreadSheetXLSWriter::WriteLeftMargin()
{
    FWriter.WriteDouble(FCurrentSheet->OptionsPrint()->Page().Margins().Left());
}

void TgmSpreadSheetXLSWriter::WriteTopMargin()
{
    FWriter.WriteDouble(FCurrentSheet->OptionsPrint()->Page().Margins().Top());
}

void TgmSpreadSheetXLSWriter::WriteRightMargin()
{
    FWriter.WriteDouble(FCurrentSheet->OptionsPrint()->Page().Margins().Right());
}

void TgmSpreadSheetXLSWriter::WriteBottomMargin()
{
    FWriter.WriteDouble(FCurrentSheet->OptionsPrint()->Page().Margins().Bottom());
}

void TgmSpreadSheetXLSWriter::WriteHCenter()
{
    FWriter.WriteWord(BooleanWord(FCurrentSheet->OptionsPrint()->Printing().HorizontalCentered()));
}

void TgmSpreadSheetXLSWriter::WriteVCenter()
{
    FWriter.WriteWord(BooleanWord(FCurrentSheet->OptionsPrint()->Printing().VerticalCentered()));
}

void TgmSpreadSheetXLSWriter::WriteWsBool()
{
    quint16 flags = 0x0401;
    // Readers use the page counts that WriteSetup stores only when this bit is set; otherwise they
    // go by the scale. Both are in the file whichever mode applies.
    if (FCurrentSheet->OptionsPrint()->Page().ScaleMode() == oppsmFitToPage)
        flags |= gmXLSWsBoolFitToPage;
    // This bit and the next tell on which side of a group its summary lies. They have to agree
    // with WriteRows and WriteColumns, which put the collapsed mark after the group.
    if (FCurrentSheet->Rows()->Groups()->ExpandButtonPosition() == gebpGroupFinish)
        flags |= gmXLSWsBoolRowSumsBelow;
    if (FCurrentSheet->Columns()->Groups()->ExpandButtonPosition() == gebpGroupFinish)
        flags |= gmXLSWsBoolColumnSumsRight;
    FWriter.WriteWord(flags);
}

// Both ends are stored as first and one past the last: B3:D10 is written as rows 2 and 10, columns
// 1 and 4. Unlike in WriteIndex, an area without columns counts as empty too, and then all four
// are 0.
void TgmSpreadSheetXLSWriter::WriteDimensions()
{
    const TRect& area = FCurrentSheetDimensions;
    const bool empty = area.Bottom < area.Top || area.Right < area.Left;
    FWriter.WriteDWord(empty ? 0 : quint32(gmXLSClamp65535(area.Top)));
    FWriter.WriteDWord(empty ? 0 : quint32(std::min(area.Bottom, gmXLSMaxRow) + 1));
    FWriter.WriteWord(empty ? 0 : quint16(gmXLSClamp255(area.Left)));
    FWriter.WriteWord(empty ? 0 : quint16(std::min(area.Right, gmXLSMaxColumn) + 1));
    FWriter.WriteWord(0);
}

void TgmSpreadSheetXLSWriter::WriteWindow2()
{
    const TgmSpreadSheetTableViewOptions& options = *FCurrentSheet->Options();
    // The frozen indexes name the last frozen column or row, so 0 already means that one is frozen
    // and -1 that none is.
    const bool frozen = FCurrentSheet->FrozenColumn() >= 0 || FCurrentSheet->FrozenRow() >= 0;
    quint16 flags = 0;
    if (options.ActualShowFormulas())
        flags |= gmXLSWindowShowFormulas;
    if (options.ActualGridLines())
        flags |= gmXLSWindowGridLines;
    if (options.ActualHeaders())
        flags |= gmXLSWindowHeaders;
    // Frozen panes are not split ones.
    if (frozen)
        flags |= gmXLSWindowFrozen | 0x0100;
    if (options.ActualZeroValues())
        flags |= gmXLSWindowZeroValues;
    const TColor grid = SpreadSheet()->OptionsView()->GridLineColor();
    // With this bit set readers take their own grid colour, whatever colour index is written
    // further down.
    if (grid == clDefault)
        flags |= gmXLSWindowDefaultGridColor;
    if (options.ActualRightToLeftLayout())
        flags |= gmXLSWindowRightToLeft;
    if (FCurrentSheet->Rows()->Groups()->Count() > 0 || FCurrentSheet->Columns()->Groups()->Count() > 0)
        flags |= 0x0080;
    if (SpreadSheet()->ActiveSheet() == FCurrentSheet)
        flags |= 0x0200 | 0x0400;
    FWriter.WriteWord(flags);
    // A frozen sheet's window starts at A1; its scrolled place is the
    // Pane's. An unfrozen one starts where it is scrolled to.
    const int top = frozen ? 0 : FCurrentSheet->ViewInfo()->FirstScrollableRow();
    const int left = frozen ? 0 : FCurrentSheet->ViewInfo()->FirstScrollableColumn();
    FWriter.WriteWord(quint16(gmXLSClamp65535(top)));
    FWriter.WriteWord(quint16(gmXLSClamp255(left)));
    FWriter.WriteDWord(quint32(GetColorIndex(grid, 0, gmXLSAutomaticColorIndex, gmXLSAutomaticColorIndex)));
    FWriter.WriteZeros(8);
}

void TgmSpreadSheetXLSWriter::WriteScl()
{
    // The zoom is a fraction, written as numerator and denominator: a factor of 125 is stored as
    // 125 over 100.
    FWriter.WriteWord(quint16(FCurrentSheet->Options()->ZoomFactor()));
    FWriter.WriteWord(100);
}

// Writes one COLINFO record for each run of neighbouring columns that agree in item settings,
// group and hidden state, and skips runs that differ in nothing from a default column. It goes
// through all columns up to the last one that can matter, because groups and hidden runs may cover
// columns without an item.
void TgmSpreadSheetXLSWriter::WriteColumns()
{
    TgmSpreadSheetTableColumns& columns = *FCurrentSheet->Columns();
    const TgmSpreadSheetTableItemGroups& groups = *columns.Groups();
    const int digit = std::max(FColumnWidthHelper->MaxDigitWidth(), 1);
    // Columns with an item, and grouped columns without one.
    int last = -1;
    TgmSpreadSheetTableItemGroup* previousGroup = nullptr;
    // Two columns without items are alike, but one with an item never equals one without, even if
    // their widths agree. The item may carry a style of its own.
    auto same = [&](TgmSpreadSheetTableItem* A, TgmSpreadSheetTableItem* B) {
        if (!A || !B)
            return A == B;
        return A->StyleHandle() == B->StyleHandle() && A->DefaultSize() == B->DefaultSize() &&
               A->StoredSize() == B->StoredSize() && A->Visible() == B->Visible();
    };
    int finish = -1;
    for (TgmSpreadSheetTableItem* item = columns.First(); item; item = item->NextItem())
        finish = std::max(finish, item->Index());
    // The column after the group is included because it is the one that carries the collapsed
    // mark.
    if (groups.Count() > 0)
        finish = std::max(finish, groups.Items(groups.Count() - 1)->FinishIndex() + 1);
    // Columns hidden without items (hiding a range gives items only to the
    // columns that had them).
    const TgmSpreadSheetTableItemHiddenRuns& hiddenRuns = columns.HiddenRuns();
    if (const std::vector<TgmSpreadSheetTableItemHiddenRuns::TRun> runs = hiddenRuns.Runs(); !runs.empty())
        finish = std::max(finish, runs.back().Finish);
    // Columns past the limit are dropped here, so the indexes written below fit the format.
    finish = std::min(finish, gmXLSMaxColumn);
    auto hiddenRun = [&](TgmSpreadSheetTableItem* AItem, int AIndex) {
        return !AItem && hiddenRuns.Contains(AIndex);
    };
    for (int index = 0; index <= finish; index = last + 1) {
        TgmSpreadSheetTableItem* item = columns.GetItem(index);
        TgmSpreadSheetTableItemGroup* group = groups.Find(index, true);
        last = index;
        // Extends the run while the next column matches in all respects. If columns 0 to 2 are
        // alike and column 3 is wider, this record covers 0 to 2 and the next pass starts at 3.
        while (last < finish && groups.Find(last + 1, true) == group && same(item, columns.GetItem(last + 1)) &&
               hiddenRun(item, index) == hiddenRun(columns.GetItem(last + 1), last + 1))
            ++last;
        // The mark of a collapsed group does not go on its own columns but on the run right after
        // it, so the group of the run before has to be remembered.
        const bool collapsed = previousGroup && previousGroup != group && previousGroup->CollapsedByUser();
        previousGroup = group;
        // An item decides for itself whether it is hidden. The hidden runs are consulted only for
        // columns that have none.
        const bool hidden = item ? !item->Visible() : hiddenRun(item, index);
        if (!item && !group && !collapsed && !hidden)
            continue;
        Begin(gmXLSColInfo);
        FWriter.WriteWord(quint16(index));
        FWriter.WriteWord(quint16(last));
        // An item may exist just for its style or visibility. Its stored size counts only when it
        // is not on the default, and the same test decides whether the width is flagged as set.
        const bool ownWidth = item && !item->DefaultSize();
        const int size = ownWidth ? item->StoredSize() : columns.DefaultSize();
        FWriter.WriteWord(quint16(std::clamp(size * 256 / digit, 0, 0xFFFF)));
        FWriter.WriteWord(quint16(StyleIndex(item ? item->StyleHandle() : nullptr)));
        quint16 options = ownWidth ? gmXLSColumnWidthSet : 0;
        if (hidden)
            options |= gmXLSColumnHidden;
        // The level sits in bits 8 to 10, which hold at most 7: a group of level 0 sets 0x0100,
        // and one of level 6 or deeper sets 0x0700.
        if (group)
            options |= quint16(std::min(group->Level() + 1, 7) << 8);
        if (collapsed)
            options |= gmXLSColumnCollapsed;
        FWriter.WriteWord(options);
        FWriter.WriteWord(0);
        End(*FTarget);
    }
}

// Merges three ordered sources into one pass over the rows: row items, rows with cells, and the
// ranges of groups and hidden runs. Each round moves the sources up to "next", takes the lowest
// row any of them offers and writes at most one ROW record for it. Rows that no source names are
// passed over, so a large empty stretch costs nothing.
void TgmSpreadSheetXLSWriter::WriteRows()
{
    TgmSpreadSheetTableRows& rows = *FCurrentSheet->Rows();
    const TgmSpreadSheetTableItemGroups& groups = *rows.Groups();
    TgmSpreadSheetCellStyleHandle* defaultStyle = SpreadSheet()->CellStyles()->DefaultStyle();
    const TRect& area = FCurrentSheetDimensions;
    const bool empty = area.Bottom < area.Top || area.Right < area.Left;
    // Row items, rows with cells and grouped rows, in row order.
    std::vector<std::pair<int, int>> grouped;
    // The range takes in one row past the group, so that this row gets a record to carry the
    // collapsed mark. Hidden runs below need no such extra row.
    for (int i = 0; i < groups.Count(); ++i)
        grouped.emplace_back(groups.Items(i)->StartIndex(), groups.Items(i)->FinishIndex() + 1);
    // Rows hidden without items (hiding a range gives items only to the
    // rows that had them).
    const TgmSpreadSheetTableItemHiddenRuns& hiddenRuns = rows.HiddenRuns();
    for (const TgmSpreadSheetTableItemHiddenRuns::TRun& run : hiddenRuns.Runs())
        grouped.emplace_back(run.Start, run.Finish);
    // The pass looks only at the range nextGroup points to. That is enough because, sorted by
    // start, no later range begins before it.
    std::sort(grouped.begin(), grouped.end());
    size_t nextGroup = 0;
    TgmSpreadSheetTableRow* item = rows.First();
    qint32 cellRow = rows.NextCellRow(0);
    int next = 0;
    TgmSpreadSheetTableItemGroup* previousGroup = nullptr;
    for (;;) {
        while (item && item->Index() < next)
            item = static_cast<TgmSpreadSheetTableRow*>(item->NextItem());
        while (cellRow >= 0 && cellRow < next)
            cellRow = rows.NextCellRow(next);
        // Drops ranges that end before "next". A range nested in an earlier one is dropped as soon
        // as the outer one is done: with 0 to 20 and 2 to 5, both go once "next" is 21.
        while (nextGroup < grouped.size() && grouped[nextGroup].second < next)
            ++nextGroup;
        // INT_MAX stands for "no source has a row left" and ends the loop below.
        int index = INT_MAX;
        if (item)
            index = item->Index();
        if (cellRow >= 0)
            index = std::min(index, int(cellRow));
        // Inside a range this gives "next" itself, so all of its rows are visited: a range of 3 to
        // 6 yields 3, 4, 5 and 6 even if none of them has an item or a cell.
        if (nextGroup < grouped.size())
            index = std::min(index, std::max(grouped[nextGroup].first, next));
        // Rows come in ascending order, so the first one past the limit ends the whole pass.
        if (index == INT_MAX || index > gmXLSMaxRow)
            break;
        // The item may lie further down than the row taken from another source. The row then has
        // no item and is written with default settings.
        TgmSpreadSheetTableRow* row = item && item->Index() == index ? item : nullptr;
        TgmSpreadSheetTableItemGroup* group = grouped.empty() ? nullptr : groups.Find(index, true);
        // A row item with nothing of its own (a row fitted back to the
        // default height after its cells went) says no more than no
        // record: it is left out, as a reader makes no item of it.
        if (row && index != cellRow && !group && !(previousGroup && previousGroup->CollapsedByUser()) &&
            row->Visible() && !row->CustomSize() && (row->DefaultSize() || row->StoredSize() == rows.DefaultSize()) &&
            (!row->StyleHandle() || row->StyleHandle() == defaultStyle) && !hiddenRuns.Contains(index)) {
            // previousGroup can stay as it is: a row gets here only when it has no group and the
            // previous group is not collapsed, so no later mark depends on it.
            next = index + 1;
            continue;
        }
        Begin(gmXLSRow);
        FWriter.WriteWord(quint16(index));
        // All rows state the column extent of the whole sheet, as first and one past the last, and
        // not that of their own cells.
        FWriter.WriteWord(empty ? 0 : quint16(gmXLSClamp255(area.Left)));
        FWriter.WriteWord(empty ? 0 : quint16(std::min(area.Right, gmXLSMaxColumn) + 1));
        // The stored size of an item on the default height is not used; the sheet's default height
        // stands in for it and for rows without an item.
        int size = row && !row->DefaultSize() ? row->StoredSize() : rows.DefaultSize();
        // A height fitted to cells past the columns the file holds fits
        // nothing in it.
        if (row && !row->CustomSize() && index == cellRow)
            if (TgmSpreadSheetTableRowCells* cells = rows.FindRowCells(index);
                cells && cells->First() && cells->First()->ColumnIndex() > gmXLSMaxColumn)
                size = rows.DefaultSize();
        FWriter.WriteWord(PixelsToTwips(size));
        FWriter.WriteDWord(0);
        quint16 options = gmXLSRowOptions;
        // Only a height of the row's own is custom; others follow content.
        if (!row || row->DefaultSize() || !row->CustomSize())
            options &= quint16(~gmXLSRowCustomHeight);
        TgmSpreadSheetCellStyleHandle* style = row ? row->StyleHandle() : nullptr;
        // A row in the default style is not flagged as formatted, although its style index is
        // still written below.
        if (style && style != defaultStyle)
            options |= gmXLSRowFormatted;
        // A row on the default size has no height of its own to be nothing.
        if (row ? !row->Visible() || (!row->DefaultSize() && row->StoredSize() < 1) : hiddenRuns.Contains(index))
            options |= gmXLSRowHidden;
        // The row's outline level takes the lowest three bits, hence the cap of 7. Level 0 in the
        // model is 1 here.
        if (group)
            options |= quint16(std::min(group->Level() + 1, 7));
        // As with columns, a group collapsed by the user is marked on the first row after it,
        // which the extra row in its range makes sure to visit.
        if (previousGroup && previousGroup != group && previousGroup->CollapsedByUser())
            options |= gmXLSRowCollapsed;
        previousGroup = group;
        FWriter.WriteWord(options);
        // The style index has twelve bits in this field, and the mask keeps it out of the four
        // above them.
        FWriter.WriteWord(quint16(StyleIndex(style) & 0x0FFF));
        End(*FTarget);
        next = index + 1;
    }
}

// ---------------------------------------------------------------------------
// Cells

void TgmSpreadSheetXLSWriter::WriteCells()
{
    // The areas belong to one sheet and have to be complete before the first cell is written,
    // because WriteCell looks them up to recognise the elements of array formulas.
    FArrayAreas.clear();
    if (FFormulas)
        FFormulas->ForEachArrayFormulaArea(FCurrentSheet, [this](const TRect& AArea) {
            FArrayAreas.push_back(AArea);
            return true;
        });
    TgmSpreadSheetTableRows& rows = *FCurrentSheet->Rows();
    for (qint32 row = rows.NextCellRow(0); row >= 0; row = rows.NextCellRow(row + 1)) {
        TgmSpreadSheetTableRowCells* cells = rows.FindRowCells(row);
        for (TgmSpreadSheetCell* cell = cells ? cells->First() : nullptr; cell; cell = cell->Next()) {
            // Cells outside the format are counted, not written. WriteSheet compares the counter
            // to learn that this sheet lost data.
            if (row > gmXLSMaxRow || cell->ColumnIndex() > gmXLSMaxColumn) {
                ++FCellsBeyondLimits;
                continue;
            }
            WriteCell(row, *cell);
            Progress();
        }
        // Leaves before the loop computes row + 1, which would overflow for this row.
        if (row == INT_MAX)
            break;
    }
}

void TgmSpreadSheetXLSWriter::WriteCell(int ARow, TgmSpreadSheetCell& ACell)
{
    // The formula test has to come first: a formula cell has its own record layout, while the
    // types below share a row, column and style followed by the value.
    const int style = StyleIndex(ACell.StyleHandle());
    const TgmSpreadSheetCellDataType type = ACell.DataType();
    if (type == cdtFormula) {
        WriteFormulaCell(ARow, ACell, style);
        return;
    }
    // The other cells of an array formula hold its elements: each is a
    // formula cell pointing at the anchor, as readers expect.
    for (const TRect& area : FArrayAreas) {
        // The anchor is left out of the match, as it is the cell that holds the formula itself and
        // the others refer to it.
        const int column = ACell.ColumnIndex();
        if (ARow < area.Top || ARow > area.Bottom || column < area.Left || column > area.Right ||
            (ARow == area.Top && column == area.Left))
            continue;
        QString text;
        const bool hasText = BeginFormulaRecord(ARow, column, style, text);
        WriteExpReference(area.Top, area.Left);
        WriteFormulaString(hasText, text);
        End(*FTarget);
        return;
    }
    // The type is examined twice because the record's id is needed to begin it, before the row,
    // column, style and value can be written.
    quint16 id = gmXLSNumber;
    switch (type) {
    case cdtBlank: id = gmXLSBlank; break;
    case cdtBoolean:
    case cdtError: id = gmXLSBoolErr; break;
    case cdtString: id = gmXLSLabelSst; break;
    default: id = gmXLSNumber; break;
    }
    Begin(id);
    FWriter.WriteWord(quint16(ARow));
    FWriter.WriteWord(quint16(ACell.ColumnIndex()));
    FWriter.WriteWord(quint16(style));
    switch (type) {
    case cdtBlank:
        break;
    case cdtBoolean:
        // Booleans and errors share one record: the first byte is the value, and the second is 0
        // for a boolean and 1 for an error.
        FWriter.WriteByte(ACell.GetAsBoolean() ? 1 : 0);
        FWriter.WriteByte(0);
        break;
    case cdtError:
        FWriter.WriteByte(gmXLSErrorByte(ACell.GetAsError()));
        FWriter.WriteByte(1);
        break;
    case cdtString:
        // The cell holds only an index into the shared string table, so FSST has to be filled
        // before the sheets are written. A string missing from it gets index 0.
        FWriter.WriteDWord(quint32(FSST.value(ACell.GetAsSharedString(), 0)));
        break;
    default: {
        const double value = ACell.GetAsFloat();
        // BIFF8 cells cannot hold NaN or infinity, so either is written as 0.
        FWriter.WriteDouble(std::isfinite(value) ? value : 0);
        break;
    }
    }
    End(*FTarget);
}

// Writes the eight bytes of a FORMULA record's cached result and returns true when the result is a
// text, which does not fit there. AText then receives it, and the caller passes both on to
// WriteFormulaString.
bool TgmSpreadSheetXLSWriter::WriteFormulaValue(int ARow, int AColumn, QString& AText)
{
    // The cell's own value: for a cell of an array formula, its element.
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode error = ecNone;
    FCurrentSheet->GetCellValue(ARow, AColumn, value, error);
    // Fills the same eight bytes a double would take: kind, 0, value, three zeros and the 0xFFFF
    // mark. For TRUE the value byte is 1.
    auto special = [&](quint8 AKind, quint8 AValue) {
        FWriter.WriteByte(AKind);
        FWriter.WriteByte(0);
        FWriter.WriteByte(AValue);
        FWriter.WriteZeros(3);
        FWriter.WriteWord(gmXLSResultSpecial);
    };
    double number = 0;
    if (error != ecNone || value.IsError()) {
        // An error reported by the call wins over one held in the value. The latter is clamped to
        // the range from ecNull to ecNA before the cast, so that it names a known code.
        const TgmSpreadSheetFormulaErrorCode code =
            error != ecNone ? error : TgmSpreadSheetFormulaErrorCode(std::clamp<quint32>(value.ErrorValue(), ecNull, ecNA));
        special(gmXLSResultError, gmXLSErrorByte(code));
    } else if (value.IsBoolean()) {
        // Booleans are tested before numbers, so that TRUE is stored as a boolean result and not
        // as 1.
        special(gmXLSResultBoolean, value.BooleanValue() ? 1 : 0);
    } else if (value.IsString()) {
        special(gmXLSResultString, 0);
        AText = value.StringValue();
        return true;
    } else if ((value.IsNumeric() || value.IsDate()) && value.TryToDouble(number) && std::isfinite(number)) {
        FWriter.WriteDouble(number);
    } else {
        // No result (a blank one included): an empty text.
        special(gmXLSResultString, 0);
        // AText is left empty here. A number that is not finite or cannot be converted ends up in
        // this branch as well.
        return true;
    }
    return false;
}

// For an ordinary formula the tokens follow in the FORMULA record. A cell of an array formula
// holds a reference to the anchor instead, and the anchor's record is followed by an ARRAY record
// with the real tokens. A text result comes last, so the final End closes whichever of the records
// is open by then.
void TgmSpreadSheetXLSWriter::WriteFormulaCell(int ARow, TgmSpreadSheetCell& ACell, int AStyle)
{
    TgmSpreadSheetFormula* formula = ACell.GetAsFormula();
    QString text;
    const bool hasText = BeginFormulaRecord(ARow, ACell.ColumnIndex(), AStyle, text);
    const bool array = formula && formula->IsArrayFormula();
    if (array) {
        // Every cell of an array formula points at its anchor, whose ARRAY
        // record holds the formula.
        WriteExpReference(formula->AnchorRow(), formula->AnchorColumn());
    } else {
        WriteFormulaTokens(formula, true, false);
    }
    const bool anchor = array && formula->AnchorRow() == ARow && formula->AnchorColumn() == ACell.ColumnIndex();
    if (anchor) {
        End(*FTarget);
        const QSize size = formula->ArrayFormulaSize();
        Begin(gmXLSArray);
        FWriter.WriteWord(quint16(ARow));
        // The area's last row is the anchor's plus the height less one: an anchor in row 4 with a
        // height of 3 ends in row 6. A size of 0 counts as one cell, and an area reaching past the
        // limits is cut there.
        FWriter.WriteWord(quint16(gmXLSClamp65535(ARow + std::max(size.height(), 1) - 1)));
        // One byte is enough, since WriteCells passes on no cell past column 255.
        FWriter.WriteByte(quint8(ACell.ColumnIndex()));
        FWriter.WriteByte(quint8(gmXLSClamp255(ACell.ColumnIndex() + std::max(size.width(), 1) - 1)));
        FWriter.WriteWord(gmXLSFormulaOptions);
        FWriter.WriteDWord(0);
        WriteFormulaTokens(formula, true, false);
    }
    WriteFormulaString(hasText, text);
    End(*FTarget);
}

// Leaves the record open at the place where the formula's tokens begin. The caller has to write
// these next, then call WriteFormulaString with the returned flag and the text, and end the
// record.
bool TgmSpreadSheetXLSWriter::BeginFormulaRecord(int ARow, int AColumn, int AStyle, QString& AText)
{
    Begin(gmXLSFormula);
    FWriter.WriteWord(quint16(ARow));
    FWriter.WriteWord(quint16(AColumn));
    FWriter.WriteWord(quint16(AStyle));
    const bool hasText = WriteFormulaValue(ARow, AColumn, AText);
    FWriter.WriteWord(gmXLSFormulaOptions);
    FWriter.WriteDWord(0);
    return hasText;
}

void TgmSpreadSheetXLSWriter::WriteExpReference(int ARow, int AColumn)
{
    // The length of the tokens that follow: one byte for the token and two each for the row and
    // column of the anchor.
    FWriter.WriteWord(5);
    FWriter.WriteByte(gmPtgExp);
    FWriter.WriteWord(quint16(ARow));
    FWriter.WriteWord(quint16(AColumn));
}

void TgmSpreadSheetXLSWriter::WriteFormulaString(bool AHasText, const QString& AText)
{
    // Numbers, booleans and errors are complete in the record's result field, so nothing more is
    // written for them.
    if (!AHasText)
        return;
    if (AText.isEmpty()) {
        // An empty text: BIFF8 marks it in the result, no STRING follows.
        FWriter.SetWord(6, 3);
        return;
    }
    // Closes the record the formula was written in and leaves the STRING record open, so the
    // caller's End fits both cases.
    End(*FTarget);
    Begin(gmXLSString);
    // A text result may go on in CONTINUE records.
    const int length = int(std::min<qsizetype>(AText.size(), 32767));
    FWriter.WriteWord(quint16(length));
    // Marks the characters as 16-bit ones, matching the two bytes per character written below.
    FWriter.WriteByte(1);
    QByteArray bytes(2 * length, Qt::Uninitialized);
    // The bytes are stored in little-endian order whatever the machine's own order is. This fills
    // the whole buffer, which is why it can be created uninitialised.
    qToLittleEndian<quint16>(AText.utf16(), length, bytes.data());
    // The longest text takes 65,534 bytes, far more than one record may hold, hence the banded
    // write.
    FRecordWriter.WriteBanded(bytes.constData(), int(bytes.size()), true);
}

// ---------------------------------------------------------------------------
// Panes, selection, hyperlinks, merges, protection

void TgmSpreadSheetXLSWriter::WritePane()
{
    // A sheet without frozen columns or rows has no pane and so gets no record.
    const int frozenColumn = FCurrentSheet->FrozenColumn();
    const int frozenRow = FCurrentSheet->FrozenRow();
    if (frozenColumn < 0 && frozenRow < 0) {
        FRecordWriter.Cancel();
        return;
    }
    const TgmSpreadSheetCustomViewViewInfo& layout = *FCurrentSheet->ViewInfo();
    // The record wants the number of frozen columns and rows, which is the last frozen index plus
    // one: with column 1 frozen and no row, 2 and 0 are written.
    FWriter.WriteWord(quint16(gmXLSClamp255(frozenColumn + 1)));
    FWriter.WriteWord(quint16(gmXLSClamp65535(frozenRow + 1)));
    // Where the scrolling pane is scrolled to.
    FWriter.WriteWord(quint16(gmXLSClamp65535(std::max(layout.FirstScrollableRow(), frozenRow + 1))));
    // The scrolling pane cannot start inside the frozen part, so its first column is at least the
    // one after it.
    FWriter.WriteWord(quint16(gmXLSClamp255(std::max(layout.FirstScrollableColumn(), frozenColumn + 1))));
    // The active pane is the one that scrolls: 0 is the lower right when both directions are
    // frozen, 1 the right one when only columns are, and 2 the lower one when only rows are.
    FWriter.WriteWord(frozenColumn >= 0 && frozenRow >= 0 ? 0 : frozenRow < 0 ? 1 : 2);
}

void TgmSpreadSheetXLSWriter::WriteSelection()
{
    const TgmSpreadSheetTableViewSelection& selection = *FCurrentSheet->Selection();
    const int frozenColumn = FCurrentSheet->FrozenColumn();
    const int frozenRow = FCurrentSheet->FrozenRow();
    // The numbers have to match the active pane that WritePane writes. Without frozen parts there
    // is one pane, number 3.
    const quint8 pane = frozenColumn >= 0 && frozenRow >= 0 ? 0 : frozenColumn >= 0 ? 1 : frozenRow >= 0 ? 2 : 3;
    // Without a focused cell the index is negative, and A1 stands in for it.
    const int row = std::max(selection.FocusedRow(), 0);
    const int column = std::max(selection.FocusedColumn(), 0);
    FWriter.WriteByte(pane);
    FWriter.WriteWord(quint16(gmXLSClamp65535(row)));
    FWriter.WriteWord(quint16(gmXLSClamp255(column)));
    // The cap keeps the record within BIFF8's size limit: 1,000 ranges at six bytes each take
    // 6,000 bytes.
    const int count = std::min(selection.Count(), 1000);
    // The index of the first written range that holds the focused cell; it stays 0 if none does.
    int active = 0;
    for (int i = 0; i < count; ++i) {
        const TRect& area = selection.Items(i);
        if (column >= area.Left && column <= area.Right && row >= area.Top && row <= area.Bottom) {
            active = i;
            break;
        }
    }
    FWriter.WriteWord(quint16(active));
    FWriter.WriteWord(quint16(std::max(count, 1)));
    // The record needs at least one range, so an empty selection is written as the focused cell
    // alone. This agrees with the count of 1 written above.
    if (count == 0) {
        FWriter.XLS_WriteSimpleRef(TRect(column, row, column, row));
        return;
    }
    for (int i = 0; i < count; ++i)
        FWriter.XLS_WriteSimpleRef(selection.Items(i));
}

void TgmSpreadSheetXLSWriter::WriteHyperlinks()
{
    TgmSpreadSheetHyperlinks& links = *FCurrentSheet->Hyperlinks();
    for (int i = 0; i < links.Count(); ++i) {
        TgmSpreadSheetHyperlink* link = links.GetItem(i);
        if (!link->IsAreaCorrect())
            continue;
        const TRect area = link->Area();
        // A link that starts past the limits is left out. One that merely reaches past them is
        // kept.
        if (area.Top > gmXLSMaxRow || area.Left > gmXLSMaxColumn)
            continue;
        Begin(gmXLSHLink);
        FWriter.XLS_WriteRef(area);
        TgmBIFFHyperlinkHelper::SaveToStream(*link, FWriter);
        End(*FTarget);
        // The tooltip has a record of its own, which follows that of its link and repeats the area
        // to tie the two together.
        if (!link->AssignedValues().Contains(havScreenTip))
            continue;
        Begin(gmXLSHLinkTooltip);
        FWriter.WriteWord(gmXLSHLinkTooltip);
        FWriter.XLS_WriteRef(area);
        // The tip is cut to 255 characters, and the 0 written after the loop ends it, as no length
        // is stored.
        for (QChar c : link->ScreenTip().left(255))
            FWriter.WriteWord(c.unicode());
        FWriter.WriteWord(0);
        End(*FTarget);
    }
}

void TgmSpreadSheetXLSWriter::WriteMergedCells()
{
    // The areas are gathered first because a record begins with its count, which is known only
    // after the unusable ones have been dropped.
    std::vector<TRect> areas;
    for (TgmSpreadSheetMergedCell* cell = FCurrentSheet->MergedCells()->First(); cell; cell = cell->Next()) {
        const TRect area = cell->Area();
        // Drops merges of a single cell, which merge nothing, reversed or negative areas, and
        // areas that start past the limits.
        if (area.Left < 0 || area.Top < 0 || (area.Left == area.Right && area.Top == area.Bottom) ||
            area.Left > gmXLSMaxColumn || area.Top > gmXLSMaxRow || area.Right < area.Left || area.Bottom < area.Top)
            continue;
        areas.push_back(area);
    }
    // 2,500 merges make three records of 1,020, 1,020 and 460. Without merges the loop does not
    // run and no record is written.
    for (size_t start = 0; start < areas.size(); start += gmXLSMaxMergesPerRecord) {
        const size_t count = std::min<size_t>(areas.size() - start, gmXLSMaxMergesPerRecord);
        Begin(gmXLSMergeCells);
        FWriter.WriteWord(quint16(count));
        for (size_t i = start; i < start + count; ++i)
            FWriter.XLS_WriteRef(areas[i]);
        End(*FTarget);
    }
}

void TgmSpreadSheetXLSWriter::WriteFeatHdr()
{
    const TgmSpreadSheetSheetProtectionOptions& options = *FCurrentSheet->OptionsProtection();
    // The record's own id is repeated at the start of its data, as in the tooltip record of
    // WriteHyperlinks.
    FWriter.WriteWord(gmXLSFeatHdr);
    FWriter.WriteZeros(10);
    FWriter.WriteWord(gmXLSFeatureProtection);
    FWriter.WriteByte(1);
    FWriter.WriteDWord(0xFFFFFFFF);
    quint32 flags = 0;
    // A set bit means that the action stays allowed while the sheet is protected. Allowing just
    // row insertion and sorting gives 0x0040 | 0x0800 = 0x0840.
    const std::pair<bool, quint32> permissions[] = {
        {options.AllowEditContainers(), 0x0001},   {options.AllowFormatCells(), 0x0004},
        {options.AllowResizeColumns(), 0x0008},    {options.AllowResizeRows(), 0x0010},
        {options.AllowInsertColumns(), 0x0020},    {options.AllowInsertRows(), 0x0040},
        {options.AllowEditHyperlinks(), 0x0080},   {options.AllowDeleteColumns(), 0x0100},
        {options.AllowDeleteRows(), 0x0200},       {options.AllowSelectLockedCells(), 0x0400},
        {options.AllowSort(), 0x0800},             {options.AllowSelectUnlockedCells(), 0x4000},
    };
    for (const auto& [allowed, bit] : permissions)
        if (allowed)
            flags |= bit;
    FWriter.WriteDWord(flags);
}
