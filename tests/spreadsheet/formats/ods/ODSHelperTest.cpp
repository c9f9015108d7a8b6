// The conversions of OpenDocument attribute texts, and number styles turned
// into the workbook's format codes.

#include "spreadsheet/formats/ods/ODSFormat.h"
#include "spreadsheet/formats/ods/ODSHelper.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include "support/ZipPackage.h"

#include <QBuffer>

#include <gtest/gtest.h>

TEST(ODSHelper, LengthsDurationsColoursAndWeights)
{
    // Lengths come out at 96 pixels to the inch, so 2.54cm, 72pt and 6pc all give 96. A number
    // without a unit, a unit without a number and an unknown unit give 0. The last entry would be
    // about 9.6 billion pixels, more than a 32-bit int holds, and is capped at 10000000.
    const std::pair<const char*, int> sizes[] = {
        {"2.54cm", 96}, {"1in", 96}, {"72pt", 96}, {"25.4mm", 96}, {"6pc", 96}, {"12px", 12},
        {"0.5in", 48},  {"12", 0},   {"cm", 0},    {"1furlong", 0}, {"", 0},    {"99999999in", 10000000},
    };
    for (const auto& [text, pixels] : sizes)
        EXPECT_EQ(TgmSpreadSheetODSHelper::StringToSize(text), pixels) << text;

    // Days and the sign count: a duration of a day and two hours is 26
    // hours long.
    const std::pair<const char*, double> durations[] = {
        {"PT36H", 1.5},
        {"P1DT2H", 26.0 / 24},
        {"-PT1H", -1.0 / 24},
        {"PT0.5S", 0.5 / 86400},
        {"PT12H30M15S", 0.5 + 30.0 / 1440 + 15.0 / 86400},
        {"P1W", 7},
        {"12:00", 0},
    };
    // Results are in days, so PT36H is 36 / 24 = 1.5 and half a second is 0.5 / 86400. A clock
    // time such as 12:00 isn't a duration and gives 0. The comparison allows for the last bits of
    // rounding in these sums.
    for (const auto& [text, days] : durations)
        EXPECT_DOUBLE_EQ(TgmSpreadSheetODSHelper::StringToTime(text), days) << text;

    // "transparent" and an empty text must stay apart: the first is an explicit absence of colour,
    // the second leaves the default. Wrong lengths and letters outside the hex digits also fall
    // back to the default, and hex digits may be in either case.
    const std::pair<const char*, TColor> colors[] = {
        {"#FF0000", uiRGB(255, 0, 0)}, {"#00ff80", uiRGB(0, 255, 128)}, {"transparent", clNone},
        {"", clDefault},               {"#12345", clDefault},           {"#GGHHII", clDefault},
    };
    for (const auto& [text, color] : colors)
        EXPECT_EQ(TgmSpreadSheetODSHelper::StringToColor(text), color) << text;

    // For numeric weights the step to bold lies above 600 and no higher than 700.
    const std::pair<const char*, bool> weights[] = {{"bold", true}, {"700", true}, {"600", false}, {"normal", false}};
    for (const auto& [text, bold] : weights)
        EXPECT_EQ(TgmSpreadSheetODSHelper::IsBoldFontStyle(text), bold) << text;

    // Width and line style decide together: solid is thin at 0.74pt, medium at 1.76pt and thick at
    // 2.49pt, and a dashed line of medium width has a value of its own. A line style the
    // conversion doesn't know, such as groove, gives the default even with a valid width.
    const struct
    {
        const char* Width;
        const char* Style;
        TgmSpreadSheetCellBorderStyle Expected;
    } borders[] = {
        {"0.74pt", "solid", sscbsThin},  {"0.74pt", "double", sscbsDouble}, {"thick", "solid", sscbsThick},
        {"medium", "dashed", sscbsMediumDashed}, {"none", "", sscbsDefault}, {"1.76pt", "solid", sscbsMedium},
        {"2.49pt", "solid", sscbsThick}, {"0.74pt", "dotted", sscbsDotted}, {"0.74pt", "groove", sscbsDefault},
        // No border of its own: the grid line stays, whatever the width.
        {"thick", "none", sscbsDefault}, {"hidden", "", sscbsDefault},
    };
    for (const auto& b : borders)
        EXPECT_EQ(TgmSpreadSheetODSHelper::StringToBorderStyle(b.Width, b.Style), b.Expected) << b.Width << " " << b.Style;
}

