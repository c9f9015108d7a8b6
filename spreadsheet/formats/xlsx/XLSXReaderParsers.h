#pragma once
// The part parsers of the XLSX reader: each reads one part of the package
// into the workbook and lives only while it runs.

#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/model/RowsColumns.h"

#include <QHash>
#include <memory>
#include <vector>

class TgmSpreadSheetBordersHandle;
class TgmSpreadSheetBrushHandle;
class TgmSpreadSheetFormatHandle;
class TgmSpreadSheetTableRow;
class TgmSpreadSheetTableRowCells;
class TgmSpreadSheetTableItems;
class TgmXMLPullParser;
class TgmSpreadSheetXLSXReaderRowsAhead;

namespace gmXLSXAttr {
QByteArrayView Value(const TgmXMLNode& ANode, QByteArrayView AName);
bool Has(const TgmXMLNode& ANode, QByteArrayView AName);
bool Bool(const TgmXMLNode& ANode, QByteArrayView AName, bool ADefault);
// The default also for a text that is no integer.
qint32 Int(const TgmXMLNode& ANode, QByteArrayView AName, qint32 ADefault);
// A text that is no number raises EgmSpreadSheetReaderError.
double Float(const TgmXMLNode& ANode, QByteArrayView AName, double ADefault);
QString String(const TgmXMLNode& ANode, QByteArrayView AName);
} // namespace gmXLSXAttr

// The attribute names of a password record.
struct TgmXLSXProtectionNames
{
    QByteArrayView AlgorithmName, HashValue, SaltValue, SpinCount, Password;
};
// A strong (hash, salt, spin count) or legacy (16-bit key word) password
// record, or nullptr when the element names none. A spin count past what
// any document may ask for is an error.
std::unique_ptr<class IgmSpreadSheetProtectionInfo> gmXLSXReadProtectionInfo(TgmSpreadSheetXLSXReader& AReader,
                                                                             const TgmXMLNode& ANode,
                                                                             const TgmXLSXProtectionNames& ANames);

// A parser of one part: the part's tree and its relationships.
class TgmSpreadSheetXLSXReaderCustomDocumentParser
{
public:
    TgmSpreadSheetXLSXReaderCustomDocumentParser(TgmSpreadSheetXLSXReader& AOwner, const QByteArray& AFileName);
    virtual ~TgmSpreadSheetXLSXReaderCustomDocumentParser();
    TgmSpreadSheetXLSXReader& Owner() const { return FOwner; }
    const QByteArray& DocumentFileName() const { return FDocumentFileName; }
    const TgmSpreadSheetXLSXReaderRels& Rels() const { return FRels; }
    virtual void Execute() = 0;

protected:
    // Reads the part: its top element becomes FNode.
    void LoadDocument(const QByteArray& AData);
    TgmSpreadSheetXLSXReader& FOwner;
    QByteArray FDocumentFileName;
    std::unique_ptr<TgmXMLDocument> FDocument;
    TgmXMLNode* FNode = nullptr;
    TgmSpreadSheetXLSXReaderRels FRels;
};

// A parser of one element of a part, whose relationships it resolves
// through the part's parser.
class TgmSpreadSheetXLSXReaderCustomDocumentSubParser
{
public:
    TgmSpreadSheetXLSXReaderCustomDocumentSubParser(const TgmXMLNode& ANode,
                                                    TgmSpreadSheetXLSXReaderCustomDocumentParser& AOwnerParser);
    virtual ~TgmSpreadSheetXLSXReaderCustomDocumentSubParser() = default;
    TgmSpreadSheetXLSXReader& Owner() const { return FOwnerParser.Owner(); }
    TgmSpreadSheetXLSXReaderCustomDocumentParser& OwnerParser() const { return FOwnerParser; }
    virtual void Execute() = 0;

