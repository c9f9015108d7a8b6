#include "spreadsheet/functions/DistributionNumerics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr TgmExtended gmInvSqrt2Pi = 0.39894228040143267793994605993438187L;
constexpr TgmExtended gmSqrt2Pi = 2.50662827463100050241576528481104525L;
constexpr TgmExtended gmLnSqrt2Pi = 0.91893853320467274178032973640561764L;
// The rescaling of the continued fractions: 2^52 and 2^-52.
constexpr TgmExtended gmBig = 4503599627370496.0L;
constexpr TgmExtended gmBigInv = 2.22044604925031308085e-16L;

// Phi at 0, 1, ..., 9, to 15 significant digits.
constexpr TgmExtended gmNormalTable[10] = {0.5L,
                                           0.841344746068543L,
                                           0.977249868051821L,
                                           0.99865010196837L,
                                           0.999968328758167L,
                                           0.999999713348428L,
                                           0.999999999013412L,
                                           0.99999999999872L,
                                           0.999999999999999L,
                                           1.0L};

// The rational approximations of the inverse normal (Cephes ndtri),
// highest power first; the Q tables leave out their leading 1.
constexpr TgmExtended gmNdtriP0[] = {-5.99633501014107895267E1L, 9.80010754185999661536E1L,
                                     -5.66762857469070293439E1L, 1.39312609387279679503E1L,
                                     -1.23916583867381258016E0L};
constexpr TgmExtended gmNdtriQ0[] = {1.95448858338141759834E0L,  4.67627912898881538453E0L,
                                     8.63602421390890590575E1L,  -2.25462687854119370527E2L,
                                     2.00260212380060660359E2L,  -8.20372256168333339912E1L,
                                     1.59056225126211695515E1L,  -1.18331621121330003142E0L};
constexpr TgmExtended gmNdtriP1[] = {4.05544892305962419923E0L,   3.15251094599893866154E1L,
                                     5.71628192246421288162E1L,   4.40805073893200834700E1L,
                                     1.46849561928858024014E1L,   2.18663306850790267539E0L,
                                     -1.40256079171354495875E-1L, -3.50424626827848203418E-2L,
                                     -8.57456785154685413611E-4L};
constexpr TgmExtended gmNdtriQ1[] = {1.57799883256466749731E1L,   4.53907635128879210584E1L,
                                     4.13172038254672030440E1L,   1.50425385692907503408E1L,
                                     2.50464946208309415979E0L,   -1.42182922854787788574E-1L,
                                     -3.80806407691578277194E-2L, -9.33259480895457427372E-4L};
constexpr TgmExtended gmNdtriP2[] = {3.23774891776946035970E0L,  6.91522889068984211695E0L,
                                     3.93881025292474443415E0L,  1.33303460815807542389E0L,
                                     2.01485389549179081538E-1L, 1.23716634817820021358E-2L,
                                     3.01581553508235416007E-4L, 2.65806974686737550832E-6L,
                                     6.23974539184983293730E-9L};
constexpr TgmExtended gmNdtriQ2[] = {6.02427039364742014255E0L,  3.67983563856160859403E0L,
                                     1.37702099489081330271E0L,  2.16236993594496635890E-1L,
                                     1.34204006088543189037E-2L, 3.28014464682127739104E-4L,
                                     2.89247864745380683936E-6L, 6.79019408009981274425E-9L};

template <size_t N>
TgmExtended Polynomial(TgmExtended x, const TgmExtended (&ACoefficients)[N])
{
    TgmExtended result = 0;
    for (TgmExtended c : ACoefficients)
        result = result * x + c;
    return result;
}

// A monic polynomial whose table leaves out the leading 1.
template <size_t N>
TgmExtended MonicPolynomial(TgmExtended x, const TgmExtended (&ACoefficients)[N])
{
    TgmExtended result = 1;
    for (TgmExtended c : ACoefficients)
        result = result * x + c;
    return result;
}

