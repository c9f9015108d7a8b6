/*
 * Copies a block of cells, or a single container, from a table view into a tagged byte stream and
 * pastes such a stream back at another cell. Copy trims the area to the used cells and gathers
 * each kind of content apart; SaveToStream then writes one section per kind. On the way back
 * LoadFromStream checks the sections, and Paste clears the destination before PasteArea spreads
 * the content. INFO must come first, since it sets the version the later sections are read with,
 * and CELS must precede the sections checked against its data area. A derived class reads an older
 * layout and shares the paste path.
 */
#include "spreadsheet/formats/text/NativeClipboardFormat.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "platform/Stream.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <QBuffer>
#include <algorithm>
#include <unordered_map>

const QString gmSpreadSheetNativeClipboardMimeType = QStringLiteral("application/x-gridmere-spreadsheet");
const QString gmSpreadSheetNativeClipboardFormatName = QStringLiteral("GMSpreadSheet");

namespace {

constexpr quint32 Tag(const char (&AText)[5])
{
    // The first letter takes the lowest byte: "INFO" gives 0x4F464E49, so a little-endian write
    // puts the four letters into the stream in reading order. The casts to quint8 keep a negative
    // char from spreading its sign over the higher bytes.
    return quint32(quint8(AText[0])) | quint32(quint8(AText[1])) << 8 | quint32(quint8(AText[2])) << 16 |
           quint32(quint8(AText[3])) << 24;
}

// These values are stored in the stream. Changing the letters makes existing data unreadable,
// because ReadSection passes over a tag it does not know without an error.
constexpr quint32 TagInfo = Tag("INFO");
constexpr quint32 TagCells = Tag("CELS");
constexpr quint32 TagMergedCells = Tag("MCEL");
constexpr quint32 TagColumnWidths = Tag("COLW");
constexpr quint32 TagArrayFormulas = Tag("ARRF");
constexpr quint32 TagContainers = Tag("CONS");
constexpr quint32 TagComments = Tag("COMM");
constexpr quint32 TagHyperlinks = Tag("HLNK");

// The oldest version whose cell and style records we read.
constexpr quint32 OldestVersion = 1;
// A stored column width beyond this is damage, not a width.
constexpr qint32 MaxColumnWidth = 65535;
// Bytes of a rectangle and of a cell record's head (offsets, style, length).
constexpr qint64 CellHeadSize = 16;
// Two 4-byte offsets, the rectangle of the link and at least one byte more. PasteHyperlinks tests
// this before each record, so a cut-off tail is reported before a link is added for it.
constexpr qint64 HyperlinkMinSize = 8 + gmStreamRectSize + 1;
// The record of an older layout that the reader of that layout does not
// expect from a current stream.
constexpr qint32 OldLayoutInfoKind = 2;
constexpr qint32 OldLayoutCommentsKind = 3;
// An info record of this version or later also carries the copy mode and the view's identifier.
// Only a version above it can be followed by a comments record.
constexpr qint32 OldLayoutCopyModeVersion = 3;

[[noreturn]] void ClipboardDataDamaged()
{
    throw EgmSpreadSheetReaderError(sgmErrorClipboardDataIsCorrupted.Text());
}

void Check(bool ACondition)
{
    // Unlike an assertion this test runs in every build, as the values it guards come from a
    // stream and not from this program.
    if (!ACondition)
        ClipboardDataDamaged();
}

// A count of records of at least AMinSize bytes each that the rest of the
// stream can hold.
qint32 ReadCount(TuiReader& AReader, qint64 AMinSize)
{
    // The product is taken in 64 bits. A count of 268435456 with 16-byte records needs 4294967296
    // bytes, which would wrap to 0 in 32 bits and pass the test. Callers can loop up to the count,
    // or allocate by it, without going far beyond the real data.
    const qint32 count = AReader.ReadInteger();
    Check(count >= 0 && qint64(count) * AMinSize <= AReader.Remaining());
    return count;
}

QByteArray ReadEmbedded(TuiReader& AReader)
{
    // With a minimum of one byte per record the count is simply a length, so it is known to fit
    // the rest of the stream before ReadBytes is asked for that much. A length of 0 gives an empty
    // array.
    const qint32 size = ReadCount(AReader, 1);
    return AReader.ReadBytes(size);
}

void WriteEmbedded(TuiWriter& AWriter, const QByteArray& AData)
{
    AWriter.WriteInteger(qint32(AData.size()));
    AWriter.WriteBytes(AData);
}

// A memory stream over bytes, for reading or for writing.
class TByteStream
{
public:
    // The buffer works directly on the caller's array and does not own it, so ABytes must outlive
    // this object and must not be changed elsewhere meanwhile.
    explicit TByteStream(QByteArray& ABytes, QIODevice::OpenMode AMode, quint32 AVersion) : FBuffer(&ABytes)
    {
        FBuffer.open(AMode);
        // Just one of the two is created, by the mode. Calling Reader() on a writing stream, or
        // Writer() on a reading one, would dereference a null pointer.
        if (AMode.testFlag(QIODevice::ReadOnly))
            FReader = std::make_unique<TuiReader>(&FBuffer, AVersion);
        else
            FWriter = std::make_unique<TuiWriter>(&FBuffer, AVersion);
    }
    TuiReader& Reader() { return *FReader; }
    TuiWriter& Writer() { return *FWriter; }

private:
    // Declared before the reader and the writer, so it is destroyed after them: both hold a
    // pointer to it.
    QBuffer FBuffer;
    std::unique_ptr<TuiReader> FReader;
    std::unique_ptr<TuiWriter> FWriter;
};

} // namespace

// --- array formulas ------------------------------------------------------------------------

void TgmSpreadSheetBinaryClipboardFormatArrayFormulaInfo::ReadData(TuiReader& AReader)
{
    // The fields come in the order in which WriteData puts them, so the two methods must change
    // together. Nothing is checked here; the list's ReadData tests the values once the whole
    // record has been read.
    FRowIndex = AReader.ReadInteger();
    FColumnIndex = AReader.ReadInteger();
    FAnchor = AReader.ReadPoint();
    FFormulaStr = AReader.ReadWideString();
    const int width = AReader.ReadInteger();
    const int height = AReader.ReadInteger();
    FAreaSize = QSize(width, height);
}

void TgmSpreadSheetBinaryClipboardFormatArrayFormulaInfo::WriteData(TuiWriter& AWriter) const
{
    AWriter.WriteInteger(FRowIndex);
    AWriter.WriteInteger(FColumnIndex);
    AWriter.WritePoint(FAnchor);
    AWriter.WriteWideString(FFormulaStr);
    AWriter.WriteInteger(FAreaSize.width());
    AWriter.WriteInteger(FAreaSize.height());
}

qint64 TgmSpreadSheetBinaryClipboardFormatArrayFormulasInfo::GetSize() const
{
    if (FItems.empty())
        return 0;
    // The 4 bytes are the item count that WriteData puts after the size. An empty list has size 0
    // and writes no count at all, which is how ReadData tells that nothing follows.
    qint64 result = 4;
    for (const auto& item : FItems)
        result += item.GetSize();
    return result;
}

