#pragma once
// The XLSX reader: it walks an Office Open XML spreadsheet package (a ZIP
// archive) and fills a workbook with its sheets, cells, styles, theme
// colours, shared strings, merges, outlines, views, print settings and
// protection.
//
// Reading order: the package relationships name the workbook part; its own
// relationships name the theme, the styles and the shared strings, read in
// that order; then the workbook part: settings, the sheets (each worksheet
// part read whole before the next), external references, defined names and
// the book view. Formulas and hyperlink targets are kept as text and
// resolved last, when every sheet and name exists.
//
// A worksheet part is not built into one tree: its sheetData is cut out and
// parsed a slice of rows at a time, so a sheet of millions of cells needs
// memory for a slice, not for millions of nodes.
//
// Hostile packages: every count and index comes from the data present; a
// part's size is bounded by the ZIP reader's entry limit and its nesting by
// MaxPartDepth; entity references other than the five predefined ones are
// never expanded.

#include "platform/GPBrush.h"
#include "platform/Geometry.h"
#include "platform/Graphics.h"
#include "platform/HugePageAllocator.h"
#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/PackedReader.h"
#include "spreadsheet/formats/xlsx/XLSXTags.h"
#include "spreadsheet/formats/xml/XmlNode.h"
#include "spreadsheet/model/io/Filers.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class QIODevice;
class TgmCustomSpreadSheet;
class TgmSpreadSheetCell;
class TgmSpreadSheetContainer;
class TgmSpreadSheetCustomConditionalFormattingRule;
class TgmSpreadSheetExcelColumnWidthHelper;
class TgmSpreadSheetTableView;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetSharedImageHandle;
class TgmSpreadSheetSharedString;
class TgmSpreadSheetCellStyleHandle;
class TgmXMLDocument;
class TgmXMLNode;
class TgmZIPEntryStream;
class TgmZIPStreamReader;
class TgmSpreadSheetXLSXReader;

// The relationships of one package part.
class TgmSpreadSheetXLSXReaderRels
{
public:
    struct TItem
    {
        QByteArray ID;
        QByteArray FileName;
        QByteArray FileType;
    };
    // Reads the relationships part of AOwnerName (an empty name: the
    // package's); a missing part leaves the list empty.
    void Load(TgmSpreadSheetXLSXReader& AReader, const QByteArray& AOwnerName);
    void Clear() { FItems.clear(); }
    // Ids compare ignoring case.
    const TItem* Find(QByteArrayView AID) const;
    const TItem* FindByType(QByteArrayView AType) const;
    int Count() const { return int(FItems.size()); }
    const TItem& Items(int AIndex) const { return FItems[size_t(AIndex)]; }

private:
    std::vector<TItem> FItems;
};

// Part name to content type, from the Override entries of [Content_Types].xml.
class TgmSpreadSheetXLSXReaderContentIndex
{
public:
    void Load(TgmSpreadSheetXLSXReader& AReader, const QByteArray& AFileName);
    QString GetContentType(const QString& APartName) const { return FData.value(APartName); }

private:
    QHash<QString, QString> FData;
};

// A formula read as text, kept until every sheet and name exists. A sheet
// may hold millions: the record is small and plain, and its text stays as
// read, in the list's own blocks, until the formula is placed.
struct TgmSpreadSheetXLSXFormulaAsTextInfo
{
    TgmSpreadSheetTableView* Sheet = nullptr;
    // The text of the "f" element, decoded (UTF-8); empty for a dependent
    // of a shared formula. Kept as a pointer and a size: a sheet of
    // formulas makes millions of records, whose fresh memory is a good part
    // of its load.
    const char* TextData = nullptr;
    quint32 TextSize = 0;
    int Row = 0;
    int Column = 0;
    int SheetIndex = 0;
    quint32 SharedIndex = 0;
    bool IsArray = false;
    // A dependent of a shared formula.
    bool IsShared = false;
    // A shared formula with its text: its group's master, unless a later
    // one of the same number replaces it.
    bool MayBeMaster = false;

    QByteArrayView Text() const { return QByteArrayView(TextData, TextSize); }
    // The formula text, "=" first; empty for a dependent of a shared
    // formula.
    QString Formula() const;
};

// What a cell's "f" element says: its attributes "t", "si" and "ref" and
// its text, decoded, as read without a tree.
struct TgmSpreadSheetXLSXFormulaElement
{
    QByteArrayView Type;
    qint32 SharedIndex = 0;
    bool HasReference = false;
    QByteArrayView Reference;
    QByteArrayView Text;
};

