// The byte roads of CSV reading and writing against the general road, on
// random fields and cells under dot-decimal and comma-decimal locales:
// the same cells (kind, value to the bit, number format, display text) from
// the same bytes, and the same bytes from the same sheet. Also a round trip
// of plain numbers and texts.

#include "spreadsheet/formats/text/CSVFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "platform/CodePages.h"
#include "platform/Currency.h"
#include "support/GlobalFormatSettingsGuard.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Runs CSV input through the reader, or a book through the writer, once with the byte roads on and
// once with them off, and compares the two results. TFieldMaker draws tables and cell values from
// a seed; Encoded turns a table into file bytes for ReadOnRoad, and FillRandomCell puts values
// into a book for WriteOnRoad. CellsOf flattens a loaded book into strings, so two loads compare
// with one equality. The road switch is shared by the whole program, so a TByteRoadsGuard must
// live across each load or save. The last two tests check the values themselves: a write followed
// by a read, and quoted decimals under a decimal comma.
struct TRoadsBook : TgmSpreadSheet
{
    // The engine goes in before any cell is filled or loaded, as the random cells include formulas
    // such as =1+7.
    TRoadsBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

// Sets the roads for one scope and puts them back on afterwards.
struct TByteRoadsGuard
{
    explicit TByteRoadsGuard(bool AEnabled) { gmSpreadSheetCSVSetByteRoads(AEnabled); }
    // Sets the switch to on, not to its former value, so guards must not be nested: the end of an
    // inner one would turn the roads on inside an outer scope that had them off.
    ~TByteRoadsGuard() { gmSpreadSheetCSVSetByteRoads(true); }
    // A copy would run the destructor a second time and turn the roads on while the first guard is
    // still in use.
    TByteRoadsGuard(const TByteRoadsGuard&) = delete;
    TByteRoadsGuard& operator=(const TByteRoadsGuard&) = delete;
};

// Hex of the raw bits, so values that == treats as equal still differ: 0.0 gives 0 and -0.0 gives
// 8000000000000000. Two NaNs with the same bits match, which == would deny.
QString BitsOf(double AValue)
{
    quint64 bits = 0;
    std::memcpy(&bits, &AValue, sizeof bits);
    return QString::number(bits, 16);
}

// Every cell of every sheet: reference, kind, value (numbers to the bit),
// number format and display text.
QStringList CellsOf(TgmSpreadSheet& ABook)
{
    QStringList cells;
    // The count goes first, so two books differ even when the extra sheet of one has no cells.
    cells += QString::number(ABook.SheetCount());
    for (int i = 0; i < ABook.SheetCount(); ++i) {
        auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(ABook.Sheets(i));
        // A sheet that is not a table has no cells to list; it still shows in the count above.
        if (!sheet)
            continue;
        sheet->ForEachCell([&](TgmSpreadSheetCell* ACell) {
            // Strings go in as text and all other kinds as the bits of their float value. The kind
            // stands before the value, so the text 5 and the number 5 give different entries.
            cells += ACell->GetReference() + u' ' + QString::number(int(ACell->DataType())) + u' ' +
                     (ACell->DataType() == cdtString ? ACell->GetAsString() : BitsOf(ACell->GetAsFloat())) + u' ' +
                     ACell->StyleHandle()->DataFormat()->FormatCode() + u' ' + ACell->DisplayText();
        });
    }
    return cells;
}

QStringList ReadOnRoad(const QByteArray& ABytes, bool AByteRoads)
{
    TByteRoadsGuard roads(AByteRoads);
    // Each call loads into a book of its own, so nothing from the first road's load can reach the
    // second's.
    TRoadsBook book;
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    book.LoadFromStream(buffer, TgmSpreadSheetCSVFormat::Class());
    return CellsOf(book);
}

// Fields of the kinds the typed-text recognition takes, texts close to them,
// and the tokenizer's hard cases.
class TFieldMaker
{
public:
    // The seed fixes the run of draws, so a round that failed fails again when the test is rerun.
    explicit TFieldMaker(quint32 ASeed) : FRandom(ASeed) {}

