#pragma once
// The ODS reader: an OpenDocument spreadsheet (a ZIP package of XML parts)
// into a workbook. It checks the package's media type, reads the styles of
// "styles.xml", then "content.xml" (its automatic styles, then the sheets,
// names and calculation settings of office:spreadsheet), then the view of
// "settings.xml" when the package has one. Formulas and link targets are
// kept as text and settled last, when every sheet and name exists. The
// manifest and the meta-data part carry nothing the workbook keeps.
//
// The sheets are read tag by tag with the pull parser, so that a cell
// costs no tree node; styles, names and settings are small and read as
// trees. "content.xml" is inflated and read a piece at a time, each piece
// ending after a row, so that the part is never held whole.
//
// Hostile packages: repeat counts are clamped to the sheet (1,048,576 rows
// by 16,384 columns), a repeated block that runs to the end of the sheet
// costs one item, and cells copied by repeats are limited in number; part
// sizes are bounded by the ZIP reader's entry limit; no entity beyond the
// predefined ones is expanded.
//
// Conditional formats are kept as read and made into rules once every sheet
// exists, since their formulas may name any sheet.
//
// Drawings and comments (ODSReaderDrawing.cpp): shapes, text boxes and
// pictures placed on a sheet or in a cell, and cell annotations, with the
// look of their graphic styles. Charts, OLE objects and forms are passed
// over.

#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/ods/ODSHelper.h"
#include "spreadsheet/formats/PackedReader.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "platform/DefaultBoolean.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TgmSpreadSheetCell;
class TgmSpreadSheetContainer;
class TgmSpreadSheetTableViewOptionsPrint;
class TgmSpreadSheetCellStyleHandle;
class TgmXMLDocument;
class TgmXMLPullParser;
class TgmSpreadSheetODSContentPieces;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetTableView;
class TgmXMLNode;

// Column, row and sheet styles, read from their property elements.
struct TgmSpreadSheetODSReaderColumnStyle
{
    int Size = 0;
};

struct TgmSpreadSheetODSReaderRowStyle
{
    bool AutoSize = false;
    int Size = 0;
    // Rows of this style need an item of their own: a fixed height.
    bool IsDefault() const { return AutoSize || Size <= 0; }
};

struct TgmSpreadSheetODSReaderTableStyle
{
    bool Visible = true;
    // The master page that sets the sheet's page up.
    QByteArray MasterPage;
};

// The horizontal alignment of a paragraph style.
struct TgmSpreadSheetODSReaderParagraphStyle
{
    TgmSpreadSheetDataAlignHorz Alignment = ssahGeneral;
};

// The fills and dashes graphic styles name ("draw:gradient", "draw:hatch",
// "draw:fill-image", "draw:stroke-dash").
struct TgmSpreadSheetODSReaderGradientStyle
{
    TColor Color1 = clBlack;
    TColor Color2 = clWhite;
    // The axis's angle on the page, degrees counter-clockwise from a
    // vertical gradient, and the mode it gives an unturned object.
    double Angle = 0;
    TgmGPBrushGradientMode Mode = gpbgmHorizontal;
};

struct TgmSpreadSheetODSReaderHatchStyle
{
    TColor Color = clBlack;
    TgmSpreadSheetODSBrushPattern Pattern = sobpSingle0;
};

struct TgmSpreadSheetODSReaderImageStyle
{
    // The picture part's bytes; empty when the part is missing.
    QByteArray Data;
};

struct TgmSpreadSheetODSReaderStrokeDashStyle
{
    TgmGPPenStyle Style = gppsSolid;
};

class TgmSpreadSheetODSReader;

