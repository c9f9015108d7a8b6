#pragma once
// An ordered sequence of (32-bit key, value) entries in a B+ tree, for the
// look-up beside the item lists of rows, columns and hash buckets. Equal keys
// may repeat; entries keep the order they were placed in.
//
// Leaves hold up to LeafCapacity entries, keys and values in two arrays, so
// that finding a place reads a few contiguous lines of keys (counted, not
// bisected: the loads do not wait on each other) and one line of values.
// Inner nodes hold only separators and 32-bit child positions; with a
// fan-out of dozens a million entries sit three levels deep, and the inner
// levels of such a tree are small enough to stay in the cache, so a look-up
// costs about one leaf's worth of memory traffic whatever the size. Placing
// or removing an entry moves at most one leaf's entries; a full node splits
// (at the right edge the new node starts empty, so appending in key order
// fills leaves completely), and one under a quarter full takes entries from
// a neighbour or joins it, so the depth stays logarithmic in any order of
// changes.
//
// Separators are bounds: the separator of child i (i > 0) is >= every key in
// child i - 1 and <= every key in child i (the first child's is unused). A
// key that moves without passing a neighbour (SetKey) mends the two bounds
// it may cross; ShiftKeys sets the bounds it crosses from the shifted keys.
//
// A TCursor names a place in the tree: the path of inner nodes and slots to
// a leaf and a position in it. It is valid until the next change.

#include "spreadsheet/model/storage/NodePool.h"

#include <QtGlobal>
#include <algorithm>
#include <bit>

template <typename TValue, int LeafCapacity = 64, int InnerCapacity = 64>
class TgmKeyedTree
{
    static_assert(LeafCapacity >= 4 && InnerCapacity >= 4);

    static constexpr int LeafMin = LeafCapacity / 4;
    static constexpr int InnerMin = InnerCapacity / 4 < 2 ? 2 : InnerCapacity / 4;
    // Inner nodes other than the root keep at least InnerMin children, which
    // bounds the depth of 2^31 entries below this.
    static constexpr int MaxHeight = 32 / (std::bit_width(unsigned(InnerMin)) - 1) + 2;

public:
    struct TStep
    {
        qint32 Node;
        int Slot;
    };
    struct TCursor
    {
        TStep Path[MaxHeight];
        qint32 Leaf = -1;
        int Pos = 0;
    };

    TgmKeyedTree() { Clear(); }

    int Count() const { return FCount; }
    bool IsEmpty() const { return FCount == 0; }
    void Clear()
    {
        FLeaves.Clear();
        FInners.Clear();
        FRoot = FLeaves.New();
        FHeight = 0;
        FCount = 0;
    }