    // Gives 0 to ACount - 1; ACount must be above zero.
    int Below(int ACount) { return int(FRandom.bounded(ACount)); }
    // Below(100) gives 0 to 99, so 0 percent never holds and 100 percent always does.
    bool Chance(int APercent) { return Below(100) < APercent; }
    // N comes from the array itself. An entry listed more than once is drawn more often: three
    // empty signs out of five leave 60 percent of numbers unsigned. The result refers into the
    // array, which must outlive its use.
    template <typename T, qsizetype N>
    const T& Pick(const T (&AItems)[N])
    {
        return AItems[Below(int(N))];
    }

    // Both bounds are included: Digits(1, 3) counts 1 + Below(3), so 1 to 3 digits. With AMin at 0
    // the result may be empty, and leading zeros are possible.
    QString Digits(int AMin, int AMax)
    {
        QString s;
        const int count = AMin + Below(AMax - AMin + 1);
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + Below(10));
        return s;
    }

    // Builds sign, whole part, decimals and exponent, for example - and 12 and ,05 and e-3 to give
    // -12,05e-3. Each digit run may come out empty, so .5 and 5. and 1e also occur, and the rare
    // long runs hold more digits than a double can keep.
    QString Number()
    {
        static const char16_t* const signs[] = {u"", u"", u"", u"-", u"+"};
        static const char16_t* const decimals[] = {u".", u",", u"."};
        QString s = QString::fromUtf16(Pick(signs)) + Digits(Chance(10) ? 0 : 1, Chance(5) ? 25 : 8);
        if (Chance(50))
            s += QString::fromUtf16(Pick(decimals)) + Digits(0, Chance(5) ? 20 : 4);
        if (Chance(15)) {
            static const char16_t* const marks[] = {u"e", u"E", u"e+", u"E-", u"e-"};
            s += QString::fromUtf16(Pick(marks)) + Digits(Chance(10) ? 0 : 1, Chance(10) ? 4 : 2);
        }
        return s;
    }

    // Joins a lead of one to three digits with one to three groups. A group mostly has three
    // digits but may have two or four, so well-formed 1,234,567 comes beside broken 1,23,4567.
    QString Grouped()
    {
        static const char16_t* const separators[] = {u" ", u"\u00A0", u",", u"."};
        const QString separator = QString::fromUtf16(Pick(separators));
        QString s = Chance(20) ? QStringLiteral("-") : QString();
        s += Digits(1, 3);
        for (int i = Below(3) + 1; i > 0; --i)
            s += separator + Digits(Chance(85) ? 3 : 2, Chance(85) ? 3 : 4);
        // The decimal mark is drawn apart from the separator and may equal it, as in 1.234.56,
        // where the last group is really the decimals.
        if (Chance(30))
            s += (Chance(50) ? u',' : u'.') + Digits(1, 2);
        return s;
    }

    QString Currency()
    {
        static const char16_t* const signs[] = {u"$", u"р.", u"₽", u"€", u"RUB"};
        const QString sign = QString::fromUtf16(Pick(signs));
        // The number may bring its own sign, so the last form below can give --5$ and the
        // bracketed one ($-5).
        const QString number = Chance(50) ? Grouped() : Number();
        switch (Below(4)) {
        case 0: return sign + number;
        case 1: return number + u' ' + sign;
        case 2: return u'(' + sign + number + u')';
        default: return u'-' + number + sign;
        }
    }

    QString DateTime()
    {
        const QString d = QString::number(1 + Below(31));
        const QString m = QString::number(1 + Below(12));
        // Years are 0 to 99 without padding, so 7 stands as one digit, or 1890 to 2089. Day and
        // month are drawn apart, so dates that do not exist, such as 31.2.2001, come up too.
        const QString y = Chance(30) ? QString::number(Below(100)) : QString::number(1890 + Below(200));
        static const char16_t* const separators[] = {u".", u"/", u"-"};
        const QString sep = QString::fromUtf16(Pick(separators));
        QString date;
        switch (Below(4)) {
        case 0: date = d + sep + m + sep + y; break;
        case 1: date = m + sep + d + sep + y; break;
        case 2: date = y + sep + m + sep + d; break;
        default: date = d + sep + m; break;
        }
        // Each bound runs one past the clock: hours reach 24, and minutes and seconds reach 60, so
        // times just out of range are tried as well.
        QString time = QString::number(Below(25)) + u':' + QString::number(Below(61));
        if (Chance(50))
            time += u':' + QString::number(Below(61));
        // The fraction does not depend on seconds being there, so 12:30.5 is possible beside
        // 12:30:15.5.
        if (Chance(20))
            time += (Chance(50) ? u',' : u'.') + Digits(1, 4);
        if (Chance(20))
            time += Chance(50) ? QStringLiteral(" PM") : QStringLiteral("am");
        switch (Below(3)) {
        case 0: return date;
        case 1: return time;
        default: return date + u' ' + time;
        }
    }

