// Formulas of one shape placed by a document load share one program and
// keep no token tree of their own. Whatever happens to them (an edit of one
// member, rows and columns inserted or deleted through the group, undo, an
// input that is no number, a circle, a save and a reload) they show the
// texts and values a tree of their own would show, and those that nothing
// touched stay compact.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"
#include "support/QtPrinters.h"

#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formulas/FormulaProgram.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QRandomGenerator>
#include <cstring>
#include <functional>

namespace {

// Rows 1..Rows: A{n} = n, B{n} = 0.5, C{n} = A{n}*2+B{n} placed as a load
// places them (one parse, the others copies).
class CompactFormulas : public ::testing::Test, public TTestFormulaWorkbook
{
protected:
    static constexpr int Rows = 40;

    void SetUp() override
    {
        NameSheets({});
        Book.OptionsBehavior()->SetHistory(true);
        Book.BeginUpdate();
        for (int row = 0; row < Rows; ++row) {
            Sheet->CreateCell(row, 0)->SetAsFloat(row + 1);
            Sheet->CreateCell(row, 1)->SetAsFloat(0.5);
        }
        Book.EndUpdate();
        Load(2, 0, Rows, [](int ARow) { return QStringLiteral("=A%1*2+B%1").arg(ARow); });
    }
    // AText(n) (n 1-based) into AColumn of rows AFirst..AFirst+ACount-1.
    void Load(int AColumn, int AFirst, int ACount, const std::function<QString(int)>& AText)
    {
        TgmSpreadSheetFormulaAsTextInfoList list(&Book);
        list.SetDocumentLoad(true);
        const TRect none(-1, -1, -1, -1);
        for (int row = AFirst; row < AFirst + ACount; ++row)
            list.Add(Sheet->CreateCell(row, AColumn), AText(row + 1), none, false, false);
        Book.BeginUpdate();
        list.ResolveReferences();
        Book.EndUpdate();
        Controller->AutomaticCalculation();
    }
    TgmSpreadSheetFormula* FormulaAt(int ARow, int AColumn) const
    {
        TgmSpreadSheetCell* cell = Sheet->GetCell(ARow, AColumn);
        return cell ? cell->GetAsFormula() : nullptr;
    }
    QString TextAt(int ARow, int AColumn) const
    {
        TgmSpreadSheetFormula* formula = FormulaAt(ARow, AColumn);
        return formula ? Controller->FormulaText(formula) : QString();
    }
    bool CompactAt(int ARow, int AColumn) const
    {
        TgmSpreadSheetFormula* formula = FormulaAt(ARow, AColumn);
        return formula && formula->IsCompact();
    }
    void Type(int ARow, int AColumn, const QString& AText)
    {
        TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryEditCellAction::Create);
        try {
            Sheet->CreateCell(ARow, AColumn)->SetText(AText, true);
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
    }
    // What the cell shows: its number, or the text of its error.
    QString Shown(int ARow, int AColumn) { return ValueAt(ARow, AColumn).ToString(); }
    // The shown value of every formula of the column matches the full
    // evaluation of its tree (made for the check and freed after it).
    void ExpectFullEvaluation(int AColumn, int ARows)
    {
        for (int row = 0; row < ARows; ++row) {
            TgmSpreadSheetFormula* formula = FormulaAt(row, AColumn);
            if (!formula)
                continue;
            ASSERT_EQ(Shown(row, AColumn), FullEvaluationText(*formula))
                << "row " << row + 1 << " " << TextAt(row, AColumn).toStdString();
        }
    }
};

TEST_F(CompactFormulas, CopiesShareOneProgramAndShowTheirOwnTexts)
{
    const TgmSpreadSheetFormulaProgram* program = FormulaAt(0, 2)->Program();
    ASSERT_NE(program, nullptr);
    for (int row = 0; row < Rows; ++row) {
        ASSERT_TRUE(CompactAt(row, 2)) << row;
        EXPECT_EQ(FormulaAt(row, 2)->Program(), program);
        EXPECT_EQ(TextAt(row, 2), QStringLiteral("=A%1*2+B%1").arg(row + 1));
        EXPECT_EQ(ValueAt(row, 2).ToDouble(), (row + 1) * 2 + 0.5);
    }
    // Reading texts and values made no tree; a full recalculation neither.
    Controller->Calculate();
    EXPECT_TRUE(CompactAt(7, 2));
    // One input reaches its own formula only.
    Sheet->Cells(9, 0)->SetAsFloat(100);
    Controller->AutomaticCalculation();
    EXPECT_EQ(ValueAt(9, 2).ToDouble(), 200.5);
    EXPECT_EQ(ValueAt(10, 2).ToDouble(), 22.5);
    EXPECT_TRUE(CompactAt(9, 2));
}

// A group's members are found in their cells: formulas of another sheet
// reading them follow their changes, and see them go with their sheet.
TEST_F(CompactFormulas, ReadersOnAnotherSheetFollowAGroupAndItsSheetGoing)
{
    auto* other = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("Other")));
    other->CreateCell(0, 0)->SetText(QStringLiteral("=Sheet1!C5+1"), true);
    other->CreateCell(1, 0)->SetText(QStringLiteral("=SUM(Sheet1!C1:C40)"), true);
    Controller->AutomaticCalculation();
    const auto shown = [other](int ARow) {
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        other->GetCellValue(ARow, 0, value, code);
        return code == ecNone ? value.ToString() : gmSpreadSheetErrorCodeToString(code);
    };
    EXPECT_EQ(shown(0), QStringLiteral("11.5"));
    EXPECT_EQ(shown(1), QStringLiteral("1660"));
    Sheet->Cells(4, 0)->SetAsFloat(10);
    Controller->AutomaticCalculation();
    EXPECT_TRUE(CompactAt(4, 2));
    EXPECT_EQ(shown(0), QStringLiteral("21.5"));
    EXPECT_EQ(shown(1), QStringLiteral("1670"));
    Book.DeleteSheet(Sheet);
    Sheet = nullptr;
    Controller->AutomaticCalculation();
    EXPECT_EQ(shown(0), QStringLiteral("#REF!"));
    EXPECT_EQ(shown(1), QStringLiteral("#REF!"));
}

