/*
 * Does the bookkeeping that deflating devices share: each write is counted and added to the CRC
 * before the subclass compresses it.
 */
#include "spreadsheet/formats/zip/DeflatingDevice.h"

#include "platform/Crc32.h"
#include "platform/Localizer.h"

GM_RESOURCESTRING(sgmDeflatingDeviceWriteOnly, "The compressed stream cannot be read.",
                  "Сжатый поток недоступен для чтения.");
GM_RESOURCESTRING(sgmDeflatingDeviceFinished, "The compressed stream is already complete.",
                  "Сжатый поток уже завершен.");

TgmDeflatingDevice::TgmDeflatingDevice() : FCRC32(uiCrc32Initial)
{
    open(QIODevice::WriteOnly);
}

TgmDeflatingDevice::~TgmDeflatingDevice() = default;

qint64 TgmDeflatingDevice::readData(char*, qint64)
{
    setErrorString(sgmDeflatingDeviceWriteOnly.Text());
    return -1;
}

bool TgmDeflatingDevice::CountWritten(const char* data, qint64 size)
{
    // Checked before anything is counted, so a refused write leaves the final CRC and size as they
    // were.
    if (FFlushed) {
        setErrorString(sgmDeflatingDeviceFinished.Text());
        return false;
    }
    if (FKeepsCRC32)
        FCRC32 = uiCrc32Update(FCRC32, data, size);
    FUncompressedSize += size;
    return true;
}

qint64 TgmDeflatingDevice::writeData(const char* data, qint64 size)
{
    if (!CountWritten(data, size))
        return -1;
    return Compress(data, size) ? size : -1;
}

void TgmDeflatingDevice::Flush()
{
    if (FFlushed)
        return;
    FinishCompression();
    // A subclass that took over the CRC has already set the finished value in FinishCompression.
    if (FKeepsCRC32)
        FCRC32 = uiCrc32Final(FCRC32);
    // Set last: if FinishCompression throws, the device does not count as flushed.
    FFlushed = true;
}
