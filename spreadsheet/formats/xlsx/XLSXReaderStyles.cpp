// The theme (colours, fill and line styles) and styles.xml: number formats,
// fonts, fills, borders, cell formats with their inheritance from the cell
// style formats, and the differential formats of conditional formatting.

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/xlsx/XLSXReaderParsers.h"

#include "spreadsheet/formats/xlsx/XLSXReaderDrawingML.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/SpreadSheet.h"

// ---------------------------------------------------------------------------
// TgmSpreadSheetXLSXReaderCustomDocumentParser

TgmSpreadSheetXLSXReaderCustomDocumentParser::TgmSpreadSheetXLSXReaderCustomDocumentParser(
    TgmSpreadSheetXLSXReader& AOwner, const QByteArray& AFileName)
    : FOwner(AOwner), FDocumentFileName(AFileName)
{
    // The relationships are loaded by the base constructor, so they are ready before a derived
    // constructor loads its part and before Execute runs. Whatever resolves an r:embed or another
    // relationship id through this parser depends on that.
    FRels.Load(AOwner, AFileName);
}

// Destroying FDocument needs the complete TgmXMLDocument type, which this unit gets from
// XmlDocument.h.
TgmSpreadSheetXLSXReaderCustomDocumentParser::~TgmSpreadSheetXLSXReaderCustomDocumentParser() = default;

// Replaces the parser's tree with the one parsed from AData. FNode points into FDocument and does
// not own its node, so any node pointer kept from an earlier load dangles after this call.
void TgmSpreadSheetXLSXReaderCustomDocumentParser::LoadDocument(const QByteArray& AData)
{
    FDocument = std::make_unique<TgmXMLDocument>();
    FDocument->LoadFromString(AData);
    // The depth check comes before any node is handed out, so that a part nested too deep is
    // reported before the element readers walk its tree.
    TgmSpreadSheetXLSXReader::CheckPartDepth(FDocumentFileName, FDocument->Deepest());
    TgmXMLNode* root = FDocument->Root();
    // Root() is the node above the top element, so its first child is what the parsers want, for
    // example a:theme or styleSheet. A part without any element falls back to the root itself,
    // which leaves FNode set and makes later lookups simply find nothing.
    FNode = root->First() ? root->First() : root;
}

// ---------------------------------------------------------------------------
// Theme

const QByteArrayView TgmSpreadSheetXLSXReaderThemeParser::SchemeColorNames[12] = {
    "lt1", "dk1", "lt2", "dk2", "accent1", "accent2", "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"};

TgmSpreadSheetXLSXReaderThemeParser::TgmSpreadSheetXLSXReaderThemeParser(TgmSpreadSheetXLSXReader& AOwner,
                                                                         const QByteArray& AFileName)
    : TgmSpreadSheetXLSXReaderCustomDocumentParser(AOwner, AFileName)
{
    LoadDocument(AOwner.ReadFile(AFileName));
}

// Loads only the relationships. FNode stays nullptr until the derived class calls LoadDocument,
// which it has to do before Execute.
TgmSpreadSheetXLSXReaderThemeParser::TgmSpreadSheetXLSXReaderThemeParser(TgmSpreadSheetXLSXReader& AOwner,
                                                                         const QByteArray& AFileName, TNoPart)
    : TgmSpreadSheetXLSXReaderCustomDocumentParser(AOwner, AFileName)
{
}

