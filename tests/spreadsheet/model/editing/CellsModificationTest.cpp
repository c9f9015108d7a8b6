// Inserting, deleting and moving cells as a table: one sheet with values, a
// formula, a merged area, a hyperlink, an outline group and a print area,
// each operation's result checked, then undo gives the original back
// exactly and redo the result.
#include "EditingFixture.h"
#include "support/ReferenceTestTokens.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/history/History.h"

#include <functional>

namespace {

// Runs structural edits against one prepared sheet and compares text snapshots taken before and
// after them. SetUp builds the sheet and empties the history, so a single edit made by a test is
// the single step that undo can take back. Table cases go through one parameterized test that
// checks fragments of the result, then undo and redo against whole snapshots. The plain tests
// cover refused edits, merged areas that a shift would cut, and the frozen row.
class TCellsModification : public TEditingFixture
{
protected:
    void SetUp() override
    {
        // Must run first: Sheet is null until the base fixture has added the sheet, and it also
        // turns the history on.
        TEditingFixture::SetUp();
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet->CreateCell(0, 0)->SetAsString(QStringLiteral("a1"));
        Sheet->CreateCell(4, 1)->SetAsFloat(5);  // B5
        Sheet->CreateCell(4, 3)->SetAsFloat(7);  // D5
        Sheet->CreateCell(7, 2)->SetAsFloat(8);  // C8
        auto* controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController());
        auto formula = controller->CreateFormula();
        // The reference is built for row 9, column 4, the same cell the formula is attached to on
        // the next line; keep the two in step.
        formula->SetTokens(gmTestRef(QStringLiteral("B5"), 9, 4));
        controller->SetCellFormula(Sheet, 9, 4, std::move(formula)); // E10 = B5
        Sheet->MergedCells()->Add(TRect(1, 1, 2, 2));                // B2:C3
        Sheet->Hyperlinks()->Add(5, 3);                               // D6
        Sheet->Rows()->Groups()->Add(4, 9);                           // rows 5..10
        // TRect takes columns before rows, the reverse of CreateCell: left 1, top 1, right 4,
        // bottom 11 gives B2:E12.
        Sheet->OptionsPrint()->Source().Area().SetRect(TRect(1, 1, 4, 11)); // B2:E12
        // Drops the steps recorded while filling the sheet; the table test relies on this when it
        // expects exactly one undo action.
        Book.History()->Clear();
    }

    // Everything the operations move, as text.
    QString Snapshot()
    {
        QStringList parts;
        Sheet->ForEachCell([&](TgmSpreadSheetCell* ACell) {
            // Empty cells are left out, so a cell object that remains without content makes no
            // difference between two snapshots. A formula's text brings its own equals sign, which
            // is why E10 reads "E10==B5".
            if (!ACell->IsEmpty())
                parts << Name(ACell->RowIndex(), ACell->ColumnIndex()) + QLatin1Char('=') +
                             EditValue(ACell);
        });
        for (TgmSpreadSheetMergedCell* cell = Sheet->MergedCells()->First(); cell; cell = cell->Next())
            parts << QStringLiteral("merged ") + AreaText(cell->Area());
        for (TgmSpreadSheetHyperlink* link = Sheet->Hyperlinks()->First(); link; link = link->Next())
            parts << QStringLiteral("link ") + AreaText(link->Area());
        TgmSpreadSheetTableItemGroup* root = Sheet->Rows()->Groups()->Root();
        // Visits only the groups directly under the root; nested groups would not show up. Indexes
        // are zero-based, so 4 and 9 print as "group 5-10".
        for (int i = 0; i < root->Count(); ++i)
            parts << QStringLiteral("group %1-%2").arg(root->Items(i)->StartIndex() + 1).arg(root->Items(i)->FinishIndex() + 1);
        const auto& area = Sheet->OptionsPrint()->Source().Area();
        parts << QStringLiteral("print ") + (area.Assigned() ? AreaText(area.Rect()) : QStringLiteral("none"));
        return parts.join(QStringLiteral("; "));
    }
    static QString AreaText(const TRect& R)
    {
        return Name(R.Top, R.Left) + QLatin1Char(':') + Name(R.Bottom, R.Right);
    }
};