    QString Text()
    {
        // Near misses for the recognition: numbers too large or too small for a double, marks and
        // wide blanks before a digit, and a FALSE spelt with a long s, which matches S only under
        // Unicode case rules. The literal "\x01" u"5" is split because a hex escape takes all the
        // hex digits that follow, and would swallow the 5.
        static const char16_t* const texts[] = {
            u"item 5", u"5 items", u"e5", u".5", u",5", u"-", u"+", u"1e", u"1e400", u"-1e400", u"1e-400",
            u"Infinity", u"nan", u"0x10", u"TRUE", u"true", u"False", u"ИСТИНА", u"ложь", u"FALſE", u"abc",
            u"жук", u"ёж 12", u"😀", u"\uFEFF1", u"\uFEFF", u"\uFEFF\uFEFF2", u"\u00A05%", u"\u2003 7%", u"\u00A0$5", u"x$5", u"$ 5", u"€5", u"5€", u"1%", u"12,5 %", u"%", u"50%%", u"1 000", u"=1",
            u"a=b", u"1\u2003", u"\u20035", u"\u00A05", u"\u00A0", u"\x01" u"5", u"5\x01", u"(5)", u"5-", u"1-2",
            u"1/2", u"12:", u":30", u"3 PM", u"13 AM", u"1.2.3", u"р.", u"$", u"00012", u"-0", u"0.0000000001",
            u"1e11", u"99999999999", u"100000000001", u"123456789012345678", u"0,1", u"1;2", u"\t", u"a b"};
        return QString::fromUtf16(Pick(texts));
    }

    QString Plain()
    {
        QString s;
        // Five of the eight draws give a built shape, the other three fall to the fixed texts.
        switch (Below(8)) {
        case 0: s = Number(); break;
        case 1: s = Grouped(); break;
        case 2: s = Currency(); break;
        case 3: s = DateTime(); break;
        case 4: s = Number() + (Chance(50) ? QStringLiteral("%") : QStringLiteral(" %")); break;
        default: s = Text(); break;
        }
        // Blanks and tabs at either end show whether both roads trim, or keep, the same
        // characters.
        if (Chance(10))
            s = (Chance(50) ? QStringLiteral(" ") : QStringLiteral("\t")) + s;
        if (Chance(10))
            s += Chance(50) ? QStringLiteral(" ") : QStringLiteral("\t");
        return s;
    }

    // A field as it stands in the file. Files repeat their values, quoted
    // or not.
    QString Field()
    {
        // The empty test must come first, since Below needs a count above zero. The copy made for
        // the quoted form is there because replace changes the string it is called on.
        if (!FEarlier.isEmpty() && Chance(30)) {
            const QString earlier = FEarlier[Below(int(FEarlier.size()))];
            return Chance(50) ? earlier : u'"' + QString(earlier).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        }
        switch (Below(12)) {
        case 0: return QString();
        case 1: {
            // The break or separator sits inside the quotes, so it must not end the field. The
            // pair of quotes is doubled below and stands as four in the file.
            static const char16_t* const inside[] = {u",", u"\n", u"\r\n", u"\"\"", u"\r"};
            QString inner = Plain();
            if (Chance(40))
                inner += QString::fromUtf16(Pick(inside)) + Plain();
            return u'"' + inner.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        }
        // A quote in the middle of an unquoted field, such as 5"abc.
        case 2: return Plain() + u'"' + Plain();
        // An empty quoted part with text straight after it, such as ""abc.
        case 3: return QStringLiteral("\"\"") + Plain();
        // Eight of the twelve draws land here. The text goes out unquoted, so one like 0,1 splits
        // into two fields in a table. These are the values that later draws repeat.
        default: FEarlier += Plain(); return FEarlier.back();
        }
    }

