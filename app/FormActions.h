#pragma once
// The main form's action list: every command of the ribbon, the backstage
// view and the status bar, and the form's own actions, each under a typed
// key, so that a misspelt command does not compile. An action is made from
// its declaration: its object name (the command's name, as the program has
// always called it), its caption and hint from the message tables and
// whether it is a check item. Commands the program has not got yet stay disabled
// until their handlers come.

#include <QtGlobal>
#include <array>

class QAction;
class QObject;

enum TFormAction : quint8 {
    // The spreadsheet commands, in the order of the ribbon.
    faNewDocument,
    faOpenDocument,
    faSaveDocumentAs,
    faShowPrintForm,
    faShowPrintPreviewForm,
    faShowPageSetupForm,
    faUndo,
    faRedo,
    faPasteSelection,
    faCutSelection,
    faCopySelection,
    faChangeFontName,
    faChangeFontSize,
    faIncreaseFontSize,
    faDecreaseFontSize,
    faToggleFontBold,
    faToggleFontItalic,
    faToggleFontUnderline,
    faToggleFontStrikeout,
    faBordersBottom,
    faBordersTop,
    faBordersLeft,
    faBordersRight,
    faBordersNone,
    faBordersAll,
    faBordersOutside,
    faBordersOutsideThick,
    faBordersBottomDouble,
    faBordersBottomThick,
    faBordersTopAndBottom,
    faBordersTopAndBottomThick,
    faBordersTopAndBottomDouble,
    faBordersMore,
    faChangeFillColor,
    faChangeFontColor,
    faAlignVerticalTop,
    faAlignVerticalCenter,
    faAlignVerticalBottom,
    faAlignHorizontalLeft,
    faAlignHorizontalCenter,
    faAlignHorizontalRight,
    faTextIndentDecrease,
    faTextIndentIncrease,
    faTextWrap,
    faMergeCellsAndCenter,
    faMergeCellsAcross,
    faMergeCells,
    faUnmergeCells,
    faInsertRows,
    faInsertColumns,
    faInsertSheet,
    faDeleteRows,
    faDeleteColumns,
    faDeleteSheet,
    faAutoFitRowHeight,
    faAutoFitColumnWidth,
    faHideRows,
    faHideColumns,
    faHideSheet,
    faUnhideRows,
    faUnhideColumns,
    faUnhideSheet,
    faClearAll,
    faClearFormats,
    faClearContents,
    faFindAndReplace,
    faConditionalFormattingTopBottomRulesGallery,
    faConditionalFormattingDataBarsGallery,
    faConditionalFormattingColorScalesGallery,
    faConditionalFormattingIconSetsGallery,
    faConditionalFormattingNewRule,
    faConditionalFormattingClearRulesFromSelectedCells,
    faConditionalFormattingClearRulesFromEntireSheet,
    faShowConditionalFormattingRulesManager,
    faInsertPicture,
    faShowHyperlinkEditor,
    faPageMarginsGallery,
    faPageOrientationGallery,
    faPaperSizeGallery,
    faSetPrintArea,
    faClearPrintArea,
    faInsertPageBreak,
    faRemovePageBreak,
    faResetAllPageBreaks,
    faPrintTitles,
    faAutoSumGallery,
    faFinancialFunctionsGallery,
    faLogicalFunctionsGallery,
    faTextFunctionsGallery,
    faDateTimeFunctionsGallery,
    faLookupAndReferenceFunctionsGallery,
    faMathAndTrigFunctionsGallery,
    faStatisticalFunctionsGallery,
    faInformationFunctionsGallery,
    faCompatibilityFunctionsGallery,
    faSortAscending,
    faSortDescending,
    faGroupColumns,
    faGroupRows,
    faUngroupColumns,
    faUngroupRows,
    faNewComment,
    faEditComment,
    faDeleteComments,
    faPreviousComment,
    faNextComment,
    faShowHideComments,
    faProtectSheet,
    faProtectWorkbook,
    faZoomOut,
    faZoomIn,
    faZoomDefault,
    faFreezePanes,
    faUnfreezePanes,
    faFreezeTopRow,
    faFreezeFirstColumn,
    // The form's own actions.
    faSaveDocument,
    faShowHeaders,
    faShowGrids,
    faExit,
};
inline constexpr int FormActionCount = faExit + 1;

// The actions of a form, by key.
class TFormActionList
{
public:
    QAction* operator[](TFormAction AKey) const { return FItems[AKey]; }

    // Makes every declared action, owned by AOwner and disabled, with its
    // caption, hint, glyph and short cut.
    void Create(QObject* AOwner);

private:
    std::array<QAction*, FormActionCount> FItems{};
};
