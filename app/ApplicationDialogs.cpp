/*
 * Puts the dialogs the workbook asks for on the screen. Most methods hand their arguments to a
 * free function of the same name or to the printing repository; message boxes, the confirmation,
 * the text query and the file dialogs are built here from Qt's own classes. The file dialogs share
 * two helpers: gmDialogFilterToNameFilters turns the filter text into Qt's form, and
 * FitFileDialogColumns widens the dialog when it is shown. Methods that return bool answer false
 * on cancel, and those built here then leave the caller's output arguments as they were.
 */
#include "app/ApplicationDialogs.h"

#include "platform/Localizer.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/dialogs/CellStyleEditDialog.h"
#include "spreadsheet/dialogs/ContainerCustomizationDialog.h"
#include "spreadsheet/dialogs/FindAndReplaceDialog.h"
#include "spreadsheet/dialogs/PageSetupDialog.h"
#include "spreadsheet/dialogs/CellsModificationDialog.h"
#include "spreadsheet/dialogs/HyperlinkDialog.h"
#include "spreadsheet/dialogs/InsertFunctionDialog.h"
#include "spreadsheet/dialogs/ConditionalFormattingRuleEditDialog.h"
#include "spreadsheet/dialogs/ConditionalFormattingRulesManagerDialog.h"
#include "spreadsheet/dialogs/PasteSpecialDialog.h"
#include "spreadsheet/dialogs/ProtectionDialogs.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/printing/widgets/PrintingRepository.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QStyle>
#include <QTreeView>

namespace {

// A kind without a case of its own gets the information icon.
QMessageBox::Icon IconOf(TgmMessageDialogKind AKind)
{
    switch (AKind) {
    case mdkWarning: return QMessageBox::Warning;
    case mdkError: return QMessageBox::Critical;
    case mdkQuestion: return QMessageBox::Question;
    default: return QMessageBox::Information;
    }
}

// Values other than the two question forms give a box with OK alone.
QMessageBox::StandardButtons ButtonsOf(TgmMessageDialogButtons AButtons)
{
    switch (AButtons) {
    case mdbYesNo: return QMessageBox::Yes | QMessageBox::No;
    case mdbYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

// Widens a file dialog of Qt's own widgets, once it is laid out and before
// it is on the screen, until the detail list's last column (the date of the
// last change) shows its caption and a whole date and time, and every column
// fits the list. A native dialog has no such list and is left alone.
class TFileDialogColumnsFit : public QObject
{
public:
    using QObject::QObject;

    // Runs Fit at each Show event, when the layout has given the list its real width; measured
    // earlier, the widths would mean nothing. The event is then passed to the base class, which
    // does not consume it, so the dialog is shown as usual.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(AWatched))
                Fit(*dialog);
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    // The width a date column needs in ATree: its caption, or a late date
    // and time of the user's locale with the margins an item view keeps
    // round its text.
    static int DateColumnWidth(const QTreeView& ATree)
    {
        QHeaderView* header = ATree.header();
        // Day, month, hour and minute all have two digits here, so the sample is about as long as
        // the locale's short format gets.
        const QString sample =
            QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
        // The margin counts on both sides of the text. With a style metric of 2 it is 3, so a
        // sample 110 pixels wide needs 110 + 6 + 2 = 118, unless the caption asks for more.
        const int margin = ATree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &ATree) + 1;
        return std::max(header->sectionSizeHint(header->count() - 1),
                        ATree.fontMetrics().horizontalAdvance(sample) + 2 * margin + 2);
    }

    static void Fit(QFileDialog& ADialog)
    {
        // Finds Qt's detail list by the object name it has inside QFileDialog. Without such a
        // list, or with no columns yet, there is no last column to measure and the dialog keeps
        // its size.
        auto* tree = ADialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree || tree->header()->count() == 0)
            return;
        QHeaderView* header = tree->header();
        const int date = header->count() - 1;
        const int needed = DateColumnWidth(*tree);
        // The column is only ever widened; one that is wide enough keeps its width.
        if (header->sectionSize(date) < needed)
            header->resizeSection(date, needed);
        // Taken after the date column was resized, so the total includes its new width. Columns of
        // 640 pixels in a viewport of 500 make the dialog 140 wider; a zero or negative shortage
        // leaves it alone.
        const int shortage = header->length() - tree->viewport()->width();
        if (shortage > 0)
            ADialog.resize(ADialog.width() + shortage, ADialog.height());
    }
};

void FitFileDialogColumns(QFileDialog& ADialog)
{
    // Installing a filter does not pass its ownership, so the dialog is made its parent and
    // deletes it.
    ADialog.installEventFilter(new TFileDialogColumnsFit(&ADialog));
}

} // namespace

