// Shared strings: interning, formatted runs, stream records, font changes of
// rich cells, the conversions to and from formatted text and RTF, and the
// render cache.
#include "platform/Exception.h"
#include "spreadsheet/model/SharedStrings.h"

#include "support/AllocationCounter.h"
#include "support/CellStyleTestSupport.h"
#include "platform/Rtf.h"
#include "platform/Stream.h"
#include "spreadsheet/model/FormattedSharedStringCache.h"
#include "spreadsheet/model/FormattedSharedStrings.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <climits>

namespace {

// Holds one set of cell styles and a string table built on its fonts, with helpers that intern a
// font, build a rich string, and write or read a string record.
class SharedStringTest : public ::testing::Test
{
protected:
    TgmSpreadSheetFontHandle* Font(std::initializer_list<TuiFontStyle> AStyle, qint32 ASize = 11,
                                   const char* AName = "Calibri")
    {
        auto font = Styles.Fonts()->CreateFont();
        font->Style = TuiFontStyles(AStyle);
        font->Size = ASize;
        font->Name = QString::fromLatin1(AName);
        // Returns the table's handle, not the object built here. Tests can therefore compare fonts
        // by pointer, as the round trip through formatted text does.
        return Styles.Fonts()->AddFont(std::move(font));
    }

    // The result isn't interned until it is passed to Strings.Add. Run starts count from 1, and a
    // null font stands for the font of the cell that shows the text.
    std::unique_ptr<TgmSpreadSheetFormattedSharedString> Rich(const QString& AText,
                                                              std::initializer_list<std::pair<int, TgmSpreadSheetFontHandle*>> ARuns)
    {
        auto result = std::make_unique<TgmSpreadSheetFormattedSharedString>(AText);
        for (const auto& [start, font] : ARuns)
            result->Runs().Add(start, font);
        return result;
    }

    QByteArray Save(const TgmSpreadSheetSharedString& AString)
    {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        TuiWriter writer(&buffer, 13);
        AString.SaveToStream(writer);
        return data;
    }

    // Takes the record by value because QBuffer needs a modifiable array.
    TgmSpreadSheetSharedString* Load(QByteArray AData)
    {
        QBuffer buffer(&AData);
        buffer.open(QIODevice::ReadOnly);
        TuiReader reader(&buffer, 13);
        return Strings.LoadItemFromStream(reader);
    }

