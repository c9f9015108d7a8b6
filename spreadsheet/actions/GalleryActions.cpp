/*
 * Feeds the drop-down galleries that set paper size, margins and orientation, sum the selection or
 * type a function call. A pick is stored in FPickedValue and run as an ordinary command; DoExecute
 * opens one history step and hands the pick to the gallery's SetGalleryValue, which checks it and
 * changes the active table or the cell editor. Items are built by PopulateGalleryInfo and later
 * get fresh texts in PopulateGallery, found again by value, so both methods must use the same
 * values. The page setup commands at the end share none of this and only open a dialog.
 */
#include "spreadsheet/actions/GalleryActions.h"

#include "platform/Localizer.h"
#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/actions/GalleryMessages.h"
#include "spreadsheet/functions/FunctionTable.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryCommands.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/ModifyFormulasHelper.h"
#include "spreadsheet/view/TableViewController.h"

#include <array>

// ---------------------------------------------------------------------------
// TgmSpreadSheetCustomGalleryAction

TgmSpreadSheetCustomGalleryAction::TgmSpreadSheetCustomGalleryAction(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    // Paired with the removal in the destructor, without which the localizer would keep a pointer
    // to a destroyed action.
    uiAddLocalizerListener(this);
}

TgmSpreadSheetCustomGalleryAction::~TgmSpreadSheetCustomGalleryAction()
{
    uiRemoveLocalizerListener(this);
}

// A null group finds nothing. GalleryClientPopulate leaves one when the info has no groups, and
// text updates then do nothing.
TuiGalleryItem* TgmSpreadSheetCustomGalleryAction::FindGalleryItem(TuiGalleryGroup* AGroup,
                                                                   const QVariant& AValue) const
{
    return AGroup ? AGroup->FindItem(AValue) : nullptr;
}

