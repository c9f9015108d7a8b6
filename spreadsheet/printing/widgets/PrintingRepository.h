#pragma once
// The component printer and the printing repository: the repository finds
// the report link bound to a workbook control and prints, previews or
// exports its active sheet, following the sheet's page setup.
//
// Printing goes through the system's print dialog, the preview through
// the printing system's preview window, and the PDF export writes
// a temporary file that replaces the target only when complete. A link of
// the caller's own (the main form's) prints through the same roads.

#include <QString>
#include <map>
#include <memory>

class QWidget;
class TAbstractgmGridReportLink;
class TgmCustomSpreadSheet;
class TgmSpreadSheetAbstractReportLink;
class TgmSpreadSheetDocumentBasedReportLink;

class TgmPrintingRepository
{
public:
    static TgmPrintingRepository& Instance();

    // The link of AComponent, made on first use.
    TgmSpreadSheetDocumentBasedReportLink* LinkOf(TgmCustomSpreadSheet* AComponent);
    // Forgets the link of a control that goes away.
    void Unregister(TgmCustomSpreadSheet* AComponent);

    bool CanBuildReport(TgmCustomSpreadSheet* AComponent);
    void PrintReport(QWidget* AParent, TgmCustomSpreadSheet* AComponent);
    void PreviewReport(QWidget* AParent, TgmCustomSpreadSheet* AComponent);
    // Asks for a file name and writes the pages as PDF.
    void ExportReportToPdf(QWidget* AParent, TgmCustomSpreadSheet* AComponent);
    // Writes the pages to AFileName; false (the file untouched) on failure.
    bool ExportReportToPdf(TgmCustomSpreadSheet* AComponent, const QString& AFileName);

    // The same for a given link.
    void PrintReport(QWidget* AParent, TgmSpreadSheetAbstractReportLink& ALink);
    void PreviewReport(QWidget* AParent, TgmSpreadSheetAbstractReportLink& ALink);
    void ExportReportToPdf(QWidget* AParent, TgmSpreadSheetAbstractReportLink& ALink);
    bool ExportReportToPdf(TgmSpreadSheetAbstractReportLink& ALink, const QString& AFileName);

private:
    // Rebuilds the report; shows the nothing-to-print message when empty.
    bool PrepareReport(QWidget* AParent, TAbstractgmGridReportLink& ALink);
    std::map<TgmCustomSpreadSheet*, std::unique_ptr<TgmSpreadSheetDocumentBasedReportLink>> FLinks;
};
