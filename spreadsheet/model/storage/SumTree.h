#pragma once
// An ordered map of 32-bit keys to 32-bit values whose subtrees know how many
// entries they hold and the sum of a weight per entry, so "how many entries
// lie below this key, and what do they weigh" is one descent. The size index
// of rows and columns (weight: the size) and the hidden runs (weight: the
// run's length) sit on it: setting, removing and asking are O(log n) in any
// order, where a sorted array with running sums paid O(n) for each insertion
// in random order.
//
// The tree is a B+ tree: the entries sit in leaves of up to LeafCapacity
// entries, and every inner node keeps, per child, a separator key, the
// child's entry count and its weight. With a fan-out of dozens a million
// entries are four levels deep, and a descent reads a few contiguous arrays
// instead of chasing one pointer per level of a binary tree: a binary tree of
// half a million nodes in random order costs some thirty cache misses per
// change, this one a handful. Setting or removing is one descent that
// adjusts the sums on its way back; a full node splits, a node that falls
// below a quarter of its capacity takes entries from a neighbour or joins it,
// so the depth stays logarithmic whatever the order of the changes.
//
// Separators are bounds, not copies of keys: a child's separator is above
// every key of the child before it and at most the least key of its own
// child (the first child's separator is not used). Removing an entry leaves
// them valid; moving a key (Rekey) mends the two it may cross.
//
// Nodes live in two pools, linked by 32-bit positions, with freed positions
// reused; about twelve bytes per entry in leaves filled to two thirds.
//
// TWeight is a stateless functor qint64(qint32 AKey, qint32 AValue). The
// capacities are parameters so that tests can build deep trees from a few
// entries.

#include "spreadsheet/model/storage/NodePool.h"

#include <QtGlobal>
#include <algorithm>
#include <limits>
#include <vector>

template <typename TWeight, int LeafCapacity = 64, int InnerCapacity = 32>
class TgmSumTree
{
    static_assert(LeafCapacity >= 4 && InnerCapacity >= 4);

public:
    struct TEntry
    {
        qint32 Key = 0;
        qint32 Value = 0;
    };
    // What the entries below a key hold.
    struct TTotal
    {
        qint64 Count = 0;
        qint64 Weight = 0;
    };

    bool IsEmpty() const { return FCount == 0; }
    int Count() const { return FCount; }
    void Clear()
    {
        FLeaves.Clear();
        FInners.Clear();
        FRoot = Nil;
        FHeight = 0;
        FCount = 0;
    }

    // Stores AValue under AKey, replacing the value there.
    void Set(qint32 AKey, qint32 AValue)
    {
        if (FRoot == Nil) {
            FRoot = NewLeaf();
            FHeight = 0;
        }
        TPath path;
        const qint32 leafId = Descend(AKey, path);
        TLeaf& leaf = FLeaves[leafId];
        int pos = LowerBound(leaf, AKey);
        if (pos < leaf.Size && leaf.Keys[pos] == AKey) {
            qint32& value = leaf.Values[pos];
            if (value != AValue) {
                const qint64 delta = Weight(AKey, AValue) - Weight(AKey, value);
                value = AValue;
                AddAlongPath(path, 0, delta);
            }
            return;
        }
        AddAlongPath(path, 1, Weight(AKey, AValue));
        ++FCount;
        if (leaf.Size < LeafCapacity) {
            InsertEntry(leaf, pos, {AKey, AValue});
            return;
        }
        // A full leaf hands its upper half to a new one; the sums on the
        // path already count both halves and the new entry.
        const qint32 upperId = NewLeaf();
        TLeaf& lower = FLeaves[leafId];
        TLeaf& upper = FLeaves[upperId];
        const int half = LeafCapacity / 2;
        upper.Size = LeafCapacity - half;
        MoveEntries(lower, half, LeafCapacity - half, upper, 0);
        lower.Size = half;
        if (pos <= half)
            InsertEntry(lower, pos, {AKey, AValue});
        else
            InsertEntry(upper, pos - half, {AKey, AValue});
        AddSibling(path, FHeight - 1, leafId, upperId, upper.Keys[0], true);
    }

