/*
 * Converts values between what an XLSX package writes and what the spreadsheet model holds:
 * lengths, tinted colours, header and footer texts, outline levels, print areas and titles, and
 * counted references to hash table items. The helpers keep no state of their own, except the item
 * list, which owns one reference to each non-null item it holds. Build and Parse are a pair over
 * the same section codes, and ParseAreas turns reference text into the kind of rectangles that the
 * two print imports take.
 */
#include "spreadsheet/formats/xlsx/FormatUtils.h"

#include "platform/Exception.h"
#include "spreadsheet/model/AreaList.h"
#include "spreadsheet/model/HashTable.h"
#include "spreadsheet/model/HeaderFooterOptions.h"
#include "spreadsheet/model/PrintOptions.h"
#include "spreadsheet/model/ReferenceParser.h"
#include "spreadsheet/model/ReferenceText.h"
#include "spreadsheet/model/TableItems.h"
#include "spreadsheet/model/TableView.h"

#include <QColor>
#include <cmath>

namespace {

// Rounds halves to even, as the platform's standard rounding does.
int RoundEven(double AValue)
{
    // nearbyint follows the current floating-point rounding mode, so halves go to even under the
    // default one: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(AValue));
}

} // namespace

int TgmValueUnitsHelper::InchesToPixelsF(double AInches)
{
    return RoundEven(AInches * PixelsPerInch);
}

int TgmValueUnitsHelper::PixelsToInches(int APixels)
{
    return RoundEven(PixelsToInchesF(APixels));
}

int TgmValueUnitsHelper::PointsToPixels(double APoints)
{
    // A point is 0.75 of a pixel here, which fixes 96 pixels to the inch: 9 points give 12 pixels,
    // and 11 give 14.67, rounded to 15.
    return RoundEven(APoints / 0.75);
}

double TgmValueUnitsHelper::ValueToPixelsF(const QString& AValue)
{
    // The number ends at the last digit or point, found from the back, and what follows is the
    // unit: "12.5mm" splits at index 3 into 12.5 and "mm".
    int last = -1;
    for (int i = int(AValue.size()) - 1; i >= 0; --i) {
        const QChar c = AValue[i];
        if ((c >= u'0' && c <= u'9') || c == u'.') {
            last = i;
            break;
        }
    }
    // A text without a digit or point, the empty one included, counts as zero and raises nothing;
    // a bad number before the unit, as in "1x2mm", does raise.
    if (last < 0)
        return 0;
    bool ok = false;
    const double number = AValue.left(last + 1).toDouble(&ok);
    if (!ok)
        throw EgmException(QStringLiteral("'%1' is not a valid floating point value").arg(AValue.left(last + 1)));
    // The unit must match exactly: with a space before it, in capitals or absent, it reaches the
    // final return and gives 0.
    const QStringView unit = QStringView(AValue).mid(last + 1);
    if (unit == u"mm")
        return number / 25.4 * PixelsPerInch;
    if (unit == u"cm")
        return number / 2.54 * PixelsPerInch;
    if (unit == u"pt")
        return number / 72 * PixelsPerInch;
    if (unit == u"in")
        return number * PixelsPerInch;
    return 0;
}

int TgmValueUnitsHelper::ValueToPixels(const QString& AValue)
{
    return RoundEven(ValueToPixelsF(AValue));
}

TColor TgmSpreadSheetColorHelper::ApplyTint(TColor AColor, double ATint)
{
    // Without a tint the colour goes back as it came, not converted to RGB.
    if (ATint == 0)
        return AColor;
    const TColor rgb = uiColorToRGB(AColor);
    QColor color(uiGetRValue(rgb), uiGetGValue(rgb), uiGetBValue(rgb));
    float h = 0, s = 0, l = 0;
    color.getHslF(&h, &s, &l);
    double lightness = l;
    // A positive tint moves the lightness towards 1, a negative one towards 0: from 0.4, a tint of
    // 0.5 gives 0.4 * 0.5 + 0.5 = 0.7, and -0.5 gives 0.2.
    if (ATint > 0)
        lightness = lightness * (1 - ATint) + ATint;
    else
        lightness = lightness * (1 + ATint);
    lightness = std::clamp(lightness, 0.0, 1.0);
    // Qt reports a hue of -1 for greys, which fromHslF does not accept; with no saturation, any
    // hue gives the same grey.
    const QColor result = QColor::fromHslF(h < 0 ? 0 : h, s, float(lightness));
    return uiQColorToColor(result);
}

