/*
 * Defines the gallery texts declared in the header, each with an English wording followed by a
 * Russian one under a single name that code refers to in either language.
 */
#include "spreadsheet/actions/GalleryMessages.h"

// The units hold no number and no space, so code that joins one to a number has to add the space
// itself.
GM_RESOURCESTRING(sgmGalleryUnitMillimeter, "mm", "мм");
GM_RESOURCESTRING(sgmGalleryUnitInch, "in", "дюйм");
GM_RESOURCESTRING(sgmGalleryMarginsNormal, "Normal", "Обычные");
GM_RESOURCESTRING(sgmGalleryMarginsWide, "Wide", "Широкие");
GM_RESOURCESTRING(sgmGalleryMarginsNarrow, "Narrow", "Узкие");
GM_RESOURCESTRING(sgmGalleryMarginTop, "Top", "Верхнее");
GM_RESOURCESTRING(sgmGalleryMarginBottom, "Bottom", "Нижнее");
GM_RESOURCESTRING(sgmGalleryMarginLeft, "Left", "Левое");
GM_RESOURCESTRING(sgmGalleryMarginRight, "Right", "Правое");
GM_RESOURCESTRING(sgmGalleryMarginHeader, "Header", "Верхний колонтитул");
GM_RESOURCESTRING(sgmGalleryMarginFooter, "Footer", "Нижний колонтитул");
GM_RESOURCESTRING(sgmGalleryOrientationPortrait, "Portrait", "Книжная");
GM_RESOURCESTRING(sgmGalleryOrientationLandscape, "Landscape", "Альбомная");
// The ampersand marks the access key in English, M here and A in "More Page M&argins..."; the
// Russian captions have none.
GM_RESOURCESTRING(sgmGalleryMorePaperSizes, "&More Paper Sizes...", "Другие размеры страниц...");
GM_RESOURCESTRING(sgmGalleryMorePaperSizesHint, "Choose any paper size in the Page Setup dialog.",
                  "Выбрать любой размер бумаги в окне параметров страницы.");
GM_RESOURCESTRING(sgmGalleryMorePageMargins, "More Page M&argins...", "Настраиваемые поля...");
GM_RESOURCESTRING(sgmGalleryMorePageMarginsHint, "Set margins of your own in the Page Setup dialog.",
                  "Задать свои поля в окне параметров страницы.");
