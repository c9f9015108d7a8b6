#include "spreadsheet/formats/text/CSVFormat.h"

#include "platform/LocaleFormatSettings.h"
#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "platform/Variant.h"
#include "spreadsheet/formats/text/TextFormatMessages.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/base/ValueUtils.h"
#include "spreadsheet/model/numberformat/NumberFormat.h"
#include "spreadsheet/model/numberformat/NumberFormatDecimal.h"
#include "spreadsheet/model/numberformat/NumberFormatFacade.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <QIODevice>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace {

constexpr QChar LF = u'\n';
constexpr QChar CR = u'\r';
constexpr QChar Tab = u'\t';
constexpr QChar Space = u' ';

// Characters per progress task: the progress counts in an int, the text may
// not fit one.
constexpr qsizetype ProgressCharsPerTask = 1024;

// Bytes asked of the stream at a time.
constexpr qint64 ReadBlockSize = qint64(1) << 20;

bool IsBlank(QChar AChar)
{
    return AChar == Tab || AChar == Space;
}

std::atomic<bool> ByteRoads{true};

} // namespace

void gmSpreadSheetCSVSetByteRoads(bool AEnabled)
{
    ByteRoads.store(AEnabled, std::memory_order_relaxed);
}

bool gmSpreadSheetCSVByteRoads()
{
    return ByteRoads.load(std::memory_order_relaxed);
}

const TgmSpreadSheetCSVFormatSettings& gmSpreadSheetCSVGlobalSettings()
{
    static const TgmSpreadSheetCSVFormatSettings settings;
    return settings;
}

// --- tokenizer -----------------------------------------------------------------------------

TgmSpreadSheetCSVCustomParser::TgmSpreadSheetCSVCustomParser(const QChar* AChars, qsizetype ACount)
    : FChars(AChars), FCount(ACount), FSettings(gmSpreadSheetCSVGlobalSettings()), FValueCursor(AChars)
{
}

void TgmSpreadSheetCSVCustomParser::Parse()
{
    if (FCount <= 0)
        return;
    const QChar quote = FSettings.Quote;
    const QChar separator = FSettings.ValueSeparator;
    BeginRow();
    while (FCount > 0) {
        const QChar c = *FChars;
        if (c == quote)
            SkipQuotedSection();
        else if (c == separator) {
            EndValue();
            Step();
            SkipBlanksAfterSeparator();
            BeginValue();
        } else if (c == LF) {
            EndRow();
            Step();
            BeginRow();
        } else if (c == CR) {
            EndRow();
            Step();
            if (FCount > 0 && *FChars == LF)
                Step();
            BeginRow();
        } else
            Step();
    }
    EndRow();
}

void TgmSpreadSheetCSVCustomParser::SkipBlanksAfterSeparator()
{
    const QChar separator = FSettings.ValueSeparator;
    while (FCount > 0 && IsBlank(*FChars) && *FChars != separator)
        Step();
}

void TgmSpreadSheetCSVCustomParser::SkipQuotedSection()
{
    const QChar quote = FSettings.Quote;
    Step();
    // A doubled quote outside a quoted section is a quote of the value.
    if (FCount > 0 && *FChars == quote) {
        FValueContainsQuote = true;
        Step();
        return;
    }
    // Separators and line breaks belong to the section; one left open runs
    // to the end of the text.
    while (FCount > 0) {
        if (*FChars == quote) {
            if (FCount > 1 && FChars[1] == quote) {
                FValueContainsQuote = true;
                Step(2);
                continue;
            }
            Step();
            return;
        }
        Step();
    }
}

void TgmSpreadSheetCSVCustomParser::BeginValue()
{
    FValueCursor = FChars;
    FValueContainsQuote = false;
}

void TgmSpreadSheetCSVCustomParser::EndValue()
{
    const QChar quote = FSettings.Quote;
    const QChar separator = FSettings.ValueSeparator;
    const QChar* begin = FValueCursor;
    const QChar* end = FChars;
    // Blanks before a separator go, also after a closing quote; blanks at
    // the end of a line stay.
    if (FCount > 0 && *FChars == separator)
        while (end > begin && IsBlank(end[-1]) && end[-1] != separator)
            --end;
    if (end == begin) {
        ProcessValue(QString(), false);
        return;
    }
    const bool quoted = *begin == quote && end[-1] == quote;
    if (quoted) {
        ++begin;
        if (end > begin)
            --end;
    }
    QString value(begin, end - begin);
    if (FValueContainsQuote)
        value.replace(QString(2, quote), QString(quote));
    ProcessValue(value, quoted);
}

