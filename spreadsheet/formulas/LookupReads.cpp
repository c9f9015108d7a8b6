#include "spreadsheet/formulas/LookupReads.h"

#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/model/ViewData.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/CellData.h"

#include <algorithm>

namespace {

// Distinct tables are few in a workbook; past this many (tables that move
// with each formula, copied over a huge column) no more records are made.
constexpr size_t MaxTables = 65535;

bool SameArea(const TRect& A1, const TRect& A2)
{
    return A1.Left == A2.Left && A1.Top == A2.Top && A1.Right == A2.Right && A1.Bottom == A2.Bottom;
}

bool AreasMeet(const TRect& A1, const TRect& A2)
{
    return std::max(A1.Left, A2.Left) <= std::min(A1.Right, A2.Right) &&
           std::max(A1.Top, A2.Top) <= std::min(A1.Bottom, A2.Bottom);
}

} // namespace

TgmSpreadSheetLookupReads::~TgmSpreadSheetLookupReads() = default;

qint32 TgmSpreadSheetLookupReads::TableNumber(TgmSpreadSheetCustomView* AView, const TRect& AArea, bool AVertical,
                                              bool AExact, TKeyKind AKeyKind, int ASites)
{
    // A column of lookups asks for one table over and over.
    if (FLastTable >= 0) {
        const TTable& last = FTables[size_t(FLastTable)];
        if (last.View == AView && SameArea(last.Area, AArea) && last.Vertical == AVertical && last.Exact == AExact &&
            last.KeyKind == AKeyKind && last.Sites == ASites)
            return FLastTable;
    }
    const auto key = std::make_tuple(static_cast<const TgmSpreadSheetCustomView*>(AView), AArea.Left, AArea.Top,
                                     AArea.Right, AArea.Bottom, AVertical, AExact, AKeyKind, ASites);
    auto found = FTableNumbers.find(key);
    if (found == FTableNumbers.end()) {
        if (FTables.size() >= MaxTables)
            return -1;
        FTables.push_back({AView, AArea, AVertical, AExact, AKeyKind, ASites});
        found = FTableNumbers.emplace(key, qint32(FTables.size() - 1)).first;
    }
    FLastTable = found->second;
    return found->second;
}

void TgmSpreadSheetLookupReads::Read(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetCustomView* AView,
                                     const TRect& ATable, bool AVertical, bool AExact, bool AText, const void* ASite,
                                     int ALine)
{
    const TRect area = gmSpreadSheetValidateArea(ATable);
    const TKeyKind kind = AText ? kkText : kkOther;
    auto pending = std::find_if(FPending.rbegin(), FPending.rend(),
                                [AFormula](const TPending& AItem) { return AItem.Formula == AFormula; });
    if (pending == FPending.rend()) {
        TPending added{AFormula, TableNumber(AView, area, AVertical, AExact, kkMixed, 0), ALine, kind, false, 0, {}};
        added.Mixed = added.Table < 0;
        FPending.push_back(added);
        pending = FPending.rbegin();
    } else if (!pending->Mixed) {
        pending->Mixed =
            pending->Line != ALine || pending->Table != TableNumber(AView, area, AVertical, AExact, kkMixed, 0);
        if (pending->KeyKind != kind)
            pending->KeyKind = kkMixed;
    }
    if (pending->Mixed)
        return;
    const void** end = pending->Sites + pending->SiteCount;
    if (std::find(pending->Sites, end, ASite) != end)
        return;
    if (pending->SiteCount == TPending::MaxSites) {
        pending->Mixed = true;
        return;
    }
    pending->Sites[pending->SiteCount++] = ASite;
}