    TgmSpreadSheetCellStyles Styles;
    // Declared after Styles because it uses that object's fonts: they must exist before the table
    // and be destroyed after it.
    TgmSpreadSheetSharedStringTable Strings{Styles.Fonts()};
};

TEST_F(SharedStringTest, EqualTextsAreOneStringAndCaseCounts)
{
    TgmSpreadSheetSharedString* abc = Strings.Add(QStringLiteral("abc"));
    EXPECT_EQ(Strings.Add(QStringLiteral("abc")), abc);
    EXPECT_EQ(Strings.UniqueCount(), 1);
    TgmSpreadSheetSharedString* upper = Strings.Add(QStringLiteral("ABC"));
    EXPECT_NE(upper, abc);
    EXPECT_EQ(upper->Value(), QStringLiteral("ABC"));
    // Checks the comparison itself, without the table, so a case-insensitive IsEqual can't hide
    // behind a hash difference.
    EXPECT_FALSE(TgmSpreadSheetSharedString(QStringLiteral("ABC")).IsEqual(abc));
    EXPECT_EQ(Strings.UniqueCount(), 2);

    // A formatted string with the same text is another string.
    TgmSpreadSheetSharedString* formatted = Strings.Add(Rich(QStringLiteral("abc"), {}));
    // The kind of string is part of its identity: even with no runs, a formatted "abc" isn't
    // merged with the plain one.
    EXPECT_NE(formatted, abc);
    EXPECT_EQ(Strings.UniqueCount(), 3);
}

TEST_F(SharedStringTest, FindingAnExistingTextAllocatesNothing)
{
    for (int i = 0; i < 100; ++i)
        Strings.Add(QString::number(i));
    // Built before counting starts, so the measured part is the lookup alone.
    const QString text = QStringLiteral("57");
    TgmSpreadSheetSharedString* existing = Strings.Add(text);
    gmTestAllocations::Start();
    TgmSpreadSheetSharedString* found = Strings.Add(text);
    // The counter is read before the expectations, whose own allocations would otherwise be
    // counted.
    const int allocations = gmTestAllocations::Stop();
    EXPECT_EQ(found, existing);
    EXPECT_EQ(allocations, 0);
}

TEST_F(SharedStringTest, FormattedStringsAreEqualWithTheSameRunsAndFontObjects)
{
    TgmSpreadSheetFontHandle* bold = Font({fsBold});
    TgmSpreadSheetFontHandle* italic = Font({fsItalic});
    TgmSpreadSheetSharedString* first = Strings.Add(Rich(QStringLiteral("one two"), {{1, bold}, {4, italic}}));
    EXPECT_EQ(Strings.Add(Rich(QStringLiteral("one two"), {{1, bold}, {4, italic}})), first);
    // Changes the font of the second run and nothing else; the next line changes only its start,
    // from 4 to 5. Either difference is enough for a separate string.
    EXPECT_NE(Strings.Add(Rich(QStringLiteral("one two"), {{1, bold}, {4, bold}})), first);
    EXPECT_NE(Strings.Add(Rich(QStringLiteral("one two"), {{1, bold}, {5, italic}})), first);
}

TEST_F(SharedStringTest, RecordsRoundTripAndShortTextsLoadEmpty)
{
    TgmSpreadSheetFontHandle* bold = Font({fsBold}, 14, "Arial");
    // The Cyrillic text shows that characters are counted, not bytes: "Привет, " takes positions 1
    // to 8, so the second run starts at "w", position 9. Its null font must survive the record
    // too.
    TgmSpreadSheetSharedString* rich = Strings.Add(Rich(QStringLiteral("Привет, world"), {{1, bold}, {9, nullptr}}));
    // Keeps a reference of the test's own while the string is in use; the Release at the end of
    // the test pairs with it.
    rich->AddRef();
    ASSERT_EQ(rich->HashTable(), &Strings);
    const QByteArray record = Save(*rich);

    // Into another workbook: its own fonts, an equal string.
    TgmSpreadSheetCellStyles otherStyles;
    TgmSpreadSheetSharedStringTable other(otherStyles.Fonts());
    QByteArray copy = record;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TuiReader reader(&buffer, 13);
    auto* read = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(other.LoadItemFromStream(reader));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Value(), QStringLiteral("Привет, world"));
    ASSERT_EQ(read->Runs().Count(), 2);
    EXPECT_EQ(read->Runs().Items(1).StartIndex, 9);
    EXPECT_EQ(read->Runs().Items(0).FontHandle()->Name, QStringLiteral("Arial"));
    // The font must belong to the receiving workbook's table. A handle from the first workbook
    // would tie the string to styles it doesn't own.
    EXPECT_EQ(read->Runs().Items(0).FontHandle()->HashTable(), otherStyles.Fonts());

    // Length 0 (or less) is the empty text; a formatted record may have no runs.
    const auto record32 = [](std::initializer_list<qint32> AValues) {
        QByteArray data;
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        TuiWriter writer(&out);
        for (qint32 v : AValues)
            writer.WriteInteger(v);
        return data;
    };
    // The first integer selects the kind, 0 for plain and 1 for formatted, and the second is the
    // text length. A formatted record goes on with its run count, hence {1, 0, 0}.
    TgmSpreadSheetSharedString* empty = Load(record32({0, 0}));
    EXPECT_TRUE(empty->Value().isEmpty());
    EXPECT_EQ(Load(record32({0, -7}))->Value(), QString());
    auto* noRuns = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(Load(record32({1, 0, 0})));
    ASSERT_NE(noRuns, nullptr);
    EXPECT_EQ(noRuns->Runs().Count(), 0);
    rich->Release();
}

