#include "spreadsheet/formulas/FormulaTextKey.h"

#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/references/A1Columns.h"

#include <algorithm>
#include <array>

namespace {

// The scan reads UTF-16 texts and, for the texts of a document reader,
// ASCII bytes: one code per character either way.
constexpr char16_t CodeOf(QChar AChar)
{
    return AChar.unicode();
}

constexpr char16_t CodeOf(char AChar)
{
    return char16_t(static_cast<unsigned char>(AChar));
}

bool IsWordCode(char16_t ACode)
{
    // Nearly every formula is ASCII: its characters are told by a table.
    static constexpr auto ascii = [] {
        std::array<bool, 128> table{};
        for (int c = 0; c < 128; ++c)
            table[size_t(c)] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                               c == '_' || c == '.' || c == '$' || c == '\\' || c == '?';
        return table;
    }();
    if (ACode < 128)
        return ascii[ACode];
    return QChar(ACode).isLetterOrNumber();
}

template <typename TChar>
bool IsWordChar(TChar AChar)
{
    return IsWordCode(CodeOf(AChar));
}

// One A1 word: a cell ("B$2"), a column ("$B") or a row ("2", "$2"), on
// the sheet; 0-based.
struct TA1Word
{
    bool HasColumn = false;
    bool HasRow = false;
    bool AbsoluteColumn = false;
    bool AbsoluteRow = false;
    int Column = 0;
    int Row = 0;
};

template <typename TChar>
bool ParseA1Word(const TChar* AWord, qsizetype ALength, TA1Word& AResult)
{
    qsizetype i = 0;
    bool dollar = i < ALength && CodeOf(AWord[i]) == u'$';
    if (dollar)
        ++i;
    const TgmA1ColumnRun column = gmReadA1Column(AWord + i, ALength - i);
    const qsizetype letters = column.Letters;
    if (letters > 0) {
        if (!column.IsColumn())
            return false;
        i += letters;
        AResult.HasColumn = true;
        AResult.AbsoluteColumn = dollar;
        AResult.Column = column.Column;
        dollar = i < ALength && CodeOf(AWord[i]) == u'$';
        if (dollar)
            ++i;
    }
    int digits = 0;
    qint64 row = 0;
    // The row digits of references are the ASCII ones only.
    while (i < ALength && CodeOf(AWord[i]) >= u'0' && CodeOf(AWord[i]) <= u'9' && digits < 8) {
        row = row * 10 + (CodeOf(AWord[i]) - u'0');
        ++digits;
        ++i;
    }
    if (i != ALength || (digits == 0 && (dollar && letters > 0)) || (digits == 0 && letters == 0))
        return false;
    if (digits > 0) {
        if (row < 1 || row > gmSpreadSheetMaxRowIndex + 1)
            return false;
        AResult.HasRow = true;
        AResult.AbsoluteRow = dollar;
        AResult.Row = int(row - 1);
    }
    return true;
}

// Writes the key straight into its string (a QString, or a QByteArray for
// ASCII bytes): a load keys every formula, and a call to append per
// character was a good part of the scan.
template <typename TString, typename TChar>
class TKeyWriter
{
public:
    explicit TKeyWriter(TString& AKey, qsizetype AExpected) : FKey(AKey)
    {
        // Emptied without giving its buffer back when no one shares it: a
        // load keys every formula with the same string. One that a table of
        // keys shares is left to the table, its text not copied.
        if (FKey.isDetached())
            FKey.resize(std::max(FKey.capacity(), AExpected));
        else
            FKey = TString(AExpected, Qt::Uninitialized);
        FData = FKey.data();
    }
    ~TKeyWriter() { FKey.truncate(FSize); }
    TKeyWriter(const TKeyWriter&) = delete;
    TKeyWriter& operator=(const TKeyWriter&) = delete;

    void Put(char16_t ACode)
    {
        Need(1);
        FData[FSize++] = TChar(ACode);
    }
    void Put(const TChar* AText, qsizetype ALength)
    {
        Need(ALength);
        std::copy(AText, AText + ALength, FData + FSize);
        FSize += ALength;
    }
    void PutNumber(int AValue)
    {
        char digits[12];
        int count = 0;
        unsigned value = AValue < 0 ? 0u - unsigned(AValue) : unsigned(AValue);
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value);
        Need(count + 1);
        if (AValue < 0)
            FData[FSize++] = TChar(u'-');
        while (count)
            FData[FSize++] = TChar(char16_t(digits[--count]));
    }

private:
    void Need(qsizetype ACount)
    {
        if (FSize + ACount <= FKey.size())
            return;
        FKey.resize(std::max(FKey.size() * 2, FSize + ACount));
        FData = FKey.data();
    }

    TString& FKey;
    TChar* FData = nullptr;
    qsizetype FSize = 0;
};