// B_2k / (2k (2k - 1)) for k = 1 ... 20, the coefficients of Stirling's series.
const TgmExtended gmStirling[20] = {
    1.0L / 12,
    -1.0L / 360,
    1.0L / 1260,
    -1.0L / 1680,
    1.0L / 1188,
    -691.0L / 360360,
    1.0L / 156,
    -3617.0L / 122400,
    43867.0L / 244188,
    -174611.0L / 125400,
    854513.0L / 63756,
    -236364091.0L / 1506960,
    8553103.0L / 6 / (26 * 25),
    -23749461029.0L / 870 / (28 * 27),
    8615841276005.0L / 14322 / (30 * 29),
    -7709321041217.0L / 510 / (32 * 31),
    2577687858367.0L / 6 / (34 * 33),
    -26315271553053477373.0L / 1919190 / (36 * 35),
    2929993913841559.0L / 6 / (38 * 37),
    -261082718496449122051.0L / 13530 / (40 * 39),
};

// The sum of Stirling's series for x >= 7: at most 20 terms, up to the
// first one of at most 1e-15.
TgmExtended StirlingSeries(TgmExtended x)
{
    TgmExtended sum = 0;
    const TgmExtended x2 = x * x;
    TgmExtended power = x;
    for (TgmExtended c : gmStirling) {
        const TgmExtended term = c / power;
        sum += term;
        if (std::fabs(term) <= 1e-15L)
            break;
        power *= x2;
    }
    return sum;
}

// ln Gamma(x + a) - ln Gamma(x) for x >= 7 without subtracting two large
// logarithms: (x - 1/2) ln(1 + a/x) + a ln(x + a) - a and the difference of
// Stirling's series.
TgmExtended LogGammaIncrement(TgmExtended x, TgmExtended a)
{
    return (x - 0.5L) * std::log1p(a / x) + a * std::log(x + a) - a + StirlingSeries(x + a) - StirlingSeries(x);
}

// f(s) + f(s + d) + ... over ACount points. The normal density, the one
// function integrated here, is stepped by products instead of one
// exponential a point: exp(-(x + d)^2/2) = exp(-x^2/2) exp(-x d - d^2/2),
// whose second factor changes by exp(-d^2) a step.
TgmExtended SumAtPoints(TgmExtended (*f)(TgmExtended), TgmExtended s, TgmExtended d, long ACount)
{
    TgmExtended sum = 0;
    if (f != NormalDensity) {
        for (long j = 0; j < ACount; ++j)
            sum += f(s + j * d);
        return sum;
    }
    // Restart from an exact value now and then, so that the rounding of the
    // products cannot build up.
    constexpr long restart = 256;
    const TgmExtended factorStep = std::exp(-d * d);
    for (long first = 0; first < ACount; first += restart) {
        const TgmExtended x = s + first * d;
        TgmExtended value = NormalDensity(x);
        TgmExtended factor = std::exp(-x * d - d * d / 2);
        for (long j = first; j < std::min(ACount, first + restart); ++j) {
            sum += value;
            value *= factor;
            factor *= factorStep;
        }
    }
    return sum;
}

// The most terms and steps of the incomplete gamma series and fraction; only
// shapes far beyond those the approximation takes over need more.
constexpr int gmGammaIterationLimit = 10000000;
// Shapes above this are handed to the Wilson-Hilferty approximation, whose
// error is far below the spacing of doubles there.
constexpr TgmExtended gmGammaShapeLimit = 1e10L;
// Degrees of freedom above this take Student's distribution from the
// incomplete beta function instead of the series, whose length grows with k.
constexpr TgmExtended gmStudentSeriesLimit = 1000;

// Cephes pseries: the power series of I_x(a, b) for b x <= 1, x <= 0.95.
TgmExtended BetaPowerSeries(TgmExtended a, TgmExtended b, TgmExtended x)
{
    TgmExtended u = (1 - b) * x;
    TgmExtended v = u / (a + 1);
    const TgmExtended t1 = v;
    TgmExtended t = u;
    TgmExtended n = 2;
    TgmExtended s = 0;
    const TgmExtended z = MACHEP / a;
    // The terms fall at least as x <= 0.95 does: a few thousand at most.
    for (int i = 0; std::fabs(v) > z && i < 100000; ++i) {
        u = (n - b) * x / n;
        t *= u;
        v = t / (a + n);
        s += v;
        n += 1;
    }
    s += t1 + 1 / a;
    const TgmExtended logX = a * std::log(x);
    if (a + b < MAXGAM && std::fabs(logX) < MAXLOG)
        return s * std::exp(LogBetaRatio(a, b)) * std::pow(x, a);
    const TgmExtended exponent = LogBetaRatio(a, b) + logX + std::log(s);
    return exponent < MINLOG ? 0 : std::exp(exponent);
}

