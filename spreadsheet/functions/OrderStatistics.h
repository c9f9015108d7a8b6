#pragma once
// The order statistics: MEDIAN, MODE.SNGL, MODE.MULT, LARGE, SMALL, the
// percentiles, the quartiles and the ranks. Each fills the numeric list of
// an accumulator from its data arguments (numbers and dates of ranges and
// arrays; literal text that is no number is #VALUE!), then sorts or counts
// it.

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

// One distinct number of a MODE call and how often it was met.
class TgmOccurrence
{
public:
    TgmOccurrence(double ANumber, int ACount) : Number(ANumber), Count(ACount) {}

    double Number;
    int Count;
};

void gmfnMedian(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnMode_Sngl(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnMode_Mult(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnLarge(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSmall(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnPercentile_Inc(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnPercentile_Exc(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnQuartile_Inc(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnQuartile_Exc(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnRank_Eq(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnRank_Avg(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
