/*
 * Writes sheets as text in a chosen encoding. WriteData picks the encoding and runs WriteText once
 * or twice; each pass creates its own stream writer, sends header, sheets and footer through it
 * and flushes the rest. A sheet is handled by a subtask that walks rows and cells and passes each
 * position to WriteCell. A character that does not fit travels as an exception from Flush to
 * WriteText, which turns it into a false result. Because a pass may be repeated, the writing steps
 * must produce the same text each time.
 */
#include "spreadsheet/formats/text/TextFormatCore.h"

#include "platform/Exception.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <QIODevice>
#include <algorithm>

namespace {
// Rows written between two progress reports: a report per row would cost
// more than the row on large sheets.
constexpr int ProgressRowBatch = 1024;
} // namespace

// --- stream writer -------------------------------------------------------------------------

TgmSpreadSheetStreamWriter::TgmSpreadSheetStreamWriter(QIODevice* AStream, const TgmSpreadSheetTextEncoding& AEncoding,
                                                       bool AWriteEncodingPreamble, bool AStopOnLoss)
    : FStream(AStream), FEncoding(AEncoding), FStopOnLoss(AStopOnLoss)
{
    FBuffer.reserve(BufferSize + 64);
    // The mark goes straight to the stream, ahead of any buffered text, and only at position 0:
    // text added behind existing content gets none. A trial run has no stream and skips it.
    if (AWriteEncodingPreamble && FStream && FStream->pos() == 0)
        WriteBytes(FEncoding.Preamble());
}

void TgmSpreadSheetStreamWriter::Flush()
{
    if (FBuffer.isEmpty())
        return;
    // Encode appends, so without this the previous block would be written again.
    FEncoded.clear();
    bool lost = false;
    FEncoding.Encode(FBuffer, FEncoded, FStopOnLoss ? &lost : nullptr);
    // Thrown before the write, so the block with the loss never reaches the stream. Earlier blocks
    // may already be there, which is why WriteData has to go back.
    if (lost)
        throw TgmSpreadSheetTextEncodingLoss();
    FBuffer.clear();
    WriteBytes(FEncoded);
}

void TgmSpreadSheetStreamWriter::WriteBytes(const QByteArray& ABytes)
{
    // A partial write counts as a failure. Without a stream the bytes are dropped, but Flush has
    // encoded them by then, so a trial run still finds losses.
    if (FStream && !ABytes.isEmpty() && FStream->write(ABytes) != ABytes.size())
        throw EgmException(FStream->errorString());
}

// --- text format writer --------------------------------------------------------------------

TgmSpreadSheetCustomTextFormatWriter::TgmSpreadSheetCustomTextFormatWriter(TgmCustomSpreadSheet* ASpreadSheet,
                                                                           QIODevice* AStream)
    : TgmSpreadSheetCustomWriter(ASpreadSheet, AStream)
{
}

TgmSpreadSheetCustomTextFormatWriter::~TgmSpreadSheetCustomTextFormatWriter() = default;

std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> TgmSpreadSheetCustomTextFormatWriter::CreateProgressHelper()
{
    return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 1);
}

TgmSpreadSheetTextEncoding TgmSpreadSheetCustomTextFormatWriter::GetEncoding() const
{
    return TgmSpreadSheetTextEncoding::Ansi();
}

void TgmSpreadSheetCustomTextFormatWriter::WriteData()
{
    QIODevice* stream = Stream();
    const TgmSpreadSheetTextEncoding encoding = GetEncoding();
    // UTF-8 and UTF-16 can hold the whole text, so one pass without loss detection is enough.
    if (encoding.Kind() != tekCodePage) {
        WriteText(stream, encoding, false);
        return;
    }
    // Most sheets fit the code page, so the text is written in it at once
    // and written again in UTF-8 from the same start only when a character
    // does not fit: UTF-8 takes at least a byte for every byte of the code
    // page, so the second text covers all of the first. A stream that
    // cannot go back gets a trial run that writes nothing first.
    const bool canGoBack = !stream->isSequential();
    // The position is taken before the first pass and need not be 0, as the stream may already
    // hold other content.
    const qint64 start = stream->pos();
    // If the last cell holds a character outside the code page, a seekable stream may already
    // contain most of the text; false leads to the seek and the UTF-8 pass. On a sequential stream
    // the same pass wrote nothing, so a true result still needs the real one.
    if (WriteText(canGoBack ? stream : nullptr, encoding, true)) {
        if (!canGoBack)
            WriteText(stream, encoding, false);
        return;
    }
    if (canGoBack && !stream->seek(start))
        throw EgmException(stream->errorString());
    WriteText(stream, TgmSpreadSheetTextEncoding::UTF8(), false);
}

bool TgmSpreadSheetCustomTextFormatWriter::WriteText(QIODevice* AStream, const TgmSpreadSheetTextEncoding& AEncoding,
                                                     bool AStopOnLoss)
{
    FStreamWriter =
        std::make_unique<TgmSpreadSheetStreamWriter>(AStream, AEncoding, FWriteEncodingPreamble, AStopOnLoss);
    // Sheet writers copy the stream writer's pointer when they are constructed, so they may live
    // only within this pass. The release also runs when another exception passes through.
    TuiScopeExit release([this] { FStreamWriter.reset(); });
    try {
        WriteHeader();
        WriteTableViews();
        WriteFooter();
        // This belongs inside the try: a short text may be encoded here for the first time, and
        // its loss must be caught too.
        FStreamWriter->Flush();
    } catch (const TgmSpreadSheetTextEncodingLoss&) {
        return false;
    }
    return true;
}

