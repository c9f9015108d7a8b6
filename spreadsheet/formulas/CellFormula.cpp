#include "spreadsheet/formulas/CellFormula.h"

#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

TgmSpreadSheetFormula::~TgmSpreadSheetFormula()
{
    if (FControllerIndex >= 0)
        FController->Remove(this);
}

TgmSpreadSheetCustomView* TgmSpreadSheetFormula::View() const
{
    return FCell ? FCell->View() : nullptr;
}

int TgmSpreadSheetFormula::GetMaxIterationCount() const
{
    if (auto* controller = dynamic_cast<TgmSpreadSheetWorkbookFormulaController*>(FController))
        return controller->MaxIterationCount();
    return 1;
}

void TgmSpreadSheetFormula::UpdateArrayFormulaArea()
{
    if (FCell)
        SetAnchor(FCell->RowIndex(), FCell->ColumnIndex());
    TgmSpreadSheetCustomFormula::UpdateArrayFormulaArea();
}

void TgmSpreadSheetFormula::SetCell(TgmSpreadSheetCell* ACell)
{
    FCell = ACell;
    if (ACell)
        SetAnchor(ACell->RowIndex(), ACell->ColumnIndex());
    UpdateArrayFormulaArea();
}

// ---------------------------------------------------------------------------

TgmSpreadSheetWorkbookFormulaController::TgmSpreadSheetWorkbookFormulaController(TgmCustomSpreadSheet* ASpreadSheet)
    : TgmSpreadSheetCustomFormulaController(ASpreadSheet)
{
}

TgmSpreadSheetFormatSettings* TgmSpreadSheetWorkbookFormulaController::FormatSettings() const
{
    return SpreadSheet() ? SpreadSheet()->FormatSettings() : nullptr;
}

TgmSpreadSheetFormula* TgmSpreadSheetWorkbookFormulaController::SetCellFormula(
    TgmSpreadSheetTableView* AView, int ARow, int AColumn, std::unique_ptr<TgmSpreadSheetFormula> AFormula,
    const QSize& ASize)
{
    TgmSpreadSheetFormula* formula = AFormula.get();
    formula->SetAnchor(ARow, AColumn);
    if (!ASize.isEmpty())
        formula->SetArrayFormulaSize(ASize);
    TgmSpreadSheetCell* cell = AView->CreateCell(ARow, AColumn);
    FPending = std::move(AFormula);
    cell->SetAsFormula(formula);
    // A cell that refused the formula (protection) leaves it with us.
    FPending.reset();
    if (formula->IsArrayFormula() && formula->IsInController()) {
        AddArrayFormula(formula);
        MarkDependentsDirty(AView, formula->ArrayFormulaArea());
    }
    return formula;
}

void TgmSpreadSheetWorkbookFormulaController::AutomaticCalculation()
{
    if (NeedsCalculation())
        CalculateChanged();
}

TuiVariant TgmSpreadSheetWorkbookFormulaController::FormulaValue(const TgmSpreadSheetFormula* AFormula) const
{
    return const_cast<TgmSpreadSheetFormula*>(AFormula)->Value();
}

TgmSpreadSheetFormulaErrorCode
TgmSpreadSheetWorkbookFormulaController::FormulaErrorCode(const TgmSpreadSheetFormula* AFormula) const
{
    return AFormula->GetActualErrorCode();
}

QString TgmSpreadSheetWorkbookFormulaController::FormulaText(const TgmSpreadSheetFormula* AFormula) const
{
    return AFormula->AsText();
}

QString TgmSpreadSheetWorkbookFormulaController::FormulaSourceText(const TgmSpreadSheetFormula* AFormula) const
{
    return AFormula->SourceText();
}

bool TgmSpreadSheetWorkbookFormulaController::SetCellFormulaText(TgmSpreadSheetCell& ACell, const QString& AText)
{
    TgmSpreadSheetFormulaParser parser(SpreadSheet());
    return parser.ParseFormula(AText, &ACell);
}

void TgmSpreadSheetWorkbookFormulaController::AssignParsedFormula(TgmSpreadSheetCell& ACell,
                                                                  std::unique_ptr<TgmSpreadSheetFormula> AFormula)
{
    FPending = std::move(AFormula);
    struct TPendingGuard
    {
        std::unique_ptr<TgmSpreadSheetFormula>& Pending;
        ~TPendingGuard() { Pending.reset(); }
    } guard{FPending};
    ACell.SetAsFormula(FPending.get());
}

std::unique_ptr<TgmSpreadSheetAbstractFormulaParser> TgmSpreadSheetWorkbookFormulaController::CreateParser()
{
    return std::make_unique<TgmSpreadSheetFormulaParser>(SpreadSheet());
}