void TgmSpreadSheetBinaryClipboardFormatArrayFormulasInfo::ReadData(TuiReader& AReader, const TRect& ADataArea)
{
    // The stored size only answers whether there are items. It is not used to skip or to limit the
    // reading.
    if (AReader.ReadInteger() <= 0)
        return;
    // 28 bytes is the least a record can take, which bounds the count even when every formula text
    // is empty.
    const qint32 count = ReadCount(AReader, 28);
    for (qint32 i = 0; i < count; ++i) {
        TgmSpreadSheetBinaryClipboardFormatArrayFormulaInfo item;
        item.ReadData(AReader);
        // The far edges are computed in 64 bits, because an offset and a size that are each valid
        // integers can overflow when added. At column 2 with width 3 the right edge is 2 + 3 - 1 =
        // 4, which must not exceed ADataArea.Right. ADataArea therefore has to start at (0, 0).
        const qint64 right = qint64(item.FColumnIndex) + item.FAreaSize.width() - 1;
        const qint64 bottom = qint64(item.FRowIndex) + item.FAreaSize.height() - 1;
        Check(item.FColumnIndex >= 0 && item.FRowIndex >= 0 && item.FAreaSize.width() > 0 &&
              item.FAreaSize.height() > 0 && right <= ADataArea.Right && bottom <= ADataArea.Bottom);
        // The anchor is a position on the source sheet, not an offset in the copied block, so it
        // is held to the limits of the sheet and not to the data area.
        Check(item.FAnchor.x() >= 0 && item.FAnchor.x() <= gmSpreadSheetMaxColumnIndex && item.FAnchor.y() >= 0 &&
              item.FAnchor.y() <= gmSpreadSheetMaxRowIndex);
        FItems.push_back(std::move(item));
    }
}

void TgmSpreadSheetBinaryClipboardFormatArrayFormulasInfo::WriteData(TuiWriter& AWriter) const
{
    AWriter.WriteInteger(qint32(GetSize()));
    if (FItems.empty())
        return;
    AWriter.WriteInteger(qint32(FItems.size()));
    for (const auto& item : FItems)
        item.WriteData(AWriter);
}

// --- native data -------------------------------------------------------------------------

TgmSpreadSheetTableViewClearCellsOptions
TgmSpreadSheetNativeClipboardFormatData::GetPasteFlags(TgmSpreadSheetClipboardPasteOptions AOptions)
{
    // Translates what will be pasted into what has to be cleared first. Hyperlinks are included
    // only when content and styles come together: values alone give just ccoValues, while formulas
    // with styles give ccoStyles, ccoValues and ccoHyperlinks.
    TgmSpreadSheetTableViewClearCellsOptions result;
    if (AOptions.Contains(cpoComments))
        result.Include(ccoComments);
    if (AOptions.Contains(cpoStyles))
        result.Include(ccoStyles);
    if (AOptions.Contains(cpoValues) || AOptions.Contains(cpoFormulas)) {
        result.Include(ccoValues);
        if (AOptions.Contains(cpoStyles))
            result.Include(ccoHyperlinks);
    }
    return result;
}

void TgmSpreadSheetNativeClipboardFormatData::Copy(const TRect& AArea, TgmSpreadSheetContainer* AContainer,
                                                   TgmSpreadSheetTableView& AView,
                                                   TgmSpreadSheetClipboardCopyMode AMode)
{
    FMode = AMode;
    FViewID = AView.GUID();
    if (AContainer) {
        // A lone container gets a one-cell data area, so Paste still has a target cell to place it
        // at. The invalid original area tells Paste that no cells were copied, and it then clears
        // nothing.
        FDataArea = TRect(0, 0, 0, 0);
        FOriginalArea = gmSpreadSheetInvalidArea();
        CopyContainer(AContainer);
        return;
    }
    FOriginalArea = gmSpreadSheetValidateArea(AArea);
    // Whole columns or rows copy only up to the last used cell (at least
    // the top-left one).
    const TRect used = AView.Dimensions();
    // FOriginalArea keeps the full selection and FDataArea only the part with content. Columns B
    // to C selected whole, on a sheet used down to row index 19, give a data area of columns 1 to
    // 2 that ends at row 19. The std::max calls keep one column and one row when the selection
    // lies wholly beyond the used cells.
    FDataArea = FOriginalArea;
    FDataArea.Right = std::max(FDataArea.Left, std::min(FDataArea.Right, used.Right));
    FDataArea.Bottom = std::max(FDataArea.Top, std::min(FDataArea.Bottom, used.Bottom));
    // CopyArea reads the view by sheet positions, so it has to run before the data area is moved
    // to (0, 0). The paste side relies on that zero origin to turn offsets into target cells.
    CopyArea(AView);
    FDataArea = gmRectOffset(FDataArea, -FDataArea.Left, -FDataArea.Top);
}

void TgmSpreadSheetNativeClipboardFormatData::Paste(TgmSpreadSheetTableView& AView, const QPoint& ADestPoint,
                                                    TgmSpreadSheetClipboardPasteOptions AOptions)
{
    TgmSpreadSheetViewUpdateLock lock(&AView);
    TgmSpreadSheetTableViewSelection* selection = AView.Selection();
    int rowOffset = std::max(ADestPoint.y(), 0);
    // A paste onto a whole selected row starts at the first column, and one onto a whole selected
    // column at the first row. A data area of (0, 0, 2, 4) pasted at column 3, row 10 lands on (3,
    // 10, 5, 14); with row 10 selected whole it lands on (0, 10, 2, 14). Negative coordinates
    // count as 0.
    int columnOffset = ADestPoint.x() < 0 || selection->IsEntireRowSelected(rowOffset) ? 0 : ADestPoint.x();
    if (selection->IsEntireColumnSelected(columnOffset))
        rowOffset = 0;
    const TRect target = gmRectOffset(FDataArea, columnOffset, rowOffset);
    // The copied block must land on the sheet as a whole.
    if (!gmSpreadSheetIsAreaInSheet(target))
        throw EgmSpreadSheetError(sgmErrorClipboardDataIsCorrupted.Text());

    // PasteCells loads the content of a record only under cpoValues and decides afterwards whether
    // formulas stay. Formulas without values would therefore paste nothing.
    if (AOptions.Contains(cpoFormulas))
        AOptions.Include(cpoValues);
    if (AOptions.Contains(cpoStyles))
        AOptions.Include(cpoNumberFormatting);

    if (FOriginalArea != gmSpreadSheetInvalidArea()) {
        // The destination has the size of the full selection, not of the trimmed data. If A1:C10
        // was copied and only A1:B4 was in use, 3 by 10 cells are cleared although only 2 by 4 can
        // be written, so the blank part of the source arrives as blank too.
        const TRect destination = gmSpreadSheetValidateArea(
            gmRectOffset(FOriginalArea, ADestPoint.x() - FOriginalArea.Left, ADestPoint.y() - FOriginalArea.Top));
        // Everything the paste clears is checked before anything changes:
        // a refusal must not leave the destination half emptied.
        AView.CheckCanModifyArea(cmmReplace, destination);
        AView.CheckCanModifyArea(cmmReplace, target);
        // Old merges in the destination go even when blanks are skipped, unlike the cell contents,
        // which are then kept.
        AView.MergedCells()->DeleteItemsInArea(destination);
        if (!AOptions.Contains(cpoSkipBlanks))
            AView.ClearCells(destination, ClearFlags(AOptions));
    }
    PasteArea(AView, target, AOptions);
}

