#include "spreadsheet/formulas/FormulaDependencies.h"

#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/model/Areas.h"

#include <algorithm>

namespace {

constexpr int RowBlockShift = 10;   // 1,024 rows
constexpr int ColumnBlockShift = 6; // 64 columns
// An area covering more blocks than a whole column does is kept apart.
constexpr qint64 MaxBlocksPerArea = (gmSpreadSheetMaxRowIndex >> RowBlockShift) + 1;

quint64 MixView(const TgmSpreadSheetCustomView* AView)
{
    return quint64(reinterpret_cast<quintptr>(AView)) * 0x9E3779B97F4A7C15ull;
}

} // namespace

qint32 TgmSpreadSheetFormulaDependencies::THeads::Find(quint64 AKey) const
{
    if (FSlots.empty())
        return -1;
    for (size_t slot = SlotOf(AKey);; slot = (slot + 1) & (FSlots.size() - 1)) {
        if (FSlots[slot].Key == AKey)
            return FSlots[slot].Head;
        if (FSlots[slot].Key == 0)
            return -1;
    }
}

qint32& TgmSpreadSheetFormulaDependencies::THeads::Get(quint64 AKey)
{
    if ((FCount + 1) * 2 > FSlots.size())
        Grow();
    size_t slot = SlotOf(AKey);
    while (FSlots[slot].Key != 0 && FSlots[slot].Key != AKey)
        slot = (slot + 1) & (FSlots.size() - 1);
    if (FSlots[slot].Key == 0) {
        FSlots[slot].Key = AKey;
        FSlots[slot].Head = -1;
        ++FCount;
    }
    return FSlots[slot].Head;
}

void TgmSpreadSheetFormulaDependencies::THeads::Erase(quint64 AKey)
{
    if (FSlots.empty())
        return;
    const size_t mask = FSlots.size() - 1;
    size_t slot = SlotOf(AKey);
    while (FSlots[slot].Key != AKey) {
        if (FSlots[slot].Key == 0)
            return;
        slot = (slot + 1) & mask;
    }
    // Backward-shift deletion keeps every probe run unbroken.
    size_t hole = slot;
    for (size_t next = (hole + 1) & mask; FSlots[next].Key != 0; next = (next + 1) & mask) {
        const size_t home = SlotOf(FSlots[next].Key);
        const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (movable) {
            FSlots[hole] = FSlots[next];
            hole = next;
        }
    }
    FSlots[hole] = TSlot();
    --FCount;
}

void TgmSpreadSheetFormulaDependencies::THeads::Clear()
{
    FSlots.clear();
    FCount = 0;
}

void TgmSpreadSheetFormulaDependencies::THeads::Grow()
{
    Rehash(FSlots.empty() ? 1024 : FSlots.size() * 2);
}

void TgmSpreadSheetFormulaDependencies::THeads::Reserve(size_t AKeys)
{
    size_t size = std::max<size_t>(FSlots.size(), 1024);
    while ((FCount + AKeys + 1) * 2 > size)
        size *= 2;
    if (size != FSlots.size())
        Rehash(size);
}

void TgmSpreadSheetFormulaDependencies::THeads::Rehash(size_t ASlotCount)
{
    std::vector<TSlot> old;
    old.swap(FSlots);
    FSlots.assign(ASlotCount, TSlot());
    FCount = 0;
    for (const TSlot& slot : old)
        if (slot.Key != 0)
            Get(slot.Key) = slot.Head;
}

quint64 TgmSpreadSheetFormulaDependencies::CellKey(const TgmSpreadSheetCustomView* AView, int ARow, int AColumn)
{
    // The top bit keeps every key away from 0, which marks a free slot.
    return (MixView(AView) ^ ((quint64(quint32(ARow)) << 15) | quint64(quint32(AColumn))) << 1) | (1ull << 63);
}

