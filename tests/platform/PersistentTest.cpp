/*
 * Checks objects that announce their changes: lockable persistent objects and scale factors. A
 * lockable object counts nested BeginUpdate calls and holds its report back until the count
 * returns to zero, so many setter calls give a single report. A scale factor keeps a reduced
 * fraction, tells its listeners the ratio of each change and follows an owner if it has one.
 * Assigning from an unrelated type and building owner cycles raise exceptions.
 */
#include "platform/Exception.h"
#include "platform/Persistent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An options-like object: setters report changes, Assign copies fields.
class TTestOptions : public TuiLockablePersistent
{
public:
    using TuiLockablePersistent::TuiLockablePersistent;
    // Writing the fields directly reports nothing; only the setters call Changed. The assign test
    // uses this to fill its source silently.
    int Width = 0;
    int Height = 0;
    int Reports = 0;
    void SetWidth(int v) { Width = v; Changed(); }
    void SetHeight(int v) { Height = v; Changed(); }

protected:
    // Goes through the setters, each of which calls Changed, yet the test expects a single report,
    // so Assign has to hold changes back around this call. A source of another type goes to the
    // base, which ends in EuiConvertError.
    void DoAssign(const TuiPersistent& source) override
    {
        if (auto* s = dynamic_cast<const TTestOptions*>(&source)) {
            SetWidth(s->Width);
            SetHeight(s->Height);
        } else {
            TuiLockablePersistent::DoAssign(source);
        }
    }
    void DoChanged() override { ++Reports; }
};

// Has no DoAssign of its own, so it serves both as a plain owner and as a source or target that
// cannot be assigned.
class TOther : public TuiPersistent {};

TEST(LockablePersistent, ChangesAreHeldBackUntilTheOutermostEndUpdate)
{
    TOther owner;
    TTestOptions o(&owner);
    EXPECT_EQ(o.Owner(), &owner);
    o.SetWidth(1);
    EXPECT_EQ(o.Reports, 1);

    o.BeginUpdate();
    o.BeginUpdate();
    o.SetWidth(2);
    o.SetHeight(3);
    // Only the inner lock ends here; the two changes made since stay pending and become one report
    // at the next EndUpdate.
    o.EndUpdate();
    EXPECT_EQ(o.Reports, 1);
    EXPECT_TRUE(o.IsLocked());
    o.EndUpdate();
    EXPECT_EQ(o.Reports, 2);
    EXPECT_FALSE(o.IsLocked());

    // A lock without changes reports nothing; a cancelled one drops them.
    o.BeginUpdate();
    o.EndUpdate();
    o.BeginUpdate();
    o.SetWidth(5);
    o.CancelUpdate();
    EXPECT_EQ(o.Reports, 2);
    o.EndUpdate(); // unbalanced: ignored
    EXPECT_EQ(o.LockCount(), 0);
}

TEST(LockablePersistent, AssignReportsOnceAndRefusesForeignSources)
{
    TTestOptions source;
    source.Width = 7;
    source.Height = 8;
    TTestOptions target;
    target.Assign(source);
    EXPECT_EQ(target.Width, 7);
    EXPECT_EQ(target.Height, 8);
    EXPECT_EQ(target.Reports, 1);

    TOther other;
    EXPECT_THROW(target.Assign(other), EuiConvertError);
    // The lock must be released on the exception path too, or the target would never report again.
    EXPECT_FALSE(target.IsLocked());
    EXPECT_THROW(other.Assign(target), EuiConvertError);

    int events = 0;
    TuiLockablePersistent plain;
    plain.OnChanged = [&](TuiLockablePersistent* sender) { events += sender == &plain; };
    plain.Changed();
    EXPECT_EQ(events, 1);
}

TEST(ScaleFactor, ApplyChangeAndNotify)
{
    TuiScaleFactor f;
    EXPECT_TRUE(f.IsIdentity());
    std::vector<std::pair<int, int>> reports;
    const int id = f.ListenerAdd([&](TuiScaleFactor*, int m, int d) { reports.emplace_back(m, d); });

    f.Change(192, 96); // 96 -> 192 dpi
    EXPECT_EQ(f.Numerator(), 2);
    EXPECT_EQ(f.Denominator(), 1);
    EXPECT_EQ(f.Apply(3), 6);
    // Revert divides by the factor: 7 / 2 = 3.5.
    EXPECT_EQ(f.Revert(7), 4); // 3.5 rounds away from zero
    f.Change(144, 192);       // now 144/96 = 3/2
    EXPECT_EQ(f.Numerator(), 3);
    EXPECT_EQ(f.Denominator(), 2);
    EXPECT_EQ(f.Apply(5), 8); // 7.5 -> 8
    f.Assign(3, 2);           // unchanged: no report
    // Listeners get the ratio of new to old, not the new factor: going from 2/1 to 3/2 is reported
    // as 3/4.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{2, 1}, {3, 4}}));

    TuiScaleFactor g;
    g.Assign(f);
    EXPECT_EQ(g.Apply(10), 15);
    f.ListenerRemove(id);
    f.Assign(1, 1);
    // The return to 1/1 came after the listener was removed, so the count stays at two.
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_THROW(f.Change(0, 1), EuiArgumentOutOfRange);
    EXPECT_THROW(f.Assign(-1, 2), EuiArgumentOutOfRange);
}

TEST(ScaleFactor, OwnedFactorFollowsItsOwner)
{
    TuiScaleFactor control;
    auto sheet = std::make_unique<TuiScaleFactor>();
    std::vector<std::pair<int, int>> reports;
    sheet->ListenerAdd([&](TuiScaleFactor*, int m, int d) { reports.emplace_back(m, d); });

    control.Assign(2, 1);
    sheet->SetOwner(&control); // effective 1 -> 2
    EXPECT_EQ(sheet->Apply(10), 20);
    // The child's effective factor goes from 2 to 3 without a call on the child, and its listener
    // hears 3/2.
    control.Change(3, 2);      // control 3/1, sheet follows
    EXPECT_EQ(sheet->Numerator(), 3);
    // Changes only the child's own part; the effective factor is the product, 1/3 * 3 = 1.
    sheet->Change(1, 3);       // own 1/3 times 3/1
    EXPECT_TRUE(sheet->IsIdentity());
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}, {1, 3}}));

    EXPECT_THROW(control.SetOwner(sheet.get()), EuiArgumentOutOfRange); // no cycles
    sheet.reset(); // leaves the owner's child list
    // Would reach a destroyed child if the sheet were still in the owner's list.
    control.Change(2, 1);
    {
        auto owner = std::make_unique<TuiScaleFactor>();
        TuiScaleFactor child;
        child.SetOwner(owner.get());
        owner.reset();
        // Destroying the owner first clears the child's pointer, and the child falls back to its
        // own factor, 1/1.
        EXPECT_EQ(child.Owner(), nullptr);
        EXPECT_TRUE(child.IsIdentity());
    }
}

} // namespace