bool TgmSpreadSheetLookupReads::OnlyLookupsRead(TgmSpreadSheetCustomFormula* AFormula, const TPending& APending) const
{
    const TTable& table = FTables[size_t(APending.Table)];
    // Each lookup that told is one reference of the formula to the table:
    // every reference touching the table must be one of them.
    int tables = 0;
    bool others = false;
    TgmSpreadSheetCustomView* ownView = AFormula->View();
    AFormula->EnumReferences(TgmSpreadSheetFormulaEnumReferencesProc([&](const TRect& AArea,
                                                                         TgmSpreadSheetCustomView* AView) {
                                 if ((AView ? AView : ownView) != table.View)
                                     return;
                                 const TRect area = gmSpreadSheetValidateArea(AArea);
                                 if (!AreasMeet(area, table.Area))
                                     return;
                                 if (SameArea(area, table.Area))
                                     ++tables;
                                 else
                                     others = true;
                             }),
                             true);
    return !others && tables == APending.SiteCount;
}

void TgmSpreadSheetLookupReads::Evaluated(TgmSpreadSheetCustomFormula* AFormula, bool AKeepsRecord)
{
    if (IsEmpty())
        return;
    const auto pending = std::find_if(FPending.begin(), FPending.end(),
                                      [AFormula](const TPending& AItem) { return AItem.Formula == AFormula; });
    if (pending == FPending.end()) {
        Erase(AFormula);
        return;
    }
    const TPending told = *pending;
    FPending.erase(pending);
    if (!AKeepsRecord || told.Mixed || told.SiteCount == 0) {
        Erase(AFormula);
        return;
    }
    const TTable base = FTables[size_t(told.Table)];
    const qint32 table = TableNumber(base.View, base.Area, base.Vertical, base.Exact, told.KeyKind, told.SiteCount);
    // A record of the same reading was checked against the formula's
    // references, which have not changed since (they drop the record).
    const size_t slot = Find(AFormula);
    const bool known = slot != FSlots.size() && FSlots[slot].Table == table;
    if (known && FSlots[slot].Line == told.Line)
        return;
    if (table >= 0 && (known || OnlyLookupsRead(AFormula, told)))
        Store(AFormula, table, told.Line);
    else
        Erase(AFormula);
}

void TgmSpreadSheetLookupReads::EndPass()
{
    FPending.clear();
    if (FCount == 0) {
        FTables.clear();
        FTableNumbers.clear();
        FLastTable = -1;
    }
}

void TgmSpreadSheetLookupReads::Forget(const TgmSpreadSheetCustomFormula* AFormula)
{
    if (FCount > 0)
        Erase(AFormula);
    std::erase_if(FPending, [AFormula](const TPending& AItem) { return AItem.Formula == AFormula; });
}

bool TgmSpreadSheetLookupReads::Unaffected(const TgmSpreadSheetCustomFormula* AFormula,
                                           const TChange& AChange) const
{
    if (FCount == 0)
        return false;
    const size_t slot = Find(AFormula);
    if (slot == FSlots.size())
        return false;
    const TRecord& record = FSlots[slot];
    const TTable& table = FTables[size_t(record.Table)];
    if (table.View != AChange.View)
        return false;
    const TRect area = gmSpreadSheetValidateArea(AChange.Area);
    const TRect& whole = table.Area;
    if (area.Left < whole.Left || area.Right > whole.Right || area.Top < whole.Top || area.Bottom > whole.Bottom)
        return false;
    const int first = table.Vertical ? area.Top : area.Left;
    const int last = table.Vertical ? area.Bottom : area.Right;
    const bool keys = table.Vertical ? area.Left == whole.Left : area.Top == whole.Top;
    if (!keys)
        return record.Line < first || record.Line > last;
    // One key changed.
    if (first != last || (table.Vertical ? area.Right != area.Left : area.Bottom != area.Top))
        return false;
    return table.Exact && !KeyChangeMatters(table, record.Line, first, AChange);
}

