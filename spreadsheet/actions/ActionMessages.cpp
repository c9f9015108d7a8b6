#include "spreadsheet/actions/ActionMessages.h"

// In the order of the ribbon: the File tab, then Home, Insert, Page Layout,
// Formulas, Data, Review and View.
GM_RESOURCESTRING(sgmSpreadSheetActionNewDocumentCaption, "&New", "Создать");
GM_RESOURCESTRING(sgmSpreadSheetActionOpenDocumentCaption, "&Open", "Открыть");
GM_RESOURCESTRING(sgmSpreadSheetActionSaveDocumentAsCaption, "&Save As", "Сохранить как");
GM_RESOURCESTRING(sgmSpreadSheetActionPrintCaption, "&Print", "Печать");
GM_RESOURCESTRING(sgmSpreadSheetActionPrintPreviewCaption, "Print Pre&view", "Предварительный просмотр");
GM_RESOURCESTRING(sgmSpreadSheetActionPageSetupCaption, "Page Setup", "Параметры страницы");
GM_RESOURCESTRING(sgmSpreadSheetActionUndoCaption, "Undo", "Отменить");
GM_RESOURCESTRING(sgmSpreadSheetActionRedoCaption, "Redo", "Вернуть");
GM_RESOURCESTRING(sgmSpreadSheetActionPasteSelectionCaption, "Paste", "Вставить");
GM_RESOURCESTRING(sgmSpreadSheetActionCutSelectionCaption, "Cut", "Вырезать");
GM_RESOURCESTRING(sgmSpreadSheetActionCopySelectionCaption, "Copy", "Копировать");
GM_RESOURCESTRING(sgmSpreadSheetActionChangeFontNameCaption, "Font Name", "Шрифт");
GM_RESOURCESTRING(sgmSpreadSheetActionChangeFontSizeCaption, "Font Size", "Размер шрифта");
GM_RESOURCESTRING(sgmSpreadSheetActionIncreaseFontSizeCaption, "Increase Font Size", "Увеличить размер шрифта");
GM_RESOURCESTRING(sgmSpreadSheetActionDecreaseFontSizeCaption, "Decrease Font Size", "Уменьшить размер шрифта");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontBoldCaption, "&Bold", "Полужирный");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontItalicCaption, "&Italic", "Курсив");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontUnderlineCaption, "&Underline", "Подчеркнутый");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontStrikeoutCaption, "Strikeout", "Зачеркнутый");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersBottomCaption, "Bottom Border", "Нижняя граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersTopCaption, "Top Border", "Верхняя граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersLeftCaption, "Left Border", "Левая граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersRightCaption, "Right Border", "Правая граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersNoneCaption, "No Border", "Нет границы");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersAllCaption, "All Borders", "Все границы");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersOutsideCaption, "Outside Borders", "Внешние границы");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersOutsideThickCaption, "Thick Box Border", "Толстая внешняя граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersBottomDoubleCaption, "Bottom Double Border", "Двойная нижняя граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersBottomThickCaption, "Thick Bottom Border", "Толстая нижняя граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersTopAndBottomCaption, "Top and Bottom Border", "Верхняя и нижняя границы");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersTopAndBottomThickCaption, "Top and Thick Bottom Border",
                  "Верхняя и толстая нижняя границы");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersTopAndBottomDoubleCaption, "Top and Double Bottom Border",
                  "Верхняя и двойная нижняя границы");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersMoreCaption, "More..", "Другие границы...");
GM_RESOURCESTRING(sgmSpreadSheetActionChangeFillColorCaption, "Fill Color", "Цвет заливки");
GM_RESOURCESTRING(sgmSpreadSheetActionChangeFontColorCaption, "Font Color", "Цвет шрифта");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignVerticalTopCaption, "Top Align", "По верхнему краю");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignVerticalCenterCaption, "Middle Align", "По середине");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignVerticalBottomCaption, "Bottom Align", "По нижнему краю");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignHorizontalLeftCaption, "Align Text Left", "По левому краю");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignHorizontalCenterCaption, "Align Text Center", "По центру");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignHorizontalRightCaption, "Align Text Right", "По правому краю");
GM_RESOURCESTRING(sgmSpreadSheetActionTextIndentDecreaseCaption, "Decrease Indent", "Уменьшить отступ");
GM_RESOURCESTRING(sgmSpreadSheetActionTextIndentIncreaseCaption, "Increase Indent", "Увеличить отступ");
GM_RESOURCESTRING(sgmSpreadSheetActionTextWrapCaption, "Wrap Text", "Перенос текста");
GM_RESOURCESTRING(sgmSpreadSheetActionMergeCellsAndCenterCaption, "Merge and Center",
                  "Объединить и поместить в центре");
