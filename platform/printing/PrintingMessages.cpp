/*
 * Defines the printing system's texts, pairing an English wording with its Russian one under a
 * single name. Other code refers to a text by that name, or keeps its address as the pattern
 * descriptors do, and never repeats the wording. Some texts are complete, some are pieces set
 * around a number, and some hold markers for values; a marker has to appear in both wordings, or
 * the value is lost in one of the languages.
 */
#include "platform/printing/PrintingMessages.h"

// The edge and the fill pattern have separate entries although the wording is the same, so either
// name can be reworded without touching the other.
GM_RESOURCESTRING(sgmPSSolidEdgePattern, "Solid", "Сплошная");
GM_RESOURCESTRING(sgmPSSolidFillPattern, "Solid", "Сплошная");
// The per cent sign is plain text here: the fill pattern's Name returns the string as it stands,
// with no values put in.
GM_RESOURCESTRING(sgmPSGray50FillPattern, "50% Gray", "50% серого");

// The brackets that surround a template in a header text are not part of these strings: the text
// would hold [Page #], the entry only Page #.
GM_RESOURCESTRING(sgmPSPageNumberTemplate, "Page #", "Номер страницы");
GM_RESOURCESTRING(sgmPSTotalPagesTemplate, "Total Pages", "Всего страниц");
GM_RESOURCESTRING(sgmPSDatePrintedTemplate, "Date Printed", "Дата печати");
GM_RESOURCESTRING(sgmPSTimePrintedTemplate, "Time Printed", "Время печати");
// This ampersand is part of the wording, unlike those in the designer and page setup captions,
// which mark the access key.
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
// Numbered markers, as QString::arg fills them: the current page is %1 and the page count %2, so 3
// and 10 give "Page 3 of 10". A translation may swap their order but not their numbers.
GM_RESOURCESTRING(sgmPSPreviewPageOf, "Page %1 of %2", "Страница %1 из %2");
// A Qt file dialog filter: the pattern in brackets selects the files, so a translation changes the
// words before it and leaves *.pdf alone.
GM_RESOURCESTRING(sgmPSExportPdfFilter, "PDF documents (*.pdf)", "Документы PDF (*.pdf)");
GM_RESOURCESTRING(sgmPSExportPdfCaption, "Export to PDF", "Экспорт в PDF");
GM_RESOURCESTRING(sgmPSCannotWriteFile, "Cannot write the file \"%1\".", "Не удаётся записать файл \"%1\".");

GM_RESOURCESTRING(sgmPSDesignerCaption, "Report Designer", "Конструктор отчёта");
// An ampersand stands before the letter that serves as the access key. The key is chosen per
// language, as in &Apply and &Применить, so a new wording needs its own.
GM_RESOURCESTRING(sgmPSDesignReport, "&Design Report...", "&Конструктор отчёта...");
GM_RESOURCESTRING(sgmPSDesignerOK, "OK", "ОК");
GM_RESOURCESTRING(sgmPSDesignerCancel, "Cancel", "Отмена");
GM_RESOURCESTRING(sgmPSDesignerApply, "&Apply", "&Применить");
GM_RESOURCESTRING(sgmPSDesignerRestoreDefaults, "Restore &Defaults", "По &умолчанию");
GM_RESOURCESTRING(sgmPSDesignerPreview, "Print Pre&view...", "Пред&варительный просмотр...");
GM_RESOURCESTRING(sgmPSDesignerPrint, "&Print...", "&Печать...");

