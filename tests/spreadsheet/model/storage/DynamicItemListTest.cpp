/*
 * Checks a list that keeps items in index order, found both by index and by following the links
 * between neighbours. The tests create, look up, shift, visit, move and free items, then compare
 * both ways of reaching them, since each change has to keep the two in step. Visiting gets special
 * care, because callbacks may free the current item, its neighbour or the whole list. The last
 * test mirrors random operations in a std::map and expects the same items and the same refusals.
 */
#include "platform/Exception.h"
#include "spreadsheet/model/storage/DynamicItemList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

// A list whose range and item creation can be watched, like the rows of a
// sheet (0..1048575).
class TTestList : public TgmDynamicItemList
{
public:
    qint32 GetMinItemIndex() const override { return FMin; }
    qint32 GetMaxItemIndex() const override { return FMax; }

    // The inclusive range for indexes, which the list asks for through the two overrides above.
    qint32 FMin = 0;
    qint32 FMax = 1048575;
    std::vector<qint32> FAdded;

protected:
    // Stores the index and not the pointer, so the record stays readable after the item is freed.
    void ItemAdded(TgmDynamicListItem* AItem) override { FAdded.push_back(AItem->Index()); }
};

// Follows the links from First, so the result shows the order of the chain and does not depend on
// the search by index.
std::vector<qint32> Indexes(const TgmDynamicItemList& AList)
{
    std::vector<qint32> result;
    for (TgmDynamicListItem* item = AList.First(); item; item = item->Next())
        result.push_back(item->Index());
    return result;
}

// Chain links, ends and counts agree, and indexes never decrease.
void ExpectConsistent(const TgmDynamicItemList& AList)
{
    // A failed ASSERT leaves only this function; the test that called it goes on.
    TgmDynamicListItem* prev = nullptr;
    qint32 count = 0;
    for (TgmDynamicListItem* item = AList.First(); item; prev = item, item = item->Next()) {
        ASSERT_EQ(item->Prev(), prev);
        ASSERT_EQ(item->Owner(), &AList);
        ASSERT_TRUE(item->IsLinked());
        // Equal neighbours are allowed, since InsertItem accepts an index that is already there.
        if (prev) {
            ASSERT_LE(prev->Index(), item->Index());
        }
        ++count;
    }
    // Here prev is the last item visited, or null for an empty list, which is what Last has to
    // answer.
    ASSERT_EQ(AList.Last(), prev);
    ASSERT_EQ(AList.ItemCount(), count);
}

// Creates the items in the order given, which need not be sorted; a repeated index adds nothing.
void Fill(TgmDynamicItemList& AList, std::initializer_list<qint32> AIndexes)
{
    for (qint32 i : AIndexes)
        AList.GetOrCreateItem(i);
}

TEST(DynamicItemList, EmptyList)
{
    TTestList list;
    // First 0 and last -1 form an empty range, so a loop from first to last does not run.
    EXPECT_EQ(list.FirstIndex(), 0);
    EXPECT_EQ(list.LastIndex(), -1);
    EXPECT_EQ(list.Count(), 0);
    for (qint32 i : {-1, 0, 1, 1048575}) {
        EXPECT_EQ(list.FindItem(i), nullptr);
        EXPECT_EQ(list.GetItem(i), nullptr);
    }
}

TEST(DynamicItemList, FindAndGetBetweenSparseItems)
{
    TTestList list;
    Fill(list, {9, 5});
    TgmDynamicListItem* at5 = list.GetItem(5);
    TgmDynamicListItem* at9 = list.GetItem(9);
    ASSERT_TRUE(at5 && at9);
    // Count is the last index plus one, 9 + 1, and not the number of items, which ItemCount gives.
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.FirstIndex(), 5);
    EXPECT_EQ(list.LastIndex(), 9);

    struct Case
    {
        qint32 index;
        TgmDynamicListItem* found;
        TgmDynamicListItem* exact;
    };
    // FindItem answers the item at the index or the next one after it, so 6 and 7 find 9. Before
    // the first item it answers null: 4 does not find 5. The last index is the smallest qint32,
    // written as a difference because 2147483648 does not fit an int.
    const Case cases[] = {{4, nullptr, nullptr}, {5, at5, at5}, {6, at9, nullptr}, {7, at9, nullptr},
                          {9, at9, at9},         {10, nullptr, nullptr}, {-2147483647 - 1, nullptr, nullptr}};
    // Twice: the second round starts from whatever the cursor remembers.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            EXPECT_EQ(list.FindItem(c.index), c.found) << c.index;
            EXPECT_EQ(list.GetItem(c.index), c.exact) << c.index;
        }
    }
}