// A formula taken out of its cell keeps the controller the cell reached.
TEST_F(CompactFormulas, AFormulaOutOfItsCellKeepsItsController)
{
    auto formula = Controller->CreateFormula();
    EXPECT_EQ(formula->Controller(), Controller);
    EXPECT_FALSE(formula->HasOwnerCell());
    TgmSpreadSheetCell* cell = Sheet->CreateCell(50, 5);
    formula->SetCell(cell);
    EXPECT_EQ(formula->Cell(), cell);
    EXPECT_EQ(formula->Controller(), Controller);
    EXPECT_EQ(formula->View(), Sheet);
    EXPECT_EQ(formula->AnchorRow(), 50);
    EXPECT_EQ(formula->AnchorColumn(), 5);
    formula->SetCell(nullptr);
    EXPECT_EQ(formula->Cell(), nullptr);
    EXPECT_EQ(formula->View(), nullptr);
    EXPECT_EQ(formula->Controller(), Controller);
}

TEST_F(CompactFormulas, ShapesReadingTheirOwnSheetBecomePrograms)
{
    // Functions, comparisons, texts, areas and the workbook's names share a
    // program; only plain arithmetic (and a sum of one area) evaluates
    // without the tree. Other sheets and names the workbook lacks keep trees
    // as before.
    NameSheets({"Other"});
    Book.DefinedNames()->Add(QStringLiteral("Half"), QStringLiteral("=0.5"));
    struct TCase
    {
        const char* Shape;
        bool Shared;
        bool Plain;
    };
    const TCase cases[] = {
        {"=SUM(A%1:B%1)", true, true},  {"=A%1>B%1", true, false},    {"=A%1&\"x\"", true, false},
        {"=Other!A%1*2", false, false}, {"=(A%1+1)*2", true, false},  {"=2*3", true, false},
        {"=A%1*Half", true, false},     {"=A%1*2-B%1", true, true},   {"=A%1*Missing", false, false},
    };
    int column = 4;
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Shape);
        Load(column, 0, 3, [&test](int ARow) { return QString::fromUtf8(test.Shape).arg(ARow); });
        const TgmSpreadSheetFormulaProgram* program = FormulaAt(0, column)->Program();
        EXPECT_EQ(program != nullptr, test.Shared);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(FormulaAt(row, column)->Program(), program);
        if (program) {
            EXPECT_EQ(program->IsPlain(), test.Plain);
        }
        ExpectFullEvaluation(column, 3);
        ++column;
    }
    // A copy whose relative reference would leave the sheet keeps a tree
    // that reads #REF!, as a copied tree does.
    Load(10, 0, 3, [](int ARow) { return QStringLiteral("=K%1+A%2").arg(ARow + 1).arg(ARow); });
    EXPECT_TRUE(CompactAt(1, 10));
    EXPECT_EQ(TextAt(2, 10), QStringLiteral("=K4+A3"));
}

// The dependency index files copies by blocks of rows: a change reaches the
// members reading it across the blocks' edges, and through a fixed cell
// every member.
TEST_F(CompactFormulas, ChangesReachTheirReadersAcrossBlocksOfRows)
{
    constexpr int Long = 3000;
    Book.BeginUpdate();
    for (int row = 0; row < Long + 2; ++row)
        Sheet->CreateCell(row, 5)->SetAsFloat(row % 13);
    Book.EndUpdate();
    Load(6, 1, Long, [](int ARow) { return QStringLiteral("=F%1*2-F%2").arg(ARow + 1).arg(ARow - 1); });
    Load(7, 0, Long, [](int ARow) { return QStringLiteral("=F%1+$F$1").arg(ARow); });
    ASSERT_TRUE(CompactAt(1500, 6));
    for (int row : {0, 1022, 1023, 1024, 1025, 2047, 2048, Long})
        Sheet->Cells(row, 5)->SetAsFloat(100 + row);
    Controller->AutomaticCalculation();
    ExpectFullEvaluation(6, Long + 1);
    ExpectFullEvaluation(7, Long);
    EXPECT_EQ(ValueAt(1023, 6).ToDouble(), (100 + 1024) * 2 - (100 + 1022));
    EXPECT_EQ(ValueAt(2047, 7).ToDouble(), 100 + 2047 + 100);
}