// Colours are read before the fill and line styles because the brushes of those styles resolve
// their scheme colours through the map that ReadColorScheme fills. With the order reversed, a
// style naming accent1 would be looked up in a map that does not hold this theme's colours yet.
void TgmSpreadSheetXLSXReaderThemeParser::Execute()
{
    // The lookups are chained without checks in between: a theme without a:themeElements passes
    // nullptr on to the next gmXLSXFindChild, which has to answer nullptr for it. A missing
    // section is therefore skipped without an error.
    TgmXMLNode* elements = gmXLSXFindChild(FNode, "a:themeElements");
    if (TgmXMLNode* scheme = gmXLSXFindChild(elements, "a:clrScheme"))
        ReadColorScheme(*scheme);
    // Shapes name these styles by position; the font scheme, background
    // fills and effects are not read.
    TgmXMLNode* formats = gmXLSXFindChild(elements, "a:fmtScheme");
    if (TgmXMLNode* fills = gmXLSXFindChild(formats, "a:fillStyleLst"))
        for (TgmXMLNode* child = fills->First(); child; child = child->Next())
            ReadFillStyle(*child);
    if (TgmXMLNode* lines = gmXLSXFindChild(formats, "a:lnStyleLst"))
        for (TgmXMLNode* child = lines->First(); child; child = child->Next())
            ReadLineStyle(*child);
}

// Adds one brush for each child, including a kind the brush parser leaves untouched. Skipping such
// a child would shift the styles after it, and shapes name them by position.
void TgmSpreadSheetXLSXReaderThemeParser::ReadFillStyle(const TgmXMLNode& AElement)
{
    TgmGPBrush brush;
    TgmSpreadSheetXLSXReaderBrushParser(AElement, *this, brush).Execute();
    ThemedBrushes().push_back(std::move(brush));
}

void TgmSpreadSheetXLSXReaderThemeParser::ReadLineStyle(const TgmXMLNode& AElement)
{
    // As with the fills, every child yields a pen, so a line style keeps its position in the list
    // even when little of it could be read.
    TgmGPPen pen;
    TgmSpreadSheetXLSXReaderPenParser(AElement, *this, pen).Execute();
    ThemedPens().push_back(std::move(pen));
}

// Fills two views of the same twelve colours: the list by theme index and the map by scheme name.
// Both getters are virtual, so a derived parser can direct the colours to lists of its own.
void TgmSpreadSheetXLSXReaderThemeParser::ReadColorScheme(const TgmXMLNode& AElement)
{
    QHash<QByteArray, TColor>& map = ColorMap();
    std::vector<TColor>& colors = ThemedColors();
    colors.clear();
    for (QByteArrayView name : SchemeColorNames) {
        // An entry that is missing or empty still takes its place as clDefault, after a warning.
        // Without a:accent2, index 5 holds clDefault and accent3 stays at index 6, so theme
        // indices in the file keep their meaning.
        TColor color = clDefault;
        TgmXMLNode* entry = gmXLSXFindChild(&AElement, QByteArray("a:") + name.toByteArray());
        if (entry && entry->First())
            color = ReadSchemeEntryColor(*entry->First());
        else
            FOwner.DoError(sgmErrorColorValueIsNotSpecified.Text(), ssmtWarning);
        map.insert(name.toByteArray(), color);
        colors.push_back(color);
    }
    // The aliases copy colours already read. The fixed indices are valid because the loop above
    // pushes exactly one colour for each of the twelve names, and they rely on the order of
    // SchemeColorNames: 0 is lt1, 1 is dk1, 2 is lt2, 3 is dk2.
    map.insert("bg1", colors[0]);
    map.insert("tx1", colors[1]);
    map.insert("bg2", colors[2]);
    map.insert("tx2", colors[3]);
    // phClr is the placeholder colour used inside theme styles. Here it resolves to index 4,
    // accent1, for every style, whatever colour a shape would supply in its place.
    map.insert("phClr", colors[4]);
}

