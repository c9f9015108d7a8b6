#pragma once
// Texts of the spreadsheet's menus and dialogs that no unit shows yet: a few
// popup-menu items and prompts, two font styles, two display choices of the
// conditional-formatting rules manager and the expression editor. Each keeps
// its key, its default English text and its text in the built-in Russian
// table until it is either shown or dropped; the texts that are shown live
// in the message table of the folder that shows them. Three are shown from
// here, as they are the workbook's own rather than one folder's: the
// single-cell print-area question of Set Print Area and the "Cell: " and
// "Comment: " labels of the comments printed at the end of a report.

#include "platform/Localizer.h"

#include <span>

extern const TuiResourceString sgmBuiltInPopupMenuPasteSpecialAll;
extern const TuiResourceString sgmBuiltInPopupMenuEditHyperlink;
extern const TuiResourceString sgmClipboardFormatImage;
extern const TuiResourceString sgmSetSingleCellAsPrintAreaConfirmation;
extern const TuiResourceString sgmComment;
extern const TuiResourceString sgmCell;
extern const TuiResourceString sgmFontStyleStrikeOut;
extern const TuiResourceString sgmFontStyleUnderline;
extern const TuiResourceString sgmConditionalFormattingRulesManagerDialogDisplayModeAll;
extern const TuiResourceString sgmConditionalFormattingRulesManagerDialogColumnApplyToTheRecord;
extern const TuiResourceString sgmExpressionEditorButtonOK;
extern const TuiResourceString sgmExpressionEditorButtonCancel;
extern const TuiResourceString sgmExpressionEditorCaption;
extern const TuiResourceString sgmExpressionEditorFieldsCategoryCaption;
extern const TuiResourceString sgmExpressionEditorConstantsCategoryCaption;
extern const TuiResourceString sgmExpressionEditorOperatorsCategoryCaption;
extern const TuiResourceString sgmExpressionEditorFunctionGroupsCategoryCaption;
extern const TuiResourceString sgmExpressionEditorFieldDescription;
extern const TuiResourceString sgmExpressionEditorFilterTextHint;
extern const TuiResourceString sgmExpressionEditorNoSuggestions;
extern const TuiResourceString sgmExpressionEditorOperatorAddDescription;
extern const TuiResourceString sgmExpressionEditorOperatorSubDescription;
extern const TuiResourceString sgmExpressionEditorOperatorMulDescription;
extern const TuiResourceString sgmExpressionEditorOperatorDivDescription;
extern const TuiResourceString sgmExpressionEditorOperatorPowerDescription;
extern const TuiResourceString sgmExpressionEditorOperatorConcatDescription;
extern const TuiResourceString sgmExpressionEditorOperatorLTDescription;
extern const TuiResourceString sgmExpressionEditorOperatorLEDescription;
extern const TuiResourceString sgmExpressionEditorOperatorEQDescription;
extern const TuiResourceString sgmExpressionEditorOperatorGEDescription;
extern const TuiResourceString sgmExpressionEditorOperatorGTDescription;
extern const TuiResourceString sgmExpressionEditorOperatorNEDescription;
extern const TuiResourceString sgmExpressionEditorOperatorPercentDescription;
extern const TuiResourceString sgmExpressionEditorMissingClosingFieldMark;
extern const TuiResourceString sgmExpressionEditorMissingClosingStringMark;
extern const TuiResourceString sgmExpressionEditorSyntaxError;
extern const TuiResourceString sgmExpressionEditorUnknownField;
extern const TuiResourceString sgmExpressionEditorUnknownFunction;
extern const TuiResourceString sgmExpressionEditorInvalidExpressionExceptionText;
extern const TuiResourceString sgmExpressionEditorUnknownFieldOrFunctionConfirmation;
extern const TuiResourceString sgmExpressionEditorCloseDialogConfirmation;

// The messages in registration order.
std::span<const TuiResourceString* const> gmSpreadSheetUnreadStrs();
