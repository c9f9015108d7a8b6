#include "spreadsheet/model/storage/HashTable.h"

#include "platform/Exception.h"
#include "platform/HashLittle.h"

#include <QString>
#include <QtEndian>

#include <typeinfo>

// TgmHashTableItem

TgmHashTableItem::~TgmHashTableItem()
{
    // Freed other than through Release or Clear (which report it whole).
    if (TgmHashTable* table = FHashTable) {
        FHashTable = nullptr;
        table->ItemRemoved(this);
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
    if (IsLinked() && AKey != HashKey())
        throw EgmException(QStringLiteral("TgmHashTableItem: an interned item cannot change its key"));
    SetIndex(qint32(AKey));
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
    if (AItem->IsLinked()) {
        // Already interned: the table owns it, not the caller.
        TgmHashTableItem* item = AItem.release();
        if (item->FHashTable != this)
            throw EgmException(QStringLiteral("TgmHashTable.Add: the item belongs to another table"));
        return item;
    }
    const quint32 key = AItem->HashKey();
    if (!FTable)
        FTable = std::make_unique<std::unique_ptr<TgmDynamicItemList>[]>(BucketCount);
    std::unique_ptr<TgmDynamicItemList>& bucket = FTable[key % BucketCount];
    if (!bucket)
        bucket = std::make_unique<TgmDynamicItemList>();

    // Compare only the run of items with the same key.
    for (TgmDynamicListItem* it = bucket->GetItem(qint32(key)); it && it->Index() == qint32(key); it = it->Next()) {
        TgmHashTableItem* item = static_cast<TgmHashTableItem*>(it);
        if (item->IsEqual(AItem.get())) {
            // The probe was never interned: its end is nothing to report.
            AItem->FHashTable = nullptr;
            return item;
        }
    }
    AItem->FHashTable = this;
    return static_cast<TgmHashTableItem*>(bucket->InsertItem(std::move(AItem)));
}

void TgmHashTable::FreeItem(TgmHashTableItem* AItem)
{
    ItemRemoved(AItem);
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
            Table.FTable.reset();
            Table.FCount = 0;
        }
    } reset{*this};
    if (!FTable)
        return;
    // Item by item, so that an item whose destructor releases another item
    // of this table finds that one still in its bucket.
    for (int i = 0; i < BucketCount; ++i) {
        if (TgmDynamicItemList* bucket = FTable[i].get()) {
            while (TgmDynamicListItem* item = bucket->First())
                FreeItem(static_cast<TgmHashTableItem*>(item));
        }
    }
}
