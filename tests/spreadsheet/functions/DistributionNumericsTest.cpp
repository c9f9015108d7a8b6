// The numerical routines of the distributions and their inverses alone:
// against values that mpmath computed at 40 digits
// (tests/data/functions/make_numerics_expected.py), through identities, and
// on extreme arguments, where every routine must end quickly with a number
// or a NaN (which the handlers show as #NUM!).

#include "spreadsheet/functions/DistributionNumerics.h"
#include "spreadsheet/functions/InverseSolvers.h"

#include <QFile>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using TArguments = std::vector<TgmExtended>;

// Checks the numerical routines without a workbook: a reference file supplies names, arguments and
// results, and the tests after it use exact values, identities and a time limit. This map ties a
// name in the file to a routine and puts the arguments into the order the routine wants, so the
// file can be read without knowing the signatures. The other tests call the routines directly.
const std::map<QString, std::function<TgmExtended(const TArguments&)>>& Routines()
{
    // Built once, on the first call. The lambdas index their arguments without a check, so a row
    // must supply as many as its routine uses. For GammaInverse the file gives the probability
    // first and the shape second, the reverse of the parameter order.
    static const std::map<QString, std::function<TgmExtended(const TArguments&)>> routines{
        {QStringLiteral("NormalCumulative"), [](const TArguments& a) { return NormalCumulative(a[0]); }},
        {QStringLiteral("NormalDensity"), [](const TArguments& a) { return NormalDensity(a[0]); }},
        {QStringLiteral("NormalInverse"), [](const TArguments& a) { return NormalInverse(a[0]); }},
        {QStringLiteral("LogGamma"), [](const TArguments& a) { return LogGamma(a[0]); }},
        {QStringLiteral("GammaFunction"), [](const TArguments& a) { return GammaFunction(a[0]); }},
        {QStringLiteral("IncompleteBeta"), [](const TArguments& a) { return IncompleteBeta(a[0], a[1], a[2]); }},
        {QStringLiteral("IncompleteGamma"), [](const TArguments& a) { return IncompleteGamma(a[0], a[1]); }},
        {QStringLiteral("IncompleteGammaComplement"),
         [](const TArguments& a) { return IncompleteGammaComplement(a[0], a[1]); }},
        {QStringLiteral("StudentCumulative"), [](const TArguments& a) { return StudentCumulative(a[0], a[1]); }},
        {QStringLiteral("BetaInverse"), [](const TArguments& a) { return BetaInverse(1, 0, a[0], a[1], a[2]); }},
        {QStringLiteral("GammaInverse"), [](const TArguments& a) { return GammaInverse(1, a[1], a[0]); }},
        {QStringLiteral("StudentInverse"), [](const TArguments& a) { return StudentInverse(a[0], a[1]); }},
    };
    // Returned by reference because callers compare an iterator from one call with end() from
    // another; with copies these would belong to different maps.
    return routines;
}

TEST(DistributionNumerics, MatchHighPrecisionValues)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/functions/numerics_expected.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the piece after the final newline, which would otherwise fail the
    // field count.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Without a minimum, an empty or cut-off file would leave the loop with nothing to compare and
    // the test would pass.
    ASSERT_GT(lines.size(), 100);
    // Starts at 1 because the first line holds no case.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u',');
        // The fields are a name, three places for arguments, and the result. The assertion also
        // protects the indexing below.
        ASSERT_EQ(fields.size(), 5) << lines[i].toStdString();
        TArguments arguments;
        for (int j = 1; j <= 3; ++j) {
            // Blank places are left out rather than read as 0, so a routine of one argument gets a
            // vector of one. Blanks have to come last, since one in the middle would move the
            // later arguments forward.
            if (!fields[j].isEmpty())
                arguments.push_back(TgmExtended(fields[j].toDouble()));
        }
        const auto routine = Routines().find(fields[0]);
        // Stops the test at an unknown name, before the iterator is dereferenced.
        ASSERT_NE(routine, Routines().end()) << fields[0].toStdString();
        const double actual = double(routine->second(arguments));
        const double expected = fields[4].toDouble();
        // The lower tail of the normal distribution is 1 minus the upper
        // one, whose table holds 15 digits: there the error is absolute.
        const bool lowerNormalTail = fields[0] == QLatin1String("NormalCumulative") && arguments[0] < 0;
        // Elsewhere the error is relative: an expected 0.5 may be off by 5e-13. The added 1e-300
        // keeps the tolerance above zero when the expected value is 0. A lower tail of 1e-10 may
        // be off by 1e-15, where the relative rule would allow only 1e-22.
        const double tolerance = lowerNormalTail ? 1e-15 : 1e-12 * std::fabs(expected) + 1e-300;
        EXPECT_NEAR(actual, expected, tolerance) << lines[i].toStdString();
    }
}

