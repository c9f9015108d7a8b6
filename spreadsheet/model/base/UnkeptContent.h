#pragma once
// What a read file held that the workbook does not keep: a save writes the
// file without it, so the user is told before the first such save.

#include "platform/Set.h"

#include <QString>

enum TgmSpreadSheetUnkeptKind : quint8 {
    sukConditionalFormats,
    sukComments,
    sukDrawings,
    sukChartSheets,
    sukPivotTables,
    sukDataValidation,
    sukTables,
    sukAutoFilters,
    sukMacros,
    sukOtherSheets
};
using TgmSpreadSheetUnkeptContent = TuiSet<TgmSpreadSheetUnkeptKind, 16>;

// The kinds, named for the user and joined by commas, in the order above.
QString gmUnkeptContentNames(TgmSpreadSheetUnkeptContent AContent);
// The question before a save that loses AContent of the file AFileName.
QString gmUnkeptContentQuestion(const QString& AFileName, TgmSpreadSheetUnkeptContent AContent);
