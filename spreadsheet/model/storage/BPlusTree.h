#pragma once
// The B+ tree under the ordered indexes of the model: an ordered sequence of
// (32-bit key, value) entries whose inner nodes may also know a summary of
// each child's subtree, chosen by an aggregate policy. Two kinds of users sit
// on it:
// - the look-up beside the item lists of rows, columns and hash buckets
//   (DynamicItemLookup.h): keys may repeat, entries keep the order they were
//   placed in, and inner nodes know nothing beyond their separators
//   (TgmNoAggregate);
// - the size index of rows and columns and their hidden runs
//   (TableItemSizeIndex.h, TableItemHiddenRuns.h): keys do not repeat, and
//   every subtree knows how many entries it holds and the sum of a weight per
//   entry (TgmCountAndWeight: the size of a row, the length of a run), so
//   "how many entries lie below this key, and what do they weigh" is one
//   descent.
// Placing, removing, re-keying and asking are each O(log n) in any order,
// where a sorted array with running sums paid O(n) for each insertion in
// random order.
//
// Entries sit in leaves of up to LeafCapacity entries, keys and values in two
// arrays, so that finding a place reads a few contiguous lines of keys
// (counted, not bisected: the loads do not wait on each other) and one line
// of values. An inner node keeps, per child, a separator key, a 32-bit child
// position and the policy's summary. With a fan-out of dozens a million
// entries sit three or four levels deep, and the inner levels of such a tree
// are small enough to stay in the cache, so a descent costs about one leaf's
// worth of memory traffic whatever the size: a binary tree of half a million
// nodes in random order costs some thirty cache misses per change, this one
// a handful. The default capacities keep a node near half a kilobyte: 64
// children without an aggregate, 32 with count and weight.
//
// Placing or removing an entry is one descent that adjusts the summaries on
// the path and moves at most one leaf's entries. A full node splits in half,
// except at the right edge, where the new node starts nearly empty so that
// appending in key order fills nodes completely; a node that falls below a
// quarter of its capacity takes entries from a neighbour or joins it, so the
// depth stays logarithmic whatever the order of the changes.
//
// Separators are bounds, not copies of keys: the separator of child i (i > 0)
// is >= every key of child i - 1 and <= every key of child i (the first
// child's is unused). A search for the first key >= K follows the last child
// whose separator is < K (for the first key > K: <= K) and may end past the
// last entry of a leaf when what it seeks starts the next one. Removing an
// entry leaves the bounds valid; a key that moves without passing a neighbour
// (SetKey) mends the two bounds it may cross; ShiftKeys sets the bounds it
// crosses from the shifted keys.
//
// The summaries are a policy of the tree's type rather than a field of its
// nodes: the look-up asks no sums, and its inner nodes, free of them, hold
// twice the children and no summary is kept on any change.
//
// A TCursor names a place in the tree: the path of inner nodes and slots from
// the root to a leaf and a position in that leaf, valid until the next
// change. The sequence is read and changed through cursors (Seek, Settle,
// Next, Insert, Erase, SetKey); Below sums the entries below a key; for trees
// whose keys do not repeat a map sits on top (Set, Remove, Find, Rekey,
// Floor, Ceiling). Every walk is a loop over a path or a level; nothing
// recurses.
//
// Nodes live in two pools (NodePool.h), linked by 32-bit positions, with
// freed positions reused; an empty tree holds no node. Leaves filled to two
// thirds cost about twelve bytes per entry with 32-bit values.
//
// The capacities are parameters so that tests build deep trees from a few
// entries.

#include "spreadsheet/model/storage/NodePool.h"

#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <limits>
#include <utility>
#include <vector>

// An aggregate policy says what an inner node knows of each child's subtree
// beside its separator:
//   Tracks          whether it knows anything; without, the summary code
//                   compiles away and inner nodes hold keys and links only;
//   InnerCapacity   the default fan-out;
//   TSummary        what a subtree holds, with += and -;
//   OfEntry         the summary of one entry;
//   TSlots<N>       the summaries of the N children of an inner node, with
//                   Move (overlapping ranges allowed), Get, Set, Add and Sum
//                   (of the first slots).

// Nothing: the look-up beside the item lists.
struct TgmNoAggregate
{
    static constexpr bool Tracks = false;
    static constexpr int InnerCapacity = 64;

    struct TSummary
    {
        TSummary& operator+=(const TSummary&) { return *this; }
        TSummary operator-(const TSummary&) const { return {}; }
    };
    template <int N>
    struct TSlots
    {
    };

    template <typename TValue>
    static TSummary OfEntry(qint32, const TValue&) { return {}; }
    template <int N>
    static void Move(const TSlots<N>&, int, int, TSlots<N>&, int) {}
    template <int N>
    static TSummary Get(const TSlots<N>&, int) { return {}; }
    template <int N>
    static void Set(TSlots<N>&, int, const TSummary&) {}
    template <int N>
    static void Add(TSlots<N>&, int, const TSummary&) {}
    template <int N>
    static TSummary Sum(const TSlots<N>&, int) { return {}; }
};

