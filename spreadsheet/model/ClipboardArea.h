#pragma once
// The copied or cut area that the workbook outlines on a sheet until the
// next paste.
//
// The sheet is held through its reference link, so a sheet deleted while
// its area is outlined turns the record empty instead of leaving it pointing
// at a freed sheet.

#include "platform/Geometry.h"
#include "spreadsheet/model/references/ObjectLink.h"

class TgmSpreadSheetCustomView;

class TgmSpreadSheetClipboardArea
{
public:
    // The sheet, or nullptr (none, or deleted since).
    TgmSpreadSheetCustomView* View() const;
    // (-1, -1, -1, -1) when reset.
    const TRect& Area() const { return FArea; }
    // Stores both and asks the sheet to lay out again.
    void Initialize(TgmSpreadSheetCustomView* AView, const TRect& AArea);
    bool IsEmpty() const { return View() == nullptr; }
    // Forgets the area; the sheet that showed it lays out again.
    void Reset();

private:
    TgmSpreadSheetObjectLinkRef FViewLink;
    TRect FArea{-1, -1, -1, -1};
};
