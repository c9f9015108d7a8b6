/*
 * Reads the attribute texts of OpenDocument into numbers, pixels, colours, angles, transforms and
 * the model's enumerations. Lengths go through SplitLength, which yields inches that each caller
 * then scales and limits for its own use. Sizes and percents that need only their first digits go
 * through LeadingInteger, while TryStrToFloat and TryStrToInt64 take a number only if the whole
 * text is one. The keyword converters compare exact words and answer an unlisted word with a
 * default, so a caller can't tell such a word from the default itself. ParseTransform is stricter:
 * one unreadable operation refuses the whole list.
 */
#include "spreadsheet/formats/ods/ODSHelper.h"

#include "spreadsheet/formats/xml/XmlDateTime.h"
#include "spreadsheet/formats/xml/XmlHelper.h"

#include <charconv>
#include <cmath>

namespace {

struct TUnit
{
    QByteArrayView Name;
    double PerInch;
};

// Units of the standard's lengths, by how many make an inch.
constexpr TUnit Units[] = {{"mm", 25.4}, {"cm", 2.54}, {"in", 1.0}, {"inch", 1.0},
                           {"pt", 72.0}, {"pc", 6.0},  {"px", 96.0}};

// Takes the leading run of digits, points and signs as the number and the rest as the unit.
// AInches is written only once the unit is known. A leading blank fails because the run is then
// empty, and so does an exponent: "1e3mm" would leave "e3mm" as its unit.
bool SplitLength(QByteArrayView AText, double& AInches)
{
    qsizetype end = 0;
    while (end < AText.size() && (std::isdigit(uchar(AText[end])) || AText[end] == '.' || AText[end] == '-' ||
                                  AText[end] == '+'))
        ++end;
    double number = 0;
    if (end == 0 || !TgmSpreadSheetODSHelper::TryStrToFloat(AText.first(end), number))
        return false;
    // Blanks between number and unit are allowed, so "2.5 cm" reads. A number without a unit
    // matches no entry and fails.
    const QByteArrayView unit = AText.sliced(end).trimmed();
    for (const TUnit& entry : Units)
        if (unit == entry.Name) {
            // For example, "5.08cm" gives 5.08 / 2.54 = 2 inches.
            AInches = number / entry.PerInch;
            return std::isfinite(AInches);
        }
    return false;
}

// Reads digits from the very first character and stops at the first other one. Blanks and signs
// are not skipped, so "-5" finds nothing and gives 0.
qint64 LeadingInteger(QByteArrayView AText, bool& AFound)
{
    qint64 value = 0;
    qsizetype i = 0;
    // No further digit is taken once the value reaches 100000000. The largest result is therefore
    // 99999999 * 10 + 9 = 999999999, which the callers can cast to int.
    for (; i < AText.size() && std::isdigit(uchar(AText[i])) && value < 100000000; ++i)
        value = value * 10 + (AText[i] - '0');
    AFound = i > 0;
    return value;
}

} // namespace

// Infinity and NaN count as unreadable, which lets callers compute with the result unchecked.
// AValue has a meaning only after true.
bool TgmSpreadSheetODSHelper::TryStrToFloat(QByteArrayView AText, double& AValue)
{
    return gmXMLTryStrToFloat(AText.trimmed(), AValue) && std::isfinite(AValue);
}

bool TgmSpreadSheetODSHelper::TryStrToInt64(QByteArrayView AText, qint64& AValue)
{
    AText = AText.trimmed();
    const char* begin = AText.data();
    // std::from_chars accepts a minus sign but no plus, so a plus is stepped over here.
    if (!AText.isEmpty() && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, AText.data() + AText.size(), AValue);
    // The parse must end exactly at the end of the text. "12a" returns false but has already put
    // 12 into AValue, so a caller with a default has to set it again after a failure.
    return result.ec == std::errc() && result.ptr == AText.data() + AText.size() && begin < result.ptr;
}

// "1in" gives 96, and "0.5pt" gives 0.5 / 72 * 96 = 0.67, rounded to 1. An exact half goes to the
// even neighbour in the default rounding mode, so half a pixel becomes 0.
int TgmSpreadSheetODSHelper::StringToSize(QByteArrayView AText)
{
    double inches = 0;
    if (!SplitLength(AText, inches))
        return 0;
    // Lengths beyond any sheet's reach are cut before they become integers.
    return int(std::nearbyint(std::clamp(inches * 96.0, -1e7, 1e7)));
}

