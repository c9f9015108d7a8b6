#pragma once
// Cell positions as keys and as stored records. A key packs a position into
// 64 bits (row high, column low); the comment containers of a sheet are kept
// under these keys. A stored position is written relative to an anchor cell
// (the copied area's top-left cell on the clipboard), as two 32-bit integers,
// column first; -1, -1 stands for "no cell".
//
// These are the position halves of the cell forms: the worksheet turns a
// position into its cell (creating it when absent) and a cell into its
// position, and a negative position means no cell.

#include <QString>
#include <QtGlobal>

class TuiReader;
class TuiWriter;

class TgmSpreadSheetCellHelper
{
public:
    TgmSpreadSheetCellHelper() = delete;

    // The key of no cell: all bits set.
    static constexpr qint64 NoCellRef = -1;

    static constexpr qint64 EncodeRef(int ARow, int AColumn)
    {
        return qint64((quint64(quint32(ARow)) << 32) | quint32(AColumn));
    }
    static constexpr void DecodeRef(qint64 ARef, int& ARow, int& AColumn)
    {
        ARow = qint32(quint32(quint64(ARef) >> 32));
        AColumn = qint32(quint32(quint64(ARef)));
    }
    // The caption, ".", the column letters and the 1-based row: Sheet1.B3.
    static QString EncodeRefAsString(const QString& ACaption, int ARow, int AColumn);

    // Writes the position relative to the anchor; a negative row or column
    // (no cell) is written as -1, -1.
    static void WriteRef(TuiWriter& AWriter, int ARow, int AColumn, int AAnchorRow, int AAnchorColumn);
    // Reads a position written by WriteRef: a negative stored offset stays
    // negative, otherwise the anchor is added. False when there is no cell.
    static bool ReadRef(TuiReader& AReader, int AAnchorRow, int AAnchorColumn, int& ARow, int& AColumn);
};
