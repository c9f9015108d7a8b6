/*
 * Writes sheets as one HTML page: a table per sheet, with CSS classes for cell styles and fonts,
 * and PNG pictures beside the page for its objects. A class is only known once a cell uses it, yet
 * the style sheet stands before the body, so everything behind the sheet goes to a temporary tail
 * and is copied after the collected rules at the end. The page writer owns those rules and the
 * maps from style and font handles to class names; a sheet writer asks it for names while writing
 * cells. For each sheet the grid colour, objects and links are prepared before the table starts,
 * because the cells and the table's width depend on them.
 */
#include "spreadsheet/formats/text/HTMLFormat.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/formats/text/TextFormatMessages.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerPainter.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/DisplayStyleHelpers.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/styles/CellDisplayStyle.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

// The page margin of the body, in pixels.
constexpr int PageMargin = 8;
// The block in which the tail of the page is copied behind the style sheet.
constexpr qint64 SpliceBlockSize = 1024 * 1024;

// The CSS counterpart of a cell border style: the line keyword and its width in pixels.
struct TBorderKeyword
{
    const char* Style;
    int Width;
};

// Indexed by the value of the border style, so the entries must stay in the order of that
// enumeration. Styles CSS cannot tell apart share a keyword, and the last entry has width 0 and
// draws nothing.
const TBorderKeyword BorderKeywords[gmSpreadSheetCellBorderStyleCount] = {
    {"solid", 1},  {"dotted", 1}, {"dotted", 1}, {"dashed", 1}, {"dashed", 1},
    {"dashed", 1}, {"solid", 1},  {"dashed", 2}, {"solid", 2},  {"dashed", 2},
    {"dashed", 2}, {"solid", 2},  {"solid", 3},  {"double", 3}, {"solid", 0},
};
// In the order of the border arrays of a borders handle: the same index picks the side's name here
// and its style and colour there.
const char* const SideKeywords[] = {"left", "top", "right", "bottom"};
// Indexed by the horizontal alignment. Numbers under general alignment need the right edge
// instead, which WriteCell adds to the single cell.
const char* const HorizontalKeywords[] = {"left", "left", "center", "right", "justify", "justify", "justify"};
const char* const VerticalKeywords[] = {"top", "middle", "bottom", "middle", "middle"};
// Indexed by the font's script; read only when the script is not fsNone.
const char* const ScriptKeywords[] = {"baseline", "super", "sub"};

QString Line(const QString& AText)
{
    return AText + QStringLiteral("\r\n");
}

// The row fills the upper 32 bits and the column the lower ones, so two cells never share a key:
// row 2, column 3 gives 2 × 4294967296 + 3 = 8589934595. Objects and links are looked up by it.
quint64 PositionKey(int ARow, int AColumn)
{
    return quint64(quint32(ARow)) << 32 | quint32(AColumn);
}

// A relative address of a file below the page: each part percent-encoded,
// so a page named "a #1.html" finds "a%20%231.images/0.png".
QString RelativeUrl(const QString& APath)
{
    // Split before encoding, because the encoder would turn the slashes between the parts into
    // "%2F" as well.
    QStringList parts = APath.split(u'/');
    for (QString& part : parts)
        part = QString::fromLatin1(QUrl::toPercentEncoding(part));
    return parts.join(u'/');
}

// The four characters markup gives a meaning to, as entities; the rest as
// they are.
void AppendEscaped(QString& AResult, QChar AChar)
{
    switch (AChar.unicode()) {
    case u'"':
        AResult += QStringLiteral("&quot;");
        break;
    case u'&':
        AResult += QStringLiteral("&amp;");
        break;
    case u'<':
        AResult += QStringLiteral("&lt;");
        break;
    case u'>':
        AResult += QStringLiteral("&gt;");
        break;
    default:
        AResult += AChar;
    }
}

} // namespace

// --- texts ---------------------------------------------------------------------------------

namespace gmHTML {

// Markup for the text of a cell. Browsers collapse blanks at the ends of a text, so those become
// "&nbsp;", while inner blanks stay and leave places to wrap. Two blanks, "a b", a CR LF, "c" and
// one blank give "&nbsp;&nbsp;a b<br/>c&nbsp;".
QString EncodeText(const QString& AText)
{
    QString text = AText;
    // The pair is folded first; otherwise CR LF would count as two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(u'\n', u'\r');
    qsizetype first = 0;
    while (first < text.size() && text[first] == u' ')
        ++first;
    qsizetype last = text.size();
    // Stopping at the first non-blank keeps a text made only of blanks from being counted from
    // both ends: it is written by the leading loop alone.
    while (last > first && text[last - 1] == u' ')
        --last;
    QString result;
    result.reserve(text.size() + 16);
    for (qsizetype i = 0; i < first; ++i)
        result += QStringLiteral("&nbsp;");
    for (qsizetype i = first; i < last; ++i) {
        if (text[i] == u'\r')
            result += QStringLiteral("<br/>");
        else
            AppendEscaped(result, text[i]);
    }
    for (qsizetype i = last; i < text.size(); ++i)
        result += QStringLiteral("&nbsp;");
    return result;
}

// Unlike EncodeText this adds no elements and no "&nbsp;", so the result also fits where only
// characters are allowed, such as an address or the page title.
QString EncodeAttribute(const QString& AText)
{
    QString result;
    result.reserve(AText.size() + 8);
    for (const QChar c : AText)
        AppendEscaped(result, c);
    return result;
}

QString EncodeCSSString(const QString& AText)
{
    // Inside the style element only "</style" ends the sheet, and inside a
    // CSS string only a quote, a backslash or a line break end the string:
    // those and the markup characters go as CSS escapes.
    QString result = QStringLiteral("\"");
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        // The blank behind the hex digits belongs to the escape and is swallowed by the CSS
        // parser. "A&B" becomes "A\26 B"; without the blank, "\26B" would be read as a single code
        // point.
        if (u < 0x20 || u == 0x7F || u == u'"' || u == u'\\' || u == u'<' || u == u'>' || u == u'&' || u == u'\'')
            result += QStringLiteral("\\%1 ").arg(uint(u), 0, 16);
        else
            result += c;
    }
    return result + u'"';
}

