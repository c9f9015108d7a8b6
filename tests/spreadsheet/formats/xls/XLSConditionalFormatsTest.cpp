// Conditional formats and print settings through XLS files: the two rule
// kinds BIFF8 holds saved and read back equal, relative formulas applying
// to the same cells, the record fields other programs read, and files of
// LibreOffice both ways: libreoffice-print-cf.xls (its XLS of a package
// made by make_print_cf_fixture.py) and gridmere-cf.libreoffice.xlsx
// (LibreOffice's copy of our file, made by check_cf_with_libreoffice.py).

#include "support/RuleSheet.h"
#include "XLSTestWorkbook.h"

#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xls/XLSWriter.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/print/PrintOptions.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <set>
#include <gtest/gtest.h>

namespace {

using TCellIs = TgmSpreadSheetConditionalFormattingRuleCellIs;
using TExpression = TgmSpreadSheetConditionalFormattingRuleExpression;

constexpr TColor gmRed = 0x0000FF;
constexpr TColor gmGreen = 0x00FF00;

QByteArray Save(TgmCustomSpreadSheet& ABook)
{
    gmSpreadSheetRegisterXLSFormats();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ABook.SaveToStream(buffer, TgmSpreadSheetXLSFormat::Class());
    return buffer.data();
}

void LoadCF(TRuleSheet& ASheet, QByteArray AData, const TgmSpreadSheetCustomFormatClass& AFormat)
{
    QBuffer buffer(&AData);
    buffer.open(QIODevice::ReadOnly);
    ASheet.Book.LoadFromStream(buffer, AFormat);
    // Our files hold the rules on the last sheet (a workbook starts with one).
    ASheet.Sheet = static_cast<TgmSpreadSheetTableView*>(ASheet.Book.Sheets(ASheet.Book.SheetCount() - 1));
}

void LoadCF(TRuleSheet& ASheet, QByteArray AData)
{
    gmSpreadSheetRegisterXLSFormats();
    LoadCF(ASheet, std::move(AData), TgmSpreadSheetXLSFormat::Class());
}

QByteArray CFFixture(const QString& AName)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/") + AName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
    return file.readAll();
}

// The rows a print rectangle spans, or its columns.
std::pair<int, int> Rows(const TRect& AArea)
{
    return {AArea.Top, AArea.Bottom};
}

std::pair<int, int> Columns(const TRect& AArea)
{
    return {AArea.Left, AArea.Right};
}

struct TRecord
{
    quint16 ID;
    QByteArray Body;
};

std::vector<TRecord> Records(TgmCustomSpreadSheet& ABook, quint16 AID)
{
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    TgmSpreadSheetXLSWriter writer(&ABook, &target);
    writer.WriteData();
    const QByteArray& stream = writer.WorkbookData();
    std::vector<TRecord> records;
    for (qsizetype position = 0; position + 4 <= stream.size();) {
        const quint16 id = qFromLittleEndian<quint16>(stream.constData() + position);
        const quint16 size = qFromLittleEndian<quint16>(stream.constData() + position + 2);
        if (id == AID)
            records.push_back({id, stream.mid(position + 4, size)});
        position += 4 + size;
    }
    return records;
}

// Values in A1:E10 and the rules BIFF8 holds, with a data bar it does not.
void AddRules(TRuleSheet& ASheet)
{
    for (int row = 0; row < 10; ++row) {
        ASheet.Put(row, 0, row + 1);
        ASheet.Put(row, 1, (row + 1) * 2);
        ASheet.Put(row, 3, row + 1);
        ASheet.Put(row, 4, row + 4);
    }
    TgmSpreadSheetConditionalFormatting& rules = *ASheet.Rules();
    auto* between = rules.Add<TCellIs>(TRect(0, 0, 0, 9));
    between->SetComparisonOperator(cicoBetween);
    between->SetExpression(QStringLiteral("=1"));
    between->SetExpression2(QStringLiteral("=$E$1*2"));
    between->Style()->Brush()->SetBackgroundColor(gmRed);
    // The relative rule: for B2 it asks A1.
    auto* relative = rules.Add<TExpression>(TRect(1, 1, 1, 9));
    relative->SetExpression(QStringLiteral("=A1>5"));
    relative->Style()->Font()->SetStyle({fsBold});
    auto* twoRanges = rules.Add<TCellIs>(TRect(3, 0, 3, 4));
    twoRanges->Areas().Add(TRect(4, 5, 4, 9));
    twoRanges->SetComparisonOperator(cicoGreaterThan);
    twoRanges->SetExpression(QStringLiteral("=5"));
    twoRanges->Style()->Brush()->SetBackgroundColor(gmGreen);
    twoRanges->Style()->Font()->SetStyle({fsItalic, fsUnderline});
    auto* mixed = rules.Add<TExpression>(TRect(2, 2, 2, 6));
    mixed->SetExpression(QStringLiteral("=SUM($A$1:A3)>B$2"));
    mixed->SetStopIfTrue(false);
    rules.Add<TgmSpreadSheetConditionalFormattingRuleDataBar>(TRect(5, 0, 5, 9));
}