namespace {

// Pairs a val of a:sysClr with the platform colour constant it selects.
struct TSystemColorName
{
    QByteArrayView Name;
    TColor Color;
};

// The system colour identifiers, named as the platform's "cl" constants.
const TSystemColorName SystemColorNames[] = {
    {"scrollBar", clScrollBar},
    {"background", clBackground},
    {"activeCaption", clActiveCaption},
    {"inactiveCaption", clInactiveCaption},
    {"menu", clMenu},
    {"window", clWindow},
    {"windowFrame", clWindowFrame},
    {"menuText", clMenuText},
    {"windowText", clWindowText},
    {"captionText", clCaptionText},
    {"activeBorder", clActiveBorder},
    {"inactiveBorder", clInactiveBorder},
    {"appWorkSpace", clAppWorkSpace},
    {"highlight", clHighlight},
    {"highlightText", clHighlightText},
    {"btnFace", clBtnFace},
    {"btnShadow", clBtnShadow},
    {"grayText", clGrayText},
    {"btnText", clBtnText},
    {"inactiveCaptionText", clInactiveCaptionText},
    {"btnHighlight", clBtnHighlight},
    {"3DDkShadow", cl3DDkShadow},
    {"3DLight", cl3DLight},
    {"infoText", clInfoText},
    {"infoBk", clInfoBk},
    {"hotLight", clHotLight},
    {"gradientActiveCaption", clGradientActiveCaption},
    {"gradientInactiveCaption", clGradientInactiveCaption},
    {"menuHighlight", clMenuHighlight},
    {"menuBar", clMenuBar},
};

} // namespace

// Turns the colour element inside a scheme entry into a colour. Every failure, be it an unknown
// system name, bad hex digits or another kind of element, ends in a warning and clDefault, so the
// caller gets a colour for each entry.
TColor TgmSpreadSheetXLSXReaderThemeParser::ReadSchemeEntryColor(const TgmXMLNode& AElement)
{
    const QByteArrayView name = AElement.Name().View();
    const QByteArrayView value = gmXLSXAttr::Value(AElement, "val");
    if (gmXMLSameText(name, "a:sysClr")) {
        // A system colour comes from the table by its val, so "windowText" gives clWindowText. The
        // lastClr attribute, the value the writing program saw, is not consulted, not even when
        // the name is unknown.
        for (const TSystemColorName& entry : SystemColorNames)
            if (gmXMLSameText(entry.Name, value))
                return entry.Color;
        FOwner.DoError(uiFormat(sgmErrorInvalidColor, {QString::fromUtf8(value)}), ssmtWarning);
        return clDefault;
    }
    if (gmXMLSameText(name, "a:srgbClr")) {
        // DecodeHexColor reports malformed text by throwing. Catching it here limits the damage to
        // this one colour; otherwise the exception would leave ReadColorScheme before the
        // remaining names and the aliases were entered.
        try {
            return TgmSpreadSheetXLSXReader::DecodeHexColor(value);
        } catch (const EgmException&) {
            FOwner.DoError(uiFormat(sgmErrorInvalidColor, {QString::fromUtf8(value)}), ssmtWarning);
            return clDefault;
        }
    }
    FOwner.DoError(sgmErrorColorValueIsNotSpecified.Text(), ssmtWarning);
    return clDefault;
}

// ---------------------------------------------------------------------------
// Styles

TgmSpreadSheetXLSXReaderStyleParser::TgmSpreadSheetXLSXReaderStyleParser(TgmSpreadSheetXLSXReader& AOwner,
                                                                         const QByteArray& AFileName)
    : TgmSpreadSheetXLSXReaderCustomDocumentParser(AOwner, AFileName)
{
    LoadDocument(AOwner.ReadFile(AFileName));
}

