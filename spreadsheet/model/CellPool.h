#pragma once
// The allocator behind the cells of every sheet.
//
// A sheet holds millions of objects of one small size; the general heap adds
// a header to each and rounds it up, which costs as much as the cell itself.
// The pool carves fixed slots out of aligned slabs instead: a slot costs its
// size and nothing more, a freed slot is reused first, and a slab whose slots
// are all free again goes back to the heap (one empty slab is kept, so that
// a cell freed and made again does not churn the heap).
//
// Slots of one size only (the size of a cell, checked at compile time by the
// cell). Thread-safe: workbooks may live on other threads than the user
// interface's (loading, tests), so the pool takes a lock per call.

#include <cstddef>

namespace gmSpreadSheetCellPool {

// The size of a slot.
constexpr std::size_t SlotSize = 32;

void* Allocate();
void Free(void* ASlot);

// What the pool holds now (for tests and statistics).
std::size_t SlabCount();
std::size_t UsedSlotCount();

} // namespace gmSpreadSheetCellPool
