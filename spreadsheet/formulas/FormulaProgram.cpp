#include "spreadsheet/formulas/FormulaProgram.h"

#include "platform/MathUtils.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/CustomFormulaController.h"
#include "spreadsheet/formulas/DefinedNameToken.h"
#include "spreadsheet/formulas/FunctionInfo.h"
#include "spreadsheet/formulas/FunctionToken.h"
#include "spreadsheet/formulas/OperationToken.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/formulas/UncalculableTokens.h"
#include "spreadsheet/formulas/UnknownTokens.h"
#include "spreadsheet/model/base/Areas.h"

#include <algorithm>
#include <cmath>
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
    if (TgmSpreadSheetFormulaProgram* program = CompilePlain(AChain, AAnchorRow, AAnchorColumn))
        return program;
    return CompileTree(AChain, AAnchorRow, AAnchorColumn);
}

namespace {

// The file number of SUM.
constexpr quint16 SumFunctionNumber = 4;

// The area of a call of SUM whose one argument is one area of the
// formula's sheet (SUM($A$1:A7)), which the sum answers from the blocks'
// totals where it can; nil for any other token.
const TgmSpreadSheetFormulaAreaReferenceToken* LoneSummedArea(const TgmSpreadSheetFormulaToken& AToken)
{
    if (typeid(AToken) != typeid(TgmSpreadSheetFormulaFunctionToken))
        return nullptr;
    const TgmSpreadSheetFunctionInfo* info = AToken.CalledFunction();
    if (!info || !info->Proc || info->Token != SumFunctionNumber || info->ResultKind == frkValue)
        return nullptr;
    const TgmSpreadSheetFormulaToken* holder = AToken.FirstChild();
    const TgmSpreadSheetFormulaToken* area = holder && !holder->Next() ? holder->FirstChild() : nullptr;
    if (!area || area->Next() || typeid(*area) != typeid(TgmSpreadSheetFormulaAreaReferenceToken))
        return nullptr;
    // The flags only: where the area lands depends on the anchor of the
    // formula it is read for.
    const auto* reference = static_cast<const TgmSpreadSheetFormulaAreaReferenceToken*>(area);
    const bool error = reference->Row().IsError() || reference->Column().IsError() || reference->Row2().IsError() ||
                       reference->Column2().IsError();
    return error ? nullptr : reference;
}

} // namespace

