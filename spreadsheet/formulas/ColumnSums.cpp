/*
 * Answers sums, criterion counts and "is there a formula here" over rectangles of cells by cutting
 * each column into 256-row blocks and remembering what each holds. Walk and BuildTotals turn cells
 * into totals through Add; ExtendRuns chains the totals into prefix sums per column. TrySum
 * subtracts two run entries and takes ragged ends from Block, while TryCount asks HasNoFormula
 * first and then keeps counts per block and criterion. ExtendRuns has to run before a run is
 * indexed. Cached figures hold only while Forget or ForgetAll is told of changes to the cells.
 */
#include "spreadsheet/formulas/ColumnSums.h"

#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/ViewData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

struct TgmSpreadSheetColumnSums::TBlock
{
    TTotal Total;
    // Sums[i] and Counts[i]: the scaled numbers of the block's first i rows
    // and how many there are; empty unless the block is exact.
    std::vector<__int128> Sums;
    // 16 bits are enough, as a block has at most 256 numbers.
    std::vector<quint16> Counts;
};

// Both are defaulted here, not in the header, because FBlocks owns TBlock through unique_ptr and
// destroying one needs the complete type defined above.
TgmSpreadSheetColumnSums::TgmSpreadSheetColumnSums() = default;
TgmSpreadSheetColumnSums::~TgmSpreadSheetColumnSums() = default;

void TgmSpreadSheetColumnSums::Clear()
{
    FBlocks.clear();
    FRuns.clear();
}

void TgmSpreadSheetColumnSums::Forget(IgmSpreadSheetViewData* AData, int ARow, int AColumn)
{
    if (ARow < 0 || AColumn < 0)
        return;
    const TKey key = KeyOf(AData, AColumn, ARow >> BlockBits);
    // The running sums must go together with the total: Total refills a missing total from FBlocks
    // and would otherwise bring the old figures back.
    FTotals.erase(key);
    FBlocks.erase(key);
    FCounts.erase(key);
    // Entries of a run past the changed block all include it, so the column's whole run goes. Runs
    // are filed under block 0 whatever their length. For row 700 only block 2 is walked again; the
    // run is then added up from the other blocks' kept totals.
    FRuns.erase(KeyOf(AData, AColumn, 0));
}

void TgmSpreadSheetColumnSums::ForgetAll()
{
    FTotals.clear();
    FBlocks.clear();
    FCounts.clear();
    // Goes together with FCounts: criteria are numbered from 0 again afterwards, and counts left
    // behind would be read under another criterion's number.
    FCriteria.clear();
    FRuns.clear();
}

size_t TgmSpreadSheetColumnSums::TKeyHash::operator()(const TKey& AKey) const
{
    // The hex constant is too large for a signed 64-bit type, so the product is unsigned and
    // wraps. Multiplying by an odd number spreads neighbouring columns and blocks without making
    // two places equal.
    return std::hash<const void*>()(AKey.Data) ^ std::hash<qint64>()(AKey.Place * 0x9E3779B97F4A7C15LL);
}

namespace {

// The number times 2^AScaleBits as an integer, when that is whole and below
// 2^(AScaleBits + AMagnitudeBits) in size.
bool Scale(double AValue, int AScaleBits, int AMagnitudeBits, qint64& AScaled)
{
    // Scaling by a power of two below the bound is exact.
    if (!(std::fabs(AValue) < double(qint64(1) << AMagnitudeBits)))
        return false;
    // Below 2^62 in size: the conversion to an integer and back is exact
    // for a whole number and changes any other.
    const double scaled = AValue * double(qint64(1) << AScaleBits);
    // Truncates toward zero. With 16 scale bits 0.5 becomes 32768 and passes, while 0.1 becomes
    // 6553.6, is cut to 6553 and fails the comparison below. NaN and infinity have already left
    // through the negated test above, so the conversion stays in range.
    const qint64 whole = qint64(scaled);
    if (double(whole) != scaled)
        return false;
    AScaled = whole;
    return true;
}

} // namespace