// --- sheet-filling tokenizer ---------------------------------------------------------------

TgmSpreadSheetCSVReaderCustomParser::TgmSpreadSheetCSVReaderCustomParser(TgmSpreadSheetTableView* AView,
                                                                         const QChar* AChars, qsizetype ACount)
    : TgmSpreadSheetCSVCustomParser(AChars, ACount), FView(AView)
{
}

TgmSpreadSheetCSVReaderCustomParser::~TgmSpreadSheetCSVReaderCustomParser() = default;

std::unique_ptr<TgmSpreadSheetFormatSettings> TgmSpreadSheetCSVReaderCustomParser::CreateFormatSettings()
{
    return std::make_unique<TgmSpreadSheetControlFormatSettings>(FView->SpreadSheet());
}

TgmSpreadSheetFormatSettings& TgmSpreadSheetCSVReaderCustomParser::FormatSettings()
{
    if (!FFormatSettings)
        FFormatSettings = CreateFormatSettings();
    return *FFormatSettings;
}

void TgmSpreadSheetCSVReaderCustomParser::RaiseTooLarge()
{
    throw EgmSpreadSheetError(sgmTextErrorBeyondSheet.Text());
}

void TgmSpreadSheetCSVReaderCustomParser::BeginRow()
{
    TgmSpreadSheetCSVCustomParser::BeginRow();
    ++FRowIndex;
    FColumnIndex = -1;
}

void TgmSpreadSheetCSVReaderCustomParser::EndRow()
{
    TgmSpreadSheetCSVCustomParser::EndRow();
    FRow = nullptr;
}

void TgmSpreadSheetCSVReaderCustomParser::ProcessValue(const QString& AValue, bool AIsQuoted)
{
    ++FColumnIndex;
    if (AValue.isEmpty())
        return;
    if (FRowIndex > gmSpreadSheetMaxRowIndex || FColumnIndex > gmSpreadSheetMaxColumnIndex)
        RaiseTooLarge();
    StoreValue(FRowIndex, FColumnIndex, AValue, AIsQuoted);
}

bool TgmSpreadSheetCSVReaderCustomParser::SeparatorIsDecimal()
{
    return FormatSettings().Data.DecimalSeparator == Settings().ValueSeparator;
}

bool TgmSpreadSheetCSVReaderCustomParser::TryTextToValue(const QString& AText, TuiVariant& AValue)
{
    return gmSpreadSheetTryTextToValue(AText, AValue, FormatSettings());
}

void TgmSpreadSheetCSVReaderCustomParser::StoreValue(int ARow, int AColumn, const QString& AValue, bool AIsQuoted)
{
    if (!FRow)
        FRow = FView->Rows()->RowCells(ARow);
    // While a document loads, cells made left to right take the loader's
    // road (no undo record, no report per cell); otherwise the ordinary one.
    AssignValue(FRow->AppendLoadedCell(AColumn, nullptr), AValue, AIsQuoted);
}

void TgmSpreadSheetCSVReaderCustomParser::AssignValue(TgmSpreadSheetCell* ACell, const QString& AValue,
                                                      bool AIsQuoted)
{
    bool asText = AIsQuoted && !(SeparatorIsDecimal() && AValue.contains(Settings().ValueSeparator));
    if (!asText && FKeepSourceNumberFormat) {
        const TgmSpreadSheetFormatHandle* format = ACell->StyleHandle()->DataFormat();
        asText = format && format->IsText();
    }
    TuiVariant value;
    if (!asText && TryTextToValue(AValue, value)) {
        if (value.VarType() == varDouble)
            ACell->SetLoadedFloat(value.DoubleValue());
        else
            ACell->SetAsVariant(value);
        return;
    }
    ACell->SetLoadedSharedString(FView->SpreadSheet()->StringTable()->Add(AValue));
}

// --- file tokenizer ------------------------------------------------------------------------

TgmSpreadSheetCSVReaderParser::TgmSpreadSheetCSVReaderParser(TgmSpreadSheetCustomFilerProgressHelper* AProgressHelper,
                                                             TgmSpreadSheetTableView* AView, const QChar* AChars,
                                                             qsizetype ACount)
    : TgmSpreadSheetCSVReaderCustomParser(AView, AChars, ACount), FProgressHelper(AProgressHelper)
{
    FProgressHelper->BeginStage(int((ACount + ProgressCharsPerTask - 1) / ProgressCharsPerTask));
}

