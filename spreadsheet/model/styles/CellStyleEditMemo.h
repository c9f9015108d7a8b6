#pragma once
// Remembers, for one formatting command, what its per-style procedure made
// of each style handle, so that the many cells sharing a handle need no
// clone, edit and interning each: a cell whose handle was met before takes
// the remembered result through the facade's ReplayEdit, which tells the
// cell exactly what the edit itself would have told it (undo records,
// repaint, ProcessStyleChanges).
//
// The procedure must depend on the style's handle and on the key alone
// (AKeyOf gives the part of the position it depends on, e.g. which edges of
// the area a cell lies on). Remembered are an edit that left the style
// alone and one plain copy-on-write change (one update, one undo record);
// anything else (a change spread back to the same cell, a handle set
// directly) is not, and the procedure runs again for the next such cell.
// The memo holds a reference to every handle it keeps, so a handle cannot
// be freed and another one born at its address in between.
//
// Left out on purpose: rows, columns and the other facades whose update
// steps are overridden; they take the procedure itself.

#include "spreadsheet/model/styles/CellStyle.h"

#include <functional>
#include <unordered_map>

class TgmSpreadSheetCellStyleEditMemo
{
public:
    using TKeyOf = std::function<quint32(int ARow, int AColumn, const TRect& AArea)>;

    // Without AKeyOf the procedure depends on the handle alone.
    explicit TgmSpreadSheetCellStyleEditMemo(TKeyOf AKeyOf = {});
    ~TgmSpreadSheetCellStyleEditMemo();
    TgmSpreadSheetCellStyleEditMemo(const TgmSpreadSheetCellStyleEditMemo&) = delete;
    TgmSpreadSheetCellStyleEditMemo& operator=(const TgmSpreadSheetCellStyleEditMemo&) = delete;

    // AProc(AStyle, ARow, AColumn, AArea), or its remembered outcome for
    // AStyle's handle. AStyle is a plain facade outside updates (a cell's).
    void Edit(TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn, const TRect& AArea,
              const TgmSpreadSheetCellStyleEnumProcRef& AProc);

    // Edits answered from the memo (for tests and measurements).
    qint64 ReplayCount() const { return FReplayCount; }

private:
    struct TKey
    {
        const TgmSpreadSheetCellStyleHandle* Handle;
        quint32 Extra;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyHash
    {
        size_t operator()(const TKey& AKey) const
        {
            return std::hash<const void*>()(AKey.Handle) ^ (size_t(AKey.Extra) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct TOutcome
    {
        // nullptr: the procedure left the style alone.
        TgmSpreadSheetCellStyleHandle* Result;
    };

    TKeyOf FKeyOf;
    std::unordered_map<TKey, TOutcome, TKeyHash> FOutcomes;
    qint64 FReplayCount = 0;
};
