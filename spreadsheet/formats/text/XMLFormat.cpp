/*
 * Writes the active sheet as XML in one pass over its cells, plus a stylesheet file when the
 * target is a file. WriteHeader opens the document and marks the place of the style list, the
 * sheet writer puts out rows and cells, and WriteFooter closes the root element. A style is met
 * only when a cell that uses it is written, so GetCellStyleClassName numbers it and WriteStyle
 * collects its markup in Styles(), apart from the stream. Element and attribute names tie these
 * methods to the templates in XSLText, so a rename has to be made on both sides.
 */
#include "spreadsheet/formats/text/XMLFormat.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/text/TextFormatMessages.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

// Indexed by border side, in the order of BorderColor and BorderStyle in the borders handle: left,
// top, right, bottom. The stylesheet has one template for each name.
const char* const BorderElements[] = {"BORDER_LEFT", "BORDER_UP", "BORDER_RIGHT", "BORDER_DOWN"};
// The order follows the values of TuiFontStyle, because WriteStyle casts the index to that type.
const char* const FontStyleAttributes[] = {"Bold", "Italic", "Underline", "StrikeOut"};
// Border widths in pixels by border style, as the page's CSS has them.
const int BorderWidths[gmSpreadSheetCellBorderStyleCount] = {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 0};

QString XmlLine(const QString& AText)
{
    return AText + QStringLiteral("\r\n");
}

// General and every other alignment without a case of its own come out as Left. WriteCell
// therefore turns general into right for numbers before it calls this.
QString AlignmentText(TgmSpreadSheetDataAlignHorz AAlign)
{
    switch (AAlign) {
    case ssahCenter:
        return QStringLiteral("Center");
    case ssahRight:
        return QStringLiteral("Right");
    default:
        return QStringLiteral("Left");
    }
}

// The range from '(' to ';' takes in digits and common punctuation. Quotes, '&', '<', '>' and '%'
// are left out, so a text that passes can stand unchanged in an element or a quoted attribute.
bool IsPlainCharacter(char16_t AChar)
{
    return AChar == u' ' || AChar == u'!' || (AChar >= u'(' && AChar <= u';') || (AChar >= u'A' && AChar <= u'Z') ||
           (AChar >= u'a' && AChar <= u'z') || AChar == u'_';
}

// Whether XML allows the code point in a document.
bool IsXMLCharacter(char32_t ACode)
{
    return ACode == 0x9 || ACode == 0xA || ACode == 0xD || (ACode >= 0x20 && ACode <= 0xD7FF) ||
           (ACode >= 0xE000 && ACode <= 0xFFFD) || (ACode >= 0x10000 && ACode <= 0x10FFFF);
}

} // namespace