TEST(XLSConditionalFormats, RulesRoundTripAndApplyToTheSameCells)
{
    TRuleSheet sheet;
    AddRules(sheet);
    QStringList expected = DescribeAll(sheet.Sheet);
    expected.removeLast(); // the data bar
    const QString filled = sheet.Filled(TRect(0, 0, 4, 9), gmRed) + u'|' + sheet.Filled(TRect(0, 0, 4, 9), gmGreen);
    const QByteArray saved = Save(sheet.Book);
    // The data bar has no form in BIFF8: left out, and said.
    EXPECT_EQ(sheet.Book.TakeFilerWarnings().size(), 1);

    TRuleSheet loaded;
    LoadCF(loaded, saved);
    EXPECT_EQ(DescribeAll(loaded.Sheet), expected);
    EXPECT_EQ(loaded.Filled(TRect(0, 0, 4, 9), gmRed) + u'|' + loaded.Filled(TRect(0, 0, 4, 9), gmGreen), filled);
    // =A1>5 over B2:B10 marks the cells whose left-upper neighbour passes 5.
    EXPECT_EQ(loaded.Cells(TRect(1, 0, 1, 9),
                           [](TRuleSheet::TStyled& AStyled) { return AStyled.Style.Font()->Style().Contains(fsBold); }),
              QStringLiteral("B7 B8 B9 B10"));

    // Saved again: still one rule for the two ranges, nothing multiplied.
    TRuleSheet again;
    LoadCF(again, Save(loaded.Book));
    EXPECT_EQ(DescribeAll(again.Sheet), expected);
}

// A reference to another sheet keeps its relative parts as offsets too.
TEST(XLSConditionalFormats, RuleNamingAnotherSheet)
{
    TRuleSheet sheet;
    sheet.Book.AddSheet(QStringLiteral("Data"));
    auto* rule = sheet.Rules()->Add<TExpression>(TRect(1, 1, 2, 9));
    rule->SetExpression(QStringLiteral("=Data!A1+Data!$C$3:C4>5"));
    TRuleSheet loaded;
    LoadCF(loaded, Save(sheet.Book));
    loaded.Sheet = static_cast<TgmSpreadSheetTableView*>(loaded.Book.Sheets(loaded.Book.SheetCount() - 2));
    ASSERT_EQ(loaded.Rules()->RuleCount(), 1);
    EXPECT_EQ(static_cast<TExpression*>(loaded.Rules()->GetRule(0))->Expression(), rule->Expression());
}

