// Defined names and formulas follow inserted, deleted and moved cells; a
// reference whose cell was deleted becomes #REF!, and undo gives every
// formula and name its text back exactly, redo the result again.
#include "ControllerFixture.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryFormulaCommands.h"

#include <functional>

namespace {

// SetUp builds a small sheet where the same cells are reached both directly and through names, so
// one operation tests both kinds of reference. Snapshot turns cells and names into one text, which
// the tests compare before and after an operation, an undo and a redo.
class TNamesFollowCells : public TControllerFixture
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        gmSpreadSheetInstallFormulaEngine(Book);
        Book.OptionsBehavior()->SetHistory(true);
        Sheet->SetCaption(QStringLiteral("Data"));
        Sheet->CreateCell(4, 1)->SetAsFloat(5); // B5
        Sheet->CreateCell(4, 2)->SetAsFloat(7); // C5
        Sheet->CreateCell(1, 3)->SetAsFloat(2); // D2
        // Five is one cell and Pair a range starting at that cell, so deleting or moving B5
        // touches both names. The starting values are E10 = 5 + 5 = 10, E11 = (5 + 7) * 2 = 24 and
        // F1 = 7.
        Book.DefinedNames()->Add(QStringLiteral("Five"), QStringLiteral("=Data!$B$5"));
        Book.DefinedNames()->Add(QStringLiteral("Pair"), QStringLiteral("=Data!$B$5:$C$5"));
        Sheet->CreateCell(9, 4)->SetText(QStringLiteral("=Five+B5"), true);        // E10
        Sheet->CreateCell(10, 4)->SetText(QStringLiteral("=SUM(Pair)*D2"), true);  // E11
        Sheet->CreateCell(0, 5)->SetText(QStringLiteral("=C5"), true);             // F1
        Book.FormulaController()->AutomaticCalculation();
        // The tests count undo steps from zero, so those recorded while filling the sheet have to
        // go.
        Book.History()->Clear();
    }

    // Cells (formulas as text, with their values), then the names.
    QString Snapshot()
    {
        // Brings the values up to date first, since the snapshot holds results as well as texts.
        Book.FormulaController()->AutomaticCalculation();
        QStringList parts;
        Sheet->ForEachCell([&](TgmSpreadSheetCell* ACell) {
            if (ACell->IsEmpty())
                return;
            // The name is followed by "=" and then by the cell's text, so a formula shows two
            // signs: "F1==C5 -> 7", but a plain value one: "B5=5".
            QString part = Name(ACell->RowIndex(), ACell->ColumnIndex()) + QLatin1Char('=') +
                           TgmSpreadSheetTableViewEditingController::GetCellEditValue(ACell);
            // A plain cell's text already shows its value; a formula also gets its result, or the
            // error's text when the code is set, as in "F1==#REF! -> #REF!".
            if (ACell->DataType() == cdtFormula) {
                TuiVariant value;
                TgmSpreadSheetFormulaErrorCode code = ecNone;
                Sheet->GetCellValue(ACell->RowIndex(), ACell->ColumnIndex(), value, code);
                part += QLatin1String(" -> ") +
                        (code == ecNone ? value.ToString() : gmSpreadSheetErrorCodeToString(code));
            }
            parts << part;
        });
        TgmSpreadSheetDefinedNames* names = Book.DefinedNames();
        for (int i = 0; i < names->Count(); ++i)
            parts << QStringLiteral("name ") + names->GetItem(i)->Caption() + QLatin1Char('=') +
                         names->GetItem(i)->Reference();
        return parts.join(QStringLiteral("; "));
    }
};

struct TCase
{
    const char* Name;
    std::function<void(TgmSpreadSheetTableView*)> Operation;
    // Fragments the result must hold.
    std::vector<const char*> Expected;
};

// InsertRowsAbove puts two rows in at index 1: B5 becomes B7, D2 becomes D4, and the formula in
// E10 moves to E12, while F1 lies above them and stays. MoveCells takes its target as a point of
// column, then row: (6, 19) is G20. In MoveOntoTheNamedCell D2, holding 2, lands on B5: E10 reads
// 2 + 2 = 4, and E11, whose D2 follows the move to B5, reads (2 + 7) * 2 = 18.
const TCase NameCases[] = {
    {"InsertRowsAbove", [](auto* S) { S->InsertCells(TRect(0, 1, gmSpreadSheetMaxColumnIndex, 2), cmShiftRows); },
     {"name Five==Data!$B$7", "name Pair==Data!$B$7:$C$7", "E12==Five+B7 -> 10", "E13==SUM(Pair)*D4 -> 24",
      "F1==C7 -> 7"}},
    {"DeleteTheNamedRow", [](auto* S) { S->DeleteCells(TRect(0, 4, gmSpreadSheetMaxColumnIndex, 4), cmShiftRows); },
     {"name Five==Data!#REF!", "E9==Five+#REF! -> #REF!", "F1==#REF! -> #REF!"}},
    {"DeleteARowAbove", [](auto* S) { S->DeleteCells(TRect(0, 2, gmSpreadSheetMaxColumnIndex, 2), cmShiftRows); },
     {"name Five==Data!$B$4", "name Pair==Data!$B$4:$C$4", "E9==Five+B4 -> 10", "E10==SUM(Pair)*D2 -> 24"}},
    {"DeleteColumnA", [](auto* S) { S->DeleteCells(TRect(0, 0, 0, gmSpreadSheetMaxRowIndex), cmShiftColumns); },
     {"name Five==Data!$A$5", "name Pair==Data!$A$5:$B$5", "D10==Five+A5 -> 10", "E1==B5 -> 7"}},
    {"DeleteTheNamedCellShiftingUp", [](auto* S) { S->DeleteCells(TRect(1, 4, 1, 4), cmShiftCellsVertically); },
     {"name Five==Data!#REF!", "E10==Five+#REF! -> #REF!", "F1==C5 -> 7"}},
    {"InsertCellsAboveShiftingDown", [](auto* S) { S->InsertCells(TRect(1, 0, 1, 1), cmShiftCellsVertically); },
     {"name Five==Data!$B$7", "E10==Five+B7 -> 10", "F1==C5 -> 7"}},
    {"MoveTheNamedCells", [](auto* S) { S->MoveCells(TRect(1, 4, 2, 4), QPoint(6, 19)); },
     {"name Five==Data!$G$20", "name Pair==Data!$G$20:$H$20", "E10==Five+G20 -> 10", "F1==H20 -> 7"}},
    // Cells moved onto named cells: the references stay and read the new
    // values.
    {"MoveOntoTheNamedCell", [](auto* S) { S->MoveCells(TRect(3, 1, 3, 1), QPoint(1, 4)); },
     {"name Five==Data!$B$5", "B5=2", "E10==Five+B5 -> 4", "E11==SUM(Pair)*B5 -> 18"}},
};

