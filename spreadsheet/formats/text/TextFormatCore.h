#pragma once
// What every format that writes the workbook as text shares (CSV,
// fixed-width text, and the text clipboard format):
// - TgmSpreadSheetStreamWriter: a buffered writer that encodes characters
//   onto a stream and puts the encoding's byte order mark at the start when
//   asked (never into a stream that already holds data);
// - TgmSpreadSheetCustomTextFormatWriter: a header, the active sheet, a
//   footer;
// - TgmSpreadSheetCustomTextFormatTableViewWriter: a walk over the rows and
//   cells of one area of a sheet that hands every position, blank ones
//   included, to a per-cell hook.
// Rows are separated by CR LF and the last row has no line break. The area
// of a file always starts at A1, whatever the first used cell is.

#include "spreadsheet/formats/text/TextEncoding.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/io/Filers.h"
#include "platform/Geometry.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;
class TgmSpreadSheetTableRowCells;
class TgmSpreadSheetTableView;
class TgmSpreadSheetCustomTextFormatTableViewWriter;

// While it lives, a cell's display text may be read; a display cache made
// for the reading alone is dropped again, so that writing a large sheet does
// not leave a formatted text behind for every cell. Caches the sheet made
// for showing a cell stay.
class TgmSpreadSheetTransientDisplayValue
{
public:
    explicit TgmSpreadSheetTransientDisplayValue(TgmSpreadSheetCell* ACell)
        : FCell(ACell), FHadCache(ACell->DisplayValueCache() != nullptr)
    {
    }
    ~TgmSpreadSheetTransientDisplayValue()
    {
        if (!FHadCache)
            FCell->ResetDisplayValue();
    }
    TgmSpreadSheetTransientDisplayValue(const TgmSpreadSheetTransientDisplayValue&) = delete;
    TgmSpreadSheetTransientDisplayValue& operator=(const TgmSpreadSheetTransientDisplayValue&) = delete;

private:
    TgmSpreadSheetCell* FCell;
    bool FHadCache;
};

// Raised by a stream writer that stops on loss.
class TgmSpreadSheetTextEncodingLoss
{
};

class TgmSpreadSheetStreamWriter
{
public:
    // AStream is not owned; nullptr writes nothing (a trial of the
    // encoding). The byte order mark is written only when
    // AWriteEncodingPreamble is set and the stream is at its start. With
    // AStopOnLoss, text the encoding cannot hold is not written: Flush
    // raises TgmSpreadSheetTextEncodingLoss instead.
    TgmSpreadSheetStreamWriter(QIODevice* AStream, const TgmSpreadSheetTextEncoding& AEncoding,
                               bool AWriteEncodingPreamble, bool AStopOnLoss = false);
    TgmSpreadSheetStreamWriter(const TgmSpreadSheetStreamWriter&) = delete;
    TgmSpreadSheetStreamWriter& operator=(const TgmSpreadSheetStreamWriter&) = delete;

    void Write(QStringView AText)
    {
        FBuffer.append(AText);
        if (FBuffer.size() >= BufferSize)
            Flush();
    }
    void Write(QLatin1StringView AText)
    {
        FBuffer.append(AText);
        if (FBuffer.size() >= BufferSize)
            Flush();
    }
    void Write(QChar AChar)
    {
        FBuffer.append(AChar);
        if (FBuffer.size() >= BufferSize)
            Flush();
    }
    // CR LF.
    void WriteLine() { Write(QStringView(u"\r\n")); }
    // Encodes and writes what is buffered; a stream that takes fewer bytes
    // than it was given raises EgmException with the stream's error.
    void Flush();
    // What was buffered goes to the old stream; what follows to AStream.
    void Redirect(QIODevice* AStream)
    {
        Flush();
        FStream = AStream;
    }

    const TgmSpreadSheetTextEncoding& Encoding() const { return FEncoding; }

private:
    // Characters gathered before they are encoded and written.
    static constexpr qsizetype BufferSize = 65536;

    void WriteBytes(const QByteArray& ABytes);

    QIODevice* FStream;
    TgmSpreadSheetTextEncoding FEncoding;
    bool FStopOnLoss;
    QString FBuffer;
    QByteArray FEncoded;
};