void TgmSpreadSheetNativeClipboardFormatData::MergeBordersForInsertedCells(TgmSpreadSheetTableView& AView,
                                                                           const TRect& AArea)
{
    struct TSide
    {
        // Border is the side of the cell itself and Facing the side of the neighbour that touches
        // it; DX and DY are the steps in columns and rows to that neighbour.
        TuiBorder Border;
        TuiBorder Facing;
        int DX;
        int DY;
    };
    static constexpr TSide Sides[] = {
        {bLeft, bRight, -1, 0}, {bTop, bBottom, 0, -1}, {bRight, bLeft, 1, 0}, {bBottom, bTop, 0, 1}};
    std::vector<TgmSpreadSheetCell*> cells;
    // The cells are gathered first and changed afterwards, so that no style is altered while the
    // view is still walking its cells.
    AView.ForEachCell(AArea, [&](TgmSpreadSheetCell* ACell) { cells.push_back(ACell); });
    for (TgmSpreadSheetCell* cell : cells)
        for (const TSide& side : Sides) {
            // Only a side without a border of its own takes one over. If a pasted cell has a
            // default right side and the cell to its right has a thin left side, the right side
            // becomes thin. A border that was set explicitly always wins over the neighbour's.
            if (cell->Style()->Borders(side.Border)->Style() != sscbsDefault)
                continue;
            TgmSpreadSheetCell* neighbour = AView.GetCell(cell->RowIndex() + side.DY, cell->ColumnIndex() + side.DX);
            if (neighbour)
                cell->Style()->Borders(side.Border)->Assign(*neighbour->Style()->Borders(side.Facing));
        }
}

// --- binary data: copy ---------------------------------------------------------------------

void TgmSpreadSheetBinaryClipboardFormatData::CopyArea(TgmSpreadSheetTableView& AView)
{
    const TRect area = FDataArea;
    {
        // One integer per column, without a column number: the position in the stream is the
        // column's offset. PasteColumnWidths depends on there being no gaps. The inner block
        // closes the stream before the next part begins.
        TByteStream widths(FColumnWidths, QIODevice::WriteOnly, FVersion);
        for (int column = area.Left; column <= area.Right; ++column)
            widths.Writer().WriteInteger(AView.Columns()->GetItemSize(column));
    }
    // Only merges that lie wholly inside the area are copied. With an area of columns 1 to 2, a
    // merge over columns 1 to 3 is left out, since its right edge could not be placed within the
    // block.
    AView.MergedCells()->EnumCells(area, [&](TgmSpreadSheetMergedCell* ACell) {
        const TRect& merged = ACell->Area();
        if (merged.Left >= area.Left && merged.Top >= area.Top && merged.Right <= area.Right &&
            merged.Bottom <= area.Bottom)
            FMergedCells.push_back(gmRectOffset(merged, -area.Left, -area.Top));
    });
    TgmSpreadSheetFormulaController* controller = AView.FormulaController();
    controller->ForEachArrayFormulaArea(&AView, [&](const TRect& AArray) {
        // An array formula that is only partly covered is stored with the part that was copied.
        // For an array over B2:D4 and an area C3:E6 the part is C3:D4, giving offsets 0 and 0 and
        // a size of 2 by 2, while the anchor stays at B2 as QPoint(1, 1). The offsets are relative
        // to the area, the anchor is not. Returning true goes on to the next array.
        TRect part;
        TgmSpreadSheetCell* anchor = AView.GetCell(AArray.Top, AArray.Left);
        if (!anchor || !anchor->IsFormula() || !gmSpreadSheetIntersectAreas(AArray, area, part))
            return true;
        // The text exactly as a formula record carries it.
        QByteArray record;
        {
            TByteStream out(record, QIODevice::WriteOnly, FVersion);
            controller->WriteCellFormula(out.Writer(), anchor->GetAsFormula());
        }
        // The record just written is read back only for its formula text; the result that comes
        // with it is not used.
        TgmSpreadSheetFormulaAsTextInfo info;
        TuiVariant result;
        TByteStream in(record, QIODevice::ReadOnly, FVersion);
        info.LoadFromStream(in.Reader(), result);
        FArrayFormulasInfo.Add({part.Top - area.Top, part.Left - area.Left, QPoint(AArray.Left, AArray.Top),
                                QSize(part.Right - part.Left + 1, part.Bottom - part.Top + 1), info.Formula});
        return true;
    });

    std::unordered_map<const TgmSpreadSheetCellStyleHandle*, qint32> styleIndexes;
    TByteStream styles(FStyles, QIODevice::WriteOnly, FVersion);
    TByteStream cells(FCells, QIODevice::WriteOnly, FVersion);
    TuiWriter& writer = cells.Writer();
    AView.ForEachCell(area, [&](TgmSpreadSheetCell* ACell) {
        TgmSpreadSheetCellStyleHandle* style = ACell->StyleHandle();
        // The index is taken from the map's size before the insertion, so a new style gets the
        // next free number and a known one keeps its own. Cells with styles S, T, S get 0, 1, 0,
        // and FStyles holds two records. ReadStyles relies on the order of the records matching
        // these numbers.
        auto [it, added] = styleIndexes.emplace(style, qint32(styleIndexes.size()));
        if (added)
            style->SaveToStream(styles.Writer());
        writer.WriteInteger(ACell->RowIndex() - area.Top);
        writer.WriteInteger(ACell->ColumnIndex() - area.Left);
        writer.WriteInteger(it->second);
        // The length of a record is known only after the cell is written, so a zero holds its
        // place and is overwritten. The 4 bytes of the length itself do not count: a field at
        // position 12 and an end at 40 give 40 - 12 - 4 = 24. Going back to the end afterwards
        // keeps the next record from overwriting this one.
        const qint64 lengthPosition = writer.Position();
        writer.WriteInteger(0);
        ACell->SaveToStream(writer);
        const qint64 end = writer.Position();
        writer.SetPosition(lengthPosition);
        writer.WriteInteger(qint32(end - lengthPosition - 4));
        writer.SetPosition(end);
    });

    {
        // Each comment of the area with its cell relative to the area.
        TByteStream comments(FComments, QIODevice::WriteOnly, FVersion);
        AView.Containers()->EnumCommentContainers(area, [&](TgmSpreadSheetCommentContainer* AComment) {
            // The area's corner is passed along as the origin, and PasteComments passes the
            // target's corner in its place.
            AComment->SaveToStream(comments.Writer(), true, QPoint(area.Left, area.Top));
            return true;
        });
    }

    TByteStream links(FHyperLinks, QIODevice::WriteOnly, FVersion);
    // The count is tested first so that a sheet without links is not walked cell by cell. A link
    // that covers several cells is found at each of them and gives one record per cell.
    TgmSpreadSheetHyperlinks* hyperlinks = AView.Hyperlinks();
    if (hyperlinks->Count() > 0)
        for (int row = area.Top; row <= area.Bottom; ++row)
            for (int column = area.Left; column <= area.Right; ++column)
                if (TgmSpreadSheetHyperlink* link = hyperlinks->FindItem(row, column)) {
                    links.Writer().WriteInteger(row - area.Top);
                    links.Writer().WriteInteger(column - area.Left);
                    link->SaveToStream(links.Writer());
                }
}