    // The place of the first entry with a key >= AKey (AOrEqual false) or
    // > AKey (AOrEqual true). The cursor may stand past the end of its leaf:
    // a new entry with that key goes there (Insert); Settle moves it on to
    // the entry that follows.
    void Seek(qint32 AKey, bool AOrEqual, TCursor& ACursor) const
    {
        qint32 node = FRoot;
        for (int level = 0; level < FHeight; ++level) {
            const TInner& inner = FInners[node];
            const int slot = AOrEqual ? CountBelow<true>(inner.Keys + 1, inner.Size - 1, AKey)
                                      : CountBelow<false>(inner.Keys + 1, inner.Size - 1, AKey);
            ACursor.Path[level] = {node, slot};
            node = inner.Child[slot];
        }
        const TLeaf& leaf = FLeaves[node];
        ACursor.Leaf = node;
        ACursor.Pos = AOrEqual ? CountBelow<true>(leaf.Keys, leaf.Size, AKey)
                               : CountBelow<false>(leaf.Keys, leaf.Size, AKey);
    }
    // The place after the last entry, where an entry with a key at least
    // the last one's goes; answers false, leaving the cursor at the start
    // of an empty tree, when there is no entry.
    bool SeekEnd(TCursor& ACursor) const
    {
        qint32 node = FRoot;
        for (int level = 0; level < FHeight; ++level) {
            const TInner& inner = FInners[node];
            ACursor.Path[level] = {node, inner.Size - 1};
            node = inner.Child[inner.Size - 1];
        }
        ACursor.Leaf = node;
        ACursor.Pos = FLeaves[node].Size;
        return FCount > 0;
    }
    // True when an Insert at the cursor splits its leaf.
    bool IsLeafFull(const TCursor& ACursor) const { return FLeaves[ACursor.Leaf].Size == LeafCapacity; }
    // The key of the entry before a cursor standing at a leaf position > 0.
    qint32 KeyBefore(const TCursor& ACursor) const { return FLeaves[ACursor.Leaf].Keys[ACursor.Pos - 1]; }
    // Moves a cursor standing past the end of its leaf to the first entry of
    // the next leaf; false when no entry follows.
    bool Settle(TCursor& ACursor) const
    {
        while (ACursor.Pos >= FLeaves[ACursor.Leaf].Size) {
            if (!NextLeaf(ACursor))
                return false;
        }
        return true;
    }
    // The entry at a settled cursor.
    qint32 KeyAt(const TCursor& ACursor) const { return FLeaves[ACursor.Leaf].Keys[ACursor.Pos]; }
    TValue ValueAt(const TCursor& ACursor) const { return FLeaves[ACursor.Leaf].Values[ACursor.Pos]; }
    // The next entry; false at the end.
    bool Next(TCursor& ACursor) const
    {
        ++ACursor.Pos;
        return Settle(ACursor);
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
    // puts it after the entries with an equal key), and answers the value of
    // the entry that now follows it (TValue() when it is the last).
    TValue Insert(const TCursor& ACursor, qint32 AKey, TValue AValue)
    {
        TValue following{};
        if (ACursor.Pos < FLeaves[ACursor.Leaf].Size) {
            following = FLeaves[ACursor.Leaf].Values[ACursor.Pos];
        } else {
            TCursor after = ACursor;
            if (Settle(after))
                following = ValueAt(after);
        }
        ++FCount;
        const qint32 leafId = ACursor.Leaf;
        const int pos = ACursor.Pos;
        if (FLeaves[leafId].Size < LeafCapacity) {
            InsertEntry(FLeaves[leafId], pos, AKey, AValue);
            return following;
        }
        const qint32 upperId = FLeaves.New();
        TLeaf& lower = FLeaves[leafId];
        TLeaf& upper = FLeaves[upperId];
        if (pos == LeafCapacity && IsRightEdge(ACursor)) {
            InsertEntry(upper, 0, AKey, AValue);
        } else {
            const int half = LeafCapacity / 2;
            Move(lower, half, LeafCapacity - half, upper, 0);
            upper.Size = LeafCapacity - half;
            lower.Size = half;
            if (pos <= half)
                InsertEntry(lower, pos, AKey, AValue);
            else
                InsertEntry(upper, pos - half, AKey, AValue);
        }
        AddSibling(ACursor, FHeight - 1, upperId, upper.Keys[0]);
        return following;
    }

    // Removes the entry at a settled cursor.
    void Erase(const TCursor& ACursor)
    {
        TLeaf& leaf = FLeaves[ACursor.Leaf];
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
        leaf.Keys[ACursor.Pos] = ANewKey;
        // The least key of a leaf bounds the separator of the deepest
        // subtree it starts, its greatest key the one of the subtree after.
        if (ACursor.Pos == 0) {
            for (int level = FHeight - 1; level >= 0; --level)
                if (ACursor.Path[level].Slot > 0) {
                    FInners[ACursor.Path[level].Node].Keys[ACursor.Path[level].Slot] = ANewKey;
                    break;
                }
        }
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

    // Adds ADelta to every key >= AFromKey. The shifted keys must stay above
    // the keys below AFromKey.
    void ShiftKeys(qint32 AFromKey, qint32 ADelta)
    {
        if (FCount > 0 && ADelta != 0)
            ShiftSubtree(FRoot, FHeight, AFromKey, ADelta);
    }

    // True when every node keeps the order, the bounds and the sizes the
    // tree relies on (for tests).
    bool IsSound() const
    {
        qint64 count = 0;
        qint32 lastKey = 0;
        bool any = false;
        return CheckSubtree(FRoot, FHeight, true, count, lastKey, any) && count == FCount;
    }

private:

    struct TLeaf
    {
        int Size;
        qint32 Keys[LeafCapacity];
        TValue Values[LeafCapacity];
    };
    struct TInner
    {
        int Size;
        qint32 Keys[InnerCapacity]; // Keys[0] unused
        qint32 Child[InnerCapacity];
    };

    template <bool AOrEqual>
    static int CountBelow(const qint32* AKeys, int ACount, qint32 AKey)
    {
        return gmCountKeysBelow<AOrEqual>(AKeys, ACount, AKey);
    }

    static void InsertEntry(TLeaf& ALeaf, int APos, qint32 AKey, TValue AValue)
    {
        std::copy_backward(ALeaf.Keys + APos, ALeaf.Keys + ALeaf.Size, ALeaf.Keys + ALeaf.Size + 1);
        std::copy_backward(ALeaf.Values + APos, ALeaf.Values + ALeaf.Size, ALeaf.Values + ALeaf.Size + 1);
        ALeaf.Keys[APos] = AKey;
        ALeaf.Values[APos] = AValue;
        ++ALeaf.Size;
    }
    // Copies ACount entries (std::copy semantics: overlapping forward moves
    // only towards the front).
    static void Move(const TLeaf& ASource, int AFrom, int ACount, TLeaf& ATarget, int ATo)
    {
        std::copy_n(ASource.Keys + AFrom, ACount, ATarget.Keys + ATo);
        std::copy_n(ASource.Values + AFrom, ACount, ATarget.Values + ATo);
    }
    static void Move(const TInner& ASource, int AFrom, int ACount, TInner& ATarget, int ATo)
    {
        std::copy_n(ASource.Keys + AFrom, ACount, ATarget.Keys + ATo);
        std::copy_n(ASource.Child + AFrom, ACount, ATarget.Child + ATo);
    }
    static void InsertSlot(TInner& ANode, int ASlot, qint32 AKey, qint32 AChild)
    {
        std::copy_backward(ANode.Keys + ASlot, ANode.Keys + ANode.Size, ANode.Keys + ANode.Size + 1);
        std::copy_backward(ANode.Child + ASlot, ANode.Child + ANode.Size, ANode.Child + ANode.Size + 1);
        ANode.Keys[ASlot] = AKey;
        ANode.Child[ASlot] = AChild;
        ++ANode.Size;
    }

    // True when the cursor's leaf is the last one.
    bool IsRightEdge(const TCursor& ACursor) const
    {
        for (int level = 0; level < FHeight; ++level)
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

    // The child at the cursor's slot on ALevel (the leaf below the last
    // level; the root above level 0) was split and AUpper holds its upper
    // part, bounded below by ASeparator.
    void AddSibling(const TCursor& ACursor, int ALevel, qint32 AUpper, qint32 ASeparator)
    {
        qint32 child = ALevel + 1 < FHeight ? ACursor.Path[ALevel + 1].Node : ACursor.Leaf;
        for (;;) {
            if (ALevel < 0) {
                const qint32 rootId = FInners.New();
                TInner& root = FInners[rootId];
                root.Size = 2;
                root.Keys[0] = 0;
                root.Child[0] = child;
                root.Keys[1] = ASeparator;
                root.Child[1] = AUpper;
                FRoot = rootId;
                ++FHeight;
                return;
            }
            const qint32 parentId = ACursor.Path[ALevel].Node;
            const int slot = ACursor.Path[ALevel].Slot;
            if (FInners[parentId].Size < InnerCapacity) {
                InsertSlot(FInners[parentId], slot + 1, ASeparator, AUpper);
                return;
            }
            const qint32 splitId = FInners.New();
            TInner& parent = FInners[parentId];
            TInner& split = FInners[splitId];
            // At the right edge (appending in key order) the full node
            // keeps three quarters of its children, and the new one never
            // starts with a lone child.
            const int half = slot + 1 == InnerCapacity && IsRightEdgeFrom(ACursor, ALevel) ? InnerCapacity - InnerMin
                                                                                           : InnerCapacity / 2;
            Move(parent, half, InnerCapacity - half, split, 0);
            split.Size = InnerCapacity - half;
            parent.Size = half;
            if (slot < half)
                InsertSlot(parent, slot + 1, ASeparator, AUpper);
            else
                InsertSlot(split, slot - half + 1, ASeparator, AUpper);
            // The first separator of the new node now bounds it in the
            // node above.
            ASeparator = split.Keys[0];
            child = parentId;
            AUpper = splitId;
            --ALevel;
        }
    }
    bool IsRightEdgeFrom(const TCursor& ACursor, int ALevel) const
    {
        for (int level = 0; level < ALevel; ++level)
            if (ACursor.Path[level].Slot + 1 < FInners[ACursor.Path[level].Node].Size)
                return false;
        return true;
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
            if (isLeaf)
                JoinLeaves(parent, first);
            else
                JoinInners(parent, first);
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

    // Makes room for ACount entries or slots at the front of ANode.
    static void OpenFront(TLeaf& ANode, int ACount)
    {
        std::copy_backward(ANode.Keys, ANode.Keys + ANode.Size, ANode.Keys + ANode.Size + ACount);
        std::copy_backward(ANode.Values, ANode.Values + ANode.Size, ANode.Values + ANode.Size + ACount);
    }
    static void OpenFront(TInner& ANode, int ACount)
    {
        std::copy_backward(ANode.Keys, ANode.Keys + ANode.Size, ANode.Keys + ANode.Size + ACount);
        std::copy_backward(ANode.Child, ANode.Child + ANode.Size, ANode.Child + ANode.Size + ACount);
    }

    void JoinLeaves(TInner& AParent, int AFirst) { JoinNodes<LeafCapacity>(FLeaves, AParent, AFirst); }
    void JoinInners(TInner& AParent, int AFirst)
    {
        // The separator between the two becomes one inside the joined node.
        FInners[AParent.Child[AFirst + 1]].Keys[0] = AParent.Keys[AFirst + 1];
        JoinNodes<InnerCapacity>(FInners, AParent, AFirst);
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
            return;
        }
        const int lowerSize = total / 2;
        if (lower.Size < lowerSize) {
            const int moved = lowerSize - lower.Size;
            Move(upper, 0, moved, lower, lower.Size);
            Move(upper, moved, upper.Size - moved, upper, 0);
        } else {
            const int moved = lower.Size - lowerSize;
            OpenFront(upper, moved);
            Move(lower, lowerSize, moved, upper, 0);
        }
        lower.Size = lowerSize;
        upper.Size = total - lowerSize;
        AParent.Keys[AFirst + 1] = upper.Keys[0];
    }

    // Shifts the keys >= AFromKey below ANode and answers whether the
    // subtree's first key moved, in AFirst. The depth of the recursion is
    // the tree's height.
    bool ShiftSubtree(qint32 ANode, int AHeight, qint32 AFromKey, qint32 ADelta, qint32* AFirst = nullptr)
    {
        if (AHeight == 0) {
            TLeaf& leaf = FLeaves[ANode];
            const int from = CountBelow<false>(leaf.Keys, leaf.Size, AFromKey);
            for (int i = from; i < leaf.Size; ++i)
                leaf.Keys[i] += ADelta;
            if (from > 0 || leaf.Size == 0)
                return false;
            if (AFirst)
                *AFirst = leaf.Keys[0];
            return true;
        }
        TInner& node = FInners[ANode];
        const int from = CountBelow<false>(node.Keys + 1, node.Size - 1, AFromKey);
        bool firstMoved = false;
        for (int i = from; i < node.Size; ++i) {
            qint32 first;
            const bool moved = ShiftSubtree(node.Child[i], AHeight - 1, AFromKey, ADelta, &first);
            if (i == 0) {
                firstMoved = moved;
                if (moved && AFirst)
                    *AFirst = first;
            } else if (moved) {
                node.Keys[i] = first;
            }
        }
        return firstMoved;
    }

    bool CheckSubtree(qint32 ANode, int AHeight, bool AIsRoot, qint64& ACount, qint32& ALastKey, bool& AAny) const
    {
        if (AHeight == 0) {
            const TLeaf& leaf = FLeaves[ANode];
            if (leaf.Size > LeafCapacity || (!AIsRoot && leaf.Size < 1))
                return false;
            for (int i = 0; i < leaf.Size; ++i) {
                if (AAny && leaf.Keys[i] < ALastKey)
                    return false;
                ALastKey = leaf.Keys[i];
                AAny = true;
            }
            ACount += leaf.Size;
            return true;
        }
        const TInner& node = FInners[ANode];
        if (node.Size > InnerCapacity || node.Size < (AIsRoot ? 2 : 1))
            return false;
        for (int i = 0; i < node.Size; ++i) {
            if (i > 0 && AAny && node.Keys[i] < ALastKey)
                return false;
            const qint64 before = ACount;
            if (!CheckSubtree(node.Child[i], AHeight - 1, false, ACount, ALastKey, AAny))
                return false;
            if (i > 0 && ACount > before && FirstKey(node.Child[i], AHeight - 1) < node.Keys[i])
                return false;
        }
        return true;
    }
    qint32 FirstKey(qint32 ANode, int AHeight) const
    {
        for (; AHeight > 0; --AHeight)
            ANode = FInners[ANode].Child[0];
        return FLeaves[ANode].Keys[0];
    }

    TgmNodePool<TLeaf> FLeaves;
    TgmNodePool<TInner> FInners;
    qint32 FRoot = -1;
    int FHeight = 0; // inner levels above the leaves
    int FCount = 0;
};
