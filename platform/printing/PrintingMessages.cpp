#include "platform/printing/PrintingMessages.h"

GM_RESOURCESTRING(sgmPSSolidEdgePattern, "Solid", "Сплошная");
GM_RESOURCESTRING(sgmPSSolidFillPattern, "Solid", "Сплошная");
GM_RESOURCESTRING(sgmPSGray50FillPattern, "50% Gray", "50% серого");

GM_RESOURCESTRING(sgmPSPageNumberTemplate, "Page #", "Номер страницы");
GM_RESOURCESTRING(sgmPSTotalPagesTemplate, "Total Pages", "Всего страниц");
GM_RESOURCESTRING(sgmPSDatePrintedTemplate, "Date Printed", "Дата печати");
GM_RESOURCESTRING(sgmPSTimePrintedTemplate, "Time Printed", "Время печати");
GM_RESOURCESTRING(sgmPSDateTimePrintedTemplate, "Date & Time Printed", "Дата и время печати");
GM_RESOURCESTRING(sgmPSPageOfPagesTemplate, "Page # of Pages #", "Страница # из #");
GM_RESOURCESTRING(sgmPSMachineNameTemplate, "Machine Name", "Имя компьютера");
GM_RESOURCESTRING(sgmPSUserNameTemplate, "User Name", "Имя пользователя");

GM_RESOURCESTRING(sgmPSNothingToPrint, "Cannot activate ReportLink because PrintingSystem did not find anything to print.",
                  "Невозможно построить отчёт: нечего печатать.");
GM_RESOURCESTRING(sgmPSPreviewCaption, "Print Preview", "Предварительный просмотр");
GM_RESOURCESTRING(sgmPSPreviewPrint, "Print...", "Печать...");
GM_RESOURCESTRING(sgmPSPreviewExportPdf, "Export to PDF...", "Экспорт в PDF...");
GM_RESOURCESTRING(sgmPSPreviewClose, "Close", "Закрыть");
GM_RESOURCESTRING(sgmPSPreviewFirstPage, "First Page", "Первая страница");
GM_RESOURCESTRING(sgmPSPreviewPriorPage, "Previous Page", "Предыдущая страница");
GM_RESOURCESTRING(sgmPSPreviewNextPage, "Next Page", "Следующая страница");
GM_RESOURCESTRING(sgmPSPreviewLastPage, "Last Page", "Последняя страница");
GM_RESOURCESTRING(sgmPSPreviewZoomIn, "Zoom In", "Увеличить");
GM_RESOURCESTRING(sgmPSPreviewZoomOut, "Zoom Out", "Уменьшить");
GM_RESOURCESTRING(sgmPSPreviewPageOf, "Page %1 of %2", "Страница %1 из %2");
GM_RESOURCESTRING(sgmPSExportPdfFilter, "PDF documents (*.pdf)", "Документы PDF (*.pdf)");
GM_RESOURCESTRING(sgmPSExportPdfCaption, "Export to PDF", "Экспорт в PDF");
GM_RESOURCESTRING(sgmPSCannotWriteFile, "Cannot write the file \"%1\".", "Не удаётся записать файл \"%1\".");

GM_RESOURCESTRING(sgmPSDesignerCaption, "Report Designer", "Конструктор отчёта");
GM_RESOURCESTRING(sgmPSDesignReport, "&Design Report...", "&Конструктор отчёта...");
GM_RESOURCESTRING(sgmPSDesignerOK, "OK", "ОК");
GM_RESOURCESTRING(sgmPSDesignerCancel, "Cancel", "Отмена");
GM_RESOURCESTRING(sgmPSDesignerApply, "&Apply", "&Применить");
GM_RESOURCESTRING(sgmPSDesignerRestoreDefaults, "Restore &Defaults", "По &умолчанию");
GM_RESOURCESTRING(sgmPSDesignerPreview, "Print Pre&view...", "Пред&варительный просмотр...");
GM_RESOURCESTRING(sgmPSDesignerPrint, "&Print...", "&Печать...");