void TgmSpreadSheetXLSXReaderStyleParser::Execute()
{
    // The custom palette first, so that every colour read later sees it.
    if (TgmXMLNode* indexed = gmXLSXFindChild(gmXLSXFindChild(FNode, "colors"), "indexedColors"))
        for (TgmXMLNode* child = indexed->First(); child; child = child->Next()) {
            // Palette entries are colours whatever their alpha: writers
            // store black as 00000000, which elsewhere means no colour.
            const quint32 argb = TgmSpreadSheetXLSXReader::DecodeHexARGB(gmXLSXAttr::Value(*child, "rgb"));
            // The top byte is dropped and the other three are red, green and blue. "00FF8000"
            // gives uiRGB(255, 128, 0).
            FOwner.IndexedColors().push_back(uiRGB(quint8(argb >> 16), quint8(argb >> 8), quint8(argb)));
        }
    // Only remembered here, not converted: the cell style formats serve ReadCellXf as the source
    // of inherited attributes and never become styles of their own.
    FCellStyleXfs = gmXLSXFindChild(FNode, "cellStyleXfs");
    // The collections are processed as they stand in the part, and the order matters: cellXfs
    // looks up fonts, fills, borders and number formats by index or id, so those tables must be
    // filled first. The styles schema puts them in that order; it puts colors near the end, which
    // is why the palette is fetched separately above.
    FOwner.ForEachChildNode(FNode, [this](const TgmXMLNode& ANode) { ProcessStyleCollection(ANode); });
}

// Dispatches one child of the style sheet by its name. Number formats are handled apart because
// cell formats name them by id, while the other collections are named by position.
void TgmSpreadSheetXLSXReaderStyleParser::ProcessStyleCollection(const TgmXMLNode& ANode)
{
    const QByteArrayView name = gmXLSXLocalName(ANode);
    if (gmXMLSameText(name, "numFmts")) {
        for (TgmXMLNode* child = ANode.First(); child; child = child->Next()) {
            TgmSpreadSheetFormatHandle* format = ReadNumberFormat(*child);
            FOwner.FFormats.Add(format);
            // The id map is what ReadCellXf searches. When two entries share an id, the later one
            // replaces the earlier.
            FFormatById.insert(gmXLSXAttr::Int(*child, "numFmtId", -1), format);
        }
        return;
    }
    // Each collection appends its elements to the table named by position.
    using TRead = TgmHashTableItem* (TgmSpreadSheetXLSXReaderStyleParser::*)(const TgmXMLNode&);
    // One row of the dispatch table: the element name, the reader's table to append to as a
    // pointer to member, and the method that reads one child.
    struct TCollection
    {
        QByteArrayView Name;
        TgmSpreadSheetHashTableItemList TgmSpreadSheetXLSXReader::*List;
        // The readers return different handle types, and pointers to members with different return
        // types do not convert to one another. ReadItem wraps each reader in a function returning
        // the common base pointer.
        TRead Read;
    };
    static const TCollection collections[] = {
        {"fonts", &TgmSpreadSheetXLSXReader::FFonts, &TgmSpreadSheetXLSXReaderStyleParser::ReadItem<&TgmSpreadSheetXLSXReaderStyleParser::ReadFont>},
        {"fills", &TgmSpreadSheetXLSXReader::FFills, &TgmSpreadSheetXLSXReaderStyleParser::ReadItem<&TgmSpreadSheetXLSXReaderStyleParser::ReadFill>},
        {"borders", &TgmSpreadSheetXLSXReader::FBorders, &TgmSpreadSheetXLSXReaderStyleParser::ReadItem<&TgmSpreadSheetXLSXReaderStyleParser::ReadBorders>},
        {"cellXfs", &TgmSpreadSheetXLSXReader::FStyles, &TgmSpreadSheetXLSXReaderStyleParser::ReadItem<&TgmSpreadSheetXLSXReaderStyleParser::ReadCellXf>},
        {"dxfs", &TgmSpreadSheetXLSXReader::FConditionalFormattingStyles, &TgmSpreadSheetXLSXReaderStyleParser::ReadItem<&TgmSpreadSheetXLSXReaderStyleParser::ReadDxf>},
    };
    // A name that is not in the table, such as cellStyleXfs or colors, matches nothing and is
    // passed over. Add is called once for each child, even when interning gives the same handle
    // twice, because fontId, fillId and the like count the children.
    for (const TCollection& collection : collections)
        if (gmXMLSameText(name, collection.Name))
            for (TgmXMLNode* child = ANode.First(); child; child = child->Next())
                (FOwner.*collection.List).Add((this->*collection.Read)(*child));
}

