// The distribution handlers computed through workbook formulas: values
// against mpmath (tests/data/functions/make_distributions_expected.py), the
// checks of every function in their order, and extreme arguments, which
// must end quickly with a number or #NUM!.

#include "support/FormulaTestWorkbook.h"
#include "support/FunctionTestCases.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Runs distribution formulas through a workbook and compares the cell values with reference
// numbers or error texts. The two reference tests share one file and differ in how its formulas
// reach the cells, while the edge cases and the extreme arguments go through EvaluateAll. Both
// ways end in ExpectDistributionResult, except for the extreme arguments, which are only required
// to be finite or #NUM! and fast. The last test needs no workbook and looks at the function
// repository itself.
class DistributionsTest : public ::testing::Test, protected TTestFormulaWorkbook
{
protected:
    // The values of the formulas, each put into its own cell and calculated
    // together.
    std::vector<TuiVariant> EvaluateAll(const std::vector<QString>& AFormulas)
    {
        // Formula i goes to row 10 + i of one column, away from F1 and F2, which some cases need
        // to be empty. A later call starts at the same row again and overwrites what was there.
        for (size_t i = 0; i < AFormulas.size(); ++i)
            Put(int(i) + 10, 7, gmTestFormula(AFormulas[i]));
        // Calculated once after all formulas are in place; the values are then read in the order
        // of the input.
        Controller->Calculate();
        std::vector<TuiVariant> values;
        for (size_t i = 0; i < AFormulas.size(); ++i)
            values.push_back(ValueAt(int(i) + 10, 7));
        return values;
    }
};

// "#NUM!" and the like compare as text, numbers to within ARelative.
void ExpectDistributionResult(const TuiVariant& AActual, const QString& AExpected, const QString& ACase, double ARelative = 1e-12)
{
    bool isNumber = false;
    // Whether the expected text parses as a number chooses the comparison: "0.5" goes to the
    // tolerance, while "#NUM!" and "#DIV/0!" must match to the letter.
    const double expected = AExpected.toDouble(&isNumber);
    if (!isNumber) {
        EXPECT_EQ(AActual.ToString(), AExpected) << ACase.toStdString();
        // An error text is settled here; going on would compare against the 0 that a failed
        // conversion returns.
        return;
    }
    double actual = 0;
    // A text cell is refused even if its text reads as a number, because the handler must return a
    // real number. The assertion leaves only this function, so a caller's loop goes on with its
    // next case.
    ASSERT_TRUE(!AActual.IsString() && AActual.TryToDouble(actual))
        << ACase.toStdString() << " gave " << AActual.ToString().toStdString();
    // Relative to the expected value, so an expected 0 leaves a margin of just 1e-300 and in
    // effect demands 0.
    EXPECT_NEAR(actual, expected, ARelative * std::fabs(expected) + 1e-300) << ACase.toStdString();
}

// The file's rows: the formula and the expected result.
void ExpectCase(const QStringList& ACase, const TuiVariant& AValue)
{
    // Uses the default tolerance of 1e-12 for the rows of the file.
    ExpectDistributionResult(AValue, ACase[1], ACase[0]);
}

// The helper does the reading and the calculation and passes each row with its value to
// ExpectCase, so the tolerance and the reporting stay in this file.
TEST_F(DistributionsTest, ValuesMatchHighPrecisionReferences)
{
    gmTestCheckCsvCases(*this, QStringLiteral(GM_TEST_DATA_DIR "/functions/distributions_expected.csv"), 50, 9, 7,
                        gmTestPutStandIn(*this), ExpectCase);
}

// The same formulas typed into cells, read by the workbook's parser.
TEST_F(DistributionsTest, TypedFormulasMatchHighPrecisionReferences)
{
    // The file and the check are those of the test above, so a case that fails only here points at
    // the reading of the typed formula, not at the numbers.
    gmTestCheckCsvCases(*this, QStringLiteral(GM_TEST_DATA_DIR "/functions/distributions_expected.csv"), 50, 10, 8,
                        gmTestPutTyped(*this), ExpectCase);
}

