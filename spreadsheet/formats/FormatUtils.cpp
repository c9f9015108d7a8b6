/*
 * Helpers that file readers and writers share for moving between the notation of a file and the
 * objects of the model. Lengths become pixels, tints become colours, and header, footer and
 * print-range texts are split into sections and rectangles that are then set on a sheet's print
 * options. Outline levels are raised by adding groups, and a list of shared items holds one
 * reference for each non-null entry. Fill patterns are painted pixel by pixel into an image that
 * becomes the brush's texture, whether they come from the built-in table or from a picture.
 */
#include "spreadsheet/formats/FormatUtils.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/FormatMessages.h"
#include "spreadsheet/model/references/AreaList.h"
#include "spreadsheet/model/storage/HashTable.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/TableItems.h"
#include "spreadsheet/model/TableView.h"

#include <QColor>
#include <QImage>
#include <cmath>

namespace {

// Rounds halves to even, as the platform's standard rounding does.
int RoundEven(double AValue)
{
    // nearbyint follows the current rounding mode, which by default sends halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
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
    // A point is 1/72 inch, so at 96 pixels per inch a pixel is 0.75 point: 12 points give 16
    // pixels, and 10 points give 13.33, rounded to 13.
    return RoundEven(APoints / 0.75);
}

double TgmValueUnitsHelper::ValueToPixelsF(const QString& AValue)
{
    // Searching from the end finds where the number stops and the unit begins: in "12.5mm" the
    // last digit is at index 3, which leaves "12.5" and "mm". A text without a digit or a dot
    // gives 0.
    int last = -1;
    for (int i = int(AValue.size()) - 1; i >= 0; --i) {
        const QChar c = AValue[i];
        if ((c >= u'0' && c <= u'9') || c == u'.') {
            last = i;
            break;
        }
    }
    if (last < 0)
        return 0;
    bool ok = false;
    const double number = AValue.left(last + 1).toDouble(&ok);
    // Everything up to the last digit must read as one number, so a stray letter in front, as in
    // "a5mm", raises an error where an unknown unit merely gives 0.
    if (!ok)
        throw EgmException(uiFormat(sgmFormatInvalidFloat, {AValue.left(last + 1)}));
    // The unit is compared exactly, including case and blanks. A bare number such as "10" matches
    // no unit and gives 0.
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
    // Returning before the conversion keeps the colour value exactly as given, with no change to
    // RGB and no rounding through HSL.
    if (ATint == 0)
        return AColor;
    const TColor rgb = uiColorToRGB(AColor);
    QColor color(uiGetRValue(rgb), uiGetGValue(rgb), uiGetBValue(rgb));
    float h = 0, s = 0, l = 0;
    color.getHslF(&h, &s, &l);
    double lightness = l;
    // A positive tint moves the lightness toward white and a negative one toward black: 0.4
    // becomes 0.7 with a tint of 0.5, and 0.2 with -0.5.
    if (ATint > 0)
        lightness = lightness * (1 - ATint) + ATint;
    else
        lightness = lightness * (1 + ATint);
    // A tint outside -1 to 1 would push the lightness out of the range fromHslF takes.
    lightness = std::clamp(lightness, 0.0, 1.0);
    // QColor reports a hue of -1 for greys. Their saturation is 0, so a hue of 0 yields the same
    // grey.
    const QColor result = QColor::fromHslF(h < 0 ? 0 : h, s, float(lightness));
    return uiQColorToColor(result);
}

QString TgmSpreadSheetHeaderFooterHelper::Build(const TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& AText)
{
    // Sections are written as they stand, so an ampersand meant as text must already be doubled in
    // them. An empty section leaves no code, and Parse then keeps what its target held; reading
    // the result back exactly needs a target with empty sections. Left "A" and right "&P" give
    // "&LA&R&P".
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
        // Position of the "&"; the section's text begins two characters later.
        qsizetype At;
    };
    std::vector<TCode> codes;
    // The bound leaves room for the letter after "&", so a lone ampersand at the end is plain
    // text. For "&LA&&L&CB" the codes found are left at 0 and center at 6, which gives "A&&L" and
    // "B".
    for (qsizetype i = 0; i + 1 < AValue.size(); ++i) {
        if (AValue[i] != u'&')
            continue;
        const QChar next = AValue[i + 1];
        const int section = next == u'L'   ? TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::LeftSectionIndex
                            : next == u'C' ? TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::CenterSectionIndex
                            : next == u'R' ? TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::RightSectionIndex
                                           : -1;
        // Other codes, such as "&P", are not recorded and stay in the text of their section.
        if (section >= 0)
            codes.push_back({section, i});
        ++i; // the code's letter, or the second of "&&"
    }
    QString sections[TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::SectionCount];
    bool found[TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::SectionCount] = {};
    for (size_t i = 0; i < codes.size(); ++i) {
        const qsizetype from = codes[i].At + 2;
        const qsizetype to = i + 1 < codes.size() ? codes[i + 1].At : AValue.size();
        // Appending joins the pieces of a section whose code appears twice: "&LA&RB&LC" gives "AC"
        // on the left.
        sections[codes[i].Section] += QStringView(AValue).sliced(from, to - from);
        found[codes[i].Section] = true;
    }
    // The flag, not the text, decides what is written, so "&L&CX" does empty the left section.
    for (int i = 0; i < TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::SectionCount; ++i)
        if (found[i])
            AText.SetSection(i, sections[i]);
}

