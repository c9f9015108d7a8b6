/*
 * Worksheet handlers for the continuous and discrete distributions, which turn formula arguments
 * into calls on the numeric routines and inverse solvers. A handler reads its arguments into
 * locals, tests them against the function's domain, truncates those that count something, and adds
 * one value to Sender. The routines underneath do not test their domain, so the tests have to come
 * before the call. The && and || chains carry this order: a failed read or test ends the handler
 * before a value is added. The helpers at the top compute binomial and hypergeometric terms and
 * sums, changing to logarithms, recurrences or closed forms as the numbers grow. Nothing is kept
 * between calls.
 */
#include "spreadsheet/functions/Distributions.h"

#include "spreadsheet/functions/DistributionNumerics.h"
#include "spreadsheet/functions/InverseSolvers.h"
#include "spreadsheet/functions/NumericArguments.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest degrees of freedom the chi-square and Student functions take.
constexpr double gmMaxDegreesOfFreedom = 1e10;
// Sums over fewer terms are added term by term; longer ones in closed form.
constexpr TgmExtended gmDirectSumLimit = 1000;
// The longest hypergeometric sum: a population of this size is far beyond
// what the function is used for, and the sum has no short closed form.
constexpr TgmExtended gmHypergeometricTermLimit = 1e7L;

// Checks in order: the first true condition sets its error.
bool Check(TgmSpreadSheetFormulaResult* Sender, std::initializer_list<bool> AFailures,
           TgmSpreadSheetFormulaErrorCode AError = ecNUM)
{
    // The caller's braced list is evaluated in full before this loop starts, so a condition cannot
    // rely on an earlier one in the same list to guard it. Conditions that need different error
    // codes go into separate calls.
    for (bool failure : AFailures) {
        if (failure)
            return gmFail(Sender, AError);
    }
    return true;
}

// p^i C(n, i) (1 - p)^(n - i), in logarithms where the plain product
// overflows or underflows.
TgmExtended BinomialTerm(TgmExtended n, TgmExtended i, TgmExtended p)
{
    // Beyond roughly 1750 factors the products inside Combinations overflow. For n = 4000 and i =
    // 2000 both the rising product and the factorial are infinite, their quotient is NaN, and the
    // test below sends the term to the logarithms.
    const TgmExtended plain = std::pow(p, i) * Combinations(n, i) * std::pow(1 - p, n - i);
    // A zero is a true result when p is 0 or 1 or when i > n, and the logarithms are undefined
    // there, so these cases stay out of the last line. With p = 0 and a NaN from Combinations the
    // term is 0; with p = 0 and i = 0 the plain product is already 1.
    if ((std::isfinite(plain) && plain != 0) || p == 0 || p == 1 || i > n)
        return std::isfinite(plain) ? plain : 0;
    // log1p(-p) keeps the digits of a small p that forming 1 - p first would round away; the
    // factor n - i multiplies that rounding.
    return std::exp(LogCombinations(n, i) + i * std::log(p) + (n - i) * std::log1p(-p));
}

// The sum of the binomial terms 0 .. s.
TgmExtended BinomialCumulative(TgmExtended n, TgmExtended s, TgmExtended p)
{
    // Reached from the range function, which asks for the sum up to s - 1 and so passes -1 when
    // its range starts at 0.
    if (s < 0)
        return 0;
    if (s >= n)
        return 1;
    // Below the limit at most 1000 terms are added, i = 0 .. 999, and p = 0 or 1 needs no special
    // case because BinomialTerm handles both.
    if (s < gmDirectSumLimit) {
        TgmExtended sum = 0;
        for (long i = 0; i <= long(s); ++i)
            sum += BinomialTerm(n, i, p);
        return sum;
    }
    if (p == 0)
        return 1;
    if (p == 1)
        return 0;
    // The identity P(X <= s) = I_(1-p)(n - s, s + 1). Both shapes are positive because s < n was
    // settled above. As a check, n = 1 and s = 0 give I_(1-p)(1, 1) = 1 - p, the chance of no
    // success in one trial.
    return IncompleteBeta(n - s, s + 1, 1 - p);
}

