/*
 * Turns exceptions thrown during Qt's event delivery into messages. The application's notify
 * passes a delivery to Deliver, whose catch hands the exception to Handle, which picks the text
 * and calls Show. Show opens a message box when it has dialogs and no message is up, otherwise it
 * writes to the log.
 */
#include "app/GridmereApplication.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/base/DialogServices.h"

#include <QDebug>

GM_RESOURCESTRING(sgmUnexpectedError, "The operation failed: %s", "Не удалось выполнить действие: %s");
GM_RESOURCESTRING(sgmUnknownError, "an unknown error", "неизвестная ошибка");

void TgmEventErrorGuard::Show(const QString& AReason)
{
    const QString text = uiFormat(sgmUnexpectedError, {AReason});
    IgmSpreadSheetDialogs* dialogs = FDialogs;
    if (FShowing || !dialogs) {
        qWarning().noquote() << text;
        return;
    }
    FShowing = true;
    try {
        dialogs->ShowMessage(QApplication::activeWindow(), text, QApplication::applicationName(), mdkError, mdbOk);
    } catch (...) {
        qWarning().noquote() << text;
    }
    // Reached even when ShowMessage throws; left true, it would send later failures to the log
    // alone.
    FShowing = false;
}

bool TgmEventErrorGuard::Deliver(const std::function<bool()>& ADeliver)
{
    try {
        return ADeliver();
    } catch (...) {
        Handle(std::current_exception());
    }
    return false;
}

void TgmEventErrorGuard::Handle(std::exception_ptr AError)
{
    // AError must not be null. Rethrowing lets the catch order choose the text: specific types
    // first, then std::exception, then the rest.
    try {
        std::rethrow_exception(AError);
    } catch (const EuiAbort&) {
    } catch (const EgmException& e) {
        Show(e.Message());
    } catch (const std::exception& e) {
        Show(QString::fromUtf8(e.what()));
    } catch (...) {
        Show(sgmUnknownError.Text());
    }
}

bool TgmApplication::notify(QObject* AReceiver, QEvent* AEvent)
{
    return FGuard.Deliver([&] { return QApplication::notify(AReceiver, AEvent); });
}
