#pragma once
// TgmSpreadSheetReference: one row or one column coordinate of a formula
// reference, stored in 8 bytes: the low 32 bits hold the flags, the high 32
// bits the signed offset. An absolute reference's offset is the index itself;
// a relative one's is the distance from the origin (the row or column of the
// cell holding the formula). A whole row or column part leaves the coordinate
// open; an invalid one is shown as #REF!.
//
// Offsets are 32-bit; every sum of an origin and an offset is taken in 64 bits
// and saturated, so that a damaged or extreme reference never wraps around
// (2147483647 stays reserved for "whole row or column").

#include <QtGlobal>

struct TgmSpreadSheetReference
{
    static constexpr quint32 FlagAbsolute = 1u << 0;
    static constexpr quint32 FlagAllItems = 1u << 1;
    static constexpr quint32 FlagError = 1u << 2;
    static constexpr qint32 AllItemsOffset = 2147483647;
    static constexpr qint32 InvalidOffset = -2147483647 - 1;

    quint64 Value = 0;

    static constexpr TgmSpreadSheetReference Create(quint64 AValue)
    {
        TgmSpreadSheetReference r;
        r.Value = AValue;
        return r;
    }
    static TgmSpreadSheetReference Create(qint32 AIndex, bool AIsAbsolute);
    // Absolute when AOrigin is negative, else relative to AOrigin; a whole row
    // or column when the offset reaches AMaxIndex.
    static TgmSpreadSheetReference Create(qint32 AIndex, qint32 AOrigin, qint32 AMaxIndex);

    // Relative, same row or column.
    void Reset() { Value = 0; }
    // A whole row or column.
    void AllItems();
    // Offset set to the lowest 32-bit value (the error flag is left clear).
    void Invalid();

    qint32 GetOffset() const { return qint32(quint32(Value >> 32)); }
    // Sets the whole-row-or-column flag exactly when AValue is 2147483647.
    void SetOffset(qint32 AValue);
    quint32 GetFlags() const { return quint32(Value); }
    void SetFlags(quint32 AFlags) { Value = (Value & 0xFFFFFFFF00000000ull) | AFlags; }

    bool IsAbsolute() const { return GetFlags() & FlagAbsolute; }
    bool IsAllItems() const { return GetFlags() & FlagAllItems; }
    bool IsError() const { return GetFlags() & FlagError; }
    void SetIsAbsolute(bool AValue) { SetFlag(FlagAbsolute, AValue); }
    void SetIsAllItems(bool AValue) { SetFlag(FlagAllItems, AValue); }
    void SetIsError(bool AValue) { SetFlag(FlagError, AValue); }

    // -1 when invalid, 2147483647 for a whole row or column, otherwise the
    // index the reference points at from AOrigin.
    qint32 ActualValue(qint32 AOrigin) const;
    // Points the reference at AValue as seen from AOrigin; it becomes invalid
    // when the index is negative (and stays invalid when it was).
    void SetActualValue(qint32 AOrigin, qint32 AValue);
    // Shifts a relative, valid reference to one row or column; others do not change.
    void Move(qint32 ADelta);

    // Follows the rows (or columns) AIndex1..AIndex2 being deleted
    // (ANewIndex1 < 0) or the band from AIndex1 moving to ANewIndex1 (an
    // insertion moves the rows from AIndex1 down to ANewIndex1). AMoveOrigin:
    // the formula cell moves with the band as well. True when it changed.
    bool UpdateReference(qint32 AOrigin, qint32 AIndex1, qint32 AIndex2, qint32 ANewIndex1, bool AMoveReference,
                         bool AMoveOrigin);
    // The same for an area whose start is this record and whose end is
    // APoint2: deleting part of an area shrinks it, deleting all of it makes
    // both ends invalid.
    bool UpdateAreaReference(qint32 AOrigin, qint32 AIndex1, qint32 AIndex2, qint32 ANewIndex1,
                             TgmSpreadSheetReference& APoint2, bool AMoveReference, bool AMoveOrigin);

    bool operator==(const TgmSpreadSheetReference&) const = default;

private:
    void SetFlag(quint32 AFlag, bool AValue) { SetFlags(AValue ? GetFlags() | AFlag : GetFlags() & ~AFlag); }
};

static_assert(sizeof(TgmSpreadSheetReference) == 8);
