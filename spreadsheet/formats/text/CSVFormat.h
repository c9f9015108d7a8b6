#pragma once
// Comma-separated values: a delimited text file read into a new sheet, and
// the active sheet written as delimited text. Chosen by extension alone (a
// text file cannot be recognised by its content).
//
// Reading: the file is read in blocks up to a limit and decoded once (a
// UTF-8 or UTF-16 byte order mark picks the encoding; without one, bytes
// that are well-formed UTF-8 with a multi-byte sequence read as UTF-8, any
// others in the settings' encoding) and a tokenizer walks the text with a
// pointer and a count; UTF-8 and ASCII bytes are walked where they lie,
// without decoding the whole text first. Quoted values may hold separators,
// quotes (doubled) and line breaks; an unterminated quote runs to the end
// of the text. Blanks next to a separator are dropped, those at the ends of
// a line are kept. CR, LF and CR LF each end a row. Unquoted values become
// numbers, dates or Booleans when they read as such; a value holding "=" or
// a quote stays text, so formulas are never run from a file.
//
// Writing: display texts by default, a separator between values, values
// quoted when they are strings or hold the separator or a line break, every
// quote doubled; trailing blank cells of a row give no fields.
//
// The tokenizer and the writer are also the engine of the text clipboard
// format, which runs them with settings of its own.

#include "spreadsheet/formats/text/TextFormatCore.h"
#include "spreadsheet/formats/text/TextFormatMessages.h"
#include "spreadsheet/model/io/FormatRegistry.h"

#include <QChar>
#include <QString>
#include <memory>

class TgmSpreadSheetFormatHandle;
class TgmSpreadSheetFormatSettings;
class TgmSpreadSheetTableRowCells;
struct TuiFormatSettings;
class TuiVariant;

// The largest text file read: a sheet holds at most 1,048,576 × 16,384
// cells, but a hostile or mistaken file of many gigabytes would be read into
// memory whole (and decoded once more) before a single value is checked.
constexpr qint64 gmSpreadSheetCSVMaxFileSize = qint64(1) << 31;

class TgmSpreadSheetCSVFormatExportSettings
{
public:
    void Assign(const TgmSpreadSheetCSVFormatExportSettings& ASource) { *this = ASource; }
    void Reset() { *this = TgmSpreadSheetCSVFormatExportSettings(); }

    // Quote every string cell, not only values that need it.
    bool QuoteStringValues = true;
    // The display text of a cell, not its value as a plain string.
    bool UseDisplayValues = true;
};

class TgmSpreadSheetCSVFormatSettings
{
public:
    void Assign(const TgmSpreadSheetCSVFormatSettings& ASource) { *this = ASource; }
    void Reset() { *this = TgmSpreadSheetCSVFormatSettings(); }

    TgmSpreadSheetTextEncoding Encoding = TgmSpreadSheetTextEncoding::Ansi();
    QChar ValueSeparator = u',';
    QChar Quote = u'"';
    TgmSpreadSheetCSVFormatExportSettings Export;
};

// Reading takes a road on the bytes for UTF-8 and ASCII files, and writing
// one for cells of plain kinds; everything else goes the general way. Both
// roads give the same cells and the same bytes; off, everything goes the
// general way (the tests compare the two).
void gmSpreadSheetCSVSetByteRoads(bool AEnabled);
bool gmSpreadSheetCSVByteRoads();

// The settings every reader, writer and tokenizer starts from (each takes a
// copy of its own, which its Settings() changes). Read-only: the program
// has no options for them.
const TgmSpreadSheetCSVFormatSettings& gmSpreadSheetCSVGlobalSettings();

// The tokenizer: rows and values of a text, handed to the hooks.
class TgmSpreadSheetCSVCustomParser
{
public:
    TgmSpreadSheetCSVCustomParser(const QChar* AChars, qsizetype ACount);
    virtual ~TgmSpreadSheetCSVCustomParser() = default;
    TgmSpreadSheetCSVCustomParser(const TgmSpreadSheetCSVCustomParser&) = delete;
    TgmSpreadSheetCSVCustomParser& operator=(const TgmSpreadSheetCSVCustomParser&) = delete;