double TgmSpreadSheetODSHelper::StringToInches(QByteArrayView AText)
{
    double inches = 0;
    // The limit of 100000 inches is 9600000 pixels, close to the ten million at which StringToSize
    // cuts.
    return SplitLength(AText, inches) ? std::clamp(inches, -1e5, 1e5) : 0;
}

int TgmSpreadSheetODSHelper::StringToFontSize(QByteArrayView AText)
{
    bool found = false;
    const qint64 size = LeadingInteger(AText, found);
    // A written zero gives 8 just as a missing number does, and "500pt" is cut to 409.
    return size <= 0 ? 8 : int(std::min<qint64>(size, 409));
}

int TgmSpreadSheetODSHelper::StringToPercents(QByteArrayView AText)
{
    bool found = false;
    // Nothing is cut at 100, so "250%" gives 250. A negative percentage has no leading digit and
    // gives 0.
    return int(LeadingInteger(AText, found));
}

TColor TgmSpreadSheetODSHelper::StringToColor(QByteArrayView AText)
{
    if (AText.isEmpty())
        return clDefault;
    if (AText == "transparent")
        return clNone;
    // The hash is optional: "336699" reads the same as "#336699".
    if (AText.startsWith('#'))
        AText = AText.sliced(1);
    // Exactly six digits are required, so the short form "#fff" gives clDefault.
    bool ok = AText.size() == 6;
    const uint rgb = ok ? AText.toByteArray().toUInt(&ok, 16) : 0;
    if (!ok)
        return clDefault;
    // Each cast keeps the low eight bits: 0x336699 splits into 0x33, 0x66 and 0x99.
    return uiRGB(quint8(rgb >> 16), quint8(rgb >> 8), quint8(rgb));
}

bool TgmSpreadSheetODSHelper::IsBoldFontStyle(QByteArrayView AText)
{
    if (AText == "bold" || AText == "bolder")
        return true;
    qint64 weight = 0;
    // A numeric weight is bold from 700 up. Other words, such as "normal", do not read as a number
    // and are not bold.
    return TryStrToInt64(AText, weight) && weight > 699;
}

// The style word is settled first, then the width words "thick" and "medium", and last a width
// given as a length. A width that is none of these leaves the style as it is.
TgmSpreadSheetCellBorderStyle TgmSpreadSheetODSHelper::StringToBorderStyle(QByteArrayView AWidth,
                                                                          QByteArrayView AStyle)
{
    auto styleWord = [](QByteArrayView AWord) {
        if (AWord == "dotted")
            return sscbsDotted;
        if (AWord == "dashed")
            return sscbsDashed;
        if (AWord == "solid")
            return sscbsThin;
        if (AWord == "double")
            return sscbsDouble;
        return sscbsDefault;
    };
    // "none" and "hidden" draw no border of their own, whatever the width
    // says; the sheet's grid line stays, as other programs show it.
    // (sscbsNone would hide the grid line as well, and LibreOffice writes
    // "none" into most cell styles.)
    if (AStyle.isEmpty())
        return styleWord(AWidth);
    if (AStyle == "none" || AStyle == "hidden")
        return sscbsDefault;
    const TgmSpreadSheetCellBorderStyle style = styleWord(AStyle);
    // A double line stays double at any width, so it has to leave before the width words are
    // tested.
    if (style == sscbsDouble)
        return style;
    // Thickness wins over the pattern here: a thick dashed or dotted border becomes a plain thick
    // one.
    if (AWidth == "thick")
        return sscbsThick;
    if (AWidth == "medium")
        return AStyle == "dotted" ? sscbsMediumDashDotDot : AStyle == "dashed" ? sscbsMediumDashed : sscbsMedium;
    // A length: LibreOffice writes its thin line as 0.74pt, medium as
    // 1.76pt and thick as 2.49pt.
    double inches = 0;
    // Only a solid line is graded by its length; dotted and dashed lines keep their style. 1.76pt
    // passes 1.5 and is medium, 2.49pt passes 2.25 and is thick, and 0.05cm is about 1.42pt and
    // stays thin.
    if (style == sscbsThin && SplitLength(AWidth, inches)) {
        const double points = inches * 72.0;
        if (points >= 2.25)
            return sscbsThick;
        if (points >= 1.5)
            return sscbsMedium;
    }
    return style;
}

bool TgmSpreadSheetODSHelper::StringToDate(QByteArrayView AText, double& AValue)
{
    return gmXMLTryDecodeDateTime(AText, AValue);
}

