// styles.xml: custom number formats, fonts, fills, borders, the one cell
// style format, the cell formats the worksheets collected and the
// differential formats of conditional formatting. Every colour is written as
// an explicit RGB value: no theme is written.

#include "spreadsheet/formats/xlsx/XLSXWriterBuilders.h"

#include "spreadsheet/formats/xlsx/XLSXTags.h"
#include "spreadsheet/formats/xml/XmlWriter.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/model/SpreadSheet.h"

namespace {

const QString kCount = QStringLiteral("count");
const QString kVal = QStringLiteral("val");

// Used for font properties that carry a value, as opposed to the on/off styles: the element stays
// empty and the value sits in its val attribute. A size of 11 becomes an sz element with val 11.
void WriteValElement(TgmXmlWriter& AWriter, const QString& AName, const QString& AValue)
{
    AWriter.WriteStartElement(AName);
    AWriter.WriteAttributeString(kVal, QStringView(AValue));
    AWriter.WriteEndElement();
}

// A solid brush without a colour paints nothing: such a fill is "none".
bool IsEmptyFill(const TgmSpreadSheetBrushHandle& ABrush)
{
    // Both special colours count as having no colour. Only a solid brush is tested, because a
    // patterned brush without a background colour still has a pattern to show and must keep its
    // patternType in WriteFill.
    return ABrush.Style == sscfsSolid && (ABrush.BackgroundColor == clNone || ABrush.BackgroundColor == clDefault);
}

} // namespace

QByteArrayView TgmSpreadSheetXLSXWriterStylesBuilder::GetRelationshipType() const
{
    return gmXLSX::RelsStyles;
}

QByteArrayView TgmSpreadSheetXLSXWriterStylesBuilder::GetContentType() const
{
    return gmXLSX::ContentTypeStyles;
}

// Writes one colour element under the given name, or nothing at all for clNone and clDefault.
// WriteFont, WriteFill and WriteBorders therefore pass their colours without testing them first,
// and a missing element leaves the choice of colour to the reading program.
void TgmSpreadSheetXLSXWriterStylesBuilder::WriteColor(TgmXmlWriter& AWriter, const QString& AName, TColor AColor)
{
    if (AColor == clNone || AColor == clDefault)
        return;
    const TColor rgb = uiColorToRGB(AColor);
    // The value is packed as alpha, red, green, blue, with alpha fixed at FF. Red 255, green 128
    // and blue 0 give FFFF8000. The fixed alpha also keeps the hexadecimal text at eight digits,
    // so no padding with zeros is needed even for black, which is FF000000.
    const quint32 argb = 0xFF000000u | quint32(uiGetRValue(rgb)) << 16 | quint32(uiGetGValue(rgb)) << 8 |
                         quint32(uiGetBValue(rgb));
    AWriter.WriteStartElement(AName);
    AWriter.WriteAttributeString(QStringLiteral("rgb"), QStringView(QString::number(argb, 16).toUpper()));
    AWriter.WriteEndElement();
}

// Serves two places whose markup differs only in element names: the font table here uses "font"
// with "name", while the rich-text runs of the shared strings use "rPr" with "rFont". A change to
// the properties written below thus affects both parts of the file.
void TgmSpreadSheetXLSXWriterStylesBuilder::WriteFont(TgmXmlWriter& AWriter, const QString& AName,
                                                      const TgmSpreadSheetFontHandle& AFont,
                                                      const QString& AFontNameElement)
{
    AWriter.WriteStartElement(AName);
    WriteColor(AWriter, QStringLiteral("color"), AFont.Color);
    if (AFont.Script != fsNone)
        WriteValElement(AWriter, QStringLiteral("vertAlign"),
                        AFont.Script == fsSuperscript ? QStringLiteral("superscript") : QStringLiteral("subscript"));
    WriteValElement(AWriter, QStringLiteral("sz"), QString::number(AFont.Size));
    WriteValElement(AWriter, AFontNameElement, AFont.Name);
    WriteValElement(AWriter, QStringLiteral("charset"), QString::number(AFont.Charset));
    const std::pair<TuiFontStyle, const char16_t*> styles[] = {
        {fsBold, u"b"}, {fsItalic, u"i"}, {fsUnderline, u"u"}, {fsStrikeOut, u"strike"}};
    // These elements act as switches: being present without a value means on. A style the font
    // lacks must therefore leave no element behind.
    for (const auto& [style, name] : styles)
        if (AFont.Style.Contains(style)) {
            AWriter.WriteStartElement(QString::fromUtf16(name));
            AWriter.WriteEndElement();
        }
    AWriter.WriteEndElement();
}