// The look of a drawing ("style:graphic-properties"). Fills and dashes are
// named and looked up when applied.
struct TgmSpreadSheetODSReaderGraphicStyle
{
    bool AutoSize = false;
    TColor FillColor = clDefault;
    // "draw:opacity" of the fill as an alpha, 255 for opaque.
    quint8 FillAlpha = 255;
    QByteArray FillGradient;
    QByteArray FillHatch;
    TgmSpreadSheetODSFillMode FillMode = sofmSolid;
    QByteArray FillTexture;
    // Pixels: left, top, right, bottom.
    TRect Padding;
    bool ProtectPosition = false;
    bool ProtectSize = false;
    TgmAlphaColor StrokeColor = 0;
    QByteArray StrokeStyle;
    float StrokeWidth = 0;
    TgmSpreadSheetTextAlignHorz TextAreaHorzAlign = taLeftJustify;
    TgmSpreadSheetTextAlignVert TextAreaVertAlign = taAlignTop;
    bool WordWrap = false;

    // ARotation: the object's turn, degrees clockwise.
    void ApplyToBrush(TgmGPBrush& ABrush, const TgmSpreadSheetODSReader& AReader, double ARotation = 0) const;
    void ApplyToPen(TgmGPPen& APen, const TgmSpreadSheetODSReader& AReader) const;
};

// A page layout: margins (inches), paper, scale and what is printed.
struct TgmSpreadSheetODSReaderPageLayoutStyle
{
    bool HasMargins = false;
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    // Heights of the header and footer areas, inches; negative: none.
    double Header = -1, Footer = -1;
    TgmDefaultBoolean GridLines = bDefault;
    TgmDefaultBoolean Headers = bDefault;
    TgmDefaultBoolean CenterHorz = bDefault;
    TgmDefaultBoolean CenterVert = bDefault;
    int FirstPageNumber = 0;
    double PageWidth = 0, PageHeight = 0;
    int Scale = 0;
    TgmSpreadSheetTableViewOptionsPrintPageOrientation Orientation = oppoDefault;
    TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder PageOrder = opppDefault;

    void ApplyTo(TgmSpreadSheetTableViewOptionsPrint& AOptions) const;
};

// A master page: its headers and footers (sections left, centre, right)
// and the page layout it names.
struct TgmSpreadSheetODSReaderMasterPageStyle
{
    struct TText
    {
        bool Assigned = false;
        QString Sections[3];
    };
    enum : int { mpHeader, mpHeaderLeft, mpHeaderFirst, mpFooter, mpFooterLeft, mpFooterFirst, mpCount };
    TText Texts[mpCount];
    QByteArray PageLayout;
};

// The styles of one kind by name. A name met again (in the other part, or
// by a style of another family) replaces the earlier one.
template <typename T>
class TgmSpreadSheetODSReaderStyleRepository
{
public:
    // False when the name was taken (the new style wins).
    bool Add(const QByteArray& AName, const T& AStyle)
    {
        const bool fresh = !FItems.contains(AName);
        FItems.insert(AName, AStyle);
        return fresh;
    }
    const T* Find(QByteArrayView AName) const
    {
        // Looked up without a copy of the name (a sheet looks a style up
        // per row).
        const auto it = FItems.constFind(QByteArray::fromRawData(AName.data(), AName.size()));
        return it == FItems.cend() ? nullptr : &*it;
    }

private:
    QHash<QByteArray, T> FItems;
};

// Cell styles by name and by display name; each entry holds a reference
// on its interned handle.
class TgmSpreadSheetODSStyles
{
public:
    TgmSpreadSheetODSStyles() = default;
    ~TgmSpreadSheetODSStyles();
    TgmSpreadSheetODSStyles(const TgmSpreadSheetODSStyles&) = delete;
    TgmSpreadSheetODSStyles& operator=(const TgmSpreadSheetODSStyles&) = delete;

    // False when the name was taken (the new handle wins).
    bool Add(const QByteArray& AName, const QByteArray& ADisplayName, TgmSpreadSheetCellStyleHandle* AHandle);
    // By name, else by display name; nullptr when neither.
    TgmSpreadSheetCellStyleHandle* Find(QByteArrayView AKey) const;

private:
    QHash<QByteArray, TgmSpreadSheetCellStyleHandle*> FItems;
    QHash<QByteArray, QByteArray> FDisplayNameMap;
};

