#pragma once
// The program's application object: every exception an event handler lets
// out stops here, is shown to the user and goes no further, so the event
// loop never unwinds through Qt.

#include <QApplication>
#include <exception>
#include <functional>

class IgmSpreadSheetDialogs;

// Runs a delivery; an exception from it is shown through the dialogs given
// (an abort silently; without dialogs it goes to the log) and the event
// counts as not handled. The main form's commands hand theirs to a guard of
// this kind too, with its workbook's dialogs.
class TgmEventErrorGuard
{
public:
    explicit TgmEventErrorGuard(IgmSpreadSheetDialogs* ADialogs = nullptr) : FDialogs(ADialogs) {}
    void SetDialogs(IgmSpreadSheetDialogs* ADialogs) { FDialogs = ADialogs; }

    bool Deliver(const std::function<bool()>& ADeliver);
    // Shows AError (an abort silently); the one place where a failure of an
    // event handler, a command, a menu item or a dialog's callback is told.
    void Handle(std::exception_ptr AError);

private:
    void Show(const QString& AReason);
    IgmSpreadSheetDialogs* FDialogs;
    // A failure while the message is up must not stack a second one.
    bool FShowing = false;
};

class TgmApplication : public QApplication
{
public:
    TgmApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* AReceiver, QEvent* AEvent) override;
    // The dialogs that show what an event handler let out: the program's.
    void SetDialogs(IgmSpreadSheetDialogs* ADialogs) { FGuard.SetDialogs(ADialogs); }

private:
    TgmEventErrorGuard FGuard;
};