TgmSpreadSheetCSVReaderParser::~TgmSpreadSheetCSVReaderParser()
{
    FProgressHelper->EndStage();
}

void TgmSpreadSheetCSVReaderParser::BeginRow()
{
    TgmSpreadSheetCSVReaderCustomParser::BeginRow();
    FCharsCount = CharsLeft();
}

void TgmSpreadSheetCSVReaderParser::EndRow()
{
    TgmSpreadSheetCSVReaderCustomParser::EndRow();
    FUnreported += FCharsCount - CharsLeft();
    if (FUnreported >= ProgressCharsPerTask) {
        FProgressHelper->NextTask(int(FUnreported / ProgressCharsPerTask));
        FUnreported %= ProgressCharsPerTask;
    }
}

// --- byte tokenizer ------------------------------------------------------------------------

namespace {

// A field read as a number by the bytes, or proved to be no value at all.
// cbfDateOrText: a field that can be nothing but a date, a time or a text.
enum TCSVByteField : quint8 { cbfNumber, cbfText, cbfDateOrText, cbfUnknown };

enum TCSVByteFloat : quint8 { cbfFloat, cbfNoFloat, cbfUnsure };

const char UTF8Mark[] = "\xEF\xBB\xBF";

// A field's bytes as the whole text's decoding gives them: a byte order
// mark inside the text is a character, where fromUtf8 would drop one at the
// start of what it is given.
QString DecodeField(const char* ABytes, qsizetype ACount)
{
    QString marks;
    while (ACount >= 3 && std::memcmp(ABytes, UTF8Mark, 3) == 0) {
        marks += QChar(0xFEFF);
        ABytes += 3;
        ACount -= 3;
    }
    return marks.isEmpty() ? QString::fromUtf8(ABytes, ACount) : marks + QString::fromUtf8(ABytes, ACount);
}

// The longest field read as a number here; longer ones take the general road.
constexpr qsizetype MaxByteNumberLength = 64;

bool IsByteDigit(char AChar)
{
    return AChar >= '0' && AChar <= '9';
}

// The run-time's strict text-to-float reading on bytes, step by step as it
// reads characters: blanks (all bytes up to a space) around, a sign, digits
// with the decimal separator, an optional exponent, and the same conversion.
// Unsure where the general road might answer otherwise for a reason that
// is not the form (a long text, an overflow).
TCSVByteFloat ReadByteFloat(const char* AText, qsizetype ACount, char ADecimal, double& AValue)
{
    qsizetype begin = 0;
    qsizetype end = ACount;
    while (begin < end && uchar(AText[begin]) <= uchar(' '))
        ++begin;
    while (end > begin && uchar(AText[end - 1]) <= uchar(' '))
        --end;
    // Without a sign, a digit or the separator first there are no mantissa
    // digits, however long the text.
    if (begin == end ||
        !(AText[begin] == '+' || AText[begin] == '-' || AText[begin] == ADecimal || IsByteDigit(AText[begin])))
        return cbfNoFloat;
    if (end - begin > MaxByteNumberLength)
        return cbfUnsure;
    char ascii[MaxByteNumberLength];
    int length = 0;
    qsizetype i = begin;
    if (i < end && (AText[i] == '+' || AText[i] == '-')) {
        if (AText[i] == '-')
            ascii[length++] = '-';
        ++i;
    }
    int mantissaDigits = 0;
    const auto takeDigits = [&](int& ACount) {
        while (i < end && IsByteDigit(AText[i])) {
            ascii[length++] = AText[i++];
            ++ACount;
        }
    };
    takeDigits(mantissaDigits);
    if (i < end && AText[i] == ADecimal) {
        ascii[length++] = '.';
        ++i;
        takeDigits(mantissaDigits);
    }
    if (mantissaDigits == 0)
        return cbfNoFloat;
    if (i < end && (AText[i] == 'e' || AText[i] == 'E')) {
        ascii[length++] = 'e';
        ++i;
        if (i < end && (AText[i] == '+' || AText[i] == '-'))
            ascii[length++] = AText[i++];
        int exponentDigits = 0;
        takeDigits(exponentDigits);
        if (exponentDigits == 0)
            return cbfNoFloat;
    }
    if (i != end)
        return cbfNoFloat;
    double result = 0;
    const auto [ptr, ec] = std::from_chars(ascii, ascii + length, result);
    if (ec != std::errc() || ptr != ascii + length || !std::isfinite(result))
        return cbfUnsure;
    AValue = result;
    return cbfFloat;
}

// The typed-text recognition's view of a field, on its UTF-8 bytes, for the
// two cases that make up most files: a plain number (the workbook's decimal
// separator, else the user's), and a field that cannot be any value because
// it starts with no digit, sign or separator and holds no currency sign.
// Everything else is left to the recognition itself.
class TCSVByteFieldReader
{
public:
    // False when the settings hold something the bytes cannot mirror.
    bool Setup(const TgmSpreadSheetFormatSettings& ASettings)
    {
        const QChar decimal1 = ASettings.Data.DecimalSeparator;
        const QChar decimal2 = uiGlobalFormatSettings().DecimalSeparator;
        if (decimal1.unicode() >= 0x80 || decimal2.unicode() >= 0x80)
            return false;
        FDecimal1 = char(decimal1.unicode());
        FDecimal2 = char(decimal2.unicode());
        FCurrency = ASettings.CurrencyFormat.toUtf8();
        const QChar thousands = ASettings.Data.ThousandSeparator;
        FThousands = QString(thousands).toUtf8();
        FThousandsSpace = thousands == QChar(0x00A0);
        // A currency sign made only of what a number is written with could
        // hide inside a number, which the recognition reads as currency first.
        FNumbers = FCurrency.isEmpty() || std::any_of(FCurrency.cbegin(), FCurrency.cend(), [this](char c) {
                       return !IsByteDigit(c) && c != '+' && c != '-' && c != 'e' && c != 'E' && c != FDecimal1 &&
                              c != FDecimal2;
                   });
        return true;
    }

