/*
 * Lays the program's actions out on the ribbon. Build runs the steps: each tab step adds its tab
 * and groups, looks the actions up with A() and places them as large buttons, small buttons or
 * rows of icon buttons. MenuOf wraps several actions into one action with a drop-down, which can
 * then be placed like any other, even inside another menu. Since the buttons and menus refer to
 * the shared actions and not to copies, one action can appear in several places. The font boxes
 * and colour galleries are created disabled and left for the form to bind.
 */
#include "app/FormGridmereRibbon.h"

#include "app/FormGridmereMessages.h"
#include "app/RibbonGlyphs.h"
#include "platform/Localizer.h"
#include "platform/widgets/ColorGallery.h"
#include "platform/widgets/Ribbon.h"
#include "spreadsheet/view/widgets/InplaceEditWidget.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QToolButton>

// Only stores what it is given; nothing appears until Build runs. FActions is a reference, so the
// action list must outlive the builder and must already hold the actions when Build looks them up.
TFormGridmereRibbonBuilder::TFormGridmereRibbonBuilder(TuiRibbon* ARibbon, const TFormActionList& AActions,
                                                       QWidget* AOwner)
    : FRibbon(ARibbon), FActions(AActions), FOwner(AOwner)
{
}

// Meant to be called once: each step adds new tabs, groups or items, so a second call would add
// them all again. The gallery getters return null until the Home tab has been built here.
void TFormGridmereRibbonBuilder::Build()
{
    // The steps run in the order the tabs are to stand in. AddHomeTab alone returns its tab,
    // because it is needed again below.
    AddFileTab();
    TuiRibbonTab* home = AddHomeTab();
    AddInsertTab();
    AddPageLayoutTab();
    AddFormulasTab();
    AddDataTab();
    AddReviewTab();
    AddViewTab();
    // Home is chosen explicitly since it is not the first tab added: the hidden File tab comes
    // before it.
    FRibbon->SetActiveTab(home);
    AddQuickAccessItems();
}

// Builds a new action that carries a menu of the given ones. The items stay owned by whoever
// created them; the menu only refers to them, so an item's enabling and checked state are the same
// here as on a button. Each call makes a fresh action and menu, which live as long as FOwner.
QAction* TFormGridmereRibbonBuilder::MenuOf(const TuiResourceString& ACaption,
                                            std::initializer_list<QAction*> AItems) const
{
    auto* action = new QAction(ACaption.Text(), FOwner);
    // The name keeps the menu on the quick-access toolbar between sessions.
    action->setObjectName(QLatin1String(ACaption.Key));
    // The menu needs a parent of its own, because setMenu does not make the action its owner.
    auto* menu = new QMenu(FOwner);
    // Items keep the order of the list. For example, rows, columns, nullptr, sheet gives two
    // items, a line and a third item.
    for (QAction* item : AItems) {
        if (item)
            menu->addAction(item);
        else
            menu->addSeparator();
    }
    // An action with a menu opens it as a submenu when it is itself put into a menu, which is what
    // makes the nested MenuOf calls below work.
    action->setMenu(menu);
    return action;
}

// The form for menus that sit on the ribbon: it builds the same action through the overload above
// and then adds the picture.
QAction* TFormGridmereRibbonBuilder::MenuOf(const TuiResourceString& ACaption, TRibbonGlyph AGlyph,
                                            std::initializer_list<QAction*> AItems) const
{
    QAction* action = MenuOf(ACaption, AItems);
    action->setIcon(gmRibbonGlyph(AGlyph));
    return action;
}