quint64 TgmSpreadSheetFormulaDependencies::BlockKey(const TgmSpreadSheetCustomView* AView, int ARowBlock,
                                                    int AColumnBlock)
{
    return (MixView(AView) ^ (((quint64(quint32(ARowBlock)) << 15) | quint64(quint32(AColumnBlock))) << 1 | 1)) |
           (1ull << 63);
}

void TgmSpreadSheetFormulaDependencies::AddEntry(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetCustomView* AView,
                                                 const TRect& AArea, quint64 AKey, qint32& AFormulaHead)
{
    qint32 index;
    if (!FFreeEntries.empty()) {
        index = FFreeEntries.back();
        FFreeEntries.pop_back();
    } else {
        index = qint32(FEntries.size());
        FEntries.push_back({});
    }
    TEntry& entry = FEntries[size_t(index)];
    entry = {AFormula, AView, AArea, AKey, -1, -1, AFormulaHead};
    AFormulaHead = index;
    if (AKey == 0) {
        FWideAreas.push_back(index);
        return;
    }
    qint32& head = FHeads.Get(AKey);
    if (head >= 0) {
        entry.Next = head;
        FEntries[size_t(head)].Prev = index;
    }
    head = index;
}

void TgmSpreadSheetFormulaDependencies::AddArea(TgmSpreadSheetCustomFormula* AFormula,
                                                TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                qint32& AFormulaHead)
{
    const TRect area = gmSpreadSheetValidateArea(AArea);
    if (area.Left == area.Right && area.Top == area.Bottom) {
        AddEntry(AFormula, AView, area, CellKey(AView, area.Top, area.Left), AFormulaHead);
        return;
    }
    const int rowBlock1 = area.Top >> RowBlockShift;
    const int rowBlock2 = area.Bottom >> RowBlockShift;
    const int columnBlock1 = area.Left >> ColumnBlockShift;
    const int columnBlock2 = area.Right >> ColumnBlockShift;
    const qint64 blocks = qint64(rowBlock2 - rowBlock1 + 1) * (columnBlock2 - columnBlock1 + 1);
    if (blocks > MaxBlocksPerArea) {
        AddEntry(AFormula, AView, area, 0, AFormulaHead);
        return;
    }
    for (int rowBlock = rowBlock1; rowBlock <= rowBlock2; ++rowBlock)
        for (int columnBlock = columnBlock1; columnBlock <= columnBlock2; ++columnBlock)
            AddEntry(AFormula, AView, area, BlockKey(AView, rowBlock, columnBlock), AFormulaHead);
}

void TgmSpreadSheetFormulaDependencies::Register(TgmSpreadSheetCustomFormula* AFormula,
                                                 TgmSpreadSheetCustomView* AOwnView)
{
    qint32 head = AFormula->FDependencyHead;
    // A span of sheets gives its area once per sheet, one after another.
    const TgmSpreadSheetFormulaToken* lastToken = nullptr;
    const TgmSpreadSheetCustomView* lastView = nullptr;
    bool span = false;
    AFormula->EnumReferences(TgmSpreadSheetFormulaEnumReferenceTokensProc([&](const TRect& AArea,
                                                                             TgmSpreadSheetCustomView* AView,
                                                                             TgmSpreadSheetFormulaToken* AToken) {
                                 span = span || (AToken == lastToken && AView != lastView);
                                 lastToken = AToken;
                                 lastView = AView;
                                 AddArea(AFormula, AView ? AView : AOwnView, AArea, head);
                             }),
                             true);
    AFormula->FDependencyHead = head;
    AFormula->FReadsSheetSpan = span;
}

