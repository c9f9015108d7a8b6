// Formula text written from a parsed formula reads back to the same tokens:
// parse, write, parse, write gives the same text twice. A text that cannot
// be written so is refused with a parse error instead.

#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/DefinedNames.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

class FormulaTextRoundTrip : public ::testing::Test
{
protected:
    FormulaTextRoundTrip()
    {
        W.NameSheets({"Sheet2", "My Sheet", "Sheet3"});
        W.Book.DefinedNames()->Add(QStringLiteral("Nc"), QStringLiteral("=Sheet1!$A$1"));
    }

    // The text the parsed formula writes, or nothing when the parser
    // refused it.
    std::optional<QString> Written(const QString& AText)
    {
        auto formula = W.Controller->CreateFormula();
        formula->SetCell(W.Sheet->CreateCell(4, 4));
        TgmSpreadSheetFormulaParser parser(&W.Book);
        if (!parser.ParseFormula(AText, formula.get()) || formula->ErrorIndex() != 0)
            return std::nullopt;
        return formula->AsText();
    }

    TTestFormulaWorkbook W;
};

struct TRoundTripCase
{
    const char* Text;
    const char* Written; // nullptr: the parser refuses the text
};

const TRoundTripCase Cases[] = {
    {"=Nope!2.7", nullptr},
    {"=Sheet1:Sheet2!B:B", "=Sheet1:Sheet2!B:B"},
    {"=,", nullptr},
    {"=---0", "=---0"},
    {"=-0", "=-0"},
    {"=.7", "=0.7"},
    {"=-.5E3", "=-500"},
    {"='My Sheet'!A1+Nc", "='My Sheet'!A1+Nc"},
    // The workbook has no external links: the number stays, and the
    // reference never turns into one to a sheet of this workbook.
    {"=[1]Sheet3!A1", "=[1]Sheet3!A1"},
    {"=SUM([2]Sheet3!$A$1:B2)", "=SUM([2]Sheet3!$A$1:B2)"},
    {"=[1]!A", "='[1]'!A"},
    // A whole row of a span of sheets is written as the row range it is.
    {"=Sheet1:Sheet2!1", "=Sheet1:Sheet2!1:1"},
    {"=SUM(Sheet1:Sheet2!$2:5)", "=SUM(Sheet1:Sheet2!$2:5)"},
    {"='My Sheet:Sheet3'!3:3", "='My Sheet:Sheet3'!3:3"},
};

TEST_F(FormulaTextRoundTrip, CasesReadBackAsWritten)
{
    for (const TRoundTripCase& c : Cases) {
        SCOPED_TRACE(c.Text);
        const std::optional<QString> first = Written(QString::fromUtf8(c.Text));
        if (!c.Written) {
            EXPECT_FALSE(first.has_value()) << first.value_or(QString()).toStdString();
            continue;
        }
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->toStdString(), c.Written);
        const std::optional<QString> second = Written(*first);
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(second->toStdString(), first->toStdString());
    }
}

TEST_F(FormulaTextRoundTrip, ControlCharactersAreRefused)
{
    for (const char16_t control : {u'\0', u'\x01', u'\x1F', u'\x7F'}) {
        SCOPED_TRACE(int(control));
        QString text = QStringLiteral("=N(1e-10)");
        text.insert(8, QChar(control));
        EXPECT_FALSE(Written(text).has_value());
    }
    // Line breaks are how long formulas are laid out: they stay.
    EXPECT_EQ(Written(QStringLiteral("=1+\n2")).value_or(QString()).toStdString(), "=1+2");
}

// Random formulas from a small grammar of every token kind.
class TFormulaGenerator
{
public:
    explicit TFormulaGenerator(quint32 ASeed) : FRandom(ASeed) {}

    QString Formula() { return QStringLiteral("=") + Expression(3); }

private:
    int Pick(int ACount) { return int(FRandom.bounded(ACount)); }
    template <size_t N> QString OneOf(const char* const (&AItems)[N]) { return QString::fromUtf8(AItems[Pick(int(N))]); }

    QString Operand(int ADepth)
    {
        static const char* const Numbers[] = {"0", "1", "2.5", ".7", "1E+20", "0.001", "12345678901", "3E-7"};
        static const char* const References[] = {"A1", "$B$2", "C$3", "$D4", "A1:B2", "$A:$A", "3:3", "Nc",
                                                 "Sheet2!A1", "'My Sheet'!$B$2:C3", "Sheet2:Sheet3!A1",
                                                 "Sheet2:Sheet3!B:B"};
        static const char* const Others[] = {"TRUE", "FALSE", "\"text\"", "\"a\"\"b\"", "#N/A", "#DIV/0!",
                                             "{1,2;3,4}", "{\"x\",TRUE}", "{-1}"};
        static const char* const Functions[] = {"SUM", "IF", "ROUND", "MAX", "CONCATENATE", "ABS"};
        switch (ADepth > 0 ? Pick(6) : Pick(3)) {
        case 0:
            return OneOf(Numbers);
        case 1:
            return OneOf(References);
        case 2:
            return OneOf(Others);
        case 3:
            return QStringLiteral("(") + Expression(ADepth - 1) + QStringLiteral(")");
        case 4: {
            QString call = OneOf(Functions) + QStringLiteral("(");
            const int arguments = 1 + Pick(3);
            for (int i = 0; i < arguments; ++i)
                call += (i ? QStringLiteral(",") : QString()) + Expression(ADepth - 1);
            return call + QStringLiteral(")");
        }
        default:
            return QString(Pick(2) ? QStringLiteral("-") : QStringLiteral("+")) + Operand(ADepth - 1);
        }
    }

    QString Expression(int ADepth)
    {
        static const char* const Operators[] = {"+", "-", "*", "/", "^", "&", "=", "<", ">", "<=", ">=", "<>"};
        QString text = Operand(ADepth);
        if (Pick(4) == 0)
            text += QStringLiteral("%");
        const int more = Pick(3);
        for (int i = 0; i < more; ++i)
            text += OneOf(Operators) + Operand(ADepth);
        return text;
    }

    QRandomGenerator FRandom;
};

TEST_F(FormulaTextRoundTrip, RandomFormulasReadBackAsWritten)
{
    TFormulaGenerator generator(20261217);
    int parsed = 0;
    for (int i = 0; i < 3000; ++i) {
        const QString text = generator.Formula();
        const std::optional<QString> first = Written(text);
        if (!first)
            continue;
        ++parsed;
        const std::optional<QString> second = Written(*first);
        ASSERT_TRUE(second.has_value()) << text.toStdString() << " wrote " << first->toStdString();
        const std::optional<QString> third = Written(*second);
        ASSERT_TRUE(third.has_value()) << second->toStdString();
        EXPECT_EQ(third->toStdString(), second->toStdString()) << "from " << text.toStdString();
        EXPECT_EQ(second->toStdString(), first->toStdString()) << "from " << text.toStdString();
    }
    // The generator writes valid formulas: nearly all of them parse.
    EXPECT_GT(parsed, 2900);
}

} // namespace
