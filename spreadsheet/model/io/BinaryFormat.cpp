/*
 * Saves a workbook to the native binary stream and loads it back. Writer and reader walk the same
 * sequence: header with version, properties, external links, style table, sheets, defined names,
 * hyperlinks. A field added or moved on one side therefore has to change on the other. The style
 * table precedes the sheets because columns, rows and cells store only positions in it. The writer
 * emits the current version, while the reader branches on the version from the header for fields
 * that older streams lack. A checked count, index or section tag that does not fit ends the load
 * with an exception.
 */
#include "spreadsheet/model/io/BinaryFormat.h"

#include "platform/Localizer.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/ContainerKinds.h"

#include "platform/Exception.h"
#include "platform/ScopeExit.h"
#include "platform/Stream.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRule.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRuleRegistry.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/styles/StyleHandleRef.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"

#include <QIODevice>
#include <cstring>

namespace {

// The class name under which worksheets are stored.
const QString TableViewClassName = QStringLiteral("TgmSpreadSheetTableView");

// Outline groups nest at most this deep in the model; a stream that claims
// deeper nesting is damaged (and must not drive the reader's recursion).
constexpr int MaxGroupDepth = 8;

// The smallest records, for the bounds of declared counts.
constexpr qint64 IntegerSize = 4;
constexpr qint64 WideStringMinSize = 4;
// index, style, visible, default size
constexpr qint64 TableItemMinSize = 4 + 4 + 1 + 1;
// column, style, data type
constexpr qint64 CellMinSize = 4 + 4 + 1;
// row index, cell count
constexpr qint64 RowMinSize = 4 + 4;
// start, finish, collapsed, child count
constexpr qint64 GroupMinSize = 4 + 4 + 1 + 4;

// The twelve sheet permissions in the order of the stream.
constexpr TgmSpreadSheetSheetProtectionPermission StoredPermissions[] = {
    sppDeleteColumns, sppDeleteRows,        sppResizeColumns,        sppEditContainers,
    sppEditHyperlinks, sppResizeRows,       sppFormatCells,          sppInsertColumns,
    sppInsertRows,    sppSelectLockedCells, sppSelectUnlockedCells,  sppSort};

} // namespace

// Judges a stream by its first twelve bytes: eight of signature, then the version as a
// little-endian 32-bit number. AVersion is set once the signature matches, even if the version is
// then refused; with another signature it keeps its old value.
bool gmSpreadSheetIsBinaryHeader(const QByteArray& AHeader, qint32& AVersion)
{
    // The size is tested first, as first(8) needs eight bytes to be there and the version needs
    // four more.
    if (AHeader.size() < 12 || QByteArrayView(AHeader).first(8) != QByteArrayView(gmSpreadSheetBinaryHeader, 8))
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(AHeader.constData()) + 8;
    // Put together byte by byte, so the result does not depend on the byte order of the machine:
    // 0E 00 00 00 gives 14.
    AVersion = qint32(quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24);
    // Refuses 0, negative numbers (top bit set in the stream) and versions newer than the one this
    // code writes.
    return AVersion >= 1 && AVersion <= gmSpreadSheetBinaryVersion;
}

// --- format ---------------------------------------------------------------------------

TgmSpreadSheetCustomFormatClass TgmSpreadSheetBinaryFormat::Class()
{
    // One constant instance stands for the format class; it is created at the first call and lives
    // until the program ends.
    static const TgmSpreadSheetBinaryFormat format;
    return &format;
}

bool TgmSpreadSheetBinaryFormat::CanReadFromStream(QIODevice& AStream) const
{
    // The stream has to be seekable: the probe puts the position back, so that a reader can start
    // at the same place afterwards. A stream with fewer than twelve bytes left gives a short
    // header, which is refused.
    const qint64 position = AStream.pos();
    const QByteArray header = AStream.read(12);
    AStream.seek(position);
    qint32 version = 0;
    return gmSpreadSheetIsBinaryHeader(header, version);
}

std::unique_ptr<TgmSpreadSheetFormatSettings> TgmSpreadSheetBinaryFormat::CreateFormatSettings() const
{
    return std::make_unique<TgmSpreadSheetFormatSettings>();
}

TgmSpreadSheetCustomReaderClass TgmSpreadSheetBinaryFormat::GetReader() const
{
    // A reader class is represented by the address of a function that creates the reader;
    // GetWriter does the same for the writer.
    return &gmCreateSpreadSheetReader<TgmSpreadSheetBinaryReader>;
}

TgmSpreadSheetCustomWriterClass TgmSpreadSheetBinaryFormat::GetWriter() const
{
    return &gmCreateSpreadSheetWriter<TgmSpreadSheetBinaryWriter>;
}

// --- writer -----------------------------------------------------------------------------

TgmSpreadSheetBinaryWriter::TgmSpreadSheetBinaryWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream)
    : TgmSpreadSheetCustomWriter(ASpreadSheet, AStream),
      FWriter(std::make_unique<TuiWriter>(AStream, quint32(gmSpreadSheetBinaryVersion), TuiWriter::wmBuffered))
{
}

TgmSpreadSheetBinaryWriter::~TgmSpreadSheetBinaryWriter() = default;

std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> TgmSpreadSheetBinaryWriter::CreateProgressHelper()
{
    // One stage, matching the single BeginStage of this writer in WriteSheets.
    return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 1);
}

void TgmSpreadSheetBinaryWriter::WriteData()
{
    // The order of these calls is the layout of the stream and has to match ReadData.
    // WriteCellStyles must run before WriteSheets, because it fills the table in which StyleIndex
    // looks up the positions.
    FWriter->WriteBuffer(gmSpreadSheetBinaryHeader, 8);
    FWriter->WriteInteger(gmSpreadSheetBinaryVersion);
    WriteProperties();
    WriteExternalLinks();
    WriteCellStyles();
    WriteSheets();
    WriteDefinedNames();
    WriteHyperlinks();
    // The writer works in buffered mode, so the bytes it still holds are pushed to the device
    // here.
    FWriter->Flush();
}

void TgmSpreadSheetBinaryWriter::WriteSectionTag()
{
    // A fixed mark at the start of a part. CheckSectionTag compares it on reading, so a reader
    // that has lost its place stops there instead of taking foreign bytes for data.
    FWriter->WriteCardinal(gmSpreadSheetBinarySectionTag);
}

void TgmSpreadSheetBinaryWriter::WritePassword(const TgmSpreadSheetCustomProtectionOptions& AOptions)
{
    // This is the form that ReadPassword expects from version 14 on.
    gmWriteProtectionInfo(*FWriter, AOptions.ProtectionInfo());
}