TEST(DynamicItemList, GetOrCreateMakesAnItemOnce)
{
    TTestList list;
    TgmDynamicListItem* first = list.GetOrCreateItem(7);
    EXPECT_EQ(list.GetOrCreateItem(7), first);
    // CreateItem too hands back the item already there instead of adding a second one.
    EXPECT_EQ(list.CreateItem(7), first);
    list.GetOrCreateItem(3);
    // The record is in order of creation, the chain in order of index. Index 7 appears once,
    // although it was asked for three times.
    EXPECT_EQ(list.FAdded, (std::vector<qint32>{7, 3}));
    EXPECT_EQ(Indexes(list), (std::vector<qint32>{3, 7}));
}

TEST(DynamicItemList, IndexOutsideTheRangeRaisesAndChangesNothing)
{
    TTestList list;
    Fill(list, {0, 10});
    EXPECT_THROW(list.GetOrCreateItem(-1), EuiArgumentOutOfRange);
    EXPECT_THROW(list.GetOrCreateItem(1048576), EuiArgumentOutOfRange);
    EXPECT_THROW(list.InsertItem(std::make_unique<TgmDynamicListItem>(nullptr, 1048576)), EuiArgumentOutOfRange);
    // Looking up an index outside the range answers null, where creating one raises.
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(1048576), nullptr);
    EXPECT_EQ(Indexes(list), (std::vector<qint32>{0, 10}));
    // The refused items never reached ItemAdded.
    EXPECT_EQ(list.FAdded.size(), 2u);
}

TEST(DynamicItemList, ShiftIndexes)
{
    struct Case
    {
        std::vector<qint32> items;
        qint32 from;
        qint32 delta;
        std::vector<qint32> expected; // empty: the shift raises and nothing moves
    };
    // Items at or after from move by delta. With 1, 4, 5 from 4, a delta of -2 gives 2 and 3,
    // still above 1, while -3 would put 4 onto 1. In the last case 1048570 + 10 passes 1048575. A
    // shift that starts after the last item has nothing to move and does not raise.
    const Case cases[] = {
        {{1, 3, 4}, 3, 2, {1, 5, 6}},
        {{1, 4, 5}, 3, -1, {1, 3, 4}},
        {{1, 4, 5}, 4, -2, {1, 2, 3}},
        {{1, 4, 5}, 0, 0, {1, 4, 5}},
        {{1, 4, 5}, 6, 3, {1, 4, 5}},
        {{1, 4, 5}, 4, -3, {}},           // would land on the item at 1
        {{1, 4, 5}, 0, -2, {}},           // below row 0
        {{1, 1048570}, 2, 10, {}},        // past the last row
    };
    for (const Case& c : cases) {
        TTestList list;
        for (qint32 i : c.items)
            list.GetOrCreateItem(i);
        if (c.expected.empty()) {
            EXPECT_THROW(list.ShiftIndexes(c.from, c.delta), EuiArgumentOutOfRange);
            // A refused shift is refused as a whole: items ahead of the offending one may not have
            // moved either.
            EXPECT_EQ(Indexes(list), c.items);
        } else {
            list.ShiftIndexes(c.from, c.delta);
            EXPECT_EQ(Indexes(list), c.expected) << c.from << ' ' << c.delta;
            // The chain can be right while the search still uses old indexes, so each item is
            // looked up as well.
            for (qint32 i : c.expected)
                EXPECT_NE(list.GetItem(i), nullptr) << i;
        }
    }
}

