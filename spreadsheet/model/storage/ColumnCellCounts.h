#pragma once
// Which rows of a column hold cells, counted over blocks of rows, so that
// "the next row at or after r with a cell in column c" skips empty stretches
// instead of stepping through every row of the sheet (a sum over B:B beside
// a full column A would otherwise visit a million rows).
//
// Counts exist only for the columns that were asked about: the first
// question about a column counts its cells once (a walk over the rows), and
// from then on every cell linked into or taken out of a row keeps the counts.
// Edits that move many cells at once (rows shifted, cells shifted along a
// row) drop all counts instead; the next question counts again. A column
// costs 16 KB of counts: a byte per block of 64 rows and two bytes per group
// of 64 blocks.

#include <QtGlobal>
#include <functional>
#include <memory>
#include <unordered_map>

class TgmSpreadSheetColumnCellCounts
{
public:
    // Looks for a cell of the column in the rows AFirstRow..ALastRow and
    // answers the first row holding one (else -1).
    using TRowScan = std::function<qint32(qint32 AFirstRow, qint32 ALastRow)>;
    // Calls AAdd for the row of every cell of the column.
    using TColumnScan = std::function<void(const std::function<void(qint32 ARow)>& AAdd)>;

    TgmSpreadSheetColumnCellCounts();
    ~TgmSpreadSheetColumnCellCounts();
    TgmSpreadSheetColumnCellCounts(const TgmSpreadSheetColumnCellCounts&) = delete;
    TgmSpreadSheetColumnCellCounts& operator=(const TgmSpreadSheetColumnCellCounts&) = delete;

    bool IsEmpty() const { return FColumns.empty(); }
    bool IsCounted(qint32 AColumn) const { return FColumns.count(AColumn) != 0; }

    // A cell at (ARow, AColumn) came (ADelta 1) or went (-1); nothing for a
    // column without counts.
    void Change(qint32 ARow, qint32 AColumn, int ADelta);
    // Forgets every count (cells moved in bulk).
    void Reset();

    // The first row of ARow..AMaxRow with a cell in AColumn, or -1. AColumnScan
    // counts the column when it has no counts yet; ARowScan looks for the
    // cell among the rows of one block.
    qint32 NextRow(qint32 ARow, qint32 AColumn, qint32 AMaxRow, const TColumnScan& AColumnScan,
                   const TRowScan& ARowScan);

    static constexpr int BlockBits = 6;
    static constexpr int GroupBits = 6;

private:
    struct TCounts;
    TCounts& CountsOf(qint32 AColumn, const TColumnScan& AColumnScan);

    std::unordered_map<qint32, std::unique_ptr<TCounts>> FColumns;
};
