#include "spreadsheet/formulas/FormulaDependencies.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/FormulaProgram.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"

#include <algorithm>


namespace {

constexpr int RowBlockShift = 10;   // 1,024 rows
constexpr int ColumnBlockShift = 6; // 64 columns
constexpr int ColumnBlockBits = 8;  // 16,384 columns / 64
// Areas of a few rows (the windows of running totals and moving averages)
// are filed in blocks of 64 rows: a changed cell then meets the areas of
// 64 rows around it, not of 1,024, and taller areas would cost too many
// entries that way.
constexpr int FineRowBlockShift = 6;
constexpr int FineAreaMaxRows = 256;
// A fine block's key stands apart from every coarse one by this bit of its
// row block.
constexpr int FineKeyBit = 1 << 16;
static_assert((gmSpreadSheetMaxRowIndex >> RowBlockShift) < FineKeyBit);
static_assert((gmSpreadSheetMaxRowIndex >> FineRowBlockShift) < FineKeyBit);
// An area covering more blocks than a whole column does is kept apart.
constexpr qint64 MaxBlocksPerArea = (gmSpreadSheetMaxRowIndex >> RowBlockShift) + 1;
static_assert((gmSpreadSheetMaxColumnIndex >> ColumnBlockShift) < (1 << ColumnBlockBits));

// The indexes a coordinate reads for members anchored at AFirst..ALast:
// a relative one shifted by its offset, an absolute one its index, a whole
// row or column all of it.
struct TReadSpan
{
    qint64 First;
    qint64 Last;
};

TReadSpan ReadSpanOf(const TgmSpreadSheetReference& AReference, qint64 AFirst, qint64 ALast, int AMax)
{
    if (AReference.IsAllItems())
        return {0, AMax};
    if (AReference.IsAbsolute())
        return {AReference.GetOffset(), AReference.GetOffset()};
    return {AFirst + AReference.GetOffset(), ALast + AReference.GetOffset()};
}

TReadSpan UnionOfSpans(const TReadSpan& A1, const TReadSpan& A2)
{
    return {std::min(A1.First, A2.First), std::max(A1.Last, A2.Last)};
}

quint64 MixView(const TgmSpreadSheetCustomView* AView)
{
    return quint64(reinterpret_cast<quintptr>(AView)) * 0x9E3779B97F4A7C15ull;
}

} // namespace

TgmSpreadSheetFormulaDependencies::~TgmSpreadSheetFormulaDependencies()
{
    for (const TGroup& group : FGroups)
        if (group.Program)
            group.Program->Release();
}

// ---------------------------------------------------------------------------
// The heads

size_t TgmSpreadSheetFormulaDependencies::THeads::SlotOf(quint64 AKey) const
{
    // Eight neighbouring rows of a column (or row blocks of a column block)
    // differ only in these key bits: they get neighbouring slots, so that
    // filing or looking up a column of references goes along the table
    // instead of jumping for every cell.
    constexpr int GroupShift = 16;
    constexpr quint64 GroupMask = quint64(7) << GroupShift;
    // Any table size: the hash's high bits scaled to it.
    const size_t home = size_t((unsigned __int128)((AKey & ~GroupMask) * 0x9E3779B97F4A7C15ull) * FSize >> 64);
    const size_t slot = home + size_t((AKey & GroupMask) >> GroupShift);
    return slot >= FSize ? slot - FSize : slot;
}

qint32 TgmSpreadSheetFormulaDependencies::THeads::Find(quint64 AKey) const
{
    if (FCount == 0)
        return -1;
    for (size_t slot = SlotOf(AKey);; slot = NextSlot(slot)) {
        if (FSlots[slot].Key == AKey)
            return FSlots[slot].Head;
        if (FSlots[slot].Key == 0)
            return -1;
    }
}