// C(K, s) C(N - K, n - s) / C(N, n), in logarithms where the plain form
// overflows.
TgmExtended HypergeometricTerm(TgmExtended s, TgmExtended n, TgmExtended K, TgmExtended N)
{
    // K = 5, N = 10, n = 3, s = 1 gives 5 * 10 / 120 = 0.4167. The logarithmic form below needs 0
    // <= s <= K and 0 <= n - s <= N - K, since LogGamma gives NaN for arguments that are not
    // positive; callers keep s inside that range.
    const TgmExtended plain = Combinations(K, s) * Combinations(N - K, n - s) / Combinations(N, n);
    if (std::isfinite(plain))
        return plain;
    return std::exp(LogCombinations(K, s) + LogCombinations(N - K, n - s) - LogCombinations(N, n));
}

// The hypergeometric sum over d = 0 .. s for s < K and s <= n; false when it
// is too long to add.
bool HypergeometricCumulative(TgmExtended s, TgmExtended n, TgmExtended K, TgmExtended N, TgmExtended& ASum)
{
    // Below this the second factor is C(N - K, n - d) with n - d > N - K: 0.
    const TgmExtended first = std::max<TgmExtended>(0, n + K - N);
    // Set before the early returns, so a sum that ends below the first possible count is a valid
    // 0.
    ASum = 0;
    if (s < first)
        return true;
    // This has to come before the conversion to long: a floating value outside the range of long
    // has no defined conversion.
    if (s - first > gmHypergeometricTermLimit)
        return false;
    // Counted in whole steps: beyond 2^64 adding 1 changes no number.
    const long count = long(s - first) + 1;
    if (count <= long(gmDirectSumLimit)) {
        for (long i = 0; i < count; ++i)
            ASum += HypergeometricTerm(first + i, n, K, N);
        return true;
    }
    // Each term from the one before.
    TgmExtended term = HypergeometricTerm(first, n, K, N);
    for (long i = 0; i < count; ++i) {
        const TgmExtended d = first + i;
        ASum += term;
        // The ratio of term d + 1 to term d. With K = 5, N = 10, n = 3 and d = 0 it is 5 * 3 / (1
        // * 3) = 5, which takes 10/120 to 50/120. The last factor of the divisor is at least 1
        // because d starts at max(0, n + K - N).
        term *= (K - d) * (n - d) / ((d + 1) * (N - K - n + d + 1));
    }
    return true;
}

} // namespace

// The normal family

void gmfnNorm_Dist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // Holds x, mean, sigma and the cumulative flag in argument order; NormalDistribution takes the
    // same four in reverse, so the indices in the call run backwards.
    double a[4];
    if (gmReadNumbersAndFlag(Sender, AParams, a) && Check(Sender, {a[2] <= 0}))
        Sender->AddValue(NormalDistribution(a[3] != 0, a[2], a[1], a[0]));
}

void gmfnNorm_Inv(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[3];
    // Both ends of the probability are excluded because NormalInverse takes the logarithm of p or
    // of 1 - p, whichever is the small tail.
    if (gmReadNumbers(Sender, AParams, a) && Check(Sender, {a[0] <= 0, a[0] >= 1, a[2] <= 0}))
        Sender->AddValue(a[1] + a[2] * NormalInverse(a[0]));
}

void gmfnNorm_S_Dist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    if (gmReadNumbersAndFlag(Sender, AParams, a))
        Sender->AddValue(NormalDistribution(a[1] != 0, 1, 0, a[0]));
}

void gmfnNorm_S_Inv(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[1];
    if (gmReadNumbers(Sender, AParams, a) && Check(Sender, {a[0] <= 0 || a[0] >= 1}))
        Sender->AddValue(NormalInverse(a[0]));
}

void gmfnStandardize(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[3];
    // The cast makes the subtraction run in extended precision, so close values of x and mean lose
    // nothing to rounding before the division.
    if (gmReadNumbers(Sender, AParams, a) && Check(Sender, {a[2] <= 0}))
        Sender->AddValue((TgmExtended(a[0]) - a[1]) / a[2]);
}

void gmfnGauss(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double z = 0;
    if (!gmReadNumber(Sender, AParams, 0, z))
        return;
    // The same bound at which NormalCumulative stops integrating and returns 1 or 0, so the
    // branches join without a step.
    if (z >= 9)
        Sender->AddValue(0.5L);
    else if (z <= -9)
        Sender->AddValue(-0.5L);
    else
        Sender->AddValue(NormalCumulative(z) - 0.5L);
}

// Exponential, Weibull and gamma

