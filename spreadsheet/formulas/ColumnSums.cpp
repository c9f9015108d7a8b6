#include "spreadsheet/formulas/ColumnSums.h"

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
    std::vector<quint16> Counts;
};

TgmSpreadSheetColumnSums::TgmSpreadSheetColumnSums() = default;
TgmSpreadSheetColumnSums::~TgmSpreadSheetColumnSums() = default;

void TgmSpreadSheetColumnSums::Clear()
{
    FBlocks.clear();
}

void TgmSpreadSheetColumnSums::Forget(IgmSpreadSheetViewData* AData, int ARow, int AColumn)
{
    if (ARow < 0 || AColumn < 0)
        return;
    const TKey key = KeyOf(AData, AColumn, ARow >> BlockBits);
    FTotals.erase(key);
    FBlocks.erase(key);
}

void TgmSpreadSheetColumnSums::ForgetAll()
{
    FTotals.clear();
    FBlocks.clear();
}

size_t TgmSpreadSheetColumnSums::TKeyHash::operator()(const TKey& AKey) const
{
    return std::hash<const void*>()(AKey.Data) ^ std::hash<qint64>()(AKey.Place * 0x9E3779B97F4A7C15LL);
}

namespace {

// The number times 2^AScaleBits as an integer, when that is whole and below
// 2^(AScaleBits + AMagnitudeBits) in size.
bool Scale(double AValue, int AScaleBits, int AMagnitudeBits, qint64& AScaled)
{
    if (!std::isfinite(AValue) || std::fabs(AValue) >= std::ldexp(1.0, AMagnitudeBits))
        return false;
    const double scaled = std::ldexp(AValue, AScaleBits);
    if (scaled != std::trunc(scaled))
        return false;
    AScaled = qint64(scaled);
    return true;
}

} // namespace

TgmSpreadSheetColumnSums::TTotal TgmSpreadSheetColumnSums::Walk(IgmSpreadSheetViewData* AData, int AColumn,
                                                                int ABlock, std::vector<qint64>* AScaled,
                                                                std::vector<bool>* AIsNumber)
{
    TTotal total;
    const int top = ABlock << BlockBits;
    const int bottom = std::min(top + BlockRows - 1, AData->GetMaxRowIndex());
    for (int row = AData->GetNextRowWithCell(top, AColumn, bottom); row >= 0 && row <= bottom;
         row = row < bottom ? AData->GetNextRowWithCell(row + 1, AColumn, bottom) : -1) {
        IgmSpreadSheetCellData* cell = AData->GetCellData(row, AColumn);
        if (!cell)
            continue;
        switch (cell->GetDataType()) {
        case cdtBlank:
        case cdtString: continue;
        case cdtFloat:
        case cdtInteger: break;
        case cdtFormula: total.HasFormula = true; [[fallthrough]];
        default: total.Exact = false; continue;
        }
        qint64 value = 0;
        if (!Scale(cell->GetAsFloat(), ScaleBits, MaxMagnitudeBits, value))
            total.Exact = false;
        total.Sum += value;
        ++total.Count;
        total.MaxMagnitude = std::max(total.MaxMagnitude, value < 0 ? -value : value);
        if (AScaled) {
            (*AScaled)[size_t(row - top)] = value;
            (*AIsNumber)[size_t(row - top)] = true;
        }
    }
    return total;
}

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
    FTotals.try_emplace(KeyOf(AData, AColumn, ABlock), block.Total);
    if (!block.Total.Exact)
        return block;
    block.Sums.assign(BlockRows + 1, 0);
    block.Counts.assign(BlockRows + 1, 0);
    for (int i = 0; i < BlockRows; ++i) {
        block.Sums[size_t(i) + 1] = block.Sums[size_t(i)] + scaled[size_t(i)];
        block.Counts[size_t(i) + 1] = quint16(block.Counts[size_t(i)] + (numeric[size_t(i)] ? 1 : 0));
    }
    return block;
}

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
    __int128 sum = 0;
    // A bound of every partial sum the walk forms, in scaled units, in
    // whatever order it visits the cells.
    __int128 bound = 0;
    qint64 count = 0;
    for (int column = ALeft; column <= ARight; ++column)
        for (int index = ATop >> BlockBits; index <= ABottom >> BlockBits; ++index) {
            const int first = std::max(ATop - (index << BlockBits), 0);
            const int last = std::min(ABottom - (index << BlockBits), BlockRows - 1);
            // A block wholly inside answers from its total, kept across
            // passes; one the stretch begins or ends in from its running
            // sums.
            if (first == 0 && last == BlockRows - 1) {
                const TTotal& total = Total(AData, column, index);
                if (!total.Exact)
                    return false;
                sum += total.Sum;
                count += total.Count;
                bound += __int128(total.MaxMagnitude) * total.Count;
                continue;
            }
            const TBlock& block = Block(AData, column, index);
            if (!block.Total.Exact)
                return false;
            sum += block.Sums[size_t(last) + 1] - block.Sums[size_t(first)];
            count += block.Counts[size_t(last) + 1] - block.Counts[size_t(first)];
            bound += __int128(block.Total.MaxMagnitude) * (last - first + 1);
        }
    if (bound >= (__int128(1) << std::numeric_limits<long double>::digits) || count > INT_MAX)
        return false;
    ASum = std::ldexp((long double)(sum), -ScaleBits);
    ACount = int(count);
    return true;
}

bool TgmSpreadSheetColumnSums::HasNoFormula(IgmSpreadSheetViewData* AData, int ALeft, int ARight, int ATop,
                                            int ABottom)
{
    if (ATop < 0 || ATop > ABottom || ALeft < 0 || ALeft > ARight ||
        qint64(ARight - ALeft + 1) * ((ABottom >> BlockBits) - (ATop >> BlockBits) + 1) > MaxBlocksPerSum)
        return false;
    for (int column = ALeft; column <= ARight; ++column)
        for (int index = ATop >> BlockBits; index <= ABottom >> BlockBits; ++index)
            if (Total(AData, column, index).HasFormula)
                return false;
    return true;
}
