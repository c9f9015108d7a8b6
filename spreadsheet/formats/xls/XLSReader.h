#pragma once
// The reader of BIFF8 workbooks (.xls, .xlt): the stream "Workbook" of a
// compound file, walked record by record. The globals substream gives the
// sheets, fonts, formats, cell formats, palette, shared strings and names;
// each worksheet substream its cells, rows, columns and merges. Formulas are
// turned into text and placed once every sheet and name exists.
//
// Reading order: fonts, cell formats and strings become model objects at
// the first worksheet, once (the common-data step); what the globals hold
// after that reaches no cell.
//
// Hostile streams: every count is bounded by the bytes present; a failed
// load raises EgmSpreadSheetReaderError and the loading road restores the
// previous workbook.

#include "spreadsheet/formats/xls/XLSFormulaReader.h"
#include "spreadsheet/formats/xls/XLSRecordReader.h"
#include "spreadsheet/formats/xls/XLSStyleTypes.h"
#include "spreadsheet/model/io/Filers.h"
#include "spreadsheet/model/references/AreaList.h"

#include "platform/Geometry.h"
#include "platform/Graphics.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class TgmOLEDocument;
class TgmXLSAbstractEncryptor;
class TgmSpreadSheetXLSReaderThemeHelper;
class TgmSpreadSheetCell;
class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetConditionalFormattingRuleExpression;
class TgmSpreadSheetContainer;
struct TgmSpreadSheetContainerClass;
class TgmSpreadSheetMSODrawingReader;
class TgmSpreadSheetExcelColumnWidthHelper;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetFormatHandle;
class TgmSpreadSheetFormulaAsTextInfoList;
class TgmSpreadSheetHashTableItemList;
class TgmHashTableItem;
class TgmSpreadSheetSharedString;
class TgmSpreadSheetTableItems;
class TgmSpreadSheetTableView;

// A Font record as read.
struct TgmXLSFont
{
    QString Name;
    qint32 Size = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    quint16 Script = 0;
    quint8 Charset = 1;
    quint16 ColorIndex = 0x7FFF;
    TgmSpreadSheetFontHandle* Handle = nullptr;
};

// An XF record as read: the words of the record, decoded when the style is
// built.
struct TgmXLSCellStyle
{
    quint16 Font = 0;
    quint16 Format = 0;
    quint16 Flags = 1;
    quint8 Alignments = 32;
    quint8 Rotation = 0; // the text rotation byte, coded as the model keeps it
    quint8 Indents = 0;
    quint16 BordersStyle = 0;
    quint16 LeftRightBorders = 0;
    quint32 TopBottomBordersAndFill = 0;
    quint16 FillColors = 0;
    TgmSpreadSheetCellStyleHandle* Handle = nullptr;
    // From the XF's XFExt record, when it has one.
    std::unique_ptr<TgmXFExtPropertyData> ExtendedData;
};

class TgmSpreadSheetXLSReader : public TgmSpreadSheetCustomReader, private IgmXLSFormulaContext
{
public:
    TgmSpreadSheetXLSReader(TgmCustomSpreadSheet* AWorkbook, QIODevice* AStream);
    ~TgmSpreadSheetXLSReader() override;

    void ReadData() override;

    // The colour of a BIFF colour index: palette entry AIndex - 8, else
    // clDefault.
    TColor GetColor(int AIndex) const;
    const std::vector<TColor>& Palette() const { return FPalette; }
    const QString& Password() const { return FPassword; }
    // The theme colours of the workbook (the defaults without a Theme
    // record).
    const TgmSpreadSheetXLSReaderThemeHelper& Theme() const { return *FTheme; }

protected:
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;

private:
    using THandler = void (TgmSpreadSheetXLSReader::*)();
    void RegisterRecordReaders();
    void Register(quint16 AID, THandler AHandler);
    void Finish();

    // IgmXLSFormulaContext
    bool GetSheetPrefix(int AExternSheetIndex, QString& APrefix) const override;
    QString GetNameText(int AIndex) const override;
    QString GetExternalNameText(int AIndex) const override;

    // Workbook globals and substreams.
    void ReadBOF();
    void ReadEOF();
    void ReadBoundSheet();
    void ReadSupBook();
    void ReadExternSheet();
    void ReadExternName();
    void ReadName();
    // A built-in print area or print titles name: the sheet's print source.
    void ReadPrintName(quint16 ACode, int AFormulaSize, int ASheetIndex);
    void ReadWindow1();
    void ReadDate1904();
    void ReadCalcCount();
    void ReadCalcMode();
    void ReadCalcIter();
    void ReadFilePass();
    void ReadTheme();
    void ReadSST();
    void PrepareCommonData();
    // A formatted string interned with its runs; the fonts must be ready.
    TgmSpreadSheetSharedString* AddRichString(const QString& AText, const std::vector<TgmXLSStringRun>& ARuns);
    TgmSpreadSheetFontHandle* FontByIndex(int AIndex) const;

