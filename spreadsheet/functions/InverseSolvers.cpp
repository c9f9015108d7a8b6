/*
 * Inverts the incomplete beta and gamma functions by keeping a bracket around the answer,
 * narrowing it by halving or interpolation and polishing with Newton steps. Each solver holds x,
 * the bracket and the current phase in its fields, and its phases hand over by setting State until
 * it is ready. BetaInverse and GammaInverse run a solver and then pass its answer through
 * RefineLowerTail, which restores the digits of small probabilities; StudentInverse reduces to
 * BetaInverse. The bracket names cross over: in the beta solver BeginY is the target, while in the
 * gamma solver it belongs to EndX, because the upper tail falls as x grows.
 */
#include "spreadsheet/functions/InverseSolvers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr TgmExtended gmMaxDouble = 1.7976931348623157e308L;
// The complement switches of one inverse beta; a handful suffices for any
// target, the cap only keeps an unlucky one from going round for ever.
constexpr int gmMaxComplementSwitches = 16;
// Steps of the search for an upper bracket of the inverse gamma: the step
// doubles each time, so the bracket overflows long before.
constexpr int gmMaxBracketSteps = 2000;
// The upper bracket of the inverse gamma before one is found.
constexpr TgmExtended gmNoUpperBracket = 4503599627370496.0L; // 2^52

// Newton steps on ln F(x) = ln p in ln x for a lower-tail probability p
// below 1/2, from the solver's answer x: F grows like a power of x there,
// so the steps converge at once and keep the digits of tiny p. The steps
// stay below AUpper; the answer is AFallback when the first step fails.
template <typename TCumulative, typename TDensity>
TgmExtended RefineLowerTail(TgmExtended x, TgmExtended p, TCumulative ACumulative, TDensity ADensity,
                            TgmExtended AUpper, TgmExtended AFallback)
{
    const TgmExtended fallback = AFallback;
    // The negated comparisons also catch a NaN in p or x, so a failed search passes through
    // unchanged.
    if (!(p < 0.5L) || !std::isfinite(x) || !(x > 0))
        return fallback;
    const TgmExtended logP = std::log(p);
    for (int step = 0; step < 8; ++step) {
        const TgmExtended value = ACumulative(x);
        // This is the slope of ln F against ln x. If F were x squared and its value 4p, the slope
        // would be 2, the change ln 2, and x would halve, which is exact in one step. A zero value
        // makes the quotient infinite or NaN, and the next test rejects it.
        const TgmExtended slope = x * ADensity(x) / value;
        if (!(value > 0) || !(slope > 0) || !std::isfinite(slope))
            return step == 0 ? fallback : x;
        // Working in logarithms keeps x positive, since each step multiplies it by an exponential.
        // For p = 0 the change is infinite, next becomes 0, and the fallback is returned.
        const TgmExtended change = (std::log(value) - logP) / slope;
        const TgmExtended next = x * std::exp(-change);
        if (!std::isfinite(next) || !(next > 0) || next >= AUpper)
            return step == 0 ? fallback : x;
        x = next;
        if (std::fabs(change) < 1e-17L)
            break;
    }
    return x;
}

} // namespace

// The inverse beta

TgmExtended TgmBetaInvSolver::Solve(TgmExtended AProbability, TgmExtended AAlpha, TgmExtended ABeta)
{
    Probability = AProbability;
    Alpha = AAlpha;
    Beta = ABeta;
    EndX = 1;
    CurrentY = 1;
    BeginX = 0;
    EndY = 0;
    State = bissMain;
    while (State != bissReady)
        Step();
    // The search ended on the complement, so x is turned back. A tiny complement gives 1 - MACHEP,
    // which keeps the answer below 1.
    if (ResultFlag)
        return PreResult <= MACHEP ? 1 - MACHEP : 1 - PreResult;
    return PreResult;
}

