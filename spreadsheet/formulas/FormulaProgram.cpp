#include "spreadsheet/formulas/FormulaProgram.h"

#include "platform/MathUtils.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/CustomFormulaController.h"
#include "spreadsheet/formulas/OperationToken.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/model/base/Areas.h"

#include <typeinfo>

TgmSpreadSheetFormulaProgram::~TgmSpreadSheetFormulaProgram()
{
    TgmSpreadSheetFormulaToken::DestroyTokens(FPrototype);
}

TgmSpreadSheetFormulaProgram* TgmSpreadSheetFormulaProgram::Compile(const TgmSpreadSheetFormulaToken* AChain,
                                                                    int AAnchorRow, int AAnchorColumn)
{
    if (!AChain)
        return nullptr;
    // The plain evaluation's stack bounds the chain's operands; a longer
    // chain is no column of copies worth a program.
    int length = 0;
    int cells = 0;
    for (const TgmSpreadSheetFormulaToken* token = AChain; token; token = token->Next()) {
        if (token->HasChildren() || ++length > TgmSpreadSheetPlainValues::Capacity * 2)
            return nullptr;
        if (typeid(*token) == typeid(TgmSpreadSheetFormulaReferenceToken)) {
            const auto* reference = static_cast<const TgmSpreadSheetFormulaReferenceToken*>(token);
            if (reference->IsError() || reference->Row().IsAllItems() || reference->Column().IsAllItems())
                return nullptr;
            ++cells;
        } else if (typeid(*token) == typeid(TgmSpreadSheetFormulaOperationToken)) {
            // Only what the plain evaluation calculates: the comparisons and
            // the text and reference operators need the tree.
            switch (static_cast<const TgmSpreadSheetFormulaOperationToken*>(token)->Operation()) {
            case opAdd:
            case opSub:
            case opMul:
            case opDiv:
            case opPower:
            case opUplus:
            case opUminus:
            case opPercent:
                break;
            default:
                return nullptr;
            }
        } else if (typeid(*token) != typeid(TgmSpreadSheetFormulaIntegerValueToken) &&
                   typeid(*token) != typeid(TgmSpreadSheetFormulaFloatValueToken)) {
            return nullptr;
        }
    }
    if (cells == 0)
        return nullptr;
    TgmSpreadSheetFormulaToken* prototype = TgmSpreadSheetFormulaToken::CopyTokens(AChain, AAnchorRow, AAnchorColumn);
    if (!prototype)
        return nullptr;
    auto* program = new TgmSpreadSheetFormulaProgram();
    program->FPrototype = prototype;
    program->FSteps.reserve(size_t(length));
    for (TgmSpreadSheetFormulaToken* token = prototype; token; token = token->Next()) {
        TStep step{token, {}, {}, false};
        if (typeid(*token) == typeid(TgmSpreadSheetFormulaReferenceToken)) {
            const auto* reference = static_cast<const TgmSpreadSheetFormulaReferenceToken*>(token);
            step.Row = reference->Row();
            step.Column = reference->Column();
            step.IsCell = true;
        }
        program->FSteps.push_back(step);
    }
    if (!program->FitsAt(AAnchorRow, AAnchorColumn)) {
        delete program;
        return nullptr;
    }
    return program;
}

bool TgmSpreadSheetFormulaProgram::FitsAt(int ARow, int AColumn) const
{
    for (const TStep& step : FSteps)
        if (step.IsCell) {
            const QPoint target = Target(step, ARow, AColumn);
            if (!gmInRange(target.y(), 0, gmSpreadSheetMaxRowIndex) ||
                !gmInRange(target.x(), 0, gmSpreadSheetMaxColumnIndex))
                return false;
        }
    return true;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaProgram::MakeTokens(int ARow, int AColumn) const
{
    return TgmSpreadSheetFormulaToken::CopyTokens(FPrototype, ARow, AColumn);
}

bool TgmSpreadSheetFormulaProgram::CalculatePlain(TgmSpreadSheetCustomFormula& AFormula,
                                                  TgmSpreadSheetCustomFormulaController& AController,
                                                  TgmSpreadSheetPlainValues& AValues) const
{
    const int row = AFormula.AnchorRow();
    const int column = AFormula.AnchorColumn();
    TgmSpreadSheetCustomView* view = nullptr;
    bool hasView = false;
    for (const TStep& step : FSteps) {
        if (!step.IsCell) {
            // Numbers and operators read nothing of their owner.
            if (!step.Token->CalculatePlain(AValues))
                return false;
            continue;
        }
        if (!hasView) {
            view = AFormula.View();
            hasView = true;
        }
        const QPoint target = Target(step, row, column);
        double value = 0;
        bool integer = false;
        if (!AController.GetPlainCellNumber(view, target.y(), target.x(), value, integer) ||
            !AValues.Push(value, integer))
            return false;
    }
    return true;
}

void TgmSpreadSheetFormulaProgram::EnumReferences(int AAnchorRow, int AAnchorColumn,
                                                  const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc) const
{
    for (const TStep& step : FSteps)
        if (step.IsCell) {
            const QPoint target = Target(step, AAnchorRow, AAnchorColumn);
            if (target.x() < 0 || target.y() < 0)
                continue;
            AProc(gmSpreadSheetValidateArea(TRect(target.x(), target.y(), target.x(), target.y())), nullptr,
                  step.Token);
        }
}

bool TgmSpreadSheetFormulaProgram::KeepsShape(const QPoint& AAnchor, TgmSpreadSheetCustomView* ASheet,
                                              TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                              TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                              const QPoint& ATargetOrigin) const
{
    // Every reference reads the formula's own sheet: cells of another one
    // move nothing of it.
    if (ASheet != AView)
        return true;
    auto inside = [](const QPoint& ACell, const TRect& AArea) {
        return gmInRange(ACell.x(), AArea.Left, AArea.Right) && gmInRange(ACell.y(), AArea.Top, AArea.Bottom);
    };
    // Cells in the band (deleted, inserted before, moved) and cells a move
    // covers take the tree's own rules.
    const TRect destination(ATargetOrigin.x(), ATargetOrigin.y(), ATargetOrigin.x() + AArea.Right - AArea.Left,
                            ATargetOrigin.y() + AArea.Bottom - AArea.Top);
    auto touched = [&](const QPoint& ACell) {
        return inside(ACell, AArea) || (AMode == urmMove && inside(ACell, destination));
    };
    if (touched(AAnchor))
        return false;
    const QPoint anchor = gmSpreadSheetShiftedCell(AAnchor, AArea, AMode, ATargetOrigin);
    for (const TStep& step : FSteps) {
        if (!step.IsCell)
            continue;
        const QPoint target = Target(step, AAnchor.y(), AAnchor.x());
        if (touched(target))
            return false;
        const QPoint moved = gmSpreadSheetShiftedCell(target, AArea, AMode, ATargetOrigin);
        // A relative coordinate keeps its offset when it moves as far as the
        // anchor does; an absolute one when it does not move.
        const bool rowKept = step.Row.IsAbsolute() ? moved.y() == target.y()
                                                   : moved.y() - anchor.y() == target.y() - AAnchor.y();
        const bool columnKept = step.Column.IsAbsolute() ? moved.x() == target.x()
                                                         : moved.x() - anchor.x() == target.x() - AAnchor.x();
        if (!rowKept || !columnKept)
            return false;
    }
    return true;
}
