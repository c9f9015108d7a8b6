/*
 * Defines the texts of the spreadsheet dialogs in English and Russian and hands them out as two
 * read-only tables. Two list macros hold the entries, and each takes the name of another macro
 * that it applies to every entry. They are expanded first to define the string objects and then to
 * collect their addresses, so a text is added or removed in one place. Two accessor functions give
 * the rest of the program a view of the tables. The helper macros must exist until both expansions
 * are done and are removed right after.
 */
#include "spreadsheet/dialogs/controllers/DialogMessages.h"

// Each table is one list of (key, English, Russian) entries, expanded twice:
// once into the resource strings themselves, which register in list order,
// and once into the table of their addresses, so the two cannot drift apart.

#define GM_SPREADSHEET_CORE_DIALOGS_STRS(X) \
    X(sgmCellFillStyleDiagCrossHatch, \
      "Diagonal Crosshatch", \
      "Диагональная сетка") \
    X(sgmCellFillStyleDiagonalStrip, \
      "Diagonal Strip", \
      "Диагональная штриховка") \
    X(sgmCellFillStyleGray12, \
      "Gray 12%", \
      "Серый 12%") \
    X(sgmCellFillStyleGray25, \
      "Gray 25%", \
      "Серый 25%") \
    X(sgmCellFillStyleGray50, \
      "Gray 50%", \
      "Серый 50%") \
    X(sgmCellFillStyleGray6, \
      "Gray 6%", \
      "Серый 6%") \
    X(sgmCellFillStyleGray75, \
      "Gray 75%", \
      "Серый 75%") \
    X(sgmCellFillStyleHorzStrip, \
      "Horizontal Strip", \
      "Горизонтальная штриховка") \
    X(sgmCellFillStyleRevDiagonalStrip, \
      "Reverse Diagonal Strip", \
      "Обратная диагональная штриховка") \
    X(sgmCellFillStyleSolid, \
      "Solid", \
      "Сплошная") \
    X(sgmCellFillStyleThickDiagonalCrossHatch, \
      "Thick Diagonal Crosshatch", \
      "Толстая диагональная сетка") \
    X(sgmCellFillStyleThinDiagCrossHatch, \
      "Thin Diagonal Crosshatch", \
      "Тонкая диагональная сетка") \
    X(sgmCellFillStyleThinDiagonalStrip, \
      "Thin Diagonal Strip", \
      "Тонкая диагональная штриховка") \
    X(sgmCellFillStyleThinHorzCrossHatch, \
      "Thin Horizontal Crosshatch", \
      "Тонкая горизонтальная сетка") \
    X(sgmCellFillStyleThinHorzStrip, \
      "Thin Horizontal Strip", \
      "Тонкая горизонтальная штриховка") \
    X(sgmCellFillStyleThinRevDiagonalStrip, \
      "Thin Reverse Diagonal Strip", \
      "Тонкая обратная диагональная штриховка") \
    X(sgmCellFillStyleThinVertStrip, \
      "Thin Vertical Strip", \
      "Тонкая вертикальная штриховка") \
    X(sgmCellFillStyleVertStrip, \
      "Vertical Strip", \
      "Вертикальная штриховка") \
    X(sgmFontStyleBold, \
      "Bold", \
      "Полужирный") \
    X(sgmFontStyleBoldItalic, \
      "Bold Italic", \
      "Полужирный курсив") \
    X(sgmFontStyleItalic, \
      "Italic", \
      "Курсив") \
    X(sgmFontStyleRegular, \
      "Regular", \
      "Обычный") \
    X(sgmFormatCellsDialogAuto, \
      "Automatic", \
      "Авто") \
    X(sgmFormatCellsDialogBackgroundColor, \
      "Background &color:", \
      "&Цвет фона:") \
    X(sgmFormatCellsDialogBorder, \
      "Border", \
      "Граница") \
    X(sgmFormatCellsDialogBorderInside, \
      "&Inside", \
      "&Внутренние") \
    X(sgmFormatCellsDialogBorderLine, \
      "Line", \
      "Линия") \
    X(sgmFormatCellsDialogBorderLineColor, \
      "&Color:", \
      "&Цвет:") \
    X(sgmFormatCellsDialogBorderLineStyle, \
      "&Style:", \
      "&Тип линии:") \
    X(sgmFormatCellsDialogBorderNone, \
      "&None", \
      "&Нет") \
    X(sgmFormatCellsDialogBorderOutline, \
      "&Outline", \
      "&Внешние") \
    X(sgmFormatCellsDialogBorderPresets, \
      "Presets", \
      "Все") \
    X(sgmFormatCellsDialogBordersHint, \
      "The selected border style can be applied by clicking the presets, preview diagram or the buttons above.", \
      "Выбранный тип границы можно применить, щелкнув одну из кнопок выше, схему образца или кнопки вокруг неё.") \
    X(sgmFormatCellsDialogButtonCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmFormatCellsDialogButtonColorAuto, \
      "Auto", \
      "Авто") \
    X(sgmFormatCellsDialogButtonOK, \
      "OK", \
      "ОК") \
    X(sgmFormatCellsDialogFont, \
      "Font", \
      "Шрифт") \
    X(sgmFormatCellsDialogButtonResetFont, \
      "&Reset", \
      "&Сброс") \
    X(sgmFormatCellsDialogCaption, \
      "Format Cells", \
      "Формат ячеек") \
    X(sgmFormatCellsDialogCategory, \
      "&Category:", \
      "&Числовые форматы:") \
    X(sgmFormatCellsDialogCategoryAccounting, \
      "Accounting", \
      "Финансовый") \
    X(sgmFormatCellsDialogCategoryAccountingDescription, \
      "Accounting formats line up the currency symbols and decimal points in a column.", \
      "Финансовый формат выравнивает обозначения денежных единиц и десятичные разделители в столбце.") \
    X(sgmFormatCellsDialogCategoryCurrency, \
      "Currency", \
      "Денежный") \
    X(sgmFormatCellsDialogCategoryCurrencyDescription, \
      "Currency formats are used for general monetary values. Use Accounting formats to align decimal points in a column.", \
      "Денежный формат используется для отображения денежных величин. Для выравнивания десятичных разделителей в столбце используйте финансовый формат.") \
    X(sgmFormatCellsDialogCategoryCustom, \
      "Custom", \
      "(все форматы)") \
    X(sgmFormatCellsDialogCategoryCustomDescription, \
      "Type the number format code, using one of the existing codes as a starting point.", \
      "Введите код числового формата, взяв за основу один из существующих кодов.") \
    X(sgmFormatCellsDialogCategoryDate, \
      "Date", \
      "Дата") \
    X(sgmFormatCellsDialogCategoryDateDescription, \
      "Date formats display date and time serial numbers as date values.", \
      "Форматы даты отображают числа, обозначающие дату и время, как даты.") \
    X(sgmFormatCellsDialogCategoryDateNote, \
      "Date formats that begin with an asterisk (*) respond to changes in regional date and time settings that are specified for the operating system. Formats without an asterisk are not affected by operating system settings.", \
      "Форматы даты, помеченные звездочкой (*), меняются при изменении региональных параметров даты и времени в операционной системе. Форматы без звездочки от этих параметров не зависят.") \
    X(sgmFormatCellsDialogCategoryFraction, \
      "Fraction", \
      "Дробный") \
    X(sgmFormatCellsDialogCategoryGeneral, \
      "General", \
      "Общий") \
    X(sgmFormatCellsDialogCategoryGeneralNotes, \
      "General format cells have no specific number format.", \
      "Ячейки в общем формате не имеют определенного числового формата.") \
    X(sgmFormatCellsDialogCategoryNumber, \
      "Number", \
      "Числовой") \
    X(sgmFormatCellsDialogCategoryNumberDescription, \
      "Number is used for general display of numbers. Currency and Accounting offer specialized formatting for monetary values.", \
      "Числовой формат используется для общего отображения чисел. Для денежных значений предназначены денежный и финансовый форматы.") \
    X(sgmFormatCellsDialogCategoryPercentage, \
      "Percentage", \
      "Процентный") \
    X(sgmFormatCellsDialogCategoryPercentageDescription, \
      "Percentage formats multiply the cell value by 100 and display the result with a percent symbol.", \
      "В процентном формате значение ячейки умножается на 100, а результат отображается со знаком процента.") \
    X(sgmFormatCellsDialogCategoryScientific, \
      "Scientific", \
      "Экспоненциальный") \
    X(sgmFormatCellsDialogCategoryText, \
      "Text", \
      "Текстовый") \
    X(sgmFormatCellsDialogCategoryTextNotes, \
      "Text format cells are treated as text even when a number is in the cell. The cell is displayed exactly as entered.", \
      "Значения в ячейках текстового формата считаются текстом, даже если это числа. Ячейка отображается точно так, как введена.") \
    X(sgmFormatCellsDialogCategoryTime, \
      "Time", \
      "Время") \
    X(sgmFormatCellsDialogCategoryTimeDescription, \
      "Time formats display date and time serial numbers as date values.", \
      "Форматы времени отображают числа, обозначающие дату и время, как значения времени.") \
    X(sgmFormatCellsDialogCustomCode, \
      "&Type:", \
      "&Тип:") \
    X(sgmFormatCellsDialogDecimalPlaces, \
      "&Decimal places:", \
      "&Число десятичных знаков:") \
    X(sgmFormatCellsDialogFill, \
      "Fill", \
      "Заливка") \
    X(sgmFormatCellsDialogFillSample, \
      "Sample", \
      "Образец") \
    X(sgmFormatCellsDialogFontColor, \
      "&Color:", \
      "&Цвет:") \
    X(sgmFormatCellsDialogFontName, \
      "&Font:", \
      "&Шрифт:") \
    X(sgmFormatCellsDialogFontNotInstalled, \
      "This font is not installed on the system. The closest available font will be used for printing.", \
      "Этот шрифт не установлен в системе. При печати будет использован наиболее похожий из доступных шрифтов.") \
    X(sgmFormatCellsDialogFontPreview, \
      "Preview", \
      "Образец") \
    X(sgmFormatCellsDialogFontPrintNotes, \
      "This is a TrueType font. The same font will be used on both your printer and your screen.", \
      "Шрифт типа TrueType. Шрифт будет использован как для вывода на экран, так и для печати.") \
    X(sgmFormatCellsDialogFontSize, \
      "&Size:", \
      "&Размер:") \
    X(sgmFormatCellsDialogFontStrikethrough, \
      "Stri&kethrough", \
      "&Зачеркнутый") \
    X(sgmFormatCellsDialogFontStyle, \
      "F&ont style:", \
      "&Начертание:") \
    X(sgmFormatCellsDialogFontUnderline, \
      "&Underline:", \
      "&Подчеркивание:") \
    X(sgmFormatCellsDialogGroupFontEffects, \
      "Effects", \
      "Видоизменение") \
    X(sgmFormatCellsDialogGroupNumber, \
      "Number", \
      "Число") \
    X(sgmFormatCellsDialogGroupTextAlignment, \
      "Alignment", \
      "Выравнивание") \
    X(sgmFormatCellsDialogHidden, \
      "H&idden", \
      "С&крыть формулы") \
    X(sgmFormatCellsDialogLocked, \
      "&Locked", \
      "&Защищаемая ячейка") \
    X(sgmFormatCellsDialogMergeCells, \
      "&Merge cells", \
      "&Объединение ячеек") \
    X(sgmFormatCellsDialogMoreColors, \
      "&More colors...", \
      "&Другие цвета...") \
    X(sgmFormatCellsDialogNoColor, \
      "No color", \
      "Нет цвета") \
    X(sgmFormatCellsDialogNone, \
      "None", \
      "Нет") \
    X(sgmFormatCellsDialogNumberFormatTemplates, \
      "&Type:", \
      "&Тип:") \
    X(sgmFormatCellsDialogPatternColor, \
      "P&attern color:", \
      "Ц&вет узора:") \
    X(sgmFormatCellsDialogPatternStyle, \
      "&Pattern style:", \
      "&Узор:") \
    X(sgmFormatCellsDialogPreviewText, \
      "Text", \
      "Надпись") \
    X(sgmFormatCellsDialogProtection, \
      "Protection", \
      "Защита") \
    X(sgmFormatCellsDialogProtectionNotes, \
      "Locking cells or hiding formulas has no effect until you protect the worksheet.", \
      "Защита ячеек и скрытие формул действуют только после защиты листа.") \
    X(sgmFormatCellsDialogSample, \
      "Sample", \
      "Образец") \
    X(sgmFormatCellsDialogShrinkToFit, \
      "Shrin&k to fit", \
      "Автоподбор &ширины") \
    X(sgmFormatCellsDialogTextAlignHorz, \
      "&Horizontal:", \
      "по &горизонтали:") \
    X(sgmFormatCellsDialogTextAlignHorzIndent, \
      "&Indent:", \
      "&Отступ:") \
    X(sgmFormatCellsDialogTextAlignment, \
      "Text alignment", \
      "Выравнивание") \
    X(sgmFormatCellsDialogTextAlignVert, \
      "&Vertical:", \
      "по &вертикали:") \
    X(sgmFormatCellsDialogTextControl, \
      "Text control", \
      "Отображение") \
    X(sgmFormatCellsDialogUnderlineNone, \
      "None", \
      "Нет") \
    X(sgmFormatCellsDialogUnderlineSingle, \
      "Single", \
      "Одинарное") \
    X(sgmFormatCellsDialogUseThousandSeparator, \
      "&Use 1000 Separator (%s)", \
      "&Разделитель групп разрядов (%s)") \
    X(sgmFormatCellsDialogWrapText, \
      "&Wrap text", \
      "&Переносить по словам") \
    X(sgmHorzAlignCenter, \
      "Center", \
      "По центру") \
    X(sgmHorzAlignDistributed, \
      "Distributed (Indent)", \
      "Распределенное (отступ)") \
    X(sgmHorzAlignFill, \
      "Fill", \
      "С заполнением") \
    X(sgmHorzAlignGeneral, \
      "General", \
      "По значению") \
    X(sgmHorzAlignJustify, \
      "Justify", \
      "По ширине") \
    X(sgmHorzAlignLeft, \
      "Left (Indent)", \
      "По левому краю (отступ)") \
    X(sgmHorzAlignRight, \
      "Right (Indent)", \
      "По правому краю (отступ)") \
    X(sgmVertAlignBottom, \
      "Bottom", \
      "По нижнему краю") \
    X(sgmVertAlignCenter, \
      "Center", \
      "По центру") \
    X(sgmVertAlignDistributed, \
      "Distributed", \
      "Распределенное") \
    X(sgmVertAlignJustify, \
      "Justify", \
      "По высоте") \
    X(sgmVertAlignTop, \
      "Top", \
      "По верхнему краю") \
    X(sgmConditionalFormattingRulesManagerDialogCaption, \
      "Conditional Formatting Rules Manager", \
      "Диспетчер правил условного форматирования") \
    X(sgmConditionalFormattingRulesManagerDialogDisplayMode, \
      "&Show formatting rules for:", \
      "&Показать правила форматирования для:") \
    X(sgmConditionalFormattingRulesManagerDialogDisplayModeSelectedArea, \
      "Current Selection", \
      "Текущий фрагмент") \
    X(sgmConditionalFormattingRulesManagerDialogDisplayModeSheet, \
      "Sheet", \
      "Этот лист") \
    X(sgmConditionalFormattingRulesManagerDialogActionClone, \
      "&Clone Rule", \
      "&Копировать правило") \
    X(sgmConditionalFormattingRulesManagerDialogActionCreate, \
      "&New Rule...", \
      "&Создать правило...") \
    X(sgmConditionalFormattingRulesManagerDialogActionDelete, \
      "&Delete Rule", \
      "&Удалить правило") \
    X(sgmConditionalFormattingRulesManagerDialogActionEdit, \
      "&Edit Rule...", \
      "&Изменить правило...") \
    X(sgmConditionalFormattingRulesManagerDialogColumnArea, \
      "Applies to", \
      "Применяется к") \
    X(sgmConditionalFormattingRulesManagerDialogColumnFormat, \
      "Format", \
      "Формат") \
    X(sgmConditionalFormattingRulesManagerDialogColumnName, \
      "Rule (applied in order shown)", \
      "Правило (применяются в указанном порядке)") \
    X(sgmConditionalFormattingRulesManagerDialogColumnStopIfTrue, \
      "Stop If True", \
      "Остановить, если истина") \
    X(sgmConditionalFormattingRulesManagerDialogButtonApply, \
      "&Apply", \
      "&Применить") \
    X(sgmConditionalFormattingRulesManagerDialogButtonCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmConditionalFormattingRulesManagerDialogButtonOk, \
      "OK", \
      "ОК") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogAxis, \
      "Axis Settings", \
      "Параметры оси") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogAxisAuto, \
      "A&utomatic (display at variable position based on negative values)", \
      "&Автоматически (положение зависит от отрицательных значений)") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogAxisColor, \
      "A&xis color:", \
      "Цвет &оси:") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogAxisMidpoint, \
      "Cell &midpoint", \
      "&Середина ячейки") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogAxisNone, \
      "Non&e (show negative value bars in same direction as positive)", \
      "&Нет (отрицательные столбцы в том же направлении, что и положительные)") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogBarDirection, \
      "Bar &direction:", \
      "&Направление столбца:") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogBarDirectionAuto, \
      "Context", \
      "По контексту") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogBarDirectionLeftToRight, \
      "Left To Right", \
      "Слева направо") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogBarDirectionRightToLeft, \
      "Right To Left", \
      "Справа налево") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogBordersNone, \
      "None", \
      "Нет") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogBordersSolid, \
      "Solid", \
      "Сплошная") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogButtonCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogButtonOk, \
      "OK", \
      "ОК") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogCaption, \
      "Data Bar Rule Style Settings", \
      "Параметры стиля гистограммы") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogCommon, \
      "Common", \
      "Общие") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogFillModeGradient, \
      "Gradient", \
      "Градиентная") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogFillModeSolid, \
      "Solid", \
      "Сплошная") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogFillMode, \
      "&Fill mode:", \
      "&Заливка:") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogNegativeBar, \
      "Negative Bar Appearance", \
      "Вид отрицательного столбца") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogNegativeBarBorderColor, \
      "Bo&rder color:", \
      "Цвет г&раницы:") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogNegativeBarBorderColorAuto, \
      "A&pply same border color as positive bar", \
      "Цвет границы &как у положительного столбца") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogNegativeBarColor, \
      "Co&lor:", \
      "Ц&вет:") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogNegativeBarColorAuto, \
      "&Apply same fill color as positive bar", \
      "Цвет заливки к&ак у положительного столбца") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogPositiveBar, \
      "Positive Bar Appearance", \
      "Вид положительного столбца") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogPositiveBarBorderColor, \
      "Bor&der color:", \
      "Цвет &границы:") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogPositiveBarBorderStyle, \
      "&Border style:", \
      "&Граница:") \
    X(sgmConditionalFormattingDataBarRuleStyleEditDialogPositiveBarColor, \
      "&Color:", \
      "&Цвет:") \
    X(sgmConditionalFormattingRuleEditDialogReverseIconOrder, \
      "Reverse Icon Or&der", \
      "Обратный порядок &значков") \
    X(sgmConditionalFormattingRuleEditDialogShowBarOnly, \
      "Show &Bar Only", \
      "Показывать только &столбец") \
    X(sgmConditionalFormattingRuleEditDialogShowIconOnly, \
      "Show &Icon Only", \
      "Показывать только &значок") \
    X(sgmConditionalFormattingRuleEditDialogAnd, \
      "and", \
      "и") \
    X(sgmConditionalFormattingRuleEditDialogButtonCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmConditionalFormattingRuleEditDialogButtonFormat, \
      "&Format...", \
      "&Формат...") \
    X(sgmConditionalFormattingRuleEditDialogButtonOk, \
      "OK", \
      "ОК") \
    X(sgmConditionalFormattingRuleEditDialogCaption, \
      "Conditional Formatting Rule", \
      "Правило условного форматирования") \
    X(sgmConditionalFormattingRuleEditDialogWhenValueIs, \
      "when value is", \
      "если значение") \
    X(sgmConditionalFormattingRuleEditDialogWhenValueLess, \
      "when value < \"%s\"", \
      "если значение < \"%s\"") \
    X(sgmConditionalFormattingRuleEditDialogWhenValueLessAnd, \
      "when value < \"%s\" and", \
      "если значение < \"%s\" и") \
    X(sgmConditionalFormattingRuleEditDialogWhenValueLessOrEqual, \
      "when value <= \"%s\"", \
      "если значение <= \"%s\"") \
    X(sgmConditionalFormattingRuleEditDialogWhenValueLessOrEqualAnd, \
      "when value <= \"%s\" and", \
      "если значение <= \"%s\" и") \
    X(sgmConditionalFormattingRuleEditDialogIconStyle, \
      "I&con Style:", \
      "&Стиль значка:") \
    X(sgmConditionalFormattingRuleEditDialogPercentsOfSelectedRange, \
      "% of selected range", \
      "% от выделенного диапазона") \
    X(sgmConditionalFormattingRuleEditDialogPreview, \
      "Preview:", \
      "Образец:") \
    X(sgmConditionalFormattingRuleEditDialogRuleType, \
      "&Select a Rule Type:", \
      "&Выберите тип правила:") \
    X(sgmConditionalFormattingRuleEditDialogRuleDescriptionAboveOrBelowAverage, \
      "Format values that are:", \
      "Форматировать значения, которые:") \
    X(sgmConditionalFormattingRuleEditDialogRuleDescriptionCellIs, \
      "Format only cells with value:", \
      "Форматировать только ячейки со значением:") \
    X(sgmConditionalFormattingRuleEditDialogRuleDescriptionExpression, \
      "Format values where this formula is true:", \
      "Форматировать значения, для которых следующая формула является истинной:") \
    X(sgmConditionalFormattingRuleEditDialogRuleDescriptionIconSet, \
      "Display each icon according to these rules:", \
      "Отображать каждый значок согласно этим правилам:") \
    X(sgmConditionalFormattingRuleEditDialogRuleDescriptionTopBottomValues, \
      "Format values that rank in the:", \
      "Форматировать значения, которые находятся в числе:") \
    X(sgmConditionalFormattingRuleEditDialogRuleNameAboveOrBelowAverage, \
      "Format only values that are above or below average", \
      "Форматировать только значения, которые находятся выше или ниже среднего") \
    X(sgmConditionalFormattingRuleEditDialogRuleNameCellIs, \
      "Format only cells that contain", \
      "Форматировать только ячейки, которые содержат") \
    X(sgmConditionalFormattingRuleEditDialogRuleNameDataBar, \
      "Format all cells based on their values via data bar", \
      "Форматировать все ячейки на основании их значений гистограммой") \
    X(sgmConditionalFormattingRuleEditDialogRuleNameDuplicateValues, \
      "Format only duplicate values", \
      "Форматировать только повторяющиеся значения") \
    X(sgmConditionalFormattingRuleEditDialogRuleNameExpression, \
      "Use a formula to determine which cells to format", \
      "Использовать формулу для определения форматируемых ячеек") \
    X(sgmConditionalFormattingRuleEditDialogRuleNameUniqueValues, \
      "Format only unique values", \
      "Форматировать только уникальные значения") \
    X(sgmConditionalFormattingRuleEditDialogRuleNameTopBottomValues, \
      "Format only top or bottom ranked values", \
      "Форматировать только первые или последние значения") \
    X(sgmConditionalFormattingRuleEditDialogRuleNameIconSet, \
      "Format all cells based on their values via icon set", \
      "Форматировать все ячейки на основании их значений набором значков") \
    X(sgmConditionalFormattingRuleEditDialogRuleNameThreeColorScale, \
      "Format all cells based on their values via three color scale", \
      "Форматировать все ячейки на основании их значений трехцветной шкалой") \
    X(sgmConditionalFormattingRuleEditDialogRuleNameTwoColorScale, \
      "Format all cells based on their values via two color scale", \
      "Форматировать все ячейки на основании их значений двухцветной шкалой") \
    X(sgmConditionalFormattingRuleEditDialogScaleMaxStop, \
      "Maximum", \
      "Максимум") \
    X(sgmConditionalFormattingRuleEditDialogScaleMidStop, \
      "Midpoint", \
      "Середина") \
    X(sgmConditionalFormattingRuleEditDialogScaleMinStop, \
      "Minimum", \
      "Минимум") \
    X(sgmConditionalFormattingRuleEditDialogScaleValueTypeFormula, \
      "Formula", \
      "Формула") \
    X(sgmConditionalFormattingRuleEditDialogScaleValueTypeHighestValue, \
      "Highest Value", \
      "Наибольшее значение") \
    X(sgmConditionalFormattingRuleEditDialogScaleValueTypeLowestValue, \
      "Lowest Value", \
      "Наименьшее значение") \
    X(sgmConditionalFormattingRuleEditDialogScaleValueTypePercent, \
      "Percent", \
      "Процент") \
    X(sgmConditionalFormattingRuleEditDialogScaleValueTypePercentile, \
      "Percentile", \
      "Процентиль") \
    X(sgmConditionalFormattingRuleEditDialogScaleValueTypeValue, \
      "Value", \
      "Число") \
    X(sgmConditionalFormattingRuleEditDialogErrorInvalidExpression, \
      "One or more expressions are incorrect", \
      "Одно или несколько выражений неверны") \
    X(sgmConditionalFormattingRuleEditDialogErrorIncorrectStopsOrder, \
      "The order of stops is incorrect", \
      "Неверный порядок точек шкалы")