// Used both for numFmts and for the numFmt inside a differential format. An entry without a code
// is taken as a reference to the built-in format of its id.
TgmSpreadSheetFormatHandle* TgmSpreadSheetXLSXReaderStyleParser::ReadNumberFormat(const TgmXMLNode& ANode)
{
    TgmSpreadSheetFormats& formats = *FOwner.SpreadSheet()->CellStyles()->Formats();
    const QString code = gmXLSXAttr::String(ANode, "formatCode");
    const qint32 id = gmXLSXAttr::Int(ANode, "numFmtId", -1);
    if (code.isEmpty())
        return formats.PredefinedFormats().GetFormatHandleByID(id);
    // A code that repeats a built-in one keeps the built-in id; any other
    // code is the file's own.
    return formats.AddFormat(code, formats.PredefinedFormats().GetIDByFormatCode(code));
}

TgmSpreadSheetFontHandle* TgmSpreadSheetXLSXReaderStyleParser::ReadFont(const TgmXMLNode& ANode)
{
    TgmSpreadSheetFonts& fonts = *FOwner.SpreadSheet()->CellStyles()->Fonts();
    std::unique_ptr<TgmSpreadSheetFontHandle> font = fonts.CreateFont();
    FOwner.ReadFont(*font, ANode);
    // AddFont takes over the new font and returns the interned handle. Only the returned pointer
    // may be used from here on, since font has been moved from; the brush, border and style
    // readers follow the same pattern.
    return fonts.AddFont(std::move(font));
}

TgmSpreadSheetBrushHandle* TgmSpreadSheetXLSXReaderStyleParser::ReadFill(const TgmXMLNode& ANode)
{
    // A fill without patternFill, such as a gradientFill, gets a freshly created brush with
    // nothing read into it. It is still returned, so the fillId values of the fills after it stay
    // right.
    if (TgmXMLNode* pattern = gmXLSXFindChild(&ANode, "patternFill"))
        return ReadPatternFill(*pattern, "none", false);
    TgmSpreadSheetBrushes& brushes = *FOwner.SpreadSheet()->CellStyles()->Brushes();
    return brushes.AddBrush(brushes.CreateBrush());
}

// Shared by cell fills and differential fills, which differ in two ways: the pattern assumed when
// patternType is absent ("none" for cells, "solid" for differential formats) and the colour that a
// solid fill paints.
TgmSpreadSheetBrushHandle* TgmSpreadSheetXLSXReaderStyleParser::ReadPatternFill(const TgmXMLNode& ANode,
                                                                              QByteArrayView ADefaultPatternType,
                                                                              bool ADifferential)
{
    TgmSpreadSheetBrushes& brushes = *FOwner.SpreadSheet()->CellStyles()->Brushes();
    std::unique_ptr<TgmSpreadSheetBrushHandle> brush = brushes.CreateBrush();
    const QByteArrayView type =
        gmXLSXAttr::Has(ANode, "patternType") ? gmXLSXAttr::Value(ANode, "patternType") : ADefaultPatternType;
    // With "none" the colour children are not looked at, and the brush stays as CreateBrush made
    // it.
    if (type != "none") {
        brush->Style = TgmSpreadSheetXLSXHelper::StringToFillStyle(type);
        // The background has to be read before the foreground, because the solid case below tests
        // and may overwrite it.
        if (TgmXMLNode* background = gmXLSXFindChild(&ANode, "bgColor"))
            brush->BackgroundColor = FOwner.ReadColor(*background);
        if (TgmXMLNode* foreground = gmXLSXFindChild(&ANode, "fgColor")) {
            brush->ForegroundColor = FOwner.ReadColor(*foreground);
            // A solid fill paints its background colour, which the file
            // stores as the foreground; a differential format's solid fill
            // stores it as the background, the foreground only when it has
            // no background.
            const bool fromBackground = ADifferential && brush->BackgroundColor != clNone;
            // Take a solid fill with a red fgColor and a blue bgColor. In a cell fill
            // fromBackground is false, so the background becomes red; in a differential fill the
            // background is already set, so it stays blue. A foreground of clNone never replaces
            // the background.
            if (brush->Style == sscfsSolid && brush->ForegroundColor != clNone && !fromBackground)
                brush->BackgroundColor = brush->ForegroundColor;
        }
    }
    return brushes.AddBrush(std::move(brush));
}

