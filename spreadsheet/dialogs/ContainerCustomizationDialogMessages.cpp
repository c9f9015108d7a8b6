/*
 * Defines the dialog's file texts, each with an English and a Russian wording. Both wordings of a
 * text take the same %s arguments in the same order; the save failure takes two, the file first
 * and the reason second.
 */
#include "spreadsheet/dialogs/ContainerCustomizationDialogMessages.h"

GM_RESOURCESTRING(sgmContainerCustomizationDialogAllPictures, "All pictures", "Все рисунки");
// %s: the extension in capitals ("PNG").
GM_RESOURCESTRING(sgmContainerCustomizationDialogImageFilter, "%s Image", "Изображение %s");
GM_RESOURCESTRING(sgmContainerCustomizationDialogCannotReadPicture,
    "The file \"%s\" is not a picture that can be read.",
    "Файл \"%s\" не является рисунком, который можно прочитать.");
GM_RESOURCESTRING(sgmContainerCustomizationDialogCannotSavePicture,
    "The picture cannot be saved to \"%s\": %s",
    "Не удалось сохранить рисунок в \"%s\": %s");
GM_RESOURCESTRING(sgmContainerCustomizationDialogReplaceFile,
    "\"%s\" already exists. Do you want to replace it?",
    "Файл \"%s\" уже существует. Заменить его?");
