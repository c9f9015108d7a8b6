// Edits the random checks found diverging, each shrunk to what still showed
// the fault: a value left stale by a shift, a move or a deleted sheet, and
// an undo that put back something other than what was there.
#include "EditingFixture.h"
#include "spreadsheet/formats/text/NativeClipboardFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/styles/CellStyle.h"

#include <QBuffer>

#include <functional>

namespace {

class TEditsRecalculate : public TEditingFixture
{
protected:
    void SetUp() override
    {
        TEditingFixture::SetUp();
        gmSpreadSheetInstallFormulaEngine(Book);
        Book.Services().SetCellDataStreamFormat(&TgmSpreadSheetBinaryCellDataStreamFormat::Instance());
        Sheet->SetCaption(QStringLiteral("S1"));
    }
    void Put(const QString& ACell, const QString& AText, TgmSpreadSheetTableView* ASheet = nullptr)
    {
        const QPoint at = Cell(ACell);
        (ASheet ? ASheet : Sheet)->CreateCell(at.y(), at.x())->SetText(AText, true);
    }
    QString Text(const QString& ACell)
    {
        const QPoint at = Cell(ACell);
        TgmSpreadSheetCell* cell = Sheet->GetCell(at.y(), at.x());
        return cell ? EditValue(cell) : QString();
    }
    QString Value(const QString& ACell)
    {
        const QPoint at = Cell(ACell);
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        Sheet->GetCellValue(at.y(), at.x(), value, code);
        return code == ecNone ? value.ToString() : gmSpreadSheetErrorCodeToString(code);
    }
    static TRect Area(const QString& AText)
    {
        const QStringList parts = AText.split(u':');
        const QPoint a = Cell(parts[0]), b = Cell(parts.value(1, parts[0]));
        return TRect(a.x(), a.y(), b.x(), b.y());
    }
    static TRect Columns(int AFirst) { return TRect(AFirst, 0, AFirst, gmSpreadSheetMaxRowIndex); }
    static TRect Rows(int AFirst) { return TRect(0, AFirst, gmSpreadSheetMaxColumnIndex, AFirst); }

    // Every cell of the sheet as "A1=text -> value".
    static QString Shown(TgmSpreadSheetTableView* ASheet)
    {
        QStringList cells;
        const TRect used = ASheet->Dimensions();
        for (int row = 0; row <= used.Bottom; ++row)
            for (int column = 0; column <= used.Right; ++column) {
                TgmSpreadSheetCell* cell = ASheet->GetCell(row, column);
                if (!cell || cell->IsEmpty())
                    continue;
                TuiVariant value;
                TgmSpreadSheetFormulaErrorCode code = ecNone;
                ASheet->GetCellValue(row, column, value, code);
                cells << Name(row, column) + u'=' + EditValue(cell) + QStringLiteral(" -> ") +
                             (code == ecNone ? value.ToString() : gmSpreadSheetErrorCodeToString(code));
            }
        return cells.join(QStringLiteral("; "));
    }
    // The same texts typed into a new workbook and calculated in full.
    std::string Fresh()
    {
        TgmSpreadSheet book;
        gmSpreadSheetInstallFormulaEngine(book);
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.AddSheet(Sheet->Caption()));
        const TRect used = Sheet->Dimensions();
        for (int row = 0; row <= used.Bottom; ++row)
            for (int column = 0; column <= used.Right; ++column)
                if (TgmSpreadSheetCell* cell = Sheet->GetCell(row, column); cell && !cell->IsEmpty())
                    sheet->CreateCell(row, column)->SetText(EditValue(cell), true);
        book.FormulaController()->Calculate();
        return Shown(sheet).toStdString();
    }
    std::string Current() { return Shown(Sheet).toStdString(); }
};

// --- values after an edit ----------------------------------------------------------------------

