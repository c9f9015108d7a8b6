// The token tree: linking, replacing, finding by source position, freeing
// deep trees, element access with broadcasting, and the formula limits.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestTokens.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/CustomFormulaController.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using TFreeController = TTestFreeController;
using TFreeFormula = TTestFreeFormula;

// Makes a heap token that the caller must link into a tree or free itself. The source range
// matters where tokens are searched by position; elsewhere it stays 0 to 0.
TgmSpreadSheetFormulaToken* Number(int AValue, int AStart = 0, int AFinish = 0)
{
    auto* token = new TgmSpreadSheetFormulaIntegerValueToken(AValue);
    token->SetSourceRange(AStart, AFinish);
    return token;
}

// Each element holds row * 10 + column, so a value read back tells where it came from: Array(2, 3)
// is {0,1,2;10,11,12}. The caller frees the array.
TgmSpreadSheetFormulaArrayToken* Array(int ARows, int AColumns)
{
    auto* array = new TgmSpreadSheetFormulaArrayToken();
    for (int row = 0; row < ARows; ++row) {
        // Separators stand between rows, so the first row gets none and two rows get one.
        if (row > 0)
            array->AddRowSeparator();
        for (int column = 0; column < AColumns; ++column)
            array->AddElement(Number(row * 10 + column));
    }
    return array;
}

TEST(FormulaTokenTest, LinkingKeepsParentsAndEndsConsistent)
{
    auto* parent = new TgmSpreadSheetFormulaToken();
    TgmSpreadSheetFormulaToken* a = Number(1);
    // The head of the chain is handed over and its siblings come with it, so one call gives the
    // parent three children.
    TgmSpreadSheetFormulaToken::AddChild(parent, gmTestChain({a, Number(2), Number(3)}));
    EXPECT_EQ(parent->ChildCount(), 3);
    EXPECT_EQ(a->LastSibling(), parent->LastChild());
    EXPECT_EQ(a->Parent(), parent);
    // Adding after the last child appends to the parent.
    TgmSpreadSheetFormulaToken* d = TgmSpreadSheetFormulaToken::Add(parent->LastChild(), Number(4));
    EXPECT_EQ(parent->LastChild(), d);
    EXPECT_EQ(d->Parent(), parent);
    EXPECT_EQ(parent->Items(3), d);
    // Four children have the indexes 0 to 3. An index past either end answers null instead of
    // failing.
    EXPECT_EQ(parent->Items(4), nullptr);
    EXPECT_EQ(parent->Items(-1), nullptr);

    // Replacing the first child makes the new token the first child and
    // frees the old one with its subtree.
    TgmSpreadSheetFormulaToken* first = parent->FirstChild();
    TgmSpreadSheetFormulaToken* replacement = Number(9);
    // Replace takes the pointer by reference and moves it to the new token. The variable a still
    // holds the address of the freed token and must not be used from here on.
    TgmSpreadSheetFormulaToken::Replace(first, replacement);
    EXPECT_EQ(first, replacement);
    EXPECT_EQ(parent->FirstChild(), replacement);
    EXPECT_EQ(replacement->Next()->Prev(), replacement);

    // Removing the head of a list moves the list to the next token.
    TgmSpreadSheetFormulaToken* list = parent->FirstChild();
    // The same variable is both the list head and the token to remove. The children were 9, 2, 3,
    // 4, so the list now starts at 2 and three are left.
    TgmSpreadSheetFormulaToken::Remove(list, list);
    EXPECT_EQ(parent->ChildCount(), 3);
    EXPECT_EQ(list, parent->FirstChild());

    // Extracting unlinks a token without freeing it. It has no parent afterwards, so deleting the
    // parent no longer reaches it and the test deletes it separately.
    TgmSpreadSheetFormulaToken* extracted = parent->LastChild()->ExtractFromList();
    EXPECT_EQ(parent->ChildCount(), 2);
    EXPECT_EQ(extracted->Parent(), nullptr);
    delete extracted;
    delete parent;
}