    TCSVByteField Classify(const char* AText, qsizetype ACount, double& AValue) const
    {
        if (std::memchr(AText, '=', size_t(ACount)) || std::memchr(AText, '"', size_t(ACount)))
            return cbfText;
        bool noFloat = false;
        if (FNumbers) {
            const TCSVByteFloat first = ReadByteFloat(AText, ACount, FDecimal1, AValue);
            if (first == cbfUnsure)
                return cbfUnknown;
            const TCSVByteFloat second = first == cbfFloat ? cbfFloat : ReadByteFloat(AText, ACount, FDecimal2, AValue);
            if (second == cbfFloat) {
                const double whole = std::round(AValue);
                if (std::fabs(AValue - whole) < 1e-16)
                    AValue = whole;
                return cbfNumber;
            }
            noFloat = second == cbfNoFloat;
        }
        qsizetype i = 0;
        while (i < ACount && uchar(AText[i]) <= uchar(' '))
            ++i;
        if (i == ACount)
            return cbfUnknown;
        const char c = AText[i];
        // Lead bytes of the Unicode spaces that a trimmed text loses.
        const uchar u = uchar(c);
        const QByteArrayView text(AText, ACount);
        if (!FCurrency.isEmpty() && text.indexOf(FCurrency) >= 0)
            return cbfUnknown;
        // Led by a digit, no number: with no thousand separator the digits
        // are not grouped, and with no percent sign no percentage.
        if (IsByteDigit(c))
            return noFloat && text.indexOf('%') < 0 && text.indexOf(FThousands) < 0 &&
                           !(FThousandsSpace && text.indexOf(' ') >= 0)
                       ? cbfDateOrText
                       : cbfUnknown;
        if (c == '+' || c == '-' || c == FDecimal1 || c == FDecimal2 || u == 0xC2 || u == 0xE1 || u == 0xE2 ||
            u == 0xE3)
            return cbfUnknown;
        return cbfText;
    }

private:
    char FDecimal1 = '.';
    char FDecimal2 = '.';
    bool FNumbers = true;
    // A no-break space groups digits, and so does a plain one then.
    bool FThousandsSpace = false;
    QByteArray FCurrency;
    QByteArray FThousands;
};

// The file reader's tokenizer on UTF-8 (or plain ASCII) bytes: the same
// rows and values as the general tokenizer on the decoded text, with plain
// numbers and plain texts filed without asking the recognition.
class TCSVByteReaderParser : public TgmSpreadSheetCSVReaderCustomParser
{
public:
    TCSVByteReaderParser(TgmSpreadSheetCustomFilerProgressHelper* AProgressHelper, TgmSpreadSheetTableView* AView,
                         const TgmSpreadSheetCSVFormatSettings& ASettings, const TCSVByteFieldReader& AFields)
        : TgmSpreadSheetCSVReaderCustomParser(AView, nullptr, 0), FProgressHelper(AProgressHelper), FFields(AFields)
    {
        Settings() = ASettings;
        FQuote = char(ASettings.Quote.unicode());
        FSeparator = char(ASettings.ValueSeparator.unicode());
        FStrings = AView->SpreadSheet()->StringTable();
    }