GM_RESOURCESTRING(sgmSpreadSheetActionMergeCellsAcrossCaption, "Merge Across", "Объединить по строкам");
GM_RESOURCESTRING(sgmSpreadSheetActionMergeCellsCaption, "Merge Cells", "Объединить ячейки");
GM_RESOURCESTRING(sgmSpreadSheetActionUnmergeCellsCaption, "Unmerge Cells", "Отменить объединение ячеек");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertRowsCaption, "Insert Sheet Rows", "Вставить строки на лист");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertColumnsCaption, "Insert Sheet Columns", "Вставить столбцы на лист");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertSheetCaption, "Insert Sheet", "Вставить лист");
GM_RESOURCESTRING(sgmSpreadSheetActionDeleteRowsCaption, "Delete Sheet Rows", "Удалить строки с листа");
GM_RESOURCESTRING(sgmSpreadSheetActionDeleteColumnsCaption, "Delete Sheet Columns", "Удалить столбцы с листа");
GM_RESOURCESTRING(sgmSpreadSheetActionDeleteSheetCaption, "Delete Sheet", "Удалить лист");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoFitRowHeightCaption, "AutoFit Row Height", "Автоподбор высоты строки");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoFitColumnWidthCaption, "AutoFit Column Width", "Автоподбор ширины столбца");
GM_RESOURCESTRING(sgmSpreadSheetActionHideRowsCaption, "Hide Rows", "Скрыть строки");
GM_RESOURCESTRING(sgmSpreadSheetActionHideColumnsCaption, "Hide Columns", "Скрыть столбцы");
GM_RESOURCESTRING(sgmSpreadSheetActionHideSheetCaption, "Hide Sheet", "Скрыть лист");
GM_RESOURCESTRING(sgmSpreadSheetActionUnhideRowsCaption, "Unhide Rows", "Отобразить строки");
GM_RESOURCESTRING(sgmSpreadSheetActionUnhideColumnsCaption, "Unhide Columns", "Отобразить столбцы");
GM_RESOURCESTRING(sgmSpreadSheetActionUnhideSheetCaption, "Unhide Sheet", "Отобразить лист");
GM_RESOURCESTRING(sgmSpreadSheetActionClearAllCaption, "Clear All", "Очистить все");
GM_RESOURCESTRING(sgmSpreadSheetActionClearFormatsCaption, "Clear Formats", "Очистить форматы");
GM_RESOURCESTRING(sgmSpreadSheetActionClearContentsCaption, "Clear Contents", "Очистить содержимое");
GM_RESOURCESTRING(sgmSpreadSheetActionFindAndReplaceCaption, "Find && Replace", "Найти и заменить");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryCaption, "Top/Bottom Rules",
                  "Правила отбора первых и последних значений");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingDataBarsGalleryCaption, "Data Bars", "Гистограммы");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingColorScalesGalleryCaption, "Color Scales", "Цветовые шкалы");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingIconSetsGalleryCaption, "Icon Sets", "Наборы значков");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingNewRuleCaption, "New Rule...", "Создать правило...");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingMoreRulesCaption, "More Rules...", "Другие правила...");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryTop10ItemsCaption, "Top 10 Items",
                  "Первые 10 элементов");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryTop10PercentsCaption, "Top 10%",
                  "Первые 10%");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryBottom10ItemsCaption,
                  "Bottom 10 Items", "Последние 10 элементов");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryBottom10PercentsCaption,
                  "Bottom 10%", "Последние 10%");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryAboveAverageCaption, "Above Average",
                  "Выше среднего");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryBelowAverageCaption, "Below Average",
                  "Ниже среднего");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingDataBarsGalleryGradientFillGroupCaption, "Gradient Fill",
                  "Градиентная заливка");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingDataBarsGallerySolidFillGroupCaption, "Solid Fill",
                  "Сплошная заливка");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingIconSetsGalleryDirectionalGroupCaption, "Directional",
                  "Направления");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingIconSetsGalleryIndicatorsGroupCaption, "Indicators",
                  "Индикаторы");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingIconSetsGalleryShapesGroupCaption, "Shapes", "Фигуры");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingIconSetsGalleryRatingsGroupCaption, "Ratings", "Оценки");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingClearRulesFromSelectedCellsCaption,
                  "Clear Rules From Selected Cells", "Удалить правила из выделенных ячеек");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingClearRulesFromEntireSheetCaption,
                  "Clear Rules From Entire Sheet", "Удалить правила со всего листа");
GM_RESOURCESTRING(sgmSpreadSheetActionShowConditionalFormattingRulesManagerCaption, "Manage Rules...",
                  "Управление правилами...");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertPictureCaption, "Picture", "Рисунок");
