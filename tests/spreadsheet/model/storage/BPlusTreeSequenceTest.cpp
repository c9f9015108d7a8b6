// The B+ tree's sequence against std::multimap: random inserts (also at the
// place a lower-bound search left, as the item list does), removals, key
// moves and shifts must leave every bound query and the order of equal keys
// as the multimap has them. Small node capacities build deep trees from a few
// hundred entries, so splits, right-edge splits, joins, shares between
// neighbours and root changes all happen many times over. The same runs go
// over a tree with count and weight, whose sums below every probe must match
// the multimap's, so every change keeps the summaries too.
#include "spreadsheet/model/storage/BPlusTree.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <iterator>
#include <map>
#include <type_traits>
#include <vector>

namespace {

// A weight of key and value, so that moved and shifted keys change the sums.
struct TMixedWeight
{
    qint64 operator()(qint32 AKey, int AValue) const { return qint64(AValue) * 3 - AKey; }
};
using TWeighed = TgmCountAndWeight<TMixedWeight>;

template <typename TTree>
class SequenceAgainstMultimap
{
public:
    using TMap = std::multimap<qint32, int>;

    void Check(QRandomGenerator& ARnd, qint32 AKeyRange, const char* AWhere)
    {
        ASSERT_TRUE(Tree.IsSound()) << AWhere;
        ASSERT_EQ(Tree.Count(), int(Map.size())) << AWhere;
        // The whole sequence, in order.
        typename TTree::TCursor at;
        std::vector<std::pair<qint32, int>> entries;
        Tree.Seek(INT32_MIN, false, at);
        for (bool more = Tree.Settle(at); more; more = Tree.Next(at))
            entries.emplace_back(Tree.KeyAt(at), Tree.ValueAt(at));
        const std::vector<std::pair<qint32, int>> expected(Map.begin(), Map.end());
        ASSERT_EQ(entries, expected) << AWhere;
        // And backwards from the end.
        entries.clear();
        for (bool more = Tree.SeekEnd(at) && Tree.Prev(at); more; more = Tree.Prev(at))
            entries.emplace_back(Tree.KeyAt(at), Tree.ValueAt(at));
        const std::vector<std::pair<qint32, int>> reversed(Map.rbegin(), Map.rend());
        ASSERT_EQ(entries, reversed) << AWhere;
        // Bounds at random keys and around the ends.
        for (int i = 0; i < 30; ++i) {
            const qint32 probe = i == 0 ? -AKeyRange - 3 : i == 1 ? 2 * AKeyRange + 3 : qint32(ARnd.bounded(2 * AKeyRange)) - AKeyRange / 2;
            for (const bool orEqual : {false, true}) {
                const auto expected = orEqual ? Map.upper_bound(probe) : Map.lower_bound(probe);
                Tree.Seek(probe, orEqual, at);
                ASSERT_EQ(Tree.Settle(at), expected != Map.end()) << AWhere << " probe " << probe;
                if (expected != Map.end()) {
                    ASSERT_EQ(Tree.KeyAt(at), expected->first) << AWhere << " probe " << probe;
                    ASSERT_EQ(Tree.ValueAt(at), expected->second) << AWhere << " probe " << probe;
                }
            }
            if constexpr (!std::is_empty_v<typename TTree::TSummary>) {
                qint64 count = 0, weight = 0;
                for (auto it = Map.begin(); it != Map.end() && it->first < probe; ++it, ++count)
                    weight += TMixedWeight()(it->first, it->second);
                const auto below = Tree.Below(probe);
                ASSERT_EQ(below.Count, count) << AWhere << " probe " << probe;
                ASSERT_EQ(below.Weight, weight) << AWhere << " probe " << probe;
            }
        }
    }

    // Inserts after the entries with the key, checking the answer of what
    // follows; with AAtLowerBound, only for a key not there yet, through the
    // place a lower-bound search found.
    void Insert(qint32 AKey, int AValue, bool AAtLowerBound)
    {
        typename TTree::TCursor at;
        Tree.Seek(AKey, !AAtLowerBound, at);
        const auto placed = Map.insert({AKey, AValue});
        const auto next = std::next(placed);
        int following = -1;
        Tree.Insert(at, AKey, AValue, &following);
        EXPECT_EQ(following, next == Map.end() ? 0 : next->second);
    }
    void Append(qint32 AKey, int AValue)
    {
        typename TTree::TCursor at;
        if (!Tree.SeekEnd(at) || Tree.KeyBefore(at) > AKey)
            return;
        Map.insert({AKey, AValue});
        Tree.Insert(at, AKey, AValue);
    }
    void Erase(TMap::iterator AIt)
    {
        typename TTree::TCursor at;
        ASSERT_TRUE(Tree.Find(AIt->first, AIt->second, at));
        Tree.Erase(at);
        Map.erase(AIt);
    }
    // Moves the entry to a key between its neighbours'.
    void Rekey(TMap::iterator AIt, QRandomGenerator& ARnd)
    {
        const qint32 low = AIt == Map.begin() ? AIt->first - 5 : std::prev(AIt)->first;
        const qint32 high = std::next(AIt) == Map.end() ? AIt->first + 5 : std::next(AIt)->first;
        const qint32 key = low + qint32(ARnd.bounded(high - low + 1));
        typename TTree::TCursor at;
        ASSERT_TRUE(Tree.Find(AIt->first, AIt->second, at));
        Tree.SetKey(at, key);
        auto node = Map.extract(AIt++);
        node.key() = key;
        Map.insert(AIt, std::move(node));
    }
    // Shifts the keys >= AFrom by ADelta, limited so that they stay above
    // the keys below AFrom.
    void Shift(qint32 AFrom, qint32 ADelta)
    {
        const auto first = Map.lower_bound(AFrom);
        if (first == Map.end())
            return;
        if (ADelta < 0 && first != Map.begin())
            ADelta = std::max(ADelta, std::prev(first)->first - first->first + 1);
        Tree.ShiftKeys(AFrom, ADelta);
        TMap shifted(Map.begin(), first);
        for (auto it = first; it != Map.end(); ++it)
            shifted.insert(shifted.end(), {it->first + ADelta, it->second});
        Map.swap(shifted);
    }
    // An entry near a random key (the map is not empty).
    TMap::iterator Pick(QRandomGenerator& ARnd)
    {
        const qint32 low = Map.begin()->first;
        const qint32 high = std::prev(Map.end())->first;
        const auto it = Map.lower_bound(low + qint32(ARnd.bounded(qint64(high) - low + 1)));
        return it == Map.end() ? Map.begin() : it;
    }

