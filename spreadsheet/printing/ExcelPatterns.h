#pragma once
// The edge and fill patterns that spreadsheet borders and fills print with,
// registered with the printing system's pattern factory at start-up, and
// the tables from the sheet's border and fill styles to them.

#include "platform/printing/PrintingPatterns.h"
#include "spreadsheet/model/base/StyleEnums.h"

extern const TgmPSEdgePatternClass TgmPSMediumSolidEdgePattern;
extern const TgmPSEdgePatternClass TgmPSThickSolidEdgePattern;
extern const TgmPSEdgePatternClass TgmPSDottedEdgePattern;
extern const TgmPSEdgePatternClass TgmPSDashedEdgePattern;
extern const TgmPSEdgePatternClass TgmPSDashDotDotEdgePattern;
extern const TgmPSEdgePatternClass TgmPSDashDotEdgePattern;
extern const TgmPSEdgePatternClass TgmPSSlantedDashDotEdgePattern;
extern const TgmPSEdgePatternClass TgmPSMediumDashDotDotEdgePattern;
extern const TgmPSEdgePatternClass TgmPSHairEdgePattern;
extern const TgmPSEdgePatternClass TgmPSMediumDashDotEdgePattern;
extern const TgmPSEdgePatternClass TgmPSMediumDashedEdgePattern;
extern const TgmPSEdgePatternClass TgmPSDoubleLineSolidEdgePattern;
extern const TgmPSEdgePatternClass TgmPSLongDashedEdgePattern;
extern const TgmPSEdgePatternClass TgmPSThickLongDashedEdgePattern;
extern const TgmPSEdgePatternClass TgmPSDoubleWaveEdgePattern;
extern const TgmPSEdgePatternClass TgmPSHeavyWaveEdgePattern;
extern const TgmPSEdgePatternClass TgmPSWaveEdgePattern;

extern const TgmPSFillPatternClass TgmPSGray75FillPattern;
extern const TgmPSFillPatternClass TgmPSGray25FillPattern;
extern const TgmPSFillPatternClass TgmPSGray125FillPattern;
extern const TgmPSFillPatternClass TgmPSGray625FillPattern;
extern const TgmPSFillPatternClass TgmPSHorizontalStripeFillPattern;
extern const TgmPSFillPatternClass TgmPSVerticalStripeFillPattern;
extern const TgmPSFillPatternClass TgmPSReverseDiagonalStripeFillPattern;
extern const TgmPSFillPatternClass TgmPSDiagonalStripeFillPattern;
extern const TgmPSFillPatternClass TgmPSDiagonalCrossHatchFillPattern;
extern const TgmPSFillPatternClass TgmPSThickCrossHatchFillPattern;
extern const TgmPSFillPatternClass TgmPSThinHorizontalStripeFillPattern;
extern const TgmPSFillPatternClass TgmPSThinVerticalStripeFillPattern;
extern const TgmPSFillPatternClass TgmPSThinReverseDiagonalStripeFillPattern;
extern const TgmPSFillPatternClass TgmPSThinDiagonalStripeFillPattern;
extern const TgmPSFillPatternClass TgmPSThinHorizontalCrossHatchFillPattern;
extern const TgmPSFillPatternClass TgmPSThinDiagonalCrossHatchFillPattern;

// The pattern a border style prints with; nullptr for sscbsNone.
const TgmPSEdgePatternClass* gmPSEdgePatternForBorderStyle(TgmSpreadSheetCellBorderStyle AStyle);
const TgmPSFillPatternClass* gmPSFillPatternForFillStyle(TgmSpreadSheetCellFillStyle AStyle);
// A double line (the double-line pattern or one derived from it).
bool gmPSIsDoubleLinePattern(const TgmPSEdgePatternClass* APattern);

// Registers the patterns in their order (idempotent); the printing system's
// start-up calls it.
void gmPSRegisterExcelPatterns();
void gmPSUnregisterExcelPatterns();