void TgmBetaInvSolver::Step()
{
    switch (State) {
    case bissMain: DoMain(); break;
    // Resets the step control but keeps the bracket, so a second halving phase goes on from what
    // the Newton steps have narrowed.
    case bissIntervalHalvingInit:
        DichotomyRegularity = 0;
        Dichotomy = 0.5L;
        IterationCount = 0;
        State = bissIntervalHalvingCycle;
        break;
    case bissIntervalHalvingCycle:
        if (IterationCount >= 100)
            State = bissIntervalHalvingCycleBreak;
        else
            DoIntervalHalvingCycle();
        break;
    case bissIntervalHalvingCycleBreak:
        // The 100 steps ran out. An answer pressed against either end is settled here, and
        // anything else goes on to the Newton steps.
        if (BeginX >= 1) {
            PreResult = 1 - MACHEP;
            State = bissReady;
        } else if (PreResult <= MACHEP) {
            PreResult = 0;
            State = bissReady;
        } else {
            State = bissNewtonIterationsInit;
        }
        break;
    case bissNewtonIterationsInit:
        // Newton runs once per inversion. Arriving here again means that the tighter halving after
        // a broken-off Newton phase is done, and its x is the answer.
        if (NewtonFlag) {
            State = bissReady;
        } else {
            NewtonFlag = true;
            // From here GammaLn is the logarithm of the density's constant factor; DoMain used the
            // same field for an intermediate value of its starting guess.
            GammaLn = LogBetaRatio(CurrentAlpha, CurrentBeta);
            IterationCount = 0;
            State = bissNewtonIterationsCycle;
        }
        break;
    case bissNewtonIterationsCycle:
        if (IterationCount > 7)
            State = bissNewtonIterationsCycleBreak;
        else
            DoNewtonIterationsCycle();
        break;
    case bissNewtonIterationsCycleBreak:
        // Newton gave no settled answer, so halving must now deliver the full precision by itself,
        // hence the much smaller threshold.
        DichotomyThreshhold = 256 * MACHEP;
        State = bissIntervalHalvingInit;
        break;
    case bissReady: break;
    }
}

// Chooses the starting x and the first phase. With both parameters above 1 the guess comes from a
// normal approximation, on whichever tail makes the target at most 1/2.
void TgmBetaInvSolver::DoMain()
{
    const TgmExtended p = Probability;
    if (Alpha > 1 && Beta > 1) {
        DichotomyThreshhold = 1e-4L;
        TgmExtended yp = -NormalInverse(p);
        if (p <= 0.5L) {
            CurrentAlpha = Alpha;
            CurrentBeta = Beta;
            BeginY = p;
        } else {
            ResultFlag = true;
            CurrentAlpha = Beta;
            CurrentBeta = Alpha;
            BeginY = 1 - p;
            yp = -yp;
        }
        const TgmExtended a = CurrentAlpha;
        const TgmExtended b = CurrentBeta;
        // For a = b = 2 and p = 0.5, where the normal inverse is 0, d is 0 and x is 2 / (2 + 2) =
        // 0.5, already the answer.
        GammaLn = (yp * yp - 3) / 6;
        const TgmExtended h = 2 / (1 / (2 * a - 1) + 1 / (2 * b - 1));
        const TgmExtended d = 2 * yp * std::sqrt(h + GammaLn) / h -
                              (1 / (2 * b - 1) - 1 / (2 * a - 1)) * (GammaLn + 0.8333333333333333333L - 2 / (3 * h));
        if (d < MINLOG) {
            PreResult = 0;
            State = bissReady;
            return;
        }
        PreResult = a / (a + b * std::exp(d));
        BetaDist = IncompleteBeta(a, b, PreResult);
        // Within 20 percent of the target the guess is close enough for Newton; otherwise halving
        // narrows the bracket first.
        State = std::fabs((BetaDist - BeginY) / BeginY) < 0.2L ? bissNewtonIterationsInit : bissIntervalHalvingInit;
        return;
    }
    DichotomyThreshhold = 1e-6L;
    CurrentAlpha = Alpha;
    CurrentBeta = Beta;
    BeginY = p;
    // With a parameter at or below 1 the search starts from the mean, for example 0.5 / (0.5 +
    // 1.5) = 0.25, and halving comes first whatever the guess is worth.
    PreResult = CurrentAlpha / (CurrentAlpha + CurrentBeta);
    BetaDist = IncompleteBeta(CurrentAlpha, CurrentBeta, PreResult);
    State = bissIntervalHalvingInit;
}

void TgmBetaInvSolver::SwitchToComplement()
{
    ++ComplementSwitches;
    ResultFlag = !ResultFlag;
    if (ResultFlag) {
        CurrentAlpha = Beta;
        CurrentBeta = Alpha;
        BeginY = 1 - Probability;
    } else {
        CurrentAlpha = Alpha;
        CurrentBeta = Beta;
        BeginY = Probability;
    }
    // The current x is carried over to the mirrored problem, while the bracket is opened to the
    // whole of [0, 1] because the old ends belong to the other tail.
    PreResult = 1 - PreResult;
    BetaDist = IncompleteBeta(CurrentAlpha, CurrentBeta, PreResult);
    BeginX = 0;
    EndY = 0;
    EndX = 1;
    CurrentY = 1;
    State = bissIntervalHalvingInit;
}