    QString Table()
    {
        // Repeats are drawn from within one table; without this, values of earlier tables would
        // come back here.
        FEarlier.clear();
        QString text;
        const int rows = 1 + Below(12);
        for (int row = 0; row < rows; ++row) {
            // The break is drawn anew for each row, so one file can mix all three kinds; \r\n is
            // listed twice and makes up half.
            static const char16_t* const breaks[] = {u"\n", u"\r\n", u"\r", u"\r\n"};
            if (row > 0)
                text += QString::fromUtf16(Pick(breaks));
            const int fields = 1 + Below(8);
            for (int i = 0; i < fields; ++i) {
                // With blanks around the comma, a quote that follows is no longer the first
                // character of its field.
                if (i > 0)
                    text += Chance(10) ? QStringLiteral(" , ") : QStringLiteral(",");
                text += Field();
            }
        }
        if (Chance(30))
            text += u'\n';
        return text;
    }

private:
    QRandomGenerator FRandom;
    QStringList FEarlier;
};

// The same text in the encodings and marks a file may come in.
QByteArray Encoded(const QString& AText, int AForm)
{
    const QByteArray bom("\xEF\xBB\xBF");
    switch (AForm) {
    case 0: return AText.toUtf8();
    case 1: return bom + AText.toUtf8();
    case 2: return bom + bom + bom + AText.toUtf8();
    case 3: {
        // Leaves pure seven-bit bytes: each UTF-16 unit from 0x80 up becomes x, so an emoji turns
        // into two.
        QString ascii = AText;
        for (QChar& c : ascii)
            if (c.unicode() >= 0x80)
                c = u'x';
        return ascii.toLatin1();
    }
    case 4: return uiUnicodeToCodePage(1251, AText);
    // 0xC3 opens a two-byte UTF-8 sequence and nothing follows it, so the file ends in the middle
    // of a character.
    case 5: return bom + AText.toUtf8() + "\xC3";
    default: {
        QByteArray utf16("\xFF\xFE");
        for (const QChar c : AText) {
            // Low byte first, to agree with the FF FE mark: A is written as 41 00. Surrogate pairs
            // pass through as two units.
            utf16 += char(c.unicode() & 0xFF);
            utf16 += char(c.unicode() >> 8);
        }
        return utf16;
    }
    }
}

// AIndex must be 0 to 2; index 1 is the one with the decimal comma. The array is static, so the
// reference stays valid.
const QLocale& RoadsLocale(int AIndex)
{
    static const QLocale locales[] = {QLocale::c(), QLocale(QLocale::Russian, QLocale::Russia),
                                      QLocale(QLocale::English, QLocale::UnitedStates)};
    return locales[AIndex];
}

TEST(TCSVByteRoads, ReadingGivesTheCellsOfTheGeneralRoadOnRandomFields)
{
    for (int locale = 0; locale < 3; ++locale) {
        TLocaleGuard guard(RoadsLocale(locale));
        TFieldMaker maker(1000 + locale);
        for (int round = 0; round < 400; ++round) {
            const QString text = maker.Table();
            // Walks the seven forms in turn, so 400 rounds give each form at least 57 tables.
            const QByteArray bytes = Encoded(text, round % 7);
            ASSERT_EQ(ReadOnRoad(bytes, true), ReadOnRoad(bytes, false))
                << RoadsLocale(locale).name().toStdString() << " form " << round % 7 << ": "
                << text.toStdString();
        }
    }
}

QByteArray WriteOnRoad(TgmSpreadSheet& ABook, const TgmSpreadSheetCSVFormatSettings& ASettings, bool AByteRoads)
{
    TByteRoadsGuard roads(AByteRoads);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TgmSpreadSheetCSVWriter writer(&ABook, &buffer);
    // The settings must be in place before WriteData runs.
    writer.Settings() = ASettings;
    writer.WriteData();
    return buffer.data();
}