namespace {

struct THelperBook : TgmSpreadSheet
{
    THelperBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

// The format code a cell gets from a number style (and the styles it
// maps to, named "P"), through a whole load.
QString FormatCodeOf(const QByteArray& AStyles)
{
    // Both XML parts use these prefixes, and each part is a document of its own, so each root
    // element has to declare them.
    const QByteArray namespaces =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"";
    // The chain under test runs from the cell in sheet S to its style C and from there to the data
    // style N. The caller's AStyles must therefore name the style to be tested "N"; any other name
    // leaves the reference in C without a target.
    const QByteArray package = gmTestZipPackage({
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"styles.xml", "<office:document-styles " + namespaces + "><office:styles>" + AStyles +
                           "<style:style style:name=\"C\" style:family=\"table-cell\" style:data-style-name=\"N\"/>"
                           "</office:styles></office:document-styles>"},
        {"content.xml", "<office:document-content " + namespaces +
                            "><office:body><office:spreadsheet><table:table table:name=\"S\"><table:table-row>"
                            "<table:table-cell table:style-name=\"C\" office:value-type=\"float\" office:value=\"1\"/>"
                            "</table:table-row></table:table></office:spreadsheet></office:body>"
                            "</office:document-content>"},
    });
    THelperBook book;
    // The format has to be registered before the load that asks for its class. This runs again for
    // each case, so registering more than once must do no harm.
    gmSpreadSheetRegisterODSFormat();
    QBuffer buffer;
    // The bytes go in before the buffer is opened, since QBuffer ignores setData while it is open.
    buffer.setData(package);
    buffer.open(QIODevice::ReadOnly);
    book.LoadFromStream(buffer, TgmSpreadSheetODSFormat::Class());
    auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(book.GetSheetByName(QStringLiteral("S")));
    // A failed load may leave no sheet or no cell. The marker text returned below then shows up as
    // a mismatch in the failing case instead of a null access that ends the whole run.
    TgmSpreadSheetCell* cell = sheet ? sheet->GetCell(0, 0) : nullptr;
    if (!cell || !cell->StyleHandle()->DataFormat())
        return QStringLiteral("(none)");
    // The text is returned by value because the book, and the styles it owns, end with this
    // function.
    return cell->StyleHandle()->DataFormat()->FormatCode();
}

QByteArray Number(const char* AAttributes)
{
    return QByteArray("<number:number ") + AAttributes + "/>";
}

} // namespace

TEST(ODSHelper, NumberStylesBecomeFormatCodes)
{
    // Two decimals and at least one integer digit give the code 0.00, the building block of most
    // cases below.
    const QByteArray two = Number("number:decimal-places=\"2\" number:min-integer-digits=\"1\"");
    // This is the target of the style:map entries. Their condition value()>=0 sends positive
    // numbers and zero here, so this code becomes the first section and the code of N itself the
    // second, as in 0.00;-$0.00.
    const QByteArray positive = "<number:number-style style:name=\"P\">" + two + "</number:number-style>";
    // Literal text is quoted piece by piece: in " kg/m" the blank and the slash stay bare and the
    // letters get quotes. A percent sign is bare only in a percentage style, since a bare one
    // elsewhere would multiply the shown value by 100. With truncate-on-overflow set to false the
    // hours are written as [h], so they run past 24.
    const struct
    {
        const char* What;
        QByteArray Styles;
        const char* Code;
    } cases[] = {
        {"decimals", "<number:number-style style:name=\"N\">" + two + "</number:number-style>", "0.00"},
        {"grouping",
         "<number:number-style style:name=\"N\">" +
             Number("number:decimal-places=\"2\" number:min-integer-digits=\"1\" number:grouping=\"true\"") +
             "</number:number-style>",
         "#,##0.00"},
        {"percent", "<number:percentage-style style:name=\"N\">" + two + "<number:text>%</number:text></number:percentage-style>",
         "0.00%"},
        {"literal text", "<number:number-style style:name=\"N\">" + two + "<number:text> kg/m</number:text></number:number-style>",
         "0.00 \"kg\"/\"m\""},
        {"a percent sign outside a percentage", "<number:number-style style:name=\"N\">" + two +
             "<number:text>%</number:text></number:number-style>",
         "0.00\"%\""},
        {"currency with its positive part mapped",
         positive + "<number:currency-style style:name=\"N\"><number:text>-</number:text><number:currency-symbol>$"
                    "</number:currency-symbol>" + two + "<style:map style:condition=\"value()&gt;=0\" "
                    "style:apply-style-name=\"P\"/></number:currency-style>",
         "0.00;-$0.00"},
        {"red negatives",
         positive + "<number:number-style style:name=\"N\"><style:text-properties fo:color=\"#ff0000\"/>"
                    "<number:text>-</number:text>" + two +
                    "<style:map style:condition=\"value()&gt;=0\" style:apply-style-name=\"P\"/></number:number-style>",
         "0.00;[Red]-0.00"},
        {"date", "<number:date-style style:name=\"N\"><number:day number:style=\"long\"/><number:text>.</number:text>"
                 "<number:month number:textual=\"true\"/><number:text>.</number:text><number:year number:style=\"long\"/>"
                 "</number:date-style>",
         "dd\".\"mmm\".\"yyyy"},
        {"duration", "<number:time-style style:name=\"N\" number:truncate-on-overflow=\"false\"><number:hours/>"
                     "<number:text>:</number:text><number:minutes number:style=\"long\"/><number:text>:</number:text>"
                     "<number:seconds number:style=\"long\" number:decimal-places=\"2\"/></number:time-style>",
         "[h]:mm:ss.00"},
        {"scientific", "<number:number-style style:name=\"N\"><number:scientific-number number:decimal-places=\"2\" "
                       "number:min-integer-digits=\"1\" number:min-exponent-digits=\"2\"/></number:number-style>",
         "0.00E+00"},
        {"fraction", "<number:number-style style:name=\"N\"><number:fraction number:min-integer-digits=\"0\" "
                     "number:min-denominator-digits=\"1\"/></number:number-style>",
         "?/?"},
        {"text", "<number:text-style style:name=\"N\"><number:text-content/></number:text-style>", "@"},
        // A data style name that names nothing leaves the general format.
        {"no data style", "<number:number-style style:name=\"Other\">" + two + "</number:number-style>", "GENERAL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCodeOf(c.Styles).toStdString(), c.Code) << c.What;
}
