#pragma once
// Running sums over a list of items, rebuilt lazily: a change marks the sums
// stale from its item on, and a query extends them only up to the item it
// needs, so a burst of changes followed by queries pays the rebuild once.
// Summed in 64 bits. The owner keeps the items; it passes them with each
// query and reports each change of them.

#include <QtGlobal>
#include <vector>

class TgmLazyPrefixSums
{
public:
    // The items from AFrom on changed (were inserted, removed or resized).
    void Invalidate(int AFrom) { FValid = qMin(FValid, AFrom); }
    void Clear()
    {
        FSums.assign(1, 0);
        FValid = 0;
    }

    // The total of AValueOf(item) over the first ACount of AItems.
    template <typename TItem, typename TValueOf>
    qint64 Sum(const std::vector<TItem>& AItems, int ACount, TValueOf AValueOf)
    {
        if (FSums.size() < AItems.size() + 1)
            FSums.resize(AItems.size() + 1);
        for (int j = FValid; j < ACount; ++j)
            FSums[j + 1] = FSums[j] + AValueOf(AItems[j]);
        FValid = qMax(FValid, ACount);
        return FSums[ACount];
    }

private:
    // FSums[j] totals items 0..j-1; valid for j <= FValid.
    std::vector<qint64> FSums{0};
    int FValid = 0;
};
