// Formatted text over Qt's text layout.
#include "platform/FormattedText.h"

#include "platform/Rtf.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A width for lines that must not wrap when only their size is wanted.
constexpr qreal UnlimitedLineWidth = 1.0e6;
// Words up to this many characters are laid out the usual way.
constexpr int LongWordLength = 64;

// Points become pixels at 96 per inch times the scale: size 11 at scale 1 is 14.67, rounded to 15,
// and at scale 1.5 it is 22. The floor of 1 keeps a zero or negative size usable. Script is not
// part of the font; Layout adds it to the character format.
QFont MakeFont(const TgmFormattedTextCharacterProperties& AProperties, double AScale)
{
    QFont font(AProperties.Name);
    const double pixels = AProperties.Size * double(TuiFont::DefaultPixelsPerInch) / 72.0 * AScale;
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setBold(AProperties.Style.Contains(fsBold));
    font.setItalic(AProperties.Style.Contains(fsItalic));
    font.setUnderline(AProperties.Style.Contains(fsUnderline));
    font.setStrikeOut(AProperties.Style.Contains(fsStrikeOut));
    return font;
}

// The text with its line feeds as the layout's line separators; the length
// stays, so run positions stay valid.
QString LayoutText(const QString& AText)
{
    QString result = AText;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result[i];
        // Only the LF of a CR LF pair becomes a separator, so the pair breaks once. Deleting the
        // CR instead would shift every later run position.
        if (c == u'\r' && i + 1 < result.size() && result[i + 1] == u'\n')
            result[i] = QChar(0x200B); // the LF that follows breaks the line
        else if (c == u'\r' || c == u'\n')
            result[i] = QChar::LineSeparator;
    }
    return result;
}

} // namespace

// Script stays fsNone, because a TuiFont has no vertical placement to copy.
TgmFormattedTextCharacterProperties TgmFormattedTextCharacterProperties::FromFont(const TuiFont& AFont)
{
    TgmFormattedTextCharacterProperties result;
    result.Name = AFont.Name;
    result.Size = AFont.Size;
    result.Color = AFont.Color;
    result.Style = AFont.Style;
    return result;
}

TgmFormattedText::TgmFormattedText() = default;
TgmFormattedText::~TgmFormattedText() = default;

// Run positions refer to the old text, so the text has to be set before its runs are added.
void TgmFormattedText::SetText(const QString& AText)
{
    FText = AText;
    FRuns.clear();
    DropLayout();
}

// Existing runs keep their own properties, even those once filled in from the previous default
// font; only text outside the runs changes its look.
void TgmFormattedText::SetDefaultFont(const TuiFont& AFont)
{
    FDefaultFont = AFont;
    DropLayout();
}

void TgmFormattedText::AddRun(int AStart, int ALength, const TgmFormattedTextCharacterProperties& AProperties)
{
    // The end of the last run is the lower limit for the new one. It never exceeds the text
    // length, as runs are cut to the text and SetText clears them, so the clamps get valid limits.
    const int previousEnd = FRuns.empty() ? 0 : FRuns.back().Start + FRuns.back().Length;
    const int start = std::clamp(AStart, previousEnd, int(FText.size()));
    // The end counts from the requested start, not the cut one: with a previous run ending at 4, a
    // request for 5 characters from 2 gives 4 to 7. The sum is taken in 64 bits so that a huge
    // length cannot overflow.
    const int end = std::clamp(qint64(AStart) + std::max(ALength, 0), qint64(start), qint64(FText.size()));
    // A run cut to nothing leaves the kept layout in place.
    if (end <= start)
        return;
    DropLayout();
    if (!FRuns.empty() && previousEnd == start && FRuns.back().Properties == AProperties) {
        FRuns.back().Length += end - start;
        return;
    }
    FRuns.push_back({start, end - start, AProperties});
}

// Relies on the runs being in order and not overlapping. With 10 characters and one run from 3 to
// 5, the pieces are 0 to 3, 3 to 5 and 5 to 10. An empty text gives no pieces.
std::vector<TgmFormattedTextRun> TgmFormattedText::Pieces() const
{
    const TgmFormattedTextCharacterProperties defaults = TgmFormattedTextCharacterProperties::FromFont(FDefaultFont);
    std::vector<TgmFormattedTextRun> result;
    int position = 0;
    for (const TgmFormattedTextRun& run : FRuns) {
        if (run.Start > position)
            result.push_back({position, run.Start - position, defaults});
        result.push_back(run);
        position = run.Start + run.Length;
    }
    if (position < FText.size())
        result.push_back({position, int(FText.size()) - position, defaults});
    return result;
}

