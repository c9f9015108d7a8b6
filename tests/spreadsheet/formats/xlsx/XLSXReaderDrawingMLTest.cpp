// DrawingML fills and lines as the XLSX reader reads them: the theme's fill
// and line styles (from packages built here and from the theme openpyxl
// writes), and the picture parts that fills and drawings name.
#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/formats/xlsx/XLSXReaderDrawingML.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/styles/SharedImages.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "support/ZipPackage.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const QByteArray kRelsOpen = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";

// The colour scheme of Office's default theme, with the two system colours.
const QByteArray kColorScheme =
    "<a:clrScheme name=\"Office\"><a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
    "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1><a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2>"
    "<a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2><a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1>"
    "<a:accent2><a:srgbClr val=\"C0504D\"/></a:accent2><a:accent3><a:srgbClr val=\"9BBB59\"/></a:accent3>"
    "<a:accent4><a:srgbClr val=\"8064A2\"/></a:accent4><a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5>"
    "<a:accent6><a:srgbClr val=\"F79646\"/></a:accent6><a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink>"
    "<a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink></a:clrScheme>";

QByteArray DrawingPng(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A package of one empty sheet and a theme, plus any further parts.
QByteArray ThemePackage(const QByteArray& themeElements, std::vector<std::pair<QByteArray, QByteArray>> extra = {})
{
    std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", kRelsOpen + "<Relationship Id=\"rId1\" Type=\"" + kRel +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", gmTestOneSheetWorkbookPart()},
        {"xl/_rels/workbook.xml.rels",
         kRelsOpen + "<Relationship Id=\"rId1\" Type=\"" + kRel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
             "<Relationship Id=\"rId2\" Type=\"" + kRel + "theme\" Target=\"theme/theme1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>"},
        {"xl/theme/theme1.xml",
         "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><a:themeElements>" +
             themeElements + "</a:themeElements></a:theme>"},
    };
    parts.insert(parts.end(), extra.begin(), extra.end());
    return gmTestZipPackage(parts);
}

// A theme of the default colours whose style lists hold AFills and ALines.
QByteArray ThemeWithStyles(const QByteArray& fills, const QByteArray& lines = {},
                           std::vector<std::pair<QByteArray, QByteArray>> extra = {})
{
    return ThemePackage(kColorScheme + "<a:fmtScheme name=\"T\"><a:fillStyleLst>" + fills +
                       "</a:fillStyleLst><a:lnStyleLst>" + lines + "</a:lnStyleLst></a:fmtScheme>",
                   std::move(extra));
}

struct TThemeLoaded
{
    std::unique_ptr<TgmSpreadSheet> Book = std::make_unique<TgmSpreadSheet>();
    QBuffer Stream;
    std::unique_ptr<TgmSpreadSheetXLSXReader> Reader;
};

// Reads the package; AWarningsRaise makes every warning fail the load.
std::unique_ptr<TThemeLoaded> LoadTheme(const QByteArray& package, bool warningsRaise = false)
{
    auto loaded = std::make_unique<TThemeLoaded>();
    loaded->Stream.setData(package);
    loaded->Stream.open(QIODevice::ReadOnly);
    loaded->Book->ClearAll();
    loaded->Reader = std::make_unique<TgmSpreadSheetXLSXReader>(loaded->Book.get(), &loaded->Stream);
    if (warningsRaise)
        loaded->Reader->SetIgnoreMessages({});
    loaded->Reader->ReadData();
    return loaded;
}

// The one fill style of a theme.
TgmGPBrush Fill(const QByteArray& fill)
{
    auto loaded = LoadTheme(ThemeWithStyles(fill));
    EXPECT_EQ(loaded->Reader->ThemedBrushes().size(), 1u);
    return loaded->Reader->ThemedBrushes().empty() ? TgmGPBrush() : loaded->Reader->ThemedBrushes()[0];
}

std::string Hex(TgmAlphaColor color)
{
    return QByteArray::number(color, 16).rightJustified(8, '0').toStdString();
}

} // namespace

