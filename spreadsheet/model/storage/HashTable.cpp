#include "spreadsheet/model/storage/HashTable.h"

#include "platform/Exception.h"
#include "platform/HashLittle.h"

#include <QString>
#include <QtEndian>

#include <algorithm>
#include <typeinfo>

// TgmHashTableItem

TgmHashTableItem::~TgmHashTableItem()
{
    // Freed other than through Release or Clear (which report it whole).
    if (TgmHashTable* table = FHashTable) {
        FHashTable = nullptr;
        table->ItemRemoved(this);
        if (FInterned)
            table->Unlink(this);
    }
}

void TgmHashTableItem::AddRef()
{
    ++FRefCount;
    if (FHashTable)
        ++FHashTable->FCount;
}

void TgmHashTableItem::AddRefs(qint32 ACount)
{
    FRefCount += ACount;
    if (FHashTable)
        FHashTable->FCount += ACount;
}

void TgmHashTableItem::AddRefEach(TgmHashTableItem* const* AItems, qint32 ACount)
{
    // The items mostly share one table: its count is added to once.
    TgmHashTable* table = nullptr;
    qint32 counted = 0;
    for (qint32 i = 0; i < ACount; ++i) {
        TgmHashTableItem& item = *AItems[i];
        ++item.FRefCount;
        if (item.FHashTable != table) {
            if (table)
                table->FCount += counted;
            table = item.FHashTable;
            counted = 0;
        }
        ++counted;
    }
    if (table)
        table->FCount += counted;
}

void TgmHashTableItem::Release()
{
    if (FRefCount > 0 && FHashTable)
        --FHashTable->FCount;
    if (--FRefCount > 0)
        return;
    if (FHashTable)
        FHashTable->FreeItem(this);
    else
        delete this;
}

bool TgmHashTableItem::IsEqual(const TgmHashTableItem* AItem) const
{
    if (AItem == this)
        return true;
    return AItem && typeid(*AItem) == typeid(*this) && IsEqualContent(*AItem);
}

void TgmHashTableItem::AddToHash(quint32& AHash, const void* AData, std::size_t ASize)
{
    AHash = uiHashLittle(AData, ASize, AHash);
}

void TgmHashTableItem::AddToHash(quint32& AHash, const QString& AText)
{
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        AddToHash(AHash, AText.constData(), std::size_t(AText.size()) * 2);
    } else {
        QByteArray bytes(AText.size() * 2, Qt::Uninitialized);
        qToLittleEndian<quint16>(AText.constData(), AText.size(), bytes.data());
        AddToHash(AHash, bytes.constData(), std::size_t(bytes.size()));
    }
}

void TgmHashTableItem::SetHashKey(quint32 AKey)
{
    if (FInterned && AKey != FKey)
        throw EgmException(QStringLiteral("TgmHashTableItem: an interned item cannot change its key"));
    FKey = AKey;
}

// TgmHashTable

TgmHashTable::TgmHashTable() = default;

TgmHashTable::~TgmHashTable()
{
    Clear();
}

void TgmHashTable::ItemRemoved(TgmHashTableItem*) {}

TgmHashTableItem* TgmHashTable::Intern(std::unique_ptr<TgmHashTableItem> AItem)
{
    if (!AItem)
        return nullptr;
    if (AItem->FInterned) {
        // Already interned: the table owns it, not the caller.
        TgmHashTableItem* item = AItem.release();
        if (item->FHashTable != this)
            throw EgmException(QStringLiteral("TgmHashTable.Add: the item belongs to another table"));
        return item;
    }
    const quint32 key = AItem->FKey;
    // Only the run of items with the same key is compared.
    TgmHashTableItem* found = FindItem(key, [&AItem](TgmHashTableItem* AInterned) {
        return AInterned->IsEqual(AItem.get());
    });
    if (found) {
        // The probe was never interned: its end is nothing to report.
        AItem->FHashTable = nullptr;
        return found;
    }
    if (size_t(FItemCount) + 1 > (FSlots ? (FMask + 1) / 4 * 3 : 0))
        Grow();
    size_t i = key & FMask;
    while (FSlots[i].Item)
        i = (i + 1) & FMask;
    TgmHashTableItem* item = AItem.release();
    FSlots[i] = {item, key, FNextSerial++};
    item->FHashTable = this;
    item->FInterned = true;
    ++FItemCount;
    return item;
}

void TgmHashTable::Grow()
{
    const size_t oldCount = FSlots ? FMask + 1 : 0;
    const size_t count = oldCount ? oldCount * 2 : 16;
    auto slots = std::make_unique<TSlot[]>(count);
    const size_t mask = count - 1;
    for (size_t j = 0; j < oldCount; ++j) {
        const TSlot& slot = FSlots[j];
        if (!slot.Item)
            continue;
        size_t i = slot.Key & mask;
        while (slots[i].Item)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    FSlots = std::move(slots);
    FMask = mask;
}

void TgmHashTable::Unlink(TgmHashTableItem* AItem)
{
    AItem->FInterned = false;
    size_t hole = AItem->FKey & FMask;
    while (FSlots[hole].Item != AItem)
        hole = (hole + 1) & FMask;
    --FItemCount;
    // The items after the hole, up to the next free slot, move into it when
    // their own slot lies at or before it: a probe from their key then still
    // reaches them without meeting a free slot.
    for (size_t next = (hole + 1) & FMask; FSlots[next].Item; next = (next + 1) & FMask) {
        const size_t home = FSlots[next].Key & FMask;
        if (((next - home) & FMask) >= ((next - hole) & FMask)) {
            FSlots[hole] = FSlots[next];
            hole = next;
        }
    }
    FSlots[hole] = TSlot();
}

bool TgmHashTable::Holds(const TgmHashTableItem* AItem, quint32 AKey) const
{
    if (!FSlots)
        return false;
    for (size_t i = AKey & FMask; FSlots[i].Item; i = (i + 1) & FMask)
        if (FSlots[i].Item == AItem)
            return true;
    return false;
}

std::vector<TgmHashTable::TSlot> TgmHashTable::OrderedSlots() const
{
    std::vector<TSlot> slots;
    slots.reserve(size_t(FItemCount));
    for (size_t i = 0; FSlots && i <= FMask; ++i)
        if (FSlots[i].Item)
            slots.push_back(FSlots[i]);
    std::sort(slots.begin(), slots.end(), [](const TSlot& A, const TSlot& B) {
        return A.Key != B.Key ? A.Key < B.Key : A.Serial < B.Serial;
    });
    return slots;
}

void TgmHashTable::FreeItem(TgmHashTableItem* AItem)
{
    ItemRemoved(AItem);
    if (AItem->FInterned)
        Unlink(AItem);
    AItem->FHashTable = nullptr;
    delete AItem;
}

void TgmHashTable::Clear()
{
    struct TReset
    {
        TgmHashTable& Table;
        ~TReset()
        {
            Table.FSlots.reset();
            Table.FMask = 0;
            Table.FItemCount = 0;
            Table.FCount = 0;
        }
    } reset{*this};
    // Item by item, so that an item whose destructor releases another item
    // of this table finds that one still interned. Freeing one moves others
    // back into its slot, which is looked at again; a destructor freeing
    // items elsewhere is caught by the next round.
    while (FItemCount > 0) {
        for (size_t i = 0; i <= FMask;) {
            if (TgmHashTableItem* item = FSlots[i].Item)
                FreeItem(item);
            else
                ++i;
        }
    }
}