TEST_F(TEditsRecalculate, ReadersOfADeletedSheetShowRef)
{
    auto* second = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("S2")));
    auto* third = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("S 3")));
    Book.DefinedNames()->Add(QStringLiteral("Nb"), QStringLiteral("=S2!$B$2"));
    Put("D2", "=SUM(Nb)");
    Put("D3", "=SUM('S 3'!$B1:$B2)");
    Put("D4", "=S2!A1+1");
    Put("A1", "5", second);
    EXPECT_EQ(Value("D2"), "0");
    EXPECT_EQ(Value("D4"), "6");
    Book.DeleteSheet(second);
    EXPECT_EQ(Value("D2"), "#REF!");
    EXPECT_EQ(Value("D4"), "#REF!");
    Book.DeleteSheet(third);
    EXPECT_EQ(Text("D3").left(10), "=SUM(#REF!");
    EXPECT_EQ(Value("D3"), "#REF!");
}

// Cells shifted or moved beside an area whose references stay: the area's
// readers still count what the area holds now.
struct TShiftCase
{
    const char* Fault;
    std::vector<std::pair<const char*, const char*>> Cells;
    std::function<void(TgmSpreadSheetTableView*)> Edit;
};

class TEditsRecalculateShift : public TEditsRecalculate, public ::testing::WithParamInterface<TShiftCase>
{
};

TEST_P(TEditsRecalculateShift, ReadersOfTheAreaRecalculate)
{
    SCOPED_TRACE(GetParam().Fault);
    for (const auto& [cell, text] : GetParam().Cells)
        Put(QString::fromUtf8(cell), QString::fromUtf8(text));
    GetParam().Edit(Sheet);
    EXPECT_EQ(Current(), Fresh());
    Book.History()->Undo(1);
    EXPECT_EQ(Current(), Fresh()) << "after undo";
    Book.History()->Redo(1);
    EXPECT_EQ(Current(), Fresh()) << "after redo";
}

