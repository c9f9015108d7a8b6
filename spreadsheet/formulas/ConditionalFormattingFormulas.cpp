/*
 * Turns the text of a conditional-formatting rule into a formula and computes it for the cell
 * being tested. One parsing routine serves both entry points: the engine wraps its result in an
 * object that prints, evaluates and shifts the formula, while the free function hands out the bare
 * formula. The anchor is the state they share: parsing sets it, evaluation moves it for one
 * calculation and puts it back, and a reference update shifts it after the tokens.
 */
#include "spreadsheet/formulas/ConditionalFormattingFormulas.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingExpression.h"
#include "spreadsheet/model/conditional/ConditionalFormattingOwner.h"

namespace {

// A rule formula: no cell, the rule's sheet for references without a sheet
// name, never in the controller's list.
class TRuleFormula : public TgmSpreadSheetFormula
{
public:
    TRuleFormula(TgmSpreadSheetWorkbookFormulaController* AController, TgmSpreadSheetCustomView* AView)
        : TgmSpreadSheetFormula(AController), FWorkbookController(AController), FView(AView)
    {
    }
    TgmSpreadSheetCustomView* View() const override { return FView; }
    bool HasOwnSheet() const override { return true; }
    TgmSpreadSheetWorkbookFormulaController* WorkbookController() const { return FWorkbookController; }

private:
    TgmSpreadSheetWorkbookFormulaController* FWorkbookController;
    TgmSpreadSheetCustomView* FView;
};

// Runs AProc in the syntax asked for.
template <typename TProc>
void InSyntax(TgmSpreadSheetWorkbookFormulaController& AController,
              TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax, TProc AProc)
{
    // Any other syntax value runs AProc under whatever syntax the controller has at that moment.
    if (ASyntax == cffsDocument)
        AController.InDocumentSyntax(AProc);
    else
        AProc();
}

class TFormula : public IgmSpreadSheetConditionalFormattingFormula
{
public:
    explicit TFormula(std::unique_ptr<TRuleFormula> AFormula)
        : FController(AFormula->WorkbookController()), FFormula(std::move(AFormula))
    {
    }

    QString Text(TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax) const override
    {
        QString text;
        InSyntax(*FController, ASyntax, [&] { text = FFormula->AsText(); });
        return text;
    }

    void SetAnchor(int ARow, int AColumn) override { FFormula->SetAnchor(ARow, AColumn); }

    // Calculates the tokens directly, so the result belongs to this call and is freed on return.
    // With the anchor at row 0, column 0, a relative reference one column to the right reads row
    // 5, column 1 when evaluated for row 5, column 0.
    TuiVariant Evaluate(int ARow, int AColumn) override
    {
        const int anchorRow = FFormula->AnchorRow();
        const int anchorColumn = FFormula->AnchorColumn();
        FFormula->SetAnchor(ARow, AColumn);
        std::unique_ptr<TgmSpreadSheetFormulaResult> result;
        try {
            // An array area is held in absolute cells and must be rebuilt from the moved anchor
            // before the tokens run.
            FFormula->UpdateArrayFormulaArea();
            result = FFormula->Calculate(FFormula->Tokens());
        } catch (...) {
            // The old anchor must be back on this path too, or the next Text or UpdateReferences
            // would work from the wrong cell.
            FFormula->SetAnchor(anchorRow, anchorColumn);
            throw;
        }
        FFormula->SetAnchor(anchorRow, anchorColumn);
        if (!result)
            return TuiVariant::Null();
        // The error is tested before the value, so a failed formula reaches the caller as an error
        // variant with its code.
        if (result->ErrorCode() != ecNone)
            return TuiVariant::FromError(quint32(result->ErrorCode()));
        return result->Value();
    }

    bool UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                          TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin) override
    {
        // The tokens rebuild their offsets from where the anchor's cell
        // goes; the formula has no cell of its own, so the anchor is moved
        // here.
        const QPoint anchor(FFormula->AnchorColumn(), FFormula->AnchorRow());
        // The tokens go first, while the anchor still names the old cell; moving it earlier would
        // shift their offsets twice.
        const bool modified = FFormula->UpdateReferences(AView, AArea, AMode, ATargetOrigin);
        if (FFormula->View() == AView) {
            // Points hold the column in x and the row in y. Deleting rows 3 to 4 (a negative
            // target row) takes an anchor in row 6 to 6 - 2 = 4, if its column lies within the
            // area.
            const QPoint moved = gmSpreadSheetShiftedCell(anchor, AArea, AMode, ATargetOrigin);
            // A move can give a negative place; the anchor then stays where it was.
            if (moved.x() >= 0 && moved.y() >= 0)
                FFormula->SetAnchor(moved.y(), moved.x());
        }
        return modified;
    }

private:
    // Must stay declared before FFormula: members are initialised in this order, and the
    // constructor reads the controller from AFormula before moving it away.
    TgmSpreadSheetWorkbookFormulaController* FController;
    std::unique_ptr<TRuleFormula> FFormula;
};

// The rule formula of AView parsed from AText, bound to the workbook's
// controller; nullptr when it does not parse.
std::unique_ptr<TRuleFormula> ParseRuleFormula(TgmSpreadSheetCustomView* AView, const QString& AText, int ARow,
                                               int AColumn, TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax,
                                               int& AErrorPosition)
{
    // Stays 0 when there is no view or no fitting controller, so a null result with position 0
    // does not point at a place in the text.
    AErrorPosition = 0;
    auto* controller =
        AView ? dynamic_cast<TgmSpreadSheetWorkbookFormulaController*>(AView->SpreadSheet()->FormulaController())
              : nullptr;
    if (!controller)
        return nullptr;
    auto formula = std::make_unique<TRuleFormula>(controller, AView);
    formula->SetAnchor(ARow, AColumn);
    bool parsed = false;
    InSyntax(*controller, ASyntax, [&] { parsed = controller->CreateParser()->ParseFormula(AText, formula.get()); });
    // Either sign of failure is enough; the partly built formula is freed with its pointer on
    // return.
    if (!parsed || formula->ErrorIndex() != 0) {
        AErrorPosition = formula->ErrorIndex();
        return nullptr;
    }
    return formula;
}

class TEngine : public IgmSpreadSheetConditionalFormattingFormulaEngine
{
public:
    std::unique_ptr<IgmSpreadSheetConditionalFormattingFormula> Parse(
        IgmSpreadSheetConditionalFormattingOwner* AOwner, const QString& AText, int ARow, int AColumn,
        TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax, int& AErrorPosition) override
    {
        // An owner that is not a view casts to null, which ends as a null formula.
        std::unique_ptr<TRuleFormula> formula = ParseRuleFormula(dynamic_cast<TgmSpreadSheetCustomView*>(AOwner),
                                                                 AText, ARow, AColumn, ASyntax, AErrorPosition);
        return formula ? std::make_unique<TFormula>(std::move(formula)) : nullptr;
    }
};

} // namespace

std::unique_ptr<TgmSpreadSheetFormula> gmSpreadSheetParseConditionalFormattingFormula(
    TgmSpreadSheetCustomView* AView, const QString& AText, int ARow, int AColumn,
    TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax, int& AErrorPosition)
{
    return ParseRuleFormula(AView, AText, ARow, AColumn, ASyntax, AErrorPosition);
}

IgmSpreadSheetConditionalFormattingFormulaEngine& gmSpreadSheetConditionalFormattingFormulas()
{
    // Built on the first call and shared by all callers, which works because the engine has no
    // fields of its own.
    static TEngine engine;
    return engine;
}