class TgmSpreadSheetXLSXFormulaAsTextInfoList
{
public:
    TgmSpreadSheetXLSXFormulaAsTextInfoList() = default;
    ~TgmSpreadSheetXLSXFormulaAsTextInfoList();
    TgmSpreadSheetXLSXFormulaAsTextInfoList(const TgmSpreadSheetXLSXFormulaAsTextInfoList&) = delete;
    TgmSpreadSheetXLSXFormulaAsTextInfoList& operator=(const TgmSpreadSheetXLSXFormulaAsTextInfoList&) = delete;

    // Records the formula of the cell at ARow, AColumn from its "f" element.
    void Add(TgmSpreadSheetTableView* ASheet, int ASheetIndex, int ARow, int AColumn, const TgmXMLNode& AFormula);
    void Add(TgmSpreadSheetTableView* ASheet, int ASheetIndex, int ARow, int AColumn,
             const TgmSpreadSheetXLSXFormulaElement& AFormula);
    int Count() const { return int(FCount); }
    const TgmSpreadSheetXLSXFormulaAsTextInfo& Items(int AIndex) const { return At(size_t(AIndex)); }
    // The area of record AIndex's array formula or shared formula's master;
    // the invalid area (-1 sides) when absent.
    TRect Reference(int AIndex) const { return ReferenceOf(size_t(AIndex)); }
    // The master of a shared formula, or nullptr.
    const TgmSpreadSheetXLSXFormulaAsTextInfo* GetSharedFormula(int ASheetIndex, quint32 AIndex) const;
    // Parses every formula into its cell once every sheet and name exists:
    // a shared formula's master is parsed once and each dependent takes a
    // copy of its tokens, whose relative references then name the cells at
    // the same offsets from the dependent (a dependent without its master is
    // an error); an array formula spans its area. Each formula shows the
    // value the file kept for it; the workbook calculates them afterwards
    // unless every one kept a value and the file asks for no full
    // calculation, when only the volatile ones are calculated.
    // The records are dropped once the model holds the formulas, before
    // they are parsed, so that their memory serves the formulas; kept for
    // a caller that looks at what was read.
    void ResolveReferences(TgmSpreadSheetXLSXReader& AReader);
    // A sheet was read whole, ASheetsLeft sheets are still to come: with
    // threads to spare, the records read so far become the model's and,
    // while the next sheets' rows are filed (TPlacingBeside), their
    // formulas that read nothing but their own sheet's cells are placed on
    // a thread of their own, rather than all at the end. A sheet read is
    // never touched again by the load, and the formulas' order is the one
    // the end would place them in.
    void SheetRead(TgmSpreadSheetXLSXReader& AReader, int ASheetsLeft);
    // A piece of rows was filed: the texts of the formulas placed meanwhile
    // go.
    void PieceFiled();
    // For as long as it lives, the formulas waiting are placed beside the
    // filing of a sheet's rows: the load thread then touches only that
    // sheet's cells and rows, the records and texts read, the shared
    // strings and the styles. It ends before anything else is read, once
    // the formulas waiting are placed.
    class TPlacingBeside
    {
    public:
        explicit TPlacingBeside(TgmSpreadSheetXLSXFormulaAsTextInfoList& AList);
        ~TPlacingBeside();
        TPlacingBeside(const TPlacingBeside&) = delete;
        TPlacingBeside& operator=(const TPlacingBeside&) = delete;

    private:
        TgmSpreadSheetXLSXFormulaAsTextInfoList& FList;
        int FExceptions;
    };
    // The formulas placed while the sheets were read, by the last load (for
    // checks).
    static int LastPlacedAhead();
    // Whether formulas are placed while the sheets are read (a switch for
    // checks; on by default).
    static void SetPlaceAhead(bool AValue);
    void SetKeepRecords(bool AValue) { FKeepRecords = AValue; }
    // Whether a thread may map the large blocks of records and texts ahead
    // of the sheets being read (a load with a core to spare).
    void SetBlocksAhead(bool AValue) { FBlocksAhead = AValue; }

private:
    static QString CellText(const TgmSpreadSheetTableView* ASheet, int ARow, int AColumn);
    // The record index of a shared formula's master, -1 for none.
    qsizetype SharedFormulaIndex(int ASheetIndex, quint32 AIndex) const;
    // The area of an array formula, anchored at its cell and kept within
    // the cells the sheet uses.
    static TRect ArrayArea(const TgmSpreadSheetXLSXFormulaAsTextInfo& AInfo, const TRect& AReference);
    TRect ReferenceOf(size_t AIndex) const;

