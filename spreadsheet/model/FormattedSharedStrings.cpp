/*
 * Converts between stored strings, whose runs have only a start and a font, and drawable texts,
 * whose runs have a start, a length and full properties. ToFormattedText derives each length from
 * the next run's start; FromFormattedText goes back, interning a font for each piece and joining
 * neighbours. FromRtf loads a drawable text and passes it through FromFormattedText. The remaining
 * functions tell whether formatting is present, and measure and place a laid-out text.
 */
#include "spreadsheet/model/FormattedSharedStrings.h"

#include "platform/Rtf.h"

#include <algorithm>

TgmSpreadSheetFontHandle* TgmSpreadSheetFormattedText::CreateFontHandle(
    TgmSpreadSheetFonts& AFontTable, const TgmFormattedTextCharacterProperties& AStyle)
{
    // Only the five attributes below come from AStyle; anything else in the font stays as
    // CreateFont made it. The result is the handle AddFont answers, which callers may compare by
    // address.
    std::unique_ptr<TgmSpreadSheetFontHandle> font = AFontTable.CreateFont();
    font->Color = AStyle.Color;
    font->Name = AStyle.Name;
    font->Size = AStyle.Size;
    font->Style = AStyle.Style;
    font->Script = AStyle.Script;
    return AFontTable.AddFont(std::move(font));
}

namespace {

TgmFormattedTextCharacterProperties PropertiesOf(const TgmSpreadSheetFontHandle& AFont)
{
    TgmFormattedTextCharacterProperties result;
    result.Name = AFont.Name;
    result.Size = AFont.Size;
    result.Color = AFont.Color;
    result.Style = AFont.Style;
    result.Script = AFont.Script;
    return result;
}

} // namespace

void TgmSpreadSheetFormattedText::ToFormattedText(TgmFormattedText& AText, const TgmSpreadSheetSharedString& AString,
                                                  const TgmSpreadSheetFontHandle& ADefaultFont)
{
    AText.SetText(AString.Value());
    AText.SetDefaultFont(ADefaultFont.GraphicObject());
    const auto* formatted = dynamic_cast<const TgmSpreadSheetFormattedSharedString*>(&AString);
    // A plain string is finished here, with its text entirely in the default font.
    if (!formatted)
        return;
    const TgmSpreadSheetFormattedSharedStringRuns& runs = formatted->Runs();
    const int length = int(AString.Value().size());
    for (int i = 0; i < runs.Count(); ++i) {
        const TgmSpreadSheetFormattedSharedStringRun& run = runs.Items(i);
        // Starts come from stored records: taken in 64 bits and kept inside
        // the text, so extreme ones cannot overflow.
        const auto clipped = [length](qint64 AIndex) { return int(std::clamp<qint64>(AIndex, 0, length)); };
        // In a text of length 10, runs starting at 1 and 5 become start 0 with length 4 and start
        // 4 with length 6. Characters before the first run get no run and keep the default font.
        const int start = clipped(qint64(run.StartIndex) - 1);
        const int end = clipped(i + 1 < runs.Count() ? qint64(runs.Items(i + 1).StartIndex) - 1 : length);
        const TgmSpreadSheetFontHandle& font = run.FontHandle() ? *run.FontHandle() : ADefaultFont;
        // AddRun drops what lies behind the runs before.
        AText.AddRun(start, end - start, PropertiesOf(font));
    }
}

std::unique_ptr<TgmSpreadSheetFormattedSharedString> TgmSpreadSheetFormattedText::FromFormattedText(
    const TgmFormattedText& AText, TgmSpreadSheetFonts& AFontTable)
{
    auto result = std::make_unique<TgmSpreadSheetFormattedSharedString>(AText.Text());
    TgmSpreadSheetFormattedSharedStringRuns& runs = result->Runs();
    for (const TgmFormattedTextRun& piece : AText.Pieces()) {
        TgmSpreadSheetFontHandle* font = CreateFontHandle(AFontTable, piece.Properties);
        // A stored run reaches to the start of the next, so skipping a piece in the same font
        // extends the previous run. Pieces at 0, 4 and 7 whose first two share a font give runs at
        // 1 and 8.
        if (runs.Count() > 0 && runs.Items(runs.Count() - 1).FontHandle() == font)
            continue;
        runs.Add(piece.Start + 1, font);
    }
    return result;
}

std::unique_ptr<TgmSpreadSheetFormattedSharedString> TgmSpreadSheetFormattedText::FromRtf(
    const QString& ARtf, const TuiFont& ADefaultFont, TgmSpreadSheetFonts& AFontTable)
{
    TgmFormattedText text;
    text.LoadFromRtf(ARtf, &ADefaultFont);
    return FromFormattedText(text, AFontTable);
}

bool TgmSpreadSheetFormattedText::IsFormattedEditValue(const QString& AEditValue)
{
    // The check for RTF comes first, so ordinary text is not parsed.
    if (!uiIsRtfText(AEditValue))
        return false;
    try {
        return uiReadRtf(AEditValue).HasFormatting();
    } catch (const EuiRtfError&) {
        // Text that looks like RTF but cannot be read counts as unformatted, and the caller sees
        // no exception.
        return false;
    }
}

bool TgmSpreadSheetFormattedText::HasRealFormatting(const TgmSpreadSheetFormattedSharedString& AString)
{
    const TgmSpreadSheetFormattedSharedStringRuns& runs = AString.Runs();
    // No runs, or one run from the first character, gives false. A single run starting at 3 gives
    // true, because the first two characters stay in the cell's font.
    return runs.Count() > 1 || (runs.Count() == 1 && runs.Items(0).StartIndex > 1);
}

QSize TgmSpreadSheetFormattedText::MeasureFormattedText(const TgmFormattedText& ARender, int AWidth, bool AWordWrap)
{
    TgmFormattedTextFlags flags;
    if (AWordWrap)
        flags.Include(ftfWordBreak);
    return ARender.Measure(AWordWrap ? AWidth : 0, flags);
}

QRect TgmSpreadSheetFormattedText::CalculateTextBounds(const TgmFormattedText& ARender, const QRect& ABounds,
                                                       TgmSpreadSheetDataAlignVert AAlignVert, bool AWordWrap)
{
    const QSize size = MeasureFormattedText(ARender, ABounds.width(), AWordWrap);
    int top = ABounds.top();
    // This is negative when the text is taller than the bounds: with height 20 and text height 30,
    // bottom alignment starts 10 pixels above the top and centre alignment 5. Other alignments
    // keep the top.
    const int free = ABounds.height() - size.height();
    if (AAlignVert == ssavBottom)
        top += free;
    else if (AAlignVert == ssavCenter)
        top += free / 2;
    return QRect(ABounds.left(), top, size.width(), size.height());
}
