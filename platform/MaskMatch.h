#pragma once
// Wildcard masks, shared by SEARCH, the exact lookups and the criteria of the
// conditional aggregates: "*" matches any run of characters, "?" one
// character, "~" before "*", "?" or "~" makes that character literal; case
// is ignored.
//
// A mask matches a text that *begins* with a match of it: the last piece need
// not reach the end of the text (a? matches ab and abc). The match answers the
// 1-based position where it begins, so callers that want the whole text to
// match from its start accept 1 only.
//
// Matching runs in time proportional to the text length times the mask
// length, without recursion, whatever the number of "*" in the mask.

#include "platform/Variant.h"

#include <QString>
#include <vector>

// One piece of a parsed mask: a literal text (possibly empty) and the
// wildcard that ends it ("*", "?", or a null character for none).
struct TgmMaskToken
{
    QString FToken;
    QChar FWildChar;

    // The characters the piece takes: its text, plus one for "?".
    int GetLength() const { return int(FToken.size()) + (FWildChar == u'?' ? 1 : 0); }
    bool operator==(const TgmMaskToken&) const = default;
};
using TgmMaskTokens = std::vector<TgmMaskToken>;

// Splits a mask into its pieces: A*B?C gives (A, *), (B, ?), (C, none); a
// mask ending in a wildcard has no final literal piece; an empty mask has
// none. In the literal texts "~*", "~?", "~~" and a doubled double quote
// stand for "*", "?", "~" and one double quote; a "~" before any other
// character is itself.
void gmSpreadSheetParseMask(TgmMaskTokens& ATokens, const QString& AMask);

// The 1-based position in AText, at or after AStart, where the mask's match
// begins; 0 when there is none (also when the text is shorter than AStart).
// Unless AAlwaysAsMask, a mask without wildcards is compared with the whole
// text instead (1 when equal ignoring case). An empty mask matches at AStart
// when AAlwaysAsMask, and nothing otherwise.
int gmSpreadSheetMaskMatch(const QString& AMask, const QString& AText, int AStart, bool AAlwaysAsMask);

// Whether the mask matches the whole text, from its first character to its
// last, ignoring case: a? matches ab but neither a nor abc. This is how the
// criteria of the conditional aggregates and the exact lookups read a mask,
// as every workbook they meet in files expects. Unless AAlwaysAsMask, a mask
// without wildcards is compared with the text as it stands (so ~* is the
// text *). An empty mask matches the empty text only.
bool gmSpreadSheetMaskMatchesWhole(const QString& AMask, const QString& AText, bool AAlwaysAsMask);
// The same for two variants: false unless both are texts.
bool gmSpreadSheetVariantMatchesMaskWhole(const TuiVariant& AMask, const TuiVariant& AText, bool AAlwaysAsMask);
// Whether a text holds a "*" or "?" not escaped by "~" (in "~~*" the star
// is a wildcard after a literal tilde).
bool gmSpreadSheetHasWildcards(const QString& AText);

// gmSpreadSheetMaskMatch of two texts; 0 unless both values are strings. The
// exact lookups pass AStart 1 and AAlwaysAsMask true, the criteria of the
// conditional aggregates AStart 1 and AAlwaysAsMask false; both accept 1.
int gmSpreadSheetVariantMatchesMask(const TuiVariant& AMask, const TuiVariant& AText, int AStart,
                                    bool AAlwaysAsMask);
