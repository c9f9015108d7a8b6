#pragma once
// The writer of BIFF8 workbooks (.xls, .xlt): one compound file with the
// stream "Workbook", the globals substream followed by one worksheet
// substream per sheet, built entirely in memory and committed at the end,
// so a failed save writes nothing.
//
// Order of work: the styles, fonts, formats and strings the sheets use are
// gathered first (so that every cell record knows its XF and SST index);
// then the sheets are written, then the defined names (formulas may add
// add-in function names, which the globals list before the names), then
// the globals, with each BoundSheet pointing at its sheet. With a password
// (or a structure protected without one) every record body but BOF,
// FilePass and BoundSheet's offset is RC4-encrypted last.
//
// What BIFF8 cannot hold is left out and said once, as warnings: cells
// beyond 65,536 rows and 256 columns, cell formats past 4,050, a
// protection password known only by its strong hash.

#include "spreadsheet/formats/xls/XLSFormulaWriter.h"
#include "spreadsheet/formats/xls/XLSRecordReader.h"
#include "spreadsheet/formats/xls/XLSRecordWriter.h"
#include "spreadsheet/model/io/Filers.h"

#include "platform/Graphics.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

class IgmSpreadSheetProtectionInfo;
class TgmSpreadSheetCell;
class TgmSpreadSheetBordersHandle;
class TgmSpreadSheetBrushHandle;
class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetConditionalFormattingRuleExpression;
class TgmSpreadSheetContainer;
class TgmSpreadSheetCustomFormula;
class TgmSpreadSheetCustomTextBoxContainer;
class TgmMSODrawingBuilder;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetDefinedName;
class TgmSpreadSheetExcelColumnWidthHelper;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetFormatHandle;
class TgmSpreadSheetFormula;
class TgmSpreadSheetFormulaController;
class TgmSpreadSheetSharedString;
class TgmSpreadSheetTableItemGroups;
class TgmSpreadSheetTableView;
class TgmXLSStandardEncryptor;

class TgmSpreadSheetXLSWriter : public TgmSpreadSheetCustomWriter, private IgmXLSFormulaWriterContext
{
public:
    TgmSpreadSheetXLSWriter(TgmCustomSpreadSheet* AWorkbook, QIODevice* AStream);
    ~TgmSpreadSheetXLSWriter() override;

    void WriteData() override;

    // The workbook stream as built (for tests), before the compound file.
    const QByteArray& WorkbookData() const { return FWorkbookData; }

protected:
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;

private:
    using TMethod = void (TgmSpreadSheetXLSWriter::*)();
    struct TRecordWriterInfo
    {
        quint16 ID; // 0: the method writes its own records
        TMethod Method;
    };

    // IgmXLSFormulaWriterContext
    int ExternSheetIndex(const TgmSpreadSheetCustomView* AView) const override;
    int DefinedNameIndex(const TgmSpreadSheetDefinedName* AName) const override;
    int AddInNameIndex(const QString& AName) override;
    int AddInExternSheetIndex() const override;

    void Run(const std::vector<TRecordWriterInfo>& AList, QByteArray& ADest);
    void Begin(quint16 AID) { FRecordWriter.BeginWrite(AID); }
    void End(QByteArray& ADest) { FRecordWriter.EndWrite(ADest); }
    void RegisterRecordWriters();
    void Encrypt();
    void Progress();

    // Gathering what the sheets use.
    void PrepareData();
    void AddStyle(TgmSpreadSheetCellStyleHandle* AStyle);
    void AddFont(TgmSpreadSheetFontHandle* AFont);
    void AddSharedString(TgmSpreadSheetSharedString* AString);
    int StyleIndex(TgmSpreadSheetCellStyleHandle* AStyle);
    int FontIndex(const TgmSpreadSheetFontHandle* AFont) const;
    // Fonts whose records are the same take one record (once the palette
    // is known, which gives their colours).
    void MergeEqualFonts();

    // Colours and style tables.
    void InitializePalette();
    // The exact colours of the palette, which NearestPaletteIndex starts from.
    void IndexPalette();
    // Rule colours the palette lacks take the entries (from the last down)
    // that no cell format's colour uses, exactly or as its nearest.
    void PreparePalette();
    int GetColorIndex(TColor AColor, int AAutomaticRGB, int ADefaultIndex, int ANoneIndex);
    int NearestPaletteIndex(quint32 ARGB);
    void WriteFontTable();
    void WriteFont(const TgmSpreadSheetFontHandle& AFont);
    void WriteDataFormatTable();
    void WriteStyles();
    void WriteXF(TgmSpreadSheetCellStyleHandle* AStyle, bool AStyleXF, bool AFirst);
    void WriteXFExt(int AIndex, TgmSpreadSheetCellStyleHandle* AStyle);
    // Whether the palette lacks the colour, which then needs an extension.
    bool NeedsColorExtension(TColor AColor);
    // The extension property AID of the colour when it needs one; answers
    // whether it wrote it.
    bool WriteColorExtension(int AID, TColor AColor);
    void WriteStyleRecords();
    void WritePalette();