    // Styles.
    void ReadPalette();
    void ReadFont();
    void ReadFormat();
    void ReadXF();
    void ReadXFExt();
    // The extension properties from the count word at AStart of the body.
    void ReadXFExtProperties(int AStart, TgmXFExtPropertyData& AData);
    TgmSpreadSheetCellStyleHandle* CreateCellStyle(TgmXLSCellStyle& AStyle);
    // The cell format of an XF index; nullptr, the default cell format, for
    // an index the file does not define.
    TgmSpreadSheetCellStyleHandle* CellStyle(int AIndex) const;

    // Cells, rows and columns.
    TgmSpreadSheetCell* PlaceCell(int ARow, int AColumn, int AStyle);
    TgmSpreadSheetCell* PlaceCell();
    void ReadBlank();
    void ReadMulBlank();
    void ReadNumber();
    void ReadRK();
    void ReadMulRk();
    void ReadBoolErr();
    void ReadLabel();
    void ReadLabelSst();
    void ReadFormula();
    void ReadFormulaValue(TgmSpreadSheetCell* ACell);
    void ReadString();
    void ReadArray();
    void ReadSharedFormula();
    void ReadRow();
    void ReadColInfo();
    void ReadDefColWidth();
    void ReadStandardWidth();
    void ReadDefaultRowHeight();
    void ReadMergeCells();
    void ApplyOutline(TgmSpreadSheetTableItems& AItems, int AStart, int AFinish, int ALevel, bool ACollapsed);

    // Sheet view, page setup and protection.
    void ReadWindow2();
    void ReadPane();
    void ReadSelection();
    void ReadScl();
    void ReadSetup();
    void ReadMargin();
    void ReadHeaderFooter();
    void ReadPrintFlag();
    void ReadWsBool();
    void ReadPageBreaks();
    void ReadProtect();
    void ReadProtectionPassword();
    void ReadFeatHdr();
    void FinishSheet();

    // Conditional formats (their own source file).
    void ReadCondFmt();
    void ReadCF();
    void ReadCFEx();
    // A DXFN from the reader's position, which ends after it; with AEnd
    // past it, the extension properties that follow up to AEnd too.
    TgmSpreadSheetCellStyleHandle* ReadDifferentialFormat(int AEnd = 0);
    void ReadDifferentialFont(TgmSpreadSheetFontHandle& AFont);
    void ApplyConditionalFormulas();

    // Floating objects and comments (their own source file).
    void ReadMsoDrawing();
    void ReadObj();
    void ReadTxO();
    void ReadNote();
    // At a worksheet's end: objects without a usable anchor are dropped.
    void FinishDrawings();
    // AContainer replaced by a new object of AClass with its settings.
    TgmSpreadSheetContainer* ReplaceContainer(TgmSpreadSheetContainer* AContainer,
                                              const TgmSpreadSheetContainerClass& AClass);
    static bool DrawingPaletteColor(const void* AContext, int AIndex, quint32& AColor);

    // Hyperlinks, given to their sheets once the whole file is read.
    void ReadHLink();
    void ReadHLinkTooltip();
    void ApplyHyperlinks();
    // The worksheet the record belongs to: none while a substream embedded
    // in it (a chart) is open, whose cell, row, column, object, window and
    // page records are its own.
    TgmSpreadSheetTableView* SettingsSheet() const { return FSubstreamDepth == 1 ? FCurrentSheet : nullptr; }
    // AItem, with a reference the reader holds until it is done: the tables
    // it keeps by index (strings, fonts, formats, cell formats) must not see
    // an item freed when a cell that was its last user takes another.
    template <typename T>
    T* Keep(T* AItem)
    {
        KeepItem(AItem);
        return AItem;
    }
    void KeepItem(TgmHashTableItem* AItem);
    TgmSpreadSheetExcelColumnWidthHelper& ColumnWidthHelper();
    int RowHeightToPixels(int ATwips) const;

    QString CellName(int ARow, int AColumn) const;
    void UnreadableFormula(int ARow, int AColumn);