// The button takes its picture, tool tip, enabling and checked state from AAction and follows
// later changes to them. AParent owns the button, not the action.
QToolButton* TFormGridmereRibbonBuilder::IconButton(QAction* AAction, QWidget* AParent)
{
    auto* button = new QToolButton(AParent);
    // Has to come before the popup mode is set below, since for an action with a menu Qt picks a
    // popup mode of its own here.
    button->setDefaultAction(AAction);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    // With a menu, a click anywhere on the button opens it at once instead of triggering the
    // action, which does nothing by itself. The test is made only now, so the action must have its
    // menu before it is passed in.
    if (AAction->menu())
        button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

// File (hidden) ---------------------------------------------------------------

void TFormGridmereRibbonBuilder::AddFileTab()
{
    // The false is given for this tab alone; the others leave that argument at its default.
    TuiRibbonTab* file = FRibbon->AddTab(sgmFormGridmereTabFile.Text(), false);
    TuiRibbonGroup* common = file->AddGroup(sgmFormGridmereGroupCommon.Text());
    for (TFormAction key : {faNewDocument, faOpenDocument, faSaveDocument, faSaveDocumentAs})
        common->AddLargeButton(A(key));
    TuiRibbonGroup* print = file->AddGroup(sgmFormGridmereGroupPrint.Text());
    print->AddLargeButton(A(faShowPrintForm));
    print->AddLargeButton(A(faShowPageSetupForm));
}

// Home ------------------------------------------------------------------------

TuiRibbonTab* TFormGridmereRibbonBuilder::AddHomeTab()
{
    // The calls set the order of the groups within the tab.
    TuiRibbonTab* home = FRibbon->AddTab(sgmFormGridmereTabHome.Text());
    AddUndoGroup(home);
    AddClipboardGroup(home);
    AddFontGroup(home);
    AddAlignmentGroup(home);
    AddCellsGroup(home);
    AddEditingGroup(home);
    AddTablesGroup(home);
    return home;
}

void TFormGridmereRibbonBuilder::AddUndoGroup(TuiRibbonTab* ATab)
{
    TuiRibbonGroup* undo = ATab->AddGroup(sgmFormGridmereGroupUndo.Text());
    undo->AddSmallButton(A(faUndo));
    undo->AddSmallButton(A(faRedo));
}

void TFormGridmereRibbonBuilder::AddClipboardGroup(TuiRibbonTab* ATab)
{
    TuiRibbonGroup* clipboard = ATab->AddGroup(sgmFormGridmereGroupClipboard.Text());
    clipboard->AddLargeButton(A(faPasteSelection));
    // Separates the two small buttons that follow from the large Paste button.
    clipboard->BeginColumn();
    clipboard->AddSmallButton(A(faCutSelection));
    clipboard->AddSmallButton(A(faCopySelection));
}

void TFormGridmereRibbonBuilder::AddFontGroup(TuiRibbonTab* ATab)
{
    TuiRibbonGroup* font = ATab->AddGroup(sgmFormGridmereGroupFont.Text());
    // The boxes go first so that their row is added ahead of the style buttons.
    AddFontBoxesRow(font);
    AddFontStyleRow(font);
}

// The font name and size boxes pick values for their commands; the form
// binds them, and they are enabled as the commands are.
void TFormGridmereRibbonBuilder::AddFontBoxesRow(TuiRibbonGroup* AGroup)
{
    auto* fontName = new QFontComboBox(AGroup);
    // The builder keeps no pointer to either box, unlike the colour galleries, so the object name
    // is what identifies the box afterwards.
    fontName->setObjectName(QStringLiteral("FontNameBox"));
    fontName->setFixedWidth(120);
    fontName->setToolTip(A(faChangeFontName)->text());
    fontName->setEnabled(false);
    auto* fontSize = new QComboBox(AGroup);
    fontSize->setObjectName(QStringLiteral("FontSizeBox"));
    // Sizes missing from the list, such as 13, can be typed in.
    fontSize->setEditable(true);
    fontSize->setFixedWidth(40);
    // The list below has 16 sizes, so the drop-down shows up to 12 and scrolls to the rest.
    fontSize->setMaxVisibleItems(12);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontSize->addItem(QString::number(size));
    // Must follow the loop: the first item added to an empty box becomes current, which would
    // leave 8 on show. On an editable box this changes the text only, not the current index.
    fontSize->setCurrentText(QStringLiteral("11"));
    fontSize->setToolTip(A(faChangeFontSize)->text());
    fontSize->setEnabled(false);
    // Picking a font for the selected characters of a cell being edited
    // keeps the edit open.
    gmSpreadSheetSetFormatsEditedText(fontName);
    // The size box needs the same mark as the name box, or choosing a size would not have that
    // protection.
    gmSpreadSheetSetFormatsEditedText(fontSize);
    AGroup->AddSmallRow({fontName, fontSize, IconButton(A(faIncreaseFontSize), AGroup),
                         IconButton(A(faDecreaseFontSize), AGroup)});
}

// The font style buttons, the borders menu and the colour galleries; the
// galleries pick values for their commands, and the form binds them.
void TFormGridmereRibbonBuilder::AddFontStyleRow(TuiRibbonGroup* AGroup)
{
    // The three nullptr entries split the menu into single sides, whole-range borders, double and
    // thick variants, and the dialog command at the end.
    QAction* borders = MenuOf(sgmFormGridmereMenuBorders, rgBorders,
                              {A(faBordersBottom), A(faBordersTop), A(faBordersLeft), A(faBordersRight), nullptr,
                               A(faBordersNone), A(faBordersAll), A(faBordersOutside), A(faBordersOutsideThick),
                               nullptr, A(faBordersBottomDouble), A(faBordersBottomThick), A(faBordersTopAndBottom),
                               A(faBordersTopAndBottomThick), A(faBordersTopAndBottomDouble), nullptr,
                               A(faBordersMore)});
    // Replaces the name that MenuOf took from the caption's key. It is this fixed name that must
    // stay the same for the menu to be recognised later.
    borders->setObjectName(QStringLiteral("BordersMenu"));
    // Kept in a field, as the font colour gallery is, so that the form can fetch it through
    // FillColorGallery() after Build. The group is its parent, so the builder does not delete it.
    FFillColorGallery = new TuiRibbonColorGalleryItem(A(faChangeFillColor)->text(), AGroup);
    FFillColorGallery->setObjectName(QStringLiteral("gmRibbonColorGalleryItemFillColor"));
    FFontColorGallery = new TuiRibbonColorGalleryItem(A(faChangeFontColor)->text(), AGroup);
    FFontColorGallery->setObjectName(QStringLiteral("gmRibbonColorGalleryItemFontColor"));
    // Both galleries start disabled, like the font boxes, because nothing handles a picked colour
    // until the form has bound them.
    FFillColorGallery->setEnabled(false);
    FFontColorGallery->setEnabled(false);
    AGroup->AddSmallRow({IconButton(A(faToggleFontBold), AGroup), IconButton(A(faToggleFontItalic), AGroup),
                         IconButton(A(faToggleFontUnderline), AGroup), IconButton(A(faToggleFontStrikeout), AGroup),
                         IconButton(borders, AGroup), FFillColorGallery, FFontColorGallery});
}

void TFormGridmereRibbonBuilder::AddAlignmentGroup(TuiRibbonTab* ATab)
{
    TuiRibbonGroup* alignment = ATab->AddGroup(sgmFormGridmereGroupAlignment.Text());
    // Vertical alignment and text wrap share the first row; horizontal alignment and the indents
    // make up the second.
    alignment->AddSmallRow({IconButton(A(faAlignVerticalTop), alignment),
                            IconButton(A(faAlignVerticalCenter), alignment),
                            IconButton(A(faAlignVerticalBottom), alignment), IconButton(A(faTextWrap), alignment)});
    alignment->AddSmallRow({IconButton(A(faAlignHorizontalLeft), alignment),
                            IconButton(A(faAlignHorizontalCenter), alignment),
                            IconButton(A(faAlignHorizontalRight), alignment),
                            IconButton(A(faTextIndentDecrease), alignment),
                            IconButton(A(faTextIndentIncrease), alignment)});
    // A captioned small button rather than an icon in a row, so it is added to the group directly
    // and needs no IconButton.
    alignment->AddSmallButton(MenuOf(sgmFormGridmereMenuMergeCells, rgMergeCells,
                                     {A(faMergeCellsAndCenter), A(faMergeCellsAcross), A(faMergeCells),
                                      A(faUnmergeCells)}));
}

void TFormGridmereRibbonBuilder::AddCellsGroup(TuiRibbonTab* ATab)
{
    TuiRibbonGroup* cells = ATab->AddGroup(sgmFormGridmereGroupCells.Text());
    cells->AddLargeButton(MenuOf(sgmFormGridmereMenuInsert, rgInsertCells,
                                 {A(faInsertRows), A(faInsertColumns), nullptr, A(faInsertSheet)}));
    cells->AddLargeButton(MenuOf(sgmFormGridmereMenuDelete, rgDeleteCells,
                                 {A(faDeleteRows), A(faDeleteColumns), nullptr, A(faDeleteSheet)}));
    // The inner MenuOf is evaluated first and its action becomes the third item, so Hide and
    // Unhide opens as a submenu of Format. It uses the overload without a glyph.
    cells->AddLargeButton(MenuOf(
        sgmFormGridmereMenuFormat, rgFormatCells,
        {A(faAutoFitRowHeight), A(faAutoFitColumnWidth),
         MenuOf(sgmFormGridmereMenuHideUnhide, {A(faHideRows), A(faHideColumns), A(faHideSheet), nullptr,
                                                A(faUnhideRows), A(faUnhideColumns), A(faUnhideSheet)})}));
}

void TFormGridmereRibbonBuilder::AddEditingGroup(TuiRibbonTab* ATab)
{
    TuiRibbonGroup* editing = ATab->AddGroup(sgmFormGridmereGroupEditing.Text());
    editing->AddSmallButton(
        MenuOf(sgmFormGridmereMenuClear, rgClear, {A(faClearAll), A(faClearFormats), A(faClearContents)}));
    // A plain command beside the Clear menu: its button triggers the action directly.
    editing->AddSmallButton(A(faFindAndReplace));
}

void TFormGridmereRibbonBuilder::AddTablesGroup(TuiRibbonTab* ATab)
{
    TuiRibbonGroup* tables = ATab->AddGroup(sgmFormGridmereGroupTables.Text());
    // The first four items are gallery actions. TFormGridmere::BindGalleries gives each of them
    // its drop-down, so they open as submenus although no MenuOf call is made for them here.
    tables->AddLargeButton(MenuOf(
        sgmFormGridmereMenuConditionalFormatting, rgConditionalFormatting,
        {A(faConditionalFormattingTopBottomRulesGallery), A(faConditionalFormattingDataBarsGallery),
         A(faConditionalFormattingColorScalesGallery), A(faConditionalFormattingIconSetsGallery), nullptr,
         A(faConditionalFormattingNewRule),
         MenuOf(sgmFormGridmereMenuClearRules, {A(faConditionalFormattingClearRulesFromSelectedCells),
                                                A(faConditionalFormattingClearRulesFromEntireSheet)}),
         A(faShowConditionalFormattingRulesManager)}));
}

// Insert, Page Layout, Formulas, Data, Review, View ----------------------------

void TFormGridmereRibbonBuilder::AddInsertTab()
{
    TuiRibbonTab* insert = FRibbon->AddTab(sgmFormGridmereTabInsert.Text());
    insert->AddGroup(sgmFormGridmereGroupPictures.Text())->AddLargeButton(A(faInsertPicture));
    insert->AddGroup(sgmFormGridmereGroupLinks.Text())->AddLargeButton(A(faShowHyperlinkEditor));
}

void TFormGridmereRibbonBuilder::AddPageLayoutTab()
{
    TuiRibbonTab* pageLayout = FRibbon->AddTab(sgmFormGridmereTabPageLayout.Text());
    TuiRibbonGroup* pageSetup = pageLayout->AddGroup(sgmFormGridmereGroupPageSetup.Text());
    // These are gallery actions as well: their drop-downs come from the form's BindGalleries,
    // while Print Area and Breaks below get theirs from MenuOf.
    for (TFormAction key : {faPageMarginsGallery, faPageOrientationGallery, faPaperSizeGallery})
        pageSetup->AddLargeButton(A(key));
    pageSetup->AddLargeButton(
        MenuOf(sgmFormGridmereMenuPrintArea, rgPrintArea, {A(faSetPrintArea), A(faClearPrintArea)}));
    pageSetup->AddLargeButton(MenuOf(sgmFormGridmereMenuBreaks, rgPageBreaks,
                                     {A(faInsertPageBreak), A(faRemovePageBreak), nullptr, A(faResetAllPageBreaks)}));
    pageSetup->AddLargeButton(A(faPrintTitles));
}

void TFormGridmereRibbonBuilder::AddFormulasTab()
{
    TuiRibbonTab* formulas = FRibbon->AddTab(sgmFormGridmereTabFormulas.Text());
    TuiRibbonGroup* library = formulas->AddGroup(sgmFormGridmereGroupFunctionLibrary.Text());
    // Seven of the ten function galleries get a large button each. The other three go under More
    // Functions, where they open as submenus.
    for (TFormAction key : {faAutoSumGallery, faFinancialFunctionsGallery, faLogicalFunctionsGallery,
                            faTextFunctionsGallery, faDateTimeFunctionsGallery, faLookupAndReferenceFunctionsGallery,
                            faMathAndTrigFunctionsGallery})
        library->AddLargeButton(A(key));
    library->AddLargeButton(MenuOf(sgmFormGridmereMenuMoreFunctions, rgMoreFunctions,
                                   {A(faStatisticalFunctionsGallery), A(faInformationFunctionsGallery),
                                    A(faCompatibilityFunctionsGallery)}));
}

void TFormGridmereRibbonBuilder::AddDataTab()
{
    TuiRibbonTab* data = FRibbon->AddTab(sgmFormGridmereTabData.Text());
    TuiRibbonGroup* sort = data->AddGroup(sgmFormGridmereGroupSort.Text());
    sort->AddSmallButton(A(faSortAscending));
    sort->AddSmallButton(A(faSortDescending));
    TuiRibbonGroup* outline = data->AddGroup(sgmFormGridmereGroupOutline.Text());
    // Group and Ungroup list columns before rows; keep the two menus alike when changing either.
    outline->AddLargeButton(MenuOf(sgmFormGridmereMenuGroup, rgGroup, {A(faGroupColumns), A(faGroupRows)}));
    outline->AddLargeButton(MenuOf(sgmFormGridmereMenuUngroup, rgUngroup, {A(faUngroupColumns), A(faUngroupRows)}));
}

void TFormGridmereRibbonBuilder::AddReviewTab()
{
    TuiRibbonTab* review = FRibbon->AddTab(sgmFormGridmereTabReview.Text());
    TuiRibbonGroup* comments = review->AddGroup(sgmFormGridmereGroupComments.Text());
    comments->AddLargeButton(A(faNewComment));
    // Each BeginColumn call starts the next set of small buttons: edit and delete, then previous
    // and next, then show or hide on its own.
    comments->BeginColumn();
    comments->AddSmallButton(A(faEditComment));
    comments->AddSmallButton(A(faDeleteComments));
    comments->BeginColumn();
    comments->AddSmallButton(A(faPreviousComment));
    comments->AddSmallButton(A(faNextComment));
    comments->BeginColumn();
    comments->AddSmallButton(A(faShowHideComments));
    TuiRibbonGroup* protection = review->AddGroup(sgmFormGridmereGroupProtection.Text());
    protection->AddLargeButton(A(faProtectSheet));
    protection->AddLargeButton(A(faProtectWorkbook));
}

void TFormGridmereRibbonBuilder::AddViewTab()
{
    TuiRibbonTab* view = FRibbon->AddTab(sgmFormGridmereTabView.Text());
    TuiRibbonGroup* zoom = view->AddGroup(sgmFormGridmereGroupZoom.Text());
    for (TFormAction key : {faZoomOut, faZoomIn, faZoomDefault})
        zoom->AddLargeButton(A(key));
    // The group is not needed again, so its button is added straight to the result of AddGroup.
    view->AddGroup(sgmFormGridmereGroupWindow.Text())
        ->AddLargeButton(MenuOf(sgmFormGridmereMenuFreezePanes, rgFreezePanes, {A(faFreezePanes), A(faUnfreezePanes),
                                                                 A(faFreezeTopRow), A(faFreezeFirstColumn)}));
    TuiRibbonGroup* show = view->AddGroup(sgmFormGridmereGroupShow.Text());
    // The form's own actions, not spreadsheet commands; their captions are "Headings" and
    // "Gridlines" in the message table.
    show->AddSmallButton(A(faShowHeaders));
    show->AddSmallButton(A(faShowGrids));
}

// Puts the same actions on the toolbar that the tabs use, so Undo, for instance, is enabled or
// disabled in both places together. New, Open and Save otherwise stand only in the hidden File
// tab, and Print Preview is in none of the tabs built here, so removing one of these takes away
// its only visible place on the ribbon.
void TFormGridmereRibbonBuilder::AddQuickAccessItems()
{
    for (TFormAction key : {faNewDocument, faOpenDocument, faSaveDocument, faUndo, faRedo, faShowPrintPreviewForm})
        FRibbon->AddQuickAccessItem(A(key));
}
