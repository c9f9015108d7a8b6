/*
 * Interns names, giving each distinct byte string a stable index into one growing array, with
 * bucket chains threaded through that array by index. Index 0 stands for the empty string and is
 * never linked into a chain, so it also serves as "not found" in the folded lookup. Interning
 * hashes, searches, grows the buckets if needed, then links the new entry and its lower-case form.
 */
#include "spreadsheet/formats/xlsx/XmlSharedStrings.h"

namespace {

constexpr quint32 kInitialBuckets = 63;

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
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return lower;
}

} // namespace

TgmXMLSharedStrings::TgmXMLSharedStrings() : FBuckets(kInitialBuckets, -1)
{
    FValues.push_back(TValue{TgmXMLString(), 0, -1, 0});
}

quint32 TgmXMLSharedStrings::Hash(QByteArrayView bytes) noexcept
{
    quint32 h = quint32(bytes.size());
    // For "a" this gives 128 ^ 97 = 225, the shifts below leave 225 - 7 = 218, and with 63 buckets
    // the name lands in bucket 29.
    for (char c : bytes)
        h = (h << 7) ^ quint32(static_cast<unsigned char>(c));
    h -= h >> 17;
    h -= h >> 11;
    h -= h >> 5;
    return h;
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
    FBuckets.assign(buckets, -1);
    // Stored hashes spare rehashing the text; indexes handed out earlier stay valid because only
    // the links change.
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
    // Growing must come before the bucket is chosen, since it changes the modulus and rewrites
    // every chain.
    if (FValues.size() > FBuckets.size() && FBuckets.size() < FTableSize)
        Grow();
    const quint32 index = quint32(FValues.size());
    qint32& head = FBuckets[h % FBuckets.size()];
    FValues.push_back(TValue{TgmXMLString(bytes), h, head, 0});
    // The entry is linked before the nested call below, which may grow the buckets and leave this
    // reference dangling.
    head = qint32(index);
    // Every name knows its lower-case form, added first when missing, so
    // that case-insensitive lookups compare indexes.
    quint32 folded = index;
    if (HasUpper(bytes))
        folded = Intern(QByteArrayView(ToLowerAscii(bytes)));
    // In a fresh table "Ab" gets index 1 and "ab" index 2, so both have Folded 2.
    FValues[index].Folded = folded;
    return index;
}

quint32 TgmXMLSharedStrings::FindFolded(QByteArrayView bytes) const
{
    if (bytes.isEmpty())
        return 0;
    if (!HasUpper(bytes)) {
        const qint32 i = Find(bytes, Hash(bytes));
        return i > 0 ? quint32(i) : 0;
    }
    const QByteArray lower = ToLowerAscii(bytes);
    const qint32 i = Find(lower, Hash(lower));
    return i > 0 ? quint32(i) : 0;
}
