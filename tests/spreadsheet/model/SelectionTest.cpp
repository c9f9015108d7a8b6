/*
 * Exercises a sheet's selection, a list of areas plus one focused cell, by making selection calls
 * and then reading back the areas, the focus and what the owner recorded. Every fixture test
 * starts with a new fake owner and a selection bound to it. The tests steer the selection by
 * setting the owner's fields for merged areas, locked cells, visible range, containers and a focus
 * veto. Later tests write the selection to bytes and load it again, and compare it with records
 * put together integer by integer. Damaged records must raise an error and leave the earlier
 * selection in place.
 */
#include "platform/Exception.h"
#include "platform/Stream.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/Selection.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include "support/RectPrinter.h"
#include <ostream>

#include "support/SelectionFakeOwner.h"
#include "support/Mutator.h"


namespace {

// Indices are zero-based, so these are the last valid ones: 1048576 rows and 16384 columns.
constexpr int MaxRow = 1048575;
constexpr int MaxColumn = 16383;
const TgmShiftState Ctrl{ssCtrl};
const TgmShiftState Shift{ssShift};

// Area from columns and rows: Area(1, 1, 2, 2) is B2:C3.
TRect Area(int ALeft, int ATop, int ARight, int ABottom)
{
    return TRect(ALeft, ATop, ARight, ABottom);
}

// Copies the areas in their order, so one comparison checks the count, the order and the bounds
// together.
std::vector<TRect> Areas(const TgmSpreadSheetTableViewSelection& s)
{
    std::vector<TRect> result;
    for (int i = 0; i < s.Count(); ++i)
        result.push_back(s.Items(i));
    return result;
}

struct SelectionTest : ::testing::Test
{
    // Must be declared before the selection, which takes its address when constructed. Members are
    // destroyed in reverse order, so the owner also outlives the selection.
    TSelectionFakeOwner sheet;
    TgmSpreadSheetTableViewSelection selection{&sheet};

    // Takes the row first, the reverse of Area, which starts with the column. The top-left of
    // Area(2, 3, 5, 6) is therefore ExpectFocus(3, 2).
    void ExpectFocus(int ARow, int AColumn)
    {
        EXPECT_EQ(selection.FocusedRow(), ARow);
        EXPECT_EQ(selection.FocusedColumn(), AColumn);
    }
};

TEST_F(SelectionTest, StartsAtA1AndClearsToNothing)
{
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(0, 0, 0, 0)});
    ExpectFocus(0, 0);
    selection.Clear();
    EXPECT_EQ(selection.Count(), 0);
    ExpectFocus(-1, -1);
    // With no areas and no focus, the union is the -1 rectangle and not an empty one at A1, so
    // callers can tell it from a selected A1.
    EXPECT_EQ(selection.Area(), Area(-1, -1, -1, -1));
    EXPECT_EQ(sheet.Notifications, 1);
    EXPECT_THROW(selection.Items(0), EuiArgumentOutOfRange);
}

TEST_F(SelectionTest, AreaIsTheUnionOfFocusAndAreas)
{
    selection.SelectCell(5, 5);
    selection.Add(Area(1, 1, 2, 2), Ctrl);
    selection.Add(Area(8, 3, 9, 4), Ctrl);
    // Left and top 1 come from the second area, right 9 from the third, and bottom 5 from the
    // single cell at row 5.
    EXPECT_EQ(selection.Area(), Area(1, 1, 9, 5));
    // A single area is the area itself, even with the focus elsewhere.
    selection.Add(Area(3, 3, 4, 4));
    EXPECT_EQ(selection.Area(), Area(3, 3, 4, 4));
}

TEST_F(SelectionTest, SetFocusedClampsToTheSheetAndScrolls)
{
    // The row is cut to MaxRow and the column raised to 0. The selected area follows the clamped
    // cell, not the requested one.
    selection.SetFocused(MaxRow + 10, -5, {});
    ExpectFocus(MaxRow, 0);
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(0, MaxRow, 0, MaxRow)});
    ASSERT_FALSE(sheet.MadeVisible.empty());
    EXPECT_EQ(sheet.MadeVisible.back(), std::make_pair(MaxRow, 0));
}

