// Keyboard navigation of the worksheet controller as a table: a sheet, a
// start cell and keys give a focused cell and a selected area.
#include "ControllerFixture.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"

#include <functional>

namespace {

// One row of the table. Focus and Area are compared as exact strings, so they must be written the
// way the fixture's FocusName and AreaName spell them.
struct TNavigationCase
{
    // Becomes the suffix of the googletest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* Name;
    // Fills the sheet: "C1:E1,H1" puts values there; the helpers below add
    // merged areas, hidden rows, frozen panes or protection.
    std::function<void(TgmSpreadSheetTableView*)> Setup;
    // Focused after Setup has run, so a setup does not have to care where the focus is.
    const char* Start;
    // Separated by spaces and pressed in order; modifiers are joined to their key with a plus
    // sign.
    const char* Keys;
    const char* Focus;
    // A single cell may stand alone: the test turns "D3" into "D3:D3" before comparing.
    const char* Area;
};

// Puts numbers into each area of a comma-separated list. An area is one cell or two corners, the
// top left one first; with the corners swapped the loops below would not run.
void Values(TgmSpreadSheetTableView* ASheet, const QString& AAreas)
{
    for (const QString& area : AAreas.split(QLatin1Char(','))) {
        ASheet->ForEachCell(area, [](TgmSpreadSheetCell*) {});
        const QStringList corners = area.split(QLatin1Char(':'));
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        // For a single cell such as "H1" the split gives one part, so first and last are the same
        // string and the loops run once.
        gmSpreadSheetTryParseCellReference(corners.first(), false, r1, c1);
        gmSpreadSheetTryParseCellReference(corners.last(), false, r2, c2);
        // Indices are zero-based, so C1 gets 2 and B2 gets 101. A1 gets 0, and CtrlShiftExtends
        // relies on a zero counting as data.
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                ASheet->CreateCell(r, c)->SetAsFloat(r * 100 + c);
    }
}

// XFD and 1048576 are the last column and row. TRect takes left, top, right, bottom, zero-based
// and inclusive: TRect(1, 0, 3, 1) is B1:D2. FreezePanes takes the last frozen row and column,
// with -1 for none, so (2, 1) freezes rows 1 to 3 and columns A and B, and Ctrl+Home lands on C4.
// CreateItem(2) is row 3.
const TNavigationCase NavigationCases[] = {
    {"ArrowsStep", nullptr, "B2", "Right Right Down", "D3", "D3"},
    {"LeftStopsAtTheEdge", nullptr, "A1", "Left Up", "A1", "A1"},
    {"CtrlRightOverGaps", [](auto* S) { Values(S, "C1:E1,H1"); }, "A1", "Ctrl+Right", "C1", "C1"},
    {"CtrlRightToBlockEnd", [](auto* S) { Values(S, "C1:E1,H1"); }, "C1", "Ctrl+Right", "E1", "E1"},
    {"CtrlRightAcrossGap", [](auto* S) { Values(S, "C1:E1,H1"); }, "E1", "Ctrl+Right", "H1", "H1"},
    {"CtrlRightPastLastData", [](auto* S) { Values(S, "C1:E1,H1"); }, "H1", "Ctrl+Right", "XFD1", "XFD1"},
    {"CtrlLeftToSheetStart", [](auto* S) { Values(S, "C1:E1"); }, "C1", "Ctrl+Left", "A1", "A1"},
    {"CtrlDownInColumn", [](auto* S) { Values(S, "B2:B5,B9"); }, "B2", "Ctrl+Down Ctrl+Down", "B9", "B9"},
    {"CtrlShiftExtends", [](auto* S) { Values(S, "A1:D1"); }, "A1", "Ctrl+Shift+Right", "A1", "A1:D1"},
    {"ShiftRightThenLeft", nullptr, "B2", "Shift+Right Shift+Right Shift+Right Shift+Left", "B2", "B2:D2"},
    {"ShiftLeftFromRightEnd",
     [](auto* S) {}, "D2", "Shift+Left Shift+Left Shift+Left", "D2", "A2:D2"},
    {"DownSkipsHiddenRows", [](auto* S) { S->Rows()->CreateItem(2)->SetVisible(false); }, "A2", "Down", "A4", "A4"},
    {"CtrlDownSkipsHiddenRow",
     [](auto* S) {
         Values(S, "A1:A5");
         // Index 4 is row 5, the end of the block, so the jump must stop at A4, the last filled
         // row still visible.
         S->Rows()->CreateItem(4)->SetVisible(false);
     },
     "A1", "Ctrl+Down", "A4", "A4"},
    {"RightStepsOverMergedArea", [](auto* S) { S->MergedCells()->Add(TRect(1, 0, 3, 1)); }, "B1", "Right", "E1",
     "E1"},
    {"RightEntersMergedArea", [](auto* S) { S->MergedCells()->Add(TRect(1, 0, 3, 1)); }, "A1", "Right", "B1",
     "B1:D2"},
    {"HomeGoesToColumnA", nullptr, "D7", "Home", "A7", "A7"},
    {"HomeRespectsFrozenColumns", [](auto* S) { S->FreezePanes(-1, 1); }, "E3", "Home", "C3", "C3"},
    {"CtrlHomeRespectsFrozenPanes", [](auto* S) { S->FreezePanes(2, 1); }, "E9", "Ctrl+Home", "C4", "C4"},
    {"CtrlEndGoesToUsedRangeEnd", [](auto* S) { Values(S, "B2,D7"); }, "A1", "Ctrl+End", "D7", "D7"},
    {"EnterMovesDown", nullptr, "B2", "Enter Enter Shift+Enter", "B3", "B3"},
    {"TabMovesRight", nullptr, "B2", "Tab Tab Shift+Tab", "C2", "C2"},
    {"CtrlAOnEmptySelectsAll", nullptr, "B2", "Ctrl+A", "B2", "A1:XFD1048576"},
    {"CtrlASelectsCurrentRegion", [](auto* S) { Values(S, "B2:C4"); }, "C3", "Ctrl+A", "C3", "B2:C4"},
    {"CtrlShift8CurrentRegion", [](auto* S) { Values(S, "B2:C4,D5"); }, "C3", "Ctrl+Shift+8", "B2", "B2:D5"},
    {"ShiftSpaceSelectsRow", nullptr, "C3", "Shift+Space", "C3", "A3:XFD3"},
    {"CtrlSpaceSelectsColumn", nullptr, "C3", "Ctrl+Space", "C3", "C1:C1048576"},
    {"CtrlSpaceOnSelectedRowSelectsAll", nullptr, "C3", "Shift+Space Ctrl+Space", "C3", "A1:XFD1048576"},
    {"ProtectedCtrlRightSkipsLockedBlock",
     [](auto* S) {
         Values(S, "C1:E1");
         // Only D1 of the block can be selected; C1 and E1 keep the default lock. Without
         // protection the same key stops at C1, as in CtrlRightOverGaps.
         S->CreateCell(0, 3)->Style()->SetLocked(false);
         // The start cell must be selectable too, or the focus could not begin there.
         S->CreateCell(0, 0)->Style()->SetLocked(false);
         S->OptionsProtection()->SetAllowSelectLockedCells(false);
         S->OptionsProtection()->SetProtected(true);
     },
     "A1", "Ctrl+Right", "D1", "D1"},
};

// Googletest constructs a new fixture object for each row of the table.
class TNavigationTest : public TControllerFixture, public ::testing::WithParamInterface<TNavigationCase>
{
};

TEST_P(TNavigationTest, KeysMoveFocusAndSelection)
{
    const TNavigationCase& c = GetParam();
    // A null Setup is an empty std::function, and calling that would throw std::bad_function_call.
    if (c.Setup)
        c.Setup(Sheet);
    Focus(QString::fromLatin1(c.Start));
    Press(QString::fromLatin1(c.Keys));
    EXPECT_EQ(FocusName(), QString::fromLatin1(c.Focus));
    QString area = QString::fromLatin1(c.Area);
    if (!area.contains(QLatin1Char(':')))
        area += QLatin1Char(':') + area;
    EXPECT_EQ(AreaName(), area);
}

INSTANTIATE_TEST_SUITE_P(Cases, TNavigationTest, ::testing::ValuesIn(NavigationCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// For scenarios that check the state between keys or need more than one start cell and one result.
class TNavigation : public TControllerFixture
{
};

TEST_F(TNavigation, TabWrapsInsideTheSelectedRange)
{
    // The last two arguments are the focused row and column.
    Sheet->Selection()->Add(TRect(1, 1, 2, 2), {}, 1, 2); // B2:C3, focus C2
    Press("Tab");
    EXPECT_EQ(FocusName(), "B3");
    Press("Tab");
    EXPECT_EQ(FocusName(), "C3");
    Press("Tab");
    EXPECT_EQ(FocusName(), "B2") << "one area: back to its first cell";
    EXPECT_EQ(AreaName(), "B2:C3") << "the selection stays";
    // Enter walks down the column first, so B2 leads to B3, where Tab would go to C2.
    Press("Enter");
    EXPECT_EQ(FocusName(), "B3");
}

TEST_F(TNavigation, TabMovesToTheNextArea)
{
    Sheet->Selection()->Add(TRect(1, 1, 2, 2));
    // With ssCtrl the area F6:G7 joins the first one instead of replacing it.
    Sheet->Selection()->Add(TRect(5, 5, 6, 6), {ssCtrl});
    Sheet->Selection()->SetFocused(2, 2, {ssCtrl}); // C3, the last cell of the first area
    Press("Tab");
    EXPECT_EQ(FocusName(), "F6");
    EXPECT_EQ(Sheet->Selection()->Count(), 2);
}

TEST_F(TNavigation, EnterOnProtectedSheetSkipsLockedCells)
{
    Book.OptionsBehavior()->SetEnterKeyNavigation(eknSkipLockedCells);
    // Unlocks B2, B5 and B7.
    for (int row : {1, 4, 6})
        Sheet->CreateCell(row, 1)->Style()->SetLocked(false);
    // B3 exists but is locked, so Enter must pass over it as well as over B4, which was never
    // created.
    Sheet->CreateCell(2, 1); // locked, default style
    Sheet->OptionsProtection()->SetProtected(true);
    Focus("B2");
    Press("Enter");
    EXPECT_EQ(FocusName(), "B5");
    Press("Enter");
    EXPECT_EQ(FocusName(), "B7");
    Press("Enter");
    EXPECT_EQ(FocusName(), "B2") << "wraps to the sheet's start";
    // Going backwards wraps as well, from the first unlocked cell to the last.
    Press("Shift+Enter");
    EXPECT_EQ(FocusName(), "B7");
}

TEST_F(TNavigation, TabOnProtectedSheetSkipsLockedCellsRowByRow)
{
    Sheet->CreateCell(1, 3)->Style()->SetLocked(false); // D2
    Sheet->CreateCell(3, 0)->Style()->SetLocked(false); // A4
    Sheet->OptionsProtection()->SetProtected(true);
    Focus("D2");
    Press("Tab");
    // The search runs in reading order: after D2 comes A4, although its column lies further left.
    EXPECT_EQ(FocusName(), "A4");
    Press("Tab");
    EXPECT_EQ(FocusName(), "D2");
}

TEST_F(TNavigation, PageDownKeepsTheFocusScreenRow)
{
    TgmSpreadSheetTableViewInfo* layout = Layout();
    Focus("A5");
    // Taken before the key, while the layout still shows the first page.
    const int visible = layout->VisibleRowCount();
    Press("PgDn");
    EXPECT_EQ(layout->FirstScrollableRow() > 0, true);
    // A5 has row index 4 and began with row 0 on top, so it must still be four rows below the
    // first one.
    EXPECT_EQ(Sheet->Selection()->FocusedRow() - Layout()->FirstScrollableRow(), 4);
    // A page may keep one row of the previous one: with 20 visible rows the top moves by at least
    // 19.
    EXPECT_GE(Layout()->FirstScrollableRow(), visible - 1);
    Press("PgUp");
    EXPECT_EQ(FocusName(), "A5");
}

TEST_F(TNavigation, MovingOffScreenScrollsTheFocusIntoView)
{
    Focus("A1");
    // The column is empty, so the jump runs to the last row of the sheet.
    Press("Ctrl+Down");
    EXPECT_EQ(FocusName(), "A1048576");
    TgmSpreadSheetTableViewInfo* layout = Layout();
    EXPECT_EQ(layout->LastVisibleRow(), gmSpreadSheetMaxRowIndex);
    Press("Ctrl+Home");
    EXPECT_EQ(Layout()->FirstScrollableRow(), 0);
}

TEST_F(TNavigation, HideRowsAndColumnsOfTheSelectionAsOneStep)
{
    // History is off by default, and without it Ctrl+Z would have nothing to undo.
    Book.OptionsBehavior()->SetHistory(true);
    Sheet->Selection()->Add(TRect(1, 2, 2, 3)); // B3:C4
    Press("Ctrl+9");
    EXPECT_FALSE(Sheet->Rows()->GetItemVisible(2));
    EXPECT_FALSE(Sheet->Rows()->GetItemVisible(3));
    EXPECT_TRUE(Sheet->Rows()->GetItemVisible(4));
    Press("Ctrl+0");
    EXPECT_FALSE(Sheet->Columns()->GetItemVisible(1));
    EXPECT_FALSE(Sheet->Columns()->GetItemVisible(2));
    // One undo takes back one key press: the columns return while the rows stay hidden until the
    // next.
    Press("Ctrl+Z");
    EXPECT_TRUE(Sheet->Columns()->GetItemVisible(1));
    EXPECT_FALSE(Sheet->Rows()->GetItemVisible(2));
    Press("Ctrl+Z");
    EXPECT_TRUE(Sheet->Rows()->GetItemVisible(2));
}

TEST_F(TNavigation, CtrlBTogglesBoldUnlessProtectedWithoutFormatting)
{
    Focus("B2");
    Sheet->CreateCell(1, 1)->SetAsFloat(1);
    Press("Ctrl+B");
    EXPECT_TRUE(Sheet->GetCell(1, 1)->Style()->Font()->Style().Contains(fsBold));
    Press("Ctrl+B");
    EXPECT_FALSE(Sheet->GetCell(1, 1)->Style()->Font()->Style().Contains(fsBold));
    // Bold is off at this point, so a toggle that slipped through would turn it on and be noticed.
    Sheet->OptionsProtection()->SetProtected(true);
    Press("Ctrl+B");
    EXPECT_FALSE(Sheet->GetCell(1, 1)->Style()->Font()->Style().Contains(fsBold));
}

} // namespace