namespace {

// A key as the lookups read it: false for a formula or an error, whose
// value is not at hand.
bool ReadKey(IgmSpreadSheetViewData* AData, int ARow, int AColumn, TuiVariant& AValue)
{
    AValue = TuiVariant();
    IgmSpreadSheetCellData* cell = AData->GetCellData(ARow, AColumn);
    if (!cell)
        return true;
    switch (cell->GetDataType()) {
    case cdtFormula:
    case cdtError:
        return false;
    case cdtDateTime:
        AValue = cell->GetAsFloat();
        return true;
    default:
        AValue = cell->GetAsVariant();
        return true;
    }
}

bool IsErrorCell(IgmSpreadSheetViewData* AData, int ARow, int AColumn)
{
    IgmSpreadSheetCellData* cell = AData->GetCellData(ARow, AColumn);
    return cell && cell->GetDataType() == cdtError;
}

// A number or a date, not a Boolean, as the lookups compare keys.
bool KeyIsNumber(const TuiVariant& AValue)
{
    return (AValue.IsNumeric() || AValue.IsDate()) && !AValue.IsBoolean();
}

double KeyNumber(const TuiVariant& AValue)
{
    return AValue.IsDate() ? AValue.DoubleValue() : AValue.ToDouble();
}

} // namespace

int TgmSpreadSheetLookupReads::ChangedKey(const TChange& AChange)
{
    if (AChange.KeyRead == 0) {
        const TRect area = gmSpreadSheetValidateArea(AChange.Area);
        if (ReadKey(AChange.Data, area.Top, area.Left, AChange.Key))
            AChange.KeyRead = krValue;
        else
            AChange.KeyRead = IsErrorCell(AChange.Data, area.Top, area.Left) ? krError : krUnknown;
    }
    return AChange.KeyRead;
}

void TgmSpreadSheetLookupReads::TakeKeyLines(TChange& AChange, const TRect& AColumn,
                                             const TgmSpreadSheetKeyIndex& AIndex) const
{
    if (FCount == 0 || !AChange.Data || AChange.KeyLineCount == TChange::MaxKeyLines ||
        ChangedKey(AChange) != krValue || AChange.Key.IsString())
        return;
    TChange::TKeyLines& lines = AChange.KeyLines[AChange.KeyLineCount];
    lines.Column = AColumn;
    if (AIndex.FirstLinesMatching(AChange.Key, lines.Lines, lines.Count))
        ++AChange.KeyLineCount;
}

bool TgmSpreadSheetLookupReads::KeyChangeMatters(const TTable& ATable, qint32 AFound, int ALine,
                                                 const TChange& AChange)
{
    // The first match stays the first when a later key changes.
    if (AFound >= 0 && ALine > AFound)
        return false;
    if (ALine == AFound || !AChange.Data)
        return true;
    // An earlier key (or any, when none matched) did not match; it changes
    // what the lookup finds only if it matches now. An error matches
    // nothing, a formula anything.
    switch (ChangedKey(AChange)) {
    case krError: return false;
    case krUnknown: return true;
    default: break;
    }
    const TuiVariant& changed = AChange.Key;
    // A text value (a mask, maybe) matches only texts and blanks; a number,
    // a Boolean or a blank never a text.
    if (changed.IsString())
        return ATable.KeyKind != kkOther;
    if (ATable.KeyKind == kkText)
        return changed.IsEmptyOrNull();
    if (AFound < 0)
        return true;
    // Every lookup the key can change found its line where a key it
    // matches stood first.
    if (ATable.Vertical && ATable.KeyKind == kkOther)
        for (int i = 0; i < AChange.KeyLineCount; ++i) {
            const TChange::TKeyLines& lines = AChange.KeyLines[i];
            if (lines.Column.Left != ATable.Area.Left || lines.Column.Right != ATable.Area.Left ||
                lines.Column.Top != ATable.Area.Top || lines.Column.Bottom != ATable.Area.Bottom)
                continue;
            return std::find(lines.Lines, lines.Lines + lines.Count, AFound) != lines.Lines + lines.Count;
        }
    // Else the found key tells for a number (a 0 matches a blank too) or a
    // Boolean. Texts may be masks.
    TuiVariant found;
    if (!ReadKey(AChange.Data, ATable.Vertical ? AFound : ATable.Area.Top, ATable.Vertical ? ATable.Area.Left : AFound,
                 found))
        return true;
    if (found.IsBoolean())
        return changed.IsBoolean() && changed.BooleanValue() == found.BooleanValue();
    if (!KeyIsNumber(found))
        return true;
    const double number = KeyNumber(found);
    if (changed.IsEmptyOrNull())
        return number == 0;
    return KeyIsNumber(changed) && KeyNumber(changed) == number;
}

