#pragma once
// The value enumerations of cell styles and of the view's drawing passes.
// Their numeric values are stored (one byte each) in the native format, the
// undo records and the clipboard data, so the order of every list is fixed.

#include "platform/Set.h"

#include <QtGlobal>
#include <array>

enum TgmSpreadSheetCellBorderStyle : quint8 {
    sscbsDefault,
    sscbsHair,
    sscbsDotted,
    sscbsDashDotDot,
    sscbsDashDot,
    sscbsDashed,
    sscbsThin,
    sscbsMediumDashDotDot,
    sscbsSlantedDashDot,
    sscbsMediumDashDot,
    sscbsMediumDashed,
    sscbsMedium,
    sscbsThick,
    sscbsDouble,
    sscbsNone
};
constexpr int gmSpreadSheetCellBorderStyleCount = sscbsNone + 1;

enum TgmSpreadSheetCellFillStyle : quint8 {
    sscfsSolid,
    sscfsGray75,
    sscfsGray50,
    sscfsGray25,
    sscfsGray12,
    sscfsGray6,
    sscfsHorzStrip,
    sscfsVertStrip,
    sscfsRevDiagonalStrip,
    sscfsDiagonalStrip,
    sscfsDiagCrossHatch,
    sscfsThickCrossHatch,
    sscfsThinHorzStrip,
    sscfsThinVertStrip,
    sscfsThinRevDiagonalStrip,
    sscfsThinDiagonalStrip,
    sscfsThinDiagCrossHatch,
    sscfsThinThickCrossHatch
};
constexpr int gmSpreadSheetCellFillStyleCount = sscfsThinThickCrossHatch + 1;

enum TgmSpreadSheetDataAlignHorz : quint8 {
    ssahGeneral,
    ssahLeft,
    ssahCenter,
    ssahRight,
    ssahFill,
    ssahJustify,
    ssahDistributed
};

enum TgmSpreadSheetDataAlignVert : quint8 { ssavTop, ssavCenter, ssavBottom, ssavJustify, ssavDistributed };

// The parts of a selection frame that TgmSpreadSheetSelectionHelper draws.
enum TgmSpreadSheetSelectionElement : quint8 { ssseFrame, ssseCorners, ssseBackground };
using TgmSpreadSheetSelectionElements = TuiSet<TgmSpreadSheetSelectionElement>;

// The two passes in which the view's elements draw: fills and grid lines
// first, then texts and real borders over every neighbour's first pass.
enum TgmSpreadSheetDrawingStage : quint8 { dsFirst, dsSecond };
using TgmSpreadSheetDrawingStages = TuiSet<TgmSpreadSheetDrawingStage>;

// The border style of each side, indexed by TuiBorder.
using TgmSpreadSheetCellBordersStyles = std::array<TgmSpreadSheetCellBorderStyle, 4>;

// Line thickness in pixels by border style.
constexpr std::array<int, gmSpreadSheetCellBorderStyleCount> gmSpreadSheetBorderThickness = {
    1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 0};