void TgmSpreadSheetBinaryClipboardFormatData::CopyContainer(TgmSpreadSheetContainer* AContainer)
{
    // The class name, then the object's whole record.
    TByteStream out(FContainers, QIODevice::WriteOnly, FVersion);
    // PasteContainers needs the name before anything else, to know which class of object to create
    // for the record that follows.
    out.Writer().WriteWideString(AContainer->GetClass().Name);
    AContainer->SaveToStream(out.Writer(), true);
}

void TgmSpreadSheetBinaryClipboardFormatData::PasteContainers(TgmSpreadSheetTableView& AView,
                                                              const TRect& ATargetArea) const
{
    // This method is const while the buffer needs an array it may write to. The copy shares its
    // data with the field until one of them changes, so it costs little. The other paste methods
    // do the same.
    QByteArray bytes = FContainers;
    TByteStream in(bytes, QIODevice::ReadOnly, FVersion);
    TuiReader& reader = in.Reader();
    while (!reader.AtEnd()) {
        const TgmSpreadSheetContainerClass* containerClass = gmSpreadSheetFindContainerClass(reader.ReadWideString());
        // An unknown class name counts as damage, because without the class the length of its
        // record is unknown and the reader could not go on. Comments are refused here as they
        // travel in a section of their own, with a different record head.
        Check(containerClass && containerClass != &TgmSpreadSheetCommentContainer::Class());
        TgmSpreadSheetContainer* container = AView.Containers()->Add(*containerClass);
        try {
            container->LoadFromStream(reader, true);
        } catch (...) {
            // The container already belongs to the view when its record fails to load, so it has
            // to be taken out again before the error goes on. Containers loaded before it stay.
            AView.Containers()->Delete(container);
            throw;
        }
        // The copy lands at the target cell, keeping its size.
        const TRect bounds = container->Calculator()->CalculateBounds();
        const TRect cell = AView.GetCellAbsoluteBounds(ATargetArea.Top, ATargetArea.Left, false);
        container->Calculator()->UpdateAnchors(
            TRect(cell.Left, cell.Top, cell.Left + bounds.Width(), cell.Top + bounds.Height()));
        AView.Containers()->SetFocused(container);
    }
}

void TgmSpreadSheetBinaryClipboardFormatData::PasteComments(TgmSpreadSheetTableView& AView,
                                                            const TRect& ATargetArea) const
{
    QByteArray bytes = FComments;
    TByteStream in(bytes, QIODevice::ReadOnly, FVersion);
    TuiReader& reader = in.Reader();
    while (!reader.AtEnd()) {
        // The anchor type and the version are read here and not by the comment, as the type must
        // be checked and set before the rest of the record is loaded.
        const quint16 anchorType = reader.ReadWord();
        const quint16 version = reader.ReadWord();
        Check(anchorType <= catTwoCell);
        auto* comment = static_cast<TgmSpreadSheetCommentContainer*>(
            AView.Containers()->Add(TgmSpreadSheetCommentContainer::Class()));
        try {
            comment->SetAnchorType(TgmSpreadSheetContainerAnchorType(anchorType));
            comment->LoadFromStream(reader, version, true, QPoint(ATargetArea.Left, ATargetArea.Top));
            // A comment has to belong to a cell, and the next lines need that cell to compute the
            // position. The check stands inside the try block, so a comment without a cell is
            // deleted again.
            Check(comment->Cell() != nullptr);
            // The loaded position is replaced by the default one beside the comment's new cell,
            // given in absolute coordinates.
            comment->SetAnchorType(catAbsolute);
            comment->Calculator()->UpdateAnchors(TgmSpreadSheetCommentContainer::GetDefaultPosition(comment->Cell()));
        } catch (...) {
            AView.Containers()->Delete(comment);
            throw;
        }
    }
}

// --- binary data: sections -----------------------------------------------------------------

void TgmSpreadSheetBinaryClipboardFormatData::SaveToStream(QIODevice& AStream) const
{
    TuiWriter writer(&AStream, FVersion);
    // Writes a tag, a length and the content, and fills in the length once the content is done.
    // The stored length excludes the tag and itself, so a reader can step over a section whose tag
    // it does not know.
    auto section = [&](quint32 ATag, const auto& AContent) {
        writer.WriteCardinal(ATag);
        const qint64 lengthPosition = writer.Position();
        writer.WriteInteger(0);
        AContent();
        const qint64 end = writer.Position();
        writer.SetPosition(lengthPosition);
        writer.WriteInteger(qint32(end - lengthPosition - 4));
        writer.SetPosition(end);
    };
    // The order of the sections matters. INFO sets the version for all later ones, and CELS sets
    // the data area that merged cells and array formulas are checked against when they are read.
    section(TagInfo, [&] {
        writer.WriteInteger(qint32(gmSpreadSheetBinaryClipboardVersion));
        writer.WriteByte(FMode);
        writer.WriteWideString(FViewID);
    });
    section(TagCells, [&] {
        writer.WriteRect(FOriginalArea);
        writer.WriteRect(FDataArea);
        WriteEmbedded(writer, FStyles);
        WriteEmbedded(writer, FCells);
    });
    section(TagMergedCells, [&] {
        writer.WriteInteger(qint32(FMergedCells.size()));
        for (const TRect& area : FMergedCells)
            writer.WriteRect(area);
    });
    section(TagColumnWidths, [&] { WriteEmbedded(writer, FColumnWidths); });
    section(TagArrayFormulas, [&] { FArrayFormulasInfo.WriteData(writer); });
    section(TagContainers, [&] { WriteEmbedded(writer, FContainers); });
    section(TagComments, [&] { WriteEmbedded(writer, FComments); });
    section(TagHyperlinks, [&] { WriteEmbedded(writer, FHyperLinks); });
}

void TgmSpreadSheetBinaryClipboardFormatData::LoadFromStream(QIODevice& AStream)
{
    TuiReader reader(&AStream, FVersion);
    while (!reader.AtEnd()) {
        const quint32 tag = reader.ReadCardinal();
        const qint32 length = reader.ReadInteger();
        // The length is tested before the content is read, so a damaged one can neither go below
        // zero nor reach beyond the stream.
        Check(length >= 0 && length <= reader.Remaining());
        const qint64 start = reader.Position();
        QByteArray content = reader.ReadBytes(length);
        // Each section gets a reader over its own bytes, so a wrong count inside it cannot run on
        // into the next section. The reader is made anew every time because FVersion may have
        // changed when INFO was read.
        TByteStream section(content, QIODevice::ReadOnly, FVersion);
        ReadSection(tag, section.Reader());
        reader.SetPosition(start + length);
    }
    // An empty stream never enters the loop, and a stream may come without a CELS section. For
    // these this is the only test of the areas, which the whole paste depends on.
    CheckDataArea();
}

