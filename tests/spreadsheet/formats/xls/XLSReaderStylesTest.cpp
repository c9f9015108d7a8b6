// The XLS reader's rich strings, format extensions and iteration settings:
// against LibreOffice's styles-rich.xls (tests/data/xls, made by
// make_styles_fixture.py; xlrd shows its runs at 0, 6 and 10 in fonts 0, 5
// and 6) and against XFExt records built here.

#include "XLSTestWorkbook.h"

#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xls/XLSStyleTypes.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

using namespace xlstest;

namespace {

void LoadStyles(TgmSpreadSheet& ABook, const QByteArray& ABytes)
{
    gmSpreadSheetRegisterXLSFormats();
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetXLSFormat::Class());
}

TgmSpreadSheetTableView* StylesSheet(TgmSpreadSheet& ABook, int AIndex)
{
    return dynamic_cast<TgmSpreadSheetTableView*>(ABook.Sheets(AIndex));
}

QByteArray XF(quint16 AFont, quint32 ATopBottomFill, quint16 AFillColors, quint16 ABorders = 0, quint8 AIndent = 0)
{
    QByteArray body;
    PutWord(body, AFont);
    PutWord(body, 0);
    PutWord(body, 0x0001);
    body.append(char(0x20));
    body.append(char(0));
    body.append(char(AIndent));
    body.append(char(0));
    PutWord(body, ABorders);
    PutWord(body, 0);
    PutDWord(body, ATopBottomFill);
    PutWord(body, AFillColors);
    return body;
}

QByteArray ColorExtension(quint16 AType, quint16 AKind, qint16 ATint, quint32 AValue)
{
    QByteArray data;
    PutWord(data, AType);
    PutWord(data, 20);
    PutWord(data, AKind);
    PutWord(data, quint16(ATint));
    PutDWord(data, AValue);
    data.append(QByteArray(8, '\0'));
    return data;
}

QByteArray XFExt(quint16 AXF, const std::vector<QByteArray>& AExtensions)
{
    QByteArray body;
    PutWord(body, 0x087D);
    body.append(QByteArray(10, '\0'));
    PutWord(body, 0);
    PutWord(body, AXF);
    PutWord(body, 0);
    PutWord(body, quint16(AExtensions.size()));
    for (const QByteArray& extension : AExtensions)
        body += extension;
    return body;
}

} // namespace

TEST(XLSReaderStyles, RichStringRunsAndIterationOfLibreOffice)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xls/styles-rich.xls"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TgmSpreadSheet book;
    LoadStyles(book, file.readAll());
    EXPECT_TRUE(book.OptionsBehavior()->IterativeCalculation());
    EXPECT_EQ(book.OptionsBehavior()->IterativeCalculationMaxCount(), 42);

    TgmSpreadSheetCell* cell = StylesSheet(book, 0)->GetCell(0, 0);
    ASSERT_NE(cell, nullptr);
    auto* rich = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(cell->GetAsSharedString());
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->Value(), QStringLiteral("plain bold red"));
    ASSERT_EQ(rich->Runs().Count(), 3);
    const struct
    {
        int Start;
        bool Bold;
        TColor Color;
    } runs[] = {{1, false, clDefault}, {7, true, clDefault}, {11, false, TColor(0x0000FF)}};
    for (int i = 0; i < 3; ++i) {
        const TgmSpreadSheetFormattedSharedStringRun& run = rich->Runs().Items(i);
        EXPECT_EQ(run.StartIndex, runs[i].Start) << i;
        ASSERT_NE(run.FontHandle(), nullptr) << i;
        EXPECT_EQ(run.FontHandle()->Style.Contains(fsBold), runs[i].Bold) << i;
        EXPECT_EQ(run.FontHandle()->Color, runs[i].Color) << i;
    }
}

TEST(XLSReaderStyles, FormatExtensionsOverrideTheRecordColours)
{
    // XF 16: a solid fill of palette red with a thin top border; XF 17 a
    // plain cell. The extensions give XF 16 RGB colours, XF 17 a theme text
    // colour and an indent of 20 levels; an extension for XF 99 is ignored.
    TWorkbook workbook;
    const quint32 solidRedTop = (1u << 26) | 10u; // pattern 1, top colour index 10
    workbook.AddGlobal(0x00E0, XF(0, solidRedTop, 10 | (64 << 7), 0x0100));
    workbook.AddGlobal(0x00E0, XF(0, 0, 0x2041));
    workbook.AddGlobal(0x087D, XFExt(16, {ColorExtension(xfextForeColor, gmXFExtColorRGB, 0, 0x563412),
                                          ColorExtension(xfextBorderColorTop, gmXFExtColorRGB, 0, 0x00FF00)}));
    QByteArray indent;
    PutWord(indent, xfextIndent);
    PutWord(indent, 6);
    PutWord(indent, 20);
    workbook.AddGlobal(0x087D, XFExt(17, {ColorExtension(xfextTextColor, gmXFExtColorTheme, 0, 5), indent}));
    workbook.AddGlobal(0x087D, XFExt(99, {ColorExtension(xfextTextColor, gmXFExtColorRGB, 0, 0xFFFFFF)}));
    workbook.AddSheet(QStringLiteral("S"));
    QByteArray blank;
    for (int value : {0, 0, 16})
        PutWord(blank, quint16(value));
    workbook.Add(0x0201, blank);
    blank.clear();
    for (int value : {0, 1, 17})
        PutWord(blank, quint16(value));
    workbook.Add(0x0201, blank);

    TgmSpreadSheet book;
    LoadStyles(book, workbook.Document());
    TgmSpreadSheetCellStyleHandle* filled = StylesSheet(book, 0)->GetCell(0, 0)->StyleHandle();
    ASSERT_NE(filled, nullptr);
    // The model paints a solid fill in its background colour.
    EXPECT_EQ(filled->Brush()->BackgroundColor, uiRGB(0x12, 0x34, 0x56));
    EXPECT_EQ(filled->Borders()->BorderColor[1], uiRGB(0, 0xFF, 0));
    EXPECT_EQ(filled->Font()->Color, clDefault);

    TgmSpreadSheetCellStyleHandle* themed = StylesSheet(book, 0)->GetCell(0, 1)->StyleHandle();
    ASSERT_NE(themed, nullptr);
    // Theme colour 5 of the default theme (accent 2).
    EXPECT_NE(themed->Font()->Color, clDefault);
    TgmSpreadSheetExcelColumnWidthHelper helper;
    helper.SetFont(book.CellStyles()->Fonts()->DefaultFont()->GraphicObject().ToQFont());
    EXPECT_GT(themed->AlignHorzIndent(), helper.SpacesNumberToPixels(15));
}

TEST(XLSReaderStyles, MsoCrc32OfKnownBytes)
{
    // The cache entry of 1 is 0xAF (the polynomial); folding the byte into
    // the index gives it for the input 1 from a zero value.
    const struct
    {
        QByteArray Input;
        quint32 Expected;
    } cases[] = {
        {QByteArray(), 0},
        {QByteArray(1, '\x01'), 0xAF},
        {QByteArray("\x01\x00", 2), 0xAF00},
    };
    for (const auto& c : cases) {
        TgmMsoCrc32Compute crc;
        crc.Add(c.Input.constData(), c.Input.size());
        EXPECT_EQ(crc.Value(), c.Expected) << c.Input.toHex().toStdString();
    }
}