// The number of entries and the sum of a weight per entry: the size index
// and the hidden runs. TWeight is a stateless functor
// qint64(qint32 AKey, TValue AValue); it may depend on the key.
template <typename TWeight>
struct TgmCountAndWeight
{
    static constexpr bool Tracks = true;
    // Twenty bytes a child instead of eight: half the fan-out of a bare node.
    static constexpr int InnerCapacity = 32;

    struct TSummary
    {
        qint64 Count = 0;
        qint64 Weight = 0;

        TSummary& operator+=(const TSummary& AOther)
        {
            Count += AOther.Count;
            Weight += AOther.Weight;
            return *this;
        }
        TSummary operator-(const TSummary& AOther) const { return {Count - AOther.Count, Weight - AOther.Weight}; }
        bool operator==(const TSummary&) const = default;
    };
    // Counts apart from weights: summing the slots before a child reads two
    // short arrays and vectorises.
    template <int N>
    struct TSlots
    {
        qint32 Counts[N];
        qint64 Weights[N];
    };

    template <typename TValue>
    static TSummary OfEntry(qint32 AKey, const TValue& AValue)
    {
        return {1, TWeight()(AKey, AValue)};
    }
    template <int N>
    static void Move(const TSlots<N>& ASource, int AFrom, int ACount, TSlots<N>& ATarget, int ATo)
    {
        gmMoveItems(ASource.Counts + AFrom, ACount, ATarget.Counts + ATo);
        gmMoveItems(ASource.Weights + AFrom, ACount, ATarget.Weights + ATo);
    }
    template <int N>
    static TSummary Get(const TSlots<N>& ASlots, int ASlot)
    {
        return {ASlots.Counts[ASlot], ASlots.Weights[ASlot]};
    }
    template <int N>
    static void Set(TSlots<N>& ASlots, int ASlot, const TSummary& ASummary)
    {
        ASlots.Counts[ASlot] = qint32(ASummary.Count);
        ASlots.Weights[ASlot] = ASummary.Weight;
    }
    template <int N>
    static void Add(TSlots<N>& ASlots, int ASlot, const TSummary& ADelta)
    {
        ASlots.Counts[ASlot] += qint32(ADelta.Count);
        ASlots.Weights[ASlot] += ADelta.Weight;
    }
    template <int N>
    static TSummary Sum(const TSlots<N>& ASlots, int ACount)
    {
        TSummary result;
        for (int i = 0; i < ACount; ++i) {
            result.Count += ASlots.Counts[i];
            result.Weight += ASlots.Weights[i];
        }
        return result;
    }
};

template <typename TValue, typename TAggregate = TgmNoAggregate, int LeafCapacity = 64,
          int InnerCapacity = TAggregate::InnerCapacity>
class TgmBPlusTree
{
    static_assert(LeafCapacity >= 4 && InnerCapacity >= 4);

    static constexpr qint32 Nil = -1;
    static constexpr bool Tracks = TAggregate::Tracks;
    static constexpr int LeafMin = LeafCapacity / 4;
    static constexpr int InnerMin = InnerCapacity / 4 < 2 ? 2 : InnerCapacity / 4;
    // Inner nodes other than the root keep at least InnerMin children, which
    // bounds the depth of 2^31 entries below this.
    static constexpr int MaxHeight = 32 / (std::bit_width(unsigned(InnerMin)) - 1) + 2;

public:
    using TSummary = typename TAggregate::TSummary;
    struct TEntry
    {
        qint32 Key = 0;
        TValue Value{};
    };
    struct TStep
    {
        qint32 Node;
        int Slot;
    };
    struct TCursor
    {
        TStep Path[MaxHeight];
        qint32 Leaf = Nil;
        int Pos = 0;
    };

    TgmBPlusTree() = default;
    TgmBPlusTree(const TgmBPlusTree&) = default;
    TgmBPlusTree& operator=(const TgmBPlusTree&) = default;
    // The tree moved from is left empty: its pools give their nodes away,
    // so its root must not name one of them any more.
    TgmBPlusTree(TgmBPlusTree&& AOther) noexcept { *this = std::move(AOther); }
    TgmBPlusTree& operator=(TgmBPlusTree&& AOther) noexcept
    {
        if (this != &AOther) {
            FLeaves = std::move(AOther.FLeaves);
            FInners = std::move(AOther.FInners);
            FRoot = std::exchange(AOther.FRoot, Nil);
            FHeight = std::exchange(AOther.FHeight, 0);
            FCount = std::exchange(AOther.FCount, 0);
        }
        return *this;
    }

    int Count() const { return FCount; }
    bool IsEmpty() const { return FCount == 0; }
    void Clear()
    {
        FLeaves.Clear();
        FInners.Clear();
        FRoot = Nil;
        FHeight = 0;
        FCount = 0;
    }

    // ---- The sequence, through cursors ----

