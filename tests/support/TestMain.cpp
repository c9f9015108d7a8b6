// Shared entry point of every test program: a GUI application object is
// needed for fonts, text metrics and painting; the offscreen platform keeps
// the tests independent of a display.
#include <QDir>
#include <QGuiApplication>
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
    // Test data is named relative to the build folder, where the programs live.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
