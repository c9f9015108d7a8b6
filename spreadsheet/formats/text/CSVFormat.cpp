#include "spreadsheet/formats/text/CSVFormat.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "platform/Variant.h"
#include "spreadsheet/formats/text/TextFormatMessages.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/ValueUtils.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <QIODevice>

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

} // namespace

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
    bool asText = AIsQuoted;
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
    const QString text = encoding.Decode(body);
    bytes = QByteArray();
    CreateParser(text)->Parse();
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
    : TgmSpreadSheetCustomTextFormatTableViewWriter(AOwner, AView, AArea), FSettings(AOwner->Settings())
{
}

void TgmSpreadSheetCSVTableViewWriter::WriteCell(int ARowIndex, int AColumnIndex, TgmSpreadSheetCell* ACell)
{
    Q_UNUSED(ARowIndex);
    if (AColumnIndex > Area().Left)
        StreamWriter()->Write(FSettings.ValueSeparator);
    if (!ACell)
        return;
    QString text;
    EncodeCellValue(ACell, text);
    StreamWriter()->Write(text);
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
