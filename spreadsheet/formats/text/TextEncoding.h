#pragma once
// The encodings of the text formats: a Windows code page (the ANSI code
// page, 1251, unless one is named), UTF-8 and UTF-16 in either byte order.
// Each knows its byte order mark (its preamble), and the readers pick the
// encoding of a file from the mark it starts with.
//
// A value type: settings copy it freely.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

enum TgmSpreadSheetTextEncodingKind : quint8 { tekCodePage, tekUTF8, tekUTF16LE, tekUTF16BE };

class TgmSpreadSheetTextEncoding
{
public:
    // The ANSI code page.
    TgmSpreadSheetTextEncoding() = default;
    static TgmSpreadSheetTextEncoding Ansi();
    // A single-byte Windows code page (1250 to 1258).
    static TgmSpreadSheetTextEncoding CodePage(int ACodePage);
    static TgmSpreadSheetTextEncoding UTF8() { return TgmSpreadSheetTextEncoding(tekUTF8, 0); }
    static TgmSpreadSheetTextEncoding UTF16LE() { return TgmSpreadSheetTextEncoding(tekUTF16LE, 0); }
    static TgmSpreadSheetTextEncoding UTF16BE() { return TgmSpreadSheetTextEncoding(tekUTF16BE, 0); }

    TgmSpreadSheetTextEncodingKind Kind() const { return FKind; }
    // The code page of tekCodePage, 0 for the others.
    int CodePageNumber() const { return FCodePage; }

    // The byte order mark; empty for a code page.
    QByteArray Preamble() const;
    // Appends the encoded text to AOutput. A character a code page cannot
    // hold becomes "?" and sets *ALost when it is given.
    void Encode(QStringView AText, QByteArray& AOutput, bool* ALost = nullptr) const;
    // Bytes that are not valid in the encoding become U+FFFD (UTF-8) or
    // their code page's character; a UTF-16 text with an odd byte count
    // loses the last byte.
    QString Decode(QByteArrayView ABytes) const;

    // The length of the byte order mark ABytes starts with (UTF-8, UTF-16LE
    // or UTF-16BE), setting AEncoding to its encoding; 0 when there is none
    // and AEncoding is left alone.
    static int DetectPreamble(QByteArrayView ABytes, TgmSpreadSheetTextEncoding& AEncoding);
    // True when ABytes are well-formed UTF-8 (no overlong forms, surrogates
    // or code points past U+10FFFF, no sequence cut short) holding at least
    // one multi-byte sequence: text in a code page almost never reads so,
    // while plain ASCII reads the same either way.
    static bool IsMultiByteUTF8(QByteArrayView ABytes);

    bool operator==(const TgmSpreadSheetTextEncoding& AOther) const = default;

private:
    TgmSpreadSheetTextEncoding(TgmSpreadSheetTextEncodingKind AKind, int ACodePage) : FKind(AKind), FCodePage(ACodePage) {}

    TgmSpreadSheetTextEncodingKind FKind = tekCodePage;
    int FCodePage = 1251;
};
