// Smoke tests of the platform readers against damaged input: RTF, the typed
// stream primitives, stored variants and the number and date texts. Each
// runs a few thousand seeded mutations of valid input; a reader may succeed
// or raise an exception of the family, nothing else.
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/FloatText.h"
#include "platform/FormattedText.h"
#include "platform/LocaleFormatSettings.h"
#include "platform/Rtf.h"
#include "platform/VariantStream.h"

#include "support/Mutator.h"

#include <QBuffer>
#include <QFile>

namespace {

// Uses EXPECT because ASSERT returns without a value and so does not compile in a function that
// returns one. A file that cannot be opened is recorded as a failure and the test goes on with
// whatever readAll gives.
QByteArray Fixture(const char* AName)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/") + QString::fromLatin1(AName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName;
    return file.readAll();
}

TEST(ReaderFuzz, RtfReader)
{
    TuiRtfDocument written;
    written.Text = QStringLiteral("Привет\nworld");
    TuiRtfCharacterFormat format;
    format.FontName = QStringLiteral("Arial");
    format.HalfPoints = 24;
    format.Color = clRed;
    format.Bold = true;
    // Covers the six letters of the first word only; the line break and "world" stay without a
    // stated format, so the written seed holds both kinds of text.
    written.Spans.push_back({0, 6, format});
    // Three kinds of valid input: a stored file, the output of the project's own writer, and a
    // handmade text that packs a code page, a font charset, both character escapes, a skipped
    // destination and a nested group into a few bytes.
    const std::vector<QByteArray> seeds = {
        Fixture("rtf/libreoffice-runs.rtf"),
        uiWriteRtf(written).toLatin1(),
        QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                   "\\f0\\cf1\\fs20 a\\'e0\\u1071?{\\*\\unknown x}{\\b b}\\par}"),
    };
    // Pieces that random byte changes would rarely form: lone braces and backslashes, numbers at
    // or beyond the range of int, a binary block that claims more data than there is, indexes
    // outside the tables, and an escape whose digits are not hexadecimal.
    const std::vector<QByteArray> tokens = {"{", "}", "\\", "\\'", "\\u", "\\uc5 ", "\\*", "\\fs-99999999999 ",
                                            "\\f2147483647 ", "\\bin999999 ", "\\ansicpg1258", "\\cf99 ", "\\'zz"};
    TFuzzMutator mutator;
    for (int i = gmFuzzIterations(1500); i > 0; --i) {
        const QByteArray input = mutator.Mutate(seeds[size_t(mutator.Below(int(seeds.size())))], tokens);
        gmFuzzExpectCleanOutcome(input, [](const QByteArray& AInput) {
            const TuiRtfDocument document = uiReadRtf(QString::fromLatin1(AInput));
            for (const TuiRtfSpan& span : document.Spans) {
                // Spans must stay inside the text, since their users cut the text by these
                // numbers. ASSERT leaves only the lambda, so the next mutation still runs.
                ASSERT_GE(span.Start, 0);
                ASSERT_LE(span.Start + span.Length, document.Text.size());
            }
            // What a rich-text cell does with it: runs, RTF back, layout.
            TgmFormattedText text;
            text.LoadFromRtf(QString::fromLatin1(AInput), nullptr);
            text.SaveToRtf();
            text.Measure(120, TgmFormattedTextFlags{ftfWordBreak});
        });
    }
}

// A pipe-like stream: no size, no seeking.
class TSequentialBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    // The data still comes from the buffer; only this answer changes, so code that asks it has to
    // do without the total size and without stepping back.
    bool isSequential() const override { return true; }
};

// Reads the stored record with every primitive in turn until the data ends.
void ReadPrimitives(const QByteArray& AInput, int AOrder, bool ASequential = false)
{
    // QBuffer wants a pointer to a byte array that may be changed, and the array must outlive it;
    // being declared first, the copy is destroyed last.
    QByteArray copy = AInput;
    std::unique_ptr<QBuffer> buffer =
        ASequential ? std::make_unique<TSequentialBuffer>(&copy) : std::make_unique<QBuffer>(&copy);
    buffer->open(QIODevice::ReadOnly);
    TuiReader reader(buffer.get());
    // Ends when the data is used up or when a primitive throws; the exception passes through to
    // the caller, which judges whether its type is acceptable.
    for (int step = 0; !reader.AtEnd(); ++step) {
        // AOrder turns the cycle of nine reads: 0 starts with a wide string, 8 with a variant. The
        // same bytes are thus read as different types, depending on where the cycle begins.
        switch ((step + AOrder) % 9) {
        case 0: reader.ReadWideString(); break;
        case 1: reader.ReadAnsiString(); break;
        case 2: reader.ReadFloat(); break;
        case 3: reader.ReadRect(); break;
        // The length comes from the data itself, so after damage it can be negative or far larger
        // than what is left. The skip distance in the next case is just as unreliable.
        case 4: reader.ReadBytes(reader.ReadInteger()); break;
        case 5: reader.Skip(reader.ReadSmallInt()); break;
        case 6: reader.ReadCurrency(); break;
        case 7: reader.ReadWord(); break;
        default: uiReadVariant(reader); break;
        }
    }
}

