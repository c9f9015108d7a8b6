#include "platform/HexDigit.h"

#include <gtest/gtest.h>

TEST(HexDigit, AsciiDigitsAndLettersOnlyInEveryKindOfCharacter)
{
    const struct
    {
        char16_t Char;
        int Value;
    } cases[] = {
        {u'0', 0},  {u'9', 9},   {u'a', 10}, {u'f', 15}, {u'A', 10}, {u'F', 15},
        // The neighbours of each range.
        {u'/', -1}, {u':', -1},  {u'`', -1}, {u'g', -1}, {u'@', -1}, {u'G', -1},
        // Latin-1 and wide characters whose low byte is a digit or letter.
        {u'\u00B0', -1}, {u'\u0130', -1}, {u'\uFF10', -1}, {u'\u0141', -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uiHexDigitValue(c.Char), c.Value) << int(c.Char);
        EXPECT_EQ(uiHexDigitValue(QChar(c.Char)), c.Value) << int(c.Char);
        // A byte above 0x7F as a char, whether char is signed or not.
        if (c.Char <= 0xFF) {
            EXPECT_EQ(uiHexDigitValue(char(c.Char)), c.Value) << int(c.Char);
        }
    }
}
