/*
 * Defines the warnings given when a drawing object, comment, note or picture cannot be loaded or
 * placed as the file asks. Each has an English and a Russian text, and both carry a single %s for
 * the name or place concerned, which a changed wording must keep.
 */
#include "spreadsheet/formats/xlsx/XLSXDrawingMessages.h"

GM_RESOURCESTRING(sgmXLSXObjectOutsideSheet,
    "The object \"%s\" is anchored outside the sheet and was not loaded",
    "Объект \"%s\" привязан за пределами листа и не загружен");
GM_RESOURCESTRING(sgmXLSXCommentOutsideSheet,
    "The comment of the cell \"%s\" lies outside the sheet and was not loaded",
    "Примечание ячейки \"%s\" находится за пределами листа и не загружено");
// The %s is the cell; its first comment stays, and the second is left out.
GM_RESOURCESTRING(sgmXLSXCommentRepeated,
    "The cell \"%s\" has a second comment, which was not loaded",
    "У ячейки \"%s\" второе примечание, оно не загружено");
GM_RESOURCESTRING(sgmXLSXNoteOutsideSheet,
    "A note placed outside the sheet (\"%s\") is shown beside its cell",
    "Примечание, размещенное за пределами листа (\"%s\"), показано рядом с ячейкой");
GM_RESOURCESTRING(sgmXLSXNoteAnchorUnreadable,
    "The place of a note (\"%s\") names no column or row, and the note is shown beside its cell",
    "Положение примечания (\"%s\") не указывает столбец или строку, примечание показано рядом с ячейкой");
GM_RESOURCESTRING(sgmXLSXPictureTooLarge,
    "The picture \"%s\" is too large to be loaded",
    "Рисунок \"%s\" слишком велик для загрузки");
