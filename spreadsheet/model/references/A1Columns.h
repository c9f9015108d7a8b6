#pragma once
// The column letters of A1 references, read and written in one place for
// every kind of text: QString (QChar), UTF-16 (char16_t) and the bytes of
// XML attributes (char). Columns count in bijective base 26: A is column 0,
// Z 25, AA 26, XFD 16383, the sheet's last.
//
// The rules, the same for every caller:
// - letters are the ASCII ones, upper or lower case (a caller that takes
//   upper case only, as the reference parser's machine does, classifies the
//   characters before it hands them over);
// - a run of letters naming a column past the limit is refused as a whole;
//   the limit is the sheet's (A..XFD, 16,384 columns), XFE and beyond are
//   refused, and no run, however long, overflows;
// - "$" is the caller's: the reader starts at the first letter and stops at
//   the first character that is no letter, so "$B" and "B$3" are read by
//   skipping the "$" before handing the rest over.
// The writer writes any column from 0 to 2147483647 (FXSHRXX), so that a
// reference beyond the sheet still shows as text; nothing for a negative one.

#include "spreadsheet/model/base/Areas.h"

#include <QChar>
#include <QtGlobal>

#include <type_traits>

// The columns A..XFD.
constexpr int gmA1ColumnCount = gmSpreadSheetMaxColumnIndex + 1;

// The row digits of references are the ASCII ones only.
constexpr bool gmIsAsciiDigit(QChar AChar) { return AChar >= u'0' && AChar <= u'9'; }
// The columns of one to three letters, A..ZZZ: the reference parser reads
// these and leaves the sheet's limit to its callers.
constexpr int gmA1ThreeLetterColumnCount = 26 + 26 * 26 + 26 * 26 * 26;
// The most letters the writer writes (for column 2147483647).
constexpr int gmA1MaxColumnLetters = 7;

// The code of a character of any of the three kinds.
template <typename TChar>
constexpr char16_t gmA1CodeOf(TChar AChar)
{
    if constexpr (std::is_same_v<TChar, QChar>)
        return AChar.unicode();
    else if constexpr (std::is_same_v<TChar, char>)
        return char16_t(static_cast<unsigned char>(AChar));
    else
        return char16_t(AChar);
}

// 1 for A or a up to 26 for Z or z; 0 for anything else.
template <typename TChar>
constexpr int gmA1LetterValue(TChar AChar)
{
    // Clearing the case bit maps only a..z onto A..Z.
    const char16_t upper = char16_t(gmA1CodeOf(AChar) & ~0x20u);
    return upper >= u'A' && upper <= u'Z' ? upper - u'A' + 1 : 0;
}

// Adds one more letter (its value, 1..26) to the 1-based column number of
// the letters before it. False, leaving ANumber past the limit, when the
// letters now name a column past ALimit columns; ANumber never overflows as
// long as the caller stops at the first false.
constexpr bool gmA1AppendLetter(qint64& ANumber, int ALetterValue, int ALimit = gmA1ColumnCount)
{
    ANumber = ANumber * 26 + ALetterValue;
    return ANumber <= ALimit;
}

// A run of column letters read from the start of a text.
struct TgmA1ColumnRun
{
    // The letters in the run (0: the text does not start with a letter).
    qsizetype Letters = 0;
    // The 0-based column; -1 without letters or when the run is refused.
    int Column = -1;

    bool IsColumn() const { return Column >= 0; }
};

// Reads the letters at the start of the AText's ALength characters: the
// whole run, which is refused when it names a column past ALimit columns.
template <typename TChar>
constexpr TgmA1ColumnRun gmReadA1Column(const TChar* AText, qsizetype ALength, int ALimit = gmA1ColumnCount)
{
    TgmA1ColumnRun run;
    qint64 number = 0;
    bool inRange = true;
    for (; run.Letters < ALength; ++run.Letters) {
        const int value = gmA1LetterValue(AText[run.Letters]);
        if (value == 0)
            break;
        // Past the limit the number stays as it is and the run is only
        // measured.
        if (inRange)
            inRange = gmA1AppendLetter(number, value, ALimit);
    }
    if (run.Letters > 0 && inRange)
        run.Column = int(number - 1);
    return run;
}

// Writes the letters of AColumn at AOut (gmA1MaxColumnLetters at most) and
// answers the position after them; writes nothing for a negative column.
template <typename TChar>
constexpr TChar* gmWriteA1Column(TChar* AOut, int AColumn)
{
    if (AColumn < 0)
        return AOut;
    char16_t letters[gmA1MaxColumnLetters];
    int count = 0;
    // Unsigned: column 2147483647 is number 2147483648.
    for (quint32 n = quint32(AColumn) + 1; n > 0; n = (n - 1) / 26)
        letters[count++] = char16_t(u'A' + (n - 1) % 26);
    while (count > 0)
        *AOut++ = TChar(letters[--count]);
    return AOut;
}
