#include "spreadsheet/formulas/UncalculableTokens.h"

#include "spreadsheet/formulas/FunctionToken.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/formulas/UnknownTokens.h"

namespace {

bool IsExternal(const TgmSpreadSheet3DReferenceCustomLink* ALink)
{
    return dynamic_cast<const TgmSpreadSheet3DReferenceCustomExternalLink*>(ALink) != nullptr;
}

bool IsUncalculable(TgmSpreadSheetFormulaToken* AToken)
{
    if (dynamic_cast<TgmSpreadSheetFormulaUnknownToken*>(AToken))
        return true;
    if (auto* call = dynamic_cast<TgmSpreadSheetFormulaFunctionToken*>(AToken))
        return !call->Information() || !call->Information()->IsValid();
    if (auto* area = dynamic_cast<TgmSpreadSheetFormula3DAreaReferenceToken*>(AToken))
        return IsExternal(area->Link()) || IsExternal(area->Link2());
    if (auto* cell = dynamic_cast<TgmSpreadSheetFormula3DReferenceToken*>(AToken))
        return IsExternal(cell->Link());
    return false;
}

} // namespace

bool gmSpreadSheetHasUncalculableToken(TgmSpreadSheetFormulaToken* AChain)
{
    // Every formula of a document is asked while it is placed: the tree is
    // walked along its links, depth first, without a work list to allocate.
    TgmSpreadSheetFormulaToken* const top = AChain ? AChain->Parent() : nullptr;
    TgmSpreadSheetFormulaToken* token = AChain;
    while (token) {
        if (IsUncalculable(token))
            return true;
        if (token->FirstChild()) {
            token = token->FirstChild();
            continue;
        }
        while (!token->Next()) {
            token = token->Parent();
            if (token == top)
                return false;
        }
        token = token->Next();
    }
    return false;
}
