// The formula reader token by token: every byte a parsed expression can
// start a token with, what it reads as, and how many operand bytes it takes.
// A reader that takes one byte too few or too many for a token misreads
// every token after it, so each readable token is read from exactly its
// operand bytes, and refused when one of them is missing.

#include "XLSTestWorkbook.h"

#include "spreadsheet/formats/xls/XLSFormulaReader.h"
#include "spreadsheet/formats/xls/XLSRecordReader.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

class TPtgTestContext : public IgmXLSFormulaContext
{
public:
    bool GetSheetPrefix(int AExternSheetIndex, QString& APrefix) const override
    {
        APrefix = QStringLiteral("S!");
        return AExternSheetIndex == 0;
    }
    QString GetNameText(int AIndex) const override { return AIndex == 1 ? QStringLiteral("Rate") : QString(); }
    QString GetExternalNameText(int AIndex) const override
    {
        return AIndex == 1 ? QStringLiteral("AddIn") : QString();
    }
};

// Reads the first ASize bytes of AExpression, AExtra following the whole
// expression in the record; nothing when the reader refuses it.
std::optional<QString> ReadPtgExpression(const QByteArray& AExpression, int ASize, const QByteArray& AExtra = {},
                                         TgmXLSFormulaReader::TMode AMode = TgmXLSFormulaReader::TMode::Cell)
{
    const QByteArray stream = xlstest::Record(0x0006, AExpression.left(ASize) + AExtra);
    TgmXLSRecordReader record(stream);
    if (!record.PrepareRecord())
        return std::nullopt;
    record.Initialize();
    TgmXLSReader reader(record);
    const TPtgTestContext context;
    QString text;
    if (!TgmXLSFormulaReader(context, reader, AMode, 4, 2).Read(ASize, text))
        return std::nullopt;
    return text;
}

QByteArray PtgBytes(std::initializer_list<int> ABytes)
{
    QByteArray bytes;
    for (int b : ABytes)
        bytes.append(char(b));
    return bytes;
}

// The operands on the stack before the token: the integers 1 and 2.
const QByteArray kPtgOne = PtgBytes({0x1E, 1, 0});
const QByteArray kPtgOneTwo = PtgBytes({0x1E, 1, 0, 0x1E, 2, 0});

struct TPtgCase
{
    // The token's base: the byte itself below 0x20; above, the byte of the
    // reference class, which the value and array classes share.
    int Base;
    // The tokens before it.
    QByteArray Before;
    // Its operand bytes, and the data after the expression it reads.
    QByteArray Operands;
    QByteArray Extra;
    // The text read; none: the token is refused.
    std::optional<QString> Text;
};

std::vector<TPtgCase> PtgCases()
{
    const std::nullopt_t refused = std::nullopt;
    auto text = [](const char* AText) { return std::optional<QString>(QString::fromUtf8(AText)); };
    const char* const binary[] = {"1+2", "1-2", "1*2", "1/2", "1^2", "1&2", "1<2", "1<=2",
                                  "1=2", "1>=2", "1>2", "1<>2", "1 2", "(1,2)", "1:2"};
    std::vector<TPtgCase> cases = {
        {0x00, {}, {}, {}, refused},
        {0x01, kPtgOne, PtgBytes({1, 0, 2, 0}), {}, text("1")},
        {0x02, {}, PtgBytes({1, 0, 2, 0}), {}, refused},
    };
    for (int i = 0; i < 15; ++i)
        cases.push_back({0x03 + i, kPtgOneTwo, {}, {}, text(binary[i])});
    const std::vector<TPtgCase> rest = {
        {0x12, kPtgOne, {}, {}, text("+1")},
        {0x13, kPtgOne, {}, {}, text("-1")},
        {0x14, kPtgOne, {}, {}, text("1%")},
        {0x15, kPtgOne, {}, {}, text("(1)")},
        {0x16, {}, {}, {}, text("")},
        // Two characters, Latin-1 and UTF-16.
        {0x17, {}, PtgBytes({2, 0, 'a', 'b'}), {}, text("\"ab\"")},
        {0x17, {}, PtgBytes({2, 1, 'a', 0, '"', 0}), {}, text("\"a\"\"\"")},
        {0x18, {}, {}, {}, refused},
        // A space; a sum of the top operand; a choose table of 2 + 1 offsets.
        {0x19, kPtgOne, PtgBytes({0x40, 0, 1}), {}, text("1")},
        {0x19, kPtgOne, PtgBytes({0x10, 0, 0}), {}, text("SUM(1)")},
        {0x19, kPtgOne, PtgBytes({0x04, 2, 0, 1, 0, 2, 0, 3, 0}), {}, text("1")},
        {0x1A, {}, {}, {}, refused},
        {0x1B, {}, {}, {}, refused},
        {0x1C, {}, PtgBytes({0x07}), {}, text("#DIV/0!")},
        {0x1D, {}, PtgBytes({1}), {}, text("TRUE")},
        {0x1E, {}, PtgBytes({0x39, 0x30}), {}, text("12345")},
        {0x1F, {}, PtgBytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), {}, text("1.5")},
        {0x20, {}, PtgBytes({0, 0, 0, 0, 0, 0, 0}), PtgBytes({1, 0, 0, 4, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0}),
         text("{TRUE,FALSE}")},
        // PI, a function of no arguments.
        {0x21, {}, PtgBytes({19, 0}), {}, text("PI()")},
        {0x22, kPtgOneTwo, PtgBytes({2, 4, 0}), {}, text("SUM(1,2)")},
        {0x23, {}, PtgBytes({1, 0, 0, 0}), {}, text("Rate")},
        {0x24, {}, PtgBytes({2, 0, 1, 0xC0}), {}, text("B3")},
        {0x25, {}, PtgBytes({0, 0, 1, 0, 0, 0, 2, 0}), {}, text("$A$1:$C$2")},
        // The area's references follow the expression (a count of one).
        {0x26, kPtgOne, PtgBytes({0, 0, 0, 0, 0, 0}), PtgBytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), text("1")},
        {0x27, kPtgOne, PtgBytes({0, 0, 0, 0, 0, 0}), {}, text("1")},
        {0x28, kPtgOne, PtgBytes({0, 0, 0, 0, 0, 0}), {}, text("1")},
        {0x29, kPtgOne, PtgBytes({0, 0}), {}, text("1")},
        {0x2A, {}, PtgBytes({0, 0, 0, 0}), {}, text("#REF!")},
        {0x2B, {}, PtgBytes({0, 0, 0, 0, 0, 0, 0, 0}), {}, text("#REF!")},
        {0x2C, {}, PtgBytes({2, 0, 1, 0xC0}), {}, text("B3")},
        {0x2D, {}, PtgBytes({0, 0, 1, 0, 0, 0, 2, 0}), {}, text("$A$1:$C$2")},
        {0x2E, kPtgOne, PtgBytes({0, 0}), {}, text("1")},
        {0x2F, kPtgOne, PtgBytes({0, 0}), {}, text("1")},
    };
    cases.insert(cases.end(), rest.begin(), rest.end());
    for (int base = 0x30; base <= 0x38; ++base)
        cases.push_back({base, {}, {}, {}, refused});
    const std::vector<TPtgCase> external = {
        {0x39, {}, PtgBytes({0, 0, 1, 0, 0, 0}), {}, text("AddIn")},
        {0x3A, {}, PtgBytes({0, 0, 2, 0, 1, 0xC0}), {}, text("S!B3")},
        {0x3B, {}, PtgBytes({0, 0, 0, 0, 1, 0, 0, 0, 2, 0}), {}, text("S!$A$1:$C$2")},
        // An ExternSheet entry of another workbook is #REF!.
        {0x3A, {}, PtgBytes({1, 0, 2, 0, 1, 0xC0}), {}, text("#REF!")},
        {0x3C, {}, PtgBytes({0, 0, 0, 0, 0, 0}), {}, text("#REF!")},
        {0x3D, {}, PtgBytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {}, text("#REF!")},
        {0x3E, {}, {}, {}, refused},
        {0x3F, {}, {}, {}, refused},
    };
    cases.insert(cases.end(), external.begin(), external.end());
    return cases;
}