TEST_F(SelectionTest, MergedAreasGrowCellSelections)
{
    sheet.Merged = {Area(1, 1, 2, 2)}; // B2:C3
    selection.SelectCell(2, 2);
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(1, 1, 2, 2)});
    // SelectCell moves the focus to the top-left of the merged area. SetFocused below also selects
    // the whole merged area, but leaves the focus on the requested cell (2, 2).
    ExpectFocus(1, 1);

    selection.SelectCell(0, 0);
    selection.SetFocused(2, 2, {});
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(1, 1, 2, 2)});
    ExpectFocus(2, 2);
    // The area covers four grid cells, but they form one merged cell, so this doesn't count as a
    // multi-cell selection.
    EXPECT_FALSE(selection.IsMultiCellSelection());

    // Whole columns and rows are never grown.
    selection.SelectColumns(2, 2);
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(2, 0, 2, MaxRow)});
    selection.SelectRows(2, 2);
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(0, 2, MaxColumn, 2)});
}

TEST_F(SelectionTest, PlainAddReplacesCtrlAddKeeps)
{
    selection.Add(Area(0, 0, 1, 1));
    selection.Add(Area(3, 3, 4, 4), Ctrl);
    EXPECT_EQ(Areas(selection), (std::vector<TRect>{Area(0, 0, 1, 1), Area(3, 3, 4, 4)}));
    ExpectFocus(3, 3);
    EXPECT_TRUE(selection.IsMultiCellSelection());

    // Ctrl+click inside the selection only moves the focus.
    selection.SetFocused(1, 1, Ctrl);
    EXPECT_EQ(selection.Count(), 2);
    ExpectFocus(1, 1);

    selection.Add(Area(6, 6, 6, 6));
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(6, 6, 6, 6)});
}

TEST_F(SelectionTest, EachStepNotifiesOnce)
{
    // Counted from here, so the expected totals don't depend on what was notified during set-up.
    const int before = sheet.Notifications;
    selection.Add(Area(0, 0, 3, 3));
    selection.SetFocused(7, 7, {});
    selection.SelectAll();
    EXPECT_EQ(sheet.Notifications, before + 3);
    // Changes between BeginUpdate and EndUpdate are reported together: two SelectCell calls raise
    // the count by one, from before + 3 to before + 4.
    selection.BeginUpdate();
    selection.SelectCell(1, 1);
    selection.SelectCell(2, 2, Ctrl);
    selection.EndUpdate();
    EXPECT_EQ(sheet.Notifications, before + 4);
}

TEST_F(SelectionTest, FocusRequestOutsideTheAreaGoesToItsTopLeft)
{
    // The last two arguments ask for a focus, row first. Row 4 and column 4 lie within rows 3 to 6
    // and columns 2 to 5, so the request is met.
    selection.Add(Area(2, 3, 5, 6), {}, 4, 4);
    ExpectFocus(4, 4);
    selection.Add(Area(2, 3, 5, 6), {}, 10, 1);
    ExpectFocus(3, 2);
}

TEST_F(SelectionTest, SelectAllKeepsTheFocus)
{
    selection.SelectCell(7, 3);
    selection.SelectAll();
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(0, 0, MaxColumn, MaxRow)});
    ExpectFocus(7, 3);
    EXPECT_TRUE(selection.IsEntireColumnSelected(100));
    EXPECT_TRUE(selection.IsEntireRowSelected(100));
}

TEST_F(SelectionTest, AreasBeyondTheSheetAreClamped)
{
    // "B:C" comes from the reference parser with the all-items marker.
    selection.Add(Area(2, 0, 1, 2147483647));
    // The reversed columns 2 and 1 are swapped, and the huge bottom is cut to MaxRow. Without the
    // cut, the whole-column query below could not rely on comparing with the last row.
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(1, 0, 2, MaxRow)});
    EXPECT_TRUE(selection.IsEntireColumnSelected(2));
    EXPECT_FALSE(selection.IsEntireColumnSelected(3));
}

