// In-place editing through the worksheet controller with a scripted editor:
// typing values, Escape, Enter, replacement mode, the in-editor undo, and
// the auto-complete rules.
#include "ControllerFixture.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/ProtectionOptions.h"
#include "spreadsheet/model/history/History.h"

namespace {

class TEditing : public TControllerFixture
{
protected:
    TgmSpreadSheetTableViewEditingController* Editing() { return Controller()->EditingController(); }
};

struct TTypedCase
{
    const char* Name;
    const char* Typed;
    TgmSpreadSheetCellDataType Type;
    const char* EditValue;
};

const TTypedCase TypedCases[] = {
    {"Number", "12.5", cdtFloat, "12.5"},
    {"Date", "3/5/2024", cdtDateTime, nullptr},
    {"Text", "hello", cdtString, "hello"},
    {"ApostropheKeepsNumberAsText", "'123", cdtString, "123"},
    {"Boolean", "TRUE", cdtBoolean, nullptr},
    {"Error", "#N/A", cdtError, nullptr},
};

class TTypedValueTest : public TEditing, public ::testing::WithParamInterface<TTypedCase>
{
};

TEST_P(TTypedValueTest, TypingAndEnterCommitsAndMovesDown)
{
    const TTypedCase& c = GetParam();
    Focus("B2");
    Type(QString::fromUtf8(c.Typed));
    ASSERT_TRUE(Controller()->IsEditing());
    EXPECT_TRUE(Editing()->ReplacementMode());
    Press("Enter");
    EXPECT_FALSE(Controller()->IsEditing());
    EXPECT_EQ(FocusName(), "B3");
    TgmSpreadSheetCell* cell = Sheet->GetCell(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->DataType(), c.Type);
    if (c.EditValue) {
        EXPECT_EQ(TgmSpreadSheetTableViewEditingController::GetCellEditValue(cell), QString::fromUtf8(c.EditValue));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TTypedValueTest, ::testing::ValuesIn(TypedCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(TEditing, FormulaTextKeepsItsText)
{
    Focus("A1");
    Type("=1+2");
    Editor->Controller->HideEditWithArrayFormula(false);
    TgmSpreadSheetCell* cell = Sheet->GetCell(0, 0);
    ASSERT_NE(cell, nullptr);
    // A parsed formula shows its text again; without a parser the text stays.
    EXPECT_EQ(TgmSpreadSheetTableViewEditingController::GetCellEditValue(cell), QStringLiteral("=1+2"));
}

TEST_F(TEditing, EscapeRestoresTheCell)
{
    Sheet->CreateCell(1, 1)->SetAsFloat(5);
    Focus("B2");
    Press("F2");
    ASSERT_TRUE(Controller()->IsEditing());
    EXPECT_EQ(Editor->Text(), QStringLiteral("5"));
    Editor->Type(QStringLiteral("77"));
    Press("Esc");
    EXPECT_FALSE(Controller()->IsEditing());
    EXPECT_EQ(Sheet->GetCell(1, 1)->GetAsFloat(), 5);
    EXPECT_EQ(FocusName(), "B2");
}

TEST_F(TEditing, EscapeOnANewCellLeavesNoCell)
{
    Focus("C3");
    Type("x");
    Press("Esc");
    EXPECT_EQ(Sheet->GetCell(2, 2), nullptr);
}

TEST_F(TEditing, ArrowsCommitInReplacementModeOnly)
{
    Focus("B2");
    Type("7");
    Press("Right");
    EXPECT_FALSE(Controller()->IsEditing());
    EXPECT_EQ(Sheet->GetCell(1, 1)->GetAsFloat(), 7);
    EXPECT_EQ(FocusName(), "C2");
    // F2 editing keeps the arrows for the caret.
    Press("Left F2 Right");
    EXPECT_TRUE(Controller()->IsEditing());
    EXPECT_EQ(FocusName(), "B2");
    Press("Tab");
    EXPECT_FALSE(Controller()->IsEditing());
    EXPECT_EQ(FocusName(), "C2");
}

TEST_F(TEditing, CommitIsOneUndoStep)
{
    Book.OptionsBehavior()->SetHistory(true);
    Sheet->CreateCell(0, 0)->SetAsFloat(1);
    Book.History()->Clear();
    Focus("A1");
    Type("2");
    Press("Enter");
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsFloat(), 2);
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
    Press("Ctrl+Z");
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsFloat(), 1);
}

TEST_F(TEditing, UndoAndRedoInsideTheEditor)
{
    Book.OptionsBehavior()->SetHistory(true);
    Sheet->CreateCell(0, 0)->SetAsString(QStringLiteral("start"));
    Focus("A1");
    Press("F2");
    Editor->Type(QStringLiteral("ed"));
    int count = 0;
    Controller()->UpdateUndoActionCount(count);
    EXPECT_EQ(count, 1) << "an open, modified editor offers one undo";
    Press("Ctrl+Z");
    EXPECT_EQ(Editor->Text(), QStringLiteral("start"));
    EXPECT_TRUE(Controller()->IsEditing());
    Press("Ctrl+Y");
    EXPECT_EQ(Editor->Text(), QStringLiteral("started"));
    // The history's undo goes to the editor while it is open.
    Book.History()->Undo(1);
    EXPECT_EQ(Editor->Text(), QStringLiteral("start"));
}

TEST_F(TEditing, LockedCellOfProtectedSheetIsNotEdited)
{
    Sheet->OptionsProtection()->SetProtected(true);
    Focus("A1");
    Type("1");
    EXPECT_FALSE(Controller()->IsEditing());
    EXPECT_EQ(Sheet->GetCell(0, 0), nullptr);
}

TEST_F(TEditing, EditorGrowsOverEmptyColumnsForLongText)
{
    Focus("B2");
    Type("a fairly long text that needs more than one column");
    const QRect bounds = Editor->Bounds();
    const TRect cell = Layout()->GetCellBounds(1, 1);
    EXPECT_EQ(bounds.left(), cell.Left + 1);
    EXPECT_GT(bounds.width(), cell.Width() * 2);
    EXPECT_LE(bounds.height(), cell.Height());
}

TEST(TInplaceEditRules, BracketsBalanceIgnoresStrings)
{
    EXPECT_EQ(gmSpreadSheetGetBracketsBalance(QStringLiteral("=SUM(A1")), 1);
    EXPECT_EQ(gmSpreadSheetGetBracketsBalance(QStringLiteral("=IF(A1=\"(\",MAX(B1")), 2);
    EXPECT_EQ(gmSpreadSheetGetBracketsBalance(QStringLiteral("=(1)")), 0);
}

TEST(TInplaceEditRules, SearchTextIsTheWordBeforeTheCaret)
{
    EXPECT_EQ(gmSpreadSheetAutoCompleteSearchText(QStringLiteral("=SU"), 3, QLatin1Char(',')), QStringLiteral("SU"));
    EXPECT_EQ(gmSpreadSheetAutoCompleteSearchText(QStringLiteral("=SUM(A1,co"), 10, QLatin1Char(',')),
              QStringLiteral("co"));
    EXPECT_EQ(gmSpreadSheetAutoCompleteSearchText(QStringLiteral("=1+MA"), 5, QLatin1Char(',')), QStringLiteral("MA"));
    EXPECT_EQ(gmSpreadSheetAutoCompleteSearchText(QStringLiteral("=SUM("), 5, QLatin1Char(',')), QString());
}

TEST_F(TEditing, SuggestionsFilterFunctionsAndNames)
{
    TgmSpreadSheetTableView* other = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    Book.DefinedNames()->Add(QStringLiteral("Subtotal_Rate"), QStringLiteral("=Sheet1!$A$1"));
    Book.DefinedNames()->Add(QStringLiteral("SumLocal"), QStringLiteral("=1"), other);
    const auto items = gmSpreadSheetPopulateAutoCompleteSuggestions(Sheet, QStringLiteral("su"));
    ASSERT_FALSE(items.empty());
    bool hasSum = false;
    bool hasName = false;
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_TRUE(items[i].Text.startsWith(QStringLiteral("SU"), Qt::CaseInsensitive)) << items[i].Text.toStdString();
        EXPECT_NE(items[i].Text, QStringLiteral("SumLocal")) << "a name of another sheet is not offered";
        if (i > 0) {
            EXPECT_LE(QString::compare(items[i - 1].Text, items[i].Text, Qt::CaseInsensitive), 0);
        }
        hasSum |= items[i].Text == QStringLiteral("SUM") && items[i].IsFunction;
        hasName |= items[i].Text == QStringLiteral("Subtotal_Rate") && !items[i].IsFunction;
    }
    EXPECT_TRUE(hasSum);
    EXPECT_TRUE(hasName);
    EXPECT_TRUE(gmSpreadSheetPopulateAutoCompleteSuggestions(Sheet, QStringLiteral("ZZZQ")).empty());
}

} // namespace