    // The model's records as they are made from these: sheet by sheet while
    // the later sheets are read, or all at once at the end.
    struct TConversion;
    std::unique_ptr<TConversion> FConversion;
    void BeginConversion(TgmSpreadSheetXLSXReader& AReader, size_t ARoom, bool AAhead);
    // Makes the model's records of the records before AEnd not made yet.
    // A shared formula's dependents go last, after every other record, but
    // ahead those whose master came before them follow it in their order.
    void ConvertRecords(size_t AEnd, bool AAhead);
    // The keyer reads the model's records in place: before one more than
    // their room is added, it stops (the batch keys them then).
    void CheckRoom();
    // Frees the text blocks whose records all went (AForgotten of them) and
    // whose texts no later record reads.
    void ReleaseTextsBefore(int AForgotten);
    // Frees the texts of the records the placer let go of.
    void ReleaseForgottenTexts();

    const TgmSpreadSheetXLSXFormulaAsTextInfo& At(size_t AIndex) const
    {
        return FChunks[AIndex / ChunkSize]->Records()[AIndex % ChunkSize];
    }
    TgmSpreadSheetXLSXFormulaAsTextInfo& Append();

    // A copy of a formula's text in the list's blocks, as the formula text
    // ("=" first, UTF-8).
    QByteArrayView KeepText(QByteArrayView AText);
    // Frees the records; their texts stay until DropTexts.
    void DropRecords();
    // Frees the blocks of records that lie wholly before record AIndex:
    // At() is not asked for them again.
    void ReleaseRecordsBefore(size_t AIndex);
    void DropTexts();

    // Records in chunks: they never move, so masters can be pointed at, and
    // a sheet of formulas costs few allocations. The records of a chunk are
    // made as they are appended, so that its memory is touched once, by the
    // records themselves.
    static constexpr size_t ChunkSize = 1024;
    struct TChunk
    {
        alignas(TgmSpreadSheetXLSXFormulaAsTextInfo) std::byte
            Bytes[ChunkSize * sizeof(TgmSpreadSheetXLSXFormulaAsTextInfo)];
        TgmSpreadSheetXLSXFormulaAsTextInfo* Records()
        {
            return std::launder(reinterpret_cast<TgmSpreadSheetXLSXFormulaAsTextInfo*>(Bytes));
        }
        const TgmSpreadSheetXLSXFormulaAsTextInfo* Records() const
        {
            return std::launder(reinterpret_cast<const TgmSpreadSheetXLSXFormulaAsTextInfo*>(Bytes));
        }
    };
    static_assert(std::is_trivially_destructible_v<TgmSpreadSheetXLSXFormulaAsTextInfo>,
                  "records are dropped with their chunk");
    std::vector<TChunk*> FChunks;
    // Where the chunks live: the first few alone, so that a workbook with
    // few formulas takes little; the rest cut out of huge-page blocks, so
    // that a sheet of formulas costs a page fault per 2 MiB of records, not
    // per 4 KiB.
    static constexpr size_t HeapChunks = 2;
    // Two huge pages: whole ones, which a smaller block would not be (the
    // system's allocator would keep it after it is freed).
    static constexpr size_t LargeChunkBlockSize = 4 * 1024 * 1024;
    static_assert(LargeChunkBlockSize / sizeof(TChunk) >= 32);
    struct TChunkBlock
    {
        void* Memory;
        std::size_t Bytes; // as gmAllocateZeroedBlock rounded it
    };
    std::vector<TChunkBlock> FChunkBlocks;
    size_t FBlockChunksLeft = 0;
    // The blocks before this one were released, and with them the records
    // before FReleasedRecords.
    size_t FReleasedBlocks = 0;
    size_t FReleasedRecords = 0;
    size_t FCount = 0;
    // Records of dependents of shared formulas among them.
    size_t FDependentCount = 0;
    // The texts, packed in blocks that never move (a text longer than a
    // block gets one of its own): the first few from the heap, the rest
    // mapped on their own.
    static constexpr qsizetype TextBlockSize = 64 * 1024;
    static constexpr qsizetype LargeTextBlockSize = 2 * 1024 * 1024;
    static constexpr size_t HeapTextBlocks = 2;
    std::vector<TChunkBlock> FTextBlocks;
    // The text blocks before this one were released.
    size_t FReleasedTextBlocks = 0;
    static bool TextBlockHolds(const TChunkBlock& ABlock, QByteArrayView AText);
    char* FTextFree = nullptr;
    qsizetype FTextLeft = 0;
    bool FKeepRecords = false;
    // The large blocks made ahead, from the second one of each kind on
    // (until the sheets are read): a sheet of formulas fills them faster
    // than the system makes fresh pages.
    bool FBlocksAhead = false;
    std::unique_ptr<TgmZeroedBlocksAhead> FRecordBlocksAhead;
    std::unique_ptr<TgmZeroedBlocksAhead> FTextBlocksAhead;
    // The large blocks whose records or texts went while more are read:
    // the next ones fill them again. Their pages are made already, where a
    // fresh block's must first be cleared by the system: on a workbook of
    // formulas that was up to a tenth of the load's work.
    std::vector<TChunkBlock> FSpareRecordBlocks;
    std::vector<TChunkBlock> FSpareTextBlocks;
    // True until every record and text is in.
    bool FReusesBlocks = true;
    // Keeps a large block that was released for the next ones, or frees it
    // once no more come.
    void GiveBackLargeBlock(std::vector<TChunkBlock>& ASpare, TChunkBlock& ABlock);
    static void FreeBlocks(std::vector<TChunkBlock>& ABlocks);
    // A large block for ABytes: a spare one when its size fits, else one
    // made ahead, else a fresh one; AAhead starts making them on the first
    // call.
    void* LargeBlock(std::unique_ptr<TgmZeroedBlocksAhead>& AAhead, std::vector<TChunkBlock>& ASpare,
                     std::size_t& ABytes);
    QHash<quint64, size_t> FSharedFormulas;
    // The areas of the records that have one (few: array formulas and
    // shared formulas' masters), by record index, ascending.
    std::vector<std::pair<size_t, TRect>> FReferences;
};

