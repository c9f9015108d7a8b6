/*
 * Puts cells on the clipboard as tab-separated text and reads such text back into a sheet, by
 * running the CSV writer and reader with clipboard settings. On copy, Build makes a data object
 * whose Copy runs the writer into a memory buffer and keeps the decoded string. On loading, bytes
 * or a string become the same kind of data object. Paste then parses its text twice: once to
 * measure the covered area and, when the checks pass, once more to store the values. Writer and
 * reader share the settings of InitializeClipboardSettings, so both sides must change together.
 */
#include "spreadsheet/formats/text/TextClipboardFormat.h"

#include "platform/CodePages.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/formats/text/TextFormatMessages.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include <QBuffer>
#include <QStringDecoder>
#include <algorithm>

const QString gmSpreadSheetTextClipboardMimeType = QStringLiteral("text/plain");

namespace {

// The empty area: nothing covered yet.
TRect NoArea(const QPoint& ADestination)
{
    // Right and Bottom start one short of Left and Top, so taking the maximum with the first value
    // gives a one-cell area. Destination column 3, row 5 starts as Right 2, Bottom 4; a value
    // there raises them to 3 and 5.
    return TRect(ADestination.x(), ADestination.y(), ADestination.x() - 1, ADestination.y() - 1);
}

// Bytes of another program: a byte order mark names the encoding; else
// UTF-8 when they are valid UTF-8, else the ANSI code page.
QString DecodeClipboardText(const QByteArray& ABytes)
{
    TgmSpreadSheetTextEncoding encoding;
    // A result of 0 means no mark and leaves encoding unused. Otherwise the mark is cut off before
    // decoding: FF FE 41 00 gives a length of 2, and the remaining 41 00 decodes to "A".
    if (const int preamble = TgmSpreadSheetTextEncoding::DetectPreamble(ABytes, encoding))
        return encoding.Decode(QByteArrayView(ABytes).sliced(preamble));
    // Stateless makes a sequence cut short at the end count as an error instead of waiting for
    // more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is assigned to a QString, so hasError may be asked only
    // after this line.
    QString text = decoder.decode(ABytes);
    if (!decoder.hasError())
        return text;
    return uiCodePageToUnicode(uiAnsiCodePage, ABytes);
}

// Text is not cleared into place: empty fields leave their cells, so even
// a whole array formula under the text would be left in pieces.
void CheckNoArrayFormulas(const TgmSpreadSheetTableView& AView, const TRect& AArea)
{
    // The callback answers false on an overlap, and a false result of the walk is taken as a hit.
    // The intersection itself is not needed; common is there to receive it.
    const bool clear = AView.FormulaController()->ForEachArrayFormulaArea(&AView, [&AArea](const TRect& AFormulaArea) {
        TRect common;
        return !gmSpreadSheetIntersectAreas(AArea, AFormulaArea, common);
    });
    if (!clear)
        throw EgmSpreadSheetCannotChangePartOfArrayError(sgmErrorCannotChangePartOfArray.Text());
}

} // namespace

// --- data ----------------------------------------------------------------------------------

void TgmSpreadSheetTextClipboardFormatData::InitializeClipboardSettings(TgmSpreadSheetCSVFormatSettings& ASettings)
{
    // UTF-16 holds every code unit of a QString, so the way through Copy's byte buffer and back
    // loses no character, as a code page could.
    ASettings.Encoding = TgmSpreadSheetTextEncoding::UTF16LE();
    ASettings.ValueSeparator = u'\t';
    ASettings.Quote = u'"';
    ASettings.Export.QuoteStringValues = false;
    ASettings.Export.UseDisplayValues = true;
}

void TgmSpreadSheetTextClipboardFormatData::Copy(const TRect& AArea, TgmSpreadSheetTableView& AView,
                                                 TgmSpreadSheetClipboardCopyMode AMode)
{
    FMode = AMode;
    // The view is remembered by its GUID, not by reference, so the stored text does not depend on
    // the sheet staying alive.
    FViewID = AView.GUID();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TgmSpreadSheetTextClipboardFormatDataWriter writer(AView, gmSpreadSheetValidateArea(AArea), &buffer);
    writer.WriteData();
    // sliced requires the buffer to hold at least the preamble, so this relies on the writer
    // having put its mark there, even when the area yields no text.
    FText = writer.Encoding().Decode(QByteArrayView(buffer.data()).sliced(writer.Encoding().Preamble().size()));
    // Wholly blank last rows leave line breaks behind. Nothing else is
    // trimmed: blanks at the start keep the later values in their columns
    // and rows.
    qsizetype end = FText.size();
    // "a", tab, CR LF, CR LF becomes "a" and a tab: the breaks go, the tab stays. A quoted value
    // ending in a line break is kept whole, because its closing quote stands last.
    while (end > 0 && (FText[end - 1] == u'\r' || FText[end - 1] == u'\n'))
        --end;
    FText.truncate(end);
}

