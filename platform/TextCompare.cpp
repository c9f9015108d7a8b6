#include "platform/TextCompare.h"

#include "platform/MathUtils.h"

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

// A collator per thread and case mode (QCollator is not safe to share),
// rebuilt when the program changes its default locale.
QCollator& LocaleCollator(Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive)
{
    struct TCollator
    {
        bool ready = false;
        QLocale source;
        QCollator collator;
    };
    thread_local TCollator collators[2];
    TCollator& c = collators[sensitivity == Qt::CaseSensitive ? 1 : 0];
    if (!c.ready || c.source != QLocale()) {
        c.ready = true;
        c.source = QLocale();
        c.collator.setLocale(CollationLocale());
        c.collator.setCaseSensitivity(sensitivity);
    }
    return c.collator;
}

} // namespace

int uiCompareText(const QString& a, const QString& b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    if (folded == 0)
        return 0;
    const int collated = LocaleCollator().compare(a, b);
    return collated != 0 ? gmSign(collated) : gmSign(folded);
}

int uiCompareStr(const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    const int collated = LocaleCollator(Qt::CaseSensitive).compare(a, b);
    return collated != 0 ? gmSign(collated) : gmSign(QString::compare(a, b));
}

bool uiSameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString uiTextHashKey(const QString& s)
{
    return s.toCaseFolded();
}