TEST_F(CompactFormulas, EditingOneMemberIsUndoneAndLeavesTheOthers)
{
    Type(9, 2, QStringLiteral("=A10*10"));
    Controller->AutomaticCalculation();
    EXPECT_EQ(ValueAt(9, 2).ToDouble(), 100);
    // The typed formula has a program of its own shape.
    EXPECT_NE(FormulaAt(9, 2)->Program(), FormulaAt(8, 2)->Program());
    EXPECT_TRUE(CompactAt(8, 2));
    EXPECT_TRUE(CompactAt(10, 2));
    Book.History()->Undo(1);
    Controller->AutomaticCalculation();
    EXPECT_EQ(TextAt(9, 2), QStringLiteral("=A10*2+B10"));
    EXPECT_EQ(ValueAt(9, 2).ToDouble(), 20.5);
    EXPECT_EQ(ValueAt(10, 2).ToDouble(), 22.5);
    // Editing a member's formula bar text through its tree.
    FormulaAt(5, 2)->Tokens();
    EXPECT_FALSE(FormulaAt(5, 2)->Program());
    EXPECT_EQ(TextAt(5, 2), QStringLiteral("=A6*2+B6"));
    EXPECT_TRUE(CompactAt(4, 2));
}

TEST_F(CompactFormulas, RowsAndColumnsShiftThroughTheGroup)
{
    // A column of formulas reading a fixed cell too: "=A{n}*$B$1".
    Load(3, 0, Rows, [](int ARow) { return QStringLiteral("=A%1*$B$1").arg(ARow); });
    auto check = [&](const char* AWhen, int AInserted) {
        SCOPED_TRACE(AWhen);
        for (int row = 0; row < Rows + AInserted; ++row) {
            if (row >= 10 && row < 10 + AInserted)
                continue;
            const int n = row + 1;
            EXPECT_EQ(TextAt(row, 2), QStringLiteral("=A%1*2+B%1").arg(n));
            EXPECT_EQ(TextAt(row, 3), QStringLiteral("=A%1*$B$1").arg(n));
        }
        ExpectFullEvaluation(2, Rows + AInserted);
        ExpectFullEvaluation(3, Rows + AInserted);
    };
    {
        TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryInsertCellsAction::Create);
        Sheet->InsertCells(TRect(0, 10, gmSpreadSheetMaxColumnIndex, 12), cmShiftRows);
    }
    Controller->AutomaticCalculation();
    check("three rows inserted in the middle", 3);
    // The rows moved with their cells: their offsets stand, so they stay
    // compact, above and below the band.
    EXPECT_TRUE(CompactAt(2, 2));
    EXPECT_TRUE(CompactAt(20, 2));
    EXPECT_TRUE(CompactAt(20, 3));
    Book.History()->Undo(1);
    Controller->AutomaticCalculation();
    check("undone", 0);

    // Rows inserted above the fixed cell's row: "$B$1" stays, "$B$2" would
    // move; a row inserted at the top moves every formula and B1 with it.
    {
        TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryInsertCellsAction::Create);
        Sheet->InsertCells(TRect(0, 0, gmSpreadSheetMaxColumnIndex, 0), cmShiftRows);
    }
    Controller->AutomaticCalculation();
    EXPECT_EQ(TextAt(5, 2), QStringLiteral("=A6*2+B6"));
    EXPECT_EQ(TextAt(5, 3), QStringLiteral("=A6*$B$2"));
    EXPECT_TRUE(CompactAt(5, 2));
    EXPECT_FALSE(FormulaAt(5, 3)->Program());
    ExpectFullEvaluation(2, Rows + 1);
    ExpectFullEvaluation(3, Rows + 1);
    Book.History()->Undo(1);
    Controller->AutomaticCalculation();
    check("undone again", 0);

    // A column inserted between A and B: the formulas move right, B to C.
    {
        TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryInsertCellsAction::Create);
        Sheet->InsertCells(TRect(1, 0, 1, gmSpreadSheetMaxRowIndex), cmShiftColumns);
    }
    Controller->AutomaticCalculation();
    EXPECT_EQ(TextAt(6, 3), QStringLiteral("=A7*2+C7"));
    EXPECT_EQ(TextAt(6, 4), QStringLiteral("=A7*$C$1"));
    ExpectFullEvaluation(3, Rows);
    Book.History()->Undo(1);
    Controller->AutomaticCalculation();
    check("column insertion undone", 0);

    // Rows deleted through the group: the rows' formulas go, the others
    // read their own rows, and a formula reading a deleted cell reads #REF!.
    Load(4, 0, Rows, [](int ARow) { return QStringLiteral("=A%1+A%2").arg(ARow).arg(ARow + 2); });
    {
        TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryDeleteCellsAction::Create);
        Sheet->DeleteCells(TRect(0, 10, gmSpreadSheetMaxColumnIndex, 11), cmShiftRows);
    }
    Controller->AutomaticCalculation();
    EXPECT_EQ(TextAt(10, 2), QStringLiteral("=A11*2+B11"));
    EXPECT_EQ(ValueAt(10, 2).ToDouble(), 13 * 2 + 0.5);
    EXPECT_EQ(TextAt(9, 4), QStringLiteral("=A10+#REF!"));
    EXPECT_EQ(TextAt(7, 4), QStringLiteral("=A8+A10"));
    EXPECT_EQ(TextAt(12, 4), QStringLiteral("=A13+A15"));
    EXPECT_TRUE(CompactAt(12, 4));
    ExpectFullEvaluation(2, Rows);
    ExpectFullEvaluation(4, Rows);
    Book.History()->Undo(1);
    Controller->AutomaticCalculation();
    check("deletion undone", 0);
    EXPECT_EQ(TextAt(9, 4), QStringLiteral("=A10+A12"));
    ExpectFullEvaluation(4, Rows);
}