// Blanks and text leave the total untouched. A formula, or any type not listed, marks it inexact,
// which makes TrySum refuse the block.
bool TgmSpreadSheetColumnSums::Add(TTotal& ATotal, const TgmSpreadSheetCell& ACell, qint64& AScaled)
{
    static_assert(ScaleBits + MaxMagnitudeBits <= 62, "a scaled number must fit a qint64 with room");
    switch (ACell.GetDataType()) {
    case cdtBlank:
    case cdtString: return false;
    case cdtFloat:
    case cdtInteger: break;
    case cdtFormula: ATotal.HasFormula = true; [[fallthrough]];
    default: ATotal.Exact = false; return false;
    }
    // Scale leaves its output alone on failure. A number that does not scale therefore adds 0 but
    // is still counted and returns true; the cleared Exact keeps that sum from being used.
    AScaled = 0;
    if (!Scale(ACell.StoredNumber(), ScaleBits, MaxMagnitudeBits, AScaled))
        ATotal.Exact = false;
    ATotal.Sum += AScaled;
    ++ATotal.Count;
    // Negating cannot overflow, as a scaled number is below 2^62 in size.
    ATotal.MaxMagnitude = std::max(ATotal.MaxMagnitude, AScaled < 0 ? -AScaled : AScaled);
    return true;
}

// Visits only rows that have a cell, jumping from one to the next. The two vectors are given
// together or not at all, since only AScaled is tested before both are written, and each needs
// BlockRows elements.
TgmSpreadSheetColumnSums::TTotal TgmSpreadSheetColumnSums::Walk(IgmSpreadSheetViewData* AData, int AColumn,
                                                                int ABlock, std::vector<qint64>* AScaled,
                                                                std::vector<bool>* AIsNumber)
{
    TTotal total;
    const int top = ABlock << BlockBits;
    // The sheet may end inside its last block.
    const int bottom = std::min(top + BlockRows - 1, AData->GetMaxRowIndex());
    for (int row = AData->GetNextRowWithCell(top, AColumn, bottom); row >= 0 && row <= bottom;
         row = row < bottom ? AData->GetNextRowWithCell(row + 1, AColumn, bottom) : -1) {
        // A sheet's cell data is always its cell.
        const auto* cell = static_cast<const TgmSpreadSheetCell*>(AData->GetCellData(row, AColumn));
        qint64 value = 0;
        if (cell && Add(total, *cell, value) && AScaled) {
            (*AScaled)[size_t(row - top)] = value;
            (*AIsNumber)[size_t(row - top)] = true;
        }
    }
    return total;
}

void TgmSpreadSheetColumnSums::BuildTotals(IgmSpreadSheetViewData* AData, int ALeft, int ARight, int AFirstBlock,
                                           int ALastBlock)
{
    // A sheet's cells are kept by row: one visit to each row of a block
    // reads all its columns, where a walk down each column would search
    // every row again.
    const auto* view = dynamic_cast<TgmSpreadSheetTableView*>(AData);
    TgmSpreadSheetTableRows* rows = view ? view->Rows() : nullptr;
    std::vector<TTotal> totals;
    for (int index = AFirstBlock; index <= ALastBlock; ++index) {
        // The columns of this block still without a total; those between
        // that have one are walked again and keep theirs.
        int left = ARight + 1;
        // Starts as an empty range, left above right, which survives only if no column lacks a
        // total. If columns 3 and 5 of 2..5 lack one, the range becomes 3..5 and column 4 is
        // merely read again.
        int right = ALeft - 1;
        for (int column = ALeft; column <= ARight; ++column)
            if (!FTotals.count(KeyOf(AData, column, index))) {
                left = std::min(left, column);
                right = column;
            }
        if (left > right)
            continue;
        // Fresh totals start exact with zero figures, so a column without cells in this block is
        // stored as such and not looked at again.
        totals.assign(size_t(right - left + 1), TTotal());
        if (!rows) {
            for (int column = left; column <= right; ++column)
                totals[size_t(column - left)] = Walk(AData, column, index, nullptr, nullptr);
        } else {
            const int top = index << BlockBits;
            rows->ForEachRowCells(top, top + BlockRows - 1, [&totals, left, right](TgmSpreadSheetTableRowCells& ACells) {
                const qint32 count = ACells.ItemCount();
                for (qint32 position = ACells.PositionAtOrAfter(left); position < count; ++position) {
                    const TgmSpreadSheetCell* cell = ACells.ItemAt(position);
                    // Stopping here relies on a row's cells being in ascending column order.
                    if (cell->ColumnIndex() > right)
                        break;
                    // Needs no starting value: Add writes it before reading it, and only the total
                    // matters here.
                    qint64 value;
                    Add(totals[size_t(cell->ColumnIndex() - left)], *cell, value);
                }
            });
        }
        // try_emplace leaves an existing total as it is.
        for (int column = left; column <= right; ++column)
            FTotals.try_emplace(KeyOf(AData, column, index), totals[size_t(column - left)]);
    }
}