void gmfnExpon_Dist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[3];
    if (gmReadNumbersAndFlag(Sender, AParams, a) && Check(Sender, {a[0] < 0, a[1] <= 0}))
        Sender->AddValue(ExponentialDistribution(a[2] != 0, a[1], a[0]));
}

void gmfnWeibull_Dist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[4];
    if (!gmReadNumbersAndFlag(Sender, AParams, a) || !Check(Sender, {a[0] < 0, a[1] <= 0, a[2] <= 0}))
        return;
    const TgmExtended x = a[0], alpha = a[1], beta = a[2];
    const bool cumulative = a[3] != 0;
    // With alpha = 1 the general formula reduces to the exponential distribution of rate 1/beta,
    // so this branch gives the same values without the powers.
    if (alpha == 1) {
        Sender->AddValue(ExponentialDistribution(cumulative, 1 / beta, x));
        return;
    }
    // The probability of exceeding x, shared by both forms. For x = 2, alpha = 2 and beta = 2 it
    // is e^-1 = 0.368, so the distribution is 0.632 and the density 2/4 * 2 * 0.368 = 0.368.
    const TgmExtended c = std::exp(-std::pow(x / beta, alpha));
    Sender->AddValue(cumulative ? 1 - c : alpha / std::pow(beta, alpha) * std::pow(x, alpha - 1) * c);
}

void gmfnGamma_Dist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[4];
    // The last condition concerns the density alone: at x = 0 it is refused for alpha <= 1, while
    // for a larger alpha GammaDistribution returns 0 before it would take ln 0.
    if (gmReadNumbersAndFlag(Sender, AParams, a) &&
        Check(Sender, {a[0] < 0, a[1] <= 0, a[2] <= 0, a[3] == 0 && a[0] == 0 && a[1] <= 1}))
        Sender->AddValue(GammaDistribution(a[3] != 0, a[2], a[1], a[0]));
}

void gmfnGamma_Inv(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[3];
    // p = 0 is accepted and p = 1 is not, since the quantile there is infinite. GammaInverse takes
    // scale, shape and probability, the reverse of the argument order.
    if (gmReadNumbers(Sender, AParams, a) && Check(Sender, {a[1] <= 0 || a[2] <= 0 || a[0] < 0 || a[0] >= 1}))
        Sender->AddValue(GammaInverse(a[2], a[1], a[0]));
}

void gmfnGamma(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double x = 0;
    // Zero and the negative whole numbers are poles, where the reflection formula in GammaFunction
    // would divide by sin(pi x), zero but for rounding. The upper bound lies just under MAXGAM,
    // near which Gamma outgrows a double.
    if (gmReadNumber(Sender, AParams, 0, x) && Check(Sender, {x < 1 && x == std::trunc(x), x > 171.6, x < -172.6}))
        Sender->AddValue(GammaFunction(x));
}

void gmfnGammaLn(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double x = 0;
    if (gmReadNumber(Sender, AParams, 0, x) && Check(Sender, {x <= 0}))
        Sender->AddValue(LogGamma(x));
}

// Chi-square: the gamma distribution of shape k/2 and scale 2

void gmfnChiSq_Dist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[3];
    // The largest k accepted gives a shape of 5e9, still under the limit at which IncompleteGamma
    // changes to its approximation. The last condition refuses the density at x = 0 for k < 2,
    // where it is infinite.
    if (!gmReadNumbersAndFlag(Sender, AParams, a) ||
        !Check(Sender, {a[0] < 0, a[1] < 1, a[1] > gmMaxDegreesOfFreedom, a[2] == 0 && a[0] == 0 && a[1] < 2}))
        return;
    // Truncated after the tests; a value of at least 1 stays at least 1, so the shape k/2 is
    // positive.
    const TgmExtended k = std::trunc(a[1]);
    // The density is evaluated at x/2 with scale 1, so the change of variable brings in a further
    // factor 1/2. For k = 4 and x = 2 the gamma density of shape 2 at 1 is 0.3679, and the result
    // is 0.1839.
    if (a[2] != 0)
        Sender->AddValue(IncompleteGamma(k / 2, TgmExtended(a[0]) / 2));
    else
        Sender->AddValue(GammaDistribution(false, 1, k / 2, TgmExtended(a[0]) / 2) / 2);
}

