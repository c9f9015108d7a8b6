#pragma once
// The value of one hexadecimal digit, read in one place for every kind of
// character that text comes in: char (bytes of UTF-8 or Latin-1), char16_t
// (UTF-16) and QChar. Only the ASCII digits and letters count.

#include <QChar>

#include <type_traits>

// 0..15 for 0-9, a-f and A-F; -1 for any other character.
template <typename TChar>
constexpr int uiHexDigitValue(TChar AChar)
{
    char16_t c = 0;
    if constexpr (std::is_same_v<TChar, QChar>)
        c = AChar.unicode();
    else if constexpr (std::is_same_v<TChar, char>)
        c = char16_t(static_cast<unsigned char>(AChar));
    else
        c = char16_t(AChar);
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
