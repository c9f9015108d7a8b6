// Copy, cut and paste through the clipboard: how a copied block tiles the
// selection, what the program's own clipboard data carries from one sheet
// to another, that damaged data from another process is refused without a
// change, and that a paste or a pasted cut is one undo step.
#include "ControllerFixture.h"
#include "support/QtPrinters.h"
#include "spreadsheet/formats/text/NativeClipboardFormat.h"
#include "spreadsheet/formats/text/XMLSSClipboardFormat.h"
#include "spreadsheet/formats/text/HTMLClipboardFormat.h"
#include "spreadsheet/formats/text/PictureClipboardFormat.h"
#include "spreadsheet/formats/text/TextClipboardFormat.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/view/ClipboardHelper.h"
#include "spreadsheet/view/ContainerViewInfo.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <random>

namespace {

// Builds small sheets from cell references, runs copy, cut and paste on them, and compares the
// display texts, merges, links, styles, objects and undo steps that result. The fixtures form a
// chain on TClipboard, which gives the inherited control an in-memory clipboard and has the
// helpers Select, Put, Copy, Cut, Paste and Texts. These work on the fixture's current Sheet and
// replace its selection, so a test copies first, then selects the target, then pastes. Data of
// another program is imitated by putting bytes on the clipboard with SetForeignData, often the
// control's own bytes damaged at a known offset. A refused paste shows as an exception, after
// which the tests compare the sheet with its former state.
TRect Area(int ALeft, int ATop, int ARight, int ABottom)
{
    return TRect(ALeft, ATop, ARight, ABottom);
}

// Turns the points into text such as "0,0 2,0", column before row, so that one string comparison
// checks both the points and their order, and a mismatch prints readably.
QString Points(const std::vector<QPoint>& APoints)
{
    QStringList result;
    for (const QPoint& p : APoints)
        result += QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return result.join(QLatin1Char(' '));
}

// The areas are inclusive: Area(0, 0, 2, 3) spans columns 0 to 2 and rows 0 to 3, so it is 3 wide
// and 4 high. Source gives the size of the block, and its position does not show in the expected
// points.
TEST(TPastePoints, TileTheSelectionByWholeBlocksOrPasteOnce)
{
    struct TCase
    {
        const char* Name;
        std::vector<TRect> Selection;
        TRect Source;
        TgmSpreadSheetClipboardCopyMode Mode;
        const char* Expected;
    };
    // A copied block is repeated where its width and height both divide the area. For 2 x 2 into 4
    // x 6 that is 4 / 2 = 2 across and 6 / 2 = 3 down, six points, listed row by row. 3 is no
    // multiple of 2, so the 3 x 3 area gets one point at its top-left corner. The rule is applied
    // area by area: in the case of the block too big, the 2 x 2 area fits exactly and the 3 x 1
    // area still gets its corner.
    const TCase cases[] = {
        {"one cell fills 3 x 4", {Area(0, 0, 2, 3)}, Area(5, 5, 5, 5), ccmCopy,
         "0,0 1,0 2,0 0,1 1,1 2,1 0,2 1,2 2,2 0,3 1,3 2,3"},
        {"2 x 2 fills 4 x 6 six times", {Area(0, 0, 3, 5)}, Area(9, 9, 10, 10), ccmCopy, "0,0 2,0 0,2 2,2 0,4 2,4"},
        {"2 x 2 into 3 x 3 once", {Area(0, 0, 2, 2)}, Area(9, 9, 10, 10), ccmCopy, "0,0"},
        {"cut into two areas once each", {Area(0, 0, 3, 3), Area(6, 0, 9, 3)}, Area(20, 20, 21, 21), ccmCut,
         "0,0 6,0"},
        {"no source area: the last area", {Area(0, 0, 3, 3), Area(6, 2, 9, 3)}, gmSpreadSheetInvalidArea(), ccmNone,
         "6,2"},
        {"block too big for one of two areas", {Area(0, 0, 1, 1), Area(4, 0, 6, 0)}, Area(9, 9, 10, 10), ccmCopy,
         "0,0 4,0"},
        {"one cell into two areas", {Area(0, 0, 1, 0), Area(3, 3, 3, 4)}, Area(9, 9, 9, 9), ccmCopy, "0,0 1,0 3,3 3,4"},
    };
    for (const TCase& c : cases) {
        // Made anew for each case, as areas left from the case before would add points of their
        // own.
        TgmSpreadSheetTableViewPasteSelection selection;
        for (const TRect& area : c.Selection)
            selection.Add(area);
        EXPECT_EQ(Points(TgmSpreadSheetTableViewClipboardHelper::CalculatePastePoints(selection, c.Source, c.Mode)),
                  QString::fromLatin1(c.Expected))
            << c.Name;
    }
}

// Registers twice on purpose, then compares the addresses of the formats offered with the
// Instance() objects. A duplicate, a missing format or a changed order makes the two lists differ.
TEST(TClipboardFormats, TheHelperOffersTheRegisteredFormatsInTheOrderOfRegistration)
{
    gmSpreadSheetRegisterClipboardFormats();
    // A second registration adds none twice.
    gmSpreadSheetRegisterClipboardFormats();
    std::vector<const TgmSpreadSheetCustomClipboardFormat*> offered;
    TgmSpreadSheetTableViewClipboardHelper::EnumFormats(
        [&](const TgmSpreadSheetCustomClipboardFormat& AFormat) { offered.push_back(&AFormat); });
    const std::vector<const TgmSpreadSheetCustomClipboardFormat*> expected = {
        &TgmSpreadSheetBinaryClipboardFormat::Instance(), &TgmSpreadSheetXMLSSClipboardFormat::Instance(),
        &TgmSpreadSheetTextClipboardFormat::Instance(), &TgmSpreadSheetPictureClipboardFormat::Instance(),
        &TgmSpreadSheetHTMLClipboardFormat::Instance()};
    EXPECT_EQ(offered, expected);
}

class TClipboard : public TControllerFixture
{
protected:
    // The base SetUp runs first, before anything is set on the inherited Book and Control.
    void SetUp() override
    {
        TControllerFixture::SetUp();
        gmSpreadSheetRegisterClipboardFormats();
        // Tests put texts such as "=A1*2" and compare the calculated results, so the book gets its
        // formula engine before any cell is filled.
        gmSpreadSheetInstallFormulaEngine(Book);
        // Needed by the tests that undo or count steps. Put may record steps too, so a test that
        // needs an exact count clears the history after filling its cells.
        Book.OptionsBehavior()->SetHistory(true);
        Control->SetClipboard(&Clipboard);
    }
    // Takes "C1:E4" or a single "C1". Without a shift state the old selection is dropped first;
    // with ssCtrl the area is added, so Select("D3:G4") followed by Select("D8:E8", {ssCtrl})
    // leaves two areas selected.
    void Select(const QString& AArea, TgmShiftState AShift = {})
    {
        const QStringList ends = AArea.split(QLatin1Char(':'));
        // A single reference splits into one part, which then serves as both corners and gives a
        // one-cell area.
        const QPoint a = Cell(ends[0]), b = Cell(ends.size() > 1 ? ends[1] : ends[0]);
        if (AShift.IsEmpty())
            Sheet->Selection()->Clear();
        Sheet->Selection()->Add(TRect(a.x(), a.y(), b.x(), b.y()), AShift);
    }
    // A text that begins with "=" becomes a formula, which the tests rely on. The point from Cell
    // has the column in x and the row in y, while CreateCell and GetCell take the row first, hence
    // the swapped order.
    void Put(const QString& AReference, const QString& AText)
    {
        const QPoint p = Cell(AReference);
        Sheet->CreateCell(p.y(), p.x())->SetText(AText, true);
    }
    // The display texts of an area, rows split by "|", blanks as "-".
    QString Texts(TgmSpreadSheetTableView* AView, const QString& AArea)
    {
        // Formulas just put or pasted need a calculation before their display texts can be
        // compared.
        Book.FormulaController()->Calculate();
        const QStringList ends = AArea.split(QLatin1Char(':'));
        const QPoint a = Cell(ends[0]), b = Cell(ends[1]);
        QStringList rows;
        for (int row = a.y(); row <= b.y(); ++row) {
            QStringList cells;
            for (int column = a.x(); column <= b.x(); ++column) {
                TgmSpreadSheetCell* cell = AView->GetCell(row, column);
                // A cell that does not exist and one that exists with an empty text both come out
                // as "-", so this result cannot tell a removed cell from an emptied one.
                const QString text = cell ? cell->DisplayText() : QString();
                cells += text.isEmpty() ? QStringLiteral("-") : text;
            }
            rows += cells.join(QLatin1Char(' '));
        }
        return rows.join(QLatin1Char('|'));
    }
    // Reads the fixture's current Sheet. A test that has moved on to a second sheet passes the
    // view itself when it compares the two.
    QString Texts(const QString& AArea) { return Texts(Sheet, AArea); }
    // Leaves the copied area selected, so a target has to be selected before Paste, or the block
    // lands on its own source.
    void Copy(const QString& AArea)
    {
        Select(AArea);
        TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(*Control, *Sheet);
    }
    // Only marks the cells as cut: their contents stay until the paste, which then clears them.
    void Cut(const QString& AArea)
    {
        Select(AArea);
        TgmSpreadSheetTableViewClipboardCommands::CutToClipboard(*Control, *Sheet);
    }
    // Pastes at the current selection with the default options. A refusal comes out as an
    // exception, which the callers expect or catch.
    void Paste() { TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(*Control, *Sheet); }
    // The clipboard's data in the program's own binary format, taken as it stands so that tests
    // can damage it or hand it back as foreign data.
    QByteArray NativeBytes() const { return Clipboard.GetData(gmSpreadSheetNativeClipboardMimeType); }