TEST(XLSConditionalFormats, RecordFieldsOtherProgramsRead)
{
    TRuleSheet sheet;
    AddRules(sheet);
    const std::vector<TRecord> formats = Records(sheet.Book, 0x01B0);
    const std::vector<TRecord> rules = Records(sheet.Book, 0x01B1);
    ASSERT_EQ(formats.size(), 4u);
    ASSERT_EQ(rules.size(), 4u);
    auto word = [](const QByteArray& ABody, int AOffset) { return qFromLittleEndian<quint16>(ABody.constData() + AOffset); };
    auto dword = [](const QByteArray& ABody, int AOffset) { return qFromLittleEndian<quint32>(ABody.constData() + AOffset); };
    // The two-range rule: one CondFmt listing both, its bounds first.
    EXPECT_EQ(word(formats[2].Body, 0), 1);
    EXPECT_EQ(formats[2].Body.mid(4, 8).toHex(), QByteArray("0000090003000400"));
    EXPECT_EQ(word(formats[2].Body, 12), 2);

    // Between with a red fill: type 1, operator 1, both formulas; only the
    // background colour set (pattern and foreground "not set").
    const QByteArray& between = rules[0].Body;
    EXPECT_EQ(between.left(2).toHex(), QByteArray("0101"));
    EXPECT_GT(word(between, 2), 0);
    EXPECT_GT(word(between, 4), 0);
    EXPECT_EQ(dword(between, 6), (1u << 29) | (1u << 16) | (1u << 17));

    // =A1>5 over B2:B10: ptgRefN one row up and one column left of B2.
    const QByteArray& relative = rules[1].Body;
    EXPECT_EQ(relative.left(2).toHex(), QByteArray("0200"));
    EXPECT_EQ(dword(relative, 6) & (1u << 26), 1u << 26);
    const QByteArray formula = relative.mid(relative.size() - word(relative, 2));
    EXPECT_EQ(formula.left(5).toHex(), QByteArray("4cffffffc0"));
    // A bold font sets its weight; the italic-and-underlined one below
    // leaves the weight "not set" rather than forcing it plain.
    const int font = 12;
    EXPECT_EQ(word(relative, font + 72), 700);
    EXPECT_EQ(dword(relative, font + 100), 0u);
    const QByteArray& italic = rules[2].Body;
    EXPECT_EQ(dword(italic, font + 100), 1u);
    EXPECT_EQ(dword(italic, font + 96), 0u);
    EXPECT_EQ(dword(italic, font + 68) & 0x02u, 0x02u);
    EXPECT_EQ(dword(italic, font + 88) & 0x03u, 0u);
    // A rule without style changes writes no blocks.
    EXPECT_EQ(dword(rules[3].Body, 6), 0u);
}

TEST(XLSConditionalFormats, PrintAreaAndTitlesRoundTrip)
{
    TRuleSheet sheet;
    TgmSpreadSheetTableView* second = static_cast<TgmSpreadSheetTableView*>(sheet.Book.AddSheet(QStringLiteral("Второй")));
    second->CreateCell(0, 0)->SetAsFloat(1);
    TgmSpreadSheetTableViewOptionsPrintSource& source = second->OptionsPrint()->Source();
    source.Area().SetRect(TRect(1, 2, 4, 30));
    source.RowsToRepeat().SetRect(TRect(0, 0, 16383, 1));
    source.ColumnsToRepeat().SetRect(TRect(0, 0, 0, 1048575));
    sheet.Sheet->OptionsPrint()->Source().RowsToRepeat().SetRect(TRect(0, 4, 16383, 4));

    TRuleSheet loaded;
    LoadCF(loaded, Save(sheet.Book));
    ASSERT_EQ(loaded.Book.SheetCount(), 3);
    auto* first = static_cast<TgmSpreadSheetTableView*>(loaded.Book.Sheets(1));
    auto* other = static_cast<TgmSpreadSheetTableView*>(loaded.Book.Sheets(2));
    const TgmSpreadSheetTableViewOptionsPrintSource& read = other->OptionsPrint()->Source();
    EXPECT_EQ(read.Area().Rect(), TRect(1, 2, 4, 30));
    EXPECT_EQ(Rows(read.RowsToRepeat().Rect()), std::make_pair(0, 1));
    EXPECT_EQ(Columns(read.ColumnsToRepeat().Rect()), std::make_pair(0, 0));
    EXPECT_FALSE(first->OptionsPrint()->Source().Area().Assigned());
    EXPECT_FALSE(first->OptionsPrint()->Source().ColumnsToRepeat().Assigned());
    EXPECT_EQ(Rows(first->OptionsPrint()->Source().RowsToRepeat().Rect()), std::make_pair(4, 4));
    // Print settings, not names of the workbook.
    EXPECT_EQ(loaded.Book.DefinedNames()->Count(), 0);
}

