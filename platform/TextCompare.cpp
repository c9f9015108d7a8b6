#include "platform/TextCompare.h"

#include <QCollator>

namespace {

// Collators are costly to build, so each thread keeps one per mode.
QCollator& Collator(bool caseSensitive)
{
    thread_local QCollator sensitive = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    thread_local QCollator insensitive = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return caseSensitive ? sensitive : insensitive;
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int uiAnsiCompareText(const QString& s1, const QString& s2)
{
    if (uiAnsiSameText(s1, s2))
        return 0;
    const int r = Collator(false).compare(s1, s2);
    // Texts that differ but collate alike still get a stable order.
    return r != 0 ? Sign(r) : Sign(s1.compare(s2, Qt::CaseInsensitive));
}

int uiAnsiCompareStr(const QString& s1, const QString& s2)
{
    if (s1 == s2)
        return 0;
    const int r = Collator(true).compare(s1, s2);
    return r != 0 ? Sign(r) : Sign(s1.compare(s2));
}

bool uiAnsiSameText(const QString& s1, const QString& s2)
{
    return s1.size() == s2.size() ? s1.compare(s2, Qt::CaseInsensitive) == 0
                                  : s1.toCaseFolded() == s2.toCaseFolded();
}