void TgmSpreadSheetFormulaDependencies::Unregister(TgmSpreadSheetCustomFormula* AFormula)
{
    qint32 index = AFormula->FDependencyHead;
    while (index >= 0) {
        TEntry& entry = FEntries[size_t(index)];
        const qint32 nextOfFormula = entry.NextOfFormula;
        if (entry.Key == 0) {
            std::erase(FWideAreas, index);
        } else {
            if (entry.Prev >= 0)
                FEntries[size_t(entry.Prev)].Next = entry.Next;
            if (entry.Next >= 0)
                FEntries[size_t(entry.Next)].Prev = entry.Prev;
            if (entry.Prev < 0) {
                if (entry.Next >= 0)
                    FHeads.Get(entry.Key) = entry.Next;
                else
                    FHeads.Erase(entry.Key);
            }
        }
        entry.Formula = nullptr;
        FFreeEntries.push_back(index);
        index = nextOfFormula;
    }
    AFormula->FDependencyHead = -1;
    AFormula->FReadsSheetSpan = false;
}

bool TgmSpreadSheetFormulaDependencies::IsRegistered(const TgmSpreadSheetCustomFormula* AFormula) const
{
    return AFormula->FDependencyHead >= 0;
}

void TgmSpreadSheetFormulaDependencies::ForEachInList(quint64 AKey, TgmSpreadSheetCustomView* AView,
                                                      const TRect& AArea,
                                                      const std::function<void(TgmSpreadSheetCustomFormula*)>& AProc) const
{
    TRect common;
    for (qint32 index = FHeads.Find(AKey); index >= 0;) {
        const TEntry& entry = FEntries[size_t(index)];
        const qint32 next = entry.Next;
        if (entry.View == AView && gmSpreadSheetIntersectAreas(entry.Area, AArea, common))
            AProc(entry.Formula);
        index = next;
    }
}

void TgmSpreadSheetFormulaDependencies::ForEachDependent(
    TgmSpreadSheetCustomView* AView, const TRect& AArea,
    const std::function<void(TgmSpreadSheetCustomFormula*)>& AProc) const
{
    const TRect area = gmSpreadSheetValidateArea(AArea);
    const qint64 cells = gmSpreadSheetAreaRowCount(area) * gmSpreadSheetAreaColumnCount(area);
    // Single-cell entries: cell by cell for small areas; a large changed area
    // (an array formula's) is rare and still bounded by its own size.
    if (cells <= 4096) {
        for (int row = area.Top; row <= area.Bottom; ++row)
            for (int column = area.Left; column <= area.Right; ++column)
                ForEachInList(CellKey(AView, row, column), AView, area, AProc);
    } else {
        for (const TEntry& entry : FEntries) {
            TRect common;
            if (entry.Formula && entry.Key != 0 && entry.View == AView && entry.Area.Left == entry.Area.Right &&
                entry.Area.Top == entry.Area.Bottom && gmSpreadSheetIntersectAreas(entry.Area, area, common))
                AProc(entry.Formula);
        }
    }
    for (int rowBlock = area.Top >> RowBlockShift; rowBlock <= area.Bottom >> RowBlockShift; ++rowBlock)
        for (int columnBlock = area.Left >> ColumnBlockShift; columnBlock <= area.Right >> ColumnBlockShift;
             ++columnBlock)
            ForEachInList(BlockKey(AView, rowBlock, columnBlock), AView, area, AProc);
    TRect common;
    for (qint32 index : FWideAreas) {
        const TEntry& entry = FEntries[size_t(index)];
        if (entry.View == AView && gmSpreadSheetIntersectAreas(entry.Area, area, common))
            AProc(entry.Formula);
    }
}

void TgmSpreadSheetFormulaDependencies::Clear()
{
    for (TEntry& entry : FEntries)
        if (entry.Formula)
            entry.Formula->FDependencyHead = -1;
    FEntries.clear();
    FFreeEntries.clear();
    FHeads.Clear();
    FWideAreas.clear();
}

void TgmSpreadSheetFormulaDependencies::Reserve(qint64 AEntries)
{
    if (AEntries <= 0)
        return;
    FEntries.reserve(FEntries.size() + size_t(AEntries));
    // Neighbouring formulas mostly share the cells they read.
    FHeads.Reserve(size_t(AEntries / 2));
}