bool TgmFormattedText::HasFormatting() const
{
    const TgmFormattedTextCharacterProperties defaults = TgmFormattedTextCharacterProperties::FromFont(FDefaultFont);
    return std::any_of(FRuns.begin(), FRuns.end(),
                       [&defaults](const TgmFormattedTextRun& r) { return !(r.Properties == defaults); });
}

void TgmFormattedText::LoadFromRtf(const QString& ARtf, const TuiFont* ADefaultFont)
{
    // Reading comes first, so an error raised here leaves the present text, runs and font
    // untouched.
    const TuiRtfDocument document = uiReadRtf(ARtf);
    TuiFont defaultFont;
    if (ADefaultFont)
        defaultFont = *ADefaultFont;
    else
        defaultFont.Color = clDefault;
    // SetText clears the runs, so it must come before the AddRun calls below.
    SetDefaultFont(defaultFont);
    SetText(document.Text);
    const TgmFormattedTextCharacterProperties defaults = TgmFormattedTextCharacterProperties::FromFont(defaultFont);
    for (const TuiRtfSpan& span : document.Spans) {
        const TuiRtfCharacterFormat& format = span.Format;
        TgmFormattedTextCharacterProperties properties = defaults;
        if (format.FontName && !format.FontName->isEmpty())
            properties.Name = *format.FontName;
        // Half points round up to whole points: 21 gives 11, 22 gives 11 and 23 gives 12.
        if (format.HalfPoints)
            properties.Size = int((qint64(*format.HalfPoints) + 1) / 2);
        if (format.Color)
            properties.Color = *format.Color == clDefault ? defaults.Color : *format.Color;
        // A missing value keeps the default font's style, while an explicit false switches off a
        // style that the default font has.
        const auto setStyle = [&properties](TuiFontStyle AStyle, const std::optional<bool>& AValue) {
            if (AValue && *AValue)
                properties.Style.Include(AStyle);
            else if (AValue)
                properties.Style.Exclude(AStyle);
        };
        setStyle(fsBold, format.Bold);
        setStyle(fsItalic, format.Italic);
        setStyle(fsUnderline, format.Underline);
        setStyle(fsStrikeOut, format.StrikeOut);
        if (format.Script)
            properties.Script = *format.Script;
        AddRun(span.Start, span.Length, properties);
    }
}

QString TgmFormattedText::SaveToRtf() const
{
    TuiRtfDocument document;
    document.Text = FText;
    // Pieces also covers the text outside the runs, so the default font's look is written out and
    // does not depend on the reader's own default.
    for (const TgmFormattedTextRun& piece : Pieces()) {
        const TgmFormattedTextCharacterProperties& p = piece.Properties;
        TuiRtfSpan span;
        span.Start = piece.Start;
        span.Length = piece.Length;
        span.Format.FontName = p.Name;
        // Sizes come from stored records too: doubling must not overflow.
        span.Format.HalfPoints = int(std::clamp<qint64>(qint64(p.Size) * 2, INT_MIN, INT_MAX));
        span.Format.Color = p.Color;
        span.Format.Bold = p.Style.Contains(fsBold);
        span.Format.Italic = p.Style.Contains(fsItalic);
        span.Format.Underline = p.Style.Contains(fsUnderline);
        span.Format.StrikeOut = p.Style.Contains(fsStrikeOut);
        span.Format.Script = p.Script;
        document.Spans.push_back(span);
    }
    return uiWriteRtf(document);
}

// The old key may stay, because Layout looks at it only while a layout exists.
void TgmFormattedText::DropLayout()
{
    FLayout.reset();
}