TEST(DynamicItemList, ShiftingOneItemPastItsNeighbourRaises)
{
    TTestList list;
    Fill(list, {2, 5, 8});
    TgmDynamicListItem* middle = list.GetItem(5);
    // A single item has to stay between its neighbours 2 and 8: 5 + 4 = 9 and 5 - 4 = 1 pass them,
    // 5 + 2 = 7 does not.
    EXPECT_THROW(middle->ShiftIndex(4), EuiArgumentOutOfRange);
    EXPECT_THROW(middle->ShiftIndex(-4), EuiArgumentOutOfRange);
    middle->ShiftIndex(2);
    EXPECT_EQ(Indexes(list), (std::vector<qint32>{2, 7, 8}));
}

TEST(DynamicItemList, ForEachVisitsTheRangeInBothDirections)
{
    TTestList list;
    Fill(list, {1, 3, 5, 7, 9});
    struct Case
    {
        qint32 start, finish;
        bool forward;
        std::vector<qint32> expected;
    };
    // Both bounds are inclusive, and start is the lower one in either direction; going backward
    // only reverses the order. A start above finish visits nothing.
    const Case cases[] = {
        {2, 7, true, {3, 5, 7}}, {2, 7, false, {7, 5, 3}}, {3, 3, true, {3}},  {4, 4, false, {}},
        {0, 100, false, {9, 7, 5, 3, 1}}, {7, 2, true, {}}, {10, 20, true, {}}, {-5, 0, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<qint32> seen;
        list.ForEach([&](TgmDynamicListItem* item) { seen.push_back(item->Index()); }, c.start, c.finish, c.forward);
        EXPECT_EQ(seen, c.expected) << c.start << ".." << c.finish << ' ' << c.forward;
    }
    std::vector<qint32> all;
    list.ForEach([&](TgmDynamicListItem* item) { all.push_back(item->Index()); }, false);
    EXPECT_EQ(all, (std::vector<qint32>{9, 7, 5, 3, 1}));
}

TEST(DynamicItemList, ForEachCallbackMayFreeItems)
{
    // Small lists walk the chain, large ones go through the block index.
    for (qint32 size : {8, 3000}) {
        for (bool forward : {true, false}) {
            TTestList list;
            for (qint32 i = 0; i < size; ++i)
                list.GetOrCreateItem(i * 2);
            // The start is odd and so falls between two items. For size 8 the range is 5..12,
            // which holds 6, 8, 10 and 12: (12 - 5 + 1) / 2 = 4 visits.
            const qint32 start = size / 4 * 2 + 1, finish = size / 4 * 6;
            qint32 visited = 0;
            // After the delete the item's links are gone, so the way to the next item cannot be
            // read from it.
            list.ForEach([&](TgmDynamicListItem* item) { ++visited; delete item; }, start, finish, forward);
            ExpectConsistent(list);
            EXPECT_EQ(visited, (finish - start + 1) / 2);
            EXPECT_EQ(list.ItemCount(), size - visited);
            for (qint32 i = 0; i < size * 2; i += 2)
                EXPECT_EQ(list.GetItem(i) != nullptr, i < start || i > finish) << i;
        }
    }
}

TEST(DynamicItemList, ForEachSurvivesTheCallbackFreeingOtherItems)
{
    TTestList list;
    Fill(list, {1, 2, 3, 4, 5, 6});
    std::vector<qint32> seen;
    list.ForEach([&](TgmDynamicListItem* item) {
        seen.push_back(item->Index());
        // Item 1 frees 2, and the visit must go on with 3. A next item remembered before the
        // callback would be freed memory by then.
        if (TgmDynamicListItem* next = item->Next())
            list.DeleteItem(next);
    });
    EXPECT_EQ(seen, (std::vector<qint32>{1, 3, 5}));
    EXPECT_EQ(Indexes(list), (std::vector<qint32>{1, 3, 5}));

    seen.clear();
    // Clearing frees the visited item too, so its index is read first; the visit then ends.
    list.ForEach([&](TgmDynamicListItem* item) { seen.push_back(item->Index()); list.Clear(); });
    EXPECT_EQ(seen, (std::vector<qint32>{1}));
    EXPECT_TRUE(list.IsEmpty());
}

// An item that frees another item of its list when it goes, and records
// whether the list was clearing.
class TLinkedItem : public TgmDynamicListItem
{
public:
    TLinkedItem(TgmDynamicItemList* AOwner, qint32 AIndex, std::vector<bool>* ASeen)
        : TgmDynamicListItem(AOwner, AIndex), FSeen(ASeen)
    {
    }
    ~TLinkedItem() override
    {
        // This body runs before the base class destructor, so the item still knows its owner.
        FSeen->push_back(Owner()->IsDeletion());
        // Deleting null does nothing, so an item without a partner needs no test.
        delete FPartner;
    }
    std::vector<bool>* FSeen;
    TgmDynamicListItem* FPartner = nullptr;
};

TEST(DynamicItemList, ClearFreesEveryItemEvenWhenOneFreesAnother)
{
    // Declared outside the block because the items write to it from their destructors, so it has
    // to outlive the list.
    std::vector<bool> seen;
    {
        TTestList list;
        auto* a = static_cast<TLinkedItem*>(list.InsertItem(std::make_unique<TLinkedItem>(&list, 1, &seen)));
        auto* b = list.InsertItem(std::make_unique<TLinkedItem>(&list, 2, &seen));
        list.InsertItem(std::make_unique<TLinkedItem>(&list, 3, &seen));
        // Freeing a now frees b as well, while the list is clearing. Three entries in seen show
        // that each destructor ran once.
        a->FPartner = b;
        list.Clear();
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(list.ItemCount(), 0);
        EXPECT_FALSE(list.IsDeletion());
        EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));
        list.GetOrCreateItem(4);
        ExpectConsistent(list);
    }
}