// The cases fix which error each function gives as well as when. T.DIST(1,0.5,TRUE) is #NUM! but
// its density is #DIV/0!, and T.INV(0,1) is #DIV/0! where T.INV(0,2) is #NUM!.
TEST_F(DistributionsTest, ChecksAndEdgeCases)
{
    // Fractions are cut off, so CHISQ.DIST(2,1.9,TRUE) uses one degree of freedom and
    // POISSON.DIST(2.9,1,FALSE) is the term for 2, e^-1 / 2 = 0.18394. Yet PERMUT(0.5,0) gives 1
    // and PERMUT(0,0) an error, so there the fraction still counts in the check.
    // WEIBULL.DIST(2,1,4,TRUE) is 1 - e^(-2/4), and HYPGEOM.DIST(1,4,8,20,FALSE) is 8 * 220 /
    // 4845. T.INV.2T accepts probabilities above 1: 1.5 gives the negative of T.INV(0.75,10).
    const std::vector<std::pair<QString, QString>> cases{
        {"NORM.DIST(0,0,1,TRUE)", "0.5"},
        {"NORM.DIST(1,0,0,TRUE)", "#NUM!"},
        {"NORM.S.INV(0)", "#NUM!"},
        {"NORM.S.INV(1)", "#NUM!"},
        {"NORM.INV(0.5,3,2)", "3"},
        {"NORM.INV(0.5,3,0)", "#NUM!"},
        {"STANDARDIZE(1,2,-1)", "#NUM!"},
        {"GAUSS(10)", "0.5"},
        {"GAUSS(-10)", "-0.5"},
        {"EXPON.DIST(-1,1,TRUE)", "#NUM!"},
        {"EXPON.DIST(1,0,TRUE)", "#NUM!"},
        {"WEIBULL.DIST(2,1,4,TRUE)", "0.393469340287367"},
        {"WEIBULL.DIST(1,0,1,TRUE)", "#NUM!"},
        {"GAMMA(0)", "#NUM!"},
        {"GAMMA(-2)", "#NUM!"},
        {"GAMMA(172)", "#NUM!"},
        {"GAMMA(-173)", "#NUM!"},
        {"GAMMA(-0.5)", "-3.5449077018110318"},
        {"GAMMALN(0)", "#NUM!"},
        {"GAMMA.DIST(0,1,1,FALSE)", "#NUM!"},
        {"GAMMA.DIST(0,2,1,FALSE)", "0"},
        {"GAMMA.DIST(0,2,1,TRUE)", "0"},
        {"GAMMA.INV(0,2,3)", "0"},
        {"GAMMA.INV(1,2,3)", "#NUM!"},
        {"GAMMA.INV(0.5,1,1)", "0.693147180559945"},
        {"CHISQ.DIST(0,1,FALSE)", "#NUM!"},
        {"CHISQ.DIST(2,1.9,TRUE)", "0.842700792949715"},
        {"CHISQ.DIST(2,0.5,TRUE)", "#NUM!"},
        {"CHISQ.INV.RT(1,3)", "0"},
        {"CHISQ.INV.RT(0,3)", "#NUM!"},
        {"CHISQ.INV(0.5,2E10)", "#NUM!"},
        {"BETA.DIST(2,1,1,TRUE,2,4)", "0"},
        {"BETA.DIST(4,1,1,TRUE,2,4)", "1"},
        {"BETA.DIST(3,1,1,TRUE,3,3)", "#NUM!"},
        {"BETA.DIST(5,1,1,TRUE,2,4)", "#NUM!"},
        // Empty optional bounds take their defaults, as absent ones do.
        {"BETA.DIST(0.5,2,3,TRUE,F1,F2)", "0.6875"},
        {"BETA.DIST(0.5,2,3,TRUE,,)", "0.6875"},
        {"BETA.INV(0.6875,2,3,F1,F2)", "0.5"},
        {"BETA.DIST(0.5,0,1,TRUE)", "#NUM!"},
        {"BETA.INV(0,2,3)", "#NUM!"},
        {"BETA.INV(0.5,2,3,4,4)", "#NUM!"},
        {"T.DIST(1,0.5,TRUE)", "#NUM!"},
        {"T.DIST(1,0.5,FALSE)", "#DIV/0!"},
        {"T.DIST(1,2E10,TRUE)", "#NUM!"},
        {"T.DIST.2T(-1,3)", "#NUM!"},
        {"T.INV(0,1)", "#DIV/0!"},
        {"T.INV(0,2)", "#NUM!"},
        {"T.INV(0.75,1)", "1"},
        {"T.INV.2T(1.5,10)", "-0.699812061312432"},
        {"T.INV(0.75,10)", "0.699812061312432"},
        {"T.INV.2T(2,10)", "#NUM!"},
        {"BINOM.DIST(3,2,0.5,FALSE)", "#NUM!"},
        {"BINOM.DIST(0,0,0,FALSE)", "1"},
        {"BINOM.DIST(1,2,1.5,FALSE)", "#NUM!"},
        {"BINOM.DIST.RANGE(10,0.5,3)", "0.1171875"},
        {"BINOM.DIST(3,10,0.5,FALSE)", "0.1171875"},
        {"BINOM.DIST.RANGE(10,0.5,3,2)", "#NUM!"},
        {"HYPGEOM.DIST(0,0,2,5,FALSE)", "0"},
        {"HYPGEOM.DIST(3,4,3,10,TRUE)", "1"},
        {"HYPGEOM.DIST(1,4,12,10,FALSE)", "#NUM!"},
        {"HYPGEOM.DIST(1,4,3,0,FALSE)", "#NUM!"},
        {"POISSON.DIST(2.9,1,FALSE)", "0.183939720585721"},
        {"POISSON.DIST(-1,1,FALSE)", "#NUM!"},
        {"PERMUT(5,2)", "20"},
        {"PERMUT(0.5,0)", "1"},
        {"PERMUT(0,0)", "#NUM!"},
        {"PERMUT(2,3)", "#NUM!"},
        // The compatibility rows.
        {"TDIST(1,1,1)", "0.25"},
        {"TDIST(1,1,2)", "0.5"},
        {"TDIST(1,1,3)", "#NUM!"},
        {"TDIST(-1,1,1)", "#NUM!"},
        {"TDIST(1,1,2.9)", "0.5"},
        {"TINV(0.5,1)", "1"},
        {"TINV(0,1)", "#DIV/0!"},
        {"TINV(1.5,10)", "-0.699812061312432"},
        {"NORMSDIST(0)", "0.5"},
        {"HYPGEOMDIST(1,4,8,20)", "0.363261093911249"},
        {"HYPGEOM.DIST(1,4,8,20,FALSE)", "0.363261093911249"},
        {"MODE(1,1,2)", "#NAME?"},
        {"CRITBINOM(10,0.5,0.5)", "#NAME?"},
        {"BINOMDIST(3,10,0.5,FALSE)", "0.1171875"},
        {"GAMMAINV(0.5,1,1)", "0.693147180559945"},
        {"WEIBULL(2,1,4,TRUE)", "0.393469340287367"},
        {"CHIINV(1,3)", "0"},
    };
    // Collected first so that all cases share one calculation; the order is kept, and values[i]
    // belongs to cases[i].
    std::vector<QString> formulas;
    for (const auto& c : cases)
        formulas.push_back(c.first);
    const std::vector<TuiVariant> values = EvaluateAll(formulas);
    // Ten times stricter than the default. The expected texts with 15 digits are still precise
    // enough for it.
    for (size_t i = 0; i < cases.size(); ++i)
        ExpectDistributionResult(values[i], cases[i].second, cases[i].first, 1e-13);
}

