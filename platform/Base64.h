#pragma once
// Base64 after RFC 4648 (alphabet A-Z, a-z, 0-9, "+", "/", padding "="):
// whole arrays to text and back, and a streaming encoder whose output goes
// where a descendant sends it. Output never holds line breaks; the decoder
// skips tab, line feed, carriage return and space anywhere.

#include "platform/Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct TuiResourceString;

// Malformed Base64 text.
GM_DECLARE_EXCEPTION(EgmBase64FormatException, EgmException);
// A character outside the alphabet, or an empty text (the run time's argument error).
GM_DECLARE_EXCEPTION(EgmBase64ArgumentException, EgmException);

extern const TuiResourceString sgmBase64BadChar;
extern const TuiResourceString sgmBase64BadLength;

// The text of the whole array, padded; an empty array raises EgmException "inArray".
QString gmBase64BytesToString(QByteArrayView bytes);
// The decoded bytes. An empty text raises EgmBase64ArgumentException "s", a
// character outside the alphabet EgmBase64ArgumentException, misplaced
// padding EgmBase64FormatException "Bad Base64 char" and an incomplete last
// group "Bad Base64 char array length".
QByteArray gmBase64StringToBytes(QStringView text);

class TgmBase64Encoder
{
public:
    TgmBase64Encoder() = default;
    virtual ~TgmBase64Encoder() = default;

    // Encodes count bytes of the buffer from index. A null buffer raises
    // EgmException "buffer"; a negative index EuiArgumentOutOfRange "index";
    // a negative count or a range past the end EuiArgumentOutOfRange "count".
    void Encode(QByteArrayView buffer, qsizetype index, qsizetype count);
    // Writes the padded last group of the bytes left over; nothing without any.
    void Flush();

protected:
    // Receives the encoded characters, at most 76 at a time.
    virtual void WriteChars(const char16_t* chars, qsizetype index, qsizetype count) = 0;

private:
    char16_t FCharsLine[76];
    unsigned char FLeftOverBytes[3];
    int FLeftOverBytesCount = 0;
};