// The word's coordinates as seen from the cell: \x01, then c/C and the
// column offset (relative) or index (absolute), r/R and the row's.
template <typename TWriter>
void AppendRelative(TWriter& AKey, const TA1Word& AWord, int ARow, int AColumn)
{
    AKey.Put(u'\x01');
    if (AWord.HasColumn) {
        AKey.Put(AWord.AbsoluteColumn ? u'C' : u'c');
        AKey.PutNumber(AWord.AbsoluteColumn ? AWord.Column : AWord.Column - AColumn);
    }
    if (AWord.HasRow) {
        AKey.Put(AWord.AbsoluteRow ? u'R' : u'r');
        AKey.PutNumber(AWord.AbsoluteRow ? AWord.Row : AWord.Row - ARow);
    }
}

template <typename TChar>
qsizetype WordEnd(const TChar* AText, qsizetype ALength, qsizetype AStart)
{
    qsizetype end = AStart;
    while (end < ALength && IsWordChar(AText[end]))
        ++end;
    return end;
}

// The scan of both forms: AText holds ALength characters of TChar (ASCII
// alone when TChar is char).
template <typename TString, typename TChar>
bool TextKey(const TChar* AText, qsizetype ALength, int ARow, int AColumn, TString& AKey, std::vector<int>& AEnds)
{
    AEnds.clear();
    TKeyWriter<TString, TChar> key(AKey, ALength + 32);
    const qsizetype length = ALength;
    qsizetype i = 0;
    while (i < length) {
        const char16_t c = CodeOf(AText[i]);
        if (c == u'"' || c == u'\'') {
            // A text or a quoted sheet name, as written (a doubled quote
            // stays inside).
            qsizetype end = i + 1;
            while (end < length) {
                const char16_t inside = CodeOf(AText[end]);
                if (inside == c) {
                    if (end + 1 < length && CodeOf(AText[end + 1]) == c) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            key.Put(AText + i, end - i);
            i = end;
            continue;
        }
        if (c == u'[')
            return false;
        if (!IsWordCode(c)) {
            key.Put(c);
            ++i;
            continue;
        }
        const qsizetype end = WordEnd(AText, length, i);
        const char16_t next = end < length ? CodeOf(AText[end]) : 0;
        // A function's or a sheet's name.
        if (next == u'(' || next == u'!') {
            key.Put(AText + i, end - i);
            i = end;
            continue;
        }
        TA1Word first;
        const bool isA1 = ParseA1Word(AText + i, end - i, first);
        if (next == u':' && end + 1 < length && IsWordChar(AText[end + 1])) {
            const qsizetype end2 = WordEnd(AText, length, end + 1);
            const char16_t after = end2 < length ? CodeOf(AText[end2]) : 0;
            if (after == u'!') {
                // The first and last sheet of a span.
                key.Put(AText + i, end2 - i);
                i = end2;
                continue;
            }
            TA1Word second;
            if (isA1 && after != u'(' && ParseA1Word(AText + end + 1, end2 - end - 1, second) &&
                first.HasColumn == second.HasColumn && first.HasRow == second.HasRow) {
                // An area, whole columns or whole rows.
                AppendRelative(key, first, ARow, AColumn);
                key.Put(u':');
                AppendRelative(key, second, ARow, AColumn);
                AEnds.push_back(int(end2));
                i = end2;
                continue;
            }
        }
        if (isA1 && first.HasColumn && first.HasRow) {
            AppendRelative(key, first, ARow, AColumn);
            AEnds.push_back(int(end));
        } else {
            key.Put(AText + i, end - i);
        }
        i = end;
    }
    return true;
}

} // namespace

bool gmSpreadSheetFormulaTextKey(QStringView AText, int ARow, int AColumn, QString& AKey, std::vector<int>& AEnds)
{
    return TextKey(AText.data(), AText.size(), ARow, AColumn, AKey, AEnds);
}

bool gmSpreadSheetFormulaTextKey(QByteArrayView AText, int ARow, int AColumn, QByteArray& AKey,
                                 std::vector<int>& AEnds)
{
    // Any other byte anywhere, a word's letter too, gives no key.
    if (std::any_of(AText.begin(), AText.end(), [](char AChar) { return quint8(AChar) >= 0x80; })) {
        AEnds.clear();
        return false;
    }
    return TextKey(AText.data(), AText.size(), ARow, AColumn, AKey, AEnds);
}

bool gmSpreadSheetReferencesEndAt(TgmSpreadSheetFormulaToken* AChain, const std::vector<int>& AEnds)
{
    std::vector<int> ends;
    ends.reserve(AEnds.size());
    gmSpreadSheetForEachToken(AChain, [&ends](TgmSpreadSheetFormulaToken* AToken) {
        if (dynamic_cast<TgmSpreadSheetFormulaReferenceToken*>(AToken))
            ends.push_back(AToken->SourceFinish());
        return true;
    });
    std::sort(ends.begin(), ends.end());
    return ends == AEnds;
}