void gmfnChiSq_Dist_RT(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    // Q(k/2, x/2) is 1 - P(k/2, x/2) without the cancellation in the tail.
    if (gmReadNumbers(Sender, AParams, a) && Check(Sender, {a[0] < 0, a[1] < 1, a[1] > gmMaxDegreesOfFreedom}))
        Sender->AddValue(IncompleteGammaComplement(std::trunc(a[1]) / 2, TgmExtended(a[0]) / 2));
}

void gmfnChiSq_Inv(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    if (gmReadNumbers(Sender, AParams, a) &&
        Check(Sender, {a[0] < 0 || a[0] >= 1 || a[1] < 1 || a[1] > gmMaxDegreesOfFreedom}))
        Sender->AddValue(2 * GammaInverse(1, std::trunc(a[1]) / 2, a[0]));
}

void gmfnChiSq_Inv_RT(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    if (!gmReadNumbers(Sender, AParams, a) || !Check(Sender, {a[0] <= 0, a[0] > 1, a[1] < 1}))
        return;
    // The whole distribution lies above 0, so the answer is known without the solver.
    if (a[0] == 1) {
        Sender->AddValue(0);
        return;
    }
    // The upper tail is solved for directly, which keeps small
    // probabilities exact.
    TgmGammaInvSolver solver;
    // A chi-square variable is twice a gamma variable of scale 1, hence the factor. For k = 2 and
    // p = 0.05 the tail e^-y equals 0.05 at y = 2.996, which gives 5.991.
    Sender->AddValue(2 * solver.Solve(a[0], std::trunc(a[1]) / 2));
}

// Beta

void gmfnBeta_Dist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[4];
    // The bounds must be read before the range test, which compares x with them. Reversed bounds
    // need no test of their own: if lower > upper, any x is below one or above the other, so
    // equality is the one case added.
    double lower = 0, upper = 1;
    if (gmReadNumbersAndFlag(Sender, AParams, a) && gmReadOptionalNumber(Sender, AParams, 4, 0, 0, lower) &&
        gmReadOptionalNumber(Sender, AParams, 5, 1, 1, upper) &&
        Check(Sender, {a[1] <= 0, a[2] <= 0, a[0] < lower || a[0] > upper || lower == upper}))
        Sender->AddValue(BetaDistribution(a[3] != 0, upper, lower, a[2], a[1], a[0]));
}

void gmfnBeta_Inv(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[3];
    double lower = 0, upper = 1;
    // There is no x to expose reversed bounds here, so lower >= upper is tested outright.
    if (gmReadNumbers(Sender, AParams, a) && gmReadOptionalNumber(Sender, AParams, 3, 0, 0, lower) &&
        gmReadOptionalNumber(Sender, AParams, 4, 1, 1, upper) &&
        Check(Sender, {a[1] <= 0 || a[2] <= 0 || a[0] <= 0 || a[0] >= 1 || lower >= upper}))
        Sender->AddValue(BetaInverse(upper, lower, a[0], a[1], a[2]));
}

// Student's t

void gmfnT_Dist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[3];
    if (!gmReadNumbersAndFlag(Sender, AParams, a) || !Check(Sender, {a[1] > gmMaxDegreesOfFreedom}))
        return;
    const bool cumulative = a[2] != 0;
    // Tested apart from the upper limit because the error code depends on the form asked for. The
    // truncation that follows matters to StudentCumulative, which chooses its series by the parity
    // of k and would take 2.5 for odd.
    if (Check(Sender, {a[1] < 1}, cumulative ? ecNUM : ecDivByZero))
        Sender->AddValue(StudentDistribution(std::trunc(a[1]), cumulative, a[0]));
}

// The right tail as the distribution at -x: the same value, without the
// cancellation of 1 - F(x) far out.
void gmfnT_Dist_2T(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    // Negative x is refused because doubling one tail gives the two-tailed probability just for x
    // >= 0.
    if (gmReadNumbers(Sender, AParams, a) && Check(Sender, {a[0] < 0, a[1] < 1, a[1] > gmMaxDegreesOfFreedom}))
        Sender->AddValue(2 * StudentCumulative(std::trunc(a[1]), -TgmExtended(a[0])));
}

void gmfnT_Dist_RT(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    // x may have either sign, since F(-x) = 1 - F(x) holds for both. Once x > 2 the call takes the
    // incomplete beta branch for t < -2, which yields the small tail without a subtraction.
    if (gmReadNumbers(Sender, AParams, a) && Check(Sender, {a[1] < 1, a[1] > gmMaxDegreesOfFreedom}))
        Sender->AddValue(StudentCumulative(std::trunc(a[1]), -TgmExtended(a[0])));
}

