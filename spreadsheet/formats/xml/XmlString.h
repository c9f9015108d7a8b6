#pragma once
// TgmXMLString: the 8-bit string of the XML layer, holding UTF-8 (or, before
// conversion, bytes of a document's declared code page).
//
// A string either owns a reference-counted block of bytes or borrows bytes it
// does not own. The parser hands out borrowed strings that point straight into
// the document's input buffer, so reading a large part costs no allocation per
// name, value or text; the document keeps that buffer for as long as its nodes
// live. Copying a borrowed string makes an owning copy, so a string taken out
// of a document stays valid after the document is gone; moving keeps the
// borrowed state. Owning copies share one block.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <atomic>

class TgmXMLString
{
public:
    TgmXMLString() noexcept = default;
    TgmXMLString(const char* text) : TgmXMLString(QByteArrayView(text)) {}
    explicit TgmXMLString(QByteArrayView bytes);
    explicit TgmXMLString(const QByteArray& bytes) : TgmXMLString(QByteArrayView(bytes)) {}
    TgmXMLString(const TgmXMLString& other);
    TgmXMLString(TgmXMLString&& other) noexcept : FData(other.FData), FSize(other.FSize)
    {
        other.FData = "";
        other.FSize = 0;
    }
    ~TgmXMLString()
    {
        if (IsOwned())
            ReleaseBlock();
    }
    TgmXMLString& operator=(const TgmXMLString& other);
    TgmXMLString& operator=(TgmXMLString&& other) noexcept
    {
        if (this != &other) {
            if (IsOwned())
                ReleaseBlock();
            FData = other.FData;
            FSize = other.FSize;
            other.FData = "";
            other.FSize = 0;
        }
        return *this;
    }

    // UTF-8 of a wide string.
    static TgmXMLString FromString(QStringView text);
    // A string over bytes it does not own; they must outlive it and its moves.
    static TgmXMLString Borrow(const char* data, qsizetype size) noexcept
    {
        TgmXMLString s;
        if (size > 0) {
            s.FData = data;
            s.FSize = quint64(size);
        }
        return s;
    }
    // An owning string of the given size whose bytes the caller fills in
    // through MutableData before sharing it.
    static TgmXMLString Allocate(qsizetype size);

    const char* Data() const noexcept { return FData; }
    // Writable bytes of a string made by Allocate (not yet shared).
    char* MutableData() noexcept { return const_cast<char*>(FData); }
    qsizetype Size() const noexcept { return qsizetype(FSize & kSizeMask); }
    bool IsEmpty() const noexcept { return Size() == 0; }
    bool IsBorrowed() const noexcept { return Size() != 0 && !(FSize & kOwnedBit); }
    char operator[](qsizetype i) const { return FData[i]; }

    QByteArrayView View() const noexcept { return QByteArrayView(FData, Size()); }
    operator QByteArrayView() const noexcept { return View(); }
    QByteArray ToByteArray() const { return QByteArray(FData, Size()); }
    // The text decoded from UTF-8.
    QString ToString() const { return QString::fromUtf8(FData, Size()); }

    // Equality of the bytes ignoring the case of ASCII letters.
    bool SameText(QByteArrayView other) const noexcept;
    // Shortens the string to its first bytes (no reallocation).
    void Truncate(qsizetype size) noexcept;

    friend bool operator==(const TgmXMLString& a, const TgmXMLString& b) noexcept { return a.View() == b.View(); }
    friend bool operator==(const TgmXMLString& a, QByteArrayView b) noexcept { return a.View() == b; }
    friend bool operator==(const TgmXMLString& a, const char* b) noexcept { return a.View() == QByteArrayView(b); }

private:
    struct THeader
    {
        std::atomic<int> Refs;
        int Reserved;
    };
    static constexpr quint64 kOwnedBit = quint64(1) << 63;
    static constexpr quint64 kSizeMask = kOwnedBit - 1;

    THeader* Header() const noexcept { return reinterpret_cast<THeader*>(const_cast<char*>(FData) - sizeof(THeader)); }
    bool IsOwned() const noexcept { return (FSize & kOwnedBit) != 0; }
    void Release() noexcept;
    // Drops this string's reference to its block (owned strings only).
    void ReleaseBlock() noexcept;
    void CopyFrom(const TgmXMLString& other);

    const char* FData = "";
    quint64 FSize = 0;
};

// ASCII case-insensitive equality of two byte strings.
bool gmXMLSameText(QByteArrayView a, QByteArrayView b) noexcept;

// A growable byte buffer for building escaped text.
class TgmXMLStringBuilder
{
public:
    explicit TgmXMLStringBuilder(qsizetype capacity = 0);
    void Append(char c)
    {
        if (FLength == FData.size())
            Grow(FLength + 1);
        FData.data()[FLength++] = c;
    }
    void Append(QByteArrayView bytes);
    qsizetype Length() const { return FLength; }
    TgmXMLString ToString() const { return TgmXMLString(QByteArrayView(FData.constData(), FLength)); }

private:
    void Grow(qsizetype needed);
    QByteArray FData;
    qsizetype FLength = 0;
};
