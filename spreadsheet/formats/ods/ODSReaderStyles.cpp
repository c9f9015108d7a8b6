// Styles: cell styles into interned handles, column, row and sheet styles
// into the reader's repositories, number styles into format codes.

#include "platform/Localizer.h"
#include "spreadsheet/formats/ods/ODSReader.h"

#include "spreadsheet/formats/ods/ODSHelper.h"
#include "spreadsheet/formats/ods/ODSXml.h"
#include "spreadsheet/formats/ods/ODSMessages.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlNode.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"

namespace {

// A border value "0.74pt solid #000000" into a side of the borders.
void ReadBorder(TgmSpreadSheetBordersHandle& ABorders, int ASide, QByteArrayView AValue)
{
    // An empty value still splits into one empty word, so the test on words[0] is the one that
    // catches it; the side then keeps what it had.
    const QList<QByteArray> words = AValue.toByteArray().simplified().split(' ');
    if (words.isEmpty() || words[0].isEmpty())
        return;
    // The first word is the width and the second the line style, and both are needed to choose a
    // border style. A lone word such as "none" goes in with an empty second part.
    ABorders.BorderStyle[ASide] = words.size() == 1
                                      ? TgmSpreadSheetODSHelper::StringToBorderStyle(words[0], QByteArrayView())
                                      : TgmSpreadSheetODSHelper::StringToBorderStyle(words[0], words[1]);
    // With fewer than three words the side's colour stays as it was, which may be one copied from
    // the parent style.
    if (words.size() > 2)
        ABorders.BorderColor[size_t(ASide)] = TgmSpreadSheetODSHelper::StringToColor(words[2]);
}

// Named colours of number-format codes.
QString ColorSection(QByteArrayView AColor)
{
    static constexpr struct
    {
        QByteArrayView Code;
        QStringView Name;
    } colors[] = {{"#000000", u"[Black]"}, {"#ffffff", u"[White]"},  {"#ff0000", u"[Red]"},  {"#00ff00", u"[Green]"},
                  {"#0000ff", u"[Blue]"},  {"#ffff00", u"[Yellow]"}, {"#ff00ff", u"[Magenta]"}, {"#00ffff", u"[Cyan]"}};
    // Lower case first, so that "#FF0000" matches the table and gives "[Red]". A colour outside
    // the eight gives an empty string, and the format code then goes without a colour section.
    const QByteArray code = AColor.toByteArray().toLower();
    for (const auto& entry : colors)
        if (code == entry.Code)
            return entry.Name.toString();
    return QString();
}

bool IsLong(const TgmXMLNode& ANode)
{
    return gmODSAttr(ANode, "number:style") == "long";
}

// Reads a count or an angle held within 0 and AMax; text that does not parse gives 0. The clamp
// works on the 64-bit value before the cast, so a huge number becomes AMax instead of wrapping.
int IntAttr(const TgmXMLNode& ANode, QByteArrayView AName, int AMax)
{
    qint64 value = 0;
    if (!TgmSpreadSheetODSHelper::TryStrToInt64(gmODSAttr(ANode, AName), value))
        return 0;
    return int(std::clamp<qint64>(value, 0, AMax));
}

// The digits of a number element: "#,##0.00", "000", "0.###".
QString NumberCode(const TgmXMLNode& ANode)
{
    // The codes the workbook renders hold at most 30 digits a side.
    constexpr int maxDigits = 30;
    const int integers = IntAttr(ANode, "number:min-integer-digits", maxDigits);
    const int decimals = IntAttr(ANode, "number:decimal-places", maxDigits);
    // Without the attribute all decimals are required. The cap at decimals keeps the count of
    // optional digits below from going negative.
    const int minDecimals = gmODSHasAttr(ANode, "number:min-decimal-places")
                                ? std::min(IntAttr(ANode, "number:min-decimal-places", maxDigits), decimals)
                                : decimals;
    QString code;
    if (TgmXMLHelper::DecodeBoolean(gmODSAttr(ANode, "number:grouping"))) {
        // At least "#,##0": the separator stands before the last three.
        const int shown = std::max(integers, 1);
        // One required digit gives "###0" and then "#,##0"; five give "00000" and then "00,000".
        // The padding to four characters guarantees that something stands before the separator.
        code = QString(std::max(4 - shown, 0), u'#') + QString(shown, u'0');
        code.insert(code.size() - 3, u',');
    } else {
        // No required integer digit gives "#", so that the code never starts as an empty string.
        code = integers == 0 ? QStringLiteral("#") : QString(integers, u'0');
    }
    // Required decimals are written as "0" and the optional rest as "#": three decimals with a
    // minimum of one give ".0##".
    if (decimals > 0)
        code += u'.' + QString(minDecimals, u'0') + QString(decimals - minDecimals, u'#');
    return code;
}

} // namespace

