/*
 * Checks a container of conditional formatting rules mainly through the order of its
 * notifications. A logging container sits on an owner that counts its update lock; the tests clear
 * the log, act on the rules and compare the whole list of entries. Later tests copy one container
 * into another, find rule classes by registered name, and pass rule records through memory
 * buffers, intact and damaged. Where an owner is present, its lock count has to be back at zero
 * afterwards, also when a load raises.
 */
#include "platform/Exception.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"

#include "spreadsheet/model/base/Exceptions.h"

#include "support/LevelRule.h"
#include "support/Mutator.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The sheet side: counts its update lock.
class TOwner : public IgmSpreadSheetConditionalFormattingOwner
{
public:
    // BeginUpdate calls minus EndUpdate calls: 0 means that brackets are balanced, and a negative
    // count would mean one EndUpdate too many.
    int LockCount = 0;
    // Only grows, so it shows that a bracket was opened and closed even where LockCount reads 0
    // before and after.
    int Unlocks = 0;
    TgmSpreadSheetCellStyles* GetCellStyles() const override { return nullptr; }
    TgmSpreadSheetFormulaController* GetFormulaController() const override { return nullptr; }
    void BeginUpdate() override { ++LockCount; }
    void EndUpdate() override
    {
        --LockCount;
        ++Unlocks;
    }
    TRect GetSelectionArea() const override { return TRect(); }
    bool IsRightToLeft() const override { return false; }
};

// A container that writes down its notifications, with the rule positions
// seen at the moment of the call.
class TLoggingFormatting : public TgmSpreadSheetCustomConditionalFormatting
{
public:
    using TgmSpreadSheetCustomConditionalFormatting::TgmSpreadSheetCustomConditionalFormatting;
    QStringList Log;

protected:
    void DoRuleChanged() override { Log << QStringLiteral("changed"); }
    // The index is read during the call, so "added 0" also proves that the rule is already in the
    // list when this hook runs.
    void DoRuleAdded(TRule* ARule) override { Log << QStringLiteral("added %1").arg(ARule->Index()); }
    void DoRuleChanging(TRule* ARule) override { Log << QStringLiteral("changing %1").arg(ARule->Index()); }
    void DoRuleIndexChanged(int AOldIndex, int ANewIndex) override
    {
        Log << QStringLiteral("index %1>%2").arg(AOldIndex).arg(ANewIndex);
    }
    void DoRuleDeleted(TRule* ARule) override { Log << QStringLiteral("deleted %1").arg(ARule->Index()); }
};

// Adds no state of its own; it serves as a second class, so that dynamic_cast can tell whether a
// copy kept its kind.
class TOtherRule : public TgmSpreadSheetConditionalFormattingCustomRule
{
public:
    using TgmSpreadSheetConditionalFormattingCustomRule::TgmSpreadSheetConditionalFormattingCustomRule;
};

// Can be called repeatedly: registering a name that is already taken returns the class stored
// first. The registered name differs from the C++ type, and it is the registered one that
// RuleClassName() gives.
const TgmSpreadSheetConditionalFormattingRuleClass& TestRuleClass()
{
    return TgmSpreadSheetConditionalFormattingRuleRegistry::Instance().Register<TLevelRule>(
        QStringLiteral("TTestRule"));
}

const TgmSpreadSheetConditionalFormattingRuleClass& OtherRuleClass()
{
    return TgmSpreadSheetConditionalFormattingRuleRegistry::Instance().Register<TOtherRule>(QStringLiteral("TOtherRule"));
}

// Both classes are known before any test runs, whichever runs first: a rule
// is copied by its registered class.
[[maybe_unused]] const bool RuleClassesRegistered = (TestRuleClass(), OtherRuleClass(), true);

struct TFixture : ::testing::Test
{
    // Has to stay declared before Formatting, which takes its address; members are destroyed in
    // reverse order, so the owner outlives the container.
    TOwner Owner;
    TLoggingFormatting Formatting{&Owner};
};

using ConditionalFormatting = TFixture;

