#pragma once
// Formulas in cells: the cell formula, anchored at its cell, and the
// workbook's formula controller that owns every cell formula, answers the
// cells' questions (shown value, error, array membership) and recalculates
// when the workbook processes its data changes.

#include "spreadsheet/formulas/CustomFormulaController.h"

class TgmSpreadSheetCell;
class TgmSpreadSheetTableView;

class TgmSpreadSheetFormula : public TgmSpreadSheetCustomFormula
{
public:
    explicit TgmSpreadSheetFormula(TgmSpreadSheetCustomFormulaController* AController) : FController(AController) {}
    ~TgmSpreadSheetFormula() override;

    TgmSpreadSheetCustomFormulaController* Controller() const override { return FController; }
    TgmSpreadSheetCustomView* View() const override;
    bool HasOwnerCell() const override { return FCell != nullptr; }
    int GetMaxIterationCount() const override;
    // The anchor follows the cell first (cells shifted by an insertion or
    // deletion keep their formula objects).
    void UpdateArrayFormulaArea() override;

    TgmSpreadSheetCell* Cell() const { return FCell; }
    // The cell the formula stands in; the anchor follows it.
    void SetCell(TgmSpreadSheetCell* ACell);

private:
    TgmSpreadSheetCustomFormulaController* FController;
    TgmSpreadSheetCell* FCell = nullptr;
};

class TgmSpreadSheetWorkbookFormulaController : public TgmSpreadSheetCustomFormulaController
{
public:
    explicit TgmSpreadSheetWorkbookFormulaController(TgmCustomSpreadSheet* ASpreadSheet);

    TgmSpreadSheetFormatSettings* FormatSettings() const override;
    // The nesting depth of iterated circles; 1 turns iteration off.
    int MaxIterationCount() const { return FMaxIterationCount; }
    void SetMaxIterationCount(int AValue) { FMaxIterationCount = AValue < 1 ? 1 : AValue; }

    // A new cell formula of this workbook, not yet in any cell.
    std::unique_ptr<TgmSpreadSheetFormula> CreateFormula() { return std::make_unique<TgmSpreadSheetFormula>(this); }
    // Puts AFormula into the cell at (ARow, AColumn) of AView, as an array
    // formula over ASize cells when ASize is not empty.
    TgmSpreadSheetFormula* SetCellFormula(TgmSpreadSheetTableView* AView, int ARow, int AColumn,
                                          std::unique_ptr<TgmSpreadSheetFormula> AFormula,
                                          const QSize& ASize = QSize(0, 0));

    // The model's questions
    void AutomaticCalculation() override;
    TuiVariant FormulaValue(const TgmSpreadSheetFormula* AFormula) const override;
    TgmSpreadSheetFormulaErrorCode FormulaErrorCode(const TgmSpreadSheetFormula* AFormula) const override;
    QString FormulaText(const TgmSpreadSheetFormula* AFormula) const override;
    QString FormulaSourceText(const TgmSpreadSheetFormula* AFormula) const override;
    bool SetCellFormulaText(TgmSpreadSheetCell& ACell, const QString& AText) override;
    void FormulaAssigned(TgmSpreadSheetCell& ACell, TgmSpreadSheetFormula* AFormula) override;
    void FormulaMoved(TgmSpreadSheetFormula* AFormula, TgmSpreadSheetCell& ACell) override;
    void ReleaseFormula(TgmSpreadSheetFormula* AFormula) override;
    // The source's text parsed again at the source's anchor: relative
    // references keep their offsets from the copy's cell. Nil without a
    // parser.
    TgmSpreadSheetFormula* CloneFormula(const TgmSpreadSheetFormula* AFormula, TgmSpreadSheetCell& ATarget) override;
    void CellValueChanged(TgmSpreadSheetTableView* AView, int ARow, int AColumn) override;
    int IsPartOfArrayFormula(const TgmSpreadSheetCell* ACell, TgmSpreadSheetFormula** AFormula) const override;
    bool ArrayFormulaFilling() const override { return UpdatingSlaveCells(); }
    bool ForEachArrayFormulaArea(const TgmSpreadSheetTableView* AView,
                                 const std::function<bool(const TRect&)>& AProc) const override;

protected:
    void FormulaDropped(TgmSpreadSheetCustomFormula* AFormula) override;

private:
    int FMaxIterationCount = 1;
    // A formula handed to a cell before the cell takes it.
    std::unique_ptr<TgmSpreadSheetFormula> FPending;
};

// Gives the workbook its formula engine.
void gmSpreadSheetInstallFormulaEngine(TgmCustomSpreadSheet& ASpreadSheet);
