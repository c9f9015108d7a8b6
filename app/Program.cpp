/*
 * Builds the program's parts in order and runs the event loop to an exit code. The application
 * object comes first, then the format registrations and Qt's translations, then the dialogs and
 * the services that point to them, which the update check and the main form receive. Locals die in
 * reverse order, so the order of declaration in gmRunProgram also decides what may still be used
 * at shutdown.
 */
#include "app/Program.h"

#include "app/ApplicationDialogs.h"
#include "app/FormGridmere.h"
#include "app/GridmereApplication.h"
#include "app/SplashScreen.h"
#include "app/UpdateCheck.h"
#include "platform/AppDataFolder.h"
#include "spreadsheet/formats/ods/ODSFormat.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/view/ContainerViewInfo.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void gmRegisterProgramModules()
{
    // A local static is initialised once even when threads race, so the lambda runs on the first
    // call alone.
    static const bool registered = [] {
        gmSpreadSheetRegisterXLSXFormats();
        gmSpreadSheetRegisterXLSFormats();
        gmSpreadSheetRegisterTextFormats();
        gmSpreadSheetRegisterClipboardFormats();
        gmSpreadSheetRegisterODSFormat();
        return true;
    }();
    Q_UNUSED(registered);
}

TgmSpreadSheetServices gmProgramServices(IgmSpreadSheetDialogs* ADialogs)
{
    TgmSpreadSheetServices services;
    services.SetDialogs(ADialogs);
    services.SetContainerPainter(&gmSpreadSheetContainerViewPainter());
    services.SetUpdateCheck(std::make_shared<TgmOfflineUpdateCheckService>());
    return services;
}

QTranslator* gmInstallQtTranslations(QCoreApplication& AApplication)
{
    // The standard dialogs and buttons speak the program's language.
    auto* translator = new QTranslator(&AApplication);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // Its parent would otherwise keep the failed translator until the application ends.
        delete translator;
        return nullptr;
    }
    return translator;
}

int gmRunProgram(int argc, char** argv)
{
    TgmApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gridmere"));
    gmRegisterProgramModules();
    gmInstallQtTranslations(app);
    QStringList arguments = QApplication::arguments();
    // Drops the program's own name, so the update check and the form get just what follows it.
    arguments.removeFirst();
    TgmApplicationDialogs dialogs;
    const TgmSpreadSheetServices services = gmProgramServices(&dialogs);
    // The automatic check runs beside the start-up and is never waited for.
    StartUpdateCheck(services.UpdateCheck(), false, arguments,
                     uiRegistryFileName(uiApplicationConfigFolder(QStringLiteral("Quorvane"))));
    app.SetDialogs(&dialogs);

    auto* splash = new TfrmSplashScreen;
    // Pending events are handled around show, so the splash can paint before the form's
    // construction occupies this thread.
    QApplication::processEvents();
    splash->show();
    QApplication::processEvents();

    int result = 0;
    {
        // The inner block destroys the form while app still has dialogs to report a failure with.
        TFormGridmere form(arguments, services);
        form.SetSplash(splash);
        QApplication::processEvents();
        form.showMaximized();
        result = QApplication::exec();
    }
    // app is destroyed after dialogs, so it must let go of the pointer here.
    app.SetDialogs(nullptr);
    return result;
}