TEST(DynamicItemList, EqualIndexesKeepInsertionOrderAndItemsMoveBetweenLists)
{
    TgmDynamicItemList source, target;
    // Keeps the items in order of insertion. The chain becomes 3, then the 5s from positions 0, 2
    // and 4, then 7.
    std::vector<TgmDynamicListItem*> added;
    for (qint32 i : {5, 3, 5, 7, 5})
        added.push_back(source.InsertItem(std::make_unique<TgmDynamicListItem>(nullptr, i)));
    EXPECT_EQ(source.FindItem(5), added[0]);
    EXPECT_EQ(added[0]->Next(), added[2]);
    EXPECT_EQ(added[2]->Next(), added[4]);
    EXPECT_EQ(added[4]->Next(), added[3]);

    // Extracting hands ownership back to the caller and leaves the item with no owner and no
    // links, ready for another list.
    std::unique_ptr<TgmDynamicListItem> moved = source.ExtractItem(added[2]);
    EXPECT_EQ(moved->Owner(), nullptr);
    EXPECT_FALSE(moved->IsLinked());
    EXPECT_EQ(target.InsertItem(std::move(moved)), added[2]);
    EXPECT_EQ(target.GetItem(5), added[2]);
    EXPECT_EQ(Indexes(source), (std::vector<qint32>{3, 5, 5, 7}));
    EXPECT_THROW(target.DeleteItem(added[0]), EgmException);
    // The item now belongs to target, so source refuses it. The refusal must not free it, although
    // it came in a unique_ptr: the next line still finds it in target.
    EXPECT_THROW(source.InsertItem(std::unique_ptr<TgmDynamicListItem>(added[2])), EgmException);
    EXPECT_EQ(target.GetItem(5), added[2]);
    ExpectConsistent(source);
    ExpectConsistent(target);
}