TEST(FormulaTokenTest, TheLastChildFollowsEveryChangeOfTheChildren)
{
    auto* parent = new TgmSpreadSheetFormulaToken();
    TgmSpreadSheetFormulaToken* a = Number(1);
    TgmSpreadSheetFormulaToken* b = Number(2);
    TgmSpreadSheetFormulaToken::AddChild(parent, gmTestChain({a, b, Number(3), Number(4)}));
    // Freeing the tail from the second child leaves the first one last.
    TgmSpreadSheetFormulaToken* tail = b;
    // This frees b and the siblings after it, 3 and 4, and sets the variable passed in to null.
    // Hence the copy in tail; b itself is left dangling.
    TgmSpreadSheetFormulaToken::DestroyTokens(tail);
    EXPECT_EQ(parent->ChildCount(), 1);
    EXPECT_EQ(parent->LastChild(), a);
    EXPECT_EQ(a->Next(), nullptr);
    // Appending goes after it, and a replaced last child is last.
    TgmSpreadSheetFormulaToken* c = Number(5);
    TgmSpreadSheetFormulaToken::AddChild(parent, c);
    EXPECT_EQ(parent->LastChild(), c);
    EXPECT_EQ(c->Prev(), a);
    TgmSpreadSheetFormulaToken* d = Number(6);
    TgmSpreadSheetFormulaToken::Replace(c, d);
    EXPECT_EQ(parent->LastChild(), d);
    EXPECT_EQ(a->LastSibling(), d);
    // Unlinking the last child has to move the parent's end back to the one before it, here a, or
    // the next append would start from a deleted token.
    delete d->ExtractFromList();
    EXPECT_EQ(parent->LastChild(), a);
    // A tree whose children have children is freed whole.
    auto* holder = new TgmSpreadSheetFormulaToken();
    TgmSpreadSheetFormulaToken::AddChild(holder, gmTestChain({Number(7), Number(8)}));
    // Add links after the token given, and as a is the sole child, the holder becomes the parent's
    // last child. Deleting the parent then has to free 7 and 8 two levels down.
    TgmSpreadSheetFormulaToken::Add(a, holder);
    EXPECT_EQ(parent->LastChild(), holder);
    delete parent;
}

TEST(FormulaTokenTest, ComputedArraysAreBuiltAnElementAtATimeInOnePass)
{
    // A whole column's worth of elements: walking the children for each
    // one appended would take minutes.
    constexpr int count = 300000;
    // The callback stores the column number as the value and leaves the error code alone, so the
    // element at index count - 1 must read 299999.
    std::unique_ptr<TgmSpreadSheetFormulaArrayToken> array = TgmSpreadSheetFormulaArrayToken::Build(
        1, count, [](int, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode&) { AValue = AColumn; });
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    EXPECT_EQ(array->GetDimension(code), (TgmSpreadSheetFormulaTokenDimension{1, count}));
    TuiVariant value;
    array->GetValueFromArray(0, count - 1, value, code);
    EXPECT_EQ(value.ToInteger(), count - 1);
    // The last element taken away, the next one goes after the one before.
    TgmSpreadSheetFormulaToken* last = array->LastChild();
    // Extraction and append both work at the end of the list. Reading -1 at index count - 1
    // afterwards shows that the new element took the freed place and that the count is unchanged.
    delete last->ExtractFromList();
    array->AddElement(Number(-1));
    array->GetValueFromArray(0, count - 1, value, code);
    EXPECT_EQ(code, ecNone);
    EXPECT_EQ(value.ToInteger(), -1);
    EXPECT_EQ(array->ChildCount(), count);
}

TEST(FormulaTokenTest, FindTokenAnswersTheInnermostToken)
{
    // SUM(1,23) as a list whose holders carry the arguments.
    auto* call = new TgmSpreadSheetListToken();
    // Positions count from 1 and include both ends: SUM( takes 1 to 4, the first argument 5, the
    // comma 6, 23 takes 7 to 8 and the closing parenthesis 9.
    call->SetSourceRange(1, 9);
    // The holders are given no source range here, yet position 8 must lead to the 23 inside the
    // second one, so the search has to look through them.
    auto* holder1 = new TgmSpreadSheetFormulaToken();
    auto* holder2 = new TgmSpreadSheetFormulaToken();
    TgmSpreadSheetFormulaToken::AddChild(holder1, Number(1, 5, 5));
    TgmSpreadSheetFormulaToken::AddChild(holder2, Number(23, 7, 8));
    TgmSpreadSheetFormulaToken::AddChild(call, gmTestChain({holder1, holder2}));
    EXPECT_EQ(TgmSpreadSheetFormulaToken::FindToken(8, call), holder2->FirstChild());
    // Position 2 lies in the function name, inside the call but in neither argument, so the call
    // itself is the answer. Position 20 is beyond its end at 9.
    EXPECT_EQ(TgmSpreadSheetFormulaToken::FindToken(2, call), call);
    EXPECT_EQ(TgmSpreadSheetFormulaToken::FindToken(20, call), nullptr);
    TgmSpreadSheetFormulaToken* chain = call;
    TgmSpreadSheetFormulaToken::DestroyTokens(chain);
    EXPECT_EQ(chain, nullptr);
}

