// AutoSum: sums written under columns and beside rows of the selection, the
// cells that count as free for them, and the call typed into the editor.
#include "ControllerFixture.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/view/ModifyFormulasHelper.h"

namespace {

// The tests drive TgmModifyFormulasHelper through the sheet's selection or focus, then read back
// either the formulas in the cells or the text and caret of the editor.
class TAutoSum : public TControllerFixture
{
protected:
    void SetUp() override
    {
        gmSpreadSheetInstallFormulaEngine(Book);
        TControllerFixture::SetUp();
    }
    // Cells by name: a leading "=" makes a formula, else a number or text.
    void Fill(std::initializer_list<std::pair<const char*, const char*>> ACells)
    {
        for (const auto& [name, text] : ACells) {
            const QPoint p = Cell(QString::fromUtf8(name));
            Sheet->CreateCell(p.y(), p.x())->SetText(QString::fromUtf8(text), true);
        }
    }
    // Gives an empty text both for a missing cell and for one without a formula, so an expected ""
    // means "no formula here" and says nothing about whether the cell exists.
    QString Formula(const char* AName)
    {
        const QPoint p = Cell(QString::fromUtf8(AName));
        TgmSpreadSheetCell* cell = Sheet->GetCell(p.y(), p.x());
        return cell && cell->GetAsFormula() ? cell->GetAsFormula()->AsText() : QString();
    }
};

TEST_F(TAutoSum, WritesUnderColumnsAndBesideRows)
{
    struct TCase
    {
        const char* Name;
        std::vector<std::pair<const char*, const char*>> Cells;
        // Left, top, right, bottom, 0-based and inclusive: TRect(0, 0, 0, 4) is A1:A5.
        TRect Selected;
        // Cell name and the formula it must hold afterwards ("" none).
        std::vector<std::pair<const char*, const char*>> Expected;
    };
    // The selection's last row or column takes the sum when it is free: with A1:A4 filled and
    // A1:A5 selected, A5 gets =SUM(A1:A4). If A5 is filled too, the sum goes below, into A6. An
    // older plain SUM counts as free. In the last case B3 holds a SUMIF, which blocks row 3 for
    // the whole block: both sums go to row 4, and A3 stays without a formula although it was
    // empty.
    const TCase cases[] = {
        {"free last row", {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "4"}}, TRect(0, 0, 0, 4),
         {{"A5", "=SUM(A1:A4)"}}},
        {"full column goes below", {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "4"}, {"A5", "5"}}, TRect(0, 0, 0, 4),
         {{"A6", "=SUM(A1:A5)"}}},
        {"row into the next column", {{"A1", "1"}, {"B1", "2"}, {"C1", "3"}}, TRect(0, 0, 2, 0),
         {{"D1", "=SUM(A1:C1)"}}},
        {"row into its own empty end", {{"A1", "1"}, {"B1", "2"}}, TRect(0, 0, 2, 0), {{"C1", "=SUM(A1:B1)"}}},
        {"text heading is skipped", {{"A1", "Cost"}, {"A2", "2"}, {"A3", "3"}}, TRect(0, 0, 0, 3),
         {{"A4", "=SUM(A2:A3)"}}},
        {"an older sum is overwritten", {{"A1", "1"}, {"A2", "2"}, {"A3", "=SUM(A1)"}}, TRect(0, 0, 0, 2),
         {{"A3", "=SUM(A1:A2)"}}},
        // Functions whose names only begin with SUM are the user's.
        {"SUMIF stays", {{"A1", "1"}, {"A2", "2"}, {"A3", "=SUMIF(A1:A2,\">1\")"}}, TRect(0, 0, 0, 2),
         {{"A3", "=SUMIF(A1:A2,\">1\")"}, {"A4", "=SUM(A1:A3)"}}},
        {"SUMPRODUCT stays", {{"A1", "1"}, {"A2", "2"}, {"A3", "=SUMPRODUCT(A1:A2)"}}, TRect(0, 0, 0, 2),
         {{"A3", "=SUMPRODUCT(A1:A2)"}, {"A4", "=SUM(A1:A3)"}}},
        {"SUMIF in the target row of a block",
         {{"A1", "1"}, {"B1", "2"}, {"A2", "3"}, {"B2", "4"}, {"B3", "=SUMIF(B1:B2,\">1\")"}}, TRect(0, 0, 1, 2),
         {{"B3", "=SUMIF(B1:B2,\">1\")"}, {"A4", "=SUM(A1:A3)"}, {"B4", "=SUM(B1:B3)"}, {"A3", ""}}},
    };
    for (const TCase& c : cases) {
        // The cases share one sheet, so cells left by the previous case would change which targets
        // are free and which ranges are summed.
        Sheet->DeleteAllCells();
        for (const auto& [name, text] : c.Cells)
            Fill({{name, text}});
        Sheet->Selection()->Add(c.Selected);
        TgmModifyFormulasHelper::ApplyToSelection(QStringLiteral("SUM"), Sheet);
        for (const auto& [name, formula] : c.Expected)
            EXPECT_EQ(Formula(name), QString::fromUtf8(formula)) << c.Name << " " << name;
        // Sums written into cells must not open the editor; that way is kept for a selection with
        // nothing to sum.
        EXPECT_FALSE(Controller()->IsEditing()) << c.Name;
    }
}

