#pragma once
// An ordered map of 32-bit keys to 32-bit values whose subtrees know how many
// entries they hold and the sum of a weight per entry, so "how many entries
// lie below this key, and what do they weigh" is one descent. The size index
// of rows and columns (weight: the size) and the hidden runs (weight: the
// run's length) sit on it: setting, removing and asking are O(log n) in any
// order, where a sorted array with running sums paid O(n) for each insertion
// in random order.
//
// The tree is a treap: each node gets a random priority and the tree is a
// heap in the priorities, which keeps its expected depth logarithmic (about
// 2 log2 n) whatever the order of the keys. Nodes live in one array, linked
// by 32-bit positions, with freed positions reused: 32 bytes per entry.
//
// TWeight is a stateless functor qint64(qint32 AKey, qint32 AValue).

#include <QtGlobal>
#include <vector>

template <typename TWeight>
class TgmSumTree
{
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

    bool IsEmpty() const { return FRoot == Nil; }
    int Count() const { return FRoot == Nil ? 0 : FNodes[FRoot].Count; }
    void Clear()
    {
        FNodes.clear();
        FFree.clear();
        FRoot = Nil;
    }

    // Stores AValue under AKey, replacing the value there.
    void Set(qint32 AKey, qint32 AValue)
    {
        if (TNode* node = Node(FindNode(AKey))) {
            if (node->Value != AValue) {
                node->Value = AValue;
                UpdatePath(AKey);
            }
            return;
        }
        const qint32 fresh = NewNode(AKey, AValue);
        qint32 left, right;
        Split(FRoot, AKey, left, right);
        FRoot = Merge(Merge(left, fresh), right);
    }
    // Removes the entry of AKey; false when there is none.
    bool Remove(qint32 AKey)
    {
        if (FindNode(AKey) == Nil)
            return false;
        qint32 left, middle, right;
        Split(FRoot, AKey, left, middle);
        Split(middle, qint64(AKey) + 1, middle, right);
        FreeNode(middle);
        FRoot = Merge(left, right);
        return true;
    }
    // The value of AKey, or nullptr.
    const qint32* Find(qint64 AKey) const
    {
        const qint32 node = FindNode(AKey);
        return node == Nil ? nullptr : &FNodes[node].Value;
    }
    // Moves the entry of AOldKey to ANewKey; no other key may lie between
    // the two (the order of the entries stays). Subtree sums are kept as
    // they are, so the weight must not depend on the key for a moved entry
    // (the size index's weight does not).
    void Rekey(qint32 AOldKey, qint32 ANewKey)
    {
        if (TNode* node = Node(FindNode(AOldKey)))
            node->Key = ANewKey;
    }

    // The count and weight of the entries with a key below AKey.
    TTotal Below(qint64 AKey) const
    {
        TTotal result;
        for (qint32 node = FRoot; node != Nil;) {
            const TNode& n = FNodes[node];
            if (n.Key < AKey) {
                if (n.Left != Nil) {
                    result.Count += FNodes[n.Left].Count;
                    result.Weight += FNodes[n.Left].Sum;
                }
                result.Count += 1;
                result.Weight += TWeight()(n.Key, n.Value);
                node = n.Right;
            } else {
                node = n.Left;
            }
        }
        return result;
    }
    // The entry with the greatest key <= AKey; false when there is none.
    bool Floor(qint64 AKey, TEntry& AEntry) const
    {
        bool found = false;
        for (qint32 node = FRoot; node != Nil;) {
            const TNode& n = FNodes[node];
            if (n.Key <= AKey) {
                AEntry = {n.Key, n.Value};
                found = true;
                node = n.Right;
            } else {
                node = n.Left;
            }
        }
        return found;
    }
    // The entry with the least key >= AKey; false when there is none.
    bool Ceiling(qint64 AKey, TEntry& AEntry) const
    {
        bool found = false;
        for (qint32 node = FRoot; node != Nil;) {
            const TNode& n = FNodes[node];
            if (n.Key >= AKey) {
                AEntry = {n.Key, n.Value};
                found = true;
                node = n.Left;
            } else {
                node = n.Right;
            }
        }
        return found;
    }
    // The entries in key order (a copy; for tests, undo and rebuilding).
    std::vector<TEntry> Entries() const
    {
        std::vector<TEntry> result;
        result.reserve(Count());
        std::vector<qint32> stack;
        for (qint32 node = FRoot; node != Nil || !stack.empty();) {
            while (node != Nil) {
                stack.push_back(node);
                node = FNodes[node].Left;
            }
            node = stack.back();
            stack.pop_back();
            result.push_back({FNodes[node].Key, FNodes[node].Value});
            node = FNodes[node].Right;
        }
        return result;
    }
    // Replaces the content with entries given in ascending key order, in
    // O(n).
    void Assign(const std::vector<TEntry>& AEntries)
    {
        Clear();
        FNodes.reserve(AEntries.size());
        // A right spine kept on a stack builds the treap in one pass.
        std::vector<qint32> spine;
        for (const TEntry& entry : AEntries) {
            const qint32 fresh = NewNode(entry.Key, entry.Value);
            qint32 last = Nil;
            while (!spine.empty() && FNodes[spine.back()].Priority < FNodes[fresh].Priority) {
                last = spine.back();
                spine.pop_back();
                Update(last);
            }
            FNodes[fresh].Left = last;
            if (!spine.empty())
                FNodes[spine.back()].Right = fresh;
            spine.push_back(fresh);
        }
        const qint32 root = spine.empty() ? Nil : spine.front();
        while (!spine.empty()) {
            Update(spine.back());
            spine.pop_back();
        }
        FRoot = root;
    }

private:
    static constexpr qint32 Nil = -1;

