// Smoke tests of the workbook's stored-record readers and the reference
// parser against damaged input: cells, pasted cell data, styles, shared
// strings, protection records and reference texts. Each runs a few thousand
// seeded mutations of valid records; a reader may succeed or raise an
// exception of the family, nothing else.
#include "platform/Currency.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/CellTestFixture.h"

#include "platform/Stream.h"
#include "spreadsheet/model/styles/CellDisplayStyle.h"
#include "spreadsheet/model/CellTextService.h"
#include "spreadsheet/model/FormattedSharedStrings.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/SharedStrings.h"
#include "support/Mutator.h"

#include <QBuffer>

namespace {

// Hunt opens its readers with the history stream version, so the seeds come from the history's own
// snapshot writer. AWrite is called while the snapshot is made, so it can safely capture locals by
// reference.
QByteArray Written(const std::function<void(TuiWriter&)>& AWrite)
{
    return gmSpreadSheetHistoryWriteSnapshot(AWrite);
}

// Runs the reader over a mutation of a random seed, many times.
void Hunt(const std::vector<QByteArray>& ASeeds, int AIterations, const std::function<void(TuiReader&)>& ARead)
{
    // The explicit lengths matter: built from the bare literal, a QByteArray would stop at the
    // first zero byte, leaving the second token empty and the third one byte long.
    const std::vector<QByteArray> tokens = {QByteArray("\xff\xff\xff\x7f", 4), QByteArray("\x00\x00\x00\x80", 4),
                                            QByteArray("\x10\x00\x00\x00", 4), QByteArray(1, '\x01')};
    TFuzzMutator mutator;
    for (int i = gmFuzzIterations(AIterations); i > 0; --i) {
        // The pick is used as an index, so ASeeds must not be empty.
        const QByteArray input = mutator.Mutate(ASeeds[size_t(mutator.Below(int(ASeeds.size())))], tokens);
        gmFuzzExpectCleanOutcome(input, [&ARead](const QByteArray& AInput) {
            // QBuffer needs an array it may modify, and the input is const. The copy is declared
            // before the buffer so that it outlives it.
            QByteArray copy = AInput;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            TuiReader reader(&buffer, gmSpreadSheetHistoryStreamVersion);
            // Records follow one another until the data ends.
            for (qint64 before = -1; !reader.AtEnd() && reader.Position() != before;) {
                // The position is noted before the read, so a record that consumes nothing ends
                // the loop instead of repeating forever. If a read goes from 0 to 12 and the next
                // one stays at 12, the loop stops there. Starting at -1 lets the first read
                // through.
                before = reader.Position();
                ARead(reader);
            }
        });
    }
}

using ReaderFuzz = TWorkbookTest;

TEST_F(ReaderFuzz, CellRecords)
{
    std::vector<QByteArray> seeds;
    TgmSpreadSheetCell* source = Cell(0, 0);
    const std::function<void(TgmSpreadSheetCell&)> setters[] = {
        [](TgmSpreadSheetCell& c) { c.SetAsBoolean(true); },
        [](TgmSpreadSheetCell& c) { c.SetAsError(ecNUM); },
        [](TgmSpreadSheetCell& c) { c.SetAsCurrency(TCurrency::FromRaw(-98765)); },
        [](TgmSpreadSheetCell& c) { c.SetAsFloat(-1.0 / 3); },
        [](TgmSpreadSheetCell& c) { c.SetAsDateTime(20); },
        [](TgmSpreadSheetCell& c) { c.SetAsString(QStringLiteral("Привет")); },
    };
    // The same source cell takes each value in turn, so its record has to be written before the
    // next setter replaces the value.
    for (const auto& set : setters) {
        set(*source);
        seeds.push_back(Written([&](TuiWriter& w) { source->SaveToStream(w); }));
    }
    // One target serves every input, so a record is loaded over whatever the previous one left in
    // the cell, including a load cut short by an exception.
    TgmSpreadSheetCell* target = Cell(5, 5);
    Hunt(seeds, 3000, [target](TuiReader& AReader) {
        target->LoadFromStream(AReader, nullptr);
        // Loading alone may accept a value that only fails when used, so both conversions run on
        // what was read.
        target->GetAsVariant();
        target->GetAsString();
    });
}

// Reads pasted cell data the way a clipboard format reads it: an area, then
// a flag and a record per cell (at most 4 x 4 of them).
class TFuzzCellDataFormat : public IgmSpreadSheetCellDataStreamFormat
{
public:
    // Only pasting is exercised; the seed is written by hand in the test, in the layout
    // PasteCellData reads.
    void SaveCellData(TgmSpreadSheetTableView&, const TRect&, QIODevice&) override {}
    void PasteCellData(TgmSpreadSheetTableView& AView, const QPoint& ADestination, quint32, QIODevice& AStream) override
    {
        TuiReader reader(&AStream, gmSpreadSheetHistoryStreamVersion);
        const TRect area = reader.ReadRect();
        // The difference is taken in 64 bits because a damaged area can hold limits whose distance
        // overflows an int. An inverted area gives a negative distance and reads no cells, and the
        // cap of 4 keeps a huge one short.
        for (qint64 row = 0; row <= qint64(area.Bottom) - area.Top && row < 4; ++row)
            for (qint64 column = 0; column <= qint64(area.Right) - area.Left && column < 4; ++column)
                if (reader.ReadBoolean())
                    AView.CreateCell(ADestination.y() + int(row), ADestination.x() + int(column))
                        ->LoadFromStream(reader, nullptr);
    }
};

TEST_F(ReaderFuzz, PastedCellData)
{
    TFuzzCellDataFormat format;
    Book.Services().SetCellDataStreamFormat(&format);
    TgmSpreadSheetCell* text = Cell(0, 0);
    text->SetAsString(QStringLiteral("text"));
    TgmSpreadSheetCell* number = Cell(1, 1);
    number->SetAsFloat(2.5);
    // The area 0..1 by 0..1 takes four flags, row by row: the text at offset (0, 0), a gap, the
    // number at row 1, column 0, and the false written after the loop for the last cell.
    const QByteArray seed = Written([&](TuiWriter& w) {
        w.WriteCardinal(gmSpreadSheetCellDataStreamSignature);
        w.WriteRect(TRect(0, 0, 1, 1));
        // The cast gives the braced list a single element type; a bare nullptr beside the pointers
        // would not compile.
        for (TgmSpreadSheetCell* cell : {text, static_cast<TgmSpreadSheetCell*>(nullptr), number}) {
            w.WriteBoolean(cell != nullptr);
            if (cell)
                cell->SaveToStream(w);
        }
        w.WriteBoolean(false);
    });
    TFuzzMutator mutator;
    for (int i = gmFuzzIterations(2000); i > 0; --i)
        gmFuzzExpectCleanOutcome(mutator.Mutate(seed), [this](const QByteArray& AInput) {
            QByteArray copy = AInput;
            QBuffer in(&copy);
            in.open(QIODevice::ReadOnly);
            Sheet->PasteCellDataFromStream(QPoint(3, 3), in);
        });
    // Pastes that ended in an exception count too: the reading state must be over after them as
    // well.
    EXPECT_FALSE(Sheet->IsReadingFromClipboard());
}

TEST_F(ReaderFuzz, StyleRecords)
{
    TgmSpreadSheetCellStyles& styles = *Book.CellStyles();
    auto font = styles.Fonts()->CreateFont();
    font->Name = QStringLiteral("Times New Roman");
    font->Script = fsSuperscript;
    font->Style = {fsItalic, fsStrikeOut};
    auto borders = styles.Borders()->CreateBorders();
    borders->BorderStyle = {sscbsThin, sscbsDouble, sscbsNone, sscbsMediumDashDot};
    // The font and the borders are moved into their collections here, so from now on they are
    // reached only through the style.
    auto handle = styles.CreateStyle(styles.Fonts()->AddFont(std::move(font)),
                                     styles.Formats()->AddFormat(QStringLiteral("0.0;[Red]-0.0"), -1), nullptr,
                                     styles.Borders()->AddBorders(std::move(borders)));
    handle->SetRotation(90);
    TgmSpreadSheetCellStyleHandle* interned = styles.AddStyle(std::move(handle));
    // This reference is held across both hunts and given back at the end of the test, whatever the
    // cells do with the styles they are given.
    interned->AddRef();
    TgmSpreadSheetCellDataBar bar;
    bar.Color1 = clRed;
    // Both kinds of record go to both readers below, so each reader also meets valid bytes of the
    // wrong kind.
    const std::vector<QByteArray> seeds = {Written([&](TuiWriter& w) { interned->SaveToStream(w); }),
                                           Written([&](TuiWriter& w) { bar.WriteData(w); })};
    TgmSpreadSheetCell* number = Cell(2, 2);
    // A negative number uses the second section of the format, the one with the colour; the text
    // below has a line break, so measuring meets more than one line.
    number->SetAsFloat(-1234.5);
    TgmSpreadSheetCell* text = Cell(3, 2);
    text->SetAsString(QStringLiteral("some text\nin two lines"));
    Hunt(seeds, 3000, [&](TuiReader& AReader) {
        TgmSpreadSheetCellStyleHandle* read = styles.CreateStyleFromStream(AReader);
        if (!read)
            return;
        // A cell shown and measured in the style, as the sheet does it.
        for (TgmSpreadSheetCell* cell : {number, text}) {
            // The cells keep this style until the next record replaces it, so every change also
            // lets go of an earlier damaged style.
            cell->SetStyleHandle(read);
            cell->DisplayText();
            int height = 0, width = 0;
            gmSpreadSheetTextService(*cell).MeasureSize(*cell, &height, &width);
        }
    });
    Hunt(seeds, 1000, [](TuiReader& AReader) {
        TgmSpreadSheetCellDataBar read;
        read.ReadData(AReader);
    });
    interned->Release();
}

TEST_F(ReaderFuzz, SharedStringRecords)
{
    TgmSpreadSheetCellStyles styles;
    // The string table uses the fonts of styles, so styles must be declared first and destroyed
    // last.
    TgmSpreadSheetSharedStringTable strings(styles.Fonts());
    auto font = styles.Fonts()->CreateFont();
    font->Name = QStringLiteral("Arial");
    TgmSpreadSheetFontHandle* arial = styles.Fonts()->AddFont(std::move(font));
    auto rich = std::make_unique<TgmSpreadSheetFormattedSharedString>(QStringLiteral("Привет, world"));
    // Counting from one, position 9 is the "w" of "world": Arial is set from the start, and the
    // second run carries no font handle.
    rich->Runs().Add(1, arial);
    rich->Runs().Add(9, nullptr);
    TgmSpreadSheetSharedString* richItem = strings.Add(std::move(rich));
    richItem->AddRef();
    TgmSpreadSheetSharedString* plainItem = strings.Add(QStringLiteral("plain"));
    plainItem->AddRef();
    const std::vector<QByteArray> seeds = {Written([&](TuiWriter& w) { richItem->SaveToStream(w); }),
                                           Written([&](TuiWriter& w) { plainItem->SaveToStream(w); })};
    TgmSpreadSheetFontHandle defaultFont;
    Hunt(seeds, 3000, [&](TuiReader& AReader) {
        TgmSpreadSheetSharedString* read = strings.LoadItemFromStream(AReader);
        if (!read)
            return;
        // Held while the text is built and measured, then released, so a record that nobody else
        // uses does not stay referenced. The two seed strings have references of their own.
        read->AddRef();
        // What showing and editing the cell does with the record.
        TgmFormattedText text;
        TgmSpreadSheetFormattedText::ToFormattedText(text, *read, defaultFont);
        text.Pieces();
        text.SaveToRtf();
        // The narrow width with word breaking makes the measuring wrap lines as well.
        text.Measure(120, TgmFormattedTextFlags{ftfWordBreak});
        read->Release();
    });
    richItem->Release();
    plainItem->Release();
}

TEST_F(ReaderFuzz, ProtectionRecords)
{
    const TgmSpreadSheetStandardProtectionInfo standard(QStringLiteral("Secret-1"));
    const TgmSpreadSheetStrongProtectionInfo strong(QStringLiteral("Secret-2"));
    const std::vector<QByteArray> seeds = {
        Written([&](TuiWriter& w) { gmWriteProtectionInfo(w, &standard); }),
        Written([&](TuiWriter& w) { gmWriteProtectionInfo(w, &strong); }),
        Written([](TuiWriter& w) {
            // The third seed is written by hand as a flag and a string, without
            // gmWriteProtectionInfo. Each of the two readers gets all three seeds.
            w.WriteBoolean(true);
            w.WriteWideString(QStringLiteral("old"));
        }),
    };
    const auto check = [](const std::unique_ptr<IgmSpreadSheetProtectionInfo>& AInfo) {
        // Checking a password costs what the record's spin count asks for:
        // only cheap records are checked here.
        auto* strongInfo = dynamic_cast<TgmSpreadSheetStrongProtectionInfo*>(AInfo.get());
        // No record means nothing to check. Any kind other than the strong one is always checked;
        // a strong one is checked at a spin count of 999 but not at 1000. The answer is ignored,
        // since a damaged record may match or not.
        if (AInfo && (!strongInfo || strongInfo->SpinCount() < 1000))
            AInfo->CheckPassword(QStringLiteral("Secret-2"));
    };
    Hunt(seeds, 2000, [&check](TuiReader& AReader) { check(gmReadProtectionInfo(AReader)); });
    Hunt(seeds, 1000, [&check](TuiReader& AReader) { check(gmReadPlainProtectionInfo(AReader)); });
}

TEST(ReferenceParserFuzz, DamagedReferenceTexts)
{
    // Both notations are mixed on purpose, as each text is parsed both ways. Some sit at the
    // limits: XFD1048576 is the last cell of the sheet, R2147483646C1 is one below the largest
    // int, and R[99999999999]C does not fit in 32 bits.
    const std::vector<QByteArray> seeds = {"$B$3",      "XFD1048576", "A1:C3",        "R[-1]C",  "R3C2:R[2]C[-2]",
                                           "C2",        "3:5",        "$A:$XFD",      "R2147483646C1",
                                           "B:B",       "ZZZ0",       "R[99999999999]C"};
    const std::vector<QByteArray> tokens = {"$", ":", "R", "C", "[", "]", "-", "9999999999", "A", "ZZZZZZZ"};
    TFuzzMutator mutator;
    for (int i = gmFuzzIterations(5000); i > 0; --i) {
        const QByteArray input = mutator.Mutate(seeds[size_t(mutator.Below(int(seeds.size())))], tokens);
        // Picks a one-based range inside the text. With 5 characters, a draw of 2 gives start 3,
        // and finish is then drawn from 3 to 5.
        const int start = 1 + mutator.Below(int(input.size()));
        const int finish = start + mutator.Below(int(input.size()) - start + 1);
        gmFuzzExpectCleanOutcome(input, [start, finish](const QByteArray& AInput) {
            // Latin-1 turns every byte into exactly one character, so positions drawn from the
            // byte count also fit the text.
            const QString text = QString::fromLatin1(AInput);
            TgmSpreadSheetReference row, column;
            TRect area;
            int r = 0, c = 0;
            for (bool r1c1 : {false, true}) {
                gmSpreadSheetTryParseReference(text, r1c1, row, column);
                gmSpreadSheetTryParseCellReference(text, r1c1, r, c);
                gmSpreadSheetTryParseAreaReference(text, r1c1, area);
                // An empty text has no position for start to point at, so the direct parser call
                // is left out.
                if (!text.isEmpty()) {
                    // Set anew for each notation, so nothing the first pass leaves in it reaches
                    // the second.
                    int pos = start;
                    TgmSpreadSheetReferenceParser::Parse(text.toUpper(), r1c1, pos, finish, row, column);
                }
            }
            gmSpreadSheetTryParseAnyAreaReference(text, area);
            // The argument order differs from the call in the loop: here c comes before r.
            gmSpreadSheetParseCellReference(text, c, r);
            gmSpreadSheetParseAreaReference(text);
        });
    }
}

} // namespace
