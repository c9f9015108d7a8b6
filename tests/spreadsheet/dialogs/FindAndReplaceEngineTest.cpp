// Find and Replace without widgets: walk order, wrapping, Look in, the
// replacement counts, the found-cells list and the undo steps.
#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/dialogs/controllers/FindAndReplaceEngine.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include "support/GlobalFormatSettingsGuard.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct FindAndReplaceTest : ::testing::Test
{
    // Declared before Book, so it is in force while the workbook is built and is destroyed after
    // it.
    TGlobalFormatSettingsGuard Guard{TuiFormatSettings::Invariant()};
    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;
    TgmFindAndReplaceOptions Options;

    FindAndReplaceTest()
    {
        TgmSpreadSheetFormatSettings* settings = Book.FormatSettings();
        // The workbook carries format settings of its own beside the global ones. Both are made
        // invariant so that texts such as "1.50" and "25.00%" do not depend on the machine's
        // locale.
        settings->Data = TuiFormatSettings::Invariant();
        settings->UpdateOperations();
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet = Book.ActiveSheetAsTable();
        Book.OptionsBehavior()->SetHistory(true);
        // Leaves the history empty, so that undo counts start from zero.
        Book.History()->Clear();
    }

    // Passing true lets a text that begins with "=" become a formula. CreateCell takes the row
    // first, while the point holds the column in x, hence the swapped order.
    void Set(TgmSpreadSheetTableView* ASheet, const QString& AAddress, const QString& AText)
    {
        const QPoint p = Pos(AAddress);
        ASheet->CreateCell(p.y(), p.x())->SetText(AText, true);
    }
    void Set(const QString& AAddress, const QString& AText) { Set(Sheet, AAddress, AText); }
    // Turns "C5" into x = 2, the column, and y = 4, the row, both counted from zero. An address
    // that does not parse is reported as a failure but does not stop the test.
    static QPoint Pos(const QString& AAddress)
    {
        int row = -1, column = -1;
        EXPECT_TRUE(gmSpreadSheetTryParseCellReference(AAddress, false, row, column)) << AAddress.toStdString();
        return {column, row};
    }
    // A null cell gives "none", so a table of cases can state "no match" as plain text beside the
    // addresses.
    static QString Name(const TgmSpreadSheetCell* ACell)
    {
        return ACell ? gmSpreadSheetAreaReferenceToString(
                           TRect(ACell->ColumnIndex(), ACell->RowIndex(), ACell->ColumnIndex(), ACell->RowIndex()), false)
                     : QStringLiteral("none");
    }
    // Reads the cell through the engine's own text function in formulas mode, so a formula cell
    // gives its formula rather than its result. A cell that does not exist gives an empty string.
    QString Text(const QString& AAddress)
    {
        const QPoint p = Pos(AAddress);
        TgmSpreadSheetCell* cell = Sheet->Rows()->GetCell(p.y(), p.x());
        return cell ? TgmSpreadSheetFindAndReplaceEngine::CellText(cell, fliFormulas) : QString();
    }
    // A new engine is made for each call from the options as they stand then. Tests can change
    // Options between calls, and repeated FindNext calls advance by the workbook's active sheet
    // and focused cell rather than by a kept engine.
    TgmSpreadSheetFindAndReplaceEngine Engine() { return TgmSpreadSheetFindAndReplaceEngine(&Book, Options); }
    // Keeps the order in which the engine returned the cells, so comparing the joined names checks
    // the walk order as well as the matches.
    QStringList FoundNames(const std::vector<TgmFindAndReplaceDialogFoundReference>& AFound)
    {
        QStringList result;
        for (const auto& found : AFound)
            result << found.Sheet->Caption() + "!" +
                          gmSpreadSheetAreaReferenceToString(
                              TRect(found.ColumnIndex, found.RowIndex, found.ColumnIndex, found.RowIndex), false);
        return result;
    }
    // Asks the workbook for its active sheet instead of using Sheet, because a search through the
    // workbook can activate another one.
    QString Focused()
    {
        TgmSpreadSheetTableView* sheet = Book.ActiveSheetAsTable();
        TgmSpreadSheetTableViewSelection* s = sheet->Selection();
        return sheet->Caption() + "!" +
               gmSpreadSheetAreaReferenceToString(TRect(s->FocusedColumn(), s->FocusedRow(), s->FocusedColumn(),
                                                        s->FocusedRow()),
                                                  false);
    }
};