// A CSS colour: clNone becomes "transparent", any other is resolved to RGB first, so system
// colours work too. Red 255, green 128, blue 0 gives "#FF8000".
QString ColorText(TColor AColor)
{
    if (AColor == clNone)
        return QStringLiteral("transparent");
    const TColor color = uiColorToRGB(AColor);
    return QStringLiteral("#%1%2%3")
        .arg(uiGetRValue(color), 2, 16, QLatin1Char('0'))
        .arg(uiGetGValue(color), 2, 16, QLatin1Char('0'))
        .arg(uiGetBValue(color), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Accepts a target without a scheme, a drive path, or one of the five listed schemes.
// HyperlinkElement writes the plain text for everything else, so "javascript:alert(1)" never
// becomes a link.
bool IsSafeLinkTarget(const QString& ATarget)
{
    const QString target = ATarget.trimmed();
    const qsizetype colon = target.indexOf(u':');
    // A colon counts as the end of a scheme only when no path, query or fragment character comes
    // before it: "docs/a:b.html" is a relative address.
    const qsizetype slash = target.indexOf(QRegularExpression(QStringLiteral("[/\\\\?#]")));
    // No scheme before the first path character: a file or a relative address.
    if (colon < 0 || (slash >= 0 && slash < colon))
        return true;
    // One letter: a drive ("C:\report.xls").
    if (colon == 1 && target[0].isLetter())
        return true;
    // Schemes are case-insensitive, so "HTTP:" has to match as well.
    const QString scheme = target.left(colon).toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp") ||
           scheme == QLatin1String("mailto") || scheme == QLatin1String("file");
}

} // namespace gmHTML

// --- formats -------------------------------------------------------------------------------

const TgmSpreadSheetHTMLFormat* TgmSpreadSheetHTMLFormat::Class()
{
    static const TgmSpreadSheetHTMLFormat format;
    return &format;
}

QString TgmSpreadSheetHTMLFormat::GetDescription() const
{
    return sgmHTMLFormatDescription.Text();
}

TgmSpreadSheetCustomWriterClass TgmSpreadSheetHTMLFormat::GetWriter() const
{
    return &gmCreateSpreadSheetWriter<TgmSpreadSheetHTMLFormatWriter>;
}

const TgmSpreadSheetHTMFormat* TgmSpreadSheetHTMFormat::Class()
{
    static const TgmSpreadSheetHTMFormat format;
    return &format;
}

// --- writer --------------------------------------------------------------------------------

TgmSpreadSheetHTMLFormatWriter::TgmSpreadSheetHTMLFormatWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream)
    : TgmSpreadSheetCustomTextFormatWriter(ASpreadSheet, AStream)
{
    // The page names its character set in a meta element, so no byte order mark goes before the
    // markup.
    SetWriteEncodingPreamble(false);
}

// Gives back the references the two class name methods took when they stored a handle as a key.
TgmSpreadSheetHTMLFormatWriter::~TgmSpreadSheetHTMLFormatWriter()
{
    for (auto it = FStyleMap.cbegin(); it != FStyleMap.cend(); ++it)
        it.key()->Release();
    for (auto it = FFontMap.cbegin(); it != FFontMap.cend(); ++it)
        it.key()->Release();
}

std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> TgmSpreadSheetHTMLFormatWriter::CreateProgressHelper()
{
    return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 3);
}

TgmSpreadSheetTextEncoding TgmSpreadSheetHTMLFormatWriter::GetEncoding() const
{
    // Must agree with the charset named in WriteHeader and with Splice, which encodes the
    // collected rules as UTF-8 itself.
    return TgmSpreadSheetTextEncoding::UTF8();
}

std::unique_ptr<TgmSpreadSheetCustomTextFormatTableViewWriter>
TgmSpreadSheetHTMLFormatWriter::CreateTableViewWriter(TgmSpreadSheetTableView* AView, const TRect& AArea)
{
    return std::make_unique<TgmSpreadSheetHTMLFormatTableViewWriter>(this, AView, AArea);
}

// Pictures are separate files next to the page, so they need an output with a path; a page written
// to memory gets none.
bool TgmSpreadSheetHTMLFormatWriter::IsFileOutput() const
{
    return dynamic_cast<QFileDevice*>(Stream()) != nullptr;
}

// The base class writes header, sheets and footer. Of these only the part up to the default style
// rules reaches the output; WriteHeader diverts the rest into the tail. Splice then adds the
// collected rules and the tail, which completes the page.
void TgmSpreadSheetHTMLFormatWriter::WriteData()
{
    FStyles.clear();
    FTail.reset();
    // The tail is dropped however the method is left, also when a write raises.
    TuiScopeExit release([this] { FTail.reset(); });
    TgmSpreadSheetCustomTextFormatWriter::WriteData();
    Splice();
}