// The reference outlives later insertions, since unordered_map does not move its elements, but not
// a Forget of this block or a ForgetAll.
const TgmSpreadSheetColumnSums::TTotal& TgmSpreadSheetColumnSums::Total(IgmSpreadSheetViewData* AData, int AColumn,
                                                                        int ABlock)
{
    const TKey key = KeyOf(AData, AColumn, ABlock);
    if (const auto it = FTotals.find(key); it != FTotals.end())
        return it->second;
    // Built with the running sums when the pass has them.
    if (const auto block = FBlocks.find(key); block != FBlocks.end())
        return FTotals.emplace(key, block->second->Total).first->second;
    return FTotals.emplace(key, Walk(AData, AColumn, ABlock, nullptr, nullptr)).first->second;
}

const TgmSpreadSheetColumnSums::TBlock& TgmSpreadSheetColumnSums::Block(IgmSpreadSheetViewData* AData, int AColumn,
                                                                        int ABlock)
{
    std::unique_ptr<TBlock>& slot = FBlocks[KeyOf(AData, AColumn, ABlock)];
    if (slot)
        return *slot;
    slot = std::make_unique<TBlock>();
    TBlock& block = *slot;
    std::vector<qint64> scaled(BlockRows, 0);
    std::vector<bool> numeric(BlockRows, false);
    block.Total = Walk(AData, AColumn, ABlock, &scaled, &numeric);
    // Storing the total here too lets it outlive Clear, which drops the block itself.
    FTotals.try_emplace(KeyOf(AData, AColumn, ABlock), block.Total);
    // Sums and Counts stay empty here, so a caller has to test Total.Exact before indexing them.
    if (!block.Total.Exact)
        return block;
    block.Sums.assign(BlockRows + 1, 0);
    block.Counts.assign(BlockRows + 1, 0);
    // Entry 0 stays zero, so rows a..b are Sums[b + 1] - Sums[a]. For 1, blank, 2 in the first
    // three rows the sums run 0, 65536, 65536, 196608 and the counts 0, 1, 1, 2.
    for (int i = 0; i < BlockRows; ++i) {
        block.Sums[size_t(i) + 1] = block.Sums[size_t(i)] + scaled[size_t(i)];
        block.Counts[size_t(i) + 1] = quint16(block.Counts[size_t(i)] + (numeric[size_t(i)] ? 1 : 0));
    }
    return block;
}

const TgmSpreadSheetColumnSums::TRun& TgmSpreadSheetColumnSums::Run(IgmSpreadSheetViewData* AData, int AColumn)
{
    // An unknown column gets an empty run here, so ExtendRuns must already have made it long
    // enough to index.
    return FRuns[KeyOf(AData, AColumn, 0)];
}

void TgmSpreadSheetColumnSums::ExtendRuns(IgmSpreadSheetViewData* AData, int ALeft, int ARight, int ALastBlock)
{
    // The shortest run tells from where totals may be missing.
    int from = ALastBlock + 1;
    // A run of n + 1 entries covers blocks 0..n-1, so size - 1 is its first missing block. An
    // empty run gives -1, which is raised to 0 before building.
    for (int column = ALeft; column <= ARight; ++column)
        from = std::min(from, int(FRuns[KeyOf(AData, column, 0)].size()) - 1);
    if (from > ALastBlock)
        return;
    BuildTotals(AData, ALeft, ARight, std::max(from, 0), ALastBlock);
    for (int column = ALeft; column <= ARight; ++column) {
        TRun& run = FRuns[KeyOf(AData, column, 0)];
        if (run.empty())
            run.emplace_back();
        run.reserve(size_t(ALastBlock) + 2);
        // Each column continues from its own end; one that already reaches ALastBlock adds
        // nothing. Since runs begin at block 0, the blocks above the area are totalled as well.
        for (int index = int(run.size()) - 1; index <= ALastBlock; ++index) {
            const TTotal& total = Total(AData, column, index);
            TRunEntry next = run.back();
            next.Sum += total.Sum;
            // No partial sum of a block's numbers can exceed its largest magnitude times their
            // count. That can reach 2^70, hence the 128-bit product.
            next.Bound += __int128(total.MaxMagnitude) * total.Count;
            next.Count += total.Count;
            // Counted, not flagged, so that subtracting two entries tells whether an inexact block
            // lies between them.
            next.Inexact += total.Exact ? 0 : 1;
            next.Formulas += total.HasFormula ? 1 : 0;
            run.push_back(next);
        }
    }
}