    // Picture parts. Each answers false after the warning "Picture "%s"
    // cannot be found" when the part, its relationship or the element's
    // r:embed is missing. A part is bounded by the package reader's limits.
    bool ReadLinkedPart(const TgmSpreadSheetXLSXReaderRels::TItem& AItem, QByteArray& AData);
    bool ReadLinkedPartByID(QByteArrayView AID, QByteArray& AData);
    bool ReadEmbeddedPart(const TgmXMLNode& ANode, QByteArray& AData);
    // The interned picture of the element's r:embed part, read once however
    // many elements name the part.
    bool ReadEmbeddedImage(const TgmXMLNode& ANode, TgmSpreadSheetSharedImageHandle*& AImage);

protected:
    const TgmXMLNode& FNode;
    TgmSpreadSheetXLSXReaderCustomDocumentParser& FOwnerParser;

private:
    // The relationship the element's r:embed names, or nullptr after the
    // warning.
    const TgmSpreadSheetXLSXReaderRels::TItem* FindEmbeddedItem(const TgmXMLNode& ANode);
};

// The theme: its twelve colours by index and by scheme name, and its fill
// and line styles. The getters name the lists it fills: the reader's here.
class TgmSpreadSheetXLSXReaderThemeParser : public TgmSpreadSheetXLSXReaderCustomDocumentParser
{
public:
    TgmSpreadSheetXLSXReaderThemeParser(TgmSpreadSheetXLSXReader& AOwner, const QByteArray& AFileName);
    void Execute() override;
    // The theme index order of the scheme colour names.
    static const QByteArrayView SchemeColorNames[12];

protected:
    // A parser whose theme part comes from elsewhere (LoadDocument).
    struct TNoPart
    {
    };
    TgmSpreadSheetXLSXReaderThemeParser(TgmSpreadSheetXLSXReader& AOwner, const QByteArray& AFileName, TNoPart);
    virtual QHash<QByteArray, TColor>& ColorMap() { return FOwner.ColorMap(); }
    virtual std::vector<TgmGPBrush>& ThemedBrushes() { return FOwner.ThemedBrushes(); }
    virtual std::vector<TColor>& ThemedColors() { return FOwner.ThemedColors(); }
    virtual std::vector<TgmGPPen>& ThemedPens() { return FOwner.ThemedPens(); }
    virtual void ReadFillStyle(const TgmXMLNode& AElement);
    virtual void ReadLineStyle(const TgmXMLNode& AElement);
    virtual void ReadColorScheme(const TgmXMLNode& AElement);

private:
    TColor ReadSchemeEntryColor(const TgmXMLNode& AElement);
};

// styles.xml: formats, fonts, fills, borders, cell formats and
// differential formats, each interned in the workbook's tables.
class TgmSpreadSheetXLSXReaderStyleParser : public TgmSpreadSheetXLSXReaderCustomDocumentParser
{
public:
    TgmSpreadSheetXLSXReaderStyleParser(TgmSpreadSheetXLSXReader& AOwner, const QByteArray& AFileName);
    void Execute() override;

private:
    void ProcessStyleCollection(const TgmXMLNode& ANode);
    TgmSpreadSheetFormatHandle* ReadNumberFormat(const TgmXMLNode& ANode);
    TgmSpreadSheetFontHandle* ReadFont(const TgmXMLNode& ANode);
    TgmSpreadSheetBrushHandle* ReadFill(const TgmXMLNode& ANode);
    // ADifferential: the fill of a differential format (a rule's), whose
    // solid colour is its bgColor.
    TgmSpreadSheetBrushHandle* ReadPatternFill(const TgmXMLNode& ANode, QByteArrayView ADefaultPatternType,
                                               bool ADifferential);
    TgmSpreadSheetBordersHandle* ReadBorders(const TgmXMLNode& ANode);
    TgmSpreadSheetCellStyleHandle* ReadCellXf(const TgmXMLNode& ANode);
    TgmSpreadSheetCellStyleHandle* ReadDxf(const TgmXMLNode& ANode);
    void ReadAlignment(TgmSpreadSheetCellStyleHandle& AStyle, const TgmXMLNode* AOwn, const TgmXMLNode* AInherited);
    template <auto ARead>
    TgmHashTableItem* ReadItem(const TgmXMLNode& ANode)
    {
        return (this->*ARead)(ANode);
    }
    TgmXMLNode* FCellStyleXfs = nullptr;
    // The formats of numFmts by the id cell formats name them with.
    QHash<int, TgmSpreadSheetFormatHandle*> FFormatById;
};