    void ParseBytes(QByteArrayView ABytes)
    {
        FBegin = ABytes.data();
        FChars = FBegin;
        FEnd = FBegin + ABytes.size();
        if (FChars == FEnd)
            return;
        FProgressHelper->BeginStage(int((ABytes.size() + ProgressCharsPerTask - 1) / ProgressCharsPerTask));
        TuiScopeExit endStage([this] { FProgressHelper->EndStage(); });
        FTrue = sgmTrue.Text();
        FFalse = sgmFalse.Text();
        FSeparatorIsDecimal = SeparatorIsDecimal();
        BeginByteRow();
        while (FChars < FEnd) {
            const char c = *FChars;
            if (c == FQuote)
                SkipQuotedSection();
            else if (c == FSeparator) {
                EndByteValue();
                ++FChars;
                while (FChars < FEnd && (*FChars == '\t' || *FChars == ' ') && *FChars != FSeparator)
                    ++FChars;
                BeginByteValue();
            } else if (c == '\n') {
                EndByteRow();
                ++FChars;
                BeginByteRow();
            } else if (c == '\r') {
                EndByteRow();
                ++FChars;
                if (FChars < FEnd && *FChars == '\n')
                    ++FChars;
                BeginByteRow();
            } else {
                // Nothing but the quote, the separator and line breaks ends
                // a run of ordinary bytes.
                const char* p = FChars + 1;
                while (p < FEnd && *p != FSeparator && *p != '\n' && *p != '\r' && *p != FQuote)
                    ++p;
                FChars = p;
            }
        }
        EndByteRow();
    }

private:
    void BeginByteRow()
    {
        BeginByteValue();
        ++FRowIndex;
        FColumnIndex = -1;
        FRowStart = FChars;
    }

    void EndByteRow()
    {
        EndByteValue();
        FRow = nullptr;
        FUnreported += FChars - FRowStart;
        if (FUnreported >= ProgressCharsPerTask) {
            FProgressHelper->NextTask(int(FUnreported / ProgressCharsPerTask));
            FUnreported %= ProgressCharsPerTask;
        }
    }

    void BeginByteValue()
    {
        FValueCursor = FChars;
        FValueContainsQuote = false;
    }

    void SkipQuotedSection()
    {
        ++FChars;
        if (FChars < FEnd && *FChars == FQuote) {
            FValueContainsQuote = true;
            ++FChars;
            return;
        }
        while (FChars < FEnd) {
            const char* quote = static_cast<const char*>(std::memchr(FChars, FQuote, size_t(FEnd - FChars)));
            if (!quote) {
                FChars = FEnd;
                return;
            }
            FChars = quote;
            if (FEnd - FChars > 1 && FChars[1] == FQuote) {
                FValueContainsQuote = true;
                FChars += 2;
                continue;
            }
            ++FChars;
            return;
        }
    }