TEST(XLSXReaderDrawingML, FillColors)
{
    // Expected colours of the lightness changes worked out with Python's
    // colorsys from accent1 (4F81BD); Office shows the first as "Accent 1,
    // darker 25%".
    const std::pair<const char*, TgmAlphaColor> cases[] = {
        {"<a:schemeClr val=\"tx1\"/>", 0xFF000000},     // dk1, the system window-text colour
        {"<a:schemeClr val=\"bg1\"/>", 0xFFFFFFFF},     // lt1, the system window colour
        {"<a:schemeClr val=\"phClr\"/>", 0xFF4F81BD},   // accent1
        {"<a:schemeClr val=\"tx2\"/>", 0xFF1F497D},     // dk2
        {"<a:schemeClr val=\"accent1\"><a:lumMod val=\"75000\"/></a:schemeClr>", 0xFF376092},
        {"<a:schemeClr val=\"accent1\"><a:lumMod val=\"75000\"/><a:lumOff val=\"40000\"/></a:schemeClr>", 0xFFB3C8E2},
        {"<a:schemeClr val=\"accent1\"><a:lumOff val=\"90000\"/></a:schemeClr>", 0xFFFFFFFF}, // capped at 1
        // A blend with mid-grey: 51 % of accent1 and 49 % of 808080.
        {"<a:schemeClr val=\"accent1\"><a:shade val=\"51000\"/></a:schemeClr>", 0xFF67809F},
        {"<a:schemeClr val=\"accent1\"><a:alpha val=\"50000\"/></a:schemeClr>", 0x804F81BD},
        {"<a:srgbClr val=\"FF0000\"><a:alpha val=\"25000\"/></a:srgbClr>", 0x40FF0000},
        {"<a:sysClr val=\"windowText\" lastClr=\"123456\"/>", 0xFF123456},
        {"<a:prstClr val=\"red\"/><a:srgbClr val=\"00FF00\"/>", 0xFF00FF00}, // the first colour it knows
        {"<a:schemeClr val=\"nothing\"/>", 0},                              // not in the theme: transparent
        {"", 0},                                                           // no colour child: transparent
    };
    for (const auto& [color, expected] : cases) {
        SCOPED_TRACE(color);
        const TgmGPBrush brush = Fill("<a:solidFill>" + QByteArray(color) + "</a:solidFill>");
        EXPECT_EQ(brush.Style, gpbsSolid);
        EXPECT_EQ(Hex(brush.Color), Hex(expected));
    }
}

TEST(XLSXReaderDrawingML, FillKinds)
{
    EXPECT_EQ(Fill("<a:noFill/>").Style, gpbsClear);
    // A fill this reader does not know leaves the brush as it was made.
    const TgmGPBrush group = Fill("<a:grpFill/>");
    EXPECT_TRUE(group.IsEqual(TgmGPBrush()));

    // Pattern: pct50 is a checkerboard whose top-left pixel is foreground.
    const TgmGPBrush pattern = Fill("<a:pattFill prst=\"pct50\"><a:fgClr><a:srgbClr val=\"FF0000\"/></a:fgClr>"
                                    "<a:bgClr><a:srgbClr val=\"0000FF\"/></a:bgClr></a:pattFill>");
    ASSERT_EQ(pattern.Style, gpbsTexture);
    const QImage& image = pattern.Texture.Image();
    ASSERT_EQ(image.size(), QSize(8, 8));
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(0, 1), 0xFF0000FFu);
    // Without a background colour the gaps are transparent.
    const TgmGPBrush lines = Fill("<a:pattFill prst=\"dkHorz\"><a:fgClr><a:srgbClr val=\"00FF00\"/></a:fgClr></a:pattFill>");
    ASSERT_EQ(lines.Style, gpbsTexture);
    EXPECT_EQ(lines.Texture.Image().pixel(3, 1), 0xFF00FF00u);
    EXPECT_EQ(qAlpha(lines.Texture.Image().pixel(3, 2)), 0);
    // A preset without a bitmap paints nothing.
    EXPECT_EQ(Fill("<a:pattFill prst=\"noSuchPattern\"/>").Style, gpbsClear);
}