void TgmSpreadSheetBinaryWriter::WriteProperties()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    const TgmSpreadSheetOptionsView* view = book->OptionsView();
    WriteSectionTag();
    // The reader accepts only values from dts1900 to dtsDefault here, so a new date system has to
    // stay within that range or widen the check.
    FWriter->WriteInteger(view->DateTimeSystem());
    FWriter->WriteInteger(view->R1C1Reference() ? 1 : 0);
    FWriter->WriteBoolean(view->GridLines());
    FWriter->WriteBoolean(view->ShowFormulas());
    FWriter->WriteBoolean(view->ZeroValues());
    FWriter->WriteBoolean(view->Headers());
    FWriter->WriteBoolean(view->HorizontalScrollBar());
    FWriter->WriteBoolean(view->VerticalScrollBar());
    // The flag stands before the iteration options and the password after them. The reader keeps
    // the flag aside and applies it when the password is in place.
    FWriter->WriteBoolean(book->OptionsProtection()->Protected());
    FWriter->WriteBoolean(book->OptionsBehavior()->IterativeCalculation());
    FWriter->WriteInteger(book->OptionsBehavior()->IterativeCalculationMaxCount());
    FWriter->WriteBoolean(book->OptionsProtection()->AllowChangeStructure());
    WritePassword(*book->OptionsProtection());
    FWriter->WriteBoolean(book->PageControl()->Visible());
}

void TgmSpreadSheetBinaryWriter::WriteExternalLinks()
{
    TgmSpreadSheetExternalLinks* links = SpreadSheet()->ExternalLinks();
    WriteSectionTag();
    FWriter->WriteInteger(links->Count());
    // Of a link only the target is stored; the reader passes it to Add to make the link again.
    for (int i = 0; i < links->Count(); ++i)
        FWriter->WriteWideString(static_cast<TgmSpreadSheetExternalLink*>(links->GetItem(i))->Target());
}

void TgmSpreadSheetBinaryWriter::WriteCellStyles()
{
    // The file's style table: the default style first, then the styles that
    // columns, rows and cells use, in the order they are first met. Styles
    // nobody uses are not stored, and the order does not depend on where
    // the styles happen to live in memory, so that a document read back
    // writes the same bytes.
    FCellStyles.clear();
    // The two containers mirror each other: FCellStyles gives the handle at a position,
    // FCellStyleIndexes the position of a handle.
    FCellStyleIndexes.clear();
    FCellStyles.reserve(256);
    const auto add = [this](TgmSpreadSheetCellStyleHandle* AHandle) {
        // Null handles stay out, as StyleIndex answers 0 for them. A handle met again keeps the
        // position of its first appearance, so a style shared by a thousand cells is stored once.
        if (!AHandle || FCellStyleIndexes.contains(AHandle))
            return;
        // Taken before the push, the size is the position the handle is about to get: 0 for the
        // first handle, 1 for the second.
        FCellStyleIndexes.insert(AHandle, qint32(FCellStyles.size()));
        FCellStyles.push_back(AHandle);
    };
    // The default style has to come first: StyleIndex answers 0 for a missing handle, and the
    // reader makes record 0 the default style of the workbook.
    add(CellStyles()->DefaultStyle());
    TgmCustomSpreadSheet* book = SpreadSheet();
    for (int i = 0; i < book->SheetCount(); ++i) {
        auto* table = dynamic_cast<TgmSpreadSheetTableView*>(book->Sheets(i));
        if (!table)
            continue;
        // Column items, row items and cells are the places whose styles WriteTableItems and
        // WriteCells look up later. Anything else that stores a style position has to be collected
        // here too, or StyleIndex would give it the default.
        for (TgmSpreadSheetTableItems* items : {static_cast<TgmSpreadSheetTableItems*>(table->Columns()),
                                                static_cast<TgmSpreadSheetTableItems*>(table->Rows())})
            for (TgmSpreadSheetTableItem* item = items->First(); item; item = item->NextItem())
                add(item->StyleHandle());
        // The rectangle has columns as its horizontal and rows as its vertical coordinates, and
        // its corners are the highest indexes, so it covers the whole sheet.
        table->Rows()->ForEachCell(TRect(0, 0, gmSpreadSheetMaxColumnIndex, gmSpreadSheetMaxRowIndex),
                                   [&add](TgmSpreadSheetCell* ACell) { add(ACell->StyleHandle()); });
    }

    WriteSectionTag();
    FWriter->WriteInteger(qint32(FCellStyles.size()));
    for (const TgmSpreadSheetCellStyleHandle* handle : FCellStyles)
        handle->SaveToStream(*FWriter);
}

// Answers the position of a style in the table that WriteCellStyles filled, so it is of use only
// after that call. A null handle and a handle that is not in the table both give 0, the default
// style.
qint32 TgmSpreadSheetBinaryWriter::StyleIndex(const TgmSpreadSheetCellStyleHandle* AHandle) const
{
    if (!AHandle)
        return 0;
    return FCellStyleIndexes.value(AHandle, 0);
}

void TgmSpreadSheetBinaryWriter::WriteSheets()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    ProgressHelper()->BeginStage(book->SheetCount());
    WriteSectionTag();
    FWriter->WriteInteger(book->SheetCount());
    for (int i = 0; i < book->SheetCount(); ++i) {
        TgmSpreadSheetCustomView* sheet = book->Sheets(i);
        WriteSectionTag();
        FWriter->WriteWideString(TableViewClassName);
        FWriter->WriteWideString(sheet->Caption());
        FWriter->WriteBoolean(sheet->Visible());
        if (auto* table = dynamic_cast<TgmSpreadSheetTableView*>(sheet))
            WriteTableView(table);
        WriteFloatingObjects(dynamic_cast<TgmSpreadSheetTableView*>(sheet));
        ProgressHelper()->NextTask();
    }
    // The active sheet follows the sheets, because the reader can activate a sheet only when it
    // has been created.
    FWriter->WriteInteger(book->ActiveSheetIndex());
    ProgressHelper()->EndStage();
}

// Writes a count, then for each object its class name, its own record and a flag. A null view or a
// view without containers gives a count of 0 and nothing more.
void TgmSpreadSheetBinaryWriter::WriteFloatingObjects(TgmSpreadSheetTableView* AView)
{
    const TgmSpreadSheetContainers* containers = AView ? AView->Containers() : nullptr;
    const int count = containers ? containers->Count() : 0;
    FWriter->WriteInteger(count);
    for (int i = 0; i < count; ++i) {
        const TgmSpreadSheetContainer* container = containers->Items(i);
        // The name precedes the record, as the reader has to create an object of the right class
        // before that object can load itself.
        FWriter->WriteWideString(container->GetClass().Name);
        container->SaveToStream(*FWriter, true);
        // False says that no hyperlink position follows. With true, the reader would take one more
        // integer from the stream.
        FWriter->WriteBoolean(false);
    }
}