    // Held by value, and the test framework builds a new fixture object per test, so no clipboard
    // content passes from one test to the next.
    TgmSpreadSheetMemoryClipboard Clipboard;
};

// Goes through the worksheet's commands what TPastePoints checks on the bare calculation: one cell
// fills the selection, a 2 x 2 block fills a multiple of its size, and otherwise it lands once.
TEST_F(TClipboard, PastingTilesTheSelection)
{
    Put("A1", "7");
    Copy("A1");
    Select("C1:E4");
    Paste();
    EXPECT_EQ(Texts("C1:E4"), QStringLiteral("7 7 7|7 7 7|7 7 7|7 7 7"));

    Put("A10", "1"), Put("B10", "2"), Put("A11", "3"), Put("B11", "4");
    Copy("A10:B11");
    Select("D10:G15"); // 4 columns by 6 rows: six blocks
    Paste();
    EXPECT_EQ(Texts("D10:G15"), QStringLiteral("1 2 1 2|3 4 3 4|1 2 1 2|3 4 3 4|1 2 1 2|3 4 3 4"));
    // The 2 x 2 block does not divide 3 x 3, so I10:J11 is filled while column K and row 12 stay
    // blank.
    Select("I10:K12"); // 3 x 3: once at the top-left
    Paste();
    EXPECT_EQ(Texts("I10:K12"), QStringLiteral("1 2 -|3 4 -|- - -"));
    // The widened selection comes back after several tiles.
    Select("D10:G15");
    Paste();
    // After several tiles the whole target is selected again, not just the last tile pasted.
    EXPECT_EQ(AreaName(), QStringLiteral("D10:G15"));
}

TEST_F(TClipboard, ACutIsPastedOnceIntoEachAreaThenTheSourceIsClearedAndTheClipboardEmptied)
{
    Put("A1", "x"), Put("B1", "y");
    Cut("A1:B1");
    // A non-empty clipboard area is how the control remembers the source while the cut is pending.
    EXPECT_FALSE(Control->ClipboardArea().IsEmpty());
    EXPECT_EQ(Texts("A1:B1"), QStringLiteral("x y")); // still there until pasted
    Select("D3:G4");
    Select("D8:E8", {ssCtrl});
    // The worksheet's paste takes a cut into one area only; the helper
    // itself pastes it once into each.
    EXPECT_THROW(Paste(), EgmSpreadSheetError);
    // The source A1:B1, the cut mode and the sheet's GUID are passed by hand here, because the
    // command above refuses the two areas.
    TgmSpreadSheetTableViewClipboardHelper::Paste(Clipboard, *Sheet, TRect(0, 0, 1, 0), ccmCut, Sheet->GUID(),
                                                  gmSpreadSheetPasteOptionsDefault);
    TgmSpreadSheetTableViewClipboardCommands::ClipboardChanged(*Control); // the clipboard's change notice
    // D3:G4 is 4 x 2 and the block 2 x 1, so a copy would tile it four times. A cut lands once in
    // the corner and leaves the other cells blank.
    EXPECT_EQ(Texts("D3:G4"), QStringLiteral("x y - -|- - - -"));
    EXPECT_EQ(Texts("D8:E8"), QStringLiteral("x y"));
    EXPECT_EQ(Texts("A1:B1"), QStringLiteral("- -"));
    EXPECT_FALSE(Clipboard.HasFormat(gmSpreadSheetNativeClipboardMimeType));
    EXPECT_TRUE(Control->ClipboardArea().IsEmpty());
}

// A1:A3 moves to A2:A4, so A2 and A3 belong to both the source and the target. Clearing the whole
// source after the paste would wipe them; what has to go is the part outside the target, here A1.
TEST_F(TClipboard, ACutOverlappingItsTargetKeepsWhatWasPasted)
{
    Put("A1", "1"), Put("A2", "2"), Put("A3", "3");
    Cut("A1:A3");
    Select("A2");
    Paste();
    EXPECT_EQ(Texts("A1:A4"), QStringLiteral("-|1|2|3"));
}

TEST_F(TClipboard, PasteAndPastedCutAreEachOneUndoStep)
{
    Put("A1", "1"), Put("A2", "=A1*2"), Put("C1", "old");
    // Drops the steps recorded by the Puts above, so that the count below belongs to the paste
    // alone.
    Book.History()->Clear();
    Copy("A1:A2");
    Select("C1");
    Paste();
    // The copied =A1*2 becomes =C1*2 in C2 and gives 2 from the pasted 1.
    EXPECT_EQ(Texts("C1:C2"), QStringLiteral("1|2"));
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
    Book.History()->Undo(1);
    // One undo brings back the overwritten "old" in C1 and takes the formula out of C2.
    EXPECT_EQ(Texts("C1:C2"), QStringLiteral("old|-"));

    Book.History()->Clear();
    Cut("A1:A2");
    Select("E5");
    Paste();
    EXPECT_EQ(Texts("E5:E6"), QStringLiteral("1|2"));
    EXPECT_EQ(Texts("A1:A2"), QStringLiteral("-|-"));
    // Undoes everything recorded since the Clear, the cut and its paste together, so the source
    // must be filled again and the target blank.
    Book.History()->Undo(Book.History()->UndoActionCount());
    EXPECT_EQ(Texts("A1:A2"), QStringLiteral("1|2"));
    EXPECT_EQ(Texts("E5:E6"), QStringLiteral("-|-"));
}

// Copies whole columns A:D of one sheet to a second sheet of the same book and checks what travels
// beside the values. The merge D6:E6 is placed so that it lies half outside the copied columns.
TEST_F(TClipboard, CellsTravelToAnotherSheetWithStylesMergesWidthsArraysAndHyperlinks)
{
    Put("A1", "1"), Put("A2", "2"), Put("A3", "3");
    Put("B1", "=A1*10"); // relative: follows the paste
    Put("B2", "=$A$1+1"); // absolute: stays
    Sheet->GetCell(0, 0)->Style()->Brush()->SetBackgroundColor(clRed);
    Sheet->GetCell(0, 0)->Style()->Borders(bBottom)->SetStyle(sscbsThick);
    Sheet->MergedCells()->Add(TRect(2, 0, 3, 1));                   // C1:D2, inside
    Sheet->MergedCells()->Add(TRect(3, 5, 4, 5));                   // D6:E6, crosses the edge
    Sheet->Columns()->CreateItem(1)->SetSize(123);
    TgmSpreadSheetHyperlink* link = Sheet->Hyperlinks()->Add(2, 1); // B3
    link->SetValue(QStringLiteral("https://example.org/"));
    // Enters an array formula the way a user does: select C4:C5, open the editor with F2, give it
    // a text, and close it as an array formula. The text is set in code, so the editor is marked
    // as modified by hand. The results are 1 * 100 and 2 * 100.
    Focus("C4");
    Sheet->Selection()->Add(TRect(2, 3, 2, 4)); // C4:C5
    Press("F2");
    Editor->SetText(QStringLiteral("=A1:A2*100"));
    Editor->SetModified(true);
    Editor->Controller->HideEditWithArrayFormula(true);

    // Whole columns: widths travel too.
    Sheet->Selection()->Clear();
    // The area runs down to the last row, which makes it a selection of whole columns rather than
    // of a block of cells. The column width depends on that.
    Sheet->Selection()->Add(TRect(0, 0, 3, gmSpreadSheetMaxRowIndex));
    TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(*Control, *Sheet);
    // Select, Paste and Copy work on the member Sheet, so it is pointed at the second sheet below,
    // and the first is kept here for the comparisons.
    TgmSpreadSheetTableView* first = Sheet;
    auto* second = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    second->SetActive(true);
    Sheet = second;
    Select("A1");
    Paste();

    EXPECT_EQ(Texts(second, "A1:B3"), Texts(first, "A1:B3"));
    EXPECT_EQ(Texts(second, "C4:C5"), QStringLiteral("100|200"));
    EXPECT_EQ(second->GetCell(3, 2)->IsPartOfArrayFormula(), 1);
    // Both sheets belong to one book, so the style handles themselves can be compared, not just
    // colours and borders.
    EXPECT_EQ(second->GetCell(0, 0)->StyleHandle(), first->GetCell(0, 0)->StyleHandle());
    EXPECT_TRUE(second->MergedCells()->FindArea(TRect(2, 0, 3, 1)));
    // D6 is inside the copied columns but E6 is not. A merge that crosses the edge is left out
    // rather than cut down to one cell.
    EXPECT_FALSE(second->MergedCells()->FindCell(5, 3));
    EXPECT_EQ(second->Columns()->GetItemSize(1), 123);
    ASSERT_TRUE(second->Hyperlinks()->FindItem(2, 1));
    EXPECT_EQ(second->Hyperlinks()->FindItem(2, 1)->Value(), QStringLiteral("https://example.org/"));
    // The link came once, on B3, and no second entry was made for it.
    EXPECT_EQ(second->Hyperlinks()->Count(), 1);

    // A paste elsewhere re-bases the relative reference only.
    Copy("A1:B2");
    Select("F10");
    Paste();
    // B1 was =A1*10 and now reads F10 from G10, so setting F10 to 4 gives 40. B2 was =$A$1+1 and
    // still reads A1, so G11 shows 1 + 1 = 2.
    second->GetCell(9, 5)->SetAsFloat(4); // F10
    EXPECT_EQ(Texts(second, "G10:G11"), QStringLiteral("40|2"));
}

// With cpoValues alone the formula in B1 arrives in B5 as the plain number 6, its result for A1 =
// 3.
TEST_F(TClipboard, ValuesOnlyTurnFormulasIntoTheirResults)
{
    Put("A1", "3"), Put("B1", "=A1*2");
    Copy("A1:B1");
    Select("A5");
    TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(*Control, *Sheet, {cpoValues});
    EXPECT_FALSE(Sheet->GetCell(4, 1)->IsFormula());
    EXPECT_EQ(Texts("A5:B5"), QStringLiteral("3 6"));
}

// A1:B2 has one used cell, yet the paste at C5 covers C5:D6 in full: D6 loses "gone" although no
// data was copied for it, while E7 lies outside and keeps its text.
TEST_F(TClipboard, AnAreaCopiedBeyondTheUsedRangeClearsTheWholeDestination)
{
    Put("A1", "v");
    Put("D6", "gone"), Put("E7", "stays");
    Copy("A1:B2");
    Select("C5");
    Paste();
    EXPECT_EQ(Texts("C5:E7"), QStringLiteral("v - -|- - -|- - stays"));
}

TEST_F(TClipboard, AProtectedOrArrayCellAnywhereInTheClearedAreaRefusesThePasteBeforeAnyChange)
{
    Put("A1", "new");
    Put("A5", "1"), Put("A6", "2");
    Focus("D6");
    // The array is one row of two cells, D6 and E6, filled from A5:B5. The paste at C5 will reach
    // D6 but not E6, and an array cannot be changed in part.
    Sheet->Selection()->Add(TRect(3, 5, 4, 5)); // D6:E6, an array
    Press("F2");
    Editor->SetText(QStringLiteral("=A5:B5"));
    Editor->SetModified(true);
    Editor->Controller->HideEditWithArrayFormula(true);
    Put("C5", "old");
    // Only A1 is used in A1:B2: the data lands on C5 alone, but the paste
    // clears C5:D6, which cuts the array.
    Copy("A1:B2");
    Select("C5");
    EXPECT_THROW(Paste(), EgmSpreadSheetError);
    // C5 is the first cell the paste would have written. Its old text shows that the target was
    // checked before anything was written.
    EXPECT_EQ(Texts("C5:C5"), QStringLiteral("old"));
}

// The old link covers four cells, C3:D4, and the paste covers C3 alone. The old link is removed as
// a whole, not shrunk, so two remain: the source's on A1 and the pasted one on C3. The link
// travels although cpoValues is the single option given.
TEST_F(TClipboard, APastedHyperlinkReplacesTheOneOfTheCellsItCovers)
{
    Put("A1", "site");
    Sheet->Hyperlinks()->Add(0, 0)->SetValue(QStringLiteral("https://new.example/"));
    TgmSpreadSheetHyperlink* old = Sheet->Hyperlinks()->Add(TRect(2, 2, 3, 3)); // C3:D4
    old->SetValue(QStringLiteral("https://old.example/"));
    Copy("A1");
    Select("C3");
    TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(*Control, *Sheet, {cpoValues});
    ASSERT_TRUE(Sheet->Hyperlinks()->FindItem(2, 2));
    EXPECT_EQ(Sheet->Hyperlinks()->FindItem(2, 2)->Value(), QStringLiteral("https://new.example/"));
    EXPECT_EQ(Sheet->Hyperlinks()->Count(), 2);
}

TEST_F(TClipboard, KeysCopyCutAndPaste)
{
    Put("A1", "k");
    Focus("A1");
    Press("Ctrl+C");
    Focus("B2");
    Press("Ctrl+V");
    EXPECT_EQ(Texts("B2:B2"), QStringLiteral("k"));
    Focus("A1");
    // Shift+Delete cuts, as Shift+Insert below pastes. After the paste A1 is blank, B2 holds the
    // earlier copy and C3 the cut text.
    Press("Shift+Delete");
    Focus("C3");
    // Shift+Insert is built as a key record and given straight to the control instead of going
    // through Press.
    TgmKeyEventRecord paste;
    paste.Key = Qt::Key_Insert;
    paste.Shift.Include(ssShift);
    Control->KeyDown(paste);
    EXPECT_EQ(Texts("A1:C3"), QStringLiteral("- - -|- k -|- - k"));
}

// Opening the editor on another cell is enough to end a pending cut: the clipboard loses the data
// and the control its source area, so no later paste can move A1.
TEST_F(TClipboard, EditingACellEmptiesAClipboardHoldingOurCut)
{
    Put("A1", "k");
    Cut("A1");
    Focus("B1");
    Press("F2");
    EXPECT_FALSE(Clipboard.HasFormat(gmSpreadSheetNativeClipboardMimeType));
    EXPECT_TRUE(Control->ClipboardArea().IsEmpty());
}

TEST_F(TClipboard, KeysThatEndAPendingCopyEmptyTheClipboardHoldingIt)
{
    // Each key starts from a fresh copy, as the key before has emptied the clipboard. A1 is put
    // again because some of these keys also change the sheet.
    for (const char* key : {"Esc", "Delete", "F9", "Ctrl+Minus", "Alt+Backspace"}) {
        Put("A1", "k");
        Copy("A1");
        ASSERT_TRUE(Clipboard.HasFormat(gmSpreadSheetNativeClipboardMimeType)) << key;
        // The focus leaves the copied cell, so a key that edits, such as Delete, acts on C3.
        Focus("C3");
        Press(key);
        EXPECT_TRUE(Control->ClipboardArea().IsEmpty()) << key;
        EXPECT_FALSE(Clipboard.HasFormat(gmSpreadSheetNativeClipboardMimeType)) << key;
    }
    // What another program put there stays.
    Clipboard.SetForeignData(QStringLiteral("text/plain"), "theirs");
    // The emptying applies to the control's own data. The same Esc leaves a text that came through
    // SetForeignData untouched.
    Press("Esc");
    EXPECT_EQ(Clipboard.GetData(QStringLiteral("text/plain")), QByteArray("theirs"));
}

// The bytes are the same ones the control wrote, but they now come from another program. After the
// change notice the control no longer takes them for its own copy and has no source area to
// outline.
TEST_F(TClipboard, DataOfAnotherProgramPastesOnceAtTheLastAreaWithoutOutline)
{
    Put("A1", "k");
    Copy("A1");
    const QByteArray bytes = NativeBytes();
    Clipboard.SetForeignData(gmSpreadSheetNativeClipboardMimeType, bytes);
    TgmSpreadSheetTableViewClipboardCommands::ClipboardChanged(*Control);
    EXPECT_TRUE(Control->ClipboardArea().IsEmpty());
}

TEST_F(TClipboard, CellDataStreamsCarryCellsAndLeaveTheSelectionAlone)
{
    Put("A1", "1"), Put("B1", "=A1+1");
    Select("D4:E9");
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    Sheet->CopyCellDataToStream(QStringLiteral("A1:B1"), stream);
    // Writing has left the position at the end of the stream, and the paste reads from where the
    // stream stands.
    stream.seek(0);
    Sheet->PasteCellDataFromStream(QPoint(2, 6), stream); // C7
    // The point is column 2, row 6, counted from 0, so C7. The formula =A1+1 arrives in D7 as
    // =C7+1 and gives 2.
    EXPECT_EQ(Texts("C7:D7"), QStringLiteral("1 2"));
    // Streams do not work through the user's selection: it is the same after the copy and the
    // paste.
    EXPECT_EQ(AreaName(), QStringLiteral("D4:E9"));
    // Anything without the signature is not ours and changes nothing.
    QBuffer other;
    other.setData(QByteArray("not cells"));
    other.open(QIODevice::ReadOnly);
    Sheet->PasteCellDataFromStream(QPoint(0, 0), other);
    EXPECT_EQ(Texts("A1:B1"), QStringLiteral("1 2"));
}

// A paste of a cell-data stream far away selects its destination for a
// while; the areas, the focus and the scroll position come back.
TEST_F(TClipboard, CellDataStreamsKeepEverySelectedAreaAndTheScrollPosition)
{
    Put("A1", "1");
    Sheet->ViewInfo()->SetFirstScrollableRow(100);
    Sheet->ViewInfo()->SetFirstScrollableColumn(3);
    Select("D104:E109");
    // Adds G111:H112 as a second area, with the focus on H112 (row 111, column 7). A restore that
    // knew a single area or put the focus on a corner of the first one would fail below.
    Sheet->Selection()->Add(TRect(6, 110, 7, 111), {ssCtrl}, 111, 7);
    const TgmSpreadSheetSelectionState before = gmSpreadSheetStoreSelectionState(*Sheet);
    ASSERT_EQ(before.Areas.size(), 2u);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    Sheet->CopyCellDataToStream(QStringLiteral("A1"), stream);
    stream.seek(0);
    Sheet->PasteCellDataFromStream(QPoint(300, 5000), stream);
    // Column 300 counted from 0 is the 301st: K is 11 and O is 15, and 11 * 26 + 15 = 301, so KO.
    // Row 5000 is shown as 5001.
    EXPECT_EQ(Texts("KO5001:KO5001"), QStringLiteral("1"));
    const TgmSpreadSheetSelectionState after = gmSpreadSheetStoreSelectionState(*Sheet);
    EXPECT_EQ(after.Areas, before.Areas);
    EXPECT_EQ(after.FocusedRow, 111);
    EXPECT_EQ(after.FocusedColumn, 7);
    EXPECT_EQ(after.FirstScrollableRow, 100);
    EXPECT_EQ(after.FirstScrollableColumn, 3);
}

// --- damaged data ---------------------------------------------------------------------------

class TDamagedClipboardData : public TClipboard
{
protected:
    // Fills the block so that its data has a section for cells, merges and hyperlinks to damage: a
    // formula in B1, a merge A3:B3 and a link on B2. The undamaged bytes stay in Good.
    void SetUp() override
    {
        TClipboard::SetUp();
        Put("A1", "1"), Put("B1", "=A1+1"), Put("A2", "text");
        Sheet->MergedCells()->Add(TRect(0, 2, 1, 2));
        Sheet->Hyperlinks()->Add(1, 1)->SetValue(QStringLiteral("https://example.org/"));
        Copy("A1:B3");
        Good = NativeBytes();
        // The marker sits on the cell where PasteForeign pastes, so a refused paste that had
        // already written something would show.
        Put("H8", "keep");
    }
    // Offset of the first byte of the section's content.
    int SectionContent(const char* ATag) const { return Good.indexOf(QByteArray(ATag, 4)) + 8; }
    // Writes four bytes, lowest first, over the old ones: 999 is 0x3E7 and becomes E7 03 00 00.
    // The cast to unsigned makes the shifts work on the plain bits of negative values. The array
    // keeps its size.
    static void PutInt(QByteArray& ABytes, int AOffset, qint32 AValue)
    {
        for (int i = 0; i < 4; ++i)
            ABytes[AOffset + i] = char((quint32(AValue) >> (8 * i)) & 0xFF);
    }
    // Pastes ABytes as another program's data at H8; answers whether it
    // raised.
    bool PasteForeign(const QByteArray& ABytes)
    {
        Clipboard.SetForeignData(gmSpreadSheetNativeClipboardMimeType, ABytes);
        Select("H8");
        try {
            Paste();
        } catch (const EgmException&) {
            // EgmException is the one kind caught here. An exception of another type leaves the
            // helper and fails the test.
            return true;
        }
        return false;
    }

