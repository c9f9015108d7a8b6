// RTF reading and writing, and formatted text through RTF.
#include "platform/Rtf.h"

#include "platform/FormattedText.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <climits>
#include <cmath>

namespace {

// Latin-1 turns each byte into the character of the same number, so the reader gets the file's
// bytes unchanged and does the decoding of code pages itself.
QString RtfFixture(const char* AName)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/rtf/") + QString::fromLatin1(AName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromLatin1(file.readAll());
}

// The format of the span that holds the first occurrence of AWord.
TuiRtfCharacterFormat FormatOf(const TuiRtfDocument& ADocument, const QString& AWord)
{
    // A missing word gives -1 and a recorded failure, but the search goes on, as a function that
    // returns a value cannot use ASSERT.
    const qsizetype at = ADocument.Text.indexOf(AWord);
    EXPECT_GE(at, 0) << AWord.toStdString();
    // The word must lie wholly inside one span: a word of 4 letters at 6 needs a span that starts
    // at 6 or before and ends at 10 or after. A word split between two formats counts as a
    // failure.
    for (const TuiRtfSpan& span : ADocument.Spans)
        if (span.Start <= at && at + AWord.size() <= span.Start + span.Length)
            return span.Format;
    ADD_FAILURE() << "no single span holds " << AWord.toStdString();
    return {};
}

TEST(Rtf, ReadsTheRunsLibreOfficeWrites)
{
    const TuiRtfDocument document = uiReadRtf(RtfFixture("libreoffice-runs.rtf"));
    EXPECT_EQ(document.Text, QStringLiteral("Plain bold italic red big x2 under gone Привет {a}\\b"));

    const TuiRtfCharacterFormat plain = FormatOf(document, QStringLiteral("Plain"));
    EXPECT_EQ(plain.FontName, QStringLiteral("Arial"));
    // Sizes are in half points, so 22 is an 11 point font and the 32 below is 16 points.
    EXPECT_EQ(plain.HalfPoints, 22);
    // The style flags are optional: a span may leave bold unstated, and value_or treats that as
    // not bold.
    EXPECT_FALSE(plain.Bold.value_or(false));

    EXPECT_TRUE(FormatOf(document, QStringLiteral("bold")).Bold.value_or(false));
    EXPECT_TRUE(FormatOf(document, QStringLiteral("italic")).Italic.value_or(false));
    EXPECT_EQ(FormatOf(document, QStringLiteral("red")).Color, clRed);
    EXPECT_EQ(FormatOf(document, QStringLiteral("big")).HalfPoints, 32);
    EXPECT_TRUE(FormatOf(document, QStringLiteral("under")).Underline.value_or(false));
    EXPECT_TRUE(FormatOf(document, QStringLiteral("gone")).StrikeOut.value_or(false));
    // Looks for a span that begins exactly at the "2", so the test also fails if the "x" before it
    // were raised along with it.
    const qsizetype two = document.Text.indexOf(u'2');
    TuiRtfCharacterFormat superscript;
    for (const TuiRtfSpan& span : document.Spans)
        if (span.Start == two)
            superscript = span.Format;
    EXPECT_EQ(superscript.Script, fsSuperscript);
    EXPECT_TRUE(document.HasFormatting());
}

TEST(Rtf, CodePagesEscapesAndUnicodeFallbacks)
{
    const struct
    {
        const char* Rtf;
        const char16_t* Text;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", u"При"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'c0\\'e1}", u"Аб"},
        {"{\\rtf1\\ansi \\'e9\\'80}", u"é€"},
        {"{\\rtf1\\uc2 a\\u1071\\'3f\\'3fb\\u-3913??c}", u"aЯb\uf0b7c"},
        {"{\\rtf1 a\\{b\\}c\\\\d\\tab e\\line f\\~g}", u"a{b}c\\d\te\nf\u00a0g"},
        {"{\\rtf1 {\\*\\unknown hidden}{\\info{\\title t}}shown\\par\\par}", u"shown\n"},
        {"{\\rtf1 before\\bin5 {}}}x after}", u"before after"},
        {"{\\rtf1 no closing brace", u"no closing brace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rtf);
        EXPECT_EQ(uiReadRtf(QString::fromLatin1(c.Rtf)).Text, QString::fromUtf16(c.Text));
    }
}