// The continued fractions of I_x(a, b) (Cephes incbcf and incbd); ASecond
// selects the second, in z = x / (1 - x).
TgmExtended BetaContinuedFraction(TgmExtended a, TgmExtended b, TgmExtended x, bool ASecond)
{
    const TgmExtended z = ASecond ? x / (1 - x) : x;
    TgmExtended pkm2 = 0, qkm2 = 1, pkm1 = 1, qkm1 = 1;
    TgmExtended r = 1;
    for (int k = 0; k < 300; ++k) {
        TgmExtended c1, c2;
        if (ASecond) {
            c1 = -z * (a + k) * (b - 1 - k) / ((a + 2 * k) * (a + 2 * k + 1));
            c2 = z * (k + 1) * (a + b + k) / ((a + 2 * k + 1) * (a + 2 * k + 2));
        } else {
            c1 = -z * (a + k) * (a + b + k) / ((a + 2 * k) * (a + 2 * k + 1));
            c2 = z * (k + 1) * (b - 1 - k) / ((a + 2 * k + 1) * (a + 2 * k + 2));
        }
        TgmExtended pk = pkm1 + pkm2 * c1;
        TgmExtended qk = qkm1 + qkm2 * c1;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        pk = pkm1 + pkm2 * c2;
        qk = qkm1 + qkm2 * c2;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        if (std::fabs(qk) > MACHEP && std::fabs(pk / qk) > MACHEP) {
            const TgmExtended value = pk / qk;
            const bool converged = std::fabs((r - value) / value) < 3 * MACHEP;
            r = value;
            if (converged)
                break;
        }
        if (std::fabs(pk) + std::fabs(qk) > gmBig) {
            pkm2 *= gmBigInv;
            pkm1 *= gmBigInv;
            qkm2 *= gmBigInv;
            qkm1 *= gmBigInv;
        }
        if (std::fabs(qk) < gmBigInv || std::fabs(pk) < gmBigInv) {
            pkm2 *= gmBig;
            pkm1 *= gmBig;
            qkm2 *= gmBig;
            qkm1 *= gmBig;
        }
    }
    return r;
}

// exp(a ln x - x - ln Gamma(a)), the factor of both incomplete gamma forms.
TgmExtended GammaFactor(TgmExtended a, TgmExtended x)
{
    return std::exp(a * std::log(x) - x - LogGamma(a));
}

// The series of P(a, x) (Cephes igam).
TgmExtended GammaSeries(TgmExtended a, TgmExtended x)
{
    TgmExtended r = a;
    TgmExtended c = 1;
    TgmExtended s = 1;
    for (int i = 0; i < gmGammaIterationLimit; ++i) {
        r += 1;
        c *= x / r;
        s += c;
        if (!(c / s > 1e-15L))
            break;
    }
    return GammaFactor(a, x) * s / a;
}

// The continued fraction of Q(a, x) (Cephes igamc).
TgmExtended GammaContinuedFraction(TgmExtended a, TgmExtended x)
{
    TgmExtended y = 1 - a;
    TgmExtended z = x + y + 1;
    TgmExtended c = 0;
    TgmExtended pkm2 = 1, qkm2 = x, pkm1 = x + 1, qkm1 = z * x;
    TgmExtended ans = pkm1 / qkm1;
    TgmExtended t = 1;
    for (int i = 0; i < gmGammaIterationLimit && t > 1e-15L; ++i) {
        c += 1;
        y += 1;
        z += 2;
        const TgmExtended yc = y * c;
        TgmExtended pk = pkm1 * z - pkm2 * yc;
        TgmExtended qk = qkm1 * z - qkm2 * yc;
        if (std::fabs(qk) > 1e-15L) {
            const TgmExtended value = pk / qk;
            t = std::fabs((ans - value) / value);
            ans = value;
        }
        if (std::fabs(pk) > gmBig) {
            pkm1 *= gmBigInv;
            pkm2 *= gmBigInv;
            qkm1 *= gmBigInv;
            qkm2 *= gmBigInv;
            pk *= gmBigInv;
            qk *= gmBigInv;
        }
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
    }
    return GammaFactor(a, x) * ans;
}