void TgmSpreadSheetBinaryWriter::WriteTableView(TgmSpreadSheetTableView* AView)
{
    const TgmSpreadSheetTableViewOptions* options = AView->Options();
    const TgmSpreadSheetSheetProtectionOptions* protection = AView->OptionsProtection();
    // The column goes first here, while FreezePanes takes the row first. The reader keeps both
    // numbers until the sheet is filled.
    FWriter->WriteInteger(AView->FrozenColumn());
    FWriter->WriteInteger(AView->FrozenRow());
    FWriter->WriteInteger(options->ZoomFactor());
    // These options can also be left at their default, which a boolean could not express, so they
    // are stored as integers.
    FWriter->WriteInteger(options->GridLines());
    FWriter->WriteInteger(options->ShowFormulas());
    FWriter->WriteInteger(options->ZeroValues());
    FWriter->WriteInteger(options->DefaultColumnWidth());
    FWriter->WriteInteger(options->DefaultRowHeight());
    FWriter->WriteInteger(options->Headers());
    FWriter->WriteInteger(options->HorizontalScrollBar());
    // The protection flag sits between the two scroll bar options, and ReadTableView picks it up
    // at this very place.
    FWriter->WriteBoolean(protection->Protected());
    FWriter->WriteInteger(options->VerticalScrollBar());
    FWriter->WriteInteger(options->RightToLeftLayout());
    // The flags carry no names: a permission is known only by its place in StoredPermissions.
    // Reordering that array would give the permissions of existing files to the wrong actions.
    for (TgmSpreadSheetSheetProtectionPermission permission : StoredPermissions)
        FWriter->WriteBoolean(protection->GetPermission(permission));
    WritePassword(*protection);

    WriteTableItems(AView->Columns());
    WriteTableItems(AView->Rows());
    // Cells, merged areas and selection follow one another without section tags, so the counts
    // alone tell the reader where one ends and the next begins.
    WriteCells(AView);

    TgmSpreadSheetMergedCellList* merged = AView->MergedCells();
    FWriter->WriteInteger(merged->Count());
    for (TgmSpreadSheetMergedCell* cell = merged->First(); cell; cell = cell->Next())
        FWriter->WriteRect(cell->Area());

    const TgmSpreadSheetTableViewSelection* selection = AView->Selection();
    FWriter->WriteInteger(selection->Count());
    for (int i = 0; i < selection->Count(); ++i)
        FWriter->WriteRect(selection->Items(i));
    // Row before column. The focus follows the areas, and the reader attaches it to the last area
    // it adds.
    FWriter->WriteInteger(selection->FocusedRow());
    FWriter->WriteInteger(selection->FocusedColumn());

    WriteConditionalFormatting(AView);
    WritePrintOptions(*AView->OptionsPrint());
}

// Serves columns and rows alike. It writes the default size, the items that exist, the tree of
// outline groups and the hidden runs, in the order in which ReadTableItems takes them.
void TgmSpreadSheetBinaryWriter::WriteTableItems(TgmSpreadSheetTableItems* AItems)
{
    WriteSectionTag();
    FWriter->WriteInteger(AItems->DefaultSize());
    // The number of items is known only after the list has been walked, so a 0 holds the place of
    // the count and its position is remembered.
    const qint64 countPosition = FWriter->Position();
    FWriter->WriteInteger(0);
    qint32 count = 0;
    for (TgmSpreadSheetTableItem* item = AItems->First(); item; item = item->NextItem()) {
        FWriter->WriteInteger(item->Index());
        FWriter->WriteInteger(StyleIndex(item->StyleHandle()));
        FWriter->WriteBoolean(item->Visible());
        FWriter->WriteBoolean(item->DefaultSize());
        // The size is present only for an item that departs from the default, so a record takes 11
        // bytes without it and 15 with it. The flag before it tells the reader which.
        if (!item->DefaultSize())
            FWriter->WriteInteger(item->StoredSize());
        FWriter->WriteBoolean(item->CustomSize());
        ++count;
    }
    // Goes back to fill in the count and then returns to the end, or the next part would overwrite
    // the items. With the count at 100 and three items of default size, the end is 100 + 4 + 33 =
    // 137; 3 is written at 100 and writing goes on at 137.
    const qint64 end = FWriter->Position();
    FWriter->SetPosition(countPosition);
    FWriter->WriteInteger(count);
    FWriter->SetPosition(end);

    WriteSectionTag();
    // The root has no record of its own. Only the number of its children and the children are
    // written, and the reader hangs them under the root of the new sheet.
    const TgmSpreadSheetTableItemGroup* root = AItems->Groups()->Root();
    FWriter->WriteInteger(root->Count());
    for (int i = 0; i < root->Count(); ++i)
        WriteGroup(root->Items(i));

    // A run is stored as its first and last index, both included, so item 5 hidden alone is the
    // pair 5, 5.
    const auto& runs = AItems->HiddenRuns().Runs();
    FWriter->WriteInteger(qint32(runs.size()));
    for (const auto& run : runs) {
        FWriter->WriteInteger(run.Start);
        FWriter->WriteInteger(run.Finish);
    }
}

// Writes a group ahead of its children, each record ending in the number of children that follow.
// ReadGroups depends on this order to rebuild the tree, as the stream holds no reference to a
// parent.
void TgmSpreadSheetBinaryWriter::WriteGroup(const TgmSpreadSheetTableItemGroup* AGroup)
{
    // The model nests groups at most eight deep: the recursion is bounded.
    FWriter->WriteInteger(AGroup->StartIndex());
    FWriter->WriteInteger(AGroup->FinishIndex());
    FWriter->WriteBoolean(const_cast<TgmSpreadSheetTableItemGroup*>(AGroup)->GetCollapsedByUser());
    FWriter->WriteInteger(AGroup->Count());
    for (int i = 0; i < AGroup->Count(); ++i)
        WriteGroup(AGroup->Items(i));
}

// Writes the cells row by row, with two counts that are known only afterwards: the cells of a row,
// filled in when the row ends, and the rows, filled in at the very end.
void TgmSpreadSheetBinaryWriter::WriteCells(TgmSpreadSheetTableView* AView)
{
    const qint64 rowCountPosition = FWriter->Position();
    FWriter->WriteInteger(0);
    qint32 rowCount = 0;
    // The rows that hold cells (the rows' own state is written with the
    // row items).
    AView->Rows()->ForEachRowCells(0, gmSpreadSheetMaxRowIndex, [&](TgmSpreadSheetTableRowCells& ACells) {
        FWriter->WriteInteger(ACells.RowIndex());
        // This position belongs to the current row, unlike rowCountPosition, which stays the same
        // during the whole walk.
        const qint64 cellCountPosition = FWriter->Position();
        FWriter->WriteInteger(0);
        qint32 cellCount = 0;
        ACells.ForEach([&](TgmSpreadSheetCell* cell) {
            FWriter->WriteInteger(cell->ColumnIndex());
            FWriter->WriteInteger(StyleIndex(cell->StyleHandle()));
            // The cell writes its own part, starting with the data type, after the column and
            // style written here; LoadFromStream takes that part back.
            cell->SaveToStream(*FWriter);
            ++cellCount;
        });
        // The count of this row is settled before the next row starts. Without the return to the
        // end, the next row would be written over the cells just stored.
        const qint64 end = FWriter->Position();
        FWriter->SetPosition(cellCountPosition);
        FWriter->WriteInteger(cellCount);
        FWriter->SetPosition(end);
        ++rowCount;
    });
    const qint64 end = FWriter->Position();
    FWriter->SetPosition(rowCountPosition);
    FWriter->WriteInteger(rowCount);
    FWriter->SetPosition(end);
}

