#pragma once
// The formula engine's side of conditional-formatting rule formulas: parses
// a rule's text into a formula of the workbook bound to the rule's sheet,
// and evaluates it afresh for each cell with the anchor moved there.

// Installs the engine for the rules (once; later calls change nothing).
void gmSpreadSheetInstallConditionalFormattingFormulas();