void TgmSpreadSheetBinaryClipboardFormatData::ReadSection(quint32 ATag, TuiReader& AReader)
{
    switch (ATag) {
    case TagInfo: {
        const qint32 version = AReader.ReadInteger();
        // The range is tested before the value is stored, as FVersion decides how every later
        // section and record is read.
        Check(version >= qint32(OldestVersion) && version <= qint32(gmSpreadSheetBinaryClipboardVersion));
        FVersion = quint32(version);
        const quint8 mode = AReader.ReadByte();
        // The byte is checked while it is still a number; after the cast an unknown mode could no
        // longer be relied on to match a known one.
        Check(mode <= ccmCut);
        FMode = TgmSpreadSheetClipboardCopyMode(mode);
        FViewID = AReader.ReadWideString();
        break;
    }
    case TagCells:
        FOriginalArea = AReader.ReadRect();
        FDataArea = AReader.ReadRect();
        // Tested at once and not only at the end, because the sections that follow use FDataArea
        // as their limit.
        CheckDataArea();
        FStyles = ReadEmbedded(AReader);
        FCells = ReadEmbedded(AReader);
        break;
    case TagMergedCells: {
        const qint32 count = ReadCount(AReader, gmStreamRectSize);
        // Emptied first, so that a repeated section replaces the earlier one and does not add to
        // it. Array formulas are treated in the same way.
        FMergedCells.clear();
        for (qint32 i = 0; i < count; ++i) {
            const TRect area = AReader.ReadRect();
            // The merges are relative to the data area, which starts at (0, 0), so its right and
            // bottom edges are the largest offsets allowed.
            Check(gmSpreadSheetIsAreaInSheet(area) && area.Right <= FDataArea.Right && area.Bottom <= FDataArea.Bottom);
            FMergedCells.push_back(area);
        }
        break;
    }
    case TagColumnWidths:
        FColumnWidths = ReadEmbedded(AReader);
        break;
    case TagArrayFormulas:
        FArrayFormulasInfo.Clear();
        FArrayFormulasInfo.ReadData(AReader, FDataArea);
        break;
    case TagContainers:
        FContainers = ReadEmbedded(AReader);
        break;
    case TagComments:
        FComments = ReadEmbedded(AReader);
        break;
    case TagHyperlinks:
        FHyperLinks = ReadEmbedded(AReader);
        break;
    default:
        // A section with an unknown tag is ignored; LoadFromStream then goes on behind it by its
        // length.
        break;
    }
}

void TgmSpreadSheetBinaryClipboardFormatData::CheckDataArea() const
{
    // The data area starts at (0, 0) and fits the sheet; the source area is
    // a sheet area or none at all.
    Check(FDataArea.Left == 0 && FDataArea.Top == 0 && gmSpreadSheetIsAreaInSheet(FDataArea));
    Check(FOriginalArea == gmSpreadSheetInvalidArea() || gmSpreadSheetIsAreaInSheet(FOriginalArea));
}

void TgmSpreadSheetBinaryClipboardFormatData::CheckOffset(qint32 ARowOffset, qint32 AColumnOffset) const
{
    // As the data area starts at (0, 0), its right and bottom edges are also the largest valid
    // offsets. A data area of (0, 0, 2, 4) allows row offsets 0 to 4 and column offsets 0 to 2,
    // which keeps each record inside the target that Paste has checked.
    Check(ARowOffset >= 0 && AColumnOffset >= 0 && ARowOffset <= FDataArea.Bottom && AColumnOffset <= FDataArea.Right);
}

// --- binary data: paste --------------------------------------------------------------------

std::vector<TgmSpreadSheetCellStyleHandle*>
TgmSpreadSheetBinaryClipboardFormatData::ReadStyles(TgmSpreadSheetTableView& AView) const
{
    std::vector<TgmSpreadSheetCellStyleHandle*> result;
    QByteArray bytes = FStyles;
    TByteStream in(bytes, QIODevice::ReadOnly, FVersion);
    TgmSpreadSheetCellStyles* styles = AView.GetCellStyles();
    try {
        while (!in.Reader().AtEnd()) {
            TgmSpreadSheetCellStyleHandle* style = styles->CreateStyleFromStream(in.Reader());
            // Every entry holds one reference, which the caller has to give back through
            // ReleaseStyles. If a later record fails, the references taken so far are given back
            // here, since the caller never receives the list.
            style->AddRef();
            result.push_back(style);
        }
    } catch (...) {
        ReleaseStyles(result);
        throw;
    }
    return result;
}

void TgmSpreadSheetBinaryClipboardFormatData::ReleaseStyles(const std::vector<TgmSpreadSheetCellStyleHandle*>& AStyles)
{
    for (TgmSpreadSheetCellStyleHandle* style : AStyles)
        style->Release();
}

TgmSpreadSheetCellStyleHandle*
TgmSpreadSheetBinaryClipboardFormatData::StyleAt(TgmSpreadSheetTableView& AView,
                                                 const std::vector<TgmSpreadSheetCellStyleHandle*>& AStyles,
                                                 qint32 AIndex)
{
    // An index outside the list falls back to the default style and is not treated as damage, so a
    // cell with a bad style number still arrives with its content.
    return AIndex >= 0 && size_t(AIndex) < AStyles.size() ? AStyles[size_t(AIndex)]
                                                          : AView.GetCellStyles()->DefaultStyle();
}

void TgmSpreadSheetBinaryClipboardFormatData::PasteArea(TgmSpreadSheetTableView& AView, const TRect& ATargetArea,
                                                        TgmSpreadSheetClipboardPasteOptions AOptions)
{
    // Paste makes this check only when cells were copied. For a lone container this is the first
    // and only one.
    AView.CheckCanModifyArea(cmmReplace, ATargetArea);
    // Objects on a sheet whose protection forbids editing them refuse the
    // paste before any cell is written, as a pasted picture does.
    if (FPastesObjects && !FContainers.isEmpty() && !AView.CanEditContainers())
        throw EgmSpreadSheetProtectionError(sgmErrorCannotExecuteActionOnProtectedSheet.Text());
    // Values need the styles too, because PasteCells looks up the style of each record before it
    // considers the options.
    if (AOptions.Contains(cpoValues) || AOptions.Contains(cpoNumberFormatting) || AOptions.Contains(cpoStyles)) {
        const std::vector<TgmSpreadSheetCellStyleHandle*> styles = ReadStyles(AView);
        // Held while the cells take them: a record that replaces a cell's
        // style must not free one that later records still name.
        TuiScopeExit release([&styles] { ReleaseStyles(styles); });
        if (!FCells.isEmpty())
            PasteCells(AView, styles, AOptions, ATargetArea);
    }
    // Links belong to the content and follow cpoValues, while merges follow cpoStyles. Merges come
    // last, when the cells and their borders are already in place.
    if (AOptions.Contains(cpoValues))
        PasteHyperlinks(AView, ATargetArea);
    if (AOptions.Contains(cpoColumnWidths))
        PasteColumnWidths(AView, ATargetArea);
    if (FPastesObjects && AOptions.Contains(cpoComments) && !FComments.isEmpty())
        PasteComments(AView, ATargetArea);
    if (FPastesObjects && !FContainers.isEmpty())
        PasteContainers(AView, ATargetArea);
    if (AOptions.Contains(cpoStyles))
        PasteMergedCells(AView, ATargetArea);
}