// A hyperlink read from a sheet; the target is applied after all sheets.
struct TgmSpreadSheetXLSXHyperlinkInfo
{
    TgmSpreadSheetTableView* Sheet = nullptr;
    TRect Area;
    // "=Sheet2!A1" for a place in the document, else the relationship's
    // target as written (a URL, a file, a mail address).
    QString Target;
    QString DisplayText;
    QString ScreenTip;
};

// A defined name as read; ASheet nullptr for a workbook-wide name.
struct TgmSpreadSheetXLSXDefinedNameInfo
{
    QString Name;
    QString Reference;
    TgmSpreadSheetTableView* Scope = nullptr;
};

// A formula of a conditional-formatting rule as read, set once every sheet
// and name exists. Slot 0 and 1: the first and second formula of a
// "formula is" or "cell value is" rule; 2 and on: the stop Slot - 2 of a
// scale, when it is still a formula stop.
struct TgmSpreadSheetXLSXConditionalFormulaInfo
{
    TgmSpreadSheetCustomConditionalFormattingRule* Rule = nullptr;
    int Slot = 0;
    QString Text;
};

// The shared strings as the parsing of rows takes them once all are read:
// the list, and which of its texts are formatted, asked of each text once.
// Threads parsing rows ahead look here rather than at the texts, whose
// reference counts the reader's thread changes meanwhile: a text read there
// would move its memory from core to core with every reference taken.
struct TgmSpreadSheetXLSXRunStrings
{
    const TgmSpreadSheetHashTableItemList* List = nullptr;
    std::vector<bool> Formatted;
};

// Picture parts already read, by part name, so that a picture several
// drawings show is read once. Each entry holds a reference on its image.
class TgmSpreadSheetXLSXReaderEmbeddedImageIndex
{
public:
    TgmSpreadSheetXLSXReaderEmbeddedImageIndex() = default;
    ~TgmSpreadSheetXLSXReaderEmbeddedImageIndex();
    TgmSpreadSheetXLSXReaderEmbeddedImageIndex(const TgmSpreadSheetXLSXReaderEmbeddedImageIndex&) = delete;
    TgmSpreadSheetXLSXReaderEmbeddedImageIndex& operator=(const TgmSpreadSheetXLSXReaderEmbeddedImageIndex&) = delete;
    TgmSpreadSheetSharedImageHandle* Find(const QByteArray& APartName) const { return FItems.value(APartName); }
    void Add(const QByteArray& APartName, TgmSpreadSheetSharedImageHandle* AImage);

private:
    QHash<QByteArray, TgmSpreadSheetSharedImageHandle*> FItems;
};