// Walks the characters after "P", gathering digits until a letter names their unit. "PT12H30M"
// adds 12 / 24 and 30 / 1440, about 0.5208 days. A text without "P" gives 0, and digits with no
// letter after them are not counted.
double TgmSpreadSheetODSHelper::StringToTime(QByteArrayView AText)
{
    AText = AText.trimmed();
    const qsizetype start = AText.indexOf('P');
    if (start < 0)
        return 0;
    // Only a minus directly before the "P" counts, and it turns the whole sum.
    const bool negative = start > 0 && AText[start - 1] == '-';
    double days = 0;
    // Set by "T". It tells the two meanings of "M" apart: months before it, minutes after it.
    bool time = false;
    double number = 0;
    qsizetype numberStart = -1;
    for (qsizetype i = start + 1; i < AText.size(); ++i) {
        const char c = AText[i];
        if (std::isdigit(uchar(c)) || c == '.' || c == ',') {
            if (numberStart < 0)
                numberStart = i;
            continue;
        }
        // Cleared for each letter, so a letter with no digits before it adds nothing instead of
        // reusing the last number.
        number = 0;
        if (numberStart >= 0) {
            QByteArray digits = AText.sliced(numberStart, i - numberStart).toByteArray();
            // A decimal comma is allowed in a duration, but TryStrToFloat expects a point:
            // "PT1,5S" is read as 1.5 seconds.
            digits.replace(',', '.');
            TryStrToFloat(digits, number);
        }
        // The number is used up even by a letter that is not counted. In "P1Y2D" the 1 goes with
        // the "Y", and "D" reads 2.
        numberStart = -1;
        switch (c) {
        case 'T':
            time = true;
            break;
        case 'W':
            days += number * 7;
            break;
        case 'D':
            days += number;
            break;
        case 'H':
            days += number / 24;
            break;
        case 'M':
            if (time)
                days += number / 1440;
            break;
        case 'S':
            days += number / 86400;
            break;
        default:
            break;
        }
    }
    return negative ? -days : days;
}

// The match is exact and minds case; an empty or unlisted word gives sovtUnknown.
TgmSpreadSheetODSValueType TgmSpreadSheetODSHelper::StringToValueType(QByteArrayView AText)
{
    static constexpr struct
    {
        QByteArrayView Name;
        TgmSpreadSheetODSValueType Type;
    } types[] = {{"float", sovtFloat},       {"string", sovtString}, {"date", sovtDate},
                 {"time", sovtTime},         {"boolean", sovtBoolean}, {"currency", sovtCurrency},
                 {"percentage", sovtPercentage}};
    for (const auto& entry : types)
        if (AText == entry.Name)
            return entry.Type;
    return sovtUnknown;
}

TgmSpreadSheetDataAlignHorz TgmSpreadSheetODSHelper::StringToAlignHorz(QByteArrayView AText)
{
    // "left" and "right" are the standard's absolute forms of start and end.
    if (AText == "start" || AText == "left")
        return ssahLeft;
    if (AText == "center")
        return ssahCenter;
    if (AText == "end" || AText == "right")
        return ssahRight;
    if (AText == "justify")
        return ssahJustify;
    return ssahGeneral;
}

TgmSpreadSheetDataAlignVert TgmSpreadSheetODSHelper::StringToAlignVert(QByteArrayView AText)
{
    // Bottom is the answer for every word except "top" and "middle", an empty text included.
    if (AText == "top")
        return ssavTop;
    if (AText == "middle")
        return ssavCenter;
    return ssavBottom;
}

// ---------------------------------------------------------------------------
// Drawings

TgmSpreadSheetODSFillMode TgmSpreadSheetODSHelper::StringToFillStyle(QByteArrayView AText)
{
    static constexpr struct
    {
        QByteArrayView Word;
        TgmSpreadSheetODSFillMode Mode;
    } words[] = {{"solid", sofmSolid}, {"gradient", sofmGradient}, {"bitmap", sofmTexture}, {"none", sofmClear},
                 {"hatch", sofmHatch}};
    for (const auto& entry : words)
        if (AText == entry.Word)
            return entry.Mode;
    return sofmSolid;
}

TgmSpreadSheetTextAlignHorz TgmSpreadSheetODSHelper::StringToAlignment(QByteArrayView AText)
{
    return AText == "center" ? taCenter : AText == "right" ? taRightJustify : taLeftJustify;
}

TgmSpreadSheetTextAlignVert TgmSpreadSheetODSHelper::StringToVerticalAlignment(QByteArrayView AText)
{
    return AText == "bottom" ? taAlignBottom : AText == "middle" ? taVerticalCenter : taAlignTop;
}