void gmfnT_Inv(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    // The test for p = 0 with k = 1 has to run first, or the range test would report p = 0 with
    // its own code. It looks at k before truncation, so 1.5 does not match.
    if (gmReadNumbers(Sender, AParams, a) && Check(Sender, {a[0] == 0 && a[1] == 1}, ecDivByZero) &&
        Check(Sender, {a[0] <= 0 || a[0] >= 1 || a[1] < 1 || a[1] > gmMaxDegreesOfFreedom}))
        Sender->AddValue(StudentInverse(std::trunc(a[1]), a[0]));
}

void gmfnT_Inv_2T(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    // p runs up to 2 because it is halved before the inversion. For k = 1, p = 0.5 asks for the
    // quantile at 0.25, which is -1, and yields 1; a p above 1 yields a negative t.
    if (gmReadNumbers(Sender, AParams, a) && Check(Sender, {a[0] == 0 && a[1] == 1}, ecDivByZero) &&
        Check(Sender, {a[0] <= 0 || a[0] >= 2 || a[1] < 1 || a[1] > gmMaxDegreesOfFreedom}))
        Sender->AddValue(-StudentInverse(std::trunc(a[1]), TgmExtended(a[0]) / 2));
}

// Discrete distributions

void gmfnBinom_Dist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[4];
    // s and n are compared before truncation, so s = 2.5 with n = 2.2 is an error although both
    // truncate to 2. Passing the test guarantees s <= n after truncation as well.
    if (!gmReadNumbersAndFlag(Sender, AParams, a) || !Check(Sender, {a[0] < 0, a[0] > a[1], a[2] < 0, a[2] > 1}))
        return;
    const TgmExtended s = std::trunc(a[0]), n = std::trunc(a[1]), p = a[2];
    Sender->AddValue(a[3] != 0 ? BinomialCumulative(n, s, p) : BinomialTerm(n, s, p));
}

void gmfnBinom_Dist_Range(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[3];
    if (!gmReadNumbers(Sender, AParams, a))
        return;
    // The fallback for the optional upper end is the lower end, so leaving it out gives the
    // probability of exactly s successes.
    double s2 = a[2];
    if (!gmReadOptionalNumber(Sender, AParams, 3, a[2], a[2], s2) ||
        !Check(Sender, {a[0] < 0 || a[1] < 0 || a[1] > 1 || a[2] < 0 || s2 < 0}))
        return;
    const TgmExtended n = std::trunc(a[0]), p = a[1], s = std::trunc(a[2]), last = std::trunc(s2);
    // Compared after truncation, unlike in gmfnBinom_Dist: 4.7 successes in 4.2 trials count as 4
    // in 4 and pass.
    if (!Check(Sender, {s > n || last < s || last > n}))
        return;
    TgmExtended sum = 0;
    if (last - s < gmDirectSumLimit) {
        for (long i = 0; i <= long(last - s); ++i)
            sum += BinomialTerm(n, s + i, p);
    } else {
        // The subtracted sum stops at s - 1 so that the term for s itself stays in the result.
        sum = BinomialCumulative(n, last, p) - BinomialCumulative(n, s - 1, p);
    }
    // Rounding in the added terms can carry a full range slightly above 1.
    Sender->AddValue(std::min<TgmExtended>(sum, 1));
}

void gmfnHypgeom_Dist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[4];
    if (!gmReadNumbers(Sender, AParams, a) || !Check(Sender, {a[0] < 0 || a[1] < 0 || a[2] < 0, a[3] <= 0}))
        return;
    const TgmExtended s = std::trunc(a[0]), n = std::trunc(a[1]), K = std::trunc(a[2]), N = std::trunc(a[3]);
    double cumulative = 0;
    // The flag is read after the range tests, so an error in the four counts is reported ahead of
    // one in the flag.
    if (!Check(Sender, {K > N || n > N}) || !gmReadOptionalNumber(Sender, AParams, 4, 0, 0, cumulative))
        return;
    if (cumulative == 0) {
        // Counts outside the possible range have probability 0 and must not reach the logarithmic
        // form. With N = 10, K = 7 and n = 5 just three items are failures, so at least 5 + 7 - 10
        // = 2 successes are drawn.
        if (s > std::min(n, K) || s < std::max<TgmExtended>(0, n + K - N) || n == 0 || K == 0)
            Sender->AddValue(0);
        else
            Sender->AddValue(HypergeometricTerm(s, n, K, N));
        return;
    }
    // From s = n on the sum holds every term of the distribution and more.
    if (s >= K || s > n) {
        Sender->AddValue(1);
        return;
    }
    TgmExtended sum = 0;
    // The sum is computed while the braced list is built, so it is complete before AddValue reads
    // it; a sum too long to add becomes an error instead of a value.
    if (Check(Sender, {!HypergeometricCumulative(s, n, K, N, sum)}))
        Sender->AddValue(std::min<TgmExtended>(sum, 1));
}