const TShiftCase ShiftCases[] = {
    {"cells deleted with a shift left move values out of an area",
     {{"G4", "8"}, {"G5", "14"}, {"A10", "=SUM(G$3:G6)"}},
     [](TgmSpreadSheetTableView* S) { S->DeleteCells(TRect(2, 3, 3, 3), cmShiftCellsHorizontally); }},
    {"cells inserted with a shift right move values out of an area",
     {{"C3", "18"}, {"C4", "=6"}, {"C5", "=21.75*INDEX(F1:G$1,1,2)"}, {"E6", "=SUM($C3:C5)"}},
     [](TgmSpreadSheetTableView* S) { S->InsertCells(TRect(2, 3, 3, 3), cmShiftCellsHorizontally); }},
    {"a cell inserted with a shift right moves a value into a MATCH area",
     {{"F1", "12"}, {"F2", "15"}, {"F3", "13"}, {"B4", "=MATCH(SUMIF(B$1:$B$2,\"<5\"),F1:F3,0)"}},
     [](TgmSpreadSheetTableView* S) { S->InsertCells(TRect(0, 1, 0, 1), cmShiftCellsHorizontally); }},
    {"a cell inserted with a shift down moves a value out of an area",
     {{"C2", "5"}, {"A1", "=SUM(B2:C2)"}},
     [](TgmSpreadSheetTableView* S) { S->InsertCells(TRect(2, 1, 2, 1), cmShiftCellsVertically); }},
    {"a move takes a value out of an area",
     {{"D2", "10"}, {"D4", "26"}, {"A1", "=AVERAGE($D2:D7)"}},
     [](TgmSpreadSheetTableView* S) { S->MoveCells(TRect(3, 3, 3, 3), QPoint(1, 0)); }},
    {"a move brings a value into an area",
     {{"D2", "10"}, {"B1", "26"}, {"A1", "=AVERAGE($D2:D7)"}},
     [](TgmSpreadSheetTableView* S) { S->MoveCells(TRect(1, 0, 1, 0), QPoint(3, 3)); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, TEditsRecalculateShift, ::testing::ValuesIn(ShiftCases));

// A circle a formula's precedents close (F4, F6 and C8 read each other)
// is theirs, not that of the formulas waiting on them: once it has been met
// often enough to be no longer set aside, B1 and G1 still take their own
// values, and the circle is listed.
TEST_F(TEditsRecalculate, AFullCalculationBlamesACircleOnlyOnItsFormulas)
{
    Book.BeginUpdate();
    Put("B1", "=MIN(G$5:B5,$A$4)*2");
    Put("G1", "=SUM($A$1:$C$1)*$D$8");
    Put("F4", "=MATCH(SUMIF(G6:$B$7,\"<5\"),$G$1:C6,0)");
    Put("F5", "=MATCH(SUMIF(G7:$B$7,\"<5\"),$G$1:C7,0)");
    Put("F6", "=MATCH(SUMIF(C2:$B$8,\"<5\"),$D1:F4,0)");
    Put("C8", "=COUNTIF($B4:H$4,\">0\")");
    try {
        Book.EndUpdate();
    } catch (const EgmSpreadSheetCircularReferencesError&) {
    }
    try {
        Book.FormulaController()->Calculate();
    } catch (const EgmSpreadSheetCircularReferencesError&) {
    }
    EXPECT_EQ(Value("F5"), "#N/A");
    EXPECT_EQ(Value("B1"), "#N/A");
    EXPECT_EQ(Value("G1"), "#N/A");
    EXPECT_FALSE(static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController())
                     ->CircularReferencePaths()
                     .empty());
}

// Copies whose relative references land off the sheet read #REF!, as the
// text they show does when typed.
void PasteCopy(TgmSpreadSheetTableView* ASheet, const TRect& ASource, const QPoint& ATarget)
{
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    ASheet->CopyCellDataToStream(ASource, out);
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    TgmSpreadSheetHistoryActionScope action(ASheet->SpreadSheet()->History(), &TgmSpreadSheetHistoryAction::Create);
    ASheet->PasteCellDataFromStream(ATarget, in);
}

const TShiftCase OffTheSheetCases[] = {
    {"a paste pushes an area's first corner off the sheet",
     {{"F4", "=A5:C4"}, {"C5", "=MIN($G3:$A$3,$E3)*2"}},
     [](TgmSpreadSheetTableView* S) { PasteCopy(S, TRect(5, 3, 7, 3), QPoint(4, 2)); }},
    {"a sort takes a formula's relative area off the sheet",
     {{"A6", "=$D1:E1"}, {"G1", "=AVERAGE($A$1:$A$7)"}},
     [](TgmSpreadSheetTableView* S) { S->SortByColumnValues(TRect(0, 2, 1, 5), {soAscending}, {0}); }},
    {"a fill to the left pushes an area's far corner off the sheet",
     {{"A1", "1"}, {"G3", "=SUM(C1:A2)"}, {"B5", "=E3"}},
     [](TgmSpreadSheetTableView* S) { S->FillData(TRect(6, 2, 6, 2), fdLeft, 2); }},
};

INSTANTIATE_TEST_SUITE_P(OffTheSheet, TEditsRecalculateShift, ::testing::ValuesIn(OffTheSheetCases));

// A part that became #REF! stays so: an insert that moves the formula never
// brings it back as a live reference, nor does the insert's undo.
TEST_F(TEditsRecalculate, APastedRefErrorStaysThroughAnInsertAndItsUndo)
{
    Put("F5", "=MIN(A$6:B7,B$7)*2");
    PasteCopy(Sheet, Area("F5"), QPoint(4, 2));
    ASSERT_EQ(Text("E3").toStdString(), "=MIN(#REF!:A5,A$7)*2");
    const std::string pasted = Current();
    Sheet->InsertCells(TRect(4, 0, 5, gmSpreadSheetMaxRowIndex), cmShiftColumns);
    EXPECT_EQ(Text("G3").toStdString(), "=MIN(#REF!:A5,A$7)*2");
    EXPECT_EQ(Current(), Fresh());
    Book.History()->Undo(1);
    EXPECT_EQ(Current(), pasted);
    Book.History()->Redo(1);
    EXPECT_EQ(Text("G3").toStdString(), "=MIN(#REF!:A5,A$7)*2");
}

// A fill records its copies before they are calculated. A copy that cannot
// be calculated again (it names no known name) must not come back from redo
// with a value it never had: here the fill also closes a circle through A2.
TEST_F(TEditsRecalculate, AnUncalculableFormulaComesBackFromRedoWithItsError)
{
    Put("A2", "=MIN($H6:D7,$E7)*2");
    Put("H3", "=SUM(Top)*A$2");
    Sheet->FillData(Area("H3:H4"), fdDown, 3);
    const std::string filled = Current();
    EXPECT_EQ(filled, Fresh());
    Book.History()->Undo(1);
    Book.History()->Redo(1);
    EXPECT_EQ(Current(), filled);
    EXPECT_EQ(Value("H4"), "#NAME?");
}

// An area whose corner a sort or a paste took off the sheet keeps what its
// text says through later shifts, and their undo and redo give back the
// same texts and values.
TEST_F(TEditsRecalculate, AnAreaWithACornerGoneStaysAsItReadsThroughShifts)
{
    struct TCase
    {
        const char* Fault;
        std::function<void(TgmSpreadSheetTableView*)> Setup;
        const char* Cell;
        const char* Before;
        std::function<void(TgmSpreadSheetTableView*)> Edit;
        const char* CellAfter;
        const char* After;
    };
    const TCase cases[] = {
        {"a sort, then a delete in another row",
         [this](TgmSpreadSheetTableView* S) {
             Put("H7", "=COUNTIF($G7:A7,\">0\")");
             S->SortByRowValues(TRect(6, 5, 7, 6), {soAscending}, {5});
         },
         "G7", "=COUNTIF($G7:#REF!,\">0\")",
         [](TgmSpreadSheetTableView* S) { S->DeleteCells(TRect(2, 7, 3, 7), cmShiftCellsHorizontally); },
         "G7", "=COUNTIF($G7:#REF!,\">0\")"},
        {"a paste, then a delete of the corner that is left",
         [this](TgmSpreadSheetTableView* S) {
             Put("D10", "=MATCH(1,$G8:B1,0)");
             PasteCopy(S, Area("D10"), Cell("B10"));
         },
         "B10", "=MATCH(1,$G8:#REF!,0)",
         [](TgmSpreadSheetTableView* S) { S->DeleteCells(Rows(7), cmShiftRows); },
         "B9", "=MATCH(1,#REF!,0)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Fault);
        Sheet->ClearCells(Area("A1:J10"), true, true);
        Sheet->MergedCells()->Clear();
        c.Setup(Sheet);
        ASSERT_EQ(Text(QString::fromUtf8(c.Cell)).toStdString(), c.Before);
        const std::string before = Current();
        c.Edit(Sheet);
        EXPECT_EQ(Text(QString::fromUtf8(c.CellAfter)).toStdString(), c.After);
        const std::string after = Current();
        EXPECT_EQ(after, Fresh());
        Book.History()->Undo(1);
        EXPECT_EQ(Current(), before) << "after undo";
        Book.History()->Redo(1);
        EXPECT_EQ(Current(), after) << "after redo";
    }
}

// Merging moves the area's first value to its first cell as a cut and paste
// moves it: the formula names the cells it named. It was copied there, its
// relative references shifted, #REF! where they left the sheet. A formula
// that now reads its own cell closes a circle: the merge stands with the
// warning, as such a paste does. Undo puts the formula back as it was.
TEST_F(TEditsRecalculate, AMergeMovesItsFormulaWithItsReferences)
{
    auto* other = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("S2")));
    Put("B2", "4", other);
    Book.DefinedNames()->Add(QStringLiteral("Rate"), QStringLiteral("=S1!$A$2"));
    struct TCase
    {
        const char* Area;
        const char* Cell;
        const char* Text;
        bool Circle;
    };
    const TCase cases[] = {
        {"E5:G7", "F6", "=COUNTIF(A11:C13,\">3\")", false},
        {"A5:C7", "C7", "=A1+B$2*$C3", false},
        {"E1:G3", "G2", "=SUM(A1:A4)-B$1", false},
        {"E5:G7", "G5", "=S2!A1+S2!B2", false},
        {"E5:G7", "F7", "=Rate*A2+F3", false},
        {"E5:G7", "G6", "=H9+E12", false},
        {"E5:G7", "F6", "=E5+1", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Sheet->ClearCells(Area("A1:J20"), true, true);
        Sheet->MergedCells()->Clear();
        Put("A1", "1");
        Put("A2", "5");
        Put("B2", "2");
        Put("A11", "7");
        Put("C12", "9");
        Put("H9", "3");
        const QString cell = QString::fromUtf8(c.Cell);
        Put(cell, QString::fromUtf8(c.Text));
        const QString text = Text(cell);
        const QString value = Value(cell);
        ASSERT_NE(value, QStringLiteral("#REF!"));
        const std::string before = Current();
        Sheet->Selection()->Clear();
        Sheet->Selection()->Add(Area(QString::fromUtf8(c.Area)));
        if (c.Circle) {
            EXPECT_THROW(Sheet->MergeSelected(), EgmSpreadSheetCircularReferencesError);
        } else {
            Sheet->MergeSelected();
        }
        ASSERT_EQ(Sheet->MergedCells()->Count(), 1);
        const QString first = QString::fromUtf8(c.Area).section(u':', 0, 0);
        EXPECT_EQ(Text(first).toStdString(), text.toStdString());
        if (!c.Circle) {
            EXPECT_EQ(Value(first).toStdString(), value.toStdString());
        }
        EXPECT_EQ(Text(cell).toStdString(), "");
        const std::string merged = Current();
        Book.History()->Undo(1);
        EXPECT_EQ(Current(), before) << "after undo";
        EXPECT_EQ(Sheet->MergedCells()->Count(), 0);
        try {
            Book.History()->Redo(1);
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
        EXPECT_EQ(Current(), merged) << "after redo";
    }
}

// --- undo and redo --------------------------------------------------------------------------------

TEST_F(TEditsRecalculate, RedoOfACircleCompletesWithoutAWarning)
{
    const QString text = QStringLiteral("=(SUM(A1:$C1)/(($A$1&\"x\")<D1))");
    EXPECT_THROW(Put("C1", text), EgmSpreadSheetCircularReferencesError);
    ASSERT_EQ(Book.History()->UndoActionCount(), 1);
    for (int round = 0; round < 2; ++round) {
        EXPECT_NO_THROW(Book.History()->Undo(1));
        EXPECT_EQ(Text("C1"), "");
        EXPECT_NO_THROW(Book.History()->Redo(1));
        EXPECT_EQ(Text("C1"), text);
        EXPECT_EQ(Book.History()->UndoActionCount(), 1);
    }
}

TEST_F(TEditsRecalculate, UndoOfADeleteBringsBackTheHiddenRowOrColumn)
{
    for (const bool columns : {false, true}) {
        SCOPED_TRACE(columns ? "column C" : "row 3");
        TgmSpreadSheetTableItems* items = columns ? static_cast<TgmSpreadSheetTableItems*>(Sheet->Columns())
                                                  : static_cast<TgmSpreadSheetTableItems*>(Sheet->Rows());
        items->SetItemsVisible(2, 2, false);
        items->SetItemsVisible(5, 5, false);
        const TRect band = columns ? Columns(2) : Rows(2);
        const auto mode = columns ? cmShiftColumns : cmShiftRows;
        Sheet->DeleteCells(band, mode);
        // The deleted one is gone, the one after it moved up by one.
        EXPECT_TRUE(items->GetItemVisible(1));
        EXPECT_TRUE(items->GetItemVisible(2));
        EXPECT_FALSE(items->GetItemVisible(4));
        Book.History()->Undo(1);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(items->GetItemVisible(i), i != 2 && i != 5) << i;
        Book.History()->Redo(1);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(items->GetItemVisible(i), i != 4) << i;
        Book.History()->Undo(1);
        items->SetItemsVisible(0, 10, true);
    }
}

struct TDeletedFormulaCase
{
    const char* Cell;
    const char* Text;
    TRect Area;
    TgmSpreadSheetCellsModification Mode;
};

class TEditsRecalculateDeletedFormula : public TEditsRecalculate,
                                        public ::testing::WithParamInterface<TDeletedFormulaCase>
{
};

// The formula goes with its cell and comes back as it was typed.
TEST_P(TEditsRecalculateDeletedFormula, UndoBringsBackItsText)
{
    Put(QString::fromUtf8(GetParam().Cell), QString::fromUtf8(GetParam().Text));
    Put("H9", "3");
    Sheet->DeleteCells(GetParam().Area, GetParam().Mode);
    Book.History()->Undo(1);
    EXPECT_EQ(Text(QString::fromUtf8(GetParam().Cell)).toStdString(), GetParam().Text);
    EXPECT_EQ(Current(), Fresh());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TEditsRecalculateDeletedFormula,
    ::testing::Values(TDeletedFormulaCase{"D1", "=F1", TRect(3, 0, 3, gmSpreadSheetMaxRowIndex), cmShiftColumns},
                      TDeletedFormulaCase{"D1", "=F$1", TRect(3, 0, 3, gmSpreadSheetMaxRowIndex), cmShiftColumns},
                      TDeletedFormulaCase{"D1", "=SUM(F1:G2)", TRect(3, 0, 3, gmSpreadSheetMaxRowIndex), cmShiftColumns},
                      TDeletedFormulaCase{"D1", "=F1", TRect(3, 0, 3, 0), cmShiftCellsHorizontally},
                      TDeletedFormulaCase{"A3", "=A5", TRect(0, 2, gmSpreadSheetMaxColumnIndex, 2), cmShiftRows}));

TEST_F(TEditsRecalculate, UndoOfAnInsertBesideAMergeLeavesTheValuesInPlace)
{
    Sheet->MergedCells()->Add(Area("F9:G10"));
    Put("G3", "9");
    Sheet->InsertCells(Columns(4), cmShiftColumns);
    EXPECT_EQ(Text("H3"), "9");
    Book.History()->Undo(1);
    EXPECT_EQ(Text("G3").toStdString(), "9");
    EXPECT_EQ(Text("H3"), "");
    EXPECT_EQ(Text("I3"), "");
    EXPECT_NE(Sheet->MergedCells()->FindArea(Area("F9:G10")), nullptr);
    Book.History()->Redo(1);
    EXPECT_EQ(Text("H3"), "9");
    EXPECT_NE(Sheet->MergedCells()->FindArea(Area("G9:H10")), nullptr);
}

// A merged area moved by a delete takes its new place after the cells have
// moved: the column of a cell beside it keeps its item, and the cell moves
// with the next delete of whole columns and back with its undo.
TEST_F(TEditsRecalculate, CellsInTheColumnOfAMovedMergeMoveWithTheNextDelete)
{
    Put("H4", "4");
    Put("G2", "2");
    Sheet->MergedCells()->Add(Area("G4:G5"));
    Sheet->DeleteCells(TRect(3, 0, 4, gmSpreadSheetMaxRowIndex), cmShiftColumns);
    EXPECT_EQ(Text("E2"), "2");
    Sheet->DeleteCells(Columns(1), cmShiftColumns);
    EXPECT_EQ(Text("D2"), "2");
    EXPECT_EQ(Text("E2"), "");
    Book.History()->Undo(1);
    EXPECT_EQ(Text("E2"), "2");
    EXPECT_EQ(Text("F2"), "");
    EXPECT_EQ(Text("F4"), "4");
    EXPECT_NE(Sheet->MergedCells()->FindArea(Area("E4:E5")), nullptr);
}

// A merged range beside deleted columns: undo gives back the merged text
// and leaves its neighbour's format alone.
TEST_F(TEditsRecalculate, UndoOfAColumnDeleteBesideAMergeKeepsItsDataAndFormats)
{
    auto italic = [this](const QString& ACell) {
        const QPoint at = Cell(ACell);
        TgmSpreadSheetCell* cell = Sheet->GetCell(at.y(), at.x());
        return cell && cell->StyleHandle()->Font()->Style.Contains(fsItalic);
    };
    auto centred = [this](const QString& ACell) {
        const QPoint at = Cell(ACell);
        TgmSpreadSheetCell* cell = Sheet->GetCell(at.y(), at.x());
        return cell && cell->StyleHandle()->AlignHorz() == ssahCenter;
    };
    for (const bool insertFirst : {false, true}) {
        SCOPED_TRACE(insertFirst ? "insert column A, delete column B" : "delete column A");
        Book.History()->Clear();
        Sheet->MergedCells()->Clear();
        Sheet->ClearCells(Area("A1:J10"), true, true);
        Put("B6", "ital6");
        Sheet->GetCell(5, 1)->Style()->Font()->SetStyle(TuiFontStyles({fsItalic}));
        Sheet->MergedCells()->Add(Area("C6:E6"));
        Put("C6", "merged");
        Sheet->GetCell(5, 2)->Style()->SetAlignHorz(ssahCenter);
        Book.History()->Clear();
        if (insertFirst)
            Sheet->InsertCells(Columns(0), cmShiftColumns);
        const QString b = insertFirst ? "C6" : "B6", c = insertFirst ? "D6" : "C6";
        Sheet->DeleteCells(Columns(insertFirst ? 1 : 0), cmShiftColumns);
        Book.History()->Undo(1);
        EXPECT_EQ(Text(b), "ital6");
        EXPECT_TRUE(italic(b));
        EXPECT_FALSE(centred(b));
        EXPECT_EQ(Text(c), "merged");
        EXPECT_TRUE(centred(c));
        EXPECT_NE(Sheet->MergedCells()->FindArea(insertFirst ? Area("D6:F6") : Area("C6:E6")), nullptr);
    }
}

} // namespace

namespace {

// A formula put back by an undo comes with the value it showed when it was
// replaced. Where the same undo also puts back a cell it reads, that value
// is stale: the formula shows what a recalculation gives, with names of the
// workbook, names of another sheet (unknown here) and names no one defined.
// A circle the undone steps had made gave the replaced formula its 0.
struct TUndoneReaderCase
{
    const char* Reader;
    const char* Edit; // the edit of S1!B2 undone with the reader's
};

class TEditsRecalculateUndoneReader : public TEditsRecalculate, public ::testing::WithParamInterface<TUndoneReaderCase>
{
};

TEST_P(TEditsRecalculateUndoneReader, ShowsWhatARecalculationGives)
{
    auto* second = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("S2")));
    Book.DefinedNames()->Add(QStringLiteral("Local"), QStringLiteral("=S1!$A$1:$A$3"), Sheet);
    Book.DefinedNames()->Add(QStringLiteral("Rate"), QStringLiteral("=S1!$B$2"));
    Book.DefinedNames()->Add(QStringLiteral("Twice"), QStringLiteral("=S1!$A$3*2"));
    Put("A1", "4");
    Put("A3", "5");
    Put("B2", "3");
    // A copy on the sheet whose name Local is, and one on S2, where it is
    // unknown.
    Put("C1", QString::fromUtf8(GetParam().Reader));
    Put("B1", QString::fromUtf8(GetParam().Reader), second);
    // The circle's warning is no failure here.
    const auto quietly = [](const std::function<void()>& AStep) {
        try {
            AStep();
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
    };
    const auto shown = [&] { return Current() + " | " + Shown(second).toStdString(); };
    const auto fresh = [&] {
        quietly([&] { Book.FormulaController()->Calculate(); });
        return shown();
    };
    const std::string before = shown();
    ASSERT_EQ(before, fresh());
    quietly([&] { Put("B2", QString::fromUtf8(GetParam().Edit)); });
    const std::string edited = shown();
    Put("C1", "7");
    Put("B1", "7", second);
    const std::string overwritten = shown();
    EXPECT_EQ(overwritten, fresh());
    quietly([&] { Book.History()->Undo(3); });
    EXPECT_EQ(shown(), before) << "after undo";
    EXPECT_EQ(shown(), fresh()) << "after undo";
    quietly([&] { Book.History()->Redo(3); });
    EXPECT_EQ(shown(), overwritten) << "after redo";
    quietly([&] { Book.History()->Undo(2); });
    EXPECT_EQ(shown(), edited) << "after undo of the overwrites";
    EXPECT_EQ(shown(), fresh()) << "after undo of the overwrites";
    quietly([&] { Book.History()->Undo(1); });
    EXPECT_EQ(shown(), before) << "after undo of the edit";
}

const TUndoneReaderCase UndoneReaderCases[] = {
    {"=Rate*A1+SUM(Local)+Twice", "=A41*3+B2"},
    {"=Rate*A1+SUM(Local)+Twice", "9"},
    {"=S1!B2*A1+SUM(Local)", "=A41*3+B2"},
    {"=S1!B2*A1+Nobody", "=B2+1"},
    {"=S1!B2*A1+SUM(Local)", "9"},
    {"=Rate*A1+Twice", "=A41*3+B2"},
    {"=Rate*A1+Twice", "9"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TEditsRecalculateUndoneReader, ::testing::ValuesIn(UndoneReaderCases));

} // namespace
