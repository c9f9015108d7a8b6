/*
 * Interns byte strings: each distinct string gets one entry in FValues, and its position there is
 * its index. FBuckets holds the newest entry of each chain and Next leads to older ones, so a
 * lookup hashes, picks a bucket and walks. Intern adds a missing string and ties it to its
 * lower-case form, which FindFolded reaches from bytes in mixed case. Entry 0 is the empty string
 * and stands in no chain, so FindFolded can use 0 for "not found".
 */
#include "spreadsheet/formats/xml/XmlSharedStrings.h"

namespace {

constexpr quint32 kInitialBuckets = 63;

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

bool HasUpper(QByteArrayView bytes)
{
    for (char c : bytes)
        if (c >= 'A' && c <= 'Z')
            return true;
    return false;
}

QByteArray ToLowerAscii(QByteArrayView bytes)
{
    QByteArray lower(bytes.data(), bytes.size());
    for (char& c : lower)
        c = LowerAscii(c);
    return lower;
}

// The table's hash, of the bytes as they are or in lower case.
template<bool Lower>
quint32 HashOf(QByteArrayView bytes) noexcept
{
    // For the single byte "c" (99) h goes from 1 to (1 << 7) ^ 99 = 227, the three shifts take off
    // 0, 0 and 7, and 220 % 63 gives bucket 31.
    quint32 h = quint32(bytes.size());
    for (char c : bytes)
        h = (h << 7) ^ quint32(static_cast<unsigned char>(Lower ? LowerAscii(c) : c));
    h -= h >> 17;
    h -= h >> 11;
    h -= h >> 5;
    return h;
}

} // namespace

TgmXMLSharedStrings::TgmXMLSharedStrings() : FBuckets(kInitialBuckets, -1)
{
    FValues.push_back(TValue{TgmXMLString(), 0, -1, 0});
}

quint32 TgmXMLSharedStrings::Hash(QByteArrayView bytes) noexcept
{
    return HashOf<false>(bytes);
}

qint32 TgmXMLSharedStrings::Find(QByteArrayView bytes, quint32 hash) const
{
    for (qint32 i = FBuckets[hash % FBuckets.size()]; i >= 0; i = FValues[size_t(i)].Next) {
        const TValue& v = FValues[size_t(i)];
        if (v.Hash == hash && v.Value.View() == bytes)
            return i;
    }
    return -1;
}

void TgmXMLSharedStrings::Grow()
{
    // Bucket counts run 63, 127, ... up to 65,535, one less than a power of two.
    const size_t buckets = FBuckets.size() * 2 + 1;
    // A new bucket count moves entries to other buckets, so all chains are rebuilt from the stored
    // hashes.
    FBuckets.assign(buckets, -1);
    for (size_t i = 1; i < FValues.size(); ++i) {
        TValue& v = FValues[i];
        qint32& head = FBuckets[v.Hash % buckets];
        v.Next = head;
        head = qint32(i);
    }
}

quint32 TgmXMLSharedStrings::Intern(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    const quint32 h = Hash(bytes);
    const qint32 found = Find(bytes, h);
    if (found >= 0)
        return quint32(found);
    if (FValues.size() > FBuckets.size() && FBuckets.size() < FTableSize)
        Grow();
    const quint32 index = quint32(FValues.size());
    qint32& head = FBuckets[h % FBuckets.size()];
    FValues.push_back(TValue{TgmXMLString(bytes), h, head, 0});
    // This must precede the recursive call below: that call may grow FBuckets, which leaves head
    // dangling and relinks only what FValues holds.
    head = qint32(index);
    // Every name knows its lower-case form, added first when missing, so
    // that case-insensitive lookups compare indexes.
    quint32 folded = index;
    // The recursion is one step deep, as the lower-case form has no capitals. In a new table "Row"
    // gets index 1 and "row" index 2, and Folded(1) is 2.
    if (HasUpper(bytes))
        folded = Intern(QByteArrayView(ToLowerAscii(bytes)));
    FValues[index].Folded = folded;
    return index;
}

quint32 TgmXMLSharedStrings::FindFolded(QByteArrayView bytes) const
{
    if (bytes.isEmpty())
        return 0;
    // The entry equal to the lower-case form, compared without making it.
    const quint32 h = HashOf<true>(bytes);
    for (qint32 i = FBuckets[h % FBuckets.size()]; i >= 0; i = FValues[size_t(i)].Next) {
        const TValue& v = FValues[size_t(i)];
        if (v.Hash != h || v.Value.Size() != bytes.size())
            continue;
        const char* e = v.Value.Data();
        qsizetype k = 0;
        while (k < bytes.size() && e[k] == LowerAscii(bytes[k]))
            ++k;
        if (k == bytes.size())
            return quint32(i);
    }
    return 0;
}
