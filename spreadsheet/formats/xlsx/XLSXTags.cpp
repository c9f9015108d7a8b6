/*
 * Converts between enumeration values and the words that SpreadsheetML, DrawingML and VML use for
 * them, and adds a few unit conversions, the name of a part's relationships file and a signature
 * test for metafiles. The token arrays are indexed by the numeric value of an enumeration: Lookup
 * and LookupWide walk an array and cast the matching index, while Token and the VML writers index
 * it directly. The order of entries is therefore binding, and a new enumeration value needs its
 * token at the same position. Reading never fails, as unknown text gives a default; writing a
 * value outside its array gives an empty view.
 */
#include "spreadsheet/formats/xlsx/XLSXTags.h"

#include <algorithm>

namespace {

// Qt folds only ASCII letters in this comparison, which is enough because the tokens are plain
// ASCII.
bool SameIgnoringCase(QByteArrayView A, QByteArrayView B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// The first index whose token matches, or ADefault.
template <typename T, size_t N>
T Lookup(const QByteArrayView (&ATokens)[N], QByteArrayView AText, T ADefault, bool AIgnoreCase = true)
{
    // An empty entry matches empty text, so with an array that begins with "" an empty attribute
    // gives value 0 and not ADefault. If a text stood in the array twice, the lower index would
    // win.
    for (size_t i = 0; i < N; ++i)
        if (AIgnoreCase ? SameIgnoringCase(ATokens[i], AText) : ATokens[i] == AText)
            return T(i);
    return ADefault;
}

// Values without a name hold "" so that the later names keep their places: "SHA-256" has to stay
// at index 12. HashAlgorithmToString gives "" for these gaps.
const QByteArrayView HashAlgorithmTokens[] = {"",           "MD2", "MD4", "MD5", "SHA-1",   "",        "RIPEMD-128",
                                              "RIPEMD-160", "",    "",    "",    "",        "SHA-256", "SHA-384",
                                              "SHA-512"};
const QByteArrayView CellCommentsTokens[] = {"asDisplayed", "atEnd", "none"};
// Index 0 is the value without a token: empty text reads as it and it is written as "".
// "displayed" is a value of its own, at index 3.
const QByteArrayView ErrorIndicationTokens[] = {"", "blank", "dash", "displayed", "NA"};
const QByteArrayView PageOrientationTokens[] = {"default", "landscape", "portrait"};
const QByteArrayView PageOrderTokens[] = {"", "downThenOver", "overThenDown"};

} // namespace

const QByteArrayView TgmSpreadSheetXLSXHelper::AlignHorzTokens[7] = {"general", "left",    "center",     "right",
                                                                     "fill",    "justify", "distributed"};
const QByteArrayView TgmSpreadSheetXLSXHelper::AlignVertTokens[5] = {"top", "center", "bottom", "justify",
                                                                     "distributed"};
// A missing style and a stated "none" stay apart: empty text reads as index 0, "none" as index 14.
const QByteArrayView TgmSpreadSheetXLSXHelper::BorderStyleTokens[15] = {
    "",       "hair",         "dotted",        "dashDotDot", "dashDot",
    "dashed", "thin",         "mediumDashDotDot", "slantDashDot", "mediumDashDot",
    "mediumDashed", "medium", "thick",         "double",     "none"};
// Index 4, "str", is sxctFormula and index 7, "inlineStr", is sxctRichText. "?" and "" only fill
// the places of sxctUnknown and sxctString, so that the others line up with the enumeration.
const QByteArrayView TgmSpreadSheetXLSXHelper::CellTypeTokens[8] = {"?", "b", "e", "n", "str", "s", "", "inlineStr"};
const QByteArrayView TgmSpreadSheetXLSXHelper::FillStyleTokens[18] = {
    "solid",       "darkGray",        "mediumGray",    "lightGray",    "gray125",    "gray0625",
    "darkHorizontal", "darkVertical", "darkDown",      "darkUp",       "darkGrid",   "darkTrellis",
    "lightHorizontal", "lightVertical", "lightDown",   "lightUp",      "lightTrellis", "lightGrid"};

// These are the tokens that get written. The other DrawingML dashes are known only as aliases in
// StringToPenStyle, so a "sysDash" that is read and written again becomes "dash".
const QByteArrayView TgmSpreadSheetXLSXHelper::PenStyleTokens[5] = {"solid", "dash", "dot", "dashDot",
                                                                   "lgDashDotDot"};

const QByteArrayView TgmSpreadSheetXLSXHelper::CfCellIsRuleOperatorTokens[8] = {
    "between", "equal", "greaterThan", "greaterThanOrEqual", "lessThan", "lessThanOrEqual", "notBetween", "notEqual"};
// The limit type has no token of its own: "min" or "max" by the stop's place.
const QByteArrayView TgmSpreadSheetXLSXHelper::ColorScaleStopValueTypeTokens[5] = {"", "num", "percent", "formula",
                                                                                  "percentile"};
const QByteArrayView TgmSpreadSheetXLSXHelper::DataBarAxisPositionTokens[3] = {"automatic", "middle", "none"};
const QByteArrayView TgmSpreadSheetXLSXHelper::DataBarDirectionTokens[3] = {"context", "leftToRight", "rightToLeft"};

namespace {

// The index is unsigned, so a negative value turns into a huge one and the single comparison
// rejects it too.
template <size_t N>
QByteArrayView Token(const QByteArrayView (&ATokens)[N], size_t AIndex)
{
    return AIndex < N ? ATokens[AIndex] : QByteArrayView();
}

} // namespace

QByteArrayView TgmSpreadSheetXLSXHelper::HashAlgorithmToString(TgmHashAlgorithmType AValue)
{
    return Token(HashAlgorithmTokens, AValue);
}

QByteArrayView TgmSpreadSheetXLSXHelper::PenStyleToString(TgmGPPenStyle AValue)
{
    return Token(PenStyleTokens, AValue);
}

QByteArrayView
TgmSpreadSheetXLSXHelper::PrintCellCommentsToString(TgmSpreadSheetTableViewOptionsPrintSourceCellComments AValue)
{
    return Token(CellCommentsTokens, AValue);
}

QByteArrayView
TgmSpreadSheetXLSXHelper::PrintErrorIndicationToString(TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication AValue)
{
    return Token(ErrorIndicationTokens, AValue);
}

QByteArrayView TgmSpreadSheetXLSXHelper::PrintPageOrderToString(TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder AValue)
{
    return Token(PageOrderTokens, AValue);
}

QByteArrayView
TgmSpreadSheetXLSXHelper::PrintPageOrientationToString(TgmSpreadSheetTableViewOptionsPrintPageOrientation AValue)
{
    return Token(PageOrientationTokens, AValue);
}

TgmSpreadSheetDataAlignHorz TgmSpreadSheetXLSXHelper::StringToAlignHorz(QByteArrayView AText)
{
    // Centring across the selection has no cell alignment of its own here;
    // centred is the nearest the cell shows.
    if (AText == "centerContinuous")
        return ssahCenter;
    return Lookup(AlignHorzTokens, AText, ssahGeneral);
}

// Bottom is the fallback because SpreadsheetML itself aligns a cell to the bottom when no vertical
// alignment is given.
TgmSpreadSheetDataAlignVert TgmSpreadSheetXLSXHelper::StringToAlignVert(QByteArrayView AText)
{
    return Lookup(AlignVertTokens, AText, ssavBottom);
}

TgmSpreadSheetCellBorderStyle TgmSpreadSheetXLSXHelper::StringToBorderStyle(QByteArrayView AText)
{
    return Lookup(BorderStyleTokens, AText, sscbsDefault);
}

TgmSpreadSheetXLSXCellType TgmSpreadSheetXLSXHelper::StringToCellType(QByteArrayView AText)
{
    // The common kinds first: this runs once a cell.
    if (AText.isEmpty())
        return sxctString;
    // One-letter types are settled here without a walk through the table, and any other single
    // letter is unknown at once. Only longer text reaches Lookup: "str" gives index 4,
    // sxctFormula.
    if (AText.size() == 1) {
        switch (AText[0]) {
        case 's':
        case 'S':
            return sxctSharedString;
        case 'n':
        case 'N':
            return sxctFloat;
        case 'b':
        case 'B':
            return sxctBoolean;
        case 'e':
        case 'E':
            return sxctError;
        default:
            return sxctUnknown;
        }
    }
    return Lookup(CellTypeTokens, AText, sxctUnknown);
}

// Case counts here and in the next three conversions: "GreaterThan" is no operator and reads as
// "equal".
TgmSpreadSheetConditionalFormattingRuleCellIsComparisonOperator TgmSpreadSheetXLSXHelper::StringToCfCellIsRuleOperator(
    QByteArrayView AText)
{
    return Lookup(CfCellIsRuleOperatorTokens, AText, cicoEqual, /*AIgnoreCase=*/false);
}

TgmSpreadSheetConditionalFormattingRuleCustomScaleStopValueType
TgmSpreadSheetXLSXHelper::StringToColorScaleStopValueType(QByteArrayView AText)
{
    // Empty text is settled first, so the result does not depend on the "" that holds index 0.
    // "min" and "max" have no entry and reach the same value through the default.
    return AText.isEmpty() ? cssvtLimitValue
                           : Lookup(ColorScaleStopValueTypeTokens, AText, cssvtLimitValue, /*AIgnoreCase=*/false);
}

TgmSpreadSheetConditionalFormattingRuleDataBarAxisPosition TgmSpreadSheetXLSXHelper::StringToDataBarAxisPosition(
    QByteArrayView AText)
{
    return Lookup(DataBarAxisPositionTokens, AText, dbapAuto, /*AIgnoreCase=*/false);
}

TgmSpreadSheetConditionalFormattingRuleDataBarDirection TgmSpreadSheetXLSXHelper::StringToDataBarDirection(
    QByteArrayView AText)
{
    return Lookup(DataBarDirectionTokens, AText, dbdAuto, /*AIgnoreCase=*/false);
}

// The table has no "none", so that text comes out as solid, like any unknown one.
TgmSpreadSheetCellFillStyle TgmSpreadSheetXLSXHelper::StringToFillStyle(QByteArrayView AText)
{
    return Lookup(FillStyleTokens, AText, sscfsSolid);
}

TgmGPPenStyle TgmSpreadSheetXLSXHelper::StringToPenStyle(QByteArrayView AText)
{
    struct TAlias
    {
        QByteArrayView Token;
        TgmGPPenStyle Style;
    };
    // Only dashes the table lacks are listed: "lgDashDotDot" is the main token at index 4, so just
    // its system form appears here.
    static const TAlias aliases[] = {
        {"lgDash", gppsDash},        {"sysDash", gppsDash},                {"lgDashDot", gppsDashDot},
        {"sysDashDot", gppsDashDot}, {"sysDashDotDot", gppsDashDotDot}, {"sysDot", gppsDot},
    };
    const TgmGPPenStyle style = Lookup(PenStyleTokens, AText, gppsSolid);
    // Solid from Lookup means either "solid" or no match, and both go on to the aliases. "solid"
    // is no alias and still ends as solid, while "lgDash" becomes gppsDash.
    if (style != gppsSolid)
        return style;
    for (const TAlias& alias : aliases)
        if (SameIgnoringCase(alias.Token, AText))
            return alias.Style;
    return gppsSolid;
}

TgmHashAlgorithmType TgmSpreadSheetXLSXHelper::StringToHashAlgorithm(QByteArrayView AText)
{
    // Asked before the search because the table has several empty entries, the first of which
    // would match. The names themselves must match in case: "sha-256" gives hatNone.
    if (AText.isEmpty())
        return hatNone;
    return Lookup(HashAlgorithmTokens, AText, hatNone, false);
}

TgmSpreadSheetTableViewOptionsPrintSourceCellComments
TgmSpreadSheetXLSXHelper::StringToPrintCellComments(QByteArrayView AText)
{
    return Lookup(CellCommentsTokens, AText, psccNone);
}

TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication
TgmSpreadSheetXLSXHelper::StringToPrintErrorIndication(QByteArrayView AText)
{
    return Lookup(ErrorIndicationTokens, AText, pseiDefault);
}

TgmSpreadSheetTableViewOptionsPrintPrintingPageOrder
TgmSpreadSheetXLSXHelper::StringToPrintPageOrder(QByteArrayView AText)
{
    return Lookup(PageOrderTokens, AText, opppDefault);
}

TgmSpreadSheetTableViewOptionsPrintPageOrientation
TgmSpreadSheetXLSXHelper::StringToPrintPageOrientation(QByteArrayView AText)
{
    if (AText.isEmpty())
        return oppoDefault;
    return Lookup(PageOrientationTokens, AText, oppoDefault);
}

// Half the divisor is added to round to the nearest step, and the clamp catches values out of
// range: 50000 (50 %) gives 12800000 / 100000 = 128, while 120000 gives 306 and then 255.
int TgmSpreadSheetXLSXUtils::DecodeColorAlpha(qint64 AValue)
{
    return int(std::clamp<qint64>((AValue * 255 + 50000) / 100000, 0, 255));
}

// 127 is half of 255, for rounding: 128 gives 12800127 / 255 = 50196, which DecodeColorAlpha turns
// back into 128. There is no clamp, so the caller passes 0..255.
int TgmSpreadSheetXLSXUtils::EncodeColorAlpha(int AAlpha)
{
    return int((qint64(AAlpha) * 100000 + 127) / 255);
}

// The division drops parts of a degree and the remainder folds full turns: 5430000 gives 90, and
// 21600000, one whole turn, gives 0.
int TgmSpreadSheetXLSXUtils::DecodePositiveFixedAngle(qint64 AValue)
{
    return int((AValue / 60000) % 360);
}

qint64 TgmSpreadSheetXLSXUtils::EncodePositiveFixedAngle(int ADegrees)
{
    int degrees = ADegrees % 360;
    // In C++ the remainder keeps the sign of the left operand, so a negative angle needs one more
    // turn: -90 becomes 270 and is written as 16200000.
    if (degrees < 0)
        degrees += 360;
    return qint64(degrees) * 60000;
}

QByteArray TgmSpreadSheetXLSXUtils::GetRelsFileNameForFile(const QByteArray& AName)
{
    QByteArray name = AName;
    // Both kinds of slash become one for the search; the result is turned back to "/", the
    // separator in package part names.
    name.replace('/', '\\');
    // A colon also ends the folder. With no separator at all split is -1, so left(0) is empty and
    // the whole name goes behind "_rels/".
    const qsizetype split = std::max(name.lastIndexOf('\\'), name.lastIndexOf(':'));
    QByteArray result = name.left(split + 1) + "_rels\\" + name.mid(split + 1) + ".rels";
    result.replace('\\', '/');
    return result;
}

// ---------------------------------------------------------------------------
// Floating objects

const QByteArrayView TgmSpreadSheetXLSXHelper::ShapeTypeTokens[3] = {"rect", "roundRect", "ellipse"};
// In the order of the alignment enumerations: left, right, centre and top,
// bottom, centre.
const QByteArrayView TgmSpreadSheetXLSXHelper::AlignmentTokens[3] = {"l", "r", "ctr"};
const QByteArrayView TgmSpreadSheetXLSXHelper::VerticalAlignmentTokens[3] = {"t", "b", "ctr"};
const QStringView TgmSpreadSheetXLSXHelper::VMLDashStyleTokens[5] = {u"solid", u"dash", u"dot", u"dashdot",
                                                                    u"dashdotdot"};
// Written with a capital first letter, but read in any case.
const QStringView TgmSpreadSheetXLSXHelper::VMLTextAlignHorzTokens[3] = {u"Left", u"Right", u"Center"};
const QStringView TgmSpreadSheetXLSXHelper::VMLTextAlignVertTokens[3] = {u"Top", u"Bottom", u"Center"};

namespace {

// The UTF-16 counterpart of Lookup for the VML texts, without the choice of an exact match.
template <typename T, size_t N>
T LookupWide(const QStringView (&ATokens)[N], QStringView AText, T ADefault)
{
    for (size_t i = 0; i < N; ++i)
        if (ATokens[i].compare(AText, Qt::CaseInsensitive) == 0)
            return T(i);
    return ADefault;
}

} // namespace

TgmSpreadSheetShapeType TgmSpreadSheetXLSXHelper::StringToShapeType(QByteArrayView AText)
{
    return Lookup(ShapeTypeTokens, AText, stRect);
}

QByteArrayView TgmSpreadSheetXLSXHelper::ShapeTypeToString(TgmSpreadSheetShapeType AValue)
{
    return Token(ShapeTypeTokens, AValue);
}

TgmSpreadSheetTextAlignHorz TgmSpreadSheetXLSXHelper::StringToAlignment(QByteArrayView AText)
{
    return Lookup(AlignmentTokens, AText, taLeftJustify);
}

QByteArrayView TgmSpreadSheetXLSXHelper::AlignmentToString(TgmSpreadSheetTextAlignHorz AValue)
{
    return Token(AlignmentTokens, AValue);
}

TgmSpreadSheetTextAlignVert TgmSpreadSheetXLSXHelper::StringToVerticalAlignment(QByteArrayView AText)
{
    return Lookup(VerticalAlignmentTokens, AText, taAlignTop);
}

QByteArrayView TgmSpreadSheetXLSXHelper::VerticalAlignmentToString(TgmSpreadSheetTextAlignVert AValue)
{
    return Token(VerticalAlignmentTokens, AValue);
}

// Looks for parts and not for the whole text, so prefixes do no harm: "longdashdotdot" gives
// gppsDashDotDot and "shortdot" gets as far as "DOT". A pattern of numbers such as "4 2" contains
// no part and ends as solid.
TgmGPPenStyle TgmSpreadSheetXLSXHelper::StringToVMLDashStyle(QStringView AText)
{
    // Longest first: "dashdot" also contains "dash" and "dot".
    static constexpr struct
    {
        QStringView Part;
        TgmGPPenStyle Style;
    } parts[] = {{u"DASHDOTDOT", gppsDashDotDot}, {u"DASHDOT", gppsDashDot}, {u"DASH", gppsDash}, {u"DOT", gppsDot}};
    for (const auto& part : parts)
        if (AText.contains(part.Part, Qt::CaseInsensitive))
            return part.Style;
    return gppsSolid;
}

QStringView TgmSpreadSheetXLSXHelper::VMLDashStyleToString(TgmGPPenStyle AValue)
{
    // The cast makes a negative value large, so one comparison guards both ends. The two text
    // alignment writers below do the same.
    return size_t(AValue) < std::size(VMLDashStyleTokens) ? VMLDashStyleTokens[AValue] : QStringView();
}

TgmSpreadSheetTextAlignHorz TgmSpreadSheetXLSXHelper::StringToVMLTextAlignHorz(QStringView AText)
{
    return LookupWide(VMLTextAlignHorzTokens, AText, taLeftJustify);
}

QStringView TgmSpreadSheetXLSXHelper::VMLTextAlignHorzToString(TgmSpreadSheetTextAlignHorz AValue)
{
    return size_t(AValue) < std::size(VMLTextAlignHorzTokens) ? VMLTextAlignHorzTokens[AValue] : QStringView();
}

TgmSpreadSheetTextAlignVert TgmSpreadSheetXLSXHelper::StringToVMLTextAlignVert(QStringView AText)
{
    return LookupWide(VMLTextAlignVertTokens, AText, taAlignTop);
}

QStringView TgmSpreadSheetXLSXHelper::VMLTextAlignVertToString(TgmSpreadSheetTextAlignVert AValue)
{
    return size_t(AValue) < std::size(VMLTextAlignVertTokens) ? VMLTextAlignVertTokens[AValue] : QStringView();
}

// Judges by the leading bytes alone and does not check that the rest of the data is complete. For
// EMF the size test ensures that the four bytes at offset 40 exist (40 + 4 = 44).
QByteArrayView gmXLSXMetafileExtension(const QByteArray& AData)
{
    // EMF starts with record type 1 and has " EMF" at offset 40; WMF starts
    // with the placeable key or a memory or disk metafile header.
    if (AData.size() >= 44 && AData.startsWith(QByteArrayView("\x01\x00\x00\x00", 4)) && AData.mid(40, 4) == " EMF")
        return "emf";
    // The signatures carry an explicit length because some contain zero bytes, where a view made
    // from the bare literal would end. EMF and one WMF form both start with 01 00 and differ in
    // the third byte, 00 against 09.
    if (AData.startsWith(QByteArrayView("\xD7\xCD\xC6\x9A", 4)) || AData.startsWith(QByteArrayView("\x01\x00\x09\x00", 4)) ||
        AData.startsWith(QByteArrayView("\x02\x00\x09\x00", 4)))
        return "wmf";
    return {};
}
