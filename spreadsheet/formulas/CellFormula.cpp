#include "spreadsheet/formulas/CellFormula.h"

#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/Areas.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Exceptions.h"
#include "spreadsheet/model/FormulaAsTextInfo.h"
#include "spreadsheet/model/Messages.h"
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

void TgmSpreadSheetWorkbookFormulaController::ReadCellFormula(TuiReader& AReader, TgmSpreadSheetCell& ACell,
                                                              TgmSpreadSheetFormulaAsTextInfoList* AFormulas)
{
    if (AFormulas) {
        AFormulas->AddFromStream(&ACell, AReader);
        return;
    }
    TgmSpreadSheetFormulaAsTextInfoList list(SpreadSheet());
    list.AddFromStream(&ACell, AReader);
    ResolveFormulas(list);
}

void TgmSpreadSheetWorkbookFormulaController::WriteCellFormula(TuiWriter& AWriter,
                                                               const TgmSpreadSheetFormula* AFormula) const
{
    TgmSpreadSheetFormulaAsTextInfo info;
    if (AFormula) {
        auto* formula = const_cast<TgmSpreadSheetFormula*>(AFormula);
        info.Formula = formula->AsText();
        info.FormulaResult = formula->ActualValue();
        info.Anchor = formula->Cell() ? QPoint(formula->Cell()->ColumnIndex(), formula->Cell()->RowIndex())
                                      : formula->Anchor();
        info.IsArray = formula->IsArrayFormula();
        if (info.IsArray)
            info.Reference = formula->ArrayFormulaArea();
    }
    info.SaveToStream(AWriter);
}

void TgmSpreadSheetWorkbookFormulaController::ResolveFormulas(TgmSpreadSheetFormulaAsTextInfoList& AList)
{
    TgmSpreadSheetFormulaParser parser(SpreadSheet());
    for (int i = 0; i < AList.Count(); ++i) {
        const TgmSpreadSheetFormulaAsTextInfo& info = AList.Items(i);
        TgmSpreadSheetCell* cell = info.Cell;
        if (!cell || info.Formula.isEmpty())
            continue;
        auto formula = CreateFormula();
        formula->SetCell(cell);
        // A formula kept with its parse error (typed so) comes back the same;
        // only a text that is no formula at all fails the document.
        const bool parsed = parser.ParseFormula(info.Formula, formula.get());
        formula->SetCell(nullptr);
        if (!parsed)
            throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidFormula, {info.Formula}));
        // Text written for the anchor means the same cells seen from here.
        if (!parser.R1C1Reference())
            formula->OffsetReferences(cell->RowIndex() - info.Anchor.y(), cell->ColumnIndex() - info.Anchor.x());
        formula->SetSourceText(formula->AsText());
        const TRect area = gmSpreadSheetValidateArea(info.Reference);
        QSize size(0, 0);
        if (info.IsArray)
            size = QSize(area.Right - area.Left + 1, area.Bottom - area.Top + 1);
        auto* view = static_cast<TgmSpreadSheetTableView*>(cell->View());
        TgmSpreadSheetFormula* placed =
            SetCellFormula(view, cell->RowIndex(), cell->ColumnIndex(), std::move(formula), size);
        if (info.IsShared && placed) {
            // Only the cells the sheet uses: a damaged record cannot make a
            // whole-column area create a million formulas.
            const TRect used = view->Dimensions();
            const TRect shared(std::max(area.Left, used.Left), std::max(area.Top, used.Top),
                               std::min(area.Right, used.Right), std::min(area.Bottom, used.Bottom));
            for (int row = shared.Top; row <= shared.Bottom; ++row)
                for (int column = shared.Left; column <= shared.Right; ++column) {
                    if (row == cell->RowIndex() && column == cell->ColumnIndex())
                        continue;
                    TgmSpreadSheetCell* target = view->CreateCell(row, column);
                    target->SetAsFormula(CloneFormula(placed, *target));
                }
        }
    }
}

TgmSpreadSheetFormula* TgmSpreadSheetWorkbookFormulaController::CloneFormula(const TgmSpreadSheetFormula* AFormula,
                                                                             TgmSpreadSheetCell& ATarget)
{
    std::unique_ptr<TgmSpreadSheetAbstractFormulaParser> parser = CreateParser();
    if (!AFormula || !parser)
        return nullptr;
    auto clone = CreateFormula();
    // Read as the source's cell reads it: references without a sheet stay
    // plain, names resolve in the source's sheet.
    clone->SetCell(AFormula->Cell());
    clone->SetAnchor(AFormula->AnchorRow(), AFormula->AnchorColumn());
    const QString text = AFormula->AsText();
    clone->SetSourceText(text);
    const bool parsed = parser->ParseFormula(text, clone.get());
    clone->SetCell(nullptr);
    if (!parsed)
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