TEST_F(CompactFormulas, InputsThatAreNoNumberGiveWhatTheTreeGives)
{
    Type(4, 1, QStringLiteral("x"));
    Type(5, 1, QStringLiteral("=1/0"));
    Type(6, 1, QStringLiteral("TRUE"));
    Type(7, 1, QStringLiteral("7"));
    Sheet->ClearCells(TRect(1, 8, 1, 8));
    Sheet->Cells(9, 1)->SetAsInteger(3);
    Controller->AutomaticCalculation();
    EXPECT_EQ(Shown(4, 2), QStringLiteral("#VALUE!"));
    EXPECT_EQ(Shown(5, 2), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(ValueAt(6, 2).ToDouble(), 15);
    ExpectFullEvaluation(2, Rows);
    // The full evaluation's tree went again: the results are numbers or
    // errors.
    for (int row : {4, 5, 6, 7, 8, 9})
        EXPECT_TRUE(CompactAt(row, 2)) << row;
    Controller->Calculate();
    ExpectFullEvaluation(2, Rows);
    Type(4, 1, QStringLiteral("1"));
    Controller->AutomaticCalculation();
    EXPECT_EQ(ValueAt(4, 2).ToDouble(), 11);
}

TEST_F(CompactFormulas, CirclesThroughMembersAreFoundAsWithTrees)
{
    // D{n} = C{n}+1 typed, B5 = D5: C5 reads itself through D5 and B5. A
    // twin book whose C column was typed (trees) shows the same.
    TTestFormulaWorkbook twin;
    twin.NameSheets({});
    for (int row = 0; row < Rows; ++row) {
        twin.Sheet->CreateCell(row, 0)->SetAsFloat(row + 1);
        twin.Sheet->CreateCell(row, 1)->SetAsFloat(0.5);
        twin.Sheet->CreateCell(row, 2)->SetText(QStringLiteral("=A%1*2+B%1").arg(row + 1), true);
    }
    auto build = [](TTestFormulaWorkbook& ABook, const QString& AText, int ARow, int AColumn) {
        try {
            ABook.Sheet->CreateCell(ARow, AColumn)->SetText(AText, true);
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
        ABook.Controller->AutomaticCalculation();
    };
    auto compare = [&](const char* AWhen) {
        SCOPED_TRACE(AWhen);
        for (int row = 0; row < 10; ++row)
            for (int column = 1; column <= 3; ++column)
                EXPECT_EQ(Shown(row, column), twin.ValueAt(row, column).ToString()) << row << "," << column;
        EXPECT_EQ(Controller->CircularReferencePaths().size(), twin.Controller->CircularReferencePaths().size());
    };
    for (int row = 0; row < 10; ++row) {
        build(*this, QStringLiteral("=C%1+1").arg(row + 1), row, 3);
        build(twin, QStringLiteral("=C%1+1").arg(row + 1), row, 3);
    }
    build(*this, QStringLiteral("=D5"), 4, 1);
    build(twin, QStringLiteral("=D5"), 4, 1);
    EXPECT_FALSE(Controller->CircularReferencePaths().empty());
    compare("circle closed");
    Controller->Calculate();
    twin.Controller->Calculate();
    compare("full recalculation");
    build(*this, QStringLiteral("2"), 4, 1);
    build(twin, QStringLiteral("2"), 4, 1);
    EXPECT_TRUE(Controller->CircularReferencePaths().empty());
    EXPECT_EQ(ValueAt(4, 2).ToDouble(), 12);
    compare("circle broken");
}

TEST_F(CompactFormulas, SaveAndReloadKeepTextsAndValues)
{
    gmSpreadSheetRegisterXLSXFormats();
    Type(3, 1, QStringLiteral("x"));
    for (const TgmSpreadSheetCustomFormat* format :
         {static_cast<const TgmSpreadSheetCustomFormat*>(TgmSpreadSheetXLSXFormat::Class()),
          static_cast<const TgmSpreadSheetCustomFormat*>(TgmSpreadSheetBinaryFormat::Class())}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        Book.SaveToStream(out, format);
        // Writing the texts made no tree.
        EXPECT_TRUE(CompactAt(20, 2));
        TTestFormulaWorkbook reloaded;
        QBuffer in;
        in.setData(out.data());
        in.open(QIODevice::ReadOnly);
        reloaded.Book.LoadFromStream(in, format);
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(reloaded.Book.GetSheetByName(QStringLiteral("Sheet1")));
        ASSERT_NE(sheet, nullptr);
        for (int row = 0; row < Rows; ++row) {
            TgmSpreadSheetCell* cell = sheet->GetCell(row, 2);
            ASSERT_TRUE(cell && cell->IsFormula()) << row;
            EXPECT_EQ(reloaded.Controller->FormulaText(cell->GetAsFormula()), TextAt(row, 2));
            TuiVariant value;
            TgmSpreadSheetFormulaErrorCode code = ecNone;
            sheet->GetCellValue(row, 2, value, code);
            EXPECT_EQ(code == ecNone ? value.ToString() : gmSpreadSheetErrorCodeToString(code), Shown(row, 2));
        }
        EXPECT_TRUE(sheet->GetCell(20, 2)->GetAsFormula()->IsCompact());
    }
}

// Random edits of the inputs (numbers, integers, texts, errors, blanks),
// of members and of the rows of the group. After each, the values the
// incremental recalculation left equal the full evaluation of every
// formula's tree, and a full recalculation from scratch changes none.
TEST_F(CompactFormulas, RandomEditsAgreeWithAFullRecalculation)
{
    // A second group reading the first: "=C{n}-A{n+1}/4".
    Load(3, 0, Rows - 1, [](int ARow) { return QStringLiteral("=C%1-A%2/4").arg(ARow).arg(ARow + 1); });
    QRandomGenerator random(135);
    auto pick = [&random](int ACount) { return int(random.bounded(ACount)); };
    for (int edit = 0; edit < 250; ++edit) {
        const int row = pick(Rows);
        QString what;
        switch (pick(9)) {
        case 0:
            what = QStringLiteral("x");
            break;
        case 1:
            what = QStringLiteral("=1/0");
            break;
        case 2:
            what = QString::number(pick(7));
            break;
        case 3:
            what = QString();
            break;
        case 4: {
            // A member retyped, another shape.
            const int member = pick(Rows - 1);
            Type(member, 3, QStringLiteral("=C%1*3").arg(member + 1));
            break;
        }
        case 5: {
            TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryInsertCellsAction::Create);
            Sheet->InsertCells(TRect(0, row, gmSpreadSheetMaxColumnIndex, row), cmShiftRows);
            break;
        }
        case 6: {
            TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryDeleteCellsAction::Create);
            Sheet->DeleteCells(TRect(0, row, gmSpreadSheetMaxColumnIndex, row), cmShiftRows);
            break;
        }
        case 7:
            Book.History()->Undo(1);
            break;
        default:
            what = QString::number((pick(400) - 100) / 8.0 + 0.1, 'g', 17);
            break;
        }
        if (!what.isNull() || pick(2)) {
            const int column = pick(2);
            if (what.isEmpty())
                Sheet->ClearCells(TRect(column, row, column, row));
            else
                Type(row, column, what);
        }
        Controller->AutomaticCalculation();
        SCOPED_TRACE(edit);
        ExpectFullEvaluation(2, Rows + 4);
        ExpectFullEvaluation(3, Rows + 4);
        if (edit % 25 == 0) {
            std::vector<QString> before;
            for (int r = 0; r < Rows + 4; ++r)
                before.push_back(Shown(r, 2) + u'|' + Shown(r, 3));
            Controller->Calculate();
            for (int r = 0; r < Rows + 4; ++r)
                ASSERT_EQ(Shown(r, 2) + u'|' + Shown(r, 3), before[size_t(r)]) << r;
        }
    }
}

} // namespace