// LibreOffice's XLS: print area and titles (written both as built-in names
// and as ordinary "_xlnm." ones), and its rules, the relative one read
// against B2; the colour scale has no CF record and is not there.
TEST(XLSConditionalFormats, FileOfLibreOffice)
{
    TRuleSheet sheet;
    LoadCF(sheet, CFFixture(QStringLiteral("xls/libreoffice-print-cf.xls")));
    ASSERT_EQ(sheet.Book.SheetCount(), 2);
    sheet.Sheet = static_cast<TgmSpreadSheetTableView*>(sheet.Book.Sheets(0));
    const TgmSpreadSheetTableViewOptionsPrintSource& source = sheet.Sheet->OptionsPrint()->Source();
    EXPECT_EQ(source.Area().Rect(), TRect(0, 0, 2, 19));
    EXPECT_EQ(Columns(source.ColumnsToRepeat().Rect()), std::make_pair(0, 1));
    EXPECT_EQ(Rows(source.RowsToRepeat().Rect()), std::make_pair(0, 1));
    auto* other = static_cast<TgmSpreadSheetTableView*>(sheet.Book.Sheets(1));
    EXPECT_EQ(Rows(other->OptionsPrint()->Source().RowsToRepeat().Rect()), std::make_pair(2, 2));
    EXPECT_FALSE(other->OptionsPrint()->Source().ColumnsToRepeat().Assigned());
    EXPECT_EQ(sheet.Book.DefinedNames()->Count(), 0);

    const QStringList rules = DescribeAll(sheet.Sheet);
    ASSERT_EQ(rules.size(), 3) << rules.join(u'\n').toStdString();
    EXPECT_TRUE(rules[0].contains(QStringLiteral("A1:A10")) && rules[0].contains(QStringLiteral("fill=ff ")) &&
                rules[0].contains(QStringLiteral("f1==1 f2==10")))
        << rules[0].toStdString();
    EXPECT_TRUE(rules[1].contains(QStringLiteral("B2:B10")) && rules[1].contains(QStringLiteral("bold=1")) &&
                rules[1].contains(QStringLiteral("f1==A1>5")))
        << rules[1].toStdString();
    EXPECT_TRUE(rules[2].contains(QStringLiteral("D1:D5;E1:E5")) && rules[2].contains(QStringLiteral("f1==5")))
        << rules[2].toStdString();
    EXPECT_EQ(static_cast<TCellIs*>(sheet.Rules()->GetRule(2))->ComparisonOperator(), cicoGreaterThan);
    EXPECT_EQ(sheet.Cells(TRect(1, 0, 1, 9),
                          [](TRuleSheet::TStyled& AStyled) { return AStyled.Style.Font()->Style().Contains(fsBold); }),
              QStringLiteral("B7 B8 B9 B10"));
    EXPECT_EQ(sheet.Filled(TRect(3, 0, 4, 9), 0x00FF00), QStringLiteral("E3 E4 E5"));
}

// LibreOffice opened our file and saved it as XLSX: the rules it shows
// are ours, over the same ranges, with the same formulas.
TEST(XLSConditionalFormats, LibreOfficeReadsOurRules)
{
    TRuleSheet sheet;
    AddRules(sheet);
    TRuleSheet copy;
    LoadCF(copy, CFFixture(QStringLiteral("xls/gridmere-cf.libreoffice.xlsx")), TgmSpreadSheetXLSXFormat::Class());
    QStringList ours = DescribeAll(sheet.Sheet);
    ours.removeLast();
    EXPECT_EQ(DescribeAll(copy.Sheet).join(u'\n').toStdString(), ours.join(u'\n').toStdString());
}

TEST(XLSConditionalFormats, WritesFileForLibreOffice)
{
    const QString path = qEnvironmentVariable("GM_XLS_CF_FIXTURE");
    if (path.isEmpty())
        GTEST_SKIP();
    TRuleSheet sheet;
    AddRules(sheet);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Save(sheet.Book));
}