TEST_F(SharedStringTest, HostileRecordsRaiseAndInternNothing)
{
    // Taken first, so the final check shows that neither refused record left a string in the
    // table.
    const int before = Strings.UniqueCount();
    const auto load = [&](const QByteArray& AData) {
        QByteArray data = AData;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TuiReader reader(&buffer, 13);
        Strings.LoadItemFromStream(reader);
    };
    QByteArray hugeLength;
    {
        QBuffer out(&hugeLength);
        out.open(QIODevice::WriteOnly);
        TuiWriter writer(&out);
        writer.WriteInteger(0);
        // Claims 2147483647 characters with five behind it. The length must be checked against the
        // data that is there, not trusted as a size to allocate.
        writer.WriteInteger(0x7FFFFFFF);
        writer.WriteWideString(QStringLiteral("short"));
    }
    EXPECT_THROW(load(hugeLength), EuiStreamError);
    // A formatted record claiming a million runs with none behind it.
    QByteArray manyRuns = Save(TgmSpreadSheetFormattedSharedString(QStringLiteral("x")));
    // The record of a string without runs ends with its run count, a four-byte integer. Cutting it
    // off lets a false count take its place.
    manyRuns.chop(4);
    {
        QBuffer out(&manyRuns);
        // Append keeps the bytes already there; WriteOnly would empty the array first.
        out.open(QIODevice::Append);
        TuiWriter writer(&out);
        writer.WriteInteger(1000000);
        writer.WriteInteger(1);
    }
    EXPECT_THROW(load(manyRuns), EuiStreamError);
    EXPECT_EQ(Strings.UniqueCount(), before);
    // The font table must not have grown either: a refused record leaves no font behind.
    EXPECT_EQ(gmTestBucketItemCount(*Styles.Fonts()), 1);
}