qint32& TgmSpreadSheetFormulaDependencies::THeads::Get(quint64 AKey)
{
    if ((FCount + 1) * 2 > FSize)
        Rehash(std::max(SlotsFor(FCount + 1), FSize * 2));
    size_t slot = SlotOf(AKey);
    while (FSlots[slot].Key != 0 && FSlots[slot].Key != AKey)
        slot = NextSlot(slot);
    if (FSlots[slot].Key == 0) {
        FSlots[slot].Key = AKey;
        FSlots[slot].Head = -1;
        ++FCount;
    }
    return FSlots[slot].Head;
}

void TgmSpreadSheetFormulaDependencies::THeads::Erase(quint64 AKey)
{
    if (FCount == 0)
        return;
    size_t slot = SlotOf(AKey);
    while (FSlots[slot].Key != AKey) {
        if (FSlots[slot].Key == 0)
            return;
        slot = NextSlot(slot);
    }
    // Backward-shift deletion keeps every probe run unbroken.
    size_t hole = slot;
    for (size_t next = NextSlot(hole); FSlots[next].Key != 0; next = NextSlot(next)) {
        const size_t home = SlotOf(FSlots[next].Key);
        const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (movable) {
            FSlots[hole] = FSlots[next];
            hole = next;
        }
    }
    FSlots[hole] = TSlot{0, -1};
    --FCount;
}

void TgmSpreadSheetFormulaDependencies::THeads::Clear()
{
    gmFreeZeroedBlock(FSlots, FBytes);
    FSlots = nullptr;
    FSize = 0;
    FBytes = 0;
    FCount = 0;
}

void TgmSpreadSheetFormulaDependencies::THeads::Trim()
{
    const size_t size = SlotsFor(FCount);
    if (size * 4 <= FSize)
        Rehash(size);
}

void TgmSpreadSheetFormulaDependencies::THeads::Rehash(size_t ASlotCount)
{
    TSlot* old = FSlots;
    const size_t oldSize = FSize;
    const size_t oldBytes = FBytes;
    size_t bytes = ASlotCount * sizeof(TSlot);
    // Zeroed memory is an empty table: nothing to fill, and pages of a large
    // table are only touched as keys land in them.
    FSlots = static_cast<TSlot*>(gmAllocateZeroedBlock(bytes));
    FSize = ASlotCount;
    FBytes = bytes;
    FCount = 0;
    for (size_t i = 0; i < oldSize; ++i)
        if (old[i].Key != 0)
            Get(old[i].Key) = old[i].Head;
    gmFreeZeroedBlock(old, oldBytes);
}

// ---------------------------------------------------------------------------
// Keys, sheets and area records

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

quint64 TgmSpreadSheetFormulaDependencies::KeyOf(const TEntry& AEntry) const
{
    const TgmSpreadSheetCustomView* view = FViews[AEntry.View()];
    switch (AEntry.Kind()) {
    case ekCell:
        return CellKey(view, AEntry.A, AEntry.B);
    case ekBlock:
        return BlockKey(view, AEntry.A >> ColumnBlockBits, AEntry.A & ((1 << ColumnBlockBits) - 1));
    case ekFineBlock:
        return BlockKey(view, (AEntry.A >> ColumnBlockBits) | FineKeyBit, AEntry.A & ((1 << ColumnBlockBits) - 1));
    default:
        return 0;
    }
}

quint32 TgmSpreadSheetFormulaDependencies::ViewNumber(TgmSpreadSheetCustomView* AView)
{
    if (AView == FLastView && !FViews.empty())
        return FLastViewNumber;
    auto [it, added] = FViewNumbers.try_emplace(AView, quint32(FViews.size()));
    if (added)
        FViews.push_back(AView);
    FLastView = AView;
    FLastViewNumber = it->second;
    return it->second;
}

qint64 TgmSpreadSheetFormulaDependencies::FindViewNumber(const TgmSpreadSheetCustomView* AView) const
{
    if (AView == FLastView && !FViews.empty())
        return FLastViewNumber;
    const auto it = FViewNumbers.find(AView);
    return it == FViewNumbers.end() ? -1 : qint64(it->second);
}