// Records built by hand: what the reader does with odd ones.
TEST(XLSConditionalFormats, OddRecords)
{
    using namespace xlstest;
    auto condFmt = [](int AID, int ACount) {
        QByteArray body;
        PutWord(body, quint16(ACount));
        PutWord(body, quint16(AID << 1));
        for (int value : {0, 9, 0, 0, 1, 0, 9, 0, 0})
            PutWord(body, quint16(value));
        return body;
    };
    auto cf = [](int AType, int AComparison) {
        QByteArray body;
        body.append(char(AType));
        body.append(char(AComparison));
        PutWord(body, 3);
        PutWord(body, 0);
        PutDWord(body, 0);
        PutWord(body, 0);
        body.append("\x1E\x05\x00", 3); // 5
        return body;
    };
    auto cfEx = [](int AID, int AIndex, int AOptions) {
        QByteArray body;
        PutWord(body, 0x087B);
        body.append(10, '\0');
        PutDWord(body, 0);
        PutWord(body, quint16(AID));
        PutWord(body, quint16(AIndex));
        PutWord(body, 0);
        PutWord(body, 1);
        body.append(char(AOptions));
        body.append(char(0));
        PutDWord(body, 0);
        return body;
    };
    struct TCase
    {
        const char* Name;
        std::vector<std::pair<quint16, QByteArray>> Records;
        int Rules;
        bool StopIfTrue;
    };
    const TCase cases[] = {
        {"comparison 9 is ignored", {{0x01B0, condFmt(1, 1)}, {0x01B1, cf(1, 9)}}, 0, false},
        {"unknown type is ignored", {{0x01B0, condFmt(1, 1)}, {0x01B1, cf(7, 1)}}, 0, false},
        {"a CFEx switching its CF off", {{0x01B0, condFmt(1, 2)}, {0x01B1, cf(1, 5)}, {0x01B1, cf(2, 0)},
                                          {0x087B, cfEx(1, 0, 0)}}, 1, false},
        {"a CFEx with stop-if-true", {{0x01B0, condFmt(3, 1)}, {0x01B1, cf(1, 5)}, {0x087B, cfEx(3, 0, 3)}}, 1, true},
        {"a CFEx naming the CF after an ignored one",
         {{0x01B0, condFmt(2, 2)}, {0x01B1, cf(1, 9)}, {0x01B1, cf(1, 5)}, {0x087B, cfEx(2, 1, 3)}}, 1, true},
        {"a CFEx of another CondFmt", {{0x01B0, condFmt(3, 1)}, {0x01B1, cf(1, 5)}, {0x087B, cfEx(4, 0, 0)}}, 1,
         false},
    };
    for (const TCase& c : cases) {
        TWorkbook workbook;
        workbook.AddSheet(QStringLiteral("Rules"));
        for (const auto& [id, body] : c.Records)
            workbook.Add(id, body);
        TRuleSheet sheet;
        LoadCF(sheet, workbook.Document());
        ASSERT_EQ(sheet.Rules()->RuleCount(), c.Rules) << c.Name;
        if (c.Rules > 0) {
            EXPECT_EQ(sheet.Rules()->GetRule(0)->StopIfTrue(), c.StopIfTrue) << c.Name;
        }
    }

    // Differential formats: the fill colour of a pattern "not set" is a
    // solid one; a weight of 700 is bold, 400 is not; a CFEx carries a
    // colour the palette cannot hold as an extension property.
    auto dxfCf = [](quint32 AFlags, const QByteArray& ABlocks) {
        QByteArray body;
        body.append(char(2));
        body.append(char(0));
        PutWord(body, 3);
        PutWord(body, 0);
        PutDWord(body, AFlags);
        PutWord(body, 0);
        body += ABlocks;
        body.append("\x1D\x01", 2); // TRUE
        body.append(char(0));
        return body;
    };
    QByteArray pattern;
    PutWord(pattern, 0);
    PutWord(pattern, quint16(10 << 7)); // background: palette entry 2 (red)
    auto font = [](int AWeight, quint32 AStyleNotSet, quint32 AWeightNotSet) {
        QByteArray block(64, '\0');
        PutDWord(block, 0xFFFFFFFF);
        PutDWord(block, 0);
        PutWord(block, quint16(AWeight));
        PutWord(block, 0);
        block.append(4, '\0');
        PutDWord(block, 0xFFFFFFFF);
        PutDWord(block, 0);
        PutDWord(block, AStyleNotSet);
        PutDWord(block, 1);
        PutDWord(block, 1);
        PutDWord(block, AWeightNotSet);
        block.append(12, '\0');
        PutWord(block, 1);
        return block;
    };
    QByteArray extension = cfEx(1, 0, 1);
    extension.chop(4);
    extension[25] = 1; // a differential format follows
    QByteArray dxf;
    PutDWord(dxf, (1u << 29) | (1u << 16) | (1u << 17) | (1u << 18));
    PutWord(dxf, 0);
    PutWord(dxf, 0);
    PutWord(dxf, 0);
    dxf.append(6, '\0');
    PutWord(dxf, 1);
    PutWord(dxf, 5); // the background colour
    PutWord(dxf, 20);
    PutWord(dxf, 2); // RGB
    PutWord(dxf, 0);
    PutDWord(dxf, 0x123456);
    dxf.append(8, '\0');
    PutDWord(extension, quint32(dxf.size()));
    extension += dxf;
    struct TStyleCase
    {
        const char* Name;
        QByteArray CF;
        QByteArray CFEx;
        TColor Fill;
        bool Bold;
    };
    const TStyleCase styles[] = {
        {"solid fill", dxfCf((1u << 29) | (1u << 16) | (1u << 17), pattern), {}, 0x0000FF, false},
        {"weight 700", dxfCf(1u << 26, font(700, 0xFF, 0)), {}, clDefault, true},
        {"weight 400", dxfCf(1u << 26, font(400, 0xFF, 0)), {}, clDefault, false},
        {"weight by the style bits", dxfCf(1u << 26, font(700, 0xFD, 1)), {}, clDefault, true},
        {"weight not set", dxfCf(1u << 26, font(700, 0xFF, 1)), {}, clDefault, false},
        {"extension colour", dxfCf(0, {}), extension, 0x123456, false},
    };
    for (const TStyleCase& c : styles) {
        TWorkbook workbook;
        workbook.AddSheet(QStringLiteral("Rules"));
        workbook.Add(0x01B0, condFmt(1, 1));
        workbook.Add(0x01B1, c.CF);
        if (!c.CFEx.isEmpty())
            workbook.Add(0x087B, c.CFEx);
        TRuleSheet sheet;
        LoadCF(sheet, workbook.Document());
        ASSERT_EQ(sheet.Rules()->RuleCount(), 1) << c.Name;
        auto* rule = static_cast<TExpression*>(sheet.Rules()->GetRule(0));
        EXPECT_EQ(rule->Style()->Brush()->BackgroundColor(), c.Fill) << c.Name;
        EXPECT_EQ(rule->Style()->Font()->Style().Contains(fsBold), c.Bold) << c.Name;
    }

    // A CF without its CondFmt is a damaged stream: the load fails and the
    // workbook stays.
    TWorkbook damaged;
    damaged.AddSheet(QStringLiteral("Rules"));
    damaged.Add(0x01B1, cf(1, 5));
    TRuleSheet sheet;
    AddRules(sheet);
    const int before = sheet.Rules()->RuleCount();
    EXPECT_THROW(LoadCF(sheet, damaged.Document()), EgmSpreadSheetReaderError);
    sheet.Sheet = static_cast<TgmSpreadSheetTableView*>(sheet.Book.Sheets(sheet.Book.SheetCount() - 1));
    EXPECT_EQ(sheet.Rules()->RuleCount(), before);
}

} // namespace

