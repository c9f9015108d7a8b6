#pragma once
// The size of a formula token's value: rows by columns (1 x 1 for a single
// value, more for an array result).

#include <QtGlobal>

struct TgmSpreadSheetFormulaTokenDimension
{
    qint32 RowCount = 0;
    qint32 ColumnCount = 0;

    void SetDimension(qint32 ARowCount, qint32 AColumnCount)
    {
        RowCount = ARowCount;
        ColumnCount = AColumnCount;
    }
    // 64-bit: a whole-sheet array has more elements than 32 bits count.
    qint64 Count() const { return qint64(RowCount) * ColumnCount; }
    bool operator==(const TgmSpreadSheetFormulaTokenDimension&) const = default;
};
