#pragma once
// Case-insensitive text comparison for captions, names, references and link
// targets (the system comparison of the user's locale, ignoring case).
//
// Equality is simple Unicode case folding: two texts are the same exactly
// when their folded forms (uiTextHashKey) are equal, so hashes built on the
// folded form agree with uiSameText. Ordering follows the collation of the
// user's locale (QLocale()), case-insensitively, with the folded code-unit
// order breaking ties the collation leaves, so that it never calls two texts
// equal that uiSameText tells apart. Left out: the linguistic equivalences
// of the Windows comparison beyond case ("ß" and "ss" stay different).

#include <QString>

// <0, 0 or >0 as a sorts before, equal to or after b.
int uiCompareText(const QString& a, const QString& b);
// <0, 0 or >0 in the collation of the user's locale, with regard to case.
int uiCompareStr(const QString& a, const QString& b);
// a and b differ only in letter case.
bool uiSameText(const QString& a, const QString& b);
// The case-folded form: the key under which a text is hashed.
QString uiTextHashKey(const QString& s);