    QByteArray Good;
};

// Each case overwrites one number in an otherwise good copy. The offsets follow from fields of
// four bytes: the CELS source starts at 0, the data area at 16 with left, top and right at 16, 20
// and 24, and the styles size is at 32. In MCEL the count comes first and the first area starts at
// 4, so 12 is its right edge.
TEST_F(TDamagedClipboardData, CountsSizesOffsetsAndIndexesOutOfBoundsAreRefusedWithoutAChange)
{
    struct TCase
    {
        const char* Name;
        const char* Section;
        int Offset; // within the section's content
        qint32 Value;
    };
    // CELS: source (16 bytes), data area (16), styles size (4) ...
    const TCase cases[] = {
        {"section length past the end", "INFO", -4, 0x7FFFFFF0},
        {"negative section length", "INFO", -4, -8},
        {"future version", "INFO", 0, 999},
        {"negative data area", "CELS", 16, -1},
        {"data area not at the origin", "CELS", 20, 5},
        {"data area beyond the sheet", "CELS", 24, 20000},
        {"source area reversed", "CELS", 0, 9},
        {"styles size past the end", "CELS", 32, 0x40000000},
        {"merged count past the end", "MCEL", 0, 0x10000000},
        {"merged area outside the data", "MCEL", 12, 5000},
        {"array count with no items", "ARRF", 0, 100},
        {"hyperlinks size negative", "HLNK", 0, -2},
    };
    for (const TCase& c : cases) {
        // A fresh copy for each case, so that one fault is tested at a time.
        QByteArray bytes = Good;
        PutInt(bytes, SectionContent(c.Section) + c.Offset, c.Value);
        EXPECT_TRUE(PasteForeign(bytes)) << c.Name;
        // The copied block is 2 x 3 and would cover H8:I10. The marker with blanks around it shows
        // that nothing was written there.
        EXPECT_EQ(Texts("H8:I10"), QStringLiteral("keep -|- -|- -")) << c.Name;
    }
}

TEST_F(TDamagedClipboardData, CellRecordsWithBadOffsetsOrLengthsAreRefusedAndUnknownStylesAreTheDefault)
{
    // The first cell record: row, column, style index, length.
    const int styles = SectionContent("CELS") + 32;
    const int stylesSize = qFromLittleEndian<qint32>(Good.constData() + styles);
    // Steps over the size field of the styles, the styles themselves and four more bytes that
    // stand before the first record. Reading the size from the data keeps this right when the
    // styles grow or shrink.
    const int cells = styles + 4 + stylesSize + 4;
    // Field counts numbers of four bytes within the record, so Field 3, the length, is at byte 12.
    // The block has rows 0 to 2, which makes 3 the first row outside it.
    const struct
    {
        const char* Name;
        int Field;
        qint32 Value;
    } cases[] = {
        {"row outside the data", 0, 3},
        {"negative column", 1, -1},
        {"length past the end", 3, 1 << 20},
        {"zero length", 3, 0},
    };
    for (const auto& c : cases) {
        QByteArray bytes = Good;
        PutInt(bytes, cells + 4 * c.Field, c.Value);
        EXPECT_TRUE(PasteForeign(bytes)) << c.Name;
    }
    // A style the data does not define: the cell pastes in the default
    // style.
    for (const qint32 index : {99, -1}) {
        QByteArray bytes = Good;
        // Byte 8 is the style index, the third field. Unlike a bad position or length, an unknown
        // style leaves the value readable, so the paste goes through and the cell still shows 1.
        PutInt(bytes, cells + 8, index);
        EXPECT_FALSE(PasteForeign(bytes)) << index;
        EXPECT_EQ(Texts("H8:H8"), QStringLiteral("1")) << index;
        EXPECT_EQ(Sheet->GetCell(7, 7)->StyleHandle(), Book.CellStyles()->DefaultStyle()) << index;
    }
}

// Moves B1's record onto A1 by changing its column from 1 to 0. The block then has two records for
// its first cell and none for its second.
TEST_F(TClipboard, TwoRecordsForOneCellKeepTheStylesOfTheRecordsAfterThem)
{
    // A1 red, B1 blue, C1 red again; the damaged data puts B1's record on
    // A1, so that the red style loses its first cell while C1's record still
    // names it: the last record of a cell wins and C1 is still red.
    Put("A1", "1"), Put("B1", "2"), Put("C1", "3");
    Sheet->GetCell(0, 0)->Style()->Brush()->SetBackgroundColor(clRed);
    Sheet->GetCell(0, 1)->Style()->Brush()->SetBackgroundColor(clBlue);
    Sheet->GetCell(0, 2)->Style()->Brush()->SetBackgroundColor(clRed);
    Copy("A1:C1");
    QByteArray bytes = NativeBytes();
    const int styles = bytes.indexOf(QByteArray("CELS", 4)) + 8 + 32;
    // Finds the first cell record by the same steps as above: past the size of the styles, the
    // styles and four bytes more.
    int record = styles + 4 + qFromLittleEndian<qint32>(bytes.constData() + styles) + 4;
    // The second record: past the first one's head and body.
    record += 16 + qFromLittleEndian<qint32>(bytes.constData() + record + 12);
    // Confirms that the offset really points at B1's record before the column is overwritten;
    // otherwise the test would damage something else and could pass for the wrong reason.
    ASSERT_EQ(qFromLittleEndian<qint32>(bytes.constData() + record + 4), 1);
    qToLittleEndian<qint32>(0, bytes.data() + record + 4);
    Clipboard.SetForeignData(gmSpreadSheetNativeClipboardMimeType, bytes);
    Select("H8");
    Paste();
    // The later record wins in H8, so it shows 2, I8 has no record left and J8 gets C1's value.
    EXPECT_EQ(Texts("H8:J8"), QStringLiteral("2 - 3"));
    EXPECT_EQ(Sheet->GetCell(7, 7)->Style()->Brush()->BackgroundColor(), clBlue);
    EXPECT_EQ(Sheet->GetCell(7, 9)->Style()->Brush()->BackgroundColor(), clRed);
}

// The answers of PasteForeign are ignored, since a shortened or altered block may be refused or
// may still paste. The test passes when neither a crash nor a foreign kind of exception ends it.
TEST_F(TDamagedClipboardData, TruncatedAndScrambledDataNeverCrashes)
{
    // The cuts start at length 0, so empty data is tried too, and go on in steps of 3 bytes.
    for (int size = 0; size < Good.size(); size += 3)
        PasteForeign(Good.left(size));
    // The seed is fixed, so a failing round comes back on the next run.
    std::mt19937 random(37);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = Good;
        // Up to four bytes change in a round, as one position may be drawn twice and a byte may be
        // replaced by the same value.
        for (int flips = 0; flips < 4; ++flips)
            bytes[int(random() % bytes.size())] = char(random());
        PasteForeign(bytes);
    }
    SUCCEED();
}

