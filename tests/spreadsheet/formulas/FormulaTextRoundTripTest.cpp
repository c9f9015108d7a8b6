// Formula text written from a parsed formula reads back to the same tokens:
// parse, write, parse, write gives the same text twice. A text that cannot
// be written so is refused with a parse error instead.

#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/DefinedNames.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

class FormulaTextRoundTrip : public ::testing::Test
{
protected:
    FormulaTextRoundTrip()
    {
        W.NameSheets({"Sheet2", "My Sheet", "Sheet3", "#REF", "a+b", "x#y"});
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
    // A range to a name on a missing sheet is no span of sheets A1 to #REF!.
    {"=A1:'Nope'!N", "=A1: #REF!N"},
    {"=$B$2:'My Sheet'!Nx", "=$B$2:'My Sheet'!Nx"},
    // An area whose second corner left the sheet is no span of sheets B1
    // to #REF! either, wherever it stands.
    {"=B1:#REF!", "=B1:#REF!"},
    {"=SUM(B1:#REF!,$E$3:G$2)", "=SUM(B1:#REF!,$E$3:G$2)"},
    {"=(B1:#REF!)+1", "=(B1:#REF!)+1"},
    {"=Sheet2:Sheet3!#REF!", "=Sheet2:Sheet3!#REF!"},
    // A unary plus is a token: +"a" calculates otherwise than "a".
    {"=+\"a\"+1/0", "=+\"a\"+1/0"},
    // Sheets whose names would read as an error or an operator keep their
    // quotes.
    {"='#REF'!A1", "='#REF'!A1"},
    {"='a+b'!A1", "='a+b'!A1"},
    {"='x#y'!C3", "='x#y'!C3"},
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
    // Without AWholeLines no operand spans whole rows or columns, whose
    // values an array context would walk cell by cell.
    explicit TFormulaGenerator(quint32 ASeed, bool AWholeLines = true) : FRandom(ASeed), FWholeLines(AWholeLines) {}

    QString Formula() { return QStringLiteral("=") + Expression(3); }

private:
    int Pick(int ACount) { return int(FRandom.bounded(ACount)); }
    template <size_t N> QString OneOf(const char* const (&AItems)[N]) { return QString::fromUtf8(AItems[Pick(int(N))]); }

    QString Operand(int ADepth)
    {
        static const char* const Numbers[] = {"0", "1", "2.5", ".7", "1E+20", "0.001", "12345678901", "3E-7"};
        static const char* const References[] = {"A1", "$B$2", "C$3", "$D4", "A1:B2", "$A:$A", "3:3", "Nc",
                                                 "Sheet2!A1", "'My Sheet'!$B$2:C3", "Sheet2:Sheet3!A1",
                                                 "Sheet2:Sheet3!B:B",
                                                 // References whose sheet is missing or gone, and
                                                 // ranges to them.
                                                 "#REF!", "#REF!A1", "#REF!$B$2:C3", "Sheet2!#REF!", "Nope!A1",
                                                 "'No pe'!B2", "'Nope'!N", "#REF!N", "A1:'Nope'!N",
                                                 "$B$2:'No pe'!Nc", "A1:#REF!N", "A1:Sheet2!B2", "B1:#REF!"};
        static const char* const Others[] = {"TRUE", "FALSE", "\"text\"", "\"a\"\"b\"", "#N/A", "#DIV/0!",
                                             "{1,2;3,4}", "{\"x\",TRUE}", "{-1}"};
        static const char* const Functions[] = {"SUM", "IF", "ROUND", "MAX", "CONCATENATE", "ABS"};
        switch (ADepth > 0 ? Pick(6) : Pick(3)) {
        case 0:
            return OneOf(Numbers);
        case 1: {
            QString reference = OneOf(References);
            while (!FWholeLines && IsWholeLine(reference))
                reference = OneOf(References);
            return reference;
        }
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

    static bool IsWholeLine(const QString& AReference)
    {
        static const QRegularExpression line(QStringLiteral("(^|[!:])\\$?([A-Z]+|[0-9]+):\\$?([A-Z]+|[0-9]+)$"));
        return line.match(AReference).hasMatch();
    }

    QRandomGenerator FRandom;
    bool FWholeLines;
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

// The workbook's syntax under a locale with a decimal comma, as the
// workbook takes it from the locale's separators.
void UseCommaSyntax(TgmSpreadSheetFormatSettings& ASettings)
{
    TGlobalFormatSettingsGuard locale(gmTestCommaDecimalSettings());
    ASettings.UpdateSettings();
}

// The workbook's syntax under the C locale the test workbook runs in.
void UseInvariantSyntax(TgmSpreadSheetFormatSettings& ASettings)
{
    ASettings.UpdateSettings();
}

TEST_F(FormulaTextRoundTrip, WhatAFormulaShowsTypesBackToTheSameValueUnderBothSyntaxes)
{
    // Sheet1!E5 holds the formula typed in the invariant syntax, Sheet2!E5
    // the text it shows typed back; both sheets are alike (empty), so the
    // two read the same cells.
    TgmSpreadSheetTableView* sheet2 = static_cast<TgmSpreadSheetTableView*>(W.Book.Sheets(W.Sheet->Index() + 1));
    TgmSpreadSheetFormatSettings& settings = *W.Book.FormatSettings();
    auto value = [&](TgmSpreadSheetTableView* ASheet) {
        TuiVariant result;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        ASheet->GetCellValue(4, 4, result, code);
        return code == ecNone ? result.ToString() : gmSpreadSheetErrorCodeToString(code);
    };
    auto shown = [&](TgmSpreadSheetTableView* ASheet) {
        TgmSpreadSheetCell* cell = ASheet->GetCell(4, 4);
        return cell && cell->IsFormula() ? W.Controller->FormulaText(cell->GetAsFormula()) : QString();
    };
    for (const bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "decimal comma" : "invariant");
        TFormulaGenerator generator(20261219, false);
        int compared = 0;
        for (int i = 0; i < 1000; ++i) {
            const QString text = generator.Formula();
            UseInvariantSyntax(settings);
            if (!Written(text))
                continue;
            if (comma)
                UseCommaSyntax(settings);
            // Both calculate when the update ends, in the workbook's syntax.
            W.Book.BeginUpdate();
            W.Controller->InDocumentSyntax([&] { W.Sheet->CreateCell(4, 4)->SetText(text, true); });
            const QString first = shown(W.Sheet);
            sheet2->CreateCell(4, 4)->SetText(first, true);
            W.Book.EndUpdate();
            ASSERT_EQ(shown(sheet2).toStdString(), first.toStdString()) << "from " << text.toStdString();
            ASSERT_EQ(value(sheet2).toStdString(), value(W.Sheet).toStdString())
                << first.toStdString() << " from " << text.toStdString();
            ++compared;
        }
        EXPECT_GT(compared, 900);
        UseInvariantSyntax(settings);
    }
}

TEST_F(FormulaTextRoundTrip, ArrayRowsUnderADecimalCommaAreNoRange)
{
    UseCommaSyntax(*W.Book.FormatSettings());
    ASSERT_EQ(W.Book.FormatSettings()->ListSeparator(), u';');
    W.Sheet->CreateCell(0, 0)->SetText(QStringLiteral("=SUM({1;2|3;4})"), true);
    EXPECT_EQ(W.ValueAt(0, 0).ToString(), "10");
    EXPECT_EQ(W.Controller->FormulaText(W.Sheet->GetCell(0, 0)->GetAsFormula()), "=SUM({1;2|3;4})");
    W.Sheet->CreateCell(1, 0)->SetText(QStringLiteral("=SUM({1,5;2|3;4})"), true);
    EXPECT_EQ(W.ValueAt(1, 0).ToString(), "10.5");
    UseInvariantSyntax(*W.Book.FormatSettings());
    EXPECT_EQ(W.Controller->FormulaText(W.Sheet->GetCell(1, 0)->GetAsFormula()), "=SUM({1.5,2;3,4})");
}

} // namespace