    // Runs the whole text: nothing for an empty one; a text that ends with
    // a line break ends with an empty row.
    void Parse();
    TgmSpreadSheetCSVFormatSettings& Settings() { return FSettings; }

protected:
    virtual void BeginRow() { BeginValue(); }
    virtual void EndRow() { EndValue(); }
    virtual void ProcessValue(const QString& AValue, bool AIsQuoted) {}
    void BeginValue();
    void EndValue();
    // Characters not yet consumed.
    qsizetype CharsLeft() const { return FCount; }

private:
    // Steps past a quoted section (or a doubled quote) at the cursor.
    void SkipQuotedSection();
    void SkipBlanksAfterSeparator();
    void Step(qsizetype ACount = 1)
    {
        FChars += ACount;
        FCount -= ACount;
    }

    const QChar* FChars;
    qsizetype FCount;
    TgmSpreadSheetCSVFormatSettings FSettings;
    const QChar* FValueCursor = nullptr;
    bool FValueContainsQuote = false;
};

// The tokenizer filling a sheet: row by row from the first row, values left
// to right from column A.
class TgmSpreadSheetCSVReaderCustomParser : public TgmSpreadSheetCSVCustomParser
{
public:
    TgmSpreadSheetCSVReaderCustomParser(TgmSpreadSheetTableView* AView, const QChar* AChars, qsizetype ACount);
    ~TgmSpreadSheetCSVReaderCustomParser() override;

    // A destination cell whose number format is text takes the value as
    // text.
    bool KeepSourceNumberFormat() const { return FKeepSourceNumberFormat; }
    void SetKeepSourceNumberFormat(bool AValue) { FKeepSourceNumberFormat = AValue; }
    TgmSpreadSheetTableView* View() const { return FView; }

protected:
    // The settings unquoted values are read with: the workbook's.
    virtual std::unique_ptr<TgmSpreadSheetFormatSettings> CreateFormatSettings();
    void BeginRow() override;
    void EndRow() override;
    void ProcessValue(const QString& AValue, bool AIsQuoted) override;
    // Puts a value into the cell at the position (inside the sheet).
    virtual void StoreValue(int ARow, int AColumn, const QString& AValue, bool AIsQuoted);
    // The value as a number, date or Boolean when it reads as one, else as
    // text.
    void AssignValue(TgmSpreadSheetCell* ACell, const QString& AValue, bool AIsQuoted);
    // Whether the text reads as a value (number, currency, Boolean, date).
    bool TryTextToValue(const QString& AText, TuiVariant& AValue);
    // Whether the value separator is the decimal separator of the format
    // settings: a number with decimals can then only be written quoted, and
    // a quoted value holding the separator is read as an unquoted one, so
    // that a file saved under such settings opens with its numbers.
    bool SeparatorIsDecimal();
    // The format settings, made on first use.
    TgmSpreadSheetFormatSettings& FormatSettings();
    // Raises EgmSpreadSheetError: the text reaches beyond the sheet.
    [[noreturn]] static void RaiseTooLarge();

    int FRowIndex = -1;
    int FColumnIndex = -1;

private:
    TgmSpreadSheetTableView* FView;
    TgmSpreadSheetTableRowCells* FRow = nullptr;
    std::unique_ptr<TgmSpreadSheetFormatSettings> FFormatSettings;
    bool FKeepSourceNumberFormat = false;
};

// The file reader's tokenizer: reports its progress in characters.
class TgmSpreadSheetCSVReaderParser : public TgmSpreadSheetCSVReaderCustomParser
{
public:
    TgmSpreadSheetCSVReaderParser(TgmSpreadSheetCustomFilerProgressHelper* AProgressHelper,
                                  TgmSpreadSheetTableView* AView, const QChar* AChars, qsizetype ACount);
    ~TgmSpreadSheetCSVReaderParser() override;

protected:
    void BeginRow() override;
    void EndRow() override;

private:
    TgmSpreadSheetCustomFilerProgressHelper* FProgressHelper;
    qsizetype FCharsCount = 0;
    // Characters consumed and not yet reported.
    qsizetype FUnreported = 0;
};