TEST(Rtf, RefusesWhatIsNoRtfOrNestsTooDeeply)
{
    EXPECT_THROW(uiReadRtf(QStringLiteral("plain text")), EuiRtfError);
    EXPECT_FALSE(uiIsRtfText(QStringLiteral("{\\rt")));
    // 100,000 open groups must end in the reader's own exception; a reader that recursed without a
    // limit would run out of stack instead.
    const QString deep = QStringLiteral("{\\rtf1 ") + QString(100000, u'{') + QStringLiteral("x");
    EXPECT_THROW(uiReadRtf(deep), EuiRtfError);
    // Deep but bounded nesting is fine, and plain group braces state nothing.
    const QString nested = QStringLiteral("{\\rtf1 ") + QString(200, u'{') + QStringLiteral("x") + QString(200, u'}') + u'}';
    // 200 extra levels are accepted, so any limit on depth has to lie above that.
    const TuiRtfDocument document = uiReadRtf(nested);
    EXPECT_EQ(document.Text, QStringLiteral("x"));
    EXPECT_FALSE(document.HasFormatting());
}

TEST(Rtf, FormattedTextWrittenAndReadBackKeepsItsRuns)
{
    TuiFont cellFont;
    cellFont.Name = QStringLiteral("Arial");
    cellFont.Size = 10;
    cellFont.Color = clDefault;
    cellFont.Style = {fsBold}; // so that "not bold" must be written out

    TgmFormattedText text;
    text.SetDefaultFont(cellFont);
    text.SetText(QStringLiteral("Итог: {x}\\y\n2nd line\tH2O 😀 end"));
    TgmFormattedTextCharacterProperties base = TgmFormattedTextCharacterProperties::FromFont(cellFont);
    // Starts from a copy of the cell font's properties, so each run differs only in what its
    // lambda sets. Assigning Style replaces the whole set, which is how a run loses the bold of
    // the cell.
    auto with = [&](auto AChange) {
        TgmFormattedTextCharacterProperties p = base;
        AChange(p);
        return p;
    };
    // Offsets count UTF-16 units. The runs at 6 and 9 cover braces and a backslash, which RTF must
    // escape; 22 is the "2" of H2O, and 25 with length 2 is the emoji, a surrogate pair that must
    // not be split.
    text.AddRun(0, 4, with([](auto& p) { p.Color = clRed; }));
    text.AddRun(6, 3, with([](auto& p) { p.Style = {fsItalic, fsUnderline}; }));
    text.AddRun(9, 2, with([](auto& p) { p.Name = QStringLiteral("Courier New"); p.Size = 14; }));
    text.AddRun(22, 1, with([](auto& p) { p.Script = fsSubscript; p.Style = {fsStrikeOut}; }));
    text.AddRun(25, 2, with([](auto& p) { p.Script = fsSuperscript; p.Color = uiRGB(1, 2, 3); }));

    const QString rtf = text.SaveToRtf();
    EXPECT_TRUE(uiIsRtfText(rtf));
    TgmFormattedText read;
    read.LoadFromRtf(rtf, &cellFont);
    EXPECT_EQ(read.Text(), text.Text());
    const std::vector<TgmFormattedTextRun> expected = text.Pieces();
    const std::vector<TgmFormattedTextRun> actual = read.Pieces();
    // Stops here if the counts differ, since the loop indexes both lists by the same number.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].Start, expected[i].Start);
        EXPECT_EQ(actual[i].Length, expected[i].Length);
        EXPECT_EQ(actual[i].Properties, expected[i].Properties);
    }

    // Read with another default font, the written text keeps its own look.
    TgmFormattedText other;
    TuiFont times;
    times.Name = QStringLiteral("Times New Roman");
    other.LoadFromRtf(rtf, &times);
    // Piece 1 is the stretch at 4 and 5 between the first two runs, which has no run of its own.
    // It must still be bold Arial, so the written RTF has to state the writer's default font too.
    EXPECT_EQ(other.Pieces()[1].Properties.Name, QStringLiteral("Arial"));
    EXPECT_TRUE(other.Pieces()[1].Properties.Style.Contains(fsBold));
}