// Exact comparison is used where the routine must hit the value itself, such as the centre of a
// symmetric distribution; results of a longer calculation get a small tolerance.
TEST(DistributionNumerics, SpecialValues)
{
    EXPECT_EQ(NormalCumulative(0), 0.5L);
    EXPECT_EQ(double(NormalCumulative(1)), 0.841344746068543);
    // At 9 the upper tail is around 1e-19 and the result must be exactly 1, with exactly 0 at -9
    // to match.
    EXPECT_EQ(NormalCumulative(9), 1);
    EXPECT_EQ(NormalCumulative(-9), 0);
    EXPECT_EQ(NormalInverse(0.5L), 0);
    EXPECT_NEAR(double(LogGamma(1)), 0, 1e-15);
    EXPECT_NEAR(double(LogGamma(2)), 0, 1e-15);
    // The gamma function at -0.5 is -2 times the square root of pi, which tests the negative
    // arguments.
    EXPECT_NEAR(double(GammaFunction(-0.5L)), -3.5449077018110318, 1e-14);
    // With one degree of freedom the distribution is 1/2 + atan(t)/pi, and at t = 1 this is 1/2 +
    // 1/4.
    EXPECT_NEAR(double(StudentCumulative(1, 1)), 0.75, 1e-15);
    EXPECT_EQ(Combinations(5, 2), 10);
    // Choosing more than there are gives 0, not NaN.
    EXPECT_EQ(Combinations(2, 5), 0);
    EXPECT_EQ(Factorial(0), 1);
    EXPECT_EQ(Factorial(20), 2432902008176640000.0L);
    // With shape 1 the gamma distribution is exponential, so its median is ln 2.
    EXPECT_NEAR(double(GammaInverse(1, 1, 0.5L)), std::log(2.0), 1e-15);
    EXPECT_EQ(GammaInverse(3, 2, 0), 0);
    EXPECT_EQ(StudentInverse(5, 0.5L), 0);
}

TEST(DistributionNumerics, Identities)
{
    // I_x(a, b) + I_(1-x)(b, a) = 1 across the branches.
    for (TgmExtended a : {0.3L, 1.0L, 2.5L, 40.0L, 700.0L}) {
        for (TgmExtended b : {0.5L, 3.0L, 15.0L, 900.0L}) {
            // For a = 1, b = 3 and x = 0.1 the two terms are 1 - 0.9^3 = 0.271 and 0.9^3 = 0.729.
            // The small and the large parameters are mixed to reach different ways of computing
            // the function.
            for (TgmExtended x : {0.001L, 0.1L, 0.45L, 0.8L, 0.999L}) {
                EXPECT_NEAR(double(IncompleteBeta(a, b, x) + IncompleteBeta(b, a, 1 - x)), 1, 1e-14)
                    << a << " " << b << " " << x;
            }
        }
    }
    // The inverses undo their distributions, also for tiny lower tails.
    for (TgmExtended p : {1e-30L, 1e-8L, 1e-4L, 0.001L, 0.2L, 0.5L, 0.77L, 0.999L}) {
        // The absolute part dominates for tiny p, as the lower normal tail is only good to about
        // 1e-15. For p = 1e-30 this asks just for a result that close to zero.
        EXPECT_NEAR(double(NormalCumulative(NormalInverse(p))), double(p), 1e-15 + 1e-13 * p);
        for (TgmExtended a : {0.4L, 1.0L, 3.0L, 25.0L}) {
            for (TgmExtended b : {0.7L, 2.0L, 60.0L}) {
                // Purely relative, unlike the normal check: at p = 1e-30 the round trip may be off
                // by 1e-42, so an inverse that merely returns something near zero fails.
                EXPECT_NEAR(double(IncompleteBeta(a, b, BetaInverse(1, 0, p, a, b))), double(p), 1e-12 * p)
                    << p << " " << a << " " << b;
            }
            EXPECT_NEAR(double(IncompleteGamma(a, GammaInverse(1, a, p))), double(p), 1e-12 * p) << p << " " << a;
        }
        for (TgmExtended k : {1.0L, 2.0L, 9.0L, 120.0L})
            EXPECT_NEAR(double(StudentCumulative(k, StudentInverse(k, p))), double(p), 1e-12 * p) << p << " " << k;
    }
    // Q = 1 - P on both sides of the branch choice.
    for (TgmExtended a : {0.2L, 1.0L, 7.5L, 300.0L}) {
        // The points lie below and above a. For a = 1 and x = 0.9 the parts are about 0.5934 and
        // 0.4066.
        for (TgmExtended x : {0.01L, 0.9L, 5.0L, 310.0L})
            EXPECT_NEAR(double(IncompleteGamma(a, x) + IncompleteGammaComplement(a, x)), 1, 1e-14);
    }
}