// Each line of this list but the last has to end in a backslash; a missing one ends the macro
// there and leaves the remaining entries as stray code. Lines are joined before comments are
// removed, so a // comment inside would swallow all entries after it. Both texts of an entry need
// the same placeholders in the same order, as in "Height: %d, Width: %d" and its translation,
// because the caller passes one set of arguments. The letter marked with & is chosen for each
// language separately, and two labels of one dialog page should not share it.
#define GM_SPREADSHEET_DIALOG_STRS(X) \
    X(sgmPenStyleDash, \
      "Dash", \
      "Штрих") \
    X(sgmPenStyleDashDot, \
      "Dash Dot", \
      "Штрих-пунктир") \
    X(sgmPenStyleDashDotDot, \
      "Dash Dot Dot", \
      "Штрих-пунктир с двумя точками") \
    X(sgmPenStyleDot, \
      "Dot", \
      "Пунктир") \
    X(sgmPenStyleSolid, \
      "Solid", \
      "Сплошная") \
    X(sgmCellsModificationDialogButtonOK, \
      "OK", \
      "ОК") \
    X(sgmCellsModificationDialogButtonCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmCellsModificationDialogInsertCaption, \
      "Insert", \
      "Добавление ячеек") \
    X(sgmCellsModificationDialogDeleteCaption, \
      "Delete", \
      "Удаление ячеек") \
    X(sgmShiftCellsDown, \
      "Shift cells &down", \
      "Ячейки, со сдвигом &вниз") \
    X(sgmShiftCellsLeft, \
      "Shift cells &left", \
      "Ячейки, со сдвигом &влево") \
    X(sgmShiftCellsRight, \
      "Shift cells r&ight", \
      "Ячейки, со сдвигом в&право") \
    X(sgmShiftCellsUp, \
      "Shift cells &up", \
      "Ячейки, со сдвигом в&верх") \
    X(sgmShiftColumn, \
      "Entire &column", \
      "&Столбец") \
    X(sgmShiftRow, \
      "Entire &row", \
      "С&троку") \
    X(sgmContainerCustomizationDialogCaption, \
      "Customize Object", \
      "Формат объекта") \
    X(sgmContainerCustomizationDialogButtonAdd, \
      "&Add", \
      "&Добавить") \
    X(sgmContainerCustomizationDialogButtonCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmContainerCustomizationDialogButtonColor, \
      "&Color", \
      "&Цвет") \
    X(sgmContainerCustomizationDialogButtonLoad, \
      "&Load", \
      "&Загрузить") \
    X(sgmContainerCustomizationDialogButtonOK, \
      "OK", \
      "ОК") \
    X(sgmContainerCustomizationDialogButtonRemove, \
      "Remo&ve", \
      "&Удалить") \
    X(sgmContainerCustomizationDialogButtonSave, \
      "&Save", \
      "&Сохранить") \
    X(sgmContainerCustomizationDialogReset, \
      "Re&set", \
      "&Сброс") \
    X(sgmContainerCustomizationDialogDirection, \
      "&Direction:", \
      "&Направление:") \
    X(sgmContainerCustomizationDialogGradientFill, \
      "&Gradient fill", \
      "&Градиентная заливка") \
    X(sgmContainerCustomizationDialogGroupFill, \
      "Fill", \
      "Заливка") \
    X(sgmContainerCustomizationDialogNoFill, \
      "&No fill", \
      "&Нет заливки") \
    X(sgmContainerCustomizationDialogSolidFill, \
      "&Solid fill", \
      "&Сплошная заливка") \
    X(sgmContainerCustomizationDialogStops, \
      "Stops:", \
      "Точки градиента:") \
    X(sgmContainerCustomizationDialogTextureFill, \
      "&Texture fill", \
      "&Текстура") \
    X(sgmContainerCustomizationDialogGradientLine, \
      "&Gradient line", \
      "&Градиентная линия") \
    X(sgmContainerCustomizationDialogLine, \
      "Line", \
      "Линия") \
    X(sgmContainerCustomizationDialogLineStyle, \
      "&Style:", \
      "&Тип линии:") \
    X(sgmContainerCustomizationDialogLineWidth, \
      "&Width:", \
      "&Ширина:") \
    X(sgmContainerCustomizationDialogNoLine, \
      "&No line", \
      "&Нет линий") \
    X(sgmContainerCustomizationDialogSolidLine, \
      "&Solid line", \
      "&Сплошная линия") \
    X(sgmContainerCustomizationDialogGroupProperties, \
      "Properties", \
      "Свойства") \
    X(sgmContainerCustomizationDialogPositioning, \
      "Positioning", \
      "Привязка к ячейкам") \
    X(sgmContainerCustomizationDialogAbsolute, \
      "&Don't move or size with cells", \
      "&Не перемещать и не изменять размеры") \
    X(sgmContainerCustomizationDialogOneCells, \
      "&Move but don't size with cells", \
      "&Перемещать, но не изменять размеры") \
    X(sgmContainerCustomizationDialogTwoCells, \
      "Move and &size with cells", \
      "Перемещать и &изменять размеры вместе с ячейками") \
    X(sgmContainerCustomizationDialogCropBottom, \
      "Botto&m:", \
      "&Снизу:") \
    X(sgmContainerCustomizationDialogCropFrom, \
      "Crop from", \
      "Обрезка") \
    X(sgmContainerCustomizationDialogCropLeft, \
      "&Left:", \
      "С&лева:") \
    X(sgmContainerCustomizationDialogCropRight, \
      "Ri&ght:", \
      "С&права:") \
    X(sgmContainerCustomizationDialogCropTop, \
      "To&p:", \
      "С&верху:") \
    X(sgmContainerCustomizationDialogGroupSize, \
      "Size", \
      "Размер") \
    X(sgmContainerCustomizationDialogHeight, \
      "H&eight:", \
      "&Высота:") \
    X(sgmContainerCustomizationDialogLockAspectRatio, \
      "Lock &aspect ratio", \
      "Сохранить &пропорции") \
    X(sgmContainerCustomizationDialogOriginalSize, \
      "Original size", \
      "Исходный размер") \
    X(sgmContainerCustomizationDialogOriginalSizeFormatString, \
      "Height: %d, Width: %d", \
      "Высота: %d, ширина: %d") \
    X(sgmContainerCustomizationDialogRelativeToPictureSize, \
      "&Relative to original picture size", \
      "&Относительно исходного размера") \
    X(sgmContainerCustomizationDialogRotation, \
      "Ro&tation:", \
      "&Поворот:") \
    X(sgmContainerCustomizationDialogScale, \
      "Scale", \
      "Масштаб") \
    X(sgmContainerCustomizationDialogScaleHeight, \
      "&Height:", \
      "по &высоте:") \
    X(sgmContainerCustomizationDialogScaleWidth, \
      "&Width:", \
      "по &ширине:") \
    X(sgmContainerCustomizationDialogSize, \
      "Size", \
      "Размер") \
    X(sgmContainerCustomizationDialogSizeAndRotate, \
      "Size and rotate", \
      "Размер и поворот") \
    X(sgmContainerCustomizationDialogWidth, \
      "Wi&dth:", \
      "&Ширина:") \
    X(sgmContainerCustomizationDialogTextButtonFont, \
      "&Font", \
      "&Шрифт") \
    X(sgmContainerCustomizationDialogTextCaption, \
      "Text", \
      "Текст") \
    X(sgmContainerCustomizationDialogTextBoxCaption, \
      "Text Box", \
      "Надпись") \
    X(sgmContainerCustomizationDialogTextBoxAlignment, \
      "Alignment", \
      "Выравнивание") \
    X(sgmContainerCustomizationDialogTextBoxAlignmentBottom, \
      "Bottom", \
      "По нижнему краю") \
    X(sgmContainerCustomizationDialogTextBoxAlignmentCenter, \
      "Center", \
      "По центру") \
    X(sgmContainerCustomizationDialogTextBoxAlignmentLeft, \
      "Left", \
      "По левому краю") \
    X(sgmContainerCustomizationDialogTextBoxAlignmentRight, \
      "Right", \
      "По правому краю") \
    X(sgmContainerCustomizationDialogTextBoxAlignmentTop, \
      "Top", \
      "По верхнему краю") \
    X(sgmContainerCustomizationDialogTextBoxHorizontal, \
      "&Horizontal:", \
      "по &горизонтали:") \
    X(sgmContainerCustomizationDialogTextBoxVertical, \
      "&Vertical:", \
      "по &вертикали:") \
    X(sgmContainerCustomizationDialogTextBoxPadding, \
      "Padding", \
      "Внутренние поля") \
    X(sgmContainerCustomizationDialogTextBoxPaddingLeft, \
      "&Left:", \
      "С&лева:") \
    X(sgmContainerCustomizationDialogTextBoxPaddingRight, \
      "Ri&ght:", \
      "С&права:") \
    X(sgmContainerCustomizationDialogTextBoxPaddingTop, \
      "To&p:", \
      "С&верху:") \
    X(sgmContainerCustomizationDialogTextBoxPaddingBottom, \
      "Botto&m:", \
      "&Снизу:") \
    X(sgmContainerCustomizationDialogTextBoxAutoSize, \
      "Resize shape to &fit text", \
      "Подгонять размер фигуры под &текст") \
    X(sgmContainerCustomizationDialogTextBoxWordWrap, \
      "&Wrap text in shape", \
      "&Переносить текст в фигуре") \
    X(sgmFindAndReplaceDialogButtonClose, \
      "Close", \
      "Закрыть") \
    X(sgmFindAndReplaceDialogButtonFindAll, \
      "F&ind All", \
      "Найти &все") \
    X(sgmFindAndReplaceDialogButtonFindNext, \
      "&Find Next", \
      "Найти &далее") \
    X(sgmFindAndReplaceDialogButtonReplace, \
      "&Replace", \
      "&Заменить") \
    X(sgmFindAndReplaceDialogButtonReplaceAll, \
      "Replace &All", \
      "Заменить в&се") \
    X(sgmFindAndReplaceDialogCaption, \
      "Find and Replace", \
      "Найти и заменить") \
    X(sgmFindAndReplaceDialogColumnCellCaption, \
      "Cell", \
      "Ячейка") \
    X(sgmFindAndReplaceDialogColumnFormulaCaption, \
      "Formula", \
      "Формула") \
    X(sgmFindAndReplaceDialogColumnNameCaption, \
      "Name", \
      "Имя") \
    X(sgmFindAndReplaceDialogColumnSheetCaption, \
      "Sheet", \
      "Лист") \
    X(sgmFindAndReplaceDialogColumnValueCaption, \
      "Value", \
      "Значение") \
    X(sgmFindAndReplaceDialogFindMatchNotFound, \
      "A match cannot be found. Click Options to customize your search criteria.", \
      "Не удается найти искомые данные. Нажмите кнопку \"Параметры\", чтобы изменить условия поиска.") \
    X(sgmFindAndReplaceDialogFindTabCaption, \
      "Fin&d", \
      "&Найти") \
    X(sgmFindAndReplaceDialogFindWhat, \
      "Fi&nd what:", \
      "&Найти:") \
    X(sgmFindAndReplaceDialogLessOptions, \
      "Op&tions <<", \
      "&Параметры <<") \
    X(sgmFindAndReplaceDialogLookIn, \
      "&Look in:", \
      "&Область поиска:") \
    X(sgmFindAndReplaceDialogLookInFormulas, \
      "Formulas", \
      "формулы") \
    X(sgmFindAndReplaceDialogLookInValues, \
      "Values", \
      "значения") \
    X(sgmFindAndReplaceDialogMatchCase, \
      "Match &case", \
      "Учитывать &регистр") \
    X(sgmFindAndReplaceDialogMatchEntireCell, \
      "Match entire cell c&ontents", \
      "Ячейка &целиком") \
    X(sgmFindAndReplaceDialogMoreOptions, \
      "Op&tions >>", \
      "&Параметры >>") \
    X(sgmFindAndReplaceDialogReplaceMatchNotFound, \
      "A match for replacement cannot be found. Click Options to customize your search criteria.", \
      "Не удается найти данные для замены. Нажмите кнопку \"Параметры\", чтобы изменить условия поиска.") \
    X(sgmFindAndReplaceDialogReplacementResult, \
      "All done. %d replacement(s) were made.", \
      "Готово. Произведено замен: %d.") \
    X(sgmFindAndReplaceDialogReplaceTabCaption, \
      "&Replace", \
      "&Заменить") \
    X(sgmFindAndReplaceDialogReplaceWith, \
      "R&eplace with:", \
      "За&менить на:") \
    X(sgmFindAndReplaceDialogSearchMode, \
      "&Search:", \
      "&Просматривать:") \
    X(sgmFindAndReplaceDialogSearchModeByColumns, \
      "By Columns", \
      "по столбцам") \
    X(sgmFindAndReplaceDialogSearchModeByRows, \
      "By Rows", \
      "по строкам") \
    X(sgmFindAndReplaceDialogStatusBarCellsFound, \
      " %d cell(s) found", \
      " Найдено ячеек: %d") \
    X(sgmFindAndReplaceDialogWithinRange, \
      "Wit&hin:", \
      "&Искать:") \
    X(sgmFindAndReplaceDialogWithinRangeSheet, \
      "Sheet", \
      "на листе") \
    X(sgmFindAndReplaceDialogWithinRangeSpreadsheet, \
      "Spreadsheet", \
      "в книге") \
    X(sgmGradientModeBackwardDiagonal, \
      "Backward Diagonal", \
      "Обратная диагональ") \
    X(sgmGradientModeForwardDiagonal, \
      "Forward Diagonal", \
      "Прямая диагональ") \
    X(sgmGradientModeHorizontal, \
      "Horizontal", \
      "Горизонтально") \
    X(sgmGradientModeVertical, \
      "Vertical", \
      "Вертикально") \
    X(sgmPasteSpecialDialogCaption, \
      "Paste Special", \
      "Специальная вставка") \
    X(sgmPasteSpecialDialogButtonCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmPasteSpecialDialogButtonOK, \
      "OK", \
      "ОК") \
    X(sgmPasteSpecialDialogPasteFormat, \
      "Paste &As:", \
      "&Как:") \
    X(sgmPasteSpecialDialogPasteOptions, \
      "Paste", \
      "Вставить") \
    X(sgmPasteSpecialDialogPasteValues, \
      "&Values", \
      "&Значения") \
    X(sgmPasteSpecialDialogPasteFormulas, \
      "&Formulas", \
      "&Формулы") \
    X(sgmPasteSpecialDialogPasteComments, \
      "&Comments", \
      "&Примечания") \
    X(sgmPasteSpecialDialogPasteStyles, \
      "Forma&ts", \
      "Фор&маты") \
    X(sgmPasteSpecialDialogPasteStylesAll, \
      "&All", \
      "&Все") \
    X(sgmPasteSpecialDialogPasteStylesNumberFormatting, \
      "&Number formats", \
      "&Числовые форматы") \
    X(sgmPasteSpecialDialogPasteColumnWidths, \
      "Column &widths", \
      "&Ширины столбцов") \
    X(sgmPasteSpecialDialogPasteSkinBlanks, \
      "&Skip Blanks", \
      "Пропускать пустые &ячейки") \
    X(sgmHyperlinkEditorInsertCaption, \
      "Insert Hyperlink", \
      "Вставка гиперссылки") \
    X(sgmHyperlinkEditorEditCaption, \
      "Edit Hyperlink", \
      "Изменение гиперссылки") \
    X(sgmHyperlinkEditorCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmHyperlinkEditorOK, \
      "OK", \
      "ОК") \
    X(sgmHyperlinkEditorRemoveLink, \
      "&Remove Link", \
      "&Удалить ссылку") \
    X(sgmHyperlinkEditorLinkTo, \
      "Link to:", \
      "Связать с:") \
    X(sgmHyperlinkEditorFileOrWebPageLink, \
      "E&xisting File or Web Page", \
      "&файлом, веб-страницей") \
    X(sgmHyperlinkEditorPlaceInThisDocumentLink, \
      "Place in This &Document", \
      "&местом в документе") \
    X(sgmHyperlinkEditorEmailAddressLink, \
      "E-&mail Address", \
      "&электронной почтой") \
    X(sgmHyperlinkEditorTextToDisplay, \
      "&Text to display:", \
      "&Текст:") \
    X(sgmHyperlinkEditorScreenTip, \
      "Scree&nTip:", \
      "&Подсказка:") \
    X(sgmHyperlinkEditorEmailAddress, \
      "E-&mail address:", \
      "&Адрес эл. почты:") \
    X(sgmHyperlinkEditorAddress, \
      "Addr&ess:", \
      "А&дрес:") \
    X(sgmHyperlinkEditorSubject, \
      "S&ubject:", \
      "Т&ема:") \
    X(sgmHyperlinkEditorCellReference, \
      "Type the c&ell reference:", \
      "Введите а&дрес ячейки:") \
    X(sgmHyperlinkEditorSelectPlace, \
      "Or select a &place in this document:", \
      "Или выберите &место в документе:") \
    X(sgmHyperlinkEditorCellReferenceNode, \
      "Cell Reference", \
      "Адрес ячейки") \
    X(sgmHyperlinkEditorDefinedNamesNode, \
      "Defined Names", \
      "Определенные имена") \
    X(suiSelectionInDocument, \
      "<< Selection in Document >>", \
      "<< Выделенный фрагмент документа >>") \
    X(sgmUnhideSheetDialogCaption, \
      "Unhide", \
      "Вывод на экран скрытого листа") \
    X(sgmUnhideSheetDialogHiddenSheets, \
      "&Unhide sheet:", \
      "&Вывести на экран скрытый лист:") \
    X(sgmProtectSheetDialogCaption, \
      "Protect Sheet", \
      "Защита листа") \
    X(sgmProtectSheetDialogButtonCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmProtectSheetDialogButtonOK, \
      "OK", \
      "ОК") \
    X(sgmProtectSheetDialogPassword, \
      "&Password to unprotect sheet:", \
      "&Пароль для отключения защиты листа:") \
    X(sgmProtectSheetDialogPermissions, \
      "Allow all users of this worksheet to:", \
      "Разрешить всем пользователям этого листа:") \
    X(sgmProtectSheetDialogProtect, \
      "Protect worksheet and &contents of locked cells", \
      "Защитить лист и &содержимое защищаемых ячеек") \
    X(sgmProtectSheetDialogAllowDeleteColumns, \
      "Delete columns", \
      "удаление столбцов") \
    X(sgmProtectSheetDialogAllowDeleteRows, \
      "Delete rows", \
      "удаление строк") \
    X(sgmProtectSheetDialogAllowResizeColumns, \
      "Resize columns", \
      "изменение ширины столбцов") \
    X(sgmProtectSheetDialogAllowEditContainers, \
      "Edit containers", \
      "изменение объектов") \
    X(sgmProtectSheetDialogAllowEditHyperlinks, \
      "Edit hyperlinks", \
      "изменение гиперссылок") \
    X(sgmProtectSheetDialogAllowResizeRows, \
      "Resize rows", \
      "изменение высоты строк") \
    X(sgmProtectSheetDialogAllowFormatCells, \
      "Format cells", \
      "форматирование ячеек") \
    X(sgmProtectSheetDialogAllowInsertColumns, \
      "Insert columns", \
      "вставку столбцов") \
    X(sgmProtectSheetDialogAllowInsertRows, \
      "Insert rows", \
      "вставку строк") \
    X(sgmProtectSheetDialogAllowSelectLockedCells, \
      "Select locked cells", \
      "выделение заблокированных ячеек") \
    X(sgmProtectSheetDialogAllowSelectUnlockedCells, \
      "Select unlocked cells", \
      "выделение незаблокированных ячеек") \
    X(sgmProtectSheetDialogAllowSort, \
      "Sort", \
      "сортировку") \
    X(sgmProtectWorkbookDialogCaption, \
      "Protect Structure and Windows", \
      "Защита структуры и окон") \
    X(sgmProtectWorkbookDialogButtonOK, \
      "OK", \
      "ОК") \
    X(sgmProtectWorkbookDialogButtonCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmProtectWorkbookDialogProtectionOptions, \
      "Protect workbook for", \
      "Защитить") \
    X(sgmProtectWorkbookDialogProtectStructure, \
      "&Structure", \
      "&структуру") \
    X(sgmProtectWorkbookDialogPassword, \
      "&Password (optional):", \
      "&Пароль (не обязателен):") \
    X(sgmPageSetupDialogAlignWithMargins, \
      "Align with page &margins", \
      "Выровнять относительно &полей страницы") \
    X(sgmPageSetupDialogBlackAndWhite, \
      "&Black and white", \
      "&Черно-белая") \
    X(sgmPageSetupDialogButtonCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmPageSetupDialogButtonCustomHeaderFooter, \
      "&Custom Header/Footer...", \
      "Со&здать колонтитулы...") \
    X(sgmPageSetupDialogButtonOK, \
      "OK", \
      "ОК") \
    X(sgmPageSetupDialogButtonPrint, \
      "&Print...", \
      "&Печать...") \
    X(sgmPageSetupDialogButtonPrintPreview, \
      "Print Previe&w", \
      "Пр&осмотр") \
    X(sgmPageSetupDialogCaption, \
      "Page Setup", \
      "Параметры страницы") \
    X(sgmPageSetupDialogCenterHorizontally, \
      "Hori&zontally", \
      "&горизонтально") \
    X(sgmPageSetupDialogCenterOnPage, \
      "Center on page", \
      "Центрировать на странице") \
    X(sgmPageSetupDialogCenterVertically, \
      "&Vertically", \
      "&вертикально") \
    X(sgmPageSetupDialogDownThenOver, \
      "&Down, then over", \
      "в&низ, затем вправо") \
    X(sgmPageSetupDialogFooter, \
      "&Footer:", \
      "&Нижний колонтитул:") \
    X(sgmPageSetupDialogHeader, \
      "He&ader:", \
      "&Верхний колонтитул:") \
    X(sgmPageSetupDialogHeaderFooter, \
      "Header/Footer", \
      "Колонтитулы") \
    X(sgmPageSetupDialogMarginBottom, \
      "&Bottom:", \
      "&Нижнее:") \
    X(sgmPageSetupDialogMarginFooter, \
      "&Footer:", \
      "Н&ижнего колонтитула:") \
    X(sgmPageSetupDialogMarginHeader, \
      "H&eader:", \
      "В&ерхнего колонтитула:") \
    X(sgmPageSetupDialogMarginLeft, \
      "&Left:", \
      "&Левое:") \
    X(sgmPageSetupDialogMarginRight, \
      "&Right:", \
      "&Правое:") \
    X(sgmPageSetupDialogMargins, \
      "Margins", \
      "Поля") \
    X(sgmPageSetupDialogMarginTop, \
      "&Top:", \
      "&Верхнее:") \
    X(sgmPageSetupDialogOverThenDown, \
      "O&ver, then down", \
      "в&право, затем вниз") \
    X(sgmPageSetupDialogPage, \
      "Page", \
      "Страница") \
    X(sgmPageSetupDialogPageFirstPageNumber, \
      "Fi&rst page number:", \
      "Номер &первой страницы:") \
    X(sgmPageSetupDialogPageOrder, \
      "Page order", \
      "Последовательность вывода страниц") \
    X(sgmPageSetupDialogPageOrientation, \
      "Orientation", \
      "Ориентация") \
    X(sgmPageSetupDialogPageOrientationLandscape, \
      "L&andscape", \
      "&альбомная") \
    X(sgmPageSetupDialogPageOrientationPortrait, \
      "Por&trait", \
      "&книжная") \
    X(sgmPageSetupDialogPaperSize, \
      "Paper si&ze:", \
      "&Размер бумаги:") \
    X(sgmPageSetupDialogPrint, \
      "Print", \
      "Печать") \
    X(sgmPageSetupDialogPrintArea, \
      "Print &area:", \
      "&Выводить на печать диапазон:") \
    X(sgmPageSetupDialogPrintCellErrorsMode, \
      "Cell &errors as:", \
      "О&шибки ячеек как:") \
    X(sgmPageSetupDialogPrintCellErrorsModeBlank, \
      "<blank>", \
      "<пусто>") \
    X(sgmPageSetupDialogPrintCellErrorsModeDash, \
      "--", \
      "--") \
    X(sgmPageSetupDialogPrintCellErrorsModeDisplayed, \
      "displayed", \
      "на экране") \
    X(sgmPageSetupDialogPrintCellErrorsModeNA, \
      "#N/A", \
      "#N/A") \
    X(sgmPageSetupDialogPrintCommentsMode, \
      "Co&mments:", \
      "&Примечания:") \
    X(sgmPageSetupDialogPrintCommentsModeAsDisplayed, \
      "as displayed on sheet", \
      "как на листе") \
    X(sgmPageSetupDialogPrintCommentsModeAtEnd, \
      "at end of sheet", \
      "в конце листа") \
    X(sgmPageSetupDialogPrintCommentsModeNode, \
      "(none)", \
      "(нет)") \
    X(sgmPageSetupDialogPrintDraftQuality, \
      "Draft &quality", \
      "Черно&вая") \
    X(sgmPageSetupDialogPrintGridlines, \
      "&Gridlines", \
      "&Сетка") \
    X(sgmPageSetupDialogPrintRowAndColumnHeadings, \
      "Row and co&lumn headings", \
      "Заголовки строк и с&толбцов") \
    X(sgmPageSetupDialogPrintTitles, \
      "Print titles", \
      "Печатать на каждой странице") \
    X(sgmPageSetupDialogPrintTitlesColumnsToRepeat, \
      "&Columns to repeat at left:", \
      "&сквозные столбцы:") \
    X(sgmPageSetupDialogPrintTitlesRowsToRepeat, \
      "&Rows to repeat at top:", \
      "с&квозные строки:") \
    X(sgmPageSetupDialogScaleWithDocument, \
      "Scale with docu&ment", \
      "Изменять &масштаб вместе с документом") \
    X(sgmPageSetupDialogScaling, \
      "Scaling", \
      "Масштаб") \
    X(sgmPageSetupDialogScalingAdjustTo, \
      "&Adjust to:", \
      "&установить:") \
    X(sgmPageSetupDialogScalingAdjustToSuffix, \
      "% normal size", \
      "% от натуральной величины") \
    X(sgmPageSetupDialogScalingFitTo, \
      "&Fit to:", \
      "&разместить не более чем на:") \
    X(sgmPageSetupDialogScalingFitToPageTall, \
      "tall", \
      "стр. в высоту") \
    X(sgmPageSetupDialogScalingFitToPageWide, \
      "page(s) wide by", \
      "стр. в ширину и") \
    X(sgmPageSetupDialogTabSheetCaption, \
      "Sheet", \
      "Лист") \
    X(sgmPageSetupDialogUnitsInches, \
      "in", \
      "дюйм") \
    X(sgmPageSetupDialogUnitsMillimeters, \
      "mm", \
      "мм") \
    X(sgmPageSetupHeaderFooterDialogButtonCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmPageSetupHeaderFooterDialogButtonOK, \
      "OK", \
      "ОК") \
    X(sgmPageSetupHeaderFooterDialogCaption, \
      "Header/Footer", \
      "Колонтитулы") \
    X(sgmPageSetupHeaderFooterDialogCenterFooter, \
      "&Center section:", \
      "В &центре:") \
    X(sgmPageSetupHeaderFooterDialogCenterHeader, \
      "&Center section:", \
      "В &центре:") \
    X(sgmPageSetupHeaderFooterDialogDescription, \
      "To insert a page number, date, time or tab name: position the insertion point in the edit box, then choose the appropriate button.", \
      "Чтобы вставить номер страницы, дату, время или имя листа, установите курсор в поле ввода и нажмите нужную кнопку.") \
    X(sgmPageSetupHeaderFooterDialogLeftFooter, \
      "&Left section:", \
      "&Слева:") \
    X(sgmPageSetupHeaderFooterDialogLeftHeader, \
      "&Left section:", \
      "&Слева:") \
    X(sgmPageSetupHeaderFooterDialogRightFooter, \
      "&Right section:", \
      "С&права:") \
    X(sgmPageSetupHeaderFooterDialogRightHeader, \
      "&Right section:", \
      "С&права:") \
    X(sgmPageSetupHeaderFooterDialogHintInsertDate, \
      "Insert Date", \
      "Вставить дату") \
    X(sgmPageSetupHeaderFooterDialogHintInsertPageNumber, \
      "Insert Page Number", \
      "Вставить номер страницы") \
    X(sgmPageSetupHeaderFooterDialogHintInsertPageTotal, \
      "Insert Number of Pages", \
      "Вставить число страниц") \
    X(sgmPageSetupHeaderFooterDialogHintInsertSheetName, \
      "Insert Sheet Name", \
      "Вставить имя листа") \
    X(sgmPageSetupHeaderFooterDialogHintInsertTime, \
      "Insert Time", \
      "Вставить время") \
    X(sgmInsertFunctionDialogCaption, \
      "Insert Function", \
      "Вставка функции") \
    X(sgmInsertFunctionDialogCategory, \
      "Or select a &category:", \
      "&Категория:") \
    X(sgmInsertFunctionDialogCategoryAll, \
      "All", \
      "Полный алфавитный перечень") \
    X(sgmInsertFunctionDialogFunctions, \
      "Select a f&unction:", \
      "&Выберите функцию:") \
    X(sgmInsertFunctionDialogSearchBoxTextHint, \
      "Type a brief description of what you want to do", \
      "Введите краткое описание действия")