class TgmSpreadSheetCustomTextFormatWriter : public TgmSpreadSheetCustomWriter
{
public:
    TgmSpreadSheetCustomTextFormatWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);
    ~TgmSpreadSheetCustomTextFormatWriter() override;

    // Header, sheets and footer through a stream writer that lives for this
    // call; what was written is flushed. A text that a code page cannot
    // hold is written in UTF-8 instead (with its mark when the preamble is
    // asked for), so that no character is lost.
    void WriteData() override;

    bool WriteEncodingPreamble() const { return FWriteEncodingPreamble; }
    void SetWriteEncodingPreamble(bool AValue) { FWriteEncodingPreamble = AValue; }
    // Only while WriteData runs.
    TgmSpreadSheetStreamWriter* StreamWriter() const { return FStreamWriter.get(); }
    TgmSpreadSheetTextEncoding Encoding() const { return GetEncoding(); }

protected:
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;
    virtual std::unique_ptr<TgmSpreadSheetCustomTextFormatTableViewWriter>
    CreateTableViewWriter(TgmSpreadSheetTableView* AView, const TRect& AArea) = 0;
    // The ANSI code page here.
    virtual TgmSpreadSheetTextEncoding GetEncoding() const;
    // The active sheet, from A1 to its used range's right column and bottom
    // row.
    virtual void WriteTableViews();
    virtual void WriteFooter() {}
    virtual void WriteHeader() {}
    // Runs the sheet writer of AView over AArea.
    void WriteTableView(TgmSpreadSheetTableView* AView, const TRect& AArea);

private:
    // The whole text in AEncoding to AStream (nullptr: nowhere); false
    // when AStopOnLoss is set and a character did not fit.
    bool WriteText(QIODevice* AStream, const TgmSpreadSheetTextEncoding& AEncoding, bool AStopOnLoss);

    bool FWriteEncodingPreamble = true;
    std::unique_ptr<TgmSpreadSheetStreamWriter> FStreamWriter;
};

class TgmSpreadSheetCustomTextFormatTableViewWriter : public TgmSpreadSheetCustomFilerSubTask
{
public:
    TgmSpreadSheetCustomTextFormatTableViewWriter(TgmSpreadSheetCustomTextFormatWriter* AOwner,
                                                  TgmSpreadSheetTableView* AView, const TRect& AArea);

    // Every row from the area's top to its last row that holds cells or a
    // row item, with a line break between rows.
    void Execute() override;

    bool MemorySavingMode() const { return FMemorySavingMode; }
    bool EnumBlankCellsInTheEndOfLine() const { return FEnumBlankCellsInTheEndOfLine; }
    void SetEnumBlankCellsInTheEndOfLine(bool AValue) { FEnumBlankCellsInTheEndOfLine = AValue; }
    TgmSpreadSheetStreamWriter* StreamWriter() const { return FStreamWriter; }
    TgmSpreadSheetCustomFilerProgressHelper* ProgressHelper() const { return FProgressHelper; }
    TgmSpreadSheetTableView* View() const { return FView; }
    const TRect& Area() const { return FArea; }

protected:
    // ACell is nullptr for a blank position.
    virtual void WriteCell(int ARowIndex, int AColumnIndex, TgmSpreadSheetCell* ACell) = 0;
    // ARow is nullptr for a row without cells.
    virtual void WriteRow(int ARowIndex, TgmSpreadSheetTableRowCells* ARow);
    // Drops what a written cell keeps for display, in memory-saving mode.
    void ReleaseCellCaches(TgmSpreadSheetCell* ACell) const;
    // Grows the area to the column and row, which are written even when
    // they hold nothing (an object drawn over empty cells); before Execute.
    void ExtendArea(int ARight, int ABottom);
    // Set from the workbook's exporting state when Execute starts.
    bool FMemorySavingMode = false;

private:
    // The last row of the area that is written.
    int LastRowIndex() const;

    TgmSpreadSheetCustomFilerProgressHelper* FProgressHelper;
    TgmSpreadSheetStreamWriter* FStreamWriter;
    TgmSpreadSheetTableView* FView;
    TRect FArea;
    // The last row that ExtendArea asked for; -1 for none.
    int FExtendedBottom = -1;
    bool FEnumBlankCellsInTheEndOfLine = false;
};