struct TModificationCase
{
    const char* Name;
    std::function<void(TgmSpreadSheetTableView*)> Operation;
    // Fragments the result must hold.
    std::vector<const char*> Expected;
};

// Rectangles are zero-based with columns first, while the fragments use sheet names.
// InsertTwoRowsInsideGroup adds rows at indexes 6 and 7: C8 becomes C10, the formula moves from
// E10 to E12 but still reads B5 above the insert, and the group 5-10 grows to 5-12. MoveBlock
// takes B5:D5 to column 5, row 14, so B5 lands on F15, D5 on H15, and the formula in E10 follows
// to F15.
const TModificationCase ModificationCases[] = {
    {"InsertRowAt5", [](auto* S) { S->InsertCells(TRect(0, 4, gmSpreadSheetMaxColumnIndex, 4), cmShiftRows); },
     {"B6=5", "D6=7", "C9=8", "E11==B6", "merged B2:C3", "link D7:D7", "group 6-11", "print B2:E13"}},
    {"InsertTwoRowsInsideGroup", [](auto* S) { S->InsertCells(TRect(0, 6, gmSpreadSheetMaxColumnIndex, 7), cmShiftRows); },
     {"B5=5", "C10=8", "E12==B5", "group 5-12", "print B2:E14"}},
    {"DeleteRow2", [](auto* S) { S->DeleteCells(TRect(0, 1, gmSpreadSheetMaxColumnIndex, 1), cmShiftRows); },
     {"B4=5", "E9==B4", "merged B2:C2", "link D5:D5", "group 4-9", "print B2:E11"}},
    {"DeleteRowsInsideTheGroup", [](auto* S) { S->DeleteCells(TRect(0, 5, gmSpreadSheetMaxColumnIndex, 8), cmShiftRows); },
     {"B5=5", "E6==B5", "merged B2:C3", "group 5-6", "print B2:E8"}},
    {"InsertColumnB", [](auto* S) { S->InsertCells(TRect(1, 0, 1, gmSpreadSheetMaxRowIndex), cmShiftColumns); },
     {"C5=5", "E5=7", "F10==C5", "merged C2:D3", "link E6:E6", "print C2:F12"}},
    {"DeleteColumnC", [](auto* S) { S->DeleteCells(TRect(2, 0, 2, gmSpreadSheetMaxRowIndex), cmShiftColumns); },
     {"B5=5", "C5=7", "D10==B5", "merged B2:B3", "link C6:C6", "print B2:D12"}},
    {"InsertCellShiftsDown", [](auto* S) { S->InsertCells(TRect(1, 3, 1, 3), cmShiftCellsVertically); },
     {"B6=5", "D5=7", "C8=8", "E10==B6", "merged B2:C3"}},
    {"DeleteCellShiftsLeft", [](auto* S) { S->DeleteCells(TRect(2, 4, 2, 4), cmShiftCellsHorizontally); },
     {"B5=5", "C5=7", "D5=", "E10==B5", "merged B2:C3"}},
    {"MoveBlock", [](auto* S) { S->MoveCells(TRect(1, 4, 3, 4), QPoint(5, 14)); },
     {"F15=5", "H15=7", "E10==F15"}},
};

class TCellsModificationTable : public TCellsModification, public ::testing::WithParamInterface<TModificationCase>
{
};

