#pragma once
// Messages about a number of things, in the word forms the number needs.

#include "platform/Localizer.h"

// Every "{...|...}" group of the message gives the word forms for the count,
// in the order of the active locale's plural forms (Russian: one, few, many,
// as in "1 правило", "3 правила", "5 правил"; the default texts: one,
// other), and the form the count needs stays; a group with fewer forms uses
// its last. Then the text is formatted as uiFormat does.
QString uiFormatCount(const TuiResourceString& s, qint64 count, const QStringList& args);