TEST_F(SharedStringTest, FontChangeOfTheCellKeepsBoldRunsBold)
{
    TgmSpreadSheetFontHandle* cellFont = Styles.Fonts()->DefaultFont();
    TgmSpreadSheetFontHandle* bold = Font({fsBold});
    TgmSpreadSheetFontHandle* arialUnderline = Font({fsUnderline}, 11, "Arial");
    // "bold " takes positions 1 to 5, so the Arial run starts at 6.
    TgmSpreadSheetSharedString* interned = Strings.Add(Rich(QStringLiteral("bold arial"), {{1, bold}, {6, arialUnderline}}));
    auto& rich = static_cast<TgmSpreadSheetFormattedSharedString&>(*interned);

    // The cell turns italic and 14 points.
    TgmSpreadSheetFontHandle* newCellFont = Font({fsItalic}, 14);
    // Applies to each run what changed between the old and the new cell font, here italic and the
    // size 14. What didn't change stays as the run has it: bold in the first, underline and Arial
    // in the second.
    std::unique_ptr<TgmSpreadSheetFormattedSharedString> changed =
        rich.ProcessFontChanges(*cellFont, *newCellFont, *Styles.Fonts());
    ASSERT_EQ(changed->Runs().Count(), 2);
    const TgmSpreadSheetFontHandle* first = changed->Runs().Items(0).FontHandle();
    const TgmSpreadSheetFontHandle* second = changed->Runs().Items(1).FontHandle();
    EXPECT_EQ(first->Style, (TuiFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(first->Size, 14);
    EXPECT_EQ(second->Style, (TuiFontStyles{fsUnderline, fsItalic}));
    EXPECT_EQ(second->Name, QStringLiteral("Arial")); // the cell's name did not change
    EXPECT_EQ(first->HashTable(), Styles.Fonts());

    // The interned string, which other cells may share, is untouched.
    EXPECT_EQ(rich.Runs().Items(0).FontHandle(), bold);
    // The changed string isn't interned by ProcessFontChanges; it joins the table when it is added
    // here.
    EXPECT_EQ(Strings.Add(std::move(changed))->HashTable(), &Strings);

    // Back from bold to regular removes bold from the runs.
    std::unique_ptr<TgmSpreadSheetFormattedSharedString> unbolded = rich.ProcessFontChanges(*bold, *cellFont, *Styles.Fonts());
    // Here the cell goes from bold to the default font, so the difference is the loss of bold. The
    // run had no other style, so none is left.
    EXPECT_TRUE(unbolded->Runs().Items(0).FontHandle()->Style.IsEmpty());
}

TEST_F(SharedStringTest, RunsAreLaidOutAgainstTheCellFont)
{
    auto cellFont = Styles.Fonts()->CreateFont();
    cellFont->Name = QStringLiteral("Arial");
    cellFont->Size = 12;
    cellFont->Color = clBlue;
    // Differs from the default font in name, size and colour, so a run that fell back to the
    // workbook's default instead of the cell's font would show up.
    TgmSpreadSheetFontHandle* cell = Styles.Fonts()->AddFont(std::move(cellFont));
    TgmSpreadSheetFontHandle* bold = Font({fsBold}, 20);

    TgmFormattedText plain;
    TgmSpreadSheetFormattedText::ToFormattedText(plain, *Strings.Add(QStringLiteral("no runs")), *cell);
    EXPECT_EQ(plain.Text(), QStringLiteral("no runs"));
    // A string without runs produces none in the result; its look comes from the default font of
    // the formatted text.
    EXPECT_TRUE(plain.Runs().empty());
    EXPECT_FALSE(plain.HasFormatting());

    // "ab" in the cell's font (a run without a font), "cd" bold 20, "ef" in
    // the cell's font again.
    auto rich = Rich(QStringLiteral("abcdef"), {{1, nullptr}, {3, bold}, {5, nullptr}});
    TgmFormattedText text;
    TgmSpreadSheetFormattedText::ToFormattedText(text, *rich, *cell);
    EXPECT_EQ(text.DefaultFont().Name, QStringLiteral("Arial"));
    const std::vector<TgmFormattedTextRun> pieces = text.Pieces();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].Properties.Name, QStringLiteral("Arial"));
    EXPECT_EQ(pieces[0].Properties.Color, clBlue);
    // Pieces count from 0 while shared-string runs count from 1, so the run starting at 3 becomes
    // a piece starting at 2.
    EXPECT_EQ(pieces[1].Start, 2);
    EXPECT_EQ(pieces[1].Properties.Size, 20);
    EXPECT_TRUE(pieces[1].Properties.Style.Contains(fsBold));
    EXPECT_EQ(pieces[2].Properties, pieces[0].Properties);
    EXPECT_TRUE(text.HasFormatting());

    // And back: every piece gets an interned font, the cell's parts too.
    std::unique_ptr<TgmSpreadSheetFormattedSharedString> back =
        TgmSpreadSheetFormattedText::FromFormattedText(text, *Styles.Fonts());
    ASSERT_EQ(back->Runs().Count(), 3);
    // The way back adds the 1 again: piece start 2 becomes run start 3.
    EXPECT_EQ(back->Runs().Items(1).StartIndex, 3);
    EXPECT_EQ(back->Runs().Items(1).FontHandle(), bold);
    EXPECT_EQ(back->Runs().Items(0).FontHandle()->Name, QStringLiteral("Arial"));

    // Runs of a damaged file out of order or beyond the text: a run ends
    // where the next begins, and what lies outside the text is dropped.
    auto damaged = Rich(QStringLiteral("abc"), {{2, bold}, {1, nullptr}, {40, bold}});
    TgmFormattedText safe;
    TgmSpreadSheetFormattedText::ToFormattedText(safe, *damaged, *cell);
    // The first run starts at 2 but the next starts at 1, so it has no length and is dropped. The
    // second reaches from 1 towards 40 and is cut to the three characters. The third starts beyond
    // the text.
    ASSERT_EQ(safe.Runs().size(), 1u);
    EXPECT_EQ(safe.Runs()[0].Start, 0);
    EXPECT_EQ(safe.Runs()[0].Length, 3);
    EXPECT_FALSE(safe.HasFormatting());

    // Starts at the ends of the integer range: no arithmetic overflows.
    auto extreme = Rich(QStringLiteral("abc"), {{INT_MIN, bold}, {2, nullptr}, {INT_MAX, bold}, {INT_MIN, bold}});
    TgmFormattedText clipped;
    TgmSpreadSheetFormattedText::ToFormattedText(clipped, *extreme, *cell);
    // The first run goes from the smallest integer up to position 2 and is cut to "a": start 0,
    // length 1. The second takes the remaining "bc". The starts at INT_MAX and the second INT_MIN
    // add nothing.
    ASSERT_EQ(clipped.Runs().size(), 2u);
    EXPECT_EQ(clipped.Runs()[0].Start, 0);
    EXPECT_EQ(clipped.Runs()[0].Length, 1);
    EXPECT_EQ(clipped.Runs()[1].Length, 2);
}