// Writes each rule as tag, class name, length and body. The length lets a reader step over a rule
// whose class it does not know.
void TgmSpreadSheetBinaryWriter::WriteConditionalFormatting(TgmSpreadSheetTableView* AView)
{
    TgmSpreadSheetConditionalFormatting* formatting = AView->ConditionalFormatting();
    WriteSectionTag();
    FWriter->WriteInteger(formatting->RuleCount());
    for (int i = 0; i < formatting->RuleCount(); ++i) {
        const TgmSpreadSheetCustomConditionalFormattingRule* rule = formatting->Rules(i);
        WriteSectionTag();
        // The reader looks this name up in the rule registry, so a renamed class would no longer
        // be found in files already written.
        FWriter->WriteWideString(rule->RuleClassName());
        // The length counts from its own first byte to the end of the record.
        const qint64 lengthPosition = FWriter->Position();
        FWriter->WriteInteger(0);
        rule->SaveToStream(*FWriter);
        const qint64 end = FWriter->Position();
        FWriter->SetPosition(lengthPosition);
        // The four bytes of the length count too: a rule body of 20 bytes gives 24, and a reader
        // that skips the rule moves on by 24 - 4 = 20.
        FWriter->WriteInteger(qint32(end - lengthPosition));
        FWriter->SetPosition(end);
    }
}

// Writes the page setup as one flat record without section tags. ReadPrintOptions has to follow it
// field by field, with the same order and the same widths.
void TgmSpreadSheetBinaryWriter::WritePrintOptions(const TgmSpreadSheetTableViewOptionsPrint& AOptions)
{
    const auto& headerFooter = AOptions.HeaderFooter();
    // Enumerations and three-state options take one byte in this record, while WriteTableView
    // stores its three-state options as integers.
    FWriter->WriteByte(headerFooter.AlignWithMargins());
    FWriter->WriteByte(headerFooter.ScaleWithDocument());
    // The six texts are told apart by their order only: common, even pages, first page, with the
    // footer before the header in each pair. The reader lists them the same way.
    for (const auto* text : {&headerFooter.CommonFooter(), &headerFooter.CommonHeader(), &headerFooter.EvenPagesFooter(),
                             &headerFooter.EvenPagesHeader(), &headerFooter.FirstPageFooter(),
                             &headerFooter.FirstPageHeader()}) {
        FWriter->WriteWideString(text->LeftSection());
        FWriter->WriteWideString(text->CenterSection());
        FWriter->WriteWideString(text->RightSection());
        FWriter->WriteBoolean(text->Assigned());
    }
    const auto& page = AOptions.Page();
    FWriter->WriteInteger(qint32(page.FirstPageNumber()));
    FWriter->WriteInteger(qint32(page.FitToHeight()));
    FWriter->WriteInteger(qint32(page.FitToWidth()));
    FWriter->WriteByte(page.Orientation());
    FWriter->WriteInteger(page.Scale());
    FWriter->WriteByte(page.ScaleMode());
    const auto& margins = page.Margins();
    // The order is footer, header, bottom, left, right, top. The values are narrowed to 32-bit
    // floats, so digits beyond that precision do not survive saving.
    for (double margin : {margins.Footer(), margins.Header(), margins.Bottom(), margins.Left(), margins.Right(),
                          margins.Top()})
        FWriter->WriteSingle(float(margin));
    FWriter->WriteBoolean(margins.Assigned());
    FWriter->WriteInteger(page.Paper().SizeID());
    FWriter->WriteSingle(float(page.Paper().CustomSize().X()));
    FWriter->WriteSingle(float(page.Paper().CustomSize().Y()));
    FWriter->WriteBoolean(page.Paper().Assigned());
    // Column breaks first, then row breaks, each as a count followed by that many indexes.
    for (const auto* breaks : {&AOptions.Pagination().ColumnPageBreaks(), &AOptions.Pagination().RowPageBreaks()}) {
        FWriter->WriteInteger(breaks->Count());
        for (quint32 index : *breaks)
            FWriter->WriteInteger(qint32(index));
    }
    const auto& printing = AOptions.Printing();
    FWriter->WriteByte(printing.BlackAndWhite());
    FWriter->WriteByte(quint8(printing.Copies()));
    FWriter->WriteByte(printing.Draft());
    FWriter->WriteByte(printing.HorizontalCentered());
    FWriter->WriteByte(printing.PageOrder());
    FWriter->WriteByte(printing.VerticalCentered());
    const auto& source = AOptions.Source();
    // A rectangle is written even when it is not in use; the flag after it says whether it is.
    // That keeps the size of this part fixed.
    FWriter->WriteRect(source.Area().Rect());
    FWriter->WriteBoolean(source.Area().Assigned());
    FWriter->WriteByte(source.CellComments());
    FWriter->WriteRect(source.ColumnsToRepeat().Rect());
    FWriter->WriteBoolean(source.ColumnsToRepeat().Assigned());
    FWriter->WriteRect(source.RowsToRepeat().Rect());
    FWriter->WriteBoolean(source.RowsToRepeat().Assigned());
    FWriter->WriteByte(source.ErrorIndication());
    FWriter->WriteByte(source.GridLines());
    FWriter->WriteByte(source.Headers());
}

void TgmSpreadSheetBinaryWriter::WriteDefinedNames()
{
    TgmSpreadSheetDefinedNames* names = SpreadSheet()->DefinedNames();
    // The names follow the sheets, so that the sheets exist by the time the names are read.
    WriteSectionTag();
    FWriter->WriteInteger(names->Count());
    for (int i = 0; i < names->Count(); ++i)
        names->GetItem(i)->SaveToStream(*FWriter);
}

// Writes the hyperlink lists of the sheets one after another, without a section tag or a sheet
// index. The reader pairs them with the sheets by walking the sheets in the same order.
void TgmSpreadSheetBinaryWriter::WriteHyperlinks()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    for (int i = 0; i < book->SheetCount(); ++i)
        if (auto* table = dynamic_cast<TgmSpreadSheetTableView*>(book->Sheets(i)))
            table->Hyperlinks()->SaveToStream(*FWriter);
}

// --- reader -----------------------------------------------------------------------------

TgmSpreadSheetBinaryReader::TgmSpreadSheetBinaryReader(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream)
    : TgmSpreadSheetCustomReader(ASpreadSheet, AStream), FReader(std::make_unique<TuiReader>(AStream))
{
}

TgmSpreadSheetBinaryReader::~TgmSpreadSheetBinaryReader() = default;

std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> TgmSpreadSheetBinaryReader::CreateProgressHelper()
{
    // Two stages, matching the BeginStage calls in ReadCellStyles and ReadSheets.
    return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 2);
}

// Does not return on any path. Callers can use it as the whole body of a failed check and rely on
// the checked value in the lines after it.
void TgmSpreadSheetBinaryReader::Corrupted()
{
    DoError(sgmErrorDocumentIsCorrupted.Text(), ssmtError);
    // DoError raises unless errors are ignored; a damaged stream cannot be
    // read on in any case.
    throw EgmSpreadSheetReaderError(sgmErrorDocumentIsCorrupted.Text());
}