// ---------------------------------------------------------------------------
// Style elements

void TgmSpreadSheetODSReaderStyleParser::ReadStyle(const TgmXMLNode& ANode)
{
    const QByteArray name = gmODSAttr(ANode, "style:name").toByteArray();
    // The repositories below are keyed by name, so an unnamed style is left out altogether.
    if (name.isEmpty())
        return;
    // One element can enter several repositories under the same name, and each Add reports for
    // itself whether the name was new. A taken name gives a warning and reading goes on.
    auto warnTaken = [&](bool AFresh) {
        if (!AFresh)
            FOwner.DoError(uiFormat(sgmODSWarningDuplicateStyle, {QString::fromUtf8(name)}), ssmtWarning);
    };
    if (const TgmXMLNode* column = gmODSChild(&ANode, "style:table-column-properties"))
        warnTaken(FOwner.ColumnStyles().Add(
            name, {TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(*column, "style:column-width"))}));
    if (const TgmXMLNode* row = gmODSChild(&ANode, "style:table-row-properties"))
        warnTaken(FOwner.RowStyles().Add(
            name, {TgmXMLHelper::DecodeBoolean(gmODSAttr(*row, "style:use-optimal-row-height")),
                   TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(*row, "style:row-height"))}));
    // A sheet is shown unless table:display says otherwise, hence the test for a missing
    // attribute. The master page name stands on the style element itself, not on its table
    // properties.
    if (const TgmXMLNode* table = gmODSChild(&ANode, "style:table-properties"))
        warnTaken(FOwner.TableStyles().Add(
            name, {!gmODSHasAttr(*table, "table:display") || TgmXMLHelper::DecodeBoolean(gmODSAttr(*table, "table:display")),
                   gmODSAttr(ANode, "style:master-page-name").toByteArray()}));
    if (const TgmXMLNode* graphic = gmODSChild(&ANode, "style:graphic-properties"))
        warnTaken(FOwner.GraphicStyles().Add(name, ReadGraphicStyle(*graphic)));
    if (const TgmXMLNode* paragraph = gmODSChild(&ANode, "style:paragraph-properties"))
        warnTaken(FOwner.ParagraphStyles().Add(
            name, {TgmSpreadSheetODSHelper::StringToAlignHorz(gmODSAttr(*paragraph, "fo:text-align"))}));
    // The parent and the number format are looked up among those read so far, so both must be read
    // before the style that names them.
    if (TgmSpreadSheetCellStyleHandle* style = CreateCellStyle(ANode)) {
        warnTaken(FOwner.Styles().Add(name, gmODSAttr(ANode, "style:display-name").toByteArray(), style));
        // A style's own number style decides whether it is boolean; without one it takes after its
        // parent. A child of a boolean style that names a non-boolean number style is therefore
        // not added.
        const bool ownFormat = gmODSHasAttr(ANode, "style:data-style-name");
        if (ownFormat ? FOwner.BooleanDataStyles().contains(gmODSAttr(ANode, "style:data-style-name").toByteArray())
                      : FOwner.BooleanCellStyles().contains(gmODSAttr(ANode, "style:parent-style-name").toByteArray()))
            FOwner.BooleanCellStyles().insert(name);
        ReadStyleMaps(ANode, name);
    }
}