TEST_P(TCellsModificationTable, ResultUndoAndRedo)
{
    const TModificationCase& c = GetParam();
    const QString before = Snapshot();
    c.Operation(Sheet);
    const QString after = Snapshot();
    for (const char* fragment : c.Expected) {
        const QString text = QString::fromUtf8(fragment);
        // A fragment ending in an equals sign, such as "D5=", means the cell must be empty, so it
        // has to be absent from the snapshot.
        if (text.endsWith(QLatin1Char('=')))
            EXPECT_FALSE(after.contains(text)) << after.toStdString();
        else
            EXPECT_TRUE(after.contains(text)) << text.toStdString() << " in " << after.toStdString();
    }
    // Undo(1) can restore the whole sheet only if the edit was recorded as one action, so the test
    // stops here otherwise.
    ASSERT_EQ(Book.History()->UndoActionCount(), 1);
    Book.History()->Undo(1);
    EXPECT_EQ(Snapshot().toStdString(), before.toStdString());
    Book.History()->Redo(1);
    EXPECT_EQ(Snapshot().toStdString(), after.toStdString());
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TCellsModificationTable, ::testing::ValuesIn(ModificationCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(TCellsModification, ShiftingDataOffTheSheetIsRefused)
{
    Sheet->CreateCell(0, gmSpreadSheetMaxColumnIndex)->SetAsFloat(1);
    const QString before = Snapshot();
    // A new column B would push the value in the last column past the edge.
    EXPECT_THROW(Sheet->InsertCells(TRect(1, 0, 1, gmSpreadSheetMaxRowIndex), cmShiftColumns), EgmSpreadSheetError);
    // The refusal has to come before anything moves, not halfway through.
    EXPECT_EQ(Snapshot(), before);
    // Deleting never checks it.
    Sheet->DeleteCells(TRect(1, 0, 1, gmSpreadSheetMaxRowIndex), cmShiftColumns);
    // Deleting column B moved the value from the last column one to the left.
    EXPECT_NE(Sheet->GetCell(0, gmSpreadSheetMaxColumnIndex - 1), nullptr);
}

TEST_F(TCellsModification, CuttingAMergedAreaFollowsTheResolution)
{
    // The insert at B3 shifts column B alone, while the merged B2:C3 also spans column C, so the
    // shift would tear it apart.
    EXPECT_THROW(Sheet->InsertCells(TRect(1, 2, 1, 2), cmShiftCellsVertically, mccrRaiseException),
                 EgmSpreadSheetError);
    EXPECT_NE(Sheet->MergedCells()->FindArea(TRect(1, 1, 2, 2)), nullptr);
    // Without dialogs the question is answered with Cancel: nothing happens.
    Sheet->InsertCells(TRect(1, 2, 1, 2), cmShiftCellsVertically, mccrShowConfirmation);
    EXPECT_NE(Sheet->MergedCells()->FindArea(TRect(1, 1, 2, 2)), nullptr);
    EXPECT_EQ(Sheet->GetCell(4, 1)->GetAsFloat(), 5);
    const QString before = Snapshot();
    Sheet->InsertCells(TRect(1, 2, 1, 2), cmShiftCellsVertically, mccrUnmergeAllAffectedCells);
    EXPECT_EQ(Sheet->MergedCells()->First(), nullptr);
    // With the merge dissolved the shift goes ahead, and the 5 moves from B5 to B6.
    EXPECT_EQ(Sheet->GetCell(5, 1)->GetAsFloat(), 5);
    // The undo runs through without asking and puts the merged area back.
    Book.History()->Undo(1);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(TCellsModification, FrozenRowFollowsInsertedRows)
{
    Sheet->FreezePanes(6, -1); // rows 1..7 frozen
    Sheet->InsertCells(TRect(0, 4, gmSpreadSheetMaxColumnIndex, 5), cmShiftRows);
    // Two rows inserted at index 4, above the last frozen index 6, push it to 6 + 2 = 8. The
    // snapshot does not hold the frozen row, so it is read directly.
    EXPECT_EQ(Sheet->FrozenRow(), 8);
}

TEST_F(TCellsModification, MovingPastTheSheetEdgeIsRefused)
{
    const QString before = Snapshot();
    // The block is three columns wide; starting one before the last column, its third column would
    // fall just outside the sheet.
    EXPECT_THROW(Sheet->MoveCells(TRect(1, 4, 3, 4), QPoint(gmSpreadSheetMaxColumnIndex - 1, 0)), EgmSpreadSheetError);
    EXPECT_EQ(Snapshot(), before);
}

} // namespace