void TgmSpreadSheetBinaryReader::CheckSectionTag()
{
    if (FReader->ReadCardinal() != gmSpreadSheetBinarySectionTag)
        Corrupted();
}

// Reads a count and refuses one that the rest of the stream cannot hold, before memory is reserved
// for it. AMinSize is the smallest size of one record: with 100 bytes left and records of at least
// 8, a count of 12 passes (96) and 13 is refused (104).
qint32 TgmSpreadSheetBinaryReader::ReadCount(qint64 AMinSize)
{
    const qint32 count = FReader->ReadInteger();
    // The product is formed in 64 bits, as a large count times the record size would overflow a
    // 32-bit integer.
    if (count < 0 || qint64(count) * AMinSize > FReader->Remaining())
        Corrupted();
    return count;
}

// Turns a stored position into a style handle. ReadCellStyles must have filled the table, as the
// positions count the records of that part.
TgmSpreadSheetCellStyleHandle* TgmSpreadSheetBinaryReader::ReadStyle()
{
    const qint32 index = FReader->ReadInteger();
    // The index comes straight from the stream, and the subscript of a vector makes no range check
    // of its own.
    uiCheckIndex(index, qint64(FCellStyles.size()));
    return FCellStyles[size_t(index)];
}

void TgmSpreadSheetBinaryReader::ReadData()
{
    // Takes at most what the stream still holds, so a stream of five bytes yields a short header
    // that the check refuses.
    const QByteArray header = FReader->ReadBytes(std::min<qint64>(12, FReader->Remaining()));
    qint32 version = 0;
    if (!gmSpreadSheetIsBinaryHeader(header, version))
        DoError(sgmErrorUnsupportedDocumentFormat.Text(), ssmtError);
    // Has to be set before the first part is read, because the methods below ask the reader for
    // the version to decide which fields are there.
    FReader->SetVersion(quint32(version));
    // Cells receive this list when they load. References are resolved at the end of ReadData,
    // since a formula can refer to a sheet or a name that comes later in the stream.
    FFormulaRefs = std::make_unique<TgmSpreadSheetFormulaAsTextInfoList>(SpreadSheet());
    FFormulaRefs->SetDocumentLoad(true);
    ReadProperties();
    ReadExternalLinks();
    ReadCellStyles();
    ReadSheets();
    ReadDefinedNames();
    ReadHyperlinks();
    // By now sheets, names and hyperlinks are loaded, so the references gathered in the list have
    // their targets to be matched with.
    FFormulaRefs->ResolveReferences();
    FFormulaRefs->Clear();
}

void TgmSpreadSheetBinaryReader::ReadPassword(TgmSpreadSheetCustomProtectionOptions& AOptions)
{
    // Streams from version 14 on hold the form that gmWriteProtectionInfo writes; earlier ones
    // hold the plain form. Callers ask for a password only above version 8.
    if (FReader->Version() >= 14)
        AOptions.SetProtectionInfo(gmReadProtectionInfo(*FReader));
    else
        AOptions.SetProtectionInfo(gmReadPlainProtectionInfo(*FReader));
}

void TgmSpreadSheetBinaryReader::ReadProperties()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    TgmSpreadSheetOptionsView* view = book->OptionsView();
    CheckSectionTag();
    const qint32 dateSystem = FReader->ReadInteger();
    // Checked before the cast, which would turn any number into a date system without complaint.
    if (dateSystem < dts1900 || dateSystem > dtsDefault)
        Corrupted();
    view->SetDateTimeSystem(TgmSpreadSheetDateTimeSystem(dateSystem));
    view->SetR1C1Reference(FReader->ReadInteger() != 0);
    // In versions 1 and 2 the part ends after the reference style. The options in this block then
    // keep the values that the workbook already has.
    if (FReader->Version() > 2) {
        view->SetGridLines(FReader->ReadBoolean());
        view->SetShowFormulas(FReader->ReadBoolean());
        view->SetZeroValues(FReader->ReadBoolean());
        view->SetHeaders(FReader->ReadBoolean());
        view->SetHorizontalScrollBar(FReader->ReadBoolean());
        view->SetVerticalScrollBar(FReader->ReadBoolean());
        // Only kept for now. Protection is switched on below, once the structure option and the
        // password have been set.
        const bool isProtected = FReader->ReadBoolean();
        book->OptionsBehavior()->SetIterativeCalculation(FReader->ReadBoolean());
        book->OptionsBehavior()->SetIterativeCalculationMaxCount(FReader->ReadInteger());
        if (FReader->Version() > 8) {
            book->OptionsProtection()->SetAllowChangeStructure(FReader->ReadBoolean());
            ReadPassword(*book->OptionsProtection());
        }
        book->OptionsProtection()->SetProtected(isProtected);
    }
    // Older streams leave the tab bar shown.
    book->PageControl()->SetVisible(FReader->Version() < 15 || FReader->ReadBoolean());
}

void TgmSpreadSheetBinaryReader::ReadExternalLinks()
{
    CheckSectionTag();
    const qint32 count = ReadCount(WideStringMinSize);
    for (qint32 i = 0; i < count; ++i)
        SpreadSheet()->ExternalLinks()->Add(FReader->ReadWideString());
}

// Rebuilds the style table that ReadStyle indexes. It adds one entry for each record in stream
// order, since the positions stored with items and cells count exactly those records.
void TgmSpreadSheetBinaryReader::ReadCellStyles()
{
    TgmSpreadSheetCellStyles* styles = CellStyles();
    CheckSectionTag();
    // A style record has at least a byte per part.
    const qint32 count = ReadCount(4);
    ProgressHelper()->BeginStage(count);
    FCellStyles.clear();
    FCellStyles.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        TgmSpreadSheetCellStyleHandle* handle = styles->CreateStyleFromStream(*FReader);
        // The first record is the workbook's default style: cells without a
        // style of their own show it.
        if (i == 0) {
            SpreadSheet()->DefaultCellStyle()->SetHandle(handle);
            // Position 0 gets the handle that the collection now reports as its default, not the
            // one just read, so that items and cells stored with 0 point to the default style
            // itself.
            handle = styles->DefaultStyle();
        }
        FCellStyles.push_back(handle);
        ProgressHelper()->NextTask();
    }
    ProgressHelper()->EndStage();
}