TgmSpreadSheetBordersHandle* TgmSpreadSheetXLSXReaderStyleParser::ReadBorders(const TgmXMLNode& ANode)
{
    TgmSpreadSheetBorders& table = *FOwner.SpreadSheet()->CellStyles()->Borders();
    std::unique_ptr<TgmSpreadSheetBordersHandle> borders = table.CreateBorders();
    // The position in this array is the index into BorderStyle and BorderColor, so it must match
    // the side order of the model: left 0, top 1, right 2, bottom 3. Reordering the names would
    // swap borders between sides.
    static const QByteArrayView sides[4] = {"left", "top", "right", "bottom"};
    for (int side = 0; side < 4; ++side) {
        TgmXMLNode* element = gmXLSXFindChild(&ANode, sides[side]);
        // A side without an element keeps the style and colour that CreateBorders gave it. Other
        // children, such as diagonal, are not read.
        if (!element)
            continue;
        borders->BorderStyle[side] = TgmSpreadSheetXLSXHelper::StringToBorderStyle(gmXLSXAttr::Value(*element, "style"));
        if (TgmXMLNode* color = gmXLSXFindChild(element, "color"))
            borders->BorderColor[size_t(side)] = FOwner.ReadColor(*color);
    }
    return table.AddBorders(std::move(borders));
}

namespace {

// An xf's attribute, else the one of the cell style xf it inherits from.
const TgmXMLNodeAttribute* FindAttr(const TgmXMLNode* AOwn, const TgmXMLNode* AInherited, QByteArrayView AName)
{
    // Inheritance works attribute by attribute, not element by element, and either node may be
    // nullptr. If the own alignment has only wrapText and the inherited one only horizontal, both
    // take effect.
    const TgmXMLNodeAttribute* attr = AOwn ? AOwn->Attributes().Find(AName) : nullptr;
    if (!attr && AInherited)
        attr = AInherited->Attributes().Find(AName);
    return attr;
}

qint32 AttrInt(const TgmXMLNode* AOwn, const TgmXMLNode* AInherited, QByteArrayView AName, qint32 ADefault)
{
    const TgmXMLNodeAttribute* attr = FindAttr(AOwn, AInherited, AName);
    if (!attr)
        return ADefault;
    try {
        return attr->ValueAsInteger();
    } catch (const EgmException&) {
        // A text that is no integer yields the default. The inherited attribute is not tried then,
        // because the own one was found and hides it.
        return ADefault;
    }
}

bool AttrBool(const TgmXMLNode* AOwn, const TgmXMLNode* AInherited, QByteArrayView AName, bool ADefault)
{
    const TgmXMLNodeAttribute* attr = FindAttr(AOwn, AInherited, AName);
    return attr ? TgmXMLHelper::DecodeBoolean(attr->Value().View()) : ADefault;
}

// The view points into the parsed document, so it is valid only as long as that document lives. A
// missing attribute gives an empty view, which the caller passes to the StringTo converters as it
// is.
QByteArrayView AttrText(const TgmXMLNode* AOwn, const TgmXMLNode* AInherited, QByteArrayView AName)
{
    const TgmXMLNodeAttribute* attr = FindAttr(AOwn, AInherited, AName);
    return attr ? attr->Value().View() : QByteArrayView();
}

// The alignment child unless applyAlignment says no; the protection child
// only when applyProtection says yes.
TgmXMLNode* AlignmentOf(const TgmXMLNode* AXf)
{
    // The flag is judged for each xf on its own. With applyAlignment="0" on a cell format only its
    // own child is dropped; the alignment of its cell style format can still come through as the
    // inherited one.
    if (!AXf || !gmXLSXAttr::Bool(*AXf, "applyAlignment", true))
        return nullptr;
    return gmXLSXFindChild(AXf, "alignment");
}

TgmXMLNode* ProtectionOf(const TgmXMLNode* AXf)
{
    if (!AXf || !gmXLSXAttr::Bool(*AXf, "applyProtection", false))
        return nullptr;
    return gmXLSXFindChild(AXf, "protection");
}

} // namespace

