/*
 * Stores a sheet's cells by row, next to the row and column items that carry sizes and styles. A
 * rows list takes a slot in a table shared by the process; slot and row index make the key that
 * records and cells carry, which leads from a cell back to its row and list. Records lie in pages
 * made on demand and keep their cells sorted by column. Adding a cell, singly or in loaded
 * batches, updates the record, the counts, the view and the column items. Changes leave dirty
 * marks on rows, which CheckBestFit works off later.
 */
#include "spreadsheet/model/RowsColumns.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/model/storage/CellPool.h"
#include "spreadsheet/model/storage/DynamicItemList.h"

#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/SharedStrings.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableRowCells

namespace {

[[noreturn]] void RaiseColumnOutOfRange(qint64 AColumn)
{
    throw EuiArgumentOutOfRange(uiFormat(sgmErrorItemIndexOutOfRange, {QString::number(AColumn)}));
}

} // namespace

// An empty row gives 0 here and -1 from LastIndex, so a walk from first to last does nothing, and
// a loaded cell in column 0 still counts as lying after the last one.
qint32 TgmSpreadSheetTableRowCells::FirstIndex() const
{
    return ItemCount() ? ItemAt(0)->Index() : 0;
}

qint32 TgmSpreadSheetTableRowCells::LastIndex() const
{
    return ItemCount() ? ItemAt(ItemCount() - 1)->Index() : -1;
}