TEST(FindAndReplaceText, CountsAndCaseFolding)
{
    struct TCase
    {
        QString Text, Find, Replacement;
        bool MatchCase;
        QString Expected;
        int Count;
    };
    // The third case doubles each of four letters and still counts 4, as the search goes on behind
    // the inserted text. The last case is another length trap: "ŉ" upper-cases to two characters,
    // so positions found in an upper-cased copy would not fit the original.
    const TCase cases[] = {
        {"aaaa", "a", "b", true, "bbbb", 4},
        {"a", "a", "aa", true, "aa", 1},   // the inserted text is not searched again
        {"aaaa", "a", "aa", true, "aaaaaaaa", 4},
        {"aAaA", "a", "x", true, "xAxA", 2},
        {"aAaA", "a", "x", false, "xxxx", 4},
        {"abc", "", "x", false, "abc", 0}, // an empty find text occurs nowhere
        {"abc", "abc", "", false, "", 1},
        // Upper-casing would make "STRASSE" of the text and cut the "ß"
        // and the "e" for the last "SS": the comparison keeps lengths.
        {"Straße", "SS", "x", false, "Straße", 0},
        {"Straße", "ß", "ss", false, "Strasse", 1},
        {"ПРИВЕТ мир", "привет", "Здравствуй", false, "Здравствуй мир", 1},
        {"ŉ-ŉ", "ŉ", "n", false, "n-n", 2},
    };
    for (const TCase& c : cases) {
        // Starts at -1 so that a call which leaves the count unset fails even where 0 is expected.
        int count = -1;
        EXPECT_EQ(gmFindAndReplaceText(c.Text, c.Find, c.Replacement, c.MatchCase, count), c.Expected)
            << c.Text.toStdString() << " / " << c.Find.toStdString();
        EXPECT_EQ(count, c.Count) << c.Text.toStdString();
    }
}

TEST_F(FindAndReplaceTest, WalkOrderByRowsAndByColumns)
{
    // B3 and C2 are left out on purpose, so both walks have to step over a gap.
    for (const char* a : {"A1", "B1", "C1", "A2", "B2", "A3", "C3"})
        Set(a, "x");
    Options.FindText = "x";
    Options.SearchMode = fsmByRows;
    EXPECT_EQ(FoundNames(Engine().FindAll()).join(' '), "Sheet1!A1 Sheet1!B1 Sheet1!C1 Sheet1!A2 Sheet1!B2 Sheet1!A3 Sheet1!C3");
    Options.SearchMode = fsmByColumns;
    EXPECT_EQ(FoundNames(Engine().FindAll()).join(' '), "Sheet1!A1 Sheet1!A2 Sheet1!A3 Sheet1!B1 Sheet1!B2 Sheet1!C1 Sheet1!C3");

    // Strictly after a position, in both orders.
    struct TCase
    {
        TgmFindAndReplaceSearchMode Mode;
        int Row, Column;
        QString Expected;
    };
    // Position -1, -1 lies before the first cell, so A1 itself can be found. By rows, 2, 0 is A3
    // and the missing B3 is passed to reach C3. A column of 100, beyond the filled cells, simply
    // leads on to the next row. By columns, 0, 2 is C1, and the missing C2 is passed to reach C3.
    const TCase cases[] = {
        {fsmByRows, -1, -1, "A1"}, {fsmByRows, 0, 0, "B1"}, {fsmByRows, 0, 2, "A2"}, {fsmByRows, 2, 0, "C3"},
        {fsmByRows, 2, 2, "none"}, {fsmByRows, 0, 100, "A2"}, {fsmByColumns, -1, -1, "A1"},
        {fsmByColumns, 0, 0, "A2"}, {fsmByColumns, 2, 0, "B1"}, {fsmByColumns, 0, 2, "C3"},
        {fsmByColumns, 2, 2, "none"},
    };
    for (const TCase& c : cases) {
        Options.SearchMode = c.Mode;
        EXPECT_EQ(Name(Engine().FindNextInSheet(Sheet, c.Row, c.Column)), c.Expected)
            << int(c.Mode) << " " << c.Row << "," << c.Column;
    }
}

TEST_F(FindAndReplaceTest, WalkByColumnsOverASheetThatStartsRightOfColumnA)
{
    // The topmost filled row starts at column D, while the leftmost cell sits further down in row
    // 9. A walk that took its first column from the first row would miss C9.
    Set("D2", "x");
    Set("C9", "x");
    Options.FindText = "x";
    Options.SearchMode = fsmByColumns;
    EXPECT_EQ(FoundNames(Engine().FindAll()).join(' '), "Sheet1!C9 Sheet1!D2");
    // Row 8, column 2 is C9. The next match lies higher up, as going on to a new column starts
    // again from the top.
    EXPECT_EQ(Name(Engine().FindNextInSheet(Sheet, 8, 2)), "D2");
}