// The element name decides first. The geometry type is read only for elements other than ellipse,
// circle and rect, and the corner radius only for "draw:rect".
TgmSpreadSheetShapeType TgmSpreadSheetODSHelper::DetectShapeType(QByteArrayView AElementName,
                                                                 QByteArrayView AGeometryType, bool AHasCornerRadius)
{
    if (AElementName == "draw:ellipse" || AElementName == "draw:circle")
        return stEllipse;
    if (AElementName == "draw:rect")
        return AHasCornerRadius ? stRoundRect : stRect;
    // Lower case comes before the prefix test and the comparisons, so "ooxml-roundRect" ends as
    // "roundrect" and matches.
    QByteArray type = AGeometryType.toByteArray().toLower();
    if (type.startsWith("ooxml-"))
        type.remove(0, 6);
    if (type == "ellipse" || type == "circle")
        return stEllipse;
    if (type == "round-rectangle" || type == "round-quadrat" || type == "roundrect")
        return stRoundRect;
    return stRect;
}

namespace {

// A length of a transform in pixels; a bare 0 needs no unit.
bool TransformLength(QByteArrayView AText, double& APixels)
{
    double inches = 0;
    if (SplitLength(AText, inches)) {
        // Not rounded, unlike StringToSize, so a chain of operations doesn't gather rounding
        // errors.
        APixels = std::clamp(inches * 96.0, -1e7, 1e7);
        return true;
    }
    double number = 0;
    // Zero is the only value a text without a unit may have, so it is stored ahead of the test;
    // "5" alone fails.
    APixels = 0;
    return TgmSpreadSheetODSHelper::TryStrToFloat(AText, number) && number == 0;
}

// An angle of "rotate": radians unless it names its unit.
bool TransformAngle(QByteArrayView AText, double& ARadians)
{
    // "grad" has to stand before "rad", since "100grad" ends with both. Matched as "rad" it would
    // leave "100g", which is no number.
    static constexpr struct
    {
        QByteArrayView Unit;
        double Radians;
    } units[] = {{"deg", M_PI / 180}, {"grad", M_PI / 200}, {"rad", 1}};
    double factor = 1;
    for (const auto& unit : units)
        if (AText.endsWith(unit.Unit)) {
            AText.chop(unit.Unit.size());
            factor = unit.Radians;
            break;
        }
    double value = 0;
    if (!TgmSpreadSheetODSHelper::TryStrToFloat(AText, value))
        return false;
    // Whole turns are dropped and the sign is kept: 450deg becomes a quarter turn, about 1.5708.
    ARadians = std::fmod(value * factor, 2 * M_PI);
    return true;
}

// Commas count as blanks, so "translate(1cm,2cm)" and "translate(1cm 2cm)" split into the same
// arguments.
bool IsTransformBlank(char AChar)
{
    return AChar == ' ' || AChar == ',' || AChar == '\t' || AChar == '\n' || AChar == '\r';
}

} // namespace