// Payloads other processes might hand over, each once a fault: pasted at
// C3 of a sheet with a value in it, the paste fails with the reader's error
// or lands; the program goes on and a failed paste changes nothing.
TEST_F(TDamagedClipboardData, FilesOfDamagedPayloadsFailCleanlyOrPaste)
{
    const struct
    {
        const char* File;
        bool Fails;
    } cases[] = {
        // A formula that makes a circle and a damaged hyperlink record.
        {"clipboard/clipboard-native-terminate.gmclip", true},
        // A formula whose anchor row is far outside the sheet.
        {"clipboard/clipboard-native-anchor-overflow.gmclip", true},
        // Data that fails its reader's checks after cells were written.
        {"fuzz-findings/native-clipboard-partial-paste-1.gmclip", true},
        {"fuzz-findings/native-clipboard-partial-paste-2.gmclip", true},
    };
    for (const auto& c : cases) {
        QFile file(QStringLiteral(GM_TEST_DATA_DIR "/") + QLatin1String(c.File));
        // A missing file stops the test here; empty bytes would otherwise be taken for a payload.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.File;
        const QByteArray bytes = file.readAll();
        Put("C3", "before");
        const QString before = Texts("A1:H10");
        // Both the texts and the number of steps are read after the Put above, which changes the
        // sheet itself.
        const int undoSteps = Book.History()->UndoActionCount();
        Clipboard.SetForeignData(gmSpreadSheetNativeClipboardMimeType, bytes);
        Select("C3");
        // Stays empty when the paste lands, so a non-empty message is what counts as a failure
        // below, and it is printed when the outcome is not the expected one.
        QString error;
        try {
            Paste();
        } catch (const EgmException& AError) {
            error = AError.Message();
        }
        EXPECT_EQ(!error.isEmpty(), c.Fails) << c.File << ": " << error.toStdString();
        if (c.Fails) {
            EXPECT_EQ(Texts("A1:H10"), before) << c.File;
            // A failed paste must leave no undo step behind either, not even one that undoes
            // nothing.
            EXPECT_EQ(Book.History()->UndoActionCount(), undoSteps) << c.File;
        }
    }
}

