#pragma once
// Character classes of the streaming XML writer: one byte of bits for every
// UTF-16 code unit, built once. The letter, digit, combining-character and
// extender ranges are those of the XML 1.0 recommendation (Appendix B).

#include <QtGlobal>

enum TgmXmlCharClass : quint8 {
    xccWhitespace = 1,     // tab, line feed, carriage return, space
    xccLetter = 2,         // BaseChar and Ideographic
    xccNCStartName = 4,    // letters and "_"
    xccNCName = 8,         // name characters (no ":")
    xccCharData = 16,      // characters XML allows
    xccNCNameSC = 32,      // the same ranges as xccNCName
    xccText = 64,          // character data but tab, LF, CR, "&", "<", "]"
    xccAttrValue = 128,    // character data but tab, LF, CR, quotes, "&", "<", ">"
};

// The table of 65,536 entries.
const quint8* gmXmlCharProperties();

inline bool gmXmlHasClass(char16_t c, quint8 mask)
{
    return (gmXmlCharProperties()[c] & mask) != 0;
}

inline bool gmXmlIsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

inline bool gmXmlIsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