TEST_F(SelectionTest, SelectColumnsFocusesTheFirstVisibleRow)
{
    // Panes frozen or scrolled: the first visible row is 40.
    sheet.Top = 40;
    // Rows 40 to 70 are on screen. The focus at row 50 is therefore visible, yet it still moves to
    // row 40 because Shift isn't given.
    sheet.Bottom = 70;
    selection.SelectCell(50, 1);
    selection.SelectColumns(3, 1);
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(1, 0, 3, MaxRow)});
    ExpectFocus(40, 1);

    // Shift-extending whole columns keeps a focus that is on screen...
    selection.SetFocused(55, 1, Ctrl);
    // Row 55 is within 40 to 70 and column 1 is within the new columns 1 to 2, so the focus stays.
    selection.SelectColumns(1, 2, Shift);
    ExpectFocus(55, 1);
    // ...but not one scrolled away, and never without Shift.
    sheet.Top = 60;
    sheet.Bottom = 90;
    selection.SelectColumns(1, 2, Shift);
    ExpectFocus(60, 1);
    sheet.Top = 0;
    // Row 60 is still on screen, between 0 and 90, so the move to row 0 comes from the missing
    // Shift and not from scrolling.
    selection.SelectColumns(1, 2);
    ExpectFocus(0, 1);
}

TEST_F(SelectionTest, SelectRowsKeepsAVisibleFocusedColumn)
{
    sheet.Left = 2;
    sheet.Right = 8;
    selection.SelectRows(1, 1);
    ExpectFocus(1, 2);
    selection.SetFocused(1, 5, Ctrl);
    // The last area is whole rows and column 5 is visible: it stays.
    selection.SelectRows(7, 5);
    // Rows 7 and 5 are put in order. The focus column survives here without Shift, unlike in the
    // plain SelectColumns calls above.
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(0, 5, MaxColumn, 7)});
    ExpectFocus(5, 5);
    // A cell selection before: the first visible column.
    selection.SelectCell(3, 5);
    selection.SelectRows(9, 9);
    ExpectFocus(9, 2);
}

TEST_F(SelectionTest, ProtectedSheetRefusesAreasWithLockedCells)
{
    // The pairs are row, then column: A1 and B1 are locked. That is why SetFocused(0, 1) below is
    // refused.
    sheet.LockedCells = {{0, 0}, {0, 1}};
    sheet.AllowLocked = false; // only unlocked cells may be selected
    selection.SelectCell(5, 5);
    const std::vector<TRect> before = Areas(selection);

    selection.SelectCell(0, 0);                // locked
    selection.Add(Area(0, 0, 3, 3));           // mixed
    selection.SetFocused(0, 1, {});            // locked
    EXPECT_EQ(Areas(selection), before);
    ExpectFocus(5, 5);
    EXPECT_FALSE(selection.CanSelectArea(Area(0, 0, 1, 0)));

    selection.Add(Area(2, 2, 3, 3)); // unlocked only
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(2, 2, 3, 3)});

    // Nothing selectable at all.
    sheet.AllowUnlocked = false;
    // Row 9, column 9 isn't locked, so this refusal comes from the second flag. With both flags
    // off, the last accepted area stays.
    selection.SelectCell(9, 9);
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(2, 2, 3, 3)});
}

TEST_F(SelectionTest, ValidateDropsWhatProtectionNowForbids)
{
    sheet.LockedCells = {{0, 0}};
    sheet.FocusedContainer = 0;
    sheet.ContainerCount = 1;
    selection.SelectCell(0, 0);
    selection.Add(Area(3, 3, 4, 4), Ctrl);
    // A1 is already selected, so Ctrl moves the focus back onto it and keeps both areas. Validate
    // then finds the focus itself on a cell that is about to be forbidden.
    selection.SetFocused(0, 0, Ctrl);
    ASSERT_EQ(selection.Count(), 2);

    sheet.AllowLocked = false;
    sheet.AllowEditContainers = false;
    const int before = sheet.Notifications;
    selection.Validate();
    EXPECT_EQ(Areas(selection), std::vector<TRect>{Area(3, 3, 4, 4)});
    // The focus is cleared, not moved to the area that remains. Dropping the area, the focus and
    // the container together gives one notification.
    ExpectFocus(-1, -1);
    EXPECT_EQ(sheet.FocusedContainer, -1);
    EXPECT_EQ(sheet.Notifications, before + 1);
}

