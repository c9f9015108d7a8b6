/*
 * Answers which defined names refer to cells of a sheet and which area they cover. GetUsedAreas
 * gathers a name's areas on a single sheet, GetBoundingArea joins them into one rectangle, and
 * FindByArea compares that rectangle with a given one. Names with the internal prefix are left out
 * of enumeration and search.
 */
#include "spreadsheet/model/DefinedNameHelper.h"

#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <algorithm>

bool TgmSpreadSheetDefinedNameHelper::IsInternalDefinedName(const TgmSpreadSheetDefinedName* ADefinedName)
{
    return ADefinedName && ADefinedName->Caption().startsWith(QStringLiteral("_xlnm."), Qt::CaseInsensitive);
}

void TgmSpreadSheetDefinedNameHelper::Enum(TgmSpreadSheetCustomView* AView, const TgmSpreadSheetDefinedNameEnumProc& AProc)
{
    if (!AView)
        return;
    TgmSpreadSheetDefinedNames* names = AView->SpreadSheet()->DefinedNames();
    for (int i = 0; i < names->Count(); ++i) {
        TgmSpreadSheetDefinedName* name = names->GetItem(i);
        // A name without a scope belongs to the whole workbook and is offered for any sheet, even
        // if its cells lie on another one. AProc must not remove names: the index moves on
        // regardless, so the following name would be skipped.
        if ((!name->Scope() || name->Scope() == AView) && name->IsCellReference() && !IsInternalDefinedName(name))
            AProc(name);
    }
}

std::vector<TRect> TgmSpreadSheetDefinedNameHelper::GetUsedAreas(const TgmSpreadSheetDefinedName* ADefinedName,
                                                                 TgmSpreadSheetCustomView*& AView)
{
    std::vector<TRect> result;
    AView = ADefinedName ? ADefinedName->Scope() : nullptr;
    if (!ADefinedName)
        return result;
    ADefinedName->EnumReferences([&](const TRect& AArea, TgmSpreadSheetCustomView* ASheet) {
        // A name without a scope takes the sheet of its first reference, and areas on other sheets
        // are dropped. References to Sheet1, Sheet2 and Sheet1 again yield two areas, both on
        // Sheet1.
        if (!AView)
            AView = ASheet;
        if (ASheet == AView)
            result.push_back(AArea);
    });
    return result;
}

TRect TgmSpreadSheetDefinedNameHelper::GetBoundingArea(const TgmSpreadSheetDefinedName* ADefinedName,
                                                       TgmSpreadSheetCustomView*& AView)
{
    const std::vector<TRect> areas = GetUsedAreas(ADefinedName, AView);
    if (areas.empty()) {
        // Clears the sheet even for a scoped name, so a null AView tells the caller that there is
        // no area.
        AView = nullptr;
        return TRect(-1, -1, -1, -1);
    }
    // Areas (1, 1, 2, 2) and (4, 0, 5, 3), as left, top, right, bottom, give (1, 0, 5, 3),
    // including the cells between them.
    TRect result = areas.front();
    for (const TRect& area : areas) {
        result.Left = std::min(result.Left, area.Left);
        result.Top = std::min(result.Top, area.Top);
        result.Right = std::max(result.Right, area.Right);
        result.Bottom = std::max(result.Bottom, area.Bottom);
    }
    return result;
}

bool TgmSpreadSheetDefinedNameHelper::FindByArea(const TgmSpreadSheetDefinedNames* ADefinedNames,
                                                 TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                 TgmSpreadSheetDefinedName*& ADefinedName)
{
    if (!ADefinedNames)
        return false;
    for (int i = 0; i < ADefinedNames->Count(); ++i) {
        TgmSpreadSheetDefinedName* name = ADefinedNames->GetItem(i);
        TgmSpreadSheetCustomView* view = nullptr;
        const TRect bounds = GetBoundingArea(name, view);
        // The test for a null view keeps a name without areas from matching a search for no sheet
        // and (-1, -1, -1, -1). The first match in list order wins; without one, ADefinedName is
        // left untouched.
        if (view && view == AView && bounds == AArea && !IsInternalDefinedName(name)) {
            ADefinedName = name;
            return true;
        }
    }
    return false;
}