void FillRandomCell(TFieldMaker& AMaker, TgmSpreadSheetCell* ACell)
{
    // Values at the edges of number output: both zeros, both sides of 1e11, and 0.1 + 0.2, which
    // needs 17 digits to be exact. 9007199254740993 is 2^53 + 1, which no double holds, so it is
    // stored as 9007199254740992.
    static const double specials[] = {0.0,
                                      -0.0,
                                      1e11,
                                      -1e11,
                                      1e11 + 1,
                                      99999999999.0,
                                      0.1 + 0.2,
                                      1e-11,
                                      123.25,
                                      -0.5,
                                      1e15,
                                      1e16 + 2,
                                      9007199254740993.0,
                                      std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::max(),
                                      1e-5,
                                      0.0001,
                                      12345678901.5};
    switch (AMaker.Below(12)) {
    case 0: ACell->SetAsFloat(AMaker.Pick(specials)); break;
    // Whole numbers from -1000000 to 999999, half of them times 100000, which stretches the range
    // down to -1e11.
    case 1: ACell->SetAsFloat(double(qint64(AMaker.Below(2000000)) - 1000000) * (AMaker.Chance(50) ? 1 : 100000)); break;
    case 2: {
        // Scales from 1e-15 to 1e14; the division by 7 gives most values a long run of digits.
        const double scale = std::pow(10.0, AMaker.Below(30) - 15);
        ACell->SetAsFloat((AMaker.Below(2000001) - 1000000) * scale / 7);
        break;
    }
    case 3: ACell->SetAsInteger(AMaker.Below(200001) - 100000); break;
    case 4: ACell->SetAsBoolean(AMaker.Chance(50)); break;
    case 5: ACell->SetAsDateTime(AMaker.Below(60000) + AMaker.Below(1000) / 1000.0); break;
    // Amounts from -1000.00 to 999.99 in steps of a hundredth.
    case 6: ACell->SetAsCurrency(TCurrency::FromDouble(AMaker.Below(200000) / 100.0 - 1000)); break;
    // Goes in as typed text, so that it becomes a formula; the two cases below store their text as
    // a string.
    case 7: ACell->SetText(QStringLiteral("=1+%1").arg(AMaker.Below(10))); break;
    case 8: ACell->SetAsString(AMaker.Field()); break;
    default: ACell->SetAsString(AMaker.Plain()); break;
    }
    // The empty format is listed three times to come up more often. Literals and sections, as in
    // "x"General, make the display text differ from the plain number.
    static const char16_t* const formats[] = {u"",          u"",        u"",         u"General",    u"0.00",
                                              u"@",         u"#,##0.00", u"0%",        u"dd.mm.yyyy", u"\"x\"General",
                                              u"General;-General", u"[Red]General", u"0.0E+00", u"General;;\"zero\""};
    if (AMaker.Chance(40))
        ACell->Style()->DataFormat()->SetFormatCode(QString::fromUtf16(AMaker.Pick(formats)));
    // A cell the sheet has shown keeps its display value.
    if (AMaker.Chance(10))
        ACell->DisplayText();
}

TEST(TCSVByteRoads, WritingGivesTheBytesOfTheGeneralRoadOnRandomCells)
{
    for (int locale = 0; locale < 3; ++locale) {
        TLocaleGuard guard(RoadsLocale(locale));
        TFieldMaker maker(2000 + locale);
        for (int round = 0; round < 300; ++round) {
            TRoadsBook book;
            book.AddSheet();
            TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
            if (maker.Chance(20))
                sheet->Options()->SetZeroValues(bFalse);
            const int rows = 1 + maker.Below(10);
            // About a fifth of the places get no cell, so the writer also meets gaps inside rows
            // and at their ends.
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < 6; ++column)
                    if (maker.Chance(80))
                        FillRandomCell(maker, sheet->CreateCell(row, column));
            TgmSpreadSheetCSVFormatSettings settings;
            static const TgmSpreadSheetTextEncoding encodings[] = {
                TgmSpreadSheetTextEncoding::Ansi(), TgmSpreadSheetTextEncoding::UTF8(),
                TgmSpreadSheetTextEncoding::UTF16LE()};
            settings.Encoding = maker.Pick(encodings);
            static const char16_t separators[] = {u',', u';', u'\t', u','};
            settings.ValueSeparator = maker.Pick(separators);
            // With the apostrophe as quote, a double quote in a text is an ordinary character.
            settings.Quote = maker.Chance(80) ? u'"' : u'\'';
            settings.Export.QuoteStringValues = maker.Chance(70);
            settings.Export.UseDisplayValues = maker.Chance(90);
            // Both roads write the same book with the same settings, so a difference in the bytes
            // can come only from the road.
            const QByteArray general = WriteOnRoad(book, settings, false);
            ASSERT_EQ(WriteOnRoad(book, settings, true), general)
                << RoadsLocale(locale).name().toStdString() << " round " << round;
        }
    }
}