    std::unique_ptr<TgmOLEDocument> FDocument;
    QByteArray FData;
    std::unique_ptr<TgmXLSRecordReader> FRecordReader;
    std::unique_ptr<TgmXLSReader> FReader;
    // Set by FilePass: decrypts every record body after it.
    std::unique_ptr<TgmXLSAbstractEncryptor> FEncryptor;
    std::unique_ptr<TgmSpreadSheetXLSReaderThemeHelper> FTheme;
    std::vector<THandler> FReaders;
    QString FPassword;
    TgmSpreadSheetTableView* FCurrentSheet = nullptr;
    int FCurrentSheetIndex = -1;
    // The substream depth: a chart inside a worksheet has its own BOF/EOF.
    int FSubstreamDepth = 0;
    bool FSkipMode = false;
    // The substream read is the workbook globals.
    bool FInGlobals = false;
    // Per sheet: Window2's frozen flag and first visible cell, for the Pane
    // record; WsBool's fit-to-page, applied once Setup has set the scale
    // (whose setter switches the scaling mode).
    bool FFrozenPanes = false;
    int FWindowTopRow = 0;
    int FWindowLeftColumn = 0;
    bool FFitToPage = false;
    struct THyperlinkInfo
    {
        TgmSpreadSheetTableView* Sheet;
        TRect Area;
        QString Target;
        QString DisplayText;
        QString ScreenTip;
    };
    std::vector<THyperlinkInfo> FHyperlinks;
    std::unique_ptr<TgmSpreadSheetMSODrawingReader> FMSODrawingReader;
    // The objects of the sheet being read by their Obj record's id, and
    // the object of the last Obj record (the one a TxO gives its text).
    QHash<int, TgmSpreadSheetContainer*> FContainers;
    TgmSpreadSheetContainer* FLastObject = nullptr;
    // The CondFmt records of the sheet being read, with the rule of each of
    // their CF records in order (nullptr for a CF that made none, or once a
    // CFEx switched it off).
    struct TConditionalFormat
    {
        int ID = 0;
        TgmSpreadSheetAreaList Areas;
        std::vector<TgmSpreadSheetConditionalFormattingRuleExpression*> Rules;
    };
    std::vector<TConditionalFormat> FConditionalFormats;
    // Rule formulas as text, parsed once every sheet and name exists.
    struct TConditionalFormula
    {
        TgmSpreadSheetConditionalFormattingRuleExpression* Rule;
        int Slot;
        QString Text;
    };
    std::vector<TConditionalFormula> FConditionalFormulas;

    // BoundSheet8 order: the stream offset of each sheet's BOF and the view
    // (nullptr for sheets that are not read, such as charts).
    std::vector<quint32> FSheetOffset;
    std::vector<TgmSpreadSheetTableView*> FSheets;
    std::vector<QString> FSheetCaptions;
    // The SupBook records: whether each names this workbook.
    std::vector<bool> FSupBookIsSelf;
    struct TExternSheet
    {
        int SupBook;
        int FirstSheet;
        int LastSheet;
    };
    std::vector<TExternSheet> FExternSheets;
    std::vector<QString> FNames;
    std::vector<QString> FExternalNames;
    struct TNameInfo
    {
        QString Caption;
        QString Reference;
        int SheetIndex;
    };
    std::vector<TNameInfo> FDefinedNames;

    std::unique_ptr<TgmSpreadSheetHashTableItemList> FKeptItems;
    std::vector<TgmXLSFont> FFonts;
    std::vector<TgmXLSCellStyle> FStyles;
    std::vector<TgmSpreadSheetSharedString*> FStrings;
    // SST strings with formatting runs, interned once the fonts are (their
    // place in FStrings is empty until then).
    struct TRichString
    {
        size_t Index;
        QString Text;
        std::vector<TgmXLSStringRun> Runs;
    };
    std::vector<TRichString> FRichStrings;
    QHash<int, TgmSpreadSheetFormatHandle*> FNumberFormats;
    std::vector<TColor> FPalette;
    bool FCommonDataReady = false;
    int FActiveTabIndex = 0;
    std::unique_ptr<TgmSpreadSheetExcelColumnWidthHelper> FColumnWidthHelper;

    // Formulas, placed last.
    std::unique_ptr<TgmSpreadSheetFormulaAsTextInfoList> FFormulas;
    // Cells whose Formula record points at a shared or array formula's
    // anchor (anchor row << 16 | column), waiting for it in this sheet.
    QHash<quint32, std::vector<TgmSpreadSheetCell*>> FPendingShared;
    struct TSharedFormula
    {
        TRect Area;
        int Master;
    };
    QHash<quint32, TSharedFormula> FSharedFormulas;
    TgmSpreadSheetCell* FLastFormulaCell = nullptr;
    bool FLastFormulaWantsString = false;
    int FProgressValue = -1;
};
