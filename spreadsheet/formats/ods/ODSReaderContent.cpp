// "content.xml": automatic styles, then office:spreadsheet with its sheets,
// names and calculation settings. Sheets are read tag by tag with the pull
// parser, the part inflated a piece at a time as it is read; the small
// elements around them (styles, names, settings) are cut out and read as
// trees.

#include "platform/Localizer.h"
#include "spreadsheet/formats/ods/ODSReader.h"

#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/ods/ODSHelper.h"
#include "spreadsheet/formats/ods/ODSMessages.h"
#include "spreadsheet/formats/ods/ODSXml.h"
#include "spreadsheet/formats/ods/ODSRichText.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlMarkupScanner.h"
#include "spreadsheet/formats/xml/XmlNode.h"
#include "spreadsheet/formats/xml/XmlPullParser.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "platform/Currency.h"

#include <cstring>
#include <functional>
#include <map>
#include <optional>

// "content.xml" inflated and handed to the pull parser a piece at a time,
// so that the part is never held whole. A piece ends after a row's end tag:
// the reader meets the end of a piece between the rows of a sheet, where it
// holds no view into the text, and the next piece takes the place of the
// last. Damaged markup may end a piece elsewhere (an end tag of a row that
// closes a cell, rows inside a drawing): the reader may hold views then, so
// the piece stays as it is and the rest of the part is read whole into a
// text of its own. A comment, CDATA section or processing instruction could
// hide a row end tag: once a piece holds one, the rest is read whole too.
class TgmSpreadSheetODSContentPieces
{
public:
    TgmSpreadSheetODSContentPieces(std::unique_ptr<TgmZIPEntryStream> AStream, qsizetype APieceSize)
        : FStream(std::move(AStream)), FPieceSize(std::max<qsizetype>(APieceSize, 1))
    {
        FText.reserve(std::min<qint64>(FStream ? FStream->Size() : 0, FPieceSize + FPieceSize / 4));
        Fill();
    }

    // The first piece; the parser then asks for the next ones.
    char* Text() { return FText.data(); }
    qsizetype Size() const { return FCut; }
    void Attach(TgmXMLPullParser& AParser)
    {
        AParser.SetMore([this, &AParser] { return More(AParser); });
    }
    // Set while the reader holds no view into the text, between rows.
    void SetBetweenRows(bool AValue) { FBetweenRows = AValue; }
    // The markup from AStart, a tag's start the parser gave, to AEnd in
    // the current piece: an element read whole by SkipElement.
    QByteArray Markup(const char* AStart, const char* AEnd) const
    {
        const auto at = [](const char* APointer) { return reinterpret_cast<quintptr>(APointer); };
        const quintptr earlier = at(FEarlier.constData());
        if (!FEarlier.isNull() && at(AStart) >= earlier && at(AStart) < earlier + quintptr(FEarlier.size())) {
            // Begun in the piece the reader was in when the rest was read
            // whole, whose bytes not read then begin that rest.
            const qsizetype start = qsizetype(at(AStart) - earlier);
            QByteArray markup(FEarlier.constData() + start, std::max<qsizetype>(FEarlierUnread - start, 0));
            markup.append(FText.constData(), AEnd - FText.constData());
            return markup;
        }
        return QByteArray::fromRawData(AStart, AEnd - AStart);
    }

    // Inflates what the reader left unread, for the checks of the part's
    // end and CRC: markup that ends the reading early (an unclosed tag)
    // must not hide damaged data after it.
    void CheckRest()
    {
        std::vector<char> rest(size_t(1) << 16);
        while (FStream && FStream->Read(rest.data(), qint64(rest.size())) > 0) {
        }
    }

private:
    bool More(TgmXMLPullParser& AParser)
    {
        if (FCut == FText.size() && (!FStream || FStream->AtEnd()))
            return false;
        const qsizetype unread = AParser.Position() - FText.constData();
        if (FBetweenRows) {
            const qsizetype left = FText.size() - unread;
            std::memmove(FText.data(), FText.constData() + unread, size_t(left));
            FText.resize(left);
            FSearched = std::max<qsizetype>(FSearched - unread, 0);
            Fill();
        } else {
            // The views the reader holds keep pointing into this piece.
            FEarlier = std::move(FText);
            FEarlierUnread = unread;
            FText = QByteArray(FEarlier.constData() + unread, FEarlier.size() - unread);
            ReadRest();
        }
        AParser.Continue(FText.data(), FCut);
        return true;
    }