namespace gmXMLDocumentExport {

// One character that is not plain switches the whole text to references: "A B" stays as it is,
// while "A&B" becomes "&#65;&#38;&#66;". An empty text passes the first test and is returned
// empty.
QString EncodeText(const QString& AText)
{
    if (std::all_of(AText.cbegin(), AText.cend(), [](QChar c) { return IsPlainCharacter(c.unicode()); }))
        return AText;
    QString result;
    // Six characters hold a reference of up to three digits, such as "&#233;". This is only an
    // estimate, and the string grows when codes are longer.
    result.reserve(AText.size() * 6);
    for (qsizetype i = 0; i < AText.size(); ++i) {
        char32_t code = AText[i].unicode();
        // A valid surrogate pair is joined into one code point and its second half skipped: D83D
        // DE00 gives "&#128512;". A half without its partner keeps its surrogate value and is
        // dropped by the test below.
        if (QChar::isHighSurrogate(code) && i + 1 < AText.size() && AText[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(AText[i], AText[i + 1]);
            ++i;
        }
        // Lone surrogates and control characters cannot stand in XML at all.
        if (!IsXMLCharacter(code) || QChar::isSurrogate(code))
            continue;
        result += QStringLiteral("&#%1;").arg(uint(code));
    }
    return result;
}

// Pure red gives "rgb(255,0,0)". There is no case for clDefault, since its meaning depends on
// where the colour is used; WriteStyle replaces it before calling.
QString ColorText(TColor AColor)
{
    const TColor color = AColor == clNone ? uiRGB(255, 255, 255) : uiColorToRGB(AColor);
    return QStringLiteral("rgb(%1,%2,%3)").arg(uiGetRValue(color)).arg(uiGetGValue(color)).arg(uiGetBValue(color));
}

// The text does not depend on the workbook. Style numbers meet here: a STYLE with Id 3 becomes the
// CSS class .Style3, and a CELL with StyleClass 3 gets class Style3. A cell shows nested LINES
// first, then an IMAGE, and otherwise its text, which is the branch that WriteCell's output takes.
// AlignText, BrushStyle, BrushFgColor and IsDefault are written to the document but not read here,
// so changing them does not alter the page.
QString XSLText()
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/">
    <xsl:apply-templates select="CACHE"/>
  </xsl:template>
  <xsl:template match="CACHE">
    <html>
      <head>
        <xsl:apply-templates select="TITLE"/>
        <xsl:apply-templates select="STYLES"/>
      </head>
      <body>
        <xsl:apply-templates select="LINES"/>
      </body>
    </html>
  </xsl:template>
  <xsl:template match="TITLE">
    <title><xsl:value-of select="."/></title>
  </xsl:template>
  <xsl:template match="STYLES">
    <style type="text/css">
      table td { overflow: hidden; padding: 0px;}
      <xsl:apply-templates select="STYLE"/>
    </style>
  </xsl:template>
  <xsl:template match="STYLE">
    .Style<xsl:value-of select="@Id"/> {
      border-style: solid;
      padding: <xsl:value-of select="@CellPadding"/>;
      font-family: <xsl:value-of select="@FontName"/>;
      mso-font-charset: <xsl:value-of select="@FontCharset"/>;
      font-size: <xsl:value-of select="@FontSize"/>pt;
      color: <xsl:value-of select="@FontColor"/>;
      background-color: <xsl:value-of select="@BrushBkColor"/>;
      <xsl:if test="@Bold='True'">font-weight: bold;</xsl:if>
      <xsl:if test="@Italic='True'">font-style: italic;</xsl:if>
      <xsl:if test="@Underline='True'">text-decoration: underline;</xsl:if>
      <xsl:if test="@StrikeOut='True'">text-decoration: line-through;</xsl:if>
      <xsl:apply-templates select="BORDER_LEFT"/>
      <xsl:apply-templates select="BORDER_UP"/>
      <xsl:apply-templates select="BORDER_RIGHT"/>
      <xsl:apply-templates select="BORDER_DOWN"/>
    }
  </xsl:template>
  <xsl:template match="BORDER_LEFT">
      border-left-width: <xsl:value-of select="@Width"/>px;
      border-left-color: <xsl:value-of select="@Color"/>;
  </xsl:template>
  <xsl:template match="BORDER_UP">
      border-top-width: <xsl:value-of select="@Width"/>px;
      border-top-color: <xsl:value-of select="@Color"/>;
  </xsl:template>
  <xsl:template match="BORDER_RIGHT">
      border-right-width: <xsl:value-of select="@Width"/>px;
      border-right-color: <xsl:value-of select="@Color"/>;
  </xsl:template>
  <xsl:template match="BORDER_DOWN">
      border-bottom-width: <xsl:value-of select="@Width"/>px;
      border-bottom-color: <xsl:value-of select="@Color"/>;
  </xsl:template>
  <xsl:template match="LINES">
    <table border="0" cellspacing="0" style="border-collapse: collapse;">
      <xsl:apply-templates select="LINE"/>
    </table>
  </xsl:template>
  <xsl:template match="LINE">
    <tr>
      <xsl:attribute name="height"><xsl:value-of select="@Height"/></xsl:attribute>
      <xsl:apply-templates select="CELL"/>
    </tr>
  </xsl:template>
  <xsl:template match="CELL">
    <td nowrap="">
      <xsl:attribute name="width"><xsl:value-of select="@Width"/></xsl:attribute>
      <xsl:attribute name="height"><xsl:value-of select="@Height"/></xsl:attribute>
      <xsl:attribute name="align"><xsl:value-of select="@Align"/></xsl:attribute>
      <xsl:attribute name="colspan"><xsl:value-of select="@ColSpan"/></xsl:attribute>
      <xsl:attribute name="rowspan"><xsl:value-of select="@RowSpan"/></xsl:attribute>
      <xsl:attribute name="class">Style<xsl:value-of select="@StyleClass"/></xsl:attribute>
      <xsl:choose>
        <xsl:when test="LINES"><xsl:apply-templates select="LINES"/></xsl:when>
        <xsl:when test="IMAGE"><xsl:apply-templates select="IMAGE"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
      </xsl:choose>
    </td>
  </xsl:template>
  <xsl:template match="IMAGE">
    <img>
      <xsl:attribute name="src"><xsl:value-of select="@Src"/></xsl:attribute>
      <xsl:value-of select="."/>
    </img>
  </xsl:template>
</xsl:stylesheet>
)");
}

} // namespace gmXMLDocumentExport

