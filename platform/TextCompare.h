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
// a and b differ only in letter case.
bool uiSameText(const QString& a, const QString& b);
// The case-folded form: the key under which a text is hashed.
QString uiTextHashKey(const QString& s);

// The run-time's comparisons under their own names: in the order of the
// user's locale, with or without regard to case. Names, captions and
// criteria compare this way; file content never does (it uses ordinal
// comparison).

// Negative, zero or positive, ignoring case.
int uiAnsiCompareText(const QString& s1, const QString& s2);
// Negative, zero or positive, with regard to case.
int uiAnsiCompareStr(const QString& s1, const QString& s2);
// Equal ignoring case (full Unicode case folding).
bool uiAnsiSameText(const QString& s1, const QString& s2);
