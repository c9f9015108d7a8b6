/*
 * Reads the records that set up a single worksheet: window and panes, selection, page setup,
 * protection and hyperlinks. Most of the methods ask SettingsSheet for their target and ignore the
 * record when there is none. Some settings depend on several records: ReadWindow2 leaves the
 * frozen flag and window origin for ReadPane, and ReadWsBool leaves the fit-to-page flag for
 * FinishSheet, which runs at the end of the sheet and resets all of these. Hyperlinks are
 * collected in FHyperlinks, completed by their tooltips, and added to the sheets by
 * ApplyHyperlinks.
 */
#include "platform/Localizer.h"
#include "spreadsheet/formats/xls/XLSReader.h"

#include "platform/DefaultBoolean.h"
#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/xls/BIFFHyperlink.h"
#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSTypes.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"

#include <climits>
#include <cmath>

namespace {

// The Setup body up to its copies word.
constexpr int gmXLSSetupSize = 34;

// FeatHdr: the future-record type, then the shared-feature type after the
// rest of the future-record header.
constexpr int gmXLSFeatHdrTypeOffset = 12;
// The one shared-feature type that ReadFeatHdr reads; records of other types are passed over.
constexpr quint16 gmXLSFeatureEnhancedProtection = 2;

// A page break: the row or column, then the extent it spans.
constexpr int gmXLSPageBreakSize = 6;
// A selected area: first and last row, first and last column (bytes).
constexpr int gmXLSSelectionAreaSize = 6;
// The area count is the word at offset 7, so the areas begin right after it.
constexpr int gmXLSSelectionAreasOffset = 9;

} // namespace

// ---------------------------------------------------------------------------
// Window and view

void TgmSpreadSheetXLSReader::ReadWindow2()
{
    if (!SettingsSheet())
        return;
    const quint16 flags = FReader->Words(0);
    // The origin and the frozen flag are kept because ReadPane needs them, so this record has to
    // be read before Pane.
    FWindowTopRow = FReader->Words(2);
    FWindowLeftColumn = FReader->Words(4);
    FFrozenPanes = flags & gmXLSWindowFrozen;
    TgmSpreadSheetTableViewOptions& options = *SettingsSheet()->Options();
    options.SetShowFormulas(gmToDefaultBoolean(flags & gmXLSWindowShowFormulas));
    options.SetGridLines(gmToDefaultBoolean(flags & gmXLSWindowGridLines));
    options.SetHeaders(gmToDefaultBoolean(flags & gmXLSWindowHeaders));
    options.SetZeroValues(gmToDefaultBoolean(flags & gmXLSWindowZeroValues));
    options.SetRightToLeftLayout(gmToDefaultBoolean(flags & gmXLSWindowRightToLeft));
    // The colour index ends at byte 10; a shorter record has none and leaves the grid colour
    // alone.
    if (!(flags & gmXLSWindowDefaultGridColor) && FReader->Remaining() >= 10) {
        const quint32 index = FReader->DWords(6);
        // Limited to INT_MAX, because a larger index would turn negative in the conversion to int.
        const TColor color = GetColor(int(std::min<quint32>(index, INT_MAX)));
        // The grid line colour is an option of the whole workbook, so the last sheet that brings a
        // usable colour decides it.
        if (index != 0 && index != gmXLSAutomaticColorIndex && color != clDefault)
            SpreadSheet()->OptionsView()->SetGridLineColor(color);
    }
    // With frozen panes the window origin is where the frozen part begins, not where the sheet is
    // scrolled to; ReadPane then sets the scroll position.
    if (!FFrozenPanes) {
        SettingsSheet()->ViewInfo()->SetFirstScrollableRow(FWindowTopRow);
        SettingsSheet()->ViewInfo()->SetFirstScrollableColumn(FWindowLeftColumn);
    }
}