TgmSpreadSheetFormulaProgram* TgmSpreadSheetFormulaProgram::CompilePlain(const TgmSpreadSheetFormulaToken* AChain,
                                                                         int AAnchorRow, int AAnchorColumn)
{
    // The plain evaluation's stack bounds the chain's operands; a longer
    // chain is no column of copies worth a program.
    int length = 0;
    int cells = 0;
    for (const TgmSpreadSheetFormulaToken* token = AChain; token; token = token->Next()) {
        const bool sum = LoneSummedArea(*token) != nullptr;
        if ((!sum && token->HasChildren()) || ++length > TgmSpreadSheetPlainValues::Capacity * 2)
            return nullptr;
        if (sum) {
            ++cells;
        } else if (typeid(*token) == typeid(TgmSpreadSheetFormulaReferenceToken)) {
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
    TgmSpreadSheetFormulaProgram* program = WithPrototype(AChain, AAnchorRow, AAnchorColumn);
    if (!program)
        return nullptr;
    program->FSteps.reserve(size_t(length));
    for (TgmSpreadSheetFormulaToken* token = program->FPrototype; token; token = token->Next()) {
        TStep step{token, {}, {}, {}, {}, skToken};
        if (const TgmSpreadSheetFormulaAreaReferenceToken* area = LoneSummedArea(*token)) {
            step.Row = area->Row();
            step.Column = area->Column();
            step.Row2 = area->Row2();
            step.Column2 = area->Column2();
            step.Kind = skAreaSum;
        } else if (typeid(*token) == typeid(TgmSpreadSheetFormulaReferenceToken)) {
            const auto* reference = static_cast<const TgmSpreadSheetFormulaReferenceToken*>(token);
            step.Row = reference->Row();
            step.Column = reference->Column();
            step.Kind = skCell;
        }
        program->FSteps.push_back(step);
    }
    return Finished(program, AAnchorRow, AAnchorColumn);
}

TgmSpreadSheetFormulaProgram* TgmSpreadSheetFormulaProgram::WithPrototype(const TgmSpreadSheetFormulaToken* AChain,
                                                                          int AAnchorRow, int AAnchorColumn)
{
    TgmSpreadSheetFormulaToken* prototype = TgmSpreadSheetFormulaToken::CopyTokens(AChain, AAnchorRow, AAnchorColumn);
    if (!prototype)
        return nullptr;
    auto* program = new TgmSpreadSheetFormulaProgram();
    program->FPrototype = prototype;
    return program;
}

TgmSpreadSheetFormulaProgram* TgmSpreadSheetFormulaProgram::Finished(TgmSpreadSheetFormulaProgram* AProgram,
                                                                     int AAnchorRow, int AAnchorColumn)
{
    AProgram->CollectReads();
    if (!AProgram->FitsAt(AAnchorRow, AAnchorColumn)) {
        delete AProgram;
        return nullptr;
    }
    AProgram->FLendable = AProgram->IsLendable();
    return AProgram;
}

bool TgmSpreadSheetFormulaProgram::IsLendable() const
{
    // A function evaluated element by element (given an array constant, or
    // inside an argument another function reads as a whole array) takes
    // its argument holders out of the tree while it runs: a copy made
    // meanwhile (the text of a formula of the program, a formula of it met
    // on the way) would miss them. A call that is no argument of another
    // call and has no array constant never does.
    return gmSpreadSheetForEachToken(FPrototype, [](TgmSpreadSheetFormulaToken* AToken) {
        if (typeid(*AToken) == typeid(TgmSpreadSheetFormulaArrayToken))
            return false;
        if (typeid(*AToken) != typeid(TgmSpreadSheetFormulaFunctionToken))
            return true;
        for (const TgmSpreadSheetFormulaToken* parent = AToken->Parent(); parent; parent = parent->Parent())
            if (typeid(*parent) == typeid(TgmSpreadSheetFormulaFunctionToken))
                return false;
        return true;
    });
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaProgram::LendPrototype(TgmSpreadSheetCustomFormula& AFormula) const
{
    if (!FLendable || FLent)
        return nullptr;
    FLent = true;
    FPrototype->SetOwner(&AFormula);
    return FPrototype;
}

void TgmSpreadSheetFormulaProgram::ReturnPrototype() const
{
    // The calls' results are cached for the running recalculation of their
    // formula: the next formula to borrow the tokens reads other cells. A
    // name's size is worked out again, as a tree made for the evaluation
    // would: its definition may have changed.
    for (TgmSpreadSheetFormulaToken* token = FPrototype; token; token = token->Next())
        token->ClearCachedResult();
    for (TgmSpreadSheetFormulaDefinedNameToken* name : FNames)
        name->ResetDimension();
    FPrototype->SetOwner(nullptr);
    FLent = false;
}

namespace {

// The token classes a shared tree may hold: their copies depend on nothing
// but the anchor they are copied to.
bool MayShareToken(const TgmSpreadSheetFormulaToken& AToken)
{
    const std::type_info& type = typeid(AToken);
    if (type == typeid(TgmSpreadSheetFormulaReferenceToken) || type == typeid(TgmSpreadSheetFormulaAreaReferenceToken))
        return !static_cast<const TgmSpreadSheetFormulaReferenceToken&>(AToken).IsError();
    if (type == typeid(TgmSpreadSheetFormulaFunctionToken))
        return AToken.CalledFunction() && !AToken.IsVolatile();
    if (type == typeid(TgmSpreadSheetFormulaDefinedNameToken)) {
        // A name of another sheet's scope follows that sheet; one the
        // workbook lacks is read again when names change.
        const auto& name = static_cast<const TgmSpreadSheetFormulaDefinedNameToken&>(AToken);
        return !name.Link() && name.DefinedNames() && name.DefinedName();
    }
    return type == typeid(TgmSpreadSheetFormulaToken) || type == typeid(TgmSpreadSheetFormulaOperationToken) ||
           type == typeid(TgmSpreadSheetFormulaIntegerValueToken) ||
           type == typeid(TgmSpreadSheetFormulaFloatValueToken) ||
           type == typeid(TgmSpreadSheetFormulaStringValueToken) ||
           type == typeid(TgmSpreadSheetFormulaTextValueToken) ||
           type == typeid(TgmSpreadSheetFormulaBooleanValueToken) ||
           type == typeid(TgmSpreadSheetFormulaErrorValueToken) || type == typeid(TgmSpreadSheetFormulaNullToken) ||
           type == typeid(TgmSpreadSheetFormulaParenthesesToken) || type == typeid(TgmSpreadSheetListToken) ||
           type == typeid(TgmSpreadSheetFormulaAreaListToken) || type == typeid(TgmSpreadSheetFormulaArrayToken) ||
           type == typeid(TgmSpreadSheetFormulaArrayRowSeparator);
}

} // namespace

TgmSpreadSheetFormulaProgram* TgmSpreadSheetFormulaProgram::CompileTree(const TgmSpreadSheetFormulaToken* AChain,
                                                                        int AAnchorRow, int AAnchorColumn)
{
    auto* chain = const_cast<TgmSpreadSheetFormulaToken*>(AChain);
    int tokens = 0;
    const bool shareable = gmSpreadSheetForEachToken(chain, [&tokens](TgmSpreadSheetFormulaToken* AToken) {
        return ++tokens <= gmSpreadSheetFormulaMaxChainLength * 4 && MayShareToken(*AToken);
    });
    if (!shareable || gmSpreadSheetHasUncalculableToken(chain))
        return nullptr;
    TgmSpreadSheetFormulaProgram* program = WithPrototype(AChain, AAnchorRow, AAnchorColumn);
    return program ? Finished(program, AAnchorRow, AAnchorColumn) : nullptr;
}

void TgmSpreadSheetFormulaProgram::CollectReads()
{
    FReads.clear();
    FNames.clear();
    gmSpreadSheetForEachToken(FPrototype, [this](TgmSpreadSheetFormulaToken* AToken) {
        const std::type_info& type = typeid(*AToken);
        if (type == typeid(TgmSpreadSheetFormulaDefinedNameToken))
            FNames.push_back(static_cast<TgmSpreadSheetFormulaDefinedNameToken*>(AToken));
        if (type == typeid(TgmSpreadSheetFormulaAreaReferenceToken)) {
            const auto* area = static_cast<const TgmSpreadSheetFormulaAreaReferenceToken*>(AToken);
            FReads.push_back({area->Row(), area->Column(), area->Row2(), area->Column2(), AToken, true});
        } else if (type == typeid(TgmSpreadSheetFormulaReferenceToken)) {
            const auto* cell = static_cast<const TgmSpreadSheetFormulaReferenceToken*>(AToken);
            FReads.push_back({cell->Row(), cell->Column(), cell->Row(), cell->Column(), AToken, false});
        }
        return true;
    });
    FReads.shrink_to_fit();
    FNames.shrink_to_fit();
    // A relative coordinate stays on the sheet for the anchors from minus
    // its offset to the last index less it; an absolute one for every
    // anchor or none.
    qint64 top = 0, bottom = gmSpreadSheetMaxRowIndex, left = 0, right = gmSpreadSheetMaxColumnIndex;
    auto narrow = [](const TgmSpreadSheetReference& AReference, qint64 AMax, qint64& AFirst, qint64& ALast) {
        if (AReference.IsAllItems())
            return;
        const qint64 offset = AReference.GetOffset();
        if (AReference.IsError() || (AReference.IsAbsolute() && !gmInRange(offset, qint64(0), AMax))) {
            ALast = -1;
        } else if (!AReference.IsAbsolute()) {
            AFirst = std::max(AFirst, -offset);
            ALast = std::min(ALast, AMax - offset);
        }
    };
    for (const TRead& read : FReads) {
        narrow(read.Row, gmSpreadSheetMaxRowIndex, top, bottom);
        narrow(read.Row2, gmSpreadSheetMaxRowIndex, top, bottom);
        narrow(read.Column, gmSpreadSheetMaxColumnIndex, left, right);
        narrow(read.Column2, gmSpreadSheetMaxColumnIndex, left, right);
    }
    if (top > bottom || left > right) {
        FFitTop = FFitLeft = 0;
        FFitBottom = FFitRight = -1;
    } else {
        FFitTop = int(top);
        FFitBottom = int(bottom);
        FFitLeft = int(left);
        FFitRight = int(right);
    }
}

bool TgmSpreadSheetFormulaProgram::TRead::AreaAt(int AAnchorRow, int AAnchorColumn, TRect& AArea) const
{
    // As the reference tokens extract their rectangles.
    const int row = Row.ActualValue(AAnchorRow);
    const int column = Column.ActualValue(AAnchorColumn);
    const int row2 = Row2.ActualValue(AAnchorRow);
    const int column2 = Column2.ActualValue(AAnchorColumn);
    AArea = TRect(std::min(column, column2), std::min(row, row2), std::max(column, column2), std::max(row, row2));
    if (Column.IsAllItems() || Column2.IsAllItems())
        AArea.Left = 0;
    if (Row.IsAllItems() || Row2.IsAllItems())
        AArea.Top = 0;
    return AArea.Left >= 0 && AArea.Top >= 0 && AArea.Right >= 0 && AArea.Bottom >= 0;
}

bool TgmSpreadSheetFormulaProgram::FitsAt(int ARow, int AColumn) const
{
    return ARow >= FFitTop && ARow <= FFitBottom && AColumn >= FFitLeft && AColumn <= FFitRight;
}

bool TgmSpreadSheetFormulaProgram::FitsAtByReads(int ARow, int AColumn) const
{
    auto fits = [](const TgmSpreadSheetReference& AReference, int AOrigin, int AMax) {
        return AReference.IsAllItems() || gmInRange(AReference.ActualValue(AOrigin), 0, AMax);
    };
    for (const TRead& read : FReads)
        if (!fits(read.Row, ARow, gmSpreadSheetMaxRowIndex) || !fits(read.Row2, ARow, gmSpreadSheetMaxRowIndex) ||
            !fits(read.Column, AColumn, gmSpreadSheetMaxColumnIndex) ||
            !fits(read.Column2, AColumn, gmSpreadSheetMaxColumnIndex))
            return false;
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
    if (FSteps.empty())
        return false;
    const int row = AFormula.AnchorRow();
    const int column = AFormula.AnchorColumn();
    TgmSpreadSheetCustomView* view = nullptr;
    bool hasView = false;
    for (const TStep& step : FSteps) {
        if (step.Kind == skToken) {
            // Numbers and operators read nothing of their owner.
            if (!step.Token->CalculatePlain(AValues))
                return false;
            continue;
        }
        if (!hasView) {
            view = AFormula.View();
            hasView = true;
        }
        if (step.Kind == skAreaSum) {
            // What the call gives when the blocks' totals answer it (an area
            // holding no formula, of numbers the totals add exactly): the
            // sum as a double. Anything else takes the call itself.
            int top = 0, bottom = 0, left = 0, right = 0;
            long double sum = 0;
            int count = 0;
            const int lastColumn = gmSpreadSheetMaxColumnIndex;
            if (!gmSpreadSheetResolveSpan(step.Row, step.Row2, row, gmSpreadSheetMaxRowIndex, top, bottom) ||
                !gmSpreadSheetResolveSpan(step.Column, step.Column2, column, lastColumn, left, right) ||
                !AController.TrySumArea(view, TRect(left, top, right, bottom), sum, count))
                return false;
            const double value = double(sum);
            if (!std::isfinite(value) || !AValues.Push(value, false))
                return false;
            continue;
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
    for (const TRead& read : FReads) {
        TRect area;
        if (read.AreaAt(AAnchorRow, AAnchorColumn, area))
            AProc(gmSpreadSheetValidateArea(area), nullptr, read.Token);
    }
}

void TgmSpreadSheetFormulaProgram::ForEachName(
    TgmSpreadSheetCustomFormula& AFormula,
    const std::function<void(TgmSpreadSheetFormulaDefinedNameToken& AName)>& AProc) const
{
    // A copy rather than the prototype's token: the prototype may be lent
    // to another formula of the program right now.
    for (const TgmSpreadSheetFormulaDefinedNameToken* name : FNames) {
        TgmSpreadSheetFormulaToken* copy = name->CopyToken(0, 0);
        TuiScopeExit free([&copy] { TgmSpreadSheetFormulaToken::DestroyTokens(copy); });
        copy->SetOwnerOfTree(&AFormula);
        AProc(static_cast<TgmSpreadSheetFormulaDefinedNameToken&>(*copy));
    }
}

void TgmSpreadSheetFormulaProgram::EnumNameReferences(TgmSpreadSheetCustomFormula& AFormula,
                                                      const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc) const
{
    ForEachName(AFormula, [&AProc](TgmSpreadSheetFormulaDefinedNameToken& AName) { AName.EnumReferences(AProc, true); });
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
    const QPoint anchorShift = anchor - AAnchor;
    for (const TRead& read : FReads) {
        // A whole row or column grows and shrinks with the band: the tree
        // knows how.
        if (read.Row.IsAllItems() || read.Row2.IsAllItems() || read.Column.IsAllItems() ||
            read.Column2.IsAllItems())
            return false;
        TRect area;
        if (!read.AreaAt(AAnchor.y(), AAnchor.x(), area))
            return false;
        // An area reaching into the band (or the cells a move covers) grows,
        // shrinks or follows them: the tree's rules.
        if (read.IsArea) {
            auto overlaps = [&area](const TRect& ABand) {
                return std::max(area.Left, ABand.Left) <= std::min(area.Right, ABand.Right) &&
                       std::max(area.Top, ABand.Top) <= std::min(area.Bottom, ABand.Bottom);
            };
            if (overlaps(AArea) || (AMode == urmMove && overlaps(destination)))
                return false;
        }
        // Every corner moves as far as each other (the area keeps its size),
        // and that is as far as the anchor for a relative coordinate, not at
        // all for an absolute one.
        const QPoint corners[] = {QPoint(area.Left, area.Top), QPoint(area.Right, area.Top),
                                  QPoint(area.Left, area.Bottom), QPoint(area.Right, area.Bottom)};
        const int cornerCount = read.IsArea ? 4 : 1;
        QPoint shift;
        for (int i = 0; i < cornerCount; ++i) {
            if (touched(corners[i]))
                return false;
            const QPoint moved = gmSpreadSheetShiftedCell(corners[i], AArea, AMode, ATargetOrigin) - corners[i];
            if (i == 0)
                shift = moved;
            else if (moved != shift)
                return false;
        }
        auto kept = [](const TgmSpreadSheetReference& AReference, int AShift, int AAnchorShift) {
            return AShift == (AReference.IsAbsolute() ? 0 : AAnchorShift);
        };
        if (!kept(read.Row, shift.y(), anchorShift.y()) || !kept(read.Row2, shift.y(), anchorShift.y()) ||
            !kept(read.Column, shift.x(), anchorShift.x()) || !kept(read.Column2, shift.x(), anchorShift.x()))
            return false;
    }
    return true;
}
