#include "platform/TextCompare.h"

#include <QCollator>
#include <QLocale>

namespace {

// The locale whose collation orders texts. Qt's collator compares code units
// in the C locale (a POSIX system without LANG), where the Windows
// comparison would still be linguistic: use the untailored English order.
QLocale CollationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

// A collator per thread (QCollator is not safe to share), rebuilt when the
// program changes its default locale.
QCollator& LocaleCollator()
{
    thread_local QLocale source;
    thread_local QCollator collator = [] {
        QCollator c{CollationLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    if (source != QLocale()) {
        source = QLocale();
        collator.setLocale(CollationLocale());
        collator.setCaseSensitivity(Qt::CaseInsensitive);
    }
    return collator;
}

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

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

} // namespace

int uiCompareText(const QString& a, const QString& b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    if (folded == 0)
        return 0;
    const int collated = LocaleCollator().compare(a, b);
    return collated != 0 ? Sign(collated) : Sign(folded);
}

bool uiSameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString uiTextHashKey(const QString& s)
{
    return s.toCaseFolded();
}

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