// Shapes of functions, areas and texts, placed three ways (loaded, typed
// row by row, filled down), under random edits of their inputs, rows
// inserted and deleted and undo: every formula shows what the full
// evaluation of its own tree gives, and a full recalculation changes
// nothing.
TEST_F(CompactFormulas, SharedShapesOfEveryKindAgreeWithTheirTreesUnderRandomEdits)
{
    const char* shapes[] = {
        "=SUM(A%1:A%2)", "=SUM($A$1:A%1)", "=A%1*B$1+$B%1", "=IF(A%1>5,\"big\",\"small\")",
        "=COUNTIF(A%1:B%2,\">3\")", "=VLOOKUP(A%1,$A$1:$B$9,2,FALSE)", "=AVERAGE(A%1:B%1)", "=ROUND(A%1/3,1)&\"!\"",
    };
    // %1: the row, %2: three rows further.
    auto text = [&shapes](int AShape, int ARow) {
        return QString::fromUtf8(shapes[AShape])
            .replace(QStringLiteral("%1"), QString::number(ARow))
            .replace(QStringLiteral("%2"), QString::number(ARow + 3));
    };
    const int count = int(std::size(shapes));
    // Columns 4.. loaded, then typed, then filled.
    auto columnOf = [count](int AShape, int AWay) { return 4 + AWay * count + AShape; };
    for (int shape = 0; shape < count; ++shape) {
        Load(columnOf(shape, 0), 0, Rows, [&](int ARow) { return text(shape, ARow); });
        for (int row = 0; row < Rows; ++row)
            Type(row, columnOf(shape, 1), text(shape, row + 1));
        const int column = columnOf(shape, 2);
        Type(0, column, text(shape, 1));
        Sheet->FillData(TRect(column, 0, column, 0), TRect(column, 0, column, Rows - 1));
    }
    Controller->AutomaticCalculation();
    for (int shape = 0; shape < count; ++shape)
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(text(shape, 1).toStdString() + " placed " + std::to_string(way));
            const TgmSpreadSheetFormulaProgram* program = FormulaAt(0, columnOf(shape, way))->Program();
            ASSERT_NE(program, nullptr);
            EXPECT_EQ(FormulaAt(Rows / 2, columnOf(shape, way))->Program(), program);
            EXPECT_EQ(TextAt(Rows - 1, columnOf(shape, way)), text(shape, Rows));
        }
    const int lastColumn = columnOf(count - 1, 2);
    QRandomGenerator random(2211);
    auto pick = [&random](int ACount) { return int(random.bounded(ACount)); };
    for (int edit = 0; edit < 150; ++edit) {
        const int row = pick(Rows);
        switch (pick(8)) {
        case 0:
            Type(row, pick(2), QStringLiteral("x"));
            break;
        case 1:
            Type(row, pick(2), QStringLiteral("=1/0"));
            break;
        case 2:
            Sheet->ClearCells(TRect(0, row, 1, row));
            break;
        case 3: {
            TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryInsertCellsAction::Create);
            Sheet->InsertCells(TRect(0, row, gmSpreadSheetMaxColumnIndex, row), cmShiftRows);
            break;
        }
        case 4: {
            TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryDeleteCellsAction::Create);
            Sheet->DeleteCells(TRect(0, row, gmSpreadSheetMaxColumnIndex, row), cmShiftRows);
            break;
        }
        case 5:
            Book.History()->Undo(1);
            break;
        default:
            Type(row, pick(2), QString::number(pick(20) - 5));
            break;
        }
        Controller->AutomaticCalculation();
        SCOPED_TRACE(edit);
        for (int column = 4; column <= lastColumn; ++column)
            ExpectFullEvaluation(column, Rows + 4);
        if (edit % 30 == 0) {
            std::vector<QString> before;
            for (int r = 0; r < Rows + 4; ++r)
                for (int column = 4; column <= lastColumn; ++column)
                    before.push_back(Shown(r, column));
            Controller->Calculate();
            size_t i = 0;
            for (int r = 0; r < Rows + 4; ++r)
                for (int column = 4; column <= lastColumn; ++column)
                    ASSERT_EQ(Shown(r, column), before[i++]) << r << " " << column;
        }
    }
}