TEST_F(FindAndReplaceTest, HiddenRowsAreWalkedButNotStartedFrom)
{
    Set("A1", "x");
    Set("A3", "x");
    Set("A5", "x");
    // Row items count from zero, so 2 and 4 hide the rows of A3 and A5.
    Sheet->Rows()->CreateItem(2)->SetVisible(false);
    Sheet->Rows()->CreateItem(4)->SetVisible(false);
    Options.FindText = "x";
    // A hidden row inside the walk is searched.
    EXPECT_EQ(FoundNames(Engine().FindAll()).join(' '), "Sheet1!A1 Sheet1!A3 Sheet1!A5");
    EXPECT_EQ(Name(Engine().FindNextInSheet(Sheet, 0, 0)), "A3");
    // The walk starts at the first visible row at or after the position:
    // starting in hidden row 5 the walk begins after it and finds nothing.
    EXPECT_EQ(Name(Engine().FindNextInSheet(Sheet, 4, 0)), "none");
}

TEST_F(FindAndReplaceTest, FindNextWrapsWithinSheetAndWorkbook)
{
    Set("A1", "x");
    Set("C5", "y");
    Options.FindText = "x";
    // Row 4, column 2 is C5. Nothing after it matches, so the search has to wrap to reach A1.
    Sheet->Selection()->SetFocused(4, 2, {});
    EXPECT_TRUE(Engine().FindNext());
    EXPECT_EQ(Focused(), "Sheet1!A1");
    // The only match in the focused cell itself: found again after wrapping.
    EXPECT_TRUE(Engine().FindNext());
    EXPECT_EQ(Focused(), "Sheet1!A1");

    auto* second = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    auto* third = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    auto* fourth = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    Set(second, "B2", "x");
    Set(third, "B3", "x");
    Set(fourth, "B4", "x");
    third->SetVisible(false);
    Options.WithinSpreadsheet = true;
    Book.SetActiveSheet(Sheet);
    // The start cell matches too, but the search begins after it, so Sheet1!A1 comes up last in
    // the round.
    Sheet->Selection()->SetFocused(0, 0, {});
    QStringList visits;
    // The visible sheets hold three matches; the fourth step shows that the round starts over at
    // the second sheet.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Engine().FindNext());
        visits << Focused();
    }
    // The hidden sheet is passed; the walk comes back to the first sheet.
    EXPECT_EQ(visits.join(' '), QString("%1!B2 %2!B4 Sheet1!A1 %1!B2").arg(second->Caption(), fourth->Caption()));

    Options.FindText = "nowhere";
    // With no match anywhere the wrapping search must still end, and report false.
    EXPECT_FALSE(Engine().FindNext());
}

TEST_F(FindAndReplaceTest, LookInValuesAgainstFormulas)
{
    Sheet->CreateCell(0, 0)->SetAsFloat(1.5);
    Sheet->CreateCell(0, 0)->Style()->DataFormat()->SetFormatCodeID(2); // 0.00
    Set("B1", "=1+1");
    struct TCase
    {
        TgmFindAndReplaceLookIn LookIn;
        QString Find;
        bool Entire;
        QString Expected;
    };
    // Values mode compares the displayed text and formulas mode the text behind it. A1 displays
    // "1.50" but holds 1.5, so each spelling is found in one mode. B1 displays 2, which is why "+"
    // is not found among the values. An empty Expected stands for an empty result list.
    const TCase cases[] = {
        {fliValues, "1.50", false, "Sheet1!A1"},  {fliFormulas, "1.50", false, ""},
        {fliFormulas, "1.5", true, "Sheet1!A1"},  {fliValues, "1.5", true, ""},
        {fliFormulas, "=1+1", true, "Sheet1!B1"}, {fliValues, "2", true, "Sheet1!B1"},
        {fliValues, "+", false, ""},
    };
    for (const TCase& c : cases) {
        Options.LookIn = c.LookIn;
        Options.FindText = c.Find;
        Options.MatchEntireCell = c.Entire;
        EXPECT_EQ(FoundNames(Engine().FindAll()).join(' '), c.Expected) << c.Find.toStdString();
    }
}