void TgmSpreadSheetBinaryClipboardFormatData::PasteCells(TgmSpreadSheetTableView& AView,
                                                         const std::vector<TgmSpreadSheetCellStyleHandle*>& AStyles,
                                                         TgmSpreadSheetClipboardPasteOptions AOptions,
                                                         const TRect& ATargetArea)
{
    TgmSpreadSheetFormulaAsTextInfoList formulas(AView.SpreadSheet());
    const bool protectedSheet = AView.IsProtected();
    QByteArray bytes = FCells;
    TByteStream in(bytes, QIODevice::ReadOnly, FVersion);
    TuiReader& reader = in.Reader();
    while (!reader.AtEnd()) {
        // Tested before the four integers are read, so that a cut-off record is reported as
        // damaged data before any cell is touched for it.
        Check(reader.Remaining() >= CellHeadSize);
        const qint32 rowOffset = reader.ReadInteger();
        const qint32 columnOffset = reader.ReadInteger();
        const qint32 styleIndex = reader.ReadInteger();
        const qint32 length = reader.ReadInteger();
        CheckOffset(rowOffset, columnOffset);
        // A length of at least 1 guarantees the first byte of the record, which the test for
        // blanks reads without moving the reader.
        Check(length >= 1 && length <= reader.Remaining());
        TgmSpreadSheetCellStyleHandle* style = StyleAt(AView, AStyles, styleIndex);
        // Taken right after the head. Every path ends by moving to this position, so the next
        // record starts correctly even if the content was not loaded or was read only in part.
        const qint64 recordEnd = reader.Position() + length;
        const int row = ATargetArea.Top + rowOffset;
        const int column = ATargetArea.Left + columnOffset;
        // The reader started at position 0 of the same bytes, so its position is also the index of
        // the record's first byte, which tells the kind of the content. A skipped blank creates no
        // cell and leaves the destination's value and style as they were.
        if (AOptions.Contains(cpoSkipBlanks) && bytes.at(reader.Position()) == cdtBlank) {
            reader.SetPosition(recordEnd);
            continue;
        }
        TgmSpreadSheetCell* cell = nullptr;
        if (AOptions.Contains(cpoStyles)) {
            cell = AView.CreateCell(row, column);
            // The whole style is replaced here, while the branch below takes over the data format
            // alone and leaves the cell's other style settings. With both options on, the whole
            // style is taken.
            cell->SetStyleHandle(style);
        } else if (AOptions.Contains(cpoNumberFormatting)) {
            cell = AView.CreateCell(row, column);
            cell->Style()->DataFormat()->SetHandle(style->DataFormat());
        }
        if (AOptions.Contains(cpoValues)) {
            cell = AView.CreateCell(row, column);
            // Loading the cell may add formulas to the list. The count taken before it marks where
            // those of this record begin, so the two calls below look only at the new ones.
            const int first = formulas.Count();
            cell->LoadFromStream(reader, &formulas);
            CheckFormulaAnchors(formulas, first);
            KeepFormulaResults(formulas, first, AOptions.Contains(cpoFormulas));
        }
        // Pasted cells stay editable on a protected sheet. This has to follow the style
        // assignment, which would otherwise bring back the locked state of the source.
        if (cell && protectedSheet)
            cell->Style()->SetLocked(false);
        reader.SetPosition(recordEnd);
    }
    // Array formulas are added after all records are read, and references are resolved once for
    // the whole list. Without cpoFormulas, KeepFormulaResults has already turned every formula
    // into its result and there is nothing to resolve.
    if (AOptions.Contains(cpoFormulas)) {
        RestoreArrayFormulasInfo(AView, ATargetArea, formulas);
        formulas.ResolveReferences();
    }
    if (AOptions.Contains(cpoStyles))
        MergeBordersForInsertedCells(AView, ATargetArea);
}

void TgmSpreadSheetBinaryClipboardFormatData::CheckFormulaAnchors(TgmSpreadSheetFormulaAsTextInfoList& AFormulas,
                                                                  int AFirst)
{
    // A formula's references move by the distance from its anchor to its
    // cell: an anchor off the sheet would move them by any amount.
    for (int i = AFirst; i < AFormulas.Count(); ++i) {
        const QPoint& anchor = AFormulas.Items(i).Anchor;
        Check(anchor.x() >= 0 && anchor.x() <= gmSpreadSheetMaxColumnIndex && anchor.y() >= 0 &&
              anchor.y() <= gmSpreadSheetMaxRowIndex);
    }
}

void TgmSpreadSheetBinaryClipboardFormatData::KeepFormulaResults(TgmSpreadSheetFormulaAsTextInfoList& AFormulas,
                                                                 int AFirst, bool AKeepFormulas)
{
    for (int i = AFirst; i < AFormulas.Count(); ++i) {
        TgmSpreadSheetFormulaAsTextInfo& info = AFormulas.Items(i);
        // Array formulas come back from their own records, with the size of
        // the part that was copied; a single cell keeps its formula unless
        // only values are pasted.
        if (AKeepFormulas && !info.IsArray && !info.IsShared)
            continue;
        // The cell gives up its formula and takes the stored result. An empty result clears the
        // cell, so no trace of the formula stays behind.
        if (TgmSpreadSheetCell* cell = info.Cell) {
            const TuiVariant result = AFormulas.FormulaResult(i);
            if (result.IsEmptyOrNull())
                cell->Clear();
            else
                cell->SetAsVariant(result);
        }
        // The entry stays in the list so that the indexes of the others do not shift, but it no
        // longer refers to a cell.
        info.Cell = nullptr;
    }
}

void TgmSpreadSheetBinaryClipboardFormatData::RestoreArrayFormulasInfo(
    TgmSpreadSheetTableView& AView, const TRect& ATargetArea, TgmSpreadSheetFormulaAsTextInfoList& AFormulas) const
{
    for (int i = 0; i < FArrayFormulasInfo.Count(); ++i) {
        const auto& item = FArrayFormulasInfo.GetItem(i);
        const int row = ATargetArea.Top + item.FRowIndex;
        const int column = ATargetArea.Left + item.FColumnIndex;
        // Offsets become sheet positions, and the far edges are inclusive. An item at offsets 0
        // and 0 with a size of 2 by 2, pasted at column 5 and row 9, gives the area (5, 9, 6, 10).
        // The anchor is passed on unchanged, as the distance from it to the cell is what moves the
        // references.
        const TRect area(column, row, column + item.FAreaSize.width() - 1, row + item.FAreaSize.height() - 1);
        AFormulas.Add(AView.CreateCell(row, column), item.FAnchor, area, false, true, item.FFormulaStr);
    }
}