// Gathers the conditional styles in document order. The style to apply is kept by name and not
// looked up here, so it may be defined later. The list is handed on even when empty.
void TgmSpreadSheetODSReaderStyleParser::ReadStyleMaps(const TgmXMLNode& ANode, const QByteArray& AName)
{
    std::vector<TgmSpreadSheetODSStyleMap> maps;
    for (const TgmXMLNode* child = ANode.First(); child; child = child->Next())
        if (child->Name().View() == "style:map")
            maps.push_back({QString::fromUtf8(gmODSAttr(*child, "style:condition")),
                            gmODSAttr(*child, "style:apply-style-name").toByteArray(),
                            QString::fromUtf8(gmODSAttr(*child, "style:base-cell-address"))});
    FOwner.AddStyleMaps(AName, std::move(maps));
}

// Builds the style in layers: the parent's values first, then the number format, cell, text and
// paragraph properties over them. Assign has to come first because it would overwrite what the
// element sets itself. Returns null when there is nothing to make a cell style of.
TgmSpreadSheetCellStyleHandle* TgmSpreadSheetODSReaderStyleParser::CreateCellStyle(const TgmXMLNode& ANode)
{
    const TgmXMLNode* cell = gmODSChild(&ANode, "style:table-cell-properties");
    const TgmXMLNode* text = gmODSChild(&ANode, "style:text-properties");
    const TgmXMLNode* paragraph = gmODSChild(&ANode, "style:paragraph-properties");
    TgmSpreadSheetCellStyleHandle* parent = FOwner.Styles().Find(gmODSAttr(ANode, "style:parent-style-name"));
    // The contains test comes before [] because [] would add an empty format for an unknown name.
    // A null format leaves the parent's number format in place. The pointer goes into the table
    // itself, so nothing may be added to the table before it is used.
    const QString* format = FOwner.DataFormats().contains(gmODSAttr(ANode, "style:data-style-name").toByteArray())
                                ? &FOwner.DataFormats()[gmODSAttr(ANode, "style:data-style-name").toByteArray()]
                                : nullptr;
    // Column, row and sheet styles and styles of nothing make no cell style.
    if (!cell && !text && !paragraph && !parent && !format && gmODSAttr(ANode, "style:family") != "table-cell")
        return nullptr;
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style = FOwner.CreateTempCellStyle(nullptr, nullptr, nullptr, nullptr);
    if (parent)
        style->Assign(*parent);
    if (format)
        style->SetDataFormat(FOwner.AddNumberFormat(*format, -1));
    if (cell)
        ReadCellProperties(*style, *cell);
    // The name goes along because the raw properties are stored under it for SpanFont. Styles of
    // other families that have text properties pass through here as well.
    if (text)
        ReadTextProperties(*style, *text, gmODSAttr(ANode, "style:name").toByteArray());
    if (paragraph) {
        // Alignment and indent are set only when written, so that a missing attribute keeps the
        // parent's value instead of resetting it.
        if (gmODSHasAttr(*paragraph, "fo:text-align"))
            style->SetAlignHorz(TgmSpreadSheetODSHelper::StringToAlignHorz(gmODSAttr(*paragraph, "fo:text-align")));
        if (gmODSHasAttr(*paragraph, "fo:margin-left"))
            style->SetAlignHorzIndent(TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(*paragraph, "fo:margin-left")));
    }
    // Ownership passes to the owner here; from now on the returned handle is the one to use, not
    // the temporary.
    return FOwner.AddCellStyle(std::move(style));
}

