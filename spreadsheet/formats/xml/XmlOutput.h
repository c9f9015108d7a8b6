#pragma once
// TgmXMLOutput: a byte buffer in front of a QIODevice for the node writer,
// so that the many small pieces of a document reach the device in large
// writes. Raises EgmXMLFileError when the device refuses bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

class TgmXMLOutput
{
public:
    explicit TgmXMLOutput(QIODevice& device);
    ~TgmXMLOutput();
    TgmXMLOutput(const TgmXMLOutput&) = delete;
    TgmXMLOutput& operator=(const TgmXMLOutput&) = delete;

    void Append(char c)
    {
        if (FLength == kCapacity)
            Flush();
        FBuffer[FLength++] = c;
    }
    void Append(QByteArrayView bytes);
    void AppendRepeated(char c, qsizetype count);
    // Hands the buffered bytes to the device.
    void Flush();

private:
    static constexpr qsizetype kCapacity = 64 * 1024;
    QIODevice& FDevice;
    char* FBuffer;
    qsizetype FLength = 0;
};