    // The place of the first entry with a key >= AKey (AOrEqual false) or
    // > AKey (AOrEqual true). The cursor may stand past the end of its leaf:
    // a new entry with that key goes there (Insert); Settle moves it on to
    // the entry that follows.
    void Seek(qint32 AKey, bool AOrEqual, TCursor& ACursor) const
    {
        if (FRoot == Nil) {
            ACursor.Pos = 0;
            ACursor.Leaf = Nil;
            return;
        }
        qint32 node = FRoot;
        for (int level = 0; level < FHeight; ++level) {
            const TInner& inner = FInners[node];
            const int slot = AOrEqual ? gmCountKeysBelow<true>(inner.Keys + 1, inner.Size - 1, AKey)
                                      : gmCountKeysBelow<false>(inner.Keys + 1, inner.Size - 1, AKey);
            ACursor.Path[level] = {node, slot};
            node = inner.Child[slot];
        }
        const TLeaf& leaf = FLeaves[node];
        ACursor.Leaf = node;
        ACursor.Pos = AOrEqual ? gmCountKeysBelow<true>(leaf.Keys, leaf.Size, AKey)
                               : gmCountKeysBelow<false>(leaf.Keys, leaf.Size, AKey);
    }
    // The place after the last entry, where an entry with a key at least
    // the last one's goes; answers false, leaving the cursor where the first
    // entry of an empty tree goes, when there is no entry.
    bool SeekEnd(TCursor& ACursor) const
    {
        ACursor.Pos = 0;
        ACursor.Leaf = FRoot;
        if (FRoot == Nil)
            return false;
        qint32 node = FRoot;
        for (int level = 0; level < FHeight; ++level) {
            const TInner& inner = FInners[node];
            ACursor.Path[level] = {node, inner.Size - 1};
            node = inner.Child[inner.Size - 1];
        }
        ACursor.Leaf = node;
        ACursor.Pos = FLeaves[node].Size;
        return true;
    }
    // True when an Insert at the cursor (of a tree with entries) splits its
    // leaf.
    bool IsLeafFull(const TCursor& ACursor) const { return FLeaves[ACursor.Leaf].Size == LeafCapacity; }
    // The key of the entry before a cursor standing at a leaf position > 0.
    qint32 KeyBefore(const TCursor& ACursor) const { return FLeaves[ACursor.Leaf].Keys[ACursor.Pos - 1]; }
    // Moves a cursor standing past the end of its leaf to the first entry of
    // the next leaf; false when no entry follows.
    bool Settle(TCursor& ACursor) const
    {
        if (ACursor.Leaf == Nil)
            return false;
        while (ACursor.Pos >= FLeaves[ACursor.Leaf].Size)
            if (!NextLeaf(ACursor))
                return false;
        return true;
    }
    // The entry at a settled cursor.
    qint32 KeyAt(const TCursor& ACursor) const { return FLeaves[ACursor.Leaf].Keys[ACursor.Pos]; }
    const TValue& ValueAt(const TCursor& ACursor) const { return FLeaves[ACursor.Leaf].Values[ACursor.Pos]; }
    // The next entry; false at the end.
    bool Next(TCursor& ACursor) const
    {
        ++ACursor.Pos;
        return Settle(ACursor);
    }
    // The entry before the cursor's place; false (the cursor unmoved) when
    // none precedes it.
    bool Prev(TCursor& ACursor) const
    {
        // Every leaf holds entries (an empty tree has no leaf), so one step
        // back to the end of the previous leaf finds one.
        if (ACursor.Leaf == Nil || (ACursor.Pos == 0 && !PrevLeaf(ACursor)))
            return false;
        --ACursor.Pos;
        return true;
    }

    // The place of the entry with AKey and AValue, searched along the run of
    // entries with AKey; false when there is none.
    bool Find(qint32 AKey, const TValue& AValue, TCursor& ACursor) const
    {
        Seek(AKey, false, ACursor);
        while (Settle(ACursor)) {
            const TLeaf& leaf = FLeaves[ACursor.Leaf];
            for (; ACursor.Pos < leaf.Size && leaf.Keys[ACursor.Pos] == AKey; ++ACursor.Pos)
                if (leaf.Values[ACursor.Pos] == AValue)
                    return true;
            if (ACursor.Pos < leaf.Size)
                return false;
        }
        return false;
    }

    // Places an entry at ACursor, which Seek found for AKey (AOrEqual true
    // puts it after the entries with an equal key); AFollowing, if given,
    // receives the value of the entry that now follows it (TValue() when it
    // is the last). Inlined into its callers (the split is not): as a call,
    // setting a size in random order measured a tenth slower, the cursor
    // going through memory once more.
    [[gnu::always_inline]] void Insert(const TCursor& ACursor, qint32 AKey, const TValue& AValue,
                                       TValue* AFollowing = nullptr)
    {
        ++FCount;
        if (FRoot == Nil) {
            if (AFollowing)
                *AFollowing = TValue();
            FRoot = FLeaves.New();
            FHeight = 0;
            InsertEntry(FLeaves[FRoot], 0, AKey, AValue);
            return;
        }
        TLeaf& leaf = FLeaves[ACursor.Leaf];
        if (AFollowing)
            *AFollowing = ACursor.Pos < leaf.Size ? leaf.Values[ACursor.Pos] : FirstValueAfter(ACursor);
        // The summaries on the path count the new entry from here on,
        // whichever half of a split it lands in.
        AddAlongPath(ACursor, TAggregate::OfEntry(AKey, AValue));
        if (leaf.Size < LeafCapacity)
            InsertEntry(leaf, ACursor.Pos, AKey, AValue);
        else
            SplitLeaf(ACursor, leaf, AKey, AValue);
    }