class TNamesFollowCellsTable : public TNamesFollowCells, public ::testing::WithParamInterface<TCase>
{
};

// Compares whole snapshots after undo and redo, so a change in a cell or name that no expected
// fragment mentions still fails the test.
TEST_P(TNamesFollowCellsTable, ResultUndoAndRedo)
{
    const TCase& c = GetParam();
    const QString before = Snapshot();
    c.Operation(Sheet);
    const QString after = Snapshot();
    for (const char* fragment : c.Expected)
        EXPECT_TRUE(after.contains(QString::fromUtf8(fragment))) << fragment << " in " << after.toStdString();
    // The operation and the formulas and names it rewrote must form a single step; with more,
    // Undo(1) would restore just a part and the comparisons below would mean nothing.
    ASSERT_EQ(Book.History()->UndoActionCount(), 1);
    Book.History()->Undo(1);
    EXPECT_EQ(Snapshot().toStdString(), before.toStdString());
    Book.History()->Redo(1);
    EXPECT_EQ(Snapshot().toStdString(), after.toStdString());
    // Undoes once more, now from the state redo produced, to show that the step still holds the
    // old texts after a full round.
    Book.History()->Undo(1);
    EXPECT_EQ(Snapshot().toStdString(), before.toStdString());
}

INSTANTIATE_TEST_SUITE_P(NameCases, TNamesFollowCellsTable, ::testing::ValuesIn(NameCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(TNamesFollowCells, OnlyRewritesThatLoseSomethingAreRecorded)
{
    // Deleting records the formulas and names it rewrote; inserting records
    // none (deleting again undoes it).
    Sheet->InsertCells(TRect(0, 1, gmSpreadSheetMaxColumnIndex, 1), cmShiftRows);
    // Counts the formula commands in the newest action, which is the last in the undo list: those
    // for defined names with true, those for cells with false.
    auto count = [this](bool ANames) {
        int result = 0;
        TgmSpreadSheetHistoryAction* action = Book.History()->UndoActions(Book.History()->UndoActionCount() - 1);
        for (int i = 0; i < action->Count(); ++i)
            if (auto* command = dynamic_cast<TgmSpreadSheetHistoryFormulaChangedCommand*>(action->Commands(i)))
                result += command->IsDefinedName() == ANames;
        return result;
    };
    EXPECT_EQ(count(false) + count(true), 0);
    // The insertion moved B5 and C5 down to row 6, so index 5 is the row that both names refer to.
    Sheet->DeleteCells(TRect(0, 5, gmSpreadSheetMaxColumnIndex, 5), cmShiftRows);
    // Both Five and Pair lose their cells here, hence two.
    EXPECT_EQ(count(true), 2);
    // At least the two that became #REF! (formulas that only moved may
    // come too).
    EXPECT_GE(count(false), 2);
}

// Also covers a refused name, which must leave the history as it was.
TEST_F(TNamesFollowCells, CreatingANameIsOneUndoStep)
{
    const QString before = Snapshot();
    gmSpreadSheetCreateDefinedName(Book, QStringLiteral("Seven"), QStringLiteral("=Data!$C$5"));
    const QString after = Snapshot();
    ASSERT_EQ(Book.History()->UndoActionCount(), 1);
    EXPECT_FALSE(Book.History()->UndoActions(0)->Description().isEmpty());
    Book.History()->Undo(1);
    EXPECT_EQ(Snapshot().toStdString(), before.toStdString());
    Book.History()->Redo(1);
    EXPECT_EQ(Snapshot().toStdString(), after.toStdString());
    // Differs from the existing Seven by case alone, so it counts as a duplicate and is refused
    // with an exception.
    EXPECT_THROW(gmSpreadSheetCreateDefinedName(Book, QStringLiteral("seven"), QStringLiteral("=1")),
                 EgmSpreadSheetError);
    // Still the one step from Seven: the failed call must not leave an empty or partial action
    // behind.
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
}

} // namespace
