#pragma once
// TgmSpreadSheetAreaList: an ordered list of cell areas (selections,
// conditional-formatting ranges, print areas) with a change notification.
// Its text form is the areas in A1 style separated by ";" (A1:B2;C3), as
// stored in files.
//
// Areas may describe whole columns or rows with the far edge 2147483647; see
// Areas.h: clamp with gmSpreadSheetValidateArea before walking cells.

#include "platform/Geometry.h"

#include <QString>
#include <functional>
#include <vector>

class TgmSpreadSheetAreaList
{
public:
    using TChangeEvent = std::function<void(TgmSpreadSheetAreaList&)>;

    TgmSpreadSheetAreaList() = default;
    TgmSpreadSheetAreaList(const TgmSpreadSheetAreaList&) = delete;
    TgmSpreadSheetAreaList& operator=(const TgmSpreadSheetAreaList&) = delete;
    TgmSpreadSheetAreaList(TgmSpreadSheetAreaList&&) = default;
    TgmSpreadSheetAreaList& operator=(TgmSpreadSheetAreaList&&) = default;

    // Called with the list after every change (once per operation).
    TChangeEvent OnChange;

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    const TRect& Item(int AIndex) const;
    const TRect& operator[](int AIndex) const { return Item(AIndex); }
    std::vector<TRect>::const_iterator begin() const { return FItems.begin(); }
    std::vector<TRect>::const_iterator end() const { return FItems.end(); }

    int Add(const TRect& AArea);
    void Insert(int AIndex, const TRect& AArea);
    void Delete(int AIndex);
    // Removes and answers the area at AIndex.
    TRect Extract(int AIndex);
    void Clear();

    // Replaces the areas with AList's, in order.
    void Assign(const TgmSpreadSheetAreaList& AList);
    // Replaces the areas with those of a ";"-separated A1 text. Parts that
    // are no area inside the sheet (a typo, "1A", "ZZZ1") are skipped.
    void AssignFromString(const QString& S);
    // The areas in A1 style, relative, separated by ";"; "" when empty.
    QString ToString() const;

    // The union of all areas; (0, 0, 0, 0) for an empty list.
    TRect BoundingRect() const;
    // The same areas, without the notification.
    TgmSpreadSheetAreaList Clone() const;
    bool Contains(int ARow, int AColumn) const;
    bool Intersects(const TRect& AArea) const;
    // Same number of areas, equal one by one in the same order.
    bool Equals(const TgmSpreadSheetAreaList& AList) const { return FItems == AList.FItems; }
    bool operator==(const TgmSpreadSheetAreaList& AList) const { return Equals(AList); }

private:
    void Changed();

    std::vector<TRect> FItems;
};
