#include "app/FormActions.h"

#include "app/FormGridmereMessages.h"
#include "app/RibbonGlyphs.h"
#include "spreadsheet/actions/ActionMessages.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <utility>

namespace {

struct TFormActionDeclaration
{
    TFormAction Key;
    // The object name: the command's name as the program has always
    // called it.
    const char* Name;
    const TuiResourceString* Caption;
    // The status bar's text; none for items that show none.
    const TuiResourceString* Hint;
    bool Checkable;
};

// A spreadsheet command: its hint is its caption.
constexpr TFormActionDeclaration Command(TFormAction AKey, const char* AName, const TuiResourceString& ACaption)
{
    return {AKey, AName, &ACaption, &ACaption, false};
}

constexpr TFormActionDeclaration CheckCommand(TFormAction AKey, const char* AName, const TuiResourceString& ACaption)
{
    return {AKey, AName, &ACaption, &ACaption, true};
}

constexpr TFormActionDeclaration Declarations[] = {
    Command(faNewDocument, "TgmSpreadSheetNewDocument", sgmSpreadSheetActionNewDocumentCaption),
    Command(faOpenDocument, "TgmSpreadSheetOpenDocument", sgmSpreadSheetActionOpenDocumentCaption),
    Command(faSaveDocumentAs, "TgmSpreadSheetSaveDocumentAs", sgmSpreadSheetActionSaveDocumentAsCaption),
    Command(faShowPrintForm, "TgmSpreadSheetShowPrintForm", sgmSpreadSheetActionPrintCaption),
    Command(faShowPrintPreviewForm, "TgmSpreadSheetShowPrintPreviewForm", sgmSpreadSheetActionPrintPreviewCaption),
    Command(faShowPageSetupForm, "TgmSpreadSheetShowPageSetupForm", sgmSpreadSheetActionPageSetupCaption),
    Command(faUndo, "TgmSpreadSheetUndo", sgmSpreadSheetActionUndoCaption),
    Command(faRedo, "TgmSpreadSheetRedo", sgmSpreadSheetActionRedoCaption),
    Command(faPasteSelection, "TgmSpreadSheetPasteSelection", sgmSpreadSheetActionPasteSelectionCaption),
    Command(faCutSelection, "TgmSpreadSheetCutSelection", sgmSpreadSheetActionCutSelectionCaption),
    Command(faCopySelection, "TgmSpreadSheetCopySelection", sgmSpreadSheetActionCopySelectionCaption),
    Command(faChangeFontName, "TgmSpreadSheetChangeFontName", sgmSpreadSheetActionChangeFontNameCaption),
    Command(faChangeFontSize, "TgmSpreadSheetChangeFontSize", sgmSpreadSheetActionChangeFontSizeCaption),
    Command(faIncreaseFontSize, "TgmSpreadSheetIncreaseFontSize", sgmSpreadSheetActionIncreaseFontSizeCaption),
    Command(faDecreaseFontSize, "TgmSpreadSheetDecreaseFontSize", sgmSpreadSheetActionDecreaseFontSizeCaption),
    CheckCommand(faToggleFontBold, "TgmSpreadSheetToggleFontBold", sgmSpreadSheetActionToggleFontBoldCaption),
    CheckCommand(faToggleFontItalic, "TgmSpreadSheetToggleFontItalic", sgmSpreadSheetActionToggleFontItalicCaption),
    CheckCommand(faToggleFontUnderline, "TgmSpreadSheetToggleFontUnderline", sgmSpreadSheetActionToggleFontUnderlineCaption),
    CheckCommand(faToggleFontStrikeout, "TgmSpreadSheetToggleFontStrikeout", sgmSpreadSheetActionToggleFontStrikeoutCaption),
    Command(faBordersBottom, "TgmSpreadSheetBordersBottom", sgmSpreadSheetActionBordersBottomCaption),
    Command(faBordersTop, "TgmSpreadSheetBordersTop", sgmSpreadSheetActionBordersTopCaption),
    Command(faBordersLeft, "TgmSpreadSheetBordersLeft", sgmSpreadSheetActionBordersLeftCaption),
    Command(faBordersRight, "TgmSpreadSheetBordersRight", sgmSpreadSheetActionBordersRightCaption),
    Command(faBordersNone, "TgmSpreadSheetBordersNone", sgmSpreadSheetActionBordersNoneCaption),
    Command(faBordersAll, "TgmSpreadSheetBordersAll", sgmSpreadSheetActionBordersAllCaption),
    Command(faBordersOutside, "TgmSpreadSheetBordersOutside", sgmSpreadSheetActionBordersOutsideCaption),
    Command(faBordersOutsideThick, "TgmSpreadSheetBordersOutsideThick", sgmSpreadSheetActionBordersOutsideThickCaption),
    Command(faBordersBottomDouble, "TgmSpreadSheetBordersBottomDouble", sgmSpreadSheetActionBordersBottomDoubleCaption),
    Command(faBordersBottomThick, "TgmSpreadSheetBordersBottomThick", sgmSpreadSheetActionBordersBottomThickCaption),
    Command(faBordersTopAndBottom, "TgmSpreadSheetBordersTopAndBottom", sgmSpreadSheetActionBordersTopAndBottomCaption),
    Command(faBordersTopAndBottomThick, "TgmSpreadSheetBordersTopAndBottomThick", sgmSpreadSheetActionBordersTopAndBottomThickCaption),
    Command(faBordersTopAndBottomDouble, "TgmSpreadSheetBordersTopAndBottomDouble", sgmSpreadSheetActionBordersTopAndBottomDoubleCaption),
    Command(faBordersMore, "TgmSpreadSheetBordersMore", sgmSpreadSheetActionBordersMoreCaption),
    Command(faChangeFillColor, "TgmSpreadSheetChangeFillColor", sgmSpreadSheetActionChangeFillColorCaption),
    Command(faChangeFontColor, "TgmSpreadSheetChangeFontColor", sgmSpreadSheetActionChangeFontColorCaption),
    CheckCommand(faAlignVerticalTop, "TgmSpreadSheetAlignVerticalTop", sgmSpreadSheetActionAlignVerticalTopCaption),
    CheckCommand(faAlignVerticalCenter, "TgmSpreadSheetAlignVerticalCenter", sgmSpreadSheetActionAlignVerticalCenterCaption),
    CheckCommand(faAlignVerticalBottom, "TgmSpreadSheetAlignVerticalBottom", sgmSpreadSheetActionAlignVerticalBottomCaption),
    CheckCommand(faAlignHorizontalLeft, "TgmSpreadSheetAlignHorizontalLeft", sgmSpreadSheetActionAlignHorizontalLeftCaption),
    CheckCommand(faAlignHorizontalCenter, "TgmSpreadSheetAlignHorizontalCenter", sgmSpreadSheetActionAlignHorizontalCenterCaption),
    CheckCommand(faAlignHorizontalRight, "TgmSpreadSheetAlignHorizontalRight", sgmSpreadSheetActionAlignHorizontalRightCaption),
    Command(faTextIndentDecrease, "TgmSpreadSheetTextIndentDecrease", sgmSpreadSheetActionTextIndentDecreaseCaption),
    Command(faTextIndentIncrease, "TgmSpreadSheetTextIndentIncrease", sgmSpreadSheetActionTextIndentIncreaseCaption),
    CheckCommand(faTextWrap, "TgmSpreadSheetTextWrap", sgmSpreadSheetActionTextWrapCaption),
    Command(faMergeCellsAndCenter, "TgmSpreadSheetMergeCellsAndCenter", sgmSpreadSheetActionMergeCellsAndCenterCaption),
    Command(faMergeCellsAcross, "TgmSpreadSheetMergeCellsAcross", sgmSpreadSheetActionMergeCellsAcrossCaption),
    Command(faMergeCells, "TgmSpreadSheetMergeCells", sgmSpreadSheetActionMergeCellsCaption),
    Command(faUnmergeCells, "TgmSpreadSheetUnmergeCells", sgmSpreadSheetActionUnmergeCellsCaption),
    Command(faInsertRows, "TgmSpreadSheetInsertRows", sgmSpreadSheetActionInsertRowsCaption),
    Command(faInsertColumns, "TgmSpreadSheetInsertColumns", sgmSpreadSheetActionInsertColumnsCaption),
    Command(faInsertSheet, "TgmSpreadSheetInsertSheet", sgmSpreadSheetActionInsertSheetCaption),
    Command(faDeleteRows, "TgmSpreadSheetDeleteRows", sgmSpreadSheetActionDeleteRowsCaption),
    Command(faDeleteColumns, "TgmSpreadSheetDeleteColumns", sgmSpreadSheetActionDeleteColumnsCaption),
    Command(faDeleteSheet, "TgmSpreadSheetDeleteSheet", sgmSpreadSheetActionDeleteSheetCaption),
    Command(faAutoFitRowHeight, "TgmSpreadSheetAutoFitRowHeight", sgmSpreadSheetActionAutoFitRowHeightCaption),
    Command(faAutoFitColumnWidth, "TgmSpreadSheetAutoFitColumnWidth", sgmSpreadSheetActionAutoFitColumnWidthCaption),
    Command(faHideRows, "TgmSpreadSheetHideRows", sgmSpreadSheetActionHideRowsCaption),
    Command(faHideColumns, "TgmSpreadSheetHideColumns", sgmSpreadSheetActionHideColumnsCaption),
    Command(faHideSheet, "TgmSpreadSheetHideSheet", sgmSpreadSheetActionHideSheetCaption),
    Command(faUnhideRows, "TgmSpreadSheetUnhideRows", sgmSpreadSheetActionUnhideRowsCaption),
    Command(faUnhideColumns, "TgmSpreadSheetUnhideColumns", sgmSpreadSheetActionUnhideColumnsCaption),
    Command(faUnhideSheet, "TgmSpreadSheetUnhideSheet", sgmSpreadSheetActionUnhideSheetCaption),
    Command(faClearAll, "TgmSpreadSheetClearAll", sgmSpreadSheetActionClearAllCaption),
    Command(faClearFormats, "TgmSpreadSheetClearFormats", sgmSpreadSheetActionClearFormatsCaption),
    Command(faClearContents, "TgmSpreadSheetClearContents", sgmSpreadSheetActionClearContentsCaption),
    Command(faFindAndReplace, "TgmSpreadSheetFindAndReplace", sgmSpreadSheetActionFindAndReplaceCaption),
    Command(faConditionalFormattingTopBottomRulesGallery, "TgmSpreadSheetConditionalFormattingTopBottomRulesGallery", sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryCaption),
    Command(faConditionalFormattingDataBarsGallery, "TgmSpreadSheetConditionalFormattingDataBarsGallery", sgmSpreadSheetActionConditionalFormattingDataBarsGalleryCaption),
    Command(faConditionalFormattingColorScalesGallery, "TgmSpreadSheetConditionalFormattingColorScalesGallery", sgmSpreadSheetActionConditionalFormattingColorScalesGalleryCaption),
    Command(faConditionalFormattingIconSetsGallery, "TgmSpreadSheetConditionalFormattingIconSetsGallery", sgmSpreadSheetActionConditionalFormattingIconSetsGalleryCaption),
    Command(faConditionalFormattingNewRule, "TgmSpreadSheetConditionalFormattingNewRule", sgmSpreadSheetActionConditionalFormattingNewRuleCaption),
    Command(faConditionalFormattingClearRulesFromSelectedCells, "TgmSpreadSheetConditionalFormattingClearRulesFromSelectedCells", sgmSpreadSheetActionConditionalFormattingClearRulesFromSelectedCellsCaption),
    Command(faConditionalFormattingClearRulesFromEntireSheet, "TgmSpreadSheetConditionalFormattingClearRulesFromEntireSheet", sgmSpreadSheetActionConditionalFormattingClearRulesFromEntireSheetCaption),
    Command(faShowConditionalFormattingRulesManager, "TgmSpreadSheetShowConditionalFormattingRulesManager", sgmSpreadSheetActionShowConditionalFormattingRulesManagerCaption),
    Command(faInsertPicture, "TgmSpreadSheetInsertPicture", sgmSpreadSheetActionInsertPictureCaption),
    Command(faShowHyperlinkEditor, "TgmSpreadSheetShowHyperlinkEditor", sgmSpreadSheetActionShowHyperlinkEditorCaption),
    Command(faPageMarginsGallery, "TgmSpreadSheetPageMarginsGallery", sgmSpreadSheetActionPageMarginsGalleryCaption),
    Command(faPageOrientationGallery, "TgmSpreadSheetPageOrientationGallery", sgmSpreadSheetActionPageOrientationGalleryCaption),
    Command(faPaperSizeGallery, "TgmSpreadSheetPaperSizeGallery", sgmSpreadSheetActionPaperSizeGalleryCaption),
    Command(faSetPrintArea, "TgmSpreadSheetSetPrintArea", sgmSpreadSheetActionSetPrintAreaCaption),
    Command(faClearPrintArea, "TgmSpreadSheetClearPrintArea", sgmSpreadSheetActionClearPrintAreaCaption),
    Command(faInsertPageBreak, "TgmSpreadSheetInsertPageBreak", sgmSpreadSheetActionInsertPageBreakCaption),
    Command(faRemovePageBreak, "TgmSpreadSheetRemovePageBreak", sgmSpreadSheetActionRemovePageBreakCaption),
    Command(faResetAllPageBreaks, "TgmSpreadSheetResetAllPageBreaks", sgmSpreadSheetActionResetAllPageBreaksCaption),
    Command(faPrintTitles, "TgmSpreadSheetPrintTitles", sgmSpreadSheetActionPrintTitlesCaption),
    Command(faAutoSumGallery, "TgmSpreadSheetAutoSumGallery", sgmSpreadSheetActionAutoSumGalleryCaption),
    Command(faFinancialFunctionsGallery, "TgmSpreadSheetFinancialFunctionsGallery", sgmSpreadSheetActionFinancialFunctionsGalleryCaption),
    Command(faLogicalFunctionsGallery, "TgmSpreadSheetLogicalFunctionsGallery", sgmSpreadSheetActionLogicalFunctionsGalleryCaption),
    Command(faTextFunctionsGallery, "TgmSpreadSheetTextFunctionsGallery", sgmSpreadSheetActionTextFunctionsGalleryCaption),
    Command(faDateTimeFunctionsGallery, "TgmSpreadSheetDateTimeFunctionsGallery", sgmSpreadSheetActionDateTimeFunctionsGalleryCaption),
    Command(faLookupAndReferenceFunctionsGallery, "TgmSpreadSheetLookupAndReferenceFunctionsGallery", sgmSpreadSheetActionLookupAndReferenceFunctionsGalleryCaption),
    Command(faMathAndTrigFunctionsGallery, "TgmSpreadSheetMathAndTrigFunctionsGallery", sgmSpreadSheetActionMathAndTrigFunctionsGalleryCaption),
    Command(faStatisticalFunctionsGallery, "TgmSpreadSheetStatisticalFunctionsGallery", sgmSpreadSheetActionStatisticalFunctionsGalleryCaption),
    Command(faInformationFunctionsGallery, "TgmSpreadSheetInformationFunctionsGallery", sgmSpreadSheetActionInformationFunctionsGalleryCaption),
    Command(faCompatibilityFunctionsGallery, "TgmSpreadSheetCompatibilityFunctionsGallery", sgmSpreadSheetActionCompatibilityFunctionsGalleryCaption),
    Command(faSortAscending, "TgmSpreadSheetSortAscending", sgmSpreadSheetActionSortAscendingCaption),
    Command(faSortDescending, "TgmSpreadSheetSortDescending", sgmSpreadSheetActionSortDescendingCaption),
    Command(faGroupColumns, "TgmSpreadSheetGroupColumns", sgmSpreadSheetActionGroupColumnsCaption),
    Command(faGroupRows, "TgmSpreadSheetGroupRows", sgmSpreadSheetActionGroupRowsCaption),
    Command(faUngroupColumns, "TgmSpreadSheetUngroupColumns", sgmSpreadSheetActionUngroupColumnsCaption),
    Command(faUngroupRows, "TgmSpreadSheetUngroupRows", sgmSpreadSheetActionUngroupRowsCaption),
    Command(faNewComment, "TgmSpreadSheetNewComment", sgmSpreadSheetActionNewCommentCaption),
    Command(faEditComment, "TgmSpreadSheetEditComment", sgmSpreadSheetActionEditCommentCaption),
    Command(faDeleteComments, "TgmSpreadSheetDeleteComments", sgmSpreadSheetActionDeleteCommentsCaption),
    Command(faPreviousComment, "TgmSpreadSheetPreviousComment", sgmSpreadSheetActionPreviousCommentCaption),
    Command(faNextComment, "TgmSpreadSheetNextComment", sgmSpreadSheetActionNextCommentCaption),
    Command(faShowHideComments, "TgmSpreadSheetShowHideComments", sgmSpreadSheetActionShowHideCommentsCaption),
    CheckCommand(faProtectSheet, "TgmSpreadSheetProtectSheet", sgmSpreadSheetActionProtectSheetCaption),
    CheckCommand(faProtectWorkbook, "TgmSpreadSheetProtectWorkbook", sgmSpreadSheetActionProtectWorkbookCaption),
    Command(faZoomOut, "TgmSpreadSheetZoomOut", sgmSpreadSheetActionZoomOutCaption),
    Command(faZoomIn, "TgmSpreadSheetZoomIn", sgmSpreadSheetActionZoomInCaption),
    Command(faZoomDefault, "TgmSpreadSheetZoomDefault", sgmSpreadSheetActionZoomDefaultCaption),
    Command(faFreezePanes, "TgmSpreadSheetFreezePanes", sgmSpreadSheetActionFreezePanesCaption),
    Command(faUnfreezePanes, "TgmSpreadSheetUnfreezePanes", sgmSpreadSheetActionUnfreezePanesCaption),
    Command(faFreezeTopRow, "TgmSpreadSheetFreezeTopRow", sgmSpreadSheetActionFreezeTopRowCaption),
    Command(faFreezeFirstColumn, "TgmSpreadSheetFreezeFirstColumn", sgmSpreadSheetActionFreezeFirstColumnCaption),
    {faSaveDocument, "gmSpreadSheetSaveDocument", &sgmFormGridmereSaveDocumentCaption, &sgmFormGridmereSaveDocumentHint,
     false},
    // The name as it has always been spelt.
    {faShowHeaders, "ActionShovHeaders", &sgmFormGridmereShowHeadersCaption, nullptr, true},
    {faShowGrids, "ActionShowGrids", &sgmFormGridmereShowGridsCaption, nullptr, true},
    {faExit, "ActionExit", &sgmFormGridmereExitCaption, nullptr, false},
};

// The declarations stand in the order of their keys, one for each key.
constexpr bool DeclaredInKeyOrder()
{
    int index = 0;
    for (const TFormActionDeclaration& declaration : Declarations)
        if (declaration.Key != index++)
            return false;
    return index == FormActionCount;
}
static_assert(DeclaredInKeyOrder(), "every action key needs its declaration, in the order of the keys");

struct TStandardGlyph
{
    TFormAction Key;
    QStyle::StandardPixmap Pixmap;
};

const TStandardGlyph StandardGlyphs[] = {
    {faNewDocument, QStyle::SP_FileIcon},
    {faOpenDocument, QStyle::SP_DialogOpenButton},
    {faSaveDocument, QStyle::SP_DialogSaveButton},
    {faUndo, QStyle::SP_ArrowBack},
    {faRedo, QStyle::SP_ArrowForward},
    {faShowPrintPreviewForm, QStyle::SP_FileDialogContentsView},
};

struct TLetterGlyph
{
    TFormAction Key;
    const char16_t* Text;
    TLetterGlyphStyle Style;
};

// The letters of the font commands as Russian office programs show them:
// Ж for полужирный, К for курсив, Ч for подчёркнутый.
const TLetterGlyph LetterGlyphs[] = {
    {faToggleFontBold, u"Ж", lgsBold},
    {faToggleFontItalic, u"К", lgsItalic},
    {faToggleFontUnderline, u"Ч", lgsUnderline},
    {faToggleFontStrikeout, u"abc", lgsStrikeOut},
    {faIncreaseFontSize, u"A\u2191", lgsPlain},
    {faDecreaseFontSize, u"A\u2193", lgsPlain},
};

const std::pair<TFormAction, TAlignGlyph> AlignGlyphs[] = {
    {faAlignVerticalTop, agTop},           {faAlignVerticalCenter, agMiddle},
    {faAlignVerticalBottom, agBottom},     {faAlignHorizontalLeft, agLeft},
    {faAlignHorizontalCenter, agCenter},   {faAlignHorizontalRight, agRight},
    {faTextIndentDecrease, agIndentLess},  {faTextIndentIncrease, agIndentMore},
    {faTextWrap, agWrap},
};

// Short cuts of commands that come later are set too, so they work once
// the commands do.
const std::pair<TFormAction, QKeyCombination> Shortcuts[] = {
    {faNewDocument, Qt::CTRL | Qt::Key_N},
    {faOpenDocument, Qt::CTRL | Qt::Key_O},
    {faSaveDocument, Qt::CTRL | Qt::Key_S},
    {faShowPrintForm, Qt::CTRL | Qt::Key_P},
    {faPasteSelection, Qt::CTRL | Qt::Key_V},
    {faCutSelection, Qt::CTRL | Qt::Key_X},
    {faCopySelection, Qt::CTRL | Qt::Key_C},
    {faUndo, Qt::CTRL | Qt::Key_Z},
    {faRedo, Qt::CTRL | Qt::Key_Y},
    {faFindAndReplace, Qt::CTRL | Qt::Key_F},
};

} // namespace