// Starts the tail that receives everything behind the style rules. A temporary file keeps a large
// page out of memory; when none can be opened, a memory buffer takes its place.
void TgmSpreadSheetHTMLFormatWriter::StartTail()
{
    auto file = std::make_unique<QTemporaryFile>();
    if (file->open()) {
        FTail = std::move(file);
    } else {
        auto buffer = std::make_unique<QBuffer>();
        buffer->open(QIODevice::ReadWrite);
        FTail = std::move(buffer);
    }
    // From here on the stream writer fills the tail, while Stream() still names the real output,
    // where Splice writes.
    StreamWriter()->Redirect(FTail.get());
    FStylesPositionInStream = Stream()->pos();
}

// Joins the page: first the class rules, straight behind the default ones, then the tail with the
// end of the style element and the body. It may run only when all cells are written, since any
// cell can add a rule.
void TgmSpreadSheetHTMLFormatWriter::Splice()
{
    QIODevice* out = Stream();
    const QByteArray styles = FStyles.toUtf8();
    if (out->write(styles) != styles.size())
        throw EgmException(out->errorString());
    if (!FTail)
        return;
    // The tail was just written, so its position stands at the end; reading has to start from the
    // beginning.
    FTail->seek(0);
    const qint64 size = FTail->size();
    ProgressHelper()->BeginStage(100);
    QByteArray block;
    qint64 copied = 0;
    int reported = 0;
    while (copied < size) {
        block = FTail->read(std::min(SpliceBlockSize, size - copied));
        // An empty block before the known size is reached means the read failed; going on would
        // loop forever.
        if (block.isEmpty())
            throw EgmException(FTail->errorString());
        if (out->write(block) != block.size())
            throw EgmException(out->errorString());
        copied += block.size();
        // The stage counts percent, and only the increase is reported: a tail of three blocks
        // passes 33, 66 and 100 and reports steps of 33, 33 and 34.
        const int percent = int(copied * 100 / size);
        if (percent > reported) {
            ProgressHelper()->NextTask(percent - reported);
            reported = percent;
        }
    }
    ProgressHelper()->EndStage();
}

