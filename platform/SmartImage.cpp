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
        FDecoded = true;
    }
    return FImage;
}

quint32 TgmSmartImage::HashCode() const
{
    return uiHashLittle(FData.constData(), std::size_t(FData.size()), 0);
}
