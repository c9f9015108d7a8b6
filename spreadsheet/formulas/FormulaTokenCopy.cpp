/*
 * Duplicates a parsed token tree in two layers: one routine clones a single token by its exact
 * runtime class, and the other walks the chains and rebuilds the links. The walk keeps a work list
 * of child chains, each paired with the copy that will adopt it, so the order in which chains are
 * taken off does not affect the result. Function tokens are gathered on the way and finished last,
 * because their parameter setup needs the arguments in place. A token of a class not listed here
 * makes the whole copy fail, and nothing partial is handed out.
 */
#include "spreadsheet/formulas/FormulaTokenCopy.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/DefinedNameToken.h"
#include "spreadsheet/formulas/OperationToken.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/formulas/UnknownTokens.h"
#include "spreadsheet/functions/FunctionToken.h"

#include <typeinfo>
#include <vector>

namespace {

// Each copied token gets its own clone, because a unique_ptr cannot be shared with the source
// token. A null link stays null.
std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> CopyLink(const TgmSpreadSheet3DReferenceCustomLink* ALink)
{
    return ALink ? ALink->Clone() : nullptr;
}

// One token without its children; nil for a class that is not copied. The
// class is matched exactly: a subclass must never come back as its base.
TgmSpreadSheetFormulaToken* CopyToken(const TgmSpreadSheetFormulaToken* AToken)
{
    // AToken must not be null: typeid of a dereferenced null polymorphic pointer throws. An exact
    // match is also what makes the static_cast in each branch valid. A new token class needs its
    // own branch here, otherwise every formula containing it fails to copy.
    const std::type_info& type = typeid(*AToken);
    TgmSpreadSheetFormulaToken* copy = nullptr;
    if (type == typeid(TgmSpreadSheetFormulaReferenceToken)) {
        auto* source = static_cast<const TgmSpreadSheetFormulaReferenceToken*>(AToken);
        // Coordinates go over just as the source reports them; no target cell enters into it.
        copy = new TgmSpreadSheetFormulaReferenceToken(source->Row(), source->Column());
    } else if (type == typeid(TgmSpreadSheetFormulaAreaReferenceToken)) {
        auto* source = static_cast<const TgmSpreadSheetFormulaAreaReferenceToken*>(AToken);
        copy = new TgmSpreadSheetFormulaAreaReferenceToken(source->Row(), source->Column(), source->Row2(),
                                                           source->Column2());
    } else if (type == typeid(TgmSpreadSheetFormula3DReferenceToken)) {
        auto* source = static_cast<const TgmSpreadSheetFormula3DReferenceToken*>(AToken);
        copy = new TgmSpreadSheetFormula3DReferenceToken(CopyLink(source->Link()), source->Row(), source->Column());
    } else if (type == typeid(TgmSpreadSheetFormula3DAreaReferenceToken)) {
        auto* source = static_cast<const TgmSpreadSheetFormula3DAreaReferenceToken*>(AToken);
        // The two corners carry separate links, so each is cloned on its own and either may be
        // null.
        copy = new TgmSpreadSheetFormula3DAreaReferenceToken(CopyLink(source->Link()), CopyLink(source->Link2()),
                                                             source->Row(), source->Column(), source->Row2(),
                                                             source->Column2());
    } else if (type == typeid(TgmSpreadSheetFormulaOperationToken)) {
        // Only the operation is needed: its operands are earlier siblings in the postfix chain,
        // which the caller copies in the same order.
        copy = new TgmSpreadSheetFormulaOperationToken(
            static_cast<const TgmSpreadSheetFormulaOperationToken*>(AToken)->Operation());
    } else if (type == typeid(TgmSpreadSheetFormulaFunctionToken)) {
        copy = new TgmSpreadSheetFormulaFunctionToken(
            static_cast<const TgmSpreadSheetFormulaFunctionToken*>(AToken)->Information());
    } else if (type == typeid(TgmSpreadSheetFormulaToken)) {
        // The base class can be tested in the middle of the list only because the match is exact;
        // a dynamic_cast here would also catch every derived token tested below.
        copy = new TgmSpreadSheetFormulaToken(); // an argument holder
    } else if (type == typeid(TgmSpreadSheetListToken)) {
        copy = new TgmSpreadSheetListToken();
    } else if (type == typeid(TgmSpreadSheetFormulaAreaListToken)) {
        copy = new TgmSpreadSheetFormulaAreaListToken();
    } else if (type == typeid(TgmSpreadSheetFormulaParenthesesToken)) {
        copy = new TgmSpreadSheetFormulaParenthesesToken();
    } else if (type == typeid(TgmSpreadSheetFormulaNullToken)) {
        copy = new TgmSpreadSheetFormulaNullToken();
    } else if (type == typeid(TgmSpreadSheetFormulaIntegerValueToken)) {
        copy = new TgmSpreadSheetFormulaIntegerValueToken(
            static_cast<const TgmSpreadSheetFormulaIntegerValueToken*>(AToken)->Value());
    } else if (type == typeid(TgmSpreadSheetFormulaFloatValueToken)) {
        copy = new TgmSpreadSheetFormulaFloatValueToken(
            static_cast<const TgmSpreadSheetFormulaFloatValueToken*>(AToken)->Value());
    } else if (type == typeid(TgmSpreadSheetFormulaDateTimeValueToken)) {
        copy = new TgmSpreadSheetFormulaDateTimeValueToken(
            static_cast<const TgmSpreadSheetFormulaDateTimeValueToken*>(AToken)->Value());
    } else if (type == typeid(TgmSpreadSheetFormulaCurrencyValueToken)) {
        copy = new TgmSpreadSheetFormulaCurrencyValueToken(
            static_cast<const TgmSpreadSheetFormulaCurrencyValueToken*>(AToken)->Value());
    } else if (type == typeid(TgmSpreadSheetFormulaBooleanValueToken)) {
        copy = new TgmSpreadSheetFormulaBooleanValueToken(
            static_cast<const TgmSpreadSheetFormulaBooleanValueToken*>(AToken)->Value());
    } else if (type == typeid(TgmSpreadSheetFormulaStringValueToken)) {
        copy = new TgmSpreadSheetFormulaStringValueToken(
            static_cast<const TgmSpreadSheetFormulaStringValueToken*>(AToken)->Value());
    } else if (type == typeid(TgmSpreadSheetFormulaTextValueToken)) {
        copy = new TgmSpreadSheetFormulaTextValueToken(
            static_cast<const TgmSpreadSheetFormulaTextValueToken*>(AToken)->Value());
    } else if (type == typeid(TgmSpreadSheetFormulaErrorValueToken)) {
        copy = new TgmSpreadSheetFormulaErrorValueToken(
            static_cast<const TgmSpreadSheetFormulaErrorValueToken*>(AToken)->ErrorCode());
    } else if (type == typeid(TgmSpreadSheetFormulaDefinedNameToken)) {
        auto* source = static_cast<const TgmSpreadSheetFormulaDefinedNameToken*>(AToken);
        copy = new TgmSpreadSheetFormulaDefinedNameToken(source->Value(), CopyLink(source->Link()),
                                                         source->DefinedNames());
    } else if (type == typeid(TgmSpreadSheetFormulaUnknownNameToken)) {
        auto* source = static_cast<const TgmSpreadSheetFormulaUnknownNameToken*>(AToken);
        copy = new TgmSpreadSheetFormulaUnknownNameToken(source->Name(), CopyLink(source->Link()));
    } else if (type == typeid(TgmSpreadSheetFormulaUnknownFunctionToken)) {
        auto* source = static_cast<const TgmSpreadSheetFormulaUnknownFunctionToken*>(AToken);
        copy = new TgmSpreadSheetFormulaUnknownFunctionToken(source->Name(), CopyLink(source->Link()));
    }
    // Children, links and owner are not set here. The source range was already clamped to 16 bits
    // when first stored, so it goes over unchanged.
    if (copy)
        copy->SetSourceRange(AToken->SourceStart(), AToken->SourceFinish());
    return copy;
}

} // namespace

