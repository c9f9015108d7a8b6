#include "app/ApplicationDialogs.h"

#include "platform/Localizer.h"
#include "spreadsheet/model/base/DialogMessages.h"
#include "spreadsheet/dialogs/CellStyleEditDialog.h"
#include "spreadsheet/dialogs/FindAndReplaceDialog.h"
#include "spreadsheet/dialogs/PageSetupDialog.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QPushButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// The standard OK and Cancel buttons read the dialogs' shared OK and Cancel
// messages, in the language of the moment.
void TranslateButtons(QDialogButtonBox* ABox)
{
    if (QPushButton* ok = ABox->button(QDialogButtonBox::Ok))
        ok->setText(sgmContainerCustomizationDialogButtonOK.Text());
    if (QPushButton* cancel = ABox->button(QDialogButtonBox::Cancel))
        cancel->setText(sgmContainerCustomizationDialogButtonCancel.Text());
}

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

void TgmApplicationDialogs::ShowFormatCellsDialog(TgmSpreadSheetTableView* view, int page)
{
    ::ShowFormatCellsDialog(view, page);
}

void TgmApplicationDialogs::ShowFindAndReplaceDialog(TgmCustomSpreadSheet* spreadSheet, int page)
{
    ::ShowFindAndReplaceDialog(spreadSheet, page);
}

void TgmApplicationDialogs::ShowPageSetupDialog(TgmSpreadSheetTableView* view, int page)
{
    ::ShowPageSetupDialog(view, page);
}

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
    box.button(QMessageBox::Ok)->setText(sgmContainerCustomizationDialogButtonOK.Text());
    box.button(QMessageBox::Cancel)->setText(sgmContainerCustomizationDialogButtonCancel.Text());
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

bool TgmApplicationDialogs::ShowInputQuery(const QString& caption, const QString& prompt, QString& value)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(sgmContainerCustomizationDialogButtonOK.Text());
    dialog.setCancelButtonText(sgmContainerCustomizationDialogButtonCancel.Text());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

void TgmApplicationDialogs::ShowUnhideSheetDialog(TgmCustomSpreadSheet* spreadSheet)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(sgmUnhideSheetDialogCaption.Text());
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(sgmUnhideSheetDialogHiddenSheets.Text(), &dialog));
    auto* list = new QListWidget(&dialog);
    std::vector<TgmSpreadSheetCustomView*> hidden;
    for (int i = 0; i < spreadSheet->SheetCount(); ++i)
        if (!spreadSheet->Sheets(i)->Visible()) {
            hidden.push_back(spreadSheet->Sheets(i));
            list->addItem(spreadSheet->Sheets(i)->Caption());
        }
    if (hidden.empty())
        return;
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    TranslateButtons(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return;
    TgmSpreadSheetCustomView* sheet = hidden[size_t(list->currentRow())];
    sheet->SetVisible(true);
    spreadSheet->SetActiveSheet(sheet);
}