TEST_F(SharedStringTest, RtfWithOnlyTheCellFontHasNoRealFormatting)
{
    TuiFont cellFont;
    cellFont.Name = QStringLiteral("Calibri");
    cellFont.Size = 11;
    cellFont.Color = clDefault;
    const QString plainRtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}\\f0\\fs22 plain text\\par}");
    auto plain = TgmSpreadSheetFormattedText::FromRtf(plainRtf, cellFont, *Styles.Fonts());
    EXPECT_EQ(plain->Value(), QStringLiteral("plain text"));
    // The RTF names Calibri at \fs22, which is 11 points, just what the cell font has. Real
    // formatting means a difference from the cell, while IsFormattedEditValue below looks at what
    // the RTF states.
    EXPECT_FALSE(TgmSpreadSheetFormattedText::HasRealFormatting(*plain));
    EXPECT_TRUE(TgmSpreadSheetFormattedText::IsFormattedEditValue(plainRtf)); // it states a font
    EXPECT_FALSE(TgmSpreadSheetFormattedText::IsFormattedEditValue(QStringLiteral("{\\rtf1 just text}")));
    EXPECT_FALSE(TgmSpreadSheetFormattedText::IsFormattedEditValue(QStringLiteral("plain")));

    const QString boldRtf = QStringLiteral("{\\rtf1\\ansi plain {\\b bold}}");
    auto bold = TgmSpreadSheetFormattedText::FromRtf(boldRtf, cellFont, *Styles.Fonts());
    EXPECT_TRUE(TgmSpreadSheetFormattedText::HasRealFormatting(*bold));
    ASSERT_EQ(bold->Runs().Count(), 2);
    // "plain " takes positions 1 to 6, so the bold run starts at 7.
    EXPECT_EQ(bold->Runs().Items(1).StartIndex, 7);
    EXPECT_TRUE(bold->Runs().Items(1).FontHandle()->Style.Contains(fsBold));
    // This RTF names no font, so the first run takes the given cell font. Interning finds the
    // equal default font and returns that same handle.
    EXPECT_EQ(bold->Runs().Items(0).FontHandle(), Styles.Fonts()->DefaultFont());
}

