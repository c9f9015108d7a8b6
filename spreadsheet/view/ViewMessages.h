#pragma once
// The message table of the spreadsheet view: the built-in popup menus of the
// cells, objects and sheet tabs, the sheet-tab prompts and the cell hint of a
// hyperlink, each under its key with its default English text and its text
// in the built-in Russian table.

#include "platform/Localizer.h"

// The cell and object popup menu, and the sheet-tab popup menu.
extern const TuiResourceString sgmBuiltInPopupMenuBringToFront;
extern const TuiResourceString sgmBuiltInPopupMenuClearContents;
extern const TuiResourceString sgmBuiltInPopupMenuCopy;
extern const TuiResourceString sgmBuiltInPopupMenuCustomizeObject;
extern const TuiResourceString sgmBuiltInPopupMenuCut;
extern const TuiResourceString sgmBuiltInPopupMenuDelete;
extern const TuiResourceString sgmBuiltInPopupMenuDeleteDialog;
extern const TuiResourceString sgmBuiltInPopupMenuFormatCells;
extern const TuiResourceString sgmBuiltInPopupMenuHide;
extern const TuiResourceString sgmBuiltInPopupMenuInsert;
extern const TuiResourceString sgmBuiltInPopupMenuInsertDialog;
extern const TuiResourceString sgmBuiltInPopupMenuMergeCells;
extern const TuiResourceString sgmBuiltInPopupMenuPaste;
extern const TuiResourceString sgmBuiltInPopupMenuPasteSpecial;
extern const TuiResourceString sgmBuiltInPopupMenuPasteSpecialFormulas;
extern const TuiResourceString sgmBuiltInPopupMenuPasteSpecialFormulasAndColumnWidths;
extern const TuiResourceString sgmBuiltInPopupMenuPasteSpecialFormulasAndFormatting;
extern const TuiResourceString sgmBuiltInPopupMenuPasteSpecialFormulasAndStyles;
extern const TuiResourceString sgmBuiltInPopupMenuPasteSpecialShowDialog;
extern const TuiResourceString sgmBuiltInPopupMenuPasteSpecialValues;
extern const TuiResourceString sgmBuiltInPopupMenuPasteSpecialValuesAndFormatting;
extern const TuiResourceString sgmBuiltInPopupMenuPasteSpecialValuesAndStyles;
extern const TuiResourceString sgmBuiltInPopupMenuRename;
extern const TuiResourceString sgmBuiltInPopupMenuSendToBack;
extern const TuiResourceString sgmBuiltInPopupMenuSplitCells;
extern const TuiResourceString sgmBuiltInPopupMenuUnhide;
extern const TuiResourceString sgmBuiltInPopupMenuUnhideDialog;
extern const TuiResourceString sgmBuiltInPopupMenuCreateHyperlink;
extern const TuiResourceString sgmBuiltInPopupMenuOpenHyperlink;
extern const TuiResourceString sgmBuiltInPopupMenuRemoveHyperlink;
extern const TuiResourceString sgmBuiltInPopupMenuInsertComment;
extern const TuiResourceString sgmBuiltInPopupMenuDeleteComment;
extern const TuiResourceString sgmBuiltInPopupMenuEditComment;
extern const TuiResourceString sgmBuiltInPopupMenuHideComment;
extern const TuiResourceString sgmBuiltInPopupMenuShowComment;
extern const TuiResourceString sgmBuiltInPopupMenuProtectSheet;
extern const TuiResourceString sgmBuiltInPopupMenuUnprotectSheet;

// Renaming and deleting a sheet from its tab.
extern const TuiResourceString sgmRenameDialogCaption;
extern const TuiResourceString sgmRenameDialogSheetName;
extern const TuiResourceString sgmDeleteSheetConfirmation;

// The hint over a hyperlink cell.
extern const TuiResourceString sgmDefaultHyperlinkScreenTip;