// Sets alignment, indent and rotation. Both nodes may be nullptr, in which case every attribute
// takes its default. Shrink to fit and word wrap sit on the same element but are cell states, so
// the callers read them.
void TgmSpreadSheetXLSXReaderStyleParser::ReadAlignment(TgmSpreadSheetCellStyleHandle& AStyle, const TgmXMLNode* AOwn,
                                                        const TgmXMLNode* AInherited)
{
    AStyle.SetAlignHorz(TgmSpreadSheetXLSXHelper::StringToAlignHorz(AttrText(AOwn, AInherited, "horizontal")));
    // Limits the indent to 0..250 before it is converted: -3 becomes 0 and 300 becomes 250.
    const qint32 indent = std::clamp(AttrInt(AOwn, AInherited, "indent", 0), 0, 250);
    // The model keeps the indent in pixels.
    AStyle.SetAlignHorzIndent(indent ? FOwner.ColumnWidthHelper().SpacesNumberToPixels(indent) : 0);
    AStyle.SetAlignVert(TgmSpreadSheetXLSXHelper::StringToAlignVert(AttrText(AOwn, AInherited, "vertical")));
    AStyle.SetRotation(AttrInt(AOwn, AInherited, "textRotation", 0));
}

// Builds the style of one cell format. Attributes missing on the xf are taken from the cell style
// format that xfId names, and the resource ids are then resolved against the tables filled from
// the earlier collections.
TgmSpreadSheetCellStyleHandle* TgmSpreadSheetXLSXReaderStyleParser::ReadCellXf(const TgmXMLNode& ANode)
{
    TgmSpreadSheetCellStyles& styles = *FOwner.SpreadSheet()->CellStyles();
    const TgmXMLNode* styleXf = nullptr;
    const int xfId = gmXLSXAttr::Int(ANode, "xfId", -1);
    // An xfId that is absent or outside cellStyleXfs leaves styleXf nullptr, and the format then
    // inherits nothing.
    if (FCellStyleXfs && xfId >= 0 && xfId < FCellStyleXfs->Count())
        styleXf = FCellStyleXfs->GetItem(xfId);

    // A part applies unless its apply flag (here or inherited) reads 0.
    auto resource = [&](QByteArrayView AId, QByteArrayView AApply,
                        TgmSpreadSheetHashTableItemList& ATable) -> TgmHashTableItem* {
        if (AttrInt(&ANode, styleXf, AApply, 1) == 0)
            return nullptr;
        const int index = AttrInt(&ANode, styleXf, AId, -1);
        // An index outside the table counts as no resource rather than an error. The value -1,
        // used when neither xf has the attribute, ends here too.
        return index >= 0 && index < ATable.Count() ? ATable.Items(index) : nullptr;
    };
    // The static_casts are unchecked: each id must be paired with the table that holds its handle
    // type, as ProcessStyleCollection fills them.
    auto* font = static_cast<TgmSpreadSheetFontHandle*>(resource("fontId", "applyFont", FOwner.FFonts));
    auto* fill = static_cast<TgmSpreadSheetBrushHandle*>(resource("fillId", "applyFill", FOwner.FFills));
    auto* borders = static_cast<TgmSpreadSheetBordersHandle*>(resource("borderId", "applyBorder", FOwner.FBorders));
    TgmSpreadSheetFormatHandle* format = nullptr;
    if (AttrInt(&ANode, styleXf, "applyNumberFormat", 1) != 0) {
        const int id = AttrInt(&ANode, styleXf, "numFmtId", -1);
        // Formats declared in the file win over built-in ones with the same id. The hash gives
        // nullptr for an id numFmts did not declare, and only then is the predefined table asked.
        format = FFormatById.value(id);
        if (!format)
            format = styles.Formats()->PredefinedFormats().GetFormatHandleByID(id);
    }
    // Unlike fill, borders and format, a missing font is replaced by the file's first one. For
    // example, a cell format with fontId 3 whose parent has applyFont="0" gets nullptr from
    // resource, and therefore font 0.
    if (!font && FOwner.FFonts.Count() > 0)
        font = static_cast<TgmSpreadSheetFontHandle*>(FOwner.FFonts.Items(0));
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style = styles.CreateStyle(font, format, fill, borders);

    const TgmXMLNode* alignment = AlignmentOf(&ANode);
    const TgmXMLNode* inheritedAlignment = AlignmentOf(styleXf);
    ReadAlignment(*style, alignment, inheritedAlignment);
    const TgmXMLNode* protection = ProtectionOf(&ANode);
    const TgmXMLNode* inheritedProtection = ProtectionOf(styleXf);
    TgmSpreadSheetCellStates states;
    if (AttrBool(alignment, inheritedAlignment, "shrinkToFit", false))
        states.Include(csShrinkToFit);
    if (AttrBool(alignment, inheritedAlignment, "wrapText", false))
        states.Include(csWordWrap);
    // Locked is the default, so a cell format without a protection element that applies gets
    // csLocked. Only an explicit locked="0" that applies clears it.
    if (AttrBool(protection, inheritedProtection, "locked", true))
        states.Include(csLocked);
    if (AttrBool(protection, inheritedProtection, "hidden", false))
        states.Include(csHidden);
    style->SetStates(states);
    return styles.AddStyle(std::move(style));
}