// P(a, x) for very large shapes: the cube root of a gamma variable is nearly
// normal (Wilson and Hilferty).
TgmExtended WilsonHilferty(TgmExtended a, TgmExtended x)
{
    const TgmExtended v = 1 / (9 * a);
    return NormalCumulative((std::cbrt(x / a) - (1 - v)) / std::sqrt(v));
}

// The product AFirst (AFirst + 1) ... over ACount whole factors, each
// partial product truncated; stops once it is no longer finite.
TgmExtended RisingProduct(TgmExtended AFirst, TgmExtended ACount)
{
    TgmExtended result = 1;
    for (TgmExtended i = 0; i < ACount && std::isfinite(result); i += 1)
        result = std::trunc(result * (AFirst + i));
    return result;
}

} // namespace

TgmExtended NormalDensity(TgmExtended x)
{
    return std::exp(-x * x / 2) * gmInvSqrt2Pi;
}

TgmExtended IntegrateSimpson(TgmExtended (*f)(TgmExtended), TgmExtended a, TgmExtended b)
{
    // Each doubling of the panels keeps the points it had: the panel ends
    // of 2n panels are the ends and midpoints of n. So only the new
    // midpoints are evaluated, and the rule is
    // h/6 (f(a) + f(b) + 2 (inner ends) + 4 (midpoints)).
    const TgmExtended ends = f(a) + f(b);
    TgmExtended innerEnds = 0;
    long n = 1;
    TgmExtended midpoints = SumAtPoints(f, a + (b - a) / 2, b - a, 1);
    auto rule = [&] { return (b - a) / n * (ends + 2 * innerEnds + 4 * midpoints) / 6; };
    TgmExtended previous = rule();
    auto doublePanels = [&] {
        innerEnds += midpoints;
        n *= 2;
        const TgmExtended h = (b - a) / n;
        midpoints = SumAtPoints(f, a + h / 2, h, n);
    };
    doublePanels();
    TgmExtended current = rule();
    while (std::fabs(current - previous) > 1e-15L && std::fabs(b - a) / n > 1e-7L) {
        doublePanels();
        previous = current;
        current = rule();
    }
    return current;
}

TgmExtended NormalCumulative(TgmExtended x)
{
    const TgmExtended b = std::fabs(x);
    TgmExtended result = 1;
    if (b < 9) {
        const int c = int(b + 0.5L);
        result = gmNormalTable[c] + IntegrateSimpson(NormalDensity, c, b);
    }
    return x >= 0 ? result : 1 - result;
}

TgmExtended NormalDistribution(bool ACumulative, TgmExtended ASigma, TgmExtended AMean, TgmExtended x)
{
    const TgmExtended z = (x - AMean) / ASigma;
    return ACumulative ? NormalCumulative(z) : NormalDensity(z) / ASigma;
}

TgmExtended NormalInverse(TgmExtended p)
{
    constexpr TgmExtended expMinus2 = 0.13533528323661269189L;
    TgmExtended y = p;
    bool upper = false;
    if (p > 1 - expMinus2) {
        y = 1 - p;
        upper = true;
    }
    if (y > expMinus2) {
        const TgmExtended w = y - 0.5L;
        const TgmExtended w2 = w * w;
        return (w + w * w2 * Polynomial(w2, gmNdtriP0) / MonicPolynomial(w2, gmNdtriQ0)) * gmSqrt2Pi;
    }
    const TgmExtended x = std::sqrt(-2 * std::log(y));
    const TgmExtended x0 = x - std::log(x) / x;
    const TgmExtended z = 1 / x;
    const TgmExtended x1 = x < 8 ? z * Polynomial(z, gmNdtriP1) / MonicPolynomial(z, gmNdtriQ1)
                                 : z * Polynomial(z, gmNdtriP2) / MonicPolynomial(z, gmNdtriQ2);
    const TgmExtended result = x0 - x1;
    return upper ? result : -result;
}