TEST(ReaderFuzz, StreamPrimitivesAndVariants)
{
    QByteArray seed;
    {
        QBuffer buffer(&seed);
        buffer.open(QIODevice::WriteOnly);
        TuiWriter writer(&buffer);
        // The writes follow the cases of ReadPrimitives in order, so with order 0 the undamaged
        // seed is read in step for nine rounds. The second variant then falls to the wide string
        // case, which makes even valid bytes a mismatch.
        writer.WriteWideString(QStringLiteral("wide"));
        writer.WriteAnsiString("ansi");
        writer.WriteFloat(1.5);
        writer.WriteRect(TRect(1, 2, 3, 4));
        writer.WriteInteger(3);
        writer.WriteBytes("abc");
        writer.WriteSmallInt(1);
        writer.WriteByte(0);
        writer.WriteCurrency(TCurrency::FromRaw(5));
        writer.WriteWord(7);
        uiWriteVariant(writer, TuiVariant(QStringLiteral("text")));
        uiWriteVariant(writer, TuiVariant(qint64(1) << 40));
    }
    QByteArray arraySeed;
    {
        QBuffer buffer(&arraySeed);
        buffer.open(QIODevice::WriteOnly);
        TuiWriter writer(&buffer);
        for (int depth = 0; depth < 3; ++depth) {
            writer.WriteByte(1);
            uiWriteVariant(writer, TuiVariant(2));
        }
        uiWriteVariant(writer, TuiVariant(1.25));
        uiWriteVariant(writer, TuiVariant(QStringLiteral("x")));
    }
    // The lengths are given explicitly because one of the tokens contains zero bytes; taken as a C
    // string it would end after its first byte.
    const std::vector<QByteArray> tokens = {QByteArray(1, '\1'), QByteArray("\x0c\xff\xff\xff\x7f", 5),
                                            QByteArray("\x12\x00\x00\x00\x40", 5), QByteArray("\x06\xff", 2)};
    TFuzzMutator mutator;
    for (int i = gmFuzzIterations(4000); i > 0; --i) {
        // Gives 0 to 8, one for each place at which the cycle can start.
        const int order = mutator.Below(9);
        const QByteArray input = mutator.Mutate(mutator.Chance(2) ? seed : arraySeed, tokens);
        // The same damaged bytes are read three times: in the drawn order, with a variant first,
        // and in the drawn order again from a stream that cannot seek. A reader that trusts the
        // stream's size would behave differently in the last.
        gmFuzzExpectCleanOutcome(input, [order](const QByteArray& AInput) { ReadPrimitives(AInput, order); });
        gmFuzzExpectCleanOutcome(input, [](const QByteArray& AInput) { ReadPrimitives(AInput, 8); });
        gmFuzzExpectCleanOutcome(input, [order](const QByteArray& AInput) { ReadPrimitives(AInput, order, true); });
    }
}

TEST(ReaderFuzz, NumberAndDateTexts)
{
    const TuiFormatSettings settings = TuiFormatSettings::Invariant();
    // Includes values at the edges: 1e-320 is below the smallest normal double, and the last
    // number has 21 digits, too many for a 64-bit integer.
    const std::vector<QByteArray> seeds = {"-12.5E+300", "1e-320", "  +.5", "0.000000000000000000000000001",
                                           "12/31/1999 23:59:59", "9999-12-31", "1:2:3.456", "179769313486231580793"};
    const std::vector<QByteArray> tokens = {"9999999999", "e", "E-", ".", ":", "/", "-", "  ", "AM", "PM"};
    TFuzzMutator mutator;
    for (int i = gmFuzzIterations(5000); i > 0; --i) {
        const QByteArray input = mutator.Mutate(seeds[size_t(mutator.Below(int(seeds.size())))], tokens);
        gmFuzzExpectCleanOutcome(input, [&settings](const QByteArray& AInput) {
            const QString text = QString::fromLatin1(AInput);
            double value = 0;
            // Whatever was accepted is also written back, so extreme values that survive reading
            // reach the formatting code as well.
            if (uiTryStrToFloat(text, value, settings)) {
                uiFloatToStr(value, settings);
                uiFormatFloat(QStringLiteral("#,##0.00E+00"), value, settings);
            }
            uiTryStrToDate(text, value, settings);
            uiTryStrToTime(text, value, settings);
            if (uiTryStrToDateTime(text, value, settings))
                uiDateTimeToStr(value, settings);
            // Here the damaged text is the pattern and the number is fixed, which tests the
            // pattern parser rather than the reader.
            uiFormatFloat(text, 1234.5, settings);
        });
    }
}

} // namespace
