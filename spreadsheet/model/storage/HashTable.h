#pragma once
// The interning table under style parts, cell styles, shared strings and
// shared pictures: it keeps exactly one reference-counted instance of each
// distinct value, so equal values are stored once and shared.
//
// An item computes a 32-bit key from its content (CalculateHash, chaining
// AddToHash over its fields) and compares content (IsEqualContent). The table
// spreads items over 65,535 buckets by key; each bucket is an index-ordered
// item list keyed by the full key, so only items of the same key are
// compared, and items whose keys collide stay in the order they were added.
//
// Life of an item: made by its typed table, keyed, interned by Add (which
// answers an equal item already there and frees the new one), referenced
// with AddRef by every holder, and freed by the Release that brings its
// count to zero, or by Clear. Add takes no reference. Interned values never
// change: an edit makes a changed copy and interns that.
//
// Single-threaded: the structures of the user-interface thread.

#include "spreadsheet/model/storage/DynamicItemList.h"

#include <QString>
#include <memory>
#include <type_traits>

class TgmHashTable;

class TgmHashTableItem : public TgmDynamicListItem
{
public:
    TgmHashTableItem() : TgmDynamicListItem(nullptr, 0) {}
    // Tells the table (ItemRemoved) when the item still belongs to one.
    ~TgmHashTableItem() override;

    qint32 RefCount() const { return FRefCount; }
    // The table the item was interned in or attached to; nullptr before.
    TgmHashTable* HashTable() const { return FHashTable; }
    // The key CalculateHash stored (kept in the list index).
    quint32 HashKey() const { return quint32(Index()); }

    // Takes one reference; the table's Count follows.
    void AddRef();
    // Takes ACount references at once, as as many AddRef calls do.
    void AddRefs(qint32 ACount);
    // One reference to each of the ACount items, as an AddRef call for each
    // does (an item named twice takes two).
    static void AddRefEach(TgmHashTableItem* const* AItems, qint32 ACount);
    // Gives one reference back; the item is freed (and leaves its table)
    // when its count drops to zero or below. An item nobody referenced is
    // freed by its first Release. Only for items whose life the counts
    // govern (interned or attached ones).
    void Release();
    // True when AItem is this object, or an item of the same class with
    // equal content.
    bool IsEqual(const TgmHashTableItem* AItem) const;

    // Computes the key from the content (SetHashKey).
    virtual void CalculateHash() = 0;
    // Compares content with an item of the same class.
    virtual bool IsEqualContent(const TgmHashTableItem& AItem) const = 0;

protected:
    // AHash becomes Bob Jenkins' lookup3 hash (hashlittle) of the ASize
    // bytes at AData, seeded with the running AHash.
    static void AddToHash(quint32& AHash, const void* AData, std::size_t ASize);
    // The UTF-16 code units of AText, little-endian, 2 bytes each.
    static void AddToHash(quint32& AHash, const QString& AText);
    template <typename T>
    static void AddToHash(quint32& AHash, const T& AValue)
    {
        static_assert(std::is_trivially_copyable_v<T>, "hash the bytes of plain values");
        AddToHash(AHash, &AValue, sizeof(T));
    }
    // Stores the key. Raises EgmException when the item is already interned
    // and the key would change: its bucket could no longer find it.
    void SetHashKey(quint32 AKey);

private:
    friend class TgmHashTable;

    qint32 FRefCount = 0;
    TgmHashTable* FHashTable = nullptr;
};

// The callback of the table's ForEach; any callable taking the item will do.
using TgmHashTableForEachProcRef = std::function<void(TgmHashTableItem*)>;

class TgmHashTable
{
public:
    static constexpr int BucketCount = 65535;

    TgmHashTable();
    // Clears. A subclass whose ItemRemoved matters clears in its own
    // destructor, while its override still runs.
    virtual ~TgmHashTable();
    TgmHashTable(const TgmHashTable&) = delete;
    TgmHashTable& operator=(const TgmHashTable&) = delete;

    // The sum of the references taken on the table's items.
    qint32 Count() const { return FCount; }

    // Interns AItem, whose key is already computed, and answers the instance
    // that stays: an equal item already in the table (AItem is then freed)
    // or AItem itself. Takes no reference. An item already interned here
    // answers itself. Finding an existing value allocates nothing.
    template <typename T>
    T* Add(std::unique_ptr<T> AItem)
    {
        static_assert(std::is_base_of_v<TgmHashTableItem, T>);
        // Equal items are of one class (IsEqual), so the answer is a T.
        return static_cast<T*>(Intern(std::unique_ptr<TgmHashTableItem>(AItem.release())));
    }

    // Calls AProc for every item: buckets in ascending order, each bucket's
    // items in ascending key order. AProc may free the item it is given
    // (Release) but must not clear the table.
    template <typename TProc>
    void ForEach(TProc&& AProc)
    {
        for (int i = 0; FTable && i < BucketCount; ++i)
            if (TgmDynamicItemList* bucket = FTable[i].get())
                bucket->ForEach([&AProc](TgmDynamicListItem* item) { AProc(static_cast<TgmHashTableItem*>(item)); });
    }

    // Frees every item (ItemRemoved for each) and every bucket; Count
    // becomes 0.
    void Clear();

protected:
    // Called for every item of this table that is freed, before it goes
    // (also when it is freed by deleting it directly; then only its
    // identity is left).
    virtual void ItemRemoved(TgmHashTableItem* AItem);
    // Makes AItem belong to the table without entering a bucket: its
    // references count in Count and its end is reported to ItemRemoved (a
    // default value kept outside the buckets, an item being loaded).
    void AttachItem(TgmHashTableItem& AItem) { AItem.FHashTable = this; }
    // Adjusts Count for references the table keeps outside the items' own.
    void ChangeCount(qint32 ADelta) { FCount += ADelta; }
    // The first interned item of key AKey that APredicate accepts, or
    // nullptr. Lets a typed table look a value up before it builds an item
    // for it, so that finding an existing value allocates nothing at all.
    template <typename TPredicate>
    TgmHashTableItem* FindItem(quint32 AKey, TPredicate&& APredicate)
    {
        TgmDynamicItemList* bucket = FTable ? FTable[AKey % BucketCount].get() : nullptr;
        if (!bucket)
            return nullptr;
        for (TgmDynamicListItem* it = bucket->GetItem(qint32(AKey)); it && it->Index() == qint32(AKey); it = it->Next())
            if (APredicate(static_cast<TgmHashTableItem*>(it)))
                return static_cast<TgmHashTableItem*>(it);
        return nullptr;
    }

private:
    friend class TgmHashTableItem;

    TgmHashTableItem* Intern(std::unique_ptr<TgmHashTableItem> AItem);
    // Reports the item to ItemRemoved while it is whole, then frees it.
    void FreeItem(TgmHashTableItem* AItem);

    // The buckets, made on the first Add (65,535 null pointers are not free
    // for a table that may stay empty); a bucket's list lives until Clear.
    std::unique_ptr<std::unique_ptr<TgmDynamicItemList>[]> FTable;
    qint32 FCount = 0;
};