namespace {

// Colours of the usual "light red fill with dark red text" and a border
// colour, none of them in the 56-colour palette.
constexpr TColor gmPinkFill = 0xCEC7FF;
constexpr TColor gmDarkRedText = 0x06009C;
constexpr TColor gmSlateBorder = 0x785A3C;

void AddColouredRule(TRuleSheet& ASheet)
{
    ASheet.PutColumn(0, 0, {1, 5, 9});
    auto* rule = ASheet.Rules()->Add<TCellIs>(TRect(0, 0, 0, 2));
    rule->SetComparisonOperator(cicoGreaterThan);
    rule->SetExpression(QStringLiteral("=4"));
    rule->Style()->Brush()->SetBackgroundColor(gmPinkFill);
    rule->Style()->Font()->SetColor(gmDarkRedText);
    rule->Style()->Borders(bBottom)->SetStyle(sscbsThin);
    rule->Style()->Borders(bBottom)->SetColor(gmSlateBorder);
    // One in the palette as well.
    auto* red = ASheet.Rules()->Add<TExpression>(TRect(1, 0, 1, 2));
    red->SetExpression(QStringLiteral("=A1>8"));
    red->Style()->Brush()->SetBackgroundColor(gmRed);
}

quint16 RecordWord(const QByteArray& ABody, int AOffset)
{
    return qFromLittleEndian<quint16>(ABody.constData() + AOffset);
}

} // namespace