class TgmSpreadSheetXLSXReaderWorkbookParser : public TgmSpreadSheetXLSXReaderCustomDocumentParser
{
public:
    TgmSpreadSheetXLSXReaderWorkbookParser(TgmSpreadSheetXLSXReader& AOwner, const QByteArray& AFileName);
    void Execute() override;

private:
    void ReadResources();
    void ReadProperties();
    void ReadProtection(const TgmXMLNode& ANode);
    void ReadSheet(const TgmXMLNode& ANode, int APosition);
    void ReadExternalReference(const TgmXMLNode& ANode);
    void ReadDefinedName(const TgmXMLNode& ANode);
    void ReadBookView();
    // The worksheet parts of the sheets, in the order ReadSheet reads them.
    std::vector<QByteArray> WorksheetParts(const TgmXMLNode* ASheets) const;
    QHash<QString, TgmSpreadSheetTableView*> FLocalSheetIdMap;
    std::shared_ptr<TgmSpreadSheetXLSXReaderRowsAhead> FRowsAhead;
};

class TgmSpreadSheetXLSXReaderWorksheetParser : public TgmSpreadSheetXLSXReaderCustomDocumentParser
{
public:
    // ARowsAhead: the rows of the workbook's sheets read ahead, from which
    // this sheet's come when it is the next one there.
    TgmSpreadSheetXLSXReaderWorksheetParser(TgmSpreadSheetXLSXReader& AOwner, const QByteArray& AFileName,
                                            TgmSpreadSheetTableView* AView, int ASheetIndex,
                                            TgmSpreadSheetXLSXReaderRowsAhead* ARowsAhead = nullptr);
    void Execute() override;

    // Starts reading the rows of the worksheet parts named, in the order
    // their sheets will be read, on worker threads: while the reader's
    // thread files one sheet's rows, the next sheet's inflate and parse.
    // nullptr when the reader reads on one thread, or no thread started.
    static std::shared_ptr<TgmSpreadSheetXLSXReaderRowsAhead> ReadRowsAhead(TgmSpreadSheetXLSXReader& AOwner,
                                                         const std::vector<QByteArray>& APartNames);
    // The rows list slot the cells of the part named are made ahead for,
    // when it is the next part read ahead: the sheet made for it is to take
    // it (TgmSpreadSheetTableRows::TSlotOffer). NoSlot otherwise.
    static quint32 RowsSlotAhead(TgmSpreadSheetXLSXReaderRowsAhead& AAhead, const QByteArray& AName);

    // The steps of the reader's progress a sheet takes, in proportion to the
    // part's bytes read.
    static constexpr int ProgressSteps = 100;

