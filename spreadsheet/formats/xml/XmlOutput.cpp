/*
 * Gathers small writes in a heap buffer and passes them to the device in blocks; Flush must be the
 * last call, since destruction only frees the buffer.
 */
#include "spreadsheet/formats/xml/XmlOutput.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/xml/XmlHelper.h"

#include <cstring>

GM_RESOURCESTRING(sgmXMLStreamWriteError, "Stream write error", "Ошибка записи в поток");

TgmXMLOutput::TgmXMLOutput(QIODevice& device) : FDevice(device), FBuffer(new char[kCapacity])
{
}

TgmXMLOutput::~TgmXMLOutput()
{
    delete[] FBuffer;
}

void TgmXMLOutput::Append(QByteArrayView bytes)
{
    if (bytes.size() > kCapacity - FLength) {
        Flush();
        // A piece larger than the whole buffer goes straight to the device, after the flush above
        // so that the bytes keep their order.
        if (bytes.size() > kCapacity) {
            if (FDevice.write(bytes.data(), bytes.size()) != bytes.size())
                throw EgmXMLFileError(sgmXMLStreamWriteError.Text());
            return;
        }
    }
    std::memcpy(FBuffer + FLength, bytes.data(), size_t(bytes.size()));
    FLength += bytes.size();
}

void TgmXMLOutput::AppendRepeated(char c, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        Append(c);
}

void TgmXMLOutput::Flush()
{
    if (FLength == 0)
        return;
    const qsizetype n = FLength;
    // Reset before the write, so that after a failed one a later Flush does not send the same
    // bytes again.
    FLength = 0;
    if (FDevice.write(FBuffer, n) != n)
        throw EgmXMLFileError(sgmXMLStreamWriteError.Text());
}