    // Inflates up to a piece and cuts it after its last row end tag.
    void Fill()
    {
        for (;;) {
            const bool more = FStream && !FStream->AtEnd();
            // The first piece holds at least the XML declaration every
            // producer writes first, which hides no row.
            const qsizetype least = FBegun ? FPieceSize : std::max<qsizetype>(FPieceSize, 256);
            if (more && FText.size() < least)
                FStream->ReadAppend(FText, least - FText.size());
            if (!FBegun) {
                FBegun = true;
                if (FText.startsWith("<?xml"))
                    FSearched = std::max<qsizetype>(FText.indexOf("?>") + 2, 0);
            }
            if (!FStream || FStream->AtEnd()) {
                FCut = FText.size();
                return;
            }
            const QByteArrayView text(FText);
            if (gmXMLHasMarkupDeclaration(text, FSearched)) {
                ReadRest();
                return;
            }
            const qsizetype cut = gmXMLAfterLastEndTag(text, "table-row");
            FSearched = FText.size();
            if (cut > 0) {
                FCut = cut;
                return;
            }
            // No row ends in the piece: it grows.
            FStream->ReadAppend(FText, std::max(FText.size(), FPieceSize));
        }
    }

    void ReadRest()
    {
        while (FStream && FStream->ReadAppend(FText, std::max(FText.size(), FPieceSize)) > 0) {
        }
        FCut = FText.size();
    }

    std::unique_ptr<TgmZIPEntryStream> FStream;
    const qsizetype FPieceSize;
    // The piece read now ([0, FCut)) and the inflated bytes after it.
    QByteArray FText;
    qsizetype FCut = 0;
    // Bytes at the front of the text already searched for comments and the
    // like.
    qsizetype FSearched = 0;
    bool FBegun = false;
    bool FBetweenRows = false;
    // The piece the reader was in when the rest was read whole, and where
    // its bytes not read then began.
    QByteArray FEarlier;
    qsizetype FEarlierUnread = 0;
};

namespace {

qsizetype ContentPieceSizeSetting = TgmSpreadSheetODSReader::DefaultContentPieceSize;

// A repeat or span count: 1 when absent or not positive, else at most
// ALimit (what is left of the sheet).
qint64 PullCount(TgmXMLPullParser& AParser, QByteArrayView AName, qint64 ALimit, bool* AReachesLimit = nullptr)
{
    qint64 value = 1;
    if (!TgmSpreadSheetODSHelper::TryStrToInt64(gmODSPullAttr(AParser, AName), value) || value < 1)
        value = 1;
    if (AReachesLimit)
        *AReachesLimit = value >= ALimit;
    return std::min(value, std::max<qint64>(ALimit, 1));
}

// The element at the parser (a start tag) parsed as a tree of its own.
std::unique_ptr<TgmXMLDocument> ReadSubtree(TgmXMLPullParser& AParser, const TgmSpreadSheetODSContentPieces& APieces)
{
    const char* start = AParser.TagStart();
    AParser.SkipElement();
    auto document = std::make_unique<TgmXMLDocument>();
    document->LoadFromString(APieces.Markup(start, AParser.Position()));
    return document;
}

// A drawing or comment in a cell or among a sheet's shapes, at the
// parser's start tag, kept whole (the parser then stands past it); an
// element of another kind is passed over and gives nothing.
bool ReadDrawing(TgmXMLPullParser& AParser, const TgmSpreadSheetODSContentPieces& APieces,
                 TgmSpreadSheetODSDrawingElement& AElement)
{
    const QByteArrayView name = AParser.Name();
    if (name != "office:annotation" && !name.startsWith("draw:")) {
        AParser.SkipElement();
        return false;
    }
    const char* start = AParser.TagStart();
    AParser.SkipElement();
    AElement.Markup = APieces.Markup(start, AParser.Position());
    // Its own copy: the piece it was read from gives way to the next.
    AElement.Markup.detach();
    AElement.Document = std::make_shared<TgmXMLDocument>();
    AElement.Document->LoadFromString(AElement.Markup);
    return true;
}

// A cell as read, placed once or, for repeats, many times.
struct TCellEntry
{
    int Column = 0;
    int Count = 1;
    int ColumnSpan = 1;
    int RowSpan = 1;
    // The area of an array formula, from its cell.
    int MatrixColumns = 1;
    int MatrixRows = 1;
    TgmSpreadSheetCellStyleHandle* Style = nullptr;
    // The conditions of the cell's style (the reader's index), -1: none.
    int StyleMaps = -1;
    TuiVariant Value;
    // A formula's kept error value.
    TgmSpreadSheetFormulaErrorCode Error = ecNone;
    TgmSpreadSheetSharedString* Text = nullptr;
    QString Formula;
    QString Link;
    // Drawings and comments of the cell (of its first copy only).
    std::vector<TgmSpreadSheetODSDrawingElement> Drawings;
};

// One group of rows or columns met in a sheet.
struct TGroup
{
    bool Rows = false;
    int Start = 0;
    int Finish = 0;
    int Level = 0;
    bool Collapsed = false;
};

// One sheet, read tag by tag: a sub-task of the reader.
class TgmSpreadSheetODSReaderTableViewParser : public TgmSpreadSheetCustomPackedReaderParser
{
public:
    TgmSpreadSheetODSReaderTableViewParser(TgmSpreadSheetODSReader& AOwner, TgmXMLPullParser& AParser,
                                           TgmSpreadSheetODSContentPieces& APieces)
        : TgmSpreadSheetCustomPackedReaderParser(&AOwner), FOwner(AOwner), FParser(AParser), FPieces(APieces)
    {
    }
    ~TgmSpreadSheetODSReaderTableViewParser() override;

