#pragma once
// The index from cells to the formulas that read them, so that a changed
// cell recalculates only its dependents.
//
// A reference to one cell is filed under that cell. A reference to an area is
// filed under every block of 1,024 rows by 64 columns it covers, with its
// rectangle, and checked against the changed cell when found; an area
// covering more blocks than a whole column does goes to a short list of wide
// areas that every lookup scans. Each formula keeps the chain of its own
// entries, so that unfiling it costs what it filed, not the index's size.

#include "platform/Geometry.h"

#include <QtGlobal>
#include <functional>
#include <vector>

class TgmSpreadSheetCustomFormula;
class TgmSpreadSheetCustomView;

class TgmSpreadSheetFormulaDependencies
{
public:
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
    struct TEntry
    {
        TgmSpreadSheetCustomFormula* Formula;
        TgmSpreadSheetCustomView* View;
        TRect Area;
        quint64 Key;
        qint32 Prev;
        qint32 Next;
        qint32 NextOfFormula;
    };
    static quint64 CellKey(const TgmSpreadSheetCustomView* AView, int ARow, int AColumn);
    static quint64 BlockKey(const TgmSpreadSheetCustomView* AView, int ARowBlock, int AColumnBlock);
    void AddEntry(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetCustomView* AView, const TRect& AArea,
                  quint64 AKey, qint32& AFormulaHead);
    void AddArea(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetCustomView* AView, const TRect& AArea,
                 qint32& AFormulaHead);
    void ForEachInList(quint64 AKey, TgmSpreadSheetCustomView* AView, const TRect& AArea,
                       const std::function<void(TgmSpreadSheetCustomFormula*)>& AProc) const;

    // Key -> first entry of its list: open addressing with linear probing,
    // so that a million formulas do not cost a million small allocations.
    class THeads
    {
    public:
        qint32 Find(quint64 AKey) const;
        // The head slot of AKey, created (holding -1) when missing.
        qint32& Get(quint64 AKey);
        void Erase(quint64 AKey);
        void Clear();
        void Reserve(size_t AKeys);

    private:
        struct TSlot
        {
            quint64 Key = 0; // 0: empty
            qint32 Head = -1;
        };
        void Grow();
        void Rehash(size_t ASlotCount);
        size_t SlotOf(quint64 AKey) const { return size_t((AKey * 0x9E3779B97F4A7C15ull) >> 20) & (FSlots.size() - 1); }
        std::vector<TSlot> FSlots;
        size_t FCount = 0;
    };

    std::vector<TEntry> FEntries;
    std::vector<qint32> FFreeEntries;
    THeads FHeads;
    // Areas too large for blocks: entries kept in their own list.
    std::vector<qint32> FWideAreas;
};
