#include "spreadsheet/formats/xlsx/XLSXReader.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/xlsx/XLSXReaderParsers.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlPullParser.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/formats/zip/ZipPaths.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/formats/FormatMessages.h"
#include "spreadsheet/model/base/DefaultPalette.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/FormulaBatchResolver.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include "platform/HugePageAllocator.h"
#include "platform/ScopeExit.h"

#include <QBuffer>
#include <QThread>
#include <array>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_map>

// ---------------------------------------------------------------------------
// Lookups shared by the parsers

QByteArrayView gmXLSXLocalName(const TgmXMLNode& ANode)
{
    const QByteArrayView name = ANode.Name().View();
    const qsizetype colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

TgmXMLNode* gmXLSXFindChild(const TgmXMLNode* ANode, QByteArrayView AName)
{
    if (!ANode)
        return nullptr;
    for (TgmXMLNode* child = ANode->First(); child; child = child->Next())
        if (gmXMLSameText(child->Name().View(), AName))
            return child;
    if (AName.contains(':'))
        return nullptr;
    for (TgmXMLNode* child = ANode->First(); child; child = child->Next())
        if (gmXMLSameText(gmXLSXLocalName(*child), AName))
            return child;
    return nullptr;
}

namespace gmXLSXAttr {

QByteArrayView Value(const TgmXMLNode& ANode, QByteArrayView AName)
{
    const TgmXMLNodeAttribute* attr = ANode.Attributes().Find(AName);
    return attr ? attr->Value().View() : QByteArrayView();
}

bool Has(const TgmXMLNode& ANode, QByteArrayView AName)
{
    return ANode.Attributes().Find(AName) != nullptr;
}

bool Bool(const TgmXMLNode& ANode, QByteArrayView AName, bool ADefault)
{
    const TgmXMLNodeAttribute* attr = ANode.Attributes().Find(AName);
    return attr ? TgmXMLHelper::DecodeBoolean(attr->Value().View()) : ADefault;
}

qint32 Int(const TgmXMLNode& ANode, QByteArrayView AName, qint32 ADefault)
{
    return ANode.Attributes().GetValueAsInteger(AName, ADefault);
}

double Float(const TgmXMLNode& ANode, QByteArrayView AName, double ADefault)
{
    const TgmXMLNodeAttribute* attr = ANode.Attributes().Find(AName);
    if (!attr)
        return ADefault;
    bool ok = false;
    const double value = attr->Value().View().toByteArray().toDouble(&ok);
    if (!ok)
        throw EgmSpreadSheetReaderError(uiFormat(sgmFormatInvalidFloat, {attr->Value().ToString()}));
    return value;
}

QString String(const TgmXMLNode& ANode, QByteArrayView AName)
{
    return TgmSpreadSheetXLSXReader::DecodeText(Value(ANode, AName));
}

} // namespace gmXLSXAttr

// ---------------------------------------------------------------------------
// TgmSpreadSheetXLSXReaderRels

void TgmSpreadSheetXLSXReaderRels::Load(TgmSpreadSheetXLSXReader& AReader, const QByteArray& AOwnerName)
{
    Clear();
    const QByteArray relsName = TgmSpreadSheetXLSXUtils::GetRelsFileNameForFile(AOwnerName);
    if (!AReader.FileExists(relsName))
        return;
    std::unique_ptr<TgmXMLDocument> document = AReader.ReadXML(relsName);
    TgmXMLNode* top = document->Root()->First();
    if (!top)
        return;
    const qsizetype slash = std::max(AOwnerName.lastIndexOf('/'), AOwnerName.lastIndexOf(':'));
    const QByteArray folder = AOwnerName.left(slash + 1);
    for (TgmXMLNode* node = top->First(); node; node = node->Next()) {
        QByteArray target = gmXLSXAttr::Value(*node, "Target").toByteArray();
        target.replace('\\', '/');
        const QByteArray type = gmXLSXAttr::Value(*node, "Type").toByteArray();
        const bool external = gmXMLSameText(gmXLSXAttr::Value(*node, "TargetMode"), "External");
        // Targets outside the package (web pages, files, other workbooks)
        // stay as written: "../book.xlsx" names a file beside this one.
        if (!external && type != gmXLSX::RelsHyperlink) {
            if (target.startsWith('/'))
                target.remove(0, 1);
            else
                target.prepend(folder);
            target = gmZIPExpandPath(target);
        }
        const QByteArray id = gmXLSXAttr::Value(*node, "Id").toByteArray();
        TItem* item = nullptr;
        for (TItem& existing : FItems)
            if (gmXMLSameText(existing.ID, id)) {
                item = &existing;
                break;
            }
        if (!item) {
            FItems.push_back({id, {}, {}});
            item = &FItems.back();
        }
        item->FileName = target;
        item->FileType = type;
    }
}

const TgmSpreadSheetXLSXReaderRels::TItem* TgmSpreadSheetXLSXReaderRels::Find(QByteArrayView AID) const
{
    for (const TItem& item : FItems)
        if (gmXMLSameText(item.ID, AID))
            return &item;
    return nullptr;
}

const TgmSpreadSheetXLSXReaderRels::TItem* TgmSpreadSheetXLSXReaderRels::FindByType(QByteArrayView AType) const
{
    for (const TItem& item : FItems)
        if (gmXMLSameText(item.FileType, AType))
            return &item;
    return nullptr;
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetXLSXReaderContentIndex

void TgmSpreadSheetXLSXReaderContentIndex::Load(TgmSpreadSheetXLSXReader& AReader, const QByteArray& AFileName)
{
    FData.clear();
    std::unique_ptr<TgmXMLDocument> document = AReader.ReadXML(AFileName);
    TgmXMLNode* top = document->Root()->First();
    if (!top)
        return;
    for (TgmXMLNode* node = top->First(); node; node = node->Next())
        if (gmXMLSameText(node->Name().View(), "Override"))
            FData.insert(gmXLSXAttr::String(*node, "PartName"), gmXLSXAttr::String(*node, "ContentType"));
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetXLSXFormulaAsTextInfoList

namespace {

quint64 SharedKey(int ASheetIndex, quint32 AIndex)
{
    return quint64(quint32(ASheetIndex)) << 32 | AIndex;
}

// The text of an "f" element as the formula text, "=" first, in UTF-8: an
// ASCII text (as nearly every formula is) as it stands, cut to the longest
// formula; any other decoded and cut as a text is.
QByteArray FormulaTextBytes(QByteArrayView AText)
{
    const qsizetype size = std::min<qsizetype>(AText.size(), TgmSpreadSheetXLSXReader::MaxTextLength);
    // Eight bytes at a time: every formula of a large sheet passes here.
    quint64 high = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, AText.data() + i, sizeof(word));
        high |= word;
    }
    for (; i < size; ++i)
        high |= quint8(AText[i]);
    if (high & 0x8080808080808080u) {
        QString text = TgmSpreadSheetXLSXReader::DecodeText(AText);
        if (!text.startsWith(u'='))
            text.prepend(u'=');
        return text.toUtf8();
    }
    return {};
}

} // namespace

void TgmSpreadSheetXLSXFormulaAsTextInfoList::Add(TgmSpreadSheetTableView* ASheet, int ASheetIndex, int ARow,
                                                  int AColumn, const TgmXMLNode& AFormula)
{
    TgmSpreadSheetXLSXFormulaElement element;
    element.Type = gmXLSXAttr::Value(AFormula, "t");
    element.SharedIndex = gmXLSXAttr::Int(AFormula, "si", 0);
    element.HasReference = gmXLSXAttr::Has(AFormula, "ref");
    element.Reference = gmXLSXAttr::Value(AFormula, "ref");
    element.Text = AFormula.Text().View();
    Add(ASheet, ASheetIndex, ARow, AColumn, element);
}

QString TgmSpreadSheetXLSXFormulaAsTextInfo::Formula() const
{
    return QString::fromUtf8(Text());
}

TRect TgmSpreadSheetXLSXFormulaAsTextInfoList::ReferenceOf(size_t AIndex) const
{
    const auto it = std::lower_bound(FReferences.begin(), FReferences.end(), AIndex,
                                     [](const std::pair<size_t, TRect>& AEntry, size_t AKey) { return AEntry.first < AKey; });
    return it != FReferences.end() && it->first == AIndex ? it->second : TRect(-1, -1, -1, -1);
}

TgmSpreadSheetXLSXFormulaAsTextInfo& TgmSpreadSheetXLSXFormulaAsTextInfoList::Append()
{
    if (FCount % ChunkSize == 0) {
        if (FBlockChunksLeft == 0) {
            // The first blocks hold one chunk each and come from the heap,
            // so that a workbook with few formulas takes little; later ones
            // hold a huge page of chunks.
            std::size_t bytes = FChunkBlocks.size() < HeapChunks ? sizeof(TChunk) : LargeChunkBlockSize;
            FChunkBlocks.emplace_back();
            void* memory = bytes < LargeChunkBlockSize ? gmAllocateZeroedBlock(bytes)
                                                       : LargeBlock(FRecordBlocksAhead, FSpareRecordBlocks, bytes);
            FChunkBlocks.back() = {memory, bytes};
            FBlockChunksLeft = bytes / sizeof(TChunk);
        }
        const TChunkBlock& block = FChunkBlocks.back();
        FChunks.push_back(static_cast<TChunk*>(block.Memory) + (block.Bytes / sizeof(TChunk) - FBlockChunksLeft));
        --FBlockChunksLeft;
    }
    ++FCount;
    return *::new (FChunks.back()->Bytes + (FCount - 1) % ChunkSize * sizeof(TgmSpreadSheetXLSXFormulaAsTextInfo))
        TgmSpreadSheetXLSXFormulaAsTextInfo;
}

void* TgmSpreadSheetXLSXFormulaAsTextInfoList::LargeBlock(std::unique_ptr<TgmZeroedBlocksAhead>& AAhead,
                                                          std::vector<TChunkBlock>& ASpare, std::size_t& ABytes)
{
    if (!ASpare.empty() && ASpare.back().Bytes >= ABytes) {
        const TChunkBlock spare = ASpare.back();
        ASpare.pop_back();
        ABytes = spare.Bytes;
        return spare.Memory;
    }
    if (AAhead && AAhead->BlockBytes() >= ABytes)
        if (void* block = AAhead->Take()) {
            ABytes = AAhead->BlockBytes();
            return block;
        }
    void* block = gmAllocateZeroedBlock(ABytes);
    // Two blocks ahead keep up with the filling; few workbooks need more
    // than the first.
    if (FBlocksAhead && !AAhead)
        AAhead = std::make_unique<TgmZeroedBlocksAhead>(ABytes, 2);
    return block;
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::GiveBackLargeBlock(std::vector<TChunkBlock>& ASpare,
                                                                 TChunkBlock& ABlock)
{
    if (FReusesBlocks)
        ASpare.push_back(ABlock);
    else
        gmFreeZeroedBlock(ABlock.Memory, ABlock.Bytes);
    ABlock.Memory = nullptr;
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::FreeBlocks(std::vector<TChunkBlock>& ABlocks)
{
    for (const TChunkBlock& block : ABlocks)
        gmFreeZeroedBlock(block.Memory, block.Bytes);
    ABlocks.clear();
    ABlocks.shrink_to_fit();
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::DropRecords()
{
    FreeBlocks(FChunkBlocks);
    FreeBlocks(FSpareRecordBlocks);
    FBlockChunksLeft = 0;
    FChunks.clear();
    FChunks.shrink_to_fit();
    FCount = 0;
    FDependentCount = 0;
    FReleasedBlocks = 0;
    FReleasedRecords = 0;
    FSharedFormulas.clear();
    FReferences.clear();
    FReferences.shrink_to_fit();
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::ReleaseRecordsBefore(size_t AIndex)
{
    while (FReleasedBlocks < FChunkBlocks.size()) {
        TChunkBlock& block = FChunkBlocks[FReleasedBlocks];
        const size_t end = FReleasedRecords + block.Bytes / sizeof(TChunk) * ChunkSize;
        if (end > AIndex)
            return;
        // While more records come, a large block holds them; after, its
        // pages go back to the system now, the mapping with the rest
        // (DropRecords): unmapping takes the address space for itself, and
        // would wait on the model's page maker each time.
        if (block.Bytes >= LargeChunkBlockSize && FReusesBlocks) {
            GiveBackLargeBlock(FSpareRecordBlocks, block);
        } else if (block.Bytes >= LargeChunkBlockSize) {
            gmReleaseZeroedBlockPages(block.Memory, block.Bytes, 0, block.Bytes);
        } else {
            gmFreeZeroedBlock(block.Memory, block.Bytes);
            block.Memory = nullptr;
        }
        FReleasedRecords = end;
        ++FReleasedBlocks;
    }
}

bool TgmSpreadSheetXLSXFormulaAsTextInfoList::TextBlockHolds(const TChunkBlock& ABlock, QByteArrayView AText)
{
    const auto* begin = static_cast<const char*>(ABlock.Memory);
    return AText.data() >= begin && AText.data() < begin + ABlock.Bytes;
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::DropTexts()
{
    FreeBlocks(FTextBlocks);
    FreeBlocks(FSpareTextBlocks);
    FReleasedTextBlocks = 0;
    FTextFree = nullptr;
    FTextLeft = 0;
}

QByteArrayView TgmSpreadSheetXLSXFormulaAsTextInfoList::KeepText(QByteArrayView AText)
{
    // No more than a formula can hold is kept, "=" first.
    const QByteArrayView cut = AText.first(std::min<qsizetype>(AText.size(),
                                                                qsizetype(TgmSpreadSheetXLSXReader::MaxTextLength) * 4));
    const QByteArray decoded = FormulaTextBytes(cut);
    QByteArrayView text = decoded;
    bool equal = true;
    if (decoded.isEmpty()) {
        text = cut.first(std::min<qsizetype>(cut.size(), TgmSpreadSheetXLSXReader::MaxTextLength));
        equal = text.startsWith('=');
    }
    const qsizetype size = text.size() + (equal ? 0 : 1);
    if (size > FTextLeft) {
        // The first blocks come from the heap, so that a workbook with few
        // formulas takes little; later ones are mapped on their own, so
        // that the memory goes back to the system once the formulas are
        // parsed.
        std::size_t bytes = std::size_t(std::max(size, FTextBlocks.size() < HeapTextBlocks ? TextBlockSize
                                                                                           : LargeTextBlockSize));
        void* block = bytes == std::size_t(LargeTextBlockSize) ? LargeBlock(FTextBlocksAhead, FSpareTextBlocks, bytes)
                                                               : gmAllocateZeroedBlock(bytes);
        FTextBlocks.push_back({block, bytes});
        FTextFree = static_cast<char*>(block);
        FTextLeft = qsizetype(bytes);
    }
    char* start = FTextFree;
    if (!equal)
        *FTextFree++ = '=';
    std::memcpy(FTextFree, text.data(), size_t(text.size()));
    FTextFree += text.size();
    FTextLeft -= size;
    return QByteArrayView(start, size);
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::Add(TgmSpreadSheetTableView* ASheet, int ASheetIndex, int ARow,
                                                  int AColumn, const TgmSpreadSheetXLSXFormulaElement& AFormula)
{
    // Nearly every formula has no type.
    const QByteArrayView type = AFormula.Type;
    const bool shared = !type.isEmpty() && gmXMLSameText(type, "shared");
    if (AFormula.Text.isEmpty() && !shared)
        return;
    TgmSpreadSheetXLSXFormulaAsTextInfo& info = Append();
    info.Sheet = ASheet;
    info.SheetIndex = ASheetIndex;
    info.Row = ARow;
    info.Column = AColumn;
    info.SharedIndex = quint32(AFormula.SharedIndex);
    if (!AFormula.Text.isEmpty()) {
        const QByteArrayView text = KeepText(AFormula.Text);
        info.TextData = text.data();
        info.TextSize = quint32(text.size());
        info.IsArray = !type.isEmpty() && gmXMLSameText(type, "array");
        if (AFormula.HasReference)
            FReferences.emplace_back(
                FCount - 1, gmSpreadSheetParseAreaReference(TgmSpreadSheetXLSXReader::DecodeText(AFormula.Reference)));
        // The master of a shared formula is an ordinary formula that others
        // name; a later master of the same number replaces it.
        if (shared) {
            FSharedFormulas.insert(SharedKey(ASheetIndex, info.SharedIndex), FCount - 1);
            info.MayBeMaster = true;
        }
    } else {
        info.IsShared = true;
        ++FDependentCount;
    }
}

const TgmSpreadSheetXLSXFormulaAsTextInfo*
TgmSpreadSheetXLSXFormulaAsTextInfoList::GetSharedFormula(int ASheetIndex, quint32 AIndex) const
{
    const qsizetype index = SharedFormulaIndex(ASheetIndex, AIndex);
    return index < 0 ? nullptr : &At(size_t(index));
}

qsizetype TgmSpreadSheetXLSXFormulaAsTextInfoList::SharedFormulaIndex(int ASheetIndex, quint32 AIndex) const
{
    const auto it = FSharedFormulas.constFind(SharedKey(ASheetIndex, AIndex));
    return it == FSharedFormulas.constEnd() ? -1 : qsizetype(*it);
}

QString TgmSpreadSheetXLSXFormulaAsTextInfoList::CellText(const TgmSpreadSheetTableView* ASheet, int ARow,
                                                          int AColumn)
{
    return QStringLiteral("%1!R%2C%3").arg(ASheet ? ASheet->Caption() : QString()).arg(ARow + 1).arg(AColumn + 1);
}

namespace {

// Every cell of an array formula is filled each time it calculates, so a
// damaged or hostile file must not make one span the sheet: an area of more
// cells than this keeps only the anchor's cell. Real arrays are far smaller.
constexpr qint64 MaxLoadedArrayFormulaCells = qint64(1) << 20;

} // namespace

TRect TgmSpreadSheetXLSXFormulaAsTextInfoList::ArrayArea(const TgmSpreadSheetXLSXFormulaAsTextInfo& AInfo,
                                                          const TRect& AReference)
{
    // The formula's cell is the array's top-left corner whatever the file
    // says. The area is taken from the file, not from the cells read so
    // far: a writer need not keep values for the array's other cells.
    TRect area(AInfo.Column, AInfo.Row, AInfo.Column, AInfo.Row);
    const TRect& reference = AReference;
    if (reference.Right < AInfo.Column || reference.Bottom < AInfo.Row)
        return area;
    const qint64 cells = (qint64(reference.Right) - AInfo.Column + 1) * (qint64(reference.Bottom) - AInfo.Row + 1);
    if (cells <= MaxLoadedArrayFormulaCells) {
        area.Right = reference.Right;
        area.Bottom = reference.Bottom;
    }
    return area;
}

namespace {

// The cells of formula records, found by walking a row's cells on from the
// one found last: a sheet's records come in the order of its rows and
// columns, so a walk takes a step where a search takes several.
class TFormulaCellCursor
{
public:
    TgmSpreadSheetCell* Find(const TgmSpreadSheetTableView& ASheet, int ARow, int AColumn)
    {
        if (&ASheet != FSheet || ARow != FRow || AColumn <= FColumn) {
            FSheet = &ASheet;
            FRow = ARow;
            FCells = ASheet.Rows()->FindRowCells(ARow);
            FPosition = FCells ? FCells->PositionAtOrAfter(AColumn) : 0;
        }
        FColumn = AColumn;
        if (!FCells)
            return nullptr;
        const qint32 count = FCells->ItemCount();
        while (FPosition < count && FCells->ItemAt(FPosition)->Index() < AColumn)
            ++FPosition;
        if (FPosition == count)
            return nullptr;
        TgmSpreadSheetCell* cell = FCells->ItemAt(FPosition);
        return cell->Index() == AColumn ? cell : nullptr;
    }

private:
    const TgmSpreadSheetTableView* FSheet = nullptr;
    int FRow = -1;
    int FColumn = -1;
    const TgmSpreadSheetTableRowCells* FCells = nullptr;
    qint32 FPosition = 0;
};

std::atomic<bool> PlaceAheadEnabled{true};
std::atomic<int> PlacedAheadByLastLoad{0};

} // namespace

struct TgmSpreadSheetXLSXFormulaAsTextInfoList::TConversion
{
    explicit TConversion(TgmCustomSpreadSheet* ABook) : List(ABook) {}
    ~TConversion() { StopPlacing(false); }
    TConversion(const TConversion&) = delete;
    TConversion& operator=(const TConversion&) = delete;

    // Placing ahead, on a thread of its own while the load thread files
    // the rows of a later sheet; ended before the load thread does
    // anything else with the workbook. Ended with AFinish, it places
    // first what the sheets before brought: the records do not pile up
    // while the filing outpaces the placing.
    void StartPlacing();
    void StopPlacing(bool AFinish) noexcept;
    void PlaceBeside();

    // The masters' texts, kept apart for their groups: a dependent may come
    // long after its master's text went with the master's record. They go
    // after the list and the keyer, whose records and threads read them.
    std::vector<QByteArray> MasterTexts;
    // They go in the reverse order: the resolver, the keyer (whose threads
    // read the list's records), the list.
    TgmSpreadSheetFormulaAsTextInfoList List;
    std::unique_ptr<TgmSpreadSheetFormulaRecordKeyer> Keyer;
    // The batch that places formulas while the sheets are read, and the
    // rest at the end; none when everything is placed at the end.
    std::unique_ptr<TgmSpreadSheetFormulaBatchResolver> Resolver;
    // What the dependents need of their masters, by master record: a
    // master may follow them, and the records go as they are read.
    struct TMaster
    {
        int ListIndex; // -1: the master has no cell
        QPoint Anchor;
        QByteArrayView Text;
    };
    std::unordered_map<size_t, TMaster> Masters;
    QByteArrayView KeepMasterText(QByteArrayView AText)
    {
        return MasterTexts.emplace_back(AText.data(), AText.size());
    }
    // The master of a dependent with a cell, made into a model's record
    // already; nil for none yet. A row's dependents name a few groups in
    // turn: each group's is looked up once.
    struct TMadeMaster
    {
        int SheetIndex = -1;
        quint32 SharedIndex = 0;
        const TMaster* Master = nullptr;
    };
    std::array<TMadeMaster, 64> MadeMasters;
    const TMaster* MadeMaster(const TgmSpreadSheetXLSXFormulaAsTextInfoList& AList,
                              const TgmSpreadSheetXLSXFormulaAsTextInfo& ADependent)
    {
        TMadeMaster& made = MadeMasters[(ADependent.SharedIndex * 8 + quint32(ADependent.SheetIndex)) % 64];
        if (made.Master && made.SheetIndex == ADependent.SheetIndex && made.SharedIndex == ADependent.SharedIndex)
            return made.Master;
        const qsizetype index = AList.SharedFormulaIndex(ADependent.SheetIndex, ADependent.SharedIndex);
        const auto found = index < 0 ? Masters.end() : Masters.find(size_t(index));
        if (found == Masters.end() || found->second.ListIndex < 0)
            return nullptr;
        // The entries stay where they are while the map grows.
        made = {ADependent.SheetIndex, ADependent.SharedIndex, &found->second};
        return made.Master;
    }
    struct TDependent
    {
        TgmSpreadSheetCell* Cell;
        TgmSpreadSheetTableView* Sheet;
        int SheetIndex;
        quint32 SharedIndex;
    };
    std::vector<TDependent> Dependents;
    // By text block: the count of the model's records with a text in it or
    // before it.
    std::vector<int> TextBlockEnds;
    // The texts of the model's records before this one go with them once
    // they are placed: no later record reads them (a dependent reads its
    // master's text from MasterTexts).
    int TextsFreeBefore = 0;
    TFormulaCellCursor Cells;
    // The records made into the model's so far.
    size_t Converted = 0;
    std::thread Placer;
    std::atomic<bool> PlacerStops{false};
    // True from the placer's start to its end: only the load thread
    // writes it, and only while no placer runs.
    bool Placing = false;
    // What the placer raised, raised again on the load thread.
    std::exception_ptr PlacingFailure;
    // The records the placer let go of: their texts are freed on the load
    // thread, whose filing adds text blocks.
    std::atomic<int> Forgotten{0};
    // Records are made ahead while the formulas are placed ahead: once the
    // placing ended, the rest wait for the end, where a group's members
    // come after every other record.
    bool ConvertingAhead = true;
};

void TgmSpreadSheetXLSXFormulaAsTextInfoList::TConversion::StartPlacing()
{
    if (Placing || !Resolver || !Keyer)
        return;
    PlacerStops = false;
    Placing = true;
    List.SetPagesReleasedApart(true);
    try {
        Placer = std::thread([this] { PlaceBeside(); });
    } catch (const std::system_error&) {
        // No thread to spare: the end places them.
        Placing = false;
        List.SetPagesReleasedApart(false);
    }
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::TConversion::PlaceBeside()
{
    // A stretch at a time, so that a stop is answered soon.
    constexpr int Stretch = 4096;
    try {
        while (!PlacerStops.load(std::memory_order_relaxed)) {
            const int before = Resolver->NextAhead();
            // Caught up: the records still to come are made at the next
            // sheet's end.
            if (!Resolver->PlaceAhead(*Keyer, Stretch) || Resolver->NextAhead() == before)
                break;
        }
    } catch (...) {
        PlacingFailure = std::current_exception();
    }
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::TConversion::StopPlacing(bool AFinish) noexcept
{
    if (!Placing)
        return;
    if (!AFinish)
        PlacerStops = true;
    Placer.join();
    Placing = false;
    List.SetPagesReleasedApart(false);
}

TgmSpreadSheetXLSXFormulaAsTextInfoList::TPlacingBeside::TPlacingBeside(TgmSpreadSheetXLSXFormulaAsTextInfoList& AList)
    : FList(AList), FExceptions(std::uncaught_exceptions())
{
    if (FList.FConversion)
        FList.FConversion->StartPlacing();
}

TgmSpreadSheetXLSXFormulaAsTextInfoList::TPlacingBeside::~TPlacingBeside()
{
    if (!FList.FConversion)
        return;
    // A failed load stops at once.
    FList.FConversion->StopPlacing(std::uncaught_exceptions() == FExceptions);
    FList.ReleaseForgottenTexts();
}

TgmSpreadSheetXLSXFormulaAsTextInfoList::~TgmSpreadSheetXLSXFormulaAsTextInfoList()
{
    // A load that failed before the end: the keyer's threads read the texts.
    FConversion.reset();
    DropRecords();
    DropTexts();
}

int TgmSpreadSheetXLSXFormulaAsTextInfoList::LastPlacedAhead()
{
    return PlacedAheadByLastLoad;
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::SetPlaceAhead(bool AValue)
{
    PlaceAheadEnabled = AValue;
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::BeginConversion(TgmSpreadSheetXLSXReader& AReader, size_t ARoom,
                                                              bool AAhead)
{
    FConversion = std::make_unique<TConversion>(AReader.SpreadSheet());
    TConversion& conversion = *FConversion;
    TgmSpreadSheetFormulaAsTextInfoList& list = conversion.List;
    list.SetDocumentLoad(true);
    list.SetThreads(TgmSpreadSheetXLSXReader::ReadThreads());
    list.SetCellValuesKept(true, AReader.FullCalculationOnLoad());
    list.Reserve(int(std::min<size_t>(ARoom, INT_MAX)));
    // Every record read makes one of the list's at most: the list's room
    // holds them in place while other threads key their texts.
    conversion.Keyer = std::make_unique<TgmSpreadSheetFormulaRecordKeyer>(list);
    conversion.Dependents.reserve(FDependentCount);
    if (AAhead)
        if (auto* controller =
                dynamic_cast<TgmSpreadSheetWorkbookFormulaController*>(AReader.SpreadSheet()->FormulaController()))
            conversion.Resolver = std::make_unique<TgmSpreadSheetFormulaBatchResolver>(*controller, list);
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::CheckRoom()
{
    TConversion& conversion = *FConversion;
    if (conversion.List.Count() < conversion.List.Room() || !conversion.Keyer)
        return;
    conversion.Keyer->Stop();
    conversion.Keyer.reset();
    if (conversion.Resolver)
        conversion.Resolver->DropKeysAhead();
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::ConvertRecords(size_t AEnd, bool AAhead)
{
    TConversion& conversion = *FConversion;
    TgmSpreadSheetFormulaAsTextInfoList& list = conversion.List;
    const TRect none(-1, -1, -1, -1);
    for (; conversion.Converted < AEnd; ++conversion.Converted) {
        const size_t i = conversion.Converted;
        const TgmSpreadSheetXLSXFormulaAsTextInfo& info = At(i);
        const bool master = info.MayBeMaster && SharedFormulaIndex(info.SheetIndex, info.SharedIndex) == qsizetype(i);
        TgmSpreadSheetCell* cell = info.Sheet ? conversion.Cells.Find(*info.Sheet, info.Row, info.Column) : nullptr;
        if (cell && info.IsShared) {
            // Made ahead, a member follows its master in the file's order,
            // so that the placing ahead goes on through the group; one
            // before its master, or of a master without a cell, waits for
            // the end as every member does there.
            const TConversion::TMaster* made = AAhead ? conversion.MadeMaster(*this, info) : nullptr;
            if (made) {
                CheckRoom();
                list.AddDependentUtf8(cell, made->ListIndex, made->Anchor, made->Text);
                if (conversion.Keyer)
                    conversion.Keyer->Added(list.Count());
            } else {
                conversion.Dependents.push_back({cell, info.Sheet, info.SheetIndex, info.SharedIndex});
            }
        } else if (!info.IsShared) {
            if (cell) {
                CheckRoom();
                list.AddUtf8(cell, QPoint(cell->ColumnIndex(), cell->RowIndex()),
                             info.IsArray ? ArrayArea(info, ReferenceOf(i)) : none, false, info.IsArray,
                             info.Text())
                    .IsRepeated = master;
                if (conversion.Keyer)
                    conversion.Keyer->Added(list.Count());
                // The texts were kept in the order of the records.
                std::vector<int>& ends = conversion.TextBlockEnds;
                while (ends.size() < FTextBlocks.size() && !TextBlockHolds(FTextBlocks[ends.size()], info.Text()))
                    ends.push_back(list.Count() - 1);
            }
            if (master)
                conversion.Masters[i] = {cell ? list.Count() - 1 : -1, QPoint(info.Column, info.Row),
                                         conversion.KeepMasterText(info.Text())};
        }
        // The records read go back to the system as the model's are made,
        // a block at a time: blocks end where chunks do.
        if (!FKeepRecords && (i + 1) % ChunkSize == 0)
            ReleaseRecordsBefore(i + 1);
    }
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::SheetRead(TgmSpreadSheetXLSXReader& AReader, int ASheetsLeft)
{
    if (FConversion && FConversion->PlacingFailure)
        std::rethrow_exception(std::exchange(FConversion->PlacingFailure, nullptr));
    if (FCount == 0 || ASheetsLeft <= 0 || TgmSpreadSheetXLSXReader::ReadThreads() < 2 || !PlaceAheadEnabled)
        return;
    if (!FConversion) {
        // Room for as many records again on each sheet to come, and some: a
        // sheet of more moves the records, and the end keys them.
        const size_t sheetsRead = size_t(std::max(AReader.SpreadSheet()->SheetCount(), 1));
        const size_t room = FCount + FCount * size_t(ASheetsLeft) * 5 / 4 / sheetsRead + 4096;
        BeginConversion(AReader, room, true);
    }
    TConversion& conversion = *FConversion;
    if (!conversion.Resolver)
        return;
    if (conversion.ConvertingAhead && conversion.Resolver->AheadEnded())
        conversion.ConvertingAhead = false;
    if (conversion.ConvertingAhead) {
        ConvertRecords(FCount, true);
        conversion.TextsFreeBefore = conversion.List.Count();
        if (!FKeepRecords)
            conversion.List.SetOnRecordsForgotten([this](int AForgotten) {
                TConversion& current = *FConversion;
                if (current.Placing)
                    current.Forgotten.store(AForgotten, std::memory_order_release);
                else
                    ReleaseTextsBefore(AForgotten);
            });
    }
    // The records waiting are placed while the next sheet's rows are filed.
    if (conversion.Keyer)
        conversion.Resolver->BeginAhead(*conversion.Keyer);
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::ReleaseForgottenTexts()
{
    if (FConversion)
        ReleaseTextsBefore(FConversion->Forgotten.load(std::memory_order_acquire));
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::ReleaseTextsBefore(int AForgotten)
{
    const TConversion& conversion = *FConversion;
    const int before = std::min(AForgotten, conversion.TextsFreeBefore);
    const std::vector<int>& ends = conversion.TextBlockEnds;
    while (FReleasedTextBlocks < ends.size() && ends[FReleasedTextBlocks] <= before) {
        TChunkBlock& block = FTextBlocks[FReleasedTextBlocks++];
        if (block.Bytes == std::size_t(LargeTextBlockSize)) {
            GiveBackLargeBlock(FSpareTextBlocks, block);
        } else {
            gmFreeZeroedBlock(block.Memory, block.Bytes);
            block.Memory = nullptr;
        }
    }
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::PieceFiled()
{
    if (FConversion && FConversion->Placing) {
        ReleaseForgottenTexts();
        FConversion->List.ReleaseForgottenPages();
    }
}

void TgmSpreadSheetXLSXFormulaAsTextInfoList::ResolveReferences(TgmSpreadSheetXLSXReader& AReader)
{
    // Every record and text is in.
    FRecordBlocksAhead.reset();
    FTextBlocksAhead.reset();
    FReusesBlocks = false;
    FreeBlocks(FSpareRecordBlocks);
    FreeBlocks(FSpareTextBlocks);
    PlacedAheadByLastLoad = 0;
    if (FCount == 0)
        return;
    // The model's records place every formula: a shared formula's master
    // is an ordinary record that its dependents name.
    if (!FConversion)
        BeginConversion(AReader, FCount, false);
    TConversion& conversion = *FConversion;
    conversion.StopPlacing(false);
    if (conversion.PlacingFailure)
        std::rethrow_exception(std::exchange(conversion.PlacingFailure, nullptr));
    ReleaseForgottenTexts();
    TgmSpreadSheetFormulaAsTextInfoList& list = conversion.List;
    ConvertRecords(FCount, false);
    const TRect none(-1, -1, -1, -1);
    for (const TConversion::TDependent& dependent : conversion.Dependents) {
        const qsizetype index = SharedFormulaIndex(dependent.SheetIndex, dependent.SharedIndex);
        const auto master = index < 0 ? conversion.Masters.end() : conversion.Masters.find(size_t(index));
        if (master == conversion.Masters.end()) {
            // A dependent without its master cannot be built: say which.
            AReader.DoError(
                uiFormat(sgmErrorInvalidFormula,
                         {uiFormat(sgmFormatSharedFormulaWithoutMaster,
                                   {QString::number(dependent.SharedIndex),
                                    CellText(dependent.Sheet, dependent.Cell->RowIndex(),
                                             dependent.Cell->ColumnIndex())})}),
                ssmtError);
            continue;
        }
        CheckRoom();
        if (master->second.ListIndex >= 0)
            list.AddDependentUtf8(dependent.Cell, master->second.ListIndex, master->second.Anchor,
                                  master->second.Text);
        else
            list.AddUtf8(dependent.Cell, master->second.Anchor, none, false, false, master->second.Text);
        if (conversion.Keyer)
            conversion.Keyer->Added(list.Count());
    }
    if (conversion.Keyer)
        conversion.Keyer->Close();
    // No record reads another's text: each text goes once its record is
    // placed.
    if (!FKeepRecords) {
        while (conversion.TextBlockEnds.size() < FTextBlocks.size())
            conversion.TextBlockEnds.push_back(list.Count());
        conversion.TextsFreeBefore = INT_MAX;
        list.SetOnRecordsForgotten([this](int AForgotten) { ReleaseTextsBefore(AForgotten); });
    }
    conversion.Dependents = {};
    if (!FKeepRecords) {
        conversion.Masters.clear();
        DropRecords();
    }
    // The list's records read the texts kept here: they go once it is
    // resolved.
    TuiScopeExit dropTexts([this] {
        FConversion.reset();
        if (!FKeepRecords)
            DropTexts();
    });
    if (conversion.Resolver) {
        PlacedAheadByLastLoad = conversion.Resolver->PlacedAhead();
        list.StopMakingPages();
        conversion.Resolver->Run();
    } else {
        list.ResolveReferences();
    }
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetXLSXReader

TgmSpreadSheetXLSXReader::TgmSpreadSheetXLSXReader(TgmCustomSpreadSheet* AWorkbook, QIODevice* AStream)
    : TgmSpreadSheetCustomPackedReader(AWorkbook, AStream)
{
}

TgmSpreadSheetXLSXReader::~TgmSpreadSheetXLSXReader() = default;

std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> TgmSpreadSheetXLSXReader::CreateProgressHelper()
{
    // Styles, shared strings, sheets, external references, defined names.
    return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 5);
}

namespace {

std::atomic<int> ReadThreadsSet{0};
std::atomic<bool> RowsTogether{true};

} // namespace

void TgmSpreadSheetXLSXReader::SetReadThreads(int ACount)
{
    ReadThreadsSet = std::max(ACount, 0);
}

int TgmSpreadSheetXLSXReader::ReadThreads()
{
    const int count = ReadThreadsSet;
    // The cores the process may use, not the machine's.
    return count > 0 ? count : std::max(QThread::idealThreadCount(), 1);
}

void TgmSpreadSheetXLSXReader::SetFileRowsTogether(bool AValue)
{
    RowsTogether = AValue;
}

bool TgmSpreadSheetXLSXReader::FileRowsTogether()
{
    return RowsTogether;
}

QString TgmSpreadSheetXLSXReader::DecodeText(QByteArrayView AText)
{
    QString result = QString::fromUtf8(AText);
    if (result.size() > MaxTextLength) {
        // Cut between characters, never inside a surrogate pair.
        qsizetype length = MaxTextLength;
        if (result[length - 1].isHighSurrogate())
            --length;
        result.truncate(length);
    }
    return result;
}

TgmSpreadSheetXLSXReaderContentIndex& TgmSpreadSheetXLSXReader::ContentIndex()
{
    if (!FContentIndex) {
        FContentIndex = std::make_unique<TgmSpreadSheetXLSXReaderContentIndex>();
        FContentIndex->Load(*this, "[Content_Types].xml");
    }
    return *FContentIndex;
}

TgmSpreadSheetExcelColumnWidthHelper& TgmSpreadSheetXLSXReader::ColumnWidthHelper()
{
    if (!FColumnWidthHelper) {
        FColumnWidthHelper = std::make_unique<TgmSpreadSheetExcelColumnWidthHelper>();
        if (SpreadSheet())
            FColumnWidthHelper->SetFont(
                SpreadSheet()->CellStyles()->Fonts()->DefaultFont()->GraphicObject().ToQFont());
    }
    return *FColumnWidthHelper;
}

bool TgmSpreadSheetXLSXReader::GetWorkbookFileName(QByteArray& AName)
{
    TgmSpreadSheetXLSXReaderRels rels;
    rels.Load(*this, QByteArray());
    const TgmSpreadSheetXLSXReaderRels::TItem* item = rels.FindByType(gmXLSX::RelsOfficeDocument);
    if (!item)
        return false;
    const QString type = ContentIndex().GetContentType(u'/' + QString::fromUtf8(item->FileName)).toLower();
    if (!type.isEmpty() && !type.contains(QLatin1String(gmXLSX::ContentTypeWorkbookMain)) &&
        !type.contains(QLatin1String(gmXLSX::ContentTypeTemplateMain)))
        return false;
    AName = item->FileName;
    return true;
}

void TgmSpreadSheetXLSXReader::ReadData()
{
    QByteArray workbookName;
    if (!GetWorkbookFileName(workbookName)) {
        DoError(sgmErrorInvalidDocumentType.Text(), ssmtError);
        return;
    }
    FFormulasRefs.SetBlocksAhead(ReadThreads() > 1);
    TgmSpreadSheetXLSXReaderWorkbookParser(*this, workbookName).Execute();
    // Formulas and hyperlink targets may name any sheet, name or other
    // workbook: last, when all of them exist.
    try {
        ApplyExternalLinks();
        ApplyDefinedNames();
        FFormulasRefs.ResolveReferences(*this);
        ApplyConditionalFormattingFormulas();
        ApplyHyperlinks();
    } catch (const EgmSpreadSheetReaderError&) {
        throw;
    } catch (const EgmException& e) {
        DoError(e.Message(), ssmtError);
    }
}

void TgmSpreadSheetXLSXReader::ApplyExternalLinks()
{
    // In the order of the workbook part: formulas name them by position.
    TgmSpreadSheetExternalLinks& links = *SpreadSheet()->ExternalLinks();
    for (const QString& target : FExternalLinks)
        links.Add(target);
}

void TgmSpreadSheetXLSXReader::ApplyDefinedNames()
{
    TgmSpreadSheetDefinedNames& names = *SpreadSheet()->DefinedNames();
    for (const TgmSpreadSheetXLSXDefinedNameInfo& info : FDefinedNames) {
        if (info.Name.isEmpty())
            continue;
        // A name whose reference this program cannot read (a table column,
        // a function of another program) costs that name, not the workbook.
        try {
            names.AddOrSet(info.Name, info.Reference, info.Scope);
        } catch (const EgmSpreadSheetError& E) {
            DoError(E.Message(), ssmtWarning);
        }
    }
}

void TgmSpreadSheetXLSXReader::ApplyConditionalFormattingFormulas()
{
    for (const TgmSpreadSheetXLSXConditionalFormulaInfo& info : FConditionalFormattingFormulas) {
        // Files hold whole formulas: read as such, never as typed text.
        const QString text = TgmSpreadSheetConditionalFormattingExpression::Normalize(info.Text);
        try {
            if (info.Slot < 2) {
                if (auto* rule = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(info.Rule))
                    info.Slot == 0 ? rule->SetExpression(text) : rule->SetExpression2(text);
            } else if (auto* scale = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCustomScale*>(info.Rule)) {
                const int index = info.Slot - 2;
                if (index < scale->StopCount() && scale->Stops(index)->ValueType() == cssvtFormula)
                    scale->Stops(index)->SetValue(TuiVariant(text));
            }
        } catch (const EgmSpreadSheetError& E) {
            DoError(E.Message(), ssmtWarning);
        }
    }
    FConditionalFormattingFormulas.clear();
}

void TgmSpreadSheetXLSXReader::ApplyHyperlinks()
{
    // The cells already hold what the file gave them: a link read from it
    // neither writes its text into them nor restyles them.
    TgmSpreadSheetStates& state = SpreadSheet()->State();
    const bool wasReading = state.Contains(sssReadingCells);
    state.Include(sssReadingCells);
    TuiScopeExit restore([&state, wasReading] {
        if (!wasReading)
            state.Exclude(sssReadingCells);
    });
    for (const TgmSpreadSheetXLSXHyperlinkInfo& info : FHyperlinks) {
        if (!info.Sheet)
            continue;
        TgmSpreadSheetHyperlink* link = info.Sheet->Hyperlinks()->Add(info.Area);
        // The value first: a place in the document whose text the display
        // text repeats keeps no display text of its own.
        link->SetValue(info.Target);
        if (!info.DisplayText.isEmpty())
            link->SetDisplayText(info.DisplayText);
        if (!info.ScreenTip.isEmpty())
            link->SetScreenTip(info.ScreenTip);
    }
    for (const auto& [container, target] : FContainerHyperlinks)
        if (TgmSpreadSheetHyperlink* link = container->Hyperlink())
            link->SetValue(target);
}

// ---------------------------------------------------------------------------
// Colours

quint32 TgmSpreadSheetXLSXReader::DecodeHexARGB(QByteArrayView AText)
{
    QByteArray text = AText.toByteArray();
    if (text.size() < 6)
        text.append(QByteArray(6 - text.size(), '0'));
    if (text.size() == 6)
        text.prepend("FF");
    else if (text.size() == 7)
        text.prepend('0');
    bool ok = text.size() == 8;
    const quint32 argb = ok ? text.toUInt(&ok, 16) : 0;
    if (!ok)
        throw EgmSpreadSheetReaderError(uiFormat(sgmErrorInvalidColor, {QString::fromUtf8(AText)}));
    return argb;
}

TColor TgmSpreadSheetXLSXReader::DecodeHexColor(QByteArrayView AText)
{
    const quint32 argb = DecodeHexARGB(AText);
    if (argb == 0)
        return clNone;
    if (argb == 0x00010203)
        return clDefault;
    return uiRGB(quint8(argb >> 16), quint8(argb >> 8), quint8(argb));
}

TColor TgmSpreadSheetXLSXReader::ReadIndexedColor(int AIndex)
{
    if (!FIndexedColors.empty())
        return AIndex >= 0 && AIndex < int(FIndexedColors.size()) ? FIndexedColors[size_t(AIndex)] : clDefault;
    int index = AIndex > 7 ? AIndex - 8 : AIndex;
    if (index >= 0 && index < int(gmSpreadSheetDefaultPalette.size()))
        return gmSpreadSheetDefaultPalette[size_t(index)];
    // The system colours (64, 65) and the ones past the palette that other
    // programs write for notes and tips (81) are the automatic colour.
    return clDefault;
}

TColor TgmSpreadSheetXLSXReader::ReadThemedColor(const TgmXMLNode& AElement, int AIndex)
{
    if (AIndex < 0 || AIndex >= int(FThemedColors.size())) {
        DoError(uiFormat(sgmErrorInvalidColorIndex, {QString::number(AIndex)}), ssmtWarning);
        return clDefault;
    }
    TColor color = FThemedColors[size_t(AIndex)];
    if (gmXLSXAttr::Has(AElement, "tint")) {
        const double tint = std::clamp(gmXLSXAttr::Float(AElement, "tint", 0), -1.0, 1.0);
        color = TgmSpreadSheetColorHelper::ApplyTint(color, tint);
    }
    return color;
}

TColor TgmSpreadSheetXLSXReader::ReadColor(const TgmXMLNode& AElement)
{
    if (gmXLSXAttr::Has(AElement, "rgb"))
        return DecodeHexColor(gmXLSXAttr::Value(AElement, "rgb"));
    if (gmXLSXAttr::Has(AElement, "theme"))
        return ReadThemedColor(AElement, gmXLSXAttr::Int(AElement, "theme", -1));
    if (gmXLSXAttr::Has(AElement, "indexed"))
        return ReadIndexedColor(gmXLSXAttr::Int(AElement, "indexed", -1));
    return gmXLSXAttr::Bool(AElement, "auto", false) ? clDefault : clNone;
}

// ---------------------------------------------------------------------------
// Fonts and strings

void TgmSpreadSheetXLSXReader::ReadFont(TgmSpreadSheetFontHandle& AFont, const TgmXMLNode& AElement)
{
    for (TgmXMLNode* child = AElement.First(); child; child = child->Next()) {
        const QByteArrayView name = gmXLSXLocalName(*child);
        if (gmXMLSameText(name, "vertAlign")) {
            const QByteArrayView value = gmXLSXAttr::Value(*child, "val");
            if (gmXMLSameText(value, "superscript"))
                AFont.Script = fsSuperscript;
            else if (gmXMLSameText(value, "subscript"))
                AFont.Script = fsSubscript;
        } else if (gmXMLSameText(name, "sz")) {
            // Sizes past any font's are kept within what a font can take.
            AFont.Size = qint32(std::lround(std::clamp(gmXLSXAttr::Float(*child, "val", 0), 0.0, 409.0)));
        } else if (gmXMLSameText(name, "name") || gmXMLSameText(name, "rFont")) {
            AFont.Name = gmXLSXAttr::String(*child, "val");
        } else if (gmXMLSameText(name, "charset")) {
            AFont.Charset = quint8(gmXLSXAttr::Int(*child, "val", 0));
        } else if (gmXMLSameText(name, "color")) {
            AFont.Color = ReadColor(*child);
        } else {
            TuiFontStyle style;
            if (gmXMLSameText(name, "b"))
                style = fsBold;
            else if (gmXMLSameText(name, "i"))
                style = fsItalic;
            else if (gmXMLSameText(name, "u"))
                style = fsUnderline;
            else if (gmXMLSameText(name, "strike"))
                style = fsStrikeOut;
            else
                continue;
            if (gmXLSXAttr::Bool(*child, "val", true))
                AFont.Style.Include(style);
        }
    }
}

TgmSpreadSheetSharedString* TgmSpreadSheetXLSXReader::ParseString(const TgmXMLNode& AElement)
{
    TgmSpreadSheetSharedStringTable& table = *SpreadSheet()->StringTable();
    // A shared strings part lists each text once: interned straight away,
    // a new text walks its bucket once rather than being looked for first
    // (the buckets of a million texts are long).
    if (TgmXMLNode* t = gmXLSXFindChild(&AElement, "t"))
        return table.Add(std::make_unique<TgmSpreadSheetSharedString>(DecodeText(t->Text().View())));
    // Runs: a prefix on the element is expected on its runs too.
    const QByteArrayView elementName = AElement.Name().View();
    const qsizetype colon = elementName.lastIndexOf(':');
    const QByteArray prefix = colon < 0 ? QByteArray() : elementName.first(colon + 1).toByteArray();
    TgmSpreadSheetFonts& fonts = *SpreadSheet()->CellStyles()->Fonts();
    TgmSpreadSheetFormattedSharedStringRuns runs;
    QString text;
    for (TgmXMLNode* run = AElement.First(); run; run = run->Next()) {
        if (!gmXMLSameText(gmXLSXLocalName(*run), "r"))
            continue;
        TgmXMLNode* t = gmXLSXFindChild(run, prefix + "t");
        if (!t || t->Text().IsEmpty())
            continue;
        TgmSpreadSheetFontHandle* font = nullptr;
        std::unique_ptr<TgmSpreadSheetFontHandle> temp;
        if (TgmXMLNode* properties = gmXLSXFindChild(run, prefix + "rPr")) {
            temp = fonts.CreateFont();
            ReadFont(*temp, *properties);
        }
        if (!text.isEmpty() || (temp && !temp->IsEqual(fonts.DefaultFont()))) {
            if (temp)
                font = fonts.AddFont(std::move(temp));
            runs.Add(qint32(text.size()) + 1, font);
        }
        text += DecodeText(t->Text().View());
        if (text.size() >= MaxTextLength) {
            text.truncate(MaxTextLength);
            break;
        }
    }
    if (runs.Count() == 0)
        return table.Add(text);
    auto formatted = std::make_unique<TgmSpreadSheetFormattedSharedString>(text);
    formatted->Runs().Assign(runs);
    return table.Add(std::move(formatted));
}

// ---------------------------------------------------------------------------
// The parts read before the workbook's own content

void TgmSpreadSheetXLSXReader::ReadTheme(const QByteArray& APartName)
{
    TgmSpreadSheetXLSXReaderThemeParser(*this, APartName).Execute();
}

void TgmSpreadSheetXLSXReader::ReadStyles(const QByteArray& APartName)
{
    TgmSpreadSheetXLSXReaderStyleParser(*this, APartName).Execute();
}

namespace {

std::atomic<bool> StreamStrings{true};

// Whether a part's text can be read as UTF-8 as it stands: its declaration
// names no other encoding.
bool DeclaresUtf8(QByteArrayView AText)
{
    if (!AText.startsWith("<?xml"))
        return true;
    const qsizetype end = AText.indexOf("?>");
    const QByteArray declaration = AText.first(end < 0 ? AText.size() : end).toByteArray().toLower();
    const qsizetype at = declaration.indexOf("encoding");
    return at < 0 || declaration.indexOf("utf-8", at) >= 0;
}

} // namespace

void TgmSpreadSheetXLSXReader::SetStreamSharedStrings(bool AValue)
{
    StreamStrings = AValue;
}

const TgmSpreadSheetXLSXRunStrings& TgmSpreadSheetXLSXReader::RunStrings()
{
    // Made again only when the list has grown since.
    const size_t count = size_t(FSharedStrings.Count());
    if (FRunStrings.List && FRunStrings.Formatted.size() == count)
        return FRunStrings;
    FRunStrings.List = &FSharedStrings;
    FRunStrings.Formatted.assign(count, false);
    for (size_t i = 0; i < count; ++i)
        if (const auto* text = static_cast<const TgmSpreadSheetSharedString*>(FSharedStrings.Items(int(i))))
            FRunStrings.Formatted[i] = text->StreamKind() != 0;
    return FRunStrings;
}

void TgmSpreadSheetXLSXReader::ReadSharedStrings(const QByteArray& APartName)
{
    QByteArray data = ReadFile(APartName);
    if (!StreamStrings || !DeclaresUtf8(data)) {
        auto document = std::make_unique<TgmXMLDocument>();
        document->LoadFromString(data);
        data = QByteArray();
        CheckPartDepth(APartName, document->Deepest());
        ForEachChildNode(document->Root()->First(),
                         [this](const TgmXMLNode& ANode) { FSharedStrings.Add(ParseString(ANode)); });
        return;
    }
    // A part of a million texts makes a tree of millions of nodes, a good
    // part of a text-heavy load's peak: the texts are read off the markup
    // instead, as the tree would give them. Every element inside the root
    // is one entry, as a child node of the tree is; the plain ones ("si"
    // whose first child is "t") are read in place, any other is made a
    // small tree of its own, under a copy of the root's start tag (its
    // namespaces), and parsed as before.
    constexpr int ProgressSteps = 100;
    TgmSpreadSheetSharedStringTable& table = *SpreadSheet()->StringTable();
    TgmXMLPullParser parser(data.data(), data.size());
    const char* const text = data.constData();
    const qsizetype size = data.size();
    ProgressHelper()->BeginStage(ProgressSteps);
    TuiScopeExit endStage([this] { ProgressHelper()->EndStage(); });
    if (parser.Next() != TgmXMLPullParser::xptStartElement)
        return;
    const QByteArray rootTag(parser.TagStart(), parser.Position() - parser.TagStart());
    const QByteArray rootEnd = "</" + parser.Name().toByteArray() + ">";
    std::unique_ptr<TgmXMLDocument> element;
    // A plain text is interned once the next one is made: its slot is
    // fetched meanwhile. The entries keep their order.
    std::unique_ptr<TgmSpreadSheetSharedString> pending;
    auto internPending = [&] {
        if (pending)
            FSharedStrings.Add(table.TgmHashTable::Add(std::move(pending)));
    };
    qsizetype told = 0;
    auto tellProgress = [&] {
        const qsizetype reached = qsizetype(qint64(parser.Position() - text) *
                                            ProgressSteps / std::max<qsizetype>(size, 1));
        if (reached > told) {
            ProgressHelper()->NextTask(int(reached - told));
            told = reached;
        }
    };
    // The rest of an element whose child the parser is at, passed over: on
    // to the element's end tag.
    auto skipRest = [&parser] {
        for (;;) {
            const TgmXMLPullParser::TToken token = parser.Next();
            if (token == TgmXMLPullParser::xptEnd || (token == TgmXMLPullParser::xptEndElement && parser.Depth() <= 1))
                return;
            if (token == TgmXMLPullParser::xptStartElement)
                parser.SkipElement();
        }
    };
    for (;;) {
        const TgmXMLPullParser::TToken token = parser.Next();
        if (token == TgmXMLPullParser::xptEnd || (token == TgmXMLPullParser::xptEndElement && parser.Depth() == 0))
            break;
        if (token != TgmXMLPullParser::xptStartElement)
            continue;
        const char* start = parser.TagStart();
        const bool plain = gmXMLSameText(parser.LocalName(), "si");
        const TgmXMLPullParser::TToken first = parser.Next();
        if (plain && first == TgmXMLPullParser::xptStartElement && gmXMLSameText(parser.Name(), "t")) {
            auto string = std::make_unique<TgmSpreadSheetSharedString>(DecodeText(parser.ReadElementText()));
            string->CalculateHash();
            table.PrefetchSlot(string->HashKey());
            internPending();
            pending = std::move(string);
            skipRest();
        } else if (first == TgmXMLPullParser::xptEndElement) {
            // No child: no text.
            internPending();
            FSharedStrings.Add(table.Add(QString()));
        } else {
            internPending();
            if (first == TgmXMLPullParser::xptStartElement)
                parser.SkipElement();
            skipRest();
            if (!element)
                element = std::make_unique<TgmXMLDocument>();
            element->LoadFromString(rootTag + QByteArray(start, parser.Position() - start) + rootEnd);
            CheckPartDepth(APartName, element->Deepest());
            const TgmXMLNode* root = element->Root()->First();
            const TgmXMLNode* item = root ? root->First() : nullptr;
            FSharedStrings.Add(item ? ParseString(*item) : table.Add(QString()));
        }
        // A hostile part fails at the entry that nests too deeply.
        CheckPartDepth(APartName, parser.Deepest());
        tellProgress();
    }
    internPending();
    CheckPartDepth(APartName, parser.Deepest());
}