// The bytes that start a token of the base: the base itself below 0x20;
// from 0x20 on, every byte whose low five bits are the base's (the three
// classes, and the high bit, which the reader does not look at).
std::vector<int> PtgBytesOfBase(int ABase)
{
    if (ABase < 0x20)
        return {ABase};
    std::vector<int> bytes;
    for (int code = 0x20; code <= 0xFF; ++code)
        if ((code & 0x1F) == (ABase & 0x1F))
            bytes.push_back(code);
    return bytes;
}

} // namespace

TEST(XLSFormulaReader, EveryTokenReadsExactlyItsOperandBytes)
{
    std::set<int> bytesSeen;
    for (const TPtgCase& c : PtgCases()) {
        for (const int code : PtgBytesOfBase(c.Base)) {
            bytesSeen.insert(code);
            const QByteArray expression = c.Before + char(code) + c.Operands;
            const int size = int(expression.size());
            const QString name = QStringLiteral("ptg 0x%1 %2")
                                     .arg(code, 2, 16, QLatin1Char('0'))
                                     .arg(QString::fromLatin1(c.Operands.toHex()));
            const std::optional<QString> read = ReadPtgExpression(expression, size, c.Extra);
            if (!c.Text) {
                // Refused with any operands: those of a reference, of nothing.
                EXPECT_FALSE(read) << qPrintable(name);
                EXPECT_FALSE(ReadPtgExpression(expression + PtgBytes({0, 0, 0, 0}), size + 4, c.Extra))
                    << qPrintable(name);
                continue;
            }
            if (!read) {
                ADD_FAILURE() << "refused: " << qPrintable(name);
                continue;
            }
            EXPECT_EQ(*read, *c.Text) << qPrintable(name);
            // Without its last operand byte the token reaches past the
            // expression; the data after it is never taken for an operand.
            if (!c.Operands.isEmpty()) {
                EXPECT_FALSE(ReadPtgExpression(expression, size - 1, c.Extra)) << qPrintable(name);
                EXPECT_FALSE(ReadPtgExpression(expression, size - 1, c.Operands.right(1) + c.Extra))
                    << qPrintable(name);
            }
        }
    }
    // Every byte value has been tried.
    EXPECT_EQ(bytesSeen.size(), 256u);
}

TEST(XLSFormulaReader, RelativeTokensOfSharedFormulasCountFromTheAnchor)
{
    // The anchor is C5: offsets of +2 rows and -1 column name B7.
    const QByteArray refN = PtgBytes({0x2C, 2, 0, 0xFF, 0xC0});
    EXPECT_EQ(ReadPtgExpression(refN, int(refN.size()), {}, TgmXLSFormulaReader::TMode::Shared),
              std::optional<QString>(QStringLiteral("B7")));
    const QByteArray areaN = PtgBytes({0x2D, 0, 0, 1, 0, 0, 0xC0, 1, 0xC0});
    EXPECT_EQ(ReadPtgExpression(areaN, int(areaN.size()), {}, TgmXLSFormulaReader::TMode::Shared),
              std::optional<QString>(QStringLiteral("C5:D6")));
}