TEST(XLSXReaderDrawingML, GradientDirections)
{
    struct TCase
    {
        int Degrees;
        TgmGPBrushGradientMode Mode;
        bool Reversed;
    };
    const TCase cases[] = {
        {0, gpbgmHorizontal, false},        {44, gpbgmForwardDiagonal, false}, {90, gpbgmVertical, false},
        {135, gpbgmBackwardDiagonal, false}, {180, gpbgmHorizontal, true},      {225, gpbgmForwardDiagonal, true},
        {270, gpbgmVertical, true},         {337, gpbgmBackwardDiagonal, true}, {338, gpbgmHorizontal, false},
        {350, gpbgmHorizontal, false},
    };
    const QByteArray stops = "<a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"FF0000\"/></a:gs>"
                             "<a:gs pos=\"30000\"><a:srgbClr val=\"00FF00\"/></a:gs>"
                             "<a:gs pos=\"150000\"><a:srgbClr val=\"0000FF\"/></a:gs></a:gsLst>";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Degrees);
        const TgmGPBrush brush = Fill("<a:gradFill>" + stops + "<a:lin ang=\"" + QByteArray::number(c.Degrees * 60000) +
                                      "\"/></a:gradFill>");
        EXPECT_EQ(brush.Style, gpbsGradient);
        EXPECT_EQ(brush.GradientMode, c.Mode);
        ASSERT_EQ(brush.GradientPoints.Count(), 3);
        // Offsets past 100 % are kept at the end.
        const TgmGPBrushGradientPoint first{0, 0xFFFF0000}, middle{0.3, 0xFF00FF00}, last{1, 0xFF0000FF};
        if (c.Reversed) {
            EXPECT_EQ(brush.GradientPoints.Items(0), (TgmGPBrushGradientPoint{0, last.Color}));
            EXPECT_NEAR(brush.GradientPoints.Items(1).Offset, 0.7, 1e-9);
            EXPECT_EQ(brush.GradientPoints.Items(2), (TgmGPBrushGradientPoint{1, first.Color}));
        } else {
            EXPECT_EQ(brush.GradientPoints.Items(0), first);
            EXPECT_NEAR(brush.GradientPoints.Items(1).Offset, middle.Offset, 1e-9);
            EXPECT_EQ(brush.GradientPoints.Items(2), last);
        }
    }
    // A path gradient keeps its stops and the horizontal mode.
    const TgmGPBrush path = Fill("<a:gradFill>" + stops + "<a:path path=\"circle\"/></a:gradFill>");
    EXPECT_EQ(path.GradientMode, gpbgmHorizontal);
    EXPECT_EQ(path.GradientPoints.Items(0).Color, 0xFFFF0000u);
}

TEST(XLSXReaderDrawingML, LineStyles)
{
    auto loaded = LoadTheme(ThemeWithStyles(
        {}, "<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill><a:prstDash val=\"sysDash\"/></a:ln>"
            "<a:ln><a:prstDash val=\"lgDashDotDot\"/><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></a:ln>"
            "<a:ln w=\"99999999999\"><a:noFill/></a:ln>"
            "<a:ln w=\"wide\"><a:prstDash val=\"dotted\"/></a:ln>"));
    const std::vector<TgmGPPen>& pens = loaded->Reader->ThemedPens();
    ASSERT_EQ(pens.size(), 4u);
    EXPECT_NEAR(pens[0].Width, 1.3333, 1e-3);
    EXPECT_EQ(pens[0].Style, gppsDash);
    EXPECT_EQ(pens[0].Brush.Color, 0xFF00FF00u);
    // Only the first child gives the colour: a dash first leaves the pen black.
    EXPECT_EQ(pens[1].Width, 1.0f);
    EXPECT_EQ(pens[1].Style, gppsDashDotDot);
    EXPECT_EQ(pens[1].Brush.Color, 0xFF000000u);
    // The widest line a file may ask for (1584 pt).
    EXPECT_NEAR(pens[2].Width, 2112, 1e-3);
    EXPECT_EQ(pens[2].Brush.Style, gpbsClear);
    EXPECT_EQ(pens[3].Width, 1.0f);
    EXPECT_EQ(pens[3].Style, gppsSolid);
    EXPECT_TRUE(loaded->Reader->ThemedBrushes().empty());
}