void TgmSpreadSheetXLSReader::ReadPane()
{
    // A split window, not frozen, keeps its panes unfrozen.
    if (!SettingsSheet() || !FFrozenPanes)
        return;
    // For frozen panes these are counts of visible columns and rows, while FreezePanes takes the
    // index of the last frozen one. With 2 columns and a window starting at column 3, columns 3
    // and 4 are frozen and the index is 4; a count of 0 gives -1, nothing frozen in that
    // direction.
    const int columns = FReader->Words(0);
    const int rows = FReader->Words(2);
    const int frozenColumn = columns == 0 ? -1 : std::min(columns - 1 + FWindowLeftColumn, gmXLSMaxColumn);
    const int frozenRow = rows == 0 ? -1 : std::min(rows - 1 + FWindowTopRow, gmXLSMaxRow);
    SettingsSheet()->FreezePanes(frozenRow, frozenColumn);
    // Where the scrollable pane was scrolled to.
    SettingsSheet()->ViewInfo()->SetFirstScrollableRow(FReader->Words(4));
    SettingsSheet()->ViewInfo()->SetFirstScrollableColumn(std::min<int>(FReader->Words(6), gmXLSMaxColumn));
}

void TgmSpreadSheetXLSReader::ReadSelection()
{
    if (!SettingsSheet())
        return;
    // Byte 0, the pane, is not looked at. Each record clears the selection first, so of several
    // records for one sheet the last one counts.
    const int focusRow = FReader->Words(1);
    const int focusColumn = std::min<int>(FReader->Words(3), gmXLSMaxColumn);
    const int count = FReader->Words(7);
    TgmSpreadSheetTableViewSelection& selection = *SettingsSheet()->Selection();
    selection.Clear();
    FReader->SetPosition(gmXLSSelectionAreasOffset);
    // Takes no more areas than the record has bytes for: a count of 5 with 12 bytes left reads 2.
    const int present = std::min(count, FReader->Remaining() / gmXLSSelectionAreaSize);
    for (int i = 0; i < present; ++i) {
        TRect area;
        area.Top = FReader->ReadWord();
        area.Bottom = FReader->ReadWord();
        area.Left = FReader->ReadByte();
        area.Right = FReader->ReadByte();
        // The area has been read in full by now, so skipping a reversed one leaves the reader at
        // the next.
        if (area.Bottom < area.Top || area.Right < area.Left)
            continue;
        // Whole rows and columns stay whole on a larger sheet.
        if (area.Top == 0 && area.Bottom >= gmXLSMaxRow)
            area.Bottom = INT_MAX;
        // An area from column 0 to gmXLSMaxColumn thus ends at INT_MAX and covers the entire row,
        // also beyond the last column of the file format.
        if (area.Left == 0 && area.Right >= gmXLSMaxColumn)
            area.Right = INT_MAX;
        // A repeated area is added once.
        if (!selection.HasArea(area))
            selection.Add(area, TgmShiftState{ssCtrl}, focusRow, focusColumn);
    }
    // Without any area the focus cell alone becomes the selection.
    if (present == 0)
        selection.Add(TRect(focusColumn, focusRow, focusColumn, focusRow), {}, focusRow, focusColumn);
}

void TgmSpreadSheetXLSReader::ReadScl()
{
    // The zoom is a fraction: 3 over 4 gives 75 percent and 2 over 3 rounds to 67. A zero
    // denominator is ignored and leaves the zoom as it was.
    const int numerator = FReader->Words(0);
    const int denominator = FReader->Words(2);
    if (SettingsSheet() && denominator > 0)
        SettingsSheet()->Options()->SetZoomFactor(int(std::lround(100.0 * numerator / denominator)));
}

// ---------------------------------------------------------------------------
// Page setup