// The attributes of a style's text properties, by name.
using TgmSpreadSheetODSTextProperties = QHash<QByteArray, QByteArray>;

// A condition of a cell style ("style:map"): cells of the style take the
// applied style where the condition holds.
struct TgmSpreadSheetODSStyleMap
{
    QString Condition;
    QByteArray ApplyStyleName;
    QString BaseCellAddress;
};

// A link met in a cell's text, its target settled after the load.
struct TgmSpreadSheetODSHyperlinkInfo
{
    TgmSpreadSheetTableView* Sheet = nullptr;
    int Row = 0;
    int Column = 0;
    QString Target;
    // A drawing's link: the target becomes its hyperlink's value.
    TgmSpreadSheetContainer* Container = nullptr;
};

// A drawing element met in a sheet: its tree, and its markup for the rich
// text of its paragraphs.
struct TgmSpreadSheetODSDrawingElement
{
    std::shared_ptr<TgmXMLDocument> Document;
    QByteArray Markup;
};

class TgmSpreadSheetODSReader : public TgmSpreadSheetCustomPackedReader
{
public:
    TgmSpreadSheetODSReader(TgmCustomSpreadSheet* AWorkbook, QIODevice* AStream);
    ~TgmSpreadSheetODSReader() override;

    void ReadData() override;
    // The part "mimetype" names an OpenDocument spreadsheet or template,
    // byte for byte.
    bool CheckMimeType();

    // The last row and column a sheet may have, 0-based.
    static constexpr int MaxRow = 1048575;
    static constexpr int MaxColumn = 16383;
    // Texts are cut to the longest a cell holds, in characters.
    static constexpr int MaxTextLength = 32767;
    // Cells made by repeats (a repeated cell's copies, a repeated row's
    // cells in its copies) in one load: beyond them a hostile file could
    // ask for billions of cells in a few bytes.
    static constexpr qint64 MaxRepeatedCells = qint64(1) << 24;
    // Every cell of an array formula is filled each time it calculates, so
    // a damaged or hostile file must not make one span the sheet: an area
    // of more cells than this keeps only the formula's own cell.
    static constexpr qint64 MaxArrayFormulaCells = qint64(1) << 20;
    // The bytes of "content.xml" inflated for each piece read (a piece
    // grows to hold a whole row); a size of 0 restores the default. Small
    // pieces are for tests that cut a part between every pair of rows.
    static constexpr qsizetype DefaultContentPieceSize = qsizetype(1) << 20;
    static void SetContentPieceSize(qsizetype ASize);

    // What the parsers fill and look up.
    TgmSpreadSheetODSStyles& Styles() { return FStyles; }
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderColumnStyle>& ColumnStyles() { return FColumnStyles; }
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderRowStyle>& RowStyles() { return FRowStyles; }
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderTableStyle>& TableStyles() { return FTableStyles; }
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderPageLayoutStyle>& PageLayouts() { return FPageLayouts; }
    QHash<QByteArray, QString>& DataFormats() { return FDataFormats; }
    // The names of the Boolean number styles, and of the cell styles that
    // show one (their own or their parent's): a number in such a cell is a
    // Boolean (LibreOffice's check boxes write them so).
    QSet<QByteArray>& BooleanDataStyles() { return FBooleanDataStyles; }
    QSet<QByteArray>& BooleanCellStyles() { return FBooleanCellStyles; }
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderParagraphStyle>& ParagraphStyles()
    {
        return FParagraphStyles;
    }
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderGraphicStyle>& GraphicStyles() { return FGraphicStyles; }
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderGradientStyle>& GradientStyles()
    {
        return FGradientStyles;
    }
    const TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderGradientStyle>& GradientStyles() const
    {
        return FGradientStyles;
    }
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderHatchStyle>& HatchStyles() { return FHatchStyles; }
    const TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderHatchStyle>& HatchStyles() const
    {
        return FHatchStyles;
    }
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderImageStyle>& ImageStyles() { return FImageStyles; }
    const TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderImageStyle>& ImageStyles() const
    {
        return FImageStyles;
    }
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderStrokeDashStyle>& StrokeDashStyles()
    {
        return FStrokeDashStyles;
    }
    const TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderStrokeDashStyle>& StrokeDashStyles() const
    {
        return FStrokeDashStyles;
    }
    // The fills and dashes of office:styles ("draw:gradient", ...).
    void ReadDrawingStyle(const TgmXMLNode& ANode);
    // Makes the object of a drawing element ("draw:frame",
    // "draw:custom-shape", "draw:rect", "draw:ellipse", "office:annotation",
    // or a "draw:a" around one) on the sheet: in the cell ABaseCell, or on
    // the sheet when it is nullptr. AZOrder collects the objects by their
    // "draw:z-index".
    void ProcessContainer(TgmSpreadSheetTableView& AView, const TgmSpreadSheetODSDrawingElement& AElement,
                          TgmSpreadSheetCell* ABaseCell, std::map<qint64, TgmSpreadSheetContainer*>& AZOrder);