// Hostile font tables: names far longer than any font's are cut, so text
// switching between two of them reads in linear time.
TEST(Rtf, LongFontNamesAreCut)
{
    // The two names differ only in their last letter, after 400,000 equal ones, so a comparison of
    // the full names would have to walk through all of it.
    const QString name(400000, u'N');
    QString rtf = QStringLiteral("{\\rtf1{\\fonttbl{\\f0 ") + name + QStringLiteral("A;}{\\f1 ") + name +
                  QStringLiteral("B;}}");
    // Each round switches the font twice and adds two letters, which makes 200,000 characters of
    // text.
    for (int i = 0; i < 100000; ++i)
        rtf += QStringLiteral("\\f0 x\\f1 y");
    rtf += u'}';
    // Copying the whole name at every font switch would take minutes here and
    // trip the test's time-out; no clock is read, so a busy machine cannot fail it.
    const TuiRtfDocument document = uiReadRtf(rtf);
    EXPECT_EQ(document.Text.size(), 200000);
    // Cut to the same length, the two names are one font.
    ASSERT_EQ(document.Spans.size(), 1u);
    EXPECT_EQ(document.Spans[0].Format.FontName, QString(255, u'N'));
    // A name of ordinary length passes through whole.
    EXPECT_EQ(uiReadRtf(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\f0 x}")).Spans[0].Format.FontName,
              QStringLiteral("Times New Roman"));
}

