#include "app/Program.h"

#include "app/ApplicationDialogs.h"
#include "app/FormGridmere.h"
#include "app/SplashScreen.h"
#include "app/UpdateCheck.h"
#include "platform/AppDataFolder.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"

#include <QApplication>

void gmRegisterProgramModules()
{
    static const bool registered = [] {
        gmSpreadSheetRegisterXLSXFormats();
        gmSpreadSheetRegisterXLSFormats();
        gmSpreadSheetRegisterTextFormats();
        return true;
    }();
    Q_UNUSED(registered);
}

int gmRunProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gridmere"));
    gmRegisterProgramModules();
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // The automatic check runs beside the start-up and is never waited for.
    StartUpdateCheck(false, arguments, uiRegistryFileName(uiApplicationConfigFolder(QStringLiteral("Quorvane"))));

    TgmApplicationDialogs dialogs;
    gmSetSpreadSheetDialogs(&dialogs);

    auto* splash = new TfrmSplashScreen;
    QApplication::processEvents();
    splash->show();
    QApplication::processEvents();

    int result = 0;
    {
        TFormGridmere form(arguments);
        form.SetSplash(splash);
        QApplication::processEvents();
        form.showMaximized();
        result = QApplication::exec();
    }
    gmSetSpreadSheetDialogs(nullptr);
    return result;
}
