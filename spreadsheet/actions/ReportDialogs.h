#pragma once
// The windows of the printing system that the print commands open: the
// print dialog and the preview of the report of the workbook's active
// sheet. The program's dialogs object implements this beside the
// workbook's dialogs interface; the commands find it there and do nothing
// where it is missing (a workbook without a printer, a test).

class TgmCustomSpreadSheet;

class IgmSpreadSheetReportDialogs
{
public:
    virtual ~IgmSpreadSheetReportDialogs() = default;
    virtual void ShowPrintDialog(TgmCustomSpreadSheet* spreadSheet) = 0;
    virtual void ShowPrintPreviewDialog(TgmCustomSpreadSheet* spreadSheet) = 0;
};