TEST_F(SelectionTest, VetoedFocusMoveLeavesTheSelectionAsItWas)
{
    selection.Add(Area(0, 0, 1, 1));
    selection.Add(Area(4, 4, 5, 5), Ctrl);
    selection.SetFocused(0, 0, Ctrl);
    const std::vector<TRect> before = Areas(selection);

    // The handler gets the column first and returns true to allow the move. It refuses (9, 9) and
    // (10, 10), and the area that would have come with the focus is dropped too.
    sheet.FocusVeto = [](int AColumn, int ARow) { return AColumn < 8 && ARow < 8; };
    selection.Add(Area(9, 9, 9, 9), Ctrl);
    selection.SelectCell(10, 10);
    EXPECT_EQ(Areas(selection), before);
    ExpectFocus(0, 0);

    // A handler that refuses every cell: asked once per step, no loop.
    sheet.FocusVeto = [](int, int) { return false; };
    sheet.FocusVetoCalls = 0;
    selection.SelectCell(3, 3);
    EXPECT_EQ(sheet.FocusVetoCalls, 1);
    EXPECT_EQ(Areas(selection), before);
}

TEST_F(SelectionTest, SetItemNormalisesTheArea)
{
    selection.SetItem(0, Area(4, 5, 2, 1));
    EXPECT_EQ(selection.Items(0), Area(2, 1, 4, 5));
    // The selection holds one area, so index 1 is just past the end. SetItem replaces an existing
    // area and doesn't append.
    EXPECT_THROW(selection.SetItem(1, Area(0, 0, 0, 0)), EuiArgumentOutOfRange);
}

TEST_F(SelectionTest, QueriesOfRowsColumnsAndControllerHelpers)
{
    selection.Add(Area(2, 3, 4, 5));
    selection.Add(Area(0, 10, MaxColumn, 10), Ctrl);
    // Row first: row 4, column 3 lies in columns 2 to 4 and rows 3 to 5, while row 6 is in neither
    // area.
    EXPECT_TRUE(selection.IsCellSelected(4, 3));
    EXPECT_FALSE(selection.IsCellSelected(6, 3));
    EXPECT_TRUE(selection.IsColumnSelected(4));
    EXPECT_TRUE(selection.IsRowSelected(10));
    EXPECT_FALSE(selection.IsRowSelected(7));
    EXPECT_TRUE(selection.IsEntireRowSelected(10));
    // Row 4 is touched by the first area but covered only in columns 2 to 4, so it is selected
    // without being entirely selected.
    EXPECT_FALSE(selection.IsEntireRowSelected(4));
    EXPECT_TRUE(selection.HasArea(Area(2, 3, 4, 5)));
    EXPECT_TRUE(selection.LastAreaReachesLastColumn());
    EXPECT_FALSE(selection.LastAreaReachesLastRow());
    // Focus at A11 (the whole-row area's top-left): the first area holding it.
    EXPECT_EQ(selection.GetFocusedArea(), Area(0, 10, MaxColumn, 10));
}

// --- snapshot record ---------------------------------------------------------------

QByteArray SaveSelection(const TgmSpreadSheetTableViewSelection& s)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    TuiWriter writer(&buffer, 13);
    s.SaveToStream(writer);
    return data;
}

// The bytes are taken by value because QBuffer needs a modifiable array to point at. The caller's
// copy stays as it was.
void LoadSelection(TgmSpreadSheetTableViewSelection& s, QByteArray data)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TuiReader reader(&buffer, 13);
    s.LoadFromStream(reader);
}

// A record written field by field, as a damaged file or clipboard would hold it.
QByteArray Record(std::initializer_list<qint32> AIntegers)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    TuiWriter writer(&buffer, 13);
    for (qint32 v : AIntegers)
        writer.WriteInteger(v);
    return data;
}

