#include "spreadsheet/formulas/FormulaTextKey.h"

#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/references/A1Columns.h"

#include <algorithm>
#include <array>

namespace {

bool IsWordChar(QChar AChar)
{
    // Nearly every formula is ASCII: its characters are told by a table.
    static constexpr auto ascii = [] {
        std::array<bool, 128> table{};
        for (int c = 0; c < 128; ++c)
            table[size_t(c)] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                               c == '_' || c == '.' || c == '$' || c == '\\' || c == '?';
        return table;
    }();
    if (AChar.unicode() < 128)
        return ascii[AChar.unicode()];
    return AChar.isLetterOrNumber();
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

bool ParseA1Word(QStringView AWord, TA1Word& AResult)
{
    const qsizetype length = AWord.size();
    qsizetype i = 0;
    bool dollar = i < length && AWord[i] == u'$';
    if (dollar)
        ++i;
    const TgmA1ColumnRun column = gmReadA1Column(AWord.data() + i, length - i);
    const qsizetype letters = column.Letters;
    if (letters > 0) {
        if (!column.IsColumn())
            return false;
        i += letters;
        AResult.HasColumn = true;
        AResult.AbsoluteColumn = dollar;
        AResult.Column = column.Column;
        dollar = i < length && AWord[i] == u'$';
        if (dollar)
            ++i;
    }
    int digits = 0;
    qint64 row = 0;
    while (i < length && gmIsAsciiDigit(AWord[i]) && digits < 8) {
        row = row * 10 + (AWord[i].unicode() - u'0');
        ++digits;
        ++i;
    }
    if (i != length || (digits == 0 && (dollar && letters > 0)) || (digits == 0 && letters == 0))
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

// Writes the key straight into its string: a load keys every formula, and
// a call to QString::append per character was a good part of the scan.
class TKeyWriter
{
public:
    explicit TKeyWriter(QString& AKey, qsizetype AExpected) : FKey(AKey)
    {
        // Emptied without giving its buffer back when no one shares it: a
        // load keys every formula with the same string. One that a table of
        // keys shares is left to the table, its text not copied.
        if (FKey.isDetached())
            FKey.resize(std::max(FKey.capacity(), AExpected));
        else
            FKey = QString(AExpected, Qt::Uninitialized);
        FData = FKey.data();
    }
    ~TKeyWriter() { FKey.truncate(FSize); }
    TKeyWriter(const TKeyWriter&) = delete;
    TKeyWriter& operator=(const TKeyWriter&) = delete;

    void Put(QChar AChar)
    {
        Need(1);
        FData[FSize++] = AChar;
    }
    void Put(QStringView AText)
    {
        Need(AText.size());
        std::copy(AText.begin(), AText.end(), FData + FSize);
        FSize += AText.size();
    }
    void PutNumber(int AValue)
    {
        char16_t digits[12];
        int count = 0;
        unsigned value = AValue < 0 ? 0u - unsigned(AValue) : unsigned(AValue);
        do {
            digits[count++] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value);
        Need(count + 1);
        if (AValue < 0)
            FData[FSize++] = u'-';
        while (count)
            FData[FSize++] = QChar(digits[--count]);
    }

private:
    void Need(qsizetype ACount)
    {
        if (FSize + ACount <= FKey.size())
            return;
        FKey.resize(std::max(FKey.size() * 2, FSize + ACount));
        FData = FKey.data();
    }

    QString& FKey;
    QChar* FData = nullptr;
    qsizetype FSize = 0;
};

// The word's coordinates as seen from the cell: \x01, then c/C and the
// column offset (relative) or index (absolute), r/R and the row's.
void AppendRelative(TKeyWriter& AKey, const TA1Word& AWord, int ARow, int AColumn)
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

qsizetype WordEnd(QStringView AText, qsizetype AStart)
{
    qsizetype end = AStart;
    while (end < AText.size() && IsWordChar(AText[end]))
        ++end;
    return end;
}

} // namespace

bool gmSpreadSheetFormulaTextKey(QStringView AText, int ARow, int AColumn, QString& AKey, std::vector<int>& AEnds)
{
    AEnds.clear();
    TKeyWriter key(AKey, AText.size() + 32);
    const qsizetype length = AText.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = AText[i];
        if (c == u'"' || c == u'\'') {
            // A text or a quoted sheet name, as written (a doubled quote
            // stays inside).
            qsizetype end = i + 1;
            while (end < length) {
                if (AText[end] == c) {
                    if (end + 1 < length && AText[end + 1] == c) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            key.Put(AText.sliced(i, end - i));
            i = end;
            continue;
        }
        if (c == u'[')
            return false;
        if (!IsWordChar(c)) {
            key.Put(c);
            ++i;
            continue;
        }
        const qsizetype end = WordEnd(AText, i);
        const QChar next = end < length ? AText[end] : QChar();
        // A function's or a sheet's name.
        if (next == u'(' || next == u'!') {
            key.Put(AText.sliced(i, end - i));
            i = end;
            continue;
        }
        TA1Word first;
        const bool isA1 = ParseA1Word(AText.sliced(i, end - i), first);
        if (next == u':' && end + 1 < length && IsWordChar(AText[end + 1])) {
            const qsizetype end2 = WordEnd(AText, end + 1);
            const QChar after = end2 < length ? AText[end2] : QChar();
            if (after == u'!') {
                // The first and last sheet of a span.
                key.Put(AText.sliced(i, end2 - i));
                i = end2;
                continue;
            }
            TA1Word second;
            if (isA1 && after != u'(' && ParseA1Word(AText.sliced(end + 1, end2 - end - 1), second) &&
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
            key.Put(AText.sliced(i, end - i));
        }
        i = end;
    }
    return true;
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