    // The page setup of a master page (and its layout) into the sheet.
    void ApplyMasterPage(TgmSpreadSheetTableView& AView, QByteArrayView AName);
    TgmSpreadSheetFormulaAsTextInfoList& Formulas() { return FFormulas; }
    std::vector<TgmSpreadSheetODSHyperlinkInfo>& Hyperlinks() { return FHyperlinks; }
    // Takes ACount cells from the budget of repeated cells; an error when
    // it is spent.
    void SpendRepeatedCells(qint64 ACount);

    // Reads a list of styles (office:styles, office:automatic-styles).
    void ReadStyles(const TgmXMLNode& AList);
    // Reads named ranges, named expressions and database ranges for the
    // scope (nullptr: the workbook); they are added when every sheet exists.
    void ReadDefinedNames(const TgmXMLNode& AList, TgmSpreadSheetTableView* AScope);
    void ReadCalculationSettings(const TgmXMLNode& ANode);
    // Text properties of the styles read, by style name.
    QHash<QByteArray, TgmSpreadSheetODSTextProperties>& TextProperties() { return FTextProperties; }
    // The font of a span of that style inside text of the font ABase (the
    // document's default when null); ABase when the style names nothing.
    TgmSpreadSheetFontHandle* SpanFont(QByteArrayView AStyleName, TgmSpreadSheetFontHandle* ABase);
    static void ApplyTextProperties(TgmSpreadSheetFontHandle& AFont, const TgmSpreadSheetODSTextProperties& AProperties);
    // A progress stage for a section the package lacks.
    void SkipStage();
    // Keeps an OpenFormula cell formula for the end of the load; an array
    // formula with its area.
    void AddFormula(TgmSpreadSheetCell* ACell, const QString& AText, const TRect& AArrayArea = TRect(-1, -1, -1, -1));
    // The areas of "table:print-ranges" become the sheet's print area.
    void ReadPrintRanges(TgmSpreadSheetTableView& AView, const QString& AText);
    // Keeps a sheet's "calcext:conditional-formats" (the document's first
    // element) for the end of the load.
    void AddConditionalFormats(TgmSpreadSheetTableView& AView, std::unique_ptr<TgmXMLDocument> ADocument);
    // The conditions of cell styles: the index of a style's list by its
    // name (-1: none), and the lists.
    int FindStyleMaps(QByteArrayView AStyleName) const;
    void AddStyleMaps(const QByteArray& AStyleName, std::vector<TgmSpreadSheetODSStyleMap> AMaps);
    // The conditions of a style (by index) over the cells of the style on a
    // sheet, for the end of the load.
    void AddStyleMapRules(TgmSpreadSheetTableView& AView, int AMaps, std::vector<TRect> AAreas);
    // The areas one style's conditions cover on a sheet: beyond them a
    // hostile file could make every rule test millions of areas per cell.
    static constexpr int MaxStyleMapAreas = 4096;

protected:
    // Four stages: the two style lists of "styles.xml", the automatic
    // styles of "content.xml", the sheets.
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;

private:
    QByteArray ReadMimeType();
    void ReadStylesPart();
    // The master pages of "styles.xml", read from its markup (their texts
    // hold fields amid character data).
    void ReadMasterStyles(QByteArray AData);
    void ReadMasterPage(TgmXMLPullParser& AParser);
    void ReadContentPart();
    void ReadSpreadSheet(TgmXMLPullParser& AParser, TgmSpreadSheetODSContentPieces& APieces);
    void ReadSettingsPart();
    void ApplyDefinedNames();
    void ResolveHyperlinks();
    void ApplyConditionalFormats();