void TgmSpreadSheetODSReaderStyleParser::ReadCellProperties(TgmSpreadSheetCellStyleHandle& AStyle,
                                                            const TgmXMLNode& ANode)
{
    if (gmODSHasAttr(ANode, "fo:background-color")) {
        // Handles are interned and may be shared between styles, so the current brush is copied
        // into a temporary, changed there and interned again. Changing it in place would recolour
        // other styles. Borders and fonts below follow the same pattern.
        std::unique_ptr<TgmSpreadSheetBrushHandle> brush = FOwner.CreateTempBrush();
        if (AStyle.Brush())
            brush->Assign(*AStyle.Brush());
        // Any pattern copied from the parent gives way to a solid fill; the brush fields not set
        // here stay.
        brush->Style = sscfsSolid;
        brush->BackgroundColor = TgmSpreadSheetODSHelper::StringToColor(gmODSAttr(ANode, "fo:background-color"));
        AStyle.SetBrush(FOwner.AddBrush(std::move(brush)));
    }
    // Sides the element names replace those of the parent; the others stay.
    static const QByteArrayView sides[4] = {"fo:border-left", "fo:border-top", "fo:border-right", "fo:border-bottom"};
    const bool all = gmODSHasAttr(ANode, "fo:border");
    bool any = all;
    for (QByteArrayView side : sides)
        any = any || gmODSHasAttr(ANode, side);
    if (any) {
        std::unique_ptr<TgmSpreadSheetBordersHandle> borders = FOwner.CreateTempBorders();
        if (AStyle.Borders())
            borders->Assign(*AStyle.Borders());
        // The common border is applied before the side's own, so that the specific one wins. With
        // fo:border "0.74pt solid #000000" and fo:border-top "none", three sides get the line,
        // while the top takes the style for "none" and keeps the black colour, since "none"
        // carries no third word.
        for (int side = 0; side < 4; ++side) {
            if (all)
                ReadBorder(*borders, side, gmODSAttr(ANode, "fo:border"));
            if (gmODSHasAttr(ANode, sides[side]))
                ReadBorder(*borders, side, gmODSAttr(ANode, sides[side]));
        }
        AStyle.SetBorders(FOwner.AddBorders(std::move(borders)));
    }
    if (gmODSHasAttr(ANode, "style:vertical-align"))
        AStyle.SetAlignVert(TgmSpreadSheetODSHelper::StringToAlignVert(gmODSAttr(ANode, "style:vertical-align")));
    // The flags are changed in a local set and written back once below. A flag whose attribute is
    // missing keeps the inherited value.
    TgmSpreadSheetCellStates states = AStyle.States();
    if (gmODSHasAttr(ANode, "style:shrink-to-fit")) {
        if (TgmXMLHelper::DecodeBoolean(gmODSAttr(ANode, "style:shrink-to-fit")))
            states.Include(csShrinkToFit);
        else
            states.Exclude(csShrinkToFit);
    }
    // Any value other than "wrap" switches wrapping off, even when the parent had it on.
    if (gmODSHasAttr(ANode, "fo:wrap-option")) {
        if (gmODSAttr(ANode, "fo:wrap-option") == "wrap")
            states.Include(csWordWrap);
        else
            states.Exclude(csWordWrap);
    }
    // This attribute replaces both flags together, so both are cleared before its words are looked
    // for. "hidden-and-protected" sets both, "protected" sets csLocked alone and "none" leaves
    // both off.
    if (gmODSHasAttr(ANode, "style:cell-protect")) {
        const QByteArrayView protect = gmODSAttr(ANode, "style:cell-protect");
        states.Exclude(csLocked);
        states.Exclude(csHidden);
        if (protect.contains("protected"))
            states.Include(csLocked);
        if (protect.contains("hidden") || protect.contains("formula-hidden"))
            states.Include(csHidden);
    }
    AStyle.SetStates(states);
    // The angle is held within 0 and 360, and text that does not parse gives 0.
    if (gmODSHasAttr(ANode, "style:rotation-angle"))
        AStyle.SetRotation(IntAttr(ANode, "style:rotation-angle", 360));
}

void TgmSpreadSheetODSReaderStyleParser::ReadTextProperties(TgmSpreadSheetCellStyleHandle& AStyle,
                                                            const TgmXMLNode& ANode, const QByteArray& AName)
{
    // Attributes are kept as raw text under their qualified names, the form ApplyTextProperties
    // looks them up in.
    TgmSpreadSheetODSTextProperties properties;
    for (const TgmXMLNodeAttribute* attr = ANode.Attributes().First(); attr; attr = attr->Next())
        properties.insert(attr->Name().View().toByteArray(), attr->Value().View().toByteArray());
    // The parent's font, with what the element says of its own.
    std::unique_ptr<TgmSpreadSheetFontHandle> font = FOwner.CreateTempFont();
    if (AStyle.Font())
        font->Assign(*AStyle.Font());
    TgmSpreadSheetODSReader::ApplyTextProperties(*font, properties);
    AStyle.SetFont(FOwner.AddFont(std::move(font)));
    // SpanFont later applies these same properties over other base fonts, which the finished font
    // could not serve for, as it already holds this style's inherited values. The move comes last
    // because the properties are still needed for the font above.
    FOwner.TextProperties().insert(AName, std::move(properties));
}