// ASum and ACount are written only when the answer is true.
bool TgmSpreadSheetColumnSums::TrySum(IgmSpreadSheetViewData* AData, int ALeft, int ARight, int ATop, int ABottom,
                                      long double& ASum, int& ACount)
{
    if (ATop < 0 || ATop > ABottom || ALeft < 0 || ALeft > ARight)
        return false;
    // An area over most of the sheet (whole rows, A1:XFD1048576) is walked:
    // the walk jumps over empty stretches, the blocks would not.
    const qint64 blocks = qint64(ARight - ALeft + 1) * ((ABottom >> BlockBits) - (ATop >> BlockBits) + 1);
    if (blocks > MaxBlocksPerSum)
        return false;
    // The blocks the area covers whole answer from the columns' runs of
    // totals, in a step each column; a block the stretch begins or ends in
    // from its running sums.
    const int firstWhole = (ATop + BlockRows - 1) >> BlockBits;
    // Rows 100..999 give firstWhole = 355 >> 8 = 1 and lastWhole = (1000 >> 8) - 1 = 2. Blocks 1
    // and 2 come from the run; rows 100..255 and 768..999 are the ragged ends.
    const int lastWhole = ((ABottom + 1) >> BlockBits) - 1;
    if (firstWhole <= lastWhole)
        ExtendRuns(AData, ALeft, ARight, lastWhole);
    __int128 sum = 0;
    // A bound of every partial sum the walk forms, in scaled units, in
    // whatever order it visits the cells.
    __int128 bound = 0;
    qint64 count = 0;
    const auto addPart = [&](int AColumn, int AIndex) {
        // Clamps the area to the block's own rows. For rows 100..999, block 0 gives 100..255 and
        // block 3 gives 0..231.
        const int first = std::max(ATop - (AIndex << BlockBits), 0);
        const int last = std::min(ABottom - (AIndex << BlockBits), BlockRows - 1);
        const TBlock& block = Block(AData, AColumn, AIndex);
        if (!block.Total.Exact)
            return false;
        sum += block.Sums[size_t(last) + 1] - block.Sums[size_t(first)];
        count += block.Counts[size_t(last) + 1] - block.Counts[size_t(first)];
        // Counts rows, not numbers, so the bound may be too high but not too low.
        bound += __int128(block.Total.MaxMagnitude) * (last - first + 1);
        return true;
    };
    for (int column = ALeft; column <= ARight; ++column) {
        // Rows 100..300 give firstWhole 1 and lastWhole 0, so blocks 0 and 1 are both read in
        // part.
        if (firstWhole > lastWhole) {
            // The stretch lies in one or two blocks, none of them whole.
            for (int index = ATop >> BlockBits; index <= ABottom >> BlockBits; ++index)
                if (!addPart(column, index))
                    return false;
            continue;
        }
        const TRun& run = Run(AData, column);
        const TRunEntry& from = run[size_t(firstWhole)];
        // Entry i stops before block i, hence the + 1 to include lastWhole. For blocks 1..2 this
        // is run[3] minus run[1].
        const TRunEntry& to = run[size_t(lastWhole) + 1];
        if (to.Inexact != from.Inexact)
            return false;
        sum += to.Sum - from.Sum;
        bound += to.Bound - from.Bound;
        count += to.Count - from.Count;
        // Only a ragged end is added; an aligned first or last block is already in the run's
        // difference and would count twice.
        if ((ATop & (BlockRows - 1)) != 0 && !addPart(column, ATop >> BlockBits))
            return false;
        if (((ABottom + 1) & (BlockRows - 1)) != 0 && !addPart(column, ABottom >> BlockBits))
            return false;
    }
    // Below this bound every partial sum, and the conversion of the final one, fits the long
    // double mantissa without rounding. The count has to fit ACount's int.
    if (bound >= (__int128(1) << std::numeric_limits<long double>::digits) || count > INT_MAX)
        return false;
    // ldexp only shifts the exponent, so undoing the scale loses nothing: 196608 becomes 3.
    ASum = std::ldexp((long double)(sum), -ScaleBits);
    ACount = int(count);
    return true;
}

