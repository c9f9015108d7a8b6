#pragma once
// The index from cells to the formulas that read them, so that a changed
// cell recalculates only its dependents.
//
// A reference to one cell is filed under that cell. A reference to an area is
// filed under every block of 1,024 rows by 64 columns it covers (64 rows by
// 64 columns for an area of up to 256 rows), and checked against the changed
// cell when found; an area covering more blocks than a whole column does
// goes to a short list of wide areas that every lookup scans. Each formula
// keeps the chain of its own entries, so that unfiling it costs what it
// filed, not the index's size.
//
// A document's formulas file millions of entries at once, so an entry is
// kept small: a cell entry holds its row and column, the entries of one area
// share one record of its rectangle, sheets are numbered, and the arrays
// live in huge pages where the system has them.
//
// Formulas sharing one program (a column of copies, FormulaProgram.h) are
// filed by groups: the members of a column in one block of 1,024 rows share
// one group, filed once for the cells any member may read; a member keeps
// its group and row in its head, and the group finds it in its cell. A
// lookup that meets a group works out from the program's offsets which rows
// read the changed cells and reports the members there. A million copies so
// cost a few thousand entries, not two million entries.

#include "platform/Geometry.h"
#include "platform/HugePageAllocator.h"

#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

class TgmSpreadSheetCustomFormula;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetFormulaProgram;
class TgmSpreadSheetTableView;

class TgmSpreadSheetFormulaDependencies
{
public:
    TgmSpreadSheetFormulaDependencies() = default;
    // Lets go of the groups' programs.
    ~TgmSpreadSheetFormulaDependencies();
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
    // Forgets every formula (the sheets of grouped formulas must still be
    // there: their members are found in their cells).
    void Clear();
    // Room for AEntries more references, so that filing many formulas at
    // once does not regrow the entries (the index of heads grows as keys
    // come).
    void Reserve(qint64 AEntries);
    // Gives back the room Reserve set aside and filing did not use: formulas
    // of one shape are filed by groups, so a load of a million of them
    // leaves the index nearly empty.
    void Trim();
    qint64 EntryCount() const { return qint64(FEntries.size()) - qint64(FFreeEntries.size()); }

private:
    enum TKind : quint32
    {
        ekCell,
        ekBlock,
        ekWide,
        ekFineBlock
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
    // Reports the entry's formula, or the members of its group that read a
    // cell of AArea.
    void Report(const TEntry& AEntry, const TRect& AArea,
                const std::function<void(TgmSpreadSheetCustomFormula*)>& AProc) const
    {
        if (IsGroupTag(AEntry.Formula))
            ReportGroup(AEntry, AArea, AProc);
        else
            AProc(AEntry.Formula);
    }
    // Reports the members of the entry's group that read a cell of AArea.
    void ReportGroup(const TEntry& AEntry, const TRect& AArea,
                     const std::function<void(TgmSpreadSheetCustomFormula*)>& AProc) const;
    // Frees the entries of a chain (a formula's or a group's).
    void Unfile(qint32 AHead);
    // Files AFormula in the group of its program, column and row block;
    // false when it is filed on its own.
    bool JoinGroup(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetCustomView* AOwnView);
    void JoinAsMember(TgmSpreadSheetCustomFormula* AFormula, qint32 AIndex);
    // AMember: the member's place, as its head holds it.
    void LeaveGroup(qint32 AMember);

    // A group's entries carry the group's number, tagged in the low bit, in
    // place of a formula (formulas are aligned: the bit is free). A member
    // keeps -2 - (its group's number << 10 | its row in the block) as its
    // head.
    static constexpr int MemberBits = 10;
    static constexpr qint32 MaxGroups = (1 << (31 - MemberBits)) - 1;
    // The second bit marks an entry every member reads alike (a name's
    // reference), which reaches all of them.
    static bool IsGroupTag(const TgmSpreadSheetCustomFormula* AFormula) { return quintptr(AFormula) & 1; }
    static bool IsWholeGroupTag(const TgmSpreadSheetCustomFormula* AFormula) { return quintptr(AFormula) & 2; }
    static TgmSpreadSheetCustomFormula* GroupTag(qint32 AGroup, bool AWhole = false)
    {
        return reinterpret_cast<TgmSpreadSheetCustomFormula*>((quintptr(quint32(AGroup)) << 2) | (AWhole ? 2 : 0) |
                                                              1);
    }
    static qint32 GroupOfTag(const TgmSpreadSheetCustomFormula* AFormula) { return qint32(quintptr(AFormula) >> 2); }
    // A reference of a name the members read: the same for every member.
    struct TNameRead
    {
        TgmSpreadSheetCustomView* View;
        TRect Area;
        bool operator==(const TNameRead& AOther) const
        {
            return View == AOther.View && Area.Left == AOther.Area.Left && Area.Top == AOther.Area.Top &&
                   Area.Right == AOther.Area.Right && Area.Bottom == AOther.Area.Bottom;
        }
    };
    struct TGroup
    {
        // One reference held; nil for a free record.
        const TgmSpreadSheetFormulaProgram* Program;
        TgmSpreadSheetCustomView* View;
        qint32 Column;
        qint32 RowBlock;
        qint32 Count;
        // The chain of the group's entries.
        qint32 Head;
        // The rows of the block that hold members, relative to the block.
        qint32 First;
        qint32 Last;
        // The members are found in their cells: a pointer per member would
        // cost as much as the rest of the index.
        const TgmSpreadSheetTableView* Sheet;
        // What the members read through names, as it was when the group was
        // made, and its key (0 for none): a member whose names read
        // otherwise since (a definition changed) goes to another group.
        quint64 NamesKey;
        std::vector<TNameRead> Names;
    };
    // The member of group AGroup at ARow (absolute), or nil: the formula of
    // the cell there, if it is filed in this group at this row.
    TgmSpreadSheetCustomFormula* MemberAt(const TGroup& AGroup, qint32 AGroupIndex, qint32 ARow) const;
    struct TGroupKey
    {
        const TgmSpreadSheetFormulaProgram* Program;
        const TgmSpreadSheetCustomView* View;
        qint32 Column;
        qint32 RowBlock;
        quint64 Names;
        bool operator==(const TGroupKey&) const = default;
    };
    struct TGroupKeyHash
    {
        size_t operator()(const TGroupKey& AKey) const
        {
            return size_t((quint64(reinterpret_cast<quintptr>(AKey.Program)) ^
                           quint64(reinterpret_cast<quintptr>(AKey.View)) * 31 ^
                           (quint64(quint32(AKey.Column)) << 32 | quint32(AKey.RowBlock)) ^ AKey.Names) *
                          0x9E3779B97F4A7C15ull >> 17);
        }
    };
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
        // Rehashes to the size the keys held need when the table is far
        // larger (its pages were touched wherever a key landed).
        void Trim();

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
    // Entries filed, by kind.
    qint64 FKindCounts[4] = {};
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
    std::vector<TGroup> FGroups;
    std::vector<qint32> FFreeGroups;
    std::unordered_map<TGroupKey, qint32, TGroupKeyHash> FGroupIndex;
    // The group a member of a column joined last, by column: a load joins
    // row after row, so that each column's group comes up again at once.
    // Groups reading names are not kept here.
    struct TGroupHint
    {
        TGroupKey Key{};
        qint32 Index = -1;
    };
    static constexpr size_t GroupHintCount = 32;
    TGroupHint FGroupHints[GroupHintCount];
    TGroupHint& GroupHintOf(qint32 AColumn) { return FGroupHints[size_t(quint32(AColumn)) % GroupHintCount]; }
};
