/*
 * Holds a sheet's print settings as a tree of option objects that report their changes upwards. A
 * setter stores its value and calls Changed; inside a BeginChange and EndChange pair that call
 * leaves a mark, and the outermost EndChange sends one notification for the whole group. Assign
 * and Reset of the base class open such a group and leave the copying or clearing to the derived
 * class's DoAssign and DoReset. The page and source objects own child objects whose handlers lead
 * back to the parent, while the page break lists use a plain callback.
 */
#include "spreadsheet/model/PrintOptions.h"

#include "platform/Exception.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Stores AValue in AField and reports a change when they differ.
template <typename T, typename F>
void SetAndReport(T& AField, T AValue, F AChanged)
{
    // AField refers to the member itself and holds the new value before AChanged runs, so a
    // listener that reads the object back sees the new state.
    if (AField == AValue)
        return;
    AField = AValue;
    AChanged();
}

} // namespace

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintCustomPersistent

TgmSpreadSheetTableViewOptionsPrintCustomPersistent::TgmSpreadSheetTableViewOptionsPrintCustomPersistent(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : FOnChange(std::move(AChangeHandler)), FSender(ASender)
{
}

// Copies another options object of exactly the same class. The typeid test is what makes the
// static_casts in the DoAssign overrides valid, so a source of another class is ignored without an
// error, as is the object itself.
void TgmSpreadSheetTableViewOptionsPrintCustomPersistent::Assign(const TuiPersistent& ASource)
{
    if (&ASource == this || typeid(ASource) != typeid(*this))
        return;
    BeginChange();
    try {
        DoAssign(static_cast<const TgmSpreadSheetTableViewOptionsPrintCustomPersistent&>(ASource));
    } catch (...) {
        // The lock must be released on failure too: a count left above 0 would hold back later
        // notifications. Fields copied before the failure are still reported.
        EndChange();
        throw;
    }
    EndChange();
}

// The listener hears once however many fields DoReset changes, and not at all when DoReset reports
// no change.
void TgmSpreadSheetTableViewOptionsPrintCustomPersistent::Reset()
{
    BeginChange();
    DoReset();
    EndChange();
}

// An unmatched call does nothing, so the count cannot fall below 0. With two nested groups the
// count goes 2, 1, 0 and the inner end stays silent. The mark is cleared before Changed runs, so a
// handler that edits the object again does not meet an old mark.
void TgmSpreadSheetTableViewOptionsPrintCustomPersistent::EndChange()
{
    if (FChangeLockCount == 0)
        return;
    if (--FChangeLockCount == 0 && FChangePending) {
        FChangePending = false;
        Changed();
    }
}

// Inside a group, several calls fold into the one mark. Otherwise the handler runs at once and is
// given the sender passed at construction, or this object when there was none.
void TgmSpreadSheetTableViewOptionsPrintCustomPersistent::Changed()
{
    if (FChangeLockCount > 0) {
        FChangePending = true;
        return;
    }
    if (FOnChange)
        FOnChange(FSender ? FSender : this);
}

// The handler keeps a plain pointer to this object, so a child holding it must not use it after
// the parent is gone, and the parent must stay at its address.
TgmSpreadSheetTableViewOptionsPrintChangeEvent TgmSpreadSheetTableViewOptionsPrintCustomPersistent::ChildChangeHandler()
{
    return [this](TuiPersistent*) { ChildChanged(); };
}

// Gives a new object its defaults without telling its listener. The derived constructors call it,
// since a virtual call made in the base constructor would not reach their DoReset. The mark is
// dropped while the lock still stands, so the handler, which may lead to a parent still being
// built, is not called.
void TgmSpreadSheetTableViewOptionsPrintCustomPersistent::InitializeDefaults()
{
    ++FChangeLockCount;
    DoReset();
    FChangePending = false;
    --FChangeLockCount;
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintRect

TgmSpreadSheetTableViewOptionsPrintRect::TgmSpreadSheetTableViewOptionsPrintRect(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintCustomPersistent(std::move(AChangeHandler), ASender)
{
    InitializeDefaults();
}

void TgmSpreadSheetTableViewOptionsPrintRect::SetRect(const TRect& AValue)
{
    // Setting the rectangle assigns it, also when it equals the unassigned
    // (0, 0, 0, 0): a print area of the cell A1 is a print area.
    if (FAssigned && FRect == AValue)
        return;
    // The rectangle and the assigned flag are two changes; the group turns them into one
    // notification.
    BeginChange();
    FRect = AValue;
    Changed();
    SetAssigned(true);
    EndChange();
}

// The other three sides are kept, and through SetRect the rectangle also becomes assigned:
// SetLeft(3) on a cleared rectangle gives an assigned (3, 0, 0, 0).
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

void TgmSpreadSheetTableViewOptionsPrintRect::SetAssigned(bool AValue)
{
    if (FAssigned == AValue)
        return;
    FAssigned = AValue;
    Changed();
}

// FRect is cleared directly, since SetRect would mark the rectangle assigned. An assigned (0, 0,
// 0, 0) skips the first step and still loses its flag in the last.
void TgmSpreadSheetTableViewOptionsPrintRect::DoReset()
{
    if (FRect != TRect()) {
        FRect = TRect();
        Changed();
    }
    SetAssigned(false);
}

// Coordinates and flag are copied separately, so an unassigned source that holds coordinates
// passes on both the coordinates and its unassigned state.
void TgmSpreadSheetTableViewOptionsPrintRect::DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource)
{
    const auto& source = static_cast<const TgmSpreadSheetTableViewOptionsPrintRect&>(ASource);
    if (FRect != source.FRect) {
        FRect = source.FRect;
        Changed();
    }
    SetAssigned(source.FAssigned);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintPageMargins

TgmSpreadSheetTableViewOptionsPrintPageMargins::TgmSpreadSheetTableViewOptionsPrintPageMargins(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintCustomPersistent(std::move(AChangeHandler), ASender)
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
    // Checked before BeginChange, so that a refused index does not leave a group open.
    uiCheckIndex(AIndex, mCount);
    BeginChange();
    // Writing one margin assigns the whole set; the others keep their values, which are 0 after a
    // reset. The change is reported even when the margin already had this value.
    SetAssigned(true);
    FMargins[AIndex] = AValue;
    Changed();
    EndChange();
}

void TgmSpreadSheetTableViewOptionsPrintPageMargins::SetAssigned(bool AValue)
{
    if (FAssigned == AValue)
        return;
    FAssigned = AValue;
    Changed();
}

void TgmSpreadSheetTableViewOptionsPrintPageMargins::DoReset()
{
    // Margins that are all 0 already are not reported as changed. The flag is handled on its own
    // afterwards, because a set of zero margins can be an assigned one.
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
    // The margins are compared exactly, so the smallest difference in one of them copies the array
    // and reports a change.
    if (!std::equal(std::begin(FMargins), std::end(FMargins), std::begin(source.FMargins))) {
        std::copy(std::begin(source.FMargins), std::end(source.FMargins), std::begin(FMargins));
        Changed();
    }
    SetAssigned(source.FAssigned);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintPagePaper

TgmSpreadSheetTableViewOptionsPrintPagePaper::TgmSpreadSheetTableViewOptionsPrintPagePaper(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintCustomPersistent(std::move(AChangeHandler), ASender)
{
    // An edit made directly on the custom size reaches this object through the handler.
    // InitializeDefaults comes after it, and its lock keeps whatever the size's reset reports from
    // the listener.
    FCustomSize.OnChange = [this](TuiPointF*) { CustomSizeChanged(); };
    InitializeDefaults();
}

// CustomSizeID is stored as it is, past the clamp; another code is brought into 0..MaxSizeID, so a
// negative one becomes 0. Choosing a size assigns the paper and is reported even when the code
// stays the same.
void TgmSpreadSheetTableViewOptionsPrintPagePaper::SetSizeID(int AValue)
{
    BeginChange();
    SetAssigned(true);
    FSizeID = AValue == CustomSizeID ? AValue : std::clamp(AValue, 0, MaxSizeID);
    Changed();
    EndChange();
}

void TgmSpreadSheetTableViewOptionsPrintPagePaper::SetAssigned(bool AValue)
{
    if (FAssigned == AValue)
        return;
    FAssigned = AValue;
    Changed();
}

// An edited custom size assigns the paper and sets the size code back to 0. SetSizeID opens a
// group inside this one, so the listener still hears of one change.
void TgmSpreadSheetTableViewOptionsPrintPagePaper::CustomSizeChanged()
{
    BeginChange();
    SetAssigned(true);
    SetSizeID(0);
    EndChange();
}

void TgmSpreadSheetTableViewOptionsPrintPagePaper::DoReset()
{
    if (FSizeID != 0) {
        FSizeID = 0;
        Changed();
    }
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
    SetAndReport(FSizeID, source.FSizeID, [this] { Changed(); });
    // Last, because a changed custom size has marked the paper assigned through CustomSizeChanged,
    // while the source may be unassigned.
    SetAssigned(source.FAssigned);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintPage

TgmSpreadSheetTableViewOptionsPrintPage::TgmSpreadSheetTableViewOptionsPrintPage(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintCustomPersistent(std::move(AChangeHandler), ASender),
      FMargins(std::make_unique<TgmSpreadSheetTableViewOptionsPrintPageMargins>(ChildChangeHandler(), this)),
      FPaper(std::make_unique<TgmSpreadSheetTableViewOptionsPrintPagePaper>(ChildChangeHandler(), this))
{
    // FMargins and FPaper must exist by now, because DoReset resets them too.
    InitializeDefaults();
}

void TgmSpreadSheetTableViewOptionsPrintPage::SetFirstPageNumber(quint32 AValue)
{
    if (FFirstPageNumber == AValue)
        return;
    FFirstPageNumber = AValue;
    Changed();
}

// Giving a count also selects the fit to page mode, whatever the mode was, so a caller that wants
// another mode has to set it afterwards. The change is reported even for an equal value.
void TgmSpreadSheetTableViewOptionsPrintPage::SetFitToHeight(quint32 AValue)
{
    BeginChange();
    FFitToHeight = AValue;
    SetScaleMode(oppsmFitToPage);
    Changed();
    EndChange();
}

void TgmSpreadSheetTableViewOptionsPrintPage::SetFitToWidth(quint32 AValue)
{
    BeginChange();
    FFitToWidth = AValue;
    SetScaleMode(oppsmFitToPage);
    Changed();
    EndChange();
}

void TgmSpreadSheetTableViewOptionsPrintPage::SetOrientation(TgmSpreadSheetTableViewOptionsPrintPageOrientation AValue)
{
    if (FOrientation == AValue)
        return;
    FOrientation = AValue;
    Changed();
}

// A scale outside MinScale..MaxScale is brought to the nearer end, and the mode becomes adjust to
// scale. The fit counts keep their values.
void TgmSpreadSheetTableViewOptionsPrintPage::SetScale(int AValue)
{
    BeginChange();
    FScale = std::clamp(AValue, MinScale, MaxScale);
    SetScaleMode(oppsmAdjustToScale);
    Changed();
    EndChange();
}

// Changes the mode alone: the scale and the fit counts stay stored whichever mode is in force.
void TgmSpreadSheetTableViewOptionsPrintPage::SetScaleMode(TgmSpreadSheetTableViewOptionsPrintPageScaleMode AValue)
{
    if (FScaleMode == AValue)
        return;
    FScaleMode = AValue;
    Changed();
}

void TgmSpreadSheetTableViewOptionsPrintPage::DoReset()
{
    // Directly, not through the scale setters, which would switch the mode.
    const auto changed = [this] { Changed(); };
    SetAndReport(FScale, 100, changed);
    SetAndReport(FFitToHeight, quint32(0), changed);
    SetAndReport(FFitToWidth, quint32(0), changed);
    SetScaleMode(oppsmDefault);
    SetOrientation(oppoDefault);
    SetFirstPageNumber(0);
    FPaper->Reset();
    FMargins->Reset();
}

void TgmSpreadSheetTableViewOptionsPrintPage::DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource)
{
    const auto& source = static_cast<const TgmSpreadSheetTableViewOptionsPrintPage&>(ASource);
    // The fields are copied as they stand: the scale setters would switch the
    // scale mode, and the source's mode is what a copy must have.
    const auto changed = [this] { Changed(); };
    SetAndReport(FFitToHeight, source.FFitToHeight, changed);
    SetAndReport(FFitToWidth, source.FFitToWidth, changed);
    SetOrientation(source.FOrientation);
    SetFirstPageNumber(source.FFirstPageNumber);
    SetMargins(*source.FMargins);
    SetPaper(*source.FPaper);
    SetAndReport(FScale, source.FScale, changed);
    SetScaleMode(source.FScaleMode);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintPageBreaks

quint32 TgmSpreadSheetTableViewOptionsPrintPageBreaks::Item(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FItems[AIndex];
}

// The list is not kept sorted, so it is searched from the front. The first equal entry counts, and
// -1 means there is none.
int TgmSpreadSheetTableViewOptionsPrintPageBreaks::IndexOf(quint32 AValue) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), AValue);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// The value goes to the end, with no sorting and no check for duplicates: adding 5 to {5, 10}
// gives {5, 10, 5} and returns 2.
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

// The entries behind the deleted one move down by one, so a position a caller has kept may no
// longer fit.
void TgmSpreadSheetTableViewOptionsPrintPageBreaks::Delete(int AIndex)
{
    uiCheckIndex(AIndex, Count());
    FItems.erase(FItems.begin() + AIndex);
    Changed();
}

// Takes out the first equal entry and returns the position it had: removing 5 from {5, 10, 5}
// returns 0 and leaves {10, 5}. A value not found gives -1 and no notification.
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

// The lists are compared entry by entry, so the same breaks in another order count as a change.
// The replacement is reported once, not per entry.
void TgmSpreadSheetTableViewOptionsPrintPageBreaks::Assign(const std::vector<quint32>& AValues)
{
    if (FItems == AValues)
        return;
    FItems = AValues;
    Changed();
}

// There is no lock at this level: an edit calls OnChange at once, and an owner that wants one
// report for many edits needs a group of its own.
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
    // Both handlers hold this object's address, and through them an edit of either list counts as
    // a change of the pagination.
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

// Clear reports nothing for a list that is already empty, so resetting an empty pagination stays
// silent.
void TgmSpreadSheetTableViewOptionsPrintPagination::DoReset()
{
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

// The default is resolved on reading. The field keeps opppDefault, so an order left at its default
// can still be told from a chosen opppDownThenOver.
TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder TgmSpreadSheetTableViewOptionsPrintPrinting::ActualPageOrder() const
{
    return FPageOrder == opppDefault ? opppDownThenOver : FPageOrder;
}

void TgmSpreadSheetTableViewOptionsPrintPrinting::SetBlackAndWhite(TgmDefaultBoolean AValue)
{
    SetAndReport(FBlackAndWhite, AValue, [this] { Changed(); });
}

// The count is stored without a range check; 0 is the value a reset gives.
void TgmSpreadSheetTableViewOptionsPrintPrinting::SetCopies(quint32 AValue)
{
    SetAndReport(FCopies, AValue, [this] { Changed(); });
}

void TgmSpreadSheetTableViewOptionsPrintPrinting::SetDraft(TgmDefaultBoolean AValue)
{
    SetAndReport(FDraft, AValue, [this] { Changed(); });
}

void TgmSpreadSheetTableViewOptionsPrintPrinting::SetHorizontalCentered(TgmDefaultBoolean AValue)
{
    SetAndReport(FHorizontalCentered, AValue, [this] { Changed(); });
}

void TgmSpreadSheetTableViewOptionsPrintPrinting::SetPageOrder(TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder AValue)
{
    SetAndReport(FPageOrder, AValue, [this] { Changed(); });
}

void TgmSpreadSheetTableViewOptionsPrintPrinting::SetVerticalCentered(TgmDefaultBoolean AValue)
{
    SetAndReport(FVerticalCentered, AValue, [this] { Changed(); });
}

// The setters can be used here, unlike the page's scale setters, because each stores its one value
// and touches no other field.
void TgmSpreadSheetTableViewOptionsPrintPrinting::DoReset()
{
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
    // The three rectangles must exist by now, because DoReset resets them along with the plain
    // fields.
    InitializeDefaults();
}

// Callers that print read this value; a stored pseiDefault comes out as pseiDisplayText, and the
// field itself is left alone.
TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication TgmSpreadSheetTableViewOptionsPrintSource::ActualErrorIndication()
    const
{
    return FErrorIndication == pseiDefault ? pseiDisplayText : FErrorIndication;
}

void TgmSpreadSheetTableViewOptionsPrintSource::SetCellComments(TgmSpreadSheetTableViewOptionsPrintSourceCellComments AValue)
{
    SetAndReport(FCellComments, AValue, [this] { Changed(); });
}

void TgmSpreadSheetTableViewOptionsPrintSource::SetErrorIndication(
    TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication AValue)
{
    SetAndReport(FErrorIndication, AValue, [this] { Changed(); });
}

void TgmSpreadSheetTableViewOptionsPrintSource::SetGridLines(TgmDefaultBoolean AValue)
{
    SetAndReport(FGridLines, AValue, [this] { Changed(); });
}

void TgmSpreadSheetTableViewOptionsPrintSource::SetHeaders(TgmDefaultBoolean AValue)
{
    SetAndReport(FHeaders, AValue, [this] { Changed(); });
}

// Resetting the three rectangles also unassigns them, which setting them to (0, 0, 0, 0) would not
// do.
void TgmSpreadSheetTableViewOptionsPrintSource::DoReset()
{
    FArea->Reset();
    FColumnsToRepeat->Reset();
    FRowsToRepeat->Reset();
    SetCellComments(psccNone);
    SetErrorIndication(pseiDefault);
    SetGridLines(bDefault);
    SetHeaders(bDefault);
}

void TgmSpreadSheetTableViewOptionsPrintSource::DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource)
{
    const auto& source = static_cast<const TgmSpreadSheetTableViewOptionsPrintSource&>(ASource);
    SetArea(*source.FArea);
    SetRowsToRepeat(*source.FRowsToRepeat);
    SetCellComments(source.FCellComments);
    SetColumnsToRepeat(*source.FColumnsToRepeat);
    SetErrorIndication(source.FErrorIndication);
    SetGridLines(source.FGridLines);
    SetHeaders(source.FHeaders);
}
