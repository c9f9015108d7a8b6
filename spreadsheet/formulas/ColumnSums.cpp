#include "spreadsheet/formulas/ColumnSums.h"

#include "spreadsheet/model/ViewData.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

struct TgmSpreadSheetColumnSums::TBlock
{
    bool HasFormula = false;
    // Every cell is blank, text or an exactly summable number; only then
    // are the running sums kept.
    bool Exact = true;
    // The largest scaled number, in size.
    qint64 MaxMagnitude = 0;
    // Sums[i] and Counts[i]: the scaled numbers of the block's first i rows
    // and how many there are.
    std::vector<__int128> Sums;
    std::vector<quint16> Counts;
};

TgmSpreadSheetColumnSums::TgmSpreadSheetColumnSums() = default;
TgmSpreadSheetColumnSums::~TgmSpreadSheetColumnSums() = default;

void TgmSpreadSheetColumnSums::Clear()
{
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

const TgmSpreadSheetColumnSums::TBlock& TgmSpreadSheetColumnSums::Block(IgmSpreadSheetViewData* AData, int AColumn,
                                                                        int ABlock)
{
    std::unique_ptr<TBlock>& slot = FBlocks[TKey{AData, (qint64(AColumn) << 32) | quint32(ABlock)}];
    if (slot)
        return *slot;
    slot = std::make_unique<TBlock>();
    TBlock& block = *slot;
    const int top = ABlock << BlockBits;
    const int bottom = std::min(top + BlockRows - 1, AData->GetMaxRowIndex());
    std::vector<qint64> scaled(BlockRows, 0);
    std::vector<bool> numeric(BlockRows, false);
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
        case cdtFormula: block.HasFormula = true; [[fallthrough]];
        default: block.Exact = false; continue;
        }
        qint64& value = scaled[size_t(row - top)];
        if (!Scale(cell->GetAsFloat(), ScaleBits, MaxMagnitudeBits, value))
            block.Exact = false;
        numeric[size_t(row - top)] = true;
        block.MaxMagnitude = std::max(block.MaxMagnitude, value < 0 ? -value : value);
    }
    if (!block.Exact)
        return block;
    block.Sums.assign(BlockRows + 1, 0);
    block.Counts.assign(BlockRows + 1, 0);
    for (int i = 0; i < BlockRows; ++i) {
        block.Sums[size_t(i) + 1] = block.Sums[size_t(i)] + scaled[size_t(i)];
        block.Counts[size_t(i) + 1] = quint16(block.Counts[size_t(i)] + (numeric[size_t(i)] ? 1 : 0));
    }
    return block;
}

bool TgmSpreadSheetColumnSums::TrySum(IgmSpreadSheetViewData* AData, int AColumn, int ATop, int ABottom,
                                      long double& ASum, int& ACount)
{
    if (ATop < 0 || ATop > ABottom || AColumn < 0)
        return false;
    __int128 sum = 0;
    // A bound of every partial sum the walk forms, in scaled units.
    __int128 bound = 0;
    int count = 0;
    for (int index = ATop >> BlockBits; index <= ABottom >> BlockBits; ++index) {
        const TBlock& block = Block(AData, AColumn, index);
        if (!block.Exact)
            return false;
        const int first = std::max(ATop - (index << BlockBits), 0);
        const int last = std::min(ABottom - (index << BlockBits), BlockRows - 1);
        sum += block.Sums[size_t(last) + 1] - block.Sums[size_t(first)];
        count += block.Counts[size_t(last) + 1] - block.Counts[size_t(first)];
        bound += __int128(block.MaxMagnitude) * (last - first + 1);
    }
    if (bound >= (__int128(1) << std::numeric_limits<long double>::digits))
        return false;
    ASum = std::ldexp((long double)(sum), -ScaleBits);
    ACount = count;
    return true;
}

bool TgmSpreadSheetColumnSums::HasNoFormula(IgmSpreadSheetViewData* AData, int AColumn, int ATop, int ABottom)
{
    if (ATop < 0 || ATop > ABottom || AColumn < 0)
        return false;
    for (int index = ATop >> BlockBits; index <= ABottom >> BlockBits; ++index)
        if (Block(AData, AColumn, index).HasFormula)
            return false;
    return true;
}