void TgmSpreadSheetOutlineHelper::IncreaseOutlineLevelTo(TgmSpreadSheetTableItems& AItems, int AIndex, int ALevel)
{
    // A single item is a range that starts and ends at the same index.
    IncreaseOutlineLevelTo(AItems, AIndex, ALevel, AIndex);
}

void TgmSpreadSheetOutlineHelper::IncreaseOutlineLevelTo(TgmSpreadSheetTableItems& AItems, int AStart, int ALevel,
                                                         int AFinish)
{
    // A negative level or a reversed range changes nothing and opens no update.
    if (ALevel < 0 || AFinish < AStart)
        return;
    TgmSpreadSheetTableItemGroups& groups = *AItems.Groups();
    groups.BeginUpdate();
    try {
        for (int index = AStart; index <= AFinish; ++index) {
            // Each pass adds one level; the level is small (callers cap it).
            for (int guard = 0; guard <= ALevel + 1; ++guard) {
                // An item already at or above the level is left alone, so repeating the call adds
                // no groups. The pass limit ends the loop even if adding a group does not raise
                // the level; for level 2 it allows four passes.
                TgmSpreadSheetTableItemGroup* group = groups.Find(index, true);
                if (group && group->Level() >= ALevel)
                    break;
                groups.Add(index);
            }
        }
    } catch (...) {
        // The update must be closed on the error path too, or the groups would stay locked after
        // the exception leaves.
        groups.EndUpdate();
        throw;
    }
    groups.EndUpdate();
}

namespace {

// The text is one parenthesised whole: its first "(" closes at its end.
// Parentheses inside quoted sheet names do not count.
bool EnclosedInParentheses(const QString& AText)
{
    if (!AText.startsWith(u'(') || !AText.endsWith(u')'))
        return false;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        // A doubled quote inside a name flips the state twice and so leaves it unchanged.
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')' && --depth == 0)
            return i == AText.size() - 1;
    }
    return false;
}

} // namespace

void TgmSpreadSheetPrintAreasHelper::ImportPrintArea(TgmSpreadSheetTableView& AView, const std::vector<TRect>& AAreas)
{
    // An empty list leaves the print area the sheet already has.
    if (AAreas.empty())
        return;
    TgmSpreadSheetAreaList areas;
    for (const TRect& area : AAreas)
        areas.Add(area);
    // The options take a single rectangle, so several areas are merged into the one that encloses
    // them: A1:B2 and D4:E5 become A1:E5, cells in between included.
    AView.OptionsPrint()->Source().Area().SetRect(areas.BoundingRect());
}

