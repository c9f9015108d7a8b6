#pragma once
// TgmXMLSharedStrings: the interning table of element and attribute names.
// Each distinct byte string is stored once, owned by the table, and known by
// a small index that stays valid (and its string at the same address) as
// long as the table. Nodes and attributes keep that index instead of a string
// of their own, so a sheet's million "c" elements share one name.
//
// The table is a chained hash over the string hash below; it starts small and
// doubles its buckets as names are added, up to FTableSize buckets, so that a
// small part costs little and a hostile one with many names stays fast.

#include "spreadsheet/formats/xml/XmlString.h"

#include <deque>
#include <vector>

class TgmXMLSharedStrings
{
public:
    // The most buckets the table grows to.
    static constexpr quint32 FTableSize = 65535;

    TgmXMLSharedStrings();
    TgmXMLSharedStrings(const TgmXMLSharedStrings&) = delete;
    TgmXMLSharedStrings& operator=(const TgmXMLSharedStrings&) = delete;

    // The table's string equal to the given one, added when missing.
    TgmXMLString Add(const TgmXMLString& value) { return At(Intern(value.View())); }
    // The index of the table's string with these bytes, added when missing;
    // 0 is the empty string.
    quint32 Intern(QByteArrayView bytes);
    // The index of a string equal to these bytes ignoring ASCII case whose
    // bytes are all lower case, or 0 when the table holds none (see Folded).
    quint32 FindFolded(QByteArrayView bytes) const;
    const TgmXMLString& At(quint32 index) const { return FValues[index].Value; }
    // The index of the lower-case form of the string at index, when the table
    // holds that form (0 otherwise). Two names are equal ignoring ASCII case
    // exactly when their lower-case forms are equal, so comparing these
    // indexes compares names without their bytes.
    quint32 Folded(quint32 index) const { return FValues[index].Folded; }
    static quint32 Hash(QByteArrayView bytes) noexcept;
    // Distinct non-empty strings held.
    int Count() const { return int(FValues.size()) - 1; }

private:
    struct TValue
    {
        TgmXMLString Value;
        quint32 Hash;
        qint32 Next;    // index of the next entry of the chain, -1 at the end
        quint32 Folded; // see Folded; filled in when the lower-case form is known
    };
    qint32 Find(QByteArrayView bytes, quint32 hash) const;
    void Grow();

    std::vector<qint32> FBuckets;
    std::deque<TValue> FValues;
};