qint32 TgmSpreadSheetTableRowCells::LowerBound(qint32 AColumn) const
{
    // Walks over whole rows start at the first column: no cell to look at.
    if (AColumn <= 0)
        return 0;
    const qint32 count = ItemCount();
    // Filling runs left to right: try the end first.
    if (count == 0 || ItemAt(count - 1)->Index() < AColumn)
        return count;
    // The last cell is known to reach AColumn, so the answer lies in 0..count - 1. With cells in
    // columns 1, 4 and 9 and AColumn 5, the middle cell 4 is too small, low becomes 2, and the
    // result is the position of 9.
    qint32 low = 0;
    qint32 high = count - 1;
    while (low < high) {
        const qint32 middle = (low + high) / 2;
        if (ItemAt(middle)->Index() < AColumn)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Turns a cell into its position, which changes whenever a cell before it is added or removed. A
// cell that belongs to another row raises an error instead of giving the position of a cell with
// the same column.
qint32 TgmSpreadSheetTableRowCells::PositionOf(const TgmSpreadSheetCell* ACell) const
{
    // A row cleared, or a sheet freed, lets go of its cells from the last
    // on: found without reading the others.
    const qint32 count = ItemCount();
    if (count > 0 && ItemAt(count - 1) == ACell)
        return count - 1;
    const qint32 position = LowerBound(ACell->Index());
    if (position >= ItemCount() || ItemAt(position) != ACell)
        throw EgmException(uiFormat(sgmErrorInternal, {QStringLiteral("the cell is not in its row")}));
    return position;
}

// Gives the first cell at or after AColumn, not an exact match: with cells in columns 1 and 4,
// asking for 2 gives the cell of column 4, where GetItem gives null.
TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::FindItem(qint32 AColumn) const
{
    const qint32 position = LowerBound(AColumn);
    return position < ItemCount() ? ItemAt(position) : nullptr;
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::GetItem(qint32 AColumn) const
{
    TgmSpreadSheetCell* cell = FindItem(AColumn);
    return cell && cell->Index() == AColumn ? cell : nullptr;
}

// The cell must be in this row, or PositionOf raises an error; null means that ACell is the last
// one.
TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::NextOf(const TgmSpreadSheetCell* ACell) const
{
    const qint32 position = PositionOf(ACell) + 1;
    return position < ItemCount() ? ItemAt(position) : nullptr;
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::PrevOf(const TgmSpreadSheetCell* ACell) const
{
    const qint32 position = PositionOf(ACell);
    return position > 0 ? ItemAt(position - 1) : nullptr;
}

namespace {

// Arrays grow by doubling from four pointers.
int CapacityBitsFor(qint32 ACapacity)
{
    // Starting at 2 gives arrays of at least 4 pointers, and keeps the bits of an array apart from
    // 0, which marks a run. A capacity of 5 gives 3 bits, an array of 8.
    int bits = 2;
    while ((qint32(1) << bits) < ACapacity)
        ++bits;
    return bits;
}

} // namespace

// Turns a run into an array of pointers, or moves an array into a larger one. The old store is
// read through ItemAt, which depends on FCellStore and FCapacityBits, so both are replaced after
// the copy. When memory runs out the record is still as it was.
void TgmSpreadSheetTableRowCells::MakeArray(qint32 ACapacity)
{
    const qint32 count = FCellCount;
    const int bits = CapacityBitsFor(ACapacity);
    auto* array = static_cast<TgmSpreadSheetCell**>(std::malloc(sizeof(TgmSpreadSheetCell*) * (size_t(1) << bits)));
    if (!array)
        throw std::bad_alloc();
    for (qint32 i = 0; i < count; ++i)
        array[i] = ItemAt(i);
    // The store of a run points at the cells themselves, which belong to the pool; an array came
    // from malloc and is freed here.
    if (!IsRun())
        std::free(FCellStore);
    FCellStore = array;
    FCapacityBits = quint8(bits);
}

// Links a cell at a position the caller has found with LowerBound. A row whose cells lie in
// adjacent slots is a run: it stores the address of the first cell and needs no array. A cell that
// continues the run at either end keeps it so, and any other cell turns the row into an array of
// pointers.
void TgmSpreadSheetTableRowCells::InsertAt(qint32 APosition, TgmSpreadSheetCell* ACell)
{
    const qint32 count = FCellCount;
    auto* first = static_cast<TgmSpreadSheetCell*>(FCellStore);
    if (count == 0 && IsRun()) {
        FCellStore = ACell;
    } else if (IsRun() && APosition == count && ACell == first + count) {
        // The next slot of the run: nothing to store.
    } else if (IsRun() && APosition == 0 && ACell == first - 1) {
        FCellStore = ACell;
    } else {
        // A run must become an array here even when it is short, because the new cell does not lie
        // next to it in memory.
        if (IsRun() || count == Capacity())
            MakeArray(count + 1);
        auto** items = static_cast<TgmSpreadSheetCell**>(FCellStore);
        // Moved from the end, since the ranges overlap: inserting at 1 among 3 cells moves
        // position 2 to 3, then 1 to 2.
        std::move_backward(items + APosition, items + count, items + count + 1);
        items[APosition] = ACell;
    }
    ++FCellCount;
    // The key lets the cell find its row and list. The style of the cell is not compared here, so
    // the row can no longer be taken to be in one style.
    ACell->FRowId = FKey;
    ACell->FBits |= TgmSpreadSheetCell::LinkedFlag;
    FLoadedInOneStyle = false;
    CountCell(ACell->Index(), 1);
    // The first cell makes this a row with cells for the page and the list.
    if (FCellCount == 1)
        Rows()->CellRowChanged(*this, 1);
}

// Unlinks the cell without freeing it. A run loses its first cell by moving its start and its last
// by the lower count alone; a cell from the middle needs an array first. Taking B from the run A,
// B, C makes the array A, B, C, which then closes up to A, C.
void TgmSpreadSheetTableRowCells::RemoveAt(qint32 APosition)
{
    const qint32 count = FCellCount;
    ItemAt(APosition)->FBits &= ~TgmSpreadSheetCell::LinkedFlag;
    // The column is read while the cell still stands at its position.
    CountCell(ItemAt(APosition)->Index(), -1);
    if (IsRun()) {
        if (APosition == 0)
            FCellStore = static_cast<TgmSpreadSheetCell*>(FCellStore) + 1;
        else if (APosition != count - 1)
            MakeArray(count);
    }
    if (!IsRun()) {
        auto** items = static_cast<TgmSpreadSheetCell**>(FCellStore);
        std::move(items + APosition + 1, items + count, items + APosition);
    }
    --FCellCount;
    if (FCellCount <= 1 && !IsRun()) {
        // One cell or none is a run again.
        TgmSpreadSheetCell* rest = FCellCount ? ItemAt(0) : nullptr;
        std::free(FCellStore);
        FCapacityBits = 0;
        FCellStore = rest;
    }
    if (FCellCount == 0) {
        // The start of an emptied run has moved past its last cell, so the pointer must not be
        // kept.
        FCellStore = nullptr;
        Rows()->CellRowChanged(*this, -1);
    }
}

// The upper bits of the key are the list's slot. Finding the list this way spares the record a
// pointer of its own.
TgmSpreadSheetTableRows* TgmSpreadSheetTableRowCells::Rows() const
{
    return TgmSpreadSheetTableRows::FromSlot(FKey >> RowKeyBits);
}

// May give null, as a row can hold cells without having an item; Row makes the item when it is
// missing.
TgmSpreadSheetTableRow* TgmSpreadSheetTableRowCells::RowItem() const
{
    return Rows()->GetItem(RowIndex());
}

TgmSpreadSheetTableRow* TgmSpreadSheetTableRowCells::Row() const
{
    return Rows()->CreateItem(RowIndex());
}

void TgmSpreadSheetTableRowCells::CountCell(qint32 AColumn, int ADelta)
{
    Rows()->FColumnCellCounts.Change(RowIndex(), AColumn, ADelta);
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::GetOrCreateItem(qint32 AColumn)
{
    const qint32 position = LowerBound(AColumn);
    if (position < ItemCount() && ItemAt(position)->Index() == AColumn)
        return ItemAt(position);
    // Checked after the search, since a cell that is found is in range already; a column outside
    // the sheet finds none.
    if (AColumn < 0 || AColumn > gmMaxColumnIndex)
        RaiseColumnOutOfRange(AColumn);
    return CreateAt(position, AColumn, nullptr, false);
}

// The short way needs a sheet that is reading a document and a column after the last cell.
// Otherwise the cell is looked up or made as usual and given its style afterwards, since it may
// exist already with another one.
TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::AppendLoadedCell(qint32 AColumn, TgmSpreadSheetCellStyleHandle* AStyle)
{
    const qint32 count = ItemCount();
    if (!Rows()->View()->IsReadingDocument() || AColumn < 0 || AColumn > gmMaxColumnIndex ||
        (count > 0 && ItemAt(count - 1)->Index() >= AColumn)) {
        TgmSpreadSheetCell* cell = GetOrCreateItem(AColumn);
        if (AStyle)
            cell->SetStyleHandle(AStyle);
        return cell;
    }
    return CreateAt(count, AColumn, AStyle, true);
}

// The caller makes sure that the cells rise in column and lie after the last one; nothing is
// checked here. FLoadedInOneStyle is also left to the caller, who knows the styles.
void TgmSpreadSheetTableRowCells::AppendRun(TgmSpreadSheetCell* const* ACells, qint32 ACount)
{
    // InsertAt at the end for each cell, with the run's checks inline.
    const bool wasEmpty = IsEmpty();
    for (qint32 i = 0; i < ACount; ++i) {
        TgmSpreadSheetCell* cell = ACells[i];
        if (FCellCount == 0 && IsRun()) {
            FCellStore = cell;
        } else if (!IsRun() || cell != static_cast<TgmSpreadSheetCell*>(FCellStore) + FCellCount) {
            if (IsRun() || FCellCount == Capacity())
                MakeArray(FCellCount + 1);
            static_cast<TgmSpreadSheetCell**>(FCellStore)[FCellCount] = cell;
        }
        ++FCellCount;
        cell->FRowId = FKey;
        cell->FBits |= TgmSpreadSheetCell::LinkedFlag;
    }
    TgmSpreadSheetTableRows* rows = Rows();
    // With no column counted yet there is nothing to keep up to date, which spares a pass over the
    // cells.
    if (!rows->FColumnCellCounts.IsEmpty())
        for (qint32 i = 0; i < ACount; ++i)
            CountCell(ACells[i]->Index(), 1);
    if (wasEmpty)
        rows->CellRowChanged(*this, 1);
}

bool TgmSpreadSheetTableRowCells::TakesLoadedRuns() const
{
    const TgmSpreadSheetTableRows* rows = Rows();
    return rows->View()->IsReadingDocument() && TgmSpreadSheetCell::TakesLoadedValues(*rows);
}

// Tells whether the cells can be appended in bulk. Under AColumnsRise the caller vouches for the
// order, the column range and the strings, and the first column alone is compared, so ACount must
// be above 0. Otherwise, after a last column of 4, the columns 5, 7, 7 fail at the second 7 and
// the cells go in one at a time.
bool TgmSpreadSheetTableRowCells::TakesLoadedRun(const TgmSpreadSheetLoadedCell* ACells, qint32 ACount,
                                                 bool AColumnsRise) const
{
    if (!TakesLoadedRuns())
        return false;
    qint32 previous = LastIndex();
    if (AColumnsRise)
        return ACells[0].Column > previous;
    for (qint32 i = 0; i < ACount; ++i) {
        const TgmSpreadSheetLoadedCell& cell = ACells[i];
        if (cell.Column <= previous || cell.Column > gmMaxColumnIndex ||
            (cell.Kind == TgmSpreadSheetLoadedCell::lkSharedString && !cell.String))
            return false;
        previous = cell.Column;
    }
    return true;
}

// Writes the value straight into a cell just made, with no notification and no release of an
// earlier value. The result tells whether the cell now has a value, so that the caller can report
// the row once.
bool TgmSpreadSheetCell::StoreLoadedValue(const TgmSpreadSheetLoadedCell& AValue)
{
    switch (AValue.Kind) {
    case TgmSpreadSheetLoadedCell::lkBlank:
        return false;
    case TgmSpreadSheetLoadedCell::lkFloat:
        SetData(AValue.Number);
        FDataType = cdtFloat;
        return true;
    case TgmSpreadSheetLoadedCell::lkSharedString:
        // The caller takes the text's reference.
        SetData(AValue.String);
        FDataType = cdtString;
        return true;
    }
    return false;
}

void TgmSpreadSheetTableRowCells::AppendLoadedCells(const TgmSpreadSheetLoadedCell* ACells, qint32 ACount,
                                                    TgmSpreadSheetLoadedRunFacts AFacts)
{
    if (ACount <= 0)
        return;
    if (!TakesLoadedRun(ACells, ACount, AFacts.ColumnsRise)) {
        // One by one, the cells may come in any order and may meet cells already there.
        for (qint32 i = 0; i < ACount; ++i) {
            const TgmSpreadSheetLoadedCell& loaded = ACells[i];
            TgmSpreadSheetCell* cell = AppendLoadedCell(loaded.Column, loaded.Style);
            if (loaded.Kind == TgmSpreadSheetLoadedCell::lkFloat)
                cell->SetLoadedFloat(loaded.Number);
            else if (loaded.Kind == TgmSpreadSheetLoadedCell::lkSharedString)
                cell->SetLoadedSharedString(loaded.String);
        }
        return;
    }
    // What CreateAt does for each cell appended while loading, and the short
    // road of SetLoadedFloat and SetLoadedSharedString, a batch at a time.
    TgmSpreadSheetTableRows* rows = Rows();
    IgmSpreadSheetTableItemsOwner* view = rows->View();
    TgmSpreadSheetTableItems* columns = rows->GetOppositeItems();
    TgmSpreadSheetTableRow* row = rows->GetItem(RowIndex());
    // Read before AppendRun adds the first cells; the reports and the style test below depend on
    // the state before the call.
    const bool wasEmpty = IsEmpty();
    bool valued = false;
    // Whether the row stays in one style without formatted texts; its style
    // then is the first cell's (a cell just made holds its handle itself).
    bool oneStyle = wasEmpty || FLoadedInOneStyle;
    const TgmSpreadSheetCell* styled = wasEmpty ? nullptr : ItemAt(0);
    TgmSpreadSheetTableItem* column = nullptr;
    constexpr qint32 Batch = 256;
    void* slots[Batch];
    TgmSpreadSheetCell* made[Batch];
    TgmHashTableItem* texts[Batch];
    // The arrays on the stack bound a batch: 600 cells go in as 256, 256 and 88.
    for (qint32 start = 0; start < ACount; start += Batch) {
        const qint32 count = std::min(Batch, ACount - start);
        const TgmSpreadSheetLoadedCell* loaded = ACells + start;
        // The row's last cell is passed as the place to continue from, since slots that follow it
        // let the row stay a run.
        gmSpreadSheetCellPool::AllocateRun(ItemCount() > 0 ? ItemAt(ItemCount() - 1) : nullptr, size_t(count), slots);
        for (qint32 i = 0; i < count; ++i) {
            auto* cell = ::new (slots[i]) TgmSpreadSheetCell(FKey, loaded[i].Column);
            made[i] = cell;
            if (loaded[i].Style)
                cell->InitializeStyle(loaded[i].Style);
        }
        // Linked before the view hears of them, in the order CreateAt keeps, so that the view
        // meets cells that already have a row.
        AppendRun(made, count);
        view->CellsCreated(made, count);
        // The texts' references are taken for the batch at once.
        qint32 textCount = 0;
        for (qint32 i = 0; i < count; ++i) {
            // The columns of a row mostly follow one another: the next column
            // item is tried before the list is searched.
            const qint32 index = loaded[i].Column;
            TgmSpreadSheetTableItem* next = column ? column->NextItem() : nullptr;
            column = next && next->Index() == index ? next : columns->CreateItem(index);
            // A cell with a style of its own takes nothing from its row, as in CreateAt.
            if (row && !loaded[i].Style)
                row->CellAdded(made[i]);
            // The call stands first, so that it still runs for the cells after the first one with
            // a value.
            valued = made[i]->StoreLoadedValue(loaded[i]) || valued;
            if (loaded[i].Kind == TgmSpreadSheetLoadedCell::lkSharedString)
                texts[textCount++] = loaded[i].String;
            if (oneStyle) {
                if (!styled)
                    styled = made[i];
                // Style handles are compared by address. PlainTexts is the caller's word that no
                // text is formatted and spares the look at each string.
                oneStyle = made[i]->FStyleObject == styled->FStyleObject &&
                           (AFacts.PlainTexts || loaded[i].Kind != TgmSpreadSheetLoadedCell::lkSharedString ||
                            loaded[i].String->StreamKind() == 0);
            }
        }
        TgmHashTableItem::AddRefEach(texts, textCount);
    }
    // CellAdded has already reported the change when the row has an item and the first cell came
    // without a style; otherwise an empty row that got cells is reported here.
    if (wasEmpty && !(row && !ACells[0].Style))
        rows->Changed();
    if (valued)
        TgmSpreadSheetCell::LoadedValuesChanged(*rows, *this, row);
    // Set last, because marking a row to be fitted clears the flag, as LoadedRowBestFitChanged
    // does.
    FLoadedInOneStyle = oneStyle;
}

// Files cells that a TgmSpreadSheetLoadedCellMaker has made, with key, value and style in place.
// On false nothing has been changed, and the caller still has the cells to discard or to file
// otherwise.
bool TgmSpreadSheetTableRowCells::AppendMadeCells(TgmSpreadSheetCell* const* ACells, qint32 ACount,
                                                  TgmSpreadSheetMadeRunFacts AFacts)
{
    if (ACount <= 0)
        return true;
    TgmSpreadSheetTableRows* rows = Rows();
    IgmSpreadSheetTableItemsOwner* view = rows->View();
    // The cells carry the key they were made with, so they fit this row alone. One comparison with
    // the last column is enough, because the columns are expected to rise.
    if (AFacts.RowKey != FKey || AFacts.FirstColumn <= LastIndex() || !TakesLoadedRuns() ||
        !view->TakesMadeCells(AFacts.Style))
        return false;
    // What AppendLoadedCells does, with what it reads of each cell known
    // from the facts.
    auto columnOf = [&](qint32 AIndex) {
        return AFacts.Consecutive ? AFacts.FirstColumn + AIndex : qint32(ACells[AIndex]->FColumn);
    };
    const bool wasEmpty = IsEmpty();
    // Worked out before the cells are filed, while ItemAt(0) is still the first of the earlier
    // cells.
    const bool oneStyle =
        AFacts.PlainTexts &&
        (wasEmpty || (FLoadedInOneStyle && ItemAt(0)->FStyleObject == reinterpret_cast<quintptr>(AFacts.Style)));
    // The row stays a run when the new cells are adjacent to one another and the first follows the
    // last cell in memory; for an empty row the first condition is enough.
    if (IsRun() && AFacts.Adjacent && (wasEmpty || ACells[0] == ItemAt(FCellCount - 1) + 1)) {
        if (wasEmpty)
            FCellStore = ACells[0];
    } else {
        // Room is made for the whole lot at once: a run of 3 that gets 4 more cells takes an array
        // of 8.
        if (IsRun() || FCellCount + ACount > Capacity())
            MakeArray(FCellCount + ACount);
        std::copy(ACells, ACells + ACount, static_cast<TgmSpreadSheetCell**>(FCellStore) + FCellCount);
    }
    FCellCount = quint16(FCellCount + ACount);
    if (!rows->FColumnCellCounts.IsEmpty())
        for (qint32 i = 0; i < ACount; ++i)
            CountCell(columnOf(i), 1);
    if (wasEmpty)
        rows->CellRowChanged(*this, 1);
    view->MadeCellsCreated(ACells, ACount, AFacts.Style, AFacts.FirstColumn, AFacts.Consecutive);
    TgmSpreadSheetTableItems* columns = rows->GetOppositeItems();
    TgmSpreadSheetTableRow* row = rows->GetItem(RowIndex());
    TgmSpreadSheetTableItem* column = nullptr;
    for (qint32 i = 0; i < ACount; ++i) {
        const qint32 index = columnOf(i);
        TgmSpreadSheetTableItem* next = column ? column->NextItem() : nullptr;
        column = next && next->Index() == index ? next : columns->CreateItem(index);
        // Here the row item hears of each cell, whatever its style, so the list needs a report of
        // its own below only when there is no item.
        if (row)
            row->CellAdded(ACells[i]);
    }
    if (wasEmpty && !row)
        rows->Changed();
    if (AFacts.Valued)
        TgmSpreadSheetCell::LoadedValuesChanged(*rows, *this, row);
    FLoadedInOneStyle = oneStyle;
    return true;
}

// Slots taken from the pool but not yet made into cells go back; the cells made belong to whoever
// received them.
TgmSpreadSheetLoadedCellMaker::~TgmSpreadSheetLoadedCellMaker()
{
    gmSpreadSheetCellPool::FreeEach(FSlots + FNext, FCount - FNext);
}

// Makes the cells of one row without touching the row, its list or the view, and gathers what
// AppendMadeCells needs to know of them. The texts' references are not taken here. For an empty
// input the facts keep their defaults and AMade is not written.
TgmSpreadSheetMadeRunFacts TgmSpreadSheetLoadedCellMaker::Make(const TgmSpreadSheetLoadedCell* ACells, qint32 ACount,
                                                               quint32 ARowKey, TgmSpreadSheetCellStyleHandle* AStyle,
                                                               TgmSpreadSheetCell** AMade)
{
    TgmSpreadSheetMadeRunFacts facts;
    facts.RowKey = ARowKey;
    facts.Style = AStyle;
    if (ACount <= 0)
        return facts;
    facts.FirstColumn = ACells[0].Column;
    // The slots are all taken before any cell is made, so that a failure
    // makes none.
    void** slots;
    std::unique_ptr<void*[]> own;
    if (size_t(ACount) > Batch) {
        // A row longer than a batch takes a run of its own.
        own.reset(new void*[size_t(ACount)]);
        gmSpreadSheetCellPool::AllocateRun(FLast, size_t(ACount), own.get());
        slots = own.get();
    } else {
        // Fewer than ACount slots are left and ACount is at most Batch, so FSlots holds less than
        // twice Batch after the refill.
        if (FCount - FNext < size_t(ACount)) {
            // The slots left stay in front of the batch taken after them.
            std::memmove(FSlots, FSlots + FNext, (FCount - FNext) * sizeof(void*));
            // The counts are put right before the pool is asked, so that after a failed request
            // the destructor still gives back exactly the slots that were left.
            FCount -= FNext;
            FNext = 0;
            gmSpreadSheetCellPool::AllocateRun(FLast, Batch, FSlots + FCount);
            FCount += Batch;
            // The next batch is asked to follow this slot, which favours adjacent cells across
            // batches.
            FLast = FSlots[FCount - 1];
        }
        slots = FSlots + FNext;
        FNext += size_t(ACount);
    }
    facts.Adjacent = facts.Consecutive = true;
    for (qint32 i = 0; i < ACount; ++i) {
        auto* cell = ::new (slots[i]) TgmSpreadSheetCell(ARowKey, ACells[i].Column);
        facts.Valued = cell->StoreLoadedValue(ACells[i]) || facts.Valued;
        // Only the handle's address is stored, and the cell counts as linked although no row holds
        // it yet. It must therefore be filed through AppendMadeCells or given to Discard.
        cell->FStyleObject = reinterpret_cast<quintptr>(AStyle);
        cell->FBits |= TgmSpreadSheetCell::LinkedFlag;
        AMade[i] = cell;
        if (i > 0) {
            // Adjacent is about memory, Consecutive about columns: cells in neighbouring slots
            // with the columns 2, 3, 5 are adjacent but not consecutive.
            facts.Adjacent = facts.Adjacent && cell == AMade[i - 1] + 1;
            facts.Consecutive = facts.Consecutive && ACells[i].Column == ACells[i - 1].Column + 1;
        }
    }
    return facts;
}

// Null entries are skipped. AReleaseTexts must be true only when the references of the texts have
// been taken, or a string would be released once too often.
void TgmSpreadSheetLoadedCellMaker::Discard(TgmSpreadSheetCell* const* ACells, size_t ACount, bool AReleaseTexts)
{
    // A made cell holds no reference of its own and is in no row: its slot
    // is all it has, with its text's reference once the filing thread took
    // it.
    for (size_t i = 0; i < ACount; ++i) {
        TgmSpreadSheetCell* cell = ACells[i];
        if (!cell)
            continue;
        if (AReleaseTexts && cell->FDataType == cdtString)
            cell->Data<TgmSpreadSheetSharedString*>()->Release();
        // The slot is freed without running the destructor, since the cell is marked linked but
        // stands in no row it could leave.
        gmSpreadSheetCellPool::Free(cell);
    }
}

// Makes a cell at the position LowerBound gave for AColumn, which must be free and in range. The
// record comes first, then the view, the column item and the row's report, so that each step finds
// the cell in its place.
TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::CreateAt(qint32 APosition, qint32 AColumn,
                                                          TgmSpreadSheetCellStyleHandle* AStyle, bool ALoading)
{
    const qint32 count = ItemCount();
    // A cell after the last one takes the slot after it when it can, so that
    // the row stays one run; the first cell of a row starts where untouched
    // slots follow.
    void* slot = APosition < count ? gmSpreadSheetCellPool::Allocate()
                 : count > 0       ? gmSpreadSheetCellPool::AllocateAfter(ItemAt(count - 1))
                                   : gmSpreadSheetCellPool::AllocateUntouched();
    // Held until InsertAt is through: a failure to get an array there must not lose the cell.
    std::unique_ptr<TgmSpreadSheetCell> created(::new (slot) TgmSpreadSheetCell(FKey, AColumn));
    // Given first, the style stays: the sheet only fills in a missing one.
    created->InitializeStyle(AStyle);
    InsertAt(APosition, created.get());
    TgmSpreadSheetCell* cell = created.release();
    TgmSpreadSheetTableRows* rows = Rows();
    rows->View()->CellCreated(*cell);
    // A column that holds cells gets an item here, even when its size and style are the defaults.
    rows->GetOppositeItems()->CreateItem(AColumn);
    // A loaded cell with its own style takes nothing from its row; while
    // loading, only a row's first cell reports the change.
    if (TgmSpreadSheetTableRow* row = rows->GetItem(RowIndex()); row && !AStyle)
        row->CellAdded(cell);
    else if (!ALoading || count == 0)
        rows->Changed();
    return cell;
}

// Takes over a cell that stands in no row. A linked cell or an occupied column is refused before
// anything changes.
void TgmSpreadSheetTableRowCells::InsertItem(TgmSpreadSheetCell* ACell)
{
    if (!ACell || ACell->IsLinked())
        throw EgmException(uiFormat(sgmErrorInternal, {QStringLiteral("a cell missing or already in a row")}));
    const qint32 position = LowerBound(ACell->Index());
    if (position < ItemCount() && ItemAt(position)->Index() == ACell->Index())
        throw EgmException(uiFormat(sgmErrorInternal, {QStringLiteral("two cells at one place of a row")}));
    InsertAt(position, ACell);
}

// The cell is taken out but not deleted; from here on the caller has to see to it.
void TgmSpreadSheetTableRowCells::ExtractItem(TgmSpreadSheetCell* ACell)
{
    RemoveAt(PositionOf(ACell));
}

void TgmSpreadSheetTableRowCells::DeleteItem(TgmSpreadSheetCell* ACell)
{
    // Called for its check alone: a cell of another row raises an error before it is deleted. The
    // deleted cell takes itself out of the row.
    PositionOf(ACell);
    delete ACell;
}

void TgmSpreadSheetTableRowCells::Clear()
{
    // From the last cell on: each takes itself out of the end of the row.
    // Their slots go back to the pool a batch at a time, as a freed sheet
    // lets go of millions of them.
    constexpr qint32 Batch = 64;
    void* slots[Batch];
    qint32 freed = 0;
    while (ItemCount() > 0) {
        TgmSpreadSheetCell* cell = ItemAt(ItemCount() - 1);
        // The destructor shortens the row, which is what ends the loop. It runs by itself, without
        // delete, because the slot is freed later with its batch: 150 cells go back as 64, 64 and
        // 22.
        cell->~TgmSpreadSheetCell();
        slots[freed++] = cell;
        if (freed == Batch) {
            gmSpreadSheetCellPool::FreeEach(slots, size_t(freed));
            freed = 0;
        }
    }
    gmSpreadSheetCellPool::FreeEach(slots, size_t(freed));
}

// A single cell may move only within the gap between its neighbours, so that the row stays sorted:
// between cells in columns 2 and 6 it may take 3 to 5.
void TgmSpreadSheetTableRowCells::CheckShift(const TgmSpreadSheetCell* ACell, qint64 AColumn) const
{
    if (AColumn < 0 || AColumn > gmMaxColumnIndex)
        RaiseColumnOutOfRange(AColumn);
    const qint32 position = PositionOf(ACell);
    if ((position > 0 && ItemAt(position - 1)->Index() >= AColumn) ||
        (position + 1 < ItemCount() && ItemAt(position + 1)->Index() <= AColumn))
        RaiseColumnOutOfRange(AColumn);
}

// Moves the cells from AFromColumn on by ADelta. Their order does not change, so no cell changes
// position and the two ends are all there is to check. With cells in 1, 4 and 9, moving from 4 by
// -2 gives 1, 2 and 7, while -3 would put 4 onto 1 and is refused.
void TgmSpreadSheetTableRowCells::ShiftIndexes(qint32 AFromColumn, qint32 ADelta)
{
    const qint32 first = LowerBound(AFromColumn);
    const qint32 count = ItemCount();
    if (ADelta == 0 || first >= count)
        return;
    const qint64 low = qint64(ItemAt(first)->Index()) + ADelta;
    const qint64 high = qint64(ItemAt(count - 1)->Index()) + ADelta;
    if (low < 0 || high > gmMaxColumnIndex || (first > 0 && ItemAt(first - 1)->Index() >= low))
        RaiseColumnOutOfRange(low < 0 || first > 0 ? low : high);
    // The counts go by column and no longer fit; they are dropped for the whole list and taken
    // again on demand.
    Rows()->DropColumnCounts();
    for (qint32 i = first; i < count; ++i)
        ItemAt(i)->FColumn = quint16(ItemAt(i)->Index() + ADelta);
}

TgmSpreadSheetCell* IgmSpreadSheetTableItemsOwner::CreateCellAt(qint32 ARow, qint32 AColumn)
{
    return static_cast<TgmSpreadSheetTableRows*>(GetRows())->CreateCell(ARow, AColumn);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableRow

static_assert(sizeof(TgmSpreadSheetTableRow) <= gmSpreadSheetRowPool::SlotSize, "a row must fit a slot of the row pool");
// A page holds a record for each of its rows, empty rows included, so a larger record would make
// every page larger.
static_assert(sizeof(TgmSpreadSheetTableRowCells) == 16, "a row's record of cells is 16 bytes");

void* TgmSpreadSheetTableRow::operator new(std::size_t ASize)
{
    Q_ASSERT(ASize <= gmSpreadSheetRowPool::SlotSize);
    Q_UNUSED(ASize);
    return gmSpreadSheetRowPool::Pool().Allocate();
}

void TgmSpreadSheetTableRow::operator delete(void* APointer)
{
    gmSpreadSheetRowPool::Pool().Free(APointer);
}

// Keeps the dirty count right when a marked item goes. The item's own mark is taken off first, and
// RowCellsBestFitChanged then adds one for the record if the row still has cells.
TgmSpreadSheetTableRow::~TgmSpreadSheetTableRow()
{
    if (!BestFitIsDirty() || !IsLinked())
        return;
    auto* rows = static_cast<TgmSpreadSheetTableRows*>(Items());
    rows->FBestFitDirtyCount--;
    // An item that goes before it was fitted (a pack takes an item of the
    // default height, such as one a style change made) leaves the mark to
    // the row's cells, whose height is still stale.
    rows->RowCellsBestFitChanged(Index());
}

TgmSpreadSheetTableRowCells* TgmSpreadSheetTableRow::Cells() const
{
    return static_cast<TgmSpreadSheetTableRows*>(Items())->RowCells(Index());
}

TgmSpreadSheetCell* TgmSpreadSheetTableRow::GetCell(qint32 AColumn) const
{
    return static_cast<TgmSpreadSheetTableRows*>(Items())->GetCell(Index(), AColumn);
}

qint64 TgmSpreadSheetTableRow::CellCount() const
{
    // FindRowCells, unlike RowCells, makes no page, so asking an empty row for its count costs no
    // memory.
    const TgmSpreadSheetTableRowCells* cells = static_cast<TgmSpreadSheetTableRows*>(Items())->FindRowCells(Index());
    return cells ? cells->Count() : 0;
}

void TgmSpreadSheetTableRow::SetBestFitIsDirty(bool AValue)
{
    if (BestFitIsDirty() == AValue)
        return;
    FKindFlag = AValue;
    // An item outside the list is not in the count; ItemAttached and ItemDetached add or take off
    // its mark when it enters or leaves.
    if (IsLinked())
        static_cast<TgmSpreadSheetTableRows*>(Items())->FBestFitDirtyCount += AValue ? 1 : -1;
}

void TgmSpreadSheetTableRow::EnumCells(const std::function<void(TgmSpreadSheetCell*)>& AEnumProc) const
{
    if (TgmSpreadSheetTableRowCells* cells = static_cast<TgmSpreadSheetTableRows*>(Items())->FindRowCells(Index()))
        cells->ForEach(AEnumProc);
}

int TgmSpreadSheetTableRow::CalculateBestFit()
{
    // The upper limit is applied before the default, so the default height wins where the two
    // conflict. With a default of 20, cells that need 12 give 20.
    return std::max(std::min(TgmSpreadSheetTableItem::CalculateBestFit(), gmMaxFittedRowSize), Items()->DefaultSize());
}

void TgmSpreadSheetTableRow::ApplyBestFit()
{
    TgmSpreadSheetTableItem::ApplyBestFit();
    SetBestFitIsDirty(false);
}

void TgmSpreadSheetTableRow::BestFitChanged()
{
    SetBestFitIsDirty(true);
    Changed();
}

void TgmSpreadSheetTableRow::CellAdded(TgmSpreadSheetCell* ACell)
{
    IgmSpreadSheetTableItemsOwner* view = View();
    // The cell was made with the row's style, or the column's under a
    // default row; only a styled row over a styled column needs the merge.
    if (!view->IsReadingCells() && !IsDefaultStyle()) {
        TgmSpreadSheetTableItem* column = Items()->GetOppositeItems()->GetItem(ACell->Index());
        if (column && !column->IsDefaultStyle() && column->StyleHandle() != StyleHandle())
            view->EditCellStyle(*ACell, [this, column](TgmSpreadSheetCellStyle& AStyle) {
                AStyle.Merge(*column->Style(), *Style());
            });
    }
    // Reports the change for the list as well, which is why CreateAt does not call Changed on the
    // rows after this.
    Changed();
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableColumn

TgmSpreadSheetCell* TgmSpreadSheetTableColumn::GetCell(qint32 ARow) const
{
    return static_cast<TgmSpreadSheetTableRows*>(View()->GetRows())->GetCell(ARow, Index());
}

TgmSpreadSheetCell* TgmSpreadSheetTableColumn::CreateCell(qint32 ARow)
{
    return static_cast<TgmSpreadSheetTableRows*>(View()->GetRows())->CreateCell(ARow, Index());
}

// This is the length of the used area, not a count of filled cells: a bottom index of 9 gives 10
// even if the column is empty.
qint64 TgmSpreadSheetTableColumn::CellCount() const
{
    return qint64(View()->GetDimensionsBottom()) + 1;
}

// The rows that hold cells are walked, not every index up to the used area.
void TgmSpreadSheetTableColumn::EnumCells(const std::function<void(TgmSpreadSheetCell*)>& AEnumProc) const
{
    const qint64 count = CellCount();
    if (count <= 0)
        return;
    const qint32 column = Index();
    static_cast<TgmSpreadSheetTableRows*>(View()->GetRows())
        ->ForEachRowCells(0, qint32(std::min<qint64>(count - 1, gmMaxRowIndex)), [&](TgmSpreadSheetTableRowCells& ACells) {
            if (TgmSpreadSheetCell* cell = ACells.GetItem(column))
                AEnumProc(cell);
        });
}

// The cells are found by the column's index, read before anything moves, and the item follows them
// last. Cells of other columns stay, so the target column must have room between its neighbours.
void TgmSpreadSheetTableColumn::ShiftIndex(qint32 ADelta)
{
    const qint32 column = Index();
    static_cast<TgmSpreadSheetTableRows*>(View()->GetRows())
        ->ForEachRowCells(0, gmMaxRowIndex, [&](TgmSpreadSheetTableRowCells& ACells) {
            if (TgmSpreadSheetCell* cell = ACells.GetItem(column))
                cell->ShiftIndex(ADelta);
        });
    TgmSpreadSheetTableItem::ShiftIndex(ADelta);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableRows

namespace {

// Guards the search for a free slot together with gNextRowsSlot, since lists may be made and freed
// on several threads.
std::mutex gRowsSlotLock;
quint32 gNextRowsSlot = 0;
// The slot a TSlotOffer offers to the next rows list made on its thread.
thread_local quint32 gOfferedRowsSlot = TgmSpreadSheetTableRows::NoSlot;

} // namespace

// Enters a list in the shared table. The slot offered on this thread is used if it is still
// reserved; the offer is used up either way, so it cannot reach a second list. When no slot is
// free an error is raised.
quint32 TgmSpreadSheetTableRows::AcquireSlot(TgmSpreadSheetTableRows* ARows)
{
    std::lock_guard<std::mutex> guard(gRowsSlotLock);
    if (const quint32 offered = std::exchange(gOfferedRowsSlot, NoSlot);
        offered < SlotCount && FSlots[offered].load(std::memory_order_relaxed) == ReservedSlotMark()) {
        FSlots[offered].store(ARows, std::memory_order_release);
        return offered;
    }
    // Slots are taken round the table, so that a slot just given back is
    // the last to be reused.
    for (quint32 i = 0; i < SlotCount; ++i) {
        // With 8 slots and the next at 6, the search goes 6, 7, 0, 1 and so on. Reserved slots
        // hold a mark that is not null and are passed over.
        const quint32 slot = (gNextRowsSlot + i) % SlotCount;
        if (!FSlots[slot].load(std::memory_order_relaxed)) {
            FSlots[slot].store(ARows, std::memory_order_release);
            gNextRowsSlot = (slot + 1) % SlotCount;
            return slot;
        }
    }
    throw EgmException(sgmErrorTooManyWorksheets.Text());
}

void TgmSpreadSheetTableRows::ReleaseSlot(quint32 ASlot)
{
    std::lock_guard<std::mutex> guard(gRowsSlotLock);
    FSlots[ASlot].store(nullptr, std::memory_order_release);
}

// Sets a slot aside before its list exists, so that cells can be given their keys ahead of it.
// Unlike AcquireSlot it answers a full table with NoSlot and raises nothing.
quint32 TgmSpreadSheetTableRows::ReserveSlot()
{
    std::lock_guard<std::mutex> guard(gRowsSlotLock);
    for (quint32 i = 0; i < SlotCount; ++i) {
        const quint32 slot = (gNextRowsSlot + i) % SlotCount;
        if (!FSlots[slot].load(std::memory_order_relaxed)) {
            FSlots[slot].store(ReservedSlotMark(), std::memory_order_relaxed);
            gNextRowsSlot = (slot + 1) % SlotCount;
            return slot;
        }
    }
    return NoSlot;
}

void TgmSpreadSheetTableRows::ReturnReservedSlot(quint32 ASlot)
{
    if (ASlot >= SlotCount)
        return;
    std::lock_guard<std::mutex> guard(gRowsSlotLock);
    // A slot that a list has taken over in the meantime no longer holds the mark and is left to
    // that list.
    if (FSlots[ASlot].load(std::memory_order_relaxed) == ReservedSlotMark())
        FSlots[ASlot].store(nullptr, std::memory_order_release);
}

// The offer holds for this thread and for the lifetime of the object; the destructor withdraws one
// that no list has used.
TgmSpreadSheetTableRows::TSlotOffer::TSlotOffer(quint32 ASlot)
{
    gOfferedRowsSlot = ASlot;
}

TgmSpreadSheetTableRows::TSlotOffer::~TSlotOffer()
{
    gOfferedRowsSlot = NoSlot;
}

// The records of CellPageRows consecutive rows. They stay at their address while the page lives,
// so pointers to them remain good until the page is released.
struct TgmSpreadSheetTableRows::TCellPage
{
    TgmSpreadSheetTableRowCells Records[CellPageRows];
    // The rows of the page holding cells.
    qint32 Used = 0;
};

TgmSpreadSheetTableRows::TgmSpreadSheetTableRows(IgmSpreadSheetTableItemsOwner* AView)
    : TgmSpreadSheetTableItems(AView), FSlot(AcquireSlot(this)),
      FCellPages(new std::unique_ptr<TCellPage>[CellPageCount])
{
}

// The cells go first, while the list can still be found through its slot. Row items that go after
// them find no cells to pass a dirty mark to. The slot is given back last, because keys lead here
// until then.
TgmSpreadSheetTableRows::~TgmSpreadSheetTableRows()
{
    DeleteAllCells();
    Clear();
    ReleaseSlot(FSlot);
}

// Null means that the row is outside the sheet or that its page was not made; a record that is
// returned may still be empty. With pages of 64 rows, row 130 would be record 2 of page 2.
TgmSpreadSheetTableRowCells* TgmSpreadSheetTableRows::FindRowCells(qint32 ARow) const
{
    if (ARow < 0 || ARow > gmMaxRowIndex)
        return nullptr;
    TCellPage* page = FCellPages[size_t(ARow >> CellPageBits)].get();
    return page ? &page->Records[ARow & (CellPageRows - 1)] : nullptr;
}

// Gives the record of a row and makes its page when needed. All keys of a new page are set at
// once, since the other records are then handed out without further setup.
TgmSpreadSheetTableRowCells* TgmSpreadSheetTableRows::RowCells(qint32 ARow)
{
    if (ARow < 0 || ARow > gmMaxRowIndex)
        throw EuiArgumentOutOfRange(uiFormat(sgmErrorItemIndexOutOfRange, {QString::number(ARow)}));
    std::unique_ptr<TCellPage>& page = FCellPages[size_t(ARow >> CellPageBits)];
    if (!page) {
        page = std::make_unique<TCellPage>();
        // Clearing the low bits gives the first row of the page. A record's key is the slot in the
        // upper bits and the row below: slot 3 and row 5 give (3 << RowKeyBits) | 5.
        const quint32 first = quint32(ARow & ~(CellPageRows - 1));
        for (qint32 i = 0; i < CellPageRows; ++i)
            page->Records[i].FKey = (FSlot << TgmSpreadSheetTableRowCells::RowKeyBits) | (first + quint32(i));
    }
    return &page->Records[ARow & (CellPageRows - 1)];
}

TgmSpreadSheetCell* TgmSpreadSheetTableRows::CreateCell(qint32 ARow, qint32 AColumn)
{
    return RowCells(ARow)->GetOrCreateItem(AColumn);
}

// Finds the first row at or after ARow that holds cells, or -1. Pages without cells are passed
// over whole, so long empty stretches cost one step per page.
qint32 TgmSpreadSheetTableRows::NextCellRow(qint32 ARow) const
{
    if (FCellRowCount == 0 || ARow > gmMaxRowIndex)
        return -1;
    ARow = std::max(ARow, 0);
    for (qint32 page = ARow >> CellPageBits; page < CellPageCount; ++page) {
        const TCellPage* cells = FCellPages[size_t(page)].get();
        if (!cells || cells->Used == 0)
            continue;
        // Only the page that holds ARow is entered in the middle; later pages are read from their
        // first record.
        const qint32 first = page == (ARow >> CellPageBits) ? (ARow & (CellPageRows - 1)) : 0;
        for (qint32 i = first; i < CellPageRows; ++i)
            if (cells->Records[i].FCellCount)
                return (page << CellPageBits) + i;
    }
    return -1;
}

// The mirror of NextCellRow: the last row at or before ARow that holds cells, or -1.
qint32 TgmSpreadSheetTableRows::PrevCellRow(qint32 ARow) const
{
    if (FCellRowCount == 0 || ARow < 0)
        return -1;
    ARow = std::min(ARow, gmMaxRowIndex);
    for (qint32 page = ARow >> CellPageBits; page >= 0; --page) {
        const TCellPage* cells = FCellPages[size_t(page)].get();
        if (!cells || cells->Used == 0)
            continue;
        const qint32 last = page == (ARow >> CellPageBits) ? (ARow & (CellPageRows - 1)) : CellPageRows - 1;
        for (qint32 i = last; i >= 0; --i)
            if (cells->Records[i].FCellCount)
                return (page << CellPageBits) + i;
    }
    return -1;
}

// Called when a row gets its first cell (1) or loses its last (-1). An emptied row also gives up
// its dirty mark, since there are no cells left to measure.
void TgmSpreadSheetTableRows::CellRowChanged(TgmSpreadSheetTableRowCells& ACells, int ADelta)
{
    FCellPages[size_t(ACells.RowIndex() >> CellPageBits)]->Used += ADelta;
    FCellRowCount += ADelta;
    // An unknown last row stays unknown when a row is added, because a row further down may hold
    // cells as well. Emptying the last row makes it unknown again.
    if (ADelta > 0 && FLastCellRow != UnknownRow)
        FLastCellRow = std::max(FLastCellRow, ACells.RowIndex());
    else if (ADelta < 0 && FLastCellRow == ACells.RowIndex())
        FLastCellRow = UnknownRow;
    if (ADelta < 0 && ACells.FBestFitDirty) {
        ACells.FBestFitDirty = false;
        --FBestFitDirtyCount;
    }
    if (ADelta < 0)
        ACells.FLoadedInOneStyle = false;
}

// The mark goes to the row's item where there is one, and otherwise to the record of its cells. A
// row of custom size is not marked, as its height does not follow the cells.
void TgmSpreadSheetTableRows::RowBestFitChanged(qint32 ARow)
{
    if (TgmSpreadSheetTableRow* row = GetItem(ARow)) {
        // The item's fit measures the cells too.
        if (TgmSpreadSheetTableRowCells* cells = FindRowCells(ARow))
            cells->FLoadedInOneStyle = false;
        if (!row->CustomSize())
            row->SetBestFitIsDirty(true);
        return;
    }
    RowCellsBestFitChanged(ARow);
}

void TgmSpreadSheetTableRows::RowCellsBestFitChanged(qint32 ARow)
{
    TgmSpreadSheetTableRowCells* cells = FindRowCells(ARow);
    if (cells)
        cells->FLoadedInOneStyle = false;
    // An empty row needs no mark, and one already marked must not be counted twice.
    if (cells && !cells->IsEmpty() && !cells->FBestFitDirty) {
        cells->FBestFitDirty = true;
        ++FBestFitDirtyCount;
    }
}

void TgmSpreadSheetTableRows::LoadedRowBestFitChanged(qint32 ARow)
{
    if (TgmSpreadSheetTableRowCells* cells = FindRowCells(ARow))
        LoadedRowBestFitChanged(*cells, GetItem(ARow));
    else
        RowBestFitChanged(ARow);
}

void TgmSpreadSheetTableRows::LoadedRowBestFitChanged(TgmSpreadSheetTableRowCells& ACells,
                                                      TgmSpreadSheetTableRow* AItem)
{
    // RowBestFitChanged, the row's record and item at hand.
    ACells.FLoadedInOneStyle = false;
    // Loading calls this for many cells of the same row; a marked record ends it before the item
    // is looked at.
    if (ACells.FBestFitDirty)
        return;
    if (AItem) {
        if (!AItem->CustomSize())
            AItem->SetBestFitIsDirty(true);
        return;
    }
    if (!ACells.IsEmpty()) {
        ACells.FBestFitDirty = true;
        ++FBestFitDirtyCount;
    }
}

bool TgmSpreadSheetTableRows::RowBestFitIsDirty(qint32 ARow) const
{
    // The fit pass refits a row whose cells are marked also through its item.
    const TgmSpreadSheetTableRowCells* cells = FindRowCells(ARow);
    if (cells && cells->FBestFitDirty)
        return true;
    const auto* row = static_cast<const TgmSpreadSheetTableRow*>(const_cast<TgmSpreadSheetTableRows*>(this)->GetItem(ARow));
    return row && row->BestFitIsDirty();
}

void TgmSpreadSheetTableRows::DropColumnCounts()
{
    FColumnCellCounts.Reset();
}

// Goes from the last row up, and Clear empties each row from its end, so that little has to be
// moved on the way.
void TgmSpreadSheetTableRows::DeleteAllCells()
{
    ForEachRowCells(0, gmMaxRowIndex, [](TgmSpreadSheetTableRowCells& ACells) { ACells.Clear(); }, false);
}

// Frees the pages that hold no cells. Pointers to their records are invalid afterwards.
void TgmSpreadSheetTableRows::ReleaseEmptyCellPages()
{
    for (qint32 page = 0; page < CellPageCount; ++page)
        if (FCellPages[size_t(page)] && FCellPages[size_t(page)]->Used == 0)
            FCellPages[size_t(page)].reset();
}

// Moves the cells of a row to an empty one by handing over the store; the cells stay where they
// are in memory, and only their keys change. The source must have a page. The dirty mark moves
// along, so the list's counts of marks and of rows with cells stay right.
void TgmSpreadSheetTableRows::MoveRowCells(qint32 ASource, qint32 ATarget)
{
    TgmSpreadSheetTableRowCells& target = *RowCells(ATarget);
    TgmSpreadSheetTableRowCells& source = *FindRowCells(ASource);
    Q_ASSERT(target.IsEmpty());
    target.FCellStore = source.FCellStore;
    target.FCellCount = source.FCellCount;
    target.FCapacityBits = source.FCapacityBits;
    target.FBestFitDirty = source.FBestFitDirty;
    target.FLoadedInOneStyle = source.FLoadedInOneStyle;
    source.FCellStore = nullptr;
    source.FCellCount = 0;
    source.FCapacityBits = 0;
    source.FBestFitDirty = false;
    source.FLoadedInOneStyle = false;
    for (qint32 i = 0; i < target.FCellCount; ++i)
        target.ItemAt(i)->FRowId = target.FKey;
    FCellPages[size_t(ATarget >> CellPageBits)]->Used++;
    FCellPages[size_t(ASource >> CellPageBits)]->Used--;
    FLastCellRow = UnknownRow;
}

// Moves items and cells from AFromIndex on by ADelta. The items are moved by the base class, the
// cells row by row through MoveRowCells.
void TgmSpreadSheetTableRows::ShiftIndexes(qint32 AFromIndex, qint32 ADelta)
{
    const qint32 last = LastCellRow();
    const bool cellsMove = ADelta != 0 && last >= AFromIndex;
    // Checked before anything moves: the cells may not leave the sheet nor
    // pass the rows above the shift.
    if (cellsMove) {
        // With cells in rows 3 and 5 and a shift from 5, a delta of -1 puts row 5 at 4, below row
        // 3, and is accepted; -2 would land on row 3 and is refused.
        const qint64 high = qint64(last) + ADelta;
        const qint64 low = qint64(NextCellRow(AFromIndex)) + ADelta;
        const qint32 above = AFromIndex > 0 ? PrevCellRow(AFromIndex - 1) : -1;
        if (high > gmMaxRowIndex || low < 0 || (above >= 0 && above >= low))
            throw EuiArgumentOutOfRange(
                uiFormat(sgmErrorItemIndexOutOfRange, {QString::number(high > gmMaxRowIndex ? high : low)}));
    }
    TgmDynamicItemList::ShiftIndexes(AFromIndex, ADelta);
    if (!cellsMove)
        return;
    // The order keeps each target row empty, as MoveRowCells requires. Moving rows 3 and 4 down by
    // 1 takes 4 to 5 first and then 3 to 4; moving up starts with the first row.
    if (ADelta > 0) {
        for (qint32 row = last; row >= AFromIndex; row = row > 0 ? PrevCellRow(row - 1) : -1)
            MoveRowCells(row, row + ADelta);
    } else {
        for (qint32 row = NextCellRow(AFromIndex); row >= 0; row = row < gmMaxRowIndex ? NextCellRow(row + 1) : -1)
            MoveRowCells(row, row + ADelta);
    }
    FColumnCellCounts.Reset();
}

std::unique_ptr<TgmDynamicListItem> TgmSpreadSheetTableRows::CreateItemObject(qint32 AIndex)
{
    return std::make_unique<TgmSpreadSheetTableRow>(this, AIndex);
}

int TgmSpreadSheetTableRows::GetDefaultSize() const
{
    return UnscaledDefaultSize(View()->GetOptionsDefaultRowHeight());
}

TgmSpreadSheetTableItemState TgmSpreadSheetTableRows::GetItemState(qint32 AIndex) const
{
    return View()->IsRowSelected(AIndex) ? tisSelected : tisNormal;
}

QString TgmSpreadSheetTableRows::GetItemText(qint32 AIndex) const
{
    // The number shown is the index plus 1, added in 64 bits so that it cannot overflow.
    return QString::number(qint64(AIndex) + 1);
}

// An item can be marked before it is linked, when SetBestFitIsDirty leaves the count alone; its
// mark is counted on entering the list.
void TgmSpreadSheetTableRows::ItemAttached(TgmSpreadSheetTableItem& AItem)
{
    if (static_cast<TgmSpreadSheetTableRow&>(AItem).BestFitIsDirty())
        ++FBestFitDirtyCount;
}

void TgmSpreadSheetTableRows::ItemDetached(TgmSpreadSheetTableItem& AItem)
{
    if (static_cast<TgmSpreadSheetTableRow&>(AItem).BestFitIsDirty())
        --FBestFitDirtyCount;
}

namespace {

// The fit pass has the cells of this many rows read ahead, or more, this
// many at a time.
constexpr qint32 PreparedFitRows = 2048;
constexpr qint32 FitWindowRows = 65536;

// The height the cells of a row need, at least ADefault.
int RowCellsBestFit(IgmSpreadSheetTableItemsOwner* AView, TgmSpreadSheetTableRowCells& ACells, int ADefault)
{
    IgmSpreadSheetTableItemCellMeasurer* measurer = AView->GetCellMeasurer();
    return measurer ? measurer->MeasureRowHeight(ACells, ADefault) : ADefault;
}

} // namespace

int IgmSpreadSheetTableItemCellMeasurer::MeasureRowHeight(TgmSpreadSheetTableRowCells& ACells, int AMinimum)
{
    return MeasureLargest(true, AMinimum, [&ACells](auto&& AProc) { ACells.ForEach(AProc); });
}

void TgmSpreadSheetTableRows::CheckBestFit()
{
    // When heights do not follow the cells, or an undo or redo is running, the marks stay in place
    // for a later call.
    if (FBestFitDirtyCount == 0 || !View()->GetCellAutoHeight())
        return;
    IgmSpreadSheetTableItemsHistory* history = History();
    if (history && history->IsProcessing())
        return;
    // A fitted height follows from the cells: the step that changed them is
    // the user's, and its undo or redo leaves the row to be fitted again.
    if (history)
        history->BeginUnrecorded();
    TuiScopeExit recordAgain([history] {
        if (history)
            history->EndUnrecorded();
    });
    // No cell changes while the rows are fitted: the measurer may keep what
    // it learnt about the styles.
    IgmSpreadSheetTableItemCellMeasurer* measurer = View()->GetCellMeasurer();
    if (measurer)
        measurer->BeginFitPass();
    TuiScopeExit endPass([measurer] {
        if (measurer)
            measurer->EndFitPass();
    });
    // Stops as soon as the last dirty row is fitted.
    for (TgmSpreadSheetTableRow* row = First(); row && FBestFitDirtyCount > 0;) {
        auto* next = static_cast<TgmSpreadSheetTableRow*>(row->NextItem());
        if (row->BestFitIsDirty()) {
            // The mark goes before the fit and also when the row has a custom size, so that the
            // count reaches 0 although such a row is not fitted.
            row->SetBestFitIsDirty(false);
            if (!row->CustomSize())
                row->ApplyBestFit();
        }
        row = next;
    }
    // Rows without an item get one only when their cells need another height
    // than the default one (a hidden row keeps its height). Fitting rows
    // leaves the default height as it is.
    const int defaultSize = DefaultSize();
    // On several cores the measurer reads the cells of many rows ahead, a
    // window of rows at a time (the next one when the walk leaves it).
    const bool readAhead = measurer && FBestFitDirtyCount >= PreparedFitRows && ReadAheadThreads() > 1;
    // Starts before row 0, so that the first dirty row met opens a window.
    qint32 readUntil = -1;
    TgmSpreadSheetRowsToFit window;
    for (qint32 index = NextCellRow(0); index >= 0 && FBestFitDirtyCount > 0;
         index = index < gmMaxRowIndex ? NextCellRow(index + 1) : -1) {
        TgmSpreadSheetTableRowCells& cells = *FindRowCells(index);
        if (!cells.FBestFitDirty)
            continue;
        if (readAhead && index > readUntil) {
            window.clear();
            window.reserve(size_t(FitWindowRows));
            // Collects dirty rows from this one on until the window is full. readUntil follows
            // each row walked, dirty or not, so the next window opens at the first dirty row
            // behind it.
            for (qint32 at = index; at >= 0 && window.size() < size_t(FitWindowRows);
                 at = at < gmMaxRowIndex ? NextCellRow(at + 1) : -1) {
                if (TgmSpreadSheetTableRowCells* ahead = FindRowCells(at); ahead->FBestFitDirty)
                    window.emplace_back(at, ahead);
                readUntil = at;
            }
            measurer->PrepareRowHeights(window);
        }
        cells.FBestFitDirty = false;
        --FBestFitDirtyCount;
        // The cells may have been marked before the row got its item; the item is then the one to
        // be fitted.
        if (TgmSpreadSheetTableRow* row = GetItem(index)) {
            if (!row->CustomSize())
                row->ApplyBestFit();
        } else if (GetItemVisible(index) && RowCellsBestFit(View(), cells, defaultSize) != defaultSize) {
            CreateItem(index)->ApplyBestFit();
        }
    }
}

namespace {

// 0 means that no number was set and ReadAheadThreads asks the system.
std::atomic<int> ReadAheadThreadsSet{0};
thread_local int OwnThreadOnlyDepth = 0;

} // namespace

// A depth and not a flag, so that scopes can be nested: after two of them the thread may use
// others again when the outer one ends.
TgmSpreadSheetTableRows::TOwnThreadOnly::TOwnThreadOnly()
{
    ++OwnThreadOnlyDepth;
}

TgmSpreadSheetTableRows::TOwnThreadOnly::~TOwnThreadOnly()
{
    --OwnThreadOnlyDepth;
}

void TgmSpreadSheetTableRows::SetReadAheadThreads(int ACount)
{
    ReadAheadThreadsSet = std::max(ACount, 0);
}

int TgmSpreadSheetTableRows::ReadAheadThreads()
{
    if (OwnThreadOnlyDepth > 0)
        return 1;
    const int count = ReadAheadThreadsSet;
    // The cores the process may use, not the machine's.
    return count > 0 ? count : std::max(QThread::idealThreadCount(), 1);
}

// Splits ACount entries into ranges that do not overlap and reads them on several threads, the
// last range on the caller's own. It returns when all are done. ARead runs at the same time for
// different parts, so it may share only what stands concurrent use, and it must let no exception
// out, which on a worker would end the program.
void TgmSpreadSheetTableRows::ReadAhead(size_t ACount, int AParts,
                                        const std::function<void(size_t, size_t, int)>& ARead)
{
    const size_t parts = size_t(std::max(AParts, 1));
    // Made room for first: only starting a thread may fail below.
    std::vector<std::thread> workers;
    workers.reserve(parts);
    size_t from = 0;
    int part = 0;
    for (size_t i = 1; i < parts; ++i) {
        // 10 entries in 4 parts give the ranges 0-2, 2-5, 5-7 and 7-10, each without its end.
        const size_t to = ACount * i / parts;
        try {
            workers.emplace_back(ARead, from, to, part);
        } catch (const std::system_error&) {
            // When no further thread can be started, the caller's thread reads everything from the
            // last range handed out to the end.
            break;
        }
        from = to;
        ++part;
    }
    ARead(from, ACount, part);
    for (std::thread& worker : workers)
        worker.join();
}

// Marks every row for fitting, on the item where there is one and on the record otherwise, so that
// a row is not newly counted in both places.
void TgmSpreadSheetTableRows::SetBestFitDirty()
{
    for (TgmSpreadSheetTableRow* row = First(); row; row = static_cast<TgmSpreadSheetTableRow*>(row->NextItem()))
        row->SetBestFitIsDirty(true);
    ForEachRowCells(0, gmMaxRowIndex, [this](TgmSpreadSheetTableRowCells& ACells) {
        if (!ACells.FBestFitDirty && !GetItem(ACells.RowIndex())) {
            ACells.FBestFitDirty = true;
            ++FBestFitDirtyCount;
        }
    });
}

void TgmSpreadSheetTableRows::ForEachCell(const TRect& AArea, const std::function<void(TgmSpreadSheetCell*)>& AProc,
                                          bool AGoForward)
{
    const qint32 left = std::max(AArea.Left, 0);
    const qint32 right = std::min(AArea.Right, gmMaxColumnIndex);
    const qint32 bottom = std::min(AArea.Bottom, LastCellRow());
    // A narrow, long area is searched by column, which passes over rows whose cells all lie in
    // other columns. Other areas, and walks backwards, go through the rows that hold cells.
    if (AGoForward && left <= right && right - left < NarrowAreaColumns && bottom - AArea.Top >= DirectScanRows) {
        // The next row with a cell in one of the columns, asked again after
        // each row: AProc may add or delete cells.
        qint32 row = std::max(AArea.Top, 0);
        while (row <= bottom) {
            qint32 next = -1;
            // A row found in one column becomes the limit for the next ones: if the first column
            // has its next cell in row 40, the second is searched up to 40, and a cell in row 12
            // there makes 12 the next row.
            for (qint32 column = left; column <= right; ++column)
                if (const qint32 found = NextRowWithCell(row, column, next < 0 ? bottom : next); found >= 0)
                    next = found;
            if (next < 0)
                return;
            if (TgmSpreadSheetTableRowCells* cells = FindRowCells(next))
                cells->ForEach(AProc, left, right);
            row = next + 1;
        }
        return;
    }
    ForEachRowCells(
        AArea.Top, AArea.Bottom,
        [&](TgmSpreadSheetTableRowCells& ACells) { ACells.ForEach(AProc, AArea.Left, AArea.Right, AGoForward); },
        AGoForward);
}

// Looks at each row with cells from AFirst to ALast, both included, and gives -1 when none has a
// cell in the column.
qint32 TgmSpreadSheetTableRows::ScanRowsForCell(qint32 AFirst, qint32 ALast, qint32 AColumn)
{
    for (qint32 row = NextCellRow(AFirst); row >= 0 && row <= ALast; row = row < ALast ? NextCellRow(row + 1) : -1)
        if (FindRowCells(row)->GetItem(AColumn))
            return row;
    return -1;
}

// Gives the first row in ARow..ALastRow with a cell in AColumn, or -1. A short stretch in a column
// not yet counted is scanned directly; otherwise the column counts are used, and they stay up to
// date through CountCell.
qint32 TgmSpreadSheetTableRows::NextRowWithCell(qint32 ARow, qint32 AColumn, qint32 ALastRow)
{
    ARow = std::max(ARow, 0);
    ALastRow = std::min(ALastRow, LastCellRow());
    if (ARow > ALastRow)
        return -1;
    // Counting a column walks every row once: worth it for long stretches
    // only, which then cost a few steps each.
    if (!FColumnCellCounts.IsCounted(AColumn) && ALastRow - ARow < DirectScanRows)
        return ScanRowsForCell(ARow, ALastRow, AColumn);
    // The two functions are what the counts need from the rows: one lists the rows of a column
    // when it is first counted, the other looks through a stretch directly.
    auto countColumn = [this, AColumn](const std::function<void(qint32)>& AAdd) {
        ForEachRowCells(0, gmMaxRowIndex, [&](TgmSpreadSheetTableRowCells& ACells) {
            if (ACells.GetItem(AColumn))
                AAdd(ACells.RowIndex());
        });
    };
    auto scanRows = [this, AColumn](qint32 AFirst, qint32 ALast) { return ScanRowsForCell(AFirst, ALast, AColumn); };
    return FColumnCellCounts.NextRow(ARow, AColumn, ALastRow, countColumn, scanRows);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableColumns

std::unique_ptr<TgmDynamicListItem> TgmSpreadSheetTableColumns::CreateItemObject(qint32 AIndex)
{
    return std::make_unique<TgmSpreadSheetTableColumn>(this, AIndex);
}

int TgmSpreadSheetTableColumns::GetDefaultSize() const
{
    return UnscaledDefaultSize(View()->GetOptionsDefaultColumnWidth());
}

TgmSpreadSheetTableItemState TgmSpreadSheetTableColumns::GetItemState(qint32 AIndex) const
{
    return View()->IsColumnSelected(AIndex) ? tisSelected : tisNormal;
}

QString TgmSpreadSheetTableColumns::GetItemText(qint32 AIndex) const
{
    return TgmSpreadSheetColumnReferences::NameByIndex(AIndex, View()->GetR1C1Reference());
}

// Finds or makes a column by its name. A name that cannot be read and one that lies beyond the
// last column raise the same error, which quotes the name.
TgmSpreadSheetTableColumn* TgmSpreadSheetTableColumns::CreateItem(const QString& AName)
{
    int index = -1;
    if (!TgmSpreadSheetColumnReferences::TryIndexByName(AName, index) || index < 0 || index > GetMaxItemIndex())
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidColumnIndex, {AName}));
    return static_cast<TgmSpreadSheetTableColumn*>(TgmSpreadSheetTableItems::CreateItem(index));
}
