#pragma once
// Running sums of a column's numbers, kept for one recalculation pass, so
// that many sums over overlapping stretches of one column (moving totals,
// moving averages: SUM(A1:A100), SUM(A2:A101), ...) cost a few steps each
// instead of a walk over their cells. The same blocks tell which stretches
// hold no formula, so that ordering the formulas of a pass need not walk
// them either.
//
// Cost model: a column is cut into blocks of BlockRows rows, each built on
// first use by one walk over its cells (O(BlockRows)) and answering any
// stretch inside it in O(1). A question about rows ATop..ABottom costs
// O((ABottom-ATop)/BlockRows) once its blocks are built. Blocks are built
// only for the stretches asked about, so a pass that recalculates a handful
// of formulas builds a handful of blocks.
//
// Exactness: the sums must equal what the aggregates' own walk gives,
// to the last bit. A block answers a sum only when every cell of it is
// blank, text, or a number that is a whole multiple of 2^-ScaleBits below
// 2^MaxMagnitudeBits in size. Such numbers add up exactly in 128-bit
// integers; the walk adds them in extended precision, which is exact too as
// long as every partial sum fits its 64-bit mantissa, and that is checked
// from the largest number of each block. Any other block (formulas, errors,
// booleans, dates, currency, numbers with finer fractions, such as 0.1)
// leaves the sum to the walk.
//
// Left out on purpose: keeping the blocks across edits. The owner throws
// them away when its pass ends; within a pass no value cell changes (array
// formulas writing their elements excepted, and the owner does not ask
// about sheets that have any).

#include <QtGlobal>

#include <memory>
#include <unordered_map>

class IgmSpreadSheetViewData;

class TgmSpreadSheetColumnSums
{
public:
    TgmSpreadSheetColumnSums();
    ~TgmSpreadSheetColumnSums();
    TgmSpreadSheetColumnSums(const TgmSpreadSheetColumnSums&) = delete;
    TgmSpreadSheetColumnSums& operator=(const TgmSpreadSheetColumnSums&) = delete;

    // Stretches shorter than this are walked cell by cell, as cheap as a
    // block's look-up; longer than MaxRows they are rare enough (whole
    // columns) to be walked as well, without building blocks over the sheet.
    static constexpr int MinRows = 64;
    static constexpr int MaxRows = 1 << 16;

    // The sum and the count of the numbers in column AColumn of ATop..ABottom;
    // false when some block of the stretch cannot answer exactly (then the
    // caller walks the cells).
    bool TrySum(IgmSpreadSheetViewData* AData, int AColumn, int ATop, int ABottom, long double& ASum,
                int& ACount);
    // True when no cell of column AColumn in ATop..ABottom holds a formula;
    // false when one may.
    bool HasNoFormula(IgmSpreadSheetViewData* AData, int AColumn, int ATop, int ABottom);
    // Whether a stretch of ATop..ABottom is worth asking about.
    static bool Covers(int ATop, int ABottom)
    {
        const int rows = ABottom - ATop + 1;
        return rows >= MinRows && rows <= MaxRows;
    }
    void Clear();

private:
    static constexpr int BlockBits = 8;
    static constexpr int BlockRows = 1 << BlockBits;
    static constexpr int ScaleBits = 16;
    static constexpr int MaxMagnitudeBits = 46;
    struct TBlock;
    struct TKey
    {
        IgmSpreadSheetViewData* Data;
        qint64 Place;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyHash
    {
        size_t operator()(const TKey& AKey) const;
    };
    const TBlock& Block(IgmSpreadSheetViewData* AData, int AColumn, int ABlock);

    std::unordered_map<TKey, std::unique_ptr<TBlock>, TKeyHash> FBlocks;
};