    // Removes the entry of AKey; false when there is none.
    bool Remove(qint32 AKey)
    {
        if (FRoot == Nil)
            return false;
        TPath path;
        const qint32 leafId = Descend(AKey, path);
        TLeaf& leaf = FLeaves[leafId];
        const int pos = LowerBound(leaf, AKey);
        if (pos == leaf.Size || leaf.Keys[pos] != AKey)
            return false;
        AddAlongPath(path, -1, -Weight(AKey, leaf.Values[pos]));
        MoveEntries(leaf, pos + 1, leaf.Size - pos - 1, leaf, pos);
        --leaf.Size;
        if (--FCount == 0) {
            Clear();
            return true;
        }
        Rebalance(path, leafId);
        return true;
    }

    // The value of AKey, or nullptr (valid until the next change).
    const qint32* Find(qint64 AKey) const
    {
        if (FRoot == Nil)
            return nullptr;
        const TLeaf& leaf = FLeaves[DescendFast(AKey)];
        const int pos = LowerBound(leaf, AKey);
        return pos < leaf.Size && leaf.Keys[pos] == AKey ? &leaf.Values[pos] : nullptr;
    }

    // Moves the entry of AOldKey to ANewKey; no other key may lie between
    // the two (the order of the entries stays).
    void Rekey(qint32 AOldKey, qint32 ANewKey)
    {
        if (FRoot == Nil || AOldKey == ANewKey)
            return;
        TPath path;
        const qint32 leafId = Descend(AOldKey, path);
        TLeaf& leaf = FLeaves[leafId];
        const int pos = LowerBound(leaf, AOldKey);
        if (pos == leaf.Size || leaf.Keys[pos] != AOldKey)
            return;
        const qint64 delta = Weight(ANewKey, leaf.Values[pos]) - Weight(AOldKey, leaf.Values[pos]);
        if (delta != 0)
            AddAlongPath(path, 0, delta);
        leaf.Keys[pos] = ANewKey;
        // The least key of a leaf bounds the separator of the deepest
        // subtree it starts; the greatest key must stay below the separator
        // of the next subtree.
        if (pos == 0) {
            for (int level = FHeight - 1; level >= 0; --level)
                if (path.Steps[level].Slot > 0) {
                    FInners[path.Steps[level].Node].Keys[path.Steps[level].Slot] = ANewKey;
                    break;
                }
        }
        if (pos == leaf.Size - 1) {
            for (int level = FHeight - 1; level >= 0; --level) {
                TInner& node = FInners[path.Steps[level].Node];
                const int next = path.Steps[level].Slot + 1;
                if (next < node.Size) {
                    // No key lies between ANewKey and the next subtree's
                    // least key, so ANewKey + 1 does not pass it.
                    if (node.Keys[next] <= ANewKey)
                        node.Keys[next] = ANewKey + 1;
                    break;
                }
            }
        }
    }

