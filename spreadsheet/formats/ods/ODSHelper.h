#pragma once
// Conversions of OpenDocument attribute texts into the workbook's values:
// lengths into pixels, colours, dates, durations and the keywords of the
// standard into the model's enumerations. Pure functions, no state.

#include "platform/Graphics.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/base/StyleEnums.h"

#include <QByteArrayView>
#include <QPoint>
#include <QTransform>

enum TgmSpreadSheetODSValueType : quint8 {
    sovtUnknown,
    sovtBoolean,
    sovtDate,
    sovtTime,
    sovtCurrency,
    sovtFloat,
    sovtString,
    sovtPercentage
};

// The hatches of graphic fills, each drawn by a pattern bitmap
// ("ODS_BRUSHPATTERN_..." in FormatUtils.h).
enum TgmSpreadSheetODSBrushPattern : quint8 {
    sobpCell,
    sobpDiagonal,
    sobpSingle0,
    sobpSingle45,
    sobpSingle45Wide,
    sobpSingle90,
    sobpSingle135,
    sobpTriple
};

// The fill kinds of graphic styles.
enum TgmSpreadSheetODSFillMode : quint8 { sofmSolid, sofmGradient, sofmTexture, sofmClear, sofmHatch };

class TgmSpreadSheetODSHelper
{
public:
    TgmSpreadSheetODSHelper() = delete;

    // A length with its unit (mm, cm, pt, in, pc, px) in pixels at 96 per
    // inch, rounded; no number or an unknown unit gives 0.
    static int StringToSize(QByteArrayView AText);
    // The same length in inches.
    static double StringToInches(QByteArrayView AText);
    // The leading integer of a font size ("10.5pt" gives 10); none gives 8.
    static int StringToFontSize(QByteArrayView AText);
    // The leading integer ("80%" gives 80); none gives 0.
    static int StringToPercents(QByteArrayView AText);
    // "#RRGGBB"; empty gives clDefault, "transparent" clNone, a malformed
    // code clDefault.
    static TColor StringToColor(QByteArrayView AText);
    static bool IsBoldFontStyle(QByteArrayView AText);
    // The width word and the style word of a border ("0.74pt", "solid");
    // an empty width reads the style word alone.
    static TgmSpreadSheetCellBorderStyle StringToBorderStyle(QByteArrayView AWidth, QByteArrayView AStyle);
    // An ISO 8601 date or date-time as a date-time value (days since
    // 30 December 1899); false when it does not read.
    static bool StringToDate(QByteArrayView AText, double& AValue);
    // An ISO 8601 duration ("PT12H30M", "P1DT2H", "-PT1H") in days, its
    // days and sign included; years and months have no fixed length and
    // are not counted.
    static double StringToTime(QByteArrayView AText);
    static TgmSpreadSheetODSValueType StringToValueType(QByteArrayView AText);
    static TgmSpreadSheetDataAlignHorz StringToAlignHorz(QByteArrayView AText);
    static TgmSpreadSheetDataAlignVert StringToAlignVert(QByteArrayView AText);
    // Graphic styles: "solid", "gradient", "bitmap", "none", "hatch"; solid
    // for anything else.
    static TgmSpreadSheetODSFillMode StringToFillStyle(QByteArrayView AText);
    // Text areas: "center", "right", else left; "top", "bottom", "middle",
    // else top.
    static TgmSpreadSheetTextAlignHorz StringToAlignment(QByteArrayView AText);
    static TgmSpreadSheetTextAlignVert StringToVerticalAlignment(QByteArrayView AText);
    // The shape of a drawing element: an ellipse or a rectangle (rounded
    // when it has a corner radius), or a custom shape by the type of its
    // geometry ("ellipse", "round-rectangle", "ooxml-roundRect", ...); a
    // rectangle for any other.
    static TgmSpreadSheetShapeType DetectShapeType(QByteArrayView AElementName, QByteArrayView AGeometryType,
                                                   bool AHasCornerRadius);
    // A "draw:transform" list ("rotate (a) translate (x y)", also "scale"
    // and "matrix") as one map of pixels. The operations apply in the order
    // written, unlike SVG's; a rotation's radians turn counter-clockwise on
    // the screen. Skews are passed over. False, and no transform, when the
    // text does not read.
    static bool ParseTransform(QByteArrayView AText, QTransform& ATransform);
    // An angle of the standard: a number of tenths of a degree, or a number
    // with its unit ("90deg", "1.57rad", "100grad"); in degrees, 0 for a
    // text that does not read.
    static double StringToAngle(QByteArrayView AText);
    // The resource of a hatch's bitmap.
    static QByteArrayView BrushPatternName(TgmSpreadSheetODSBrushPattern APattern);

    // A decimal number the whole text holds, "." as separator.
    static bool TryStrToFloat(QByteArrayView AText, double& AValue);
    // A whole number the whole text holds.
    static bool TryStrToInt64(QByteArrayView AText, qint64& AValue);
};
