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
// stretch inside it in O(1). The totals of the blocks an area covers whole
// are built together, row by row across the area's columns. A question about rows ATop..ABottom costs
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
// Two kinds of block. A block's total (its sum, count, largest number and
// whether it holds a formula) is kept across passes, so that one sum over
// a large area (SUM(A1:T200000)) is answered after an edit from the totals
// of its blocks, with only the blocks whose cells changed walked again: the
// owner tells of every changed cell (Forget) and of anything that moves or
// replaces cells wholesale (ForgetAll). A block's running sums, which answer
// stretches that begin or end inside it, are kept for one pass only: the
// owner throws them away when its pass ends (Clear). Within a pass no value
// cell changes (array formulas writing their elements excepted, and the
// owner does not ask about sheets that have any).
//
// The same blocks keep, for the criteria that COUNTIF asks about, how many
// of their cells meet each, beside their totals: they go with them.

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class IgmSpreadSheetViewData;
class TgmSpreadSheetCell;

class TgmSpreadSheetColumnSums
{
public:
    TgmSpreadSheetColumnSums();
    ~TgmSpreadSheetColumnSums();
    TgmSpreadSheetColumnSums(const TgmSpreadSheetColumnSums&) = delete;
    TgmSpreadSheetColumnSums& operator=(const TgmSpreadSheetColumnSums&) = delete;

    // Stretches shorter than this are walked cell by cell, as cheap as a
    // block's look-up.
    static constexpr int MinRows = 64;

    // The sum and the count of the numbers in columns ALeft..ARight of
    // ATop..ABottom; false when some block of the area cannot answer
    // exactly (then the caller walks the cells).
    bool TrySum(IgmSpreadSheetViewData* AData, int ALeft, int ARight, int ATop, int ABottom, long double& ASum,
                int& ACount);
    // True when no cell of columns ALeft..ARight in ATop..ABottom holds a
    // formula; false when one may (or the area is too large to ask).
    bool HasNoFormula(IgmSpreadSheetViewData* AData, int ALeft, int ARight, int ATop, int ABottom);
    // The number of places of columns ALeft..ARight in ATop..ABottom whose
    // value meets a criterion: AMatches tells it of the cell at (row,
    // column), ABlankMatches of a place without a cell. The counts of whole
    // blocks are kept across passes for each criterion (ACriterion names
    // it), and go with the block's total; false when the area may hold a
    // formula (its values come from the pass) or is too large to ask.
    bool TryCount(IgmSpreadSheetViewData* AData, int ALeft, int ARight, int ATop, int ABottom,
                  const QString& ACriterion, bool ABlankMatches, const std::function<bool(int, int)>& AMatches,
                  qint64& ACount);
    // Whether a stretch of ATop..ABottom is worth asking about.
    static bool Covers(int ATop, int ABottom) { return ABottom - ATop + 1 >= MinRows; }
    // Ends a pass: the running sums go, the totals stay.
    void Clear();
    // The cell at (ARow, AColumn) of AData changed: its block's total goes.
    void Forget(IgmSpreadSheetViewData* AData, int ARow, int AColumn);
    // Cells moved, or a sheet went: every total goes.
    void ForgetAll();
    bool HasTotals() const { return !FTotals.empty() || !FCounts.empty(); }

private:
    static constexpr int BlockBits = 8;
    static constexpr int BlockRows = 1 << BlockBits;
    static constexpr int ScaleBits = 16;
    static constexpr int MaxMagnitudeBits = 46;
    // A sum over more blocks than 64 whole columns have is walked.
    static constexpr qint64 MaxBlocksPerSum = qint64(64) << (20 - BlockBits);
    struct TBlock;
    // A block's figures, kept across passes.
    struct TTotal
    {
        __int128 Sum = 0;
        qint64 MaxMagnitude = 0;
        int Count = 0;
        bool Exact = true;
        bool HasFormula = false;
    };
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
    static TKey KeyOf(IgmSpreadSheetViewData* AData, int AColumn, int ABlock)
    {
        return TKey{AData, (qint64(AColumn) << 32) | quint32(ABlock)};
    }
    // A column's totals added up block by block from its first: entry i
    // holds blocks 0..i-1, so that any run of whole blocks is answered in one
    // step. Kept for one pass, as the running sums are.
    struct TRunEntry
    {
        __int128 Sum = 0;
        // The sum of each block's largest magnitude times its count.
        __int128 Bound = 0;
        qint64 Count = 0;
        int Inexact = 0;
        int Formulas = 0;
    };
    using TRun = std::vector<TRunEntry>;
    const TRun& Run(IgmSpreadSheetViewData* AData, int AColumn);
    // Makes the runs of columns ALeft..ARight reach block ALastBlock.
    void ExtendRuns(IgmSpreadSheetViewData* AData, int ALeft, int ARight, int ALastBlock);
    // The block's running sums, built on first use in the pass.
    const TBlock& Block(IgmSpreadSheetViewData* AData, int AColumn, int ABlock);
    // The block's total, built on first use since its cells last changed.
    const TTotal& Total(IgmSpreadSheetViewData* AData, int AColumn, int ABlock);
    // Builds the totals that are missing for columns ALeft..ARight of blocks
    // AFirstBlock..ALastBlock, walking the cells row by row, the order they
    // are kept in: a large area's first sum costs one visit per cell.
    void BuildTotals(IgmSpreadSheetViewData* AData, int ALeft, int ARight, int AFirstBlock, int ALastBlock);
    // Adds a cell to a total; true, with its scaled number in AScaled, when
    // the cell holds a number.
    static bool Add(TTotal& ATotal, const TgmSpreadSheetCell& ACell, qint64& AScaled);
    // One walk over the block's cells: its total, and when AScaled is given
    // the scaled number of each row (0 for none) with AIsNumber set for the
    // rows holding a number.
    static TTotal Walk(IgmSpreadSheetViewData* AData, int AColumn, int ABlock, std::vector<qint64>* AScaled,
                       std::vector<bool>* AIsNumber);

    std::unordered_map<TKey, std::unique_ptr<TBlock>, TKeyHash> FBlocks;
    std::unordered_map<TKey, TTotal, TKeyHash> FTotals;
    std::unordered_map<TKey, TRun, TKeyHash> FRuns;
    // A block's counts by criterion, the criteria named by number; when
    // more criteria than MaxCriteria were named, every count goes.
    struct TCriterionCount
    {
        int Criterion;
        qint64 Count;
    };
    static constexpr int MaxCriteria = 256;
    static constexpr size_t MaxCriteriaPerBlock = 64;
    std::unordered_map<TKey, std::vector<TCriterionCount>, TKeyHash> FCounts;
    QHash<QString, int> FCriteria;
};
