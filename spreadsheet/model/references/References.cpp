#include "spreadsheet/model/references/References.h"

#include <algorithm>

namespace {

// Keeps a computed offset or index inside 32 bits without touching the value
// reserved for whole rows and columns.
qint32 Saturate(qint64 AValue)
{
    return qint32(std::clamp<qint64>(AValue, TgmSpreadSheetReference::InvalidOffset,
                                      TgmSpreadSheetReference::AllItemsOffset - 1));
}

} // namespace

TgmSpreadSheetReference TgmSpreadSheetReference::Create(qint32 AIndex, bool AIsAbsolute)
{
    TgmSpreadSheetReference r;
    r.SetOffset(AIndex);
    r.SetIsAbsolute(AIsAbsolute);
    return r;
}

TgmSpreadSheetReference TgmSpreadSheetReference::Create(qint32 AIndex, qint32 AOrigin, qint32 AMaxIndex)
{
    TgmSpreadSheetReference r;
    const qint64 offset = AOrigin < 0 ? qint64(AIndex) : qint64(AIndex) - AOrigin;
    r.SetOffset(AOrigin < 0 ? AIndex : Saturate(offset));
    r.SetIsAbsolute(AOrigin < 0);
    if (offset >= AMaxIndex)
        r.SetIsAllItems(true);
    return r;
}

void TgmSpreadSheetReference::AllItems()
{
    Reset();
    SetIsAllItems(true);
}

void TgmSpreadSheetReference::Invalid()
{
    Reset();
    SetOffset(InvalidOffset);
}

void TgmSpreadSheetReference::SetOffset(qint32 AValue)
{
    Value = (quint64(quint32(AValue)) << 32) | GetFlags();
    SetIsAllItems(AValue == AllItemsOffset);
}

qint32 TgmSpreadSheetReference::ActualValue(qint32 AOrigin) const
{
    if (IsError())
        return -1;
    if (IsAllItems())
        return AllItemsOffset;
    if (IsAbsolute())
        return GetOffset();
    return Saturate(qint64(AOrigin) + GetOffset());
}

void TgmSpreadSheetReference::SetActualValue(qint32 AOrigin, qint32 AValue)
{
    SetOffset(IsAbsolute() ? AValue : Saturate(qint64(AValue) - AOrigin));
    if (!IsError())
        SetIsError(ActualValue(AOrigin) < 0);
}

void TgmSpreadSheetReference::Move(qint32 ADelta)
{
    if (!IsAbsolute() && !IsError() && !IsAllItems())
        SetOffset(Saturate(qint64(GetOffset()) + ADelta));
}

namespace {

// The shift shared by both update routines: size and direction of the band,
// and where the formula's own cell goes.
struct TgmBandShift
{
    bool Deletion;
    qint64 Size;  // rows in a deleted band
    qint64 Delta; // how far the rows at and after AIndex1 move
    qint32 NewOrigin;
};

TgmBandShift MakeBandShift(qint32 AOrigin, qint32 AIndex1, qint32 AIndex2, qint32 ANewIndex1, bool AMoveOrigin)
{
    TgmBandShift s;
    s.Deletion = ANewIndex1 < 0;
    s.Size = qint64(AIndex2) - AIndex1 + 1;
    s.Delta = s.Deletion ? s.Size : qint64(ANewIndex1) - AIndex1;
    s.NewOrigin = AOrigin;
    if (AMoveOrigin && AOrigin >= AIndex1)
        s.NewOrigin = Saturate(s.Deletion ? AOrigin - s.Size : AOrigin + s.Delta);
    return s;
}

} // namespace

bool TgmSpreadSheetReference::UpdateReference(qint32 AOrigin, qint32 AIndex1, qint32 AIndex2, qint32 ANewIndex1,
                                              bool AMoveReference, bool AMoveOrigin)
{
    if (IsAllItems() || IsError() || AIndex1 == ANewIndex1)
        return false;
    const TgmBandShift shift = MakeBandShift(AOrigin, AIndex1, AIndex2, ANewIndex1, AMoveOrigin);
    const qint32 oldOffset = GetOffset();
    qint64 v = ActualValue(AOrigin);
    if (AMoveReference) {
        if (shift.Deletion) {
            if (v >= AIndex1 && v <= AIndex2)
                SetIsError(true);
            else if (v > AIndex2)
                v -= shift.Size;
        } else if (v >= AIndex1)
            v += shift.Delta;
    }
    SetActualValue(shift.NewOrigin, Saturate(v));
    return IsError() || GetOffset() != oldOffset;
}

bool TgmSpreadSheetReference::UpdateAreaReference(qint32 AOrigin, qint32 AIndex1, qint32 AIndex2, qint32 ANewIndex1,
                                                  TgmSpreadSheetReference& APoint2, bool AMoveReference,
                                                  bool AMoveOrigin)
{
    if (IsAllItems() || IsError() || APoint2.IsAllItems() || APoint2.IsError() || AIndex1 == ANewIndex1)
        return false;
    const TgmBandShift shift = MakeBandShift(AOrigin, AIndex1, AIndex2, ANewIndex1, AMoveOrigin);
    const qint32 oldStart = GetOffset();
    const qint32 oldEnd = APoint2.GetOffset();
    qint64 s = ActualValue(AOrigin);
    qint64 e = APoint2.ActualValue(AOrigin);
    // An end that lay in a deleted band now names another cell: the area
    // lost cells, which undo must give back even when the offsets read
    // the same from the formula's new place.
    bool clipped = false;
    if (AMoveReference) {
        if (shift.Deletion) {
            if (s >= AIndex1 && e <= AIndex2)
                SetIsError(true);
            clipped = (s >= AIndex1 && s <= AIndex2) || (e >= AIndex1 && e <= AIndex2);
            // The area keeps what lies outside the band.
            if (s > AIndex2)
                s -= shift.Size;
            else if (s >= AIndex1)
                s = AIndex1;
            if (e > AIndex2)
                e -= shift.Size;
            else if (e >= AIndex1)
                e = qint64(AIndex1) - 1;
        } else {
            if (s >= AIndex1)
                s += shift.Delta;
            if (e >= AIndex1)
                e += shift.Delta;
        }
    }
    SetActualValue(shift.NewOrigin, Saturate(s));
    APoint2.SetActualValue(shift.NewOrigin, Saturate(e));
    // An area is valid only as a whole: both ends share one invalid flag.
    // The ends are compared where the formula now stands: a relative end
    // read from the old place would cross an absolute one that did not move.
    const bool invalid = IsError() || APoint2.IsError() ||
                         APoint2.ActualValue(shift.NewOrigin) < ActualValue(shift.NewOrigin);
    SetIsError(invalid);
    APoint2.SetIsError(invalid);
    return invalid || clipped || GetOffset() != oldStart || APoint2.GetOffset() != oldEnd;
}