// ---------------------------------------------------------------------------
// The records: open addressing with linear probing, keyed by the formula.

size_t TgmSpreadSheetLookupReads::SlotOf(const TgmSpreadSheetCustomFormula* AFormula) const
{
    // A column of formulas is allocated in order and asked in order: the
    // formulas of one 4 KiB page get neighbouring slots, so that asking
    // about each goes along the table instead of missing the cache every
    // time.
    const quint64 address = quint64(reinterpret_cast<quintptr>(AFormula));
    const size_t home = size_t((unsigned __int128)((address >> 12) * 0x9E3779B97F4A7C15ull) * FSlots.size() >> 64);
    const size_t slot = home + size_t((address >> 4) & 255);
    return slot >= FSlots.size() ? slot - FSlots.size() : slot;
}

size_t TgmSpreadSheetLookupReads::Find(const TgmSpreadSheetCustomFormula* AFormula) const
{
    if (FSlots.empty())
        return 0;
    for (size_t slot = SlotOf(AFormula);; slot = slot + 1 == FSlots.size() ? 0 : slot + 1) {
        if (FSlots[slot].IsFree())
            return FSlots.size();
        if (FSlots[slot].Formula() == AFormula)
            return slot;
    }
}

void TgmSpreadSheetLookupReads::Store(const TgmSpreadSheetCustomFormula* AFormula, qint32 ATable, qint32 ALine)
{
    const quint64 address = quint64(reinterpret_cast<quintptr>(AFormula));
    if (address >> 48) {
        Erase(AFormula);
        return;
    }
    // At most three slots in four are used, so that probe runs stay short;
    // the table grows by half, so that a column of records leaves little
    // of it empty.
    if ((FCount + 1) * 4 > FSlots.size() * 3)
        Rehash(std::max<size_t>(1024, FSlots.size() + FSlots.size() / 2));
    size_t slot = SlotOf(AFormula);
    while (!FSlots[slot].IsFree() && FSlots[slot].Formula() != AFormula)
        slot = slot + 1 == FSlots.size() ? 0 : slot + 1;
    if (FSlots[slot].IsFree())
        ++FCount;
    FSlots[slot] = TRecord{quint32(address), quint16(address >> 32), quint16(ATable), ALine};
}

void TgmSpreadSheetLookupReads::Erase(const TgmSpreadSheetCustomFormula* AFormula)
{
    size_t hole = Find(AFormula);
    if (hole == FSlots.size())
        return;
    // Backward-shift deletion keeps every probe run unbroken.
    const auto next = [this](size_t ASlot) { return ASlot + 1 == FSlots.size() ? 0 : ASlot + 1; };
    for (size_t slot = next(hole); !FSlots[slot].IsFree(); slot = next(slot)) {
        const size_t home = SlotOf(FSlots[slot].Formula());
        const bool movable = hole <= slot ? (home <= hole || home > slot) : (home <= hole && home > slot);
        if (movable) {
            FSlots[hole] = FSlots[slot];
            hole = slot;
        }
    }
    FSlots[hole] = TRecord{0, 0, 0, -1};
    --FCount;
    if (FCount == 0 && FSlots.size() > 1024)
        std::vector<TRecord>().swap(FSlots);
}

void TgmSpreadSheetLookupReads::Rehash(size_t ASize)
{
    std::vector<TRecord> old(ASize, TRecord{0, 0, 0, -1});
    old.swap(FSlots);
    FCount = 0;
    for (const TRecord& record : old)
        if (!record.IsFree())
            Store(record.Formula(), record.Table, record.Line);
}