TEST(Rtf, FormattedTextLaysOutLinesAndPaints)
{
    TgmFormattedText text;
    text.SetText(QStringLiteral("one\ntwo\r\nthree"));
    const QSize three = text.Measure(0, {});
    text.SetText(QStringLiteral("one"));
    const QSize one = text.Measure(0, {});
    // Both kinds of line break have to count: if "\r\n" did not break the line, the text would be
    // only two lines high.
    EXPECT_GT(three.height(), 2 * one.height());

    QImage image(200, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The run sets its own colour while Draw is given black, so red can come only from the run.
    // The larger size gives strokes wide enough to hold pixels of nearly full colour.
    TgmFormattedTextCharacterProperties red = TgmFormattedTextCharacterProperties::FromFont(text.DefaultFont());
    red.Color = clRed;
    red.Size = 20;
    text.AddRun(0, 3, red);
    {
        // The painter ends with this block, before the image is read.
        QPainter painter(&image);
        text.Draw(painter, QRect(0, 0, 200, 60), {}, Qt::black);
    }
    bool sawRed = false;
    for (int y = 0; y < image.height() && !sawRed; ++y)
        for (int x = 0; x < image.width() && !sawRed; ++x) {
            const QColor c = image.pixelColor(x, y);
            // White also has a high red value, so green and blue must be low as well; the margins
            // allow for smoothed edges.
            sawRed = c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(sawRed);
}

// The layout of plain word wrapping, which long words must not change.
QSize WordWrappedSize(const QString& AText, const TuiFont& AFont, int AWidth)
{
    QString text = AText;
    // QTextLayout does not break lines at "\n", only at the Unicode line separator. One character
    // replaces one, so the length stays the same.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text);
    QFont font(AFont.Name);
    // Points become pixels at a fixed 96 dpi, whatever the screen: 10 points are 13.33, rounded to
    // 13.
    font.setPixelSize(int(std::lround(AFont.Size * 96.0 / 72.0)));
    layout.setFont(font);
    QTextOption option;
    // Breaks between words where it can, and inside a word only if the word does not fit on a line
    // by itself.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    qreal width = 0;
    layout.beginLayout();
    // Each line takes as much text as fits its width, and createLine returns an invalid line once
    // the text is used up. The height is the sum of the lines, the width that of the widest text
    // and not AWidth.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(AWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    // Rounds up, so that a fraction of a pixel is not cut off.
    return QSize(int(std::ceil(width)), int(std::ceil(y)));
}

TEST(Rtf, LongWordsWrapAsWordsDoAndInLinearTime)
{
    const QString word(300, u'x');
    QString hyphens;
    for (int i = 0; i < 60; ++i)
        hyphens += QStringLiteral("abcd-");
    // Mixes words far longer than a line with short ones before and after, one long chain that can
    // break at its hyphens, and long words next to forced line breaks.
    const QString texts[] = {
        QStringLiteral("short words ") + word + QStringLiteral(" and a tail of words"),
        word + QStringLiteral(" ") + QString(70, u'i') + QStringLiteral(" W ") + QString(90, u'W'),
        hyphens + QStringLiteral(" ") + hyphens,
        QStringLiteral("a\n") + word + QStringLiteral("\n") + QString(65, u'm') + QStringLiteral(" b"),
    };
    TgmFormattedText text;
    for (const QString& t : texts) {
        text.SetText(t);
        // Runs from one pixel, where not even a letter fits, up to a width that leaves little to
        // wrap.
        for (int width : {1, 30, 100, 257, 5000}) {
            SCOPED_TRACE(width);
            EXPECT_EQ(text.Measure(width, TgmFormattedTextFlags{ftfWordBreak}),
                      WordWrappedSize(t, text.DefaultFont(), width))
                << t.toStdString();
        }
    }

    // One unbroken word of 20,000 characters in 10,000 bold and plain runs.
    QString rtf = QStringLiteral("{\\rtf1 ");
    // The closing brace ends the bold, so the "b" after it is plain; since the format changes at
    // every letter, no two neighbours can share a run.
    for (int i = 0; i < 10000; ++i)
        rtf += QStringLiteral("{\\b a}b");
    rtf += u'}';
    text.LoadFromRtf(rtf, nullptr);
    ASSERT_EQ(text.Text().size(), 20000);
    QElapsedTimer timer;
    timer.start();
    const QSize size = text.Measure(100, TgmFormattedTextFlags{ftfWordBreak});
    // The bound is far above what linear work needs, so a slow machine should pass, while time
    // growing with the square of the run count would show.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_LE(size.width(), 100);
    // Measured without word breaking, the text is one line high. With 100 lines, each would have
    // to hold 200 letters in 100 pixels, half a pixel per letter, so there must be more.
    EXPECT_GT(size.height(), 100 * text.Measure(0, {}).height());
}

// Font sizes from a damaged record, far outside any font, are written and
// laid out without overflow: the RTF keeps the size where it fits.
TEST(Rtf, FormattedTextWithImpossibleFontSizes)
{
    // RTF stores twice the size, and doubling most of these leaves the range of int: 1100000000
    // becomes 2200000000, above 2147483647.
    for (int size : {INT_MAX, INT_MIN, -1442840565, 0, 1100000000}) {
        SCOPED_TRACE(size);
        TgmFormattedText text;
        text.SetText(QStringLiteral("ab"));
        TgmFormattedTextCharacterProperties p = TgmFormattedTextCharacterProperties::FromFont(text.DefaultFont());
        p.Size = size;
        text.AddRun(0, 1, p);
        const QString rtf = text.SaveToRtf();
        TgmFormattedText read;
        read.LoadFromRtf(rtf, nullptr);
        // Only the text has to survive the round trip; the size read back is not checked, as it
        // may not be storable.
        EXPECT_EQ(read.Text(), QStringLiteral("ab"));
        text.Measure(100, TgmFormattedTextFlags{ftfWordBreak});
        QImage image(40, 20, QImage::Format_ARGB32);
        QPainter painter(&image);
        // Measuring and drawing merely have to return; the pixels are not examined.
        text.Draw(painter, QRect(0, 0, 40, 20), {}, Qt::black);
    }
    TgmFormattedText text;
    text.SetText(QStringLiteral("a"));
    TgmFormattedTextCharacterProperties p = TgmFormattedTextCharacterProperties::FromFont(text.DefaultFont());
    p.Size = 409;
    text.AddRun(0, 1, p);
    // A size that does fit is written exactly: 409 points are 818 half points.
    EXPECT_TRUE(text.SaveToRtf().contains(QStringLiteral("\\fs818")));
}

} // namespace