// Colours of rules that the palette cannot hold exactly take palette
// entries no cell format uses, which every reader understands; they come
// back exact, in our reader and in LibreOffice.
TEST(XLSConditionalFormats, RuleColoursOutsideThePaletteComeBackExactly)
{
    TRuleSheet sheet;
    AddColouredRule(sheet);
    if (const QString path = qEnvironmentVariable("GM_XLS_CF_COLOURS_FIXTURE"); !path.isEmpty()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Save(sheet.Book));
    }
    const QString filled = sheet.Filled(TRect(0, 0, 1, 2), gmPinkFill) + u'|' + sheet.Filled(TRect(0, 0, 1, 2), gmRed);
    EXPECT_EQ(filled, QStringLiteral("A2 A3|B3"));
    const QStringList expected = DescribeAll(sheet.Sheet);
    TRuleSheet loaded;
    LoadCF(loaded, Save(sheet.Book));
    EXPECT_EQ(DescribeAll(loaded.Sheet).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(loaded.Filled(TRect(0, 0, 1, 2), gmPinkFill) + u'|' + loaded.Filled(TRect(0, 0, 1, 2), gmRed), filled);
    auto styled = loaded.Evaluate(2, 0);
    ASSERT_TRUE(styled->Matched);
    EXPECT_EQ(styled->Style.Font()->Color(), gmDarkRedText);
    EXPECT_EQ(styled->Style.Borders(bBottom)->Color(), gmSlateBorder);

    // LibreOffice opened our file and saved it as XLSX
    // (check_cf_with_libreoffice.py): it shows the same colours.
    TRuleSheet copy;
    LoadCF(copy, CFFixture(QStringLiteral("xls/gridmere-cf-colours.libreoffice.xlsx")), TgmSpreadSheetXLSXFormat::Class());
    EXPECT_EQ(copy.Filled(TRect(0, 0, 1, 2), gmPinkFill) + u'|' + copy.Filled(TRect(0, 0, 1, 2), gmRed), filled);
    auto copied = copy.Evaluate(2, 0);
    ASSERT_TRUE(copied->Matched);
    EXPECT_EQ(copied->Style.Font()->Color(), gmDarkRedText);
}

// More colours than free palette entries: the rest go into the extension
// of a CFEx record after the rule's CF, naming its CondFmt and CF, and come
// back exact too; a cell's colour keeps its palette entry.
TEST(XLSConditionalFormats, RuleColoursPastAFullPaletteGoIntoExtensions)
{
    TRuleSheet sheet;
    constexpr int count = 70;
    std::vector<TColor> colors;
    for (int i = 0; i < count; ++i) {
        colors.push_back(uiRGB(quint8(10 + 3 * i), quint8(200 - 2 * i), quint8(77 + i)));
        sheet.Put(i, 0, i);
        auto* rule = sheet.Rules()->Add<TExpression>(TRect(0, i, 0, i));
        rule->SetExpression(QStringLiteral("=A1>=0"));
        rule->Style()->Brush()->SetBackgroundColor(colors.back());
    }
    // A cell filled with the palette's own teal.
    TgmSpreadSheetCellStyles& styles = *sheet.Book.CellStyles();
    std::unique_ptr<TgmSpreadSheetBrushHandle> brush = styles.Brushes()->CreateBrush();
    brush->Style = sscfsSolid;
    brush->BackgroundColor = uiRGB(0x00, 0x80, 0x80);
    sheet.Sheet->CreateCell(0, 3)->SetStyleHandle(
        styles.AddStyle(styles.CreateStyle(nullptr, nullptr, styles.Brushes()->AddBrush(std::move(brush)), nullptr)));

    TRuleSheet loaded;
    LoadCF(loaded, Save(sheet.Book));
    ASSERT_EQ(loaded.Rules()->RuleCount(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(loaded.Filled(TRect(0, i, 0, i), colors[size_t(i)]), QStringLiteral("A%1").arg(i + 1)) << i;
    ASSERT_TRUE(loaded.Sheet->GetCell(0, 3));
    EXPECT_EQ(loaded.Sheet->GetCell(0, 3)->StyleHandle()->Brush()->BackgroundColor, uiRGB(0x00, 0x80, 0x80));

    const std::vector<TRecord> formats = Records(sheet.Book, 0x01B0);
    const std::vector<TRecord> extensions = Records(sheet.Book, 0x087B);
    ASSERT_EQ(formats.size(), size_t(count));
    ASSERT_FALSE(extensions.empty());
    EXPECT_LT(extensions.size(), size_t(count));
    std::set<int> ids;
    for (const TRecord& format : formats)
        ids.insert(RecordWord(format.Body, 2) >> 1);
    EXPECT_EQ(ids.size(), size_t(count));
    for (const TRecord& extension : extensions) {
        ASSERT_GE(extension.Body.size(), 30);
        EXPECT_EQ(RecordWord(extension.Body, 0), 0x087B);
        EXPECT_TRUE(ids.count(RecordWord(extension.Body, 16)));
        EXPECT_EQ(RecordWord(extension.Body, 18), 0);
    }
}
