#pragma once
// The computed financial functions: the time value of money over constant
// periodic payments (FV, PMT, IPMT, PPMT, NPER, PV) and NPV. The other rows
// of the category are names only.

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

void gmfnFV(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnPMT(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIPMT(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnPPMT(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnNPER(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnNPV(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnPV(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
