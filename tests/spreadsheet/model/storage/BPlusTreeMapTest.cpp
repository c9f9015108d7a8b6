// The B+ tree's map with count and weight against std::map: random sets,
// removals and key moves must leave every query answering what summing the
// map answers. Small node capacities build deep trees from a few hundred
// entries, so splits, joins, shares between neighbours and root changes all
// happen many times over.
#include "spreadsheet/model/storage/BPlusTree.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <iterator>
#include <limits>
#include <map>

namespace {

// A weight that depends on key and value, so that a moved key must change
// the sums too.
struct TSpanWeight
{
    qint64 operator()(qint32 AKey, qint32 AValue) const { return qint64(AValue) - AKey + 1; }
};
template <int LeafCapacity = 64, int InnerCapacity = 32>
using TWeighedMap = TgmBPlusTree<qint32, TgmCountAndWeight<TSpanWeight>, LeafCapacity, InnerCapacity>;

template <typename TTree>
class MapAgainstStdMap
{
public:
    using TMap = std::map<qint32, qint32>;

    void Check(QRandomGenerator& ARnd, qint64 AKeyRange, const char* AWhere)
    {
        ASSERT_TRUE(Tree.IsSound()) << AWhere;
        ASSERT_EQ(Tree.Count(), int(Map.size())) << AWhere;
        ASSERT_EQ(Tree.IsEmpty(), Map.empty()) << AWhere;
        // Below, Floor and Ceiling at every entry's key and at random keys.
        std::vector<qint64> probes{-AKeyRange - 5, AKeyRange + 5, std::numeric_limits<qint32>::min() - qint64(1),
                                   qint64(std::numeric_limits<qint32>::max()) + 1};
        for (int i = 0; i < 40; ++i)
            probes.push_back(qint64(ARnd.bounded(2 * AKeyRange + 10)) - AKeyRange - 5);
        for (const auto& [key, value] : Map)
            if (ARnd.bounded(8) == 0)
                probes.push_back(key);
        // Prefix sums of the map, so each probe is a binary search.
        std::vector<qint64> keys{}, prefix{0};
        for (const auto& [key, value] : Map) {
            keys.push_back(key);
            prefix.push_back(prefix.back() + TSpanWeight()(key, value));
        }
        for (const qint64 probe : probes) {
            const qint64 count = std::lower_bound(keys.begin(), keys.end(), probe) - keys.begin();
            const qint64 weight = prefix[std::size_t(count)];
            const auto below = Tree.Below(probe);
            ASSERT_EQ(below.Count, count) << AWhere << " probe " << probe;
            ASSERT_EQ(below.Weight, weight) << AWhere << " probe " << probe;

            typename TTree::TEntry entry;
            auto ceiling = Map.lower_bound(qint32(std::clamp<qint64>(probe, INT32_MIN, INT32_MAX)));
            if (probe > INT32_MAX)
                ceiling = Map.end();
            ASSERT_EQ(Tree.Ceiling(probe, entry), ceiling != Map.end()) << AWhere << " probe " << probe;
            if (ceiling != Map.end()) {
                ASSERT_EQ(entry.Key, ceiling->first) << AWhere;
            }
            auto floor = probe < INT32_MIN ? Map.begin() : Map.upper_bound(qint32(std::min<qint64>(probe, INT32_MAX)));
            const bool hasFloor = floor != Map.begin();
            ASSERT_EQ(Tree.Floor(probe, entry), hasFloor) << AWhere << " probe " << probe;
            if (hasFloor) {
                ASSERT_EQ(entry.Key, std::prev(floor)->first) << AWhere;
                ASSERT_EQ(entry.Value, std::prev(floor)->second) << AWhere;
            }
            const qint32* found = Tree.Find(probe);
            const auto exact = probe >= INT32_MIN && probe <= INT32_MAX ? Map.find(qint32(probe)) : Map.end();
            ASSERT_EQ(found != nullptr, exact != Map.end()) << AWhere << " probe " << probe;
            if (found) {
                ASSERT_EQ(*found, exact->second) << AWhere;
            }
        }
        const auto entries = Tree.Entries();
        ASSERT_EQ(entries.size(), Map.size()) << AWhere;
        auto it = Map.begin();
        for (const auto& entry : entries) {
            ASSERT_EQ(entry.Key, it->first) << AWhere;
            ASSERT_EQ(entry.Value, it->second) << AWhere;
            ++it;
        }
    }

