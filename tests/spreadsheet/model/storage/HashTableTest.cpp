#include "platform/Exception.h"
#include "spreadsheet/model/storage/HashTable.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <map>
#include <random>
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
    // An item deleted outright reaches ItemRemoved with its identity alone:
    // a test that deletes items records nothing of them there.
    bool FRecordRemoved = true;

protected:
    void ItemRemoved(TgmHashTableItem* AItem) override
    {
        if (FRecordRemoved)
            FRemoved.push_back(static_cast<TTextItem*>(AItem)->FText);
    }
};

TEST(HashTable, CollidingValuesKeepAddOrderAndEqualValuesAreShared)
{
    TTestTable table;
    TTextItem* first = table.AddText("alpha", 42);
    TTextItem* second = table.AddText("beta", 42);
    ASSERT_NE(first, second);
    // Keys that fall on one slot of the small table without being equal.
    EXPECT_EQ(table.AddText("gamma", 42 + 1024)->HashKey(), 42u + 1024);
    EXPECT_EQ(table.AddText("delta", 41 + 1024)->HashKey(), 41u + 1024);
    // Ascending key, colliding keys in add order.
    EXPECT_EQ(table.Texts(), (std::vector<QString>{"alpha", "beta", "delta", "gamma"}));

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

// Random interning, releasing and deleting over few keys (so that runs of
// slots form, wrap around the end and close up as items go) against a plain
// model of what must be interned: every value stays found, once, through
// growth and removals.
TEST(HashTable, RandomInternAndFreeAgreeWithAModel)
{
    std::mt19937 random(20261220);
    for (int round = 0; round < 20; ++round) {
        TTestTable table;
        table.FRecordRemoved = false;
        std::map<QString, TTextItem*> model;
        const int keys = 1 + int(random() % 40);
        for (int step = 0; step < 3000; ++step) {
            const QString text = QString::number(random() % 400);
            const qint64 key = qint64(text.toInt() % keys) * 16 + (round % 16);
            const unsigned action = random() % 10;
            if (action < 6) {
                TTextItem* item = table.AddText(text, key);
                if (const auto it = model.find(text); it != model.end()) {
                    ASSERT_EQ(item, it->second) << text.toStdString();
                }
                item->AddRef();
                model[text] = item;
            } else if (auto it = model.find(text); it != model.end()) {
                // Released to its end, or deleted outright.
                if (action < 9) {
                    for (qint32 references = it->second->RefCount(); references > 0; --references)
                        it->second->Release();
                } else {
                    delete it->second;
                }
                model.erase(it);
            }
        }
        EXPECT_EQ(table.ItemCount(), qint32(model.size()));
        std::vector<QString> expected;
        for (const auto& entry : model)
            expected.push_back(entry.first);
        std::vector<QString> texts = table.Texts();
        std::sort(texts.begin(), texts.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(texts, expected);
        for (const auto& [text, item] : model)
            EXPECT_EQ(table.AddText(text, item->HashKey()), item);
    }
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