TEST_F(ConditionalFormatting, RulesJoinAtTheEndInPriorityOrder)
{
    auto* first = Formatting.Add(TRect(1, 1, 2, 4), TestRuleClass());
    auto* second = Formatting.Add(OtherRuleClass());
    auto* third = Formatting.Add<TLevelRule>(TRect(0, 0, 0, 0));
    ASSERT_EQ(Formatting.RuleCount(), 3);
    EXPECT_EQ(Formatting.Rules(0), first);
    EXPECT_EQ(Formatting.Rules(2), third);
    EXPECT_EQ(first->Index(), 0);
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(first->Owner(), &Formatting);
    // The rectangle is the only area, the cell A1 too; only the form without
    // a rectangle makes a rule without areas.
    EXPECT_EQ(first->Areas().Count(), 1);
    EXPECT_EQ(first->Area(), TRect(1, 1, 2, 4));
    EXPECT_EQ(second->Areas().Count(), 0);
    ASSERT_EQ(third->Areas().Count(), 1);
    EXPECT_EQ(third->Area(), TRect(0, 0, 0, 0));
    // Each Add logs "changed" before its own "added n", so three calls give six entries.
    EXPECT_EQ(Formatting.Log, (QStringList{"changed", "added 0", "changed", "added 1", "changed", "added 2"}));
    EXPECT_EQ(Formatting.Add(TRect(0, 0, 0, 0), TestRuleClass())->Areas().Count(), 1);
    // The Add just above made a fourth rule, so the valid indexes are 0 to 3 and 4 is the first
    // one out of range.
    EXPECT_THROW(Formatting.GetRule(4), EuiArgumentOutOfRange);
    EXPECT_EQ(Owner.LockCount, 0);
}

TEST_F(ConditionalFormatting, OneSetterGivesOneSnapshotAndOneChange)
{
    auto* rule = Formatting.Add<TLevelRule>();
    Formatting.Log.clear();
    rule->SetStopIfTrue(true);
    // "changing" has to come before "changed", because a snapshot is of use only while the old
    // value is still in the rule.
    EXPECT_EQ(Formatting.Log, (QStringList{"changing 0", "changed"}));

    // An equal value records and reports nothing.
    Formatting.Log.clear();
    rule->SetStopIfTrue(true);
    EXPECT_TRUE(Formatting.Log.isEmpty());

    // Many changes in one bracket: one snapshot, taken first.
    rule->BeginUpdate();
    rule->SetLevel(2);
    rule->SetArea(TRect(0, 0, 0, 0));
    rule->EndUpdate();
    // The bracket merges the snapshots but not the change notices: two setters leave one
    // "changing" and two "changed".
    EXPECT_EQ(Formatting.Log, (QStringList{"changing 0", "changed", "changed"}));
    // Setting the all-zero area gives the cell A1.
    EXPECT_EQ(rule->Areas().Count(), 1);
    EXPECT_EQ(Owner.LockCount, 0);
}

TEST_F(ConditionalFormatting, MovingARuleReportsTheIndexWithoutSnapshot)
{
    auto* a = Formatting.Add<TLevelRule>();
    auto* b = Formatting.Add<TLevelRule>();
    auto* c = Formatting.Add<TLevelRule>();
    Formatting.Log.clear();
    // Moving the last of a, b, c to index 0 gives c, a, b; only the moved rule is reported, not
    // the two that shift.
    c->SetIndex(0);
    EXPECT_EQ(Formatting.Log, (QStringList{"index 2>0", "changed"}));
    EXPECT_EQ(Formatting.Rules(0), c);
    EXPECT_EQ(Formatting.Rules(1), a);
    EXPECT_EQ(Formatting.Rules(2), b);

    Formatting.Log.clear();
    c->SetIndex(0);
    EXPECT_TRUE(Formatting.Log.isEmpty());
    // With three rules the highest target is 2. The failed call must leave the order as it was,
    // which the next line checks at the front.
    EXPECT_THROW(c->SetIndex(3), EuiArgumentOutOfRange);
    EXPECT_EQ(Formatting.Rules(0), c);
}

TEST_F(ConditionalFormatting, DeletionIsToldWhileTheRuleIsInPlace)
{
    Formatting.Add<TLevelRule>();
    auto* b = Formatting.Add<TLevelRule>();
    auto* c = Formatting.Add<TLevelRule>();
    Formatting.Log.clear();
    Formatting.Remove(b);
    // The entry carries index 1, so the rule still had its place during the call. Afterwards c
    // slides from 2 to 1 without an index notice of its own.
    EXPECT_EQ(Formatting.Log, (QStringList{"deleted 1", "changed"}));
    EXPECT_EQ(Formatting.RuleCount(), 2);
    EXPECT_EQ(c->Index(), 1);

    Formatting.Log.clear();
    const int unlocks = Owner.Unlocks;
    Formatting.Clear();
    // Clear deletes from the end: index 1, then 0, each followed by "changed", and one more
    // "changed" closes the whole operation. Deleting from the front would log "deleted 0" twice.
    EXPECT_EQ(Formatting.Log, (QStringList{"deleted 1", "changed", "deleted 0", "changed", "changed"}));
    EXPECT_EQ(Formatting.RuleCount(), 0);
    EXPECT_EQ(Owner.LockCount, 0);
    // A lock count of 0 alone would also fit a Clear that never locked the owner; the grown unlock
    // count rules that out.
    EXPECT_GT(Owner.Unlocks, unlocks);
}