void TgmBetaInvSolver::DoIntervalHalvingCycle()
{
    TgmExtended& x = PreResult;
    TgmExtended& y = BetaDist;
    TgmExtended& di = Dichotomy;
    int& dir = DichotomyRegularity;
    // DoMain and SwitchToComplement leave x with its y already computed, so the first pass uses
    // them to narrow the bracket without a new evaluation.
    if (IterationCount != 0) {
        x = BeginX + di * (EndX - BeginX);
        if (std::fabs(x - 1) <= MACHEP)
            x = 1 - MACHEP;
        if (std::fabs(x) <= MACHEP) {
            di = 0.5L;
            x = BeginX + di * (EndX - BeginX);
            if (std::fabs(x) <= MACHEP) {
                State = bissReady;
                return;
            }
        }
        y = IncompleteBeta(CurrentAlpha, CurrentBeta, x);
        if (std::fabs((EndX - BeginX) / (EndX + BeginX)) < DichotomyThreshhold ||
            std::fabs((y - BeginY) / BeginY) < DichotomyThreshhold) {
            State = bissNewtonIterationsInit;
            return;
        }
    }
    if (y < BeginY) {
        BeginX = x;
        EndY = y;
        // The sign of dir tells which end moved last and its size how often in a row. A change of
        // side goes back to the middle. Repeated moves of the lower end push the next trial
        // towards the upper one, in the fifth move by squaring the remaining distance: 0.75
        // becomes 0.9375.
        if (dir < 0) {
            dir = 0;
            di = 0.5L;
        } else if (dir > 3) {
            di = 1 - (1 - di) * (1 - di);
        } else if (dir > 1) {
            di = di / 2 + 0.5L;
        } else {
            // Interpolates between the bracket values: with y = 0.2, a target of 0.5 and 1 at the
            // upper end, di is 0.3 / 0.8 = 0.375.
            di = (BeginY - y) / (CurrentY - EndY);
        }
        ++dir;
        // Close to 1 the distance 1 - x has few digits left. The mirrored problem has a small x
        // instead, so the search continues there, and the bracket and step count start afresh.
        if (BeginX > 0.75L && ComplementSwitches < gmMaxComplementSwitches) {
            SwitchToComplement();
            return;
        }
    } else {
        EndX = x;
        // On the complement, an x this small means the true answer is next to 1; Solve turns the 0
        // into 1 - MACHEP.
        if (ResultFlag && EndX < MACHEP) {
            x = 0;
            State = bissReady;
            return;
        }
        CurrentY = y;
        if (dir > 0) {
            dir = 0;
            di = 0.5L;
        } else if (dir < -3) {
            di = di * di;
        } else if (dir < -1) {
            di = di / 2;
        } else {
            di = (y - BeginY) / (y - EndY);
        }
        --dir;
    }
    ++IterationCount;
}

void TgmBetaInvSolver::DoNewtonIterationsCycle()
{
    TgmExtended& x = PreResult;
    TgmExtended& y = BetaDist;
    const TgmExtended a = CurrentAlpha;
    const TgmExtended b = CurrentBeta;
    if (IterationCount != 0)
        y = IncompleteBeta(a, b, x);
    // A value outside the bracket's values puts x back on the nearer end. A value inside narrows
    // the bracket, which later limits the step.
    if (y < EndY) {
        x = BeginX;
        y = EndY;
    } else if (y <= CurrentY) {
        if (y < BeginY) {
            BeginX = x;
            EndY = y;
        } else {
            EndX = x;
            CurrentY = y;
        }
    } else {
        x = EndX;
        y = CurrentY;
    }
    if (std::fabs(x - 1) <= MACHEP || std::fabs(x) <= MACHEP) {
        State = bissNewtonIterationsCycleBreak;
        return;
    }
    // The logarithm of the density, tested before exp is taken: if it would underflow, the current
    // x is accepted, and if it would overflow, halving takes over.
    TgmExtended d = (a - 1) * std::log(x) + (b - 1) * std::log(1 - x) + GammaLn;
    if (d < MINLOG) {
        State = bissReady;
        return;
    }
    if (d > MAXLOG) {
        State = bissNewtonIterationsCycleBreak;
        return;
    }
    d = (y - BeginY) / std::exp(d);
    TgmExtended xt = x - d;
    if (xt <= BeginX) {
        // A step past the lower end is replaced by a point inside the bracket. With the bracket
        // 0.2 to 0.6 and x = 0.4 this gives 0.2 + 0.5 * 0.5 * 0.2 = 0.25; the upper end is handled
        // as its mirror image, giving 0.55.
        xt = BeginX + 0.5L * ((x - BeginX) / (EndX - BeginX)) * (x - BeginX);
        if (xt <= MACHEP) {
            State = bissNewtonIterationsCycleBreak;
            return;
        }
    }
    if (xt >= EndX) {
        xt = EndX - 0.5L * ((EndX - x) / (EndX - BeginX)) * (EndX - x);
        if (xt >= 1) {
            State = bissNewtonIterationsCycleBreak;
            return;
        }
    }
    x = xt;
    if (std::fabs(d / x) < 128 * MACHEP) {
        State = bissReady;
        return;
    }
    ++IterationCount;
}

