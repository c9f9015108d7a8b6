/*
 * Builds the program's actions from constant tables that are joined by the action key.
 * Declarations gives each key its object name, texts and checkable flag, Commands the class to
 * create, Glyphs the picture and Shortcuts the keys. TFormActionList::Create goes through
 * Declarations, makes each action and stores it in FItems, then adds pictures and short cuts to
 * the stored actions. A new action needs its key and a row of Declarations at the matching
 * position, which the build checks; rows in the other tables are optional and may stand in any
 * order.
 */
#include "app/FormActions.h"

#include "app/FormGridmereMessages.h"
#include "app/RibbonGlyphs.h"
#include "platform/Localizer.h"
#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/actions/CellActions.h"
#include "spreadsheet/actions/ConditionalFormattingActions.h"
#include "spreadsheet/actions/ConditionalFormattingGalleryActions.h"
#include "spreadsheet/actions/ContainerActions.h"
#include "spreadsheet/actions/DocumentActions.h"
#include "spreadsheet/actions/FormattingActions.h"
#include "spreadsheet/actions/GalleryActions.h"
#include "spreadsheet/actions/ViewActions.h"

#include <QAction>
#include <utility>

namespace {

// One row of Declarations. It holds addresses of literals and resources and owns nothing; what it
// points to has to live as long as the program, which a constexpr table demands anyway.
struct TFormActionDeclaration
{
    // Equals the row's index in Declarations and is also the index of the finished action in
    // FItems.
    TFormAction Key;
    // The object name: the command's name as the program has always
    // called it.
    const char* Name;
    // The resource and not its text, because the table is built by the compiler while the text can
    // only be fetched when Create runs.
    const TuiResourceString* Caption;
    // What the command does, for the status bar and the tool tip.
    const TuiResourceString* Hint;
    // True for commands that show an on or off state, such as bold or the sheet's grid; Create
    // passes it to setCheckable.
    bool Checkable;
};

// A spreadsheet command by its name: the key fa<Name>, the object name
// TgmSpreadSheet<Name>, the caption sgmSpreadSheetAction<Name>Caption and
// the hint sgmSpreadSheetAction<Name>Hint, so that the four cannot disagree.
#define GM_DECLARE_COMMAND(name, checkable) \
    {fa##name, "TgmSpreadSheet" #name, &sgmSpreadSheetAction##name##Caption, &sgmSpreadSheetAction##name##Hint, \
     checkable}
// GM_COMMAND(Undo) becomes {faUndo, "TgmSpreadSheetUndo", &sgmSpreadSheetActionUndoCaption,
// &sgmSpreadSheetActionUndoHint, false}. A misspelt name does not compile, since the key and both
// resources have to exist. The name must not be a macro itself: it would be expanded here, before
// GM_DECLARE_COMMAND joins it to the other parts.
#define GM_COMMAND(name) GM_DECLARE_COMMAND(name, false)
// The same row with the flag true, so GM_CHECK_COMMAND(TextWrap) differs from GM_COMMAND(TextWrap)
// in nothing but the last field.
#define GM_CHECK_COMMAND(name) GM_DECLARE_COMMAND(name, true)

// A spreadsheet command whose caption has a key of its own.
constexpr TFormActionDeclaration Command(TFormAction AKey, const char* AName, const TuiResourceString& ACaption,
                                        const TuiResourceString& AHint)
{
    // Serves rows whose resources do not follow the key's name: faShowPrintForm uses
    // sgmSpreadSheetActionPrintCaption, where the macro would look for
    // sgmSpreadSheetActionShowPrintFormCaption. The references are stored as addresses, so only
    // resources with static storage can be passed. Such a command is not checkable; one that is
    // needs its row written out in full.
    return {AKey, AName, &ACaption, &AHint, false};
}

// A row's place matters: it has to be the numeric value of its key, so a key inserted in the
// middle of the enumeration needs its row at the same spot. The last four rows are written out
// because neither their object names nor their resources follow the macro's pattern. The object
// names end up on the actions, so renaming one also changes what a search by object name finds.
constexpr TFormActionDeclaration Declarations[] = {
    GM_COMMAND(NewDocument),
    GM_COMMAND(OpenDocument),
    GM_COMMAND(SaveDocumentAs),
    Command(faShowPrintForm, "TgmSpreadSheetShowPrintForm", sgmSpreadSheetActionPrintCaption,
            sgmSpreadSheetActionPrintHint),
    Command(faShowPrintPreviewForm, "TgmSpreadSheetShowPrintPreviewForm", sgmSpreadSheetActionPrintPreviewCaption,
            sgmSpreadSheetActionPrintPreviewHint),
    Command(faShowPageSetupForm, "TgmSpreadSheetShowPageSetupForm", sgmSpreadSheetActionPageSetupCaption,
            sgmSpreadSheetActionPageSetupHint),
    GM_COMMAND(Undo),
    GM_COMMAND(Redo),
    GM_COMMAND(PasteSelection),
    GM_COMMAND(CutSelection),
    GM_COMMAND(CopySelection),
    GM_COMMAND(ChangeFontName),
    GM_COMMAND(ChangeFontSize),
    GM_COMMAND(IncreaseFontSize),
    GM_COMMAND(DecreaseFontSize),
    GM_CHECK_COMMAND(ToggleFontBold),
    GM_CHECK_COMMAND(ToggleFontItalic),
    GM_CHECK_COMMAND(ToggleFontUnderline),
    GM_CHECK_COMMAND(ToggleFontStrikeout),
    GM_COMMAND(BordersBottom),
    GM_COMMAND(BordersTop),
    GM_COMMAND(BordersLeft),
    GM_COMMAND(BordersRight),
    GM_COMMAND(BordersNone),
    GM_COMMAND(BordersAll),
    GM_COMMAND(BordersOutside),
    GM_COMMAND(BordersOutsideThick),
    GM_COMMAND(BordersBottomDouble),
    GM_COMMAND(BordersBottomThick),
    GM_COMMAND(BordersTopAndBottom),
    GM_COMMAND(BordersTopAndBottomThick),
    GM_COMMAND(BordersTopAndBottomDouble),
    GM_COMMAND(BordersMore),
    GM_COMMAND(ChangeFillColor),
    GM_COMMAND(ChangeFontColor),
    GM_CHECK_COMMAND(AlignVerticalTop),
    GM_CHECK_COMMAND(AlignVerticalCenter),
    GM_CHECK_COMMAND(AlignVerticalBottom),
    GM_CHECK_COMMAND(AlignHorizontalLeft),
    GM_CHECK_COMMAND(AlignHorizontalCenter),
    GM_CHECK_COMMAND(AlignHorizontalRight),
    GM_COMMAND(TextIndentDecrease),
    GM_COMMAND(TextIndentIncrease),
    GM_CHECK_COMMAND(TextWrap),
    GM_COMMAND(MergeCellsAndCenter),
    GM_COMMAND(MergeCellsAcross),
    GM_COMMAND(MergeCells),
    GM_COMMAND(UnmergeCells),
    GM_COMMAND(InsertRows),
    GM_COMMAND(InsertColumns),
    GM_COMMAND(InsertSheet),
    GM_COMMAND(DeleteRows),
    GM_COMMAND(DeleteColumns),
    GM_COMMAND(DeleteSheet),
    GM_COMMAND(AutoFitRowHeight),
    GM_COMMAND(AutoFitColumnWidth),
    GM_COMMAND(HideRows),
    GM_COMMAND(HideColumns),
    GM_COMMAND(HideSheet),
    GM_COMMAND(UnhideRows),
    GM_COMMAND(UnhideColumns),
    GM_COMMAND(UnhideSheet),
    GM_COMMAND(ClearAll),
    GM_COMMAND(ClearFormats),
    GM_COMMAND(ClearContents),
    GM_COMMAND(FindAndReplace),
    GM_COMMAND(ConditionalFormattingTopBottomRulesGallery),
    GM_COMMAND(ConditionalFormattingDataBarsGallery),
    GM_COMMAND(ConditionalFormattingColorScalesGallery),
    GM_COMMAND(ConditionalFormattingIconSetsGallery),
    GM_COMMAND(ConditionalFormattingNewRule),
    GM_COMMAND(ConditionalFormattingClearRulesFromSelectedCells),
    GM_COMMAND(ConditionalFormattingClearRulesFromEntireSheet),
    GM_COMMAND(ShowConditionalFormattingRulesManager),
    GM_COMMAND(InsertPicture),
    GM_COMMAND(ShowHyperlinkEditor),
    GM_COMMAND(PageMarginsGallery),
    GM_COMMAND(PageOrientationGallery),
    GM_COMMAND(PaperSizeGallery),
    GM_COMMAND(SetPrintArea),
    GM_COMMAND(ClearPrintArea),
    GM_COMMAND(InsertPageBreak),
    GM_COMMAND(RemovePageBreak),
    GM_COMMAND(ResetAllPageBreaks),
    GM_COMMAND(PrintTitles),
    GM_COMMAND(AutoSumGallery),
    GM_COMMAND(FinancialFunctionsGallery),
    GM_COMMAND(LogicalFunctionsGallery),
    GM_COMMAND(TextFunctionsGallery),
    GM_COMMAND(DateTimeFunctionsGallery),
    GM_COMMAND(LookupAndReferenceFunctionsGallery),
    GM_COMMAND(MathAndTrigFunctionsGallery),
    GM_COMMAND(StatisticalFunctionsGallery),
    GM_COMMAND(InformationFunctionsGallery),
    GM_COMMAND(CompatibilityFunctionsGallery),
    GM_COMMAND(SortAscending),
    GM_COMMAND(SortDescending),
    GM_COMMAND(GroupColumns),
    GM_COMMAND(GroupRows),
    GM_COMMAND(UngroupColumns),
    GM_COMMAND(UngroupRows),
    GM_COMMAND(NewComment),
    GM_COMMAND(EditComment),
    GM_COMMAND(DeleteComments),
    GM_COMMAND(PreviousComment),
    GM_COMMAND(NextComment),
    GM_CHECK_COMMAND(ShowHideComments),
    GM_CHECK_COMMAND(ProtectSheet),
    GM_CHECK_COMMAND(ProtectWorkbook),
    GM_COMMAND(ZoomOut),
    GM_COMMAND(ZoomIn),
    GM_COMMAND(ZoomDefault),
    GM_COMMAND(FreezePanes),
    GM_COMMAND(UnfreezePanes),
    GM_COMMAND(FreezeTopRow),
    GM_COMMAND(FreezeFirstColumn),
    {faSaveDocument, "gmSpreadSheetSaveDocument", &sgmFormGridmereSaveDocumentCaption, &sgmFormGridmereSaveDocumentHint,
     false},
    // The name as it has always been spelt.
    {faShowHeaders, "ActionShovHeaders", &sgmFormGridmereShowHeadersCaption, &sgmFormGridmereShowHeadersHint, true},
    {faShowGrids, "ActionShowGrids", &sgmFormGridmereShowGridsCaption, &sgmFormGridmereShowGridsHint, true},
    {faExit, "ActionExit", &sgmFormGridmereExitCaption, &sgmFormGridmereExitHint, false},
};

// The declarations stand in the order of their keys, one for each key.
constexpr bool DeclaredInKeyOrder()
{
    // Walks the table with a counter that stands for the key expected next. If the rows of Undo
    // and Redo changed places, the row at index 6 would hold faRedo, which is 7, and the check
    // would fail there.
    int index = 0;
    for (const TFormActionDeclaration& declaration : Declarations)
        if (declaration.Key != index++)
            return false;
    // After a full walk the counter is the number of rows. Comparing it with FormActionCount
    // catches rows missing at the end, which the loop cannot notice because every row before them
    // still matches.
    return index == FormActionCount;
}
// Stops the build on a wrong table. Create relies on this: with one row for each key it fills each
// slot of FItems exactly once, so the later passes can use any key without testing for null.
static_assert(DeclaredInKeyOrder(), "every action key needs its declaration, in the order of the keys");

#undef GM_CHECK_COMMAND
#undef GM_COMMAND
#undef GM_DECLARE_COMMAND

// The ribbon's pictures of the commands; the items of the large buttons'
// drop-down menus show their captions alone.
const std::pair<TFormAction, TRibbonGlyph> Glyphs[] = {
    {faNewDocument, rgNewDocument},
    {faOpenDocument, rgOpenDocument},
    {faSaveDocumentAs, rgSaveDocumentAs},
    {faShowPrintForm, rgPrint},
    {faShowPrintPreviewForm, rgPrintPreview},
    {faShowPageSetupForm, rgPageSetup},
    {faUndo, rgUndo},
    {faRedo, rgRedo},
    {faPasteSelection, rgPaste},
    {faCutSelection, rgCut},
    {faCopySelection, rgCopy},
    {faIncreaseFontSize, rgIncreaseFontSize},
    {faDecreaseFontSize, rgDecreaseFontSize},
    {faToggleFontBold, rgBold},
    {faToggleFontItalic, rgItalic},
    {faToggleFontUnderline, rgUnderline},
    {faToggleFontStrikeout, rgStrikeout},
    {faAlignVerticalTop, rgAlignTop},
    {faAlignVerticalCenter, rgAlignMiddle},
    {faAlignVerticalBottom, rgAlignBottom},
    {faAlignHorizontalLeft, rgAlignLeft},
    {faAlignHorizontalCenter, rgAlignCenter},
    {faAlignHorizontalRight, rgAlignRight},
    {faTextIndentDecrease, rgIndentLess},
    {faTextIndentIncrease, rgIndentMore},
    {faTextWrap, rgWrapText},
    {faFindAndReplace, rgFind},
    {faInsertPicture, rgPicture},
    {faShowHyperlinkEditor, rgHyperlink},
    {faPageMarginsGallery, rgMargins},
    {faPageOrientationGallery, rgOrientation},
    {faPaperSizeGallery, rgPaperSize},
    {faPrintTitles, rgPrintTitles},
    {faAutoSumGallery, rgAutoSum},
    {faFinancialFunctionsGallery, rgFinancialFunctions},
    {faLogicalFunctionsGallery, rgLogicalFunctions},
    {faTextFunctionsGallery, rgTextFunctions},
    {faDateTimeFunctionsGallery, rgDateTimeFunctions},
    {faLookupAndReferenceFunctionsGallery, rgLookupFunctions},
    {faMathAndTrigFunctionsGallery, rgMathFunctions},
    {faSortAscending, rgSortAscending},
    {faSortDescending, rgSortDescending},
    {faNewComment, rgNewComment},
    {faEditComment, rgEditComment},
    {faDeleteComments, rgDeleteComment},
    {faPreviousComment, rgPreviousComment},
    {faNextComment, rgNextComment},
    {faShowHideComments, rgShowComments},
    {faProtectSheet, rgProtectSheet},
    {faProtectWorkbook, rgProtectWorkbook},
    {faZoomOut, rgZoomOut},
    {faZoomIn, rgZoomIn},
    {faZoomDefault, rgZoomDefault},
    {faSaveDocument, rgSaveDocument},
    {faShowHeaders, rgShowHeaders},
    {faShowGrids, rgShowGrid},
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

// The commands the program has: each key's action is an object of its
// command class, which finds the workbook control and keeps its own
// enabling. The others stay disabled placeholders.
template <typename TAction>
QAction* MakeCommand(QObject* AOwner)
{
    // Gives every command class the same plain function form, so that the Commands table can hold
    // them side by side as pointers. The return converts to QAction, so a class that is not
    // derived from it does not compile. The owner goes to the class's constructor, and the
    // function keeps no pointer of its own.
    return new TAction(AOwner);
}

using TCommandFactory = QAction* (*)(QObject*);
// The order is free, since CommandFactory searches by key. Four declared keys have no row here:
// faSaveDocument, faShowHeaders, faShowGrids and faExit, and Create makes plain actions for them.
// Some classes are named differently from their keys: faFinancialFunctionsGallery creates
// TgmSpreadSheetFinancialFormulasGallery, yet its object name still comes from Declarations and is
// TgmSpreadSheetFinancialFunctionsGallery. A search by object name therefore has to use the
// declared name, not the class's.
const std::pair<TFormAction, TCommandFactory> Commands[] = {
    {faNewDocument, &MakeCommand<TgmSpreadSheetNewDocument>},
    {faOpenDocument, &MakeCommand<TgmSpreadSheetOpenDocument>},
    {faSaveDocumentAs, &MakeCommand<TgmSpreadSheetSaveDocumentAs>},
    {faShowPrintForm, &MakeCommand<TgmSpreadSheetShowPrintForm>},
    {faShowPrintPreviewForm, &MakeCommand<TgmSpreadSheetShowPrintPreviewForm>},
    {faShowPageSetupForm, &MakeCommand<TgmSpreadSheetShowPageSetupForm>},
    {faPrintTitles, &MakeCommand<TgmSpreadSheetPrintTitles>},
    {faUndo, &MakeCommand<TgmSpreadSheetUndo>},
    {faChangeFontName, &MakeCommand<TgmSpreadSheetChangeFontName>},
    {faChangeFontSize, &MakeCommand<TgmSpreadSheetChangeFontSize>},
    {faIncreaseFontSize, &MakeCommand<TgmSpreadSheetIncreaseFontSize>},
    {faDecreaseFontSize, &MakeCommand<TgmSpreadSheetDecreaseFontSize>},
    {faToggleFontBold, &MakeCommand<TgmSpreadSheetToggleFontBold>},
    {faToggleFontItalic, &MakeCommand<TgmSpreadSheetToggleFontItalic>},
    {faToggleFontUnderline, &MakeCommand<TgmSpreadSheetToggleFontUnderline>},
    {faToggleFontStrikeout, &MakeCommand<TgmSpreadSheetToggleFontStrikeout>},
    {faBordersBottom, &MakeCommand<TgmSpreadSheetBordersBottom>},
    {faBordersTop, &MakeCommand<TgmSpreadSheetBordersTop>},
    {faBordersLeft, &MakeCommand<TgmSpreadSheetBordersLeft>},
    {faBordersRight, &MakeCommand<TgmSpreadSheetBordersRight>},
    {faBordersNone, &MakeCommand<TgmSpreadSheetBordersNone>},
    {faBordersAll, &MakeCommand<TgmSpreadSheetBordersAll>},
    {faBordersOutside, &MakeCommand<TgmSpreadSheetBordersOutside>},
    {faBordersOutsideThick, &MakeCommand<TgmSpreadSheetBordersOutsideThick>},
    {faBordersBottomDouble, &MakeCommand<TgmSpreadSheetBordersBottomDouble>},
    {faBordersBottomThick, &MakeCommand<TgmSpreadSheetBordersBottomThick>},
    {faBordersTopAndBottom, &MakeCommand<TgmSpreadSheetBordersTopAndBottom>},
    {faBordersTopAndBottomThick, &MakeCommand<TgmSpreadSheetBordersTopAndBottomThick>},
    {faBordersTopAndBottomDouble, &MakeCommand<TgmSpreadSheetBordersTopAndBottomDouble>},
    {faBordersMore, &MakeCommand<TgmSpreadSheetBordersMore>},
    {faChangeFillColor, &MakeCommand<TgmSpreadSheetChangeFillColor>},
    {faChangeFontColor, &MakeCommand<TgmSpreadSheetChangeFontColor>},
    {faAlignVerticalTop, &MakeCommand<TgmSpreadSheetAlignVerticalTop>},
    {faAlignVerticalCenter, &MakeCommand<TgmSpreadSheetAlignVerticalCenter>},
    {faAlignVerticalBottom, &MakeCommand<TgmSpreadSheetAlignVerticalBottom>},
    {faAlignHorizontalLeft, &MakeCommand<TgmSpreadSheetAlignHorizontalLeft>},
    {faAlignHorizontalCenter, &MakeCommand<TgmSpreadSheetAlignHorizontalCenter>},
    {faAlignHorizontalRight, &MakeCommand<TgmSpreadSheetAlignHorizontalRight>},
    {faTextIndentDecrease, &MakeCommand<TgmSpreadSheetTextIndentDecrease>},
    {faTextIndentIncrease, &MakeCommand<TgmSpreadSheetTextIndentIncrease>},
    {faTextWrap, &MakeCommand<TgmSpreadSheetTextWrap>},
    {faClearFormats, &MakeCommand<TgmSpreadSheetClearFormats>},
    {faConditionalFormattingTopBottomRulesGallery, &MakeCommand<TgmSpreadSheetConditionalFormattingTopBottomRulesGallery>},
    {faConditionalFormattingDataBarsGallery, &MakeCommand<TgmSpreadSheetConditionalFormattingDataBarsGallery>},
    {faConditionalFormattingColorScalesGallery, &MakeCommand<TgmSpreadSheetConditionalFormattingColorScalesGallery>},
    {faConditionalFormattingIconSetsGallery, &MakeCommand<TgmSpreadSheetConditionalFormattingIconSetsGallery>},
    {faConditionalFormattingNewRule, &MakeCommand<TgmSpreadSheetConditionalFormattingNewRule>},
    {faConditionalFormattingClearRulesFromSelectedCells,
     &MakeCommand<TgmSpreadSheetConditionalFormattingClearRulesFromSelectedCells>},
    {faConditionalFormattingClearRulesFromEntireSheet,
     &MakeCommand<TgmSpreadSheetConditionalFormattingClearRulesFromEntireSheet>},
    {faShowConditionalFormattingRulesManager, &MakeCommand<TgmSpreadSheetShowConditionalFormattingRulesManager>},
    {faProtectSheet, &MakeCommand<TgmSpreadSheetProtectSheet>},
    {faProtectWorkbook, &MakeCommand<TgmSpreadSheetProtectWorkbook>},
    {faZoomOut, &MakeCommand<TgmSpreadSheetZoomOut>},
    {faZoomIn, &MakeCommand<TgmSpreadSheetZoomIn>},
    {faZoomDefault, &MakeCommand<TgmSpreadSheetZoomDefault>},
    {faFreezePanes, &MakeCommand<TgmSpreadSheetFreezePanes>},
    {faUnfreezePanes, &MakeCommand<TgmSpreadSheetUnfreezePanes>},
    {faFreezeTopRow, &MakeCommand<TgmSpreadSheetFreezeTopRow>},
    {faFreezeFirstColumn, &MakeCommand<TgmSpreadSheetFreezeFirstColumn>},
    {faRedo, &MakeCommand<TgmSpreadSheetRedo>},
    {faPasteSelection, &MakeCommand<TgmSpreadSheetPasteSelection>},
    {faCutSelection, &MakeCommand<TgmSpreadSheetCutSelection>},
    {faCopySelection, &MakeCommand<TgmSpreadSheetCopySelection>},
    {faMergeCellsAndCenter, &MakeCommand<TgmSpreadSheetMergeCellsAndCenter>},
    {faMergeCellsAcross, &MakeCommand<TgmSpreadSheetMergeCellsAcross>},
    {faMergeCells, &MakeCommand<TgmSpreadSheetMergeCells>},
    {faUnmergeCells, &MakeCommand<TgmSpreadSheetUnmergeCells>},
    {faInsertRows, &MakeCommand<TgmSpreadSheetInsertRows>},
    {faInsertColumns, &MakeCommand<TgmSpreadSheetInsertColumns>},
    {faInsertSheet, &MakeCommand<TgmSpreadSheetInsertSheet>},
    {faDeleteRows, &MakeCommand<TgmSpreadSheetDeleteRows>},
    {faDeleteColumns, &MakeCommand<TgmSpreadSheetDeleteColumns>},
    {faDeleteSheet, &MakeCommand<TgmSpreadSheetDeleteSheet>},
    {faAutoFitRowHeight, &MakeCommand<TgmSpreadSheetAutoFitRowHeight>},
    {faAutoFitColumnWidth, &MakeCommand<TgmSpreadSheetAutoFitColumnWidth>},
    {faHideRows, &MakeCommand<TgmSpreadSheetHideRows>},
    {faHideColumns, &MakeCommand<TgmSpreadSheetHideColumns>},
    {faHideSheet, &MakeCommand<TgmSpreadSheetHideSheet>},
    {faUnhideRows, &MakeCommand<TgmSpreadSheetUnhideRows>},
    {faUnhideColumns, &MakeCommand<TgmSpreadSheetUnhideColumns>},
    {faUnhideSheet, &MakeCommand<TgmSpreadSheetUnhideSheet>},
    {faClearAll, &MakeCommand<TgmSpreadSheetClearAll>},
    {faClearContents, &MakeCommand<TgmSpreadSheetClearContents>},
    {faFindAndReplace, &MakeCommand<TgmSpreadSheetFindAndReplace>},
    {faShowHyperlinkEditor, &MakeCommand<TgmSpreadSheetShowHyperlinkEditor>},
    {faPageMarginsGallery, &MakeCommand<TgmSpreadSheetPageMarginsGallery>},
    {faPageOrientationGallery, &MakeCommand<TgmSpreadSheetPageOrientationGallery>},
    {faPaperSizeGallery, &MakeCommand<TgmSpreadSheetPaperSizeGallery>},
    {faAutoSumGallery, &MakeCommand<TgmSpreadSheetAutoSumGallery>},
    {faFinancialFunctionsGallery, &MakeCommand<TgmSpreadSheetFinancialFormulasGallery>},
    {faLogicalFunctionsGallery, &MakeCommand<TgmSpreadSheetLogicalFormulasGallery>},
    {faTextFunctionsGallery, &MakeCommand<TgmSpreadSheetTextFormulasGallery>},
    {faDateTimeFunctionsGallery, &MakeCommand<TgmSpreadSheetDateAndTimeFormulasGallery>},
    {faLookupAndReferenceFunctionsGallery, &MakeCommand<TgmSpreadSheetLookupAndReferenceFormulasGallery>},
    {faMathAndTrigFunctionsGallery, &MakeCommand<TgmSpreadSheetMathAndTrigFormulasGallery>},
    {faStatisticalFunctionsGallery, &MakeCommand<TgmSpreadSheetStatisticalFormulasGallery>},
    {faInformationFunctionsGallery, &MakeCommand<TgmSpreadSheetInformationFormulasGallery>},
    {faCompatibilityFunctionsGallery, &MakeCommand<TgmSpreadSheetCompatibilityFormulasGallery>},
    {faSetPrintArea, &MakeCommand<TgmSpreadSheetSetPrintArea>},
    {faClearPrintArea, &MakeCommand<TgmSpreadSheetClearPrintArea>},
    {faInsertPageBreak, &MakeCommand<TgmSpreadSheetInsertPageBreak>},
    {faRemovePageBreak, &MakeCommand<TgmSpreadSheetRemovePageBreak>},
    {faResetAllPageBreaks, &MakeCommand<TgmSpreadSheetResetAllPageBreaks>},
    {faSortAscending, &MakeCommand<TgmSpreadSheetSortAscending>},
    {faSortDescending, &MakeCommand<TgmSpreadSheetSortDescending>},
    {faGroupColumns, &MakeCommand<TgmSpreadSheetGroupColumns>},
    {faGroupRows, &MakeCommand<TgmSpreadSheetGroupRows>},
    {faUngroupColumns, &MakeCommand<TgmSpreadSheetUngroupColumns>},
    {faUngroupRows, &MakeCommand<TgmSpreadSheetUngroupRows>},
    {faInsertPicture, &MakeCommand<TgmSpreadSheetInsertPicture>},
    {faNewComment, &MakeCommand<TgmSpreadSheetNewComment>},
    {faEditComment, &MakeCommand<TgmSpreadSheetEditComment>},
    {faDeleteComments, &MakeCommand<TgmSpreadSheetDeleteComments>},
    {faPreviousComment, &MakeCommand<TgmSpreadSheetPreviousComment>},
    {faNextComment, &MakeCommand<TgmSpreadSheetNextComment>},
    {faShowHideComments, &MakeCommand<TgmSpreadSheetShowHideComments>},
};

// Looks the key up from the top of Commands, so with two rows for one key the first would win and
// the second would have no effect. The linear search is cheap enough, as Create asks once for each
// key.
TCommandFactory CommandFactory(TFormAction AKey)
{
    for (const auto& [key, factory] : Commands)
        if (key == AKey)
            return factory;
    // Null is a regular answer and means that the key has no command class; the caller has to test
    // it before calling.
    return nullptr;
}

} // namespace

// Fills FItems with one action for each key, in two stages: first the actions themselves, then the
// pictures and short cuts that are set on them. The texts are copied as they read at the time of
// the call. A second call would make a second set of actions and overwrite the stored pointers,
// while the first set would stay with its owner.
void TFormActionList::Create(QObject* AOwner)
{
    for (const TFormActionDeclaration& declaration : Declarations) {
        const TCommandFactory factory = CommandFactory(declaration.Key);
        // A plain QAction does nothing when triggered until other code connects to it. It becomes
        // a child of AOwner, which deletes it.
        QAction* action = factory ? factory(AOwner) : new QAction(AOwner);
        action->setText(declaration.Caption->Text());
        // The name is a Latin-1 literal from the table and is converted to a QString here; it does
        // not depend on the language of the caption.
        action->setObjectName(QLatin1String(declaration.Name));
        // Runs after the command's constructor, so the table's flag replaces whatever the class
        // has set. A command that is to show a state needs the flag in Declarations, not in its
        // class alone.
        action->setCheckable(declaration.Checkable);
        // Every action starts disabled, and Qt does not fire the short cut of a disabled action
        // either. Ctrl+S, for example, has no effect until something enables faSaveDocument, which
        // has no command class to do so.
        action->setEnabled(false);
        // The hint says what the command does: the status bar shows it, and
        // the tool tip of a button that may show its picture alone.
        action->setStatusTip(declaration.Hint->Text());
        // Without this call Qt would derive the tool tip from the caption, which says less than
        // the hint.
        action->setToolTip(declaration.Hint->Text());
        // The key serves as the index, so a picture, a short cut or a caller reaches the action
        // without a search.
        FItems[declaration.Key] = action;
    }
    // Has to follow the loop above, because a row may name any key and its action must already be
    // stored. Keys without a row, such as faBordersMore, are not touched and keep the icon their
    // class gave them, if any.
    for (const auto& [key, glyph] : Glyphs)
        FItems[key]->setIcon(gmRibbonGlyph(glyph));
    // Replaces a short cut that the command's class may have set; keys without a row keep theirs.
    // Each row is a single key combination, so faUndo gets a sequence of one step, Ctrl+Z. Two
    // rows with the same combination would make it ambiguous in Qt when both actions are enabled
    // in the same window, and then neither would be triggered.
    for (const auto& [key, keys] : Shortcuts)
        FItems[key]->setShortcut(QKeySequence(keys));
}