qint32 TgmSpreadSheetFormulaDependencies::NewArea(const TRect& AArea, qint32 AUses)
{
    if (!FFreeAreas.empty()) {
        const qint32 index = FFreeAreas.back();
        FFreeAreas.pop_back();
        FAreas[size_t(index)] = {AArea, AUses};
        return index;
    }
    FAreas.push_back({AArea, AUses});
    return qint32(FAreas.size() - 1);
}

// ---------------------------------------------------------------------------
// Filing

void TgmSpreadSheetFormulaDependencies::AddEntry(TgmSpreadSheetCustomFormula* AFormula, quint32 AViewKind,
                                                 qint32 AA, qint32 AB, quint64 AKey, qint32& AFormulaHead)
{
    qint32 index;
    if (!FFreeEntries.empty()) {
        index = FFreeEntries.back();
        FFreeEntries.pop_back();
        FEntries[size_t(index)] = {AFormula, -1, -1, AFormulaHead, AViewKind, AA, AB};
    } else {
        index = qint32(FEntries.size());
        FEntries.push_back({AFormula, -1, -1, AFormulaHead, AViewKind, AA, AB});
    }
    AFormulaHead = index;
    ++FKindCounts[AViewKind & 3];
    if (AKey == 0) {
        FWideAreas.push_back(index);
        return;
    }
    qint32& head = FHeads.Get(AKey);
    if (head >= 0) {
        FEntries[size_t(index)].Next = head;
        FEntries[size_t(head)].Prev = index;
    }
    head = index;
}

void TgmSpreadSheetFormulaDependencies::AddArea(TgmSpreadSheetCustomFormula* AFormula,
                                                TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                qint32& AFormulaHead)
{
    const TRect area = gmSpreadSheetValidateArea(AArea);
    const quint32 view = ViewNumber(AView) << 2;
    if (area.Left == area.Right && area.Top == area.Bottom) {
        AddEntry(AFormula, view | ekCell, area.Top, area.Left, CellKey(AView, area.Top, area.Left), AFormulaHead);
        return;
    }
    const bool fine = area.Bottom - area.Top < FineAreaMaxRows;
    const int rowShift = fine ? FineRowBlockShift : RowBlockShift;
    const TKind kind = fine ? ekFineBlock : ekBlock;
    const int keyBit = fine ? FineKeyBit : 0;
    const int rowBlock1 = area.Top >> rowShift;
    const int rowBlock2 = area.Bottom >> rowShift;
    const int columnBlock1 = area.Left >> ColumnBlockShift;
    const int columnBlock2 = area.Right >> ColumnBlockShift;
    const qint64 blocks = qint64(rowBlock2 - rowBlock1 + 1) * (columnBlock2 - columnBlock1 + 1);
    if (blocks > MaxBlocksPerArea) {
        AddEntry(AFormula, view | ekWide, 0, NewArea(area, 1), 0, AFormulaHead);
        return;
    }
    const qint32 record = NewArea(area, qint32(blocks));
    for (int rowBlock = rowBlock1; rowBlock <= rowBlock2; ++rowBlock)
        for (int columnBlock = columnBlock1; columnBlock <= columnBlock2; ++columnBlock)
            AddEntry(AFormula, view | kind, (rowBlock << ColumnBlockBits) | columnBlock, record,
                     BlockKey(AView, rowBlock | keyBit, columnBlock), AFormulaHead);
}