    // Removes the entry at a settled cursor.
    void Erase(const TCursor& ACursor)
    {
        TLeaf& leaf = FLeaves[ACursor.Leaf];
        AddAlongPath(ACursor, TSummary() - TAggregate::OfEntry(leaf.Keys[ACursor.Pos], leaf.Values[ACursor.Pos]));
        Move(leaf, ACursor.Pos + 1, leaf.Size - ACursor.Pos - 1, leaf, ACursor.Pos);
        --leaf.Size;
        if (--FCount == 0) {
            Clear();
            return;
        }
        Rebalance(ACursor);
    }

    // Gives the entry at a settled cursor the key ANewKey, which must not
    // pass the keys of its neighbours.
    void SetKey(const TCursor& ACursor, qint32 ANewKey)
    {
        TLeaf& leaf = FLeaves[ACursor.Leaf];
        const qint32 oldKey = leaf.Keys[ACursor.Pos];
        if constexpr (Tracks) {
            const TValue& value = leaf.Values[ACursor.Pos];
            AddAlongPath(ACursor, TAggregate::OfEntry(ANewKey, value) - TAggregate::OfEntry(oldKey, value));
        }
        leaf.Keys[ACursor.Pos] = ANewKey;
        // The least key of a leaf bounds the separator of the deepest
        // subtree it starts, its greatest key the one of the subtree after.
        if (ACursor.Pos == 0)
            SetStartBound(ACursor, ANewKey);
        if (ACursor.Pos == leaf.Size - 1) {
            for (int level = FHeight - 1; level >= 0; --level) {
                TInner& node = FInners[ACursor.Path[level].Node];
                const int next = ACursor.Path[level].Slot + 1;
                if (next < node.Size) {
                    node.Keys[next] = std::max(node.Keys[next], ANewKey);
                    break;
                }
            }
        }
    }
    // Gives the entry at a settled cursor the value AValue.
    void SetValue(const TCursor& ACursor, const TValue& AValue)
    {
        TLeaf& leaf = FLeaves[ACursor.Leaf];
        TValue& value = leaf.Values[ACursor.Pos];
        const qint32 key = leaf.Keys[ACursor.Pos];
        if constexpr (Tracks)
            AddAlongPath(ACursor, TAggregate::OfEntry(key, AValue) - TAggregate::OfEntry(key, value));
        value = AValue;
    }

    // Adds ADelta to every key >= AFromKey. The shifted keys must stay above
    // the keys below AFromKey. One pass over the shifted entries, leaf by
    // leaf: each leaf reached sets the one separator its first key bounds.
    void ShiftKeys(qint32 AFromKey, qint32 ADelta)
    {
        if (FRoot == Nil || ADelta == 0)
            return;
        TCursor at;
        Seek(AFromKey, false, at);
        for (bool more = true; more; more = NextLeaf(at)) {
            TLeaf& leaf = FLeaves[at.Leaf];
            TSummary change;
            for (int i = at.Pos; i < leaf.Size; ++i) {
                if constexpr (Tracks)
                    change += TAggregate::OfEntry(leaf.Keys[i] + ADelta, leaf.Values[i]) -
                              TAggregate::OfEntry(leaf.Keys[i], leaf.Values[i]);
                leaf.Keys[i] += ADelta;
            }
            AddAlongPath(at, change);
            if (at.Pos == 0)
                SetStartBound(at, leaf.Keys[0]);
        }
    }

    // The summary of the entries with a key below AKey (keys are 32-bit;
    // AKey may lie past either end).
    TSummary Below(qint64 AKey) const
    {
        if (FRoot == Nil || AKey <= std::numeric_limits<qint32>::min())
            return {};
        if (AKey > std::numeric_limits<qint32>::max())
            return SumBefore<true>(std::numeric_limits<qint32>::max());
        return SumBefore<false>(qint32(AKey));
    }

    // The entries in key order (a copy; for tests, undo and rebuilding).
    std::vector<TEntry> Entries() const
    {
        std::vector<TEntry> result;
        result.reserve(FCount);
        if (FRoot == Nil)
            return result;
        TCursor at;
        Seek(std::numeric_limits<qint32>::min(), false, at);
        for (bool more = true; more; more = NextLeaf(at)) {
            const TLeaf& leaf = FLeaves[at.Leaf];
            for (int i = 0; i < leaf.Size; ++i)
                result.push_back({leaf.Keys[i], leaf.Values[i]});
        }
        return result;
    }
    // Replaces the content with entries given in key order, in O(n).
    void Assign(const std::vector<TEntry>& AEntries);

    // True when every node keeps the order, the bounds, the sizes and the
    // summaries the tree relies on (for tests).
    bool IsSound() const;

    // ---- A map, for trees whose keys do not repeat ----