TEST_F(TDamagedClipboardData, UnknownSectionsAreSkipped)
{
    // A complete section with an unknown tag: ZZZZ, the length 3 with its lowest byte first, then
    // three bytes of content. The sizes are given explicitly because the zero bytes would
    // otherwise end the text.
    QByteArray extra("ZZZZ", 4);
    extra.append(QByteArray("\x03\0\0\0abc", 7));
    // The extra section stands before the good ones, so a reader that did not step over it by its
    // length would miss all that follows.
    EXPECT_FALSE(PasteForeign(extra + Good));
    EXPECT_EQ(Texts("H8:I8"), QStringLiteral("1 2"));
}

} // namespace

// --- XML Spreadsheet ------------------------------------------------------------------------

class TXMLSSClipboard : public TClipboard
{
protected:
    // Pastes AXml as another program's XML Spreadsheet at ATarget with the
    // options; answers whether the paste raised.
    bool PasteXML(const QByteArray& AXml, const QString& ATarget,
                  TgmSpreadSheetClipboardPasteOptions AOptions = gmSpreadSheetPasteOptionsDefault)
    {
        Clipboard.SetForeignData(gmSpreadSheetXMLSSClipboardMimeType, AXml);
        Select(ATarget);
        try {
            TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(*Control, *Sheet, AOptions);
        } catch (const EgmException&) {
            return true;
        }
        return false;
    }
    // Wraps rows in the smallest workbook used here, with one sheet and one table. AAttributes
    // goes inside the Table tag, where the cases place the declared column and row counts.
    static QByteArray Table(const QByteArray& AAttributes, const QByteArray& ARows)
    {
        return "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
               "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet><Table " +
               AAttributes + ">" + ARows + "</Table></Worksheet></Workbook>";
    }
};