// The returned reference belongs to FLayout and lasts only until the next rebuild or DropLayout. A
// single layout is kept, so a call with another key replaces it.
const QTextLayout& TgmFormattedText::Layout(const TLayoutKey& AKey) const
{
    if (FLayout && FLayoutKey == AKey)
        return *FLayout;
    FLayout.reset();
    auto layout = std::make_unique<QTextLayout>(LayoutText(FText));
    layout->setFont(MakeFont(TgmFormattedTextCharacterProperties::FromFont(FDefaultFont), AKey.Scale));
    QList<QTextLayout::FormatRange> ranges;
    for (const TgmFormattedTextRun& piece : Pieces()) {
        QTextLayout::FormatRange range;
        range.start = piece.Start;
        range.length = piece.Length;
        range.format.setFont(MakeFont(piece.Properties, AKey.Scale));
        // The colour is fixed into the formats here, which is why the default colour is part of
        // the key.
        range.format.setForeground(uiColorToQColor(piece.Properties.Color, AKey.DefaultColor));
        if (piece.Properties.Script == fsSuperscript)
            range.format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (piece.Properties.Script == fsSubscript)
            range.format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        ranges.append(range);
    }
    layout->setFormats(ranges);

    const bool wrap = AKey.Flags.Contains(ftfWordBreak) && AKey.Width > 0;
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(AKey.Flags.Contains(ftfAlignRight)    ? Qt::AlignRight
                        : AKey.Flags.Contains(ftfAlignCenter) ? Qt::AlignHCenter
                                                              : Qt::AlignLeft);
    layout->setTextOption(option);

    // Breaking at words, Qt measures the whole word that begins a line before
    // it falls back to breaking anywhere, so a long unbroken word (a URL, a
    // Base64 text) costs its length for every line it fills: quadratic time.
    // A line that begins a long word is laid out breaking anywhere instead,
    // which ends it where the word would have been cut anyway; only when the
    // rest of the word fits is the line laid out again breaking at words.
    std::vector<int> breaks;
    if (wrap) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, layout->text());
        for (qsizetype p = finder.toNextBoundary(); p >= 0; p = finder.toNextBoundary())
            breaks.push_back(int(p));
    }
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    // Line starts only increase, so this index moves forward through the breaks once for the whole
    // text.
    size_t nextBreak = 0;
    const qreal lineWidth = AKey.Width > 0 ? qreal(AKey.Width) : UnlimitedLineWidth;

    qreal y = 0;
    qreal width = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        const int start = line.textStart();
        while (nextBreak < breaks.size() && breaks[nextBreak] <= start)
            ++nextBreak;
        const int wordEnd = nextBreak < breaks.size() ? breaks[nextBreak] : int(FText.size());
        // With a 200-character word and 80 characters to a line, the first two lines start with
        // 200 and 120 characters left and break anywhere. The third has 40 left and is laid out
        // the usual way.
        if (wrap && wordEnd - start > LongWordLength) {
            layout->setTextOption(anywhere);
            line.setLineWidth(lineWidth);
            layout->setTextOption(option);
            // The line reached the end of the word, so it may have cut a following word in two.
            // With the word option restored above, the second pass ends it at a proper boundary.
            if (line.textStart() + line.textLength() >= wordEnd)
                line.setLineWidth(lineWidth);
        } else {
            line.setLineWidth(lineWidth);
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        // The natural width is that of the text itself, so the result is not the unlimited line
        // width when nothing wraps.
        width = std::max(width, line.naturalTextWidth());
    }
    layout->endLayout();
    // Sizes round up so that a fraction of a pixel is not lost. They are stored along with the key
    // and the layout, and Measure reads them from there.
    FLayoutHeight = int(std::ceil(y));
    FLayoutWidth = int(std::ceil(width));
    FLayoutKey = AKey;
    FLayout = std::move(layout);
    return *FLayout;
}

QSize TgmFormattedText::Measure(int AWidth, TgmFormattedTextFlags AFlags, double AScale) const
{
    // Alignment does not change the size.
    AFlags.Exclude(ftfAlignCenter);
    AFlags.Exclude(ftfAlignRight);
    // Negative widths become 0 and so share one key. The invalid colour is enough for measuring,
    // but a later Draw with a valid colour builds its own layout.
    Layout({std::max(AWidth, 0), AFlags, AScale, QColor()});
    return QSize(FLayoutWidth, FLayoutHeight);
}

void TgmFormattedText::Draw(QPainter& APainter, const QRect& ABounds, TgmFormattedTextFlags AFlags,
                            const QColor& ADefaultColor, double AScale) const
{
    // A width of 0 would mean unlimited lines, and centred or right-aligned text would then land
    // far outside the bounds; hence at least 1. The painter is not clipped here, so text taller
    // than ABounds runs past its bottom.
    const QTextLayout& layout = Layout({std::max(ABounds.width(), 1), AFlags, AScale, ADefaultColor});
    layout.draw(&APainter, ABounds.topLeft());
}