void TgmSpreadSheetFormulaDependencies::Register(TgmSpreadSheetCustomFormula* AFormula,
                                                 TgmSpreadSheetCustomView* AOwnView)
{
    // The walk's state goes by one pointer, so that the procedure wrapping
    // it needs no allocation of its own for every formula.
    struct TState
    {
        TgmSpreadSheetFormulaDependencies* Index;
        TgmSpreadSheetCustomFormula* Formula;
        TgmSpreadSheetCustomView* OwnView;
        qint32 Head;
        // A span of sheets gives its area once per sheet, one after another.
        const TgmSpreadSheetFormulaToken* LastToken = nullptr;
        const TgmSpreadSheetCustomView* LastView = nullptr;
        bool Span = false;
    } state{this, AFormula, AOwnView, AFormula->FDependencyHead};
    if (state.Head == -1 && JoinGroup(AFormula, AOwnView))
        return;
    AFormula->EnumReferences(TgmSpreadSheetFormulaEnumReferenceTokensProc([s = &state](const TRect& AArea,
                                                                                       TgmSpreadSheetCustomView* AView,
                                                                                       TgmSpreadSheetFormulaToken* AToken) {
                                 s->Span = s->Span || (AToken == s->LastToken && AView != s->LastView);
                                 s->LastToken = AToken;
                                 s->LastView = AView;
                                 s->Index->AddArea(s->Formula, AView ? AView : s->OwnView, AArea, s->Head);
                             }),
                             true);
    AFormula->FDependencyHead = state.Head;
    AFormula->FReadsSheetSpan = state.Span;
}

void TgmSpreadSheetFormulaDependencies::Unregister(TgmSpreadSheetCustomFormula* AFormula)
{
    if (AFormula->FDependencyHead <= -2)
        LeaveGroup(-2 - AFormula->FDependencyHead);
    else
        Unfile(AFormula->FDependencyHead);
    AFormula->FDependencyHead = -1;
    AFormula->FReadsSheetSpan = false;
}

void TgmSpreadSheetFormulaDependencies::Unfile(qint32 AHead)
{
    qint32 index = AHead;
    while (index >= 0) {
        TEntry& entry = FEntries[size_t(index)];
        const qint32 nextOfFormula = entry.NextOfFormula;
        if (entry.Kind() == ekWide) {
            std::erase(FWideAreas, index);
        } else {
            if (entry.Prev >= 0)
                FEntries[size_t(entry.Prev)].Next = entry.Next;
            if (entry.Next >= 0)
                FEntries[size_t(entry.Next)].Prev = entry.Prev;
            if (entry.Prev < 0) {
                if (entry.Next >= 0)
                    FHeads.Get(KeyOf(entry)) = entry.Next;
                else
                    FHeads.Erase(KeyOf(entry));
            }
        }
        if (entry.Kind() != ekCell && --FAreas[size_t(entry.B)].Uses == 0)
            FFreeAreas.push_back(entry.B);
        --FKindCounts[entry.Kind()];
        entry.Formula = nullptr;
        FFreeEntries.push_back(index);
        index = nextOfFormula;
    }
}

// ---------------------------------------------------------------------------
// Groups