// A formula stays a formula in the XML when it refers to cells inside the copied area, as =A1*3
// does. =Z9+5 refers outside it, so its result 5 goes out in its place, with no trace of Z9.
TEST_F(TXMLSSClipboard, ACopyPastesBackWithFormulasInsideTheAreaAndValuesForTheRest)
{
    Put("A1", "2"), Put("A2", "=A1*3"), Put("B1", "=Z9+5"), Put("B2", "x");
    Sheet->MergedCells()->Add(TRect(2, 0, 3, 0)); // C1:D1
    Sheet->GetCell(1, 1)->Style()->Font()->SetStyle({fsBold});
    Copy("A1:D2");
    const QByteArray xml = Clipboard.GetData(gmSpreadSheetXMLSSClipboardMimeType);
    ASSERT_FALSE(xml.isEmpty());
    // References are written relative to their own cell: A1 seen from A2 is one row up in the same
    // column, R[-1]C.
    EXPECT_TRUE(xml.contains("ss:Formula=\"=R[-1]C*3\"")) << xml.constData();
    EXPECT_FALSE(xml.contains("Z9")) << xml.constData();

    EXPECT_FALSE(PasteXML(xml, "F5"));
    EXPECT_EQ(Texts("F5:G6"), QStringLiteral("2 5|6 x"));
    EXPECT_TRUE(Sheet->GetCell(5, 5)->IsFormula());
    EXPECT_FALSE(Sheet->GetCell(4, 6)->IsFormula());
    EXPECT_TRUE(Sheet->GetCell(5, 6)->StyleHandle()->Font()->Style.Contains(fsBold));
    // The block moves 5 columns right and 4 rows down, so the merge C1:D1 becomes H5:I5.
    EXPECT_TRUE(Sheet->MergedCells()->FindArea(TRect(7, 4, 8, 4)));
    // The formula follows its new place.
    Sheet->GetCell(4, 5)->SetAsFloat(10);
    // F6 now reads F5, so 10 * 3 gives 30. A formula still reading A1 would show 6.
    EXPECT_EQ(Texts("F6:F6"), QStringLiteral("30"));
}

// The constants are ones that careless number formatting would change: twelve digits, a decimal
// fraction, a very small exponent, 2 to the power 53, and fifteen significant digits after leading
// zeros.
TEST_F(TXMLSSClipboard, NumbersInFormulasKeepEveryDigitThroughBothClipboardFormats)
{
    const char* const constants[] = {"123456789012", "0.1", "1E-300", "9007199254740992", "0.000123456789012345"};
    for (int i = 0; i < 5; ++i)
        // No reference outside the copied area: XML Spreadsheet data keeps
        // the formula.
        Put(QStringLiteral("A%1").arg(i + 1), QStringLiteral("=1*") + QString::fromLatin1(constants[i]));
    Copy("A1:A5");
    // The XML is kept before the pastes, so that both formats come from one copy.
    const QByteArray xml = Clipboard.GetData(gmSpreadSheetXMLSSClipboardMimeType);
    // Our own data pastes at D1, the XML Spreadsheet data at F1.
    Select("D1");
    Paste();
    EXPECT_FALSE(PasteXML(xml, "F1"));
    for (int i = 0; i < 5; ++i)
        for (const int column : {3, 5}) {
            TgmSpreadSheetCell* cell = Sheet->GetCell(i, column);
            ASSERT_TRUE(cell && cell->IsFormula()) << i << " " << column;
            // Compares the text as it would be edited, not the calculated result, since a rounded
            // digit in the formula could vanish in the display.
            EXPECT_EQ(TgmSpreadSheetTableViewEditingController::GetCellEditValue(cell),
                      QStringLiteral("=1*") + QString::fromLatin1(constants[i]))
                << column;
        }
}

// The data offers the values 9 and 8 in bold and as a percentage, and cpoNumberFormatting takes
// the number format alone. A1 keeps its 0.5 and shows 50.00%, B1 gets no value, and the font stays
// as it was.
TEST_F(TXMLSSClipboard, FormatsOnlyChangeNumberFormatsAndMakeNoValues)
{
    Put("A1", "0.5");
    const QByteArray xml =
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Styles><Style ss:ID=\"p\">"
        "<NumberFormat ss:Format=\"Percent\"/><Font ss:Bold=\"1\"/></Style></Styles>"
        "<Worksheet><Table ss:ExpandedColumnCount=\"2\"><Row><Cell ss:StyleID=\"p\"><Data ss:Type=\"Number\">9</Data>"
        "</Cell><Cell ss:StyleID=\"p\"><Data ss:Type=\"Number\">8</Data></Cell></Row></Table></Worksheet></Workbook>";
    EXPECT_FALSE(PasteXML(xml, "A1", {cpoNumberFormatting}));
    EXPECT_EQ(Texts("A1:B1"), QStringLiteral("50.00% -"));
    EXPECT_FALSE(Sheet->GetCell(0, 0)->StyleHandle()->Font()->Style.Contains(fsBold));
}

// Covers three outcomes. A declared area of 2000000000 columns and rows is refused and "keep"
// stays. Spans of that size inside a declared 2 x 2 area are accepted, and the paste clears H8:I9,
// so "keep" is gone and "x" does not show there. The broken document raises nothing and changes
// nothing around its target I9.
TEST_F(TXMLSSClipboard, HostileCountsAreClampedOrRefusedWithoutAChange)
{
    struct TCase
    {
        const char* Name;
        QByteArray Xml;
        const char* Target;
        bool Raises;
        const char* Expected; // H8:I9 afterwards
    };
    const TCase cases[] = {
        {"declared area past the sheet", Table("ss:ExpandedColumnCount=\"2000000000\" ss:ExpandedRowCount=\"2000000000\"",
                                               "<Row><Cell><Data ss:Type=\"String\">x</Data></Cell></Row>"),
         "H8", true, "keep -|- -"},
        {"spans past the sheet", Table("ss:ExpandedColumnCount=\"2\" ss:ExpandedRowCount=\"2\"",
                                       "<Row ss:Span=\"2000000000\"/><Row><Cell ss:Index=\"-5\" ss:MergeAcross=\"2000000000\">"
                                       "<Data ss:Type=\"String\">x</Data></Cell></Row>"),
         "H8", false, "- -|- -"},
        {"not a document", "<Workbook><Worksheet><Table ss:ExpandedRowCount=\"x\"><Row><Cell", "I9", false,
         "keep -|- -"},
    };
    for (const TCase& c : cases) {
        // Put back for each case, as the second one clears it.
        Put("H8", "keep");
        EXPECT_EQ(PasteXML(c.Xml, QString::fromLatin1(c.Target)), c.Raises) << c.Name;
        EXPECT_EQ(Texts("H8:I9"), QString::fromLatin1(c.Expected)) << c.Name;
    }
}

