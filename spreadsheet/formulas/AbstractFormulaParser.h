#pragma once
// What the formula engine needs of a parser: turning formula text into the
// token chain of a formula. The workbook's parser implements it.

#include <QString>

class TgmSpreadSheetCustomFormula;

class TgmSpreadSheetAbstractFormulaParser
{
public:
    virtual ~TgmSpreadSheetAbstractFormulaParser() = default;
    // Parses AText into AFormula's tokens; a parse error is kept in the
    // formula (SetError). False when the text is no formula at all.
    virtual bool ParseFormula(const QString& AText, TgmSpreadSheetCustomFormula* AFormula) = 0;
};