TEST_F(SharedStringTest, RenderCacheKeepsTheNewest128AndItsReferences)
{
    TgmSpreadSheetFontHandle* font = Styles.Fonts()->DefaultFont();
    TgmSpreadSheetFormattedSharedStringCache cache;
    std::vector<TgmSpreadSheetSharedString*> strings;
    // The <= adds one string more than the cache can hold, which pushes out the oldest entry.
    for (int i = 0; i <= TgmSpreadSheetFormattedSharedStringCache::Capacity; ++i) {
        strings.push_back(Strings.Add(QStringLiteral("text %1").arg(i)));
        // The entry holds the sole reference to its string. Once an entry is pushed out its string
        // is gone, so strings[0] must not be used after this loop.
        cache.GetRender(strings.back(), font);
    }
    EXPECT_EQ(cache.Count(), TgmSpreadSheetFormattedSharedStringCache::Capacity);
    // The first string lost its only reference with its entry.
    EXPECT_EQ(Strings.UniqueCount(), TgmSpreadSheetFormattedSharedStringCache::Capacity);
    EXPECT_EQ(cache.TryGetRender(strings[1], font)->Text(), QStringLiteral("text 1"));

    TgmFormattedText* render = cache.GetRender(strings[5], font);
    EXPECT_EQ(cache.GetRender(strings[5], font), render);
    // Adding a render for a pair that already has one keeps the existing one, so pointers handed
    // out earlier stay usable.
    cache.AddRender(strings[5], font, std::make_unique<TgmFormattedText>());
    EXPECT_EQ(cache.TryGetRender(strings[5], font), render);

    cache.RemoveItems(strings[5]);
    // TryGetRender looks up without creating, so null shows that the entry is gone; GetRender
    // would have built it again.
    EXPECT_EQ(cache.TryGetRender(strings[5], font), nullptr);
    // Entries can be removed by font as well as by string. They were all made with this one font,
    // so the cache empties, and the strings lose their last references with it.
    cache.RemoveItems(font);
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(Strings.UniqueCount(), 0);
}

TEST_F(SharedStringTest, RichTextMeasuresAndAlignsInItsCell)
{
    TgmSpreadSheetFontHandle* big = Font({fsBold}, 24);
    // "small " takes positions 1 to 6, so "BIG" fills 7 to 9 and the null font at 10 returns to
    // the cell's font.
    auto rich = Rich(QStringLiteral("small BIG small words that wrap"), {{7, big}, {10, nullptr}});
    TgmFormattedText text;
    TgmSpreadSheetFormattedText::ToFormattedText(text, *rich, *Styles.Fonts()->DefaultFont());
    TgmFormattedText plainText;
    TgmSpreadSheetFormattedText::ToFormattedText(plainText, TgmSpreadSheetSharedString(rich->Value()),
                                                 *Styles.Fonts()->DefaultFont());

    const QSize oneLine = TgmSpreadSheetFormattedText::MeasureFormattedText(text, 60, false);
    const QSize plainLine = TgmSpreadSheetFormattedText::MeasureFormattedText(plainText, 60, false);
    EXPECT_GT(oneLine.height(), plainLine.height()); // the 24-point run makes the line taller
    // Without wrapping the limit of 60 has no effect on the width; with wrapping, below, the width
    // stays within it and the height grows instead.
    EXPECT_GT(oneLine.width(), 60);
    const QSize wrapped = TgmSpreadSheetFormattedText::MeasureFormattedText(text, 60, true);
    EXPECT_GT(wrapped.height(), oneLine.height());
    EXPECT_LE(wrapped.width(), 60);

    const QRect cell(10, 20, 300, 100);
    const QRect bottom = TgmSpreadSheetFormattedText::CalculateTextBounds(text, cell, ssavBottom, false);
    EXPECT_EQ(bottom.left(), 10);
    // The cell spans 20 to 120. Top plus height is used because QRect::bottom() gives the last row
    // inside the rectangle, which is one less.
    EXPECT_EQ(bottom.top() + bottom.height(), 120);
    const QRect centre = TgmSpreadSheetFormattedText::CalculateTextBounds(text, cell, ssavCenter, false);
    // Half of the height left over goes above the text. The test uses the same integer division,
    // so an odd remainder rounds alike.
    EXPECT_EQ(centre.top(), 20 + (100 - oneLine.height()) / 2);
    EXPECT_EQ(TgmSpreadSheetFormattedText::CalculateTextBounds(text, cell, ssavTop, false).top(), 20);
}

} // namespace
