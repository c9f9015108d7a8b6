// Arithmetic on plain numbers is calculated on a stack of numbers, without
// the value tokens of the full evaluation. Whatever that path takes or
// leaves, a recalculated cell must show exactly what the full evaluation of
// its chain gives: the same value, of the same type, with the same error.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cstring>

namespace {

class PlainEvaluation : public ::testing::Test, public TTestFormulaWorkbook
{
protected:
    void Type(int ARow, int AColumn, const char* AText)
    {
        try {
            Sheet->CreateCell(ARow, AColumn)->SetText(QString::fromUtf8(AText), true);
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
    }
};

bool SameValue(const TuiVariant& A, const TuiVariant& B)
{
    if (A.VarType() != B.VarType())
        return false;
    if (A.VarType() == varDouble) {
        const double a = A.DoubleValue(), b = B.DoubleValue();
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    return A.IsEmptyOrNull() ? B.IsEmptyOrNull() : A.ToString() == B.ToString();
}

TEST_F(PlainEvaluation, CellsShowWhatTheFullEvaluationGives)
{
    // Column A: the kinds of value an operand may read.
    Sheet->CreateCell(1, 0)->SetAsInteger(3);
    Sheet->CreateCell(2, 0)->SetAsFloat(2.5);
    Sheet->CreateCell(3, 0)->SetAsString(QStringLiteral("x"));
    Sheet->CreateCell(4, 0)->SetAsString(QStringLiteral("4"));
    Sheet->CreateCell(5, 0)->SetAsBoolean(true);
    Sheet->CreateCell(6, 0)->SetAsDateTime(45292.5);
    Sheet->CreateCell(7, 0)->SetAsError(ecNA);
    Sheet->CreateCell(8, 0)->SetAsFloat(0.1);
    Sheet->CreateCell(9, 0)->SetAsFloat(-0.0);
    Sheet->CreateCell(10, 0)->SetAsFloat(1e308);
    // Column B: formulas read by formulas.
    Type(0, 1, "=A3*2");
    Type(1, 1, "=1/0");
    Type(2, 1, "=A2+1");
    Type(3, 1, "=A1");
    Type(4, 1, "=A4&\"y\"");
    Type(5, 1, "=A1:A3");
    const char* formulas[] = {
        "=A2*A3+A9", "=A3*A3*A3-A9/3", "=A1+A1", "=A1*A3", "=A1*2", "=2*3", "=2.5*2", "=A2+A2", "=A1-A1",
        "=A3/A1", "=A2/A1", "=A3/0", "=A3/A10", "=A3^0.5", "=A1^A1", "=0^0", "=A1^-1", "=-A3", "=-A2", "=--A3",
        "=+A3", "=A3%", "=A2%", "=A3+A4", "=A3+A5", "=A3*A6", "=A3+A7", "=A3+A8", "=A11*10", "=-A11*10",
        "=A11+A11", "=A10*-1", "=-A10", "=A9+A9+A9", "=B1*2", "=B2+1", "=B3*1.5", "=B4*1.5", "=B5*1", "=B6*1.5",
        "=A3", "=A2", "=A1", "=A10", "=(A3+1)*2", "=A3*2>1", "=SUM(A3)*2", "=A3*TRUE", "=A3*\"2\"",
        "=Sheet1!A3*2", "=A3*#N/A", "=1E308*10+A3", "=A3-1E308*10",
    };
    int row = 0;
    for (const char* text : formulas) {
        SCOPED_TRACE(text);
        Type(row, 3, text);
        TgmSpreadSheetFormula* formula = Sheet->Cells(row, 3)->GetAsFormula();
        ASSERT_NE(formula, nullptr);
        const std::unique_ptr<TgmSpreadSheetFormulaResult> full = formula->Calculate(formula->Tokens());
        TuiVariant shown;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        Sheet->GetCellValue(row, 3, shown, code);
        EXPECT_EQ(code, full->ErrorCode());
        if (code == ecNone) {
            TuiVariant expected = full->Value();
            if (expected.IsEmptyOrNull())
                expected = 0;
            EXPECT_TRUE(SameValue(shown, expected)) << shown.ToString().toStdString() << " vs "
                                                    << expected.ToString().toStdString() << " types "
                                                    << shown.VarType() << "/" << expected.VarType();
        }
        ++row;
    }
    // An input edited afterwards reaches the plain formulas reading it.
    Sheet->Cells(2, 0)->SetAsFloat(4);
    EXPECT_EQ(ValueAt(0, 3).ToDouble(), 3 * 4 + 0.1);
    EXPECT_EQ(ValueAt(0, 1).ToDouble(), 8);
}

// A formula evaluated the full way keeps a result that is one number, text,
// Boolean or an error as a plain value, without its result object; anything
// else keeps the object. Readers of either kind, plain and full, see the same values,
// and an input edited afterwards reaches them.
TEST_F(PlainEvaluation, FullResultsThatAreSingleValuesAreKeptPlain)
{
    Sheet->CreateCell(0, 0)->SetAsInteger(1);
    Sheet->CreateCell(1, 0)->SetAsFloat(2.5);
    Sheet->CreateCell(2, 0)->SetAsString(QStringLiteral("x"));
    struct TCase
    {
        const char* Text;
        bool Plain;
        const char* Shown;
        const char* Joined; // what B&"!" shows
    };
    const TCase cases[] = {
        {"=SUM(A1:A2)", true, "3.5", "3.5!"},
        {"=SUM(A1:A2)/0", true, "#DIV/0!", "#DIV/0!"},
        {"=COUNT(A1:A3)", true, "2", "2!"},
        {"=ROUND(A2,0)", true, "3", "3!"},
        {"=A3&\"y\"", true, "xy", "xy!"},
        {"=ISNUMBER(A1)", true, "True", "TRUE!"},
        {"=VLOOKUP(9,A1:A2,1,FALSE)", true, "#N/A", "#N/A"},
    };
    int row = 0;
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Text);
        Sheet->CreateCell(row, 1)->SetText(QString::fromUtf8(test.Text), true);
        // Readers: plain arithmetic, a function and a text operation.
        Sheet->CreateCell(row, 2)->SetText(QStringLiteral("=B%1*2").arg(row + 1), true);
        Sheet->CreateCell(row, 3)->SetText(QStringLiteral("=SUM(B%1)+1").arg(row + 1), true);
        Sheet->CreateCell(row, 4)->SetText(QStringLiteral("=B%1&\"!\"").arg(row + 1), true);
        Controller->Calculate();
        TgmSpreadSheetFormula* formula = Sheet->Cells(row, 1)->GetAsFormula();
        ASSERT_NE(formula, nullptr);
        EXPECT_EQ(formula->HasPlainResult(), test.Plain && formula->GetActualErrorCode() == ecNone);
        EXPECT_EQ(formula->HasCachedResult(), true);
        EXPECT_EQ(ValueAt(row, 1).ToString(), QString::fromUtf8(test.Shown));
        EXPECT_EQ(ValueAt(row, 4).ToString(), QString::fromUtf8(test.Joined));
        ++row;
    }
    EXPECT_EQ(ValueAt(0, 2).ToDouble(), 7);
    EXPECT_EQ(ValueAt(0, 3).ToDouble(), 4.5);
    Sheet->Cells(1, 0)->SetAsFloat(4);
    EXPECT_EQ(ValueAt(0, 1).ToDouble(), 5);
    EXPECT_EQ(ValueAt(0, 2).ToDouble(), 10);
    EXPECT_EQ(ValueAt(0, 3).ToDouble(), 6);
    EXPECT_EQ(ValueAt(0, 4).ToString(), QStringLiteral("5!"));
    EXPECT_EQ(ValueAt(3, 1).ToDouble(), 4);
}

// Random edits of a sheet of arithmetic over numbers of both kinds,
// blanks, texts and errors; each formula reads only rows above its own, so
// that every cell has one right value. After each edit every formula shows
// what its chain gives when evaluated the full way.
TEST_F(PlainEvaluation, RandomEditsAgreeWithTheFullEvaluation)
{
    constexpr int Size = 8;
    QRandomGenerator random(35);
    auto pick = [&random](int ACount) { return int(random.bounded(ACount)); };
    auto reference = [&](int ARow) {
        return QStringLiteral("%1%2").arg(QChar(u'A' + pick(Size))).arg(1 + pick(ARow));
    };
    auto text = [&](int ARow) -> QString {
        switch (ARow == 0 ? pick(4) : pick(10)) {
        case 0:
            return QString::number(pick(20) - 5);
        case 1:
            return QString::number((pick(400) - 100) / 8.0 + 0.1, 'g', 17);
        case 2:
            return QString();
        case 3:
            return pick(2) ? QStringLiteral("x") : QStringLiteral("=1/0");
        case 4:
            return QStringLiteral("=%1+%2").arg(reference(ARow), reference(ARow));
        case 5:
            return QStringLiteral("=%1*%2-1.5").arg(reference(ARow), reference(ARow));
        case 6:
            return QStringLiteral("=%1/%2").arg(reference(ARow), reference(ARow));
        case 7:
            return QStringLiteral("=-%1*2.5+%2%").arg(reference(ARow), reference(ARow));
        case 8:
            return QStringLiteral("=%1^2-%2").arg(reference(ARow), reference(ARow));
        default:
            return QStringLiteral("=(%1+0.25)*%2").arg(reference(ARow), reference(ARow));
        }
    };
    for (int row = 0; row < Size; ++row)
        for (int column = 0; column < Size; ++column)
            Type(row, column, text(row).toUtf8().constData());
    for (int edit = 0; edit < 300; ++edit) {
        const int row = pick(Size);
        const int column = pick(Size);
        const QString typed = text(row);
        SCOPED_TRACE(QStringLiteral("edit %1: %2%3 %4").arg(edit).arg(QChar(u'A' + column)).arg(row + 1).arg(typed).toStdString());
        if (typed.isEmpty())
            Sheet->ClearCells(TRect(column, row, column, row));
        else
            Type(row, column, typed.toUtf8().constData());
        for (int r = 0; r < Size; ++r)
            for (int c = 0; c < Size; ++c) {
                TgmSpreadSheetCell* cell = Sheet->Cells(r, c);
                TgmSpreadSheetFormula* formula = cell ? cell->GetAsFormula() : nullptr;
                if (!formula)
                    continue;
                const std::unique_ptr<TgmSpreadSheetFormulaResult> full = formula->Calculate(formula->Tokens());
                TuiVariant shown;
                TgmSpreadSheetFormulaErrorCode code = ecNone;
                Sheet->GetCellValue(r, c, shown, code);
                ASSERT_EQ(code, full->ErrorCode()) << r << "," << c;
                TuiVariant expected = full->Value();
                if (expected.IsEmptyOrNull())
                    expected = 0;
                if (code == ecNone) {
                    ASSERT_TRUE(SameValue(shown, expected)) << r << "," << c << ": " << shown.ToString().toStdString()
                                                            << " vs " << expected.ToString().toStdString();
                }
            }
    }
}

} // namespace
