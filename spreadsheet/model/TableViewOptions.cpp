/*
 * Keeps a sheet's display options and print options and reports their changes to the sheet as
 * change flags. Display setters pass through SetValue, which drops a value equal to the stored
 * one. The Actual getters work out a bDefault option on each call from the workbook as it is at
 * that moment, so nothing derived is stored here. The print options own five parts that share one
 * callback; it leads through Changed to DoChanged, which flags the sheet.
 */
#include "spreadsheet/model/TableViewOptions.h"

#include "platform/MathUtils.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/Options.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptions

TgmSpreadSheetTableViewOptions::TgmSpreadSheetTableViewOptions(TgmSpreadSheetCustomView* AView)
    : TgmSpreadSheetCustomViewOptions(AView)
{
}

// T is deduced from the field and from the value, so both must have exactly the same type. Callers
// limit the value first, and the comparison sees the limited one: a zoom of 500 on a sheet already
// at 400 arrives as 400 and reports nothing.
template <typename T>
void TgmSpreadSheetTableViewOptions::SetValue(T& AField, T AValue, TgmSpreadSheetChanges AChanges)
{
    if (AField == AValue)
        return;
    // Stored before the report, so that code reacting to the flags reads the new value.
    AField = AValue;
    AddChanges(AChanges);
}

void TgmSpreadSheetTableViewOptions::SetDefaultColumnWidth(int AValue)
{
    SetValue(FDefaultColumnWidth, std::max(AValue, 0), {sscLayout});
}

void TgmSpreadSheetTableViewOptions::SetDefaultRowHeight(int AValue)
{
    SetValue(FDefaultRowHeight, std::max(AValue, 0), {sscLayout});
}

void TgmSpreadSheetTableViewOptions::SetGridLines(TgmDefaultBoolean AValue)
{
    SetValue(FGridLines, AValue, {sscLayout});
}

void TgmSpreadSheetTableViewOptions::SetHeaders(TgmDefaultBoolean AValue)
{
    SetValue(FHeaders, AValue, {sscLayout});
}

void TgmSpreadSheetTableViewOptions::SetHorizontalScrollBar(TgmDefaultBoolean AValue)
{
    SetValue(FHorizontalScrollBar, AValue, {sscLayout});
}

void TgmSpreadSheetTableViewOptions::SetRightToLeftLayout(TgmDefaultBoolean AValue)
{
    SetValue(FRightToLeftLayout, AValue, {sscBiDiMode});
}

void TgmSpreadSheetTableViewOptions::SetShowFormulas(TgmDefaultBoolean AValue)
{
    SetValue(FShowFormulas, AValue, {sscData});
}

void TgmSpreadSheetTableViewOptions::SetVerticalScrollBar(TgmDefaultBoolean AValue)
{
    SetValue(FVerticalScrollBar, AValue, {sscLayout});
}

void TgmSpreadSheetTableViewOptions::SetZeroValues(TgmDefaultBoolean AValue)
{
    SetValue(FZeroValues, AValue, {sscData});
}

// Limited before it is stored: 30 becomes 45 and 500 becomes 400, so the field stays within the
// range whatever the caller passes.
void TgmSpreadSheetTableViewOptions::SetZoomFactor(int AValue)
{
    SetValue(FZoomFactor, std::clamp(AValue, MinZoomFactor, MaxZoomFactor), {sscLayout, sscZoom});
}

// The sheet is known here only by its base class, so the interface is looked up at run time. The
// result is nullptr without a sheet, or for one that does not implement the interface; callers
// must check it.
IgmSpreadSheetTableViewOptionsOwner* TgmSpreadSheetTableViewOptions::Owner() const
{
    return View() ? dynamic_cast<IgmSpreadSheetTableViewOptionsOwner*>(View()) : nullptr;
}

// Gives nullptr for options without a sheet and for a sheet without a workbook; each Actual getter
// then supplies its own fixed fallback.
const TgmSpreadSheetOptionsView* TgmSpreadSheetTableViewOptions::WorkbookOptionsView() const
{
    return View() && View()->SpreadSheet() ? View()->SpreadSheet()->OptionsView() : nullptr;
}

// Without the workbook's view options, the defaults of a new workbook.
bool TgmSpreadSheetTableViewOptions::ActualGridLines() const
{
    const auto* view = WorkbookOptionsView();
    return gmActualBoolean(FGridLines, view ? view->GridLines() : true);
}

bool TgmSpreadSheetTableViewOptions::ActualHeaders() const
{
    const auto* view = WorkbookOptionsView();
    return gmActualBoolean(FHeaders, view ? view->Headers() : true);
}

bool TgmSpreadSheetTableViewOptions::ActualHorizontalScrollBar() const
{
    const auto* view = WorkbookOptionsView();
    return gmActualBoolean(FHorizontalScrollBar, view ? view->HorizontalScrollBar() : true);
}

bool TgmSpreadSheetTableViewOptions::ActualRightToLeftLayout() const
{
    // The fallback is the workbook's reading direction, not one of its view options. Without a
    // workbook the answer is left to right.
    const TgmCustomSpreadSheet* workbook = View() ? View()->SpreadSheet() : nullptr;
    return gmActualBoolean(FRightToLeftLayout, workbook && workbook->BiDiMode() == bdRightToLeft);
}