    // Stores AValue under AKey, replacing the value there.
    void Set(qint32 AKey, const TValue& AValue)
    {
        TCursor at;
        Seek(AKey, false, at);
        if (at.Leaf == Nil) {
            Insert(at, AKey, AValue);
            return;
        }
        TLeaf& leaf = FLeaves[at.Leaf];
        if (at.Pos < leaf.Size) {
            if (leaf.Keys[at.Pos] == AKey) {
                SetValue(at, AValue);
                return;
            }
        } else {
            // The entry may start the next leaf; a new one goes here.
            TCursor next = at;
            if (Settle(next) && KeyAt(next) == AKey) {
                SetValue(next, AValue);
                return;
            }
        }
        Insert(at, AKey, AValue);
    }
    // Removes the entry of AKey; false when there is none.
    bool Remove(qint32 AKey)
    {
        TCursor at;
        if (FRoot == Nil || !SeekKey(AKey, at))
            return false;
        Erase(at);
        return true;
    }
    // The value of AKey, or nullptr (valid until the next change).
    const TValue* Find(qint64 AKey) const
    {
        TCursor at;
        if (FRoot == Nil || AKey < std::numeric_limits<qint32>::min() || AKey > std::numeric_limits<qint32>::max() ||
            !SeekKey(qint32(AKey), at))
            return nullptr;
        return &FLeaves[at.Leaf].Values[at.Pos];
    }
    // Moves the entry of AOldKey to ANewKey; no other key may lie between
    // the two (the order of the entries stays).
    void Rekey(qint32 AOldKey, qint32 ANewKey)
    {
        TCursor at;
        if (FRoot != Nil && AOldKey != ANewKey && SeekKey(AOldKey, at))
            SetKey(at, ANewKey);
    }
    // The entry with the greatest key <= AKey; false when there is none.
    bool Floor(qint64 AKey, TEntry& AEntry) const
    {
        if (FRoot == Nil || AKey < std::numeric_limits<qint32>::min())
            return false;
        TCursor at;
        Seek(qint32(std::min<qint64>(AKey, std::numeric_limits<qint32>::max())), true, at);
        if (!Prev(at))
            return false;
        AEntry = {KeyAt(at), ValueAt(at)};
        return true;
    }
    // The entry with the least key >= AKey; false when there is none.
    bool Ceiling(qint64 AKey, TEntry& AEntry) const
    {
        if (FRoot == Nil || AKey > std::numeric_limits<qint32>::max())
            return false;
        TCursor at;
        Seek(qint32(std::max<qint64>(AKey, std::numeric_limits<qint32>::min())), false, at);
        if (!Settle(at))
            return false;
        AEntry = {KeyAt(at), ValueAt(at)};
        return true;
    }

private:
    using TSlots = typename TAggregate::template TSlots<InnerCapacity>;

    struct TLeaf
    {
        int Size;
        // Keys apart from values: finding a place reads only keys.
        qint32 Keys[LeafCapacity];
        TValue Values[LeafCapacity];
    };
    struct TInner
    {
        int Size;
        qint32 Keys[InnerCapacity]; // Keys[0] unused
        qint32 Child[InnerCapacity];
        [[no_unique_address]] TSlots Summaries;
    };

    // Puts ACursor, settled, on the entry of AKey; false when there is
    // none.
    bool SeekKey(qint32 AKey, TCursor& ACursor) const
    {
        Seek(AKey, false, ACursor);
        return Settle(ACursor) && KeyAt(ACursor) == AKey;
    }

    // The summary of the entries before the first key > AKey (AOrEqual) or
    // >= AKey: the slots before the path's, level by level, then the leaf's
    // entries before the place.
    template <bool AOrEqual>
    TSummary SumBefore(qint32 AKey) const
    {
        TSummary result;
        qint32 node = FRoot;
        for (int level = 0; level < FHeight; ++level) {
            const TInner& inner = FInners[node];
            const int slot = gmCountKeysBelow<AOrEqual>(inner.Keys + 1, inner.Size - 1, AKey);
            result += TAggregate::Sum(inner.Summaries, slot);
            node = inner.Child[slot];
        }
        // In the leaf one pass sums and compares: counting the place first
        // and summing up to it measured slower.
        if constexpr (Tracks) {
            const TLeaf& leaf = FLeaves[node];
            for (int i = 0; i < leaf.Size && (AOrEqual ? leaf.Keys[i] <= AKey : leaf.Keys[i] < AKey); ++i)
                result += TAggregate::OfEntry(leaf.Keys[i], leaf.Values[i]);
        }
        return result;
    }

    static TSummary Total(const TLeaf& ALeaf)
    {
        TSummary result;
        if constexpr (Tracks)
            for (int i = 0; i < ALeaf.Size; ++i)
                result += TAggregate::OfEntry(ALeaf.Keys[i], ALeaf.Values[i]);
        return result;
    }
    static TSummary Total(const TInner& ANode) { return TAggregate::Sum(ANode.Summaries, ANode.Size); }
    TSummary Total(qint32 ANode, bool AIsLeaf) const
    {
        if constexpr (Tracks)
            return AIsLeaf ? Total(FLeaves[ANode]) : Total(FInners[ANode]);
        else
            return {};
    }

