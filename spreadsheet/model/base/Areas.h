#pragma once
// Cell areas: rectangles of 0-based cell indexes with inclusive right and
// bottom edges (TRect, Left/Top/Right/Bottom = first column/first row/last
// column/last row), and the sheet limits they are checked against.
//
// A whole column or row is an area whose far edge is the "all items" marker
// 2147483647 (that is how a parsed "B:D" or "3:5" comes back). Such an area is
// a description, not a range to walk: code that visits cells one by one must
// first pass the area through gmSpreadSheetValidateArea, which clamps it to
// the sheet. Cell counts of an area are 64-bit for the same reason.

#include "platform/Geometry.h"

#include <QtGlobal>

constexpr int gmSpreadSheetMaxRowIndex = 1048575;
constexpr int gmSpreadSheetMaxColumnIndex = 16383;
// Index of a whole row or column part: the coordinate is not given.
constexpr int gmSpreadSheetAllItemsIndex = 2147483647;

// The area (-1, -1, -1, -1) that the parse functions answer for no area.
constexpr TRect gmSpreadSheetInvalidArea() { return TRect(-1, -1, -1, -1); }

// Number of columns and rows of an inclusive area (0 when the edges are
// reversed); 64-bit, so that whole columns and rows do not overflow.
constexpr qint64 gmSpreadSheetAreaColumnCount(const TRect& AArea)
{
    return AArea.Right < AArea.Left ? 0 : qint64(AArea.Right) - AArea.Left + 1;
}
constexpr qint64 gmSpreadSheetAreaRowCount(const TRect& AArea)
{
    return AArea.Bottom < AArea.Top ? 0 : qint64(AArea.Bottom) - AArea.Top + 1;
}

// An area with its edges in order that lies within the sheet.
constexpr bool gmSpreadSheetIsAreaInSheet(const TRect& AArea)
{
    return AArea.Left >= 0 && AArea.Top >= 0 && AArea.Left <= AArea.Right && AArea.Top <= AArea.Bottom &&
           AArea.Right <= gmSpreadSheetMaxColumnIndex && AArea.Bottom <= gmSpreadSheetMaxRowIndex;
}

// The areas share a cell (edges in order, inclusive).
constexpr bool gmSpreadSheetAreasIntersect(const TRect& A, const TRect& B)
{
    return A.Left <= B.Right && B.Left <= A.Right && A.Top <= B.Bottom && B.Top <= A.Bottom;
}
// Every cell of AInner lies in AOuter.
constexpr bool gmSpreadSheetAreaInside(const TRect& AInner, const TRect& AOuter)
{
    return AInner.Left >= AOuter.Left && AInner.Top >= AOuter.Top && AInner.Right <= AOuter.Right &&
           AInner.Bottom <= AOuter.Bottom;
}

bool gmSpreadSheetAreaContainsCell(const TRect& AArea, int ARow, int AColumn);
// True and the common part when the areas overlap; false and (0, 0, 0, 0)
// otherwise.
bool gmSpreadSheetIntersectAreas(const TRect& AArea1, const TRect& AArea2, TRect& AResult);
// The area with its edges put in order and clamped to the sheet.
TRect gmSpreadSheetValidateArea(const TRect& AArea);
bool gmSpreadSheetIsEntireColumn(const TRect& AArea);
bool gmSpreadSheetIsEntireRow(const TRect& AArea);