    TgmSpreadSheetODSStyles FStyles;
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderColumnStyle> FColumnStyles;
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderRowStyle> FRowStyles;
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderTableStyle> FTableStyles;
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderPageLayoutStyle> FPageLayouts;
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderMasterPageStyle> FMasterPageStyles;
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderParagraphStyle> FParagraphStyles;
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderGraphicStyle> FGraphicStyles;
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderGradientStyle> FGradientStyles;
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderHatchStyle> FHatchStyles;
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderImageStyle> FImageStyles;
    TgmSpreadSheetODSReaderStyleRepository<TgmSpreadSheetODSReaderStrokeDashStyle> FStrokeDashStyles;
    QHash<QByteArray, QString> FDataFormats;
    QSet<QByteArray> FBooleanDataStyles;
    QSet<QByteArray> FBooleanCellStyles;
    TgmSpreadSheetFormulaAsTextInfoList FFormulas;
    std::vector<TgmSpreadSheetODSHyperlinkInfo> FHyperlinks;
    std::vector<std::pair<TgmSpreadSheetTableView*, std::unique_ptr<TgmXMLDocument>>> FConditionalFormats;
    QHash<QByteArray, int> FStyleMapIndex;
    std::vector<std::vector<TgmSpreadSheetODSStyleMap>> FStyleMaps;
    struct TStyleMapUse
    {
        TgmSpreadSheetTableView* View;
        int Maps;
        std::vector<TRect> Areas;
    };
    std::vector<TStyleMapUse> FStyleMapUses;
    qint64 FRepeatedCells = 0;
    struct TDefinedName
    {
        QString Caption;
        QString Reference;
        TgmSpreadSheetTableView* Scope;
    };
    std::vector<TDefinedName> FDefinedNames;
    QHash<QByteArray, TgmSpreadSheetODSTextProperties> FTextProperties;
    // Fonts made for spans, each held here, by (font around, style name).
    TgmSpreadSheetHashTableItemList FSpanFonts;
    QHash<QPair<quintptr, QByteArray>, TgmSpreadSheetFontHandle*> FSpanFontIndex;
};

// The style of a "style:style" element and the number-format code of a
// number style, read into the reader's tables.
class TgmSpreadSheetODSReaderStyleParser
{
public:
    explicit TgmSpreadSheetODSReaderStyleParser(TgmSpreadSheetODSReader& AOwner) : FOwner(AOwner) {}
    void ReadStyle(const TgmXMLNode& ANode);
    void ReadNumberStyle(const TgmXMLNode& ANode);
    void ReadPageLayout(const TgmXMLNode& ANode);

private:
    TgmSpreadSheetCellStyleHandle* CreateCellStyle(const TgmXMLNode& ANode);
    TgmSpreadSheetODSReaderGraphicStyle ReadGraphicStyle(const TgmXMLNode& ANode);
    // The style's conditions ("style:map"), kept by its name.
    void ReadStyleMaps(const TgmXMLNode& ANode, const QByteArray& AName);
    void ReadCellProperties(TgmSpreadSheetCellStyleHandle& AStyle, const TgmXMLNode& ANode);
    void ReadTextProperties(TgmSpreadSheetCellStyleHandle& AStyle, const TgmXMLNode& ANode, const QByteArray& AName);

    TgmSpreadSheetODSReader& FOwner;
};