    void Execute() override;

private:
    void ReadColumn();
    void ReadRow();
    // Row items for the gathered block of empty rows, if any.
    void MakeEmptyRows();
    void ReadCells(std::vector<TCellEntry>& ACells);
    void ReadCell(TCellEntry& AEntry, bool& AKeep);
    void PlaceCells(const std::vector<TCellEntry>& ACells, int ARow);
    void SetValue(TCellEntry& AEntry, TgmSpreadSheetODSValueType AType, QByteArrayView AValue);
    void ApplyGroups();
    // The cells of a row block whose styles have conditions.
    void AddStyleMapAreas(const std::vector<TCellEntry>& ACells, int ARowCount);
    void ApplyStyleMaps();

    TgmSpreadSheetODSReader& FOwner;
    TgmXMLPullParser& FParser;
    TgmSpreadSheetODSContentPieces& FPieces;
    TgmSpreadSheetTableView* FView = nullptr;
    int FRowIndex = 0;
    // Empty rows of one style and visibility in a row, not made yet:
    // producers write the rest of a sheet as a few such blocks (a block of
    // about a million and a last row), which together run to the sheet's
    // end and so need one item, not a million.
    struct TEmptyRows
    {
        int Start = 0;
        int Count = 0;
        const TgmSpreadSheetODSReaderRowStyle* Style = nullptr;
        bool Visible = true;
    };
    std::optional<TEmptyRows> FEmptyRows;
    int FColumnIndex = 0;
    std::vector<TGroup> FGroups;
    // The areas of the cells of each style with conditions, by its index.
    std::map<int, std::vector<TRect>> FStyleMapAreas;
    // The sheet has conditional formats of the extension, which repeat
    // those its producer wrote as style conditions too.
    bool FHasConditionalFormats = false;
    // Strings made for the entries, each held until the sheet is read.
    std::vector<TgmSpreadSheetSharedString*> FStrings;
    // The sheet's objects by "draw:z-index".
    std::map<qint64, TgmSpreadSheetContainer*> FZOrder;
};

TgmSpreadSheetODSReaderTableViewParser::~TgmSpreadSheetODSReaderTableViewParser()
{
    for (TgmSpreadSheetSharedString* text : FStrings)
        text->Release();
}

void TgmSpreadSheetODSReaderTableViewParser::Execute()
{
    // A sheet linked from another file is that file's: passed over.
    bool endTag = false;
    if (FParser.PeekTagName(endTag) == "table-source" && !endTag) {
        FParser.SkipElement();
        return;
    }
    const QString caption = QString::fromUtf8(gmODSPullAttr(FParser, "table:name"));
    const QByteArray styleName = gmODSPullAttr(FParser, "table:style-name").toByteArray();
    const bool isProtected = TgmXMLHelper::DecodeBoolean(gmODSPullAttr(FParser, "table:protected"));
    const QByteArray printRanges = gmODSPullAttr(FParser, "table:print-ranges").toByteArray();
    FView = FOwner.AddTableView(caption);
    FView->OptionsProtection()->SetProtected(isProtected);
    if (const TgmSpreadSheetODSReaderTableStyle* style = FOwner.TableStyles().Find(styleName)) {
        FOwner.ApplyMasterPage(*FView, style->MasterPage);
        FView->SetVisible(style->Visible);
    }
    if (gmODSIsEmptyTag(FParser)) {
        FParser.Next();
        return;
    }
    const int depth = FParser.Depth();
    // Open groups by depth: [depth] -> index into FGroups.
    std::vector<std::pair<int, size_t>> open;
    // Open groups of columns [0] and of rows [1].
    int openCount[2] = {0, 0};
    // Only here, between the rows, may the next piece of the part take the
    // place of the one read.
    auto next = [this] {
        FPieces.SetBetweenRows(true);
        const TgmXMLPullParser::TToken token = FParser.Next();
        FPieces.SetBetweenRows(false);
        return token;
    };
    while (next() != TgmXMLPullParser::xptEnd) {
        if (FParser.Token() == TgmXMLPullParser::xptEndElement) {
            while (!open.empty() && open.back().first > FParser.Depth()) {
                TGroup& group = FGroups[open.back().second];
                group.Finish = (group.Rows ? FRowIndex : FColumnIndex) - 1;
                --openCount[group.Rows ? 1 : 0];
                open.pop_back();
            }
            if (FParser.Depth() < depth)
                break;
            continue;
        }
        const QByteArrayView name = FParser.Name();
        if (name == "table:table-column") {
            ReadColumn();
        } else if (name == "table:table-row") {
            ReadRow();
        } else if (name == "table:table-row-group" || name == "table:table-column-group") {
            TGroup group;
            group.Rows = name == "table:table-row-group";
            group.Start = group.Rows ? FRowIndex : FColumnIndex;
            group.Collapsed = gmODSPullAttr(FParser, "table:display") == "false";
            group.Level = openCount[group.Rows ? 1 : 0];
            FGroups.push_back(group);
            if (gmODSIsEmptyTag(FParser)) {
                FGroups.back().Finish = group.Start - 1;
            } else {
                ++openCount[group.Rows ? 1 : 0];
                open.emplace_back(FParser.Depth(), FGroups.size() - 1);
            }
        } else if (name == "table:table-header-rows" || name == "table:table-rows" ||
                   name == "table:table-header-columns" || name == "table:table-columns") {
            // Their rows and columns are the sheet's, in order.
        } else if (name == "table:named-expressions") {
            const std::unique_ptr<TgmXMLDocument> names = ReadSubtree(FParser, FPieces);
            if (const TgmXMLNode* list = names->Root()->First())
                FOwner.ReadDefinedNames(*list, FView);
        } else if (name == "table:shapes") {
            if (gmODSIsEmptyTag(FParser))
                continue;
            const int shapesDepth = FParser.Depth();
            while (gmODSNextChild(FParser, shapesDepth)) {
                TgmSpreadSheetODSDrawingElement drawing;
                if (ReadDrawing(FParser, FPieces, drawing))
                    FOwner.ProcessContainer(*FView, drawing, nullptr, FZOrder);
            }
        } else if (name == "calcext:conditional-formats") {
            FHasConditionalFormats = true;
            FOwner.AddConditionalFormats(*FView, ReadSubtree(FParser, FPieces));
        } else {
            FParser.SkipElement();
        }
    }
    MakeEmptyRows();
    ApplyGroups();
    ApplyStyleMaps();
    // The objects that name a z-index take the first places, in its order.
    int index = 0;
    for (const auto& [zIndex, container] : FZOrder)
        container->SetIndex(index++);
    if (!printRanges.isEmpty())
        FOwner.ReadPrintRanges(*FView, QString::fromUtf8(printRanges));
}

void TgmSpreadSheetODSReaderTableViewParser::ApplyGroups()
{
    // Outer groups first: an inner one then raises its items a level more.
    std::stable_sort(FGroups.begin(), FGroups.end(),
                     [](const TGroup& A, const TGroup& B) { return A.Level < B.Level; });
    // The model keeps seven levels of groups (eight outline levels with
    // the level of no group).
    constexpr int maxLevel = 6;
    for (const TGroup& group : FGroups) {
        if (group.Finish < group.Start || group.Level > maxLevel)
            continue;
        TgmSpreadSheetTableItems& items =
            group.Rows ? static_cast<TgmSpreadSheetTableItems&>(*FView->Rows()) : *FView->Columns();
        TgmSpreadSheetOutlineHelper::IncreaseOutlineLevelTo(items, group.Start, group.Level, group.Finish);
        if (group.Collapsed)
            if (TgmSpreadSheetTableItemGroup* found = items.Groups()->FindAtLevel(group.Start, group.Level))
                found->SetCollapsedByUser(true);
    }
}

void TgmSpreadSheetODSReaderTableViewParser::ReadColumn()
{
    if (FColumnIndex > TgmSpreadSheetODSReader::MaxColumn) {
        FParser.SkipElement();
        return;
    }
    bool toEnd = false;
    const int count = int(PullCount(FParser, "table:number-columns-repeated",
                                    TgmSpreadSheetODSReader::MaxColumn + 1 - FColumnIndex, &toEnd));
    const TgmSpreadSheetODSReaderColumnStyle* style =
        FOwner.ColumnStyles().Find(gmODSPullAttr(FParser, "table:style-name"));
    TgmSpreadSheetCellStyleHandle* cellStyle = FOwner.Styles().Find(gmODSPullAttr(FParser, "table:default-cell-style-name"));
    if (cellStyle && cellStyle->IsDefault())
        cellStyle = nullptr;
    const QByteArrayView visibility = gmODSPullAttr(FParser, "table:visibility");
    const bool visible = visibility.isEmpty() || visibility == "visible";
    FParser.SkipElement();
    const int width = style ? style->Size : 0;
    TgmSpreadSheetTableColumns& columns = *FView->Columns();
    if (toEnd && count > 1 && visible && !cellStyle) {
        // The columns left to the sheet's end: their width is the sheet's
        // default.
        if (width > 0)
            columns.SetDefaultSize(width);
        FColumnIndex += count;
        return;
    }
    if (width > 0 || cellStyle || !visible)
        for (int i = 0; i < count; ++i) {
            TgmSpreadSheetTableColumn* column = columns.CreateItem(FColumnIndex + i);
            if (cellStyle)
                column->SetStyleHandle(cellStyle);
            if (width > 0)
                column->SetSize(width);
            if (!visible)
                column->SetVisible(false);
        }
    FColumnIndex += count;
}

void TgmSpreadSheetODSReaderTableViewParser::ReadRow()
{
    if (FRowIndex > TgmSpreadSheetODSReader::MaxRow) {
        FParser.SkipElement();
        return;
    }
    bool toEnd = false;
    const int count =
        int(PullCount(FParser, "table:number-rows-repeated", TgmSpreadSheetODSReader::MaxRow + 1 - FRowIndex, &toEnd));
    const TgmSpreadSheetODSReaderRowStyle* style = FOwner.RowStyles().Find(gmODSPullAttr(FParser, "table:style-name"));
    const QByteArrayView visibility = gmODSPullAttr(FParser, "table:visibility");
    const bool visible = visibility.isEmpty() || visibility == "visible";
    std::vector<TCellEntry> cells;
    if (gmODSIsEmptyTag(FParser))
        FParser.Next();
    else
        ReadCells(cells);
    AddStyleMapAreas(cells, count);
    const bool needItem = !visible || (style && !style->IsDefault());
    if (needItem && cells.empty()) {
        if (FEmptyRows && FEmptyRows->Start + FEmptyRows->Count == FRowIndex && FEmptyRows->Style == style &&
            FEmptyRows->Visible == visible) {
            FEmptyRows->Count += count;
        } else {
            MakeEmptyRows();
            FEmptyRows = TEmptyRows{FRowIndex, count, style, visible};
        }
        FRowIndex += count;
        return;
    }
    MakeEmptyRows();
    // A block that runs to the sheet's end is the trailing rest producers
    // write: the model has no item for a million rows, so it costs one.
    const int made = toEnd && count > 1 ? 1 : count;
    if (needItem || !cells.empty()) {
        TgmSpreadSheetTableRows& rows = *FView->Rows();
        qint64 perRow = 0;
        for (const TCellEntry& cell : cells)
            perRow += cell.Count;
        // The whole block is paid for before any copy is made.
        if (made > 1)
            FOwner.SpendRepeatedCells(perRow * (made - 1));
        for (int i = 0; i < made; ++i) {
            if (needItem) {
                TgmSpreadSheetTableRow* row = rows.CreateItem(FRowIndex + i);
                if (style && !style->IsDefault())
                    row->SetSize(style->Size);
                if (!visible)
                    row->SetVisible(false);
            }
            if (!cells.empty())
                PlaceCells(cells, FRowIndex + i);
        }
    }
    // The drawings of the cells, once the row's cells are there: they sit
    // in the first copy of a repeated row or cell.
    for (const TCellEntry& cell : cells)
        for (const TgmSpreadSheetODSDrawingElement& drawing : cell.Drawings)
            FOwner.ProcessContainer(*FView, drawing, FView->CreateCell(FRowIndex, cell.Column), FZOrder);
    FRowIndex += count;
}

void TgmSpreadSheetODSReaderTableViewParser::MakeEmptyRows()
{
    if (!FEmptyRows)
        return;
    const TEmptyRows block = *FEmptyRows;
    FEmptyRows.reset();
    // Rows that run to the sheet's end are its trailing rest: one item.
    const bool toEnd = block.Start + block.Count > TgmSpreadSheetODSReader::MaxRow;
    const int made = toEnd ? 1 : block.Count;
    TgmSpreadSheetTableRows& rows = *FView->Rows();
    for (int i = 0; i < made; ++i) {
        TgmSpreadSheetTableRow* row = rows.CreateItem(block.Start + i);
        if (block.Style && !block.Style->IsDefault())
            row->SetSize(block.Style->Size);
        if (!block.Visible)
            row->SetVisible(false);
    }
}

void TgmSpreadSheetODSReaderTableViewParser::AddStyleMapAreas(const std::vector<TCellEntry>& ACells, int ARowCount)
{
    for (const TCellEntry& cell : ACells) {
        if (cell.StyleMaps < 0)
            continue;
        std::vector<TRect>& areas = FStyleMapAreas[cell.StyleMaps];
        const TRect area(cell.Column, FRowIndex, cell.Column + cell.Count - 1, FRowIndex + ARowCount - 1);
        // A column of such cells is one area: the same columns just above
        // grow down. Only the latest areas are looked at, so that a row
        // costs little however scattered the style is.
        constexpr size_t lookBack = 64;
        bool joined = false;
        for (size_t i = areas.size(); i > 0 && areas.size() - i < lookBack && !joined; --i) {
            TRect& above = areas[i - 1];
            if (above.Bottom == FRowIndex - 1 && above.Left == area.Left && above.Right == area.Right) {
                above.Bottom = area.Bottom;
                joined = true;
            }
        }
        // Past the limit the list only marks the style as too scattered.
        if (!joined && areas.size() <= size_t(TgmSpreadSheetODSReader::MaxStyleMapAreas))
            areas.push_back(area);
    }
}

void TgmSpreadSheetODSReaderTableViewParser::ApplyStyleMaps()
{
    if (FHasConditionalFormats)
        return;
    for (auto& [maps, areas] : FStyleMapAreas) {
        if (areas.size() > size_t(TgmSpreadSheetODSReader::MaxStyleMapAreas))
            FOwner.DoError(uiFormat(sgmODSWarningStyleMapTooManyAreas, {FView->Caption()}), ssmtWarning);
        else
            FOwner.AddStyleMapRules(*FView, maps, std::move(areas));
    }
    FStyleMapAreas.clear();
}

void TgmSpreadSheetODSReaderTableViewParser::ReadCells(std::vector<TCellEntry>& ACells)
{
    const int depth = FParser.Depth();
    int column = 0;
    while (gmODSNextChild(FParser, depth)) {
        const QByteArrayView name = FParser.Name();
        const bool covered = name == "table:covered-table-cell";
        if ((name != "table:table-cell" && !covered) || column > TgmSpreadSheetODSReader::MaxColumn) {
            FParser.SkipElement();
            continue;
        }
        // Covered cells take their columns as every other cell does.
        const int count = int(PullCount(FParser, "table:number-columns-repeated",
                                        TgmSpreadSheetODSReader::MaxColumn + 1 - column));
        if (covered) {
            FParser.SkipElement();
            column += count;
            continue;
        }
        TCellEntry entry;
        entry.Column = column;
        entry.Count = count;
        bool keep = false;
        ReadCell(entry, keep);
        if (keep) {
            if (count > 1)
                FOwner.SpendRepeatedCells(count - 1);
            ACells.push_back(std::move(entry));
        }
        column += count;
    }
}

void TgmSpreadSheetODSReaderTableViewParser::ReadCell(TCellEntry& AEntry, bool& AKeep)
{
    // The attributes that count, found in one pass (a sheet has millions
    // of cells); values are decoded only when taken.
    enum : int { caStyle, caColumnSpan, caRowSpan, caFormula, caType, caValue, caDate, caTime, caBoolean, caString,
                 caCalcType, caMatrixColumns, caMatrixRows, caCount };
    static constexpr QByteArrayView names[caCount] = {
        "table:style-name",  "table:number-columns-spanned", "table:number-rows-spanned", "table:formula",
        "office:value-type", "office:value",                 "office:date-value",         "office:time-value",
        "office:boolean-value", "office:string-value",       "calcext:value-type",
        "table:number-matrix-columns-spanned", "table:number-matrix-rows-spanned"};
    int found[caCount];
    std::fill(std::begin(found), std::end(found), -1);
    for (int i = 0; i < FParser.AttributeCount(); ++i) {
        const QByteArrayView name = FParser.AttributeName(i);
        for (int k = 0; k < caCount; ++k)
            if (found[k] < 0 && name == names[k]) {
                found[k] = i;
                break;
            }
    }
    auto value = [this, &found](int AKind) {
        return found[AKind] < 0 ? QByteArrayView() : FParser.AttributeValue(found[AKind]);
    };
    auto span = [&](int AKind, qint64 ALimit) {
        qint64 count = 1;
        if (found[AKind] < 0 || !TgmSpreadSheetODSHelper::TryStrToInt64(value(AKind), count) || count < 1)
            count = 1;
        return int(std::min(count, std::max<qint64>(ALimit, 1)));
    };
    AEntry.Style = FOwner.Styles().Find(value(caStyle));
    AEntry.StyleMaps = FOwner.FindStyleMaps(value(caStyle));
    AEntry.ColumnSpan = span(caColumnSpan, TgmSpreadSheetODSReader::MaxColumn + 1 - AEntry.Column);
    AEntry.RowSpan = span(caRowSpan, TgmSpreadSheetODSReader::MaxRow + 1 - FRowIndex);
    if (found[caFormula] >= 0) {
        AEntry.Formula = QString::fromUtf8(value(caFormula));
        // An array formula spans its area, within the sheet.
        AEntry.MatrixColumns = span(caMatrixColumns, TgmSpreadSheetODSReader::MaxColumn + 1 - AEntry.Column);
        AEntry.MatrixRows = span(caMatrixRows, TgmSpreadSheetODSReader::MaxRow + 1 - FRowIndex);
    }
    const TgmSpreadSheetODSValueType type = TgmSpreadSheetODSHelper::StringToValueType(value(caType));
    const QByteArrayView typedValue = value(type == sovtDate      ? caDate
                                            : type == sovtTime    ? caTime
                                            : type == sovtBoolean ? caBoolean
                                                                  : caValue);
    // The views point into the text, which stays; the children read below
    // reuse the parser's attribute list.
    const int stringIndex = found[caString];
    const QByteArrayView stringValue = value(caString);
    const bool isError = value(caCalcType) == "error";
    // A number's paragraph is only its shown text: passed over.
    const bool readText = type == sovtString || type == sovtUnknown || isError;
    TgmSpreadSheetODSReaderRichTextHelper text(TgmSpreadSheetODSReaderRichTextHelper::rtmCellText, &FOwner,
                                               AEntry.Style ? AEntry.Style->Font() : nullptr);
    auto readDrawing = [this, &AEntry](TgmXMLPullParser& AParser) {
        TgmSpreadSheetODSDrawingElement drawing;
        if (ReadDrawing(AParser, FPieces, drawing))
            AEntry.Drawings.push_back(std::move(drawing));
    };
    if (gmODSIsEmptyTag(FParser)) {
        FParser.Next();
    } else if (!readText) {
        // A number's paragraph is passed over; its drawings are kept.
        const int depth = FParser.Depth();
        while (gmODSNextChild(FParser, depth))
            if (FParser.Name() == "text:p")
                FParser.SkipElement();
            else
                readDrawing(FParser);
    } else {
        text.ProcessParagraphs(FParser, readDrawing);
    }
    if (isError) {
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        if (gmSpreadSheetTryTextToErrorCode(text.Text(), code))
            AEntry.Error = code;
    } else if (type == sovtString || (type == sovtUnknown && !text.Text().isEmpty())) {
        if (stringIndex >= 0 || !text.Formatted()) {
            AEntry.Text = FOwner.AddSharedString(stringIndex >= 0 ? QString::fromUtf8(stringValue) : text.Text());
        } else {
            auto formatted = FOwner.CreateTempFormattedSharedString(text.Text());
            for (const auto& [start, font] : text.Runs())
                formatted->Runs().Add(start, font);
            AEntry.Text = FOwner.AddFormattedSharedString(std::move(formatted));
        }
        AEntry.Text->AddRef();
        FStrings.push_back(AEntry.Text);
    } else {
        SetValue(AEntry, type, typedValue);
        if (type == sovtFloat && AEntry.Value.VarType() == varDouble &&
            FOwner.BooleanCellStyles().contains(value(caStyle).toByteArray()))
            AEntry.Value = TuiVariant(AEntry.Value.DoubleValue() != 0);
    }
    AEntry.Link = text.HyperlinkValue();
    // A repeated cell without a style holds nothing a cell keeps.
    AKeep = AEntry.Style || !AEntry.Value.IsEmptyOrNull() || AEntry.Error != ecNone || AEntry.Text || !AEntry.Formula.isEmpty() ||
            !AEntry.Link.isEmpty() || AEntry.ColumnSpan > 1 || AEntry.RowSpan > 1;
    if (AEntry.Count > 1 && !AEntry.Style && AEntry.Formula.isEmpty() && !AEntry.Text && AEntry.Value.IsEmptyOrNull())
        AKeep = false;
    if (!AEntry.Drawings.empty())
        AKeep = true;
}

void TgmSpreadSheetODSReaderTableViewParser::SetValue(TCellEntry& AEntry, TgmSpreadSheetODSValueType AType,
                                                      QByteArrayView AValue)
{
    double number = 0;
    switch (AType) {
    case sovtBoolean:
        AEntry.Value = TuiVariant(TgmXMLHelper::DecodeBoolean(AValue) || AValue == "true");
        break;
    case sovtDate:
        if (TgmSpreadSheetODSHelper::StringToDate(AValue, number))
            AEntry.Value = TuiVariant::FromDate(number);
        break;
    case sovtTime:
        AEntry.Value = TuiVariant(TgmSpreadSheetODSHelper::StringToTime(AValue));
        break;
    case sovtCurrency:
        if (TgmSpreadSheetODSHelper::TryStrToFloat(AValue, number))
            AEntry.Value = std::abs(number) < 9e14 ? TuiVariant(TCurrency::FromDouble(number)) : TuiVariant(number);
        break;
    case sovtFloat:
    case sovtPercentage:
        if (!TgmSpreadSheetODSHelper::TryStrToFloat(AValue, number)) {
            // A formula without its value keeps none: it is calculated.
            if (!AEntry.Formula.isEmpty())
                break;
            number = 0;
        }
        AEntry.Value = TuiVariant(number);
        break;
    default:
        break;
    }
}

void TgmSpreadSheetODSReaderTableViewParser::PlaceCells(const std::vector<TCellEntry>& ACells, int ARow)
{
    TgmSpreadSheetTableRowCells& row = *FView->Rows()->RowCells(ARow);
    for (const TCellEntry& entry : ACells) {
        for (int i = 0; i < entry.Count; ++i) {
            const int column = entry.Column + i;
            TgmSpreadSheetCell* cell = row.AppendLoadedCell(column, entry.Style);
            // Texts and numbers take the loader's road (the formulas are
            // placed after the cells); other kinds are rare.
            if (entry.Text)
                cell->SetLoadedSharedString(entry.Text);
            else if (entry.Error != ecNone)
                cell->SetAsError(entry.Error);
            else if (entry.Value.VarType() == varDouble)
                cell->SetLoadedFloat(entry.Value.DoubleValue());
            else if (!entry.Value.IsEmptyOrNull())
                cell->SetAsVariant(entry.Value);
            if (entry.Formula.isEmpty()) {
            } else if ((entry.MatrixColumns > 1 || entry.MatrixRows > 1) &&
                       qint64(entry.MatrixColumns) * entry.MatrixRows <= TgmSpreadSheetODSReader::MaxArrayFormulaCells) {
                FOwner.AddFormula(cell, entry.Formula,
                                  TRect(column, ARow, column + entry.MatrixColumns - 1, ARow + entry.MatrixRows - 1));
            } else {
                FOwner.AddFormula(cell, entry.Formula);
            }
            if (!entry.Link.isEmpty())
                FOwner.Hyperlinks().push_back({FView, ARow, column, entry.Link});
        }
        if (entry.ColumnSpan > 1 || entry.RowSpan > 1)
            FView->MergedCells()->Add(TRect(entry.Column, ARow, entry.Column + entry.ColumnSpan - 1,
                                            std::min(ARow + entry.RowSpan - 1, TgmSpreadSheetODSReader::MaxRow)));
    }
}

} // namespace