// Plain numbers and texts written on the byte road read back as they were.
TEST(TCSVByteRoads, PlainNumbersAndTextsSurviveAWriteAndARead)
{
    for (int locale = 0; locale < 2; ++locale) {
        TLocaleGuard guard(RoadsLocale(locale));
        TFieldMaker maker(3000 + locale);
        TRoadsBook source;
        source.AddSheet();
        TgmSpreadSheetTableView* sheet = source.ActiveSheetAsTable();
        for (int row = 0; row < 200; ++row) {
            // Whole numbers from -1000000000 to 1000000000; the bound 2000000001 still fits an
            // int.
            sheet->CreateCell(row, 0)->SetAsFloat(double(maker.Below(2000000001)) - 1000000000);
            // At most ten significant digits: General shows them all. Where
            // the decimal comma is the separator too, the field is quoted
            // and still reads back as the number.
            const QString decimal = maker.Digits(1, 5) + u'.' + maker.Digits(1, 5);
            sheet->CreateCell(row, 1)->SetAsFloat((maker.Chance(50) ? -1 : 1) * decimal.toDouble());
            sheet->CreateCell(row, 2)->SetAsString(maker.Plain());
            sheet->CreateCell(row, 3)->SetAsString(maker.Field());
        }
        const QByteArray bytes = WriteOnRoad(source, gmSpreadSheetCSVGlobalSettings(), true);
        TRoadsBook target;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        target.LoadFromStream(buffer, TgmSpreadSheetCSVFormat::Class());
        for (int row = 0; row < 200; ++row)
            for (int column = 0; column < 4; ++column) {
                TgmSpreadSheetCell* expected = sheet->GetCell(row, column);
                TgmSpreadSheetCell* actual = target.ActiveSheetAsTable()->GetCell(row, column);
                // Neither a missing cell nor an empty text leaves anything in the file to load, so
                // the target must have no cell there.
                if (!expected || (expected->DataType() == cdtString && expected->GetAsString().isEmpty())) {
                    EXPECT_EQ(actual, nullptr);
                    continue;
                }
                ASSERT_NE(actual, nullptr) << row << ' ' << column;
                // A text that holds the separator is written quoted, as a
                // decimal is where the separator is the decimal comma: it
                // reads back as the number it looks like.
                if (locale == 1 && expected->DataType() == cdtString && actual->DataType() != cdtString &&
                    expected->GetAsString().contains(u','))
                    continue;
                EXPECT_EQ(actual->DataType(), expected->DataType()) << row << ' ' << column;
                // Numbers must come back exactly, with no tolerance.
                if (expected->DataType() == cdtString)
                    EXPECT_EQ(actual->GetAsString(), expected->GetAsString()) << row << ' ' << column;
                else
                    EXPECT_EQ(actual->GetAsFloat(), expected->GetAsFloat()) << row << ' ' << column;
            }
    }
}

// Where the decimal comma is also the separator, a number with decimals can
// only be written quoted: it opens as the number again, on either road, and
// a quoted text without a separator stays text.
TEST(TCSVByteRoads, DecimalsQuotedForTheirCommaOpenAsNumbers)
{
    TLocaleGuard guard(RoadsLocale(1));
    // The first two fields read as decimals. 007 has no comma, a,b is no number, and 1,5,7 has one
    // comma too many, so these three must stay text.
    const QByteArray file = QByteArrayLiteral("\"5,87\",\"-1234,5\",\"007\",\"a,b\",\"1,5,7\"\r\n");
    for (const bool byteRoads : {true, false}) {
        // Adds the flag to any failure message, as both passes run the same checks.
        SCOPED_TRACE(byteRoads);
        TByteRoadsGuard roads(byteRoads);
        TRoadsBook book;
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        book.LoadFromStream(buffer, TgmSpreadSheetCSVFormat::Class());
        TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
        EXPECT_EQ(sheet->GetCell(0, 0)->GetAsFloat(), 5.87);
        EXPECT_EQ(sheet->GetCell(0, 1)->GetAsFloat(), -1234.5);
        for (const int column : {2, 3, 4})
            EXPECT_EQ(sheet->GetCell(0, column)->DataType(), cdtString) << column;
        // Checks the text as well as the kind: the leading zeros would be lost if the field had
        // passed through a number.
        EXPECT_EQ(sheet->GetCell(0, 2)->GetAsString(), QStringLiteral("007"));
        EXPECT_EQ(sheet->GetCell(0, 3)->GetAsString(), QStringLiteral("a,b"));
    }
}

} // namespace