TEST_F(SelectionTest, SnapshotRoundTrip)
{
    sheet.ContainerCount = 2;
    sheet.FocusedContainer = 0;
    selection.Add(Area(1, 1, 2, 3));
    selection.Add(Area(0, 7, MaxColumn, 8), Ctrl);
    // Row 2, column 1 lies inside the first area, so Ctrl moves the focus and leaves two areas to
    // be saved.
    selection.SetFocused(2, 1, Ctrl);
    const QByteArray data = SaveSelection(selection);
    // Focused row, column, container, count, then four integers per area.
    EXPECT_EQ(data, Record({2, 1, 0, 2, 1, 1, 2, 3, 0, 7, MaxColumn, 8}));

    TSelectionFakeOwner other;
    // The record names container 0, and loading checks that index against the owner's count, so
    // the receiving owner needs containers as well.
    other.ContainerCount = 2;
    TgmSpreadSheetTableViewSelection copy(&other);
    LoadSelection(copy, data);
    EXPECT_EQ(Areas(copy), Areas(selection));
    EXPECT_EQ(copy.FocusedRow(), 2);
    EXPECT_EQ(copy.FocusedColumn(), 1);
    EXPECT_EQ(other.FocusedContainer, 0);
    EXPECT_EQ(other.Notifications, 1);

    // No container and an empty selection come back as such.
    selection.Clear();
    sheet.FocusedContainer = -1;
    LoadSelection(copy, SaveSelection(selection));
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(copy.FocusedRow(), -1);
    EXPECT_EQ(other.FocusedContainer, -1);
}

TEST_F(SelectionTest, DamagedSnapshotIsRefusedAndChangesNothing)
{
    sheet.ContainerCount = 1;
    selection.Add(Area(3, 3, 4, 4));
    const std::vector<TRect> before = Areas(selection);

    struct Case
    {
        const char* what;
        QByteArray data;
    };
    // Loading is stricter than Add: a reversed area or one past the last row is an error here,
    // where Add would swap or clamp it.
    const Case formatErrors[] = {
        {"focused row below -1", Record({-2, 0, -1, 0})},
        {"focused column beyond the sheet", Record({0, MaxColumn + 1, -1, 0})},
        {"negative area count", Record({0, 0, -1, -1})},
        {"area count beyond the data", Record({0, 0, -1, 1000000000})},
        {"reversed area", Record({0, 0, -1, 1, 5, 0, 2, 0})},
        {"area beyond the last row", Record({0, 0, -1, 1, 0, 0, 0, MaxRow + 1})},
        {"negative area edge", Record({0, 0, -1, 1, -1, 0, 0, 0})},
    };
    for (const Case& c : formatErrors) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(LoadSelection(selection, c.data), EgmSpreadSheetFormatError);
        EXPECT_EQ(Areas(selection), before);
        ExpectFocus(3, 3);
    }
    EXPECT_THROW(LoadSelection(selection, Record({0, 0})), EuiStreamError);
    // The owner has one container, so index 0 is the last valid one and index 1 is out of range.
    // This raises a different error from a malformed record.
    EXPECT_THROW(LoadSelection(selection, Record({0, 0, 1, 0})), EuiArgumentOutOfRange);
    EXPECT_EQ(Areas(selection), before);
    EXPECT_EQ(sheet.FocusedContainer, -1);
}

// Seeded mutations of a selection record: loading succeeds or raises, and
// the selection stays usable.
TEST_F(SelectionTest, DamagedRecordsSmoke)
{
    sheet.ContainerCount = 2;
    selection.Add(Area(1, 1, 2, 3));
    selection.Add(Area(0, 7, MaxColumn, 8), Ctrl);
    selection.Add(Area(4, 0, 4, MaxRow), Ctrl);
    const QByteArray seed = SaveSelection(selection);
    const std::vector<QByteArray> tokens = {Record({-1}), Record({MaxRow + 1}), Record({0x7FFFFFFF}),
                                            Record({int(0x80000000)})};
    TFuzzMutator mutator;
    for (int i = gmFuzzIterations(3000); i > 0; --i) {
        // Each input gets its own owner and selection, so what one damaged record leaves behind
        // can't affect the next.
        gmFuzzExpectCleanOutcome(mutator.Mutate(seed, tokens), [](const QByteArray& AInput) {
            TSelectionFakeOwner owner;
            owner.ContainerCount = 2;
            TgmSpreadSheetTableViewSelection copy(&owner);
            LoadSelection(copy, AInput);
            // Reached when the load succeeds. The results are ignored: the calls check that
            // whatever was accepted can still be queried, including a focused row of -1.
            copy.GetFocusedArea();
            copy.IsEntireRowSelected(copy.FocusedRow());
        });
    }
}

} // namespace