    void EndByteValue()
    {
        const char* begin = FValueCursor;
        const char* end = FChars;
        if (FChars < FEnd && *FChars == FSeparator)
            while (end > begin && (end[-1] == '\t' || end[-1] == ' ') && end[-1] != FSeparator)
                --end;
        ++FColumnIndex;
        if (end == begin)
            return;
        bool quoted = *begin == FQuote && end[-1] == FQuote;
        if (quoted) {
            ++begin;
            if (end > begin)
                --end;
        }
        if (end == begin)
            return;
        if (quoted && FSeparatorIsDecimal && std::memchr(begin, FSeparator, size_t(end - begin)))
            quoted = false; // as the general road does
        if (FValueContainsQuote) {
            FUnquoted.clear();
            for (const char* p = begin; p < end; ++p) {
                FUnquoted += *p;
                if (*p == FQuote && p + 1 < end && p[1] == FQuote)
                    ++p;
            }
            begin = FUnquoted.constData();
            end = begin + FUnquoted.size();
        }
        if (FRowIndex > gmSpreadSheetMaxRowIndex || FColumnIndex > gmSpreadSheetMaxColumnIndex)
            RaiseTooLarge();
        if (!FRow)
            FRow = View()->Rows()->RowCells(FRowIndex);
        TgmSpreadSheetCell* cell = FRow->AppendLoadedCell(FColumnIndex, nullptr);
        const qsizetype count = end - begin;
        double number = 0;
        const TCSVByteField kind = quoted ? cbfText : FFields.Classify(begin, count, number);
        if (kind == cbfNumber) {
            cell->SetLoadedFloat(number);
            return;
        }
        if (kind == cbfUnknown) {
            AssignValue(cell, DecodeField(begin, count), quoted);
            return;
        }
        const QByteArrayView bytes(begin, count);
        TTextSlot& slot = FTexts[qHash(bytes) & (TextSlotCount - 1)];
        if (slot.String && QByteArrayView(slot.Bytes) == bytes && (quoted || slot.ValueFree)) {
            cell->SetLoadedSharedString(slot.String);
            return;
        }
        const QString text = DecodeField(begin, count);
        const bool boolean = gmSpreadSheetSameText(text, FTrue) || gmSpreadSheetSameText(text, FFalse);
        double value = 0;
        if (!quoted && (boolean || (kind == cbfDateOrText &&
                                    gmSpreadSheetTryStrToDateTime(text, value, FormatSettings().Data)))) {
            AssignValue(cell, text, quoted);
            return;
        }
        TgmSpreadSheetSharedString* string = FStrings->Add(text);
        cell->SetLoadedSharedString(string);
        slot.Bytes = bytes.toByteArray();
        slot.String = string;
        // Unquoted here, the field has been proved no value; quoted, only
        // its look can tell.
        slot.ValueFree = !boolean && (!quoted || FFields.Classify(begin, count, value) == cbfText);
    }

    // Texts met before, by their bytes: files repeat their texts, and one
    // found here is neither decoded nor looked up by its characters again.
    // The cells hold a reference to each, so they stay while the file loads.
    struct TTextSlot
    {
        QByteArray Bytes;
        TgmSpreadSheetSharedString* String = nullptr;
        // Unquoted, the same bytes would be a text too.
        bool ValueFree = false;
    };
    static constexpr size_t TextSlotCount = 16384;
    std::vector<TTextSlot> FTexts = std::vector<TTextSlot>(TextSlotCount);

    TgmSpreadSheetCustomFilerProgressHelper* FProgressHelper;
    TgmSpreadSheetSharedStringTable* FStrings;
    TCSVByteFieldReader FFields;
    TgmSpreadSheetTableRowCells* FRow = nullptr;
    const char* FBegin = nullptr;
    const char* FChars = nullptr;
    const char* FEnd = nullptr;
    const char* FRowStart = nullptr;
    const char* FValueCursor = nullptr;
    qsizetype FUnreported = 0;
    QByteArray FUnquoted;
    QString FTrue;
    QString FFalse;
    char FQuote = '"';
    char FSeparator = ',';
    bool FSeparatorIsDecimal = false;
    bool FValueContainsQuote = false;
};

// The length of the ASCII run ABytes starts with, eight bytes at a time.
qsizetype ASCIIPrefix(QByteArrayView ABytes)
{
    const char* data = ABytes.data();
    const qsizetype size = ABytes.size();
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word = 0;
        std::memcpy(&word, data + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (i < size && uchar(data[i]) < 0x80)
        ++i;
    return i;
}

bool IsASCII(QByteArrayView ABytes)
{
    return ASCIIPrefix(ABytes) == ABytes.size();
}

// Whether the bytes are well-formed UTF-8, plain ASCII included.
bool IsUTF8(QByteArrayView ABytes)
{
    const qsizetype ascii = ASCIIPrefix(ABytes);
    return ascii == ABytes.size() || TgmSpreadSheetTextEncoding::IsMultiByteUTF8(ABytes.sliced(ascii));
}

} // namespace

// --- reader --------------------------------------------------------------------------------

TgmSpreadSheetCSVReader::TgmSpreadSheetCSVReader(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream)
    : TgmSpreadSheetCustomReader(ASpreadSheet, AStream), FSettings(gmSpreadSheetCSVGlobalSettings())
{
}

TgmSpreadSheetCSVReader::~TgmSpreadSheetCSVReader() = default;

std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> TgmSpreadSheetCSVReader::CreateProgressHelper()
{
    return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 1);
}

std::unique_ptr<TgmSpreadSheetCSVReaderParser> TgmSpreadSheetCSVReader::CreateParser(const QString& AText)
{
    TgmSpreadSheetTableView* view = AddTableView(QString());
    auto parser = std::make_unique<TgmSpreadSheetCSVReaderParser>(ProgressHelper(), view, AText.constData(),
                                                                  AText.size());
    parser->Settings() = FSettings;
    return parser;
}