// Copies the chain with all its descendants and leaves the source untouched. The caller owns the
// result and has to set its owner formula. Nil means either an empty chain or a token that could
// not be copied, so a caller that must tell them apart checks AChain first.
TgmSpreadSheetFormulaToken* gmSpreadSheetCopyTokens(const TgmSpreadSheetFormulaToken* AChain)
{
    // Chains still to copy and the copy that takes them as children (nil:
    // the top chain). A work list: nesting never recurses.
    struct TPending
    {
        const TgmSpreadSheetFormulaToken* Source;
        TgmSpreadSheetFormulaToken* Parent;
    };
    // For SUM(A1,B1+C1) the top chain holds one token, its child chain two argument holders, and
    // their chains A1 and then B1, C1, +. That makes four chains and seven copies, with the second
    // argument's chain taken before the first's.
    std::vector<TPending> pending;
    std::vector<TgmSpreadSheetFormulaFunctionToken*> functions;
    if (AChain)
        pending.push_back({AChain, nullptr});
    TgmSpreadSheetFormulaToken* first = nullptr;
    TgmSpreadSheetFormulaToken* last = nullptr;
    while (!pending.empty()) {
        // Taken by value, since pop_back destroys the entry and a later push_back may move the
        // storage.
        const TPending item = pending.back();
        pending.pop_back();
        for (const TgmSpreadSheetFormulaToken* token = item.Source; token; token = token->Next()) {
            TgmSpreadSheetFormulaToken* copy = CopyToken(token);
            if (!copy) {
                // Every copy made so far hangs under first, as a top-level sibling or a
                // descendant, so freeing that one chain releases them all.
                TgmSpreadSheetFormulaToken::DestroyTokens(first);
                return nullptr;
            }
            // The copy is attached before its own children are looked at, which keeps it reachable
            // from first if a later token fails. Appending in source order preserves argument and
            // postfix order.
            if (item.Parent) {
                TgmSpreadSheetFormulaToken::AddChild(item.Parent, copy);
            } else {
                if (!first)
                    first = copy;
                else
                    TgmSpreadSheetFormulaToken::Add(last, copy);
                // Tracked for the top chain only, so the next sibling is linked without walking
                // the chain.
                last = copy;
            }
            if (token->HasChildren())
                pending.push_back({token->FirstChild(), copy});
            // These pointers are not owned; the tree keeps the tokens alive until the final loop
            // has used them.
            if (auto* function = dynamic_cast<TgmSpreadSheetFormulaFunctionToken*>(copy))
                functions.push_back(function);
        }
    }
    // A call's parameter kinds follow its argument count: known once the
    // arguments are there, as after parsing.
    for (TgmSpreadSheetFormulaFunctionToken* function : functions)
        function->InitializeParamInfo();
    return first;
}
