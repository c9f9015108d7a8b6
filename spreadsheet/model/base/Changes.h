#pragma once
// Change flags, run-time states and update-lock modes of the workbook.

#include "platform/Set.h"

#include <QtGlobal>

// What changed since the last change processing. Bit n is the n-th value
// (the set is stored as one byte).
enum TgmSpreadSheetChange : quint8 {
    sscData,         // cell values changed; recalculation needed
    sscLayout,       // sizes or positions must be recalculated and repainted
    sscZoom,         // a sheet's zoom changed (sheet-level only)
    sscStyle,        // cell styles changed
    sscDimension,    // a sheet's used range changed (sheet-level only)
    sscOptionsPrint, // print options changed (sheet-level only)
    sscModified,     // the document became modified
    sscBiDiMode      // reading order must be re-evaluated
};
using TgmSpreadSheetChanges = TuiSet<TgmSpreadSheetChange, 8>;

// The flags a sheet passes up to its workbook.
inline constexpr TgmSpreadSheetChanges gmSpreadSheetWorkbookChanges{sscData, sscStyle, sscModified, sscBiDiMode};

enum TgmSpreadSheetState : quint8 {
    sssReading,
    sssReadingCells,
    sssReadingFromClipboard,
    sssWriting,
    sssExporting,
    sssBiDiModeChanging
};
using TgmSpreadSheetStates = TuiSet<TgmSpreadSheetState, 8>;

// How the workbook is painted while an update lock is held: never from a
// snapshot, from a snapshot once painting is pending, or at once.
enum TgmLockedStateImageMode : quint8 { lsimNever, lsimPending, lsimImmediate };

enum TgmBiDiMode : quint8 { bdLeftToRight, bdRightToLeft };