GM_RESOURCESTRING(sgmPSPageSetup, "Page &Setup...", "Пара&метры страницы...");
GM_RESOURCESTRING(sgmPSPageSetupCaption, "Page Setup", "Параметры страницы");
GM_RESOURCESTRING(sgmPSPageSetupPageTab, "Page", "Страница");
GM_RESOURCESTRING(sgmPSPageSetupMarginsTab, "Margins", "Поля");
GM_RESOURCESTRING(sgmPSPageSetupHeaderFooterTab, "Header/Footer", "Колонтитулы");
GM_RESOURCESTRING(sgmPSPageSetupPaper, "Paper si&ze:", "Р&азмер бумаги:");
GM_RESOURCESTRING(sgmPSPageSetupOrientation, "Orientation", "Ориентация");
GM_RESOURCESTRING(sgmPSPageSetupPortrait, "&Portrait", "&Книжная");
GM_RESOURCESTRING(sgmPSPageSetupLandscape, "&Landscape", "&Альбомная");
GM_RESOURCESTRING(sgmPSPageSetupScaling, "Scaling", "Масштаб");
GM_RESOURCESTRING(sgmPSPageSetupAdjustTo, "&Adjust to:", "&Установить:");
// Reads on from the number that follows "Adjust to:", as in "Adjust to: 100 % normal size"; hence
// the leading per cent sign.
GM_RESOURCESTRING(sgmPSPageSetupNormalSize, "% normal size", "% от натуральной величины");
GM_RESOURCESTRING(sgmPSPageSetupFitTo, "&Fit to:", "&Разместить не более чем на:");
// This piece and the next complete "Fit to:" around two numbers, as in "Fit to: 1 page(s) wide by
// 2 tall". The Russian wording repeats the word for pages in the second piece, so the two must be
// translated together.
GM_RESOURCESTRING(sgmPSPageSetupPagesWide, "page(s) wide by", "стр. в ширину и");
GM_RESOURCESTRING(sgmPSPageSetupPagesTall, "tall", "стр. в высоту");
GM_RESOURCESTRING(sgmPSPageSetupPageOrder, "Page order", "Последовательность вывода страниц");
GM_RESOURCESTRING(sgmPSPageSetupDownThenOver, "&Down, then over", "&Вниз, затем вправо");
GM_RESOURCESTRING(sgmPSPageSetupOverThenDown, "O&ver, then down", "В&право, затем вниз");
GM_RESOURCESTRING(sgmPSPageSetupTop, "&Top:", "&Верхнее:");
GM_RESOURCESTRING(sgmPSPageSetupBottom, "&Bottom:", "&Нижнее:");
GM_RESOURCESTRING(sgmPSPageSetupLeft, "&Left:", "&Левое:");
GM_RESOURCESTRING(sgmPSPageSetupRight, "&Right:", "&Правое:");
GM_RESOURCESTRING(sgmPSPageSetupHeader, "H&eader:", "В&ерхний колонтитул:");
GM_RESOURCESTRING(sgmPSPageSetupFooter, "F&ooter:", "Н&ижний колонтитул:");
GM_RESOURCESTRING(sgmPSPageSetupCenterOnPage, "Center on page", "Центрировать на странице");
GM_RESOURCESTRING(sgmPSPageSetupHorizontally, "Hori&zontally", "Гори&зонтально");
GM_RESOURCESTRING(sgmPSPageSetupVertically, "&Vertically", "Верти&кально");
// The leading space keeps the unit apart from the number it follows, as in "12.7 mm"; trimming it
// would join the two.
GM_RESOURCESTRING(sgmPSPageSetupMillimeters, " mm", " мм");
GM_RESOURCESTRING(sgmPSPageSetupInches, " in", " дюйм.");
GM_RESOURCESTRING(sgmPSPageSetupLeftSection, "Left section:", "Слева:");
GM_RESOURCESTRING(sgmPSPageSetupCenterSection, "Center section:", "В центре:");
GM_RESOURCESTRING(sgmPSPageSetupRightSection, "Right section:", "Справа:");

// The texts for reading a stored report use %s, which QString::arg does not replace, so they
// cannot be filled the way the preview texts are.
GM_RESOURCESTRING(sgmPSUnknownReportItemClass, "The stored report holds an item of the unknown class \"%s\".",
                  "Сохранённый отчёт содержит элемент неизвестного класса \"%s\".");
GM_RESOURCESTRING(sgmPSReportTooDeep, "The stored report nests its cells deeper than %s levels.",
                  "Ячейки сохранённого отчёта вложены глубже %s уровней.");
// The markers carry no numbers, so position decides: the item count comes first and the offset
// second, in both languages.
GM_RESOURCESTRING(sgmPSBadReportItemCount, "The stored report declares %s items at offset %s, more than it can hold.",
                  "Сохранённый отчёт объявляет %s элементов по смещению %s, больше, чем может содержать.");
GM_RESOURCESTRING(sgmPSReportItemNotACell, "The stored report holds an item of the class \"%s\" where a cell belongs.",
                  "Сохранённый отчёт содержит элемент класса \"%s\" там, где должна быть ячейка.");
