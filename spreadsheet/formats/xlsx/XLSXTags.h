#pragma once
// The vocabulary of SpreadsheetML packages: relationship types and content
// types, and the conversions between the model's enumerations and the
// tokens of the format, each with the default it falls back to.

#include "platform/GPBrush.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/protection/PasswordHash.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/base/StyleEnums.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"

#include <QByteArrayView>

// The value kind a cell's "t" attribute names.
enum TgmSpreadSheetXLSXCellType : quint8 {
    sxctUnknown,
    sxctBoolean,
    sxctError,
    sxctFloat,
    sxctFormula,
    sxctSharedString,
    sxctString,
    sxctRichText
};

namespace gmXLSX {
inline constexpr QByteArrayView RelsOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr QByteArrayView RelsTheme = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
inline constexpr QByteArrayView RelsStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr QByteArrayView RelsSharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr QByteArrayView RelsWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr QByteArrayView RelsDrawing =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
inline constexpr QByteArrayView RelsComments =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
inline constexpr QByteArrayView RelsHyperlink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";

inline constexpr QByteArrayView RelsExternalLink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLink";
inline constexpr QByteArrayView RelsExternalLinkPath =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLinkPath";
inline constexpr QByteArrayView RelsImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr QByteArrayView RelsPivotTable =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotTable";
inline constexpr QByteArrayView RelsChartsheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet";
inline constexpr QByteArrayView RelsVbaProject = "http://schemas.microsoft.com/office/2006/relationships/vbaProject";
inline constexpr QByteArrayView RelsVmlDrawing =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing";

inline constexpr QByteArrayView NamespaceDrawingML = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr QByteArrayView NamespaceSpreadsheetDrawing =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
inline constexpr QByteArrayView NamespaceVML = "urn:schemas-microsoft-com:vml";
inline constexpr QByteArrayView NamespaceVMLOffice = "urn:schemas-microsoft-com:office:office";
inline constexpr QByteArrayView NamespaceVMLExcel = "urn:schemas-microsoft-com:office:excel";
inline constexpr QByteArrayView NamespaceMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr QByteArrayView NamespaceRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr QByteArrayView NamespacePackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr QByteArrayView NamespaceContentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";

inline constexpr QByteArrayView ContentTypeWorkbook =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr QByteArrayView ContentTypeTemplate =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
inline constexpr QByteArrayView ContentTypeWorksheet =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr QByteArrayView ContentTypeSharedStrings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr QByteArrayView ContentTypeStyles =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr QByteArrayView ContentTypeExternalLink =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml";
inline constexpr QByteArrayView ContentTypeComments =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml";
inline constexpr QByteArrayView ContentTypeDrawing = "application/vnd.openxmlformats-officedocument.drawing+xml";
inline constexpr QByteArrayView ContentTypeRelationships = "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr QByteArrayView ContentTypeVml = "application/vnd.openxmlformats-officedocument.vmlDrawing";

inline constexpr QByteArrayView ContentTypeWorkbookMain = "spreadsheetml.sheet.main";
inline constexpr QByteArrayView ContentTypeTemplateMain = "spreadsheetml.template.main";
} // namespace gmXLSX

class TgmSpreadSheetXLSXHelper
{
public:
    TgmSpreadSheetXLSXHelper() = delete;
    static TgmSpreadSheetDataAlignHorz StringToAlignHorz(QByteArrayView AText);
    static TgmSpreadSheetDataAlignVert StringToAlignVert(QByteArrayView AText);
    static TgmSpreadSheetCellBorderStyle StringToBorderStyle(QByteArrayView AText);
    static TgmSpreadSheetXLSXCellType StringToCellType(QByteArrayView AText);
    static TgmSpreadSheetCellFillStyle StringToFillStyle(QByteArrayView AText);
    static TgmHashAlgorithmType StringToHashAlgorithm(QByteArrayView AText);
    // A DrawingML preset dash; the long and system dashes take the nearest
    // of the five styles, anything else is solid.
    static TgmGPPenStyle StringToPenStyle(QByteArrayView AText);
    static TgmSpreadSheetTableViewOptionsPrintSourceCellComments StringToPrintCellComments(QByteArrayView AText);
    static TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication StringToPrintErrorIndication(QByteArrayView AText);
    static TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder StringToPrintPageOrder(QByteArrayView AText);
    static TgmSpreadSheetTableViewOptionsPrintPageOrientation StringToPrintPageOrientation(QByteArrayView AText);
    // Conditional formats: an unknown operator reads as "equal"; "min",
    // "max" and unknown stop types (the automatic limits of extensions) as
    // the limit type; unknown axis positions and directions as automatic.
    static TgmSpreadSheetConditionalFormattingRuleCellIsComparisonOperator StringToCfCellIsRuleOperator(
        QByteArrayView AText);
    static TgmSpreadSheetConditionalFormattingRuleCustomScaleStopValueType StringToColorScaleStopValueType(
        QByteArrayView AText);
    static TgmSpreadSheetConditionalFormattingRuleDataBarAxisPosition StringToDataBarAxisPosition(QByteArrayView AText);
    static TgmSpreadSheetConditionalFormattingRuleDataBarDirection StringToDataBarDirection(QByteArrayView AText);