QString TgmSpreadSheetPrintAreasHelper::BuildPrintTitlesReference(const TgmSpreadSheetTableView& AView)
{
    const TgmSpreadSheetTableViewOptionsPrintSource& source = AView.OptionsPrint()->Source();
    QStringList parts;
    // Columns come before rows, and an unassigned range adds no piece, so a sheet without titles
    // gives an empty text.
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
    // Zero-based last indexes of a sheet with 1048576 rows and 16384 columns.
    constexpr int LastRow = 1048575, LastColumn = 16383;
    for (const TRect& area : AAreas) {
        // An area from the first row to the last is taken as whole columns, and one spanning all
        // columns as whole rows. Rows 1 to 2 have Left 0 and Right 16383 and so become the
        // repeated rows. An area covering the sheet sets both, one covering neither is ignored,
        // and a later match replaces an earlier one.
        if (area.Top == 0 && area.Bottom >= LastRow)
            AView.OptionsPrint()->Source().ColumnsToRepeat().SetRect(area);
        if (area.Left == 0 && area.Right >= LastColumn)
            AView.OptionsPrint()->Source().RowsToRepeat().SetRect(area);
    }
}

std::vector<TRect> TgmSpreadSheetPrintAreasHelper::ParseAreas(const QString& AReference, QString& ASheetCaption)
{
    std::vector<TRect> result;
    ASheetCaption.clear();
    QString text = AReference.trimmed();
    if (text.startsWith(u'='))
        text.remove(0, 1);
    // A union read from a binary formula stands in parentheses, maybe twice.
    while (EnclosedInParentheses(text))
        text = text.mid(1, text.size() - 2);
    // Pieces are split at commas outside quoted sheet names.
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        QString sheet;
        qsizetype i = pos;
        // A quoted name is read first, character by character, which moves i past any comma or "!"
        // inside it.
        if (text[i] == u'\'') {
            ++i;
            while (i < size) {
                if (text[i] == u'\'') {
                    // Two quotes in a row stand for one quote of the name, so 'It''s' reads as
                    // It's; a single quote ends the name.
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
        qsizetype end = text.indexOf(u',', i);
        if (end < 0)
            end = size;
        QString piece = text.mid(i, end - i);
        // After a quoted name the piece starts with "!", and the name is already known. Otherwise
        // the text before the last "!" is the name.
        const qsizetype bang = piece.lastIndexOf(u'!');
        if (bang >= 0) {
            if (sheet.isEmpty())
                sheet = piece.left(bang);
            piece = piece.mid(bang + 1);
        }
        // The absolute marks do not matter to a rectangle, so $A$1:$B$2 is parsed as A1:B2.
        piece.remove(u'$');
        TRect area;
        // A piece that does not parse, or starts at a negative row or column, is skipped and the
        // rest are still read.
        if (gmSpreadSheetTryParseAreaReference(piece, false, area) && area.Left >= 0 && area.Top >= 0) {
            // The caption comes from the first accepted piece that names a sheet. Areas that name
            // another sheet are returned as well, without a sign of it.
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
    // The list owns one reference to each item it holds. Null entries are allowed and keep their
    // place, so indexes stay in step.
    if (AItem)
        AItem->AddRef();
    FItems.push_back(AItem);
}

void TgmSpreadSheetHashTableItemList::Clear()
{
    std::vector<TgmHashTableItem*> items;
    // The entries are moved out first, so code that runs during a Release finds the list already
    // empty.
    items.swap(FItems);
    for (TgmHashTableItem* item : items)
        if (item)
            item->Release();
}

void TgmSpreadSheetHashTableItemList::Insert(int AIndex, TgmHashTableItem* AItem)
{
    if (AItem)
        AItem->AddRef();
    // AIndex may run from 0 to the current count, the latter appending.
    FItems.insert(FItems.begin() + AIndex, AItem);
}

void TgmSpreadSheetHashTableItemList::Replace(int AIndex, TgmHashTableItem* AItem)
{
    // The new item gains its reference before the old one loses its own; in the other order,
    // replacing an item with itself could release the last reference.
    if (AItem)
        AItem->AddRef();
    TgmHashTableItem*& entry = FItems[size_t(AIndex)];
    if (entry)
        entry->Release();
    entry = AItem;
}

void TgmSpreadSheetHashTableItemList::Delete(int AIndex)
{
    // The entry leaves the list before its reference is given up.
    if (TgmHashTableItem* item = Extract(AIndex))
        item->Release();
}

TgmHashTableItem* TgmSpreadSheetHashTableItemList::Extract(int AIndex)
{
    // The list's reference passes to the caller, who must release it. The index is not checked and
    // must be in range.
    TgmHashTableItem* item = FItems[size_t(AIndex)];
    FItems.erase(FItems.begin() + AIndex);
    return item;
}

// ---------------------------------------------------------------------------
// Pattern bitmaps

namespace {

// The 26 x 26 wide hatch holds one black pixel a row, moving from the last
// column in the top row to the first in the bottom one.
const TgmSpreadSheetBrushPattern BrushPatterns[] = {
    {"XLSX_BRUSHPATTERN_DASHDNDIAG", 8, 8, "\x77\xBB\xDD\xEE\xFF\xFF\xFF\xFF"},
    {"XLSX_BRUSHPATTERN_DASHHORZ", 8, 8, "\x0F\xFF\xFF\xFF\xF0\xFF\xFF\xFF"},
    {"XLSX_BRUSHPATTERN_DASHUPDIAG", 8, 8, "\xEE\xDD\xBB\x77\xFF\xFF\xFF\xFF"},
    {"XLSX_BRUSHPATTERN_DASHVERT", 8, 8, "\x7F\x7F\x7F\x7F\xF7\xF7\xF7\xF7"},
    {"XLSX_BRUSHPATTERN_DIAGBRICK", 8, 8, "\xFE\xFD\xFB\xF7\xE7\xDB\xBD\x7E"},
    {"XLSX_BRUSHPATTERN_DIVOT", 8, 8, "\xEF\xF7\xEF\xFF\x7F\xFE\x7F\xFF"},
    {"XLSX_BRUSHPATTERN_DKDNDIAG", 8, 8, "\x33\x99\xCC\x66\x33\x99\xCC\x66"},
    {"XLSX_BRUSHPATTERN_DKHORZ", 8, 8, "\x00\x00\xFF\xFF\x00\x00\xFF\xFF"},
    {"XLSX_BRUSHPATTERN_DKUPDIAG", 8, 8, "\xCC\x99\x33\x66\xCC\x99\x33\x66"},
    {"XLSX_BRUSHPATTERN_DKVERT", 8, 8, "\x33\x33\x33\x33\x33\x33\x33\x33"},
    {"XLSX_BRUSHPATTERN_DOTDMND", 8, 8, "\x7F\xFF\xDD\xFF\xF7\xFF\xDD\xFF"},
    {"XLSX_BRUSHPATTERN_DOTGRID", 8, 8, "\x55\xFF\x7F\xFF\x7F\xFF\x7F\xFF"},
    {"XLSX_BRUSHPATTERN_HORZBRICK", 8, 8, "\x00\x7F\x7F\x7F\x00\xF7\xF7\xF7"},
    {"XLSX_BRUSHPATTERN_LGCHECK", 8, 8, "\x0F\x0F\x0F\x0F\xF0\xF0\xF0\xF0"},
    {"XLSX_BRUSHPATTERN_LGCONFETTI", 8, 8, "\x4E\xCF\xFC\xE4\x27\x3F\xF3\x72"},
    {"XLSX_BRUSHPATTERN_LGGRID", 8, 8, "\x00\x7F\x7F\x7F\x7F\x7F\x7F\x7F"},
    {"XLSX_BRUSHPATTERN_LTDNDIAG", 8, 8, "\x77\xBB\xDD\xEE\x77\xBB\xDD\xEE"},
    {"XLSX_BRUSHPATTERN_LTHORZ", 8, 8, "\x00\xFF\xFF\xFF\x00\xFF\xFF\xFF"},
    {"XLSX_BRUSHPATTERN_LTUPDIAG", 8, 8, "\xEE\xDD\xBB\x77\xEE\xDD\xBB\x77"},
    {"XLSX_BRUSHPATTERN_LTVERT", 8, 8, "\x77\x77\x77\x77\x77\x77\x77\x77"},
    {"XLSX_BRUSHPATTERN_NARHORZ", 8, 8, "\x00\xFF\x00\xFF\x00\xFF\x00\xFF"},
    {"XLSX_BRUSHPATTERN_NARVERT", 8, 8, "\x55\x55\x55\x55\x55\x55\x55\x55"},
    {"XLSX_BRUSHPATTERN_OPENDMND", 8, 8, "\x7D\xBB\xD7\xEF\xD7\xBB\x7D\xFE"},
    {"XLSX_BRUSHPATTERN_PCT05", 8, 8, "\x7F\xFF\xFF\xFF\xF7\xFF\xFF\xFF"},
    {"XLSX_BRUSHPATTERN_PCT10", 8, 8, "\x7F\xFF\xF7\xFF\x7F\xFF\xF7\xFF"},
    {"XLSX_BRUSHPATTERN_PCT20", 8, 8, "\x77\xFF\xDD\xFF\x77\xFF\xDD\xFF"},
    {"XLSX_BRUSHPATTERN_PCT25", 8, 8, "\x77\xDD\x77\xDD\x77\xDD\x77\xDD"},
    {"XLSX_BRUSHPATTERN_PCT30", 8, 8, "\x55\xBB\x55\xEE\x55\xBB\x55\xEE"},
    {"XLSX_BRUSHPATTERN_PCT40", 8, 8, "\x55\xAA\x55\xAE\x55\xAA\x55\xEA"},
    {"XLSX_BRUSHPATTERN_PCT50", 8, 8, "\x55\xAA\x55\xAA\x55\xAA\x55\xAA"},
    {"XLSX_BRUSHPATTERN_PCT60", 8, 8, "\x11\xAA\x44\xAA\x11\xAA\x44\xAA"},
    {"XLSX_BRUSHPATTERN_PCT70", 8, 8, "\x88\x22\x88\x22\x88\x22\x88\x22"},
    {"XLSX_BRUSHPATTERN_PCT75", 8, 8, "\x88\x00\x22\x00\x88\x00\x22\x00"},
    {"XLSX_BRUSHPATTERN_PCT80", 8, 8, "\x10\x00\x01\x00\x10\x00\x01\x00"},
    {"XLSX_BRUSHPATTERN_PCT90", 8, 8, "\x00\x00\x00\x08\x00\x00\x00\x80"},
    {"XLSX_BRUSHPATTERN_PLAID", 8, 8, "\x55\xAA\x55\xAA\x0F\x0F\x0F\x0F"},
    {"XLSX_BRUSHPATTERN_SHINGLE", 8, 8, "\xFC\x7B\xB7\xCF\xF3\xFD\xFE\xFE"},
    {"XLSX_BRUSHPATTERN_SMCHECK", 8, 8, "\x66\x99\x99\x66\x66\x99\x99\x66"},
    {"XLSX_BRUSHPATTERN_SMCONFETTI", 8, 8, "\x7F\xF7\xBF\xFD\xEF\xFE\xDF\xFB"},
    {"XLSX_BRUSHPATTERN_SMGRID", 8, 8, "\x00\x77\x77\x77\x00\x77\x77\x77"},
    {"XLSX_BRUSHPATTERN_SOLIDDMND", 8, 8, "\xEF\xC7\x83\x01\x83\xC7\xEF\xFF"},
    {"XLSX_BRUSHPATTERN_SPHERE", 8, 8, "\x88\x76\x70\x70\x88\x67\x07\x07"},
    {"XLSX_BRUSHPATTERN_TRELLIS", 8, 8, "\x00\x99\x00\x66\x00\x99\x00\x66"},
    {"XLSX_BRUSHPATTERN_WAVE", 8, 8, "\xE7\xDA\x3F\xFF\xE7\xDA\x3F\xFF"},
    {"XLSX_BRUSHPATTERN_WDDNDIAG", 8, 8, "\x3E\x1F\x8F\xC7\xE3\xF1\xF8\x7C"},
    {"XLSX_BRUSHPATTERN_WDUPDIAG", 8, 8, "\x7C\xF8\xF1\xE3\xC7\x8F\x1F\x3E"},
    {"XLSX_BRUSHPATTERN_WEAVE", 8, 8, "\x77\xAB\xDD\xBA\x77\xEB\xDD\xAE"},
    {"XLSX_BRUSHPATTERN_ZIGZAG", 8, 8, "\x7E\xBD\xDB\xE7\x7E\xBD\xDB\xE7"},
    {"ODS_BRUSHPATTERN_CELL", 3, 3, "\xC0\xC0\x00"},
    {"ODS_BRUSHPATTERN_DIAG", 4, 4, "\xB0\x50\xE0\x50"},
    {"ODS_BRUSHPATTERN_SINGLE_0", 3, 3, "\xE0\xE0\x00"},
    {"ODS_BRUSHPATTERN_SINGLE_90", 3, 3, "\xC0\xC0\xC0"},
    {"ODS_BRUSHPATTERN_SINGLE_45", 8, 8, "\xEE\xDD\xBB\x77\xEE\xDD\xBB\x77"},
    {"ODS_BRUSHPATTERN_SINGLE_135", 8, 8, "\x77\xBB\xDD\xEE\x77\xBB\xDD\xEE"},
    {"ODS_BRUSHPATTERN_TRIPLE", 4, 4, "\x00\x70\x60\x50"},
    {"ODS_BRUSHPATTERN_SINGLE_45_WIDE", 26, 26, "\xFF\xFF\xFF\xBF\xFF\xFF\xFF\x7F\xFF\xFF\xFE\xFF\xFF\xFF\xFD\xFF\xFF\xFF\xFB\xFF\xFF\xFF\xF7\xFF\xFF\xFF\xEF\xFF\xFF\xFF\xDF\xFF\xFF\xFF\xBF\xFF\xFF\xFF\x7F\xFF\xFF\xFE\xFF\xFF\xFF\xFD\xFF\xFF\xFF\xFB\xFF\xFF\xFF\xF7\xFF\xFF\xFF\xEF\xFF\xFF\xFF\xDF\xFF\xFF\xFF\xBF\xFF\xFF\xFF\x7F\xFF\xFF\xFE\xFF\xFF\xFF\xFD\xFF\xFF\xFF\xFB\xFF\xFF\xFF\xF7\xFF\xFF\xFF\xEF\xFF\xFF\xFF\xDF\xFF\xFF\xFF\xBF\xFF\xFF\xFF\x7F\xFF\xFF\xFF"},
};

void SetTexture(TgmGPBrush& ABrush, const QImage& AImage)
{
    ABrush.Style = gpbsTexture;
    ABrush.Texture.LoadFromImage(AImage);
}

} // namespace

// The result points into the constant table: it stays valid while the program runs and must not be
// freed. Names match regardless of case, and an unknown one gives nullptr.
const TgmSpreadSheetBrushPattern* gmSpreadSheetFindBrushPattern(QByteArrayView AName)
{
    for (const TgmSpreadSheetBrushPattern& pattern : BrushPatterns)
        if (QByteArrayView(pattern.Name).compare(AName, Qt::CaseInsensitive) == 0)
            return &pattern;
    return nullptr;
}

void gmSpreadSheetLoadBrushPatternFromResource(TgmGPBrush& ABrush, QByteArrayView AName, TgmAlphaColor AForeColor,
                                              TgmAlphaColor ABackColor)
{
    const TgmSpreadSheetBrushPattern* pattern = gmSpreadSheetFindBrushPattern(AName);
    if (!pattern) {
        // An unknown name makes the brush clear and leaves its texture as it was.
        ABrush.Style = gpbsClear;
        return;
    }
    // The image is one tile of the pattern, one pixel to a cell, with both colours stored as ARGB
    // values.
    QImage image(pattern->Width, pattern->Height, QImage::Format_ARGB32);
    for (int y = 0; y < pattern->Height; ++y)
        for (int x = 0; x < pattern->Width; ++x)
            image.setPixel(x, y, pattern->IsForeground(x, y) ? AForeColor : ABackColor);
    SetTexture(ABrush, image);
}

void gmSpreadSheetLoadBrushPatternFromImage(TgmGPBrush& ABrush, const TgmSmartImage& AImage,
                                           TgmAlphaColor AForeColor, TgmAlphaColor ABackColor, bool AIsPattern)
{
    // Without a picture the brush keeps its style and texture, unlike the lookup by name, which
    // clears it.
    if (AImage.Empty() || AImage.Image().isNull())
        return;
    // An ordinary picture becomes the texture as it is, and the two colours are not used.
    if (!AIsPattern) {
        ABrush.Style = gpbsTexture;
        ABrush.Texture = AImage;
        return;
    }
    // The 32-bit format lets a scan line be addressed as QRgb values. Writing goes to this copy,
    // so the caller's picture does not change.
    QImage image = AImage.Image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Blue alone decides: black has blue 0 and takes the foreground colour, white has 255 and
        // takes the background. The pixel's own alpha is replaced along with its colour.
        for (int x = 0; x < image.width(); ++x)
            line[x] = qBlue(line[x]) == 0 ? AForeColor : ABackColor;
    }
    SetTexture(ABrush, image);
}
