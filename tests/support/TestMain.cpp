// Shared entry point of every test program: a GUI application object is
// needed for fonts, text metrics and painting; the offscreen platform keeps
// the tests independent of a display.
#include <QDir>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "platform/Localizer.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Test data is named relative to the build folder, where the programs live.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