TEST_F(DistributionsTest, ExtremeArgumentsEndQuicklyWithANumberOrNumError)
{
    // Many arguments sit at the centre of a distribution or span all of it, where adding up terms
    // one by one would be slowest: BINOM.DIST.RANGE(1E300,0.5,0,1E300) covers every possible
    // count. Others put parameters of very different size together, so that intermediate products
    // overflow or vanish.
    const std::vector<QString> formulas{
        "POISSON.DIST(70000,70000,TRUE)", "POISSON.DIST(1E300,1E300,TRUE)", "POISSON.DIST(1E300,1E-300,FALSE)",
        "POISSON.DIST(1E9,1E9,FALSE)", "BINOM.DIST(1E300,1E300,0.5,TRUE)", "BINOM.DIST(5E299,1E300,0.5,TRUE)",
        "BINOM.DIST(5E8,1E9,0.5,FALSE)", "BINOM.DIST.RANGE(1E300,0.5,0,1E300)", "HYPGEOM.DIST(1E6,2E6,3E6,5E6,TRUE)",
        "HYPGEOM.DIST(1E300,1E300,1E300,1E300,FALSE)", "HYPGEOM.DIST(4E299,1E300,5E299,2E300,TRUE)",
        "HYPGEOM.DIST(1E300,2E300,2E300,3E300,TRUE)", "BINOM.DIST.RANGE(1E300,0.5,1E300,1E300)",
        "BINOM.DIST.RANGE(1E300,0.5,5E299,5E299)",
        "PERMUT(1E300,1E299)", "GAMMA.DIST(1E300,1E300,1,TRUE)", "GAMMA.DIST(1E-300,1E-300,1E300,TRUE)",
        "GAMMA.INV(0.9999999999999999,1E-300,1)", "GAMMA.INV(1E-300,1E300,1E300)", "GAMMA.INV(0.5,1E300,1)",
        "CHISQ.DIST(1E10,1E10,TRUE)", "CHISQ.INV.RT(1E-300,1E300)", "CHISQ.INV.RT(0.5,1E300)",
        "CHISQ.INV(0.9999999999999999,1E10)", "BETA.DIST(0.5,1E300,1E300,TRUE)", "BETA.DIST(0.5,1E-300,1E-300,FALSE)",
        "BETA.INV(0.9999999999999999,1E300,1E-300)", "BETA.INV(1E-300,1E-300,1E300)", "T.DIST(1E300,1E10,TRUE)",
        "T.DIST(1,1E10,TRUE)", "T.DIST(1,1E10,FALSE)", "T.INV(1E-300,1E10)", "T.INV(0.9999999999999999,1)",
        "T.INV.2T(1E-300,1)", "TDIST(1E-300,1E10,2)", "NORM.INV(1E-300,1E300,1E300)", "NORM.DIST(1E300,0,1E-300,FALSE)",
        "WEIBULL.DIST(1E300,1E-300,1E300,FALSE)", "EXPON.DIST(1E-300,1E300,FALSE)", "GAMMA(171.6)", "GAMMALN(1E300)",
    };
    for (const QString& formula : formulas) {
        const auto start = std::chrono::steady_clock::now();
        // One formula per call, so the time belongs to it alone. Each goes into the same cell and
        // replaces the one before, which keeps an earlier slow formula out of the measurement.
        const TuiVariant value = EvaluateAll({formula}).front();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The time includes writing the formula and calculating the workbook, not just the
        // handler.
        EXPECT_LT(seconds, 0.5) << formula.toStdString();
        double number = 0;
        const bool isNumber = !value.IsString() && value.TryToDouble(number);
        // Stricter than the test of the bare routines: an infinity or NaN that a routine may
        // return has to be turned into #NUM! before it reaches a cell.
        EXPECT_TRUE((isNumber && std::isfinite(number)) || value.ToString() == QLatin1String("#NUM!"))
            << formula.toStdString() << " gave " << value.ToString().toStdString();
    }
}

