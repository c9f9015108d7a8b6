/*
 * Holds the display texts for the printing patterns and for the sheet's print designer, each as an
 * identifier with an English and a Russian text. The pattern definitions take the addresses of the
 * edge and fill names, so renaming an identifier means changing them as well. The designer texts
 * follow in a second group.
 */
#include "spreadsheet/printing/PrintingLinkMessages.h"

// The dotted, slanted dash-dot and hair patterns carry each other's names,
// as users of the printing system know them.
GM_RESOURCESTRING(sgmPSMediumSolidEdgePattern, "Medium Solid", "Средняя сплошная");
GM_RESOURCESTRING(sgmPSThickSolidEdgePattern, "Thick Solid", "Толстая сплошная");
// The names go round in a circle of three: the dotted identifier reads "Slanted Dash Dot", the
// slanted one "Hair" and the hair one "Dotted". Look a pattern up by its identifier, not by the
// text shown.
GM_RESOURCESTRING(sgmPSDottedEdgePattern, "Slanted Dash Dot", "Наклонный штрихпунктир");
GM_RESOURCESTRING(sgmPSDashedEdgePattern, "Dashed", "Штриховая");
GM_RESOURCESTRING(sgmPSDashDotDotEdgePattern, "Dash Dot Dot", "Штрих-точка-точка");
GM_RESOURCESTRING(sgmPSDashDotEdgePattern, "Dash Dot", "Штрихпунктир");
GM_RESOURCESTRING(sgmPSSlantedDashDotEdgePattern, "Hair", "Тонкая");
GM_RESOURCESTRING(sgmPSMediumDashDotDotEdgePattern, "Medium Dash Dot Dot", "Средняя штрих-точка-точка");
GM_RESOURCESTRING(sgmPSHairEdgePattern, "Dotted", "Точечная");
GM_RESOURCESTRING(sgmPSMediumDashDotEdgePattern, "Medium Dash Dot", "Средний штрихпунктир");
GM_RESOURCESTRING(sgmPSMediumDashedEdgePattern, "Medium Dashed", "Средняя штриховая");
// The last of the edge names. The long dashed and wave patterns have a null text and so no entry
// here.
GM_RESOURCESTRING(sgmPSDoubleLineSolidEdgePattern, "Double Line", "Двойная");

GM_RESOURCESTRING(sgmPSGray75FillPattern, "75% Gray", "75% серого");
GM_RESOURCESTRING(sgmPSGray25FillPattern, "25% Gray", "25% серого");
// The Russian text writes the fraction with a decimal comma, as does the next one.
GM_RESOURCESTRING(sgmPSGray125FillPattern, "12.5% Gray", "12,5% серого");
GM_RESOURCESTRING(sgmPSGray625FillPattern, "6.25% Gray", "6,25% серого");
GM_RESOURCESTRING(sgmPSHorizontalStripeFillPattern, "Horizontal Stripe", "Горизонтальные полосы");
GM_RESOURCESTRING(sgmPSVerticalStripeFillPattern, "Vertical Stripe", "Вертикальные полосы");
GM_RESOURCESTRING(sgmPSReverseDiagonalStripeFillPattern, "Reverse Diagonal Stripe", "Обратные диагональные полосы");
GM_RESOURCESTRING(sgmPSDiagonalStripeFillPattern, "Diagonal Stripe", "Диагональные полосы");
GM_RESOURCESTRING(sgmPSDiagonalCrossHatchFillPattern, "Diagonal Cross Hatch", "Диагональная сетка");
GM_RESOURCESTRING(sgmPSThickCrossHatchFillPattern, "Thick Cross Hatch", "Толстая сетка");
GM_RESOURCESTRING(sgmPSThinHorizontalStripeFillPattern, "Thin Horizontal Stripe", "Тонкие горизонтальные полосы");
GM_RESOURCESTRING(sgmPSThinVerticalStripeFillPattern, "Thin Vertical Stripe", "Тонкие вертикальные полосы");
GM_RESOURCESTRING(sgmPSThinReverseDiagonalStripeFillPattern, "Thin Reverse Diagonal Stripe",
                  "Тонкие обратные диагональные полосы");
GM_RESOURCESTRING(sgmPSThinDiagonalStripeFillPattern, "Thin Diagonal Stripe", "Тонкие диагональные полосы");
GM_RESOURCESTRING(sgmPSThinHorizontalCrossHatchFillPattern, "Thin Horizontal Cross Hatch",
                  "Тонкая горизонтальная сетка");
GM_RESOURCESTRING(sgmPSThinDiagonalCrossHatchFillPattern, "Thin Diagonal Cross Hatch", "Тонкая диагональная сетка");

// The tab captions carry no "&" mark, unlike many of the control texts below.
GM_RESOURCESTRING(sgmSSDesignerOptionsTab, "Options", "Параметры");
GM_RESOURCESTRING(sgmSSDesignerColorsTab, "Colors", "Цвета");
GM_RESOURCESTRING(sgmSSDesignerFontsTab, "Fonts", "Шрифты");
GM_RESOURCESTRING(sgmSSDesignerBehaviorsTab, "Behaviors", "Поведение");
// The "&" marks the next letter as the keyboard shortcut. The languages choose their letters
// separately, so a changed text needs its own mark checked against the others shown with it.
GM_RESOURCESTRING(sgmSSDesignerPreview, "Previe&w", "Просмот&р");
GM_RESOURCESTRING(sgmSSDesignerShow, "Show", "Показывать");
GM_RESOURCESTRING(sgmSSDesignerRowAndColumnHeadings, "&Row and Column Headings", "&Заголовки строк и столбцов");
GM_RESOURCESTRING(sgmSSDesignerGridLines, "GridLines", "Линии сетки");
GM_RESOURCESTRING(sgmSSDesignerMiscellaneous, "Miscellaneous", "Разное");
GM_RESOURCESTRING(sgmSSDesignerRowAutoHeight, "Ro&w AutoHeight", "Авто&высота строк");
GM_RESOURCESTRING(sgmSSDesignerSuppressSourceFormats, "&Suppress Source Formats", "&Без форматов ячеек");
GM_RESOURCESTRING(sgmSSDesignerTransparent, "&Transparent", "&Прозрачный");
GM_RESOURCESTRING(sgmSSDesignerFixedTransparent, "Fi&xed Transparent", "Прозрачные &заголовки");
// The colon belongs to the text in both languages, so code that shows it need not add one.
GM_RESOURCESTRING(sgmSSDesignerColor, "Co&lor:", "&Цвет:");
GM_RESOURCESTRING(sgmSSDesignerFixedColor, "F&ixed Color:", "Цвет за&головков:");
GM_RESOURCESTRING(sgmSSDesignerGridLineColor, "Gri&d Line Color:", "Цвет &линий сетки:");
// The dots are part of the text and by custom tell the user that a further dialog opens.
GM_RESOURCESTRING(sgmSSDesignerFont, "Fo&nt...", "&Шрифт...");
GM_RESOURCESTRING(sgmSSDesignerFixedFont, "F&ixed Font...", "Шрифт за&головков...");
GM_RESOURCESTRING(sgmSSDesignerOnEveryPage, "On Every Page", "На каждой странице");
GM_RESOURCESTRING(sgmSSDesignerRepeatHeaderRow, "Repeat Header Row at Top", "Повторять строку заголовков");
GM_RESOURCESTRING(sgmSSDesignerSelection, "Selection", "Выделение");
// Both languages mark the first letter of the second word here.
GM_RESOURCESTRING(sgmSSDesignerOnlySelected, "Only &Selected", "Только &выделенное");