TgmSpreadSheetDefinedNameFormula* TgmSpreadSheetWorkbookFormulaController::DefinedNameFormula(
    TgmSpreadSheetDefinedName* AName)
{
    if (!AName || AName->Reference().isEmpty())
        return nullptr;
    TDefinedNameEntry& entry = FDefinedNameFormulas[AName];
    if (entry.Formula && entry.Reference == AName->Reference() && entry.Scope == AName->Scope())
        return entry.Formula.get();
    // A name being evaluated keeps its formula until it is done.
    if (entry.Formula && entry.Formula->Busy())
        return entry.Formula.get();
    entry.Reference = AName->Reference();
    entry.Scope = AName->Scope();
    entry.Formula = std::make_unique<TgmSpreadSheetDefinedNameFormula>(this, AName);
    TgmSpreadSheetFormulaParser parser(SpreadSheet());
    parser.ParseFormula(EnsureFormulaEqualSign(entry.Reference), entry.Formula.get());
    return entry.Formula.get();
}

void TgmSpreadSheetWorkbookFormulaController::FormulaAssigned(TgmSpreadSheetCell& ACell, TgmSpreadSheetFormula* AFormula)
{
    AFormula->SetCell(&ACell);
    if (AFormula->IsInController()) {
        FormulaReferencesChanged(AFormula);
        return;
    }
    if (FPending.get() == AFormula)
        Add(std::move(FPending));
    else
        Add(std::unique_ptr<TgmSpreadSheetCustomFormula>(AFormula));
}

void TgmSpreadSheetWorkbookFormulaController::FormulaMoved(TgmSpreadSheetFormula* AFormula, TgmSpreadSheetCell& ACell)
{
    AFormula->SetCell(&ACell);
    if (AFormula->IsInController())
        FormulaReferencesChanged(AFormula);
}

void TgmSpreadSheetWorkbookFormulaController::ReleaseFormula(TgmSpreadSheetFormula* AFormula)
{
    AFormula->SetCell(nullptr);
    if (AFormula->IsInController())
        Delete(AFormula);
    else if (FPending.get() != AFormula)
        delete AFormula;
}

TgmSpreadSheetFormula* TgmSpreadSheetWorkbookFormulaController::CloneFormula(const TgmSpreadSheetFormula* AFormula,
                                                                             TgmSpreadSheetCell& ATarget)
{
    std::unique_ptr<TgmSpreadSheetAbstractFormulaParser> parser = CreateParser();
    if (!AFormula || !parser)
        return nullptr;
    auto clone = CreateFormula();
    clone->SetAnchor(AFormula->AnchorRow(), AFormula->AnchorColumn());
    const QString text = AFormula->AsText();
    clone->SetSourceText(text);
    if (!parser->ParseFormula(text, clone.get()))
        return nullptr;
    // At the copy's cell the same tokens name the cells at the same offsets.
    clone->SetAnchor(ATarget.RowIndex(), ATarget.ColumnIndex());
    if (clone->ErrorIndex() == 0)
        clone->SetSourceText(clone->AsText());
    return clone.release();
}

void TgmSpreadSheetWorkbookFormulaController::CellValueChanged(TgmSpreadSheetTableView* AView, int ARow, int AColumn)
{
    CellChanged(AView, ARow, AColumn);
}

int TgmSpreadSheetWorkbookFormulaController::IsPartOfArrayFormula(const TgmSpreadSheetCell* ACell,
                                                                  TgmSpreadSheetFormula** AFormula) const
{
    TgmSpreadSheetCustomFormula* formula = nullptr;
    const int answer = TgmSpreadSheetCustomFormulaController::IsPartOfArrayFormula(ACell->View(), ACell->RowIndex(),
                                                                                   ACell->ColumnIndex(), &formula);
    if (AFormula)
        *AFormula = dynamic_cast<TgmSpreadSheetFormula*>(formula);
    return answer;
}

bool TgmSpreadSheetWorkbookFormulaController::ForEachArrayFormulaArea(
    const TgmSpreadSheetTableView* AView, const std::function<bool(const TRect&)>& AProc) const
{
    bool completed = true;
    EnumArrayFormulas(const_cast<TgmSpreadSheetTableView*>(AView), [&](TgmSpreadSheetCustomFormula* AFormula) {
        completed = AProc(AFormula->ArrayFormulaArea());
        return completed;
    });
    return completed;
}

void TgmSpreadSheetWorkbookFormulaController::FormulaDropped(TgmSpreadSheetCustomFormula* AFormula)
{
    auto* formula = static_cast<TgmSpreadSheetFormula*>(AFormula);
    if (TgmSpreadSheetCell* cell = formula->Cell())
        cell->Clear();
    else
        Delete(AFormula);
}

void gmSpreadSheetInstallFormulaEngine(TgmCustomSpreadSheet& ASpreadSheet)
{
    ASpreadSheet.SetFormulaController(std::make_unique<TgmSpreadSheetWorkbookFormulaController>(&ASpreadSheet));
}