void TgmSpreadSheetTextClipboardFormatData::Paste(TgmSpreadSheetTableView& AView, const QPoint& ADestPoint,
                                                  TgmSpreadSheetClipboardPasteOptions AOptions)
{
    Q_UNUSED(AOptions);
    TgmSpreadSheetViewUpdateLock lock(&AView);
    TgmSpreadSheetTableViewSelection* selection = AView.Selection();
    int row = std::max(ADestPoint.y(), 0);
    // With row 7 selected as a whole, a destination at column 4 moves to column 0. This test needs
    // the row as given, so it comes before row may be reset; the column test below then uses the
    // adjusted column.
    const int column = ADestPoint.x() < 0 || selection->IsEntireRowSelected(row) ? 0 : ADestPoint.x();
    if (selection->IsEntireColumnSelected(column))
        row = 0;
    const QPoint destination(column, row);

    // The whole area first: a text reaching off the sheet, over a locked
    // cell or into part of an array formula changes nothing.
    TgmSpreadSheetTextClipboardFormatDataReader counter(AView, FText, destination, true);
    // The dry pass uses the same text, destination and settings as the real one, so the checks
    // below see the area that the second pass will fill.
    counter.Parse();
    // A text without values leaves the area inverted; returning here keeps such a rectangle away
    // from the checks.
    if (counter.Area().Right < counter.Area().Left)
        return;
    AView.CheckCanModifyArea(cmmReplace, counter.Area());
    CheckNoArrayFormulas(AView, counter.Area());
    // Parsing moves a reader's row and column indexes on from the destination set at construction,
    // so the second pass needs a new reader.
    TgmSpreadSheetTextClipboardFormatDataReader reader(AView, FText, destination, false);
    reader.Parse();
}

// --- writer --------------------------------------------------------------------------------

TgmSpreadSheetTextClipboardFormatDataWriter::TgmSpreadSheetTextClipboardFormatDataWriter(TgmSpreadSheetTableView& AView,
                                                                                         const TRect& AArea,
                                                                                         QIODevice* AStream)
    : TgmSpreadSheetCSVWriter(AView.SpreadSheet(), AStream), FArea(AArea), FView(AView)
{
    TgmSpreadSheetTextClipboardFormatData::InitializeClipboardSettings(Settings());
}

void TgmSpreadSheetTextClipboardFormatDataWriter::WriteTableViews()
{
    WriteTableView(&FView, FArea);
}

// --- reader --------------------------------------------------------------------------------

TgmSpreadSheetTextClipboardFormatDataReader::TgmSpreadSheetTextClipboardFormatDataReader(
    TgmSpreadSheetTableView& AView, const QString& AText, const QPoint& ADestination, bool ACalculateOnly)
    : TgmSpreadSheetCSVReaderCustomParser(&AView, AText.constData(), AText.size()),
      FArea(NoArea(ADestination)),
      FCalculateOnly(ACalculateOnly)
{
    TgmSpreadSheetTextClipboardFormatData::InitializeClipboardSettings(Settings());
    SetKeepSourceNumberFormat(true);
    // The index starts one row above the destination, as BeginRow sets the column index one before
    // the first column.
    FRowIndex = ADestination.y() - 1;
}

std::unique_ptr<TgmSpreadSheetFormatSettings> TgmSpreadSheetTextClipboardFormatDataReader::CreateFormatSettings()
{
    return std::make_unique<TgmSpreadSheetFormatSettings>();
}

void TgmSpreadSheetTextClipboardFormatDataReader::BeginRow()
{
    TgmSpreadSheetCSVReaderCustomParser::BeginRow();
    // FArea.Left stays the destination column during the parse, since StoreValue widens only Right
    // and Bottom. That is why it can serve as the left margin of every row.
    FColumnIndex = FArea.Left - 1;
}

void TgmSpreadSheetTextClipboardFormatDataReader::StoreValue(int ARow, int AColumn, const QString& AValue,
                                                             bool AIsQuoted)
{
    // Leaving before CreateCell keeps the measuring pass from touching the sheet. With the
    // destination at column 2, row 4, values at columns 2 and 3 of row 4 and column 2 of row 5
    // give Right 3 and Bottom 5.
    if (FCalculateOnly) {
        FArea.Right = std::max(FArea.Right, AColumn);
        FArea.Bottom = std::max(FArea.Bottom, ARow);
        return;
    }
    AssignValue(View()->CreateCell(ARow, AColumn), AValue, AIsQuoted);
}

// --- format --------------------------------------------------------------------------------

const TgmSpreadSheetTextClipboardFormat& TgmSpreadSheetTextClipboardFormat::Instance()
{
    // Created on first use and then shared, so registering and unregistering reach the same
    // object.
    static const TgmSpreadSheetTextClipboardFormat format;
    return format;
}

TgmSpreadSheetClipboardDataRef TgmSpreadSheetTextClipboardFormat::Build(const TRect& AArea,
                                                                        TgmSpreadSheetContainer* AContainer,
                                                                        TgmSpreadSheetTableView& AView,
                                                                        TgmSpreadSheetClipboardCopyMode AMode) const
{
    if (AContainer)
        return nullptr;
    auto data = std::make_shared<TgmSpreadSheetTextClipboardFormatData>();
    data->Copy(AArea, AView, AMode);
    return data;
}

QString TgmSpreadSheetTextClipboardFormat::GetDescription() const
{
    return sgmClipboardFormatText.Text();
}

TgmSpreadSheetClipboardDataRef TgmSpreadSheetTextClipboardFormat::LoadFromStream(QIODevice& AStream) const
{
    // The stream is read to its end before decoding, because one invalid byte late in the text
    // changes the encoding chosen for all of it.
    return LoadFromString(DecodeClipboardText(AStream.readAll()));
}

void TgmSpreadSheetTextClipboardFormat::SaveToStream(QIODevice& AStream, const IgmSpreadSheetClipboardData& AData) const
{
    AStream.write(SaveToString(AData).toUtf8());
}

TgmSpreadSheetClipboardDataRef TgmSpreadSheetTextClipboardFormat::LoadFromString(const QString& AText)
{
    return std::make_shared<TgmSpreadSheetTextClipboardFormatData>(AText);
}

QString TgmSpreadSheetTextClipboardFormat::SaveToString(const IgmSpreadSheetClipboardData& AData)
{
    // Data of another clipboard format fails the cast and yields an empty string, so SaveToStream
    // then writes no bytes.
    const auto* data = dynamic_cast<const TgmSpreadSheetTextClipboardFormatData*>(&AData);
    return data ? data->Text() : QString();
}
