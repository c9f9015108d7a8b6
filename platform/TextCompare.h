#pragma once
// Text comparison in the order of the user's locale, as the system's string
// comparison gives it: with or without regard to case. Names, captions and
// criteria compare this way; file content never does (it uses ordinal
// comparison).

#include <QString>

// Negative, zero or positive, ignoring case.
int uiAnsiCompareText(const QString& s1, const QString& s2);
// Negative, zero or positive, with regard to case.
int uiAnsiCompareStr(const QString& s1, const QString& s2);
// Equal ignoring case (full Unicode case folding).
bool uiAnsiSameText(const QString& s1, const QString& s2);
