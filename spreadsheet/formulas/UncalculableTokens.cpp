#include "spreadsheet/formulas/UncalculableTokens.h"

#include "spreadsheet/formulas/FormulaToken.h"

bool gmSpreadSheetHasUncalculableToken(TgmSpreadSheetFormulaToken* AChain)
{
    // Every formula of a document is asked while it is placed: the tree is
    // walked along its links, depth first, without a work list to allocate.
    TgmSpreadSheetFormulaToken* const top = AChain ? AChain->Parent() : nullptr;
    TgmSpreadSheetFormulaToken* token = AChain;
    while (token) {
        if (!token->CanCalculate())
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
