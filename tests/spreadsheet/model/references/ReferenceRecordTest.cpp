/*
 * Tests the record that holds one part of a reference, a row or a column, as flags and an offset
 * packed into 64 bits. A relative part is resolved by adding its offset to an origin, the index of
 * the cell that holds the formula, while absolute and whole parts ignore the origin. Later tests
 * build on this to check how parts and pairs of parts follow inserted and deleted bands. Extreme
 * values must saturate or turn invalid, never wrap into a plausible index.
 */
#include "spreadsheet/model/references/References.h"

#include <gtest/gtest.h>

namespace {

using R = TgmSpreadSheetReference;

TEST(ReferenceRecord, LayoutFlagsLowOffsetHigh)
{
    const R r = R::Create(5, true);
    EXPECT_EQ(r.Value, (quint64(5) << 32) | R::FlagAbsolute);
    EXPECT_EQ(R::Create(r.Value), r);
    // As 32 bits, -2 is FFFFFFFE. It fills the upper half, and the sign must not spill into the
    // flags below.
    EXPECT_EQ(R::Create(-2, false).Value, 0xFFFFFFFE00000000ull);

    R whole;
    // The largest int doubles as the mark for a whole row or column; storing any ordinary offset,
    // such as 3 below, removes it.
    whole.SetOffset(2147483647);
    EXPECT_TRUE(whole.IsAllItems());
    whole.SetOffset(3);
    EXPECT_FALSE(whole.IsAllItems());

    R invalid = R::Create(4, true);
    invalid.Invalid();
    EXPECT_EQ(invalid.GetOffset(), R::InvalidOffset);
    // Invalid() replaces the offset and drops the absolute flag, but does not raise the error
    // flag, so IsError() cannot detect this state.
    EXPECT_FALSE(invalid.IsError() || invalid.IsAbsolute());
}

TEST(ReferenceRecord, CreateFromIndexAndOrigin)
{
    struct
    {
        // Origin -1 asks for an absolute part. Otherwise the offset is Index - Origin: 1 seen from
        // 3 gives -2. The last index 1048575 counts as whole from origin 0, but from origin 5 it
        // is the plain offset 1048570.
        int Index, Origin, Max;
        bool Absolute, Whole;
        int Offset;
    } cases[] = {
        {7, -1, 1048575, true, false, 7},
        {7, 3, 1048575, false, false, 4},
        {1, 3, 1048575, false, false, -2},
        {1048575, 0, 1048575, false, true, 1048575},
        {1048575, 5, 1048575, false, false, 1048570},
        {2147483647, -1, 16383, true, true, 2147483647},
    };
    for (const auto& c : cases) {
        const R r = R::Create(c.Index, c.Origin, c.Max);
        EXPECT_EQ(r.IsAbsolute(), c.Absolute) << c.Index << " " << c.Origin;
        EXPECT_EQ(r.IsAllItems(), c.Whole) << c.Index << " " << c.Origin;
        EXPECT_EQ(r.GetOffset(), c.Offset) << c.Index << " " << c.Origin;
    }
}

TEST(ReferenceRecord, ActualValueAndMove)
{
    R rel = R::Create(-2, false);
    EXPECT_EQ(rel.ActualValue(10), 8);
    rel.Move(3);
    EXPECT_EQ(rel.ActualValue(10), 11);

    R abs = R::Create(4, true);
    // Move shifts relative offsets only; an absolute part keeps its index, and a whole part stays
    // whole.
    abs.Move(3);
    EXPECT_EQ(abs.ActualValue(10), 4);

    R whole;
    whole.AllItems();
    whole.Move(3);
    EXPECT_EQ(whole.ActualValue(10), 2147483647);

    // Origin first, then the wanted index: 2 - 10 = -8. A negative index, as in the next call,
    // raises the error flag instead.
    rel.SetActualValue(10, 2);
    EXPECT_EQ(rel.GetOffset(), -8);
    EXPECT_FALSE(rel.IsError());
    rel.SetActualValue(10, -1);
    EXPECT_TRUE(rel.IsError());
    EXPECT_EQ(rel.ActualValue(10), -1);
    rel.SetActualValue(10, 5); // once invalid, it stays invalid
    EXPECT_TRUE(rel.IsError());
}

TEST(ReferenceRecord, ExtremeOffsetsSaturateInsteadOfWrapping)
{
    R invalid;
    invalid.Invalid();
    // Adding a negative origin to the invalid offset must not wrap round to a large positive
    // index.
    EXPECT_LT(invalid.ActualValue(-5), 0);
    EXPECT_LT(invalid.ActualValue(2147483647), 2147483647);

    R far = R::Create(2147483646, false);
    // The sum stops one short of 2147483647, which is reserved for whole parts.
    EXPECT_EQ(far.ActualValue(100), 2147483646); // never reads as "whole"
    far.Move(100);
    EXPECT_FALSE(far.IsAllItems());
    // An offset too far for 32 bits cannot point at the cell: invalid.
    far.SetActualValue(-2147483647 - 1, 2147483646);
    EXPECT_FALSE(far.IsAllItems());
    EXPECT_TRUE(far.IsError());
}

TEST(ReferenceRecord, UpdateReference)
{
    struct
    {
        const char* What;
        R Ref;
        // Index1 to Index2 is the affected band. NewIndex1 -1 deletes it; otherwise everything
        // from Index1 on shifts by NewIndex1 - Index1, so 5 to 7 inserts two.
        int Origin, Index1, Index2, NewIndex1;
        bool MoveOrigin;
        // Tells whether the record itself changed, not its target: when origin and target both
        // move by 2, the offset -2 stays and the answer is false.
        bool Changed;
        bool Invalid;
        int Actual; // from the new origin
        int NewOrigin;
    } cases[] = {
        {"delete 3..5, row 10", R::Create(10, false), 0, 3, 5, -1, false, true, false, 7, 0},
        {"delete 3..5, row 4", R::Create(4, false), 0, 3, 5, -1, false, true, true, -1, 0},
        {"delete 3..5, row 2", R::Create(2, false), 0, 3, 5, -1, false, false, false, 2, 0},
        {"delete 3..5, $row 10", R::Create(10, true), 0, 3, 5, -1, false, true, false, 7, 0},
        {"insert 2 at 5, row 6", R::Create(6, true), 0, 5, 5, 7, false, true, false, 8, 0},
        {"insert 2 at 5, row 4", R::Create(4, true), 0, 5, 5, 7, false, false, false, 4, 0},
        // The formula cell (origin 8) moves down with the band; a relative
        // reference to row 6 follows, so its offset does not change.
        {"insert 2 at 5, origin moves", R::Create(-2, false), 8, 5, 5, 7, true, false, false, 8, 10},
        // The formula cell moves, the referenced row 2 does not.
        {"insert 2 at 5, origin moves alone", R::Create(-6, false), 8, 5, 5, 7, true, true, false, 2, 10},
        {"delete 3..5, origin moves", R::Create(-2, false), 12, 3, 5, -1, true, false, false, 7, 9},
        {"no move", R::Create(4, false), 0, 5, 5, 5, false, false, false, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        R r = c.Ref;
        EXPECT_EQ(r.UpdateReference(c.Origin, c.Index1, c.Index2, c.NewIndex1, true, c.MoveOrigin), c.Changed);
        EXPECT_EQ(r.IsError(), c.Invalid);
        EXPECT_EQ(r.ActualValue(c.NewOrigin), c.Actual);
    }

    R whole;
    whole.AllItems();
    EXPECT_FALSE(whole.UpdateReference(0, 0, 5, -1, true, false));
    R ref = R::Create(10, false);
    // The fifth argument decides whether the referenced cell moves. With it and the origin's
    // switch off, nothing is left to update.
    EXPECT_FALSE(ref.UpdateReference(0, 3, 5, -1, false, false)); // the reference itself stays
}

TEST(ReferenceRecord, UpdateAreaReference)
{
    struct
    {
        const char* What;
        // A band that covers one end trims the area: 3..6 minus 5..7 ends at 4, and 5..10 minus
        // 3..6 starts at 3 and ends at 10 - 4 = 6. Inserting inside stretches it, but inserting at
        // 7, just below 3..6, does not.
        int Top, Bottom, Index1, Index2, NewIndex1;
        bool Changed, Invalid;
        int NewTop, NewBottom;
    } cases[] = {
        {"3..6 minus 5..7", 3, 6, 5, 7, -1, true, false, 3, 4},
        {"3..6 minus 1..9", 3, 6, 1, 9, -1, true, true, -1, -1},
        {"3..6 minus 3..6", 3, 6, 3, 6, -1, true, true, -1, -1},
        {"3..10 minus 5..7", 3, 10, 5, 7, -1, true, false, 3, 7},
        {"5..10 minus 3..6", 5, 10, 3, 6, -1, true, false, 3, 6},
        {"3..6 minus 8..9", 3, 6, 8, 9, -1, false, false, 3, 6},
        {"0..2 minus 0..0", 0, 2, 0, 0, -1, true, false, 0, 1},
        {"3..6 plus 2 at 5", 3, 6, 5, 5, 7, true, false, 3, 8},
        {"3..6 plus 2 at 1", 3, 6, 1, 1, 3, true, false, 5, 8},
        {"3..6 plus 2 at 7", 3, 6, 7, 7, 9, false, false, 3, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        R start = R::Create(c.Top, false);
        R end = R::Create(c.Bottom, false);
        // Called on the start with the end passed along, as both must be known to trim the area.
        // If the band covers all of it, both parts become invalid together.
        EXPECT_EQ(start.UpdateAreaReference(0, c.Index1, c.Index2, c.NewIndex1, end, true, false), c.Changed);
        EXPECT_EQ(start.IsError(), c.Invalid);
        EXPECT_EQ(end.IsError(), c.Invalid);
        EXPECT_EQ(start.ActualValue(0), c.NewTop);
        EXPECT_EQ(end.ActualValue(0), c.NewBottom);
    }
}

} // namespace
