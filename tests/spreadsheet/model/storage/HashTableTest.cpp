#include "platform/Exception.h"
#include "spreadsheet/model/storage/HashTable.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

namespace {

// A text value; its key is the lookup3 hash of the text unless a key is
// forced (to make values collide).
class TTextItem : public TgmHashTableItem
{
public:
    TTextItem(QString AText, std::vector<QString>* AFreed, qint64 AForcedKey = -1)
        : FText(std::move(AText)), FFreed(AFreed), FForcedKey(AForcedKey)
    {
    }
    ~TTextItem() override { FFreed->push_back(FText); }

    void CalculateHash() override
    {
        quint32 hash = 0;
        AddToHash(hash, FText.utf16(), std::size_t(FText.size()) * 2);
        SetHashKey(FForcedKey >= 0 ? quint32(FForcedKey) : hash);
    }
    bool IsEqualContent(const TgmHashTableItem& AItem) const override
    {
        return static_cast<const TTextItem&>(AItem).FText == FText;
    }

    QString FText;
    std::vector<QString>* FFreed;
    qint64 FForcedKey;
};

// The same content in another class never interns onto a TTextItem.
class TOtherTextItem : public TTextItem
{
    using TTextItem::TTextItem;
};

class TTestTable : public TgmHashTable
{
public:
    ~TTestTable() override { Clear(); }

    // Interns a new item of the text and answers the one that stays.
    template <typename T = TTextItem>
    T* AddText(const QString& AText, qint64 AForcedKey = -1)
    {
        auto item = std::make_unique<T>(AText, &FFreed, AForcedKey);
        item->CalculateHash();
        return Add(std::move(item));
    }
    std::vector<QString> Texts()
    {
        std::vector<QString> result;
        ForEach([&](TgmHashTableItem* item) { result.push_back(static_cast<TTextItem*>(item)->FText); });
        return result;
    }

    std::vector<QString> FFreed;
    std::vector<QString> FRemoved;

protected:
    void ItemRemoved(TgmHashTableItem* AItem) override { FRemoved.push_back(static_cast<TTextItem*>(AItem)->FText); }
};

TEST(HashTable, CollidingValuesKeepAddOrderAndEqualValuesAreShared)
{
    TTestTable table;
    TTextItem* first = table.AddText("alpha", 42);
    TTextItem* second = table.AddText("beta", 42);
    ASSERT_NE(first, second);
    EXPECT_EQ(table.AddText("gamma", 42 + TgmHashTable::BucketCount)->HashKey(), 42u + TgmHashTable::BucketCount);
    EXPECT_EQ(table.AddText("delta", 41 + TgmHashTable::BucketCount)->HashKey(), 41u + TgmHashTable::BucketCount);
    // Bucket 41 first, then bucket 42 in ascending key, colliding keys in
    // add order.
    EXPECT_EQ(table.Texts(), (std::vector<QString>{"delta", "alpha", "beta", "gamma"}));

    EXPECT_EQ(table.AddText("alpha", 42), first);
    EXPECT_EQ(table.AddText("beta", 42), second);
    EXPECT_EQ(table.FFreed, (std::vector<QString>{"alpha", "beta"}));
    EXPECT_TRUE(table.FRemoved.empty());
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Add(std::unique_ptr<TTextItem>(first)), first); // already interned: unchanged
    EXPECT_EQ(table.Texts().size(), 4u);

    TOtherTextItem* other = table.AddText<TOtherTextItem>("alpha", 42);
    EXPECT_NE(static_cast<TTextItem*>(other), first);
    EXPECT_FALSE(first->IsEqual(other));
}

TEST(HashTable, InterningAnExistingValueAllocatesNothing)
{
    TTestTable table;
    for (int i = 0; i < 100; ++i)
        table.AddText(QString::number(i));
    TTextItem* existing = table.AddText("57");
    auto probe = std::make_unique<TTextItem>("57", &table.FFreed);
    probe->CalculateHash();
    table.FFreed.reserve(table.FFreed.size() + 1); // the probe's own record of its end
    gmTestAllocations::Start();
    TTextItem* interned = table.Add(std::move(probe));
    const int allocations = gmTestAllocations::Stop();
    EXPECT_EQ(interned, existing);
    EXPECT_EQ(allocations, 0);
}

TEST(HashTable, ReferencesCountAndTheLastReleaseRemoves)
{
    TTestTable table;
    TTextItem* kept = table.AddText("kept");
    TTextItem* item = table.AddText("shared");
    kept->AddRef();
    item->AddRef();
    item->AddRef();
    EXPECT_EQ(item->RefCount(), 2);
    EXPECT_EQ(table.Count(), 3);
    item->Release();
    EXPECT_EQ(table.Count(), 2);
    EXPECT_TRUE(table.FFreed.empty());
    item->Release();
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.FRemoved, (std::vector<QString>{"shared"}));
    EXPECT_EQ(table.FFreed, (std::vector<QString>{"shared"}));
    EXPECT_EQ(table.Texts(), (std::vector<QString>{"kept"}));

    // Nobody referenced it: the first Release frees it.
    table.AddText("once")->Release();
    EXPECT_EQ(table.FFreed.back(), "once");
    EXPECT_EQ(table.Count(), 1);
    // A new "shared" is a new object again.
    EXPECT_EQ(table.AddText("shared")->RefCount(), 0);
}

TEST(HashTable, ClearFreesEverythingAndReportsEachItem)
{
    TTestTable table;
    for (const char* text : {"a", "b", "c"})
        table.AddText(text)->AddRef();
    table.AddText("d", 7);
    table.AddText("e", 7);
    EXPECT_EQ(table.Count(), 3);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.FRemoved.size(), 5u);
    EXPECT_EQ(table.FFreed.size(), 5u);
    EXPECT_TRUE(table.Texts().empty());
    table.AddText("a");
    EXPECT_EQ(table.Texts(), (std::vector<QString>{"a"}));
}

TEST(HashTable, ForEachCallbackMayReleaseItsItem)
{
    TTestTable table;
    for (int i = 0; i < 50; ++i)
        table.AddText(QString::number(i), i % 3)->AddRef();
    table.ForEach([](TgmHashTableItem* item) {
        if (static_cast<TTextItem*>(item)->FText.toInt() % 2 == 0)
            item->Release();
    });
    EXPECT_EQ(table.Count(), 25);
    EXPECT_EQ(table.Texts().size(), 25u);
}

TEST(HashTable, InternedItemKeepsItsKey)
{
    TTestTable table;
    TTextItem* item = table.AddText("fixed", 5);
    item->CalculateHash(); // same key: allowed
    item->FForcedKey = 6;
    EXPECT_THROW(item->CalculateHash(), EgmException);
    EXPECT_EQ(table.AddText("fixed", 5), item);
}

} // namespace
