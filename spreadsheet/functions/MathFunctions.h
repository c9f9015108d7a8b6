#pragma once
// The math and trigonometry handlers besides the aggregates and the rounding
// functions: trigonometric and hyperbolic functions and their inverses,
// angles, exponentials, logarithms and powers, factorials and combinations,
// number bases, random numbers, and the array products MMULT, SUMPRODUCT and
// the SUMX functions.

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

#define GM_MATH_HANDLER(name) void name(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)

GM_MATH_HANDLER(gmfnSin);
GM_MATH_HANDLER(gmfnCos);
GM_MATH_HANDLER(gmfnTan);
GM_MATH_HANDLER(gmfnSinh);
GM_MATH_HANDLER(gmfnCosh);
GM_MATH_HANDLER(gmfnTanh);
GM_MATH_HANDLER(gmfnSec);
GM_MATH_HANDLER(gmfnSech);
GM_MATH_HANDLER(gmfnCsc);
GM_MATH_HANDLER(gmfnCsch);
GM_MATH_HANDLER(gmfnCot);
GM_MATH_HANDLER(gmfnCoth);
GM_MATH_HANDLER(gmfnAsin);
GM_MATH_HANDLER(gmfnAcos);
GM_MATH_HANDLER(gmfnAtan);
GM_MATH_HANDLER(gmfnAtan2);
GM_MATH_HANDLER(gmfnAsinh);
GM_MATH_HANDLER(gmfnAcosh);
GM_MATH_HANDLER(gmfnAtanh);
GM_MATH_HANDLER(gmfnAcot);
GM_MATH_HANDLER(gmfnAcoth);
GM_MATH_HANDLER(gmfnPi);
GM_MATH_HANDLER(gmfnDegrees);
GM_MATH_HANDLER(gmfnRadians);
GM_MATH_HANDLER(gmfnExp);
GM_MATH_HANDLER(gmfnLn);
GM_MATH_HANDLER(gmfnLog10);
GM_MATH_HANDLER(gmfnLog);
GM_MATH_HANDLER(gmfnPower);
GM_MATH_HANDLER(gmfnSqrt);
GM_MATH_HANDLER(gmfnSqrtPi);
GM_MATH_HANDLER(gmfnFact);
GM_MATH_HANDLER(gmfnFactDouble);
GM_MATH_HANDLER(gmfnCombin);
GM_MATH_HANDLER(gmfnCombinA);
GM_MATH_HANDLER(gmfnBase);
GM_MATH_HANDLER(gmfnDecimal);
GM_MATH_HANDLER(gmfnRand);
GM_MATH_HANDLER(gmfnRandBetween);
GM_MATH_HANDLER(gmfnMMult);
GM_MATH_HANDLER(gmfnSumProduct);
GM_MATH_HANDLER(gmfnSumX2MY2);
GM_MATH_HANDLER(gmfnSumX2PY2);
GM_MATH_HANDLER(gmfnSumXMY2);

#undef GM_MATH_HANDLER