TgmExtended LogGamma(TgmExtended x)
{
    if (!(x > 0))
        return gmNaN;
    TgmExtended s = 0;
    while (x < 7) {
        s += std::log(x);
        x += 1;
    }
    return (x - 0.5L) * std::log(x) - x + gmLnSqrt2Pi + StirlingSeries(x) - s;
}

TgmExtended GammaFunction(TgmExtended x)
{
    if (x > 0)
        return std::exp(LogGamma(x));
    return gmPi / (std::sin(gmPi * x) * GammaFunction(1 - x));
}

TgmExtended LogBetaRatio(TgmExtended a, TgmExtended b)
{
    // With one shape large the plain difference of logarithms near
    // b ln b would lose most digits of the result.
    const TgmExtended large = std::max(a, b), small = std::min(a, b);
    if (large > 1000)
        return LogGammaIncrement(large, small) - LogGamma(small);
    return LogGamma(a + b) - LogGamma(a) - LogGamma(b);
}

TgmExtended IncompleteBeta(TgmExtended aa, TgmExtended bb, TgmExtended xx)
{
    if (xx <= 0)
        return 0;
    if (xx >= 1)
        return 1;
    if (bb * xx <= 1 && xx <= 0.95L)
        return BetaPowerSeries(aa, bb, xx);
    TgmExtended a = aa, b = bb, x = xx, xc = 1 - xx;
    bool swapped = false;
    TgmExtended t;
    if (xx > aa / (aa + bb)) {
        swapped = true;
        a = bb;
        b = aa;
        x = 1 - xx;
        xc = xx;
    }
    if (swapped && b * x <= 1 && x <= 0.95L) {
        t = BetaPowerSeries(a, b, x);
    } else {
        const TgmExtended w = x * (a + b - 2) - (a - 1) < 0 ? BetaContinuedFraction(a, b, x, false)
                                                            : BetaContinuedFraction(a, b, x, true) / xc;
        const TgmExtended logX = a * std::log(x);
        const TgmExtended logXc = b * std::log(xc);
        if (a + b < MAXGAM && std::fabs(logX) < MAXLOG && std::fabs(logXc) < MAXLOG) {
            t = std::pow(xc, b) * std::pow(x, a) / a * w * std::exp(LogBetaRatio(a, b));
        } else {
            const TgmExtended exponent = logX + logXc + LogBetaRatio(a, b) + std::log(w / a);
            t = exponent < MINLOG ? 0 : std::exp(exponent);
        }
    }
    if (swapped)
        return t <= MACHEP ? 1 - MACHEP : 1 - t;
    return t;
}

TgmExtended BetaDistribution(bool ACumulative, TgmExtended B, TgmExtended A, TgmExtended ABeta, TgmExtended AAlpha,
                             TgmExtended x)
{
    if (ACumulative) {
        if (x == A)
            return 0;
        if (x == B)
            return 1;
        return IncompleteBeta(AAlpha, ABeta, (x - A) / (B - A));
    }
    if (x == A || x == B)
        return 0;
    return std::exp(LogBetaRatio(AAlpha, ABeta) + (AAlpha - 1) * std::log(x - A) + (ABeta - 1) * std::log(B - x) -
                    (AAlpha + ABeta - 1) * std::log(B - A));
}

TgmExtended IncompleteGamma(TgmExtended a, TgmExtended x)
{
    if (x <= 0)
        return 0;
    if (a > gmGammaShapeLimit)
        return WilsonHilferty(a, x);
    if (x <= 1 || a >= x)
        return GammaSeries(a, x);
    return 1 - GammaContinuedFraction(a, x);
}

TgmExtended IncompleteGammaComplement(TgmExtended a, TgmExtended x)
{
    if (x <= 0)
        return 1;
    if (a > gmGammaShapeLimit)
        return 1 - WilsonHilferty(a, x);
    if (x < 1 || a > x)
        return 1 - GammaSeries(a, x);
    return GammaContinuedFraction(a, x);
}

