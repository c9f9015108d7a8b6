/*
 * Manages the memory behind the byte strings, and compares and builds them. An owned string points
 * just past a header with a reference count, and the top bit of FSize marks it as owned. Copying
 * it raises the count and ReleaseBlock lowers it, freeing the block with the last reference;
 * copying a borrowed string duplicates its bytes instead. The builder gathers bytes in a buffer of
 * its own, from which a string is made at the end.
 */
#include "spreadsheet/formats/xml/XmlString.h"

#include <cstdlib>
#include <cstring>
#include <new>

TgmXMLString TgmXMLString::Allocate(qsizetype size)
{
    TgmXMLString s;
    if (size <= 0)
        return s;
    // The extra byte holds the terminating zero, which Size does not count.
    void* block = std::malloc(sizeof(THeader) + size_t(size) + 1);
    if (!block)
        throw std::bad_alloc();
    THeader* h = new (block) THeader{{1}, 0};
    char* data = reinterpret_cast<char*>(h) + sizeof(THeader);
    data[size] = '\0';
    s.FData = data;
    s.FSize = quint64(size) | kOwnedBit;
    return s;
}

TgmXMLString::TgmXMLString(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    *this = Allocate(bytes.size());
    std::memcpy(MutableData(), bytes.data(), size_t(bytes.size()));
}

TgmXMLString TgmXMLString::FromString(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    return TgmXMLString(QByteArrayView(utf8));
}

// The first branch overwrites FData without releasing it, so this may run only on a string that
// owns nothing, as in the copy constructor.
void TgmXMLString::CopyFrom(const TgmXMLString& other)
{
    if (other.IsOwned()) {
        other.Header()->Refs.fetch_add(1, std::memory_order_relaxed);
        FData = other.FData;
        FSize = other.FSize;
    } else if (other.Size() > 0) {
        // A borrowed string's bytes belong to someone else: copy them.
        *this = Allocate(other.Size());
        std::memcpy(MutableData(), other.FData, size_t(other.Size()));
    }
}

TgmXMLString::TgmXMLString(const TgmXMLString& other)
{
    CopyFrom(other);
}

TgmXMLString& TgmXMLString::operator=(const TgmXMLString& other)
{
    if (this != &other) {
        // The copy is made before this string drops its block, so a borrowed source that points
        // into that block can still be read.
        TgmXMLString copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void TgmXMLString::ReleaseBlock() noexcept
{
    THeader* h = Header();
    if (h->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        h->~THeader();
        std::free(h);
    }
}

void TgmXMLString::Release() noexcept
{
    if (IsOwned())
        ReleaseBlock();
    FData = "";
    FSize = 0;
}

void TgmXMLString::Truncate(qsizetype size) noexcept
{
    if (size <= 0) {
        Release();
    } else if (size < Size()) {
        // Only the length changes: no zero is written at the new end, and other owners of the
        // block keep their own length.
        FSize = (FSize & kOwnedBit) | quint64(size);
    }
}

bool TgmXMLString::SameText(QByteArrayView other) const noexcept
{
    return gmXMLSameText(View(), other);
}

bool gmXMLSameText(QByteArrayView a, QByteArrayView b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x == y)
            continue;
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

TgmXMLStringBuilder::TgmXMLStringBuilder(qsizetype capacity)
{
    FData.resize(qMax<qsizetype>(capacity, 16));
}

void TgmXMLStringBuilder::Append(QByteArrayView bytes)
{
    if (FLength + bytes.size() > FData.size())
        Grow(FLength + bytes.size());
    std::memcpy(FData.data() + FLength, bytes.data(), size_t(bytes.size()));
    FLength += bytes.size();
}

// The size of FData is the capacity and FLength the part in use: a full buffer of 16 bytes that
// needs 17 grows to max(32, 34) = 34.
void TgmXMLStringBuilder::Grow(qsizetype needed)
{
    // Doubling, at least to twice what is needed.
    FData.resize(qMax(FData.size() * 2, needed * 2));
}