void TgmSpreadSheetCSVReader::ReadData()
{
    QIODevice* stream = Stream();
    const auto raiseTooLarge = [] {
        throw EgmSpreadSheetError(uiFormat(sgmTextErrorFileTooLarge, {QString::number(gmSpreadSheetCSVMaxFileSize)}));
    };
    // A stream that knows its size is refused before a byte is read; the
    // others are read in blocks, so that memory grows with the file and not
    // with the limit.
    if (!stream->isSequential() && stream->size() - stream->pos() > gmSpreadSheetCSVMaxFileSize)
        raiseTooLarge();
    QByteArray bytes;
    for (;;) {
        const QByteArray block = stream->read(ReadBlockSize);
        if (block.isEmpty())
            break;
        if (bytes.size() + block.size() > gmSpreadSheetCSVMaxFileSize)
            raiseTooLarge();
        bytes += block;
    }
    if (bytes.isEmpty())
        return;
    TgmSpreadSheetTextEncoding encoding = FSettings.Encoding;
    const int preamble = TgmSpreadSheetTextEncoding::DetectPreamble(bytes, encoding);
    const QByteArrayView body = QByteArrayView(bytes).sliced(preamble);
    // Other programs write UTF-8 without a mark; such bytes are almost
    // never meant as a code page.
    if (preamble == 0 && encoding.Kind() == tekCodePage && TgmSpreadSheetTextEncoding::IsMultiByteUTF8(body))
        encoding = TgmSpreadSheetTextEncoding::UTF8();
    if (ReadBytes(body, encoding))
        return;
    const QString text = encoding.Decode(body);
    bytes = QByteArray();
    CreateParser(text)->Parse();
}

bool TgmSpreadSheetCSVReader::ReadBytes(QByteArrayView ABody, const TgmSpreadSheetTextEncoding& AEncoding)
{
    // UTF-8 and ASCII bytes are split and read where they lie; the general
    // road decodes the whole text first. Both give the same cells.
    if (!gmSpreadSheetCSVByteRoads() || FSettings.Quote.unicode() >= 0x80 ||
        FSettings.ValueSeparator.unicode() >= 0x80)
        return false;
    if (AEncoding.Kind() == tekUTF8 ? !IsUTF8(ABody) : AEncoding.Kind() != tekCodePage || !IsASCII(ABody))
        return false;
    // The parser's settings are made the same way, from the workbook.
    // Decoding the whole text drops a second mark at its start.
    if (AEncoding.Kind() == tekUTF8 && ABody.startsWith(QByteArrayView(UTF8Mark, 3)))
        ABody = ABody.sliced(3);
    TCSVByteFieldReader fields;
    if (!fields.Setup(TgmSpreadSheetControlFormatSettings(SpreadSheet())))
        return false;
    TCSVByteReaderParser(ProgressHelper(), AddTableView(QString()), FSettings, fields).ParseBytes(ABody);
    return true;
}

// --- writer --------------------------------------------------------------------------------

TgmSpreadSheetCSVWriter::TgmSpreadSheetCSVWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream)
    : TgmSpreadSheetCustomTextFormatWriter(ASpreadSheet, AStream), FSettings(gmSpreadSheetCSVGlobalSettings())
{
}

std::unique_ptr<TgmSpreadSheetCustomTextFormatTableViewWriter>
TgmSpreadSheetCSVWriter::CreateTableViewWriter(TgmSpreadSheetTableView* AView, const TRect& AArea)
{
    return std::make_unique<TgmSpreadSheetCSVTableViewWriter>(this, AView, AArea);
}

TgmSpreadSheetCSVTableViewWriter::TgmSpreadSheetCSVTableViewWriter(TgmSpreadSheetCSVWriter* AOwner,
                                                                   TgmSpreadSheetTableView* AView, const TRect& AArea)
    : TgmSpreadSheetCustomTextFormatTableViewWriter(AOwner, AView, AArea),
      FSettings(AOwner->Settings()),
      FNumberSettings(&AView->FormatSettings()->Data),
      FPlainRoad(gmSpreadSheetCSVByteRoads() && FSettings.Export.UseDisplayValues),
      FZeroValues(AView->Options()->ActualZeroValues())
{
}

void TgmSpreadSheetCSVTableViewWriter::WriteCell(int ARowIndex, int AColumnIndex, TgmSpreadSheetCell* ACell)
{
    Q_UNUSED(ARowIndex);
    if (AColumnIndex > Area().Left)
        StreamWriter()->Write(FSettings.ValueSeparator);
    if (!ACell || (FPlainRoad && WritePlainCell(ACell)))
        return;
    QString text;
    EncodeCellValue(ACell, text);
    StreamWriter()->Write(text);
}