TEST_F(FindAndReplaceTest, MatchCaseEntireCellAndEmptyFindText)
{
    Set("A1", "Apple");
    Set("A2", "apple pie");
    Sheet->CreateCell(2, 0); // an existing blank cell
    struct TCase
    {
        QString Find;
        bool MatchCase, Entire;
        QString Expected;
    };
    // An empty find text matches nothing as a part of a text. Against the entire cell it equals
    // the content of the blank A3, which is found because the cell exists; blank positions without
    // a cell are not listed.
    const TCase cases[] = {
        {"apple", false, false, "Sheet1!A1 Sheet1!A2"},
        {"apple", true, false, "Sheet1!A2"},
        {"apple", false, true, "Sheet1!A1"},
        {"APPLE", true, true, ""},
        {"", false, false, ""},
        {"", false, true, "Sheet1!A3"},
    };
    for (const TCase& c : cases) {
        Options.FindText = c.Find;
        Options.MatchCase = c.MatchCase;
        Options.MatchEntireCell = c.Entire;
        EXPECT_EQ(FoundNames(Engine().FindAll()).join(' '), c.Expected) << c.Find.toStdString();
    }
}

TEST_F(FindAndReplaceTest, ReplaceAllCountsAndFormulas)
{
    Set("A1", "aaaa");
    Set("A2", "a");
    Set("A3", "=SUM(1,2)");
    Set("A4", "Straße");
    Options.FindText = "a";
    Options.ReplaceText = "b";
    // The six are four in "aaaa", one in "a" and one in "Straße"; the formula has no such letter.
    EXPECT_EQ(Engine().ReplaceAll(), 6);
    EXPECT_EQ(Text("A1"), "bbbb");
    EXPECT_EQ(Text("A2"), "b");
    EXPECT_EQ(Text("A4"), "Strbße");

    // A replaced formula text stays a formula.
    Options.FindText = "SUM";
    Options.ReplaceText = "MAX";
    // The result changes from 3 to 2 because "=MAX(1,2)" is calculated anew, which shows that the
    // text was not stored as plain text.
    EXPECT_EQ(Engine().ReplaceAll(), 1);
    EXPECT_TRUE(Sheet->Rows()->GetCell(2, 0)->IsFormula());
    EXPECT_EQ(Sheet->Rows()->GetCell(2, 0)->DisplayText(), "2");

    // With the entire cell, one replacement per cell.
    Options.FindText = "b";
    Options.ReplaceText = "whole";
    Options.MatchEntireCell = true;
    // A1 and A4 contain "b" as well, but neither equals it, so A2 alone is replaced.
    EXPECT_EQ(Engine().ReplaceAll(), 1);
    EXPECT_EQ(Text("A2"), "whole");
    EXPECT_EQ(Text("A1"), "bbbb");

    Options.FindText = "SS";
    Options.MatchEntireCell = false;
    // Checks through the whole engine that a search ignoring case does not take "ß" for "SS".
    EXPECT_EQ(Engine().ReplaceAll(), 0);
    EXPECT_EQ(Text("A4"), "Strbße");
}

TEST_F(FindAndReplaceTest, ReplaceAllMakesOneUndoStepPerSheetAndSkipsProtected)
{
    auto* second = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    auto* locked = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    auto* untouched = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    Set("A1", "cat");
    Set("B7", "cat cat");
    Set(second, "C3", "cat");
    Set(locked, "A1", "cat");
    Set(untouched, "A1", "dog");
    // Protection goes on after the texts are in place, so it bears on the replacement alone.
    locked->OptionsProtection()->SetProtected(true);
    Book.SetActiveSheet(Sheet);
    Book.History()->Clear();

    Options.FindText = "cat";
    Options.ReplaceText = "dog";
    Options.WithinSpreadsheet = true;
    // A1 gives one, B7 two and C3 on the second sheet one. The match on the protected sheet is
    // passed over without an error, and just the two changed sheets add an undo step.
    EXPECT_EQ(Engine().ReplaceAll(), 4);
    EXPECT_EQ(Book.History()->UndoActionCount(), 2);
    EXPECT_EQ(locked->Rows()->GetCell(0, 0)->GetAsString(), "cat");
    EXPECT_EQ(Text("B7"), "dog dog");

    // Steps are undone latest first: this one restores the second sheet and leaves Sheet1
    // replaced. The next one restores both of Sheet1's cells together.
    Book.History()->Undo();
    EXPECT_EQ(second->Rows()->GetCell(2, 2)->GetAsString(), "cat");
    EXPECT_EQ(Text("B7"), "dog dog");
    Book.History()->Undo();
    EXPECT_EQ(Text("A1"), "cat");
    EXPECT_EQ(Text("B7"), "cat cat");

    // Within the sheet a protected active sheet refuses, changing nothing.
    Book.SetActiveSheet(locked);
    Options.WithinSpreadsheet = false;
    EXPECT_THROW(Engine().ReplaceAll(), EgmSpreadSheetError);
    EXPECT_THROW(Engine().Replace(), EgmSpreadSheetError);
    EXPECT_EQ(locked->Rows()->GetCell(0, 0)->GetAsString(), "cat");
}

