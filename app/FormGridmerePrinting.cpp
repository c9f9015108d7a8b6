// The main form's printing commands: Print, Print Preview and Export to
// PDF print the active sheet through the printing repository, following
// the sheet's page setup, which Page Setup and Print Titles open. Design
// Report opens the designer of the form's own link, which prints on its own
// page with the options chosen there (the selected cells only, say).
#include "app/FormGridmere.h"
#include "platform/Localizer.h"

#include "app/FormActions.h"
#include "platform/printing/PrintingMessages.h"
#include "spreadsheet/printing/CustomReportLink.h"
#include "spreadsheet/printing/widgets/PrintingRepository.h"
#include "spreadsheet/printing/widgets/SpreadSheetDesignWindow.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QAction>

void TFormGridmere::BindPrintingActions()
{
    // Print, Print Preview, Page Setup and Print Titles are the spreadsheet's
    // commands, which keep their own enabling; Export to PDF and Design
    // Report are the form's.
    TgmPrintingRepository& repository = TgmPrintingRepository::Instance();
    FExportToPdfAction = new QAction(sgmPSPreviewExportPdf.Text(), this);
    FExportToPdfAction->setObjectName(QStringLiteral("actExportToPdf"));
    connect(FExportToPdfAction, &QAction::triggered, this,
            [this, &repository] { repository.ExportReportToPdf(this, &SpreadSheet()); });
    FSpreadSheetLink = std::make_shared<TgmSpreadSheetReportLnk>();
    FSpreadSheetLink->SetComponent(&SpreadSheet());
    FDesignReportAction = new QAction(sgmPSDesignReport.Text(), this);
    FDesignReportAction->setObjectName(QStringLiteral("actDesignReport"));
    connect(FDesignReportAction, &QAction::triggered, this, &TFormGridmere::DesignReport);
    // The repository keeps a link per workbook: it goes with the form.
    TgmCustomSpreadSheet* book = &SpreadSheet();
    connect(this, &QObject::destroyed, [book] { TgmPrintingRepository::Instance().Unregister(book); });
}

void TFormGridmere::DesignReport()
{
    TfmgmSpreadSheet2DesignWindow window(*FSpreadSheetLink, this);
    TgmPrintingRepository& repository = TgmPrintingRepository::Instance();
    window.OnPreview = [this, &repository](TfmgmSpreadSheet2DesignWindow& AWindow) {
        repository.PreviewReport(&AWindow, *FSpreadSheetLink);
    };
    window.OnPrint = [this, &repository](TfmgmSpreadSheet2DesignWindow& AWindow) {
        repository.PrintReport(&AWindow, *FSpreadSheetLink);
    };
    window.exec();
}