TEST(FormulaTokenTest, DeepTreesAndLongChainsAreFreedWithoutRecursion)
{
    TgmSpreadSheetFormulaToken* root = new TgmSpreadSheetFormulaToken();
    TgmSpreadSheetFormulaToken* inner = root;
    // Each round goes one level deeper and adds a number beside the new child, giving 200000
    // levels. Freeing them with a nested call per level could exhaust the stack.
    for (int i = 0; i < 200000; ++i) {
        auto* child = new TgmSpreadSheetFormulaToken();
        TgmSpreadSheetFormulaToken::AddChild(inner, gmTestChain({child, Number(i)}));
        inner = child;
    }
    TFreeController controller;
    TFreeFormula formula(&controller);
    formula.SetTokens(root);
    // The owner must be known both right below the root and at the deepest token, though SetTokens
    // was given the root alone.
    EXPECT_EQ(root->LastChild()->Owner(), &formula);
    EXPECT_EQ(inner->Owner(), &formula);
    formula.SetTokens(nullptr);
}

TEST(FormulaTokenTest, ArraysBroadcastSingleRowsAndColumns)
{
    TgmSpreadSheetFormulaArrayToken* row = Array(1, 3);
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    // The array has just row 0, so row 3 reads from it as well: column 1 gives 0 * 10 + 1 = 1.
    row->GetValueFromArray(3, 1, value, code);
    EXPECT_EQ(code, ecNone);
    EXPECT_EQ(value.ToInteger(), 1);
    TgmSpreadSheetFormulaArrayToken* block = Array(2, 3);
    // Two rows are not repeated the way a single one is, so row 2, one past the last, is not
    // available.
    block->GetValueFromArray(2, 0, value, code);
    EXPECT_EQ(code, ecNA);
    code = ecNone;
    block->GetValueFromArray(1, 2, value, code);
    EXPECT_EQ(value.ToInteger(), 12);
    TgmSpreadSheetFormulaErrorCode error = ecNone;
    // Columns run from 0 to 2, so 3 is a reference error. The result is still an object, with
    // length 0, and can be asked for its length.
    auto column = block->ExtractColumn(3, error);
    EXPECT_EQ(error, ecRefErr);
    EXPECT_EQ(column->Length(), 0);
    error = ecNone;
    column = block->ExtractColumn(1, error);
    EXPECT_EQ(error, ecNone);
    ASSERT_EQ(column->Length(), 2);
    EXPECT_EQ(column->Items(1).Value.ToInteger(), 11);
    delete row;
    delete block;
}

TEST(FormulaTokenTest, ShortArrayRowIsADimensionError)
{
    auto* array = new TgmSpreadSheetFormulaArrayToken();
    array->AddElement(Number(1));
    array->AddElement(Number(2));
    array->AddRowSeparator();
    array->AddElement(Number(3));
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    // The rows have two elements and one, so no rectangle fits. The error comes with an empty
    // dimension, while the text below is still written row by row as it was built.
    const TgmSpreadSheetFormulaTokenDimension dimension = array->GetDimension(code);
    EXPECT_EQ(code, ecValue);
    EXPECT_EQ(dimension.Count(), 0);
    QStringList text;
    array->ToText(text);
    EXPECT_EQ(text.join(QString()), "{1,2;3}");
    delete array;
}