void TgmSpreadSheetCustomGalleryAction::UpdateGallery()
{
    BeginUpdate();
    // EndUpdate has to run on both paths: an exception from PopulateGallery would otherwise leave
    // the BeginUpdate open.
    try {
        PopulateGallery();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The item is looked up by value, not by position, and a value without an item is skipped
// silently. The caption comes before the description here, while the AddItem calls below pass the
// description first.
void TgmSpreadSheetCustomGalleryAction::SetItemTexts(const QVariant& AValue, const QString& ACaption,
                                                     const QString& ADescription)
{
    if (TuiGalleryItem* item = FindGalleryItem(FGalleryGroup, AValue)) {
        item->Caption = ACaption;
        item->Description = ADescription;
    }
}

// The active objects are refreshed first because GetGalleryValue reads FActiveTable, which may be
// out of date when the gallery asks outside a command run.
QVariant TgmSpreadSheetCustomGalleryAction::GalleryClientGetValue()
{
    UpdateActiveObjects();
    return GetGalleryValue();
}

void TgmSpreadSheetCustomGalleryAction::GalleryClientSetValue(const QVariant& AValue)
{
    // The pick runs as the command runs: on the workbook control found
    // among the targets, when the command is enabled there.
    FPickedValue = AValue;
    // DoExecute reads the pick during this call, and it is cleared right after, so that a later
    // run of the command without a pick does not repeat the old one.
    Execute();
    FPickedValue = QVariant();
}

void TgmSpreadSheetCustomGalleryAction::GalleryClientPopulate(TuiGalleryInfo& AInfo)
{
    // The group is kept for SetItemTexts. Populating again replaces it, so later text updates
    // reach only the items of the latest group.
    FGalleryGroup = AInfo.Groups() ? AInfo.Groups()->Add() : nullptr;
    PopulateGalleryInfo(AInfo);
}

// Without a pick nothing happens, and no history step is opened either. With one, the scope lives
// to the end of the method, so whatever SetGalleryValue records falls into the same step.
void TgmSpreadSheetCustomGalleryAction::DoExecute()
{
    if (!FPickedValue.isValid())
        return;
    TgmSpreadSheetHistoryActionScope step(History(), &TgmSpreadSheetHistoryAction::Create);
    SetGalleryValue(FPickedValue);
}

// The setters call this before they write, so the command is built while the print options still
// hold their old values; called afterwards, it would see the new ones. Without a history, or while
// it accepts no commands, nothing is recorded and the setter still makes its change.
void TgmSpreadSheetCustomGalleryAction::RecordPrintOptions()
{
    TgmSpreadSheetHistory* history = History();
    if (FActiveTable && history && history->CanAddCommand())
        history->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangePrintingOptionsCommand>(
            *FActiveTable->OptionsPrint()));
}

// ---------------------------------------------------------------------------
// Paper size

const std::vector<TgmSpreadSheetPaperInfo>& gmSpreadSheetPapers()
{
    // Sizes are in tenths of a millimetre, so Letter is 215.9 by 279.4 mm. The order matters: the
    // first row's code is the value shown without a table and the lower limit in GetGalleryValue.
    static const std::vector<TgmSpreadSheetPaperInfo> papers = {
        {1, "Letter", 2159, 2794, "Pages\\PaperKind_Letter.png"},
        {3, "Tabloid", 2794, 4318, "Pages\\PaperKind_Tabloid.png"},
        {5, "Legal", 2159, 3556, "Pages\\PaperKind_Legal.png"},
        {6, "Statement", 1397, 2159, "Miscellaneous\\EmptySpace.png"},
        {7, "Executive", 1842, 2667, "Pages\\PaperKind_Executive.png"},
        {8, "A3", 2970, 4200, "Pages\\PaperKind_A3.png"},
        {9, "A4", 2100, 2970, "Pages\\PaperKind_A4.png"},
        {11, "A5", 1480, 2100, "Pages\\PaperKind_A5.png"},
        {12, "B4 (JIS)", 2500, 3540, "Miscellaneous\\EmptySpace.png"},
        {13, "B5 (JIS)", 1820, 2570, "Miscellaneous\\EmptySpace.png"},
    };
    return papers;
}

QString gmSpreadSheetPaperDescription(const TgmSpreadSheetPaperInfo& APaper, const QLocale& ALocale)
{
    // Only the US system gives inches; the UK imperial one gets millimetres like the rest. Letter
    // in inches is 2159 / 254 = 8.50 by 2794 / 254 = 11.00, and A4 in millimetres is 210.00 by
    // 297.00. The locale also decides the decimal separator.
    const bool inches = ALocale.measurementSystem() == QLocale::ImperialUSSystem;
    // Tenths of a millimetre: 254 of them make an inch.
    const double factor = inches ? 1.0 / 254.0 : 0.1;
    const QString unit = inches ? sgmGalleryUnitInch.Text() : sgmGalleryUnitMillimeter.Text();
    return ALocale.toString(APaper.Width * factor, 'f', 2) + u' ' + unit + QStringLiteral(" x ") +
           ALocale.toString(APaper.Height * factor, 'f', 2) + u' ' + unit;
}

TgmSpreadSheetPaperSizeGallery::TgmSpreadSheetPaperSizeGallery(QObject* AOwner)
    : TgmSpreadSheetCustomGalleryAction(AOwner)
{
    // Page settings belong to the sheet and need no focused cell, so the page galleries and page
    // setup commands set this flag. The function galleries, which type into a cell, leave it
    // alone.
    FIsContainerSelectionSupported = true;
}

QVariant TgmSpreadSheetPaperSizeGallery::GetGalleryValue()
{
    if (!FActiveTable)
        return gmSpreadSheetPapers().front().Code;
    // A size code below the first one, such as 0, is reported as 1 (Letter). A code that is not in
    // the table, such as 10, is passed on as it is and matches no item.
    return std::max(gmSpreadSheetPapers().front().Code, FActiveTable->OptionsPrint()->Page().Paper().SizeID());
}

void TgmSpreadSheetPaperSizeGallery::SetGalleryValue(const QVariant& AValue)
{
    if (!FActiveTable)
        return;
    RecordPrintOptions();
    FActiveTable->OptionsPrint()->Page().Paper().SetSizeID(AValue.toInt());
}

void TgmSpreadSheetPaperSizeGallery::PopulateGalleryInfo(TuiGalleryInfo& AInfo)
{
    for (const TgmSpreadSheetPaperInfo& paper : gmSpreadSheetPapers())
        AInfo.AddItem(paper.Code, QLatin1String(paper.ImageName), gmSpreadSheetPaperDescription(paper, QLocale()),
                      QLatin1String(paper.ShortName));
}

void TgmSpreadSheetPaperSizeGallery::PopulateGallery()
{
    for (const TgmSpreadSheetPaperInfo& paper : gmSpreadSheetPapers())
        SetItemTexts(paper.Code, QLatin1String(paper.ShortName), gmSpreadSheetPaperDescription(paper, QLocale()));
}

// ---------------------------------------------------------------------------
// Margins

const TgmSpreadSheetMarginsPreset gmSpreadSheetMarginsPresets[3] = {
    {0.75, 0.75, 0.7, 0.7, 0.3, 0.3},
    {1, 1, 1, 1, 0.5, 0.5},
    {0.75, 0.75, 0.25, 0.25, 0.3, 0.3},
};

namespace {

// Captions, images and gmSpreadSheetMarginsPresets run in parallel, and the index is also the
// item's value. A new preset needs a row in all three, a larger count in the loops below and a
// higher limit in SetGalleryValue.
const TuiResourceString* const MarginsCaptions[] = {&sgmGalleryMarginsNormal, &sgmGalleryMarginsWide,
                                                     &sgmGalleryMarginsNarrow};
const char* const MarginsImages[] = {"Pages\\PageMarginsNormal.png", "Pages\\PageMarginsWide.png",
                                     "Pages\\PageMarginsNarrow.png"};

// Builds one line with two margins. For the first preset's top and bottom it holds the top label,
// a colon and tab, 0.75 and the unit, four spaces, then the same for the bottom. Unlike paper
// sizes the values stay in inches in every locale; ALocale affects only how the numbers are
// written.
QString MarginsLine(const TuiResourceString& AFirst, double AFirstValue, const TuiResourceString& ASecond,
                    double ASecondValue, const QLocale& ALocale)
{
    const QString unit = sgmGalleryUnitInch.Text();
    return AFirst.Text() + QStringLiteral(":\t") + ALocale.toString(AFirstValue, 'f', 2) + u' ' + unit +
           QStringLiteral("    ") + ASecond.Text() + QStringLiteral(":\t") + ALocale.toString(ASecondValue, 'f', 2) +
           u' ' + unit;
}

} // namespace

QString gmSpreadSheetMarginsDescription(const TgmSpreadSheetMarginsPreset& APreset, const QLocale& ALocale)
{
    return MarginsLine(sgmGalleryMarginTop, APreset.Top, sgmGalleryMarginBottom, APreset.Bottom, ALocale) +
           QStringLiteral("\r\n") +
           MarginsLine(sgmGalleryMarginLeft, APreset.Left, sgmGalleryMarginRight, APreset.Right, ALocale) +
           QStringLiteral("\r\n") +
           MarginsLine(sgmGalleryMarginHeader, APreset.Header, sgmGalleryMarginFooter, APreset.Footer, ALocale);
}

TgmSpreadSheetPageMarginsGallery::TgmSpreadSheetPageMarginsGallery(QObject* AOwner)
    : TgmSpreadSheetCustomGalleryAction(AOwner)
{
    FIsContainerSelectionSupported = true;
}

// Gives the index of the preset whose six values all match exactly, or an invalid value when none
// does or there is no table. With the first preset applied and only the left margin changed to
// 0.25 the result is invalid, since the third preset wants 0.25 on the right as well.
QVariant TgmSpreadSheetPageMarginsGallery::GetGalleryValue()
{
    if (!FActiveTable)
        return QVariant();
    const TgmSpreadSheetTableViewOptionsPrintPageMargins& margins = FActiveTable->OptionsPrint()->Page().Margins();
    for (int i = 0; i < 3; ++i) {
        const TgmSpreadSheetMarginsPreset& p = gmSpreadSheetMarginsPresets[i];
        if (margins.Top() == p.Top && margins.Bottom() == p.Bottom && margins.Left() == p.Left &&
            margins.Right() == p.Right && margins.Header() == p.Header && margins.Footer() == p.Footer)
            return i;
    }
    return QVariant();
}

void TgmSpreadSheetPageMarginsGallery::SetGalleryValue(const QVariant& AValue)
{
    // The ok flag is needed because toInt gives 0 for a value that is no number, and 0 is a valid
    // preset.
    bool ok = false;
    const int index = AValue.toInt(&ok);
    if (!ok || index < 0 || index > 2 || !FActiveTable)
        return;
    const TgmSpreadSheetMarginsPreset& p = gmSpreadSheetMarginsPresets[index];
    // One record before the first write covers all six margins.
    RecordPrintOptions();
    TgmSpreadSheetTableViewOptionsPrintPageMargins& margins = FActiveTable->OptionsPrint()->Page().Margins();
    margins.SetTop(p.Top);
    margins.SetBottom(p.Bottom);
    margins.SetLeft(p.Left);
    margins.SetRight(p.Right);
    margins.SetHeader(p.Header);
    margins.SetFooter(p.Footer);
}

void TgmSpreadSheetPageMarginsGallery::PopulateGalleryInfo(TuiGalleryInfo& AInfo)
{
    for (int i = 0; i < 3; ++i)
        AInfo.AddItem(i, QLatin1String(MarginsImages[i]),
                      gmSpreadSheetMarginsDescription(gmSpreadSheetMarginsPresets[i], QLocale()),
                      MarginsCaptions[i]->Text());
}

void TgmSpreadSheetPageMarginsGallery::PopulateGallery()
{
    for (int i = 0; i < 3; ++i)
        SetItemTexts(i, MarginsCaptions[i]->Text(),
                     gmSpreadSheetMarginsDescription(gmSpreadSheetMarginsPresets[i], QLocale()));
}

// ---------------------------------------------------------------------------
// Orientation

TgmSpreadSheetPageOrientationGallery::TgmSpreadSheetPageOrientationGallery(QObject* AOwner)
    : TgmSpreadSheetCustomGalleryAction(AOwner)
{
    FIsContainerSelectionSupported = true;
}

QVariant TgmSpreadSheetPageOrientationGallery::GetGalleryValue()
{
    // The default orientation has no item of its own, so without a table no item matches. With a
    // table the default is reported as portrait.
    if (!FActiveTable)
        return int(oppoDefault);
    const TgmSpreadSheetTableViewOptionsPrintPageOrientation orientation =
        FActiveTable->OptionsPrint()->Page().Orientation();
    return int(orientation == oppoDefault ? oppoPortrait : orientation);
}

void TgmSpreadSheetPageOrientationGallery::SetGalleryValue(const QVariant& AValue)
{
    const int value = AValue.toInt();
    // The range test relies on the enum's order: landscape has to lie between oppoDefault and
    // oppoPortrait. The default is accepted too, although the gallery does not offer it.
    if (!FActiveTable || value < oppoDefault || value > oppoPortrait)
        return;
    RecordPrintOptions();
    FActiveTable->OptionsPrint()->Page().SetOrientation(TgmSpreadSheetTableViewOptionsPrintPageOrientation(value));
}

void TgmSpreadSheetPageOrientationGallery::PopulateGalleryInfo(TuiGalleryInfo& AInfo)
{
    AInfo.AddItem(int(oppoPortrait), QStringLiteral("Pages\\PageOrientationPortrait.png"), QString(),
                  sgmGalleryOrientationPortrait.Text());
    AInfo.AddItem(int(oppoLandscape), QStringLiteral("Pages\\PageOrientationLandscape.png"), QString(),
                  sgmGalleryOrientationLandscape.Text());
}

void TgmSpreadSheetPageOrientationGallery::PopulateGallery()
{
    SetItemTexts(int(oppoPortrait), sgmGalleryOrientationPortrait.Text(), QString());
    SetItemTexts(int(oppoLandscape), sgmGalleryOrientationLandscape.Text(), QString());
}

// ---------------------------------------------------------------------------
// AutoSum

namespace {

// One AutoSum entry; its index in AutoSumItems is the gallery value. The two keys are resource
// names that ResourceText turns into the function's name and description when they are needed, so
// the texts follow the current resources.
struct TAutoSumItem
{
    const TuiResourceString* Caption;
    const char* NameKey;
    const char* DescriptionKey;
    const char* ImageName;
};

// Sum has to stay first, because DoExecute uses index 0 when the command runs without a pick.
const TAutoSumItem AutoSumItems[] = {
    {&sgmSpreadSheetActionAutoSumGallerySumCaption, "sfnSum", "sfnSumDescription", "Function Library\\AutoSum.png"},
    {&sgmSpreadSheetActionAutoSumGalleryAverageCaption, "sfnAverage", "sfnAverageDescription",
     "Miscellaneous\\EmptySpace.png"},
    {&sgmSpreadSheetActionAutoSumGalleryCountNumbersCaption, "sfnCount", "sfnCountDescription",
     "Miscellaneous\\EmptySpace.png"},
    {&sgmSpreadSheetActionAutoSumGalleryMaxCaption, "sfnMax", "sfnMaxDescription", "Miscellaneous\\EmptySpace.png"},
    {&sgmSpreadSheetActionAutoSumGalleryMinCaption, "sfnMin", "sfnMinDescription", "Miscellaneous\\EmptySpace.png"},
};

// An unknown key gives an empty string rather than an error.
QString ResourceText(const char* AKey)
{
    const TuiResourceString* resource = gmSpreadSheetFunctionResource(QLatin1String(AKey));
    return resource ? resource->Text() : QString();
}

} // namespace

TgmSpreadSheetAutoSumGallery::TgmSpreadSheetAutoSumGallery(QObject* AOwner) : TgmSpreadSheetCustomGalleryAction(AOwner)
{
}

void TgmSpreadSheetAutoSumGallery::DoExecute()
{
    // The command run by itself (a short cut, the toolbar) sums.
    if (!PickedValue().isValid()) {
        // The base method returns at once without a pick, so index 0 is put in for this run. It is
        // cleared afterwards to leave the action as it was; a pick from the gallery is cleared by
        // GalleryClientSetValue instead.
        SetPickedValue(0);
        TgmSpreadSheetCustomGalleryAction::DoExecute();
        SetPickedValue(QVariant());
        return;
    }
    TgmSpreadSheetCustomGalleryAction::DoExecute();
}

// Runs inside the history step opened by the base DoExecute. A value that is no number, or an
// index outside the table, changes nothing.
void TgmSpreadSheetAutoSumGallery::SetGalleryValue(const QVariant& AValue)
{
    bool ok = false;
    const int index = AValue.toInt(&ok);
    if (!ok || index < 0 || index >= int(std::size(AutoSumItems)) || !FActiveTable)
        return;
    TgmModifyFormulasHelper::ApplyToSelection(ResourceText(AutoSumItems[index].NameKey), FActiveTable);
}

void TgmSpreadSheetAutoSumGallery::PopulateGalleryInfo(TuiGalleryInfo& AInfo)
{
    for (int i = 0; i < int(std::size(AutoSumItems)); ++i)
        AInfo.AddItem(i, QLatin1String(AutoSumItems[i].ImageName), ResourceText(AutoSumItems[i].DescriptionKey),
                      AutoSumItems[i].Caption->Text());
}

void TgmSpreadSheetAutoSumGallery::PopulateGallery()
{
    for (int i = 0; i < int(std::size(AutoSumItems)); ++i)
        SetItemTexts(i, AutoSumItems[i].Caption->Text(), ResourceText(AutoSumItems[i].DescriptionKey));
}

// ---------------------------------------------------------------------------
// Function categories

TgmSpreadSheetCustomFormulasGalleryAction::TgmSpreadSheetCustomFormulasGalleryAction(QObject* AOwner,
                                                                                   TgmSpreadSheetFunctionType AType)
    : TgmSpreadSheetCustomGalleryAction(AOwner), FFunctionType(AType)
{
}

bool TgmSpreadSheetCustomFormulasGalleryAction::IsEnabled()
{
    // Typing a call needs an editable cell; a focused object is no cell.
    TgmCustomSpreadSheet* book = SpreadSheet();
    return TgmSpreadSheetAction::IsEnabled() && book && book->OptionsBehavior()->Editing();
}

namespace {

// The rows of a category that have a handler, in the repository's order.
template <typename TProc>
void ForEachFunction(TgmSpreadSheetFunctionType AType, TProc AProc)
{
    // Adding the items and updating their texts both go through this filter, so they visit the
    // same functions. The callers use NamePtr unchecked and depend on the test here;
    // DescriptionPtr may be null and they test it themselves.
    TgmSpreadSheetFunctionsRepository& repository = FunctionsRepository();
    for (int i = 0; i < repository.Count(); ++i) {
        TgmSpreadSheetFunctionInfo* info = repository.GetItem(i);
        if (info->TypeID == AType && info->IsValid() && info->NamePtr)
            AProc(*info);
    }
}

} // namespace

void TgmSpreadSheetCustomFormulasGalleryAction::PopulateGalleryInfo(TuiGalleryInfo& AInfo)
{
    // The item's value is the function's default name, while the caption is its current text. As
    // the value does not change with the language, PopulateGallery can still find the item after
    // the captions have changed.
    ForEachFunction(GetFunctionType(), [&AInfo](const TgmSpreadSheetFunctionInfo& AInfoRow) {
        AInfo.AddItem(QString::fromUtf8(AInfoRow.NamePtr->Default), QString(),
                      AInfoRow.DescriptionPtr ? AInfoRow.DescriptionPtr->Text() : QString(),
                      AInfoRow.NamePtr->Text());
    });
}

void TgmSpreadSheetCustomFormulasGalleryAction::PopulateGallery()
{
    ForEachFunction(GetFunctionType(), [this](const TgmSpreadSheetFunctionInfo& AInfoRow) {
        SetItemTexts(QString::fromUtf8(AInfoRow.NamePtr->Default), AInfoRow.NamePtr->Text(),
                     AInfoRow.DescriptionPtr ? AInfoRow.DescriptionPtr->Text() : QString());
    });
}

// Types the picked function into the cell editor, opening the editor first if needed. If the cell
// is already being edited, the call goes into the text at hand. Each missing link (table,
// controller, editing controller) ends the method without a change.
void TgmSpreadSheetCustomFormulasGalleryAction::SetGalleryValue(const QVariant& AValue)
{
    if (!FActiveTable)
        return;
    auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(FActiveTable->Controller());
    TgmSpreadSheetTableViewEditingController* editing = controller ? controller->EditingController() : nullptr;
    if (!editing)
        return;
    if (!editing->IsEditing()) {
        // The focus leaves a selected container before the editor opens, because the call has to
        // be typed into a cell.
        controller->SetFocusedContainer(nullptr);
        editing->ShowEdit();
    }
    // Asked again because ShowEdit may not have started an edit, and Insert needs an open editor.
    if (!editing->IsEditing())
        return;
    // The name as formulas of this workbook write it.
    const TgmSpreadSheetFunctionInfo* info = FunctionsRepository().GetInfoByName(AValue.toString());
    // The pick is the default name, which may differ from the one used in formulas, so it is
    // looked up in the repository. A name not found there is inserted as picked.
    const QString name = info ? info->Name : AValue.toString();
    TgmModifyFormulasHelper::Insert(name, editing->Edit(), FActiveTable->FormatSettings()->ListSeparator());
    // The editor grows with its text, and the formula bar copies it.
    editing->EditChanged();
}

// ---------------------------------------------------------------------------
// Page setup

TgmSpreadSheetCustomPageSetupAction::TgmSpreadSheetCustomPageSetupAction(QObject* AOwner, int APageIndex)
    : TgmSpreadSheetAction(AOwner), FPageIndex(APageIndex)
{
    FIsContainerSelectionSupported = true;
}

// Disabled while a cell is edited, unlike the function galleries, which can add to an edit in
// progress.
bool TgmSpreadSheetCustomPageSetupAction::IsEnabled()
{
    return TgmSpreadSheetAction::IsEnabled() && !IsEditingCell();
}

// FPageIndex picks the page the dialog opens on: 0 for the paper size command, 1 for the margins
// command. Without a workbook or a dialog service the command does nothing. No history step is
// opened here.
void TgmSpreadSheetCustomPageSetupAction::DoExecute()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    if (IgmSpreadSheetDialogs* dialogs = book ? book->Dialogs() : nullptr)
        dialogs->ShowPageSetupDialog(FActiveTable, FPageIndex);
}

TgmSpreadSheetMorePaperSizes::TgmSpreadSheetMorePaperSizes(QObject* AOwner)
    : TgmSpreadSheetCustomPageSetupAction(AOwner, 0)
{
    SetDefaultTexts(&sgmGalleryMorePaperSizes, &sgmGalleryMorePaperSizesHint);
}

TgmSpreadSheetMorePageMargins::TgmSpreadSheetMorePageMargins(QObject* AOwner)
    : TgmSpreadSheetCustomPageSetupAction(AOwner, 1)
{
    SetDefaultTexts(&sgmGalleryMorePageMargins, &sgmGalleryMorePageMarginsHint);
}