// The inverse gamma

TgmExtended TgmGammaInvSolver::Solve(TgmExtended AProbability, TgmExtended AAlpha)
{
    Threshhold = 5e-15L;
    Alpha = AAlpha;
    Probability = AProbability;
    BeginX = 0;
    EndX = gmNoUpperBracket;
    BeginY = 0;
    EndY = 1;
    // Starts from the cube formula that links the gamma and normal distributions. For Alpha = 1
    // and an upper tail of 0.5, d is 1/9, the root 8/9 and x about 0.702, close to the exact ln 2
    // = 0.693.
    const TgmExtended d = 1 / (9 * Alpha);
    const TgmExtended root = 1 - d - NormalInverse(Probability) * std::sqrt(d);
    PreResult = Alpha * root * root * root;
    IterationCount = 0;
    State = gissNewtonIterationsFirstStage;
    while (State != gissReady) {
        switch (State) {
        case gissNewtonIterationsFirstStage: DoFirstStage(); break;
        case gissBigNumberCheckStage: DoBigNumberCheck(); break;
        case gissNewtonIterationsSecondStage: DoSecondStage(); break;
        case gissReady: break;
        }
    }
    return PreResult;
}

void TgmGammaInvSolver::DoFirstStage()
{
    TgmExtended& x = PreResult;
    const TgmExtended y0 = Probability;
    while (State == gissNewtonIterationsFirstStage) {
        if (IterationCount > 9) {
            State = gissBigNumberCheckStage;
            return;
        }
        // Leaves Newton for the bracketing phases and seeds the search for an upper bracket with a
        // step of 1/16 of x.
        auto leaveForHalving = [this] {
            Dichotomy = 0.0625L;
            State = gissBigNumberCheckStage;
        };
        if (!(x <= EndX && x >= BeginX)) {
            leaveForHalving();
            return;
        }
        const TgmExtended y = IncompleteGammaComplement(Alpha, x);
        IncompleteGamma = y;
        if (!(y >= BeginY && y <= EndY)) {
            leaveForHalving();
            return;
        }
        // The upper tail falls as x grows, so a value below the target means x is too large and
        // becomes the upper end.
        if (y < y0) {
            EndX = x;
            BeginY = y;
        } else {
            BeginX = x;
            EndY = y;
        }
        TgmExtended d = (Alpha - 1) * std::log(x) - x - LogGamma(Alpha);
        // The density would be about 5.6e-309 or less, and dividing by it would throw x far out of
        // the bracket.
        if (d < -709.78271289338399L) {
            leaveForHalving();
            return;
        }
        d = -(y - y0) / std::exp(d);
        if (std::fabs(d / x) < 1e-15L) {
            State = gissReady;
            return;
        }
        x -= d;
        ++IterationCount;
    }
}

void TgmGammaInvSolver::DoBigNumberCheck()
{
    TgmExtended& x = PreResult;
    TgmExtended& d = Dichotomy;
    // Still the initial value, so no x above the answer has been found yet. From d = 1/16 the
    // growth factors run 1.0625, 1.125, 1.25 and so on until the tail drops below the target.
    if (std::fabs(EndX - gmNoUpperBracket) <= 1e-15L) {
        if (!(x > 1e-15L))
            x = 1;
        for (int step = 0;; ++step) {
            x = (1 + d) * x;
            if (!std::isfinite(x) || step >= gmMaxBracketSteps) {
                // No bracket: the target lies beyond every number.
                x = gmNaN;
                State = gissReady;
                return;
            }
            const TgmExtended y = IncompleteGammaComplement(Alpha, x);
            IncompleteGamma = y;
            if (y < Probability) {
                EndX = x;
                BeginY = y;
                break;
            }
            d += d;
        }
    }
    State = gissNewtonIterationsSecondStage;
}

