#pragma once
// The interning table under style parts, cell styles, shared strings and
// shared pictures: it keeps exactly one reference-counted instance of each
// distinct value, so equal values are stored once and shared.
//
// An item computes a 32-bit key from its content (CalculateHash, chaining
// AddToHash over its fields) and compares content (IsEqualContent). The table
// is one flat array of slots, open-addressed by key with linear probing, that
// doubles as it fills: a slot holds the item and its key, so a probe compares
// keys without touching the items, and only items of the same key are
// compared. A workbook of a million distinct texts interns each in a probe
// or two (chains of buckets cost a cache miss per step).
//
// Life of an item: made by its typed table, keyed, interned by Add (which
// answers an equal item already there and frees the new one), referenced
// with AddRef by every holder, and freed by the Release that brings its
// count to zero, or by Clear. Add takes no reference. Interned values never
// change: an edit makes a changed copy and interns that.
//
// Single-threaded: the structures of the user-interface thread.

#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class TgmHashTable;

class TgmHashTableItem
{
public:
    TgmHashTableItem() = default;
    // Tells the table (ItemRemoved) when the item still belongs to one, and
    // leaves its slot.
    virtual ~TgmHashTableItem();
    TgmHashTableItem(const TgmHashTableItem&) = delete;
    TgmHashTableItem& operator=(const TgmHashTableItem&) = delete;

    qint32 RefCount() const { return FRefCount; }
    // The table the item was interned in or attached to; nullptr before.
    TgmHashTable* HashTable() const { return FHashTable; }
    // The key CalculateHash stored.
    quint32 HashKey() const { return FKey; }
    // True while the item is interned: it sits in its table's slots.
    bool IsInterned() const { return FInterned; }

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

    TgmHashTable* FHashTable = nullptr;
    qint32 FRefCount = 0;
    quint32 FKey = 0;
    bool FInterned = false;
};

// The callback of the table's ForEach; any callable taking the item will do.
using TgmHashTableForEachProcRef = std::function<void(TgmHashTableItem*)>;

class TgmHashTable
{
public:
    TgmHashTable();
    // Clears. A subclass whose ItemRemoved matters clears in its own
    // destructor, while its override still runs.
    virtual ~TgmHashTable();
    TgmHashTable(const TgmHashTable&) = delete;
    TgmHashTable& operator=(const TgmHashTable&) = delete;

    // The sum of the references taken on the table's items.
    qint32 Count() const { return FCount; }
    // The number of items interned.
    qint32 ItemCount() const { return FItemCount; }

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

    // Calls AProc for every item, in ascending key order, items of one key
    // in the order they were interned. AProc may free any item (Release);
    // an item freed before its turn is skipped. It must not clear the table.
    // Items interned meanwhile may or may not be visited.
    template <typename TProc>
    void ForEach(TProc&& AProc)
    {
        for (const TSlot& slot : OrderedSlots())
            if (Holds(slot.Item, slot.Key))
                AProc(slot.Item);
    }

    // Frees every item (ItemRemoved for each) and the slots; Count becomes
    // 0.
    void Clear();

    // Asks the processor for the slot a probe for AKey starts at, so that a
    // caller interning many new values can have the next one's slot on its
    // way while it interns this one (the first slot is a cache miss in a
    // large table). Changes nothing.
    void PrefetchSlot(quint32 AKey) const
    {
        if (FSlots)
            __builtin_prefetch(&FSlots[AKey & FMask]);
    }

protected:
    // Called for every item of this table that is freed, before it goes
    // (also when it is freed by deleting it directly; then only its
    // identity is left).
    virtual void ItemRemoved(TgmHashTableItem* AItem);
    // Makes AItem belong to the table without interning it: its references
    // count in Count and its end is reported to ItemRemoved (a default value
    // kept outside the slots, an item being loaded).
    void AttachItem(TgmHashTableItem& AItem) { AItem.FHashTable = this; }
    // Adjusts Count for references the table keeps outside the items' own.
    void ChangeCount(qint32 ADelta) { FCount += ADelta; }
    // The first interned item of key AKey that APredicate accepts, or
    // nullptr. Lets a typed table look a value up before it builds an item
    // for it, so that finding an existing value allocates nothing at all.
    template <typename TPredicate>
    TgmHashTableItem* FindItem(quint32 AKey, TPredicate&& APredicate)
    {
        if (!FSlots)
            return nullptr;
        for (size_t i = AKey & FMask; FSlots[i].Item; i = (i + 1) & FMask)
            if (FSlots[i].Key == AKey && APredicate(FSlots[i].Item))
                return FSlots[i].Item;
        return nullptr;
    }

private:
    friend class TgmHashTableItem;

    struct TSlot
    {
        TgmHashTableItem* Item = nullptr; // nullptr: free
        quint32 Key = 0;
        // When the item was interned, for ForEach's order of equal keys.
        quint32 Serial = 0;
    };

    TgmHashTableItem* Intern(std::unique_ptr<TgmHashTableItem> AItem);
    // Reports the item to ItemRemoved while it is whole, then frees it.
    void FreeItem(TgmHashTableItem* AItem);
    // Takes an interned item out of the slots; the items after it in its
    // run move back, so that no probe meets a hole before their key.
    void Unlink(TgmHashTableItem* AItem);
    // Doubles the slots (the first time: makes a few), keeping every item.
    void Grow();
    // Whether AItem, of key AKey, is still interned here; AItem may have
    // been freed (it is compared, never read).
    bool Holds(const TgmHashTableItem* AItem, quint32 AKey) const;
    // The occupied slots in ForEach's order.
    std::vector<TSlot> OrderedSlots() const;

    // Made on the first Add: a table may stay empty. Never more than three
    // quarters full, so that a probe ends soon.
    std::unique_ptr<TSlot[]> FSlots;
    size_t FMask = 0; // the slots' count less one (a power of two)
    qint32 FItemCount = 0;
    quint32 FNextSerial = 0;
    qint32 FCount = 0;
};