TgmExtended GammaDistribution(bool ACumulative, TgmExtended ABeta, TgmExtended AAlpha, TgmExtended x)
{
    if (x == 0)
        return 0;
    if (ACumulative)
        return IncompleteGamma(AAlpha, x / ABeta);
    return std::exp(-LogGamma(AAlpha) - AAlpha * std::log(ABeta) + (AAlpha - 1) * std::log(x) - x / ABeta);
}

TgmExtended StudentCumulative(TgmExtended k, TgmExtended t)
{
    if (t == 0)
        return 0.5L;
    if (t < -2)
        return 0.5L * IncompleteBeta(k / 2, 0.5L, k / (k + t * t));
    const TgmExtended x = std::fabs(t);
    TgmExtended p;
    if (k > gmStudentSeriesLimit) {
        // The series would take about k/2 steps; the incomplete beta
        // function of the same distribution takes a few.
        p = IncompleteBeta(0.5L, k / 2, x * x / (k + x * x));
    } else {
        const TgmExtended z = 1 + x * x / k;
        const bool odd = std::fmod(k, 2) != 0;
        TgmExtended f = 1;
        TgmExtended tz = 1;
        for (TgmExtended j = odd ? 3 : 2; j <= k - 2 && tz / f > MACHEP; j += 2) {
            tz *= (j - 1) / (z * j);
            f += tz;
        }
        if (odd) {
            const TgmExtended xsqk = x / std::sqrt(k);
            p = std::atan(xsqk);
            if (k > 1)
                p += xsqk * f / z;
            p *= 2 / gmPi;
        } else {
            p = x * f / std::sqrt(z * k);
        }
    }
    if (t < 0)
        p = -p;
    return 0.5L + 0.5L * p;
}

TgmExtended StudentDistribution(TgmExtended k, bool ACumulative, TgmExtended t)
{
    if (ACumulative)
        return StudentCumulative(k, t);
    return std::exp(LogBetaRatio(0.5L, k / 2) - std::log(std::sqrt(k)) - (k + 1) / 2 * std::log1p(t * t / k));
}

TgmExtended Factorial(TgmExtended n)
{
    if (n < 2)
        return 1;
    return RisingProduct(2, std::trunc(n) - 1);
}

TgmExtended Combinations(TgmExtended n, TgmExtended k)
{
    if (n < k)
        return 0;
    if (n == k)
        return 1;
    // Over the shorter side: its factors are all at least 2, so the product
    // is infinite after a few thousand of them.
    if (k > std::trunc(n / 2))
        return RisingProduct(k + 1, n - k) / Factorial(n - k);
    return RisingProduct(n - k + 1, k) / Factorial(k);
}

TgmExtended LogCombinations(TgmExtended n, TgmExtended k)
{
    return LogGamma(n + 1) - LogGamma(k + 1) - LogGamma(n - k + 1);
}

TgmExtended Permutations(TgmExtended n, TgmExtended k)
{
    return RisingProduct(n - k + 1, k);
}

TgmExtended ExponentialDistribution(bool ACumulative, TgmExtended ALambda, TgmExtended x)
{
    const TgmExtended c = std::exp(-ALambda * x);
    return ACumulative ? 1 - c : ALambda * c;
}

TgmExtended PoissonTerm(TgmExtended k, TgmExtended mu)
{
    if (mu == 0)
        return k == 0 ? 1 : 0;
    if (k < 170 && mu < 700)
        return std::exp(-mu) * std::pow(mu, k) / Factorial(k);
    return std::exp(k * std::log(mu) - mu - LogGamma(k + 1));
}

TgmExtended PoissonCumulative(TgmExtended k, TgmExtended mu)
{
    if (k < 170) {
        TgmExtended sum = 0;
        for (long i = 0; i <= long(k); ++i)
            sum += PoissonTerm(i, mu);
        return sum;
    }
    // The sum of the first k + 1 terms in closed form.
    return mu == 0 ? 1 : IncompleteGammaComplement(k + 1, mu);
}
