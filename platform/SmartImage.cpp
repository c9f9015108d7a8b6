/*
 * Keeps a picture's encoded bytes with a decoded image cached beside them, and answers size and
 * preview from the cache when it is filled. Loading starts with Clear(), and FDecoded means that
 * FImage is the outcome of decoding FData, even a null one. Raw data is left undecoded until
 * Image() is first called.
 */
#include "platform/SmartImage.h"

#include "platform/HashLittle.h"

#include <QBuffer>
#include <QImageReader>
#include <QIODevice>

void TgmSmartImage::Clear()
{
    FData.clear();
    FImage = QImage();
    FDecoded = false;
}

bool TgmSmartImage::LoadFromData(const QByteArray& AData)
{
    Clear();
    QBuffer buffer;
    buffer.setData(AData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    // Stored only after decoding worked, so a failure leaves the picture empty.
    FData = AData;
    FImage = std::move(image);
    FDecoded = true;
    return true;
}

void TgmSmartImage::LoadFromRawData(const QByteArray& AData)
{
    Clear();
    FData = AData;
}

bool TgmSmartImage::LoadFromStream(QIODevice& AStream)
{
    return LoadFromData(AStream.readAll());
}

void TgmSmartImage::LoadFromImage(const QImage& AImage)
{
    Clear();
    if (AImage.isNull())
        return;
    QBuffer buffer(&FData);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    FImage = AImage;
    FDecoded = true;
}

const QImage& TgmSmartImage::Image() const
{
    if (!FDecoded) {
        FImage = QImage::fromData(FData);
        // Set after a failed decode too, so undecodable bytes are tried only once.
        FDecoded = true;
    }
    return FImage;
}

QSize TgmSmartImage::Size() const
{
    if (FDecoded || FData.isEmpty())
        return FImage.size();
    QBuffer buffer;
    buffer.setData(FData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Image() decodes with the reader's defaults; turning by 90 degrees
    // swaps the sides the header gives.
    QSize size = reader.size();
    if (size.isValid() && reader.autoTransform() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    // Without a usable size in the header the picture is decoded in full.
    return size.isValid() ? size : Image().size();
}

QImage TgmSmartImage::Preview(const QSize& AMaxSize) const
{
    if (FData.isEmpty() || AMaxSize.isEmpty())
        return QImage();
    const QSize full = Size();
    if (full.isEmpty())
        return QImage();
    // A very flat picture could scale to a zero side: 4000 x 10 within 100 x 100 gives 100 x 0,
    // which expandedTo() makes 100 x 1.
    const QSize target = full.width() <= AMaxSize.width() && full.height() <= AMaxSize.height()
                             ? full
                             : full.scaled(AMaxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (FDecoded)
        return target == full ? FImage : FImage.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QBuffer buffer;
    buffer.setData(FData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader scales before it turns the picture, while target has the sides already swapped;
    // quarter-turned pictures are therefore decoded in full and scaled below.
    if (!reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) || !reader.autoTransform())
        reader.setScaledSize(target);
    QImage result = reader.read();
    if (!result.isNull() && result.size() != target)
        result = result.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return result;
}

quint32 TgmSmartImage::HashCode() const
{
    return uiHashLittle(FData.constData(), std::size_t(FData.size()), 0);
}