    // The tokens the writer puts in files; "" where the value is not written.
    static QByteArrayView HashAlgorithmToString(TgmHashAlgorithmType AValue);
    static QByteArrayView PenStyleToString(TgmGPPenStyle AValue);
    static QByteArrayView PrintCellCommentsToString(TgmSpreadSheetTableViewOptionsPrintSourceCellComments AValue);
    static QByteArrayView PrintErrorIndicationToString(TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication AValue);
    static QByteArrayView PrintPageOrderToString(TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder AValue);
    static QByteArrayView PrintPageOrientationToString(TgmSpreadSheetTableViewOptionsPrintPageOrientation AValue);

    // Floating objects. DrawingML presets other than the three shapes read
    // as a rectangle; text alignments fall back to left and top.
    static TgmSpreadSheetShapeType StringToShapeType(QByteArrayView AText);
    static QByteArrayView ShapeTypeToString(TgmSpreadSheetShapeType AValue);
    // DrawingML paragraph alignment "l", "r", "ctr".
    static TgmSpreadSheetTextAlignHorz StringToAlignment(QByteArrayView AText);
    static QByteArrayView AlignmentToString(TgmSpreadSheetTextAlignHorz AValue);
    // DrawingML body anchor "t", "b", "ctr".
    static TgmSpreadSheetTextAlignVert StringToVerticalAlignment(QByteArrayView AText);
    static QByteArrayView VerticalAlignmentToString(TgmSpreadSheetTextAlignVert AValue);
    // A VML dash style: the first of "dashdotdot", "dashdot", "dash", "dot"
    // the text contains, ignoring case ("longdashdot" is dash-dot); else
    // solid.
    static TgmGPPenStyle StringToVMLDashStyle(QStringView AText);
    static QStringView VMLDashStyleToString(TgmGPPenStyle AValue);
    // VML note alignment "Left", "Right", "Center" / "Top", "Bottom",
    // "Center", ignoring case.
    static TgmSpreadSheetTextAlignHorz StringToVMLTextAlignHorz(QStringView AText);
    static QStringView VMLTextAlignHorzToString(TgmSpreadSheetTextAlignHorz AValue);
    static TgmSpreadSheetTextAlignVert StringToVMLTextAlignVert(QStringView AText);
    static QStringView VMLTextAlignVertToString(TgmSpreadSheetTextAlignVert AValue);

    // The tokens in the enumerations' order.
    static const QByteArrayView AlignHorzTokens[7];
    static const QByteArrayView AlignVertTokens[5];
    static const QByteArrayView BorderStyleTokens[15];
    static const QByteArrayView CellTypeTokens[8];
    static const QByteArrayView FillStyleTokens[18];
    static const QByteArrayView PenStyleTokens[5];
    static const QByteArrayView ShapeTypeTokens[3];
    static const QByteArrayView AlignmentTokens[3];
    static const QByteArrayView VerticalAlignmentTokens[3];
    static const QStringView VMLDashStyleTokens[5];
    static const QStringView VMLTextAlignHorzTokens[3];
    static const QStringView VMLTextAlignVertTokens[3];
    static const QByteArrayView CfCellIsRuleOperatorTokens[8];
    static const QByteArrayView ColorScaleStopValueTypeTokens[5];
    static const QByteArrayView DataBarAxisPositionTokens[3];
    static const QByteArrayView DataBarDirectionTokens[3];
};

// "emf" or "wmf" when the bytes are a Windows metafile (which Qt cannot
// decode: the workbook keeps its bytes as they came), else "".
QByteArrayView gmXLSXMetafileExtension(const QByteArray& AData);

// A text box's insets (left, top, right, bottom) in EMU when the file gives
// none: 0.1 inch at the sides, 0.05 inch at top and bottom.
constexpr qint64 gmXLSXDefaultTextInsets[4] = {91440, 45720, 91440, 45720};

// Unit conversions of the reader and the writer.
class TgmSpreadSheetXLSXUtils
{
public:
    TgmSpreadSheetXLSXUtils() = delete;
    // DrawingML alpha in 1/1000 of a per cent to 0..255 and back.
    static int DecodeColorAlpha(qint64 AValue);
    static int EncodeColorAlpha(int AAlpha);
    // 1/1000 of a per cent to per cent and back.
    static double DecodePercents(qint64 AValue) { return double(AValue) / 1000; }
    static qint64 EncodePercents(double APercents) { return qint64(APercents * 1000); }
    // 1/60000 of a degree to whole degrees in 0..359 and back.
    static int DecodePositiveFixedAngle(qint64 AValue);
    static qint64 EncodePositiveFixedAngle(int ADegrees);
    // xl/workbook.xml gives xl/_rels/workbook.xml.rels; "" gives _rels/.rels.
    static QByteArray GetRelsFileNameForFile(const QByteArray& AName);
};