void TgmSpreadSheetCustomTextFormatWriter::WriteTableViews()
{
    TgmSpreadSheetTableView* view = SpreadSheet()->ActiveSheetAsTable();
    // Without an active table sheet the output is just the header and footer.
    if (!view)
        return;
    const TRect used = view->Dimensions();
    // Starts at the first cell, not at the used area's corner, so values keep their positions:
    // used columns 2 to 4 and rows 2 to 8 give the area 0, 0, 4, 8.
    WriteTableView(view, TRect(0, 0, used.Right, used.Bottom));
}

void TgmSpreadSheetCustomTextFormatWriter::WriteTableView(TgmSpreadSheetTableView* AView, const TRect& AArea)
{
    ExecuteSubTask(CreateTableViewWriter(AView, AArea));
}

// --- sheet writer --------------------------------------------------------------------------

TgmSpreadSheetCustomTextFormatTableViewWriter::TgmSpreadSheetCustomTextFormatTableViewWriter(
    TgmSpreadSheetCustomTextFormatWriter* AOwner, TgmSpreadSheetTableView* AView, const TRect& AArea)
    : TgmSpreadSheetCustomFilerSubTask(AOwner),
      FProgressHelper(AOwner->ProgressHelper()),
      FStreamWriter(AOwner->StreamWriter()),
      FView(AView),
      FArea(AArea)
{
}

// With whole columns selected and cells down to row 99, the result is 99; after ExtendArea with a
// bottom of 120 it is 120.
int TgmSpreadSheetCustomTextFormatTableViewWriter::LastRowIndex() const
{
    // Rows below the last one holding cells or a row item are not written,
    // whatever the area says (a selection of whole columns).
    return std::min(FArea.Bottom, std::max(FView->Dimensions().Bottom, FExtendedBottom));
}

// The area only grows. FExtendedBottom is kept apart because LastRowIndex would otherwise cut the
// new rows off at the sheet's used bottom. Execute reads the last row once, so a call during the
// row loop adds no rows.
void TgmSpreadSheetCustomTextFormatTableViewWriter::ExtendArea(int ARight, int ABottom)
{
    FArea.Right = std::max(FArea.Right, ARight);
    FArea.Bottom = std::max(FArea.Bottom, ABottom);
    FExtendedBottom = std::max(FExtendedBottom, ABottom);
}

void TgmSpreadSheetCustomTextFormatTableViewWriter::Execute()
{
    FMemorySavingMode = SpreadSheet()->State().Contains(sssExporting);
    const int lastRow = LastRowIndex();
    // An area starting below the used rows gives a negative count (top 10, last row 4), which is
    // raised to 0; the loop then does not run.
    FProgressHelper->BeginStage(std::max(lastRow - FArea.Top + 1, 0));
    // Ends the stage on an encoding loss as well, so the UTF-8 pass can begin a new one.
    TuiScopeExit endStage([this] { FProgressHelper->EndStage(); });
    TgmSpreadSheetTableRows* rows = FView->Rows();
    int reported = FArea.Top;
    for (int row = FArea.Top; row <= lastRow; ++row) {
        // The break comes before each row but the first, so the last row is not followed by one.
        if (row > FArea.Top)
            FStreamWriter->WriteLine();
        WriteRow(row, rows->FindRowCells(row));
        // From row 0 to 2999, reports of 1024 rows are made at rows 1024 and 2048; the rest is
        // left to EndStage.
        if (row - reported >= ProgressRowBatch) {
            FProgressHelper->NextTask(row - reported);
            reported = row;
        }
    }
}

void TgmSpreadSheetCustomTextFormatTableViewWriter::WriteRow(int ARowIndex, TgmSpreadSheetTableRowCells* ARow)
{
    int column = FArea.Left;
    if (ARow) {
        // Relies on the cells being in ascending column order: the start skips those left of the
        // area, and the first one past Right ends the row.
        for (qint32 position = ARow->PositionAtOrAfter(FArea.Left); position < ARow->ItemCount(); ++position) {
            TgmSpreadSheetCell* cell = ARow->ItemAt(position);
            const int cellColumn = cell->ColumnIndex();
            if (cellColumn > FArea.Right)
                break;
            // Gaps are filled with null cells so that columns stay aligned. For columns 1 to 5
            // with cells in 2 and 4, the calls are null, cell, null, cell; column 5 follows only
            // when trailing blanks are wanted.
            for (; column < cellColumn; ++column)
                WriteCell(ARowIndex, column, nullptr);
            WriteCell(ARowIndex, column, cell);
            // Comes after WriteCell, which may still need the cell's display text and style.
            ReleaseCellCaches(cell);
            ++column;
        }
    }
    if (FEnumBlankCellsInTheEndOfLine)
        for (; column <= FArea.Right; ++column)
            WriteCell(ARowIndex, column, nullptr);
}

void TgmSpreadSheetCustomTextFormatTableViewWriter::ReleaseCellCaches(TgmSpreadSheetCell* ACell) const
{
    // Outside an export the caches are left in place.
    if (!FMemorySavingMode)
        return;
    ACell->ResetDisplayValue();
    ACell->ReleaseStyleObject();
}
