/*
 * Keeps an ordered vector of cell areas and calls a handler after changes. Mutators edit the
 * vector first and then go through Changed(), so the handler sees the finished list. Areas read
 * from text pass a range check before they are stored, while Add, Insert and Assign store what
 * they are given without that check.
 */
#include "spreadsheet/model/references/AreaList.h"

#include "platform/Exception.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ReferenceText.h"

#include <QStringList>
#include <algorithm>

namespace {

// One edge pair of a parsed area: the start inside the sheet, the end after
// it and either inside the sheet or the whole-row-or-column marker.
bool IsValidSpan(int AStart, int AEnd, int ALimit)
{
    return AStart >= 0 && AStart <= ALimit && AEnd >= AStart && (AEnd <= ALimit || AEnd == gmSpreadSheetAllItemsIndex);
}

} // namespace

const TRect& TgmSpreadSheetAreaList::Item(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FItems[AIndex];
}

int TgmSpreadSheetAreaList::Add(const TRect& AArea)
{
    FItems.push_back(AArea);
    Changed();
    return Count() - 1;
}

void TgmSpreadSheetAreaList::Insert(int AIndex, const TRect& AArea)
{
    // The bound is one more than the count so that an index equal to Count() is allowed, which
    // appends.
    uiCheckIndex(AIndex, Count() + 1);
    FItems.insert(FItems.begin() + AIndex, AArea);
    Changed();
}

void TgmSpreadSheetAreaList::Delete(int AIndex)
{
    Extract(AIndex);
}

TRect TgmSpreadSheetAreaList::Extract(int AIndex)
{
    // Taken as a copy: Item() answers a reference into the vector, and the erase would leave it at
    // another area or past the end.
    const TRect area = Item(AIndex);
    FItems.erase(FItems.begin() + AIndex);
    Changed();
    return area;
}

void TgmSpreadSheetAreaList::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

void TgmSpreadSheetAreaList::Assign(const TgmSpreadSheetAreaList& AList)
{
    if (&AList == this)
        return;
    FItems = AList.FItems;
    Changed();
}

void TgmSpreadSheetAreaList::AssignFromString(const QString& S)
{
    const QStringList parts = S.split(u';');
    FItems.clear();
    FItems.reserve(parts.size());
    for (const QString& part : parts) {
        const TRect area = gmSpreadSheetParseAreaReference(part);
        // A part that does not parse arrives as -1 indexes and fails here, as do "A0" (row -1) and
        // the reversed "B2:A1" (left 1, right 0).
        if (IsValidSpan(area.Left, area.Right, gmSpreadSheetMaxColumnIndex) &&
            IsValidSpan(area.Top, area.Bottom, gmSpreadSheetMaxRowIndex))
            FItems.push_back(area);
    }
    Changed();
}

QString TgmSpreadSheetAreaList::ToString() const
{
    QString s;
    for (const TRect& area : FItems) {
        if (!s.isEmpty())
            s += u';';
        s += gmSpreadSheetAreaReferenceToString(area, false);
    }
    return s;
}

TRect TgmSpreadSheetAreaList::BoundingRect() const
{
    if (FItems.empty())
        return TRect();
    // Starts from a real area, since an all-zero rectangle is cell A1 and would pull the result to
    // the corner. A whole-column end wins the maximum: B2:C3 with A:A gives (0, 0, 2, 2147483647).
    TRect r = FItems.front();
    for (const TRect& area : FItems) {
        r.Left = std::min(r.Left, area.Left);
        r.Top = std::min(r.Top, area.Top);
        r.Right = std::max(r.Right, area.Right);
        r.Bottom = std::max(r.Bottom, area.Bottom);
    }
    return r;
}

TgmSpreadSheetAreaList TgmSpreadSheetAreaList::Clone() const
{
    TgmSpreadSheetAreaList list;
    list.FItems = FItems;
    return list;
}

bool TgmSpreadSheetAreaList::Contains(int ARow, int AColumn) const
{
    return std::any_of(FItems.begin(), FItems.end(),
                       [&](const TRect& area) { return gmSpreadSheetAreaContainsCell(area, ARow, AColumn); });
}

bool TgmSpreadSheetAreaList::Intersects(const TRect& AArea) const
{
    TRect common;
    return std::any_of(FItems.begin(), FItems.end(),
                       [&](const TRect& area) { return gmSpreadSheetIntersectAreas(area, AArea, common); });
}

void TgmSpreadSheetAreaList::Changed()
{
    // Calling an empty std::function would throw.
    if (OnChange)
        OnChange(*this);
}