TEST(XLSXReaderDrawingML, ThemeWithoutFormatSchemeHasNoStyles)
{
    auto loaded = LoadTheme(ThemePackage(kColorScheme));
    EXPECT_EQ(loaded->Reader->ThemedColors().size(), 12u);
    EXPECT_TRUE(loaded->Reader->ThemedBrushes().empty());
    EXPECT_TRUE(loaded->Reader->ThemedPens().empty());
}

TEST(XLSXReaderDrawingML, ThemeWrittenByOpenpyxl)
{
    // openpyxl writes Office's default theme: a solid, a light and a dark
    // gradient fill, and lines of 3/4, 2 and 3 points.
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/reader/openpyxl_styles.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto loaded = LoadTheme(file.readAll());
    const std::vector<TgmGPBrush>& brushes = loaded->Reader->ThemedBrushes();
    ASSERT_EQ(brushes.size(), 3u);
    EXPECT_EQ(brushes[0].Style, gpbsSolid);
    EXPECT_EQ(Hex(brushes[0].Color), Hex(0xFF4F81BD));
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(brushes[size_t(i)].Style, gpbsGradient);
        // 270 degrees: bottom to top, so vertical with the stops reversed.
        EXPECT_EQ(brushes[size_t(i)].GradientMode, gpbgmVertical);
        ASSERT_EQ(brushes[size_t(i)].GradientPoints.Count(), 3);
        EXPECT_EQ(brushes[size_t(i)].GradientPoints.Items(0).Offset, 0.0);
        EXPECT_EQ(brushes[size_t(i)].GradientPoints.Items(2).Offset, 1.0);
    }
    EXPECT_NEAR(brushes[1].GradientPoints.Items(1).Offset, 0.65, 1e-9);
    // The dark one's last stop was its first: accent1 blended to 51 %.
    EXPECT_EQ(Hex(brushes[2].GradientPoints.Items(2).Color), Hex(0xFF67809F));

    const std::vector<TgmGPPen>& pens = loaded->Reader->ThemedPens();
    ASSERT_EQ(pens.size(), 3u);
    const float widths[] = {1, 25400 / 9525.0f, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pens[size_t(i)].Width, widths[i], 1e-4);
        EXPECT_EQ(pens[size_t(i)].Style, gppsSolid);
        EXPECT_EQ(pens[size_t(i)].Brush.Style, gpbsSolid);
    }
    EXPECT_EQ(Hex(pens[1].Brush.Color), Hex(0xFF4F81BD));
}

TEST(XLSXReaderDrawingML, TextureFills)
{
    const QByteArray themeRels = "xl/theme/_rels/theme1.xml.rels";
    const QByteArray png = DrawingPng(3, 2);
    auto rels = [&](const QByteArray& target) {
        return std::pair<QByteArray, QByteArray>(
            themeRels, kRelsOpen + "<Relationship Id=\"rId1\" Type=\"" + kRel + "image\" Target=\"" + target +
                           "\"/></Relationships>");
    };
    auto loaded = LoadTheme(ThemeWithStyles("<a:blipFill><a:blip r:embed=\"rId1\"/><a:stretch/></a:blipFill>", {},
                                       {rels("../media/image1.png"), {"xl/media/image1.png", png}}));
    ASSERT_EQ(loaded->Reader->ThemedBrushes().size(), 1u);
    const TgmGPBrush& brush = loaded->Reader->ThemedBrushes()[0];
    EXPECT_EQ(brush.Style, gpbsTexture);
    EXPECT_EQ(brush.Texture.Data(), png);

    // A picture that cannot be found is a warning: the load goes on with a
    // clear brush, or stops with the message when warnings count.
    struct TCase
    {
        const char* Blip;
        std::vector<std::pair<QByteArray, QByteArray>> Parts;
        const char* Message;
    };
    const TCase missing[] = {
        {"<a:blip/>", {}, "Picture \"xl/theme/theme1.xml\" cannot be found"},
        {"<a:blip r:embed=\"rId7\"/>", {rels("../media/image1.png")}, "Picture \"xl/theme/theme1.xml:rId7\" cannot be found"},
        {"<a:blip r:embed=\"rId1\"/>", {rels("../media/gone.png")}, "Picture \"xl/media/gone.png\" cannot be found"},
        // A part that is no picture: no message, and nothing to paint.
        {"<a:blip r:embed=\"rId1\"/>", {rels("../media/image1.png"), {"xl/media/image1.png", "not a picture"}}, ""},
    };
    for (const TCase& c : missing) {
        SCOPED_TRACE(c.Message);
        const QByteArray package = ThemeWithStyles("<a:blipFill>" + QByteArray(c.Blip) + "</a:blipFill>", {}, c.Parts);
        auto quiet = LoadTheme(package);
        ASSERT_EQ(quiet->Reader->ThemedBrushes().size(), 1u);
        EXPECT_EQ(quiet->Reader->ThemedBrushes()[0].Style, gpbsClear);
        try {
            LoadTheme(package, true);
            EXPECT_STREQ(c.Message, "");
        } catch (const EgmSpreadSheetReaderError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
        }
    }
}

