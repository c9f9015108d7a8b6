#include "AppTestSupport.h"

#include "app/Program.h"

#include <QApplication>
#include <QDir>

void TAppTest::SetUp()
{
    ASSERT_TRUE(FHome.isValid());
    FOldData = qgetenv("XDG_DATA_HOME");
    FOldLocal = qgetenv("LOCALAPPDATA");
    FOldHome = qgetenv("HOME");
    qputenv("HOME", FHome.path().toUtf8());
    qputenv("XDG_DATA_HOME", DataHome().toUtf8());
    qunsetenv("LOCALAPPDATA");
    gmRegisterProgramModules();
    // Closing a form in a test must not end anything.
    QApplication::setQuitOnLastWindowClosed(false);
    Services = gmProgramServices(&Dialogs);
}

void TAppTest::TearDown()
{
    auto restore = [](const char* AName, const QByteArray& AValue) {
        if (AValue.isNull())
            qunsetenv(AName);
        else
            qputenv(AName, AValue);
    };
    restore("XDG_DATA_HOME", FOldData);
    restore("LOCALAPPDATA", FOldLocal);
    restore("HOME", FOldHome);
}