QString TgmSpreadSheetHeaderFooterHelper::Build(const TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& AText)
{
    // Section texts are joined as they stand, so an ampersand of the text must already be doubled,
    // which is how Parse leaves it. Left "A" and right "B" give "&LA&RB".
    QString result;
    if (!AText.LeftSection().isEmpty())
        result += QStringLiteral("&L") + AText.LeftSection();
    if (!AText.CenterSection().isEmpty())
        result += QStringLiteral("&C") + AText.CenterSection();
    if (!AText.RightSection().isEmpty())
        result += QStringLiteral("&R") + AText.RightSection();
    return result;
}

void TgmSpreadSheetHeaderFooterHelper::Parse(TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& AText,
                                             const QString& AValue)
{
    // The section codes in the order they stand: "&&" is an ampersand of
    // the text, so "&&L" starts no section. Each section runs to the next
    // code, whatever order a program wrote them in; text before the first
    // code is dropped, and a section whose code is absent keeps its value.
    struct TCode
    {
        int Section;
        qsizetype At;
    };
    std::vector<TCode> codes;
    // Stopping one short of the end keeps the look at the next character in range; a lone "&" at
    // the end starts nothing.
    for (qsizetype i = 0; i + 1 < AValue.size(); ++i) {
        if (AValue[i] != u'&')
            continue;
        const QChar next = AValue[i + 1];
        const int section = next == u'L'   ? TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::LeftSectionIndex
                            : next == u'C' ? TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::CenterSectionIndex
                            : next == u'R' ? TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::RightSectionIndex
                                           : -1;
        if (section >= 0)
            codes.push_back({section, i});
        ++i; // the code's letter, or the second of "&&"
    }
    QString sections[TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::SectionCount];
    bool found[TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::SectionCount] = {};
    for (size_t i = 0; i < codes.size(); ++i) {
        // The text starts after the two characters of the code. In "&LA&CB" the codes stand at 0
        // and 3, so the left section is the one character at 2 and the centre runs from 5 to the
        // end.
        const qsizetype from = codes[i].At + 2;
        const qsizetype to = i + 1 < codes.size() ? codes[i + 1].At : AValue.size();
        // A section code that comes twice adds to its section's text instead of replacing it.
        sections[codes[i].Section] += QStringView(AValue).sliced(from, to - from);
        found[codes[i].Section] = true;
    }
    // The flag, not the text, decides: "&L&CB" empties the left section, while the right one,
    // never named, is left alone.
    for (int i = 0; i < TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::SectionCount; ++i)
        if (found[i])
            AText.SetSection(i, sections[i]);
}

void TgmSpreadSheetOutlineHelper::IncreaseOutlineLevelTo(TgmSpreadSheetTableItems& AItems, int AIndex, int ALevel)
{
    IncreaseOutlineLevelTo(AItems, AIndex, ALevel, AIndex);
}

void TgmSpreadSheetOutlineHelper::IncreaseOutlineLevelTo(TgmSpreadSheetTableItems& AItems, int AStart, int ALevel,
                                                         int AFinish)
{
    // A negative level or a range that ends before it starts changes nothing.
    if (ALevel < 0 || AFinish < AStart)
        return;
    TgmSpreadSheetTableItemGroups& groups = *AItems.Groups();
    groups.BeginUpdate();
    try {
        for (int index = AStart; index <= AFinish; ++index) {
            // Each pass adds one level; the level is small (callers cap it).
            for (int guard = 0; guard <= ALevel + 1; ++guard) {
                // Looked up anew on each pass, since the Add before it may have put a deeper group
                // around the item. Reaching level 2 from no group takes three additions and a
                // fourth pass that sees it; the guard ends the loop even if the level stops
                // rising.
                TgmSpreadSheetTableItemGroup* group = groups.Find(index, true);
                if (group && group->Level() >= ALevel)
                    break;
                groups.Add(index);
            }
        }
    } catch (...) {
        // The update opened above has to be closed on failure too, before the exception goes on.
        groups.EndUpdate();
        throw;
    }
    groups.EndUpdate();
}

void TgmSpreadSheetPrintAreasHelper::ImportPrintArea(TgmSpreadSheetTableView& AView, const std::vector<TRect>& AAreas)
{
    if (AAreas.empty())
        return;
    TgmSpreadSheetAreaList areas;
    for (const TRect& area : AAreas)
        areas.Add(area);
    // The model takes one rectangle, so several areas become the one around them all: A1:B2 and
    // D5:E6 print as A1:E6. An empty list has returned above and keeps the present area.
    AView.OptionsPrint()->Source().Area().SetRect(areas.BoundingRect());
}