void TgmSpreadSheetODSReader::ApplyTextProperties(TgmSpreadSheetFontHandle& AFont,
                                                  const TgmSpreadSheetODSTextProperties& AProperties)
{
    // Returns false and leaves AValue alone when the property is missing, so each field of the
    // font changes only for a property that is present. The key wraps the literal without copying
    // it, which is enough for the length of the lookup.
    auto value = [&](const char* AName, QByteArray& AValue) {
        const auto it = AProperties.constFind(QByteArray::fromRawData(AName, qsizetype(qstrlen(AName))));
        if (it == AProperties.cend())
            return false;
        AValue = *it;
        return true;
    };
    QByteArray text;
    if (value("fo:color", text))
        AFont.Color = TgmSpreadSheetODSHelper::StringToColor(text);
    if (value("fo:font-size", text))
        AFont.Size = TgmSpreadSheetODSHelper::StringToFontSize(text);
    if (value("style:font-name", text))
        AFont.Name = QString::fromUtf8(text);
    // Read after style:font-name, so the family wins when both are present. Quotes around the name
    // are removed: "'Liberation Sans'" gives Liberation Sans.
    if (value("fo:font-family", text))
        AFont.Name = QString::fromUtf8(text).remove(u'\'');
    if (value("style:font-pitch", text))
        AFont.Pitch = text == "fixed" ? fpFixed : text == "variable" ? fpVariable : fpDefault;
    // A flag has three outcomes: a missing property keeps the base font's flag, a matching value
    // sets it and any other value clears it. So "normal" for fo:font-style takes the italic off a
    // span in an italic cell.
    auto flag = [&](const char* AName, TuiFontStyle AStyleFlag, auto APredicate) {
        QByteArray flagValue;
        if (!value(AName, flagValue))
            return;
        if (APredicate(flagValue))
            AFont.Style.Include(AStyleFlag);
        else
            AFont.Style.Exclude(AStyleFlag);
    };
    flag("fo:font-style", fsItalic, [](QByteArrayView AValue) { return AValue == "italic" || AValue == "oblique"; });
    // Every line style but "none" counts as a plain underline; the kind of line is not kept.
    // Strike-out works the same way.
    flag("style:text-underline-style", fsUnderline, [](QByteArrayView AValue) { return AValue != "none"; });
    flag("style:text-line-through-style", fsStrikeOut, [](QByteArrayView AValue) { return AValue != "none"; });
    flag("fo:font-weight", fsBold, [](QByteArrayView AValue) { return TgmSpreadSheetODSHelper::IsBoldFontStyle(AValue); });
}

TgmSpreadSheetFontHandle* TgmSpreadSheetODSReader::SpanFont(QByteArrayView AStyleName, TgmSpreadSheetFontHandle* ABase)
{
    // A style without stored text properties changes nothing: the caller gets its own base font
    // back, which may be null.
    const auto properties = FTextProperties.constFind(AStyleName.toByteArray());
    if (properties == FTextProperties.cend())
        return ABase;
    // A span's properties apply over the font of the cell around it.
    if (!ABase)
        if (TgmSpreadSheetCellStyleHandle* standard = FStyles.Find("Default"))
            ABase = standard->Font();
    // The result depends on both the base font and the style, so the key holds both: one span
    // style over two cell fonts gives two entries. It is made after the fallback, so a null base
    // and the font of "Default" share an entry. The base counts by its address, not its contents.
    const QPair<quintptr, QByteArray> key(quintptr(ABase), properties.key());
    if (TgmSpreadSheetFontHandle* known = FSpanFontIndex.value(key))
        return known;
    std::unique_ptr<TgmSpreadSheetFontHandle> font = CreateTempFont();
    // The base can still be null here when there is no "Default" style or it has no font; the
    // properties then apply to a fresh font.
    if (ABase)
        font->Assign(*ABase);
    ApplyTextProperties(*font, *properties);
    TgmSpreadSheetFontHandle* interned = AddFont(std::move(font));
    FSpanFonts.Add(interned);
    FSpanFontIndex.insert(key, interned);
    return interned;
}

