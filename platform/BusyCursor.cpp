/*
 * Pushes a wait cursor on Qt's override stack and pops it at the end of the scope if this object
 * pushed it.
 */
#include "platform/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

TuiBusyCursor::TuiBusyCursor()
{
    // The cast gives null for a plain QCoreApplication as well as for no application.
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread())
        return;
    // An outer scope shows it already: the outermost one alone restores.
    if (const QCursor* shown = QGuiApplication::overrideCursor(); shown && shown->shape() == Qt::WaitCursor)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    FShown = true;
}

TuiBusyCursor::~TuiBusyCursor()
{
    if (FShown)
        QGuiApplication::restoreOverrideCursor();
}
