#pragma once
// What the table lookups of a formula (VLOOKUP, HLOOKUP) read of their
// tables, so that a change in a table's result columns recalculates only the
// lookups that found that row, not every formula reading the table.
//
// A table lookup reads its table's key column (the first; the first row for
// HLOOKUP) and, besides it, only the line it found. The dependency index
// files the whole table for the formula, so a change anywhere in a table of
// 100,000 rows reaches all its 100,000 lookups. Here each lookup tells, while
// its formula evaluates, which table it read and which line it found; when
// the evaluation ends, the formula's record says "reads the table's other
// columns only on line N", provided that every reference of the formula
// touching those columns is the table of one of the lookups that told.
// MarkDependentsDirty then passes over such a formula for a change in the
// table's other columns off line N.
//
// A formula has no record (and is dirtied as the index says) until an
// evaluation gives it one, after its references changed, when its lookups
// found more than one line or read more than one table, when an evaluation
// reached none of them, and for array formulas and formulas showing a value
// their document kept. Records are in an open-addressed table: a column of
// lookups costs 20 bytes or so per formula.

#include "platform/Geometry.h"

#include <QtGlobal>
#include <map>
#include <tuple>
#include <vector>

class TgmSpreadSheetCustomFormula;
class TgmSpreadSheetCustomView;

class TgmSpreadSheetLookupReads
{
public:
    TgmSpreadSheetLookupReads() = default;
    ~TgmSpreadSheetLookupReads();
    TgmSpreadSheetLookupReads(const TgmSpreadSheetLookupReads&) = delete;
    TgmSpreadSheetLookupReads& operator=(const TgmSpreadSheetLookupReads&) = delete;

    // While AFormula evaluates, the lookup whose table argument is the
    // reference token ASite read ATable of AView: its keys and, besides
    // them, at most line ALine of the table (a row of it when AVertical,
    // else a column; -1 for none).
    void Read(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetCustomView* AView, const TRect& ATable,
              bool AVertical, const void* ASite, int ALine);
    // AFormula's outermost evaluation ended: what its lookups told stands
    // for its result. AKeepsRecord false drops its record instead.
    void Evaluated(TgmSpreadSheetCustomFormula* AFormula, bool AKeepsRecord);
    // AFormula's references changed, or it is leaving.
    void Forget(const TgmSpreadSheetCustomFormula* AFormula);
    // A recalculation ended: evaluations left unfinished tell nothing.
    void EndPass();
    // True when a change of the cells of AArea on AView cannot change
    // AFormula's result: it reads them only through lookups that found a
    // line outside AArea, in a table whose keys lie outside AArea.
    bool Unaffected(const TgmSpreadSheetCustomFormula* AFormula, const TgmSpreadSheetCustomView* AView,
                    const TRect& AArea) const;
    bool IsEmpty() const { return FCount == 0 && FPending.empty(); }

private:
    // A table as read by a formula: with the number of its lookups that
    // told, so that a formula found to read it through lookups alone is
    // not asked again while its lookups tell the same.
    struct TTable
    {
        TgmSpreadSheetCustomView* View;
        TRect Area;
        bool Vertical;
        int Sites;
    };
    // Packed to 12 bytes: a column of lookups keeps one per formula. The
    // formula's address takes 48 bits (a formula above them has no record).
#pragma pack(push, 4)
    struct TRecord
    {
        quint32 AddressLow; // 0 with AddressHigh: a free slot
        quint16 AddressHigh;
        quint16 Table;
        qint32 Line; // absolute row (column) found, -1 for none
        const TgmSpreadSheetCustomFormula* Formula() const
        {
            return reinterpret_cast<const TgmSpreadSheetCustomFormula*>(quintptr(AddressHigh) << 32 | AddressLow);
        }
        bool IsFree() const { return AddressLow == 0 && AddressHigh == 0; }
    };
#pragma pack(pop)
    static_assert(sizeof(TRecord) == 12);
    // The reads told by one evaluation still running.
    struct TPending
    {
        TgmSpreadSheetCustomFormula* Formula;
        qint32 Table; // with no sites
        qint32 Line;
        // Another table or another line was read too.
        bool Mixed;
        // The distinct lookups that told (up to MaxSites).
        int SiteCount;
        static constexpr int MaxSites = 4;
        const void* Sites[MaxSites];
    };
    // -1 when there are too many tables.
    qint32 TableNumber(TgmSpreadSheetCustomView* AView, const TRect& AArea, bool AVertical, int ASites);
    // The columns (rows) of the table besides its keys: empty for a table of
    // one column (row).
    static TRect ResultPart(const TTable& ATable);
    // Whether the lookups that told are the only references of AFormula
    // touching the table's result part.
    bool OnlyLookupsRead(TgmSpreadSheetCustomFormula* AFormula, const TPending& APending) const;
    void Store(const TgmSpreadSheetCustomFormula* AFormula, qint32 ATable, qint32 ALine);
    void Erase(const TgmSpreadSheetCustomFormula* AFormula);
    size_t SlotOf(const TgmSpreadSheetCustomFormula* AFormula) const;
    size_t Find(const TgmSpreadSheetCustomFormula* AFormula) const;
    void Rehash(size_t ASize);

    std::vector<TRecord> FSlots;
    size_t FCount = 0;
    std::vector<TPending> FPending;
    std::vector<TTable> FTables;
    std::map<std::tuple<const TgmSpreadSheetCustomView*, int, int, int, int, bool, int>, qint32> FTableNumbers;
    qint32 FLastTable = -1;
};