class TgmSpreadSheetXLSXReader : public TgmSpreadSheetCustomPackedReader
{
public:
    // Over the caller's stream; AWorkbook may be null for the content test.
    TgmSpreadSheetXLSXReader(TgmCustomSpreadSheet* AWorkbook, QIODevice* AStream);
    ~TgmSpreadSheetXLSXReader() override;

    // Reads the whole package into the workbook.
    void ReadData() override;
    // The workbook part named by the package relationships, when its
    // content type is a workbook's or a template's.
    bool GetWorkbookFileName(QByteArray& AName);

    TgmSpreadSheetXLSXReaderContentIndex& ContentIndex();
    TgmSpreadSheetExcelColumnWidthHelper& ColumnWidthHelper();

    // One progress stage over the children of a node (none without it):
    // AProc gets each child in document order.
    template <typename TProc>
    void ForEachChildNode(const TgmXMLNode* ANode, TProc&& AProc);

    // What the parts left behind, for the steps that resolve them.
    TgmSpreadSheetXLSXFormulaAsTextInfoList& Formulas() { return FFormulasRefs; }
    const std::vector<TgmSpreadSheetXLSXHyperlinkInfo>& Hyperlinks() const { return FHyperlinks; }
    const std::vector<TgmSpreadSheetXLSXDefinedNameInfo>& DefinedNames() const { return FDefinedNames; }
    const std::vector<QString>& ExternalLinks() const { return FExternalLinks; }
    std::vector<TgmSpreadSheetXLSXConditionalFormulaInfo>& ConditionalFormattingFormulas()
    {
        return FConditionalFormattingFormulas;
    }
    // The workbook asks to be calculated whole when opened, whatever values
    // its formulas kept.
    bool FullCalculationOnLoad() const { return FFullCalculationOnLoad; }

    // The tables the parts fill, by position in their part.
    TgmSpreadSheetHashTableItemList& Styles() { return FStyles; }
    TgmSpreadSheetHashTableItemList& Fonts() { return FFonts; }
    TgmSpreadSheetHashTableItemList& SharedStrings() { return FSharedStrings; }
    // The shared strings as the rows' parsing takes them once all are read.
    const TgmSpreadSheetXLSXRunStrings& RunStrings();
    TgmSpreadSheetHashTableItemList& ConditionalFormattingStyles() { return FConditionalFormattingStyles; }
    std::vector<TColor>& ThemedColors() { return FThemedColors; }
    QHash<QByteArray, TColor>& ColorMap() { return FColorMap; }
    std::vector<TColor>& IndexedColors() { return FIndexedColors; }
    // The theme's fill and line styles, by the index shapes name them with.
    std::vector<TgmGPBrush>& ThemedBrushes() { return FThemedBrushes; }
    std::vector<TgmGPPen>& ThemedPens() { return FThemedPens; }
    TgmSpreadSheetXLSXReaderEmbeddedImageIndex& EmbeddedImageIndex() { return FEmbeddedImageIndex; }

    // Colours of SpreadsheetML colour elements (color, fgColor, bgColor).
    TColor ReadColor(const TgmXMLNode& AElement);
    TColor ReadIndexedColor(int AIndex);
    TColor ReadThemedColor(const TgmXMLNode& AElement, int AIndex);
    // AARRGGBB, shorter texts completed; the alpha is dropped, except that
    // 00000000 is no colour. A non-hexadecimal digit raises.
    static TColor DecodeHexColor(QByteArrayView AText);
    // The same digits as an ARGB value.
    static quint32 DecodeHexARGB(QByteArrayView AText);
    // Fills a font from a font or run-properties element.
    void ReadFont(TgmSpreadSheetFontHandle& AFont, const TgmXMLNode& AElement);
    // The interned string of an "si" or "is" element (plain or with runs).
    TgmSpreadSheetSharedString* ParseString(const TgmXMLNode& AElement);

    // An object's hyperlink whose value is set once every sheet exists.
    void AddContainerHyperlink(TgmSpreadSheetContainer* AContainer, const QString& ATarget)
    {
        FContainerHyperlinks.emplace_back(AContainer, ATarget);
    }