// Creates the sheets in stream order and fills each completely before the next. ReadHyperlinks
// later relies on this order to find the sheet of each list.
void TgmSpreadSheetBinaryReader::ReadSheets()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    CheckSectionTag();
    // tag, class name, caption, visible
    const qint32 count = ReadCount(4 + WideStringMinSize * 2 + 1);
    ProgressHelper()->BeginStage(count);
    for (qint32 i = 0; i < count; ++i) {
        CheckSectionTag();
        const QString className = FReader->ReadWideString();
        const QString caption = FReader->ReadWideString();
        const bool visible = FReader->ReadBoolean();
        if (className != TableViewClassName)
            DoError(sgmErrorUnsupportedSheetType.Text(), ssmtError);
        // A caption that a sheet of the document already has would make
        // AddSheet answer that sheet: the document is damaged.
        if (book->GetSheetByName(caption))
            Corrupted();
        // The cast holds because the caption was checked to be new and AddSheet is told to create
        // a TgmSpreadSheetTableView.
        auto* view = static_cast<TgmSpreadSheetTableView*>(book->AddSheet(caption, &TgmSpreadSheetTableView::Create));
        view->SetVisible(visible);
        ReadTableView(view);
        ReadFloatingObjects(view);
        ProgressHelper()->NextTask();
    }
    const qint32 active = FReader->ReadInteger();
    // An index out of range is passed over and the workbook keeps the active sheet it has; it is
    // not treated as damage.
    if (active >= 0 && active < book->SheetCount())
        book->SetActiveSheetIndex(active);
    ProgressHelper()->EndStage();
}

// Fills a new sheet in the order of WriteTableView. Fields that a version lacks are left out by
// the version checks, so the sheet keeps the values it was created with.
void TgmSpreadSheetBinaryReader::ReadTableView(TgmSpreadSheetTableView* AView)
{
    TgmSpreadSheetTableViewOptions* options = AView->Options();
    TgmSpreadSheetSheetProtectionOptions* protection = AView->OptionsProtection();
    const auto readDefaultBoolean = [this] {
        const qint32 value = FReader->ReadInteger();
        // An integer outside bFalse to bDefault means that the reader is out of step with the
        // stream or the stream is damaged.
        if (value < bFalse || value > bDefault)
            Corrupted();
        return TgmDefaultBoolean(value);
    };
    const qint32 frozenColumn = FReader->ReadInteger();
    const qint32 frozenRow = FReader->ReadInteger();
    options->SetZoomFactor(FReader->ReadInteger());
    options->SetGridLines(readDefaultBoolean());
    options->SetShowFormulas(readDefaultBoolean());
    options->SetZeroValues(readDefaultBoolean());
    if (FReader->Version() > 2) {
        options->SetDefaultColumnWidth(FReader->ReadInteger());
        options->SetDefaultRowHeight(FReader->ReadInteger());
        options->SetHeaders(readDefaultBoolean());
        options->SetHorizontalScrollBar(readDefaultBoolean());
        // Kept until the permissions and the password are in place, as for the workbook in
        // ReadProperties.
        const bool isProtected = FReader->ReadBoolean();
        options->SetVerticalScrollBar(readDefaultBoolean());
        // The field exists from version 13 on and lies before the permissions, so the check has to
        // stand before theirs.
        if (FReader->Version() > 12)
            options->SetRightToLeftLayout(readDefaultBoolean());
        if (FReader->Version() > 8) {
            // The flags are read in stream order but set from the last place to the first, hence
            // the array. Going down from 11, the loop reaches sppSelectUnlockedCells at 10 before
            // sppSelectLockedCells at 9.
            bool permissions[std::size(StoredPermissions)];
            for (bool& permission : permissions)
                permission = FReader->ReadBoolean();
            // Unlocked cells first: selecting locked cells needs them.
            for (size_t i = std::size(StoredPermissions); i-- > 0;)
                protection->SetPermission(StoredPermissions[i], permissions[i]);
            ReadPassword(*protection);
        }
        protection->SetProtected(isProtected);
    }

    ReadTableItems(AView->Columns());
    ReadTableItems(AView->Rows());
    ReadCells(AView);
    ReadMergedCells(AView);
    ReadSelection(AView);
    // Conditional formatting is in the stream from version 6 on, print options from version 12 on.
    if (FReader->Version() > 5)
        ReadConditionalFormatting(AView);
    if (FReader->Version() > 11)
        ReadPrintOptions(*AView->OptionsPrint());
    // Panes last: they are checked against the sheet's sizes.
    AView->FreezePanes(frozenRow, frozenColumn);
}

void TgmSpreadSheetBinaryReader::ReadTableItems(TgmSpreadSheetTableItems* AItems)
{
    CheckSectionTag();
    AItems->SetDefaultSize(FReader->ReadInteger());
    const qint32 count = ReadCount(TableItemMinSize);
    // The limit differs between columns and rows, so it is asked of the collection and then used
    // for items and hidden runs alike.
    const qint32 maxIndex = AItems->GetMaxItemIndex();
    for (qint32 i = 0; i < count; ++i) {
        const qint32 index = FReader->ReadInteger();
        if (index < 0 || index > maxIndex)
            Corrupted();
        // The fields are gathered in a state and applied in one call when the record has been read
        // in full.
        TgmSpreadSheetTableItem::TState state;
        state.StyleHandle.Reset(ReadStyle());
        state.Visible = FReader->ReadBoolean();
        state.DefaultSize = FReader->ReadBoolean();
        // The size field is absent for an item of default size; reading it regardless would shift
        // the rest of the stream by four bytes.
        if (!state.DefaultSize)
            state.Size = FReader->ReadInteger();
        // Version 1 has no such flag, so there an item with a size of its own counts as custom.
        state.CustomSize = FReader->Version() > 1 ? FReader->ReadBoolean() : !state.DefaultSize;
        AItems->CreateItem(index)->RestoreState(state);
    }
    // Outline groups are in the stream from version 5 on, behind a section tag of their own.
    if (FReader->Version() > 4) {
        CheckSectionTag();
        ReadGroups(AItems);
    }
    if (FReader->Version() >= 14) {
        // Each run takes eight bytes, two integers for its first and last index.
        const qint32 runCount = ReadCount(8);
        std::vector<TgmSpreadSheetTableItemHiddenRuns::TRun> runs;
        runs.reserve(size_t(runCount));
        for (qint32 i = 0; i < runCount; ++i) {
            const qint32 start = FReader->ReadInteger();
            const qint32 finish = FReader->ReadInteger();
            // A run of a single item, with start equal to finish, is valid, and so is one that
            // ends at maxIndex itself.
            if (start < 0 || finish < start || finish > maxIndex)
                Corrupted();
            runs.push_back({start, finish});
        }
        // Without runs the visibility that came with the items is left as it is.
        if (!runs.empty())
            AItems->RestoreHiddenRuns(0, maxIndex, runs);
    }
}

