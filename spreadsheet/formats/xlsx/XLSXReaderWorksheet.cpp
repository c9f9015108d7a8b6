// A worksheet part: default sizes, columns, rows and cells, merged cells,
// hyperlinks, outlines, the sheet view, print settings and protection.
//
// The sheetData element is cut out of the part before the part becomes a
// tree; its rows are read tag by tag with the pull parser, so that a cell
// costs no node and the memory a sheet needs besides its text does not grow
// with its cell count. Only an inline string, which is read as a tree,
// becomes a small tree of its own.

#include "platform/Localizer.h"
#include "spreadsheet/formats/xlsx/XLSXReaderConditionalFormatting.h"
#include "spreadsheet/formats/xlsx/XLSXReaderDrawing.h"
#include "spreadsheet/formats/xlsx/XLSXReaderParsers.h"

#include "spreadsheet/formats/xml/XmlDateTime.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlMarkupScanner.h"
#include "spreadsheet/formats/xml/XmlPullParser.h"
#include "platform/CodePages.h"
#include "platform/HugePageAllocator.h"
#include "platform/ThreadPriority.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/formats/FormatMessages.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/references/A1Columns.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/ValueUtils.h"
#include "spreadsheet/model/storage/CellPool.h"

#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The rows of a sheet are inflated and read in pieces of about this size.
constexpr qint64 RowsPieceSize = qint64(1) << 20;
// The fewest elements a piece reserves in an array of run cells: as many as
// make it a block of its own (TgmHugePageAllocator), mapped, whose pages are
// made by the thread that first writes them rather than cleared here on the
// reader's thread, as a smaller block from the heap is.
template <typename T> constexpr size_t MappedCount = ((size_t(2) << 20) + sizeof(T) - 1) / sizeof(T);

// Parses a decimal number the whole text holds ("." as separator).
bool TryParseFloat(QByteArrayView AText, double& AValue)
{
    const char* begin = AText.data();
    const char* end = begin + AText.size();
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\r' || *begin == '\n'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    return gmXMLTryStrToFloat(QByteArrayView(begin, end - begin), AValue);
}

bool TryParseInt64(QByteArrayView AText, qint64& AValue)
{
    const auto result = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
    return result.ec == std::errc() && result.ptr == AText.data() + AText.size() && !AText.isEmpty();
}

// TgmSpreadSheetXLSXReaderRowsAhead::TakeHead, for the parser's
// constructor (the class is defined with the other steps of the rows).
bool TakeHeadAhead(TgmSpreadSheetXLSXReaderRowsAhead& AAhead, const QByteArray& AName, QByteArray& AHead,
                   qsizetype& ABegin, qsizetype& AEnd, qint64& ASize, bool& AStreamed);
// TgmSpreadSheetXLSXReaderRowsAhead::PartsLeft, for Execute.
bool PartsLeftAhead(TgmSpreadSheetXLSXReaderRowsAhead& AAhead);

} // namespace

TgmSpreadSheetXLSXReaderWorksheetParser::TgmSpreadSheetXLSXReaderWorksheetParser(
    TgmSpreadSheetXLSXReader& AOwner, const QByteArray& AFileName, TgmSpreadSheetTableView* AView, int ASheetIndex,
    TgmSpreadSheetXLSXReaderRowsAhead* ARowsAhead)
    : TgmSpreadSheetXLSXReaderCustomDocumentParser(AOwner, AFileName), FView(AView), FSheetIndex(ASheetIndex),
      FRowsAhead(ARowsAhead)
{
    // Inflated until the rows begin; where they end is found by reading
    // them: the tree gets what precedes them now and what follows them once
    // they are read. A part read ahead was inflated so far already; one
    // that was not (or failed there) is read here, so that its error comes
    // as without reading ahead.
    if (!FRowsAhead || !TakeHeadAhead(*FRowsAhead, AFileName, FPart, FSheetDataBegin, FSheetDataEnd, FPartSize, FAhead)) {
        FRest = AOwner.OpenFile(AFileName);
        FPartSize = FRest ? FRest->Size() : 0;
        if (!InflateToRows(FRest.get(), FPart, FSheetDataBegin, FSheetDataEnd))
            FRest.reset();
    }
    if (FSheetDataEnd > FSheetDataBegin) {
        LoadDocument(FPart.first(FSheetDataBegin));
        return;
    }
    LoadDocument(FPart);
    FPart.clear();
}

bool TgmSpreadSheetXLSXReaderWorksheetParser::InflateToRows(TgmZIPEntryStream* AStream, QByteArray& APart,
                                                            qsizetype& ABegin, qsizetype& AEnd)
{
    qint64 piece = RowsPieceSize;
    for (;;) {
        // A start tag cut off at the end of what is inflated yet does not
        // count.
        if (gmXMLFindElementContent(APart, "sheetData", ABegin, AEnd, true) && ABegin > 0 && APart[ABegin - 1] == '>') {
            if (ABegin >= 2 && APart[ABegin - 2] == '/')
                break; // <sheetData/>
            // Its end is not known yet: only that the rows follow.
            AEnd = std::max(AEnd, ABegin + 1);
            return true;
        }
        if (!AStream || AStream->AtEnd())
            break;
        // Larger pieces as the search goes on keep it linear.
        AStream->ReadAppend(APart, piece);
        piece *= 2;
    }
    if (AStream)
        while (AStream->ReadAppend(APart, RowsPieceSize) > 0) {
        }
    ABegin = AEnd = 0;
    return false;
}

int TgmSpreadSheetXLSXReaderWorksheetParser::ConvertRowHeight(double APoints)
{
    return TgmValueUnitsHelper::PointsToPixels(std::clamp(APoints, 0.0, 409.5));
}

int TgmSpreadSheetXLSXReaderWorksheetParser::ParseColumnIndex(QByteArrayView AText)
{
    qsizetype i = 0;
    if (i < AText.size() && AText[i] == '$')
        ++i;
    const TgmA1ColumnRun column = gmReadA1Column(AText.data() + i, AText.size() - i);
    if (!column.IsColumn())
        return -1;
    i += column.Letters;
    if (i < AText.size() && AText[i] == '$')
        ++i;
    // The row part must be a number, though the enclosing row counts.
    const qsizetype digits = i;
    while (i < AText.size() && AText[i] >= '0' && AText[i] <= '9')
        ++i;
    if (i != AText.size() || i == digits)
        return -1;
    return column.Column;
}

void TgmSpreadSheetXLSXReaderWorksheetParser::Execute()
{
    const int formulas = FOwner.Formulas().Count();
    const size_t hyperlinks = FOwner.Hyperlinks().size();
    ReadCells();
    ReadPrinting();
    ReadViewProperties();
    if (FNode)
        TgmSpreadSheetXLSXReaderConditionalFormattingParser(FOwner, *FNode, FView).Execute();
    ReadComments();
    ReadDrawings();
    ReadProtection();
    RecordUnkeptContent();
    Progress(FPartSize);
    // A sheet without formulas and hyperlinks is complete now: both are
    // placed after the last sheet. While later sheets are read ahead this
    // thread mostly waits for their rows, so the load may finish it then.
    if (FOwner.OnSheetComplete && FRowsAhead && FOwner.Formulas().Count() == formulas &&
        FOwner.Hyperlinks().size() == hyperlinks && PartsLeftAhead(*FRowsAhead))
        FOwner.OnSheetComplete(FView);
}

void TgmSpreadSheetXLSXReaderWorksheetParser::Progress(qint64 AOffset)
{
    const int done = FPartSize > 0 ? int(std::min(AOffset, FPartSize) * ProgressSteps / FPartSize) : ProgressSteps;
    if (done > FProgressDone) {
        FOwner.ProgressHelper()->NextTask(done - FProgressDone);
        FProgressDone = done;
    }
}

