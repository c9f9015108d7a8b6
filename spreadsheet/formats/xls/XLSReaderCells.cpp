/*
 * Turns the cell, row, column and merge records of an XLS sheet into model cells, sizes, styles
 * and outline groups. The record methods take their fields from FReader by byte offset, and the
 * cell ones go through PlaceCell, which gives null when the cell has no place. Formulas span
 * several records, so state is kept between calls: FLastFormulaCell waits for the text of a string
 * result, while FPendingShared and FSharedFormulas tie member cells to their group through the
 * anchor's key. Formula text is handed to FFormulas, apart from the cached value stored in the
 * cell. Default sizes have to be set before the row and column records, which compare their own
 * sizes with them.
 */
#include "platform/Localizer.h"
#include "spreadsheet/formats/xls/XLSReader.h"

#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSTypes.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/formats/FormatUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// BIFF8 sheets end at row 65,535 and column 255; cells a damaged file puts
// past them are passed over.
// A formula's cached value with these two high bytes is not a number.
constexpr quint16 gmXLSFormulaValueSpecial = 0xFFFF;

// The row fills the high 16 bits and the column the low 16, so row 2, column 3 gives 0x00020003.
// The formula cells and the group's record must build the same key to find one another.
quint32 AnchorKey(int ARow, int AColumn) { return (quint32(ARow) << 16) | quint32(AColumn & 0xFFFF); }

// Both edges belong to the area, as in the file's ranges.
bool AreaHolds(const TRect& AArea, int ARow, int AColumn)
{
    return ARow >= AArea.Top && ARow <= AArea.Bottom && AColumn >= AArea.Left && AColumn <= AArea.Right;
}

// Outline levels of rows and columns (three bits: the format allows seven
// levels).
constexpr quint16 gmXLSRowOutlineLevelMask = 0x07;

} // namespace

// Returns null without a current sheet or past the sheet's limits, so callers test the result
// before storing a value.
TgmSpreadSheetCell* TgmSpreadSheetXLSReader::PlaceCell(int ARow, int AColumn, int AStyle)
{
    TgmSpreadSheetTableView* sheet = SettingsSheet();
    if (!sheet || ARow > gmXLSMaxRow || AColumn > gmXLSMaxColumn)
        return nullptr;
    return sheet->Rows()->RowCells(ARow)->AppendLoadedCell(AColumn, CellStyle(AStyle));
}

TgmSpreadSheetCell* TgmSpreadSheetXLSReader::PlaceCell()
{
    return PlaceCell(FReader->Words(0), FReader->Words(2), FReader->Words(4));
}

void TgmSpreadSheetXLSReader::ReadBlank()
{
    PlaceCell();
}

void TgmSpreadSheetXLSReader::ReadMulBlank()
{
    const int row = FReader->Words(0);
    const int first = FReader->Words(2);
    // Row, first column and last column take three words; the rest are style indexes. A 12-byte
    // record gives 12 / 2 - 3 = 3 cells, with styles at offsets 4, 6 and 8. A record too short for
    // a style gives no cells.
    const int count = FRecordReader->Size() / 2 - 3;
    for (int i = 0; i < count; ++i)
        PlaceCell(row, first + i, FReader->Words(4 + 2 * i));
}

void TgmSpreadSheetXLSReader::ReadNumber()
{
    if (TgmSpreadSheetCell* cell = PlaceCell())
        cell->SetLoadedFloat(FReader->Doubles(6));
}

void TgmSpreadSheetXLSReader::ReadRK()
{
    if (TgmSpreadSheetCell* cell = PlaceCell())
        cell->SetLoadedFloat(FReader->ReadRKValue(6));
}

void TgmSpreadSheetXLSReader::ReadMulRk()
{
    const int row = FReader->Words(0);
    const int first = FReader->Words(2);
    // Six bytes go to the row and the two column numbers, then six to a cell: a style word and a
    // four-byte RK value. A 24-byte record holds 3 cells, with styles at 4, 10 and 16 and values
    // at 6, 12 and 18.
    const int count = (FRecordReader->Size() - 6) / 6;
    for (int i = 0; i < count; ++i)
        if (TgmSpreadSheetCell* cell = PlaceCell(row, first + i, FReader->Words(4 + 6 * i)))
            cell->SetLoadedFloat(FReader->ReadRKValue(6 + 6 * i));
}

void TgmSpreadSheetXLSReader::ReadBoolErr()
{
    TgmSpreadSheetCell* cell = PlaceCell();
    if (!cell)
        return;
    const quint8 value = FReader->Bytes(6);
    // Byte 7 tells how byte 6 is meant: as an error code when nonzero, else as a boolean.
    if (FReader->Bytes(7))
        cell->SetAsError(gmXLSErrorCode(value));
    else
        cell->SetAsBoolean(value != 0);
}