TEST_F(ConditionalFormatting, AssignCopiesClassesOrderAndSettings)
{
    // Assign makes each copy through the class registered for its rule.
    TestRuleClass();
    // The source has its own owner, so the lock count checked on Owner at the end comes from the
    // target container alone.
    TOwner otherOwner;
    TLoggingFormatting source(&otherOwner);
    auto* r1 = source.Add<TLevelRule>(TRect(0, 0, 1, 1));
    r1->SetLevel(3);
    r1->SetStopIfTrue(true);
    auto* r2 = source.Add(TRect(2, 2, 2, 2), OtherRuleClass());
    r2->Areas().Add(TRect(4, 4, 5, 9));
    source.Add<TLevelRule>();

    // This rule must be gone after Assign: the target then holds the three rules of the source,
    // not four.
    Formatting.Add<TOtherRule>();
    Formatting.Assign(source);
    ASSERT_EQ(Formatting.RuleCount(), 3);
    auto* c1 = dynamic_cast<TLevelRule*>(Formatting.Rules(0));
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->Level(), 3);
    EXPECT_TRUE(c1->StopIfTrue());
    EXPECT_EQ(c1->Areas(), r1->Areas());
    ASSERT_NE(dynamic_cast<TOtherRule*>(Formatting.Rules(1)), nullptr);
    // Rectangles are zero-based with inclusive ends, given as left, top, right, bottom: (4, 4, 5,
    // 9) covers columns E to F and rows 5 to 10.
    EXPECT_EQ(Formatting.Rules(1)->Areas().ToString(), QStringLiteral("C3;E5:F10"));
    EXPECT_EQ(Formatting.Rules(1)->Owner(), &Formatting);
    EXPECT_NE(dynamic_cast<TLevelRule*>(Formatting.Rules(2)), nullptr);
    EXPECT_EQ(Owner.LockCount, 0);

    // Between kinds only the common part is copied.
    c1->Assign(*Formatting.Rules(1));
    EXPECT_EQ(c1->Level(), 3);
    EXPECT_FALSE(c1->StopIfTrue());
    // Area() is the rectangle around all areas: C3 and E5:F10 together give (2, 2, 5, 9). The
    // level stays 3 because the other kind has none to give.
    EXPECT_EQ(c1->Area(), TRect(2, 2, 5, 9));
}

TEST(ConditionalFormattingRegistry, FindsRuleClassesByName)
{
    const auto& registered = TestRuleClass();
    auto& registry = TgmSpreadSheetConditionalFormattingRuleRegistry::Instance();
    EXPECT_EQ(registry.Find(QStringLiteral("TTestRule")), &registered);
    // Names are matched with case.
    EXPECT_EQ(registry.Find(QStringLiteral("ttestrule")), nullptr);
    EXPECT_EQ(registry.Find(QStringLiteral("TUnknownRule")), nullptr);
    // A second registration under the name keeps the first class.
    EXPECT_EQ(&registry.Register<TOtherRule>(QStringLiteral("TTestRule")), &registered);

    // A container also works without an owner; rules can be added to it as usual.
    TLoggingFormatting formatting(nullptr);
    auto* rule = formatting.Add(*registry.Find(QStringLiteral("TTestRule")));
    EXPECT_NE(dynamic_cast<TLevelRule*>(rule), nullptr);
    EXPECT_EQ(rule->RuleClassName(), QStringLiteral("TTestRule"));
}