void TFormActionList::Create(QObject* AOwner)
{
    for (const TFormActionDeclaration& declaration : Declarations) {
        auto* action = new QAction(declaration.Caption->Text(), AOwner);
        action->setObjectName(QLatin1String(declaration.Name));
        action->setCheckable(declaration.Checkable);
        action->setEnabled(false);
        if (declaration.Hint)
            action->setStatusTip(declaration.Hint->Text());
        // A hint of its own is the tool tip too; otherwise the tool tip is
        // the caption as Qt shows it (without a closing ellipsis).
        if (declaration.Hint && declaration.Hint != declaration.Caption)
            action->setToolTip(declaration.Hint->Text());
        FItems[declaration.Key] = action;
    }
    QStyle* style = QApplication::style();
    for (const TStandardGlyph& glyph : StandardGlyphs)
        FItems[glyph.Key]->setIcon(style->standardIcon(glyph.Pixmap));
    for (const TLetterGlyph& glyph : LetterGlyphs)
        FItems[glyph.Key]->setIcon(gmLetterIcon(QString::fromUtf16(glyph.Text), glyph.Style));
    for (const auto& [key, glyph] : AlignGlyphs)
        FItems[key]->setIcon(gmAlignIcon(glyph));
    for (const auto& [key, keys] : Shortcuts)
        FItems[key]->setShortcut(QKeySequence(keys));
}