void TgmSpreadSheetXLSReader::ReadSetup()
{
    // The copies word at offset 32 ends at byte 34, so this one test covers all the reads below.
    if (!SettingsSheet() || FRecordReader->Size() < gmXLSSetupSize)
        return;
    TgmSpreadSheetTableViewOptionsPrint& print = *SettingsSheet()->OptionsPrint();
    TgmSpreadSheetTableViewOptionsPrintPage& page = print.Page();
    const quint16 options = FReader->Words(10);
    // The fit sizes, page number, print flags and margins are taken even when the printer settings
    // turn out to be absent. The fit sizes take effect only if FinishSheet switches to
    // fit-to-page.
    page.SetFitToWidth(FReader->Words(6));
    page.SetFitToHeight(FReader->Words(8));
    // Without this flag the number in the record is not used, and numbering keeps its default.
    if (options & gmXLSSetupUseFirstPageNumber)
        page.SetFirstPageNumber(FReader->Words(4));
    TgmSpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
    printing.SetPageOrder((options & gmXLSSetupOverThenDown) ? opppOverThenDown : opppDownThenOver);
    printing.SetBlackAndWhite(gmToDefaultBoolean(options & gmXLSSetupBlackAndWhite));
    printing.SetDraft(gmToDefaultBoolean(options & gmXLSSetupDraft));
    TgmSpreadSheetTableViewOptionsPrintPageMargins& margins = page.Margins();
    // Two doubles of 8 bytes each, at 16 and 24; the other four margins come in records of their
    // own, read by ReadMargin.
    margins.SetHeader(FReader->Doubles(16));
    margins.SetFooter(FReader->Doubles(24));
    margins.SetAssigned(true);
    // Without printer settings the paper, scale, orientation and copies
    // words are leftovers, not choices: the defaults stay.
    if (options & gmXLSSetupNoPrinterSettings) {
        page.SetScaleMode(oppsmAdjustToScale);
        return;
    }
    page.Paper().SetSizeID(FReader->Words(0));
    // A size of 0 names no paper, so it is stored but not marked as assigned.
    page.Paper().SetAssigned(page.Paper().SizeID() != 0);
    page.SetScale(FReader->Words(2));
    // The portrait bit means something only while the no-orientation bit is clear.
    if (!(options & gmXLSSetupNoOrientation))
        page.SetOrientation((options & gmXLSSetupPortrait) ? oppoPortrait : oppoLandscape);
    printing.SetCopies(FReader->Words(32));
}

void TgmSpreadSheetXLSReader::ReadMargin()
{
    if (!SettingsSheet())
        return;
    TgmSpreadSheetTableViewOptionsPrintPageMargins& margins = SettingsSheet()->OptionsPrint()->Page().Margins();
    const double value = FReader->Doubles(0);
    // One method serves the four margin records. The bottom margin is the default branch, so a
    // further record type sent here would overwrite it.
    switch (FRecordReader->RecordID()) {
    case gmXLSLeftMargin:
        margins.SetLeft(value);
        break;
    case gmXLSRightMargin:
        margins.SetRight(value);
        break;
    case gmXLSTopMargin:
        margins.SetTop(value);
        break;
    default:
        margins.SetBottom(value);
        break;
    }
    margins.SetAssigned(true);
}

void TgmSpreadSheetXLSReader::ReadHeaderFooter()
{
    // An empty record is a header or footer of no text.
    if (!SettingsSheet() || FRecordReader->Size() < 3)
        return;
    TgmSpreadSheetTableViewOptionsPrintHeaderFooter& headerFooter = SettingsSheet()->OptionsPrint()->HeaderFooter();
    // Text before any section code is the centre section's.
    const QString text = QStringLiteral("&C") + FReader->ReadUnicodeString();
    TgmSpreadSheetHeaderFooterHelper::Parse(
        FRecordReader->RecordID() == gmXLSHeader ? headerFooter.CommonHeader() : headerFooter.CommonFooter(), text);
}

void TgmSpreadSheetXLSReader::ReadPrintFlag()
{
    if (!SettingsSheet())
        return;
    TgmSpreadSheetTableViewOptionsPrint& print = *SettingsSheet()->OptionsPrint();
    const TgmDefaultBoolean value = gmToDefaultBoolean(FReader->Words(0) == 1);
    // The four flag records have the same body and differ only by their ID; the default branch
    // takes the one for the row and column headings.
    switch (FRecordReader->RecordID()) {
    case gmXLSHCenter:
        print.Printing().SetHorizontalCentered(value);
        break;
    case gmXLSVCenter:
        print.Printing().SetVerticalCentered(value);
        break;
    case gmXLSPrintGridLines:
        print.Source().SetGridLines(value);
        break;
    default:
        print.Source().SetHeaders(value);
        break;
    }
}

void TgmSpreadSheetXLSReader::ReadWsBool()
{
    if (!SettingsSheet())
        return;
    const quint16 flags = FReader->Words(0);
    // Only remembered here: Setup may follow and set the scale mode, so FinishSheet applies it
    // once the sheet is complete.
    FFitToPage = flags & gmXLSWsBoolFitToPage;
    // The expand button sits on the side of the summary: after the group when totals stand below
    // or to the right, before it otherwise.
    SettingsSheet()->Rows()->Groups()->SetExpandButtonPosition((flags & gmXLSWsBoolRowSumsBelow) ? gebpGroupFinish
                                                                                                : gebpGroupStart);
    SettingsSheet()->Columns()->Groups()->SetExpandButtonPosition(
        (flags & gmXLSWsBoolColumnSumsRight) ? gebpGroupFinish : gebpGroupStart);
}