// --- HTML ----------------------------------------------------------------------------------

TEST(THTMLClipboard, HeaderOffsetsSliceOutExactlyTheDocument)
{
    for (const int size : {0, 1, 1000, 123457}) {
        QByteArray document(size, 'x');
        if (size > 0)
            document[0] = '<';
        TgmSpreadSheetHTMLClipboardFormatData data(document);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TgmSpreadSheetHTMLClipboardFormat::Instance().SaveToStream(buffer, data);
        const QByteArray bytes = buffer.data();
        // An empty document writes nothing at all, not even a header.
        if (size == 0) {
            EXPECT_TRUE(bytes.isEmpty());
            continue;
        }
        const QRegularExpression pattern(QStringLiteral(
            "^Version:0.9\r\nStartHTML:(\\d{10})\r\nEndHTML:(\\d{10})\r\nStartFragment:(\\d{10})\r\nEndFragment:(\\d{10})\r\n\r\n"));
        // The header fits in the first 200 bytes, so a long document need not be converted to text
        // for the match.
        const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(bytes.left(200)));
        ASSERT_TRUE(match.hasMatch()) << size;
        const int start = match.captured(1).toInt(), end = match.captured(2).toInt();
        // Each offset is padded to ten digits, so the header has one length for every size of
        // document: 13 + 22 + 20 + 26 + 24 bytes for its five lines and 2 for the blank one, 107
        // together.
        EXPECT_EQ(start, 107);
        // The fragment is the whole document, so both pairs of offsets agree.
        EXPECT_EQ(match.captured(3), match.captured(1));
        EXPECT_EQ(match.captured(4), match.captured(2));
        EXPECT_EQ(bytes.mid(start, end - start), document);
        EXPECT_EQ(end, bytes.size());
        if (size == 1000) {
            // 107 + 1000 = 1107, padded to ten digits.
            EXPECT_EQ(match.captured(2), QStringLiteral("0000001107"));
        }
    }
}

TEST_F(TClipboard, CopiedCellsGoToOtherProgramsAsHTMLWhichDoesNotPaste)
{
    Put("A1", "a<b"), Put("B1", "2");
    Copy("A1:Z100");
    const QString page = QString::fromUtf8(Clipboard.GetData(gmSpreadSheetHTMLClipboardMimeType));
    // On this clipboard the page begins directly with the document, without the header of offsets
    // checked above.
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE HTML")));
    EXPECT_TRUE(page.contains(QStringLiteral("<nobr>a&lt;b</nobr>")));
    // Clipped to the used range: two columns, one row.
    EXPECT_EQ(page.count(QStringLiteral("<td ")), 2);
    Clipboard.SetForeignData(gmSpreadSheetHTMLClipboardMimeType, page.toUtf8());
    TgmSpreadSheetHTMLClipboardFormatData data(page.toUtf8());
    // HTML goes one way: the data can be offered to other programs, but pasting it into a sheet
    // raises an error.
    EXPECT_THROW(data.Paste(*Sheet, QPoint(0, 0), gmSpreadSheetPasteOptionsDefault), EgmSpreadSheetError);
}

namespace {

class TClipboardObjects : public TClipboard
{
protected:
    // A blue picture of 12 x 9 pixels as another program puts it there.
    static QByteArray BluePng()
    {
        QImage image(12, 9, QImage::Format_ARGB32);
        image.fill(QColor(10, 20, 200));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }
};

// Copies a cell in the middle of the block, so that a comment placed at the target's corner
// instead of at its own cell would be noticed.
TEST_F(TClipboardObjects, CommentsTravelWithTheirCells)
{
    Put("B2", "x");
    Sheet->Containers()->AddCommentContainer(Sheet->GetCell(1, 1))->TextBox()->SetTextAsString(QStringLiteral("note"));
    Copy("A1:C3");
    Select("E5");
    Paste();
    // B2 lies one column and one row into the copied block: F6.
    TgmSpreadSheetCommentContainer* pasted = Sheet->Containers()->FindCommentContainer(5, 5);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->TextBox()->TextAsString(), QStringLiteral("note"));
    EXPECT_NE(Sheet->Containers()->FindCommentContainer(1, 1), nullptr);
    // A single undo takes the comment out again: it belongs to the paste's step and has none of
    // its own.
    Book.History()->Undo();
    EXPECT_EQ(Sheet->Containers()->FindCommentContainer(5, 5), nullptr);
}

// Works on the format's data directly, without the clipboard or the control. A second object loads
// from the stream, so the clone can have nothing but what was written there.
TEST_F(TClipboardObjects, AnObjectIsCopiedAndPastedAtTheTargetCell)
{
    auto* shape = static_cast<TgmSpreadSheetShapeContainer*>(
        Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class()));
    shape->Calculator()->UpdateAnchors(TRect(10, 10, 70, 40));
    shape->Shape()->SetShapeType(stEllipse);
    TgmSpreadSheetBinaryClipboardFormatData copy;
    // The empty area together with a given shape makes the data carry the object instead of cells.
    copy.Copy(TRect(), shape, *Sheet, ccmCopy);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    copy.SaveToStream(buffer);
    buffer.seek(0);
    TgmSpreadSheetBinaryClipboardFormatData pasted;
    pasted.LoadFromStream(buffer);
    pasted.Paste(*Sheet, QPoint(2, 4), {cpoValues, cpoFormulas, cpoComments, cpoStyles});
    ASSERT_EQ(Sheet->Containers()->Count(), 2);
    auto* clone = static_cast<TgmSpreadSheetShapeContainer*>(Sheet->Containers()->Items(1));
    EXPECT_EQ(clone->Shape()->ShapeType(), stEllipse);
    // C5 starts at (170, 80); the size stays.
    EXPECT_EQ(clone->Calculator()->CalculateBounds(), TRect(170, 80, 230, 110));
    EXPECT_EQ(Sheet->Containers()->Focused(), clone);
}

TEST_F(TClipboardObjects, TheFocusedObjectIsCopiedOrCutInsteadOfTheCells)
{
    Put("A1", "cell");
    TgmSpreadSheetContainer* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
    shape->Calculator()->UpdateAnchors(TRect(10, 10, 70, 40));
    Select("A1");
    Sheet->Containers()->SetFocused(shape);
    TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(*Control, *Sheet);
    // The focus is taken off the shape so that the target is chosen by the cell selection.
    Sheet->Containers()->SetFocused(nullptr);
    Select("E5");
    Paste();
    EXPECT_EQ(Sheet->Containers()->Count(), 2);
    // A1 was selected during the copy, yet its text does not arrive: the focused object took the
    // place of the cells.
    EXPECT_EQ(Texts("E5:E5"), QStringLiteral("-"));

    Sheet->Containers()->SetFocused(shape);
    TgmSpreadSheetTableViewClipboardCommands::CutToClipboard(*Control, *Sheet);
    // A cut object leaves the sheet at once, while cut cells stay until they are pasted. One undo
    // puts it back.
    EXPECT_EQ(Sheet->Containers()->Count(), 1);
    EXPECT_EQ(Texts("A1:A1"), QStringLiteral("cell"));
    Book.History()->Undo();
    EXPECT_EQ(Sheet->Containers()->Count(), 2);
}

