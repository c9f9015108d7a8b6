#include "app/ApplicationDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

QMessageBox::Icon IconOf(TgmMessageDialogKind AKind)
{
    switch (AKind) {
    case mdkWarning: return QMessageBox::Warning;
    case mdkError: return QMessageBox::Critical;
    case mdkQuestion: return QMessageBox::Question;
    default: return QMessageBox::Information;
    }
}

QMessageBox::StandardButtons ButtonsOf(TgmMessageDialogButtons AButtons)
{
    switch (AButtons) {
    case mdbYesNo: return QMessageBox::Yes | QMessageBox::No;
    case mdbYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

} // namespace

QStringList gmDialogFilterToNameFilters(const QString& AFilter)
{
    const QStringList parts = AFilter.split(u'|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            continue;
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        QString description = parts[i];
        // The registry's descriptions may carry their pattern already.
        if (const qsizetype open = description.lastIndexOf(QStringLiteral(" (")); open > 0
            && description.endsWith(u')'))
            description.truncate(open);
        result += description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return result;
}

bool TgmApplicationDialogs::ShowPasswordDialog(TgmCustomSpreadSheet*, int, QString& password)
{
    password.clear();
    bool ok = false;
    const QString typed = QInputDialog::getText(nullptr, QStringLiteral("Пароль"), QStringLiteral("Введите пароль:"),
                                                QLineEdit::Password, QString(), &ok);
    if (ok)
        password = typed;
    return ok;
}

TgmMessageDialogResult TgmApplicationDialogs::ShowMessage(QWidget* owner, const QString& text,
                                                          const QString& caption, TgmMessageDialogKind kind,
                                                          TgmMessageDialogButtons buttons)
{
    auto* box = new QMessageBox(IconOf(kind), caption, text, ButtonsOf(buttons), owner);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    if (!owner) {
        // A box of no window: it blocks nothing and goes away when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
        return mdrOk;
    }
    const int answer = box->exec();
    delete box;
    switch (answer) {
    case QMessageBox::Yes: return mdrYes;
    case QMessageBox::No: return mdrNo;
    case QMessageBox::Ok: return mdrOk;
    default: return mdrCancel;
    }
}

bool TgmApplicationDialogs::ShowConfirmation(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text,
                    QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

bool TgmApplicationDialogs::ShowOpenFileDialog(QWidget* owner, const QString& filter, const QString& initialFolder,
                                               QString& fileName)
{
    QFileDialog dialog(owner, QString(), initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(gmDialogFilterToNameFilters(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

bool TgmApplicationDialogs::ShowSaveFileDialog(QWidget* owner, const QString& filter, const QString& initialFolder,
                                               QString& fileName, int& filterIndex)
{
    QFileDialog dialog(owner, QString(), initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = gmDialogFilterToNameFilters(filter);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
    return true;
}