// The shapes evaluated on their shared program show what formulas holding
// trees of their own show, in a twin book given the same edits: inputs that
// are texts, errors, volatile formulas or formulas reading the shapes' cells
// (circles, and members read while another member of their program is
// being evaluated), rows inserted and deleted, undo, and manual calculation
// with full recalculations.
TEST_F(CompactFormulas, SharedShapesEvaluateOnTheirProgramAsOwnTreesDoUnderRandomEdits)
{
    const char* shapes[] = {
        "=SUM(A%1:A%2)", "=SUM($A$1:A%1)", "=A%1*B$1+$B%1", "=IF(A%1>5,\"big\",\"small\")",
        "=COUNTIF(A%1:B%2,\">3\")", "=VLOOKUP(A%1,$A$1:$B$9,2,FALSE)", "=AVERAGE(A%1:B%1)", "=ROUND(A%1/3,1)&\"!\"",
        "=MAX(A%1,B%1)-MIN(A%1,B%1)", "=A%1*2+B%1", "=(SUM(A%1:B%2)>10)+A%2", "=ROUND(SUM($A$1:B%1)/7,1)",
        "=A%1*Rate", "=IF(Rate>2,SUM(A%1:A%2),Rate)",
    };
    const int count = int(std::size(shapes));
    constexpr int First = 4;
    const int last = First + count - 1;
    auto text = [&shapes](int AShape, int ARow) {
        return QString::fromUtf8(shapes[AShape])
            .replace(QStringLiteral("%1"), QString::number(ARow))
            .replace(QStringLiteral("%2"), QString::number(ARow + 3));
    };
    TTestFormulaWorkbook twin;
    twin.NameSheets({});
    twin.Book.OptionsBehavior()->SetHistory(true);
    twin.Book.BeginUpdate();
    for (int row = 0; row < Rows; ++row) {
        twin.Sheet->CreateCell(row, 0)->SetAsFloat(row + 1);
        twin.Sheet->CreateCell(row, 1)->SetAsFloat(0.5);
    }
    twin.Book.EndUpdate();
    TTestFormulaWorkbook* books[] = {this, &twin};
    TgmSpreadSheetDefinedName* names[2] = {};
    for (int i = 0; i < 2; ++i)
        names[i] = books[i]->Book.DefinedNames()->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet1!$B$1"));
    for (TTestFormulaWorkbook* book : books) {
        TgmSpreadSheetFormulaAsTextInfoList list(&book->Book);
        list.SetDocumentLoad(true);
        const TRect none(-1, -1, -1, -1);
        for (int shape = 0; shape < count; ++shape)
            for (int row = 0; row < Rows; ++row)
                list.Add(book->Sheet->CreateCell(row, First + shape), text(shape, row + 1), none, false, false);
        book->Book.BeginUpdate();
        list.ResolveReferences();
        book->Book.EndUpdate();
    }
    // The twin's formulas each take a tree of their own.
    for (int column = First; column <= last; ++column)
        for (int row = 0; row < Rows; ++row) {
            TgmSpreadSheetFormula* formula = twin.Sheet->GetCell(row, column)->GetAsFormula();
            formula->Tokens();
            ASSERT_EQ(formula->Program(), nullptr);
        }
    auto type = [](TTestFormulaWorkbook& ABook, int ARow, int AColumn, const QString& AText) {
        TgmSpreadSheetHistoryActionScope action(ABook.Book.History(), &TgmSpreadSheetHistoryEditCellAction::Create);
        try {
            ABook.Sheet->CreateCell(ARow, AColumn)->SetText(AText, true);
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
    };
    auto compare = [&](int AEdit) {
        SCOPED_TRACE("edit " + std::to_string(AEdit));
        for (int row = 0; row < Rows + 4; ++row)
            for (int column = 0; column <= last; ++column)
                // Column C holds the fixture's own formulas, which the twin
                // has not.
                ASSERT_TRUE(column == 2 || Shown(row, column) == twin.ValueAt(row, column).ToString())
                    << "row " << row + 1 << " column " << column << " " << TextAt(row, column).toStdString();
        for (int row = 0; row < Rows + 4; ++row)
            for (int column = First; column <= last; ++column) {
                TgmSpreadSheetCell* cell = twin.Sheet->GetCell(row, column);
                TgmSpreadSheetFormula* formula = cell ? cell->GetAsFormula() : nullptr;
                ASSERT_EQ(TextAt(row, column), formula ? twin.Controller->FormulaText(formula) : QString())
                    << "row " << row + 1 << " column " << column;
            }
        ASSERT_EQ(Controller->CircularReferencePaths().empty(), twin.Controller->CircularReferencePaths().empty());
    };
    for (TTestFormulaWorkbook* book : books)
        book->Controller->AutomaticCalculation();
    compare(-1);
    ASSERT_FALSE(HasFatalFailure());
    for (int row = 0; row < Rows; ++row) {
        ASSERT_TRUE(CompactAt(row, First + 1)) << row;
        ASSERT_TRUE(CompactAt(row, last)) << row;
    }
    // A circle through two running totals: the second is met while the
    // first is being evaluated.
    for (TTestFormulaWorkbook* book : books) {
        type(*book, 2, 0, QStringLiteral("=F10+F12"));
        book->Controller->AutomaticCalculation();
    }
    EXPECT_FALSE(Controller->CircularReferencePaths().empty());
    compare(-2);
    ASSERT_FALSE(HasFatalFailure());
    QRandomGenerator random(7342);
    auto pick = [&random](int ACount) { return int(random.bounded(ACount)); };
    bool automatic = true;
    for (int edit = 0; edit < 200; ++edit) {
        const int row = pick(Rows);
        const int column = pick(2);
        QString typed;
        int action = pick(14);
        switch (action) {
        case 0:
            typed = QStringLiteral("x");
            break;
        case 1:
            typed = QStringLiteral("=1/0");
            break;
        case 2:
        case 3: {
            // Two cells of a shape, whose inputs may be this one: a circle
            // through members of one program, each read while another is
            // being evaluated.
            const QChar letter(u'A' + First + pick(count));
            typed = QStringLiteral("=%1%2+%1%3").arg(letter).arg(pick(Rows) + 1).arg(pick(Rows) + 1);
            break;
        }
        case 4:
            typed = QStringLiteral("=RAND()*0+%1").arg(pick(9));
            break;
        default:
            typed = QString::number(pick(20) - 5);
            break;
        }
        const char* definitions[] = {"=Sheet1!$B$1", "=Sheet1!$A$5*2", "=7", "=Sheet1!$B$3+Sheet1!$A$2"};
        const char* definition = definitions[pick(4)];
        for (int i = 0; i < 2; ++i) {
            TTestFormulaWorkbook* book = books[i];
            switch (action) {
            case 10:
                names[i]->SetReference(QString::fromUtf8(definition));
                break;
            case 11:
                // Renamed and back: the formulas reading it follow.
                names[i]->SetCaption(names[i]->Caption() == QStringLiteral("Rate") ? QStringLiteral("Tax")
                                                                                    : QStringLiteral("Rate"));
                break;
            case 5: {
                TgmSpreadSheetHistoryActionScope scope(book->Book.History(),
                                                       &TgmSpreadSheetHistoryInsertCellsAction::Create);
                book->Sheet->InsertCells(TRect(0, row, gmSpreadSheetMaxColumnIndex, row), cmShiftRows);
                break;
            }
            case 6: {
                TgmSpreadSheetHistoryActionScope scope(book->Book.History(),
                                                       &TgmSpreadSheetHistoryDeleteCellsAction::Create);
                book->Sheet->DeleteCells(TRect(0, row, gmSpreadSheetMaxColumnIndex, row), cmShiftRows);
                break;
            }
            case 7:
                book->Book.History()->Undo(1);
                break;
            case 8:
                book->Book.OptionsBehavior()->SetAutomaticCalculation(!automatic);
                break;
            case 9:
                book->Controller->Calculate();
                break;
            default:
                type(*book, row, column, typed);
                break;
            }
            book->Controller->AutomaticCalculation();
        }
        if (action == 8)
            automatic = !automatic;
        compare(edit);
        if (HasFatalFailure())
            return;
    }
}

// A column reading a name shares its program and follows the name: a change
// of what it refers to reaches every member across the blocks of rows, a
// new definition moves what they read, and a renamed, removed or restored
// name shows in their texts and values.
TEST_F(CompactFormulas, MembersReadingANameFollowItsDefinition)
{
    constexpr int Long = 2100;
    Book.BeginUpdate();
    for (int row = Rows; row < Long; ++row)
        Sheet->CreateCell(row, 0)->SetAsFloat(row + 1);
    Sheet->Cells(0, 1)->SetAsFloat(3);
    Book.EndUpdate();
    TgmSpreadSheetDefinedNames* names = Book.DefinedNames();
    TgmSpreadSheetDefinedName* rate = names->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet1!$B$1"));
    Load(5, 0, Long, [](int ARow) { return QStringLiteral("=A%1*Rate").arg(ARow); });
    const TgmSpreadSheetFormulaProgram* program = FormulaAt(0, 5)->Program();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(FormulaAt(Long - 1, 5)->Program(), program);
    auto expect = [&](const char* AWhen, double ARate) {
        SCOPED_TRACE(AWhen);
        for (int row : {0, 1, 1023, 1024, 2047, 2048, Long - 1})
            EXPECT_EQ(ValueAt(row, 5).ToDouble(), (row + 1) * ARate) << row;
        ExpectFullEvaluation(5, Long);
    };
    expect("loaded", 3);
    Sheet->Cells(0, 1)->SetAsFloat(4);
    Controller->AutomaticCalculation();
    expect("its cell changed", 4);
    EXPECT_TRUE(CompactAt(Long / 2, 5));
    rate->SetReference(QStringLiteral("=Sheet1!$B$2*2"));
    Controller->AutomaticCalculation();
    expect("defined anew", 1);
    Sheet->Cells(1, 1)->SetAsFloat(5);
    Controller->AutomaticCalculation();
    expect("its new cell changed", 10);
    Sheet->Cells(0, 1)->SetAsFloat(6);
    Controller->AutomaticCalculation();
    expect("its old cell changed", 10);
    EXPECT_TRUE(CompactAt(Long / 2, 5));
    rate->SetCaption(QStringLiteral("Tax"));
    Controller->AutomaticCalculation();
    EXPECT_EQ(TextAt(Long - 1, 5), QStringLiteral("=A%1*Tax").arg(Long));
    Sheet->Cells(1, 1)->SetAsFloat(1);
    Controller->AutomaticCalculation();
    expect("renamed", 2);
    names->Remove(rate);
    Controller->AutomaticCalculation();
    EXPECT_EQ(Shown(7, 5), QStringLiteral("#NAME?"));
    ExpectFullEvaluation(5, Long);
    names->Add(QStringLiteral("Tax"), QStringLiteral("=Sheet1!$B$1"));
    Controller->AutomaticCalculation();
    expect("restored", 6);
    Sheet->Cells(0, 1)->SetAsFloat(0.5);
    Controller->AutomaticCalculation();
    expect("restored, its cell changed", 0.5);
}

// A change reaches the members of a group whose areas read it, across the
// blocks of rows the index files them by: windows moving with their cell,
// running totals from a fixed first row, and areas whose corners change
// order down the column.
TEST_F(CompactFormulas, AreaReadersAcrossBlocksOfRowsSeeTheirChanges)
{
    constexpr int Long = 2600;
    Book.BeginUpdate();
    for (int row = 0; row < Long + 8; ++row)
        Sheet->CreateCell(row, 5)->SetAsFloat(row % 11);
    Book.EndUpdate();
    const char* shapes[] = {"=SUM(F%1:F%2)", "=SUM($F$1:F%1)", "=SUM(F$2000:F%1)", "=MAX(F%2:F%1)*2"};
    for (int shape = 0; shape < 4; ++shape)
        Load(6 + shape, 0, Long, [&](int ARow) {
            return QString::fromUtf8(shapes[shape])
                .replace(QStringLiteral("%1"), QString::number(ARow))
                .replace(QStringLiteral("%2"), QString::number(ARow + 5));
        });
    for (int row : {0, 1023, 1024, 1999, 2000, 2048, Long - 1, Long + 4})
        Sheet->Cells(row, 5)->SetAsFloat(100 + row);
    Controller->AutomaticCalculation();
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(shapes[shape]);
        EXPECT_TRUE(CompactAt(Long / 2, 6 + shape));
        ExpectFullEvaluation(6 + shape, Long);
    }
}

