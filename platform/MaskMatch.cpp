#include "platform/MaskMatch.h"

#include <algorithm>

namespace {

QString ReduceQuotes(QString ARun)
{
    ARun.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return ARun;
}

// Whether the character at AIndex is a "~" that makes the next character
// literal: a "*", a "?" or a second "~".
bool IsEscape(const QString& AMask, qsizetype AIndex)
{
    if (AMask[AIndex] != u'~' || AIndex + 1 >= AMask.size())
        return false;
    const QChar next = AMask[AIndex + 1];
    return next == u'*' || next == u'?' || next == u'~';
}

// Upper case code unit by code unit, so that positions in the upper-cased
// text are positions in the original.
QString UpperCased(const QString& S)
{
    QString r = S;
    for (QChar& c : r)
        c = c.toUpper();
    return r;
}

// A run of pieces that must follow each other without gaps: it starts at
// the first piece or at one after a "*".
struct TgmMaskGroup
{
    const TgmMaskToken* First;
    const TgmMaskToken* Last; // one past the end
};

// The end (0-based, exclusive) of the group matched exactly at APos, or -1.
qsizetype MatchGroupAt(const TgmMaskGroup& AGroup, QStringView AText, qsizetype APos)
{
    for (const TgmMaskToken* t = AGroup.First; t != AGroup.Last; ++t) {
        if (APos + t->GetLength() > AText.size())
            return -1;
        if (!t->FToken.isEmpty() && AText.mid(APos, t->FToken.size()) != t->FToken)
            return -1;
        APos += t->GetLength();
    }
    return APos;
}

// The leftmost match of the group at or after AFrom: its start, and its end in
// AEnd; -1 when none.
qsizetype FindGroup(const TgmMaskGroup& AGroup, QStringView AText, qsizetype AFrom, qsizetype& AEnd)
{
    for (qsizetype pos = AFrom; pos <= AText.size(); ++pos) {
        AEnd = MatchGroupAt(AGroup, AText, pos);
        if (AEnd >= 0)
            return pos;
    }
    return -1;
}

// The pieces matched left to right. Each group is taken at its leftmost
// place: a group's length is fixed, so a later place for it would only leave
// less room for the groups after it. For the same reason, when the groups
// after the first do not fit behind its leftmost place, they fit behind none.
int MatchTokens(const TgmMaskTokens& ATokens, QStringView AText, qsizetype AFrom)
{
    qsizetype start = -1;
    qsizetype pos = AFrom;
    for (size_t i = 0; i < ATokens.size();) {
        size_t j = i + 1;
        while (j < ATokens.size() && ATokens[j - 1].FWildChar != u'*')
            ++j;
        const TgmMaskGroup group{ATokens.data() + i, ATokens.data() + j};
        qsizetype end = 0;
        const qsizetype found = FindGroup(group, AText, pos, end);
        if (found < 0)
            return 0;
        if (start < 0)
            start = found;
        pos = end;
        i = j;
    }
    return int(start + 1);
}

} // namespace

void gmSpreadSheetParseMask(TgmMaskTokens& ATokens, const QString& AMask)
{
    ATokens.clear();
    QString run;
    for (qsizetype i = 0; i < AMask.size(); ++i) {
        if (IsEscape(AMask, i)) {
            run += AMask[++i];
            continue;
        }
        const QChar c = AMask[i];
        if (c == u'*' || c == u'?') {
            ATokens.push_back({ReduceQuotes(run), c});
            run.clear();
            continue;
        }
        run += c;
    }
    if (!run.isEmpty())
        ATokens.push_back({ReduceQuotes(run), QChar()});
}

int gmSpreadSheetMaskMatch(const QString& AMask, const QString& AText, int AStart, bool AAlwaysAsMask)
{
    AStart = std::max(AStart, 1);
    if (AText.size() < AStart)
        return 0;
    const QString text = UpperCased(AText);
    TgmMaskTokens tokens;
    gmSpreadSheetParseMask(tokens, UpperCased(AMask));
    if (tokens.empty())
        return AAlwaysAsMask ? AStart : 0;
    if (!AAlwaysAsMask && tokens.size() == 1 && tokens.front().FWildChar.isNull())
        return tokens.front().FToken == text ? 1 : 0;
    return MatchTokens(tokens, text, AStart - 1);
}

bool gmSpreadSheetMaskMatchesWhole(const QString& AMask, const QString& AText, bool AAlwaysAsMask)
{
    const QString text = UpperCased(AText);
    TgmMaskTokens tokens;
    gmSpreadSheetParseMask(tokens, UpperCased(AMask));
    if (tokens.empty())
        return text.isEmpty();
    if (!AAlwaysAsMask && tokens.size() == 1 && tokens.front().FWildChar.isNull())
        return tokens.front().FToken == text;
    // The groups between the stars: the first is pinned to the start; unless
    // the mask ends with a star the last is pinned to the end; those between
    // take their leftmost places, as in MatchTokens.
    std::vector<TgmMaskGroup> groups;
    for (size_t i = 0; i < tokens.size();) {
        size_t j = i + 1;
        while (j < tokens.size() && tokens[j - 1].FWildChar != u'*')
            ++j;
        groups.push_back({tokens.data() + i, tokens.data() + j});
        i = j;
    }
    const bool openEnd = tokens.back().FWildChar == u'*';
    qsizetype end = MatchGroupAt(groups.front(), text, 0);
    if (end < 0)
        return false;
    if (groups.size() == 1)
        return openEnd || end == text.size();
    size_t middleEnd = groups.size();
    qsizetype limit = text.size();
    if (!openEnd) {
        const TgmMaskGroup& last = groups.back();
        qsizetype length = 0;
        for (const TgmMaskToken* t = last.First; t != last.Last; ++t)
            length += t->GetLength();
        limit = text.size() - length;
        if (limit < end || MatchGroupAt(last, text, limit) != text.size())
            return false;
        --middleEnd;
    }
    for (size_t g = 1; g < middleEnd; ++g) {
        qsizetype groupEnd = 0;
        if (FindGroup(groups[g], QStringView(text).left(limit), end, groupEnd) < 0)
            return false;
        end = groupEnd;
    }
    return true;
}

bool gmSpreadSheetVariantMatchesMaskWhole(const TuiVariant& AMask, const TuiVariant& AText, bool AAlwaysAsMask)
{
    return AMask.IsString() && AText.IsString() &&
           gmSpreadSheetMaskMatchesWhole(AMask.StringValue(), AText.StringValue(), AAlwaysAsMask);
}

bool gmSpreadSheetHasWildcards(const QString& AText)
{
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (IsEscape(AText, i))
            ++i;
        else if (AText[i] == u'*' || AText[i] == u'?')
            return true;
    }
    return false;
}

int gmSpreadSheetVariantMatchesMask(const TuiVariant& AMask, const TuiVariant& AText, int AStart,
                                    bool AAlwaysAsMask)
{
    if (!AMask.IsString() || !AText.IsString())
        return 0;
    return gmSpreadSheetMaskMatch(AMask.StringValue(), AText.StringValue(), AStart, AAlwaysAsMask);
}