void TgmSpreadSheetXLSReader::ReadLabel()
{
    TgmSpreadSheetCell* cell = PlaceCell();
    if (!cell)
        return;
    FReader->SetPosition(6);
    const int length = FReader->ReadWord();
    const quint8 options = FReader->ReadByte();
    const QString text = FReader->ReadString(options, length);
    // An RString carries its formatting runs after the text.
    if (FRecordReader->RecordID() == gmXLSRecordRString && FReader->Remaining() >= 2) {
        std::vector<TgmXLSStringRun> runs;
        FReader->ReadRuns(FReader->ReadWord(), runs);
        cell->SetAsSharedString(AddRichString(text, runs));
        return;
    }
    cell->SetAsSharedString(AddSharedString(text));
}

void TgmSpreadSheetXLSReader::ReadLabelSst()
{
    const quint32 index = FReader->DWords(6);
    // The index is tested before the cell is placed and before FStrings is indexed with it.
    Check(index < FStrings.size(), uiFormat(sgmXLSErrorStringIndex, {QString::number(index)}));
    if (TgmSpreadSheetCell* cell = PlaceCell())
        cell->SetAsSharedString(FStrings[index]);
}

void TgmSpreadSheetXLSReader::ReadFormulaValue(TgmSpreadSheetCell* ACell)
{
    // Forgetting the former formula's cell keeps a later String record from overwriting it when
    // this result is not a string.
    FLastFormulaCell = nullptr;
    // Offset 12 is the top word of the eight-byte value at 6. When it is the special mark, byte 6
    // gives the kind of result and byte 8 a boolean or error code.
    if (FReader->Words(12) != gmXLSFormulaValueSpecial) {
        ACell->SetLoadedFloat(FReader->Doubles(6));
        return;
    }
    switch (FReader->Bytes(6)) {
    case gmXLSResultString:
        // The text follows in a String record.
        FLastFormulaCell = ACell;
        break;
    case gmXLSResultBoolean:
        ACell->SetAsBoolean(FReader->Bytes(8) != 0);
        break;
    case gmXLSResultError:
        ACell->SetAsError(gmXLSErrorCode(FReader->Bytes(8)));
        break;
    default:
        break;
    }
}

void TgmSpreadSheetXLSReader::ReadString()
{
    if (!FLastFormulaCell || !SettingsSheet())
        return;
    TgmSpreadSheetCell* cell = FLastFormulaCell;
    // Cleared once used, so a second String record in a row changes nothing.
    FLastFormulaCell = nullptr;
    cell->SetAsSharedString(AddSharedString(FReader->ReadUnicodeString()));
}

void TgmSpreadSheetXLSReader::ReadFormula()
{
    const int row = FReader->Words(0);
    const int column = FReader->Words(2);
    TgmSpreadSheetCell* cell = PlaceCell();
    if (!cell)
        return;
    // The cached value is stored before the formula is parsed, so the cell keeps it even if the
    // formula proves unreadable.
    ReadFormulaValue(cell);
    const int size = FReader->Words(20);
    FReader->SetPosition(22);
    int anchorRow = 0;
    int anchorColumn = 0;
    if (TgmXLSFormulaReader::IsExpReference(*FReader, size, anchorRow, anchorColumn)) {
        // A member of a shared or array formula: the group's record names
        // the anchor; only cells that point at it join the group.
        const quint32 key = AnchorKey(anchorRow, anchorColumn);
        const auto shared = FSharedFormulas.constFind(key);
        if (shared != FSharedFormulas.constEnd()) {
            if (AreaHolds(shared->Area, row, column))
                FFormulas->AddDependent(cell, shared->Master);
        } else {
            // The group is not known yet, so the cell waits under the anchor's key until
            // ReadSharedFormula or ReadArray takes the list. ReadArray records no shared group, so
            // array members read after it end up here too and keep their cached values.
            FPendingShared[key].push_back(cell);
        }
        return;
    }
    QString text;
    TgmXLSFormulaReader reader(*this, *FReader, TgmXLSFormulaReader::TMode::Cell, row, column);
    if (!reader.Read(size, text)) {
        UnreadableFormula(row, column);
        return;
    }
    FFormulas->Add(cell, u'=' + text, TRect(-1, -1, -1, -1), false, false);
}