    // Points to pixels.
    static int ConvertRowHeight(double APoints);
    // The 0-based column of an A1 reference ("B5" gives 1); -1 for a text
    // that is no reference or lies past the last column.
    static int ParseColumnIndex(QByteArrayView AText);

private:
    TgmXMLNode* FindElement(QByteArrayView AName) const { return gmXLSXFindChild(FNode, AName); }
    void ReadCells();
    void ReadSheetFormatProperties(const TgmXMLNode& ANode);
    void ReadColumn(const TgmXMLNode& ANode);
    void SetDefaultCellStyle(TgmSpreadSheetCellStyleHandle* AStyle);
    void ReadSheetData();
    // The part read up to AOffset, of FPartSize bytes.
    void Progress(qint64 AOffset);
    // Raises the part's nesting error when the rows nested too deep.
    void CheckRowsDepth(int ADeepest) const;
    // The rows are read in two steps: a piece of them (cut after a row end
    // tag) is parsed into a block of records, which needs nothing but the
    // piece's text and may run on any thread; the block is then filed into
    // the sheet in order on the reader's thread.
    struct TRowsRecord;
    struct TRowsBlock;
    class TRowsCutter;
    class TRowsReader;
    friend class TgmSpreadSheetXLSXReaderRowsAhead;
    // Files the block's records, then raises what its parsing raised.
    void FileRows(TRowsBlock& ABlock);
    void FileRow(const TRowsRecord& ARecord);
    // A cell of the row filed now goes with the row's other cells into the
    // sheet at once (FLoadedCells) when it holds a number, a shared string or
    // nothing and follows the cells before it; any other cell, and a stray
    // one (AStray), files the cells gathered so far, then itself alone.
    void FileCell(const TRowsBlock& ABlock, const TRowsRecord& ARecord, TgmSpreadSheetTableRowCells& ARow,
                  int ARowIndex, bool AStray);
    // Files the cells of the run at AAt into the row being filed, after the
    // cells gathered so far; false, filing nothing, when the row does not
    // take them together (its records are filed one by one then).
    bool FileLoadedRun(TRowsBlock& ABlock, size_t AAt);
    // Files the cells gathered into FLoadedCells into FLoadedRow.
    void FileLoadedCells();
    // The cell's inline string, or nullptr when the markup held none.
    const TgmXMLNode* FileInlineString(const TRowsBlock& ABlock, const TRowsRecord& ARecord);
    void SetCellValue(TgmSpreadSheetCell& ACell, const TRowsRecord& ARecord);
    // The shared string a cell's record names; nullptr, the error told, for
    // an index past the strings.
    TgmSpreadSheetSharedString* SharedString(const TRowsRecord& ARecord);
    // Tells the error of a value that is no number.
    void BadNumber(const TRowsRecord& ARecord);
    // The element's markup as a tree in a reused document; nullptr when
    // there is none.
    TgmXMLNode* LoadElementNode(QByteArrayView AMarkup);
    void ReadMergedCell(const TgmXMLNode& ANode);
    void ReadHyperlink(const TgmXMLNode& ANode);
    void ReadOutlineProperties();
    // The comments with their note boxes, and the drawing parts.
    void ReadComments();
    void ReadDrawings();
    // Notes on the workbook what the sheet holds that is not read.
    void RecordUnkeptContent();
    void ApplyOutline(TgmSpreadSheetTableItems& AItems, int AStart, int AFinish, int ALevel, bool ACollapsed);
    TgmSpreadSheetCellStyleHandle* CellStyle(int AIndex);

    void ReadPrinting();
    void ReadHeaderFooter(const TgmXMLNode& ANode);
    void ReadPageMargins(const TgmXMLNode& ANode);
    void ReadPageSetup(const TgmXMLNode& ANode);
    void ReadPrintOptions(const TgmXMLNode& ANode);
    void ReadViewProperties();
    void ReadPane(const TgmXMLNode& ANode);
    void ReadSelection(const TgmXMLNode& ANode);
    void ReadProtection();

    // Inflates AStream onto APart until the rows begin: true with the
    // rows' place in APart when they do; false once the whole part is read
    // (it has no rows, or an empty sheetData).
    static bool InflateToRows(TgmZIPEntryStream* AStream, QByteArray& APart, qsizetype& ABegin, qsizetype& AEnd);

    TgmSpreadSheetTableView* FView;
    int FSheetIndex;
    // FRowsAhead holds this sheet's rows after FPart when FAhead is set.
    TgmSpreadSheetXLSXReaderRowsAhead* FRowsAhead = nullptr;
    bool FAhead = false;
    // The row read last; -1 before the first. The row whose cells are being
    // filed: nullptr after a row passed over.
    int FLastRow = -1;
    TgmSpreadSheetTableRowCells* FRowCells = nullptr;
    int FRowIndex = -1;
    // Cells gathered for FLoadedRow, in the order of their records.
    std::vector<TgmSpreadSheetLoadedCell> FLoadedCells;
    TgmSpreadSheetTableRowCells* FLoadedRow = nullptr;
    // What the run that gathered FLoadedCells knows of them, while no other
    // cell joined them.
    TgmSpreadSheetLoadedRunFacts FLoadedFacts;
    bool FRowsTogether = true;
    // The part's text as far as it was inflated: up to its sheetData and
    // the first rows. The rest (FRest) is inflated a piece of rows at a
    // time while they are read; FSheetDataBegin is where the rows begin.
    QByteArray FPart;
    std::unique_ptr<TgmZIPEntryStream> FRest;
    // The part's size, and the progress steps it took so far.
    qint64 FPartSize = 0;
    int FProgressDone = 0;
    qsizetype FSheetDataBegin = 0;
    qsizetype FSheetDataEnd = 0;
    // The inline string of the cell being read.
    std::unique_ptr<TgmXMLDocument> FElementDocument;
};
