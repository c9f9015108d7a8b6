#pragma once
// Windows single-byte code pages 1250 to 1258. Qt 6.4 has no converters for
// them, yet files name them (an XML declaration with "windows-1251", ZIP
// entry names written by Windows tools), so the program carries its own
// tables. Where the program means "the ANSI code page" it is 1251, the
// Russian system's; code page 0 stands for it, as on Windows.
//
// Left out on purpose: double-byte code pages (932, 936, 949, 950) and the
// OEM pages; nothing the program reads names them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The code page meant by "the system code page".
constexpr int uiAnsiCodePage = 1251;

// True for 1250 to 1258 and for 0 (the ANSI code page).
bool uiIsCodePageSupported(int codePage);

// Decodes bytes of a supported code page. Bytes that the code page leaves
// undefined map to the code point of the same number, as Windows does.
// An unsupported code page decodes as Latin-1.
QString uiCodePageToUnicode(int codePage, QByteArrayView bytes);

// The same, straight to UTF-8 bytes.
QByteArray uiCodePageToUtf8(int codePage, QByteArrayView bytes);

// Encodes text into a supported code page; characters the page cannot hold
// become the replacement byte, and set *lost when it is given. An
// unsupported code page encodes as Latin-1.
QByteArray uiUnicodeToCodePage(int codePage, QStringView text, char replacement = '?', bool* lost = nullptr);