    void AddAlongPath(const TCursor& ACursor, const TSummary& ADelta)
    {
        if constexpr (Tracks)
            for (int level = 0; level < FHeight; ++level)
                TAggregate::Add(FInners[ACursor.Path[level].Node].Summaries, ACursor.Path[level].Slot, ADelta);
    }

    // The first key of the cursor's leaf is now AKey: it bounds the
    // separator of the deepest subtree the leaf starts, if any.
    void SetStartBound(const TCursor& ACursor, qint32 AKey)
    {
        for (int level = FHeight - 1; level >= 0; --level)
            if (ACursor.Path[level].Slot > 0) {
                FInners[ACursor.Path[level].Node].Keys[ACursor.Path[level].Slot] = AKey;
                return;
            }
    }

    // Copies ACount entries or slots; the ranges may overlap.
    static void Move(const TLeaf& ASource, int AFrom, int ACount, TLeaf& ATarget, int ATo)
    {
        gmMoveItems(ASource.Keys + AFrom, ACount, ATarget.Keys + ATo);
        gmMoveItems(ASource.Values + AFrom, ACount, ATarget.Values + ATo);
    }
    static void Move(const TInner& ASource, int AFrom, int ACount, TInner& ATarget, int ATo)
    {
        gmMoveItems(ASource.Keys + AFrom, ACount, ATarget.Keys + ATo);
        gmMoveItems(ASource.Child + AFrom, ACount, ATarget.Child + ATo);
        TAggregate::Move(ASource.Summaries, AFrom, ACount, ATarget.Summaries, ATo);
    }
    static void InsertEntry(TLeaf& ALeaf, int APos, qint32 AKey, const TValue& AValue)
    {
        Move(ALeaf, APos, ALeaf.Size - APos, ALeaf, APos + 1);
        ALeaf.Keys[APos] = AKey;
        ALeaf.Values[APos] = AValue;
        ++ALeaf.Size;
    }
    static void SetSlot(TInner& ANode, int ASlot, qint32 AKey, qint32 AChild, const TSummary& ASummary)
    {
        ANode.Keys[ASlot] = AKey;
        ANode.Child[ASlot] = AChild;
        TAggregate::Set(ANode.Summaries, ASlot, ASummary);
    }
    static void InsertSlot(TInner& ANode, int ASlot, qint32 AKey, qint32 AChild, const TSummary& ASummary)
    {
        Move(ANode, ASlot, ANode.Size - ASlot, ANode, ASlot + 1);
        SetSlot(ANode, ASlot, AKey, AChild, ASummary);
        ++ANode.Size;
    }

    // True when the cursor's path takes the last child on each of the first
    // ALevels levels (all of them: the cursor's leaf is the last one).
    bool IsRightEdge(const TCursor& ACursor, int ALevels) const
    {
        for (int level = 0; level < ALevels; ++level)
            if (ACursor.Path[level].Slot + 1 < FInners[ACursor.Path[level].Node].Size)
                return false;
        return true;
    }

    // Moves the cursor to the start of the next leaf; false at the last.
    bool NextLeaf(TCursor& ACursor) const
    {
        int level = FHeight - 1;
        while (level >= 0 && ACursor.Path[level].Slot + 1 >= FInners[ACursor.Path[level].Node].Size)
            --level;
        if (level < 0)
            return false;
        qint32 node = FInners[ACursor.Path[level].Node].Child[++ACursor.Path[level].Slot];
        for (++level; level < FHeight; ++level) {
            ACursor.Path[level] = {node, 0};
            node = FInners[node].Child[0];
        }
        ACursor.Leaf = node;
        ACursor.Pos = 0;
        return true;
    }
    // Moves the cursor past the end of the previous leaf; false at the
    // first.
    bool PrevLeaf(TCursor& ACursor) const
    {
        int level = FHeight - 1;
        while (level >= 0 && ACursor.Path[level].Slot == 0)
            --level;
        if (level < 0)
            return false;
        qint32 node = FInners[ACursor.Path[level].Node].Child[--ACursor.Path[level].Slot];
        for (++level; level < FHeight; ++level) {
            const int last = FInners[node].Size - 1;
            ACursor.Path[level] = {node, last};
            node = FInners[node].Child[last];
        }
        ACursor.Leaf = node;
        ACursor.Pos = FLeaves[node].Size;
        return true;
    }

    // The value of the first entry after the cursor's leaf; TValue() when
    // none follows.
    TValue FirstValueAfter(TCursor ACursor) const
    {
        ACursor.Pos = FLeaves[ACursor.Leaf].Size;
        return Settle(ACursor) ? ValueAt(ACursor) : TValue();
    }

    // Places an entry at the cursor of a full leaf, which splits.
    void SplitLeaf(const TCursor& ACursor, TLeaf& ALower, qint32 AKey, const TValue& AValue)
    {
        const int pos = ACursor.Pos;
        const qint32 upperId = FLeaves.New();
        TLeaf& upper = FLeaves[upperId];
        if (pos == LeafCapacity && IsRightEdge(ACursor, FHeight)) {
            InsertEntry(upper, 0, AKey, AValue);
        } else {
            const int half = LeafCapacity / 2;
            Move(ALower, half, LeafCapacity - half, upper, 0);
            upper.Size = LeafCapacity - half;
            ALower.Size = half;
            if (pos <= half)
                InsertEntry(ALower, pos, AKey, AValue);
            else
                InsertEntry(upper, pos - half, AKey, AValue);
        }
        AddSibling(ACursor, upperId, upper.Keys[0]);
    }

