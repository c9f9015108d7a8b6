#pragma once
// The inverses of the incomplete beta and gamma functions, each an explicit
// state machine (after Cephes incbi and igami), and the inverse Student t
// distribution built on them. A solver lives for one inversion.
//
// Every phase is bounded: at most 100 halving steps a phase, 8 Newton steps,
// a bounded number of switches to the complement, and a doubling search that
// gives up once the bracket is no longer finite. A failed search answers a
// NaN, which the calling frame shows as #NUM!.
//
// The solvers keep their answers above about 1e-16 and the gamma solver
// meets the upper tail, so BetaInverse and GammaInverse finish small
// lower-tail probabilities with a few Newton steps in logarithms.

#include "spreadsheet/functions/DistributionNumerics.h"

enum TgmBetaInvSolveState {
    bissMain,
    bissIntervalHalvingInit,
    bissIntervalHalvingCycle,
    bissIntervalHalvingCycleBreak,
    bissNewtonIterationsInit,
    bissNewtonIterationsCycle,
    bissNewtonIterationsCycleBreak,
    bissReady
};

class TgmBetaInvSolver
{
public:
    // The x in [0, 1] with I_x(AAlpha, ABeta) = AProbability.
    TgmExtended Solve(TgmExtended AProbability, TgmExtended AAlpha, TgmExtended ABeta);

private:
    void Step();
    void DoMain();
    void DoIntervalHalvingCycle();
    void DoNewtonIterationsCycle();
    // Starts over on the other tail: I_x(a, b) = 1 - I_(1-x)(b, a).
    void SwitchToComplement();

    TgmExtended BetaDist = 0;     // y, the last incomplete beta value
    TgmExtended CurrentAlpha = 0; // a
    TgmExtended CurrentBeta = 0;  // b
    TgmExtended GammaLn = 0;
    TgmExtended PreResult = 0;    // x
    TgmExtended BeginY = 0;       // y0, the target
    TgmExtended CurrentY = 1;     // yh, the value at the upper bracket
    TgmExtended EndY = 0;         // yl, the value at the lower bracket
    TgmExtended BeginX = 0;       // x0, the lower bracket
    TgmExtended CurrentX = 0;
    TgmExtended EndX = 1;         // x1, the upper bracket
    TgmExtended Dichotomy = 0.5L; // di
    TgmExtended DichotomyThreshhold = 0;
    bool NewtonFlag = false;
    bool ResultFlag = false; // working on the complement
    int DichotomyRegularity = 0;
    int IterationCount = 0;
    // Switches to the complement so far; the halving would otherwise be
    // free to toggle between the tails for ever.
    int ComplementSwitches = 0;
    TgmBetaInvSolveState State = bissMain;
    TgmExtended Alpha = 0;
    TgmExtended Beta = 0;
    TgmExtended Probability = 0;
};

enum TgmGammaInvSolveState {
    gissNewtonIterationsFirstStage,
    gissBigNumberCheckStage,
    gissNewtonIterationsSecondStage,
    gissReady
};

class TgmGammaInvSolver
{
public:
    // The x with Q(AAlpha, x) = AProbability.
    TgmExtended Solve(TgmExtended AProbability, TgmExtended AAlpha);

private:
    void DoFirstStage();
    void DoBigNumberCheck();
    void DoSecondStage();

    TgmExtended Alpha = 0;
    TgmExtended Probability = 0; // y0, an upper-tail probability
    TgmExtended BeginX = 0;      // x1, the lower bracket
    TgmExtended BeginY = 0;      // yl, the value at the upper bracket
    TgmExtended Dichotomy = 0;   // d
    int DichotomyRegularity = 0;
    TgmExtended EndX = 0;        // x0, the upper bracket
    TgmExtended EndY = 1;        // yh, the value at the lower bracket
    TgmExtended IncompleteGamma = 0;
    int IterationCount = 0;
    TgmExtended PreResult = 0; // x
    TgmGammaInvSolveState State = gissNewtonIterationsFirstStage;
    TgmExtended Threshhold = 0;
};

// ALower + x (AUpper - ALower) with I_x(AAlpha, ABeta) = p.
TgmExtended BetaInverse(TgmExtended AUpper, TgmExtended ALower, TgmExtended p, TgmExtended AAlpha, TgmExtended ABeta);
// The x with P(AAlpha, x / ABeta) = p; 0 for p = 0.
TgmExtended GammaInverse(TgmExtended ABeta, TgmExtended AAlpha, TgmExtended p);
// The t with StudentCumulative(k, t) = p, for whole k >= 1 and 0 < p < 1.
TgmExtended StudentInverse(TgmExtended k, TgmExtended p);
