/*
 * Implements the groups of a sheet's print options: rectangles, margins, paper, page scaling, page
 * breaks, printing switches and print source. A common base supplies change tracking: setters
 * report through Changed, which either calls the handler or, inside a BeginChange/EndChange
 * bracket, only notes that a change is pending. Groups that own child objects hook into them, so a
 * child's change travels up to the owner. Assign and Reset wrap the virtual DoAssign and DoReset
 * in such a bracket. Each constructor of a concrete group ends with InitializeDefaults, which runs
 * that group's DoReset without notifying anyone.
 */
#include "spreadsheet/model/print/PrintOptions.h"

#include "platform/Exception.h"

#include <algorithm>
#include <typeinfo>

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintCustomPersistent

TgmSpreadSheetTableViewOptionsPrintCustomPersistent::TgmSpreadSheetTableViewOptionsPrintCustomPersistent(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : FOnChange(std::move(AChangeHandler)), FSender(ASender)
{
}

// Copies only from an object of exactly the same dynamic type; itself or another type is silently
// ignored. The static_casts in the DoAssign overrides rest on this test, so those methods must not
// be called with an unchecked source.
void TgmSpreadSheetTableViewOptionsPrintCustomPersistent::Assign(const TuiPersistent& ASource)
{
    if (&ASource == this || typeid(ASource) != typeid(*this))
        return;
    BeginChange();
    try {
        DoAssign(static_cast<const TgmSpreadSheetTableViewOptionsPrintCustomPersistent&>(ASource));
    } catch (...) {
        // Without this the lock count would stay above zero and later changes would remain pending
        // forever. Fields copied before the exception keep their new values, and closing the
        // bracket reports them.
        EndChange();
        throw;
    }
    EndChange();
}

void TgmSpreadSheetTableViewOptionsPrintCustomPersistent::Reset()
{
    BeginChange();
    DoReset();
    EndChange();
}

void TgmSpreadSheetTableViewOptionsPrintCustomPersistent::EndChange()
{
    // A surplus EndChange is ignored, so the count cannot become negative.
    if (FChangeLockCount == 0)
        return;
    // Only the outermost bracket reports. With two nested brackets and three changes the count
    // goes 2, 1, 0 and the handler runs once. The pending flag is cleared before the call, so a
    // handler that opens a bracket of its own starts afresh.
    if (--FChangeLockCount == 0 && FChangePending) {
        FChangePending = false;
        Changed();
    }
}

void TgmSpreadSheetTableViewOptionsPrintCustomPersistent::Changed()
{
    if (FChangeLockCount > 0) {
        FChangePending = true;
        return;
    }
    // The handler receives the sender given at construction, which for a child is its owning
    // group; without one the object names itself.
    if (FOnChange)
        FOnChange(FSender ? FSender : this);
}

TgmSpreadSheetTableViewOptionsPrintChangeEvent TgmSpreadSheetTableViewOptionsPrintCustomPersistent::ChildChangeHandler()
{
    // The lambda keeps a bare pointer to this object, so the child holding it must not outlive the
    // owner. The sender argument is dropped, since the owner reports under its own sender.
    return [this](TuiPersistent*) { ChildChanged(); };
}

// Must be called from the constructor of the class whose DoReset is meant: during construction a
// virtual call reaches no further than the class being constructed. Child objects that DoReset
// uses must already exist.
void TgmSpreadSheetTableViewOptionsPrintCustomPersistent::InitializeDefaults()
{
    ++FChangeLockCount;
    DoReset();
    // Cleared before the count is lowered, and without EndChange, so setting the defaults never
    // reaches the handler.
    FChangePending = false;
    --FChangeLockCount;
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintRect

TgmSpreadSheetTableViewOptionsPrintRect::TgmSpreadSheetTableViewOptionsPrintRect(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintAssignablePersistent(std::move(AChangeHandler), ASender)
{
    InitializeDefaults();
}

void TgmSpreadSheetTableViewOptionsPrintRect::SetRect(const TRect& AValue)
{
    // Setting the rectangle assigns it, also when it equals the unassigned
    // (0, 0, 0, 0): a print area of the cell A1 is a print area.
    if (Assigned() && FRect == AValue)
        return;
    SetAssignedField(FRect, AValue);
}

// The single-edge setters replace one coordinate and go through SetRect, so they assign the
// rectangle too. On an unassigned one, SetLeft(2) gives the assigned rectangle (2, 0, 0, 0).
void TgmSpreadSheetTableViewOptionsPrintRect::SetLeft(int AValue)
{
    SetRect(TRect(AValue, FRect.Top, FRect.Right, FRect.Bottom));
}

void TgmSpreadSheetTableViewOptionsPrintRect::SetTop(int AValue)
{
    SetRect(TRect(FRect.Left, AValue, FRect.Right, FRect.Bottom));
}

void TgmSpreadSheetTableViewOptionsPrintRect::SetRight(int AValue)
{
    SetRect(TRect(FRect.Left, FRect.Top, AValue, FRect.Bottom));
}

void TgmSpreadSheetTableViewOptionsPrintRect::SetBottom(int AValue)
{
    SetRect(TRect(FRect.Left, FRect.Top, FRect.Right, AValue));
}

void TgmSpreadSheetTableViewOptionsPrintRect::DoReset()
{
    // Written directly because SetRect would assign the rectangle that is being reset.
    SetField(FRect, TRect());
    SetAssigned(false);
}

void TgmSpreadSheetTableViewOptionsPrintRect::DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource)
{
    const auto& source = static_cast<const TgmSpreadSheetTableViewOptionsPrintRect&>(ASource);
    // The rectangle and its flag are copied separately, so an unassigned source leaves this one
    // unassigned as well.
    SetField(FRect, source.FRect);
    SetAssigned(source.Assigned());
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintPageMargins

TgmSpreadSheetTableViewOptionsPrintPageMargins::TgmSpreadSheetTableViewOptionsPrintPageMargins(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintAssignablePersistent(std::move(AChangeHandler), ASender)
{
    InitializeDefaults();
}

double TgmSpreadSheetTableViewOptionsPrintPageMargins::Margin(int AIndex) const
{
    uiCheckIndex(AIndex, mCount);
    return FMargins[AIndex];
}

void TgmSpreadSheetTableViewOptionsPrintPageMargins::SetMargin(int AIndex, double AValue)
{
    uiCheckIndex(AIndex, mCount);
    SetAssignedField(FMargins[AIndex], AValue);
}

void TgmSpreadSheetTableViewOptionsPrintPageMargins::DoReset()
{
    // The margins are handled as a block: any nonzero value leads to one Changed for the whole
    // array, and margins that are all zero report nothing.
    if (std::any_of(std::begin(FMargins), std::end(FMargins), [](double m) { return m != 0; })) {
        std::fill(std::begin(FMargins), std::end(FMargins), 0.0);
        Changed();
    }
    SetAssigned(false);
}

void TgmSpreadSheetTableViewOptionsPrintPageMargins::DoAssign(
    const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource)
{
    const auto& source = static_cast<const TgmSpreadSheetTableViewOptionsPrintPageMargins&>(ASource);
    if (!std::equal(std::begin(FMargins), std::end(FMargins), std::begin(source.FMargins))) {
        std::copy(std::begin(source.FMargins), std::end(source.FMargins), std::begin(FMargins));
        Changed();
    }
    // Outside the comparison, because two objects can hold the same numbers and still differ in
    // being assigned.
    SetAssigned(source.Assigned());
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintPagePaper

TgmSpreadSheetTableViewOptionsPrintPagePaper::TgmSpreadSheetTableViewOptionsPrintPagePaper(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintAssignablePersistent(std::move(AChangeHandler), ASender)
{
    FCustomSize.OnChange = [this](TuiPointF*) { CustomSizeChanged(); };
    InitializeDefaults();
}

void TgmSpreadSheetTableViewOptionsPrintPagePaper::SetSizeID(int AValue)
{
    // CustomSizeID is let through before the clamp, which could otherwise alter it. Other values
    // are brought into the range 0 to MaxSizeID, so one above the maximum becomes MaxSizeID.
    SetAssignedField(FSizeID, AValue == CustomSizeID ? AValue : std::clamp(AValue, 0, MaxSizeID));
}

void TgmSpreadSheetTableViewOptionsPrintPagePaper::CustomSizeChanged()
{
    // Editing the custom size assigns the paper and puts the size code back to 0. The bracket
    // keeps observers from being told between the two steps. A caller that wants both a custom
    // size and a nonzero code must therefore set the code second.
    BeginChange();
    SetAssigned(true);
    SetSizeID(0);
    EndChange();
}

void TgmSpreadSheetTableViewOptionsPrintPagePaper::DoReset()
{
    SetField(FSizeID, 0);
    // Resetting a custom size assigns the paper; unassigned last.
    FCustomSize.Reset();
    SetAssigned(false);
}

void TgmSpreadSheetTableViewOptionsPrintPagePaper::DoAssign(
    const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource)
{
    const auto& source = static_cast<const TgmSpreadSheetTableViewOptionsPrintPagePaper&>(ASource);
    // The custom size first: changing it resets the size code.
    FCustomSize.Assign(source.FCustomSize);
    SetField(FSizeID, source.FSizeID);
    // Copied last, because CustomSizeChanged may have set the flag while the custom size was being
    // copied.
    SetAssigned(source.Assigned());
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintPage

TgmSpreadSheetTableViewOptionsPrintPage::TgmSpreadSheetTableViewOptionsPrintPage(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintCustomPersistent(std::move(AChangeHandler), ASender),
      FMargins(std::make_unique<TgmSpreadSheetTableViewOptionsPrintPageMargins>(ChildChangeHandler(), this)),
      FPaper(std::make_unique<TgmSpreadSheetTableViewOptionsPrintPagePaper>(ChildChangeHandler(), this))
{
    // FMargins and FPaper are created in the initializer list because the DoReset called from here
    // uses both.
    InitializeDefaults();
}

// Stores a scaling value and switches the mode that makes it count, as one change. T is deduced
// from both the field and the value, so their types must match exactly. Changed is called without
// a comparison, so setting the same value again is reported too.
template <typename T>
void TgmSpreadSheetTableViewOptionsPrintPage::SetScaling(T& AField, T AValue,
                                                         TgmSpreadSheetTableViewOptionsPrintPageScaleMode AMode)
{
    BeginChange();
    AField = AValue;
    SetScaleMode(AMode);
    Changed();
    EndChange();
}

void TgmSpreadSheetTableViewOptionsPrintPage::SetFitToHeight(quint32 AValue)
{
    // Even a value of 0 switches the mode to oppsmFitToPage.
    SetScaling(FFitToHeight, AValue, oppsmFitToPage);
}

void TgmSpreadSheetTableViewOptionsPrintPage::SetFitToWidth(quint32 AValue)
{
    SetScaling(FFitToWidth, AValue, oppsmFitToPage);
}

void TgmSpreadSheetTableViewOptionsPrintPage::SetScale(int AValue)
{
    // Out-of-range values are clamped, not rejected. The fit counts keep their values; only the
    // mode moves away from them.
    SetScaling(FScale, std::clamp(AValue, MinScale, MaxScale), oppsmAdjustToScale);
}

void TgmSpreadSheetTableViewOptionsPrintPage::DoReset()
{
    // Directly, not through the scale setters, which would switch the mode.
    SetField(FScale, 100);
    SetField(FFitToHeight, quint32(0));
    SetField(FFitToWidth, quint32(0));
    SetScaleMode(oppsmDefault);
    SetOrientation(oppoDefault);
    SetFirstPageNumber(0);
    // The children are reset in place and not recreated, so references to them stay valid.
    FPaper->Reset();
    FMargins->Reset();
}

void TgmSpreadSheetTableViewOptionsPrintPage::DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource)
{
    const auto& source = static_cast<const TgmSpreadSheetTableViewOptionsPrintPage&>(ASource);
    // The fields are copied as they stand: the scale setters would switch the
    // scale mode, and the source's mode is what a copy must have.
    SetField(FFitToHeight, source.FFitToHeight);
    SetField(FFitToWidth, source.FFitToWidth);
    SetOrientation(source.FOrientation);
    SetFirstPageNumber(source.FFirstPageNumber);
    SetMargins(*source.FMargins);
    SetPaper(*source.FPaper);
    SetField(FScale, source.FScale);
    SetScaleMode(source.FScaleMode);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintPageBreaks

quint32 TgmSpreadSheetTableViewOptionsPrintPageBreaks::Item(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FItems[AIndex];
}

// A linear search that returns the first match, or -1.
int TgmSpreadSheetTableViewOptionsPrintPageBreaks::IndexOf(quint32 AValue) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), AValue);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// Appends without sorting or looking for duplicates: the list keeps insertion order and may hold a
// value twice.
int TgmSpreadSheetTableViewOptionsPrintPageBreaks::Add(quint32 AValue)
{
    FItems.push_back(AValue);
    Changed();
    return Count() - 1;
}

void TgmSpreadSheetTableViewOptionsPrintPageBreaks::SetItem(int AIndex, quint32 AValue)
{
    uiCheckIndex(AIndex, Count());
    if (FItems[AIndex] == AValue)
        return;
    FItems[AIndex] = AValue;
    Changed();
}

void TgmSpreadSheetTableViewOptionsPrintPageBreaks::Delete(int AIndex)
{
    uiCheckIndex(AIndex, Count());
    // Later items move down by one index, so a loop that deletes by index should run backwards or
    // stay in place after a deletion.
    FItems.erase(FItems.begin() + AIndex);
    Changed();
}

// Removes only the first match and returns the index it had, or -1 when there is none. Remove(5)
// on {5, 9, 5} returns 0 and leaves {9, 5}.
int TgmSpreadSheetTableViewOptionsPrintPageBreaks::Remove(quint32 AValue)
{
    const int index = IndexOf(AValue);
    if (index >= 0)
        Delete(index);
    return index;
}

void TgmSpreadSheetTableViewOptionsPrintPageBreaks::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

void TgmSpreadSheetTableViewOptionsPrintPageBreaks::Assign(const std::vector<quint32>& AValues)
{
    // Order counts: {3, 7} and {7, 3} are different lists. Equal contents, including the list's
    // own items, return here without a notification.
    if (FItems == AValues)
        return;
    FItems = AValues;
    Changed();
}

// The list has no lock count of its own, so ten calls of Add call OnChange ten times. Gathering
// them into one notification is left to a bracket on the owner.
void TgmSpreadSheetTableViewOptionsPrintPageBreaks::Changed()
{
    if (OnChange)
        OnChange();
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintPagination

TgmSpreadSheetTableViewOptionsPrintPagination::TgmSpreadSheetTableViewOptionsPrintPagination(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintCustomPersistent(std::move(AChangeHandler), ASender)
{
    // The lists take a handler without a sender, so they are hooked up here by lambdas and not
    // through ChildChangeHandler. The lambdas hold this object's address, which must stay the same
    // as long as the lists can call them.
    FColumnPageBreaks.OnChange = [this] { ChildChanged(); };
    FRowPageBreaks.OnChange = [this] { ChildChanged(); };
    InitializeDefaults();
}

void TgmSpreadSheetTableViewOptionsPrintPagination::SetColumnPageBreaks(
    const TgmSpreadSheetTableViewOptionsPrintPageBreaks& AValue)
{
    FColumnPageBreaks.Assign(AValue);
}

void TgmSpreadSheetTableViewOptionsPrintPagination::SetRowPageBreaks(
    const TgmSpreadSheetTableViewOptionsPrintPageBreaks& AValue)
{
    FRowPageBreaks.Assign(AValue);
}

void TgmSpreadSheetTableViewOptionsPrintPagination::DoReset()
{
    // A list that is already empty reports nothing, so resetting a pagination without breaks is
    // silent.
    FColumnPageBreaks.Clear();
    FRowPageBreaks.Clear();
}

void TgmSpreadSheetTableViewOptionsPrintPagination::DoAssign(
    const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource)
{
    const auto& source = static_cast<const TgmSpreadSheetTableViewOptionsPrintPagination&>(ASource);
    SetColumnPageBreaks(source.FColumnPageBreaks);
    SetRowPageBreaks(source.FRowPageBreaks);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintPrinting

TgmSpreadSheetTableViewOptionsPrintPrinting::TgmSpreadSheetTableViewOptionsPrintPrinting(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintCustomPersistent(std::move(AChangeHandler), ASender)
{
    InitializeDefaults();
}

TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder TgmSpreadSheetTableViewOptionsPrintPrinting::ActualPageOrder() const
{
    // The default is resolved only when read; FPageOrder keeps opppDefault, so an unset order can
    // still be told from a chosen opppDownThenOver.
    return FPageOrder == opppDefault ? opppDownThenOver : FPageOrder;
}

void TgmSpreadSheetTableViewOptionsPrintPrinting::DoReset()
{
    // The reset stores the default markers, not the effective values: the page order becomes
    // opppDefault, which ActualPageOrder then reads as opppDownThenOver.
    SetBlackAndWhite(bDefault);
    SetCopies(0);
    SetDraft(bDefault);
    SetHorizontalCentered(bDefault);
    SetPageOrder(opppDefault);
    SetVerticalCentered(bDefault);
}

void TgmSpreadSheetTableViewOptionsPrintPrinting::DoAssign(
    const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource)
{
    const auto& source = static_cast<const TgmSpreadSheetTableViewOptionsPrintPrinting&>(ASource);
    // Stored values are copied, not the resolved ones, so a default in the source remains a
    // default in the copy.
    SetBlackAndWhite(source.FBlackAndWhite);
    SetCopies(source.FCopies);
    SetDraft(source.FDraft);
    SetHorizontalCentered(source.FHorizontalCentered);
    SetPageOrder(source.FPageOrder);
    SetVerticalCentered(source.FVerticalCentered);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintSource

TgmSpreadSheetTableViewOptionsPrintSource::TgmSpreadSheetTableViewOptionsPrintSource(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintCustomPersistent(std::move(AChangeHandler), ASender),
      FArea(std::make_unique<TgmSpreadSheetTableViewOptionsPrintRect>(ChildChangeHandler(), this)),
      FColumnsToRepeat(std::make_unique<TgmSpreadSheetTableViewOptionsPrintRect>(ChildChangeHandler(), this)),
      FRowsToRepeat(std::make_unique<TgmSpreadSheetTableViewOptionsPrintRect>(ChildChangeHandler(), this))
{
    // The three rectangles exist by now, as DoReset requires. Each has its own assigned flag, so
    // an area can be set while no rows or columns are repeated.
    InitializeDefaults();
}

TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication TgmSpreadSheetTableViewOptionsPrintSource::ActualErrorIndication()
    const
{
    // Only pseiDefault is translated, to pseiDisplayText; an explicit choice is returned as
    // stored.
    return FErrorIndication == pseiDefault ? pseiDisplayText : FErrorIndication;
}

void TgmSpreadSheetTableViewOptionsPrintSource::DoReset()
{
    // Each rectangle returns to (0, 0, 0, 0) and unassigned. The flag matters to readers, because
    // the same coordinates, when assigned, mean the cell A1.
    FArea->Reset();
    FColumnsToRepeat->Reset();
    FRowsToRepeat->Reset();
    // Cell comments go back to psccNone, a plain value, whereas the error indication goes back to
    // a marker that ActualErrorIndication resolves.
    SetCellComments(psccNone);
    SetErrorIndication(pseiDefault);
    SetGridLines(bDefault);
    SetHeaders(bDefault);
}

void TgmSpreadSheetTableViewOptionsPrintSource::DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource)
{
    const auto& source = static_cast<const TgmSpreadSheetTableViewOptionsPrintSource&>(ASource);
    // The rectangles are passed by content and this object keeps its own three, so later edits of
    // the source do not show here.
    SetArea(*source.FArea);
    SetRowsToRepeat(*source.FRowsToRepeat);
    SetCellComments(source.FCellComments);
    SetColumnsToRepeat(*source.FColumnsToRepeat);
    SetErrorIndication(source.FErrorIndication);
    SetGridLines(source.FGridLines);
    SetHeaders(source.FHeaders);
}
