/*
 * Prints, previews and exports spreadsheets to PDF through one report link per sheet, kept in
 * FLinks from first use until Unregister. Printing, previewing and the export with a file dialog
 * go through PrepareReport, which rebuilds the pages and warns the user if that fails or gives
 * none. The export that takes a file name shows no messages and answers with its result. The
 * preview window calls back into the same print and export methods, so these rebuild the link it
 * is showing.
 */
#include "spreadsheet/actions/widgets/PrintingRepository.h"

#include "platform/printing/PrintingMessages.h"
#include "platform/widgets/PrintPreviewWindow.h"
#include "spreadsheet/actions/printing/DocumentBasedReportLink.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

TgmPrintingRepository& TgmPrintingRepository::Instance()
{
    static TgmPrintingRepository repository;
    return repository;
}

// Looking up a new sheet inserts an empty entry, which is filled at once. The map keeps ownership,
// so the returned pointer holds until Unregister is called for that sheet; a null sheet gives null
// and adds no entry.
TgmSpreadSheetDocumentBasedReportLink* TgmPrintingRepository::LinkOf(TgmCustomSpreadSheet* AComponent)
{
    if (!AComponent)
        return nullptr;
    auto& link = FLinks[AComponent];
    if (!link)
    {
        link = std::make_unique<TgmSpreadSheetDocumentBasedReportLink>();
        link->SetComponent(AComponent);
    }
    return link.get();
}

// Destroys the link, so a pointer obtained earlier from LinkOf must not be used afterwards.
void TgmPrintingRepository::Unregister(TgmCustomSpreadSheet* AComponent)
{
    FLinks.erase(AComponent);
}

bool TgmPrintingRepository::CanBuildReport(TgmCustomSpreadSheet* AComponent)
{
    TgmSpreadSheetDocumentBasedReportLink* link = LinkOf(AComponent);
    return link && link->DataProviderPresent();
}

bool TgmPrintingRepository::PrepareReport(QWidget* AParent, TgmSpreadSheetDocumentBasedReportLink& ALink)
{
    // The sheet may have changed since the last report: always rebuild.
    if (ALink.RebuildReport() && ALink.PageCount() > 0)
        return true;
    QMessageBox::warning(AParent, QString(), ALink.CannotActivateReportErrorString());
    return false;
}

void TgmPrintingRepository::PrintReport(QWidget* AParent, TgmCustomSpreadSheet* AComponent)
{
    TgmSpreadSheetDocumentBasedReportLink* link = LinkOf(AComponent);
    if (!link || !PrepareReport(AParent, *link))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(link->PrinterPage().ToPageLayout());
    QPrintDialog dialog(&printer, AParent);
    dialog.setMinMax(1, link->PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Paper and orientation chosen in the dialog hold for this print only:
    // the next report reads the sheet's page setup again.
    link->PrinterPage().AssignPageLayout(printer.pageLayout());
    // The pages were laid out for the sheet's own paper, so they are dropped before PrintTo works
    // with the layout from the dialog.
    link->InvalidatePages();
    // The printer counts pages from 1 and gives 0 when no range was set, while PrintTo counts from
    // 0: pages 2 to 5 become 1 and 4, and no range becomes 0 and -1.
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? printer.toPage() - 1 : -1;
    link->PrintTo(printer, from, to);
}

void TgmPrintingRepository::PreviewReport(QWidget* AParent, TgmCustomSpreadSheet* AComponent)
{
    TgmSpreadSheetDocumentBasedReportLink* link = LinkOf(AComponent);
    if (!link || !PrepareReport(AParent, *link))
        return;
    TgmPSPreviewWindow window(*link, AParent);
    // The callbacks refer to the local window, which is still there while exec runs. The window
    // becomes the parent of their dialogs.
    window.OnPrint = [&window, this, AComponent] { PrintReport(&window, AComponent); };
    window.OnExportPdf = [&window, this, AComponent] { ExportReportToPdf(&window, AComponent); };
    window.exec();
}

bool TgmPrintingRepository::ExportReportToPdf(TgmCustomSpreadSheet* AComponent, const QString& AFileName)
{
    TgmSpreadSheetDocumentBasedReportLink* link = LinkOf(AComponent);
    if (!link || !link->RebuildReport() || link->PageCount() == 0)
        return false;
    // QSaveFile puts the data in place on commit, so a failed export leaves an existing file of
    // that name as it was.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool printed = false;
    {
        // The inner block destroys the writer before the file under it is committed or cancelled.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Gridmere"));
        printed = link->PrintTo(writer);
    }
    if (!printed)
    {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void TgmPrintingRepository::ExportReportToPdf(QWidget* AParent, TgmCustomSpreadSheet* AComponent)
{
    TgmSpreadSheetDocumentBasedReportLink* link = LinkOf(AComponent);
    if (!link || !PrepareReport(AParent, *link))
        return;
    QString fileName = QFileDialog::getSaveFileName(AParent, sgmPSExportPdfCaption.Text(), QString(),
                                                    sgmPSExportPdfFilter.Text());
    if (fileName.isEmpty())
        return;
    // "Report.PDF" stays as it is, while "Report" becomes "Report.pdf".
    if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".pdf");
    if (!ExportReportToPdf(AComponent, fileName))
        QMessageBox::warning(AParent, QString(), sgmPSCannotWriteFile.Text().arg(fileName));
}