// Rebuilds the group tree from records stored parent first. The stack has one level for each
// parent whose children are being read. For a root with one child that has two children of its
// own, it goes from (root, 1) to (root, 0), (child, 2), then counts the second level down to 0 and
// empties.
void TgmSpreadSheetBinaryReader::ReadGroups(TgmSpreadSheetTableItems* AItems)
{
    TgmSpreadSheetTableItemGroups* groups = AItems->Groups();
    const qint32 maxIndex = AItems->GetMaxItemIndex();
    groups->BeginUpdate();
    // Ends the update on a normal return and also when Corrupted throws halfway through the tree.
    TuiScopeExit endUpdate([groups] { groups->EndUpdate(); });
    // Depth-first with an explicit stack: (parent, children left to read).
    struct TLevel
    {
        TgmSpreadSheetTableItemGroup* Parent;
        qint32 Left;
    };
    std::vector<TLevel> stack{{groups->Root(), ReadCount(GroupMinSize)}};
    while (!stack.empty()) {
        // The children of this parent are complete, so reading goes on with the next child of the
        // level below, if any is left.
        if (stack.back().Left == 0) {
            stack.pop_back();
            continue;
        }
        // Counted down before the push further down, after which back() would be the level of the
        // new group.
        --stack.back().Left;
        const qint32 start = FReader->ReadInteger();
        const qint32 finish = FReader->ReadInteger();
        const bool collapsed = FReader->ReadBoolean();
        const qint32 children = ReadCount(GroupMinSize);
        if (start < 0 || finish < start || finish > maxIndex)
            Corrupted();
        TgmSpreadSheetTableItemGroup* group = stack.back().Parent->AddChild(start, finish);
        // AddChild answers null when it does not take the range under this parent; the children
        // that follow would then have nowhere to go.
        if (!group)
            Corrupted();
        group->SetCollapsedByUser(collapsed);
        if (children > 0) {
            // The root takes one level too, so the stack size equals the depth of the group just
            // read. A group at depth 8 may exist but may not have children.
            if (int(stack.size()) >= MaxGroupDepth)
                Corrupted();
            stack.push_back({group, children});
        }
    }
}

void TgmSpreadSheetBinaryReader::ReadCells(TgmSpreadSheetTableView* AView)
{
    TgmSpreadSheetStates& state = SpreadSheet()->State();
    state.Include(sssReadingCells);
    // Clears the state again when a damaged record throws, or the workbook would stay marked as
    // reading cells.
    TuiScopeExit leave([&state] { state.Exclude(sssReadingCells); });
    // Only rows that hold cells are stored, so each carries its index: a sheet whose single cell
    // is in row 500 has a count of 1 here. The loop counters are not positions in the sheet.
    const qint32 rowCount = ReadCount(RowMinSize);
    for (qint32 r = 0; r < rowCount; ++r) {
        const qint32 row = FReader->ReadInteger();
        if (row < 0 || row > gmSpreadSheetMaxRowIndex)
            Corrupted();
        const qint32 cellCount = ReadCount(CellMinSize);
        for (qint32 c = 0; c < cellCount; ++c) {
            const qint32 column = FReader->ReadInteger();
            if (column < 0 || column > gmSpreadSheetMaxColumnIndex)
                Corrupted();
            TgmSpreadSheetCellStyleHandle* style = ReadStyle();
            // Row and column have been checked by now, so CreateCell gets only positions inside
            // the sheet.
            TgmSpreadSheetCell* cell = AView->CreateCell(row, column);
            cell->SetStyleHandle(style);
            cell->LoadFromStream(*FReader, FFormulaRefs.get());
        }
    }
}

void TgmSpreadSheetBinaryReader::ReadMergedCells(TgmSpreadSheetTableView* AView)
{
    const qint32 count = ReadCount(gmStreamRectSize);
    for (qint32 i = 0; i < count; ++i)
        AView->MergedCells()->Add(FReader->ReadRect());
}

void TgmSpreadSheetBinaryReader::ReadSelection(TgmSpreadSheetTableView* AView)
{
    TgmSpreadSheetTableViewSelection* selection = AView->Selection();
    const qint32 count = ReadCount(gmStreamRectSize);
    // The areas and the focus are read and checked in full before the selection is touched, so a
    // damaged record leaves it as it was.
    std::vector<TRect> areas;
    areas.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        const TRect area = FReader->ReadRect();
        // The corners are the first and last cell of the area. Left equal to Right is therefore a
        // single column, and the limits are the highest indexes, not the counts.
        if (area.Left < 0 || area.Top < 0 || area.Right < area.Left || area.Bottom < area.Top ||
            area.Right > gmSpreadSheetMaxColumnIndex || area.Bottom > gmSpreadSheetMaxRowIndex)
            Corrupted();
        areas.push_back(area);
    }
    // With -1 an area is added without a stored focus. Streams before version 14 have none, so
    // both values stay -1 for them.
    qint32 focusedRow = -1;
    qint32 focusedColumn = -1;
    if (FReader->Version() >= 14) {
        focusedRow = FReader->ReadInteger();
        focusedColumn = FReader->ReadInteger();
        if (focusedRow < -1 || focusedRow > gmSpreadSheetMaxRowIndex || focusedColumn < -1 ||
            focusedColumn > gmSpreadSheetMaxColumnIndex)
            Corrupted();
    }
    // The return comes only after the focus has been read, because those two integers are in the
    // stream even when there are no areas. The new sheet keeps the selection it has.
    if (areas.empty())
        return;
    selection->BeginUpdate();
    TuiScopeExit endUpdate([selection] { selection->EndUpdate(); });
    selection->Clear();
    for (size_t i = 0; i < areas.size(); ++i) {
        const bool last = i + 1 == areas.size();
        // The areas are added as with the Ctrl key held, so that each joins the ones before it.
        // Only the last one gets the stored focus.
        selection->Add(areas[i], {ssCtrl}, last ? focusedRow : -1, last ? focusedColumn : -1);
    }
}

void TgmSpreadSheetBinaryReader::ReadConditionalFormatting(TgmSpreadSheetTableView* AView)
{
    TgmSpreadSheetConditionalFormatting* formatting = AView->ConditionalFormatting();
    CheckSectionTag();
    // tag, class name, length
    const qint32 count = ReadCount(4 + WideStringMinSize + 4);
    AView->BeginUpdate();
    // Closes the update also when a damaged rule throws, so that BeginUpdate is not left without
    // its counterpart.
    TuiScopeExit endUpdate([AView] { AView->EndUpdate(); });
    for (qint32 i = 0; i < count; ++i) {
        CheckSectionTag();
        const QString className = FReader->ReadWideString();
        // Taken before the length is read, because the length counts from its own first byte.
        const qint64 start = FReader->Position();
        const qint32 length = FReader->ReadInteger();
        // The length covers its own four bytes, so it cannot be below 4. Those bytes have been
        // read by now, which is why only length - 4 is compared with the rest of the stream.
        if (length < 4 || length - 4 > FReader->Remaining())
            Corrupted();
        const TgmSpreadSheetConditionalFormattingRuleClass* ruleClass =
            TgmSpreadSheetConditionalFormattingRuleRegistry::Instance().Find(className);
        // An unknown rule class is no error: its body is skipped and the next rule starts at the
        // right place.
        if (!ruleClass) {
            FReader->Skip(length - 4);
            continue;
        }
        TgmSpreadSheetCustomConditionalFormattingRule* rule = formatting->Add(*ruleClass);
        rule->LoadFromStream(*FReader);
        // A rule must consume exactly its own record.
        if (FReader->Position() != start + length)
            Corrupted();
    }
}