// The rule record round trip in both area layouts.
TEST(ConditionalFormattingRule, RecordKeepsTheAreasByVersion)
{
    TLoggingFormatting formatting(nullptr);
    auto* rule = formatting.Add<TLevelRule>(TRect(0, 0, 1, 1));
    rule->Areas().Add(TRect(3, 3, 3, 3));
    rule->Areas().Add(TRect(5, 0, 5, 8));
    rule->SetStopIfTrue(true);
    rule->SetLevel(7);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TuiWriter writer(&buffer, 13);
    rule->SaveToStream(writer);
    // Count 3, three rectangles, the flag, the kind's integer.
    EXPECT_EQ(buffer.size(), 4 + 3 * 16 + 1 + 4);

    auto* copy = formatting.Add<TLevelRule>();
    buffer.seek(0);
    TuiReader reader(&buffer, 13);
    // Cleared after the Add, so that "changing 1" further down can come only from the load; the
    // copy has index 1 as the second rule.
    formatting.Log.clear();
    copy->LoadFromStream(reader);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(copy->Areas().ToString(), QStringLiteral("A1:B2;D4;F1:F9"));
    EXPECT_TRUE(copy->StopIfTrue());
    EXPECT_EQ(copy->Level(), 7);
    // Loading a listed rule takes one snapshot.
    EXPECT_EQ(formatting.Log.count(QStringLiteral("changing 1")), 1);

    // Version 10 stores the bounding rectangle only.
    QBuffer old;
    old.open(QIODevice::ReadWrite);
    TuiWriter oldWriter(&old, 10);
    // No count precedes the rectangle in this layout; the flag and the level follow as in the
    // newer one. Loading replaces the three areas already held by the copy.
    oldWriter.WriteRect(TRect(1, 1, 3, 5));
    oldWriter.WriteBoolean(false);
    oldWriter.WriteInteger(0);
    old.seek(0);
    TuiReader oldReader(&old, 10);
    copy->LoadFromStream(oldReader);
    EXPECT_EQ(copy->Areas().ToString(), QStringLiteral("B2:D6"));
}

TEST(ConditionalFormattingRule, DamagedRecordRaisesAndClosesTheBracket)
{
    TOwner owner;
    TLoggingFormatting formatting(&owner);
    auto* rule = formatting.Add<TLevelRule>(TRect(2, 2, 2, 2));
    // A negative count, a huge one, and one that is just too large: 2 asks for 32 bytes of
    // rectangles where 16 follow.
    for (qint32 count : {-1, 1000000, 2}) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        TuiWriter writer(&buffer, 13);
        writer.WriteInteger(count);
        writer.WriteRect(TRect(0, 0, 1, 1));
        buffer.seek(0);
        TuiReader reader(&buffer, 13);
        EXPECT_THROW(rule->LoadFromStream(reader), EuiStreamError) << count;
        EXPECT_FALSE(rule->IsUpdating());
        EXPECT_EQ(owner.LockCount, 0);
        // The old area survives, so areas read from a record may replace the held ones only after
        // the list was read successfully.
        EXPECT_EQ(rule->Area(), TRect(2, 2, 2, 2)) << count;
    }
}

// Seeded mutations of a rule record: loading succeeds or raises, and a
// failed load leaves no update bracket open.
TEST(ConditionalFormattingRule, DamagedRecordsSmoke)
{
    TOwner owner;
    TLoggingFormatting formatting(&owner);
    auto* source = formatting.Add<TLevelRule>(TRect(0, 0, 1, 1));
    source->Areas().Add(TRect(3, 3, 3, 3));
    source->Areas().Add(TRect(5, 0, 16383, 1048575));
    source->SetStopIfTrue(true);
    // Filled through the buffer in the inner scope, which ends before the mutations start to read
    // it.
    QByteArray seed;
    {
        QBuffer buffer(&seed);
        buffer.open(QIODevice::WriteOnly);
        TuiWriter writer(&buffer, 13);
        source->SaveToStream(writer);
    }
    // One rule takes all the loads, so each input meets whatever state the previous one left
    // behind.
    auto* rule = formatting.Add<TLevelRule>();
    TFuzzMutator mutator;
    for (int i = gmFuzzIterations(3000); i > 0; --i) {
        // The seed is written in version 13, so reading with 10 also tries a layout that does not
        // match the data.
        const quint32 version = mutator.Chance(4) ? 10 : 13;
        gmFuzzExpectCleanOutcome(mutator.Mutate(seed), [&](const QByteArray& AInput) {
            // QBuffer needs a pointer to a byte array it may modify, and AInput is const.
            QByteArray copy = AInput;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            TuiReader reader(&buffer, version);
            rule->LoadFromStream(reader);
            // Walks the areas that were loaded, so that a bad list would show here and not only in
            // later use.
            rule->Areas().ToString();
        });
        ASSERT_FALSE(rule->IsUpdating());
        ASSERT_EQ(owner.LockCount, 0);
    }
}

} // namespace