// Where a program's copy may share it (every read stays on the sheet) is
// kept as four bounds: they agree with asking every read, at the sheet's
// edges and at the anchors where a relative read leaves it.
TEST_F(CompactFormulas, AProgramFitsWhereEveryReadStaysOnTheSheet)
{
    const std::function<QString(int)> shapes[] = {
        [](int ARow) { return QStringLiteral("=A%1*2+B%1").arg(ARow); },
        [](int ARow) { return QStringLiteral("=E%1+$B$1").arg(ARow); },
        [](int ARow) { return QStringLiteral("=SUM(A%1:D%1)+$A%1").arg(ARow); },
        [](int ARow) { return QStringLiteral("=C$3*2+A%1").arg(ARow); },
        [](int ARow) { return QStringLiteral("=SUM(D:D)+B%1").arg(ARow); },
        [](int ARow) { return QStringLiteral("=XFD%1+$A$1048576").arg(ARow); },
        [](int ARow) { return QStringLiteral("=A%1-A%2").arg(ARow + 1048560).arg(ARow - 8); },
    };
    const int maxRow = gmSpreadSheetMaxRowIndex, maxColumn = gmSpreadSheetMaxColumnIndex;
    QRandomGenerator random(7);
    int column = 6;
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape(11).toStdString());
        Load(column, 10, 3, shape);
        const TgmSpreadSheetFormulaProgram* program = FormulaAt(10, column)->Program();
        ASSERT_NE(program, nullptr);
        std::vector<int> rows = {0, 1, 2, 3, 5, 8, 9, 10, 11, maxRow - 2, maxRow - 1, maxRow};
        std::vector<int> columns = {0, 1, 2, 3, 4, 5, 6, 7, 8, maxColumn - 3, maxColumn - 1, maxColumn};
        for (int i = 0; i < 20; ++i) {
            rows.push_back(random.bounded(maxRow + 1));
            columns.push_back(random.bounded(maxColumn + 1));
        }
        for (int row : rows)
            for (int at : columns)
                ASSERT_EQ(program->FitsAt(row, at), program->FitsAtByReads(row, at)) << row << "," << at;
        column += 2;
    }
}