// --- format --------------------------------------------------------------------------------

const TgmSpreadSheetXMLFormat* TgmSpreadSheetXMLFormat::Class()
{
    // One shared instance, made on the first call, so the returned pointer stays the same and the
    // caller must not delete it.
    static const TgmSpreadSheetXMLFormat format;
    return &format;
}

QString TgmSpreadSheetXMLFormat::GetDescription() const
{
    return sgmXMLFormatDescription.Text();
}

TgmSpreadSheetCustomWriterClass TgmSpreadSheetXMLFormat::GetWriter() const
{
    // Hands out the address of a creating function; no writer exists until it is called.
    return &gmCreateSpreadSheetWriter<TgmSpreadSheetXMLFormatWriter>;
}

// --- writer --------------------------------------------------------------------------------

TgmSpreadSheetXMLFormatWriter::TgmSpreadSheetXMLFormatWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream)
    : TgmSpreadSheetHTMLFormatWriter(ASpreadSheet, AStream)
{
}

// Gives back the one reference that GetCellStyleClassName took for each style in the map.
TgmSpreadSheetXMLFormatWriter::~TgmSpreadSheetXMLFormatWriter()
{
    for (auto it = FStyleIDs.cbegin(); it != FStyleIDs.cend(); ++it)
        it.key()->Release();
}

// Supplies the sheet writer of this format, so that the inherited export puts out LINES, LINE and
// CELL elements.
std::unique_ptr<TgmSpreadSheetCustomTextFormatTableViewWriter>
TgmSpreadSheetXMLFormatWriter::CreateTableViewWriter(TgmSpreadSheetTableView* AView, const TRect& AArea)
{
    return std::make_unique<TgmSpreadSheetXMLFormatTableViewWriter>(this, AView, AArea);
}

