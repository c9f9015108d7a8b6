/*
 * Converts sizes, colours, opacity and picture data between the drawing records and the program,
 * and builds such records in memory. The builder appends to one buffer: BeginRecord writes a
 * header with length 0 and returns its offset, the content follows, and EndRecord with that offset
 * fills in the length. Records can nest, provided that each one is closed after all its content
 * has been added.
 */
#include "spreadsheet/formats/xls/XLSDrawing.h"

#include "spreadsheet/model/TableItems.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

// An item whose size is zero or negative counts with the default size, and the result is at least
// 1.
int gmXLSAnchorItemSize(TgmSpreadSheetTableItems& AItems, int AIndex)
{
    const int size = AItems.GetItemSize(AIndex);
    return size > 0 ? size : std::max(AItems.DefaultSize(), 1);
}

// Red is the low byte in the drawing and the high one of the three here: 0x00336699 becomes
// 0xFF996633. The top byte of AValue is ignored and the result is fully opaque.
TgmAlphaColor gmXLSDrawingColorToAlphaColor(quint32 AValue)
{
    const quint32 red = AValue & 0xFF;
    const quint32 green = (AValue >> 8) & 0xFF;
    const quint32 blue = (AValue >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// The reverse swap; the alpha is dropped and has to be stored separately through
// gmXLSAlphaToOpacity.
quint32 gmXLSAlphaColorToDrawingColor(TgmAlphaColor AColor)
{
    const quint32 red = (AColor >> 16) & 0xFF;
    const quint32 green = (AColor >> 8) & 0xFF;
    const quint32 blue = AColor & 0xFF;
    return red | (green << 8) | (blue << 16);
}

quint32 gmXLSAlphaToOpacity(quint8 AAlpha)
{
    return quint32(std::lround(double(AAlpha) * gmMSOOpaque / 255));
}

// Values above gmMSOOpaque are held at 255; without the limit the cast to 8 bits would wrap them
// to some lower alpha.
quint8 gmXLSOpacityToAlpha(quint32 AValue)
{
    return quint8(std::min<qint64>(std::lround(double(AValue) * 255 / gmMSOOpaque), 255));
}

// Goes by the leading bytes alone, testing the length before each access. A metafile without the
// placeable header gives xbkNone.
TgmXLSBlipKind gmXLSBlipKindOfData(const QByteArray& AData)
{
    const auto* d = reinterpret_cast<const uchar*>(AData.constData());
    const qsizetype n = AData.size();
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return xbkJPEG;
    if (n >= 8 && AData.startsWith("\x89PNG\r\n\x1a\n"))
        return xbkPNG;
    if (n >= 44 && qFromLittleEndian<quint32>(d) == 1 && AData.mid(40, 4) == " EMF")
        return xbkEMF;
    if (n >= 4 && qFromLittleEndian<quint32>(d) == 0x9AC6CDD7)
        return xbkWMF;
    if (n >= 4 && (AData.startsWith("II*") || AData.startsWith("MM\0*")))
        return xbkTIFF;
    if (n >= 2 && AData.startsWith("BM"))
        return xbkDIB;
    return xbkNone;
}

QByteArray gmXLSMakePlaceableWMF(const QByteArray& ARecords, qint64 AWidthEMU, qint64 AHeightEMU)
{
    // 914400 EMU to the inch, 1440 twips to the inch.
    constexpr qint64 emuPerTwip = 635;
    const auto clampTwips = [](qint64 AEMU) {
        return quint16(std::clamp<qint64>(AEMU / emuPerTwip, 1, 0x7FFF));
    };
    // The first two words form the key 0x9AC6CDD7 that gmXLSBlipKindOfData looks for. A picture of
    // 914400 by 457200 EMU gets the bounds 1440 and 720.
    quint16 words[11] = {0xCDD7, 0x9AC6, 0, 0, 0, clampTwips(AWidthEMU), clampTwips(AHeightEMU), 1440, 0, 0, 0};
    quint16 checksum = 0;
    // The checksum is the XOR of the ten words before it, so it must be taken after the bounds are
    // set; the bounds 1440 and 720 give 0x55C1.
    for (int i = 0; i < 10; ++i)
        checksum ^= words[i];
    words[10] = checksum;
    QByteArray result(22, '\0');
    for (int i = 0; i < 11; ++i)
        qToLittleEndian(words[i], result.data() + 2 * i);
    return result + ARecords;
}

// ---------------------------------------------------------------------------

int TgmMSODrawingBuilder::BeginRecord(quint16 AType, int AVersion, int AInstance)
{
    const int start = Size();
    Header(AType, AVersion, AInstance, 0);
    return start;
}

void TgmMSODrawingBuilder::EndRecord(int AStart, int AExtra)
{
    // The length leaves out the 8-byte header: a record begun at 100 with the buffer now at 120
    // gets 12. AExtra adds bytes that belong to the record but are not in this buffer.
    qToLittleEndian(quint32(Size() - AStart - 8 + AExtra), FData.data() + AStart + 4);
}

void TgmMSODrawingBuilder::Header(quint16 AType, int AVersion, int AInstance, quint32 ALength)
{
    // The version takes the low 4 bits and the instance the 12 above: version 15 with instance 1
    // gives 0x001F. Larger values are cut to fit.
    Word(quint16((AVersion & 0x0F) | ((AInstance & 0x0FFF) << 4)));
    Word(AType);
    DWord(ALength);
}

// The bytes are stored low first whatever the order of the machine, as in DWord.
void TgmMSODrawingBuilder::Word(quint16 AValue)
{
    char bytes[2];
    qToLittleEndian(AValue, bytes);
    FData.append(bytes, 2);
}

void TgmMSODrawingBuilder::DWord(quint32 AValue)
{
    char bytes[4];
    qToLittleEndian(AValue, bytes);
    FData.append(bytes, 4);
}
