#pragma once
// The markup scanning the tree parser (TgmXMLParser) and the pull parser
// (TgmXMLPullParser) share, so that both read tags and comments alike: the
// tokens inside a tag, and the ends of comments and CDATA sections with
// failed searches remembered (unclosed markers would otherwise cost
// quadratic time).

#include <QtGlobal>

enum TgmXMLTagTokenKind : quint8 {
    xttWord,      // a name, a word or a quoted value (Quoted tells which)
    xttEqual,     // "="
    xttClose,     // ">"
    xttEmptyEnd,  // "/>" or "?>"
    xttLessThan,  // "<": the tag is not closed; Start is at the "<"
    xttEnd,       // the end of the text
};

struct TgmXMLTagToken
{
    TgmXMLTagTokenKind Kind = xttEnd;
    bool Quoted = false;
    char* Start = nullptr;
    qsizetype Length = 0;
};

// Bytes that end a word inside a tag.
struct TgmXMLWordStops
{
    bool Stop[256] = {};
    constexpr TgmXMLWordStops()
    {
        for (unsigned char c : {'/', '=', '<', '>', '"', '\'', '\t', '\n', '\r', ' '})
            Stop[c] = true;
    }
};
inline constexpr TgmXMLWordStops gmXMLWordStops;

// Narrows [first, last) past the control bytes (below 32) at both ends: an
// element's text is trimmed so unless its xml:space is "preserve". Answers
// whether anything was cut, so that the attribute is looked up only then.
inline bool gmXMLTrimControlBytes(char*& first, char*& last)
{
    char* const start = first;
    char* const end = last;
    while (first < last && static_cast<unsigned char>(*first) < 32)
        ++first;
    while (last > first && static_cast<unsigned char>(last[-1]) < 32)
        --last;
    return first != start || last != end;
}

// The next token inside a tag from p on; answers where the scan stopped
// (after the token, or at "<" and the end). Inline: it runs for every
// name and value of a sheet.
inline char* gmXMLNextTagToken(char* p, char* end, TgmXMLTagToken& token)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    token.Quoted = false;
    token.Start = p;
    token.Length = 0;
    if (p >= end) {
        token.Kind = xttEnd;
        return p;
    }
    const char c = *p;
    if (c == '"' || c == '\'') {
        // A quoted value ends at the same quote, "<", ">" or the end.
        token.Start = ++p;
        while (p < end && *p != c && *p != '<' && *p != '>')
            ++p;
        token.Length = p - token.Start;
        token.Kind = xttWord;
        token.Quoted = true;
        return p < end && *p == c ? p + 1 : p;
    }
    if ((c == '/' || c == '?') && end - p >= 2 && p[1] == '>') {
        token.Kind = xttEmptyEnd;
        return p + 2;
    }
    switch (c) {
    case '<':
        token.Kind = xttLessThan;
        return p;
    case '=':
        token.Kind = xttEqual;
        return p + 1;
    case '>':
        token.Kind = xttClose;
        return p + 1;
    case '/':
        token.Kind = xttWord;
        token.Length = 1;
        return p + 1;
    default:
        break;
    }
    while (p < end && !gmXMLWordStops.Stop[static_cast<unsigned char>(*p)])
        ++p;
    token.Kind = xttWord;
    token.Length = p - token.Start;
    return p;
}

class TgmXMLCommentMatcher
{
public:
    // Past the comment or CDATA section that starts at p ("<!" first), or
    // nullptr when there is none or it is not closed.
    char* Match(char* p, char* end);
    void Reset() { FNoCommentEndFrom = FNoCDataEndFrom = nullptr; }

private:
    char* FNoCommentEndFrom = nullptr;
    char* FNoCDataEndFrom = nullptr;
};