void TgmGammaInvSolver::DoSecondStage()
{
    TgmExtended& x = PreResult;
    TgmExtended& d = Dichotomy;
    int& dir = DichotomyRegularity;
    const TgmExtended y0 = Probability;
    d = 0.5L;
    dir = 0;
    // If the 400 steps run out, the last trial x stands as the answer. A third move of the same
    // end in a row biases the next trial towards the other end, so that end gets moved too.
    for (int i = 0; i < 400; ++i) {
        x = BeginX + d * (EndX - BeginX);
        const TgmExtended y = IncompleteGammaComplement(Alpha, x);
        IncompleteGamma = y;
        if (std::fabs((EndX - BeginX) / (BeginX + EndX)) < Threshhold || std::fabs((y - y0) / y0) < Threshhold ||
            x <= 1e-15L)
            break;
        if (y >= y0) {
            BeginX = x;
            EndY = y;
            if (dir < 0) {
                dir = 0;
                d = 0.5L;
            } else if (dir > 1) {
                d = d / 2 + 0.5L;
            } else {
                d = (y0 - BeginY) / (EndY - BeginY);
            }
            ++dir;
        } else {
            EndX = x;
            BeginY = y;
            if (dir > 0) {
                dir = 0;
                d = 0.5L;
            } else if (dir < -1) {
                d = d / 2;
            } else {
                d = (y0 - BeginY) / (EndY - BeginY);
            }
            --dir;
        }
    }
    State = gissReady;
}

// The inverses the distribution functions call

TgmExtended BetaInverse(TgmExtended AUpper, TgmExtended ALower, TgmExtended p, TgmExtended AAlpha, TgmExtended ABeta)
{
    TgmBetaInvSolver solver;
    TgmExtended x = solver.Solve(p, AAlpha, ABeta);
    // The solver keeps its answers above about 1e-16; smaller ones come
    // from the refinement, which starts there.
    const TgmExtended logNormaliser = LogBetaRatio(AAlpha, ABeta);
    // The refinement needs a positive start, so a solver answer of 0 is raised to MACHEP. The
    // unraised x is the fallback, so a failed first step does not turn that 0 into MACHEP.
    x = RefineLowerTail(
        std::max(x, MACHEP), p, [&](TgmExtended t) { return IncompleteBeta(AAlpha, ABeta, t); },
        [&](TgmExtended t) {
            return std::exp((AAlpha - 1) * std::log(t) + (ABeta - 1) * std::log1p(-t) + logNormaliser);
        },
        1, x);
    // Stretches the unit interval over the given bounds: x = 0.25 between 2 and 6 gives 3.
    return ALower + x * (AUpper - ALower);
}

TgmExtended GammaInverse(TgmExtended ABeta, TgmExtended AAlpha, TgmExtended p)
{
    if (p == 0)
        return 0;
    TgmGammaInvSolver solver;
    // The solver takes an upper tail, hence 1 - p. A NaN from a failed search comes through the
    // refinement as it is and reaches the caller.
    const TgmExtended x = solver.Solve(1 - p, AAlpha);
    // The solver meets the upper tail 1 - p to about 1e-14, which leaves a
    // small p with few correct digits, and it stops at 1e-15.
    return ABeta * RefineLowerTail(
                       x, p, [AAlpha](TgmExtended t) { return IncompleteGamma(AAlpha, t); },
                       [AAlpha](TgmExtended t) { return std::exp((AAlpha - 1) * std::log(t) - t - LogGamma(AAlpha)); },
                       std::numeric_limits<TgmExtended>::infinity(), x);
}

TgmExtended StudentInverse(TgmExtended k, TgmExtended p)
{
    if (p == 0.5L)
        return 0;
    // Near the middle, z is t squared over k + t squared, which is small there. The form used for
    // the tails would have z close to 1 and lose digits in 1 - z.
    if (p > 0.25L && p < 0.75L) {
        const TgmExtended z = BetaInverse(1, 0, std::fabs(1 - 2 * p), 0.5L, k / 2);
        const TgmExtended t = std::sqrt(k * z / (1 - z));
        return p < 0.5L ? -t : t;
    }
    // In the tails z is k over k + t squared. For k = 1 and p = 0.75 the target is 0.5, z is 0.5
    // and t is 1.
    const TgmExtended z = BetaInverse(1, 0, 2 * std::min(p, 1 - p), k / 2, 0.5L);
    // The comparison also takes in z = 0, so the division by zero is avoided and the largest
    // double is returned.
    const TgmExtended t = k > z * gmMaxDouble ? gmMaxDouble : std::sqrt(k * (1 - z) / z);
    return p <= 0.25L ? -t : t;
}
