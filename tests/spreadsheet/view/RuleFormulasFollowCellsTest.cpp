// Rule formulas keep naming the same cells when rows and columns are
// inserted or deleted, like cell formulas; undo brings the old text back.
#include "ControllerFixture.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/history/History.h"

#include <functional>

namespace {

using TExpressionRule = TgmSpreadSheetConditionalFormattingRuleExpression;

// Rectangles here go left, top, right, bottom and count from zero, so TRect(1, 0, 1, 9) is B1:B10.
// Each test makes one structural edit at a time and reads the rule's own text and area afterwards,
// through the pointer it got when the rule was added.
class TRuleFormulasFollowCells : public TControllerFixture
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        gmSpreadSheetInstallFormulaEngine(Book);
        Book.OptionsBehavior()->SetHistory(true);
    }

    // The history is cleared after the rule is in place, so the next Undo() takes back the
    // structural edit and not the creation of the rule or its formula.
    TExpressionRule* AddRule(const TRect& AArea, const QString& AFormula)
    {
        auto* rule = Sheet->ConditionalFormatting()->Add<TExpressionRule>(AArea);
        rule->SetExpression(AFormula);
        Book.History()->Clear();
        return rule;
    }

    // The row comes first, and both numbers name a cell of the sheet, not an offset within the
    // area: Matches(rule, 2, 1) asks about B3.
    bool Matches(TExpressionRule* ARule, int ARow, int AColumn) { return ARule->IsMatch(ARow, AColumn, nullptr); }

    static void InsertRows(TgmSpreadSheetTableView* S, int AFirst, int ALast)
    {
        // The rectangle runs over every column, so whole rows move. Both ends are included:
        // InsertRows(S, 2, 3) puts in two rows.
        S->InsertCells(TRect(0, AFirst, gmSpreadSheetMaxColumnIndex, ALast), cmShiftRows);
    }
    static void DeleteRows(TgmSpreadSheetTableView* S, int AFirst, int ALast)
    {
        S->DeleteCells(TRect(0, AFirst, gmSpreadSheetMaxColumnIndex, ALast), cmShiftRows);
    }
    static void InsertColumns(TgmSpreadSheetTableView* S, int AFirst, int ALast)
    {
        // For columns the indexes go into the left and right of the rectangle, and the top and
        // bottom cover every row.
        S->InsertCells(TRect(AFirst, 0, ALast, gmSpreadSheetMaxRowIndex), cmShiftColumns);
    }
    static void DeleteColumns(TgmSpreadSheetTableView* S, int AFirst, int ALast)
    {
        S->DeleteCells(TRect(AFirst, 0, ALast, gmSpreadSheetMaxRowIndex), cmShiftColumns);
    }
};

