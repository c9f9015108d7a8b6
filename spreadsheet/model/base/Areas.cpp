/*
 * Tests, intersects and normalizes cell rectangles whose four edges are all inclusive.
 */
#include "spreadsheet/model/base/Areas.h"

#include <algorithm>

bool gmSpreadSheetAreaContainsCell(const TRect& AArea, int ARow, int AColumn)
{
    return AColumn >= AArea.Left && AColumn <= AArea.Right && ARow >= AArea.Top && ARow <= AArea.Bottom;
}

bool gmSpreadSheetIntersectAreas(const TRect& AArea1, const TRect& AArea2, TRect& AResult)
{
    const TRect common(std::max(AArea1.Left, AArea2.Left), std::max(AArea1.Top, AArea2.Top),
                       std::min(AArea1.Right, AArea2.Right), std::min(AArea1.Bottom, AArea2.Bottom));
    // Equal edges still share one column or row: columns 1 to 3 and 3 to 5 meet in column 3.
    if (common.Left > common.Right || common.Top > common.Bottom) {
        // This value also describes the single cell (0, 0), so callers must rely on the returned
        // flag.
        AResult = TRect();
        return false;
    }
    AResult = common;
    return true;
}

TRect gmSpreadSheetValidateArea(const TRect& AArea)
{
    // Edges are ordered, then clamped: rows 5 to 2147483647 become 5 to 1048575.
    return TRect(std::clamp(std::min(AArea.Left, AArea.Right), 0, gmSpreadSheetMaxColumnIndex),
                 std::clamp(std::min(AArea.Top, AArea.Bottom), 0, gmSpreadSheetMaxRowIndex),
                 std::clamp(std::max(AArea.Left, AArea.Right), 0, gmSpreadSheetMaxColumnIndex),
                 std::clamp(std::max(AArea.Top, AArea.Bottom), 0, gmSpreadSheetMaxRowIndex));
}

bool gmSpreadSheetIsEntireColumn(const TRect& AArea)
{
    // Accepts both the last row and the larger "all items" marker.
    return AArea.Top == 0 && AArea.Bottom >= gmSpreadSheetMaxRowIndex;
}

bool gmSpreadSheetIsEntireRow(const TRect& AArea)
{
    return AArea.Left == 0 && AArea.Right >= gmSpreadSheetMaxColumnIndex;
}
