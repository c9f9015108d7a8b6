/*
 * Prepares and undoes the surroundings of the program's tests. The base fixture saves three
 * environment variables, redirects or unsets them around a temporary home, and then builds the
 * services on the scripted dialogs. The form fixture adds a main form made with those services and
 * points Sheet at its active sheet. Showing the form or opening a file can change the active
 * sheet, so both fetch Sheet again.
 */
#include "AppTestSupport.h"

#include "app/FormGridmere.h"
#include "app/Program.h"
#include "platform/widgets/ActionList.h"
#include "platform/widgets/Ribbon.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QToolButton>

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
    // qgetenv gives a null array for a variable that was not set, so null means unset it again
    // rather than set it to empty.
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

void TFormTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(TAppTest::SetUp());
    Form = std::make_unique<TFormGridmere>(QStringList(), Services);
    Sheet = Form->SpreadSheet().ActiveSheetAsTable();
    ASSERT_NE(Sheet, nullptr);
}

void TFormTest::TearDown()
{
    Form.reset();
    TAppTest::TearDown();
}

void TFormTest::Show()
{
    Form->show();
    Sheet = Form->SpreadSheet().ActiveSheetAsTable();
    ASSERT_NE(Sheet, nullptr);
}

void TFormTest::OpenSample()
{
    const QString path = QDir(QStringLiteral(GM_TEST_DATA_DIR)).absoluteFilePath(QStringLiteral("app/sample.xlsx"));
    ASSERT_TRUE(Form->OpenDocumentFile(path));
    Sheet = Form->SpreadSheet().ActiveSheetAsTable();
    ASSERT_NE(Sheet, nullptr);
}

void TFormTest::Press(TFormAction AKey)
{
    Form->ActionList()->UpdateActions();
    QAction* action = Form->Action(AKey);
    // A disabled action ignores clicks and triggers, so without this check a test would go on as
    // if the command had run.
    ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    for (QToolButton* button : Form->Ribbon()->findChildren<QToolButton*>())
        if (button->defaultAction() == action) {
            button->click();
            return;
        }
    action->trigger();
}