// Judges whole blocks, so a formula outside the rows but in their first or last block also gives
// false. For rows 0..300, one in row 400 does, as block 1 spans 256..511.
bool TgmSpreadSheetColumnSums::HasNoFormula(IgmSpreadSheetViewData* AData, int ALeft, int ARight, int ATop,
                                            int ABottom)
{
    if (ATop < 0 || ATop > ABottom || ALeft < 0 || ALeft > ARight ||
        qint64(ARight - ALeft + 1) * ((ABottom >> BlockBits) - (ATop >> BlockBits) + 1) > MaxBlocksPerSum)
        return false;
    ExtendRuns(AData, ALeft, ARight, ABottom >> BlockBits);
    for (int column = ALeft; column <= ARight; ++column) {
        const TRun& run = Run(AData, column);
        if (run[size_t(ABottom >> BlockBits) + 1].Formulas != run[size_t(ATop >> BlockBits)].Formulas)
            return false;
    }
    return true;
}

bool TgmSpreadSheetColumnSums::TryCount(IgmSpreadSheetViewData* AData, int ALeft, int ARight, int ATop, int ABottom,
                                        const QString& ACriterion, bool ABlankMatches,
                                        const std::function<bool(int, int)>& AMatches, qint64& ACount)
{
    // Also rejects bad ranges and oversized areas, so the loops below need no checks of their own.
    if (!HasNoFormula(AData, ALeft, ARight, ATop, ABottom))
        return false;
    // The places of ATop..ALast of the column that meet the criterion.
    const auto count = [&](int AColumn, int AFirst, int ALast) {
        qint64 matched = 0;
        qint64 cells = 0;
        for (int row = AData->GetNextRowWithCell(AFirst, AColumn, ALast); row >= 0 && row <= ALast;
             row = row < ALast ? AData->GetNextRowWithCell(row + 1, AColumn, ALast) : -1) {
            ++cells;
            matched += AMatches(row, AColumn) ? 1 : 0;
        }
        // Rows the walk did not visit have no cell. With 200 cells in 256 rows, 56 places are
        // added when blanks match.
        return matched + (ABlankMatches ? qint64(ALast - AFirst + 1) - cells : 0);
    };
    if (!FCriteria.contains(ACriterion)) {
        if (FCriteria.size() >= MaxCriteria) {
            // Numbers come from the table's size, so they start again at 0 and the counts filed
            // under the old ones must go too.
            FCriteria.clear();
            FCounts.clear();
        }
        FCriteria.insert(ACriterion, int(FCriteria.size()));
    }
    // Kept counts are found by this number alone, so the same ACriterion must come with the same
    // AMatches and ABlankMatches behaviour.
    const int criterion = FCriteria.value(ACriterion);
    qint64 total = 0;
    for (int column = ALeft; column <= ARight; ++column)
        for (int index = ATop >> BlockBits; index <= ABottom >> BlockBits; ++index) {
            const int top = index << BlockBits;
            const int first = std::max(ATop, top);
            const int last = std::min(ABottom, top + BlockRows - 1);
            // A block covered only in part is counted afresh and not stored, because a stored
            // count stands for all 256 rows.
            if (first != top || last != top + BlockRows - 1) {
                total += count(column, first, last);
                continue;
            }
            // This reference is held while AMatches runs, so the callback must not make this
            // object forget the block.
            std::vector<TCriterionCount>& counts = FCounts[KeyOf(AData, column, index)];
            const auto known = std::find_if(counts.begin(), counts.end(), [criterion](const TCriterionCount& ACount) {
                return ACount.Criterion == criterion;
            });
            if (known != counts.end()) {
                total += known->Count;
                continue;
            }
            const qint64 matched = count(column, first, last);
            // The front entry is the one added longest ago; being used again does not move an
            // entry back.
            if (counts.size() >= MaxCriteriaPerBlock)
                counts.erase(counts.begin());
            counts.push_back({criterion, matched});
            total += matched;
        }
    ACount = total;
    return true;
}
