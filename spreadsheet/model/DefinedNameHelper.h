#pragma once
// Questions about defined names that the name box, the cell editor and the
// print settings ask: which names a sheet offers, which name stands for an
// area, and where a name's cells are.

#include "platform/Geometry.h"

#include <functional>
#include <vector>

class TgmSpreadSheetCustomView;
class TgmSpreadSheetDefinedName;
class TgmSpreadSheetDefinedNames;

using TgmSpreadSheetDefinedNameEnumProc = std::function<void(TgmSpreadSheetDefinedName* ADefinedName)>;

class TgmSpreadSheetDefinedNameHelper
{
public:
    // The names the program keeps for itself ("_xlnm.Print_Area").
    static bool IsInternalDefinedName(const TgmSpreadSheetDefinedName* ADefinedName);
    // Each name of the workbook that AView sees (its own or the workbook's),
    // that refers to cells only and is not internal, in list order.
    static void Enum(TgmSpreadSheetCustomView* AView, const TgmSpreadSheetDefinedNameEnumProc& AProc);
    // The bounds of the name's areas on one sheet: its scope's, else the
    // sheet of its first area. (-1, -1, -1, -1) and no sheet when none.
    static TRect GetBoundingArea(const TgmSpreadSheetDefinedName* ADefinedName, TgmSpreadSheetCustomView*& AView);
    // The first name, not internal, whose areas are bounded by exactly AArea
    // on AView; its scope is not compared.
    static bool FindByArea(const TgmSpreadSheetDefinedNames* ADefinedNames, TgmSpreadSheetCustomView* AView,
                           const TRect& AArea, TgmSpreadSheetDefinedName*& ADefinedName);
    // The name's areas on the same sheet as GetBoundingArea's, in order.
    static std::vector<TRect> GetUsedAreas(const TgmSpreadSheetDefinedName* ADefinedName,
                                           TgmSpreadSheetCustomView*& AView);
};