    TTree Tree;
    TMap Map;
};

template <typename TTree>
void RunRandomOperations(quint32 ASeed, qint32 AKeyRange, int ARounds)
{
    QRandomGenerator rnd(ASeed);
    SequenceAgainstMultimap<TTree> t;
    int nextValue = 1;
    for (int round = 0; round < ARounds; ++round) {
        // Grow, churn, then shrink to empty, so joins reach the root.
        const int phase = round % 3;
        for (int step = 0; step < 60; ++step) {
            const int op = int(rnd.bounded(100));
            const qint32 key = qint32(rnd.bounded(AKeyRange));
            if (t.Map.empty() || (phase == 0 && op < 70) || (phase == 1 && op < 35)) {
                const bool absent = t.Map.find(key) == t.Map.end();
                t.Insert(key, nextValue++, absent && op % 2 == 0);
            } else if (phase == 0 && op < 80) {
                t.Append(AKeyRange + round * 100 + step, nextValue++);
            } else if (op < 85 || phase == 2) {
                t.Erase(t.Pick(rnd));
            } else if (op < 95) {
                t.Rekey(t.Pick(rnd), rnd);
            } else {
                t.Shift(key, qint32(rnd.bounded(21)) - 10);
            }
            if (phase == 2 && t.Map.empty())
                break;
        }
        t.Check(rnd, AKeyRange, "after a round");
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(BPlusTreeSequence, SmallNodesAgreeWithMapWithRepeatedKeys)
{
    // A narrow key range: runs of equal keys span several leaves.
    RunRandomOperations<TgmBPlusTree<int, TgmNoAggregate, 4, 4>>(1, 40, 300);
    RunRandomOperations<TgmBPlusTree<int, TWeighed, 4, 4>>(1, 40, 300);
}

TEST(BPlusTreeSequence, SmallNodesAgreeWithMapWithSparseKeys)
{
    RunRandomOperations<TgmBPlusTree<int, TgmNoAggregate, 5, 4>>(2, 100000, 300);
    RunRandomOperations<TgmBPlusTree<int, TgmNoAggregate, 8, 6>>(3, 5000, 300);
    RunRandomOperations<TgmBPlusTree<int, TWeighed, 5, 4>>(2, 100000, 300);
    RunRandomOperations<TgmBPlusTree<int, TWeighed, 8, 6>>(3, 5000, 300);
}

template <typename TTree>
void AppendInOrderThenRemoveFromFront()
{
    SequenceAgainstMultimap<TTree> t;
    QRandomGenerator rnd(4);
    t.Insert(0, 1, false);
    for (int i = 1; i < 2000; ++i)
        t.Append(i / 3, i + 1);
    t.Check(rnd, 700, "after appending");
    // Removing from the front empties the right-edge nodes' neighbours.
    while (t.Map.size() > 3)
        t.Erase(t.Map.begin());
    t.Check(rnd, 700, "after removing");
}

TEST(BPlusTreeSequence, AppendingInOrderFillsLeavesAndStaysSound)
{
    AppendInOrderThenRemoveFromFront<TgmBPlusTree<int, TgmNoAggregate, 4, 4>>();
    AppendInOrderThenRemoveFromFront<TgmBPlusTree<int, TWeighed, 4, 4>>();
}

template <typename TTree>
void GrowShiftAndShrinkAtSize()
{
    SequenceAgainstMultimap<TTree> t;
    QRandomGenerator rnd(5);
    for (int i = 0; i < 20000; ++i)
        t.Insert(qint32(rnd.bounded(1000000)), i + 1, false);
    t.Check(rnd, 1000000, "after random inserts");
    t.Shift(500000, -3);
    t.Shift(10, 7);
    for (int i = 0; i < 15000; ++i)
        t.Erase(t.Pick(rnd));
    t.Check(rnd, 1000000, "after removals");
}

TEST(BPlusTreeSequence, DefaultNodesAgreeWithMapAtSize)
{
    GrowShiftAndShrinkAtSize<TgmBPlusTree<int>>();
    GrowShiftAndShrinkAtSize<TgmBPlusTree<int, TWeighed>>();
}

} // namespace