bool TgmSpreadSheetTableViewOptions::ActualShowFormulas() const
{
    const auto* view = WorkbookOptionsView();
    // Unlike the other view options, the fallback without a workbook is false: cells show their
    // results, not their formulas.
    return gmActualBoolean(FShowFormulas, view ? view->ShowFormulas() : false);
}

bool TgmSpreadSheetTableViewOptions::ActualVerticalScrollBar() const
{
    const auto* view = WorkbookOptionsView();
    return gmActualBoolean(FVerticalScrollBar, view ? view->VerticalScrollBar() : true);
}

bool TgmSpreadSheetTableViewOptions::ActualZeroValues() const
{
    const auto* view = WorkbookOptionsView();
    return gmActualBoolean(FZeroValues, view ? view->ZeroValues() : true);
}

// A sheet without the owner interface or without protection options counts as not protected;
// SetProtected does nothing for such a sheet.
bool TgmSpreadSheetTableViewOptions::Protected() const
{
    const IgmSpreadSheetTableViewOptionsOwner* owner = Owner();
    const TgmSpreadSheetSheetProtectionOptions* protection = owner ? owner->GetOptionsProtection() : nullptr;
    return protection && protection->Protected();
}

void TgmSpreadSheetTableViewOptions::SetProtected(bool AValue)
{
    const IgmSpreadSheetTableViewOptionsOwner* owner = Owner();
    if (TgmSpreadSheetSheetProtectionOptions* protection = owner ? owner->GetOptionsProtection() : nullptr)
        protection->SetProtected(AValue);
}

void TgmSpreadSheetTableViewOptions::ChangeScale(int AMultiplier, int ADivider)
{
    // A change of resolution is no change of the document: the sheet is laid
    // out again, but not marked modified as an option change would be.
    FDefaultRowHeight = std::max(MulDiv(FDefaultRowHeight, AMultiplier, ADivider), 0);
    // Written straight to the field to bypass SetValue. At 144 / 96 a row height of 20 becomes 30.
    // The lower bound of 0 matches the setters.
    FDefaultColumnWidth = std::max(MulDiv(FDefaultColumnWidth, AMultiplier, ADivider), 0);
    if (View())
        View()->AddChanges({sscLayout});
}

void TgmSpreadSheetTableViewOptions::DoAssign(const TuiPersistent& ASource)
{
    const auto* source = dynamic_cast<const TgmSpreadSheetTableViewOptions*>(&ASource);
    if (!source) {
        TgmSpreadSheetCustomViewOptions::DoAssign(ASource);
        return;
    }
    // Goes through the setters, so an option that differs reports its own flags and an equal one
    // reports none.
    SetGridLines(source->FGridLines);
    SetHeaders(source->FHeaders);
    SetHorizontalScrollBar(source->FHorizontalScrollBar);
    SetRightToLeftLayout(source->FRightToLeftLayout);
    SetShowFormulas(source->FShowFormulas);
    SetVerticalScrollBar(source->FVerticalScrollBar);
    SetZeroValues(source->FZeroValues);
    SetZoomFactor(source->FZoomFactor);
    // Called even when no option differed.
    LayoutChanged();
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrint

TgmSpreadSheetTableViewOptionsPrint::TgmSpreadSheetTableViewOptionsPrint(TgmSpreadSheetCustomView* AView)
    : FView(AView)
{
    // Captures this object by address, so the parts must not outlive it; owning them through
    // unique_ptr ensures that.
    const auto partChanged = [this](TuiPersistent*) { Changed(); };
    FHeaderFooter = std::make_unique<TgmSpreadSheetTableViewOptionsPrintHeaderFooter>(partChanged, this);
    FPage = std::make_unique<TgmSpreadSheetTableViewOptionsPrintPage>(partChanged, this);
    FPagination = std::make_unique<TgmSpreadSheetTableViewOptionsPrintPagination>(partChanged, this);
    FPrinting = std::make_unique<TgmSpreadSheetTableViewOptionsPrintPrinting>(partChanged, this);
    FSource = std::make_unique<TgmSpreadSheetTableViewOptionsPrintSource>(partChanged, this);
}

TgmSpreadSheetTableViewOptionsPrint::~TgmSpreadSheetTableViewOptionsPrint() = default;

void TgmSpreadSheetTableViewOptionsPrint::Reset()
{
    // Each part may report its own reset; the lock gathers those reports into one, made at
    // EndUpdate.
    BeginUpdate();
    FHeaderFooter->Reset();
    FPage->Reset();
    FPagination->Reset();
    FPrinting->Reset();
    FSource->Reset();
    EndUpdate();
}

void TgmSpreadSheetTableViewOptionsPrint::DoAssign(const TuiPersistent& ASource)
{
    const auto* source = dynamic_cast<const TgmSpreadSheetTableViewOptionsPrint*>(&ASource);
    if (!source) {
        TuiLockablePersistent::DoAssign(ASource);
        return;
    }
    // Contents are copied into the existing parts, so references handed out by the accessors stay
    // valid. FView is not copied: a detached object stays detached.
    FHeaderFooter->Assign(*source->FHeaderFooter);
    FPage->Assign(*source->FPage);
    FPagination->Assign(*source->FPagination);
    FPrinting->Assign(*source->FPrinting);
    FSource->Assign(*source->FSource);
}

// The sheet gets its flags before the base class handles the change. Without a sheet only the base
// class part runs.
void TgmSpreadSheetTableViewOptionsPrint::DoChanged()
{
    if (FView)
        FView->AddChanges({sscOptionsPrint, sscModified});
    TuiLockablePersistent::DoChanged();
}