QString TgmSpreadSheetPrintAreasHelper::BuildPrintTitlesReference(const TgmSpreadSheetTableView& AView)
{
    const TgmSpreadSheetTableViewOptionsPrintSource& source = AView.OptionsPrint()->Source();
    QStringList parts;
    // Columns come before rows, each with the sheet's name; with neither assigned the result is an
    // empty string.
    for (const TgmSpreadSheetTableViewOptionsPrintRect* rect : {&source.ColumnsToRepeat(), &source.RowsToRepeat()})
        if (rect->Assigned())
            parts << gmSpreadSheetAreaReferenceToString(rect->Rect(), false,
                                                        TgmSpreadSheetCellReferenceOptions{croSheetName},
                                                        AView.Caption());
    return parts.join(u',');
}

void TgmSpreadSheetPrintAreasHelper::ImportPrintTitles(TgmSpreadSheetTableView& AView,
                                                       const std::vector<TRect>& AAreas)
{
    // Zero-based indexes of the last row and column in a sheet of 1048576 rows by 16384 columns.
    constexpr int LastRow = 1048575, LastColumn = 16383;
    for (const TRect& area : AAreas) {
        // An area over the full height names columns to repeat, one over the full width names
        // rows. An area that spans both ways sets both, and one that spans neither is ignored.
        if (area.Top == 0 && area.Bottom >= LastRow)
            AView.OptionsPrint()->Source().ColumnsToRepeat().SetRect(area);
        if (area.Left == 0 && area.Right >= LastColumn)
            AView.OptionsPrint()->Source().RowsToRepeat().SetRect(area);
    }
}

// Walks the text piece by piece: an optional quoted sheet name, then the rest up to the next
// comma. For "='My, Sheet'!$A$1:$B$2" the caption is "My, Sheet" and the piece parsed is "A1:B2".
std::vector<TRect> TgmSpreadSheetPrintAreasHelper::ParseAreas(const QString& AReference, QString& ASheetCaption)
{
    std::vector<TRect> result;
    ASheetCaption.clear();
    QString text = AReference.trimmed();
    if (text.startsWith(u'='))
        text.remove(0, 1);
    // Pieces are split at commas outside quoted sheet names.
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        QString sheet;
        qsizetype i = pos;
        if (text[i] == u'\'') {
            ++i;
            while (i < size) {
                if (text[i] == u'\'') {
                    // A doubled apostrophe inside the quotes is one apostrophe of the name; a
                    // single one closes it.
                    if (i + 1 < size && text[i + 1] == u'\'') {
                        sheet += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                sheet += text[i++];
            }
        }
        // The search starts behind the quoted name, so a comma within the quotes splits nothing.
        qsizetype end = text.indexOf(u',', i);
        if (end < 0)
            end = size;
        QString piece = text.mid(i, end - i);
        const qsizetype bang = piece.lastIndexOf(u'!');
        if (bang >= 0) {
            // After a quoted name the piece begins with "!" and the name is already known; only an
            // unquoted one is taken from the piece.
            if (sheet.isEmpty())
                sheet = piece.left(bang);
            piece = piece.mid(bang + 1);
        }
        piece.remove(u'$');
        TRect area;
        // A piece that does not parse, such as "#REF!", is dropped and the others still count.
        if (gmSpreadSheetTryParseAreaReference(piece, false, area) && area.Left >= 0 && area.Top >= 0) {
            // The caption comes from the first accepted area that names a sheet; later areas are
            // kept even if they name another.
            if (ASheetCaption.isEmpty())
                ASheetCaption = sheet;
            result.push_back(area);
        }
        pos = end + 1;
    }
    return result;
}

void TgmSpreadSheetHashTableItemList::Add(TgmHashTableItem* AItem)
{
    // The list holds its own reference, given back in Clear. A null item is stored too, so later
    // items keep their positions.
    if (AItem)
        AItem->AddRef();
    FItems.push_back(AItem);
}

void TgmSpreadSheetHashTableItemList::Clear()
{
    // The list is emptied before any item is released, so code run by a Release finds it already
    // empty.
    std::vector<TgmHashTableItem*> items;
    items.swap(FItems);
    for (TgmHashTableItem* item : items)
        if (item)
            item->Release();
}
