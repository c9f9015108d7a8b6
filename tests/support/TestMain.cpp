// Shared entry point of every test program: a GUI application object is
// needed for fonts, text metrics and painting; the offscreen platform keeps
// the tests independent of a display.
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <cstdio>
#include <gtest/gtest.h>
#ifdef GM_TEST_WIDGETS
#include <QApplication>
#endif

#include "platform/Localizer.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
#ifdef GM_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    // A run under another locale (GM_TEST_LOCALE, "ru_RU") sets the
    // program's locale itself: it holds whether or not the machine has the
    // C library's data for it, which the environment's LANG and LC_ALL
    // bring in when it does.
    if (const QByteArray name = qgetenv("GM_TEST_LOCALE"); !name.isEmpty()) {
        const QLocale locale(QString::fromLatin1(name));
        if (locale.language() == QLocale::C) {
            fprintf(stderr, "Unknown GM_TEST_LOCALE %s\n", name.constData());
            return 2;
        }
        QLocale::setDefault(locale);
    }
    // Test data is named relative to the build folder, where the programs live.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