// Turns one entry into one definition: the entry for sgmFontStyleBold becomes
// GM_RESOURCESTRING(sgmFontStyleBold, "Bold", "Полужирный"); with the semicolon supplied here,
// because the lists put nothing between their entries. The lists receive this macro by its bare
// name, and it is expanded only where an entry puts parentheses after it. It therefore has to be
// defined where the lists are used, not where they are written.
#define GM_DEFINE_MESSAGE(name, defaultText, russianText) GM_RESOURCESTRING(name, defaultText, russianText);
// Takes the same three arguments, since both macros are applied to the same entries, but uses only
// the name: sgmFontStyleBold becomes &sgmFontStyleBold, with the comma included. The comma after
// the last entry is allowed in a braced initialiser, so the end of a list needs no special case.
#define GM_MESSAGE_ADDRESS(name, defaultText, russianText) &name,

// Both lists are defined in the same scope, so a name may occur only once across the two; a
// repeated one does not compile. That is why the many OK and Cancel captions have a name for each
// dialog although their texts agree. The definitions must come before the tables, which refer to
// them by name, and they stand outside the unnamed namespace, where they would become separate
// names private to this source. The core list goes first, so its strings are defined ahead of the
// dialog strings.
GM_SPREADSHEET_CORE_DIALOGS_STRS(GM_DEFINE_MESSAGE)
GM_SPREADSHEET_DIALOG_STRS(GM_DEFINE_MESSAGE)