// The leading :: is needed in this and the other forwarding methods: inside the class the plain
// name means the method itself, which would call itself without end.
void TgmApplicationDialogs::ShowFormatCellsDialog(TgmSpreadSheetTableView* view, int page)
{
    ::ShowFormatCellsDialog(view, page);
}

bool TgmApplicationDialogs::ShowContainerCustomizationDialog(TgmSpreadSheetContainer* container, int pageIndex)
{
    return ::ShowContainerCustomizationDialog(container, pageIndex);
}

void TgmApplicationDialogs::ShowFindAndReplaceDialog(TgmCustomSpreadSheet* spreadSheet, int page)
{
    ::ShowFindAndReplaceDialog(spreadSheet, page);
}

void TgmApplicationDialogs::ShowPageSetupDialog(TgmSpreadSheetTableView* view, int page)
{
    ::ShowPageSetupDialog(view, page);
}

void TgmApplicationDialogs::ShowPrintDialog(TgmCustomSpreadSheet* spreadSheet)
{
    // The window active at the time of the call is handed over with the workbook, since this
    // interface passes no owner.
    TgmPrintingRepository::Instance().PrintReport(QApplication::activeWindow(), spreadSheet);
}

void TgmApplicationDialogs::ShowPrintPreviewDialog(TgmCustomSpreadSheet* spreadSheet)
{
    TgmPrintingRepository::Instance().PreviewReport(QApplication::activeWindow(), spreadSheet);
}

// Reads the text as pairs of description and patterns. "Books (*.xlsx)|*.xlsx;*.xlsm|All|*.*"
// gives "Books (*.xlsx *.xlsm)" and "All (*.*)". A last part without a partner is dropped, and an
// empty text gives an empty list.
QStringList gmDialogFilterToNameFilters(const QString& AFilter)
{
    const QStringList parts = AFilter.split(u'|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // A pair with an empty description adds nothing, so positions in the result count only the
        // pairs that were kept.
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

// With an owner the box blocks until it is answered and the result is the user's choice. Without
// one it returns mdrOk at once, before any answer, so a caller that asks a question has to pass an
// owner.
TgmMessageDialogResult TgmApplicationDialogs::ShowMessage(QWidget* owner, const QString& text,
                                                          const QString& caption, TgmMessageDialogKind kind,
                                                          TgmMessageDialogButtons buttons)
{
    auto* box = new QMessageBox(IconOf(kind), caption, text, ButtonsOf(buttons), owner);
    // Set before the box is shown, because changing the flags of a visible window hides it.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    if (!owner) {
        // A box of no window: it blocks nothing and goes away when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
        return mdrOk;
    }
    const int answer = box->exec();
    // The owner would otherwise keep the closed box as its child until it is destroyed itself.
    delete box;
    // Escape arrives here as a button too: Qt takes Cancel if the box has it, else the single No
    // or OK, so leaving a Yes/No box gives mdrNo.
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
    // Both buttons exist because the constructor asked for them, so button() does not return null
    // here. Their texts come from the program's own resources instead of Qt's translation.
    box.button(QMessageBox::Ok)->setText(sgmContainerCustomizationDialogButtonOK.Text());
    box.button(QMessageBox::Cancel)->setText(sgmContainerCustomizationDialogButtonCancel.Text());
    box.setDefaultButton(QMessageBox::Ok);
    // Escape and the window's close button count as Cancel and so give false.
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
    // Has to come before exec, which shows the dialog; the filter acts on that event.
    FitFileDialogColumns(dialog);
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
    // The dialog returns the name of an existing file without asking, so the caller receives it
    // unconfirmed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Kept in a variable because the chosen filter is looked up in this same list below.
    const QStringList filters = gmDialogFilterToNameFilters(filter);
    dialog.setNameFilters(filters);
    FitFileDialogColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    // Counts from zero in the converted list; a filter text not found there gives -1.
    filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
    return true;
}

// The value is both the text first shown and the answer. An emptied field confirmed with OK
// returns true with an empty value; Cancel leaves the value untouched.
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
    ::ShowUnhideSheetDialog(spreadSheet);
}

