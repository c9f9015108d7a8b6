/*
 * Prints, previews and exports to PDF the report links of workbook controls, keeping one link for
 * each control in a map owned by a process-wide instance. Calls that take a control look up its
 * link and pass it to the overload that takes a link, so a caller's own link goes through the same
 * steps. Printing, preview and PDF export each rebuild the report first and stop when that fails
 * or gives no pages. The file-name overloads of the export answer with a bool, while those with a
 * parent widget report failure in a message box.
 */
#include "spreadsheet/printing/widgets/PrintingRepository.h"

#include "platform/printing/PrintingMessages.h"
#include "platform/widgets/PrintPreviewWindow.h"
#include "spreadsheet/printing/DocumentBasedReportLink.h"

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

TgmSpreadSheetDocumentBasedReportLink* TgmPrintingRepository::LinkOf(TgmCustomSpreadSheet* AComponent)
{
    if (!AComponent)
        return nullptr;
    // Indexing the map inserts an empty pointer for a control not seen before, which the test
    // below fills; later calls get the same link back.
    auto& link = FLinks[AComponent];
    if (!link)
    {
        link = std::make_unique<TgmSpreadSheetDocumentBasedReportLink>();
        link->SetComponent(AComponent);
    }
    return link.get();
}

void TgmPrintingRepository::Unregister(TgmCustomSpreadSheet* AComponent)
{
    // The map is keyed by the control's address, so an entry left behind could be handed to a new
    // control at that address. Pointers got from LinkOf for this control dangle after this.
    FLinks.erase(AComponent);
}

bool TgmPrintingRepository::CanBuildReport(TgmCustomSpreadSheet* AComponent)
{
    TgmSpreadSheetDocumentBasedReportLink* link = LinkOf(AComponent);
    return link && link->DataProviderPresent();
}

bool TgmPrintingRepository::PrepareReport(QWidget* AParent, TAbstractgmGridReportLink& ALink)
{
    // The sheet may have changed since the last report: always rebuild.
    if (ALink.RebuildReport() && ALink.PageCount() > 0)
        return true;
    QMessageBox::warning(AParent, QString(), ALink.CannotActivateReportErrorString());
    return false;
}

void TgmPrintingRepository::PrintReport(QWidget* AParent, TgmCustomSpreadSheet* AComponent)
{
    if (TgmSpreadSheetDocumentBasedReportLink* link = LinkOf(AComponent))
        PrintReport(AParent, *link);
}

void TgmPrintingRepository::PrintReport(QWidget* AParent, TgmSpreadSheetAbstractReportLink& ALink)
{
    QPrinter printer(QPrinter::HighResolution);
    // Floating objects are drawn for the printer's own resolution.
    ALink.ContainerImageResolution = printer.resolution();
    if (!PrepareReport(AParent, ALink))
        return;
    printer.setFullPage(true);
    printer.setPageLayout(ALink.PrinterPage().ToPageLayout());
    QPrintDialog dialog(&printer, AParent);
    dialog.setMinMax(1, ALink.PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Paper and orientation chosen in the dialog hold for this print only:
    // the next report reads the sheet's page setup again.
    ALink.PrinterPage().AssignPageLayout(printer.pageLayout());
    ALink.InvalidatePages();
    // The printer counts pages from 1 and gives 0 when no range was chosen: pages 2 to 4 are
    // passed on as 1 and 3, and no range as 0 and -1.
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? printer.toPage() - 1 : -1;
    ALink.PrintTo(printer, from, to);
}

void TgmPrintingRepository::PreviewReport(QWidget* AParent, TgmCustomSpreadSheet* AComponent)
{
    if (TgmSpreadSheetDocumentBasedReportLink* link = LinkOf(AComponent))
        PreviewReport(AParent, *link);
}

void TgmPrintingRepository::PreviewReport(QWidget* AParent, TgmSpreadSheetAbstractReportLink& ALink)
{
    if (!PrepareReport(AParent, ALink))
        return;
    TgmPSPreviewWindow window(ALink, AParent);
    // Both handlers hold the window and the link by reference, which works because exec() returns
    // only after the window closes and the handlers die with the window.
    window.OnPrint = [&window, this, &ALink] { PrintReport(&window, ALink); };
    window.OnExportPdf = [&window, this, &ALink] { ExportReportToPdf(&window, ALink); };
    window.exec();
}

bool TgmPrintingRepository::ExportReportToPdf(TgmCustomSpreadSheet* AComponent, const QString& AFileName)
{
    TgmSpreadSheetDocumentBasedReportLink* link = LinkOf(AComponent);
    return link && ExportReportToPdf(*link, AFileName);
}

bool TgmPrintingRepository::ExportReportToPdf(TgmSpreadSheetAbstractReportLink& ALink, const QString& AFileName)
{
    if (!ALink.RebuildReport() || ALink.PageCount() == 0)
        return false;
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool printed = false;
    {
        // The writer has its own block so that it is destroyed before the file it writes to is
        // committed or cancelled.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Gridmere"));
        printed = ALink.PrintTo(writer);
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
    if (TgmSpreadSheetDocumentBasedReportLink* link = LinkOf(AComponent))
        ExportReportToPdf(AParent, *link);
}

void TgmPrintingRepository::ExportReportToPdf(QWidget* AParent, TgmSpreadSheetAbstractReportLink& ALink)
{
    if (!PrepareReport(AParent, ALink))
        return;
    QString fileName = QFileDialog::getSaveFileName(AParent, sgmPSExportPdfCaption.Text(), QString(),
                                                    sgmPSExportPdfFilter.Text());
    if (fileName.isEmpty())
        return;
    // A typed "report" becomes "report.pdf", while "report.PDF" stays as it is.
    if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".pdf");
    if (!ExportReportToPdf(ALink, fileName))
        QMessageBox::warning(AParent, QString(), sgmPSCannotWriteFile.Text().arg(fileName));
}