TEST_F(TRuleFormulasFollowCells, TableOfOperations)
{
    // Areas and Expected hold the state after the operation, and again after redo. Area and
    // Formula double as the state that undo must restore.
    struct TCase
    {
        const char* Name;
        TRect Area;
        const char* Formula;
        std::function<void(TgmSpreadSheetTableView*)> Operation;
        const char* Areas;
        const char* Expected;
    };
    // Relative references are written as seen from the top-left cell of the area. In "row between"
    // two rows go in below A1 and above B5: the area moves to B7:B12 and the text stays =A1>5,
    // though the distance to A1 grows from four rows to six.
    const TCase cases[] = {
        // A row above everything: the area and the cells it reads go down.
        {"row above", TRect(1, 0, 1, 9), "=$A1>5", [](auto* S) { InsertRows(S, 0, 0); }, "B2:B11", "=$A2>5"},
        // A row between the area and the cells it reads.
        {"row between", TRect(1, 4, 1, 9), "=A1>5", [](auto* S) { InsertRows(S, 2, 3); }, "B7:B12", "=A1>5"},
        {"absolute below band", TRect(1, 0, 1, 2), "=$A$9>5", [](auto* S) { InsertRows(S, 4, 4); }, "B1:B3",
         "=$A$10>5"},
        // Rows inside the area leave the top-left and its references alone.
        {"row inside", TRect(1, 0, 1, 9), "=$A1>5", [](auto* S) { InsertRows(S, 4, 4); }, "B1:B11", "=$A1>5"},
        {"column before", TRect(2, 0, 2, 9), "=A1>5", [](auto* S) { InsertColumns(S, 0, 0); }, "D1:D10", "=B1>5"},
        {"delete row above", TRect(1, 2, 1, 9), "=$A3>5", [](auto* S) { DeleteRows(S, 0, 0); }, "B2:B9", "=$A2>5"},
        // The cells read are gone: #REF!, as a cell formula shows it.
        {"delete read column", TRect(2, 0, 2, 9), "=A1>5", [](auto* S) { DeleteColumns(S, 0, 0); }, "B1:B10",
         "=#REF!>5"},
        // The area's first row goes: what is left still reads its own row.
        {"delete top row", TRect(1, 0, 1, 9), "=$A1>5", [](auto* S) { DeleteRows(S, 0, 0); }, "B1:B9", "=$A1>5"},
        {"two formulas", TRect(1, 4, 1, 9), "=AND(A5>1,$C$1<2)", [](auto* S) { InsertColumns(S, 1, 1); }, "C5:C10",
         "=AND(A5>1,$D$1<2)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The rule of the previous case has to go first, or the count below would be two. AddRule
        // clears the history after this, so undo cannot reach back to it.
        Sheet->ConditionalFormatting()->Clear();
        TExpressionRule* rule = AddRule(c.Area, QString::fromLatin1(c.Formula));
        c.Operation(Sheet);
        // Stops the test if the edit dropped or split the rule, since the lines below read through
        // the pointer to it.
        ASSERT_EQ(Sheet->ConditionalFormatting()->RuleCount(), 1);
        EXPECT_EQ(rule->Areas().ToString(), QString::fromLatin1(c.Areas));
        EXPECT_EQ(rule->Expression(), QString::fromLatin1(c.Expected));
        // A single undo has to restore both the text and the area, so the two changes must belong
        // to the same step as the insert or delete.
        Book.History()->Undo();
        EXPECT_EQ(rule->Expression(), QString::fromLatin1(c.Formula)) << "undo";
        EXPECT_EQ(rule->Area(), c.Area) << "undo";
        Book.History()->Redo();
        EXPECT_EQ(rule->Expression(), QString::fromLatin1(c.Expected)) << "redo";
        EXPECT_EQ(rule->Areas().ToString(), QString::fromLatin1(c.Areas)) << "redo";
    }
}

TEST_F(TRuleFormulasFollowCells, MatchesTheSameCellsAfterAnInsert)
{
    // =$A1>5 over B1:B10: B3 lights up because A3 holds 9.
    Sheet->CreateCell(2, 0)->SetAsFloat(9);
    TExpressionRule* rule = AddRule(TRect(1, 0, 1, 9), QStringLiteral("=$A1>5"));
    EXPECT_TRUE(Matches(rule, 2, 1));
    InsertRows(Sheet, 0, 0);
    // The rule now covers B2:B11 as =$A2>5, so B3 reads the empty A3.
    EXPECT_FALSE(Matches(rule, 2, 1));
    EXPECT_TRUE(Matches(rule, 3, 1)) << "B4 next to the 9 now in A4";
    // Index 3 is the fourth row, the one holding the 9. B4 then reads the cell that moved up into
    // A4, which is empty.
    DeleteRows(Sheet, 3, 3);
    EXPECT_FALSE(Matches(rule, 3, 1)) << "the 9 is gone";
}

TEST_F(TRuleFormulasFollowCells, RulesOfOtherSheetsAndFormulaStopsFollow)
{
    TgmSpreadSheetTableView* other = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("Other")));
    // This rule sits on the second sheet but reads the first one, so its text must change while
    // its own area does not.
    auto* rule = other->ConditionalFormatting()->Add<TExpressionRule>(TRect(0, 0, 0, 4));
    const QString sheetName = Sheet->Caption();
    rule->SetExpression(QStringLiteral("=%1!$C$3>1").arg(sheetName));
    auto* scale = Sheet->ConditionalFormatting()->Add<TgmSpreadSheetConditionalFormattingRuleTwoColorScale>(
        TRect(5, 0, 5, 9));
    // With this type the stop's value is formula text, so it has to follow the insert as a rule's
    // expression does.
    scale->MaxValue()->SetValueType(cssvtFormula);
    scale->MaxValue()->SetValue(TuiVariant(QStringLiteral("=$C$3")));
    Book.History()->Clear();

    // Two rows go in at the top, so C3 becomes C5 in both formulas.
    InsertRows(Sheet, 0, 1);
    EXPECT_EQ(rule->Expression(), QStringLiteral("=%1!$C$5>1").arg(sheetName));
    EXPECT_EQ(rule->Areas().ToString(), QStringLiteral("A1:A5")) << "another sheet's area stays";
    EXPECT_EQ(scale->MaxValue()->Value().StringValue(), QStringLiteral("=$C$5"));
    // One undo of the insert restores the formulas on both sheets.
    Book.History()->Undo();
    EXPECT_EQ(rule->Expression(), QStringLiteral("=%1!$C$3>1").arg(sheetName));
    EXPECT_EQ(scale->MaxValue()->Value().StringValue(), QStringLiteral("=$C$3"));
}

} // namespace