bool TgmSpreadSheetFormulaDependencies::JoinGroup(TgmSpreadSheetCustomFormula* AFormula,
                                                  TgmSpreadSheetCustomView* AOwnView)
{
    // A member's place in its head is its row in the block.
    static_assert(MemberBits == RowBlockShift);
    const TgmSpreadSheetFormulaProgram* program = AFormula->FProgram;
    if (!program || !AFormula->HasOwnerCell() || AFormula->FIsArrayFormula || !AOwnView)
        return false;
    const qint32 column = AFormula->FAnchorColumn;
    const qint32 rowBlock = AFormula->FAnchorRow >> RowBlockShift;
    std::vector<TNameRead> names;
    quint64 namesKey = 0;
    if (program->ReadsNames()) {
        // A name reading a span of sheets gives one area per sheet: such a
        // member is filed on its own, which keeps the span's flag.
        bool span = false;
        const TgmSpreadSheetFormulaToken* lastToken = nullptr;
        const TgmSpreadSheetCustomView* lastView = nullptr;
        program->EnumNameReferences(*AFormula, [&](const TRect& AArea, TgmSpreadSheetCustomView* AView,
                                                   TgmSpreadSheetFormulaToken* AToken) {
            span = span || (AToken == lastToken && AView != lastView);
            lastToken = AToken;
            lastView = AView;
            names.push_back({AView ? AView : AOwnView, AArea});
        });
        if (span)
            return false;
        namesKey = 0xCBF29CE484222325ull;
        for (const TNameRead& read : names)
            for (const quint64 part : {quint64(reinterpret_cast<quintptr>(read.View)), quint64(quint32(read.Area.Left)),
                                       quint64(quint32(read.Area.Top)), quint64(quint32(read.Area.Right)),
                                       quint64(quint32(read.Area.Bottom))})
                namesKey = (namesKey ^ part) * 0x100000001B3ull;
        namesKey |= 1;
    }
    const TGroupKey key{program, AOwnView, column, rowBlock, namesKey};
    TGroupHint& hint = GroupHintOf(column);
    if (namesKey == 0 && hint.Index >= 0 && hint.Key == key) {
        JoinAsMember(AFormula, hint.Index);
        return true;
    }
    auto it = FGroupIndex.find(key);
    // Two ways of reading names under one key: the second files its own.
    if (it != FGroupIndex.end() && FGroups[size_t(it->second)].Names != names)
        return false;
    if (it == FGroupIndex.end()) {
        // Members are found through their sheet's cells. A group's view was
        // a sheet when the group was made, so a member joining one skips
        // the cast (a large load joins millions).
        const auto* sheet = dynamic_cast<const TgmSpreadSheetTableView*>(AOwnView);
        if (!sheet)
            return false;
        if (FFreeGroups.empty() && qint64(FGroups.size()) >= MaxGroups)
            return false;
        qint32 index;
        if (!FFreeGroups.empty()) {
            index = FFreeGroups.back();
            FFreeGroups.pop_back();
        } else {
            index = qint32(FGroups.size());
            FGroups.emplace_back();
        }
        program->AddReference();
        qint32 head = -1;
        // The cells that any member of the block may read: a relative
        // coordinate spans the block's rows (or the column) shifted by its
        // offset, an absolute one is its cell.
        const int top = rowBlock << RowBlockShift;
        const int bottom = top + (1 << RowBlockShift) - 1;
        program->ForEachRead([&](const TgmSpreadSheetFormulaProgram::TRead& ARead) {
            const TReadSpan rows = UnionOfSpans(ReadSpanOf(ARead.Row, top, bottom, gmSpreadSheetMaxRowIndex),
                                     ReadSpanOf(ARead.Row2, top, bottom, gmSpreadSheetMaxRowIndex));
            const TReadSpan columns = UnionOfSpans(ReadSpanOf(ARead.Column, column, column, gmSpreadSheetMaxColumnIndex),
                                        ReadSpanOf(ARead.Column2, column, column, gmSpreadSheetMaxColumnIndex));
            const qint64 first = std::max<qint64>(rows.First, 0);
            const qint64 last = std::min<qint64>(rows.Last, gmSpreadSheetMaxRowIndex);
            const qint64 left = std::max<qint64>(columns.First, 0);
            const qint64 right = std::min<qint64>(columns.Last, gmSpreadSheetMaxColumnIndex);
            if (first > last || left > right)
                return;
            AddArea(GroupTag(index), AOwnView, TRect(int(left), int(first), int(right), int(last)), head);
        });
        for (const TNameRead& read : names)
            AddArea(GroupTag(index, true), read.View, read.Area, head);
        TGroup& group = FGroups[size_t(index)];
        group.NamesKey = namesKey;
        group.Names = std::move(names);
        group.Program = program;
        group.View = AOwnView;
        group.Column = column;
        group.RowBlock = rowBlock;
        group.Count = 0;
        group.Head = head;
        group.Sheet = sheet;
        group.First = 1 << RowBlockShift;
        group.Last = -1;
        it = FGroupIndex.emplace(key, index).first;
    }
    if (namesKey == 0)
        hint = {key, it->second};
    JoinAsMember(AFormula, it->second);
    return true;
}