void TgmSpreadSheetXLSReader::ReadArray()
{
    // Rows are words and columns single bytes: words 4 and 9 with bytes 1 and 3 mean rows 4 to 9,
    // columns 1 to 3.
    const TRect area(FReader->Bytes(4), FReader->Words(0), FReader->Bytes(5), FReader->Words(2));
    const quint32 key = AnchorKey(area.Top, area.Left);
    // Taking the list also removes it, so the waiting cells are dropped even when the formula
    // cannot be read.
    const std::vector<TgmSpreadSheetCell*> members = FPendingShared.take(key);
    const int size = FReader->Words(12);
    FReader->SetPosition(14);
    QString text;
    TgmXLSFormulaReader reader(*this, *FReader, TgmXLSFormulaReader::TMode::Cell, area.Top, area.Left);
    if (!reader.Read(size, text)) {
        UnreadableFormula(area.Top, area.Left);
        return;
    }
    TgmSpreadSheetCell* anchor = SettingsSheet() ? SettingsSheet()->GetCell(area.Top, area.Left) : nullptr;
    // The formula goes to the anchor alone, with the whole area, and just when the anchor's own
    // Formula record pointed at this group. Other members keep their cached values.
    if (anchor && std::find(members.begin(), members.end(), anchor) != members.end())
        FFormulas->Add(anchor, u'=' + text, area, false, true);
}

void TgmSpreadSheetXLSReader::ReadSharedFormula()
{
    const TRect area(FReader->Bytes(4), FReader->Words(0), FReader->Bytes(5), FReader->Words(2));
    const quint32 key = AnchorKey(area.Top, area.Left);
    const std::vector<TgmSpreadSheetCell*> members = FPendingShared.take(key);
    const int size = FReader->Words(8);
    FReader->SetPosition(10);
    QString text;
    TgmXLSFormulaReader reader(*this, *FReader, TgmXLSFormulaReader::TMode::Shared, area.Top, area.Left);
    if (!reader.Read(size, text)) {
        UnreadableFormula(area.Top, area.Left);
        return;
    }
    // The group's text is written for its anchor; the first member holds the
    // record the others repeat.
    int master = -1;
    for (TgmSpreadSheetCell* cell : members) {
        // A cell that names this anchor but lies outside the area does not join; it keeps its
        // cached value.
        if (!AreaHolds(area, cell->RowIndex(), cell->ColumnIndex()))
            continue;
        if (master < 0) {
            // The point is column then row, and it is the area's corner even when the first member
            // is another cell, because the text was read relative to that corner.
            FFormulas->Add(cell, QPoint(area.Left, area.Top), TRect(-1, -1, -1, -1), false, false, u'=' + text);
            // The index is that of the formula just added, so it must be taken before anything
            // else is added to FFormulas.
            master = FFormulas->Count() - 1;
        } else {
            FFormulas->AddDependent(cell, master);
        }
    }
    // Later Formula records find the group here and join through AddDependent. With no master
    // there is nothing to join, so the group is not recorded.
    if (master >= 0)
        FSharedFormulas.insert(key, {area, master});
}

int TgmSpreadSheetXLSReader::RowHeightToPixels(int ATwips) const
{
    // A twip is a twentieth of a point: 300 twips are 15 points.
    return TgmValueUnitsHelper::PointsToPixels(ATwips / 20.0);
}

void TgmSpreadSheetXLSReader::ReadRow()
{
    const int index = FReader->Words(0);
    TgmSpreadSheetTableView* sheet = SettingsSheet();
    if (!sheet)
        return;
    const quint16 options = FReader->Words(12);
    const bool hidden = options & 0x20;
    const bool custom = options & 0x40;
    const bool formatted = options & 0x80;
    // Done before the early return below, since a row with nothing but an outline level still has
    // to join its group.
    ApplyOutline(*sheet->Rows(), index, index, options & gmXLSRowOutlineLevelMask,
                 options & gmXLSRowCollapsed);
    // A height that follows the row's content is taken too, not as the
    // row's own: the rows are fitted again once the load ends, and until
    // then the objects placed by their cells meet the rows the file was
    // saved with.
    const int height = RowHeightToPixels(FReader->Words(6) & 0x7FFF);
    const bool fitted = !custom && height > 0 && height != sheet->Rows()->DefaultSize();
    // A row that differs in nothing from the default gets no item of its own.
    if (!hidden && !custom && !formatted && !fitted)
        return;
    TgmSpreadSheetTableRow* row = sheet->Rows()->CreateItem(index);
    if (custom || fitted)
        row->SetSize(height);
    // The custom mark is cleared after SetSize, on the state as it stands then, so the height
    // stays but does not count as set by hand.
    if (fitted) {
        TgmSpreadSheetTableItem::TState state = row->GetState();
        state.CustomSize = false;
        row->RestoreState(state);
    }
    if (formatted)
        if (TgmSpreadSheetCellStyleHandle* style = CellStyle(FReader->Words(14) & 0x0FFF))
            row->SetStyleHandle(style);
    if (hidden)
        row->SetVisible(false);
}