void TgmSpreadSheetODSReader::SetContentPieceSize(qsizetype ASize)
{
    ContentPieceSizeSetting = ASize > 0 ? ASize : DefaultContentPieceSize;
}

void TgmSpreadSheetODSReader::ReadContentPart()
{
    TgmSpreadSheetODSContentPieces pieces(OpenFile("content.xml"), ContentPieceSizeSetting);
    TgmXMLPullParser parser(pieces.Text(), pieces.Size());
    pieces.Attach(parser);
    bool stylesRead = false;
    while (parser.Next() != TgmXMLPullParser::xptEnd) {
        if (parser.Token() != TgmXMLPullParser::xptStartElement)
            continue;
        const QByteArrayView name = parser.Name();
        if (name == "office:document-content" || name == "office:body")
            continue;
        if (name == "office:automatic-styles" && !stylesRead) {
            stylesRead = true;
            const std::unique_ptr<TgmXMLDocument> styles = ReadSubtree(parser, pieces);
            if (const TgmXMLNode* list = styles->Root()->First())
                ReadStyles(*list);
        } else if (name == "office:spreadsheet") {
            if (!stylesRead)
                SkipStage();
            stylesRead = true;
            ReadSpreadSheet(parser, pieces);
        } else {
            parser.SkipElement();
        }
    }
    pieces.CheckRest();
}