    // The last row a sheet may have, 0-based, and the last column.
    static constexpr int MaxRow = 1048575;
    static constexpr int MaxColumn = 16383;
    // Texts are cut to the longest a cell holds, in characters.
    static constexpr int MaxTextLength = 32767;
    static QString DecodeText(QByteArrayView AText);
    // The threads the rows of a sheet are read on: as many as the process
    // may use (the default, 0), or the count set; 1 reads them on the
    // reader's own thread alone.
    static void SetReadThreads(int ACount);
    static int ReadThreads();
    // Whether the plain cells of a row go into the sheet together (the
    // default) or one at a time, as a check of the one against the other.
    static void SetFileRowsTogether(bool AValue);
    static bool FileRowsTogether();
    // Whether the shared strings part is read off its markup (the default)
    // or as a tree, as a check of the one against the other.
    static void SetStreamSharedStrings(bool AValue);

protected:
    // Five stages: styles, shared strings, sheets, external references
    // and defined names.
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;

private:
    friend class TgmSpreadSheetXLSXReaderWorkbookParser;
    friend class TgmSpreadSheetXLSXReaderWorksheetParser;
    friend class TgmSpreadSheetXLSXReaderStyleParser;
    void ReadTheme(const QByteArray& APartName);
    void ReadStyles(const QByteArray& APartName);
    void ReadSharedStrings(const QByteArray& APartName);
    // What the workbook part and the sheets left behind, into the model.
    void ApplyExternalLinks();
    void ApplyDefinedNames();
    void ApplyHyperlinks();
    // A formula that does not parse costs its rule the formula, with a
    // warning, not the workbook.
    void ApplyConditionalFormattingFormulas();

    TgmSpreadSheetHashTableItemList FBorders;
    TgmSpreadSheetHashTableItemList FConditionalFormattingStyles;
    TgmSpreadSheetHashTableItemList FFills;
    TgmSpreadSheetHashTableItemList FFonts;
    TgmSpreadSheetHashTableItemList FFormats;
    TgmSpreadSheetHashTableItemList FStyles;
    TgmSpreadSheetHashTableItemList FSharedStrings;
    TgmSpreadSheetXLSXRunStrings FRunStrings;
    TgmSpreadSheetXLSXFormulaAsTextInfoList FFormulasRefs;
    std::vector<TgmSpreadSheetXLSXHyperlinkInfo> FHyperlinks;
    std::vector<std::pair<TgmSpreadSheetContainer*, QString>> FContainerHyperlinks;
    std::vector<TgmSpreadSheetXLSXDefinedNameInfo> FDefinedNames;
    std::vector<QString> FExternalLinks;
    std::vector<TgmSpreadSheetXLSXConditionalFormulaInfo> FConditionalFormattingFormulas;
    bool FFullCalculationOnLoad = false;
    std::vector<TColor> FIndexedColors;
    std::vector<TColor> FThemedColors;
    QHash<QByteArray, TColor> FColorMap;
    std::vector<TgmGPBrush> FThemedBrushes;
    std::vector<TgmGPPen> FThemedPens;
    TgmSpreadSheetXLSXReaderEmbeddedImageIndex FEmbeddedImageIndex;
    std::unique_ptr<TgmSpreadSheetExcelColumnWidthHelper> FColumnWidthHelper;
    std::unique_ptr<TgmSpreadSheetXLSXReaderContentIndex> FContentIndex;
};

template <typename TProc>
void TgmSpreadSheetXLSXReader::ForEachChildNode(const TgmXMLNode* ANode, TProc&& AProc)
{
    // A missing list still takes its stage, so that a load ends at 100%.
    ProgressHelper()->BeginStage(ANode ? ANode->Count() : 0);
    for (TgmXMLNode* child = ANode ? ANode->First() : nullptr; child; child = child->Next()) {
        AProc(*child);
        ProgressHelper()->NextTask();
    }
    ProgressHelper()->EndStage();
}

// Element lookup that tolerates namespace prefixes: the child of that name
// ignoring case, else (for a name without ":") the first child whose name
// without its prefix matches.
TgmXMLNode* gmXLSXFindChild(const TgmXMLNode* ANode, QByteArrayView AName);
// The name without its namespace prefix.
QByteArrayView gmXLSXLocalName(const TgmXMLNode& ANode);