void TgmSpreadSheetXLSXReaderWorksheetParser::RecordUnkeptContent()
{
    struct TElement
    {
        QByteArrayView Name;
        TgmSpreadSheetUnkeptKind Kind;
    };
    static constexpr TElement elements[] = {
        {"dataValidations", sukDataValidation},
        {"tableParts", sukTables},                        {"autoFilter", sukAutoFilters},
    };
    TgmCustomSpreadSheet& book = *FOwner.SpreadSheet();
    for (const TElement& element : elements)
        if (FindElement(element.Name))
            book.AddUnkeptContent(element.Kind);
    if (FRels.FindByType(gmXLSX::RelsPivotTable))
        book.AddUnkeptContent(sukPivotTables);
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadComments()
{
    // The comments first: the note boxes of the VML part find them by cell.
    const TgmSpreadSheetXLSXReaderRels::TItem* comments = FRels.FindByType(gmXLSX::RelsComments);
    if (!comments || !FOwner.FileExists(comments->FileName))
        return;
    TgmSpreadSheetXLSXReaderCommentsParser(FOwner, comments->FileName, FView).Execute();
    const TgmXMLNode* legacy = FindElement("legacyDrawing");
    const TgmXMLNodeAttribute* id = legacy ? legacy->Attributes().Find("r:id") : nullptr;
    const TgmSpreadSheetXLSXReaderRels::TItem* vml = id ? FRels.Find(id->Value().View()) : nullptr;
    if (vml && FOwner.FileExists(vml->FileName))
        TgmSpreadSheetXLSXReaderCommentContainersParser(FOwner, vml->FileName, FView).Execute();
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadDrawings()
{
    // Every drawing relationship of the sheet, in the order of its
    // relationships part; the type must match exactly.
    for (int i = 0; i < FRels.Count(); ++i) {
        const TgmSpreadSheetXLSXReaderRels::TItem& item = FRels.Items(i);
        if (item.FileType == gmXLSX::RelsDrawing && FOwner.FileExists(item.FileName))
            TgmSpreadSheetXLSXReaderDrawingParser(FOwner, item.FileName, FView).Execute();
    }
}

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetXLSXReaderWorksheetParser::CellStyle(int AIndex)
{
    TgmSpreadSheetHashTableItemList& styles = FOwner.Styles();
    if (AIndex < 0 || AIndex >= styles.Count()) {
        FOwner.DoError(uiFormat(sgmErrorInvalidStyleIndex, {QString::number(AIndex)}), ssmtError);
        return nullptr;
    }
    return static_cast<TgmSpreadSheetCellStyleHandle*>(styles.Items(AIndex));
}

// ---------------------------------------------------------------------------
// Cells

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadCells()
{
    if (TgmXMLNode* format = FindElement("sheetFormatPr"))
        ReadSheetFormatProperties(*format);
    TgmSpreadSheetStates& state = FOwner.SpreadSheet()->State();
    const bool wasReading = state.Contains(sssReadingCells);
    state.Include(sssReadingCells);
    try {
        if (TgmXMLNode* columns = FindElement("cols"))
            for (TgmXMLNode* column = columns->First(); column; column = column->Next())
                ReadColumn(*column);
        ReadSheetData();
    } catch (...) {
        if (!wasReading)
            state.Exclude(sssReadingCells);
        throw;
    }
    if (!wasReading)
        state.Exclude(sssReadingCells);
    if (TgmXMLNode* merged = FindElement("mergeCells"))
        for (TgmXMLNode* cell = merged->First(); cell; cell = cell->Next())
            ReadMergedCell(*cell);
    if (TgmXMLNode* links = FindElement("hyperlinks"))
        for (TgmXMLNode* link = links->First(); link; link = link->Next())
            ReadHyperlink(*link);
    ReadOutlineProperties();
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadSheetFormatProperties(const TgmXMLNode& ANode)
{
    TgmSpreadSheetExcelColumnWidthHelper& helper = FOwner.ColumnWidthHelper();
    if (gmXLSXAttr::Has(ANode, "defaultColWidth"))
        FView->Columns()->SetDefaultSize(
            helper.WidthToPixels(std::clamp(gmXLSXAttr::Float(ANode, "defaultColWidth", 0), 0.0, 255.0)));
    else
        FView->Columns()->SetDefaultSize(
            helper.CharsNumberToPixels(std::clamp(gmXLSXAttr::Int(ANode, "baseColWidth", 8), 0, 255)) + 3);
    // Without a height the sheet keeps the default one.
    if (gmXLSXAttr::Bool(ANode, "customHeight", true) && gmXLSXAttr::Float(ANode, "defaultRowHeight", 0) > 0)
        FView->Rows()->SetDefaultSize(ConvertRowHeight(gmXLSXAttr::Float(ANode, "defaultRowHeight", 0)));
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ApplyOutline(TgmSpreadSheetTableItems& AItems, int AStart,
                                                           int AFinish, int ALevel, bool ACollapsed)
{
    // Eight levels at most, as the format allows.
    const int level = std::clamp(ALevel, 0, 7);
    if (level > 0)
        TgmSpreadSheetOutlineHelper::IncreaseOutlineLevelTo(AItems, AStart, level - 1, AFinish);
    // The item after a collapsed group carries the flag for it.
    if (AStart > 0 && ACollapsed)
        if (TgmSpreadSheetTableItemGroup* group = AItems.Groups()->FindAtLevel(AStart - 1, level))
            group->SetCollapsedByUser(true);
}

// The workbook's default style is told by the columns past a sheet's range,
// after the file's style list was interned while the default was still the
// plain style, so the list's plain entry is the default style's own handle.
// That handle changes in place, and every cell holding it with it: the
// entries that stood for the old default are given a handle of their own
// first, and those equal to the new default the default itself, so that
// cells read after this keep the style the file gives them.
void TgmSpreadSheetXLSXReaderWorksheetParser::SetDefaultCellStyle(TgmSpreadSheetCellStyleHandle* AStyle)
{
    TgmSpreadSheetCellStyles& styles = *FOwner.SpreadSheet()->CellStyles();
    TgmSpreadSheetCellStyleHandle* current = styles.DefaultStyle();
    if (!current || AStyle == current || current->IsEqual(AStyle))
        return;
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> previous = styles.CreateStyle();
    previous->Assign(*current);
    FOwner.SpreadSheet()->DefaultCellStyle()->SetHandle(AStyle);
    TgmSpreadSheetCellStyleHandle* kept = styles.AddStyle(std::move(previous));
    TgmSpreadSheetHashTableItemList& list = FOwner.Styles();
    for (int i = 0; i < list.Count(); ++i) {
        TgmHashTableItem* item = list.Items(i);
        if (item == current && kept != current)
            list.Replace(i, kept);
        else if (item == AStyle)
            list.Replace(i, current);
    }
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadColumn(const TgmXMLNode& ANode)
{
    constexpr int last = TgmSpreadSheetXLSXReader::MaxColumn;
    const int start = std::clamp(gmXLSXAttr::Int(ANode, "min", 0), 0, last + 1) - 1;
    const int finish = std::clamp(gmXLSXAttr::Int(ANode, "max", 0), 0, last + 1) - 1;
    if (finish < 0)
        return;
    int width = -1;
    if (gmXLSXAttr::Has(ANode, "width"))
        width = FOwner.ColumnWidthHelper().WidthToPixels(std::clamp(gmXLSXAttr::Float(ANode, "width", 0), 0.0, 255.0));
    const bool customWidth = gmXLSXAttr::Bool(ANode, "customWidth", false);
    const int styleIndex = gmXLSXAttr::Int(ANode, "style", -1);
    TgmSpreadSheetCellStyleHandle* style = styleIndex >= 0 ? CellStyle(styleIndex) : nullptr;
    const bool hidden = gmXLSXAttr::Bool(ANode, "hidden", false);
    TgmSpreadSheetTableColumns& columns = *FView->Columns();
    if (finish == last && (start <= 0 || start == columns.Count())) {
        // The element describes the sheet's default column.
        columns.SetDefaultSize(std::max(width, 0));
        if (style)
            SetDefaultCellStyle(style);
        return;
    }
    ApplyOutline(columns, std::max(start, 0), finish, gmXLSXAttr::Int(ANode, "outlineLevel", 0),
                 gmXLSXAttr::Bool(ANode, "collapsed", false));
    // A column of the default width not marked custom stays on the
    // default, as this program writes such columns.
    if (!customWidth && width == columns.DefaultSize())
        width = -1;
    for (int index = std::max(start, 0); index <= finish; ++index) {
        TgmSpreadSheetTableColumn* column = columns.CreateItem(index);
        if (style)
            column->SetStyleHandle(style);
        if (width >= 0) {
            column->SetSize(width);
            if (!customWidth) {
                TgmSpreadSheetTableItem::TState itemState = column->GetState();
                itemState.CustomSize = false;
                column->RestoreState(itemState);
            }
        }
        if (hidden)
            column->SetVisible(false);
    }
}

// ---------------------------------------------------------------------------
// Rows
//
// A piece of rows is parsed into a block of records: rows, cells with their
// values converted as far as that needs nothing of the workbook, and the
// errors met, in the order of the markup. Parsing touches the piece's text
// alone, so pieces are parsed on worker threads while the part inflates on
// another; the reader's thread files the blocks into the sheet one after
// another, in order, so that the sheet, its errors and its progress come out
// as when one thread reads it all.

// One row, cell or error of a block.
struct TgmSpreadSheetXLSXReaderWorksheetParser::TRowsRecord
{
    // A run (rkLoadedRun) stands before the first cells of a row: as many
    // of them as it counts are ready as loaded cells (TRowsBlock::Loaded),
    // which the reader's thread files in one go when the row takes them.
    enum TKind : quint8 { rkRow, rkCell, rkStrayCell, rkError, rkLoadedRun };
    enum TValue : quint8 { rvNone, rvNumber, rvBadNumber, rvBoolean, rvError, rvSharedString, rvText, rvDate };
    // An error's kind (in CellType): a row or column reference past the
    // sheet.
    enum TError : quint8 { reRowReference, reColumnReference };
    // A row's flags: whether it has attributes besides its number, and
    // which of them.
    enum : quint8 {
        rfAttributes = 1,
        rfCollapsed = 2,
        rfHeight = 4,
        rfCustomHeight = 8,
        rfHidden = 16,
        rfCustomFormat = 32,
        rfBadHeight = 64
    };
    // A run's flags: some of its cells have a style index, or a formula; a
    // shared string among them is a formatted text; its cells were made
    // ahead (TRowsBlock::Made), and what their maker told of them
    // (TgmSpreadSheetMadeRunFacts).
    enum : quint8 {
        rlStyles = 1,
        rlFormulas = 2,
        rlFormattedTexts = 4,
        rlMade = 8,
        rlAdjacent = 16,
        rlConsecutive = 32,
        rlValued = 64
    };
    static constexpr qint32 NoStyle = INT_MIN;

    TKind Kind = rkCell;
    quint8 CellType = 0;
    TValue Value = rvNone;
    quint8 Flags = 0;
    // A row: its index (-1: after the last row read), outline level (in
    // Column) and style. A cell: its row (a stray cell's; -1: the row read
    // last), column (-1: after the row's last cell) and style index
    // (NoStyle: none), its formula in the block's list (-1: none) and its
    // inline strings there, InlineCount from Index on. A run: its loaded
    // cells, InlineCount from Index on; made ahead (rlMade), its row and
    // first column, and its cells, as many from Formula on in the block's
    // Made.
    qint32 Row = -1;
    qint32 Column = -1;
    qint32 Style = NoStyle;
    qint32 Formula = -1;
    qint32 InlineCount = 0;
    union {
        double Number = 0;
        qint64 Index;
    };
    // The value's text; a row's height as written; an error's reference.
    QByteArrayView Text;
};

struct TgmSpreadSheetXLSXReaderWorksheetParser::TRowsBlock
{
    // An inline string's markup, and whether it stood inside a value.
    struct TInlineString
    {
        QByteArrayView Markup;
        bool InValue;
    };
    // The piece, parsed in place: the records' texts point into it.
    QByteArray Text;
    // The piece as inflated (Kept), when an earlier piece may have ended
    // the rows: what follows them is then read from here.
    QByteArray Original;
    bool Kept = false;
    // The records, and the cells of the runs with their values (the styles
    // are the records'). A piece's arrays are mapped on their own: they go
    // back to the system with the piece, rather than staying with the heap
    // of the thread that grew them, or with the process once the load ends.
    std::vector<TRowsRecord, TgmHugePageAllocator<TRowsRecord>> Records;
    std::vector<TgmSpreadSheetLoadedCell, TgmHugePageAllocator<TgmSpreadSheetLoadedCell>> Loaded;
    // The cells of the runs that need nothing of the sheet but to be filed
    // (no style, a row number given), made ahead on the thread
    // that parsed the piece (MakeRunCells) for the rows list of MadeSlot in
    // MadeStyle. A run filed loses its rlMade, its cells counted in
    // MadeTaken, whether a row took them or they went back to the pool; the
    // cells of the others go back once the piece is filed. The references
    // they need of their texts, counted there too, are taken at once before
    // the piece is filed (TextsTaken). A formula's cell is made holding the
    // value kept for it; its formula is recorded when the run is filed.
    std::vector<TgmSpreadSheetCell*, TgmHugePageAllocator<TgmSpreadSheetCell*>> Made;
    std::vector<std::pair<TgmSpreadSheetSharedString*, qint32>> TextRefs;
    quint32 MadeSlot = TgmSpreadSheetTableRows::NoSlot;
    TgmSpreadSheetCellStyleHandle* MadeStyle = nullptr;
    size_t MadeTaken = 0;
    bool TextsTaken = false;
    std::vector<TgmSpreadSheetXLSXFormulaElement> Formulas;
    std::vector<TInlineString> InlineStrings;
    int Deepest = 0;
    // Where the rows' end tag ended in Text; -1 when the piece held none.
    qsizetype EndOffset = -1;
    // Raised while parsing, after the records.
    std::exception_ptr Failure;
    // Whether the piece is the sheet's first (a row read before it is
    // known then) and whether it was parsed.
    bool First = false;
    bool Parsed = false;
    // Read ahead: the part the piece belongs to, by its place among the
    // parts read ahead; and whether it is no piece but the mark after a
    // part's last one (Failure: what inflating the part raised).
    size_t Part = 0;
    bool PartEnd = false;

    TRowsBlock() = default;
    TRowsBlock(const TRowsBlock&) = delete;
    TRowsBlock& operator=(const TRowsBlock&) = delete;
    ~TRowsBlock() { DiscardMade(); }

    // Gives back the cells made and not filed; on the reader's thread once
    // their texts' references were taken.
    void DiscardMade()
    {
        if (Made.size() > MadeTaken)
            for (TRowsRecord& record : Records)
                if (record.Kind == TRowsRecord::rkLoadedRun && (record.Flags & TRowsRecord::rlMade)) {
                    TgmSpreadSheetLoadedCellMaker::Discard(Made.data() + record.Formula, size_t(record.InlineCount),
                                                           TextsTaken);
                    record.Flags &= ~TRowsRecord::rlMade;
                }
        Made.clear();
        TextRefs.clear();
        MadeTaken = 0;
        TextsTaken = false;
    }
    // Makes the cells of the runs ahead (Made) for the rows list of ASlot,
    // in AStyle (the sheet's default), counting the references of their
    // texts in ACounts (as many as the shared strings, zeros, left so).
    // Nothing is made without a slot, or for a run whose row has no number;
    // when the pool has no room, what was made stays. The runs not made are
    // filed from their loaded cells.
    void MakeRunCells(quint32 ASlot, TgmSpreadSheetCellStyleHandle* AStyle,
                      const TgmSpreadSheetXLSXRunStrings& AStrings, std::vector<qint32>& ACounts);

    void Reset()
    {
        DiscardMade();
        Records.clear();
        Loaded.clear();
        Formulas.clear();
        InlineStrings.clear();
        Deepest = 0;
        EndOffset = -1;
        Failure = nullptr;
        First = Parsed = Kept = PartEnd = false;
        Part = 0;
    }
};

void TgmSpreadSheetXLSXReaderWorksheetParser::TRowsBlock::MakeRunCells(quint32 ASlot,
                                                                      TgmSpreadSheetCellStyleHandle* AStyle,
                                                                      const TgmSpreadSheetXLSXRunStrings& AStrings,
                                                                      std::vector<qint32>& ACounts)
{
    if (ASlot == TgmSpreadSheetTableRows::NoSlot || !AStyle)
        return;
    // A run's cells follow its row's record, which gives the row.
    auto forEachRun = [this](auto AProc) {
        qint32 row = -1;
        for (size_t i = 0; i < Records.size(); ++i) {
            TRowsRecord& record = Records[i];
            if (record.Kind == TRowsRecord::rkRow)
                row = record.Row;
            else if (record.Kind == TRowsRecord::rkLoadedRun && record.InlineCount > 0 && row >= 0 &&
                     !(record.Flags & TRowsRecord::rlStyles))
                AProc(i, record, row);
        }
    };
    size_t count = 0;
    forEachRun([&](size_t, const TRowsRecord& ARun, qint32) { count += size_t(ARun.InlineCount); });
    if (count == 0)
        return;
    MadeSlot = ASlot;
    MadeStyle = AStyle;
    if (ACounts.size() < size_t(AStrings.List->Count()))
        ACounts.resize(size_t(AStrings.List->Count()));
    std::vector<qint32> counted;
    try {
        Made.resize(count);
        TgmSpreadSheetLoadedCellMaker maker;
        size_t at = 0;
        forEachRun([&](size_t AAt, TRowsRecord& ARun, qint32 ARow) {
            const TgmSpreadSheetMadeRunFacts facts =
                maker.Make(Loaded.data() + ARun.Index, ARun.InlineCount,
                           TgmSpreadSheetTableRowCells::RowKey(ASlot, ARow), AStyle, Made.data() + at);
            ARun.Flags |= TRowsRecord::rlMade | (facts.Adjacent ? TRowsRecord::rlAdjacent : 0) |
                          (facts.Consecutive ? TRowsRecord::rlConsecutive : 0) |
                          (facts.Valued ? TRowsRecord::rlValued : 0);
            ARun.Formula = qint32(at);
            ARun.Row = ARow;
            ARun.Column = facts.FirstColumn;
            at += size_t(ARun.InlineCount);
            for (qint32 i = 1; i <= ARun.InlineCount; ++i) {
                const TRowsRecord& cell = Records[AAt + size_t(i)];
                if (cell.Value == TRowsRecord::rvSharedString && ACounts[size_t(cell.Index)]++ == 0)
                    counted.push_back(qint32(cell.Index));
            }
        });
    } catch (const std::bad_alloc&) {
        // The runs made keep their cells; the others are made when filed.
    }
    TextRefs.reserve(counted.size());
    for (const qint32 index : counted) {
        TextRefs.emplace_back(static_cast<TgmSpreadSheetSharedString*>(AStrings.List->Items(index)),
                              ACounts[size_t(index)]);
        ACounts[size_t(index)] = 0;
    }
}

namespace {

// The attributes of a tag the pull parser is at, read as the tree's
// attribute helpers read them.
qint32 PullInt(TgmXMLPullParser& AParser, QByteArrayView AName, qint32 ADefault)
{
    const int index = AParser.FindAttribute(AName);
    if (index < 0)
        return ADefault;
    const QByteArrayView value = AParser.AttributeValue(index);
    qint64 number = 0;
    if (gmXMLTryStrToInt64(value, number) && number >= INT_MIN && number <= INT_MAX)
        return qint32(number);
    if (gmXMLSameText(value, "true"))
        return 1;
    if (gmXMLSameText(value, "false"))
        return 0;
    return ADefault;
}

bool PullBool(TgmXMLPullParser& AParser, QByteArrayView AName, bool ADefault)
{
    const int index = AParser.FindAttribute(AName);
    return index < 0 ? ADefault : TgmXMLHelper::DecodeBoolean(AParser.AttributeValue(index));
}

// Whether the markup after the current tag goes on with the content of a
// cell: one of its children, or its own end tag.
bool ContinuesCell(const TgmXMLPullParser& AParser)
{
    bool endTag = false;
    const QByteArrayView name = AParser.PeekTagName(endTag);
    if (endTag && gmXMLSameText(name, "c"))
        return true;
    return gmXMLSameText(name, "v") || gmXMLSameText(name, "f") || gmXMLSameText(name, "is") ||
           (endTag && gmXMLSameText(name, "t"));
}

} // namespace

// Parses one block's piece into its records.
class TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader
{
public:
    // AStrings: the workbook's shared strings, complete and no longer
    // changing, by which the cells of the runs are made; nullptr makes no
    // run.
    TRowsReader(TRowsBlock& ABlock, const TgmSpreadSheetXLSXRunStrings* AStrings)
        : FBlock(ABlock), FStrings(AStrings), FRowSeen(!ABlock.First)
    {
    }
    void Read();

private:
    using TRecord = TRowsRecord;
    // True when it met the end of sheetData (the parser is then just past
    // its end tag).
    bool ReadRows(TgmXMLPullParser& AParser);
    void ReadRow(TgmXMLPullParser& AParser);
    // A cell outside any row: its row was closed early by a stray row end
    // tag inside one of its cells.
    void ReadStrayCell(TgmXMLPullParser& AParser);
    // True when the cell ended at the start tag of another cell (its own
    // end tag missing): the parser is then at that tag, to be read next.
    bool ReadCell(TgmXMLPullParser& AParser, TRecord::TKind AKind, int ARow);
    // The steps of a cell: its attributes; its children, answering as
    // ReadCell does; the formula element the parser is at; the cached value
    // by the cell's type. The steps every cell takes are inline, forced so
    // where they are defined: they run for each of a sheet's millions of
    // cells, as ReadCell's own code.
    struct TCellAttributes;
    struct TCellContent;
    static inline TCellAttributes ReadCellAttributes(TgmXMLPullParser& AParser);
    inline bool ReadCellContent(TgmXMLPullParser& AParser, TgmSpreadSheetXLSXCellType ACellType,
                                TCellContent& AContent);
    static TgmSpreadSheetXLSXFormulaElement ReadFormulaElement(TgmXMLPullParser& AParser);
    static inline void ConvertValue(TRecord& ARecord, TgmSpreadSheetXLSXCellType ACellType, QByteArrayView AType,
                                    QByteArrayView AText);
    // The markup of the element the parser is at, which it passes.
    static QByteArrayView ElementMarkup(TgmXMLPullParser& AParser);
    void Error(TRecord::TError AError, QByteArrayView AText);
    // Adds the cell of record AAt to the row's run while the run takes it:
    // the records it holds must follow one another, each a cell whose value
    // is nothing, a number or a shared string that exists, and whose column
    // follows the one before it; the first one that is not ends the run.
    void ExtendRun(size_t AAt);

    static constexpr size_t NoRun = size_t(-1);
    TRowsBlock& FBlock;
    const TgmSpreadSheetXLSXRunStrings* FStrings;
    // The record of the current row's run while it takes cells.
    size_t FRun = NoRun;
    // Whether a row was read before the current tag: after the sheet's
    // first piece, one was (each piece before ended with a row end tag).
    bool FRowSeen;
};

void TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::Read()
{
    try {
        TgmXMLPullParser parser(FBlock.Text.data(), FBlock.Text.size());
        const bool ended = ReadRows(parser);
        FBlock.Deepest = parser.Deepest();
        if (ended)
            FBlock.EndOffset = parser.Position() - FBlock.Text.constData();
    } catch (...) {
        FBlock.Failure = std::current_exception();
    }
}

void TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::Error(TRecord::TError AError, QByteArrayView AText)
{
    TRecord& record = FBlock.Records.emplace_back();
    record.Kind = TRecord::rkError;
    record.CellType = AError;
    record.Text = AText;
}

bool TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::ReadRows(TgmXMLPullParser& AParser)
{
    // A stray end tag in a damaged part must not end the rows early.
    AParser.MatchEndTags("sheetData");
    while (AParser.Next() != TgmXMLPullParser::xptEnd) {
        if (AParser.Token() == TgmXMLPullParser::xptEndElement) {
            if (AParser.Depth() < 0)
                return true;
            continue;
        }
        if (AParser.IsElement("row"))
            ReadRow(AParser);
        else if (AParser.IsElement("c"))
            ReadStrayCell(AParser);
        else
            AParser.SkipElement();
    }
    return false;
}

void TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::ReadRow(TgmXMLPullParser& AParser)
{
    int index = -1;
    const int reference = AParser.FindAttribute("r");
    if (reference >= 0) {
        const QByteArrayView text = AParser.AttributeValue(reference);
        qint64 number = 0;
        if (TryParseInt64(text, number) && number >= 1) {
            if (number > TgmSpreadSheetXLSXReader::MaxRow + 1) {
                Error(TRecord::reRowReference, text);
                AParser.SkipElement();
                return;
            }
            index = int(number - 1);
        }
    }
    // A row without a number follows the last row read, found when the
    // row is filed.
    FRowSeen = true;
    TRecord& row = FBlock.Records.emplace_back();
    row.Kind = TRecord::rkRow;
    row.Row = index;
    if (AParser.AttributeCount() > (reference >= 0 ? 1 : 0)) {
        row.Flags |= TRecord::rfAttributes;
        row.Column = PullInt(AParser, "outlineLevel", 0);
        if (PullBool(AParser, "collapsed", false))
            row.Flags |= TRecord::rfCollapsed;
        if (const int height = AParser.FindAttribute("ht"); height >= 0) {
            row.Flags |= TRecord::rfHeight;
            row.Text = AParser.AttributeValue(height);
            bool ok = false;
            row.Number = row.Text.toByteArray().toDouble(&ok);
            if (!ok)
                row.Flags |= TRecord::rfBadHeight;
            if (PullBool(AParser, "customHeight", false))
                row.Flags |= TRecord::rfCustomHeight;
        }
        if (PullBool(AParser, "hidden", false))
            row.Flags |= TRecord::rfHidden;
        if (PullBool(AParser, "customFormat", false)) {
            row.Flags |= TRecord::rfCustomFormat;
            row.Style = PullInt(AParser, "s", 0);
        }
    }
    if (FStrings) {
        FRun = FBlock.Records.size();
        FBlock.Records.emplace_back().Kind = TRecord::rkLoadedRun;
    }
    const int depth = AParser.Depth();
    while (AParser.Next() != TgmXMLPullParser::xptEnd && AParser.Depth() >= depth) {
        if (AParser.Token() != TgmXMLPullParser::xptStartElement)
            continue;
        if (AParser.IsElement("c")) {
            while (ReadCell(AParser, TRecord::rkCell, -1)) {
            }
        } else
            AParser.SkipElement();
    }
    FRun = NoRun;
}

void TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::ExtendRun(size_t AAt)
{
    TRecord& run = FBlock.Records[FRun];
    const TRecord& record = FBlock.Records[AAt];
    const qint32 previous = run.InlineCount > 0 ? FBlock.Loaded.back().Column : -1;
    qint32 column = record.Column;
    if (column < 0 && previous >= 0 && previous < TgmSpreadSheetXLSXReader::MaxColumn)
        column = previous + 1;
    TgmSpreadSheetLoadedCell cell;
    cell.Column = column;
    bool takes = AAt == FRun + 1 + size_t(run.InlineCount) && column > previous &&
                 record.CellType != sxctRichText;
    bool formatted = false;
    switch (record.Value) {
    case TRecord::rvNone:
        break;
    case TRecord::rvNumber:
        cell.Kind = TgmSpreadSheetLoadedCell::lkFloat;
        cell.Number = record.Number;
        break;
    case TRecord::rvSharedString:
        if (record.Index >= 0 && record.Index < FStrings->List->Count() && FStrings->List->Items(int(record.Index))) {
            cell.Kind = TgmSpreadSheetLoadedCell::lkSharedString;
            cell.String = static_cast<TgmSpreadSheetSharedString*>(FStrings->List->Items(int(record.Index)));
            formatted = FStrings->Formatted[size_t(record.Index)];
        } else {
            takes = false;
        }
        break;
    default:
        takes = false;
        break;
    }
    if (!takes) {
        FRun = NoRun;
        return;
    }
    if (record.Style != TRecord::NoStyle)
        run.Flags |= TRecord::rlStyles;
    if (record.Formula >= 0)
        run.Flags |= TRecord::rlFormulas;
    if (formatted)
        run.Flags |= TRecord::rlFormattedTexts;
    if (run.InlineCount == 0)
        run.Index = qint64(FBlock.Loaded.size());
    FBlock.Loaded.push_back(cell);
    ++run.InlineCount;
}

void TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::ReadStrayCell(TgmXMLPullParser& AParser)
{
    // The rest of a row whose end tag came too early: each cell goes to the
    // row its reference names, else to the row read last.
    do {
        int index = -1;
        const int reference = AParser.FindAttribute("r");
        if (reference >= 0) {
            const QByteArrayView text = AParser.AttributeValue(reference);
            qsizetype digits = 0;
            while (digits < text.size() && !(text[digits] >= '0' && text[digits] <= '9'))
                ++digits;
            qint64 number = 0;
            if (ParseColumnIndex(text) >= 0 && TryParseInt64(text.sliced(digits), number) && number >= 1 &&
                number <= TgmSpreadSheetXLSXReader::MaxRow + 1)
                index = int(number - 1);
        }
        if (index < 0 && !FRowSeen) {
            AParser.SkipElement();
            return;
        }
        if (!ReadCell(AParser, TRecord::rkStrayCell, index))
            return;
    } while (true);
}

QByteArrayView TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::ElementMarkup(TgmXMLPullParser& AParser)
{
    // The element's markup, still as written.
    const char* start = AParser.TagStart();
    AParser.SkipElement();
    return QByteArrayView(start, AParser.Position() - start);
}

// The cell's attributes that count: r, s and t, read in one pass.
struct TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::TCellAttributes
{
    QByteArrayView Reference;
    QByteArrayView Type;
    QByteArrayView Style;
    bool HasReference = false;
    bool HasStyle = false;
};

// The cell's children: the last of each kind counts.
struct TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::TCellContent
{
    QByteArrayView Value;
    bool HasValue = false;
    bool HasFormula = false;
    TgmSpreadSheetXLSXFormulaElement Formula;
    qint32 InlineCount = 0;
};

bool TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::ReadCell(TgmXMLPullParser& AParser, TRecord::TKind AKind,
                                                                    int ARow)
{
    const TCellAttributes attributes = ReadCellAttributes(AParser);
    int column = -1;
    if (attributes.HasReference) {
        column = ParseColumnIndex(attributes.Reference);
        if (column < 0) {
            Error(TRecord::reColumnReference, attributes.Reference);
            AParser.SkipElement();
            return false;
        }
    }
    // The type is kept past the children, whose reading reuses the
    // parser's attribute list (the view points into the text, which stays).
    const TgmSpreadSheetXLSXCellType cellType = TgmSpreadSheetXLSXHelper::StringToCellType(attributes.Type);
    const size_t at = FBlock.Records.size();
    FBlock.Records.emplace_back();
    {
        TRecord& record = FBlock.Records.back();
        record.Kind = AKind;
        record.CellType = quint8(cellType);
        record.Row = ARow;
        record.Column = column;
        if (attributes.HasStyle) {
            qint64 index = -1;
            TryParseInt64(attributes.Style, index);
            record.Style = qint32(std::clamp<qint64>(index, -1, INT_MAX));
        }
    }
    const qint64 firstInline = qint64(FBlock.InlineStrings.size());
    TCellContent content;
    const bool nextCell = ReadCellContent(AParser, cellType, content);
    TRecord& record = FBlock.Records[at];
    if (content.HasFormula) {
        record.Formula = qint32(FBlock.Formulas.size());
        FBlock.Formulas.push_back(content.Formula);
    }
    if (cellType == sxctRichText) {
        record.Index = firstInline;
        record.InlineCount = content.InlineCount;
    } else if (content.HasValue) {
        ConvertValue(record, cellType, attributes.Type, content.Value);
    }
    if (FRun != NoRun)
        ExtendRun(at);
    return nextCell;
}

[[gnu::always_inline]] inline TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::TCellAttributes
TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::ReadCellAttributes(TgmXMLPullParser& AParser)
{
    TCellAttributes attributes;
    for (int i = 0; i < AParser.AttributeCount(); ++i) {
        const QByteArrayView name = AParser.AttributeName(i);
        if (name.size() != 1)
            continue;
        switch (name[0]) {
        case 'r':
        case 'R':
            attributes.Reference = AParser.AttributeValue(i);
            attributes.HasReference = true;
            break;
        case 's':
        case 'S':
            attributes.Style = AParser.AttributeValue(i);
            attributes.HasStyle = true;
            break;
        case 't':
        case 'T':
            attributes.Type = AParser.AttributeValue(i);
            break;
        default:
            break;
        }
    }
    return attributes;
}

[[gnu::always_inline]] inline bool TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::ReadCellContent(
    TgmXMLPullParser& AParser, TgmSpreadSheetXLSXCellType ACellType, TCellContent& AContent)
{
    const int depth = AParser.Depth();
    for (;;) {
        // Nearly every cell is written "<c ..><f>..</f><v>..</v></c>" (or
        // with a shared formula's "<f .../>"): such children and the end tag
        // take the parser's short roads, which read them as the general
        // steps below would; whatever else comes takes those.
        if (ACellType != sxctRichText) {
            QByteArrayView text;
            if (AParser.ReadPlainLeaf('v', text)) {
                AContent.Value = text;
                AContent.HasValue = true;
                continue;
            }
            if (AParser.ReadPlainLeaf('f', text)) {
                AContent.HasFormula = true;
                AContent.Formula = TgmSpreadSheetXLSXFormulaElement();
                AContent.Formula.Text = text;
                continue;
            }
            if (AParser.Depth() == depth && AParser.ReadPlainEndTag('c'))
                return false;
        }
        if (AParser.Next() == TgmXMLPullParser::xptEnd)
            return false;
        if (AParser.Depth() < depth) {
            // A stray row end tag inside the cell closed it early: when the
            // cell's content goes on after it, the tag is passed over.
            if (!AParser.ClosesOuterElements() || !ContinuesCell(AParser))
                return false;
            AParser.TakeBackEndTag();
            continue;
        }
        if (AParser.Token() != TgmXMLPullParser::xptStartElement)
            continue;
        const QByteArrayView name = AParser.LocalName();
        if (name == "v" || name == "V") {
            if (ACellType == sxctRichText) {
                // An inline string may stand inside the value.
                FBlock.InlineStrings.push_back({ElementMarkup(AParser), true});
                ++AContent.InlineCount;
                continue;
            }
            AContent.Value = AParser.ReadElementText();
            AContent.HasValue = true;
        } else if (name == "f" || name == "F") {
            AContent.HasFormula = true;
            AContent.Formula = ReadFormulaElement(AParser);
        } else if (name == "c" || name == "C") {
            // Cells do not nest: this cell's end tag is missing, and the
            // cell met ends it, to be read as the next one.
            AParser.CloseEnclosingElement();
            return true;
        } else if (gmXMLSameText(name, "is")) {
            // Only a rich text cell shows its inline string.
            const QByteArrayView markup = ElementMarkup(AParser);
            if (ACellType == sxctRichText) {
                FBlock.InlineStrings.push_back({markup, false});
                ++AContent.InlineCount;
            }
        } else {
            AParser.SkipElement();
        }
    }
}

TgmSpreadSheetXLSXFormulaElement
TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::ReadFormulaElement(TgmXMLPullParser& AParser)
{
    TgmSpreadSheetXLSXFormulaElement formula;
    const int typeIndex = AParser.FindAttribute("t");
    if (typeIndex >= 0)
        formula.Type = AParser.AttributeValue(typeIndex);
    formula.SharedIndex = PullInt(AParser, "si", 0);
    const int referenceIndex = AParser.FindAttribute("ref");
    if (referenceIndex >= 0) {
        formula.HasReference = true;
        formula.Reference = AParser.AttributeValue(referenceIndex);
    }
    formula.Text = AParser.ReadElementText();
    return formula;
}

[[gnu::always_inline]] inline void
TgmSpreadSheetXLSXReaderWorksheetParser::TRowsReader::ConvertValue(TRecord& ARecord,
                                                                   TgmSpreadSheetXLSXCellType ACellType,
                                                                   QByteArrayView AType, QByteArrayView AText)
{
    ARecord.Text = AText;
    switch (ACellType) {
    case sxctBoolean:
        ARecord.Value = TRecord::rvBoolean;
        ARecord.Index = TgmXMLHelper::DecodeBoolean(AText) ? 1 : 0;
        break;
    case sxctError:
        ARecord.Value = TRecord::rvError;
        break;
    case sxctFloat:
        ARecord.Value = TryParseFloat(AText, ARecord.Number) ? TRecord::rvNumber : TRecord::rvBadNumber;
        break;
    case sxctSharedString: {
        qint64 index = -1;
        TryParseInt64(AText, index);
        ARecord.Value = TRecord::rvSharedString;
        ARecord.Index = index;
        break;
    }
    case sxctString:
        ARecord.Value = TryParseFloat(AText, ARecord.Number) ? TRecord::rvNumber : TRecord::rvText;
        break;
    case sxctFormula:
        // The text result of a formula.
        ARecord.Value = TRecord::rvText;
        break;
    case sxctUnknown:
        // An ISO 8601 date. A text that is no date leaves the cell empty, as
        // a value that cannot be read.
        if (gmXMLSameText(AType, "d") &&
            gmXMLTryDecodeDateTime(AText, ARecord.Number, TgmXMLDateTimeSyntax::Worksheet))
            ARecord.Value = TRecord::rvDate;
        break;
    case sxctRichText:
        break;
    }
}

// ---------------------------------------------------------------------------
// Filing the blocks

void TgmSpreadSheetXLSXReaderWorksheetParser::FileRows(TRowsBlock& ABlock)
{
    // The cells made ahead hold their texts from here on; those no row took
    // go back once the piece is filed, or fails to be.
    for (const auto& [text, count] : ABlock.TextRefs)
        text->AddRefs(count);
    ABlock.TextsTaken = !ABlock.TextRefs.empty();
    struct TMadeLeft
    {
        TRowsBlock& Block;
        ~TMadeLeft() { Block.DiscardMade(); }
    } madeLeft{ABlock};
    FRowCells = nullptr;
    FLoadedCells.clear();
    FLoadedFacts = {};
    FRowsTogether = TgmSpreadSheetXLSXReader::FileRowsTogether();
    const auto& records = ABlock.Records;
    for (size_t i = 0; i < records.size(); ++i) {
        const TRowsRecord& record = records[i];
        switch (record.Kind) {
        case TRowsRecord::rkLoadedRun:
            // Taken, the run's cells are filed; else their records follow.
            if (FRowCells && FileLoadedRun(ABlock, i))
                i += size_t(record.InlineCount);
            break;
        case TRowsRecord::rkRow:
            FileLoadedCells();
            FileRow(record);
            break;
        case TRowsRecord::rkCell:
            if (FRowCells)
                FileCell(ABlock, record, *FRowCells, FRowIndex, false);
            break;
        case TRowsRecord::rkStrayCell: {
            FileLoadedCells();
            const int index = record.Row >= 0 ? record.Row : FLastRow;
            if (index >= 0)
                FileCell(ABlock, record, *FView->Rows()->RowCells(index), index, true);
            break;
        }
        case TRowsRecord::rkError:
            FileLoadedCells();
            FOwner.DoError(uiFormat(record.CellType == TRowsRecord::reRowReference ? sgmErrorInvalidCellReference
                                                                                    : sgmErrorInvalidColumnIndex,
                                    {QString::fromUtf8(record.Text)}),
                           ssmtError);
            break;
        }
    }
    FileLoadedCells();
    FRowCells = nullptr;
    if (ABlock.Failure)
        std::rethrow_exception(ABlock.Failure);
    CheckRowsDepth(ABlock.Deepest);
}

bool TgmSpreadSheetXLSXReaderWorksheetParser::FileLoadedRun(TRowsBlock& ABlock, size_t AAt)
{
    TRowsRecord& run = ABlock.Records[AAt];
    const qint32 count = run.InlineCount;
    if (count == 0)
        return false;
    // The run's cells go into the row at once when FileCell would have
    // gathered each of them with the others.
    TgmSpreadSheetTableRowCells& row = *FRowCells;
    const TgmSpreadSheetLoadedCell* cells = ABlock.Loaded.data() + run.Index;
    const qint32 last = FLoadedCells.empty() ? row.LastIndex() : FLoadedCells.back().Column;
    if (!FRowsTogether || cells[0].Column <= last)
        return false;
    const TgmSpreadSheetLoadedRunFacts facts{true, !(run.Flags & TRowsRecord::rlFormattedTexts)};
    const TRowsRecord* records = ABlock.Records.data() + AAt + 1;
    if (!(run.Flags & TRowsRecord::rlStyles)) {
        FileLoadedCells();
        if (run.Flags & TRowsRecord::rlMade) {
            // Taken or given back, its cells are the block's no longer.
            run.Flags &= ~TRowsRecord::rlMade;
            ABlock.MadeTaken += size_t(count);
            TgmSpreadSheetCell* const* madeCells = ABlock.Made.data() + run.Formula;
            const TgmSpreadSheetMadeRunFacts madeFacts{TgmSpreadSheetTableRowCells::RowKey(ABlock.MadeSlot, run.Row),
                                                       run.Column,
                                                       ABlock.MadeStyle,
                                                       (run.Flags & TRowsRecord::rlAdjacent) != 0,
                                                       (run.Flags & TRowsRecord::rlConsecutive) != 0,
                                                       (run.Flags & TRowsRecord::rlValued) != 0,
                                                       facts.PlainTexts};
            if (row.AppendMadeCells(madeCells, count, madeFacts)) {
                // A formula shows its cell's kept value until it is
                // calculated: its cell is made as a plain one.
                if (run.Flags & TRowsRecord::rlFormulas)
                    for (qint32 i = 0; i < count; ++i)
                        if (records[i].Formula >= 0)
                            FOwner.Formulas().Add(FView, FSheetIndex, FRowIndex, cells[i].Column,
                                                  ABlock.Formulas[size_t(records[i].Formula)]);
                return true;
            }
            TgmSpreadSheetLoadedCellMaker::Discard(madeCells, size_t(count), ABlock.TextsTaken);
        }
        if (!(run.Flags & TRowsRecord::rlFormulas)) {
            row.AppendLoadedCells(cells, count, facts);
            return true;
        }
    }
    // A cell's style, then its formula, as FileCell takes them.
    FLoadedFacts = FLoadedCells.empty() ? facts : TgmSpreadSheetLoadedRunFacts();
    FLoadedRow = &row;
    for (qint32 i = 0; i < count; ++i) {
        const TRowsRecord& record = records[i];
        TgmSpreadSheetLoadedCell& loaded = FLoadedCells.emplace_back(cells[i]);
        if (record.Style != TRowsRecord::NoStyle)
            loaded.Style = CellStyle(record.Style);
        if (record.Formula >= 0)
            FOwner.Formulas().Add(FView, FSheetIndex, FRowIndex, loaded.Column,
                                  ABlock.Formulas[size_t(record.Formula)]);
    }
    return true;
}

void TgmSpreadSheetXLSXReaderWorksheetParser::FileLoadedCells()
{
    if (FLoadedCells.empty())
        return;
    FLoadedRow->AppendLoadedCells(FLoadedCells.data(), qint32(FLoadedCells.size()), FLoadedFacts);
    FLoadedCells.clear();
    FLoadedFacts = {};
}

void TgmSpreadSheetXLSXReaderWorksheetParser::FileRow(const TRowsRecord& ARecord)
{
    TgmSpreadSheetTableRows& rows = *FView->Rows();
    FRowCells = nullptr;
    int index = ARecord.Row;
    // A row without a number follows the last row read (looked for only
    // then: finding it walks the row index).
    if (index < 0)
        index = int(std::max<qint64>(rows.Count(), qint64(rows.LastCellRow()) + 1));
    if (index > TgmSpreadSheetXLSXReader::MaxRow) {
        FOwner.DoError(uiFormat(sgmErrorInvalidCellReference, {QString::number(qint64(index) + 1)}), ssmtError);
        return;
    }
    // A row item only for a row with a size, a style or a flag of its own.
    TgmSpreadSheetTableRow* row = nullptr;
    auto rowItem = [&]() {
        if (!row)
            row = rows.CreateItem(index);
        return row;
    };
    FLastRow = index;
    if (ARecord.Flags & TRowsRecord::rfAttributes) {
        ApplyOutline(rows, index, index, ARecord.Column, ARecord.Flags & TRowsRecord::rfCollapsed);
        if (ARecord.Flags & TRowsRecord::rfHeight) {
            if (ARecord.Flags & TRowsRecord::rfBadHeight)
                throw EgmSpreadSheetReaderError(uiFormat(sgmFormatInvalidFloat, {QString::fromUtf8(ARecord.Text)}));
            rowItem()->SetSize(ConvertRowHeight(ARecord.Number));
            if (!(ARecord.Flags & TRowsRecord::rfCustomHeight)) {
                TgmSpreadSheetTableItem::TState itemState = row->GetState();
                itemState.CustomSize = false;
                row->RestoreState(itemState);
            }
        }
        if (ARecord.Flags & TRowsRecord::rfHidden)
            rowItem()->SetVisible(false);
        if (ARecord.Flags & TRowsRecord::rfCustomFormat)
            if (TgmSpreadSheetCellStyleHandle* style = CellStyle(ARecord.Style))
                rowItem()->SetStyleHandle(style);
    }
    FRowCells = rows.RowCells(index);
    FRowIndex = index;
}

void TgmSpreadSheetXLSXReaderWorksheetParser::FileCell(const TRowsBlock& ABlock, const TRowsRecord& ARecord,
                                                       TgmSpreadSheetTableRowCells& ARow, int ARowIndex, bool AStray)
{
    // The cells gathered belong to this row unless it is a stray cell's.
    const qint32 last = FLoadedCells.empty() ? ARow.LastIndex() : FLoadedCells.back().Column;
    int column = ARecord.Column;
    if (column < 0) {
        column = last + 1;
        if (column > TgmSpreadSheetXLSXReader::MaxColumn) {
            FOwner.DoError(uiFormat(sgmErrorInvalidColumnIndex, {QString::number(column + 1)}), ssmtError);
            return;
        }
    }
    TgmSpreadSheetCellStyleHandle* style = ARecord.Style != TRowsRecord::NoStyle ? CellStyle(ARecord.Style) : nullptr;
    if (ARecord.Formula >= 0)
        FOwner.Formulas().Add(FView, FSheetIndex, ARowIndex, column, ABlock.Formulas[size_t(ARecord.Formula)]);
    // A formula cell shows its cached value until the formula is calculated.
    const bool plainValue = ARecord.Value == TRowsRecord::rvNone || ARecord.Value == TRowsRecord::rvNumber ||
                            ARecord.Value == TRowsRecord::rvBadNumber ||
                            ARecord.Value == TRowsRecord::rvSharedString;
    if (!AStray && FRowsTogether && column > last && ARecord.CellType != sxctRichText && plainValue) {
        TgmSpreadSheetLoadedCell& loaded = FLoadedCells.emplace_back();
        FLoadedRow = &ARow;
        FLoadedFacts = {};
        loaded.Column = column;
        loaded.Style = style;
        if (ARecord.Value == TRowsRecord::rvNumber) {
            loaded.Kind = TgmSpreadSheetLoadedCell::lkFloat;
            loaded.Number = ARecord.Number;
        } else if (ARecord.Value == TRowsRecord::rvSharedString) {
            if (TgmSpreadSheetSharedString* string = SharedString(ARecord)) {
                loaded.Kind = TgmSpreadSheetLoadedCell::lkSharedString;
                loaded.String = string;
            }
        } else if (ARecord.Value == TRowsRecord::rvBadNumber) {
            BadNumber(ARecord);
        }
        return;
    }
    FileLoadedCells();
    TgmSpreadSheetCell* cell = ARow.AppendLoadedCell(column, style);
    if (ARecord.CellType == sxctRichText) {
        if (const TgmXMLNode* inlineString = FileInlineString(ABlock, ARecord))
            cell->SetAsSharedString(FOwner.ParseString(*inlineString));
    } else if (ARecord.Value != TRowsRecord::rvNone) {
        SetCellValue(*cell, ARecord);
    }
}

TgmXMLNode* TgmSpreadSheetXLSXReaderWorksheetParser::LoadElementNode(QByteArrayView AMarkup)
{
    if (!FElementDocument)
        FElementDocument = std::make_unique<TgmXMLDocument>();
    FElementDocument->LoadFromString(AMarkup);
    return FElementDocument->Root()->First();
}

const TgmXMLNode* TgmSpreadSheetXLSXReaderWorksheetParser::FileInlineString(const TRowsBlock& ABlock,
                                                                           const TRowsRecord& ARecord)
{
    // The last "is" element counts; one inside a value only while none
    // was found before it.
    const TgmXMLNode* node = nullptr;
    for (qint64 i = ARecord.Index; i < ARecord.Index + ARecord.InlineCount; ++i) {
        const TRowsBlock::TInlineString& candidate = ABlock.InlineStrings[size_t(i)];
        if (!candidate.InValue)
            node = LoadElementNode(candidate.Markup);
        else if (!node)
            node = gmXLSXFindChild(LoadElementNode(candidate.Markup), "is");
    }
    return node;
}

void TgmSpreadSheetXLSXReaderWorksheetParser::BadNumber(const TRowsRecord& ARecord)
{
    FOwner.DoError(uiFormat(sgmFormatInvalidFloat, {TgmSpreadSheetXLSXReader::DecodeText(ARecord.Text)}), ssmtError);
}

TgmSpreadSheetSharedString* TgmSpreadSheetXLSXReaderWorksheetParser::SharedString(const TRowsRecord& ARecord)
{
    const qint64 index = ARecord.Index;
    TgmSpreadSheetHashTableItemList& strings = FOwner.SharedStrings();
    if (index < 0 || index >= strings.Count()) {
        FOwner.DoError(
            uiFormat(sgmErrorInvalidSharedStringIndex, {QString::number(std::clamp<qint64>(index, -1, INT_MAX))}),
            ssmtError);
        return nullptr;
    }
    return static_cast<TgmSpreadSheetSharedString*>(strings.Items(int(index)));
}

void TgmSpreadSheetXLSXReaderWorksheetParser::SetCellValue(TgmSpreadSheetCell& ACell, const TRowsRecord& ARecord)
{
    switch (ARecord.Value) {
    case TRowsRecord::rvNone:
        break;
    case TRowsRecord::rvNumber:
        ACell.SetLoadedFloat(ARecord.Number);
        break;
    case TRowsRecord::rvBadNumber:
        BadNumber(ARecord);
        break;
    case TRowsRecord::rvBoolean:
        ACell.SetAsBoolean(ARecord.Index != 0);
        break;
    case TRowsRecord::rvError: {
        // Kept as the error value, so that saving writes it back as one.
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        const QString errorText = TgmSpreadSheetXLSXReader::DecodeText(ARecord.Text);
        if (gmSpreadSheetTryTextToErrorCode(errorText, code) && code != ecNone)
            ACell.SetAsError(code);
        else
            ACell.SetAsString(errorText);
        break;
    }
    case TRowsRecord::rvSharedString:
        if (TgmSpreadSheetSharedString* string = SharedString(ARecord))
            ACell.SetLoadedSharedString(string);
        break;
    case TRowsRecord::rvText:
        ACell.SetAsString(TgmSpreadSheetXLSXReader::DecodeText(ARecord.Text));
        break;
    case TRowsRecord::rvDate:
        // The serial of the workbook's date system.
        ACell.SetAsFloat(gmSpreadSheetDateTimeToSerial(FOwner.SpreadSheet()->GetActualDateTimeSystem(), ARecord.Number));
        break;
    }
}

// ---------------------------------------------------------------------------
// Cutting and scheduling the pieces

namespace {

// Whether the text may hold an end tag of that local name (given in lower
// case, letters only, two or more), its case ignored. Any such tag holds the
// name, so the text is searched for the name alone. The markup of rows
// seldom holds the name's second letter ("h" of "sheetdata"), so that letter
// is looked for in each case with memchr, and the name is compared only
// where it stands. It may answer true for text that holds no such tag.
bool MayHoldEndTag(QByteArrayView AText, QByteArrayView ALowerName)
{
    const qsizetype length = ALowerName.size();
    if (length < 2)
        return true;
    const auto* text = reinterpret_cast<const quint8*>(AText.data());
    const qsizetype size = AText.size();
    const auto* name = reinterpret_cast<const quint8*>(ALowerName.data());
    // Whether the name starts one byte before AAt, its case ignored.
    auto matchesAt = [&](qsizetype AAt) {
        if (AAt < 1 || AAt - 1 + length > size)
            return false;
        for (qsizetype i = 0; i < length; ++i)
            if ((text[AAt - 1 + i] | 0x20) != name[i])
                return false;
        return true;
    };
    // The next place of the letter from AFrom on; size when there is none.
    auto next = [&](quint8 ALetter, qsizetype AFrom) {
        if (AFrom >= size)
            return size;
        const void* found = std::memchr(text + AFrom, ALetter, size_t(size - AFrom));
        return found ? qsizetype(static_cast<const quint8*>(found) - text) : size;
    };
    const quint8 lower = name[1];
    const quint8 upper = quint8(lower & ~0x20);
    qsizetype atLower = next(lower, 1);
    qsizetype atUpper = next(upper, 1);
    while (atLower < size || atUpper < size) {
        const qsizetype at = std::min(atLower, atUpper);
        if (matchesAt(at))
            return true;
        if (at == atLower)
            atLower = next(lower, at + 1);
        else
            atUpper = next(upper, at + 1);
    }
    return false;
}

} // namespace

// Cuts the rows into pieces as they inflate: a piece ends after a row end
// tag, so that no row spans two pieces. A comment, CDATA section or
// processing instruction could hide such a tag: once a piece holds one, the
// rest of the part is read as one piece.
class TgmSpreadSheetXLSXReaderWorksheetParser::TRowsCutter
{
public:
    // AStart: the rows inflated with the part's beginning.
    TRowsCutter(TgmZIPEntryStream* AStream, QByteArray AStart)
        : FStream(AStream), FPending(std::move(AStart))
    {
    }
    // The next piece into AText (whose memory it reuses); false when the
    // part is read.
    bool Next(QByteArray& AText);
    // What was inflated but not given out yet.
    QByteArray& Pending() { return FPending; }

private:
    TgmZIPEntryStream* FStream;
    QByteArray FPending;
    bool FWhole = false;
    // Bytes at the front of FPending already searched for comments and the
    // like.
    qsizetype FSearched = 0;
};

bool TgmSpreadSheetXLSXReaderWorksheetParser::TRowsCutter::Next(QByteArray& AText)
{
    auto streamLeft = [this] { return FStream && !FStream->AtEnd(); };
    if (FPending.isEmpty() && !streamLeft())
        return false;
    AText.resize(0);
    // Pieces are reused: the pages they take are touched once.
    AText.reserve(std::max<qsizetype>(FPending.size(), RowsPieceSize) + RowsPieceSize / 4);
    AText.append(FPending);
    FPending.clear();
    qsizetype searched = FSearched;
    qsizetype cut = 0;
    for (;;) {
        if (streamLeft() && !FWhole && AText.size() < RowsPieceSize)
            FStream->ReadAppend(AText, RowsPieceSize - AText.size());
        cut = AText.size();
        if (streamLeft()) {
            const QByteArrayView text(AText);
            if (gmXMLHasMarkupDeclaration(text, searched)) {
                FWhole = true;
                while (FStream->ReadAppend(AText, RowsPieceSize) > 0) {
                }
                cut = AText.size();
            } else if ((cut = gmXMLAfterLastEndTag(text, "row")) < 0) {
                // A row longer than the piece: the piece grows.
                searched = AText.size();
                FStream->ReadAppend(AText, std::max<qint64>(AText.size(), RowsPieceSize));
                continue;
            }
        }
        break;
    }
    FPending = QByteArrayView(AText).sliced(cut).toByteArray();
    FSearched = FPending.size();
    AText.truncate(cut);
    return true;
}

// The rows of the workbook's sheets read on several threads, sheet after
// sheet in the order the sheets are read. A step of work is to inflate a
// part up to its rows, or to inflate and cut its next piece and parse that
// piece: a part is inflated by one thread at a time, but its pieces by any,
// each parsed by the thread that inflated it, while its text is still in
// that core's cache. The reader's thread files the pieces in order, and while
// it waits for the next one it takes such steps itself. The next sheet's
// rows inflate and parse while the reader's thread files the sheet before,
// but never more than one part is begun ahead of the one filed, and at most
// twice as many pieces as there are threads (about 1.25 MiB each) are on
// hand at once, whatever their parts, some of them kept for the earliest
// part still inflating so that the pieces of later ones never hold up its
// own: the memory taken does not grow with the sheets. Filed pieces are
// reused. Nothing here touches the workbook or raises: what inflating a part
// raised is raised on the reader's thread where reading it there would have
// raised it. Ending it stops and joins every thread.
class TgmSpreadSheetXLSXReaderRowsAhead
{
    using TParser = TgmSpreadSheetXLSXReaderWorksheetParser;
    using TRowsBlock = TParser::TRowsBlock;

public:
    // AStrings: the workbook's shared strings, read already (TRowsReader);
    // ADefaultStyle: the style its new cells take, in which the cells of
    // the parts are made ahead (nullptr: none are).
    TgmSpreadSheetXLSXReaderRowsAhead(TgmZIPStreamReader& AZip, std::vector<std::pair<QByteArray, const TgmZIPFileEntry*>> AParts,
                                      const TgmSpreadSheetXLSXRunStrings* AStrings,
                                      TgmSpreadSheetCellStyleHandle* ADefaultStyle, int AWorkers);
    ~TgmSpreadSheetXLSXReaderRowsAhead();
    // The slot the cells of the next part are made for, when it is the one
    // named; NoSlot otherwise.
    quint32 NextSlot(const QByteArray& AName);
    // False when no thread could be started: nothing is read then.
    bool Started() const { return FStarted; }
    // For the next part read ahead, when it is the one named: what was
    // inflated of it up to its rows (the whole part, unless AStreamed: its
    // rows then follow from Next), where they begin and end as
    // InflateToRows finds them, and the part's size. False when it was not
    // read ahead (its entry missing, inflating it failed, or another part
    // was expected): the caller reads it itself then.
    bool TakeHead(const QByteArray& AName, QByteArray& AHead, qsizetype& ABegin, qsizetype& AEnd, qint64& ASize,
                  bool& AStreamed);
    // The next piece of the part taken last, parsed, in order; nullptr once
    // the part is read; raises what inflating it raised. The piece stays
    // valid until the next call.
    TRowsBlock* Next();
    // The part's rows ended in ALast: the pieces after it, as inflated,
    // follow its own rest in ARest; raises what inflating the rest raised.
    void FinishPart(const TRowsBlock& ALast, QByteArray& ARest);
    // Stops reading ahead: the parts not taken yet are read without it.
    void Abandon() { Stop(); }
    // Whether parts not taken yet are still being read ahead.
    bool PartsLeft();

private:
    struct TPart
    {
        QByteArray Name;
        const TgmZIPFileEntry* Entry = nullptr;
        enum TState : quint8 { psWaiting, psReady, psDeclined } State = psWaiting;
        bool Streamed = false;
        QByteArray Head;
        qsizetype Begin = 0;
        qsizetype End = 0;
        // Its rows as they inflate, once its head was read; only the thread
        // holding the part (Busy) touches them.
        std::unique_ptr<TgmZIPEntryStream> Stream;
        std::optional<TParser::TRowsCutter> Cutter;
        bool FirstPiece = true;
        bool MayHaveEnded = false;
        // Whether its head was begun, whether a thread inflates it now, and
        // whether all its pieces (its end mark the last) are on hand.
        bool Begun = false;
        bool Busy = false;
        bool Done = false;
        // The rows list slot its cells are made for (NoSlot: none are).
        quint32 Slot = TgmSpreadSheetTableRows::NoSlot;
    };
    // The part one more step may be taken on; -1 when there is none now.
    // Under the lock.
    int FindWork() const;
    // Takes that step: the lock is let go while inflating and parsing, and
    // held again on return. ATextCounts: a working thread's own, for
    // MakeRunCells; nullptr on the reader's thread.
    void Work(std::unique_lock<std::mutex>& ALock, size_t AIndex, std::vector<qint32>* ATextCounts);
    // Inflates the part up to its rows; true when its rows follow as pieces.
    bool InflateHead(TPart& APart, QByteArray& APending);
    // The part's next piece into ABlock; false after its last (ABlock is the
    // end mark then).
    bool InflatePiece(TPart& APart, TRowsBlock& ABlock);
    void Run();
    // The reader's thread waits until AReady holds, taking steps meanwhile.
    template <typename TPredicate> void WaitWorking(std::unique_lock<std::mutex>& ALock, TPredicate AReady);
    // Whether the front piece is the next of the part filed, parsed. Under
    // the lock.
    bool FrontReady() const;
    void Stop();
    // Among the pieces on hand, after those of its part and the parts
    // before. Under the lock.
    void Insert(std::unique_ptr<TRowsBlock> ABlock);
    // The front piece, filed: back to the free ones. Under the lock.
    void Recycle();
    // Wakes the threads that may take a step, when there is one. Under the
    // lock.
    void OfferWork();
    // Whether a free piece is left over: every part's pieces are on hand or
    // filed, so that none is inflated into it again. A working thread then
    // gives its memory back, rather than the reader's thread once reading
    // ends. Under the lock.
    bool SpareLeft() const { return FFirstInflating >= FParts.size() && !FFree.empty(); }

    TgmZIPStreamReader& FZip;
    const TgmSpreadSheetXLSXRunStrings* FStrings;
    TgmSpreadSheetCellStyleHandle* const FDefaultStyle;
    std::vector<TPart> FParts;
    const size_t FMaxPieces;
    // Pieces left for the earliest part still inflating.
    const size_t FReserved;
    std::mutex FMutex;
    // The reader's thread waits on FReady (a piece parsed, a part's head,
    // a step to take), the working threads on FWork.
    std::condition_variable FReady;
    std::condition_variable FWork;
    // The parts taken by the reader's thread so far: the last of them is
    // the one filed now.
    size_t FTakenParts = 0;
    // The earliest part whose pieces are not all on hand.
    size_t FFirstInflating = 0;
    // The pieces on hand, by part and in order within each; the first is
    // the one filed now, once Next gave it.
    std::deque<std::unique_ptr<TRowsBlock>> FPieces;
    std::vector<std::unique_ptr<TRowsBlock>> FFree;
    bool FFiling = false;
    // Pieces of the parts before this one need no parsing: their rows
    // ended.
    size_t FRowsEndedBefore = 0;
    bool FStopped = false;
    bool FStarted = false;
    std::vector<std::thread> FThreads;
};

TgmSpreadSheetXLSXReaderRowsAhead::TgmSpreadSheetXLSXReaderRowsAhead(
    TgmZIPStreamReader& AZip, std::vector<std::pair<QByteArray, const TgmZIPFileEntry*>> AParts,
    const TgmSpreadSheetXLSXRunStrings* AStrings, TgmSpreadSheetCellStyleHandle* ADefaultStyle, int AWorkers)
    : FZip(AZip), FStrings(AStrings), FDefaultStyle(ADefaultStyle), FMaxPieces(size_t(AWorkers) * 2 + 2),
      FReserved(size_t(AWorkers))
{
    for (auto& [name, entry] : AParts) {
        TPart& part = FParts.emplace_back();
        part.Name = std::move(name);
        part.Entry = entry;
        if (FDefaultStyle)
            part.Slot = TgmSpreadSheetTableRows::ReserveSlot();
    }
    // Every piece's memory is taken here, on the reader's thread: memory
    // taken on the other threads would stay with their allocator arenas
    // when they end.
    for (size_t i = 0; i < FMaxPieces; ++i) {
        auto block = std::make_unique<TRowsBlock>();
        block->Text.reserve(RowsPieceSize + RowsPieceSize / 4);
        block->Records.reserve(size_t(RowsPieceSize / 20));
        block->Loaded.reserve(std::max(size_t(RowsPieceSize / 20), MappedCount<TgmSpreadSheetLoadedCell>));
        block->Made.reserve(std::max(size_t(RowsPieceSize / 20), MappedCount<TgmSpreadSheetCell*>));
        FFree.push_back(std::move(block));
    }
    try {
        for (int i = 0; i < AWorkers; ++i)
            FThreads.emplace_back([this] { Run(); });
    } catch (const std::system_error&) {
    }
    FStarted = !FThreads.empty();
    if (!FStarted)
        Stop();
}

TgmSpreadSheetXLSXReaderRowsAhead::~TgmSpreadSheetXLSXReaderRowsAhead()
{
    Stop();
    // The cells made for a slot no sheet took are never filed: they go
    // with their pieces, which never look at the slot.
    for (const TPart& part : FParts)
        TgmSpreadSheetTableRows::ReturnReservedSlot(part.Slot);
}

quint32 TgmSpreadSheetXLSXReaderRowsAhead::NextSlot(const QByteArray& AName)
{
    std::lock_guard lock(FMutex);
    if (FStopped || FTakenParts >= FParts.size() || FParts[FTakenParts].Name != AName)
        return TgmSpreadSheetTableRows::NoSlot;
    return FParts[FTakenParts].Slot;
}

void TgmSpreadSheetXLSXReaderRowsAhead::Stop()
{
    {
        std::lock_guard lock(FMutex);
        FStopped = true;
    }
    FReady.notify_all();
    FWork.notify_all();
    for (std::thread& thread : FThreads)
        if (thread.joinable())
            thread.join();
    FThreads.clear();
    // What the working threads made ahead and the cells did not take.
    gmSpreadSheetCellPool::Pool().ReleaseSlabsAhead();
}

int TgmSpreadSheetXLSXReaderRowsAhead::FindWork() const
{
    if (FStopped || FParts.empty())
        return -1;
    // One part begun ahead of the one filed.
    const size_t last = std::min(FTakenParts, FParts.size() - 1);
    for (size_t i = FFirstInflating; i <= last; ++i) {
        const TPart& part = FParts[i];
        if (part.Busy || part.Done)
            continue;
        if (!part.Begun)
            return int(i);
        // A piece of a later part leaves room for the earliest one's: their
        // pieces are filed only after all of its.
        // Pieces being inflated count as on hand: they were taken from the
        // free ones.
        const size_t room = i == FFirstInflating ? FMaxPieces : FMaxPieces - FReserved;
        if (FMaxPieces - FFree.size() < room)
            return int(i);
    }
    return -1;
}

void TgmSpreadSheetXLSXReaderRowsAhead::OfferWork()
{
    if (FindWork() < 0)
        return;
    FWork.notify_one();
    // The reader's thread takes it if it waits.
    FReady.notify_one();
}

void TgmSpreadSheetXLSXReaderRowsAhead::Work(std::unique_lock<std::mutex>& ALock, size_t AIndex,
                                             std::vector<qint32>* ATextCounts)
{
    TPart& part = FParts[AIndex];
    part.Busy = true;
    auto finishPart = [&] {
        part.Done = true;
        while (FFirstInflating < FParts.size() && FParts[FFirstInflating].Done)
            ++FFirstInflating;
        if (SpareLeft())
            FWork.notify_all();
    };
    if (!part.Begun) {
        part.Begun = true;
        ALock.unlock();
        QByteArray pending;
        const bool streamed = InflateHead(part, pending);
        if (streamed)
            part.Cutter.emplace(part.Stream.get(), std::move(pending));
        else
            part.Stream.reset();
        ALock.lock();
        part.Busy = false;
        if (!streamed)
            finishPart();
        FReady.notify_one();
        OfferWork();
        return;
    }
    std::unique_ptr<TRowsBlock> block = std::move(FFree.back());
    FFree.pop_back();
    ALock.unlock();
    block->Reset();
    block->Part = AIndex;
    const bool more = InflatePiece(part, *block);
    if (!more) {
        part.Cutter.reset();
        part.Stream.reset();
    }
    TRowsBlock* piece = block.get();
    ALock.lock();
    // Past the end of its part's rows a piece is never filed.
    const bool parse = more && AIndex >= FRowsEndedBefore;
    piece->Parsed = !parse;
    Insert(std::move(block));
    part.Busy = false;
    if (!more)
        finishPart();
    // The part's next piece may inflate on another thread while this one
    // parses.
    OfferWork();
    if (!parse) {
        FReady.notify_one();
        return;
    }
    ALock.unlock();
    TParser::TRowsReader(*piece, FStrings).Read();
    // The reader's thread would make the cells anyway when it files them.
    if (ATextCounts)
        piece->MakeRunCells(part.Slot, FDefaultStyle, *FStrings, *ATextCounts);
    const bool cells = !piece->Records.empty();
    ALock.lock();
    piece->Parsed = true;
    FReady.notify_one();
    if (!ATextCounts || !cells)
        return;
    // The pages of the cells the reader's thread files next are made here,
    // between pieces, rather than there, one fault at a time.
    ALock.unlock();
    gmSpreadSheetCellPool::Pool().MakeSlabBatchAhead();
    ALock.lock();
}

void TgmSpreadSheetXLSXReaderRowsAhead::Run()
{
    gmRunBehindPacingThread();
    std::vector<qint32> textCounts;
    std::unique_lock lock(FMutex);
    for (;;) {
        int work = -1;
        FWork.wait(lock, [&] { return FStopped || (work = FindWork()) >= 0 || SpareLeft(); });
        if (FStopped)
            return;
        if (work < 0) {
            std::unique_ptr<TRowsBlock> spare = std::move(FFree.back());
            FFree.pop_back();
            lock.unlock();
            spare.reset();
            lock.lock();
            continue;
        }
        Work(lock, size_t(work), &textCounts);
    }
}

template <typename TPredicate>
void TgmSpreadSheetXLSXReaderRowsAhead::WaitWorking(std::unique_lock<std::mutex>& ALock, TPredicate AReady)
{
    while (!AReady()) {
        const int work = FindWork();
        if (work >= 0)
            Work(ALock, size_t(work), nullptr);
        else
            FReady.wait(ALock);
    }
}

bool TgmSpreadSheetXLSXReaderRowsAhead::InflateHead(TPart& APart, QByteArray& APending)
{
    QByteArray text;
    qsizetype begin = 0, end = 0;
    bool streamed = false;
    bool read = false;
    try {
        if (APart.Entry) {
            APart.Stream = std::make_unique<TgmZIPEntryStream>(FZip, *APart.Entry);
            const bool rows = TParser::InflateToRows(APart.Stream.get(), text, begin, end);
            // A part in a Windows code page is converted whole before its
            // rows are read: it comes whole, as does one inflated whole
            // already. Any mention of the code pages counts, so that no such
            // part is cut.
            streamed = rows && !APart.Stream->AtEnd() && !text.first(begin).toLower().contains("windows-");
            if (rows && !streamed)
                while (APart.Stream->ReadAppend(text, RowsPieceSize) > 0) {
                }
            if (streamed) {
                APending = text.sliced(begin);
                text.truncate(begin);
                text.squeeze();
            }
            read = true;
        }
    } catch (...) {
        read = false;
        streamed = false;
    }
    std::lock_guard lock(FMutex);
    if (read) {
        APart.Streamed = streamed;
        APart.Begin = begin;
        APart.End = end;
        APart.Head = std::move(text);
    }
    APart.State = read ? TPart::psReady : TPart::psDeclined;
    return streamed;
}

bool TgmSpreadSheetXLSXReaderRowsAhead::InflatePiece(TPart& APart, TRowsBlock& ABlock)
{
    bool more = false;
    try {
        ABlock.First = APart.FirstPiece;
        more = APart.Cutter->Next(ABlock.Text);
        // Text is parsed in place. What follows the rows is read as
        // inflated, so once a piece may have ended them, the pieces after
        // it keep a copy as inflated too.
        if (more && APart.MayHaveEnded) {
            ABlock.Original.resize(ABlock.Text.size());
            std::memcpy(ABlock.Original.data(), ABlock.Text.constData(), size_t(ABlock.Text.size()));
            ABlock.Kept = true;
        }
        if (more && !APart.MayHaveEnded)
            APart.MayHaveEnded = MayHoldEndTag(ABlock.Text, "sheetdata");
        // Records for as many cells as a larger piece holds when written
        // plainly, taken once rather than grown while parsing.
        if (more)
            ABlock.Records.reserve(size_t(ABlock.Text.size() / 20));
    } catch (...) {
        ABlock.Failure = std::current_exception();
        more = false;
    }
    APart.FirstPiece = false;
    if (!more) {
        // The mark after the part's pieces, with what inflating them
        // raised.
        ABlock.PartEnd = true;
        ABlock.Text.resize(0);
    }
    return more;
}

void TgmSpreadSheetXLSXReaderRowsAhead::Insert(std::unique_ptr<TRowsBlock> ABlock)
{
    auto at = FPieces.end();
    while (at != FPieces.begin() && (*(at - 1))->Part > ABlock->Part)
        --at;
    FPieces.insert(at, std::move(ABlock));
}

bool TgmSpreadSheetXLSXReaderRowsAhead::TakeHead(const QByteArray& AName, QByteArray& AHead, qsizetype& ABegin,
                                                 qsizetype& AEnd, qint64& ASize, bool& AStreamed)
{
    std::unique_lock lock(FMutex);
    if (FStopped || FTakenParts >= FParts.size() || FParts[FTakenParts].Name != AName) {
        // Not the part expected: the rest is read without reading ahead.
        lock.unlock();
        Stop();
        return false;
    }
    TPart& part = FParts[FTakenParts];
    WaitWorking(lock, [&] { return part.State != TPart::psWaiting; });
    ++FTakenParts;
    OfferWork();
    if (part.State == TPart::psDeclined)
        return false;
    AHead = std::move(part.Head);
    part.Head = QByteArray();
    ABegin = part.Begin;
    AEnd = part.End;
    ASize = part.Entry->OriginalSize;
    AStreamed = part.Streamed;
    return true;
}

bool TgmSpreadSheetXLSXReaderRowsAhead::PartsLeft()
{
    std::lock_guard lock(FMutex);
    return !FStopped && FTakenParts < FParts.size();
}

bool TgmSpreadSheetXLSXReaderRowsAhead::FrontReady() const
{
    return !FPieces.empty() && FPieces.front()->Part + 1 == FTakenParts && FPieces.front()->Parsed;
}

void TgmSpreadSheetXLSXReaderRowsAhead::Recycle()
{
    FFree.push_back(std::move(FPieces.front()));
    FPieces.pop_front();
    if (SpareLeft())
        FWork.notify_one();
    OfferWork();
}

TgmSpreadSheetXLSXReaderRowsAhead::TRowsBlock* TgmSpreadSheetXLSXReaderRowsAhead::Next()
{
    std::unique_lock lock(FMutex);
    if (FFiling) {
        // The piece filed last is reused.
        Recycle();
        FFiling = false;
    }
    WaitWorking(lock, [this] { return FrontReady(); });
    TRowsBlock* front = FPieces.front().get();
    if (front->PartEnd) {
        const std::exception_ptr failure = front->Failure;
        Recycle();
        lock.unlock();
        if (failure)
            std::rethrow_exception(failure);
        return nullptr;
    }
    FFiling = true;
    return front;
}

void TgmSpreadSheetXLSXReaderRowsAhead::FinishPart(const TRowsBlock& ALast, QByteArray& ARest)
{
    std::unique_lock lock(FMutex);
    FRowsEndedBefore = ALast.Part + 1;
    if (FFiling) {
        Recycle();
        FFiling = false;
    }
    for (;;) {
        WaitWorking(lock, [this] { return FrontReady(); });
        TRowsBlock& block = *FPieces.front();
        if (block.PartEnd) {
            const std::exception_ptr failure = block.Failure;
            Recycle();
            lock.unlock();
            if (failure)
                std::rethrow_exception(failure);
            return;
        }
        ARest.append(block.Kept ? block.Original : block.Text);
        Recycle();
    }
}

namespace {

bool TakeHeadAhead(TgmSpreadSheetXLSXReaderRowsAhead& AAhead, const QByteArray& AName, QByteArray& AHead,
                   qsizetype& ABegin, qsizetype& AEnd, qint64& ASize, bool& AStreamed)
{
    return AAhead.TakeHead(AName, AHead, ABegin, AEnd, ASize, AStreamed);
}

bool PartsLeftAhead(TgmSpreadSheetXLSXReaderRowsAhead& AAhead)
{
    return AAhead.PartsLeft();
}

} // namespace

quint32 TgmSpreadSheetXLSXReaderWorksheetParser::RowsSlotAhead(TgmSpreadSheetXLSXReaderRowsAhead& AAhead,
                                                               const QByteArray& AName)
{
    return AAhead.NextSlot(AName);
}

std::shared_ptr<TgmSpreadSheetXLSXReaderRowsAhead>
TgmSpreadSheetXLSXReaderWorksheetParser::ReadRowsAhead(TgmSpreadSheetXLSXReader& AOwner,
                                                       const std::vector<QByteArray>& APartNames)
{
    const int threads = TgmSpreadSheetXLSXReader::ReadThreads();
    TgmZIPStreamReader* zip = AOwner.PackageReader();
    if (threads <= 1 || !zip || APartNames.empty())
        return nullptr;
    std::vector<std::pair<QByteArray, const TgmZIPFileEntry*>> parts;
    for (const QByteArray& name : APartNames)
        parts.emplace_back(name, zip->Find(QByteArrayView(name).sliced(name.startsWith('.') ? 1 : 0)));
    auto ahead = std::make_shared<TgmSpreadSheetXLSXReaderRowsAhead>(
        *zip, std::move(parts), &AOwner.RunStrings(), AOwner.SpreadSheet()->CellStyles()->DefaultStyle(), threads - 1);
    if (!ahead->Started())
        return nullptr;
    return ahead;
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadSheetData()
{
    if (FSheetDataEnd <= FSheetDataBegin)
        return;
    const qsizetype begin = FSheetDataBegin;
    auto readAll = [this](QByteArray& ATarget) {
        while (FRest && FRest->ReadAppend(ATarget, RowsPieceSize) > 0) {
        }
        FRest.reset();
    };
    // The rows are read as UTF-8; a part declared in a Windows code page is
    // read whole and has its rows converted first (their markup is ASCII
    // either way).
    const QByteArrayView encoding = FDocument->Encoding().View();
    if (encoding.size() > 8 && gmXMLSameText(encoding.first(8), "Windows-")) {
        if (FAhead) {
            // Never read ahead in pieces; if it was, the part is read again
            // here, and the sheets after it without reading ahead.
            FRowsAhead->Abandon();
            FAhead = false;
            FPart.clear();
            FRest = FOwner.OpenFile(FDocumentFileName);
            InflateToRows(FRest.get(), FPart, FSheetDataBegin, FSheetDataEnd);
        }
        readAll(FPart);
        qsizetype contentBegin = 0;
        gmXMLFindElementContent(FPart, "sheetData", contentBegin, FSheetDataEnd);
        TRowsBlock block;
        block.First = true;
        block.Text = uiCodePageToUtf8(encoding.sliced(8).toByteArray().toInt(),
                                      QByteArrayView(FPart).sliced(begin, FSheetDataEnd - begin));
        TRowsReader(block, &FOwner.RunStrings()).Read();
        FileRows(block);
        const qsizetype close = FPart.indexOf('>', FSheetDataEnd);
        QByteArray outline = FPart.first(begin);
        outline.append("</sheetData>");
        if (close >= 0)
            outline.append(QByteArrayView(FPart).sliced(close + 1));
        FPart.clear();
        LoadDocument(outline);
        return;
    }

    QByteArray outline = FPart.first(begin);
    TRowsCutter cutter(FRest.get(), QByteArrayView(FPart).sliced(begin).toByteArray());
    FPart.clear();
    FPart.squeeze();
    QByteArray rest;
    // Bytes of the part whose rows were read.
    qint64 parsed = begin;
    // What follows the piece's rows, when they ended in it.
    auto restOf = [](const TRowsBlock& ABlock) {
        return ABlock.EndOffset < 0 ? QByteArray()
                                    : QByteArrayView(ABlock.Text)
                                          .sliced(ABlock.EndOffset)
                                          .toByteArray();
    };
    {
        const TgmSpreadSheetXLSXFormulaAsTextInfoList::TPlacingBeside placing(FOwner.Formulas());
        if (!FAhead) {
            TRowsBlock block;
            block.First = true;
            while (cutter.Next(block.Text)) {
                TRowsReader(block, &FOwner.RunStrings()).Read();
                FileRows(block);
                FOwner.Formulas().PieceFiled();
                parsed += block.Text.size();
                Progress(parsed);
                if (block.EndOffset >= 0) {
                    // The end of sheetData: the rest of the part follows it.
                    rest = restOf(block);
                    rest.append(cutter.Pending());
                    break;
                }
                block.Reset();
            }
        } else {
            while (TRowsBlock* block = FRowsAhead->Next()) {
                FileRows(*block);
                FOwner.Formulas().PieceFiled();
                parsed += block->Text.size();
                Progress(parsed);
                if (block->EndOffset >= 0) {
                    rest = restOf(*block);
                    FRowsAhead->FinishPart(*block, rest);
                    break;
                }
            }
        }
    }
    readAll(rest);
    // The tree of the part without its rows: the tags of sheetData stay.
    outline.append("</sheetData>");
    outline.append(rest);
    rest.clear();
    LoadDocument(outline);
}

void TgmSpreadSheetXLSXReaderWorksheetParser::CheckRowsDepth(int ADeepest) const
{
    // The rows are read inside worksheet and sheetData.
    TgmSpreadSheetXLSXReader::CheckPartDepth(FDocumentFileName, ADeepest + 2);
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadMergedCell(const TgmXMLNode& ANode)
{
    const TRect area = gmSpreadSheetParseAreaReference(gmXLSXAttr::String(ANode, "ref"));
    if (area.Left < 0 || area.Top < 0 || area.Right < 0 || area.Bottom < 0)
        return;
    if (area.Right > TgmSpreadSheetXLSXReader::MaxColumn || area.Bottom > TgmSpreadSheetXLSXReader::MaxRow)
        return;
    FView->MergedCells()->Add(area);
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadHyperlink(const TgmXMLNode& ANode)
{
    TgmSpreadSheetXLSXHyperlinkInfo info;
    info.Sheet = FView;
    const QString reference = gmXLSXAttr::String(ANode, "ref");
    info.Area = gmSpreadSheetParseAreaReference(reference);
    const TRect& area = info.Area;
    if (area.Left < 0 || area.Top < 0 || area.Right < area.Left || area.Bottom < area.Top ||
        area.Right > TgmSpreadSheetXLSXReader::MaxColumn || area.Bottom > TgmSpreadSheetXLSXReader::MaxRow) {
        // A link over no cells is dropped, the rest of the sheet kept.
        FOwner.DoError(uiFormat(sgmErrorInvalidCellsReference, {reference}), ssmtWarning);
        return;
    }
    if (gmXLSXAttr::Has(ANode, "display"))
        info.DisplayText = gmXLSXAttr::String(ANode, "display");
    if (gmXLSXAttr::Has(ANode, "tooltip"))
        info.ScreenTip = gmXLSXAttr::String(ANode, "tooltip");
    if (gmXLSXAttr::Has(ANode, "location")) {
        info.Target = gmXLSXAttr::String(ANode, "location");
        if (!info.Target.startsWith(u'='))
            info.Target.prepend(u'=');
    } else if (const TgmSpreadSheetXLSXReaderRels::TItem* item = FRels.Find(gmXLSXAttr::Value(ANode, "r:id"))) {
        info.Target = QString::fromUtf8(item->FileName);
    }
    FOwner.FHyperlinks.push_back(std::move(info));
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadOutlineProperties()
{
    TgmXMLNode* outline = gmXLSXFindChild(FindElement("sheetPr"), "outlinePr");
    if (!outline)
        return;
    if (!gmXLSXAttr::Bool(*outline, "summaryRight", true))
        FView->Columns()->Groups()->SetExpandButtonPosition(gebpGroupStart);
    if (!gmXLSXAttr::Bool(*outline, "summaryBelow", true))
        FView->Rows()->Groups()->SetExpandButtonPosition(gebpGroupStart);
}

// ---------------------------------------------------------------------------
// Print settings

namespace {

TgmDefaultBoolean ThreeState(const TgmXMLNode& ANode, QByteArrayView AName)
{
    switch (ANode.Attributes().GetValueAsDefaultBoolean(AName)) {
    case 0:
        return bFalse;
    case 1:
        return bTrue;
    default:
        return bDefault;
    }
}

} // namespace

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadPrinting()
{
    if (TgmXMLNode* node = FindElement("headerFooter"))
        ReadHeaderFooter(*node);
    if (TgmXMLNode* node = FindElement("pageMargins"))
        ReadPageMargins(*node);
    if (TgmXMLNode* node = FindElement("pageSetup"))
        ReadPageSetup(*node);
    TgmSpreadSheetTableViewOptionsPrint& print = *FView->OptionsPrint();
    auto readBreaks = [](const TgmXMLNode* AList, TgmSpreadSheetTableViewOptionsPrintPageBreaks& ABreaks) {
        for (TgmXMLNode* node = AList ? AList->First() : nullptr; node; node = node->Next())
            if (gmXLSXAttr::Bool(*node, "man", false))
                ABreaks.Add(quint32(std::max(gmXLSXAttr::Int(*node, "id", 0), 0)));
    };
    readBreaks(FindElement("rowBreaks"), print.Pagination().RowPageBreaks());
    readBreaks(FindElement("colBreaks"), print.Pagination().ColumnPageBreaks());
    if (TgmXMLNode* setup = gmXLSXFindChild(FindElement("sheetPr"), "pageSetUpPr"))
        print.Page().SetScaleMode(gmXLSXAttr::Bool(*setup, "fitToPage", false) ? oppsmFitToPage : oppsmAdjustToScale);
    if (TgmXMLNode* node = FindElement("printOptions"))
        ReadPrintOptions(*node);
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadHeaderFooter(const TgmXMLNode& ANode)
{
    TgmSpreadSheetTableViewOptionsPrintHeaderFooter& headerFooter = FView->OptionsPrint()->HeaderFooter();
    headerFooter.SetAlignWithMargins(ThreeState(ANode, "alignWithMargins"));
    headerFooter.SetScaleWithDocument(ThreeState(ANode, "scaleWithDoc"));
    auto read = [&](QByteArrayView AName, TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& AText) {
        if (TgmXMLNode* child = gmXLSXFindChild(&ANode, AName))
            TgmSpreadSheetHeaderFooterHelper::Parse(AText, TgmSpreadSheetXLSXReader::DecodeText(child->Text().View()));
    };
    read("oddFooter", headerFooter.CommonFooter());
    read("oddHeader", headerFooter.CommonHeader());
    if (gmXLSXAttr::Bool(ANode, "differentFirst", false)) {
        read("firstFooter", headerFooter.FirstPageFooter());
        read("firstHeader", headerFooter.FirstPageHeader());
    }
    if (gmXLSXAttr::Bool(ANode, "differentOddEven", false)) {
        read("evenFooter", headerFooter.EvenPagesFooter());
        read("evenHeader", headerFooter.EvenPagesHeader());
    }
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadPageMargins(const TgmXMLNode& ANode)
{
    TgmSpreadSheetTableViewOptionsPrintPageMargins& margins = FView->OptionsPrint()->Page().Margins();
    auto margin = [&](QByteArrayView AName) { return std::clamp(gmXLSXAttr::Float(ANode, AName, 0), 0.0, 100.0); };
    margins.SetLeft(margin("left"));
    margins.SetTop(margin("top"));
    margins.SetRight(margin("right"));
    margins.SetBottom(margin("bottom"));
    margins.SetHeader(margin("header"));
    margins.SetFooter(margin("footer"));
    margins.SetAssigned(true);
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadPageSetup(const TgmXMLNode& ANode)
{
    TgmSpreadSheetTableViewOptionsPrint& print = *FView->OptionsPrint();
    TgmSpreadSheetTableViewOptionsPrintPage& page = print.Page();
    page.SetFitToHeight(quint32(std::max(gmXLSXAttr::Int(ANode, "fitToHeight", 1), 0)));
    page.SetFitToWidth(quint32(std::max(gmXLSXAttr::Int(ANode, "fitToWidth", 1), 0)));
    page.SetOrientation(TgmSpreadSheetXLSXHelper::StringToPrintPageOrientation(gmXLSXAttr::Value(ANode, "orientation")));
    page.SetScale(gmXLSXAttr::Int(ANode, "scale", 100));
    if (gmXLSXAttr::Bool(ANode, "useFirstPageNumber", false))
        page.SetFirstPageNumber(quint32(std::max(gmXLSXAttr::Int(ANode, "firstPageNumber", 0), 0)));
    TgmSpreadSheetTableViewOptionsPrintPagePaper& paper = page.Paper();
    paper.SetSizeID(gmXLSXAttr::Int(ANode, "paperSize", 0));
    const double width = TgmValueUnitsHelper::ValueToInchesF(gmXLSXAttr::String(ANode, "paperWidth"));
    const double height = TgmValueUnitsHelper::ValueToInchesF(gmXLSXAttr::String(ANode, "paperHeight"));
    if (width > 0 || height > 0) {
        paper.CustomSize().SetX(width);
        paper.CustomSize().SetY(height);
    }
    paper.SetAssigned(paper.SizeID() != 0 || (width > 0 && height > 0));
    TgmSpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
    printing.SetDraft(ThreeState(ANode, "draft"));
    printing.SetBlackAndWhite(ThreeState(ANode, "blackAndWhite"));
    printing.SetCopies(quint32(std::max(gmXLSXAttr::Int(ANode, "copies", 0), 0)));
    printing.SetPageOrder(TgmSpreadSheetXLSXHelper::StringToPrintPageOrder(gmXLSXAttr::Value(ANode, "pageOrder")));
    print.Source().SetErrorIndication(
        TgmSpreadSheetXLSXHelper::StringToPrintErrorIndication(gmXLSXAttr::Value(ANode, "errors")));
    print.Source().SetCellComments(
        TgmSpreadSheetXLSXHelper::StringToPrintCellComments(gmXLSXAttr::Value(ANode, "cellComments")));
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadPrintOptions(const TgmXMLNode& ANode)
{
    TgmSpreadSheetTableViewOptionsPrint& print = *FView->OptionsPrint();
    print.Printing().SetHorizontalCentered(ThreeState(ANode, "horizontalCentered"));
    print.Printing().SetVerticalCentered(ThreeState(ANode, "verticalCentered"));
    print.Source().SetHeaders(ThreeState(ANode, "headings"));
    print.Source().SetGridLines(ThreeState(ANode, "gridLines"));
}

// ---------------------------------------------------------------------------
// View

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadViewProperties()
{
    TgmXMLNode* view = gmXLSXFindChild(FindElement("sheetViews"), "sheetView");
    if (!view)
        return;
    TgmSpreadSheetTableViewOptions& options = *FView->Options();
    options.SetZoomFactor(std::clamp(gmXLSXAttr::Int(*view, "zoomScaleNormal", 100), 10, 400));
    if (gmXLSXAttr::Bool(*view, "tabSelected", false))
        FView->SetActive(true);
    auto flag = [&](QByteArrayView AName, void (TgmSpreadSheetTableViewOptions::*ASetter)(TgmDefaultBoolean)) {
        if (gmXLSXAttr::Has(*view, AName))
            (options.*ASetter)(gmXLSXAttr::Bool(*view, AName, false) ? bTrue : bFalse);
    };
    flag("showZeros", &TgmSpreadSheetTableViewOptions::SetZeroValues);
    flag("showFormulas", &TgmSpreadSheetTableViewOptions::SetShowFormulas);
    flag("showGridLines", &TgmSpreadSheetTableViewOptions::SetGridLines);
    flag("showRowColHeaders", &TgmSpreadSheetTableViewOptions::SetHeaders);
    flag("rightToLeft", &TgmSpreadSheetTableViewOptions::SetRightToLeftLayout);
    QByteArrayView activePane;
    if (TgmXMLNode* pane = gmXLSXFindChild(view, "pane")) {
        activePane = gmXLSXAttr::Value(*pane, "activePane");
        ReadPane(*pane);
    }
    for (TgmXMLNode* child = view->First(); child; child = child->Next())
        if (gmXMLSameText(gmXLSXLocalName(*child), "selection") &&
            gmXMLSameText(gmXLSXAttr::Value(*child, "pane"), activePane))
            ReadSelection(*child);
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadPane(const TgmXMLNode& ANode)
{
    int frozenRow = std::clamp(gmXLSXAttr::Int(ANode, "ySplit", 0), 0, TgmSpreadSheetXLSXReader::MaxRow) - 1;
    int frozenColumn = std::clamp(gmXLSXAttr::Int(ANode, "xSplit", 0), 0, TgmSpreadSheetXLSXReader::MaxColumn) - 1;
    int row = 0, column = 0;
    const TgmXMLNode* view = ANode.Parent();
    if (view && gmSpreadSheetTryParseCellReference(gmXLSXAttr::String(*view, "topLeftCell"), false, row, column) &&
        row <= TgmSpreadSheetXLSXReader::MaxRow && column <= TgmSpreadSheetXLSXReader::MaxColumn) {
        if (frozenColumn >= 0)
            frozenColumn = std::min(frozenColumn + column, TgmSpreadSheetXLSXReader::MaxColumn);
        if (frozenRow >= 0)
            frozenRow = std::min(frozenRow + row, TgmSpreadSheetXLSXReader::MaxRow);
    }
    FView->FreezePanes(frozenRow, frozenColumn);
    // The pane's own first cell is where its scrollable part was scrolled to.
    if (gmSpreadSheetTryParseCellReference(gmXLSXAttr::String(ANode, "topLeftCell"), false, row, column) &&
        row <= TgmSpreadSheetXLSXReader::MaxRow && column <= TgmSpreadSheetXLSXReader::MaxColumn) {
        FView->ViewInfo()->SetFirstScrollableColumn(column);
        FView->ViewInfo()->SetFirstScrollableRow(row);
    }
}

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadSelection(const TgmXMLNode& ANode)
{
    TgmSpreadSheetTableViewSelection& selection = *FView->Selection();
    selection.Clear();
    int focusColumn = -1, focusRow = -1;
    if (gmXLSXAttr::Has(ANode, "activeCell")) {
        const TRect focus = gmSpreadSheetParseAreaReference(gmXLSXAttr::String(ANode, "activeCell"));
        focusColumn = focus.Left;
        focusRow = focus.Top;
    }
    const QStringList pieces = gmXLSXAttr::String(ANode, "sqref").split(u' ', Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        TRect area = gmSpreadSheetParseAreaReference(piece);
        if (area.Left < 0 || area.Top < 0)
            continue;
        if (area.Left == 0 && area.Right >= TgmSpreadSheetXLSXReader::MaxColumn)
            area.Right = INT_MAX;
        if (area.Top == 0 && area.Bottom >= TgmSpreadSheetXLSXReader::MaxRow)
            area.Bottom = INT_MAX;
        if (!selection.HasArea(area))
            selection.Add(area, TgmShiftState{ssCtrl}, focusRow, focusColumn);
    }
}

// ---------------------------------------------------------------------------
// Protection

void TgmSpreadSheetXLSXReaderWorksheetParser::ReadProtection()
{
    TgmXMLNode* node = FindElement("sheetProtection");
    if (!node)
        return;
    TgmSpreadSheetSheetProtectionOptions& options = *FView->OptionsProtection();
    // Each attribute says the action is locked.
    options.SetAllowDeleteColumns(!gmXLSXAttr::Bool(*node, "deleteColumns", true));
    options.SetAllowDeleteRows(!gmXLSXAttr::Bool(*node, "deleteRows", true));
    options.SetAllowFormatCells(!gmXLSXAttr::Bool(*node, "formatCells", true));
    options.SetAllowResizeColumns(!gmXLSXAttr::Bool(*node, "formatColumns", true));
    options.SetAllowResizeRows(!gmXLSXAttr::Bool(*node, "formatRows", true));
    options.SetAllowInsertColumns(!gmXLSXAttr::Bool(*node, "insertColumns", true));
    options.SetAllowInsertRows(!gmXLSXAttr::Bool(*node, "insertRows", true));
    options.SetAllowEditHyperlinks(!gmXLSXAttr::Bool(*node, "insertHyperlinks", true));
    options.SetAllowEditContainers(!gmXLSXAttr::Bool(*node, "objects", false));
    options.SetAllowSelectLockedCells(!gmXLSXAttr::Bool(*node, "selectLockedCells", false));
    options.SetAllowSelectUnlockedCells(!gmXLSXAttr::Bool(*node, "selectUnlockedCells", false));
    options.SetAllowSort(!gmXLSXAttr::Bool(*node, "sort", false));
    options.SetProtected(gmXLSXAttr::Bool(*node, "sheet", false));
    if (auto info = gmXLSXReadProtectionInfo(FOwner, *node,
                                             {"algorithmName", "hashValue", "saltValue", "spinCount", "password"}))
        options.SetProtectionInfo(std::move(info));
}