// Walks the repository rather than calculating formulas, so a row that gains or loses its handler
// is noticed even if no other case uses it.
TEST(FunctionRows, CompatibilityAndFinancialRowsWithHandlers)
{
    // The old names without a handler stay #NAME?; every other one computes.
    const QStringList nameOnly{"CHITEST", "CRITBINOM",    "FDIST", "FINV",        "FTEST", "LOGINV",
                               "LOGNORMDIST", "MODE", "NEGBINOMDIST", "PERCENTRANK", "TTEST", "ZTEST"};
    // The financial list is the other way round: it names the rows that do have a handler, and the
    // remaining ones must have none.
    const QStringList financial{"FV", "IPMT", "NPER", "NPV", "PMT", "PPMT", "PV"};
    TgmSpreadSheetFunctionsRepository& repository = FunctionsRepository();
    int compatibility = 0, financialCount = 0;
    for (int i = 0; i < repository.Count(); ++i) {
        const TgmSpreadSheetFunctionInfo* row = repository.Items(i);
        if (row->TypeID == ftCompatibility) {
            ++compatibility;
            // Compares both ways at once: a listed name with a handler fails just like an unlisted
            // one without. MODE and CRITBINOM from this list are also the #NAME? results among the
            // edge cases above.
            EXPECT_EQ(row->IsValid(), !nameOnly.contains(row->Name)) << row->Name.toStdString();
        } else if (row->TypeID == ftFinancial) {
            ++financialCount;
            EXPECT_EQ(row->IsValid(), financial.contains(row->Name)) << row->Name.toStdString();
        }
    }
    // The totals prove that the loop really met these rows and must be changed when a row of
    // either type is added or removed. Without them an empty repository would pass.
    EXPECT_EQ(compatibility, 37);
    EXPECT_EQ(financialCount, 55);
    // The rows that share the handler of the current function.
    for (const auto& [old, current] : {std::pair{"COVAR", "COVARIANCE.P"}, {"GAMMADIST", "GAMMA.DIST"},
                                       {"GAMMAINV", "GAMMA.INV"}, {"PERCENTILE", "PERCENTILE.INC"},
                                       {"QUARTILE", "QUARTILE.INC"}}) {
        // Comparing the handlers themselves shows that old and new name run the same code, which
        // equal results for a few arguments could not.
        EXPECT_EQ(repository.GetInfoByName(QString::fromLatin1(old))->Proc,
                  repository.GetInfoByName(QString::fromLatin1(current))->Proc)
            << old;
    }
}

} // namespace