// Gathers the borders, fills, fonts and custom formats that the collected cell styles use into
// their lists. It has to run before anything is written: the tables state their counts up front,
// and WriteCellXf later looks up each part's position with IndexOf, which can only find what was
// added here.
void TgmSpreadSheetXLSXWriterStylesBuilder::Prepare()
{
    const TgmSpreadSheetXLSXWriterResourceList& styles = FWriter->CellStyles();
    for (int i = 0; i < styles.Count(); ++i) {
        const auto* style = styles.Item<const TgmSpreadSheetCellStyleHandle>(i);
        FWriter->Borders().Add(style->Borders());
        FWriter->Fills().Add(style->Brush());
        FWriter->Fonts().Add(style->Font());
        // Formats with an id of 164 or more are treated as custom and need their code written in
        // numFmts. A lower id, such as 14, is written in the cell format by number alone. WriteDxf
        // draws the same line.
        if (FWriter->GetFormatID(style->DataFormat()) >= 164)
            FFormats.Add(style->DataFormat());
    }
}

// Writes one entry of the fills table, and also the fill of a differential format. For a solid
// brush both colour elements receive BackgroundColor: a solid red brush gives a red fgColor and a
// red bgColor. For a pattern, fgColor takes ForegroundColor instead.
void TgmSpreadSheetXLSXWriterStylesBuilder::WriteFill(TgmXmlWriter& AWriter, const TgmSpreadSheetBrushHandle& ABrush)
{
    AWriter.WriteStartElement(QStringLiteral("fill"));
    AWriter.WriteStartElement(QStringLiteral("patternFill"));
    // An empty fill still produces a complete fill element. Leaving it out would shift the later
    // entries of the table, and the fillId values written by WriteCellXf are positions in it.
    if (IsEmptyFill(ABrush)) {
        AWriter.WriteAttributeString(QStringLiteral("patternType"), u"none");
    } else {
        AWriter.WriteAttributeString(QStringLiteral("patternType"),
                                     QByteArrayView(TgmSpreadSheetXLSXHelper::FillStyleTokens[ABrush.Style]));
        // A solid fill paints its background colour, which the format
        // stores as the foreground.
        WriteColor(AWriter, QStringLiteral("fgColor"),
                   ABrush.Style == sscfsSolid ? ABrush.BackgroundColor : ABrush.ForegroundColor);
        WriteColor(AWriter, QStringLiteral("bgColor"), ABrush.BackgroundColor);
    }
    AWriter.WriteEndElement();
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterStylesBuilder::WriteBorders(TgmXmlWriter& AWriter,
                                                         const TgmSpreadSheetBordersHandle& ABorders)
{
    // The model's sides are left, top, right, bottom; the file's order is
    // left, right, top, bottom.
    static const std::pair<int, const char16_t*> sides[] = {{0, u"left"}, {2, u"right"}, {1, u"top"}, {3, u"bottom"}};
    AWriter.WriteStartElement(QStringLiteral("border"));
    // Each pair holds the model's side index and the element name, so the second pass reads index
    // 2, the model's right side, and writes "right". All four elements are written even for a side
    // without a line.
    for (const auto& [side, name] : sides) {
        AWriter.WriteStartElement(QString::fromUtf16(name));
        const QByteArrayView token = TgmSpreadSheetXLSXHelper::BorderStyleTokens[ABorders.BorderStyle[side]];
        // A side whose style has an empty token gets no style attribute, which the format reads as
        // no line.
        if (!token.isEmpty())
            AWriter.WriteAttributeString(QStringLiteral("style"), token);
        WriteColor(AWriter, QStringLiteral("color"), ABorders.BorderColor[size_t(side)]);
        AWriter.WriteEndElement();
    }
    AWriter.WriteStartElement(QStringLiteral("diagonal"));
    AWriter.WriteEndElement();
    AWriter.WriteEndElement();
}

// Writes one entry of cellXfs. The entry holds no formatting of its own for border, fill and font,
// only positions in the tables written earlier, so Prepare must have added this style's handles
// and the lists must not change order in between.
void TgmSpreadSheetXLSXWriterStylesBuilder::WriteCellXf(TgmXmlWriter& AWriter,
                                                        const TgmSpreadSheetCellStyleHandle& AStyle)
{
    AWriter.WriteStartElement(QStringLiteral("xf"));
    // The flags tell a reader to take these properties from this entry and not from the cell style
    // it is based on. They are set even where the value equals the default.
    for (const char16_t* apply : {u"applyAlignment", u"applyBorder", u"applyFill", u"applyNumberFormat", u"applyFont",
                                  u"applyProtection"})
        AWriter.WriteAttributeBoolean(QString::fromUtf16(apply), true);
    AWriter.WriteAttributeInteger(QStringLiteral("borderId"), FWriter->Borders().IndexOf(AStyle.Borders()));
    AWriter.WriteAttributeInteger(QStringLiteral("fillId"), FWriter->Fills().IndexOf(AStyle.Brush()));
    AWriter.WriteAttributeInteger(QStringLiteral("fontId"), FWriter->Fonts().IndexOf(AStyle.Font()));
    AWriter.WriteAttributeInteger(QStringLiteral("numFmtId"), FWriter->GetFormatID(AStyle.DataFormat()));
    // Zero points to the single xf that ExecuteCore writes in cellStyleXfs.
    AWriter.WriteAttributeInteger(QStringLiteral("xfId"), 0);

    const TgmSpreadSheetCellStates states = AStyle.States();
    AWriter.WriteStartElement(QStringLiteral("alignment"));
    AWriter.WriteAttributeString(QStringLiteral("horizontal"),
                                 TgmSpreadSheetXLSXHelper::AlignHorzTokens[AStyle.AlignHorz()]);
    AWriter.WriteAttributeString(QStringLiteral("vertical"),
                                 TgmSpreadSheetXLSXHelper::AlignVertTokens[AStyle.AlignVert()]);
    // The model keeps the indent in pixels while the file counts it in steps of character width,
    // so it is converted by the column width helper. A zero indent leaves the attribute out.
    if (AStyle.AlignHorzIndent() != 0)
        AWriter.WriteAttributeInteger(QStringLiteral("indent"),
                                      FWriter->ColumnWidthHelper().PixelsToSpacesNumber(AStyle.AlignHorzIndent()));
    AWriter.WriteAttributeInteger(QStringLiteral("textRotation"), AStyle.Rotation());
    AWriter.WriteAttributeBoolean(QStringLiteral("shrinkToFit"), states.Contains(csShrinkToFit));
    AWriter.WriteAttributeBoolean(QStringLiteral("wrapText"), states.Contains(csWordWrap));
    AWriter.WriteEndElement();
    AWriter.WriteStartElement(QStringLiteral("protection"));
    AWriter.WriteAttributeBoolean(QStringLiteral("hidden"), states.Contains(csHidden));
    // Written even when false: a cell without this attribute is taken as locked, so an unlocked
    // cell must say so.
    AWriter.WriteAttributeBoolean(QStringLiteral("locked"), states.Contains(csLocked));
    AWriter.WriteEndElement();
    AWriter.WriteEndElement();
}

// A differential format lists only what a rule changes, so each part is written only if it differs
// from the default cell style. The comparison is between the handles themselves, not their
// contents. A style that shares all four handles with the default gives an empty dxf, which still
// holds its place in the list.
void TgmSpreadSheetXLSXWriterStylesBuilder::WriteDxf(TgmXmlWriter& AWriter, const TgmSpreadSheetCellStyleHandle& AStyle)
{
    const TgmSpreadSheetCellStyleHandle& empty = *FWriter->CellStyleDefault();
    AWriter.WriteStartElement(QStringLiteral("dxf"));
    if (AStyle.Font() != empty.Font())
        WriteFont(AWriter, QStringLiteral("font"), *AStyle.Font(), QStringLiteral("name"));
    if (AStyle.DataFormat() != empty.DataFormat()) {
        const int id = FWriter->GetFormatID(AStyle.DataFormat());
        if (id >= 164) {
            AWriter.WriteStartElement(QStringLiteral("numFmt"));
            AWriter.WriteAttributeString(QStringLiteral("formatCode"), QStringView(AStyle.DataFormat()->FormatCode()));
            AWriter.WriteAttributeInteger(QStringLiteral("numFmtId"), id);
            AWriter.WriteEndElement();
        }
    }
    // The order font, numFmt, fill, border is the sequence the format's schema lays down for a
    // dxf; keep it when adding a part.
    if (AStyle.Brush() != empty.Brush())
        WriteFill(AWriter, *AStyle.Brush());
    if (AStyle.Borders() != empty.Borders())
        WriteBorders(AWriter, *AStyle.Borders());
    AWriter.WriteEndElement();
}

// The tables follow the order the schema requires, from numFmts to dxfs, and refer to one another
// by position: cellXfs entries point back into fonts, fills, borders and cellStyleXfs. The loops
// must therefore write the lists in index order, without skipping an item.
void TgmSpreadSheetXLSXWriterStylesBuilder::ExecuteCore(TgmXmlWriter& AWriter)
{
    Prepare();
    AWriter.WriteStartElement(QStringLiteral("styleSheet"), QString::fromLatin1(gmXLSX::NamespaceMain));
    FWriter->ProgressHelper()->BeginStage(1);

    AWriter.WriteStartElement(QStringLiteral("numFmts"));
    AWriter.WriteAttributeInteger(kCount, FFormats.Count());
    for (int i = 0; i < FFormats.Count(); ++i) {
        const auto* format = FFormats.Item<const TgmSpreadSheetFormatHandle>(i);
        AWriter.WriteStartElement(QStringLiteral("numFmt"));
        AWriter.WriteAttributeString(QStringLiteral("formatCode"), QStringView(format->FormatCode()));
        AWriter.WriteAttributeInteger(QStringLiteral("numFmtId"), FWriter->GetFormatID(format));
        AWriter.WriteEndElement();
    }
    AWriter.WriteEndElement();

    AWriter.WriteStartElement(QStringLiteral("fonts"));
    AWriter.WriteAttributeInteger(kCount, FWriter->Fonts().Count());
    for (int i = 0; i < FWriter->Fonts().Count(); ++i)
        WriteFont(AWriter, QStringLiteral("font"), *FWriter->Fonts().Item<const TgmSpreadSheetFontHandle>(i),
                  QStringLiteral("name"));
    AWriter.WriteEndElement();

    AWriter.WriteStartElement(QStringLiteral("fills"));
    AWriter.WriteAttributeInteger(kCount, FWriter->Fills().Count());
    for (int i = 0; i < FWriter->Fills().Count(); ++i)
        WriteFill(AWriter, *FWriter->Fills().Item<const TgmSpreadSheetBrushHandle>(i));
    AWriter.WriteEndElement();

    AWriter.WriteStartElement(QStringLiteral("borders"));
    AWriter.WriteAttributeInteger(kCount, FWriter->Borders().Count());
    for (int i = 0; i < FWriter->Borders().Count(); ++i)
        WriteBorders(AWriter, *FWriter->Borders().Item<const TgmSpreadSheetBordersHandle>(i));
    AWriter.WriteEndElement();

    AWriter.WriteStartElement(QStringLiteral("cellStyleXfs"));
    AWriter.WriteAttributeInteger(kCount, 1);
    AWriter.WriteStartElement(QStringLiteral("xf"));
    // The base format takes entry 0 of each table. Cell formats do not depend on it for their
    // look, since WriteCellXf writes its own ids and sets the apply flags.
    for (const char16_t* id : {u"borderId", u"fillId", u"fontId", u"numFmtId"})
        AWriter.WriteAttributeInteger(QString::fromUtf16(id), 0);
    AWriter.WriteEndElement();
    AWriter.WriteEndElement();

    const TgmSpreadSheetXLSXWriterResourceList& cellStyles = FWriter->CellStyles();
    AWriter.WriteStartElement(QStringLiteral("cellXfs"));
    AWriter.WriteAttributeInteger(kCount, cellStyles.Count());
    // A cell in a worksheet names its format by the position in this list.
    for (int i = 0; i < cellStyles.Count(); ++i)
        WriteCellXf(AWriter, *cellStyles.Item<const TgmSpreadSheetCellStyleHandle>(i));
    AWriter.WriteEndElement();

    // The Normal style over the one cell style xf: other programs take
    // their default style from it, and warn of a workbook without one.
    AWriter.WriteStartElement(QStringLiteral("cellStyles"));
    AWriter.WriteAttributeInteger(kCount, 1);
    AWriter.WriteStartElement(QStringLiteral("cellStyle"));
    AWriter.WriteAttributeString(QStringLiteral("name"), u"Normal");
    AWriter.WriteAttributeInteger(QStringLiteral("xfId"), 0);
    AWriter.WriteAttributeInteger(QStringLiteral("builtinId"), 0);
    AWriter.WriteEndElement();
    AWriter.WriteEndElement();

    const TgmSpreadSheetXLSXWriterResourceList& dxfs = FWriter->ConditionalFormattingStyles();
    AWriter.WriteStartElement(QStringLiteral("dxfs"));
    AWriter.WriteAttributeInteger(kCount, dxfs.Count());
    // Conditional formatting rules name their format by its position here, so even an item with
    // nothing to change needs its own element.
    for (int i = 0; i < dxfs.Count(); ++i)
        WriteDxf(AWriter, *dxfs.Item<const TgmSpreadSheetCellStyleHandle>(i));
    AWriter.WriteEndElement();

    FWriter->ProgressHelper()->NextTask();
    FWriter->ProgressHelper()->EndStage();
    AWriter.WriteEndElement();
}
