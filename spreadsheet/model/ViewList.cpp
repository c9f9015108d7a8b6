/*
 * Keeps the sheets in order as their sole owner and relays the workbook's notifications to them.
 * Sheets come in through Add or Insert as unique pointers and leave through Extract, which hands
 * ownership back, or through Clear, which destroys them.
 */
#include "spreadsheet/model/ViewList.h"

#include "platform/Exception.h"
#include "spreadsheet/model/CustomView.h"

#include <algorithm>

TgmSpreadSheetViewList::~TgmSpreadSheetViewList()
{
    Clear();
}

TgmSpreadSheetCustomView* TgmSpreadSheetViewList::Items(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FItems[size_t(AIndex)].get();
}

int TgmSpreadSheetViewList::IndexOf(const TgmSpreadSheetCustomView* AView) const
{
    // Compares addresses, so only the very same sheet object is found.
    const auto it = std::find_if(FItems.begin(), FItems.end(), [AView](const auto& v) { return v.get() == AView; });
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

int TgmSpreadSheetViewList::Add(std::unique_ptr<TgmSpreadSheetCustomView> AView)
{
    FItems.push_back(std::move(AView));
    return Count() - 1;
}

void TgmSpreadSheetViewList::Insert(int AIndex, std::unique_ptr<TgmSpreadSheetCustomView> AView)
{
    // One more than Count is allowed, as inserting at the end is valid: with 3 sheets, 0 to 3.
    uiCheckIndex(AIndex, Count() + 1);
    FItems.insert(FItems.begin() + AIndex, std::move(AView));
}

std::unique_ptr<TgmSpreadSheetCustomView> TgmSpreadSheetViewList::Extract(int AIndex)
{
    uiCheckIndex(AIndex, Count());
    // The pointer is moved out first; erasing the slot while it still owned the sheet would
    // destroy it.
    std::unique_ptr<TgmSpreadSheetCustomView> view = std::move(FItems[size_t(AIndex)]);
    FItems.erase(FItems.begin() + AIndex);
    return view;
}

void TgmSpreadSheetViewList::Move(int AFromIndex, int AToIndex)
{
    uiCheckIndex(AFromIndex, Count());
    // Both indexes are checked before the sheet is taken out, so a bad target leaves the list
    // unchanged.
    uiCheckIndex(AToIndex, Count());
    if (AFromIndex == AToIndex)
        return;
    std::unique_ptr<TgmSpreadSheetCustomView> view = Extract(AFromIndex);
    // AToIndex is the final position, counted after the removal: moving 0 to 2 in A, B, C leaves
    // B, C, then gives B, C, A.
    FItems.insert(FItems.begin() + AToIndex, std::move(view));
}

void TgmSpreadSheetViewList::Clear()
{
    while (!FItems.empty()) {
        // Told while still whole, so that the sheet's own kind takes part.
        FItems.back()->BeforeDestruction();
        // Out of the list before it dies: its destructor sees a consistent list.
        std::unique_ptr<TgmSpreadSheetCustomView> view = std::move(FItems.back());
        FItems.pop_back();
        view.reset();
    }
}

template <typename F>
void TgmSpreadSheetViewList::ForEach(F AProc)
{
    // The size is read again at each step, so sheets appended by AProc are visited too; iterators
    // could dangle when the vector grows.
    for (size_t i = 0; i < FItems.size(); ++i)
        AProc(*FItems[i]);
}

void TgmSpreadSheetViewList::AddChanges(TgmSpreadSheetChanges AChanges)
{
    ForEach([AChanges](TgmSpreadSheetCustomView& view) { view.AddChanges(AChanges); });
}

void TgmSpreadSheetViewList::CheckChanges()
{
    ForEach([](TgmSpreadSheetCustomView& view) { view.CheckChanges(); });
}

void TgmSpreadSheetViewList::DataChanged()
{
    ForEach([](TgmSpreadSheetCustomView& view) { view.DataChanged(); });
}

void TgmSpreadSheetViewList::Loaded()
{
    ForEach([](TgmSpreadSheetCustomView& view) { view.Loaded(); });
}