    // Globals.
    void WriteGlobalsBOF();
    void WriteBOF(quint16 AType);
    void WriteFilePass();
    void WriteTabId();
    void WriteProtect();
    void WritePassword();
    void WritePasswordOf(const IgmSpreadSheetProtectionInfo* AInfo, const QString& AOwner);
    void WriteDate1904();
    void WriteWindow1();
    void WriteBoundSheets();
    void WriteSupBook();
    void WriteExternSheet();
    void WriteNames();
    void WriteName(const QString& ACaption, bool ABuiltIn, int AScope, TgmSpreadSheetCustomFormula* AFormula,
                   const QString& AText);
    void WriteName(const QString& ACaption, bool ABuiltIn, int AScope, const QByteArray& ATokens);
    // Starts a Lbl record up to its formula; answers where its size goes.
    int BeginName(const QString& ACaption, bool ABuiltIn, int AScope);
    void WritePrintNames();
    void WriteRecalcId();
    void WriteSharedStringTable();
    void WriteExtSST();
    void WriteEOF();

    // Sheets.
    void WriteSheets();
    void WriteSheet(TgmSpreadSheetTableView* ASheet);
    void WriteSheetBOF();
    void WriteIndex();
    void WriteSheetProtect();
    void WriteSheetPassword();
    void WriteCalcMode();
    void WriteCalcCount();
    void WriteRefMode();
    void WriteIteration();
    void WriteStandardWidth();
    void WriteDefaultRowHeight();
    void WriteSetup();
    void WriteHorizontalPageBreaks();
    void WriteVerticalPageBreaks();
    void WritePageBreaks(std::vector<quint32> ABreaks, int ALastIndex, int ASpanEnd);
    void WriteHeader();
    void WriteFooter();
    void WritePrintRowCol();
    void WritePrintGrid();
    void WriteGuts();
    void WriteLeftMargin();
    void WriteTopMargin();
    void WriteRightMargin();
    void WriteBottomMargin();
    void WriteHCenter();
    void WriteVCenter();
    void WriteWsBool();
    void WriteDimensions();
    void WriteWindow2();
    void WriteScl();
    void WriteColumns();
    void WriteRows();
    void WriteCells();
    void WriteCell(int ARow, TgmSpreadSheetCell& ACell);
    void WriteFormulaCell(int ARow, TgmSpreadSheetCell& ACell, int AStyle);
    bool WriteFormulaValue(int ARow, int AColumn, QString& AText);
    // The STRING record of a text result (the current record ends first).
    // Conditional formats (their own source file).
    void WriteConditionalFormats();
    void WriteCF(TgmSpreadSheetConditionalFormattingRuleExpression& ARule);
    // The CFEx of the one CF of CondFmt AID, when the rule has colours the
    // palette cannot hold: its differential format again, with them as
    // extension properties.
    void WriteCFEx(TgmSpreadSheetConditionalFormattingRuleExpression& ARule, int AID, const TRect& ABounds);
    // The colours a rule's differential format sets, by extension type.
    std::vector<std::pair<int, TColor>> RuleColors(const TgmSpreadSheetCellStyleHandle& AStyle);
    // Writes the formula's tokens with offsets from AArea's top-left cell;
    // answers their size (0 for no formula).
    int WriteCFFormula(const QString& AText, const TRect& AArea);
    // Each writes its blocks and answers the DXFN flag bits they set.
    quint32 WriteDXF(const TgmSpreadSheetCellStyleHandle* AStyle);
    void WriteDXFFont(const TgmSpreadSheetFontHandle& AFont, const TgmSpreadSheetFontHandle& ADefault);
    quint32 WriteDXFBorder(const TgmSpreadSheetBordersHandle& ABorders, const TgmSpreadSheetBordersHandle& ADefault);
    quint32 WriteDXFPattern(const TgmSpreadSheetBrushHandle& ABrush, const TgmSpreadSheetBrushHandle& ADefault);