GM_RESOURCESTRING(sgmSpreadSheetActionShowHyperlinkEditorCaption, "Hyperlink", "Гиперссылка");
GM_RESOURCESTRING(sgmSpreadSheetActionPageMarginsGalleryCaption, "Margins", "Поля");
GM_RESOURCESTRING(sgmSpreadSheetActionPageOrientationGalleryCaption, "Orientation", "Ориентация");
GM_RESOURCESTRING(sgmSpreadSheetActionPaperSizeGalleryCaption, "Size", "Размер");
GM_RESOURCESTRING(sgmSpreadSheetActionSetPrintAreaCaption, "&Set Print Area", "Задать");
GM_RESOURCESTRING(sgmSpreadSheetActionClearPrintAreaCaption, "&Clear Print Area", "Убрать");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertPageBreakCaption, "&Insert Page Break", "Вставить разрыв страницы");
GM_RESOURCESTRING(sgmSpreadSheetActionRemovePageBreakCaption, "&Remove Page Break", "Удалить разрыв страницы");
GM_RESOURCESTRING(sgmSpreadSheetActionResetAllPageBreaksCaption, "Reset &All Page Breaks", "Сброс разрывов страниц");
GM_RESOURCESTRING(sgmSpreadSheetActionPrintTitlesCaption, "&Print Titles", "Печатать заголовки");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGalleryCaption, "AutoSum", "Автосумма");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGallerySumCaption, "Sum", "Сумма");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGalleryAverageCaption, "Average", "Среднее");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGalleryCountNumbersCaption, "Count Numbers", "Число");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGalleryMaxCaption, "Max", "Максимум");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGalleryMinCaption, "Min", "Минимум");
GM_RESOURCESTRING(sgmSpreadSheetActionFinancialFunctionsGalleryCaption, "Financial", "Финансовые");
GM_RESOURCESTRING(sgmSpreadSheetActionLogicalFunctionsGalleryCaption, "Logical", "Логические");
GM_RESOURCESTRING(sgmSpreadSheetActionTextFunctionsGalleryCaption, "Text", "Текстовые");
GM_RESOURCESTRING(sgmSpreadSheetActionDateTimeFunctionsGalleryCaption, "Date && Time", "Дата и время");
GM_RESOURCESTRING(sgmSpreadSheetActionLookupAndReferenceFunctionsGalleryCaption, "Lookup && Reference",
                  "Ссылки и массивы");
GM_RESOURCESTRING(sgmSpreadSheetActionMathAndTrigFunctionsGalleryCaption, "Math && Trig", "Математические");
GM_RESOURCESTRING(sgmSpreadSheetActionStatisticalFunctionsGalleryCaption, "Statistical", "Статистические");
GM_RESOURCESTRING(sgmSpreadSheetActionInformationFunctionsGalleryCaption, "Information", "Информационные");
GM_RESOURCESTRING(sgmSpreadSheetActionCompatibilityFunctionsGalleryCaption, "Compatibility", "Совместимость");
GM_RESOURCESTRING(sgmSpreadSheetActionSortAscendingCaption, "Sort A to Z", "Сортировка по возрастанию");
GM_RESOURCESTRING(sgmSpreadSheetActionSortDescendingCaption, "Sort Z to A", "Сортировка по убыванию");
GM_RESOURCESTRING(sgmSpreadSheetActionGroupColumnsCaption, "Group Columns", "Группировать столбцы");
GM_RESOURCESTRING(sgmSpreadSheetActionGroupRowsCaption, "Group Rows", "Группировать строки");
GM_RESOURCESTRING(sgmSpreadSheetActionUngroupColumnsCaption, "Ungroup Columns", "Разгруппировать столбцы");
GM_RESOURCESTRING(sgmSpreadSheetActionUngroupRowsCaption, "Ungroup Rows", "Разгруппировать строки");
GM_RESOURCESTRING(sgmSpreadSheetActionNewCommentCaption, "New Comment", "Создать примечание");
GM_RESOURCESTRING(sgmSpreadSheetActionEditCommentCaption, "Edit Comment", "Изменить примечание");
GM_RESOURCESTRING(sgmSpreadSheetActionDeleteCommentsCaption, "Delete Comments", "Удалить примечание");
GM_RESOURCESTRING(sgmSpreadSheetActionPreviousCommentCaption, "Previous Comment", "Предыдущее");
GM_RESOURCESTRING(sgmSpreadSheetActionNextCommentCaption, "Next Comment", "Следующее");
GM_RESOURCESTRING(sgmSpreadSheetActionShowHideCommentsCaption, "Show / Hide Comments", "Показать все примечания");
GM_RESOURCESTRING(sgmSpreadSheetActionProtectSheetCaption, "Protect Sheet", "Защитить лист");
GM_RESOURCESTRING(sgmSpreadSheetActionProtectWorkbookCaption, "Protect Workbook", "Защитить книгу");
GM_RESOURCESTRING(sgmSpreadSheetActionProtectSheetHint,
                  "Prevent unwanted changes from others by limiting their ability to edit.",
                  "Запретить нежелательные изменения, ограничив возможности правки.");
