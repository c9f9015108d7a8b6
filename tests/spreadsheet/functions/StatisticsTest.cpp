// The order statistics, paired-data statistics, math and financial
// functions computed through workbook formulas over one fixture sheet,
// against results that LibreOffice computed for the same formulas
// (tests/data/functions/make_statistics_expected.py), and the cases that
// LibreOffice cannot compute the same way (array results, random numbers).

#include "support/FormulaTestWorkbook.h"
#include "support/FunctionTestCases.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class StatisticsTest : public ::testing::Test, protected TTestFormulaWorkbook
{
protected:
    void SetUp() override
    {
        const double a[] = {3, 1, 4, 1, 5, 9}, b[] = {2, 7, 1, 8, 2, 8};
        for (int row = 0; row < 6; ++row) {
            Sheet->CreateCell(row, 0)->SetAsFloat(a[row]);
            Sheet->CreateCell(row, 1)->SetAsFloat(b[row]);
            Sheet->CreateCell(row, 2)->SetAsFloat(row + 1);
        }
        Sheet->CreateCell(6, 0)->SetAsString(QStringLiteral("x"));
        Sheet->CreateCell(0, 3)->SetAsFloat(2.5);
        Sheet->CreateCell(2, 3)->SetAsFloat(6.1);
        Sheet->CreateCell(3, 3)->SetAsString(QStringLiteral("t"));
        Sheet->CreateCell(4, 3)->SetAsFloat(9.8);
        Sheet->CreateCell(5, 3)->SetAsFloat(12.2);
        for (int row = 0; row < 3; ++row)
            Sheet->CreateCell(row, 4)->SetAsFloat(5);
    }

    TuiVariant Evaluate(const QString& AFormula)
    {
        Put(40, 7, gmTestFormula(AFormula));
        Controller->Calculate();
        return ValueAt(40, 7);
    }
};

void ExpectStatisticsResult(const TuiVariant& AActual, const QString& AExpected, const QString& ACase)
{
    bool isNumber = false;
    const double expected = AExpected.toDouble(&isNumber);
    if (!isNumber || AActual.IsString()) {
        EXPECT_EQ(AActual.ToString(), AExpected) << ACase.toStdString();
        return;
    }
    double actual = 0;
    ASSERT_TRUE(AActual.TryToDouble(actual)) << ACase.toStdString() << " gave " << AActual.ToString().toStdString();
    // LibreOffice writes 15 significant digits.
    EXPECT_NEAR(actual, expected, 1e-13 * std::max(1.0, std::fabs(expected))) << ACase.toStdString();
}

TEST_F(StatisticsTest, FixtureCasesMatchTheExpectedResults)
{
    gmTestCheckLibreOfficeCases(*this, QStringLiteral(GM_TEST_DATA_DIR "/functions/statistics_expected.csv"), 150,
                                20, 7, gmTestPutStandIn(*this), ExpectStatisticsResult);
}

// The same cases typed into cells, read by the workbook's parser.
TEST_F(StatisticsTest, TypedFormulasMatchTheExpectedResults)
{
    gmTestCheckCsvCases(*this, QStringLiteral(GM_TEST_DATA_DIR "/functions/statistics_expected.csv"), 150, 20, 8,
                        gmTestPutTyped(*this), [](const QStringList& ACase, const TuiVariant& AValue) {
                            ExpectStatisticsResult(AValue, ACase[2], ACase[0]);
                        });
}

TEST_F(StatisticsTest, ArrayResults)
{
    // MODE.MULT lists every most frequent number in a column, in the order
    // met; the arrays are read through the aggregates.
    EXPECT_EQ(Evaluate(QStringLiteral("SUM(MODE.MULT(1,2,2,3,3))")).ToDouble(), 5);
    EXPECT_EQ(Evaluate(QStringLiteral("COUNT(MODE.MULT(1,2,2,3,3))")).ToDouble(), 2);
    EXPECT_EQ(Evaluate(QStringLiteral("MODE.MULT(1,2,3)")).ToString(), QStringLiteral("#N/A"));
    // 0.1 + 0.2 and 0.3 count as one number.
    EXPECT_NEAR(Evaluate(QStringLiteral("MODE.SNGL(0.30000000000000004,0.3,7)")).ToDouble(), 0.3, 1e-15);
    EXPECT_EQ(Evaluate(QStringLiteral("SUM(MMULT({1,2},{3;4}))")).ToDouble(), 11);
    EXPECT_EQ(Evaluate(QStringLiteral("SUM(MMULT(A1:B2,C1:C2))")).ToDouble(), 3 * 1 + 2 * 2 + 1 * 1 + 7 * 2);
    EXPECT_EQ(Evaluate(QStringLiteral("COUNT(MMULT(A1:A6,C1:D1))")).ToDouble(), 12);
    EXPECT_EQ(Evaluate(QStringLiteral("MMULT({1,2;3,4;5,6},{1,2;3,4;5,6})")).ToString(), QStringLiteral("#VALUE!"));
    EXPECT_EQ(Evaluate(QStringLiteral("MMULT(A1:A7,C1)")).ToString(), QStringLiteral("#VALUE!"));
}

TEST_F(StatisticsTest, RandomNumbers)
{
    for (int i = 0; i < 50; ++i) {
        const double r = Evaluate(QStringLiteral("RAND()")).ToDouble();
        EXPECT_TRUE(r >= 0 && r < 1) << r;
        const double whole = Evaluate(QStringLiteral("RANDBETWEEN(1,6)")).ToDouble();
        EXPECT_TRUE(whole >= 1 && whole <= 6 && whole == std::trunc(whole)) << whole;
        const double negative = Evaluate(QStringLiteral("RANDBETWEEN(-3.5,-1.2)")).ToDouble();
        EXPECT_TRUE(negative >= -4 && negative <= -2 && negative == std::trunc(negative)) << negative;
    }
    EXPECT_EQ(Evaluate(QStringLiteral("RANDBETWEEN(5,1)")).ToString(), QStringLiteral("#NUM!"));
    EXPECT_EQ(Evaluate(QStringLiteral("RANDBETWEEN(TRUE,3)")).ToString(), QStringLiteral("#VALUE!"));
}

TEST_F(StatisticsTest, LongLoopsEndQuickly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"FACT(1E300)", "#NUM!"},
        {"FACTDOUBLE(1E300)", "#NUM!"},
        {"COMBIN(1E300,5E299)", "#NUM!"},
        {"COMBINA(1,1E300)", "1"},
        {"COMBINA(2,1E15)", "1000000000000001"},
        {"PERMUT(1E300,1E300)", "#NUM!"},
        {"BASE(1E300,2)", "#NUM!"},
        {"BASE(5,2,1E9)", "#NUM!"},
        {"DECIMAL(\"ZZZZZZZZZZZZZZZZZZZZ\",36)", "#NUM!"},
        {"MMULT(A1:A1048576,A1:Z1)", "#NUM!"},
        // Whole-sheet areas are refused rather than read cell by cell.
        {"SUMPRODUCT(A1:Z1048576,A1:Z1048576)", "#NUM!"},
        {"SUMXMY2(A1:Z1048576,A1:Z1048576)", "#NUM!"},
        {"CORREL(A1:Z1048576,A1:Z1048576)", "#NUM!"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        ExpectStatisticsResult(Evaluate(QString::fromLatin1(c.first)), QString::fromLatin1(c.second), QString::fromLatin1(c.first));
        // A loop run to its end takes far longer; the bound leaves room for a
        // sanitizer build on a busy machine.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0) << c.first;
    }
}

} // namespace
