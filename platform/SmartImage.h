#pragma once
// A picture as documents keep it: the encoded bytes as they were loaded
// (PNG, JPEG, BMP, GIF or SVG), decoded on first use. Two pictures are equal
// when their bytes are; the hash code is taken from the bytes too, so equal
// pictures can be interned.
//
// Left out on purpose: editing and re-encoding; a picture is stored as it
// came.

#include <QByteArray>
#include <QImage>
#include <QSize>

class QIODevice;

class TgmSmartImage
{
public:
    bool Empty() const { return FData.isEmpty(); }
    void Clear();
    void Assign(const TgmSmartImage& ASource) { *this = ASource; }

    // Takes the bytes when they decode as a picture; otherwise the picture
    // is cleared and False answered.
    bool LoadFromData(const QByteArray& AData);
    // Keeps the bytes whether or not Qt can decode them (EMF and WMF have no
    // reader here: such a picture is stored and written back as it came,
    // and Image() is null).
    void LoadFromRawData(const QByteArray& AData);
    // The bytes are there but cannot be shown.
    bool IsUndecodable() const { return !Empty() && Image().isNull(); }
    // The rest of the device, as LoadFromData.
    bool LoadFromStream(QIODevice& AStream);
    // A picture made in memory, kept as PNG; a null image clears.
    void LoadFromImage(const QImage& AImage);

    const QByteArray& Data() const { return FData; }
    // The decoded picture (null when empty).
    const QImage& Image() const;
    // The picture's size in pixels. Read from the file's header while the
    // picture is not decoded yet: a dialog that only shows the size of a
    // camera picture must not pay for decoding tens of megapixels.
    QSize Size() const;
    // The picture drawn to fit within AMaxSize (keeping its aspect, never
    // enlarged), decoded at that scale where the codec can; a null image
    // when empty or undecodable. The cached full picture is used when it is
    // decoded already.
    QImage Preview(const QSize& AMaxSize) const;

    // Bob Jenkins' lookup3 hash of the bytes.
    quint32 HashCode() const;
    bool IsEqual(const TgmSmartImage& AOther) const { return FData == AOther.FData; }

private:
    QByteArray FData;
    mutable QImage FImage;
    mutable bool FDecoded = false;
};