// Each turn of the loop reads a name, its bracket and its arguments, builds one matrix and
// multiplies it in. An empty text is valid and gives the identity.
bool TgmSpreadSheetODSHelper::ParseTransform(QByteArrayView AText, QTransform& ATransform)
{
    // The output is the identity from the start and is assigned only after the last check, so any
    // failure leaves no transform behind.
    ATransform.reset();
    // Gathers the operations from left to right. "translate(1in 0) scale(2)" takes the origin to x
    // = 96 and then to 192; the opposite order would end at 96.
    QTransform result;
    qsizetype i = 0;
    while (true) {
        while (i < AText.size() && IsTransformBlank(AText[i]))
            ++i;
        if (i >= AText.size())
            break;
        const qsizetype nameStart = i;
        while (i < AText.size() && std::isalpha(uchar(AText[i])))
            ++i;
        const QByteArrayView name = AText.sliced(nameStart, i - nameStart);
        while (i < AText.size() && AText[i] == ' ')
            ++i;
        if (name.isEmpty() || i >= AText.size() || AText[i] != '(')
            return false;
        const qsizetype close = AText.indexOf(')', i);
        if (close < 0)
            return false;
        std::vector<QByteArrayView> args;
        for (qsizetype j = i + 1; j < close;) {
            while (j < close && IsTransformBlank(AText[j]))
                ++j;
            const qsizetype argStart = j;
            while (j < close && !IsTransformBlank(AText[j]))
                ++j;
            // Blanks before the closing bracket leave an empty run, which must not count as an
            // argument because the operations are chosen by their number of arguments.
            if (j > argStart)
                args.push_back(AText.sliced(argStart, j - argStart));
        }
        i = close + 1;
        QTransform step;
        if (name == "rotate" && args.size() == 1) {
            double radians = 0;
            if (!TransformAngle(args[0], radians))
                return false;
            // Counter-clockwise on a screen whose y runs down.
            step.rotateRadians(-radians);
        } else if (name == "translate" && (args.size() == 1 || args.size() == 2)) {
            double x = 0, y = 0;
            if (!TransformLength(args[0], x) || (args.size() == 2 && !TransformLength(args[1], y)))
                return false;
            step.translate(x, y);
        } else if (name == "scale" && (args.size() == 1 || args.size() == 2)) {
            double x = 0, y = 0;
            if (!TryStrToFloat(args[0], x))
                return false;
            // A single factor scales both axes, so y starts as x and is replaced only by a second
            // argument.
            y = x;
            if (args.size() == 2 && !TryStrToFloat(args[1], y))
                return false;
            step.scale(std::clamp(x, -1e4, 1e4), std::clamp(y, -1e4, 1e4));
        } else if (name == "matrix" && args.size() == 6) {
            // Four plain factors followed by two lengths, which need units unless they are 0.
            double m[6] = {};
            for (int k = 0; k < 4; ++k)
                if (!TryStrToFloat(args[size_t(k)], m[k]))
                    return false;
            if (!TransformLength(args[4], m[4]) || !TransformLength(args[5], m[5]))
                return false;
            for (int k = 0; k < 4; ++k)
                m[k] = std::clamp(m[k], -1e4, 1e4);
            // The new x is m[0] * x + m[2] * y + m[4], and the new y is m[1] * x + m[3] * y +
            // m[5].
            step.setMatrix(m[0], m[1], 0, m[2], m[3], 0, m[4], m[5], 1);
        } else if (name != "skewX" && name != "skewY") {
            // Reached by an unknown name and also by a known one with the wrong number of
            // arguments. A skew gets past with its arguments unread, and its step stays the
            // identity.
            return false;
        }
        // The later operation applies to what the earlier ones made.
        result *= step;
    }
    // Each step is limited, but their product is not: three times "scale(10000)" makes 1e12, which
    // is over 1e8 and refused.
    const double parts[] = {result.m11(), result.m12(), result.m21(), result.m22(), result.dx(), result.dy()};
    for (double part : parts)
        if (!std::isfinite(part) || std::abs(part) > 1e8)
            return false;
    ATransform = result;
    return true;
}

double TgmSpreadSheetODSHelper::StringToAngle(QByteArrayView AText)
{
    AText = AText.trimmed();
    // As in TransformAngle, "grad" must be tried before "rad".
    static constexpr struct
    {
        QByteArrayView Unit;
        double Degrees;
    } units[] = {{"deg", 1}, {"grad", 0.9}, {"rad", 180 / M_PI}};
    for (const auto& unit : units)
        if (AText.endsWith(unit.Unit)) {
            double value = 0;
            return TryStrToFloat(AText.chopped(unit.Unit.size()), value) ? value * unit.Degrees : 0;
        }
    qint64 tenths = 0;
    // "900" is 90 degrees. A fraction without a unit, such as "12.5", is not a whole number of
    // tenths and gives 0. Whole turns are kept, up to 3600000 degrees either way.
    return TryStrToInt64(AText, tenths) ? double(std::clamp<qint64>(tenths, -36000000, 36000000)) / 10 : 0;
}

QByteArrayView TgmSpreadSheetODSHelper::BrushPatternName(TgmSpreadSheetODSBrushPattern APattern)
{
    // Indexed by the enumerator's value without a check, so the names must stay in the order of
    // TgmSpreadSheetODSBrushPattern, and a new pattern needs its name at the same place.
    static constexpr QByteArrayView names[] = {
        "ODS_BRUSHPATTERN_CELL",      "ODS_BRUSHPATTERN_DIAG",            "ODS_BRUSHPATTERN_SINGLE_0",
        "ODS_BRUSHPATTERN_SINGLE_45", "ODS_BRUSHPATTERN_SINGLE_45_WIDE", "ODS_BRUSHPATTERN_SINGLE_90",
        "ODS_BRUSHPATTERN_SINGLE_135", "ODS_BRUSHPATTERN_TRIPLE"};
    return names[APattern];
}