bool TgmApplicationDialogs::ShowCellsModificationDialog(TgmSpreadSheetCellsModification& modification,
                                                        bool isDeleting, TgmCustomSpreadSheet* spreadSheet)
{
    return ::ShowCellsModificationDialog(modification, isDeleting, spreadSheet);
}

// A mode outside the range from pdmNew to pdmConfirmation is not cast but replaced by pdmQuery, so
// the prompt receives a known mode.
bool TgmApplicationDialogs::ShowPasswordDialog(TgmCustomSpreadSheet* spreadSheet, int mode, QString& password)
{
    // The model asks in the prompt's own numbering (1: entering a password).
    const auto dialogMode = mode >= pdmNew && mode <= pdmConfirmation ? TgmPasswordDialogFormMode(mode) : pdmQuery;
    return ::ShowPasswordDialog(spreadSheet, dialogMode, password);
}

void TgmApplicationDialogs::ShowProtectWorkbookDialog(TgmCustomSpreadSheet* spreadSheet)
{
    ::ShowProtectWorkbookDialog(spreadSheet);
}

void TgmApplicationDialogs::ShowProtectSheetDialog(TgmSpreadSheetTableView* view)
{
    ::ShowProtectSheetDialog(view);
}

// The host is tested by its type: if it is null or another kind of host, there is no clipboard
// view to work on and the call does nothing.
void TgmApplicationDialogs::ShowPasteSpecialDialog(TgmCustomSpreadSheet* spreadSheet)
{
    // The clipboard belongs to the widget that shows the workbook.
    if (auto* control = dynamic_cast<TgmSpreadSheetControl*>(spreadSheet->Host()))
        ::ShowPasteSpecialDialog(control->ViewInfo());
}

void TgmApplicationDialogs::ShowConditionalFormattingRulesManagerDialog(TgmCustomSpreadSheet* spreadSheet)
{
    // An active sheet that is not a table gives null and no dialog. A host that is not a widget
    // gives the dialog a null parent.
    if (TgmSpreadSheetTableView* sheet = spreadSheet->ActiveSheetAsTable())
        ::ShowConditionalFormattingRulesManagerDialog(dynamic_cast<QWidget*>(spreadSheet->Host()),
                                                      sheet->ConditionalFormatting());
}

void TgmApplicationDialogs::ShowConditionalFormattingRuleEditDialog(
    TgmCustomSpreadSheet* spreadSheet, std::optional<TgmSpreadSheetConditionalFormattingRuleType> ruleType)
{
    // Stays null because no existing rule is being edited; ruleType alone says what to start from,
    // and the variable is not read after the call.
    TgmSpreadSheetCustomConditionalFormattingRule* rule = nullptr;
    if (TgmSpreadSheetTableView* sheet = spreadSheet->ActiveSheetAsTable())
        ::ShowConditionalFormattingRuleEditDialog(dynamic_cast<QWidget*>(spreadSheet->Host()),
                                                  sheet->ConditionalFormatting(), rule, ruleType);
}

void TgmApplicationDialogs::ShowEditHyperlinkDialog(TgmSpreadSheetTableView* view, TgmSpreadSheetHyperlink* hyperlink)
{
    ::ShowEditHyperlinkDialog(view, hyperlink);
}

bool TgmApplicationDialogs::ShowInsertFunctionDialog(TgmCustomSpreadSheet* spreadSheet, QString& functionName)
{
    return ::ShowInsertFunctionDialog(spreadSheet, functionName);
}