// Writes the page up to the opening of the body. The order around StartTail matters: what comes
// before it goes to the output, what comes after it to the tail, and the collected rules land
// exactly between the two.
void TgmSpreadSheetHTMLFormatWriter::WriteHeader()
{
    TgmSpreadSheetStreamWriter& w = *StreamWriter();
    w.Write(Line(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">")));
    w.Write(Line(QStringLiteral("<html>")));
    w.Write(Line(QStringLiteral("<head>")));
    // The character set is a parameter of the content type; browsers and
    // parsers ignore a charset attribute beside http-equiv.
    w.Write(Line(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")));
    TgmSpreadSheetTableView* view = SpreadSheet()->ActiveSheetAsTable();
    // A title can hold no elements, so the caption is encoded as an attribute, without "<br/>". It
    // stays empty when the active sheet is not a table.
    w.Write(QStringLiteral("<title>") + gmHTML::EncodeAttribute(view ? view->Caption() : QString()));
    w.Write(Line(QStringLiteral("</title>")));
    // CSS ignores the comment marks; they hide the rules from browsers that do not know the style
    // element. The closing mark is written into the tail.
    w.Write(Line(QStringLiteral("<style type=\"text/css\"><!--")));
    WriteDefaultStyles();
    // Must follow the default rules and precede the closing of the style element, or the class
    // rules would end up outside it.
    StartTail();
    w.Write(Line(QStringLiteral("--></style>")));
    w.Write(Line(QStringLiteral("</head>")));
    w.Write(Line(QStringLiteral("<body>")));
}

void TgmSpreadSheetHTMLFormatWriter::WriteDefaultStyles()
{
    TgmSpreadSheetStreamWriter& w = *StreamWriter();
    w.Write(Line(QStringLiteral("div.cell { width: 100%; overflow: hidden; position: relative;}")));
    // The fixed layout makes the widths of the col elements binding whatever the cells hold, and
    // collapsed borders let two neighbours share one line, as in the sheet.
    w.Write(Line(QStringLiteral("table { border-collapse: collapse; table-layout: fixed; }")));
    w.Write(Line(QStringLiteral("table td { overflow: hidden; padding: 0px;}")));
    // The margin is set rather than left to the browser because WriteFloatContainers shifts
    // pictures by the same amount to keep them over the table.
    w.Write(Line(QStringLiteral("body { margin: %1px; }").arg(PageMargin)));
}

void TgmSpreadSheetHTMLFormatWriter::WriteFooter()
{
    StreamWriter()->Write(Line(QStringLiteral("</body>")));
    StreamWriter()->Write(Line(QStringLiteral("</html>")));
}

// For a page "report.html" the folder is the page's own and the names run "report.images/0.png",
// "report.images/1.png" and so on. Each successful call uses up a number, so call it once per
// picture. Returns false when the output is not a file.
bool TgmSpreadSheetHTMLFormatWriter::GetImageFileName(QString& AFolder, QString& ASubFileName)
{
    auto* file = dynamic_cast<QFileDevice*>(Stream());
    if (!file)
        return false;
    const QFileInfo info(file->fileName());
    AFolder = info.absolutePath() + u'/';
    // The number is filled into the literal before the page's name is joined to it, so a percent
    // sign in that name is not taken for a place marker.
    ASubFileName = info.completeBaseName() + QStringLiteral(".images/%1.png").arg(FGraphicCount++);
    return true;
}

// The first request for a font writes its rule and stores the name; later ones find it in the map.
// The map's size serves as the next number: Font_0, Font_1 and so on.
QString TgmSpreadSheetHTMLFormatWriter::GetFontClassName(TgmSpreadSheetFontHandle* AFont)
{
    const auto found = FFontMap.constFind(AFont);
    if (found != FFontMap.cend())
        return *found;
    const QString name = QStringLiteral("Font_%1").arg(FFontMap.size());
    FStyles += Line(u'.' + name) + Line(QStringLiteral("{"));
    WriteFontProperties(*AFont);
    FStyles += Line(QStringLiteral("}"));
    // The map is keyed by address. The reference keeps the handle alive, so no other font can
    // appear at the same address and inherit its class.
    AFont->AddRef();
    FFontMap.insert(AFont, name);
    return name;
}

// Works like GetFontClassName, with names CellStyle_0, CellStyle_1 and so on. Cells get the same
// class only when they arrive with the same handle, which is why CellClassName passes its styles
// through the workbook's style table first.
QString TgmSpreadSheetHTMLFormatWriter::GetCellStyleClassName(TgmSpreadSheetCellStyleHandle* AStyle)
{
    const auto found = FStyleMap.constFind(AStyle);
    if (found != FStyleMap.cend())
        return *found;
    const QString name = QStringLiteral("CellStyle_%1").arg(FStyleMap.size());
    FStyles += Line(u'.' + name) + Line(QStringLiteral("{"));
    WriteCellProperties(*AStyle);
    FStyles += Line(QStringLiteral("}"));
    // Held until the destructor, for the same reason as the fonts: the address is the key.
    AStyle->AddRef();
    FStyleMap.insert(AStyle, name);
    return name;
}

// Appends the declarations of a font to the rule being built; the caller writes the selector and
// the braces. Both font classes and cell classes use it.
void TgmSpreadSheetHTMLFormatWriter::WriteFontProperties(const TgmSpreadSheetFontHandle& AFont)
{
    // The default colour of text is the one the sheet shows it in.
    const TColor color = gmIsColorSet(AFont.Color) ? AFont.Color : clWindowText;
    int size = AFont.Size;
    if (AFont.Script != fsNone) {
        FStyles += Line(QStringLiteral("vertical-align: %1;").arg(QLatin1String(ScriptKeywords[AFont.Script])));
        // Raised and lowered text is shown at half size, rounded half up: 11 pt becomes 5.5 and is
        // written as 6.
        size = int(std::lround(size * 50.0 / 100.0));
    }
    FStyles += Line(QStringLiteral("color: %1;").arg(gmHTML::ColorText(color)));
    FStyles += Line(QStringLiteral("font-family: %1;").arg(gmHTML::EncodeCSSString(AFont.Name)));
    FStyles += Line(QStringLiteral("font-size: %1pt;").arg(size));
    FStyles += Line(QStringLiteral("mso-font-charset: %1;").arg(AFont.Charset));
    if (AFont.Style.Contains(fsBold))
        FStyles += Line(QStringLiteral("font-weight: bold;"));
    if (AFont.Style.Contains(fsItalic))
        FStyles += Line(QStringLiteral("font-style: italic;"));
    if (AFont.Style.Contains(fsUnderline))
        FStyles += Line(QStringLiteral("text-decoration: underline;"));
    else if (AFont.Style.Contains(fsStrikeOut))
        FStyles += Line(QStringLiteral("text-decoration: line-through;"));
}

// Appends the declarations of a cell style to the open rule. Borders in default style take the
// grid colour of the sheet being written, so Execute must have set it before the first cell asks
// for a class.
void TgmSpreadSheetHTMLFormatWriter::WriteCellProperties(const TgmSpreadSheetCellStyleHandle& AStyle)
{
    if (AStyle.Font())
        WriteFontProperties(*AStyle.Font());
    if (const TgmSpreadSheetBordersHandle* borders = AStyle.Borders())
        for (int side = 0; side < 4; ++side) {
            const TgmSpreadSheetCellBorderStyle style = borders->BorderStyle[std::size_t(side)];
            TColor color = borders->BorderColor[std::size_t(side)];
            // A default border follows the grid lines.
            if (color == clDefault)
                color = style == sscbsDefault ? FGridColor : clBlack;
            const TBorderKeyword& keyword = BorderKeywords[style];
            // No colour means no line, so the width drops to 0. This is also how grid lines vanish
            // when the sheet hides them: the grid colour is clNone then.
            FStyles += Line(QStringLiteral("border-%1: %2px %3 %4;")
                                .arg(QLatin1String(SideKeywords[side]))
                                .arg(color == clNone ? 0 : keyword.Width)
                                .arg(QLatin1String(keyword.Style), gmHTML::ColorText(color)));
        }
    // Only solid fills have a CSS counterpart here; a patterned one writes no background. A
    // default colour stands for the window colour.
    if (const TgmSpreadSheetBrushHandle* brush = AStyle.Brush(); brush && brush->Style == sscfsSolid)
        FStyles += QStringLiteral("background-color: %1;")
                       .arg(gmHTML::ColorText(brush->BackgroundColor == clDefault ? clWindow : brush->BackgroundColor));
    FStyles += Line(QStringLiteral("text-align: %1;").arg(QLatin1String(HorizontalKeywords[AStyle.AlignHorz()])));
    const int indent = AStyle.AlignHorzIndent();
    if (indent > 0) {
        if (AStyle.AlignHorz() == ssahLeft || AStyle.AlignHorz() == ssahDistributed)
            FStyles += Line(QStringLiteral("padding-left: %1px;").arg(indent));
        if (AStyle.AlignHorz() == ssahRight || AStyle.AlignHorz() == ssahDistributed)
            FStyles += Line(QStringLiteral("padding-right: %1px;").arg(indent));
    }
    FStyles += Line(QStringLiteral("vertical-align: %1;").arg(QLatin1String(VerticalKeywords[AStyle.AlignVert()])));
}

// --- display style cache -------------------------------------------------------------------

TgmSpreadSheetHTMLFormatDisplayStyleCache::TgmSpreadSheetHTMLFormatDisplayStyleCache() = default;
TgmSpreadSheetHTMLFormatDisplayStyleCache::~TgmSpreadSheetHTMLFormatDisplayStyleCache() = default;

// Keeps a bounded number of styles and drops the one added first when full. Dropping destroys the
// style, so a pointer from Find holds only until a later Add evicts it.
void TgmSpreadSheetHTMLFormatDisplayStyleCache::Add(int ARow, int AColumn,
                                                    std::unique_ptr<TgmSpreadSheetCellDisplayStyle> AStyle)
{
    const quint64 key = Key(ARow, AColumn);
    if (FItems.size() >= Capacity && !FOrder.empty()) {
        // The erase comes first because it reads the key from the queue's front, which the pop
        // removes.
        FItems.erase(FOrder.front());
        FOrder.pop_front();
    }
    // The position is queued only when it is new, so each key stands in the queue once even if its
    // style is replaced.
    if (FItems.insert_or_assign(key, std::move(AStyle)).second)
        FOrder.push_back(key);
}

TgmSpreadSheetCellDisplayStyle* TgmSpreadSheetHTMLFormatDisplayStyleCache::Find(int ARow, int AColumn) const
{
    const auto it = FItems.find(Key(ARow, AColumn));
    return it == FItems.end() ? nullptr : it->second.get();
}

// --- sheet writer --------------------------------------------------------------------------

TgmSpreadSheetHTMLFormatTableViewWriter::TgmSpreadSheetHTMLFormatTableViewWriter(
    TgmSpreadSheetHTMLFormatWriter* AOwner, TgmSpreadSheetTableView* AView, const TRect& AArea)
    : TgmSpreadSheetCustomTextFormatTableViewWriter(AOwner, AView, AArea),
      FStyleOwner(std::make_unique<TgmSpreadSheetFakeCellStyleOwner>(AView))
{
    // Blank cells at the end of a row are written too: their borders and fills have to show, and
    // every row needs its full count of columns.
    SetEnumBlankCellsInTheEndOfLine(true);
}

TgmSpreadSheetHTMLFormatTableViewWriter::~TgmSpreadSheetHTMLFormatTableViewWriter() = default;

TgmSpreadSheetHTMLFormatWriter* TgmSpreadSheetHTMLFormatTableViewWriter::Writer() const
{
    // The cast holds because the constructor accepts only an HTML writer as the owner.
    return static_cast<TgmSpreadSheetHTMLFormatWriter*>(Owner());
}

// Writes one sheet. The grid colour comes first because cell classes use it, and the objects come
// before the table header because they can widen the area whose columns it lists. Links are
// collected before the rows that look them up, and floating pictures follow the closed table.
void TgmSpreadSheetHTMLFormatTableViewWriter::Execute()
{
    // Stays clNone when grid lines are hidden, which makes default borders zero pixels wide.
    TColor grid = clNone;
    if (View()->Options()->ActualGridLines()) {
        grid = SpreadSheet()->OptionsView()->GridLineColor();
        if (grid == clDefault)
            grid = clBtnShadow;
    }
    Writer()->SetGridColor(grid);
    PrepareContainers();
    PrepareHyperlinks();
    WriteTableHeader();
    TgmSpreadSheetCustomTextFormatTableViewWriter::Execute();
    WriteTableFooter();
    WriteFloatContainers();
}

// Sorts the visible objects into those lying within one cell, written inside that cell, and the
// rest, placed over the page. Without a file output or a painter both lists stay empty, so the
// later steps write no pictures and the area is not widened.
void TgmSpreadSheetHTMLFormatTableViewWriter::PrepareContainers()
{
    TgmSpreadSheetContainers* containers = View()->Containers();
    if (!containers || !Writer()->IsFileOutput() || !View()->SpreadSheet()->Services().ContainerPainter())
        return;
    for (int i = 0; i < containers->Count(); ++i) {
        TgmSpreadSheetContainer* container = containers->Items(i);
        if (!container->Visible())
            continue;
        const TgmSpreadSheetCell* first = container->AnchorPoint1()->Cell();
        const TgmSpreadSheetCell* second = container->AnchorPoint2()->Cell();
        // Within one cell on each axis: the second anchor in the same
        // column (row), or at the very corner of the next one.
        const auto within = [&](int AFirst, int ASecond, int AOffset) {
            // An object from column 3 to column 4 with offset 0 ends on the edge between them and
            // still counts as lying in column 3; with offset 1 it reaches into column 4 and does
            // not.
            return ASecond == AFirst || (ASecond == AFirst + 1 && AOffset == 0);
        };
        if (container->AnchorType() == catTwoCell && first && second &&
            within(first->ColumnIndex(), second->ColumnIndex(), container->AnchorPoint2()->Offset().x()) &&
            within(first->RowIndex(), second->RowIndex(), container->AnchorPoint2()->Offset().y())) {
            // Several objects can share a cell; they are kept in sheet order, so later ones are
            // drawn over earlier ones.
            FInscribedContainers[PositionKey(first->RowIndex(), first->ColumnIndex())].push_back(container);
            continue;
        }
        FFloatContainers.emplace_back(container, container->Calculator()->CalculateBounds());
    }
    // The table reaches as far as the objects over it.
    for (const auto& [container, bounds] : FFloatContainers) {
        // Looks up the cell under the lower right corner. When no cell lies there, the area stays
        // as it is.
        int row = -1;
        int column = -1;
        if (View()->GetCellAtAbsolutePoint(QPoint(bounds.Right, bounds.Bottom), row, column))
            ExtendArea(column, row);
    }
}

// Runs after the table is closed. The bounds count from the sheet's corner, but the table starts
// inside the body's margin, so each picture is moved right and down by that margin.
void TgmSpreadSheetHTMLFormatTableViewWriter::WriteFloatContainers()
{
    ProgressHelper()->BeginStage(int(FFloatContainers.size()));
    TuiScopeExit end([this] { ProgressHelper()->EndStage(); });
    for (const auto& [container, bounds] : FFloatContainers) {
        const QString element = WriteContainer(*container, gmRectOffset(bounds, PageMargin, PageMargin));
        if (!element.isEmpty())
            StreamWriter()->Write(Line(element));
        ProgressHelper()->NextTask();
    }
}

// Draws an object, saves it as a PNG and returns its markup instead of writing it, so that a cell
// can embed it in its own text. An empty result means there is nothing to show; a picture that
// cannot be saved raises and ends the export.
QString TgmSpreadSheetHTMLFormatTableViewWriter::WriteContainer(TgmSpreadSheetContainer& AContainer,
                                                               const TRect& ABounds)
{
    IgmSpreadSheetContainerPainter* painter = View()->SpreadSheet()->Services().ContainerPainter();
    QString folder;
    QString name;
    if (!painter || !Writer()->GetImageFileName(folder, name))
        return QString();
    TRect painted;
    // The painter reports through the last argument where the image belongs; its left and top, not
    // those of the requested bounds, position the element.
    const QImage image = painter->Draw(AContainer, ABounds, painted);
    if (image.isNull())
        return QString();
    const QString path = folder + name;
    // The picture folder is made when the first picture needs it, so a page without pictures
    // leaves none behind.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, "PNG"))
        throw EgmSpreadSheetError(uiFormat(sgmHTMLErrorCannotSavePicture, {QDir::toNativeSeparators(path)}));
    const QString element = QStringLiteral("<img src=\"%1\" style=\"position: absolute; left: %2px; top: %3px\">")
                                .arg(gmHTML::EncodeAttribute(RelativeUrl(name)))
                                .arg(painted.Left)
                                .arg(painted.Top);
    // A linked object has its picture wrapped in the link; when the target is refused, the picture
    // comes back unchanged.
    if (const TgmSpreadSheetHyperlink* link = AContainer.Hyperlink())
        return HyperlinkElement(*link, element);
    return element;
}

// Maps the top left cell of each link's area to the link. Links that point into the workbook have
// no address outside it and are left out.
void TgmSpreadSheetHTMLFormatTableViewWriter::PrepareHyperlinks()
{
    // By position, not by cell: the export makes no cell.
    TgmSpreadSheetHyperlinks& links = *View()->Hyperlinks();
    for (int i = 0; i < links.Count(); ++i) {
        TgmSpreadSheetHyperlink* link = links.GetItem(i);
        if (!link->IsAreaCorrect() || link->ValueType() == hvtReference)
            continue;
        const quint64 key = PositionKey(link->Area().Top, link->Area().Left);
        // When several links start at the same cell, the first in the list wins.
        if (!FHyperlinkCells.contains(key))
            FHyperlinkCells.insert(key, link);
    }
}

// Opens the table and gives every column of the area its width in pixels. The area must be final
// by now, since the total width and the col elements are both taken from it.
void TgmSpreadSheetHTMLFormatTableViewWriter::WriteTableHeader()
{
    TgmSpreadSheetTableColumns& columns = *View()->Columns();
    qint64 width = 0;
    for (int column = Area().Left; column <= Area().Right; ++column)
        width += columns.GetItemSize(column);
    const TgmSpreadSheetBrushHandle* brush = SpreadSheet()->CellStyles()->DefaultStyle()->Brush();
    const TColor background = !brush || brush->BackgroundColor == clDefault ? clWindow : brush->BackgroundColor;
    TgmSpreadSheetStreamWriter& w = *StreamWriter();
    w.Write(Line(QStringLiteral("<table border=\"0\" cellspacing=\"0\" width=\"%1px\" bgcolor=\"%2\">")
                     .arg(width)
                     .arg(gmHTML::ColorText(background))));
    for (int column = Area().Left; column <= Area().Right; ++column)
        w.Write(Line(QStringLiteral("<col width=\"%1px\"/>").arg(columns.GetItemSize(column))));
}

void TgmSpreadSheetHTMLFormatTableViewWriter::WriteTableFooter()
{
    StreamWriter()->WriteLine();
    StreamWriter()->Write(Line(QStringLiteral("</table>")));
}

// Sets the row's height before anything else, because both the row header and each cell of the row
// read it.
void TgmSpreadSheetHTMLFormatTableViewWriter::WriteRow(int ARowIndex, TgmSpreadSheetTableRowCells* ARow)
{
    FCurrentRowSize = View()->Rows()->GetItemSize(ARowIndex);
    WriteRowHeader();
    TgmSpreadSheetCustomTextFormatTableViewWriter::WriteRow(ARowIndex, ARow);
    WriteRowFooter();
}

void TgmSpreadSheetHTMLFormatTableViewWriter::WriteRowHeader()
{
    StreamWriter()->Write(Line(QStringLiteral("<tr height=\"%1px\">").arg(FCurrentRowSize)));
}

void TgmSpreadSheetHTMLFormatTableViewWriter::WriteRowFooter()
{
    // Leaves the line open; WriteTableFooter ends the last one before it closes the table.
    StreamWriter()->Write(QStringLiteral("</tr>"));
}

// The style a cell is shown with, conditional formatting included, also for positions that have no
// cell. A position can be asked for three times: for itself, as the right neighbour of the cell
// before it and as the lower neighbour of the cell above. The cache saves the repeats, and the
// returned pointer belongs to it.
TgmSpreadSheetCellDisplayStyle* TgmSpreadSheetHTMLFormatTableViewWriter::DisplayStyle(int ARow, int AColumn)
{
    if (TgmSpreadSheetCellDisplayStyle* style = FDisplayStyleCache.Find(ARow, AColumn))
        return style;
    TgmSpreadSheetCell* cell = View()->GetCell(ARow, AColumn);
    auto style = std::make_unique<TgmSpreadSheetCellDisplayStyle>(
        FStyleOwner.get(), View()->GetCellStyleHandle(ARow, AColumn, cell));
    TgmSpreadSheetConditionalFormatting* formatting = View()->ConditionalFormatting();
    if (formatting && formatting->RuleCount() > 0)
        formatting->CalculateStyle(*style, ARow, cell, AColumn);
    TgmSpreadSheetCellDisplayStyle* result = style.get();
    FDisplayStyleCache.Add(ARow, AColumn, std::move(style));
    return result;
}

// Builds the style a cell gets in the page and returns its class. The right and bottom edges are
// settled against the neighbours, since in the sheet an edge may be defined by the cell on either
// side of it; left and top keep the cell's own borders.
QString TgmSpreadSheetHTMLFormatTableViewWriter::CellClassName(int ARow, int AColumn)
{
    TgmSpreadSheetCellStyles& styles = *SpreadSheet()->CellStyles();
    // Cloned at once: asking for the neighbours' styles may evict this cell's style from the
    // cache.
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> own = DisplayStyle(ARow, AColumn)->Handle()->Clone();
    // The results go into a second copy, so that the bottom edge is still resolved against the
    // cell's original borders after the right one has changed.
    std::unique_ptr<TgmSpreadSheetBordersHandle> borders = own->Borders()->Clone();
    const bool ownFill = own->Brush() && gmIsColorSet(own->Brush()->BackgroundColor);
    struct TSide
    {
        TuiBorder Border;
        int Row;
        int Column;
    };
    for (const TSide& side : {TSide{bRight, ARow, AColumn + 1}, TSide{bBottom, ARow + 1, AColumn}}) {
        // Cells in the last row or column have no neighbour there and keep their own border on
        // that edge.
        if (side.Row > gmSpreadSheetMaxRowIndex || side.Column > gmSpreadSheetMaxColumnIndex)
            continue;
        const TgmSpreadSheetCellStyleHandle* neighbor = DisplayStyle(side.Row, side.Column)->Handle();
        TColor color = clDefault;
        TgmSpreadSheetCellBorderStyle style = sscbsDefault;
        gmSpreadSheetResolveSharedBorder(side.Border, *own->Borders(), *neighbor->Borders(), color, style);
        // A fill on either side of the edge covers the grid line there.
        if (style == sscbsDefault &&
            (ownFill || (neighbor->Brush() && gmIsColorSet(neighbor->Brush()->BackgroundColor))))
            style = sscbsNone;
        borders->BorderStyle[side.Border] = style;
        borders->BorderColor[side.Border] = color;
    }
    // Borders and style are entered into the workbook's tables, which return the handles the class
    // names are keyed by.
    own->SetBorders(styles.Borders()->AddBorders(std::move(borders)));
    return Writer()->GetCellStyleClassName(styles.AddStyle(std::move(own)));
}

// Wraps finished markup in a link. The text must already be encoded, as it goes in unchanged,
// while address and tip are encoded here. References and refused targets return the text alone.
QString TgmSpreadSheetHTMLFormatTableViewWriter::HyperlinkElement(const TgmSpreadSheetHyperlink& ALink,
                                                                 const QString& AText) const
{
    const QString value = ALink.Value();
    if (ALink.ValueType() == hvtReference || !gmHTML::IsSafeLinkTarget(value))
        return AText;
    // A link without a tip of its own gets the default one, made from its address.
    const QString tip = ALink.AssignedValues().Contains(havScreenTip)
                            ? ALink.ScreenTip()
                            : uiFormat(sgmDefaultHyperlinkShortScreenTip, {value});
    return QStringLiteral("<a href=\"%1\" target=\"_blank\" title=\"%2\">%3</a>")
        .arg(gmHTML::EncodeAttribute(value), gmHTML::EncodeText(tip), AText);
}

// The content of a cell as markup, from one of three sources: the display text of a link starting
// in it, the runs of a formatted string, or the cell's display text. A link takes precedence, and
// its text is written without run fonts.
QString TgmSpreadSheetHTMLFormatTableViewWriter::CellText(TgmSpreadSheetCell& ACell)
{
    if (TgmSpreadSheetHyperlink* link = FHyperlinkCells.value(PositionKey(ACell.RowIndex(), ACell.ColumnIndex()), nullptr))
        return HyperlinkElement(*link, gmHTML::EncodeText(link->DisplayText()));
    if (ACell.DataType() == cdtString) {
        const auto* rich = dynamic_cast<const TgmSpreadSheetFormattedSharedString*>(ACell.GetAsSharedString());
        if (rich && rich->Runs().Count() > 0) {
            const QString& text = rich->Value();
            const TgmSpreadSheetFormattedSharedStringRuns& runs = rich->Runs();
            const qsizetype size = text.size();
            // Run positions count from 1. In "Hello World" with runs at 1 and 7 nothing stands
            // before the first run, which covers "Hello " (characters 0 to 5), and the second
            // covers "World". Text before the first run gets no span and so shows in the cell's
            // font.
            QString result = gmHTML::EncodeText(text.left(std::clamp<qsizetype>(runs.Items(0).StartIndex - 1, 0, size)));
            for (int i = 0; i < runs.Count(); ++i) {
                const qsizetype start = std::clamp<qsizetype>(runs.Items(i).StartIndex - 1, 0, size);
                // A run ends where the next one starts, the last one at the end of the text.
                // Clamping from the run's own start makes runs that are out of order or beyond the
                // text empty, and they are skipped.
                const qsizetype end = i + 1 < runs.Count()
                                          ? std::clamp<qsizetype>(runs.Items(i + 1).StartIndex - 1, start, size)
                                          : size;
                if (end <= start)
                    continue;
                // A run without a font of its own shows in the cell's font.
                TgmSpreadSheetFontHandle* font = runs.Items(i).FontHandle();
                if (!font)
                    font = ACell.StyleHandle()->Font();
                // Both markers are filled in one call, so a "%1" in the cell's text is not
                // mistaken for a marker.
                result += QStringLiteral("<span class=\"%1\">%2</span>")
                              .arg(Writer()->GetFontClassName(font), gmHTML::EncodeText(text.mid(start, end - start)));
            }
            return result;
        }
    }
    const TgmSpreadSheetTransientDisplayValue transient(&ACell);
    return gmHTML::EncodeText(ACell.DisplayText());
}

// Writes one table cell. The class carries the shared formatting; what depends on the single cell,
// such as spans, the alignment of numbers and height limits, is added inline. Blank cells get an
// element without content, so the columns after them stay in place.
void TgmSpreadSheetHTMLFormatTableViewWriter::WriteCell(int ARowIndex, int AColumnIndex, TgmSpreadSheetCell* ACell)
{
    TRect merged(AColumnIndex, ARowIndex, AColumnIndex, ARowIndex);
    if (TgmSpreadSheetMergedCell* area = View()->MergedCells()->FindCell(ARowIndex, AColumnIndex)) {
        // Only the top left cell of a merged area is written; the spans cover the rest, and
        // writing those cells would push the row's later cells aside. An area B2:D3 gives colspan
        // 3 and rowspan 2 on B2.
        merged = area->Area();
        if (merged.Left != AColumnIndex || merged.Top != ARowIndex)
            return;
    }
    QString text = QStringLiteral("<td class=\"%1\"").arg(CellClassName(ARowIndex, AColumnIndex));
    if (merged.Right > merged.Left)
        text += QStringLiteral(" colspan=\"%1\"").arg(merged.Right - merged.Left + 1);
    if (merged.Bottom > merged.Top)
        text += QStringLiteral(" rowspan=\"%1\"").arg(merged.Bottom - merged.Top + 1);
    const TgmSpreadSheetCellStyleHandle* style = ACell ? ACell->StyleHandle() : nullptr;
    // Under general alignment numbers go to the right and texts to the left, yet both can share
    // one class, so the inline style overrides it for the numbers.
    if (ACell && style->AlignHorz() == ssahGeneral && ACell->IsNumericValue())
        text += QStringLiteral(" style=\"text-align: right;\"");
    text += u'>';
    const auto inscribed = FInscribedContainers.constFind(PositionKey(ARowIndex, AColumnIndex));
    const bool hasObjects = inscribed != FInscribedContainers.cend();
    const bool hasText = ACell && !ACell->IsEmpty();
    if (hasText || hasObjects) {
        const int indent = style ? style->AlignHorzIndent() : 0;
        // An area merged over several rows gets no height limit, because the current row's height
        // is only that of its first row.
        const bool tall = merged.Bottom > merged.Top;
        text += QStringLiteral("<div class=\"cell\"");
        if (indent >= 1 || hasObjects || !tall) {
            text += QStringLiteral(" style=\"");
            const TgmSpreadSheetDataAlignHorz align = style ? style->AlignHorz() : ssahGeneral;
            if (indent > 0 && (align == ssahLeft || align == ssahDistributed))
                text += QStringLiteral("padding-left: %1px; ").arg(indent);
            if (indent > 0 && (align == ssahRight || align == ssahDistributed))
                text += QStringLiteral("padding-right: %1px; ").arg(indent);
            // Pictures are positioned absolutely and give the block no height, so it is held at
            // the row's height at least.
            if (hasObjects)
                text += QStringLiteral("min-height: %1px; ").arg(FCurrentRowSize);
            // Without this limit a long text would stretch the row; the block's hidden overflow
            // cuts it off instead.
            if (!tall)
                text += QStringLiteral("max-height: %1px; ").arg(FCurrentRowSize);
            text += u'"';
        }
        text += u'>';
        if (hasText) {
            const QString content = CellText(*ACell);
            // Text of a cell without word wrap must stay on one line, though explicit line breaks
            // still apply. The style is not null here, since only an existing cell has text.
            if (style->States().Contains(csWordWrap))
                text += content;
            else
                text += QStringLiteral("<nobr>") + content + QStringLiteral("</nobr>");
        }
        if (hasObjects)
            for (TgmSpreadSheetContainer* container : *inscribed) {
                // Placed inside the cell at the first anchor's offset.
                const TRect bounds = container->Calculator()->CalculateBounds();
                const QPoint offset = container->AnchorPoint1()->Offset();
                // The shift moves the upper left corner to the anchor's offset: bounds starting at
                // 200 with offset 5 move by -195 and start at 5. The block is positioned
                // relatively, so the picture's coordinates count from it and need no page margin.
                text += WriteContainer(*container,
                                       gmRectOffset(bounds, offset.x() - bounds.Left, offset.y() - bounds.Top));
            }
        text += QStringLiteral("</div>");
    }
    StreamWriter()->Write(Line(text + QStringLiteral("</td>")));
}