TEST(FormulaTokenTest, HolderWithoutChildrenReadsAsValueError)
{
    TFreeController controller;
    TFreeFormula formula(&controller);
    auto* holder = new TgmSpreadSheetFormulaToken();
    formula.SetTokens(holder);
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    holder->GetValue(value, code);
    // The error is reported twice, as the code and as the value itself, whose text is the error's
    // name.
    EXPECT_EQ(code, ecValue);
    EXPECT_EQ(value.ToString(), "#VALUE!");
}

TEST(FormulaTokenTest, FormulaLimits)
{
    TFreeController controller;
    // The cases come in pairs on either side of a limit: 8192 characters, 2048 references and 63
    // levels pass, and one more of each fails. The other two figures stay low so that a single
    // limit is tested.
    struct TCase
    {
        int TextLength;
        int References;
        int Depth;
        bool Fails;
    } cases[] = {
        {8192, 10, 1, false}, {8193, 10, 1, true},  {100, 2048, 1, false},
        {100, 2049, 1, true}, {100, 1, 63, false}, {100, 1, 64, true},
    };
    for (const TCase& c : cases) {
        TFreeFormula formula(&controller);
        formula.SetSourceText(QString(c.TextLength, u'1'));
        // References spread over chains of at most 200 tokens.
        auto* top = new TgmSpreadSheetFormulaToken();
        TgmSpreadSheetFormulaToken* holder = nullptr;
        // A new holder starts at every 200th reference, the first included, so holder is set
        // before it is used. 2049 references make 11 holders, the last with 49.
        for (int i = 0; i < c.References; ++i) {
            if (i % 200 == 0) {
                holder = new TgmSpreadSheetFormulaToken();
                TgmSpreadSheetFormulaToken::AddChild(top, holder);
            }
            TgmSpreadSheetFormulaToken::AddChild(holder, gmTestCell(0, 0));
        }
        TgmSpreadSheetFormulaToken* inner = top;
        // The top token is the first level, so counting starts at 1: a depth of 63 adds 62 nested
        // tokens and 64 adds 63.
        for (int level = 1; level < c.Depth; ++level) {
            auto* child = new TgmSpreadSheetFormulaToken();
            TgmSpreadSheetFormulaToken::AddChild(inner, child);
            inner = child;
        }
        formula.SetTokens(top);
        if (c.Fails)
            EXPECT_THROW(formula.Validate(), EgmSpreadSheetFormulaIsTooLongError) << c.TextLength << " " << c.Depth;
        else
            EXPECT_NO_THROW(formula.Validate()) << c.TextLength << " " << c.References << " " << c.Depth;
    }
}

TEST(FormulaTokenTest, FailedParseKeepsItsText)
{
    TFreeController controller;
    TFreeFormula formula(&controller);
    formula.SetSourceText("1+*2");
    formula.SetError(ecValue, 5);
    // No tokens were set, so the text comes from the source text, with the equals sign put in
    // front.
    EXPECT_EQ(formula.AsText(), "=1+*2");
    EXPECT_EQ(formula.GetActualErrorCode(), ecValue);
    // There is no tree to calculate, and the result carries the error set above.
    auto result = formula.Calculate(formula.Tokens());
    EXPECT_EQ(result->ErrorCode(), ecValue);
}

TEST(FormulaTokenTest, ParseFormulaTextIntoWithoutParserFails)
{
    TFreeController controller;
    std::unique_ptr<TgmSpreadSheetCustomFormula> formula = std::make_unique<TFreeFormula>(&controller);
    // The pointer is passed by reference, and the formula is given up when parsing fails: the
    // caller is left with null after the exception.
    EXPECT_THROW(ParseFormulaTextInto("A1+", formula), EgmSpreadSheetError);
    EXPECT_EQ(formula, nullptr);
}

TEST(FormulaTokenTest, ControllersHearLanguageAndLocaleChanges)
{
    struct TCountingController : TFreeController
    {
        void UpdateFormatSettings() override { ++Updates; }
        int Updates = 0;
    };
    {
        // The inner block ends the controller's life before the last notification below. One still
        // registered by then would be called after its destruction.
        TCountingController controller;
        // Neither call names the controller, so it has to be reached through a registration of its
        // own. Each notification updates it once, which makes two.
        uiNotifyFormatChanged();
        uiNotifyTranslationChanged();
        EXPECT_EQ(controller.Updates, 2);
    }
    // A controller gone is no longer told.
    uiNotifyFormatChanged();
}

} // namespace
