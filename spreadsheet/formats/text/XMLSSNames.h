#pragma once
// The names of XML Spreadsheet 2003 documents that the reader and the
// writer share: attribute values of alignments, border sides, line styles,
// fill patterns and data types, and the conversions of colours and sizes.

#include "platform/Graphics.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/StyleEnums.h"

#include <QString>
#include <array>
#include <memory>

class TgmCustomSpreadSheet;
enum TgmSpreadSheetCellDataType : quint8;

namespace gmXMLSS {

inline constexpr char Namespace[] = "urn:schemas-microsoft-com:office:spreadsheet";
inline constexpr char OfficeNamespace[] = "urn:schemas-microsoft-com:office:office";
inline constexpr char ExcelNamespace[] = "urn:schemas-microsoft-com:office:excel";
// The value the dialect prescribes for its "html" prefix.
inline constexpr char HTMLNamespace[] = "http://www.w3.org/TR/REC-html40";

// A border's line: the style name and weight of ss:LineStyle and ss:Weight.
struct TLineStyleInfo
{
    const char* Name;
    int Weight;
};

extern const std::array<const char*, 7> HorizontalAlignments;
extern const std::array<const char*, 5> VerticalAlignments;
extern const std::array<const char*, 4> BorderSides;
extern const std::array<const char*, gmSpreadSheetCellFillStyleCount> FillPatterns;
extern const std::array<TLineStyleInfo, gmSpreadSheetCellBorderStyleCount> LineStyles;
// Rich-text style tags by font style (bold, italic, underline, strike-out).
extern const std::array<const char*, 4> StyleTags;

// ss:Type of a data type; empty for blanks.
const char* DataTypeName(TgmSpreadSheetCellDataType AType);

// "#RRGGBB" (an optional "#", short codes padded with "0" on the right, an
// empty value black) as an opaque colour.
TColor ParseColor(const QString& AText);
// "#RRGGBB" of a colour, system colours resolved; the none colour is black
// and the default colour the marker red 1, green 2, blue 3.
QString ColorToText(TColor AColor);

// Points to pixels at 96 dots per inch, rounded half to even; and back.
int PointsToPixels(double APoints);
double PixelsToPoints(int APixels);

// The notation of formulas and names in the dialect: R1C1 references, "." as
// decimal and "," as list separator, English function names.
class TFormatSettings : public TgmSpreadSheetFormatSettings
{
public:
    TFormatSettings();
    void UpdateSettings() override;
};

// Puts the dialect's notation in place in the workbook for its lifetime,
// inside one update bracket, and gives the workbook its own back after.
class TNotationScope
{
public:
    explicit TNotationScope(TgmCustomSpreadSheet* ASpreadSheet);
    ~TNotationScope();
    TNotationScope(const TNotationScope&) = delete;
    TNotationScope& operator=(const TNotationScope&) = delete;

private:
    TgmCustomSpreadSheet* FSpreadSheet;
    std::unique_ptr<TgmSpreadSheetFormatSettings> FPrevious;
};

} // namespace gmXMLSS