// ---------------------------------------------------------------------------
// Number styles

void TgmSpreadSheetODSReaderStyleParser::ReadNumberStyle(const TgmXMLNode& ANode)
{
    // An empty code means that nothing could be converted. The style is then not recorded, and a
    // cell style naming it finds no format.
    QString code = TgmSpreadSheetODSReaderDataFormatConverter::Convert(ANode);
    if (code.isEmpty())
        return;
    // Conditions give the sections of the code: positive, negative, zero.
    QHash<QByteArray, QString> mapped;
    for (const TgmXMLNode* child = ANode.First(); child; child = child->Next())
        if (child->Name().View() == "style:map") {
            // Blanks and case are evened out so that "value() >= 0" matches the keys tested below.
            const QByteArray condition = gmODSAttr(*child, "style:condition").toByteArray().toLower().replace(" ", "");
            // Formats for the conditions must already be in the table; a map naming an unknown
            // style is dropped.
            const auto it = FOwner.DataFormats().constFind(gmODSAttr(*child, "style:apply-style-name").toByteArray());
            if (it != FOwner.DataFormats().cend())
                mapped.insert(condition, *it);
        }
    // The style's own code serves the numbers its conditions leave over, and its place follows
    // from that. With ">0" and "<0" mapped it becomes the third, zero section; with ">0" and "=0"
    // the second, negative one. Pairs are tested before single conditions, which would otherwise
    // match first and lose a section. For "<=0" the mapped code is written twice, as it covers
    // both negative and zero. Conditions that fit no branch leave the code as it is.
    if (mapped.contains("value()>=0"))
        code = mapped["value()>=0"] + u';' + code;
    else if (mapped.contains("value()>0") && mapped.contains("value()<0"))
        code = mapped["value()>0"] + u';' + mapped["value()<0"] + u';' + code;
    else if (mapped.contains("value()>0") && mapped.contains("value()=0"))
        code = mapped["value()>0"] + u';' + code + u';' + mapped["value()=0"];
    else if (mapped.contains("value()<0") && mapped.contains("value()=0"))
        code = code + u';' + mapped["value()<0"] + u';' + mapped["value()=0"];
    else if (mapped.contains("value()>0"))
        code = mapped["value()>0"] + u';' + code;
    else if (mapped.contains("value()<0"))
        code = code + u';' + mapped["value()<0"];
    else if (mapped.contains("value()<=0"))
        code = code + u';' + mapped["value()<=0"] + u';' + mapped["value()<=0"];
    const QByteArray name = gmODSAttr(ANode, "style:name").toByteArray();
    if (FOwner.DataFormats().contains(name))
        FOwner.DoError(uiFormat(sgmODSWarningDuplicateStyle, {QString::fromUtf8(name)}), ssmtWarning);
    // A second style of the same name replaces the first after the warning.
    FOwner.DataFormats().insert(name, code);
    // ReadStyle consults this set to tell boolean cell styles, as the format code alone does not
    // show it.
    if (ANode.Name().View() == "number:boolean-style")
        FOwner.BooleanDataStyles().insert(name);
}

QString TgmSpreadSheetODSReaderDataFormatConverter::Literal(const QString& AText, bool APercentStyle)
{
    // Characters a code shows as they stand; anything else is quoted, so
    // that " days" or "kg" never reads as format characters.
    static const QString plain = QStringLiteral(" $-+/():");
    QString result;
    QString quoted;
    // Ends the current quoted run, if there is one. It has to run before anything is written
    // outside quotes, or the characters would change order. " kg" becomes a bare blank followed by
    // "kg" in quotes.
    auto flush = [&] {
        if (!quoted.isEmpty())
            result += u'"' + quoted + u'"';
        quoted.clear();
    };
    for (QChar c : AText) {
        // A percent sign stands bare only in a percentage style; in a format code a bare one
        // multiplies the value by 100, so elsewhere it is quoted as text.
        if (plain.contains(c) || (APercentStyle && c == u'%')) {
            flush();
            result += c;
        } else if (c == u'"') {
            // A quote inside a quoted run would end it, so the run is closed first and the quote
            // is written with a backslash.
            flush();
            result += QStringLiteral("\\\"");
        } else {
            quoted += c;
        }
    }
    flush();
    return result;
}

