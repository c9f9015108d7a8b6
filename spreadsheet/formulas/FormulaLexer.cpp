/*
 * Keeps the lexemes of one operand as a stack and matches operators and error literals against a
 * table of known texts. Add orders the table by length and Find walks it backwards, so the longest
 * text wins. Each change of the table rebuilds a set of first characters, which Find relies on to
 * give up early.
 */
#include "spreadsheet/formulas/FormulaLexer.h"

#include <algorithm>
#include <stdexcept>

TgmSpreadSheetFormulaParserToken TgmSpreadSheetFormulaParserTokenList::Pop()
{
    if (FItems.isEmpty())
        throw std::out_of_range("The lexeme stack is empty");
    // Copied first, because removeLast destroys the element the reference points to.
    const TgmSpreadSheetFormulaParserToken token = FItems.back();
    FItems.removeLast();
    return token;
}

void TgmSpreadSheetFormulaParserIdentList::Add(const QString& AText, int AId)
{
    if (Contains(AText))
        return;
    // Before the first entry of equal or greater length.
    const auto at = std::lower_bound(FData.begin(), FData.end(), AText.size(),
                                     [](const std::pair<QString, int>& AEntry, qsizetype ALength) {
                                         return AEntry.first.size() < ALength;
                                     });
    FData.insert(at, {AText, AId});
    BuildFirstChars();
}

void TgmSpreadSheetFormulaParserIdentList::BuildFirstChars()
{
    FFirstChars[0] = FFirstChars[1] = 0;
    FWideFirstChars = false;
    for (const auto& entry : FData) {
        if (entry.first.isEmpty())
            continue;
        const char16_t c = entry.first.front().unicode();
        // One bit per ASCII character in two words: "<" (60) is bit 60 of word 0, "A" (65) is bit
        // 1 of word 1.
        if (c < 128)
            FFirstChars[c >> 6] |= quint64(1) << (c & 63);
        else
            FWideFirstChars = true;
    }
}

bool TgmSpreadSheetFormulaParserIdentList::Find(const QString& AText, int& APosition, int AFinishPos, int& AId) const
{
    // AFinishPos is inclusive: from 3 to 4 leaves 2 characters. The early exit also keeps
    // rest.front() off an empty view.
    const int available = AFinishPos - APosition + 1;
    if (available <= 0)
        return false;
    const QStringView rest = QStringView(AText).mid(APosition - 1, available);
    const QChar first = rest.front();
    if (first.unicode() < 128 ? !((FFirstChars[first.unicode() >> 6] >> (first.unicode() & 63)) & 1)
                              : !FWideFirstChars)
        return false;
    for (auto it = FData.rbegin(); it != FData.rend(); ++it) {
        const QString& text = it->first;
        // The first character sorts out nearly every entry without a call.
        if (text.isEmpty() || text.size() > available || text.front() != first)
            continue;
        // A one-character text has already matched through its first character.
        if (text.size() == 1 || rest.startsWith(text)) {
            AId = it->second;
            APosition += int(text.size());
            return true;
        }
    }
    return false;
}

bool TgmSpreadSheetFormulaParserIdentList::Contains(const QString& AText) const
{
    return std::any_of(FData.begin(), FData.end(), [&AText](const std::pair<QString, int>& AEntry) {
        return AEntry.first.compare(AText, Qt::CaseInsensitive) == 0;
    });
}

void TgmSpreadSheetFormulaParserIdentList::Remove(int AId)
{
    const auto it = std::find_if(FData.begin(), FData.end(),
                                 [AId](const std::pair<QString, int>& AEntry) { return AEntry.second == AId; });
    if (it != FData.end())
        FData.erase(it);
    // Another text may start with the same character, so the bit can't just be cleared.
    BuildFirstChars();
}