    // A Formula record up to its expression, with the cell's result;
    // true when a text result follows in a String record.
    bool BeginFormulaRecord(int ARow, int AColumn, int AStyle, QString& AText);
    // The expression of a cell that belongs to the formula at the anchor.
    void WriteExpReference(int ARow, int AColumn);
    void WriteFormulaString(bool AHasText, const QString& AText);
    void WriteFormulaTokens(TgmSpreadSheetCustomFormula* AFormula, bool ACellFormula, bool AAbsolute);
    // Floating objects and comments (their own source file).
    void PrepareDrawings();
    void WriteDrawingGroup();
    void WriteBlip(TgmMSODrawingBuilder& ABuilder, int AIndex);
    void WriteDrawings();
    void WriteShapeContainer(TgmMSODrawingBuilder& ABuilder, TgmSpreadSheetContainer& AContainer, int AID);
    void WriteShapeProperties(TgmMSODrawingBuilder& ABuilder, TgmSpreadSheetContainer& AContainer);
    void WriteClientAnchor(TgmMSODrawingBuilder& ABuilder, TgmSpreadSheetContainer& AContainer);
    void WriteObj(TgmSpreadSheetContainer& AContainer, int AID);
    void WriteTextObject(TgmSpreadSheetCustomTextBoxContainer& AContainer);
    void WriteNotes();
    void WritePane();
    void WriteSelection();
    void WriteHyperlinks();
    void WriteMergedCells();
    void WriteFeatHdr();
    int GroupLevel(const TgmSpreadSheetTableItemGroups& AGroups, int AIndex) const;

    TgmXLSRecordWriter FRecordWriter;
    TgmXLSWriter FWriter;
    // The finished workbook stream, and the sheets' substreams while the
    // globals are still to be written.
    QByteArray FWorkbookData;
    QByteArray FSheetsData;
    QByteArray FNamesData;
    QByteArray* FTarget = nullptr;
    std::vector<TRecordWriterInfo> FCommonWriters;
    std::vector<TRecordWriterInfo> FViewWriters;
    std::unique_ptr<TgmXLSStandardEncryptor> FEncryptor;
    std::unique_ptr<TgmSpreadSheetExcelColumnWidthHelper> FColumnWidthHelper;
    TgmSpreadSheetFormulaController* FFormulas = nullptr;

    std::vector<TgmSpreadSheetTableView*> FSheets;
    std::vector<int> FSheetOffsets;
    std::vector<int> FBoundSheets;
    TgmSpreadSheetTableView* FCurrentSheet = nullptr;
    TRect FCurrentSheetDimensions;
    // The array formulas of the sheet being written.
    std::vector<TRect> FArrayAreas;

    // Fonts: the default font takes positions 0 to 4; the font index of
    // every other is its position + 1 (BIFF8 has no font 4).
    TgmSpreadSheetFontHandle* FDefaultFont = nullptr;
    std::vector<TgmSpreadSheetFontHandle*> FAllFonts;
    QHash<const TgmSpreadSheetFontHandle*, int> FFonts;
    QHash<const TgmSpreadSheetFormatHandle*, int> FFormats;
    std::vector<TgmSpreadSheetFormatHandle*> FCustomFormats;
    // Cell styles in XF order (from XF 21 on) and their XF indexes.
    std::vector<TgmSpreadSheetCellStyleHandle*> FAllStyles;
    QHash<const TgmSpreadSheetCellStyleHandle*, int> FStyles;
    TgmSpreadSheetCellStyleHandle* FLastStyle = nullptr;
    int FLastStyleIndex = 0;
    int FDroppedStyles = 0;
    std::vector<TColor> FPalette;
    QHash<quint32, int> FColors;
    int FExtXFCount = 0;

    std::vector<TgmSpreadSheetSharedString*> FSSTList;
    QHash<const TgmSpreadSheetSharedString*, int> FSST;
    qint64 FStringUseCount = 0;

    QHash<const TgmSpreadSheetDefinedName*, int> FNameIndexes;
    QStringList FAddInNames;
    QHash<QString, int> FAddInIndexes;

    // Left out for the BIFF8 grid: how many cells, on which sheets.
    qint64 FCellsBeyondLimits = 0;
    QStringList FSheetsBeyondLimits;

    // Floating objects: the object id of every container written, the
    // blip store (one entry per distinct picture, with how many objects
    // use it) and each container's 1-based blip.
    QHash<const TgmSpreadSheetContainer*, int> FObjectIDs;
    QHash<const TgmSpreadSheetContainer*, int> FObjectBlips;
    struct TBlip
    {
        QByteArray Data;
        quint8 Kind = 0;
        int RefCount = 0;
    };
    std::vector<TBlip> FBlips;
    QHash<QByteArray, int> FBlipIndexes;
    int FLastObjectID = 0;
    int FDrawingObjectCount = 0;
    int FObjectsLeftOut = 0;
    int FCommentsBeyondLimits = 0;

    qint64 FTotalObjectsCount = 0;
    qint64 FCurrentObject = 0;
    int FProgressValue = -1;
};