void TgmSpreadSheetODSReader::ReadSpreadSheet(TgmXMLPullParser& AParser, TgmSpreadSheetODSContentPieces& APieces)
{
    const bool structureProtected = TgmXMLHelper::DecodeBoolean(gmODSPullAttr(AParser, "table:structure-protected"));
    if (gmODSIsEmptyTag(AParser)) {
        AParser.Next();
        return;
    }
    ProgressHelper()->BeginStage(1);
    const int depth = AParser.Depth();
    while (gmODSNextChild(AParser, depth)) {
        const QByteArrayView name = AParser.Name();
        if (name == "table:table") {
            ExecuteSubTask(std::make_unique<TgmSpreadSheetODSReaderTableViewParser>(*this, AParser, APieces));
        } else if (name == "table:calculation-settings") {
            const std::unique_ptr<TgmXMLDocument> settings = ReadSubtree(AParser, APieces);
            if (const TgmXMLNode* node = settings->Root()->First())
                ReadCalculationSettings(*node);
        } else if (name == "table:named-expressions" || name == "table:database-ranges") {
            const std::unique_ptr<TgmXMLDocument> names = ReadSubtree(AParser, APieces);
            if (const TgmXMLNode* list = names->Root()->First())
                ReadDefinedNames(*list, nullptr);
        } else {
            AParser.SkipElement();
        }
    }
    ProgressHelper()->EndStage();
    SpreadSheet()->OptionsBehavior()->SetProtected(structureProtected);
}