void TgmSpreadSheetBinaryClipboardFormatData::PasteHyperlinks(TgmSpreadSheetTableView& AView,
                                                              const TRect& ATargetArea) const
{
    // Data without links leaves the links of the target as they are. Only when there are links to
    // paste are the old ones removed.
    if (FHyperLinks.isEmpty())
        return;
    TgmSpreadSheetHyperlinks* hyperlinks = AView.Hyperlinks();
    // The covered cells lose their own links first: a pasted link never
    // stacks on one the cell had.
    for (int i = hyperlinks->Count() - 1; i >= 0; --i) {
        TRect common;
        if (gmSpreadSheetIntersectAreas(hyperlinks->GetItem(i)->Area(), ATargetArea, common))
            hyperlinks->Delete(hyperlinks->GetItem(i));
    }
    QByteArray bytes = FHyperLinks;
    TByteStream in(bytes, QIODevice::ReadOnly, FVersion);
    TuiReader& reader = in.Reader();
    while (!reader.AtEnd()) {
        Check(reader.Remaining() >= HyperlinkMinSize);
        const qint32 rowOffset = reader.ReadInteger();
        const qint32 columnOffset = reader.ReadInteger();
        CheckOffset(rowOffset, columnOffset);
        const int row = ATargetArea.Top + rowOffset;
        const int column = ATargetArea.Left + columnOffset;
        TgmSpreadSheetHyperlink* link = hyperlinks->Add(row, column);
        link->LoadFromStream(reader);
        // The loaded record carries the area the link had on the source sheet. Setting the area
        // afterwards replaces it with the one target cell, and doing so before the load would be
        // lost.
        link->SetArea(TRect(column, row, column, row));
    }
}

void TgmSpreadSheetBinaryClipboardFormatData::PasteColumnWidths(TgmSpreadSheetTableView& AView,
                                                                const TRect& ATargetArea) const
{
    QByteArray bytes = FColumnWidths;
    TByteStream in(bytes, QIODevice::ReadOnly, FVersion);
    TuiReader& reader = in.Reader();
    // Stops at the last column of the sheet or when fewer than 4 bytes are left, so having no
    // stored widths changes nothing.
    for (int column = ATargetArea.Left; column <= gmSpreadSheetMaxColumnIndex && reader.Remaining() >= 4; ++column) {
        const qint32 width = reader.ReadInteger();
        Check(width >= 0 && width <= MaxColumnWidth);
        // Columns that already have the right width are left alone, which avoids creating an item
        // for each column that has none.
        if (AView.Columns()->GetItemSize(column) != width)
            AView.Columns()->CreateItem(column)->SetSize(width);
    }
}

void TgmSpreadSheetBinaryClipboardFormatData::PasteMergedCells(TgmSpreadSheetTableView& AView,
                                                               const TRect& ATargetArea) const
{
    // FMergedCells holds offsets from the corner of the data area: a merge (0, 1, 2, 1) pasted at
    // column 4, row 10 becomes (4, 11, 6, 11).
    for (const TRect& area : FMergedCells)
        AView.MergedCells()->Add(gmRectOffset(area, ATargetArea.Left, ATargetArea.Top));
}

// --- the older cell-data layout -------------------------------------------------------------

TgmSpreadSheetPasteCellDataFromStreamHelper::TgmSpreadSheetPasteCellDataFromStreamHelper(QIODevice& AStream)
{
    TuiReader reader(&AStream, FVersion);
    // Cell records of this layout are of the seventh version.
    constexpr quint32 OldLayoutCellVersion = 7;
    // The stream of this layout does not give a version for its cells, so it is fixed here.
    // ReadStyles and PasteCells later make their readers with it.
    FVersion = OldLayoutCellVersion;
    // Makes PasteArea leave out containers and comments, along with the protection check for
    // containers.
    FPastesObjects = false;
    FMode = ccmCopy;
    // A first value of zero means that no block of cells follows; the data area is then the single
    // cell (0, 0).
    if (reader.ReadCardinal() != 0) {
        FDataArea = reader.ReadRect();
        Check(gmSpreadSheetIsAreaInSheet(FDataArea));
        const qint32 count = ReadCount(reader, gmStreamRectSize);
        for (qint32 i = 0; i < count; ++i) {
            const TRect area = reader.ReadRect();
            // The data area is still in sheet positions here, while the merges are relative to its
            // corner. For an area of (1, 1, 3, 4) a merge may reach column 2 and row 3 at most.
            Check(gmSpreadSheetIsAreaInSheet(area) && area.Right <= FDataArea.Right - FDataArea.Left &&
                  area.Bottom <= FDataArea.Bottom - FDataArea.Top);
            FMergedCells.push_back(area);
        }
        FStyles = ReadEmbedded(reader);
        FCells = ReadEmbedded(reader);
        FContainers = ReadEmbedded(reader);
        // The source area is kept before the data area is moved to (0, 0), and the array formulas
        // are read after the move, because their check expects an area with that origin.
        FOriginalArea = FDataArea;
        FDataArea = gmRectOffset(FDataArea, -FDataArea.Left, -FDataArea.Top);
        FArrayFormulasInfo.ReadData(reader, FDataArea);
    } else {
        FDataArea = TRect(0, 0, 0, 0);
        FOriginalArea = FDataArea;
    }
    qint32 version = 0;
    // The info record is optional. If it is absent or of another kind, version stays 0 and nothing
    // further is read. When present, its area replaces the one taken from the cell block, and so
    // decides how much Paste clears.
    if (!reader.AtEnd() && reader.ReadInteger() == OldLayoutInfoKind) {
        reader.ReadInteger();
        version = reader.ReadInteger();
        FOriginalArea = reader.ReadRect();
        Check(gmSpreadSheetIsAreaInSheet(FOriginalArea));
        if (version >= OldLayoutCopyModeVersion) {
            const quint8 mode = reader.ReadByte();
            Check(mode <= ccmCut);
            FMode = TgmSpreadSheetClipboardCopyMode(mode);
            FViewID = reader.ReadWideString();
        }
    }
    if (version > OldLayoutCopyModeVersion && !reader.AtEnd() && reader.ReadInteger() == OldLayoutCommentsKind)
        FComments = ReadEmbedded(reader);
}

void TgmSpreadSheetPasteCellDataFromStreamHelper::CopyArea(TgmSpreadSheetTableView& AView)
{
    // This class only reads the older layout and cannot produce it, so copying through it is an
    // error and not an empty result.
    throw EgmSpreadSheetError(uiFormat(sgmErrorInternal.Text(), {QStringLiteral("Unavailable")}));
}