void TgmSpreadSheetXLSReader::ReadPageBreaks()
{
    if (!SettingsSheet())
        return;
    TgmSpreadSheetTableViewOptionsPrintPagination& pagination = SettingsSheet()->OptionsPrint()->Pagination();
    TgmSpreadSheetTableViewOptionsPrintPageBreaks& breaks = FRecordReader->RecordID() == gmXLSHorizontalPageBreaks
                                                                ? pagination.RowPageBreaks()
                                                                : pagination.ColumnPageBreaks();
    // The count is limited by the bytes present: 20 bytes hold 3 whole breaks, whatever the record
    // promises.
    const int count = std::min<int>(FReader->ReadWord(), FReader->Remaining() / gmXLSPageBreakSize);
    for (int i = 0; i < count; ++i) {
        breaks.Add(FReader->ReadWord());
        // Skips the extent, 4 bytes, so each break applies across the whole sheet.
        FReader->Skip(gmXLSPageBreakSize - 2);
    }
}

// ---------------------------------------------------------------------------
// Protection

void TgmSpreadSheetXLSReader::ReadProtect()
{
    const bool isProtected = FReader->Words(0) == 1;
    // The same record protects a sheet or, among the globals, the workbook; in any other place it
    // has no effect.
    if (SettingsSheet()) {
        SettingsSheet()->OptionsProtection()->SetProtected(isProtected);
    } else if (FInGlobals) {
        TgmSpreadSheetWorkbookProtectionOptions& options = *SpreadSheet()->OptionsProtection();
        options.SetProtected(isProtected);
        // A protected workbook forbids changes to its structure, so the two options are set as
        // opposites.
        options.SetAllowChangeStructure(!isProtected);
    }
}

void TgmSpreadSheetXLSReader::ReadProtectionPassword()
{
    auto info = std::make_unique<TgmSpreadSheetStandardProtectionInfo>();
    // The record holds a 16-bit hash, not the password itself. The info object passes to the sheet
    // or the workbook, and is freed here if neither applies.
    info->SetKeyWord(FReader->Words(0));
    if (SettingsSheet())
        SettingsSheet()->OptionsProtection()->SetProtectionInfo(std::move(info));
    else if (FInGlobals)
        SpreadSheet()->OptionsProtection()->SetProtectionInfo(std::move(info));
}

void TgmSpreadSheetXLSReader::ReadFeatHdr()
{
    TgmSpreadSheetTableView* sheet = SettingsSheet();
    if (!sheet)
        return;
    // A future record repeats its own ID in its first word, so a different value means the body is
    // not what it claims to be.
    if (FReader->Words(0) != gmXLSFeatHdr)
        throw EgmSpreadSheetReaderError(uiFormat(sgmErrorInternal, {QStringLiteral("FeatHdr")}));
    if (FReader->Words(gmXLSFeatHdrTypeOffset) != gmXLSFeatureEnhancedProtection)
        return;
    if (FReader->Bytes(gmXLSFeatHdrTypeOffset + 2) != 1)
        throw EgmSpreadSheetReaderError(uiFormat(sgmErrorInternal, {QStringLiteral("FeatHdr")}));
    // The fields follow one another from offset 12: the type word, a byte that must be 1 at 14,
    // this size at 15 and the flags at 19. Read as signed, 0xFFFFFFFF is -1 and is accepted like
    // 4; other sizes from 0 up carry no flags of this layout.
    const qint32 size = qint32(FReader->DWords(gmXLSFeatHdrTypeOffset + 3));
    if (size >= 0 && size != 4)
        return;
    // A set bit allows an action and a clear one forbids it: 0x0404 allows selecting locked cells
    // and formatting cells and nothing else in this list.
    const quint32 flags = FReader->DWords(gmXLSFeatHdrTypeOffset + 7);
    TgmSpreadSheetSheetProtectionOptions& options = *sheet->OptionsProtection();
    // Locked cells first: their selection depends on that of unlocked ones.
    options.SetAllowSelectUnlockedCells(flags & 0x4000);
    options.SetAllowSelectLockedCells(flags & 0x0400);
    options.SetAllowEditContainers(flags & 0x0001);
    options.SetAllowFormatCells(flags & 0x0004);
    options.SetAllowResizeColumns(flags & 0x0008);
    options.SetAllowResizeRows(flags & 0x0010);
    options.SetAllowInsertColumns(flags & 0x0020);
    options.SetAllowInsertRows(flags & 0x0040);
    options.SetAllowEditHyperlinks(flags & 0x0080);
    options.SetAllowDeleteColumns(flags & 0x0100);
    options.SetAllowDeleteRows(flags & 0x0200);
    options.SetAllowSort(flags & 0x0800);
}