namespace {

// A drawing part and an element of it, as the drawing reader will hold them.
struct TDrawingPart : TgmSpreadSheetXLSXReaderCustomDocumentParser
{
    TDrawingPart(TgmSpreadSheetXLSXReader& reader, const QByteArray& name)
        : TgmSpreadSheetXLSXReaderCustomDocumentParser(reader, name)
    {
        LoadDocument(reader.ReadFile(name));
    }
    void Execute() override {}
    TgmXMLNode& Top() { return *FNode; }
};

struct TElementParser : TgmSpreadSheetXLSXReaderCustomDocumentSubParser
{
    using TgmSpreadSheetXLSXReaderCustomDocumentSubParser::TgmSpreadSheetXLSXReaderCustomDocumentSubParser;
    void Execute() override {}
};

} // namespace

TEST(XLSXReaderDrawingML, PictureNamedTwiceIsReadOnce)
{
    const QByteArray drawing = "xl/drawings/drawing1.xml";
    const QByteArray package = ThemePackage(
        kColorScheme,
        {{drawing, "<xdr:wsDr xmlns:xdr=\"d\" xmlns:a=\"a\" xmlns:r=\"r\"><a:blip r:embed=\"rId1\"/>"
                   "<a:blip r:embed=\"rId2\"/><a:blip r:embed=\"rId3\"/></xdr:wsDr>"},
         {"xl/drawings/_rels/drawing1.xml.rels",
          kRelsOpen + "<Relationship Id=\"rId1\" Type=\"" + kRel + "image\" Target=\"../media/image1.png\"/>" +
              "<Relationship Id=\"rId2\" Type=\"" + kRel + "image\" Target=\"/xl/media/image1.png\"/>" +
              "<Relationship Id=\"rId3\" Type=\"" + kRel + "image\" Target=\"../media/image2.png\"/></Relationships>"},
         {"xl/media/image1.png", DrawingPng(4, 4)},
         {"xl/media/image2.png", DrawingPng(5, 5)}});
    auto loaded = LoadTheme(package);
    TgmSpreadSheetSharedImages& images = *loaded->Book->SharedImages();
    TgmSpreadSheetSharedImageHandle* first = nullptr;
    TgmSpreadSheetSharedImageHandle* second = nullptr;
    TgmSpreadSheetSharedImageHandle* other = nullptr;
    {
        TDrawingPart part(*loaded->Reader, drawing);
        TgmXMLNode& top = part.Top();
        TElementParser parser(top, part);
        ASSERT_TRUE(parser.ReadEmbeddedImage(*top.GetItem(0), first));
        ASSERT_TRUE(parser.ReadEmbeddedImage(*top.GetItem(1), second));
        ASSERT_TRUE(parser.ReadEmbeddedImage(*top.GetItem(2), other));
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    EXPECT_EQ(first->Image().Size(), QSize(4, 4));
    // The reader holds one reference on each picture it read, and gives it
    // back when it is freed: a picture no object took goes with it.
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(images.Count(), 2);
    loaded->Reader.reset();
    EXPECT_EQ(images.Count(), 0);
}