TEST(DistributionNumerics, ExtremeArgumentsEndQuicklyWithANumberOrNaN)
{
    // The values are chosen so that sums and products of them overflow or vanish, while nearOne
    // still lies below 1 and remains a valid probability.
    const TgmExtended huge = 1e300L, tiny = 1e-300L, nearOne = 1 - 1e-16L, big = 1e10L;
    // Wrapped in lambdas so that nothing runs until the loop below can time each call by itself.
    const std::vector<std::function<TgmExtended()>> calls{
        [&] { return LogGamma(huge); },
        [&] { return LogGamma(tiny); },
        [&] { return IncompleteGamma(huge, huge); },
        [&] { return IncompleteGamma(big, big); },
        [&] { return IncompleteGamma(5e9L, 5e9L + 3e4L); },
        [&] { return IncompleteGammaComplement(tiny, huge); },
        [&] { return IncompleteGammaComplement(4e9L, 4.1e9L); },
        [&] { return IncompleteBeta(huge, huge, 0.5L); },
        [&] { return IncompleteBeta(tiny, tiny, 0.5L); },
        [&] { return IncompleteBeta(big, 0.5L, nearOne); },
        [&] { return StudentCumulative(big, 1); },
        [&] { return StudentCumulative(big, -1e300L); },
        [&] { return StudentCumulative(99999, 0.01L); },
        [&] { return BetaInverse(1, 0, nearOne, huge, huge); },
        [&] { return BetaInverse(1, 0, tiny, tiny, tiny); },
        [&] { return BetaInverse(1, 0, 1e-16L, 0.01L, 500); },
        [&] { return BetaInverse(1, 0, nearOne, 1e5L, 1e-5L); },
        [&] { return GammaInverse(1, huge, 0.5L); },
        [&] { return GammaInverse(1, tiny, nearOne); },
        [&] { return GammaInverse(1, 1e-5L, tiny); },
        [&] { return GammaInverse(1, 2, nearOne); },
        [&] { return StudentInverse(big, tiny); },
        [&] { return StudentInverse(1, 1e-300L); },
        [&] { return Factorial(huge); },
        [&] { return Combinations(huge, huge / 3); },
        [&] { return Combinations(1e19L, 3); },
        [&] { return Permutations(huge, huge); },
        [&] { return PoissonCumulative(huge, huge); },
        [&] { return PoissonCumulative(1e7L, 1e7L); },
        [&] { return PoissonTerm(huge, tiny); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const TgmExtended value = calls[i]();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Half a second per call is generous for a bounded iteration, but a series whose length
        // grows with 1e300 would not end. The index in the message is the position in the list
        // above.
        EXPECT_LT(seconds, 0.5) << "call " << i;
        // NaN is allowed, as the handlers show it as #NUM!; an infinity too.
        (void)value;
    }
    // The probability at the mean is about 1/2 + 2/(3 * sqrt(2 * pi * 70000)), or 0.5 + 0.001005.
    // It shows that a large mean still gives a correct result, not just a quick one.
    EXPECT_NEAR(double(PoissonCumulative(70000, 70000)), 0.501005, 1e-6);
    EXPECT_TRUE(std::isinf(Factorial(huge)));
}

} // namespace
