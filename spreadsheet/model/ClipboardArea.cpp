/*
 * Resolves the sheet link afresh on each View() call and asks a live sheet to lay out whenever the
 * area is set or reset.
 */
#include "spreadsheet/model/ClipboardArea.h"

#include "spreadsheet/model/CustomView.h"

TgmSpreadSheetCustomView* TgmSpreadSheetClipboardArea::View() const
{
    return FViewLink ? dynamic_cast<TgmSpreadSheetCustomView*>(FViewLink->GetObject()) : nullptr;
}

void TgmSpreadSheetClipboardArea::Initialize(TgmSpreadSheetCustomView* AView, const TRect& AArea)
{
    FViewLink = AView ? AView->ReferenceLink() : nullptr;
    FArea = AArea;
    if (TgmSpreadSheetCustomView* view = View())
        view->LayoutChanged();
}

void TgmSpreadSheetClipboardArea::Reset()
{
    // Fetched before the link is dropped, since View() returns nullptr afterwards.
    TgmSpreadSheetCustomView* previous = View();
    FArea = TRect(-1, -1, -1, -1);
    FViewLink.reset();
    if (previous)
        previous->LayoutChanged();
}