TEST_F(TClipboardObjects, PicturesGoOutAsPngAndComeInAsPictureObjects)
{
    const QByteArray png = BluePng();
    Clipboard.SetForeignData(QStringLiteral("image/png"), png);
    Select("C5");
    Paste();
    ASSERT_EQ(Sheet->Containers()->Count(), 1);
    auto* picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(Sheet->Containers()->Items(0));
    ASSERT_NE(picture, nullptr);
    // C5 starts at (170, 80); the picture keeps its own size.
    EXPECT_EQ(picture->Calculator()->CalculateBounds(), TRect(170, 80, 182, 89));
    EXPECT_EQ(picture->Picture()->Image()->Image().pixelColor(3, 3), QColor(10, 20, 200));
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);

    // Copying the focused picture offers PNG to other programs.
    Sheet->Containers()->SetFocused(picture);
    TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(*Control, *Sheet);
    QImage out;
    ASSERT_TRUE(out.loadFromData(Clipboard.GetData(QStringLiteral("image/png")), "PNG"));
    EXPECT_EQ(out.size(), QSize(12, 9));

    // Bytes that are no picture paste nothing.
    Clipboard.SetForeignData(QStringLiteral("image/png"), QByteArray("not a picture"));
    Select("A1");
    Paste();
    EXPECT_EQ(Sheet->Containers()->Count(), 1);
}

TEST_F(TClipboardObjects, ShapesAndTextBoxesGoOutAsTheSheetDrawsThemCommentsDoNot)
{
    // The picture of a shape or text box is expected to look as it does on the sheet, so the
    // sheet's container painter is registered before anything is copied.
    Book.Services().SetContainerPainter(&gmSpreadSheetContainerViewPainter());
    auto* shape = static_cast<TgmSpreadSheetShapeContainer*>(Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class()));
    shape->Calculator()->UpdateAnchors(TRect(10, 10, 70, 40));
    TgmGPBrush red;
    red.Color = 0xFFFF0000;
    shape->Shape()->SetBrush(red);
    auto* box = static_cast<TgmSpreadSheetTextBoxContainer*>(Sheet->Containers()->Add(TgmSpreadSheetTextBoxContainer::Class()));
    box->Calculator()->UpdateAnchors(TRect(100, 100, 180, 150));
    TgmGPBrush yellow;
    yellow.Color = 0xFFFFFF00;
    box->Shape()->SetBrush(yellow);
    box->TextBox()->SetTextAsString(QStringLiteral("note"));
    Put("E5", "x");
    TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->AddCommentContainer(Sheet->GetCell(4, 4));
    comment->TextBox()->SetTextAsString(QStringLiteral("remark"));

    struct TCase
    {
        const char* Name;
        TgmSpreadSheetContainer* Object;
        bool Picture;
    };
    for (const TCase& c : {TCase{"shape", shape, true}, TCase{"text box", box, true}, TCase{"comment", comment, false}})
    {
        SCOPED_TRACE(c.Name);
        // Emptied for each object; a picture left from the one before would hide that the comment
        // offers none.
        Clipboard.Clear();
        Sheet->Containers()->SetFocused(c.Object);
        TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(*Control, *Sheet);
        const QByteArray png = Clipboard.GetData(QStringLiteral("image/png"));
        ASSERT_EQ(!png.isEmpty(), c.Picture);
        if (!c.Picture)
            continue;
        QImage out;
        ASSERT_TRUE(out.loadFromData(png, "PNG"));
        const TRect bounds = c.Object->Calculator()->CalculateBounds();
        // The drawing covers the object, its outline reaching a little out.
        EXPECT_GE(out.width(), bounds.Width());
        // The outline may add up to 8 pixels in width, so the 60 wide shape may give an image of
        // 60 to 68.
        EXPECT_LE(out.width(), bounds.Width() + 8);
        EXPECT_GE(out.height(), bounds.Height());
        int painted = 0;
        // Counts the pixels that are not fully transparent. For the 60 x 30 shape more than 900 of
        // them are required, which an outline alone or an empty image would not reach.
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                painted += qAlpha(out.pixel(x, y)) > 0;
        EXPECT_GT(painted, bounds.Width() * bounds.Height() / 2) << "the object is drawn, not left blank";
    }
    // The shape's fill is its own colour.
    Sheet->Containers()->SetFocused(shape);
    // Copied once more because the last round copied the comment, which leaves no picture on the
    // clipboard.
    TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(*Control, *Sheet);
    QImage out;
    ASSERT_TRUE(out.loadFromData(Clipboard.GetData(QStringLiteral("image/png")), "PNG"));
    EXPECT_EQ(out.pixelColor(out.width() / 2, out.height() / 2), QColor(Qt::red));
}

TEST_F(TClipboardObjects, APictureIsNotPastedOntoASheetWhoseObjectsAreProtected)
{
    const QByteArray png = BluePng();
    Put("A1", "kept");
    // The paste cell is open to editing: only the objects are protected.
    Sheet->CreateCell(4, 2)->Style()->SetLocked(false);
    Select("C5");
    Sheet->OptionsProtection()->SetAllowEditContainers(false);
    Sheet->OptionsProtection()->SetProtected(true);
    // Saves the whole book to bytes, so that comparing two snapshots finds changes the tests have
    // no check of their own for.
    const auto snapshot = [this] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Book.SaveToStream(buffer, TgmSpreadSheetBinaryFormat::Class());
        return bytes;
    };
    const QByteArray before = snapshot();
    const int undoSteps = Book.History()->UndoActionCount();
    Clipboard.SetForeignData(QStringLiteral("image/png"), png);
    // A try block instead of EXPECT_THROW, since the message is checked as well as the type.
    try {
        Paste();
        ADD_FAILURE() << "the paste went through";
    } catch (const EgmSpreadSheetProtectionError& E) {
        EXPECT_EQ(E.Message(), sgmErrorCannotExecuteActionOnProtectedSheet.Text());
    }
    EXPECT_EQ(Sheet->Containers()->Count(), 0);
    EXPECT_EQ(Book.History()->UndoActionCount(), undoSteps);
    EXPECT_EQ(snapshot(), before);

    // Objects allowed on the protected sheet: the picture comes in, one
    // undo step that takes it out again.
    Sheet->OptionsProtection()->SetAllowEditContainers(true);
    // The clipboard and the selection are still those of the refused attempt; the single thing
    // changed is the permission.
    Paste();
    ASSERT_EQ(Sheet->Containers()->Count(), 1);
    // The second anchor is not fixed to a cell.
    EXPECT_FALSE(Sheet->Containers()->Items(0)->AnchorPoint2()->FixedToCell());
    EXPECT_EQ(Book.History()->UndoActionCount(), undoSteps + 1);
    Book.History()->Undo();
    EXPECT_EQ(Sheet->Containers()->Count(), 0);
}

// The program's own data carrying a shape obeys the same protection as a
// foreign picture: refused whole, and let in once objects are allowed.
TEST_F(TClipboardObjects, ACopiedShapeIsNotPastedOntoASheetWhoseObjectsAreProtected)
{
    TgmSpreadSheetContainer* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
    shape->Calculator()->UpdateAnchors(TRect(10, 10, 70, 40));
    Sheet->Containers()->SetFocused(shape);
    TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(*Control, *Sheet);
    // Focus off the shape, so that the paste aims at the selected cell C5.
    Sheet->Containers()->SetFocused(nullptr);
    Sheet->CreateCell(4, 2)->Style()->SetLocked(false);
    Select("C5");
    Sheet->OptionsProtection()->SetAllowEditContainers(false);
    Sheet->OptionsProtection()->SetProtected(true);
    const int undoSteps = Book.History()->UndoActionCount();
    try {
        Paste();
        ADD_FAILURE() << "the paste went through";
    } catch (const EgmSpreadSheetProtectionError& E) {
        EXPECT_EQ(E.Message(), sgmErrorCannotExecuteActionOnProtectedSheet.Text());
    }
    // The one object is the copied shape itself; the refused paste has added none.
    EXPECT_EQ(Sheet->Containers()->Count(), 1);
    EXPECT_EQ(Book.History()->UndoActionCount(), undoSteps);

    Sheet->OptionsProtection()->SetAllowEditContainers(true);
    Paste();
    // The sheet is still protected, and the same clipboard data now goes in beside the source
    // shape.
    EXPECT_EQ(Sheet->Containers()->Count(), 2);
}

} // namespace
