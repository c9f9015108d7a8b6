/*
 * Writes a sheet area as lines of plain text in two passes over the cells. The first pass measures
 * display texts and keeps the longest length per column; the second, run by the base class, hands
 * each position to WriteCell, which pads from those lengths or puts a separator between cells.
 * Both passes take their text from CellLineText, so measured and written lengths agree. The writer
 * holds its own copy of the settings, and the sheet writer copies them again when constructed, so
 * later changes to the writer's settings don't reach it.
 */
#include "spreadsheet/formats/text/TXTFormat.h"

#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <algorithm>

namespace {
// The gap that follows every padded cell.
const QString CellGap = QStringLiteral("  ");

// A cell's display text on one line: a line break inside a cell would end
// the row in the file, so each one (CR LF, CR or LF) becomes a space.
QString CellLineText(TgmSpreadSheetCell* ACell)
{
    TgmSpreadSheetTransientDisplayValue shown(ACell);
    QString text = ACell->DisplayText();
    if (text.contains(u'\r') || text.contains(u'\n')) {
        // The pair goes first, so "a\r\nb" becomes "a b" with one space; replacing single
        // characters first would leave two.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(u'\r', u' ').replace(u'\n', u' ');
    }
    return text;
}

int DisplayLength(TgmSpreadSheetCell* ACell)
{
    return int(CellLineText(ACell).size());
}
} // namespace

const TgmSpreadSheetTXTFormatSettings& gmSpreadSheetTXTGlobalSettings()
{
    static const TgmSpreadSheetTXTFormatSettings settings;
    return settings;
}

// --- writer --------------------------------------------------------------------------------

TgmSpreadSheetTXTWriter::TgmSpreadSheetTXTWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream)
    : TgmSpreadSheetCustomTextFormatWriter(ASpreadSheet, AStream), FSettings(gmSpreadSheetTXTGlobalSettings())
{
}

std::unique_ptr<TgmSpreadSheetCustomTextFormatTableViewWriter>
TgmSpreadSheetTXTWriter::CreateTableViewWriter(TgmSpreadSheetTableView* AView, const TRect& AArea)
{
    return std::make_unique<TgmSpreadSheetTXTTableViewWriter>(this, AView, AArea);
}

TgmSpreadSheetTextEncoding TgmSpreadSheetTXTWriter::GetEncoding() const
{
    // An encoding set by the caller wins; the fallback applies when the optional is empty.
    return FSettings.Encoding.value_or(TgmSpreadSheetTextEncoding::UTF16LE());
}

// --- sheet writer --------------------------------------------------------------------------

TgmSpreadSheetTXTTableViewWriter::TgmSpreadSheetTXTTableViewWriter(TgmSpreadSheetTXTWriter* AOwner,
                                                                   TgmSpreadSheetTableView* AView, const TRect& AArea)
    : TgmSpreadSheetCustomTextFormatTableViewWriter(AOwner, AView, AArea), FSettings(AOwner->Settings())
{
    SetEnumBlankCellsInTheEndOfLine(true);
}

void TgmSpreadSheetTXTTableViewWriter::Execute()
{
    FMemorySavingMode = SpreadSheet()->State().Contains(sssExporting);
    // Must finish before the base class writes the first row, because WriteCell reads
    // FColumnWidths.
    CalculateColumnWidths();
    TgmSpreadSheetCustomTextFormatTableViewWriter::Execute();
}

void TgmSpreadSheetTXTTableViewWriter::CalculateColumnWidths()
{
    TgmSpreadSheetTableView* view = View();
    const TRect used = view->Dimensions();
    // Indexed by sheet column, not by offset in the area: cells used up to column 5 and an area
    // ending at 8 give 9 entries. Assigning also clears the widths of an earlier run.
    FColumnWidths.assign(size_t(std::max(used.Right, Area().Right) + 1), 0);
    TgmSpreadSheetMergedCellList* merged = view->MergedCells();
    // Measures the whole used range, so a long text outside the exported rows still widens its
    // column.
    view->ForEachCell(used, [&](TgmSpreadSheetCell* ACell) {
        const int row = ACell->RowIndex(), column = ACell->ColumnIndex();
        const int length = DisplayLength(ACell);
        ReleaseCellCaches(ACell);
        const TgmSpreadSheetMergedCell* area = merged->FindCell(row, column);
        if (!area) {
            FColumnWidths[size_t(column)] = std::max(FColumnWidths[size_t(column)], length);
            return;
        }
        // Only the top-left cell of a merged area counts, shared out evenly.
        const TRect& r = area->Area();
        if (r.Left != column || r.Top != row)
            return;
        // Integer division drops the remainder: 10 characters over 3 columns count as 3 for each.
        const int share = length / (r.Right - r.Left + 1);
        // A merged area may reach past the last measured column, hence the second bound.
        for (int c = r.Left; c <= r.Right && c < int(FColumnWidths.size()); ++c)
            FColumnWidths[size_t(c)] = std::max(FColumnWidths[size_t(c)], share);
    });
}

void TgmSpreadSheetTXTTableViewWriter::WriteCell(int ARowIndex, int AColumnIndex, TgmSpreadSheetCell* ACell)
{
    Q_UNUSED(ARowIndex);
    TgmSpreadSheetStreamWriter* writer = StreamWriter();
    writer->Write(FSettings.BeginString);
    qsizetype length = 0;
    if (ACell) {
        const QString text = CellLineText(ACell);
        length = text.size();
        writer->Write(text);
    }
    writer->Write(FSettings.EndString);
    if (!FSettings.Separator.isEmpty()) {
        // The area's last column gets no separator, so columns 0 to 2 have two between them.
        if (AColumnIndex < Area().Right)
            writer->Write(FSettings.Separator);
        return;
    }
    writer->Write(CellGap);
    const qsizetype width = AColumnIndex < int(FColumnWidths.size()) ? FColumnWidths[size_t(AColumnIndex)] : 0;
    // With width 8, "abc" gets the two-space gap and 5 more spaces, 10 characters in all. A merged
    // text longer than its share gets just the gap.
    if (width > length)
        writer->Write(QString(width - length, u' '));
}

// --- format --------------------------------------------------------------------------------

const TgmSpreadSheetTXTFormat* TgmSpreadSheetTXTFormat::Class()
{
    static const TgmSpreadSheetTXTFormat format;
    return &format;
}

bool TgmSpreadSheetTXTFormat::CanReadFromStream(QIODevice& AStream) const
{
    Q_UNUSED(AStream);
    return false;
}

TgmSpreadSheetCustomWriterClass TgmSpreadSheetTXTFormat::GetWriter() const
{
    return &gmCreateSpreadSheetWriter<TgmSpreadSheetTXTWriter>;
}
