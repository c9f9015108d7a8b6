/*
 * Turns the words and numbers of XML Spreadsheet 2003 into the model's enums, colours and pixel
 * sizes, and back. The name tables work by position: an entry's index is the ordinal of the enum
 * value it stands for, so a caller searches for a name and casts the index, or indexes by the enum
 * to get the name. TNotationScope swaps a TFormatSettings into a workbook, so that formulas and
 * names parsed while it lives are taken in the dialect's notation.
 */
#include "spreadsheet/formats/text/XMLSSNames.h"

#include "spreadsheet/model/base/CellData.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <algorithm>
#include <cmath>

namespace gmXMLSS {

const std::array<const char*, 7> HorizontalAlignments = {"Automatic", "Left",    "Center",     "Right",
                                                         "Fill",      "Justify", "Distributed"};
const std::array<const char*, 5> VerticalAlignments = {"Top", "Center", "Bottom", "Justify", "Distributed"};
const std::array<const char*, 4> BorderSides = {"Left", "Top", "Right", "Bottom"};
const std::array<const char*, gmSpreadSheetCellFillStyleCount> FillPatterns = {
    "Solid",      "Gray75",       "Gray50",         "Gray25",
    "Gray125",    "Gray0625",     "HorzStripe",     "VertStripe",
    "ReverseDiagStripe", "DiagStripe", "DiagCross", "ThickDiagCross",
    "ThinHorzStripe", "ThinVertStripe", "ThinReverseDiagStripe", "ThinDiagStripe",
    "ThinHorzCross",  "ThinDiagCross"};
// A line is identified by name and weight together: "Continuous" stands at indexes 1, 6, 11 and 12
// with weights 0, 1, 2 and 3. Reordering the rows changes which border style a file's line
// becomes.
const std::array<TLineStyleInfo, gmSpreadSheetCellBorderStyleCount> LineStyles = {{
    {"", 1},
    {"Continuous", 0},
    {"Dot", 1},
    {"DashDotDot", 1},
    {"DashDot", 1},
    {"Dash", 1},
    {"Continuous", 1},
    {"DashDotDot", 2},
    {"SlantDashDot", 2},
    {"DashDot", 2},
    {"Dash", 2},
    {"Continuous", 2},
    {"Continuous", 3},
    {"Double", 3},
    {"None", 0},
}};
const std::array<const char*, 4> StyleTags = {"B", "I", "U", "S"};

const char* DataTypeName(TgmSpreadSheetCellDataType AType)
{
    // Indexed by the ordinal of the data type; several types share "Number" or "String", so the
    // name does not lead back to one type.
    static const char* const names[] = {"", "Boolean", "Error", "Number", "Number",
                                        "DateTime", "Number", "String", "String"};
    const int index = int(AType);
    return index >= 0 && index < int(std::size(names)) ? names[index] : "";
}

TColor ParseColor(const QString& AText)
{
    QString code = AText.startsWith(u'#') ? AText.mid(1) : AText;
    if (code.isEmpty())
        return clBlack;
    // Cut to six digits, then filled on the right: "F0" becomes "F00000", which is red 240.
    code = code.left(6).leftJustified(6, u'0');
    bool ok = false;
    const uint rgb = code.toUInt(&ok, 16);
    if (!ok)
        return clBlack;
    return uiRGB(quint8(rgb >> 16), quint8(rgb >> 8), quint8(rgb));
}

QString ColorToText(TColor AColor)
{
    TColor color = AColor;
    if (color == clNone)
        color = clBlack;
    else if (color == clDefault)
        color = uiRGB(1, 2, 3);
    else
        color = uiColorToRGB(color);
    return QStringLiteral("#%1%2%3")
        .arg(uiGetRValue(color), 2, 16, QLatin1Char('0'))
        .arg(uiGetGValue(color), 2, 16, QLatin1Char('0'))
        .arg(uiGetBValue(color), 2, 16, QLatin1Char('0'))
        .toUpper();
}

int PointsToPixels(double APoints)
{
    // A point is 1/72 inch and a pixel 1/96, hence 0.75: 15 points give 20 pixels. The clamp comes
    // before the cast because converting a double outside the range of int is undefined.
    const double pixels = APoints / 0.75;
    if (!std::isfinite(pixels))
        return 0;
    return int(std::nearbyint(std::clamp(pixels, -1e9, 1e9)));
}

double PixelsToPoints(int APixels)
{
    return APixels * 0.75;
}

TFormatSettings::TFormatSettings() : TgmSpreadSheetFormatSettings(TNoUpdate())
{
    // Qualified because a virtual call made in a constructor does not reach a further derived
    // class anyway.
    TFormatSettings::UpdateSettings();
}

void TFormatSettings::UpdateSettings()
{
    TgmSpreadSheetFormatSettings::UpdateSettings();
    SetDecimalSeparator(u'.');
    SetListSeparator(u',');
    ArraySeparator = u';';
    R1C1Reference = true;
    UpdateOperations();
}

TNotationScope::TNotationScope(TgmCustomSpreadSheet* ASpreadSheet) : FSpreadSheet(ASpreadSheet)
{
    FSpreadSheet->BeginUpdate();
    FPrevious = FSpreadSheet->ExchangeFormatSettings(std::make_unique<TFormatSettings>());
}

TNotationScope::~TNotationScope()
{
    // The workbook's own settings go back before the update bracket closes, so whatever EndUpdate
    // sets off sees them and not the dialect's.
    FSpreadSheet->ExchangeFormatSettings(std::move(FPrevious));
    FSpreadSheet->EndUpdate();
}

} // namespace gmXMLSS