    struct TNode
    {
        qint32 Key;
        qint32 Value;
        quint32 Priority;
        qint32 Left;
        qint32 Right;
        qint32 Count;
        qint64 Sum;
    };

    TNode* Node(qint32 AIndex) { return AIndex == Nil ? nullptr : &FNodes[AIndex]; }

    qint32 FindNode(qint64 AKey) const
    {
        qint32 node = FRoot;
        while (node != Nil && FNodes[node].Key != AKey)
            node = AKey < FNodes[node].Key ? FNodes[node].Left : FNodes[node].Right;
        return node;
    }

    void Update(qint32 ANode)
    {
        TNode& n = FNodes[ANode];
        n.Count = 1;
        n.Sum = TWeight()(n.Key, n.Value);
        if (n.Left != Nil) {
            n.Count += FNodes[n.Left].Count;
            n.Sum += FNodes[n.Left].Sum;
        }
        if (n.Right != Nil) {
            n.Count += FNodes[n.Right].Count;
            n.Sum += FNodes[n.Right].Sum;
        }
    }

    // Recomputes the sums on the way from the root to AKey, bottom up.
    void UpdatePath(qint32 AKey)
    {
        qint32 path[128];
        int depth = 0;
        for (qint32 node = FRoot; node != Nil && depth < 128;) {
            path[depth++] = node;
            if (FNodes[node].Key == AKey)
                break;
            node = AKey < FNodes[node].Key ? FNodes[node].Left : FNodes[node].Right;
        }
        if (depth == 128) {
            // Unreachable in practice (a depth of 128 has odds far below
            // 2^-64); recompute everything rather than leave sums stale.
            Assign(Entries());
            return;
        }
        while (depth > 0)
            Update(path[--depth]);
    }

    quint32 NextPriority()
    {
        // xorshift32: priorities need only look random.
        FSeed ^= FSeed << 13;
        FSeed ^= FSeed >> 17;
        FSeed ^= FSeed << 5;
        return FSeed;
    }

    qint32 NewNode(qint32 AKey, qint32 AValue)
    {
        qint32 index;
        if (!FFree.empty()) {
            index = FFree.back();
            FFree.pop_back();
        } else {
            index = qint32(FNodes.size());
            FNodes.emplace_back();
        }
        FNodes[index] = TNode{AKey, AValue, NextPriority(), Nil, Nil, 1, TWeight()(AKey, AValue)};
        return index;
    }

    void FreeNode(qint32 ANode)
    {
        if (ANode != Nil)
            FFree.push_back(ANode);
    }

    // Splits ANode into the keys below AKey and the rest. The depth of the
    // recursion is the tree's depth, which the random priorities bound.
    void Split(qint32 ANode, qint64 AKey, qint32& ALeft, qint32& ARight)
    {
        if (ANode == Nil) {
            ALeft = ARight = Nil;
            return;
        }
        TNode& n = FNodes[ANode];
        if (n.Key < AKey) {
            qint32 right = n.Right;
            Split(right, AKey, FNodes[ANode].Right, ARight);
            ALeft = ANode;
        } else {
            qint32 left = n.Left;
            Split(left, AKey, ALeft, FNodes[ANode].Left);
            ARight = ANode;
        }
        Update(ANode);
    }

    qint32 Merge(qint32 ALeft, qint32 ARight)
    {
        if (ALeft == Nil)
            return ARight;
        if (ARight == Nil)
            return ALeft;
        if (FNodes[ALeft].Priority > FNodes[ARight].Priority) {
            const qint32 merged = Merge(FNodes[ALeft].Right, ARight);
            FNodes[ALeft].Right = merged;
            Update(ALeft);
            return ALeft;
        }
        const qint32 merged = Merge(ALeft, FNodes[ARight].Left);
        FNodes[ARight].Left = merged;
        Update(ARight);
        return ARight;
    }

    std::vector<TNode> FNodes;
    std::vector<qint32> FFree;
    qint32 FRoot = Nil;
    quint32 FSeed = 0x9E3779B9u;
};