    // The count and weight of the entries with a key below AKey.
    TTotal Below(qint64 AKey) const
    {
        TTotal result;
        if (FRoot == Nil)
            return result;
        qint32 node = FRoot;
        for (int level = 0; level < FHeight; ++level) {
            const TInner& n = FInners[node];
            const int slot = Route(n, AKey);
            for (int i = 0; i < slot; ++i) {
                result.Count += n.Counts[i];
                result.Weight += n.Sums[i];
            }
            node = n.Child[slot];
        }
        const TLeaf& leaf = FLeaves[node];
        for (int i = 0; i < leaf.Size && leaf.Keys[i] < AKey; ++i) {
            result.Count += 1;
            result.Weight += Weight(leaf.Keys[i], leaf.Values[i]);
        }
        return result;
    }
    // The entry with the greatest key <= AKey; false when there is none.
    bool Floor(qint64 AKey, TEntry& AEntry) const
    {
        const qint64 count = Below(AKey + 1).Count;
        if (count == 0)
            return false;
        AEntry = Select(count - 1);
        return true;
    }
    // The entry with the least key >= AKey; false when there is none.
    bool Ceiling(qint64 AKey, TEntry& AEntry) const
    {
        const qint64 count = Below(AKey).Count;
        if (count >= FCount)
            return false;
        AEntry = Select(count);
        return true;
    }
    // The entries in key order (a copy; for tests, undo and rebuilding).
    std::vector<TEntry> Entries() const
    {
        std::vector<TEntry> result;
        result.reserve(FCount);
        if (FRoot != Nil)
            Collect(FRoot, FHeight, result);
        return result;
    }
    // Replaces the content with entries given in ascending key order, in
    // O(n).
    void Assign(const std::vector<TEntry>& AEntries)
    {
        Clear();
        if (AEntries.empty())
            return;
        // Nodes filled to three quarters leave room on both sides.
        struct TChild
        {
            qint32 Id;
            qint32 Key;
            TTotal Total;
        };
        std::vector<TChild> level;
        const std::size_t count = AEntries.size();
        std::size_t groups = (count + LeafFill - 1) / LeafFill;
        level.reserve(groups);
        for (std::size_t g = 0, from = 0; g < groups; ++g) {
            const std::size_t to = count * (g + 1) / groups;
            const qint32 id = NewLeaf();
            TLeaf& leaf = FLeaves[id];
            leaf.Size = int(to - from);
            for (std::size_t i = from; i < to; ++i) {
                leaf.Keys[i - from] = AEntries[i].Key;
                leaf.Values[i - from] = AEntries[i].Value;
            }
            level.push_back({id, leaf.Keys[0], LeafTotal(leaf)});
            from = to;
        }
        FCount = int(count);
        int height = 0;
        while (level.size() > 1) {
            std::vector<TChild> upper;
            groups = (level.size() + InnerFill - 1) / InnerFill;
            upper.reserve(groups);
            for (std::size_t g = 0, from = 0; g < groups; ++g) {
                const std::size_t to = level.size() * (g + 1) / groups;
                const qint32 id = NewInner();
                TInner& node = FInners[id];
                node.Size = int(to - from);
                TTotal total;
                for (std::size_t i = from; i < to; ++i) {
                    SetSlot(node, int(i - from), level[i].Key, level[i].Id, level[i].Total);
                    total.Count += level[i].Total.Count;
                    total.Weight += level[i].Total.Weight;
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

private:
    static constexpr qint32 Nil = -1;
    static constexpr int LeafMin = LeafCapacity / 4;
    static constexpr int InnerMin = InnerCapacity / 4 < 2 ? 2 : InnerCapacity / 4;
    static constexpr std::size_t LeafFill = LeafCapacity * 3 / 4;
    static constexpr std::size_t InnerFill = InnerCapacity * 3 / 4;
    // Nodes other than the root hold at least a quarter of their capacity,
    // which bounds the depth of 2^31 entries well below this.
    static constexpr int MaxHeight = 40;

    struct TLeaf
    {
        int Size = 0;
        // Keys apart from values: finding a place reads only keys.
        qint32 Keys[LeafCapacity];
        qint32 Values[LeafCapacity];
    };
    struct TInner
    {
        int Size = 0;
        qint32 Keys[InnerCapacity];
        qint32 Child[InnerCapacity];
        qint32 Counts[InnerCapacity];
        qint64 Sums[InnerCapacity];
    };
    struct TStep
    {
        qint32 Node;
        int Slot;
    };
    // The inner nodes passed on the way to a leaf, root first.
    struct TPath
    {
        TStep Steps[MaxHeight];
    };

    static qint64 Weight(qint32 AKey, qint32 AValue) { return TWeight()(AKey, AValue); }

    // The child of ANode whose subtree may hold AKey: the last one whose
    // separator is <= AKey, the first one when none is.
    static int Route(const TInner& ANode, qint64 AKey) { return CountBelow<true>(ANode.Keys + 1, ANode.Size - 1, AKey); }
    // The first position in ALeaf whose key is >= AKey.
    static int LowerBound(const TLeaf& ALeaf, qint64 AKey) { return CountBelow<false>(ALeaf.Keys, ALeaf.Size, AKey); }
    // Keys are 32-bit; questions may be asked past either end.
    template <bool AOrEqual>
    static int CountBelow(const qint32* AKeys, int ACount, qint64 AKey)
    {
        if (AKey > std::numeric_limits<qint32>::max())
            return ACount;
        if (AKey < std::numeric_limits<qint32>::min())
            return 0;
        return gmCountKeysBelow<AOrEqual>(AKeys, ACount, qint32(AKey));
    }
    // Copies ACount keys and values (std::copy semantics).
    template <typename TSource, typename TTarget>
    static void MoveEntries(const TSource& ASource, int AFrom, int ACount, TTarget& ATarget, int ATo)
    {
        std::copy_n(ASource.Keys + AFrom, ACount, ATarget.Keys + ATo);
        std::copy_n(ASource.Values + AFrom, ACount, ATarget.Values + ATo);
    }

    qint32 Descend(qint64 AKey, TPath& APath) const
    {
        qint32 node = FRoot;
        for (int level = 0; level < FHeight; ++level) {
            const int slot = Route(FInners[node], AKey);
            APath.Steps[level] = {node, slot};
            node = FInners[node].Child[slot];
        }
        return node;
    }
    qint32 DescendFast(qint64 AKey) const
    {
        qint32 node = FRoot;
        for (int level = 0; level < FHeight; ++level)
            node = FInners[node].Child[Route(FInners[node], AKey)];
        return node;
    }

    void AddAlongPath(const TPath& APath, qint32 ACount, qint64 AWeight)
    {
        for (int level = 0; level < FHeight; ++level) {
            TInner& node = FInners[APath.Steps[level].Node];
            node.Counts[APath.Steps[level].Slot] += ACount;
            node.Sums[APath.Steps[level].Slot] += AWeight;
        }
    }

    static void InsertEntry(TLeaf& ALeaf, int APos, TEntry AEntry)
    {
        std::copy_backward(ALeaf.Keys + APos, ALeaf.Keys + ALeaf.Size, ALeaf.Keys + ALeaf.Size + 1);
        std::copy_backward(ALeaf.Values + APos, ALeaf.Values + ALeaf.Size, ALeaf.Values + ALeaf.Size + 1);
        ALeaf.Keys[APos] = AEntry.Key;
        ALeaf.Values[APos] = AEntry.Value;
        ++ALeaf.Size;
    }

    static TTotal LeafTotal(const TLeaf& ALeaf)
    {
        TTotal total{ALeaf.Size, 0};
        for (int i = 0; i < ALeaf.Size; ++i)
            total.Weight += Weight(ALeaf.Keys[i], ALeaf.Values[i]);
        return total;
    }
    static TTotal InnerTotal(const TInner& ANode)
    {
        TTotal total;
        for (int i = 0; i < ANode.Size; ++i) {
            total.Count += ANode.Counts[i];
            total.Weight += ANode.Sums[i];
        }
        return total;
    }
    TTotal Total(qint32 ANode, bool AIsLeaf) const
    {
        return AIsLeaf ? LeafTotal(FLeaves[ANode]) : InnerTotal(FInners[ANode]);
    }

    static void SetSlot(TInner& ANode, int ASlot, qint32 AKey, qint32 AChild, TTotal ATotal)
    {
        ANode.Keys[ASlot] = AKey;
        ANode.Child[ASlot] = AChild;
        ANode.Counts[ASlot] = qint32(ATotal.Count);
        ANode.Sums[ASlot] = ATotal.Weight;
    }
    static void SetTotal(TInner& ANode, int ASlot, TTotal ATotal)
    {
        ANode.Counts[ASlot] = qint32(ATotal.Count);
        ANode.Sums[ASlot] = ATotal.Weight;
    }
    // Copies ACount slots of ASource from AFrom on to ATarget from ATo on.
    template <typename TSource, typename TTarget>
    static void MoveSlots(TSource& ASource, int AFrom, int ACount, TTarget& ATarget, int ATo)
    {
        std::copy_n(ASource.Keys + AFrom, ACount, ATarget.Keys + ATo);
        std::copy_n(ASource.Child + AFrom, ACount, ATarget.Child + ATo);
        std::copy_n(ASource.Counts + AFrom, ACount, ATarget.Counts + ATo);
        std::copy_n(ASource.Sums + AFrom, ACount, ATarget.Sums + ATo);
    }
    static void InsertSlot(TInner& ANode, int ASlot, qint32 AKey, qint32 AChild, TTotal ATotal)
    {
        std::copy_backward(ANode.Keys + ASlot, ANode.Keys + ANode.Size, ANode.Keys + ANode.Size + 1);
        std::copy_backward(ANode.Child + ASlot, ANode.Child + ANode.Size, ANode.Child + ANode.Size + 1);
        std::copy_backward(ANode.Counts + ASlot, ANode.Counts + ANode.Size, ANode.Counts + ANode.Size + 1);
        std::copy_backward(ANode.Sums + ASlot, ANode.Sums + ANode.Size, ANode.Sums + ANode.Size + 1);
        SetSlot(ANode, ASlot, AKey, AChild, ATotal);
        ++ANode.Size;
    }
    static void EraseSlot(TInner& ANode, int ASlot)
    {
        MoveSlots(ANode, ASlot + 1, ANode.Size - ASlot - 1, ANode, ASlot);
        --ANode.Size;
    }

    // AChild, the child at APath's slot on ALevel (-1: the root), was split:
    // AUpper holds its upper part, whose least key is at least ASeparator.
    // The sums above ALevel already count both parts.
    void AddSibling(const TPath& APath, int ALevel, qint32 AChild, qint32 AUpper, qint32 ASeparator, bool AIsLeaf)
    {
        for (;;) {
            const TTotal lowerTotal = Total(AChild, AIsLeaf);
            const TTotal upperTotal = Total(AUpper, AIsLeaf);
            if (ALevel < 0) {
                const qint32 rootId = NewInner();
                TInner& root = FInners[rootId];
                root.Size = 2;
                SetSlot(root, 0, 0, AChild, lowerTotal);
                SetSlot(root, 1, ASeparator, AUpper, upperTotal);
                FRoot = rootId;
                ++FHeight;
                return;
            }
            const qint32 parentId = APath.Steps[ALevel].Node;
            const int slot = APath.Steps[ALevel].Slot;
            if (FInners[parentId].Size < InnerCapacity) {
                TInner& parent = FInners[parentId];
                SetTotal(parent, slot, lowerTotal);
                InsertSlot(parent, slot + 1, ASeparator, AUpper, upperTotal);
                return;
            }
            const qint32 splitId = NewInner();
            TInner& parent = FInners[parentId];
            TInner& split = FInners[splitId];
            const int half = InnerCapacity / 2;
            MoveSlots(parent, half, InnerCapacity - half, split, 0);
            split.Size = InnerCapacity - half;
            parent.Size = half;
            if (slot < half) {
                SetTotal(parent, slot, lowerTotal);
                InsertSlot(parent, slot + 1, ASeparator, AUpper, upperTotal);
            } else {
                SetTotal(split, slot - half, lowerTotal);
                InsertSlot(split, slot - half + 1, ASeparator, AUpper, upperTotal);
            }
            // The first separator of the new node now bounds it in the
            // node above.
            ASeparator = split.Keys[0];
            AChild = parentId;
            AUpper = splitId;
            AIsLeaf = false;
            --ALevel;
        }
    }

    // After a removal from the leaf AChild, at the end of APath: a node
    // under a quarter full joins a neighbour, or shares entries with it when
    // both together would not fit in one, up the path as far as needed.
    void Rebalance(const TPath& APath, qint32 AChild)
    {
        bool isLeaf = true;
        for (int level = FHeight - 1; level >= 0; --level) {
            const int size = isLeaf ? FLeaves[AChild].Size : FInners[AChild].Size;
            if (size >= (isLeaf ? LeafMin : InnerMin))
                break;
            const qint32 parentId = APath.Steps[level].Node;
            TInner& parent = FInners[parentId];
            if (parent.Size < 2)
                break;
            const int slot = APath.Steps[level].Slot;
            const int first = slot > 0 ? slot - 1 : slot;
            if (isLeaf)
                JoinLeaves(parent, first);
            else
                JoinInners(parent, first);
            AChild = parentId;
            isLeaf = false;
        }
        while (FHeight > 0 && FInners[FRoot].Size == 1) {
            const qint32 old = FRoot;
            FRoot = FInners[old].Child[0];
            FreeInner(old);
            --FHeight;
        }
    }

    void JoinLeaves(TInner& AParent, int AFirst)
    {
        const qint32 lowerId = AParent.Child[AFirst];
        const qint32 upperId = AParent.Child[AFirst + 1];
        TLeaf& lower = FLeaves[lowerId];
        TLeaf& upper = FLeaves[upperId];
        const int total = lower.Size + upper.Size;
        if (total <= LeafCapacity) {
            MoveEntries(upper, 0, upper.Size, lower, lower.Size);
            lower.Size = total;
            FreeLeaf(upperId);
            EraseSlot(AParent, AFirst + 1);
            SetTotal(AParent, AFirst, LeafTotal(lower));
            return;
        }
        struct
        {
            qint32 Keys[2 * LeafCapacity];
            qint32 Values[2 * LeafCapacity];
        } all;
        MoveEntries(lower, 0, lower.Size, all, 0);
        MoveEntries(upper, 0, upper.Size, all, lower.Size);
        lower.Size = total / 2;
        upper.Size = total - lower.Size;
        MoveEntries(all, 0, lower.Size, lower, 0);
        MoveEntries(all, lower.Size, upper.Size, upper, 0);
        AParent.Keys[AFirst + 1] = upper.Keys[0];
        SetTotal(AParent, AFirst, LeafTotal(lower));
        SetTotal(AParent, AFirst + 1, LeafTotal(upper));
    }

    void JoinInners(TInner& AParent, int AFirst)
    {
        const qint32 lowerId = AParent.Child[AFirst];
        const qint32 upperId = AParent.Child[AFirst + 1];
        TInner& lower = FInners[lowerId];
        TInner& upper = FInners[upperId];
        // The separator between the two becomes one inside the joined node.
        upper.Keys[0] = AParent.Keys[AFirst + 1];
        const int total = lower.Size + upper.Size;
        if (total <= InnerCapacity) {
            MoveSlots(upper, 0, upper.Size, lower, lower.Size);
            lower.Size = total;
            FreeInner(upperId);
            EraseSlot(AParent, AFirst + 1);
            SetTotal(AParent, AFirst, InnerTotal(lower));
            return;
        }
        struct
        {
            qint32 Keys[2 * InnerCapacity];
            qint32 Child[2 * InnerCapacity];
            qint32 Counts[2 * InnerCapacity];
            qint64 Sums[2 * InnerCapacity];
        } all;
        MoveSlots(lower, 0, lower.Size, all, 0);
        MoveSlots(upper, 0, upper.Size, all, lower.Size);
        lower.Size = total / 2;
        upper.Size = total - lower.Size;
        MoveSlots(all, 0, lower.Size, lower, 0);
        MoveSlots(all, lower.Size, upper.Size, upper, 0);
        AParent.Keys[AFirst + 1] = upper.Keys[0];
        SetTotal(AParent, AFirst, InnerTotal(lower));
        SetTotal(AParent, AFirst + 1, InnerTotal(upper));
    }

    // The entry of rank ARank (0-based, below Count()).
    TEntry Select(qint64 ARank) const
    {
        qint32 node = FRoot;
        for (int level = 0; level < FHeight; ++level) {
            const TInner& n = FInners[node];
            int slot = 0;
            while (slot + 1 < n.Size && ARank >= n.Counts[slot])
                ARank -= n.Counts[slot++];
            node = n.Child[slot];
        }
        return {FLeaves[node].Keys[ARank], FLeaves[node].Values[ARank]};
    }

    // The depth of the recursion is the tree's height.
    void Collect(qint32 ANode, int AHeight, std::vector<TEntry>& AResult) const
    {
        if (AHeight == 0) {
            const TLeaf& leaf = FLeaves[ANode];
            for (int i = 0; i < leaf.Size; ++i)
                AResult.push_back({leaf.Keys[i], leaf.Values[i]});
            return;
        }
        const TInner& node = FInners[ANode];
        for (int i = 0; i < node.Size; ++i)
            Collect(node.Child[i], AHeight - 1, AResult);
    }

    qint32 NewLeaf() { return FLeaves.New(); }
    qint32 NewInner() { return FInners.New(); }
    void FreeLeaf(qint32 AId) { FLeaves.Free(AId); }
    void FreeInner(qint32 AId) { FInners.Free(AId); }

    TgmNodePool<TLeaf> FLeaves;
    TgmNodePool<TInner> FInners;
    qint32 FRoot = Nil;
    int FHeight = 0; // inner levels above the leaves
    int FCount = 0;
};