// Number styles to number-format codes.
class TgmSpreadSheetODSReaderDataFormatConverter
{
public:
    // The code of a number style element; empty when it has none.
    static QString Convert(const TgmXMLNode& ANode);
    // Text that a code shows as it stands, quoted where it must be.
    static QString Literal(const QString& AText, bool APercentStyle);
};

// The view of "settings.xml": active sheet, cursor, frozen panes, zoom,
// grid lines.
class TgmSpreadSheetODSReaderSettingsFileParser
{
public:
    explicit TgmSpreadSheetODSReaderSettingsFileParser(TgmSpreadSheetODSReader& AOwner) : FOwner(AOwner) {}
    void Execute(const TgmXMLNode& ARoot);

private:
    void ProcessView(const TgmXMLNode& AEntry);
    void ProcessTable(TgmSpreadSheetTableView& AView, const TgmXMLNode& AEntry);

    TgmSpreadSheetODSReader& FOwner;
};

class TgmSpreadSheetCustomConditionalFormattingRule;
class TgmSpreadSheetAreaList;

// One "calcext:conditional-format" of a sheet: each condition, colour
// scale, data bar and icon set in it becomes a rule of the sheet over the
// element's target range, in document order (the order of priority). A kind
// the workbook has no rule for is skipped with a warning; a rule that cannot
// be built is dropped with a warning; neither fails the load.
class TgmSpreadSheetODSReaderConditionalFormatParser
{
public:
    TgmSpreadSheetODSReaderConditionalFormatParser(TgmSpreadSheetODSReader& AOwner, TgmSpreadSheetTableView& AView)
        : FOwner(AOwner), FView(AView)
    {
    }
    void Execute(const TgmXMLNode& ANode);
    // The conditions of a cell style over the cells that have it.
    void ExecuteStyleMaps(const std::vector<TgmSpreadSheetODSStyleMap>& AMaps, const TgmSpreadSheetAreaList& AAreas);

    // The areas of a range address ("Sales.A1:Sales.B3 'My Sheet'.C5"),
    // sheet names dropped: the rules of a sheet apply to that sheet.
    // Parts that do not read are left out.
    static void ReadAreas(const QString& AText, TgmSpreadSheetAreaList& AAreas);

private:
    // Makes the rule of one child element; nullptr when the kind is not
    // one the workbook has.
    TgmSpreadSheetCustomConditionalFormattingRule* ReadRule(const TgmXMLNode& AElement);
    // A condition's text ("=5", "between(1,10)", ...) with the style it
    // applies.
    TgmSpreadSheetCustomConditionalFormattingRule* ReadCondition(const QString& AValue, QByteArrayView AStyleName);
    TgmSpreadSheetCustomConditionalFormattingRule* ReadColorScale(const TgmXMLNode& AElement);
    TgmSpreadSheetCustomConditionalFormattingRule* ReadDataBar(const TgmXMLNode& AElement);
    TgmSpreadSheetCustomConditionalFormattingRule* ReadIconSet(const TgmXMLNode& AElement);
    // A new rule of the sheet on the base cell, inside its update bracket.
    template <typename T>
    T* AddRule();
    // Sets the base cell from its address, else the top-left of the areas.
    void SetBase(const TgmSpreadSheetAreaList& AAreas, const QString& AAddress);
    // Runs AReadRule (one rule or none) and gives the rule its areas; a
    // failure drops the rule with a warning naming AWhat.
    template <typename TRead>
    void Build(const TgmSpreadSheetAreaList& AAreas, const QString& AWhat, TRead AReadRule);
    // Removes the rule being built.
    void DropRule();
    // The workbook's formula text of an OpenFormula expression without
    // prefix; empty when it does not convert.
    QString ConvertFormula(const QString& AText) const;
    void Warn(const QString& AWhat);

    TgmSpreadSheetODSReader& FOwner;
    TgmSpreadSheetTableView& FView;
    // The rule being built, removed again when building it fails.
    TgmSpreadSheetCustomConditionalFormattingRule* FRule = nullptr;
    // The cell the condition's relative references are written for.
    int FBaseRow = 0;
    int FBaseColumn = 0;
};