TEST_F(TAutoSum, ABlockGetsColumnSumsAndIsOneUndoStep)
{
    Book.OptionsBehavior()->SetHistory(true);
    Fill({{"A1", "1"}, {"B1", "2"}, {"C1", "3"}, {"A2", "4"}, {"B2", "5"}, {"C2", "6"}, {"A3", "7"}, {"B3", "8"},
          {"C3", "9"}});
    // A1:C3 is filled to its last row and column, so the sums have to go outside the selection,
    // into row 4.
    Sheet->Selection()->Add(TRect(0, 0, 2, 2));
    TgmModifyFormulasHelper::ApplyToSelection(QStringLiteral("SUM"), Sheet);
    EXPECT_EQ(Formula("A4"), "=SUM(A1:A3)");
    EXPECT_EQ(Formula("B4"), "=SUM(B1:B3)");
    EXPECT_EQ(Formula("C4"), "=SUM(C1:C3)");
    // C1:C2 are full: no sums beside the rows.
    EXPECT_EQ(Formula("D1"), "");
    // One undo has to take back the three sums together. The check below asks for null, so the
    // cells created for the sums must be gone and not merely emptied.
    Book.History()->Undo();
    for (const char* name : {"A4", "B4", "C4"})
        EXPECT_EQ(Sheet->GetCell(3, Cell(QString::fromUtf8(name)).x()), nullptr) << name;
}

TEST_F(TAutoSum, NothingToSumTypesTheCallIntoTheEditor)
{
    struct TCase
    {
        const char* Text;
        // Counts the characters before the caret, as does ResultCaret.
        int Caret;
        const char* Result;
        int ResultCaret;
    };
    // After an operand the call needs an operator: "=A1" with the caret at 3 becomes "=A1+SUM()".
    // After "=A1+" no second plus is added, and a text that is no formula is replaced. The caret
    // ends between the parentheses, ready for the argument: "=A1+SUM()" has 9 characters, so it
    // stands at 8.
    const TCase cases[] = {
        {"=A1", 3, "=A1+SUM()", 8},
        {"=", 1, "=SUM()", 5},
        {"=A1+", 4, "=A1+SUM()", 8},
        {"text", 0, "=SUM()", 5},
    };
    for (const TCase& c : cases) {
        Focus("E5");
        Controller()->EditingController()->ShowEdit(QString::fromUtf8(c.Text));
        ASSERT_TRUE(Controller()->IsEditing());
        // Set explicitly, because the call is typed in at the caret.
        Editor->SetCaretPosition(c.Caret);
        TgmModifyFormulasHelper::ApplyToSelection(QStringLiteral("SUM"), Sheet);
        EXPECT_EQ(Editor->Text(), QString::fromUtf8(c.Result)) << c.Text;
        EXPECT_EQ(Editor->CaretPosition(), c.ResultCaret) << c.Text;
        // Closes the editor so that the next case opens it with its own text, and so that the
        // check after the loop starts without one.
        Controller()->EditingController()->HideEdit(false);
    }
    // With the editor closed, it opens on the focused cell.
    Focus("F6");
    TgmModifyFormulasHelper::ApplyToSelection(QStringLiteral("SUM"), Sheet);
    ASSERT_TRUE(Controller()->IsEditing());
    EXPECT_EQ(Editor->Text(), "=SUM()");
}

} // namespace
