/*
 * Defines the message objects that the readers and writers refer to by key. In each entry the
 * English and the Russian text hold the same placeholders in the same order, and a change to one
 * must be made in the other, since arguments are filled in by position.
 */
#include "spreadsheet/formats/FormatMessages.h"

GM_RESOURCESTRING(sgmFormatInvalidFloat,
    "'%s' is not a valid floating point value",
    "'%s' не является допустимым числом с плавающей точкой");
GM_RESOURCESTRING(sgmFormatSharedFormulaWithoutMaster,
    "shared formula %s of %s, which has no master",
    "общая формула %s в ячейке %s, у которой нет основной ячейки");
GM_RESOURCESTRING(sgmFormatInvalidPasswordRecord,
    "The password record cannot be read.",
    "Не удается прочитать запись пароля.");
GM_RESOURCESTRING(sgmFormatResourceNotListed,
    "Item not found",
    "Элемент не найден");
GM_RESOURCESTRING(sgmFormatSheetKindNotSaved,
    "the sheet \"%s\" is of a kind this format cannot save",
    "лист \"%s\" такого вида невозможно сохранить в этом формате");
// The braces list the forms of the counted word, two for English and three for Russian. The stop
// count comes first, the threshold count second.
GM_RESOURCESTRING(sgmFormatIconSetStopsMissing,
    "an icon set of %s {stop|stops} gives thresholds for %s; the others keep their defaults",
    "набор значков из %s {порога|порогов|порогов} задает значения только для %s; остальные остаются по умолчанию");
GM_RESOURCESTRING(sgmFormatIconSetIconsReplaced,
    "an icon set whose icons no preset holds is saved with the icons of \"%s\"",
    "набор значков, которых нет ни в одном наборе, сохранен со значками \"%s\"");
GM_RESOURCESTRING(sgmFormatPartNestedTooDeeply,
    "The part \"%s\" of the file is damaged: its elements nest more than %d {level|levels} deep",
    "Часть \"%s\" файла повреждена: её элементы вложены глубже %d {уровня|уровней|уровней}");