// Settings that wait for the whole sheet: fit-to-page after Setup's scale.
void TgmSpreadSheetXLSReader::FinishSheet()
{
    if (FCurrentSheet && FFitToPage)
        FCurrentSheet->OptionsPrint()->Page().SetScaleMode(oppsmFitToPage);
    // Reset for every sheet, so that one without a WsBool or Window2 record does not inherit the
    // values of the sheet before it.
    FFitToPage = false;
    FFrozenPanes = false;
    FWindowTopRow = 0;
    FWindowLeftColumn = 0;
}

// ---------------------------------------------------------------------------
// Hyperlinks

void TgmSpreadSheetXLSReader::ReadHLink()
{
    TgmSpreadSheetTableView* sheet = SettingsSheet();
    if (!sheet)
        return;
    TRect area;
    area.Top = FReader->ReadWord();
    area.Bottom = FReader->ReadWord();
    area.Left = FReader->ReadWord();
    area.Right = FReader->ReadWord();
    // A reversed area, or one past the last column of the format, is dropped without a warning.
    if (area.Bottom < area.Top || area.Right < area.Left || area.Right > gmXLSMaxColumn)
        return;
    TgmBIFFHyperlinkHelper helper;
    bool loaded = false;
    // A hyperlink's record holds nothing else: when it is damaged, or names
    // a moniker this reader does not know, only that hyperlink is lost.
    try {
        // Reads on from the end of the area. A false result and an exception are treated alike:
        // one warning that names the top left cell.
        loaded = helper.LoadFromStream(*FReader);
    } catch (const EgmSpreadSheetReaderError&) {
        loaded = false;
    }
    if (!loaded) {
        DoError(uiFormat(sgmXLSWarningUnreadableHyperlink, {CellName(area.Top, area.Left)}), ssmtWarning);
        return;
    }
    // Stored rather than added to the sheet at once, because the tooltip comes in a later record;
    // the last field is empty until ReadHLinkTooltip fills it.
    FHyperlinks.push_back({sheet, area, helper.Value(), helper.HasDisplayText() ? helper.DisplayText() : QString(),
                           QString()});
}

void TgmSpreadSheetXLSReader::ReadHLinkTooltip()
{
    TgmSpreadSheetTableView* sheet = SettingsSheet();
    // A tooltip belongs to the hyperlink read last, so only the back of the list is compared, by
    // sheet here and by area below. If that hyperlink was dropped, the area normally differs and
    // the tooltip is passed over.
    if (!sheet || FHyperlinks.empty() || FHyperlinks.back().Sheet != sheet)
        return;
    // Skips the record ID that opens a future record; the area follows it directly.
    FReader->SetPosition(2);
    TRect area;
    area.Top = FReader->ReadWord();
    area.Bottom = FReader->ReadWord();
    area.Left = FReader->ReadWord();
    area.Right = FReader->ReadWord();
    if (area != FHyperlinks.back().Area)
        return;
    QString tip;
    // The tip has no length of its own: it takes all the bytes left in the record.
    TgmBIFFHyperlinkHelper::ReadUnicodeBytes(*FReader, quint32(FReader->Remaining()), tip);
    FHyperlinks.back().ScreenTip = tip;
}

void TgmSpreadSheetXLSReader::ApplyHyperlinks()
{
    // Each entry holds a bare pointer to its sheet, so the sheets must still exist when this runs.
    for (const THyperlinkInfo& info : FHyperlinks) {
        TgmSpreadSheetHyperlink* link = info.Sheet->Hyperlinks()->Add(info.Area);
        // The value first: a place in the workbook whose text the display
        // text repeats keeps no display text of its own.
        link->SetValue(info.Target);
        if (!info.DisplayText.isEmpty())
            link->SetDisplayText(info.DisplayText);
        if (!info.ScreenTip.isEmpty())
            link->SetScreenTip(info.ScreenTip);
    }
    // Emptied so that a further call does not add the same links twice.
    FHyperlinks.clear();
}