QString TgmSpreadSheetODSReaderDataFormatConverter::Convert(const TgmXMLNode& ANode)
{
    const QByteArrayView kind = ANode.Name().View();
    const bool percent = kind == "number:percentage-style";
    QString code;
    QString color;
    // Each child adds its piece in document order, so the order of the elements is the order of
    // the code. Elements not named here add nothing.
    for (const TgmXMLNode* child = ANode.First(); child; child = child->Next()) {
        const QByteArrayView name = child->Name().View();
        if (name == "number:number") {
            code += NumberCode(*child);
        } else if (name == "number:scientific-number") {
            // The exponent has at least two digits: two decimals, one integer digit and a minimum
            // exponent of one give "0.00E+00".
            code += NumberCode(*child) + QStringLiteral("E+") +
                    QString(std::max(IntAttr(*child, "number:min-exponent-digits", 5), 2), u'0');
        } else if (name == "number:fraction") {
            const int digits = std::max(IntAttr(*child, "number:min-denominator-digits", 5), 1);
            code += (IntAttr(*child, "number:min-integer-digits", 30) > 0 ? QStringLiteral("# ") : QString()) +
                    QString(digits, u'?') + u'/' + QString(digits, u'?');
        } else if (name == "number:text" || name == "number:currency-symbol") {
            code += Literal(child->Text().ToString(), percent);
        } else if (name == "number:text-content") {
            code += u'@';
        } else if (name == "number:day") {
            code += IsLong(*child) ? QStringLiteral("dd") : QStringLiteral("d");
        } else if (name == "number:day-of-week") {
            code += IsLong(*child) ? QStringLiteral("dddd") : QStringLiteral("ddd");
        } else if (name == "number:month") {
            const bool textual = TgmXMLHelper::DecodeBoolean(gmODSAttr(*child, "number:textual"));
            code += textual ? (IsLong(*child) ? QStringLiteral("mmmm") : QStringLiteral("mmm"))
                            : (IsLong(*child) ? QStringLiteral("mm") : QStringLiteral("m"));
        } else if (name == "number:year") {
            code += IsLong(*child) ? QStringLiteral("yyyy") : QStringLiteral("yy");
        } else if (name == "number:hours") {
            // The overflow setting is an attribute of the style, not of the hours element. When it
            // is false, long hours become "[hh]"; when it is missing they stay "hh".
            const QString hours = IsLong(*child) ? QStringLiteral("hh") : QStringLiteral("h");
            // A duration counts its hours past a day.
            code += gmODSHasAttr(ANode, "number:truncate-on-overflow") &&
                            !TgmXMLHelper::DecodeBoolean(gmODSAttr(ANode, "number:truncate-on-overflow"))
                        ? u'[' + hours + u']'
                        : hours;
        } else if (name == "number:minutes") {
            // Minutes use the same letters as months; a format code tells them apart by the hours
            // or seconds next to them.
            code += IsLong(*child) ? QStringLiteral("mm") : QStringLiteral("m");
        } else if (name == "number:seconds") {
            code += IsLong(*child) ? QStringLiteral("ss") : QStringLiteral("s");
            // The fraction belongs to the seconds: three decimals give "ss.000".
            const int decimals = IntAttr(*child, "number:decimal-places", 9);
            if (decimals > 0)
                code += u'.' + QString(decimals, u'0');
        } else if (name == "number:am-pm") {
            code += QStringLiteral("AM/PM");
        } else if (name == "style:text-properties") {
            // The colour is held back because its section must open the code, wherever the element
            // stands. The last such element counts.
            color = ColorSection(gmODSAttr(*child, "fo:color"));
        }
    }
    // Gives a boolean style without other content a code, so that ReadNumberStyle does not drop it
    // as empty before marking it boolean.
    if (code.isEmpty() && kind == "number:boolean-style")
        code = QStringLiteral("General");
    // A colour alone is no format: the result stays empty so that the caller still sees that there
    // was nothing to convert.
    return code.isEmpty() ? code : color + code;
}