void gmfnPoisson_Dist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[3];
    if (!gmReadNumbersAndFlag(Sender, AParams, a) || !Check(Sender, {a[0] < 0, a[1] < 0}))
        return;
    // The count is made whole because the cumulative form loops over whole terms; the mean keeps
    // its fraction.
    const TgmExtended x = std::trunc(a[0]);
    Sender->AddValue(a[2] != 0 ? PoissonCumulative(x, a[1]) : PoissonTerm(x, a[1]));
}

void gmfnPermut(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    // For 5 and 2 the product is 4 * 5 = 20; with a second argument of 0 it is empty and gives 1.
    if (gmReadNumbers(Sender, AParams, a) && Check(Sender, {a[0] <= 0, a[1] < 0, a[0] < a[1]}))
        Sender->AddValue(Permutations(std::trunc(a[0]), std::trunc(a[1])));
}

// Compatibility rows

void gmfnBetaDist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[3];
    double lower = 0, upper = 1;
    // With no cumulative flag among the arguments, the optional bounds sit one position earlier
    // than in gmfnBeta_Dist.
    if (gmReadNumbers(Sender, AParams, a) && gmReadOptionalNumber(Sender, AParams, 3, 0, 0, lower) &&
        gmReadOptionalNumber(Sender, AParams, 4, 1, 1, upper) &&
        Check(Sender, {a[1] <= 0, a[2] <= 0, a[0] < lower || a[0] > upper || lower == upper}))
        Sender->AddValue(BetaDistribution(true, upper, lower, a[2], a[1], a[0]));
}

void gmfnHypgeomDist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[4];
    if (!gmReadNumbers(Sender, AParams, a) || !Check(Sender, {a[0] < 0 || a[1] < 0 || a[2] < 0, a[3] <= 0}))
        return;
    const TgmExtended s = std::trunc(a[0]), n = std::trunc(a[1]), K = std::trunc(a[2]), N = std::trunc(a[3]);
    if (!Check(Sender, {K > N || n > N}))
        return;
    // The same range guard as the non-cumulative branch of gmfnHypgeom_Dist, needed for the same
    // logarithmic form.
    if (s > std::min(n, K) || s < std::max<TgmExtended>(0, n + K - N) || n == 0 || K == 0)
        Sender->AddValue(0);
    else
        Sender->AddValue(HypergeometricTerm(s, n, K, N));
}

void gmfnNormSDist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double z = 0;
    if (gmReadNumber(Sender, AParams, 0, z))
        Sender->AddValue(NormalCumulative(z));
}

void gmfnTDist(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[3];
    if (!gmReadNumbers(Sender, AParams, a))
        return;
    // Truncated before it is compared, so 1.9 means one tail; the value then serves directly as
    // the factor on the single tail.
    const double tails = std::trunc(a[2]);
    if (Check(Sender, {a[0] < 0 || a[1] < 1 || a[1] > gmMaxDegreesOfFreedom || (tails != 1 && tails != 2)}))
        Sender->AddValue(tails * StudentCumulative(std::trunc(a[1]), -TgmExtended(a[0])));
}

void gmfnTInv(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    // The tests and the result match gmfnT_Inv_2T, so a change to one has to be made in the other
    // to keep them equal.
    if (gmReadNumbers(Sender, AParams, a) && Check(Sender, {a[0] == 0 && a[1] == 1}, ecDivByZero) &&
        Check(Sender, {a[0] <= 0 || a[0] >= 2 || a[1] < 1 || a[1] > gmMaxDegreesOfFreedom}))
        // The t with two tails p: by symmetry the lower quantile p/2, which
        // keeps small probabilities exact.
        Sender->AddValue(-StudentInverse(std::trunc(a[1]), TgmExtended(a[0]) / 2));
}