    // The cursor's leaf was split and AUpper holds its upper part, bounded
    // below by ASeparator: the new child goes into the parent, which may
    // split in turn, up to a new root. The summaries on the path already
    // count both parts.
    void AddSibling(const TCursor& ACursor, qint32 AUpper, qint32 ASeparator)
    {
        qint32 child = ACursor.Leaf;
        bool isLeaf = true;
        for (int level = FHeight - 1;; --level) {
            const TSummary lowerTotal = Total(child, isLeaf);
            const TSummary upperTotal = Total(AUpper, isLeaf);
            if (level < 0) {
                const qint32 rootId = FInners.New();
                TInner& root = FInners[rootId];
                root.Size = 2;
                SetSlot(root, 0, 0, child, lowerTotal);
                SetSlot(root, 1, ASeparator, AUpper, upperTotal);
                FRoot = rootId;
                ++FHeight;
                return;
            }
            const qint32 parentId = ACursor.Path[level].Node;
            const int slot = ACursor.Path[level].Slot;
            if (FInners[parentId].Size < InnerCapacity) {
                TInner& parent = FInners[parentId];
                TAggregate::Set(parent.Summaries, slot, lowerTotal);
                InsertSlot(parent, slot + 1, ASeparator, AUpper, upperTotal);
                return;
            }
            const qint32 splitId = FInners.New();
            TInner& parent = FInners[parentId];
            TInner& split = FInners[splitId];
            // At the right edge (appending in key order) the full node
            // keeps three quarters of its children, and the new one never
            // starts with a lone child.
            const int half = slot + 1 == InnerCapacity && IsRightEdge(ACursor, level) ? InnerCapacity - InnerMin
                                                                                     : InnerCapacity / 2;
            Move(parent, half, InnerCapacity - half, split, 0);
            split.Size = InnerCapacity - half;
            parent.Size = half;
            TInner& holder = slot < half ? parent : split;
            const int at = slot < half ? slot : slot - half;
            TAggregate::Set(holder.Summaries, at, lowerTotal);
            InsertSlot(holder, at + 1, ASeparator, AUpper, upperTotal);
            // The first separator of the new node now bounds it in the
            // node above.
            ASeparator = split.Keys[0];
            child = parentId;
            AUpper = splitId;
            isLeaf = false;
        }
    }

    // After a removal from the cursor's leaf: a node under a quarter full
    // joins a neighbour, or shares entries with it when both would not fit
    // in one, up the path as far as needed.
    void Rebalance(const TCursor& ACursor)
    {
        qint32 child = ACursor.Leaf;
        bool isLeaf = true;
        for (int level = FHeight - 1; level >= 0; --level) {
            const int size = isLeaf ? FLeaves[child].Size : FInners[child].Size;
            if (size >= (isLeaf ? LeafMin : InnerMin))
                break;
            const qint32 parentId = ACursor.Path[level].Node;
            TInner& parent = FInners[parentId];
            if (parent.Size < 2)
                break;
            const int slot = ACursor.Path[level].Slot;
            const int first = slot > 0 ? slot - 1 : slot;
            if (isLeaf) {
                JoinNodes<LeafCapacity>(FLeaves, parent, first);
            } else {
                // The separator between the two becomes one inside the
                // joined node.
                FInners[parent.Child[first + 1]].Keys[0] = parent.Keys[first + 1];
                JoinNodes<InnerCapacity>(FInners, parent, first);
            }
            child = parentId;
            isLeaf = false;
        }
        while (FHeight > 0 && FInners[FRoot].Size == 1) {
            const qint32 old = FRoot;
            FRoot = FInners[old].Child[0];
            FInners.Free(old);
            --FHeight;
        }
    }

    // Joins the children AFirst and AFirst + 1 of AParent, or evens out
    // their sizes when both do not fit in one.
    template <int Capacity, typename TNode>
    void JoinNodes(TgmNodePool<TNode>& APool, TInner& AParent, int AFirst)
    {
        const qint32 upperId = AParent.Child[AFirst + 1];
        TNode& lower = APool[AParent.Child[AFirst]];
        TNode& upper = APool[upperId];
        const int total = lower.Size + upper.Size;
        if (total <= Capacity) {
            Move(upper, 0, upper.Size, lower, lower.Size);
            lower.Size = total;
            APool.Free(upperId);
            Move(AParent, AFirst + 2, AParent.Size - AFirst - 2, AParent, AFirst + 1);
            --AParent.Size;
            TAggregate::Set(AParent.Summaries, AFirst, Total(lower));
            return;
        }
        const int lowerSize = total / 2;
        if (lower.Size < lowerSize) {
            const int moved = lowerSize - lower.Size;
            Move(upper, 0, moved, lower, lower.Size);
            Move(upper, moved, upper.Size - moved, upper, 0);
        } else {
            const int moved = lower.Size - lowerSize;
            Move(upper, 0, upper.Size, upper, moved);
            Move(lower, lowerSize, moved, upper, 0);
        }
        lower.Size = lowerSize;
        upper.Size = total - lowerSize;
        AParent.Keys[AFirst + 1] = upper.Keys[0];
        TAggregate::Set(AParent.Summaries, AFirst, Total(lower));
        TAggregate::Set(AParent.Summaries, AFirst + 1, Total(upper));
    }