void TgmSpreadSheetFormulaDependencies::JoinAsMember(TgmSpreadSheetCustomFormula* AFormula, qint32 AIndex)
{
    TGroup& group = FGroups[size_t(AIndex)];
    const qint32 row = AFormula->FAnchorRow & ((1 << RowBlockShift) - 1);
    group.First = std::min(group.First, row);
    group.Last = std::max(group.Last, row);
    ++group.Count;
    AFormula->FDependencyHead = -2 - ((AIndex << MemberBits) | row);
    AFormula->FReadsSheetSpan = false;
}

void TgmSpreadSheetFormulaDependencies::LeaveGroup(qint32 AMember)
{
    const qint32 index = AMember >> MemberBits;
    TGroup& group = FGroups[size_t(index)];
    if (--group.Count > 0)
        return;
    Unfile(group.Head);
    FGroupIndex.erase(TGroupKey{group.Program, group.View, group.Column, group.RowBlock, group.NamesKey});
    if (TGroupHint& hint = GroupHintOf(group.Column); hint.Index == index)
        hint = {};
    group.Names.clear();
    group.Program->Release();
    group.Program = nullptr;
    group.View = nullptr;
    group.Head = -1;
    group.Sheet = nullptr;
    FFreeGroups.push_back(index);
}

TgmSpreadSheetCustomFormula* TgmSpreadSheetFormulaDependencies::MemberAt(const TGroup& AGroup, qint32 AGroupIndex,
                                                                         qint32 ARow) const
{
    const TgmSpreadSheetCell* cell = AGroup.Sheet->GetCell(ARow, AGroup.Column);
    TgmSpreadSheetFormula* formula = cell ? cell->GetAsFormula() : nullptr;
    const qint32 member = (AGroupIndex << MemberBits) | (ARow & ((1 << RowBlockShift) - 1));
    return formula && formula->FDependencyHead == -2 - member ? formula : nullptr;
}

void TgmSpreadSheetFormulaDependencies::ReportGroup(
    const TEntry& AEntry, const TRect& AArea, const std::function<void(TgmSpreadSheetCustomFormula*)>& AProc) const
{
    const qint32 index = GroupOfTag(AEntry.Formula);
    const TGroup& group = FGroups[size_t(index)];
    // A sheet being freed takes its members with it: its cells are no longer
    // to be asked.
    if (group.Sheet->IsDestroying())
        return;
    const qint64 top = (qint64(group.RowBlock) << RowBlockShift) + group.First;
    const qint64 bottom = (qint64(group.RowBlock) << RowBlockShift) + group.Last;
    if (IsWholeGroupTag(AEntry.Formula)) {
        for (qint64 member = top; member <= bottom; ++member)
            if (TgmSpreadSheetCustomFormula* formula = MemberAt(group, index, qint32(member)))
                AProc(formula);
        return;
    }
    // Every read of the program: the rows whose member reads a changed cell
    // through it (a member may come more than once).
    group.Program->ForEachRead([&](const TgmSpreadSheetFormulaProgram::TRead& ARead) {
        const TReadSpan columns = UnionOfSpans(ReadSpanOf(ARead.Column, group.Column, group.Column, gmSpreadSheetMaxColumnIndex),
                                    ReadSpanOf(ARead.Column2, group.Column, group.Column, gmSpreadSheetMaxColumnIndex));
        if (columns.Last < AArea.Left || columns.First > AArea.Right)
            return;
        if (!ARead.IsArea) {
            const TgmSpreadSheetReference& row = ARead.Row;
            qint64 first = top;
            qint64 last = bottom;
            if (row.IsAbsolute()) {
                if (row.GetOffset() < AArea.Top || row.GetOffset() > AArea.Bottom)
                    return;
            } else {
                first = std::max(first, qint64(AArea.Top) - row.GetOffset());
                last = std::min(last, qint64(AArea.Bottom) - row.GetOffset());
            }
            for (qint64 member = first; member <= last; ++member)
                if (TgmSpreadSheetCustomFormula* formula = MemberAt(group, index, qint32(member)))
                    AProc(formula);
            return;
        }
        // An area: the rows of each member's own area, which need not move
        // with the member (a running total's first row stays).
        for (qint64 member = top; member <= bottom; ++member) {
            const TReadSpan rows = UnionOfSpans(ReadSpanOf(ARead.Row, member, member, gmSpreadSheetMaxRowIndex),
                                     ReadSpanOf(ARead.Row2, member, member, gmSpreadSheetMaxRowIndex));
            if (rows.Last >= AArea.Top && rows.First <= AArea.Bottom)
                if (TgmSpreadSheetCustomFormula* formula = MemberAt(group, index, qint32(member)))
                    AProc(formula);
        }
    });
}