// Builds the style of one differential format, whose fill, border, number format and font are
// child elements rather than indices into tables. A part it lacks goes to CreateStyle as nullptr,
// and there is no fallback to the first font as in ReadCellXf.
TgmSpreadSheetCellStyleHandle* TgmSpreadSheetXLSXReaderStyleParser::ReadDxf(const TgmXMLNode& ANode)
{
    TgmSpreadSheetCellStyles& styles = *FOwner.SpreadSheet()->CellStyles();
    TgmSpreadSheetBrushHandle* fill = nullptr;
    if (TgmXMLNode* pattern = gmXLSXFindChild(gmXLSXFindChild(&ANode, "fill"), "patternFill"))
        fill = ReadPatternFill(*pattern, "solid", true);
    TgmXMLNode* element = gmXLSXFindChild(&ANode, "border");
    TgmSpreadSheetBordersHandle* borders = element ? ReadBorders(*element) : nullptr;
    element = gmXLSXFindChild(&ANode, "numFmt");
    TgmSpreadSheetFormatHandle* format = element ? ReadNumberFormat(*element) : nullptr;
    element = gmXLSXFindChild(&ANode, "font");
    TgmSpreadSheetFontHandle* font = element ? ReadFont(*element) : nullptr;
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style = styles.CreateStyle(font, format, fill, borders);
    // States and alignment are touched only when the element exists; otherwise they stay as
    // CreateStyle set them. There is no cell style format to inherit from, hence the nullptr
    // passed to ReadAlignment, and protection is not read.
    if (TgmXMLNode* alignment = gmXLSXFindChild(&ANode, "alignment")) {
        TgmSpreadSheetCellStates states;
        if (gmXLSXAttr::Bool(*alignment, "shrinkToFit", false))
            states.Include(csShrinkToFit);
        if (gmXLSXAttr::Bool(*alignment, "wrapText", false))
            states.Include(csWordWrap);
        style->SetStates(states);
        ReadAlignment(*style, alignment, nullptr);
    }
    return styles.AddStyle(std::move(style));
}