void TgmSpreadSheetBinaryReader::ReadPrintOptions(TgmSpreadSheetTableViewOptionsPrint& AOptions)
{
    // AMax is the highest value of the enumeration concerned. The check comes before the casts
    // below, which accept any number.
    const auto readEnum = [this](quint8 AMax) {
        const quint8 value = FReader->ReadByte();
        if (value > AMax)
            Corrupted();
        return value;
    };
    const auto readDefaultBoolean = [&] { return TgmDefaultBoolean(readEnum(bDefault)); };
    auto& headerFooter = AOptions.HeaderFooter();
    headerFooter.SetAlignWithMargins(readDefaultBoolean());
    headerFooter.SetScaleWithDocument(readDefaultBoolean());
    for (auto* text : {&headerFooter.CommonFooter(), &headerFooter.CommonHeader(), &headerFooter.EvenPagesFooter(),
                       &headerFooter.EvenPagesHeader(), &headerFooter.FirstPageFooter(),
                       &headerFooter.FirstPageHeader()}) {
        text->SetLeftSection(FReader->ReadWideString());
        text->SetCenterSection(FReader->ReadWideString());
        text->SetRightSection(FReader->ReadWideString());
        // Set after the three sections, so that the stored flag has the last word.
        text->SetAssigned(FReader->ReadBoolean());
    }
    auto& page = AOptions.Page();
    page.SetFirstPageNumber(quint32(FReader->ReadInteger()));
    // Read into locals first, since the order of the stream is not the order in which the values
    // have to be set.
    const qint32 fitToHeight = FReader->ReadInteger();
    const qint32 fitToWidth = FReader->ReadInteger();
    const auto orientation = TgmSpreadSheetTableViewOptionsPrintPageOrientation(readEnum(oppoPortrait));
    const qint32 scale = FReader->ReadInteger();
    const auto scaleMode = TgmSpreadSheetTableViewOptionsPrintPageScaleMode(readEnum(oppsmFitToPage));
    // The scaling setters switch the scale mode: the stored mode comes last.
    page.SetFitToHeight(quint32(std::max(fitToHeight, 0)));
    // A negative number becomes 0; converted directly, -1 would turn into 4294967295 pages.
    page.SetFitToWidth(quint32(std::max(fitToWidth, 0)));
    page.SetScale(scale);
    page.SetOrientation(orientation);
    page.SetScaleMode(scaleMode);
    auto& margins = page.Margins();
    // The places follow the writer: footer, header, bottom, left, right, top. The setters below
    // depend on that order.
    float values[6];
    for (float& value : values)
        value = FReader->ReadSingle();
    const bool marginsAssigned = FReader->ReadBoolean();
    margins.SetFooter(values[0]);
    margins.SetHeader(values[1]);
    margins.SetBottom(values[2]);
    margins.SetLeft(values[3]);
    margins.SetRight(values[4]);
    margins.SetTop(values[5]);
    margins.SetAssigned(marginsAssigned);
    auto& paper = page.Paper();
    const qint32 sizeID = FReader->ReadInteger();
    const float x = FReader->ReadSingle();
    const float y = FReader->ReadSingle();
    // The flag is applied after the size ID and the custom size, like the other assigned flags in
    // this method.
    const bool paperAssigned = FReader->ReadBoolean();
    paper.SetSizeID(sizeID);
    paper.CustomSize().SetPoint(QPointF(x, y));
    paper.SetAssigned(paperAssigned);
    for (auto* breaks : {&AOptions.Pagination().ColumnPageBreaks(), &AOptions.Pagination().RowPageBreaks()}) {
        breaks->Clear();
        // The count is bounded by the bytes left, four for each index, so the reserve below cannot
        // be larger than the stream justifies.
        const qint32 count = ReadCount(IntegerSize);
        std::vector<quint32> items;
        items.reserve(size_t(count));
        for (qint32 i = 0; i < count; ++i)
            items.push_back(quint32(FReader->ReadInteger()));
        breaks->Assign(items);
    }
    auto& printing = AOptions.Printing();
    printing.SetBlackAndWhite(readDefaultBoolean());
    printing.SetCopies(FReader->ReadByte());
    printing.SetDraft(readDefaultBoolean());
    printing.SetHorizontalCentered(readDefaultBoolean());
    printing.SetPageOrder(TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder(readEnum(opppOverThenDown)));
    printing.SetVerticalCentered(readDefaultBoolean());
    auto& source = AOptions.Source();
    // Reads a rectangle with its flag and sets the flag last, so that it holds the stored value
    // whatever setting the rectangle does.
    const auto readRect = [this](TgmSpreadSheetTableViewOptionsPrintRect& ARect) {
        const TRect rect = FReader->ReadRect();
        const bool assigned = FReader->ReadBoolean();
        ARect.SetRect(rect);
        ARect.SetAssigned(assigned);
    };
    readRect(source.Area());
    source.SetCellComments(TgmSpreadSheetTableViewOptionsPrintSourceCellComments(readEnum(psccNone)));
    readRect(source.ColumnsToRepeat());
    readRect(source.RowsToRepeat());
    source.SetErrorIndication(TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication(readEnum(pseiNA)));
    source.SetGridLines(readDefaultBoolean());
    source.SetHeaders(readDefaultBoolean());
}

void TgmSpreadSheetBinaryReader::ReadFloatingObjects(TgmSpreadSheetTableView* AView)
{
    // class name, anchor type, version, two anchors
    const qint32 count = ReadCount(WideStringMinSize + 4 + 2 * 17);
    for (qint32 i = 0; i < count; ++i) {
        // The class is found by the name that the writer took from GetClass(). Unlike a
        // conditional formatting rule, an object record carries no length here, so an unknown
        // class cannot be skipped.
        const TgmSpreadSheetContainerClass* containerClass =
            gmSpreadSheetFindContainerClass(FReader->ReadWideString());
        if (!containerClass)
            DoError(sgmErrorUnsupportedSheetType.Text(), ssmtError);
        // The object joins the sheet's containers first and then loads its own record from the
        // stream.
        TgmSpreadSheetContainer* container = AView->Containers()->Add(*containerClass);
        container->LoadFromStream(*FReader, true);
        // An object's hyperlink travels inside its record; the position in
        // the sheet's list that may follow is not needed.
        if (FReader->Version() > 6 && FReader->ReadBoolean())
            FReader->ReadInteger();
    }
}

void TgmSpreadSheetBinaryReader::ReadDefinedNames()
{
    CheckSectionTag();
    // At least nine bytes for each name; the collection reads the records itself, in stored order.
    const qint32 count = ReadCount(WideStringMinSize + 4 + 1);
    for (qint32 i = 0; i < count; ++i)
        SpreadSheet()->DefinedNames()->AddFromStream(*FReader);
}

void TgmSpreadSheetBinaryReader::ReadHyperlinks()
{
    // Streams up to version 6 end before this part, so there is nothing left to read.
    if (FReader->Version() <= 6)
        return;
    // The stream does not say how many lists there are: it is one for each table view, in the
    // order in which ReadSheets created the sheets.
    TgmCustomSpreadSheet* book = SpreadSheet();
    for (int i = 0; i < book->SheetCount(); ++i)
        if (auto* table = dynamic_cast<TgmSpreadSheetTableView*>(book->Sheets(i)))
            table->Hyperlinks()->LoadFromStream(*FReader);
}