    // Runs ARounds random changes over keys in -AKeyRange..AKeyRange,
    // checking every ACheckEvery rounds. AGrowBias above 50 fills the tree,
    // below 50 empties it.
    void Run(quint32 ASeed, int ARounds, qint32 AKeyRange, int AGrowBias, int ACheckEvery)
    {
        QRandomGenerator rnd(ASeed);
        for (int round = 0; round < ARounds; ++round) {
            const qint32 key = qint32(rnd.bounded(2 * AKeyRange + 1)) - AKeyRange;
            const int action = int(rnd.bounded(100));
            if (action < AGrowBias) {
                const qint32 value = key + qint32(rnd.bounded(50));
                Tree.Set(key, value);
                Map[key] = value;
            } else if (action < 90) {
                ASSERT_EQ(Tree.Remove(key), Map.erase(key) == 1) << round;
            } else if (!Map.empty()) {
                // Move an entry towards a neighbour without passing it, as
                // the shifting of rows does.
                auto at = Map.lower_bound(key);
                if (at == Map.end())
                    at = std::prev(at);
                const qint32 low = at == Map.begin() ? at->first - 100 : std::prev(at)->first + 1;
                const qint32 high = std::next(at) == Map.end() ? at->first + 100 : std::next(at)->first - 1;
                const qint32 target = low + qint32(rnd.bounded(high - low + 1));
                const qint32 value = at->second;
                Tree.Rekey(at->first, target);
                Map.erase(at);
                Map[target] = value;
            }
            if (round % ACheckEvery == 0) {
                Check(rnd, AKeyRange, "round");
                if (HasFailure())
                    FAIL() << "round " << round;
            }
        }
        Check(rnd, AKeyRange, "end");
    }

    static bool HasFailure() { return ::testing::Test::HasFatalFailure(); }

    TTree Tree;
    TMap Map;
};

TEST(BPlusTreeMap, SmallNodesAgreeWithMapThroughGrowthAndShrinking)
{
    MapAgainstStdMap<TWeighedMap<4, 4>> t;
    // Fill, churn, then empty it down to nothing and fill again.
    t.Run(1, 6000, 800, 75, 97);
    t.Run(2, 6000, 800, 50, 89);
    t.Run(3, 8000, 800, 10, 101);
    // Whatever is left goes in random order, down to an empty tree.
    std::vector<qint32> left;
    for (const auto& entry : t.Map)
        left.push_back(entry.first);
    QRandomGenerator rnd(8);
    std::shuffle(left.begin(), left.end(), rnd);
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_TRUE(t.Tree.Remove(left[i]));
        t.Map.erase(left[i]);
        if (i % 7 == 0)
            t.Check(rnd, 900, "emptying");
    }
    EXPECT_TRUE(t.Tree.IsEmpty());
    EXPECT_FALSE(t.Tree.Remove(left.empty() ? 0 : left[0]));
    t.Run(4, 3000, 300, 70, 50);
}

TEST(BPlusTreeMap, DefaultNodesAgreeWithMapAtSize)
{
    MapAgainstStdMap<TWeighedMap<>> t;
    t.Run(5, 60000, 40000, 80, 5000);
    t.Run(6, 60000, 40000, 20, 5000);
}

TEST(BPlusTreeMap, AssignBuildsWhatSettingOneByOneBuilds)
{
    for (const int count : {0, 1, 5, 47, 48, 49, 1000, 5000}) {
        MapAgainstStdMap<TWeighedMap<4, 4>> small;
        MapAgainstStdMap<TWeighedMap<>> large;
        std::vector<TWeighedMap<>::TEntry> entries;
        for (int i = 0; i < count; ++i) {
            entries.push_back({i * 3, i * 3 + i % 7});
            small.Map[i * 3] = i * 3 + i % 7;
            large.Map[i * 3] = i * 3 + i % 7;
        }
        std::vector<TWeighedMap<4, 4>::TEntry> smallEntries;
        for (const auto& e : entries)
            smallEntries.push_back({e.Key, e.Value});
        small.Tree.Assign(smallEntries);
        large.Tree.Assign(entries);
        QRandomGenerator rnd{quint32(count)};
        small.Check(rnd, count * 3, "assign small");
        large.Check(rnd, count * 3, "assign large");
        // And it stays a sound tree under changes afterwards.
        small.Run(quint32(count) + 7, 800, count * 3 + 10, 40, 100);
    }
}

TEST(BPlusTreeMap, CopiesStandAloneAndMovesLeaveTheSourceEmpty)
{
    MapAgainstStdMap<TWeighedMap<4, 4>> t;
    t.Run(8, 600, 300, 90, 1000);
    QRandomGenerator rnd(9);

    // A copy owns its nodes: changing it leaves the original as it was.
    MapAgainstStdMap<TWeighedMap<4, 4>> copy;
    copy.Tree = t.Tree;
    copy.Map = t.Map;
    copy.Run(10, 600, 300, 30, 1000);
    t.Check(rnd, 300, "original after changing its copy");

    // The tree moved from is an empty tree that works on.
    MapAgainstStdMap<TWeighedMap<4, 4>> moved;
    moved.Tree = std::move(t.Tree);
    moved.Map.swap(t.Map);
    moved.Check(rnd, 300, "moved to");
    t.Check(rnd, 300, "moved from");
    t.Run(11, 300, 300, 80, 1000);
    MapAgainstStdMap<TWeighedMap<4, 4>> constructed{TWeighedMap<4, 4>(std::move(moved.Tree)), {}};
    constructed.Map.swap(moved.Map);
    constructed.Check(rnd, 300, "move-constructed");
    moved.Check(rnd, 300, "move-constructed from");
}

} // namespace
