#pragma once
// The numerical routines under the statistical distributions: the normal
// density, distribution and inverse, the (log) gamma function, the
// regularized incomplete beta and gamma functions, Student's t and the
// integer products of factorials and combinations. They never touch the
// workbook, so they are tested alone.
//
// Apart from the normal distribution function (a table of whole-number
// values plus Simpson's rule) they follow the Cephes routines ndtri, lgam,
// incbet, igam, igamc and stdtr. None checks its domain: the handlers reject
// arguments outside it first. Everything computes in 80-bit extended
// precision; cells store doubles.
//
// Every loop is bounded, also where the argument decides its length: the
// products stop once they are no longer finite, the incomplete gamma
// routines cap their iterations and hand very large shapes to the
// Wilson-Hilferty approximation, and Student's series gives way to the
// incomplete beta function for large degrees of freedom.

#include <limits>

using TgmExtended = long double;

constexpr TgmExtended gmPi = 3.14159265358979323846264338327950288L;
constexpr TgmExtended gmNaN = std::numeric_limits<TgmExtended>::quiet_NaN();

constexpr TgmExtended MACHEP = 1.11022302462515654042e-16L; // 2^-53
constexpr TgmExtended MAXGAM = 171.624376956302725L;
constexpr TgmExtended MAXLOG = 709.78271289338399674L;
constexpr TgmExtended MINLOG = -745.1332191019412076L;

// The standard normal density, distribution function and inverse.
TgmExtended NormalDensity(TgmExtended x);
TgmExtended NormalCumulative(TgmExtended x);
// Phi((x - mean)/sigma) when cumulative, else the density phi((x - mean)/sigma)/sigma.
TgmExtended NormalDistribution(bool ACumulative, TgmExtended ASigma, TgmExtended AMean, TgmExtended x);
// For 0 < p < 1.
TgmExtended NormalInverse(TgmExtended p);

// The integral of f from a to b by Simpson's rule, halving the panels until
// two estimates agree to 1e-15 or the panels are 1e-7 wide.
TgmExtended IntegrateSimpson(TgmExtended (*f)(TgmExtended), TgmExtended a, TgmExtended b);

// ln Gamma(x) for x > 0; Gamma(x) (by reflection for x <= 0);
// ln Gamma(a + b) - ln Gamma(a) - ln Gamma(b).
TgmExtended LogGamma(TgmExtended x);
TgmExtended GammaFunction(TgmExtended x);
TgmExtended LogBetaRatio(TgmExtended a, TgmExtended b);

// I_x(a, b) for a, b > 0 and 0 < x < 1.
TgmExtended IncompleteBeta(TgmExtended a, TgmExtended b, TgmExtended x);
// The beta distribution (cumulative) or density on [A, B], for A <= x <= B.
TgmExtended BetaDistribution(bool ACumulative, TgmExtended B, TgmExtended A, TgmExtended ABeta, TgmExtended AAlpha,
                             TgmExtended x);

// P(a, x) and Q(a, x) = 1 - P(a, x) for a > 0 and x >= 0.
TgmExtended IncompleteGamma(TgmExtended a, TgmExtended x);
TgmExtended IncompleteGammaComplement(TgmExtended a, TgmExtended x);
// P(alpha, x/beta) when cumulative, else the gamma density.
TgmExtended GammaDistribution(bool ACumulative, TgmExtended ABeta, TgmExtended AAlpha, TgmExtended x);

// Student's t distribution function for whole k >= 1, and its density.
TgmExtended StudentCumulative(TgmExtended k, TgmExtended t);
TgmExtended StudentDistribution(TgmExtended k, bool ACumulative, TgmExtended t);

// n! and the number of combinations, as products of whole numbers; infinite
// when they overflow the extended range.
TgmExtended Factorial(TgmExtended n);
TgmExtended Combinations(TgmExtended n, TgmExtended k);
// ln C(n, k) for whole 0 <= k <= n.
TgmExtended LogCombinations(TgmExtended n, TgmExtended k);
// The product (n - k + 1) ... n of whole numbers n >= k >= 0.
TgmExtended Permutations(TgmExtended n, TgmExtended k);
TgmExtended ExponentialDistribution(bool ACumulative, TgmExtended ALambda, TgmExtended x);
// e^-mu mu^k / k!, in logarithms when the plain form would underflow or
// overflow.
TgmExtended PoissonTerm(TgmExtended k, TgmExtended mu);
// The sum of the Poisson terms 0..k.
TgmExtended PoissonCumulative(TgmExtended k, TgmExtended mu);