class TgmSpreadSheetCSVReader : public TgmSpreadSheetCustomReader
{
public:
    TgmSpreadSheetCSVReader(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);
    ~TgmSpreadSheetCSVReader() override;

    void ReadData() override;
    TgmSpreadSheetCSVFormatSettings& Settings() { return FSettings; }

protected:
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;
    // A new sheet and the tokenizer that fills it.
    virtual std::unique_ptr<TgmSpreadSheetCSVReaderParser> CreateParser(const QString& AText);

private:
    // Reads the body on the byte road when it applies; false when it does
    // not, having read nothing.
    bool ReadBytes(QByteArrayView ABody, const TgmSpreadSheetTextEncoding& AEncoding);

    TgmSpreadSheetCSVFormatSettings FSettings;
};

class TgmSpreadSheetCSVWriter : public TgmSpreadSheetCustomTextFormatWriter
{
public:
    TgmSpreadSheetCSVWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);

    TgmSpreadSheetCSVFormatSettings& Settings() { return FSettings; }
    const TgmSpreadSheetCSVFormatSettings& Settings() const { return FSettings; }

protected:
    std::unique_ptr<TgmSpreadSheetCustomTextFormatTableViewWriter>
    CreateTableViewWriter(TgmSpreadSheetTableView* AView, const TRect& AArea) override;
    TgmSpreadSheetTextEncoding GetEncoding() const override { return FSettings.Encoding; }

private:
    TgmSpreadSheetCSVFormatSettings FSettings;
};

class TgmSpreadSheetCSVTableViewWriter : public TgmSpreadSheetCustomTextFormatTableViewWriter
{
public:
    TgmSpreadSheetCSVTableViewWriter(TgmSpreadSheetCSVWriter* AOwner, TgmSpreadSheetTableView* AView,
                                     const TRect& AArea);

protected:
    void WriteCell(int ARowIndex, int AColumnIndex, TgmSpreadSheetCell* ACell) override;
    // The field of a cell: quotes doubled, the whole quoted when needed.
    virtual void EncodeCellValue(TgmSpreadSheetCell* ACell, QString& AText);

private:
    // Writes a number or a text in the plain General format straight to the
    // stream, as EncodeCellValue would encode it; false, having written
    // nothing, for any other cell.
    bool WritePlainCell(TgmSpreadSheetCell* ACell);
    // The text as a field: quoted when asked or when it needs it; false for
    // one holding a quote, which the general road doubles.
    template <typename TText>
    bool WritePlainField(TText AText, bool AQuote);
    bool IsPlainGeneral(const TgmSpreadSheetFormatHandle* AFormat);

    const TgmSpreadSheetCSVFormatSettings& FSettings;
    const TuiFormatSettings* FNumberSettings;
    const TgmSpreadSheetFormatHandle* FLastFormat = nullptr;
    QString FNumberText;
    bool FPlainRoad;
    bool FZeroValues;
    bool FLastFormatIsPlain = false;
};

class TgmSpreadSheetCSVFormat : public TgmSpreadSheetCustomFormat
{
public:
    static const TgmSpreadSheetCSVFormat* Class();

    bool CanCheckByContent() const override { return false; }
    std::unique_ptr<TgmSpreadSheetFormatSettings> CreateFormatSettings() const override;
    QString GetDescription() const override { return sgmCSVFormatDescription.Text(); }
    QString GetExt() const override { return QStringLiteral(".csv"); }
    bool SavesActiveSheetOnly() const override { return true; }
    TgmSpreadSheetCustomReaderClass GetReader() const override;
    TgmSpreadSheetCustomWriterClass GetWriter() const override;
};