TEST_F(FindAndReplaceTest, ReplaceTheFocusedCellThenMoveOn)
{
    Set("A1", "one");
    Set("A2", "one one");
    Set("A3", "two");
    Options.FindText = "one";
    Options.ReplaceText = "1";
    Book.History()->Clear();
    Sheet->Selection()->SetFocused(2, 0, {});
    EXPECT_EQ(Engine().Replace(), 0); // A3 does not match
    // Sets the focus again, so this step does not depend on where the replacement without a match
    // left it.
    Sheet->Selection()->SetFocused(1, 0, {});
    // Both occurrences in the focused cell are replaced in one call, and the result is their
    // number.
    EXPECT_EQ(Engine().Replace(), 2);
    EXPECT_EQ(Text("A2"), "1 1");
    EXPECT_EQ(Focused(), "Sheet1!A1"); // the next match, after wrapping
    // The earlier call on A3 changed nothing and so left no undo step.
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
    // No focus is set here: the previous call already moved to A1, so repeated calls work through
    // the matches.
    EXPECT_EQ(Engine().Replace(), 1);
    EXPECT_EQ(Text("A1"), "1");
    Book.History()->Undo();
    EXPECT_EQ(Text("A1"), "one");
}

TEST_F(FindAndReplaceTest, FoundRowsNameTheCell)
{
    Set("B2", "=1/4");
    Sheet->CreateCell(1, 1)->Style()->DataFormat()->SetFormatCodeID(10); // 0.00%
    // Quarter refers to exactly this cell, while Span merely includes it. The row below must show
    // the former and not the latter.
    Book.DefinedNames()->Add(QStringLiteral("Quarter"), QStringLiteral("=Sheet1!$B$2"));
    Book.DefinedNames()->Add(QStringLiteral("Span"), QStringLiteral("=Sheet1!$B$2:$B$3"));
    Options.FindText = "1/4";
    auto found = Engine().FindAll();
    ASSERT_EQ(found.size(), 1u);
    const TgmFindAndReplaceFoundRow row = Engine().RowTexts(found[0]);
    EXPECT_EQ(QStringList({row.Sheet, row.Name, row.Cell, row.Value, row.Formula}).join('|'),
              "Sheet1|Quarter|$B$2|25.00%|=1/4");
    Book.OptionsView()->SetR1C1Reference(true);
    // The same found entry now gives another address, as the texts are made from its position and
    // the current reference style at each call.
    EXPECT_EQ(Engine().RowTexts(found[0]).Cell, "R2C2");
}

} // namespace

namespace {

TEST_F(FindAndReplaceTest, ACellThatRefusesItsTextStopsReplaceAllKeepingWhatWasDone)
{
    Set("A1", "2 x");
    Set("A4", "2 y");
    // A2:A3 hold the array formula =1+1; A3 is a part of it showing 2.
    auto* controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController());
    auto formula = controller->CreateFormula();
    // The formula is tied to A2 while its text is parsed and released again before it is handed
    // over to the controller.
    formula->SetCell(Sheet->CreateCell(1, 0));
    ASSERT_TRUE(TgmSpreadSheetFormulaParser(&Book).ParseFormula(QStringLiteral("=1+1"), formula.get()));
    formula->SetCell(nullptr);
    Sheet->CreateCell(2, 0);
    // The size is one column by two rows starting at row 1, column 0, which makes the array cover
    // A2:A3. The calculation after it gives A3 the value that the search will meet.
    controller->SetCellFormula(Sheet, 1, 0, std::move(formula), QSize(1, 2));
    Book.FormulaController()->AutomaticCalculation();
    Book.History()->Clear();

    Options.FindText = "2";
    Options.ReplaceText = "3";
    // The walk replaces A1, then fails at A3, so A4 is not reached and keeps its "2 y".
    EXPECT_THROW(Engine().ReplaceAll(), EgmSpreadSheetCannotChangePartOfArrayError);
    EXPECT_EQ(Text("A1"), "3 x");
    EXPECT_EQ(Text("A4"), "2 y");
    // The change made before the exception must still be recorded as a complete undo step, or A1
    // could not be taken back.
    ASSERT_EQ(Book.History()->UndoActionCount(), 1);
    Book.History()->Undo();
    EXPECT_EQ(Text("A1"), "2 x");
}

} // namespace
