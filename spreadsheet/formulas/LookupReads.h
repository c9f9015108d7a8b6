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
// touching the table is the table of one of the lookups that told.
// MarkDependentsDirty then passes over such a formula for a change in the
// table's other columns off line N. An exact lookup finds the first key
// that matches: a change of a key after line N leaves it alone too, and so
// does one before it to a value that cannot match. Whether it can is told,
// without reading the key on line N, by the kind of value the lookup looked
// for (a text matches only texts and blanks, anything else never a text),
// and for a number, a Boolean or a blank by the index of the key column
// (TgmSpreadSheetKeyIndex): where the keys the new one matches first stand
// is where every lookup it can change found its line. Without an index the
// key on line N is read. A lookup that found no line is told by the kind
// alone.
//
// A formula has no record (and is dirtied as the index says) until an
// evaluation gives it one, after its references changed, when its lookups
// found more than one line or read more than one table, when an evaluation
// reached none of them, and for array formulas and formulas showing a value
// their document kept. Records are in an open-addressed table: a column of
// lookups costs 20 bytes or so per formula.

#include "platform/Geometry.h"
#include "platform/Variant.h"

#include <QtGlobal>
#include <map>
#include <tuple>
#include <vector>

class IgmSpreadSheetViewData;
class TgmSpreadSheetCustomFormula;
class TgmSpreadSheetCustomView;

// An index of a vertical table's key column kept from one recalculation to
// the next: where exact lookups find their keys.
class TgmSpreadSheetKeyIndex
{
public:
    static constexpr int MaxLines = 3;
    virtual ~TgmSpreadSheetKeyIndex() = default;
    // The lines (absolute rows) on which an exact lookup looking for a value
    // that the key AItem (a number, a Boolean or a blank, as a cell gives
    // it) matches finds its key, as the column stands: at most MaxLines,
    // the count in ACount. False when the index cannot tell.
    virtual bool FirstLinesMatching(const TuiVariant& AItem, int (&ALines)[MaxLines], int& ACount) const = 0;
};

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
    // else a column; -1 for none). AExact: the first matching key was
    // searched for; AText: the value looked for was a text.
    void Read(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetCustomView* AView, const TRect& ATable,
              bool AVertical, bool AExact, bool AText, const void* ASite, int ALine);
    // AFormula's outermost evaluation ended: what its lookups told stands
    // for its result. AKeepsRecord false drops its record instead.
    void Evaluated(TgmSpreadSheetCustomFormula* AFormula, bool AKeepsRecord);
    // AFormula's references changed, or it is leaving.
    void Forget(const TgmSpreadSheetCustomFormula* AFormula);
    // A recalculation ended: evaluations left unfinished tell nothing.
    void EndPass();
    // A change of the cells of Area on View, whose cells Data gives (nil:
    // they are not to be read), asked about for each formula reading them.
    struct TChange
    {
        TChange(TgmSpreadSheetCustomView* AView, const TRect& AArea, IgmSpreadSheetViewData* AData)
            : View(AView), Area(AArea), Data(AData)
        {
        }
        TgmSpreadSheetCustomView* View;
        TRect Area;
        IgmSpreadSheetViewData* Data;
        // The new value of a single changed cell, read on first need.
        mutable int KeyRead = 0; // 0 not yet read, else a TKeyRead
        mutable TuiVariant Key;
        // Where the keys the new one matches stood before it changed, in
        // the indexes of key columns holding the cell.
        struct TKeyLines
        {
            TRect Column;
            int Lines[TgmSpreadSheetKeyIndex::MaxLines];
            int Count;
        };
        static constexpr int MaxKeyLines = 4;
        TKeyLines KeyLines[MaxKeyLines];
        int KeyLineCount = 0;
    };
    // Before a single cell of AIndex's key column AColumn changes for
    // AChange: what the index tells of the new key, for Unaffected.
    void TakeKeyLines(TChange& AChange, const TRect& AColumn, const TgmSpreadSheetKeyIndex& AIndex) const;
    // True when AChange cannot change AFormula's result: the formula reads
    // the changed cells only through lookups that found a line outside
    // them, in a table whose keys lie outside them, or whose changed key
    // cannot change what an exact lookup finds.
    bool Unaffected(const TgmSpreadSheetCustomFormula* AFormula, const TChange& AChange) const;
    bool IsEmpty() const { return FCount == 0 && FPending.empty(); }

private:
    // A table as read by a formula: with the number of its lookups that
    // told, so that a formula found to read it through lookups alone is
    // not asked again while its lookups tell the same.
    // What the lookups of a formula looked for: texts, other values, or
    // both.
    enum TKeyKind : quint8 { kkMixed, kkOther, kkText };
    struct TTable
    {
        TgmSpreadSheetCustomView* View;
        TRect Area;
        bool Vertical;
        bool Exact;
        TKeyKind KeyKind;
        int Sites;
    };
    // A new key read: a value, an error (matches nothing) or a formula
    // (whose value is not at hand).
    enum TKeyRead { krValue = 1, krError, krUnknown };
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
        TKeyKind KeyKind;
        // Another table or another line was read too.
        bool Mixed;
        // The distinct lookups that told (up to MaxSites).
        int SiteCount;
        static constexpr int MaxSites = 4;
        const void* Sites[MaxSites];
    };
    // -1 when there are too many tables.
    qint32 TableNumber(TgmSpreadSheetCustomView* AView, const TRect& AArea, bool AVertical, bool AExact,
                       TKeyKind AKeyKind, int ASites);
    // Whether AChange of the key at ALine (absolute row or column) can
    // change what an exact lookup that found line AFound (-1: none) finds.
    static bool KeyChangeMatters(const TTable& ATable, qint32 AFound, int ALine, const TChange& AChange);
    // AChange's new key, read on first need (a TKeyRead).
    static int ChangedKey(const TChange& AChange);
    // Whether the lookups that told are the only references of AFormula
    // touching the table.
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
    std::map<std::tuple<const TgmSpreadSheetCustomView*, int, int, int, int, bool, bool, TKeyKind, int>, qint32>
        FTableNumbers;
    qint32 FLastTable = -1;
};