bool TgmSpreadSheetFormulaDependencies::IsRegistered(const TgmSpreadSheetCustomFormula* AFormula) const
{
    return AFormula->FDependencyHead != -1;
}

// ---------------------------------------------------------------------------
// Lookups

bool TgmSpreadSheetFormulaDependencies::Reads(const TEntry& AEntry, const TRect& AArea) const
{
    if (AEntry.Kind() == ekCell)
        return AEntry.A >= AArea.Top && AEntry.A <= AArea.Bottom && AEntry.B >= AArea.Left && AEntry.B <= AArea.Right;
    // Asked for every entry of a block's list: a plain overlap test, without
    // building the common rectangle.
    const TRect& filed = FAreas[size_t(AEntry.B)].Area;
    return std::max(filed.Left, AArea.Left) <= std::min(filed.Right, AArea.Right) &&
           std::max(filed.Top, AArea.Top) <= std::min(filed.Bottom, AArea.Bottom);
}

void TgmSpreadSheetFormulaDependencies::ForEachInList(quint64 AKey, quint32 AView, const TRect& AArea,
                                                      const std::function<void(TgmSpreadSheetCustomFormula*)>& AProc) const
{
    for (qint32 index = FHeads.Find(AKey); index >= 0;) {
        const TEntry& entry = FEntries[size_t(index)];
        const qint32 next = entry.Next;
        if (entry.View() == AView && Reads(entry, AArea))
            Report(entry, AArea, AProc);
        index = next;
    }
}