    // The first and last keys below a node of height AHeight.
    qint32 FirstKey(qint32 ANode, int AHeight) const
    {
        for (; AHeight > 0; --AHeight)
            ANode = FInners[ANode].Child[0];
        return FLeaves[ANode].Keys[0];
    }
    qint32 LastKey(qint32 ANode, int AHeight) const
    {
        for (; AHeight > 0; --AHeight)
            ANode = FInners[ANode].Child[FInners[ANode].Size - 1];
        return FLeaves[ANode].Keys[FLeaves[ANode].Size - 1];
    }

    TgmNodePool<TLeaf> FLeaves;
    TgmNodePool<TInner> FInners;
    qint32 FRoot = Nil;
    int FHeight = 0; // inner levels above the leaves
    int FCount = 0;
};

template <typename TValue, typename TAggregate, int LeafCapacity, int InnerCapacity>
void TgmBPlusTree<TValue, TAggregate, LeafCapacity, InnerCapacity>::Assign(const std::vector<TEntry>& AEntries)
{
    Clear();
    if (AEntries.empty())
        return;
    // Nodes filled to three quarters leave room on both sides; each level is
    // built from the one below, leaves first.
    constexpr std::size_t leafFill = LeafCapacity * 3 / 4;
    constexpr std::size_t innerFill = InnerCapacity * 3 / 4;
    struct TChild
    {
        qint32 Id;
        qint32 Key;
        TSummary Total;
    };
    std::vector<TChild> level;
    const std::size_t count = AEntries.size();
    std::size_t groups = (count + leafFill - 1) / leafFill;
    level.reserve(groups);
    for (std::size_t g = 0, from = 0; g < groups; ++g) {
        const std::size_t to = count * (g + 1) / groups;
        const qint32 id = FLeaves.New();
        TLeaf& leaf = FLeaves[id];
        leaf.Size = int(to - from);
        for (std::size_t i = from; i < to; ++i) {
            leaf.Keys[i - from] = AEntries[i].Key;
            leaf.Values[i - from] = AEntries[i].Value;
        }
        level.push_back({id, leaf.Keys[0], Total(leaf)});
        from = to;
    }
    FCount = int(count);
    int height = 0;
    while (level.size() > 1) {
        std::vector<TChild> upper;
        groups = (level.size() + innerFill - 1) / innerFill;
        upper.reserve(groups);
        for (std::size_t g = 0, from = 0; g < groups; ++g) {
            const std::size_t to = level.size() * (g + 1) / groups;
            const qint32 id = FInners.New();
            TInner& node = FInners[id];
            node.Size = int(to - from);
            TSummary total;
            for (std::size_t i = from; i < to; ++i) {
                SetSlot(node, int(i - from), level[i].Key, level[i].Id, level[i].Total);
                total += level[i].Total;
            }
            upper.push_back({id, level[from].Key, total});
            from = to;
        }
        level.swap(upper);
        ++height;
    }
    FRoot = level.front().Id;
    FHeight = height;
}

template <typename TValue, typename TAggregate, int LeafCapacity, int InnerCapacity>
bool TgmBPlusTree<TValue, TAggregate, LeafCapacity, InnerCapacity>::IsSound() const
{
    if (FRoot == Nil)
        return FCount == 0 && FHeight == 0;
    // Level by level, left to right: each inner node's size, the bounds of
    // its separators and the summary of each child; then the leaves in key
    // order.
    std::vector<qint32> level{FRoot};
    for (int height = FHeight; height > 0; --height) {
        std::vector<qint32> below;
        for (const qint32 id : level) {
            const TInner& node = FInners[id];
            if (node.Size > InnerCapacity || node.Size < (id == FRoot ? 2 : InnerMin))
                return false;
            for (int i = 0; i < node.Size; ++i) {
                const qint32 child = node.Child[i];
                if (i > 0 && (node.Keys[i] < LastKey(node.Child[i - 1], height - 1) ||
                              node.Keys[i] > FirstKey(child, height - 1)))
                    return false;
                if constexpr (Tracks)
                    if (!(TAggregate::Get(node.Summaries, i) == Total(child, height == 1)))
                        return false;
                below.push_back(child);
            }
        }
        level.swap(below);
    }
    qint64 count = 0;
    qint32 lastKey = std::numeric_limits<qint32>::min();
    for (const qint32 id : level) {
        const TLeaf& leaf = FLeaves[id];
        if (leaf.Size > LeafCapacity || leaf.Size < 1)
            return false;
        for (int pos = 0; pos < leaf.Size; lastKey = leaf.Keys[pos++])
            if (leaf.Keys[pos] < lastKey)
                return false;
        count += leaf.Size;
    }
    return count == FCount;
}
