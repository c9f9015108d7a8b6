#pragma once
// The handlers of the statistical distributions and their inverses, and
// GAMMA, GAMMALN, GAUSS, PERMUT and STANDARDIZE. Each reads its arguments as
// numbers in order, checks them in a fixed order (the first failing check
// sets its error) and calls the numerical routines.
//
// Where a sum runs over an argument (the cumulative binomial, Poisson and
// hypergeometric forms) long sums are taken in closed form or from terms
// computed in logarithms, so that large counts give a number rather than
// an overflow or a long loop.

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

#define GM_DISTRIBUTION_HANDLER(name) \
    void name(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)

GM_DISTRIBUTION_HANDLER(gmfnNorm_Dist);
GM_DISTRIBUTION_HANDLER(gmfnNorm_Inv);
GM_DISTRIBUTION_HANDLER(gmfnNorm_S_Dist);
GM_DISTRIBUTION_HANDLER(gmfnNorm_S_Inv);
GM_DISTRIBUTION_HANDLER(gmfnStandardize);
GM_DISTRIBUTION_HANDLER(gmfnGauss);
GM_DISTRIBUTION_HANDLER(gmfnExpon_Dist);
GM_DISTRIBUTION_HANDLER(gmfnWeibull_Dist);
GM_DISTRIBUTION_HANDLER(gmfnGamma_Dist);
GM_DISTRIBUTION_HANDLER(gmfnGamma_Inv);
GM_DISTRIBUTION_HANDLER(gmfnGamma);
GM_DISTRIBUTION_HANDLER(gmfnGammaLn);
GM_DISTRIBUTION_HANDLER(gmfnChiSq_Dist);
GM_DISTRIBUTION_HANDLER(gmfnChiSq_Dist_RT);
GM_DISTRIBUTION_HANDLER(gmfnChiSq_Inv);
GM_DISTRIBUTION_HANDLER(gmfnChiSq_Inv_RT);
GM_DISTRIBUTION_HANDLER(gmfnBeta_Dist);
GM_DISTRIBUTION_HANDLER(gmfnBeta_Inv);
GM_DISTRIBUTION_HANDLER(gmfnT_Dist);
GM_DISTRIBUTION_HANDLER(gmfnT_Dist_2T);
GM_DISTRIBUTION_HANDLER(gmfnT_Dist_RT);
GM_DISTRIBUTION_HANDLER(gmfnT_Inv);
GM_DISTRIBUTION_HANDLER(gmfnT_Inv_2T);
GM_DISTRIBUTION_HANDLER(gmfnBinom_Dist);
GM_DISTRIBUTION_HANDLER(gmfnBinom_Dist_Range);
GM_DISTRIBUTION_HANDLER(gmfnHypgeom_Dist);
GM_DISTRIBUTION_HANDLER(gmfnPoisson_Dist);
GM_DISTRIBUTION_HANDLER(gmfnPermut);

// The compatibility rows that differ from the current functions.
GM_DISTRIBUTION_HANDLER(gmfnBetaDist);
GM_DISTRIBUTION_HANDLER(gmfnHypgeomDist);
GM_DISTRIBUTION_HANDLER(gmfnNormSDist);
GM_DISTRIBUTION_HANDLER(gmfnTDist);
GM_DISTRIBUTION_HANDLER(gmfnTInv);

#undef GM_DISTRIBUTION_HANDLER
