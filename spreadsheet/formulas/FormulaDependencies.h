#pragma once
// The index from cells to the formulas that read them, so that a changed
// cell recalculates only its dependents.
//
// A reference to one cell is filed under that cell. A reference to an area is
// filed under every block of 1,024 rows by 64 columns it covers, and checked
// against the changed cell when found; an area covering more blocks than a
// whole column does goes to a short list of wide areas that every lookup
// scans. Each formula keeps the chain of its own entries, so that unfiling it
// costs what it filed, not the index's size.
//
// A document's formulas file millions of entries at once, so an entry is
// kept small: a cell entry holds its row and column, the entries of one area
// share one record of its rectangle, sheets are numbered, and the arrays
// live in huge pages where the system has them.

#include "platform/Geometry.h"
#include "platform/HugePageAllocator.h"

#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

class TgmSpreadSheetCustomFormula;
class TgmSpreadSheetCustomView;

class TgmSpreadSheetFormulaDependencies
{
public:
    TgmSpreadSheetFormulaDependencies() = default;
    TgmSpreadSheetFormulaDependencies(const TgmSpreadSheetFormulaDependencies&) = delete;
    TgmSpreadSheetFormulaDependencies& operator=(const TgmSpreadSheetFormulaDependencies&) = delete;

    // Files every reference of AFormula (its own sheet for references
    // without sheet).
    void Register(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetCustomView* AOwnView);
    void Unregister(TgmSpreadSheetCustomFormula* AFormula);
    bool IsRegistered(const TgmSpreadSheetCustomFormula* AFormula) const;
    // Calls AProc for each formula reading a cell of AArea on AView (a formula
    // may come more than once).
    void ForEachDependent(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                          const std::function<void(TgmSpreadSheetCustomFormula*)>& AProc) const;
    void Clear();
    // Room for AEntries more references, so that filing many formulas at
    // once neither regrows the entries nor rehashes the index.
    void Reserve(qint64 AEntries);
    qint64 EntryCount() const { return qint64(FEntries.size()) - qint64(FFreeEntries.size()); }

private:
    enum TKind : quint32
    {
        ekCell,
        ekBlock,
        ekWide
    };
    struct TEntry
    {
        TgmSpreadSheetCustomFormula* Formula; // nil: a free entry
        qint32 Prev;
        qint32 Next;
        qint32 NextOfFormula;
        quint32 ViewKind; // sheet number << 2 | TKind
        // A cell: its row and column. A block: row block << 8 | column
        // block, and the area's record. A wide area: its record.
        qint32 A;
        qint32 B;
        quint32 View() const { return ViewKind >> 2; }
        TKind Kind() const { return TKind(ViewKind & 3); }
    };
    struct TArea
    {
        TRect Area;
        qint32 Uses; // entries filed for it; 0: a free record
    };
    static quint64 CellKey(const TgmSpreadSheetCustomView* AView, int ARow, int AColumn);
    static quint64 BlockKey(const TgmSpreadSheetCustomView* AView, int ARowBlock, int AColumnBlock);
    quint64 KeyOf(const TEntry& AEntry) const;
    // The sheet's number, given on first use.
    quint32 ViewNumber(TgmSpreadSheetCustomView* AView);
    // -1 for a sheet nothing was filed for.
    qint64 FindViewNumber(const TgmSpreadSheetCustomView* AView) const;
    qint32 NewArea(const TRect& AArea, qint32 AUses);
    void AddEntry(TgmSpreadSheetCustomFormula* AFormula, quint32 AViewKind, qint32 AA, qint32 AB, quint64 AKey,
                  qint32& AFormulaHead);
    void AddArea(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetCustomView* AView, const TRect& AArea,
                 qint32& AFormulaHead);
    bool Reads(const TEntry& AEntry, const TRect& AArea) const;
    void ForEachInList(quint64 AKey, quint32 AView, const TRect& AArea,
                       const std::function<void(TgmSpreadSheetCustomFormula*)>& AProc) const;

    // Key -> first entry of its list: open addressing with linear probing,
    // so that a million formulas do not cost a million small allocations.
    class THeads
    {
    public:
        THeads() = default;
        THeads(const THeads&) = delete;
        THeads& operator=(const THeads&) = delete;
        ~THeads() { Clear(); }
        qint32 Find(quint64 AKey) const;
        // The head slot of AKey, created (holding -1) when missing.
        qint32& Get(quint64 AKey);
        void Erase(quint64 AKey);
        void Clear();
        void Reserve(size_t AKeys);

    private:
        // Packed to 12 bytes: the table holds a slot or more for every
        // cell a formula reads, and padding the key's alignment would add
        // a third to it.
#pragma pack(push, 4)
        struct TSlot
        {
            quint64 Key; // 0: empty (a zeroed table is an empty one)
            qint32 Head;
        };
#pragma pack(pop)
        static_assert(sizeof(TSlot) == 12);
        void Rehash(size_t ASlotCount);
        size_t SlotOf(quint64 AKey) const;
        size_t NextSlot(size_t ASlot) const { return ASlot + 1 == FSize ? 0 : ASlot + 1; }
        // Keeps probe runs short, for missing keys too: at most half the
        // slots are used.
        static size_t SlotsFor(size_t AKeys) { return std::max<size_t>(1024, AKeys * 2 + 1); }
        TSlot* FSlots = nullptr;
        size_t FSize = 0;
        size_t FBytes = 0;
        size_t FCount = 0;
    };

    std::vector<TEntry, TgmHugePageAllocator<TEntry>> FEntries;
    std::vector<qint32> FFreeEntries;
    std::vector<TArea> FAreas;
    std::vector<qint32> FFreeAreas;
    THeads FHeads;
    // Areas too large for blocks: entries kept in their own list.
    std::vector<qint32> FWideAreas;
    // Sheets by number, and the numbers of the sheets.
    std::vector<TgmSpreadSheetCustomView*> FViews;
    std::unordered_map<const TgmSpreadSheetCustomView*, quint32> FViewNumbers;
    TgmSpreadSheetCustomView* FLastView = nullptr;
    quint32 FLastViewNumber = 0;
};
