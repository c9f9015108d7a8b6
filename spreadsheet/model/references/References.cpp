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
    if (IsAllItems() || APoint2.IsAllItems() || AIndex1 == ANewIndex1)
        return false;
    // A corner pushed off the sheet by a copy or a sort stays #REF!, also
    // once the formula moves; the other still names its cells from wherever
    // the formula goes.
    const bool startGone = IsError() || ActualValue(AOrigin) < 0;
    const bool endGone = APoint2.IsError() || APoint2.ActualValue(AOrigin) < 0;
    if (startGone || endGone) {
        const bool moves = MakeBandShift(AOrigin, AIndex1, AIndex2, ANewIndex1, AMoveOrigin).NewOrigin != AOrigin;
        bool changed = false;
        for (TgmSpreadSheetReference* gone : {startGone ? this : nullptr, endGone ? &APoint2 : nullptr})
            if (gone && moves && !gone->IsError()) {
                gone->SetIsError(true);
                changed = true;
            }
        if (!startGone || !endGone)
            changed = (startGone ? APoint2 : *this)
                          .UpdateReference(AOrigin, AIndex1, AIndex2, ANewIndex1, AMoveReference, AMoveOrigin) ||
                      changed;
        return changed;
    }
    const TgmBandShift shift = MakeBandShift(AOrigin, AIndex1, AIndex2, ANewIndex1, AMoveOrigin);
    const qint32 oldStart = GetOffset();
    const qint32 oldEnd = APoint2.GetOffset();
    // An area may be typed with its corners the other way round (H2:$F8 is
    // F2:H8); the band acts on its low and high ends, and each end goes back
    // to the corner it came from so that the text keeps its order.
    const qint64 start = ActualValue(AOrigin);
    const qint64 end = APoint2.ActualValue(AOrigin);
    const bool reversed = end < start;
    qint64 low = std::min(start, end);
    qint64 high = std::max(start, end);
    // An end that lay in a deleted band now names another cell: the area
    // lost cells, which undo must give back even when the offsets read
    // the same from the formula's new place.
    bool clipped = false;
    bool deleted = false;
    if (AMoveReference) {
        if (shift.Deletion) {
            deleted = low >= AIndex1 && high <= AIndex2;
            clipped = (low >= AIndex1 && low <= AIndex2) || (high >= AIndex1 && high <= AIndex2);
            // The area keeps what lies outside the band.
            if (low > AIndex2)
                low -= shift.Size;
            else if (low >= AIndex1)
                low = AIndex1;
            if (high > AIndex2)
                high -= shift.Size;
            else if (high >= AIndex1)
                high = qint64(AIndex1) - 1;
        } else {
            if (low >= AIndex1)
                low += shift.Delta;
            if (high >= AIndex1)
                high += shift.Delta;
        }
    }
    SetActualValue(shift.NewOrigin, Saturate(reversed ? high : low));
    APoint2.SetActualValue(shift.NewOrigin, Saturate(reversed ? low : high));
    // An area is valid only as a whole: both ends share one invalid flag.
    const bool invalid = deleted || IsError() || APoint2.IsError();
    SetIsError(invalid);
    APoint2.SetIsError(invalid);
    return invalid || clipped || GetOffset() != oldStart || APoint2.GetOffset() != oldEnd;
}