namespace {

// The length follows from the list, so no count has to be kept up to date. Positions follow the
// list as well: element 0 is the address of sgmCellFillStyleDiagCrossHatch, element 1 that of
// sgmCellFillStyleDiagonalStrip, and the last that of
// sgmConditionalFormattingRuleEditDialogErrorIncorrectStopsOrder. An entry inserted in the middle
// moves all later ones, so an index is not a lasting identifier of a text. Both the pointers and
// the strings seen through them are const, so a reader of the table cannot replace an entry or
// alter a text.
const TuiResourceString* const gmSpreadSheetCoreDialogsStrsTable[] = {GM_SPREADSHEET_CORE_DIALOGS_STRS(GM_MESSAGE_ADDRESS)};
// Runs from sgmPenStyleDash to sgmInsertFunctionDialogSearchBoxTextHint. One entry,
// suiSelectionInDocument, does not start with sgm like the others, so code walking the table
// cannot count on a common prefix. When sources are compiled together in one batch, their unnamed
// namespaces become one, so the names of these two tables must not be used for anything else at
// that level in the batch.
const TuiResourceString* const gmSpreadSheetDialogStrsTable[] = {GM_SPREADSHEET_DIALOG_STRS(GM_MESSAGE_ADDRESS)};

} // namespace

// A unity batch goes on past this file: the list macros end with it.
#undef GM_MESSAGE_ADDRESS
#undef GM_DEFINE_MESSAGE
#undef GM_SPREADSHEET_DIALOG_STRS
#undef GM_SPREADSHEET_CORE_DIALOGS_STRS

// The way to reach the first table from other sources, since the array itself is private to this
// one. It returns a view and copies nothing: the caller gets a pointer and a length, owns neither
// the table nor the strings, and must not free them. The array has static storage, so the view may
// be kept for as long as the program runs.
std::span<const TuiResourceString* const> gmSpreadSheetCoreDialogsStrs()
{
    // The span is built from the array itself, which takes the length from the array's type. It
    // can't disagree with the number of entries when the list grows or shrinks.
    return gmSpreadSheetCoreDialogsStrsTable;
}

// Covers the second list only. The two tables have no entry in common, so code that needs all
// dialog texts, for example to go through every translation, has to call both functions.
std::span<const TuiResourceString* const> gmSpreadSheetDialogStrs()
{
    // The elements come in list order, which keeps the texts of one dialog together in the way
    // they are written above, and not in alphabetical order. A search by name has to go through
    // the entries one by one.
    return gmSpreadSheetDialogStrsTable;
}