void TgmSpreadSheetPasteCellDataFromStreamHelper::PasteCells(
    TgmSpreadSheetTableView& AView, const std::vector<TgmSpreadSheetCellStyleHandle*>& AStyles,
    TgmSpreadSheetClipboardPasteOptions AOptions, const TRect& ATargetArea)
{
    TgmSpreadSheetFormulaAsTextInfoList formulas(AView.SpreadSheet());
    const bool protectedSheet = AView.IsProtected();
    QByteArray bytes = FCells;
    TByteStream in(bytes, QIODevice::ReadOnly, FVersion);
    TuiReader& reader = in.Reader();
    // Each position reads at least its head: a short stream ends the walk
    // with a read error long before a large area is done.
    for (int row = ATargetArea.Top; row <= ATargetArea.Bottom; ++row)
        for (int column = ATargetArea.Left; column <= ATargetArea.Right; ++column) {
            // Records of this layout carry no offsets. There is one entry for each position, row
            // by row, so in a block 3 columns wide the fifth entry belongs to the second row and
            // second column. Each field must be read even if unused, or all later entries shift.
            // The options are not consulted: values, styles and formulas all land.
            reader.ReadInteger();
            reader.ReadInteger();
            if (reader.ReadBoolean()) {
                TgmSpreadSheetCell* cell = AView.CreateCell(row, column);
                cell->SetStyleHandle(StyleAt(AView, AStyles, reader.ReadInteger()));
                const int first = formulas.Count();
                cell->LoadFromStream(reader, &formulas);
                CheckFormulaAnchors(formulas, first);
                if (protectedSheet)
                    cell->Style()->SetLocked(false);
            } else if (TgmSpreadSheetCell* cell = AView.GetCell(row, column)) {
                // An entry without a cell empties the one at the destination and gives it the
                // default style. Where no cell exists, none is created.
                cell->Clear();
                cell->SetStyleHandle(AView.GetCellStyles()->DefaultStyle());
            }
            if (reader.ReadBoolean()) {
                TgmSpreadSheetHyperlink* link = AView.Hyperlinks()->Add(row, column);
                link->LoadFromStream(reader);
                link->SetArea(TRect(column, row, column, row));
            }
        }
    // Done after the walk, once every entry has been read. The borders come last, since they are
    // taken from neighbours that may themselves have been pasted.
    RestoreArrayFormulasInfo(AView, ATargetArea, formulas);
    formulas.ResolveReferences();
    MergeBordersForInsertedCells(AView, ATargetArea);
}

// --- the format ----------------------------------------------------------------------------

bool TgmSpreadSheetNativeClipboardFormat::GetInfoFromClipboard(const IgmSpreadSheetClipboard& AClipboard,
                                                               QString& AViewID,
                                                               TgmSpreadSheetClipboardCopyMode& AMode,
                                                               TRect& AArea) const
{
    TgmSpreadSheetClipboardDataRef data;
    try {
        // Loads and checks the whole data just to learn where it came from. Data that cannot be
        // read counts as no information and is not an error for the caller.
        data = LoadFromClipboard(AClipboard);
    } catch (const EgmException&) {
        return false;
    }
    auto* native = dynamic_cast<TgmSpreadSheetNativeClipboardFormatData*>(data.get());
    // A null pointer gives null in the cast as well, so an empty clipboard ends here together with
    // data of another format. The three results are written only on success.
    if (!native)
        return false;
    AViewID = native->GetViewID();
    AMode = native->GetMode();
    AArea = native->OriginalArea();
    return true;
}

const TgmSpreadSheetBinaryClipboardFormat& TgmSpreadSheetBinaryClipboardFormat::Instance()
{
    // Created at the first call; the language guarantees that this happens once, even with several
    // threads.
    static const TgmSpreadSheetBinaryClipboardFormat instance;
    return instance;
}

TgmSpreadSheetClipboardDataRef TgmSpreadSheetBinaryClipboardFormat::Build(const TRect& AArea,
                                                                          TgmSpreadSheetContainer* AContainer,
                                                                          TgmSpreadSheetTableView& AView,
                                                                          TgmSpreadSheetClipboardCopyMode AMode) const
{
    auto data = std::make_shared<TgmSpreadSheetBinaryClipboardFormatData>();
    // With a container given, AArea is not used and only that object is copied.
    data->Copy(AArea, AContainer, AView, AMode);
    return data;
}

TgmSpreadSheetClipboardDataRef TgmSpreadSheetBinaryClipboardFormat::LoadFromStream(QIODevice& AStream) const
{
    auto data = std::make_shared<TgmSpreadSheetBinaryClipboardFormatData>();
    // A damaged stream throws from here, and the half-filled data is freed with its pointer, so no
    // caller gets to see it.
    data->LoadFromStream(AStream);
    return data;
}

void TgmSpreadSheetBinaryClipboardFormat::SaveToStream(QIODevice& AStream,
                                                       const IgmSpreadSheetClipboardData& AData) const
{
    // Data of another class is passed over without an error and nothing is written.
    if (auto* data = dynamic_cast<const TgmSpreadSheetBinaryClipboardFormatData*>(&AData))
        data->SaveToStream(AStream);
}

// --- cell-data streams ---------------------------------------------------------------------

TgmSpreadSheetBinaryCellDataStreamFormat& TgmSpreadSheetBinaryCellDataStreamFormat::Instance()
{
    static TgmSpreadSheetBinaryCellDataStreamFormat instance;
    return instance;
}

void TgmSpreadSheetBinaryCellDataStreamFormat::SaveCellData(TgmSpreadSheetTableView& AView, const TRect& AArea,
                                                            QIODevice& AStream)
{
    // A cell-data stream is the clipboard format itself, built without a container and in copy
    // mode. It is written with the same sections and can be read back by the same loader.
    TgmSpreadSheetClipboardDataRef data =
        TgmSpreadSheetBinaryClipboardFormat::Instance().Build(AArea, nullptr, AView, ccmCopy);
    TgmSpreadSheetBinaryClipboardFormat::Instance().SaveToStream(AStream, *data);
}

void TgmSpreadSheetBinaryCellDataStreamFormat::PasteCellData(TgmSpreadSheetTableView& AView,
                                                             const QPoint& ADestination, quint32 ASignature,
                                                             QIODevice& AStream)
{
    TgmSpreadSheetClipboardDataRef data;
    // The signature picks the layout, and any value other than the first one is read as sections.
    // Both loaders finish before the selection is touched, so a damaged stream leaves the view
    // unchanged.
    if (ASignature == gmSpreadSheetCellDataStreamSignatureV1)
        data = std::make_shared<TgmSpreadSheetPasteCellDataFromStreamHelper>(AStream);
    else
        data = TgmSpreadSheetBinaryClipboardFormat::Instance().LoadFromStream(AStream);
    // The destination cell alone is selected while the data lands, so that
    // whole-row or whole-column selections do not move it; the selection
    // and the scroll position come back afterwards.
    const TgmSpreadSheetSelectionState state = gmSpreadSheetStoreSelectionState(AView);
    TgmSpreadSheetTableViewSelection* selection = AView.Selection();
    selection->BeginUpdate();
    // Runs on every way out, including an error from Paste. The old state is put back before
    // EndUpdate, so the temporary selection stays within the one update.
    TuiScopeExit restore([&] {
        gmSpreadSheetRestoreSelectionState(AView, state);
        selection->EndUpdate();
    });
    selection->Clear();
    selection->Add(TRect(ADestination.x(), ADestination.y(), ADestination.x(), ADestination.y()));
    data->Paste(AView, ADestination, gmSpreadSheetPasteOptionsDefault);
}