void TgmSpreadSheetXLSReader::ReadColInfo()
{
    TgmSpreadSheetTableView* sheet = SettingsSheet();
    if (!sheet)
        return;
    const int first = FReader->Words(0);
    // Cutting the range at the last column can leave it empty when the first lies beyond; then the
    // loop does not run and no outline is applied.
    const int last = std::min<int>(FReader->Words(2), gmXLSMaxColumn);
    const int width = FReader->Words(4);
    const int style = FReader->Words(6);
    const quint16 options = FReader->Words(8);
    const bool hidden = options & 0x01;
    // Widths are in 1/256 of a digit's width: 2560 with a 7-pixel digit gives 70 pixels.
    const int pixels = int(std::lround(double(width) * ColumnWidthHelper().MaxDigitWidth() / 256));
    // A column described for its style, outline or visibility carries the
    // sheet's default width without a width of its own; one set by hand
    // is flagged. A width that differs from the default is the column's
    // own either way (not every program sets the flag).
    const bool ownWidth = (options & gmXLSColumnWidthSet) || pixels != sheet->Columns()->DefaultSize();
    for (int index = first; index <= last; ++index) {
        TgmSpreadSheetTableColumn* column = sheet->Columns()->CreateItem(index);
        if (ownWidth)
            column->SetSize(pixels);
        // Index 15 sets no style on the column, nor does an index for which CellStyle gives null.
        if (style != 15 && CellStyle(style))
            column->SetStyleHandle(CellStyle(style));
        if (hidden)
            column->SetVisible(false);
    }
    // The column's level sits in bits 8 to 10, so options 0x0200 mean level 2.
    if (first <= last)
        ApplyOutline(*sheet->Columns(), first, last, (options >> 8) & gmXLSRowOutlineLevelMask,
                     options & gmXLSColumnCollapsed);
}

// File levels count from 1 and the helper's from 0, hence ALevel - 1. A collapsed flag belongs to
// the group ending just before AStart, one level deeper than the item itself: row 10 at level 0
// looks up row 9 at group level 0. That group must already exist from earlier records.
void TgmSpreadSheetXLSReader::ApplyOutline(TgmSpreadSheetTableItems& AItems, int AStart, int AFinish, int ALevel,
                                           bool ACollapsed)
{
    if (ALevel > 0)
        TgmSpreadSheetOutlineHelper::IncreaseOutlineLevelTo(AItems, AStart, ALevel - 1, AFinish);
    // The row or column after a collapsed group carries the flag for it.
    if (AStart > 0 && ACollapsed)
        if (TgmSpreadSheetTableItemGroup* group = AItems.Groups()->FindAtLevel(AStart - 1, ALevel))
            group->SetCollapsedByUser(true);
}

void TgmSpreadSheetXLSReader::ReadDefColWidth()
{
    // Whole characters here, with one pixel added for each: 8 characters at 7 pixels give 64.
    if (SettingsSheet())
        SettingsSheet()->Columns()->SetDefaultSize(FReader->Words(0) * (ColumnWidthHelper().MaxDigitWidth() + 1));
}

void TgmSpreadSheetXLSReader::ReadStandardWidth()
{
    // Sets the same default as ReadDefColWidth but from 1/256 units, so whichever record is read
    // last holds.
    if (SettingsSheet())
        SettingsSheet()->Columns()->SetDefaultSize(
            int(std::lround(double(FReader->Words(0)) * ColumnWidthHelper().MaxDigitWidth() / 256)));
}

void TgmSpreadSheetXLSReader::ReadDefaultRowHeight()
{
    if (SettingsSheet())
        SettingsSheet()->Rows()->SetDefaultSize(RowHeightToPixels(FReader->Words(2)));
}

void TgmSpreadSheetXLSReader::ReadMergeCells()
{
    TgmSpreadSheetTableView* sheet = SettingsSheet();
    if (!sheet)
        return;
    const int count = FReader->ReadWord();
    for (int i = 0; i < count; ++i) {
        TRect area;
        // ReadRef8 stands first so that the position moves on past areas that are not added. An
        // area of a single cell merges nothing and is passed over.
        if (FReader->ReadRef8(area) && (area.Top != area.Bottom || area.Left != area.Right))
            sheet->MergedCells()->Add(area);
    }
}