void TgmSpreadSheetXMLFormatWriter::WriteHeader()
{
    TgmSpreadSheetStreamWriter& w = *StreamWriter();
    w.Write(XmlLine(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    // Only a file has a folder and a name to derive the stylesheet from. Any other stream gets the
    // document without the stylesheet and without the instruction that refers to it.
    if (auto* file = dynamic_cast<QFileDevice*>(Stream())) {
        const QFileInfo info(file->fileName());
        // Only the last extension is replaced: "report.v2.xml" gives "report.v2.xsl".
        const QString xsl = info.completeBaseName() + QStringLiteral(".xsl");
        // The stylesheet is written before the reference to it, and a failure here raises an
        // exception that ends the export.
        WriteXSLFile(info.absolutePath() + u'/' + xsl);
        // The name is a URL inside an attribute, so it is percent-encoded first and
        // attribute-encoded second: "my report.xsl" becomes "my%20report.xsl".
        w.Write(XmlLine(QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"%1\"?>")
                         .arg(gmHTML::EncodeAttribute(QString::fromUtf8(QUrl::toPercentEncoding(xsl))))));
    }
    // Without an active table sheet the view is null, and the TITLE element is written empty.
    TgmSpreadSheetTableView* view = SpreadSheet()->ActiveSheetAsTable();
    w.Write(XmlLine(QStringLiteral("<CACHE>")));
    w.Write(XmlLine(QStringLiteral("<TITLE>%1</TITLE>")
                     .arg(gmXMLDocumentExport::EncodeText(view ? view->Caption() : QString()))));
    w.Write(XmlLine(QStringLiteral("<STYLES>")));
    // This call has to stand between the two STYLES tags. The styles are gathered while the cells
    // are written and go in at this point; moved elsewhere, they would land outside their element
    // and the stylesheet would not find them.
    StartTail();
    w.Write(XmlLine(QStringLiteral("</STYLES>")));
}

// Closes the CACHE element that WriteHeader opened, so it has to come after all the sheet's lines.
void TgmSpreadSheetXMLFormatWriter::WriteFooter()
{
    StreamWriter()->Write(XmlLine(QStringLiteral("</CACHE>")));
}

void TgmSpreadSheetXMLFormatWriter::WriteXSLFile(const QString& AFileName)
{
    QFile file(AFileName);
    // Truncate discards an older stylesheet of the same name, so no remainder of a longer text
    // stays behind the new one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EgmException(file.errorString());
    // The three bytes are the UTF-8 byte order mark, in agreement with the encoding named in the
    // stylesheet's first line.
    const QByteArray bytes = "\xEF\xBB\xBF" + gmXMLDocumentExport::XSLText().toUtf8();
    // A write that takes fewer bytes than it was given counts as a failure too.
    if (file.write(bytes) != bytes.size())
        throw EgmException(file.errorString());
}

// Returns the bare number; the stylesheet puts "Style" in front of it. Styles are told apart by
// the address of their handle, not by comparing their contents.
QString TgmSpreadSheetXMLFormatWriter::GetCellStyleClassName(TgmSpreadSheetCellStyleHandle* AStyle)
{
    const auto found = FStyleIDs.constFind(AStyle);
    if (found != FStyleIDs.cend())
        return *found;
    // The count before the insertion is the next free number: the first style gets "0", the second
    // "1". Entries must not be removed from the map, or a number could be given twice.
    const QString id = QString::number(FStyleIDs.size());
    WriteStyle(*AStyle, id);
    // The map's key is a bare pointer. The reference keeps the handle alive, so its address cannot
    // be reused by another style that would then be given this number.
    AStyle->AddRef();
    FStyleIDs.insert(AStyle, id);
    return id;
}

// Appends to the style list and not to the stream, because this may run in the middle of a row.
// Attributes come first and borders follow as child elements, so the start tag stays open until
// font and brush are done.
void TgmSpreadSheetXMLFormatWriter::WriteStyle(const TgmSpreadSheetCellStyleHandle& AStyle, const QString& AID)
{
    using gmXMLDocumentExport::ColorText;
    QString& out = Styles();
    out += QStringLiteral("<STYLE Id=\"%1\" AlignText=\"%2\"").arg(AID, AlignmentText(AStyle.AlignHorz()));
    if (const TgmSpreadSheetFontHandle* font = AStyle.Font()) {
        // The encoded name holds no percent sign, since EncodeText turns it into "&#37;". The
        // second arg call therefore cannot mistake part of a font name for its placeholder.
        out += QStringLiteral(" FontName=\"%1\" FontCharset=\"%2\"")
                   .arg(gmXMLDocumentExport::EncodeText(font->Name))
                   .arg(font->Charset);
        for (int i = 0; i < 4; ++i)
            out += QStringLiteral(" %1=\"%2\"")
                       .arg(QLatin1String(FontStyleAttributes[i]),
                            font->Style.Contains(TuiFontStyle(i)) ? QStringLiteral("True") : QStringLiteral("False"));
        // ColorText would turn clNone into white, which is wrong for letters, so both special
        // values become the window text colour.
        const TColor color = font->Color == clNone || font->Color == clDefault ? clWindowText : font->Color;
        out += QStringLiteral(" FontColor=\"%1\" FontSize=\"%2\"").arg(ColorText(color)).arg(font->Size);
    }
    // Other fill styles, and a style without a brush, leave all three brush attributes out.
    if (const TgmSpreadSheetBrushHandle* brush = AStyle.Brush(); brush && brush->Style == sscfsSolid) {
        out += QStringLiteral(" BrushStyle=\"Solid\" BrushBkColor=\"%1\" BrushFgColor=\"%2\"")
                   .arg(ColorText(brush->BackgroundColor == clDefault ? clWindow : brush->BackgroundColor),
                        ColorText(brush->ForegroundColor == clDefault ? clWindowText : brush->ForegroundColor));
    }
    out += XmlLine(QStringLiteral(">"));
    if (const TgmSpreadSheetBordersHandle* borders = AStyle.Borders())
        for (int side = 0; side < 4; ++side) {
            TColor color = borders->BorderColor[std::size_t(side)];
            // A border of default colour is drawn in the colour of the grid lines.
            if (color == clDefault)
                color = GridColor();
            // A border without a colour gets width 0 whatever its style; ColorText still writes
            // white for it, which then does not show. Otherwise the style is an index into the
            // widths: style 12 gives 3 pixels.
            const int width = color == clNone ? 0 : BorderWidths[borders->BorderStyle[std::size_t(side)]];
            out += XmlLine(QStringLiteral("<%1 IsDefault=\"False\" Color=\"%2\" Width=\"%3\"/>")
                            .arg(QLatin1String(BorderElements[side]), ColorText(color))
                            .arg(width));
        }
    out += XmlLine(QStringLiteral("</STYLE>"));
}

// --- sheet writer --------------------------------------------------------------------------

void TgmSpreadSheetXMLFormatTableViewWriter::WriteTableHeader()
{
    StreamWriter()->Write(XmlLine(
        QStringLiteral("<LINES ColCount=\"%1\" RowCount=\"%2\">").arg(Area().Right + 1).arg(Area().Bottom + 1)));
}

// The extra line break is only white space between elements. The stylesheet selects LINE elements
// by name, so it does not reach the page.
void TgmSpreadSheetXMLFormatTableViewWriter::WriteTableFooter()
{
    StreamWriter()->WriteLine();
    StreamWriter()->Write(XmlLine(QStringLiteral("</LINES>")));
}

// Uses the row size kept in FCurrentRowSize, which has to be that of the current row when this
// runs.
void TgmSpreadSheetXMLFormatTableViewWriter::WriteRowHeader()
{
    StreamWriter()->Write(XmlLine(QStringLiteral("<LINE Height=\"%1\">").arg(FCurrentRowSize)));
}

void TgmSpreadSheetXMLFormatTableViewWriter::WriteRowFooter()
{
    StreamWriter()->Write(XmlLine(QStringLiteral("</LINE>")));
}

// Blank positions get a CELL too, with style and width but no alignment or text; left out, they
// would let later cells of the row slip to the left.
void TgmSpreadSheetXMLFormatTableViewWriter::WriteCell(int ARowIndex, int AColumnIndex, TgmSpreadSheetCell* ACell)
{
    TRect merged(AColumnIndex, ARowIndex, AColumnIndex, ARowIndex);
    if (TgmSpreadSheetMergedCell* area = View()->MergedCells()->FindCell(ARowIndex, AColumnIndex)) {
        merged = area->Area();
        // Only the top left cell of a merged area is written. Its spans cover the other positions,
        // and a CELL for one of them would push the rest of the row to the right. For B2:C3, B2
        // gets ColSpan 2 and RowSpan 2, and the other three write nothing.
        if (merged.Left != AColumnIndex || merged.Top != ARowIndex)
            return;
    }
    QString text = QStringLiteral("<CELL StyleClass=\"%1\" Width=\"%2\"")
                       .arg(CellClassName(ARowIndex, AColumnIndex))
                       .arg(View()->Columns()->GetItemSize(AColumnIndex));
    if (ACell) {
        TgmSpreadSheetDataAlignHorz align = ACell->StyleHandle()->AlignHorz();
        // Only general alignment depends on the value; an alignment set by the user is kept for
        // numbers as well.
        if (align == ssahGeneral && ACell->IsNumericValue())
            align = ssahRight;
        text += QStringLiteral(" Align=\"%1\"").arg(AlignmentText(align));
    }
    if (merged.Right > merged.Left)
        text += QStringLiteral(" ColSpan=\"%1\"").arg(merged.Right - merged.Left + 1);
    if (merged.Bottom > merged.Top)
        text += QStringLiteral(" RowSpan=\"%1\"").arg(merged.Bottom - merged.Top + 1);
    text += u'>';
    if (ACell) {
        // Has to be created before DisplayText is called, because its constructor notes whether
        // the cell already had a display cache.
        const TgmSpreadSheetTransientDisplayValue transient(ACell);
        text += gmXMLDocumentExport::EncodeText(ACell->DisplayText());
    }
    StreamWriter()->Write(text + QStringLiteral("</CELL>"));
}