// Runs of equal indexes longer than a block of the index (hash buckets full
// of colliding keys) keep their order while items leave from anywhere.
TEST(DynamicItemList, LongRunsOfEqualIndexes)
{
    TgmDynamicItemList list;
    std::vector<TgmDynamicListItem*> items;
    for (int i = 0; i < 1500; ++i)
        items.push_back(list.InsertItem(std::make_unique<TgmDynamicListItem>(nullptr, i < 1400 ? 7 : 9)));
    std::mt19937 random(7);
    // Only the 1400 items with index 7 are shuffled; 1000 of them go, so 400 stay in front of the
    // 100 with index 9.
    std::vector<TgmDynamicListItem*> order(items.begin(), items.begin() + 1400);
    std::shuffle(order.begin(), order.end(), random);
    order.resize(1000);
    for (TgmDynamicListItem* item : order) {
        list.DeleteItem(item);
        items.erase(std::find(items.begin(), items.end(), item));
    }
    ExpectConsistent(list);
    std::vector<TgmDynamicListItem*> chain;
    for (TgmDynamicListItem* item = list.First(); item; item = item->Next())
        chain.push_back(item);
    EXPECT_EQ(chain, items);
    EXPECT_EQ(list.FindItem(7), items.front());
    // Nothing has index 8, so the search goes on to the first 9, which follows the 400 remaining
    // 7s.
    EXPECT_EQ(list.FindItem(8), items[400]);
}

// Random creation, deletion, look-up and shifting against a plain map, on a
// list large enough to exercise the block index (splits, emptied blocks).
TEST(DynamicItemList, AgreesWithAMapUnderRandomOperations)
{
    TTestList list;
    std::map<qint32, TgmDynamicListItem*> model;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<qint32> index(0, 20000);
    std::uniform_int_distribution<int> operation(0, 99);
    for (int step = 0; step < 60000; ++step) {
        const qint32 i = index(random);
        const int op = operation(random);
        // Of 100 operations about 45 create, 20 delete, 33 look up and 2 shift.
        if (op < 45) {
            TgmDynamicListItem* item = list.GetOrCreateItem(i);
            // emplace keeps an entry that exists, so the check also proves that an index in use
            // gives back the same item.
            auto [it, inserted] = model.emplace(i, item);
            ASSERT_EQ(it->second, item) << i;
        } else if (op < 65) {
            if (auto it = model.find(i); it != model.end()) {
                list.DeleteItem(it->second);
                model.erase(it);
            }
        } else if (op < 98) {
            auto it = model.lower_bound(i);
            // The map's version of FindItem: null past the last item and also before the first,
            // otherwise the next item at or after i.
            TgmDynamicListItem* expected = it == model.end() || model.begin()->first > i ? nullptr : it->second;
            ASSERT_EQ(list.FindItem(i), expected) << i;
        } else if (!model.empty()) {
            // Open or close a gap of up to three indexes at i.
            const qint32 delta = op == 98 ? 3 : -3;
            auto below = model.lower_bound(i);
            // Opening a gap needs room after the last item. Closing one needs the lowest moved
            // item to stay above the one before it: 10 moved to 7 requires a neighbour below 7.
            // With no item before it, the next condition keeps it from falling below 0.
            const bool fits = delta > 0 ? model.rbegin()->first + delta <= list.GetMaxItemIndex()
                                        : below == model.end() || below == model.begin()
                                              || std::prev(below)->first < below->first + delta;
            if (!fits || (below != model.end() && below->first + delta < 0)) {
                ASSERT_THROW(list.ShiftIndexes(i, delta), EuiArgumentOutOfRange);
                // The map stays unchanged, so later look-ups also show whether the refused shift
                // moved anything.
                continue;
            }
            list.ShiftIndexes(i, delta);
            // Keys of a std::map cannot be changed in place, so the shifted map is built anew.
            std::map<qint32, TgmDynamicListItem*> shifted;
            for (auto [key, item] : model)
                shifted.emplace(key >= i ? key + delta : key, item);
            model.swap(shifted);
        }
        // The check walks the whole chain, so it runs only now and then.
        if (step % 5000 == 0)
            ExpectConsistent(list);
    }
    ExpectConsistent(list);
    // Equal counts keep the iterator below within the map while the chain is walked.
    ASSERT_EQ(list.ItemCount(), qint32(model.size()));
    auto it = model.begin();
    for (TgmDynamicListItem* item = list.First(); item; item = item->Next(), ++it)
        ASSERT_EQ(item, it->second);
}

} // namespace