GM_RESOURCESTRING(sgmSpreadSheetActionProtectWorkbookHint,
                  "Keep others from making structural changes to your workbook, such as moving, deleting or adding "
                  "sheets.",
                  "Запретить изменения структуры книги: перемещение, удаление и добавление листов.");
GM_RESOURCESTRING(sgmSpreadSheetActionZoomOutCaption, "Zoom Out", "Уменьшить");
GM_RESOURCESTRING(sgmSpreadSheetActionZoomInCaption, "Zoom In", "Увеличить");
GM_RESOURCESTRING(sgmSpreadSheetActionZoomDefaultCaption, "100%", "100%");
GM_RESOURCESTRING(sgmSpreadSheetActionFreezePanesCaption, "Freeze Panes", "Закрепить области");
GM_RESOURCESTRING(sgmSpreadSheetActionUnfreezePanesCaption, "Unfreeze Panes", "Снять закрепление областей");
GM_RESOURCESTRING(sgmSpreadSheetActionFreezeTopRowCaption, "Freeze Top Row", "Закрепить верхнюю строку");
GM_RESOURCESTRING(sgmSpreadSheetActionFreezeFirstColumnCaption, "Freeze First Column", "Закрепить первый столбец");

// Hints that differ from their captions: the captions carry access keys
// (and "&&" for one "&"), which a status bar would show as they stand.
GM_RESOURCESTRING(sgmSpreadSheetActionNewDocumentHint, "New", "Создать");
GM_RESOURCESTRING(sgmSpreadSheetActionOpenDocumentHint, "Open", "Открыть");
GM_RESOURCESTRING(sgmSpreadSheetActionSaveDocumentAsHint, "Save As", "Сохранить как");
GM_RESOURCESTRING(sgmSpreadSheetActionPrintHint, "Print", "Печать");
GM_RESOURCESTRING(sgmSpreadSheetActionPrintPreviewHint, "Print Preview", "Предварительный просмотр");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontBoldHint, "Bold", "Полужирный");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontItalicHint, "Italic", "Курсив");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontUnderlineHint, "Underline", "Подчеркнутый");
GM_RESOURCESTRING(sgmSpreadSheetActionFindAndReplaceHint, "Find & Replace", "Найти и заменить");
GM_RESOURCESTRING(sgmSpreadSheetActionSetPrintAreaHint, "Set Print Area", "Задать область печати");
GM_RESOURCESTRING(sgmSpreadSheetActionClearPrintAreaHint, "Clear Print Area", "Убрать область печати");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertPageBreakHint, "Insert Page Break", "Вставить разрыв страницы");
GM_RESOURCESTRING(sgmSpreadSheetActionRemovePageBreakHint, "Remove Page Break", "Удалить разрыв страницы");
GM_RESOURCESTRING(sgmSpreadSheetActionResetAllPageBreaksHint, "Reset All Page Breaks", "Сброс разрывов страниц");
GM_RESOURCESTRING(sgmSpreadSheetActionPrintTitlesHint, "Specify rows and columns to repeat on each printed page.",
                  "Выбрать строки и столбцы, которые повторяются на каждой печатной странице.");

// Inserting a picture from a file.
GM_RESOURCESTRING(sgmSpreadSheetPictureFilesFilter, "All Pictures", "Все рисунки");
GM_RESOURCESTRING(sgmSpreadSheetPictureUnreadable, "The file is not a picture that can be read.",
                  "Файл не является рисунком, который можно прочитать.");
GM_RESOURCESTRING(sgmSpreadSheetPictureTooLarge, "The picture is too large to insert.",
                  "Рисунок слишком велик для вставки.");

// The formula bar.
GM_RESOURCESTRING(sgmFormulaBarCancelHint, "Cancel", "Отмена");
GM_RESOURCESTRING(sgmFormulaBarEnterHint, "Enter", "Ввод");
GM_RESOURCESTRING(sgmFormulaBarFormulaBarHint, "Formula Bar", "Строка формул");
GM_RESOURCESTRING(sgmFormulaBarInsertFunctionHint, "Insert Function", "Вставить функцию");
GM_RESOURCESTRING(sgmFormulaBarNameBoxHint, "Name Box", "Поле имени");
GM_RESOURCESTRING(sgmFormulaBarSelectionInfo, "%dR x %dC", "%dR x %dC");