void TgmSpreadSheetFormulaDependencies::ForEachDependent(
    TgmSpreadSheetCustomView* AView, const TRect& AArea,
    const std::function<void(TgmSpreadSheetCustomFormula*)>& AProc) const
{
    // Nothing was ever filed for a sheet without a number.
    const qint64 number = FindViewNumber(AView);
    if (number < 0)
        return;
    const quint32 view = quint32(number);
    const TRect area = gmSpreadSheetValidateArea(AArea);
    const qint64 cells = gmSpreadSheetAreaRowCount(area) * gmSpreadSheetAreaColumnCount(area);
    // Lists of a kind no entry has are not looked up (a sheet of plain
    // arithmetic files cells only, a column of copies blocks only).
    // Single-cell entries: cell by cell for small areas; a large changed area
    // (an array formula's) is rare and still bounded by its own size.
    if (FKindCounts[ekCell] > 0 && cells <= 4096) {
        for (int row = area.Top; row <= area.Bottom; ++row)
            for (int column = area.Left; column <= area.Right; ++column)
                ForEachInList(CellKey(AView, row, column), view, area, AProc);
    } else if (FKindCounts[ekCell] > 0) {
        for (const TEntry& entry : FEntries)
            if (entry.Formula && entry.Kind() == ekCell && entry.View() == view && Reads(entry, area))
                Report(entry, area, AProc);
    }
    const int columnBlock1 = area.Left >> ColumnBlockShift;
    const int columnBlock2 = area.Right >> ColumnBlockShift;
    if (FKindCounts[ekBlock] > 0)
        for (int rowBlock = area.Top >> RowBlockShift; rowBlock <= area.Bottom >> RowBlockShift; ++rowBlock)
            for (int columnBlock = columnBlock1; columnBlock <= columnBlock2; ++columnBlock)
                ForEachInList(BlockKey(AView, rowBlock, columnBlock), view, area, AProc);
    // Fine blocks: list by list while there are no more of them than of the
    // coarse ones a whole column has; a larger changed area looks at every
    // fine entry once instead.
    const qint64 fineBlocks = qint64((area.Bottom >> FineRowBlockShift) - (area.Top >> FineRowBlockShift) + 1) *
                              (columnBlock2 - columnBlock1 + 1);
    if (FKindCounts[ekFineBlock] > 0 && fineBlocks <= MaxBlocksPerArea) {
        for (int rowBlock = area.Top >> FineRowBlockShift; rowBlock <= area.Bottom >> FineRowBlockShift; ++rowBlock)
            for (int columnBlock = columnBlock1; columnBlock <= columnBlock2; ++columnBlock)
                ForEachInList(BlockKey(AView, rowBlock | FineKeyBit, columnBlock), view, area, AProc);
    } else if (FKindCounts[ekFineBlock] > 0) {
        // An area filed in several fine blocks is reported once per block, as
        // a list walk reports it.
        for (const TEntry& entry : FEntries)
            if (entry.Formula && entry.Kind() == ekFineBlock && entry.View() == view && Reads(entry, area))
                Report(entry, area, AProc);
    }
    for (qint32 index : FWideAreas) {
        const TEntry& entry = FEntries[size_t(index)];
        if (entry.View() == view && Reads(entry, area))
            Report(entry, area, AProc);
    }
}

void TgmSpreadSheetFormulaDependencies::Clear()
{
    for (TEntry& entry : FEntries)
        if (entry.Formula && !IsGroupTag(entry.Formula))
            entry.Formula->FDependencyHead = -1;
    for (size_t index = 0; index < FGroups.size(); ++index)
        if (const TGroup& group = FGroups[index]; group.Program) {
            const qint32 top = group.RowBlock << RowBlockShift;
            if (!group.Sheet->IsDestroying())
                for (qint32 row = top + group.First; row <= top + group.Last; ++row)
                    if (TgmSpreadSheetCustomFormula* member = MemberAt(group, qint32(index), row))
                        member->FDependencyHead = -1;
            group.Program->Release();
        }
    FGroups.clear();
    FFreeGroups.clear();
    FGroupIndex.clear();
    std::fill(std::begin(FGroupHints), std::end(FGroupHints), TGroupHint{});
    FEntries.clear();
    FFreeEntries.clear();
    std::fill(std::begin(FKindCounts), std::end(FKindCounts), 0);
    FAreas.clear();
    FFreeAreas.clear();
    FHeads.Clear();
    FWideAreas.clear();
    FViews.clear();
    FViewNumbers.clear();
    FLastView = nullptr;
    FLastViewNumber = 0;
}

void TgmSpreadSheetFormulaDependencies::Trim()
{
    if (FEntries.size() * 4 <= FEntries.capacity())
        FEntries.shrink_to_fit();
    FHeads.Trim();
}

void TgmSpreadSheetFormulaDependencies::Reserve(qint64 AEntries)
{
    if (AEntries <= 0)
        return;
    // Entries are filled in order: capacity not reached yet costs no memory.
    // The table of heads is not reserved: keys land all over it, so a table
    // sized for every formula is resident whole, while formulas that share
    // a program file few keys; it grows as they come.
    FEntries.reserve(FEntries.size() + size_t(AEntries));
}
