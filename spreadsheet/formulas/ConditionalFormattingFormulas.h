#pragma once
// The formula engine's side of conditional-formatting rule formulas: parses
// a rule's text into a formula of the workbook bound to the rule's sheet,
// and evaluates it afresh for each cell with the anchor moved there.

#include "spreadsheet/model/conditional/ConditionalFormattingExpression.h"

#include <QString>
#include <memory>

class TgmSpreadSheetCustomView;
class TgmSpreadSheetFormula;

// A rule formula of AView parsed from AText ("=" first) at (ARow, AColumn),
// for file writers that need its tokens; nullptr when it does not parse
// (AErrorPosition then holds the 1-based place).
std::unique_ptr<TgmSpreadSheetFormula> gmSpreadSheetParseConditionalFormattingFormula(
    TgmSpreadSheetCustomView* AView, const QString& AText, int ARow, int AColumn,
    TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax, int& AErrorPosition);

// The engine for the rules, which a workbook's services name once it has its
// formula engine (gmSpreadSheetInstallFormulaEngine).
IgmSpreadSheetConditionalFormattingFormulaEngine& gmSpreadSheetConditionalFormattingFormulas();
