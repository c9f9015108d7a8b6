#pragma once
// The owner of every cell formula: what change processing needs of it.
// Recalculation, circular-reference detection and the formula list extend
// this class.

class TgmCustomSpreadSheet;

class TgmSpreadSheetFormulaController
{
public:
    explicit TgmSpreadSheetFormulaController(TgmCustomSpreadSheet* spreadSheet) : FSpreadSheet(spreadSheet) {}
    virtual ~TgmSpreadSheetFormulaController() = default;
    TgmSpreadSheetFormulaController(const TgmSpreadSheetFormulaController&) = delete;
    TgmSpreadSheetFormulaController& operator=(const TgmSpreadSheetFormulaController&) = delete;

    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }

    // True while a calculation runs; sheets hold their change processing back.
    virtual bool CalculationInProcess() const { return false; }
    // Recalculates when automatic calculation is on (change processing).
    virtual void AutomaticCalculation() {}
    // Raises the circular-reference warning the first time a calculation found
    // circular paths.
    virtual void CheckCircularReferences() {}
    // The workbook's format settings changed (separators, function names).
    virtual void FormatSettingsChanged() {}

private:
    TgmCustomSpreadSheet* FSpreadSheet;
};