bool TgmSpreadSheetCSVTableViewWriter::IsPlainGeneral(const TgmSpreadSheetFormatHandle* AFormat)
{
    if (AFormat != FLastFormat) {
        const TgmNumberFormat& format = AFormat->Formatter().Formatter();
        FLastFormat = AFormat;
        FLastFormatIsPlain = typeid(format) == typeid(TgmGeneralNumberFormat) &&
                             static_cast<const TgmGeneralNumberFormat&>(format).List().empty();
    }
    return FLastFormatIsPlain;
}

bool TgmSpreadSheetCSVTableViewWriter::WritePlainCell(TgmSpreadSheetCell* ACell)
{
    // A number or a text shown by the plain General format, as the display
    // value would render it, without making one. A cell that has a display
    // value shows that one.
    const TgmSpreadSheetCellDataType kind = ACell->DataType();
    if ((kind != cdtFloat && kind != cdtInteger && kind != cdtString) || ACell->DisplayValueCache() ||
        !IsPlainGeneral(ACell->StyleHandle()->DataFormat()))
        return false;
    if (kind == cdtString) {
        const QString text = ACell->GetAsString();
        return WritePlainField(QStringView(text), FSettings.Export.QuoteStringValues);
    }
    const double value = ACell->GetAsFloat();
    if (value == 0 && !FZeroValues)
        return false;
    // Whole numbers of up to eleven digits show all their digits and nothing
    // else in General.
    if (value == std::trunc(value) && std::fabs(value) <= 1e11) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, qint64(value)).ptr;
        return WritePlainField(QLatin1StringView(digits, end - digits), false);
    }
    FNumberText.resize(0);
    gmNumberFormatFloatToText(*FNumberSettings, value, FNumberText);
    return WritePlainField(QStringView(FNumberText), false);
}

template <typename TText>
bool TgmSpreadSheetCSVTableViewWriter::WritePlainField(TText AText, bool AQuote)
{
    const QChar quote = FSettings.Quote;
    const QChar separator = FSettings.ValueSeparator;
    for (const auto c : AText) {
        const QChar ch(c);
        if (ch == quote)
            return false;
        AQuote = AQuote || ch == CR || ch == LF || ch == separator;
    }
    TgmSpreadSheetStreamWriter* writer = StreamWriter();
    if (AQuote)
        writer->Write(quote);
    writer->Write(AText);
    if (AQuote)
        writer->Write(quote);
    return true;
}

void TgmSpreadSheetCSVTableViewWriter::EncodeCellValue(TgmSpreadSheetCell* ACell, QString& AText)
{
    const QChar quote = FSettings.Quote;
    const bool display = FSettings.Export.UseDisplayValues;
    TgmSpreadSheetTransientDisplayValue shown(ACell);
    AText = display ? ACell->DisplayText() : ACell->GetAsString();
    bool hasQuote = false;
    bool needsQuotes = false;
    for (const QChar c : std::as_const(AText)) {
        hasQuote = hasQuote || c == quote;
        needsQuotes = needsQuotes || c == CR || c == LF || c == FSettings.ValueSeparator;
    }
    if (hasQuote)
        AText.replace(QString(quote), QString(2, quote));
    const bool isString = display ? ACell->GetActualDataType() == cdtString : ACell->DataType() == cdtString;
    if (needsQuotes || (FSettings.Export.QuoteStringValues && isString))
        AText = quote + AText + quote;
}

// --- format --------------------------------------------------------------------------------

const TgmSpreadSheetCSVFormat* TgmSpreadSheetCSVFormat::Class()
{
    static const TgmSpreadSheetCSVFormat format;
    return &format;
}

std::unique_ptr<TgmSpreadSheetFormatSettings> TgmSpreadSheetCSVFormat::CreateFormatSettings() const
{
    return std::make_unique<TgmSpreadSheetFormatSettings>();
}

TgmSpreadSheetCustomReaderClass TgmSpreadSheetCSVFormat::GetReader() const
{
    return &gmCreateSpreadSheetReader<TgmSpreadSheetCSVReader>;
}

TgmSpreadSheetCustomWriterClass TgmSpreadSheetCSVFormat::GetWriter() const
{
    return &gmCreateSpreadSheetWriter<TgmSpreadSheetCSVWriter>;
}
