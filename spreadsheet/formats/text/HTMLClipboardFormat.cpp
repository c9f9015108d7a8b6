/*
 * Turns a copied cell area into an HTML document held in memory and hands that document to streams
 * and to the clipboard. Build trims the area to the used range, runs the HTML export of one sheet
 * into a buffer and wraps the bytes in a data object. SaveToStream puts a header of byte offsets
 * before them, SaveToClipboardStream writes the bytes alone, and both copy in blocks. Pasting
 * always fails with an error.
 */
#include "spreadsheet/formats/text/HTMLClipboardFormat.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/text/HTMLFormat.h"
#include "spreadsheet/formats/text/TextFormatMessages.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <QBuffer>
#include <algorithm>

const QString gmSpreadSheetHTMLClipboardMimeType = QStringLiteral("text/html");

namespace {

// The block in which the document is copied behind the header.
constexpr qsizetype CopyBlockSize = 1024 * 1024;

// For a 500-byte document the header is 107 bytes long, so StartHTML reads 0000000107 and EndHTML
// 0000000607. The zero padding keeps that length constant for offsets of up to ten digits.
QByteArray Header(qint64 AStart, qint64 AEnd)
{
    const QByteArray start = QByteArray::number(AStart).rightJustified(10, '0');
    const QByteArray end = QByteArray::number(AEnd).rightJustified(10, '0');
    return "Version:0.9\r\nStartHTML:" + start + "\r\nEndHTML:" + end + "\r\nStartFragment:" + start +
           "\r\nEndFragment:" + end + "\r\n\r\n";
}

// A short write counts as a failure and raises with the stream's own message; an empty array
// writes nothing.
void WriteBlocks(QIODevice& AStream, const QByteArray& ABytes)
{
    for (qsizetype at = 0; at < ABytes.size(); at += CopyBlockSize) {
        const QByteArray block = ABytes.mid(at, CopyBlockSize);
        if (AStream.write(block) != block.size())
            throw EgmException(AStream.errorString());
    }
}

// The HTML export of one area of one sheet.
class TgmSpreadSheetHTMLClipboardFormatDataWriter : public TgmSpreadSheetHTMLFormatWriter
{
public:
    TgmSpreadSheetHTMLClipboardFormatDataWriter(QIODevice* AStream, TgmSpreadSheetTableView& AView,
                                                const TRect& AArea)
        : TgmSpreadSheetHTMLFormatWriter(AView.SpreadSheet(), AStream), FView(AView), FArea(AArea)
    {
    }

protected:
    // Replaces the choice of sheets with the one view and area given at construction.
    void WriteTableViews() override { WriteTableView(&FView, FArea); }

private:
    TgmSpreadSheetTableView& FView;
    TRect FArea;
};

} // namespace

void TgmSpreadSheetHTMLClipboardFormatData::Paste(TgmSpreadSheetTableView&, const QPoint&,
                                                  TgmSpreadSheetClipboardPasteOptions)
{
    throw EgmSpreadSheetError(sgmHTMLPasteNotSupported.Text());
}

const TgmSpreadSheetHTMLClipboardFormat& TgmSpreadSheetHTMLClipboardFormat::Instance()
{
    static const TgmSpreadSheetHTMLClipboardFormat instance;
    return instance;
}

QString TgmSpreadSheetHTMLClipboardFormat::GetDescription() const
{
    return sgmClipboardFormatHTML.Text();
}

TgmSpreadSheetClipboardDataRef TgmSpreadSheetHTMLClipboardFormat::Build(const TRect& AArea,
                                                                        TgmSpreadSheetContainer* AContainer,
                                                                        TgmSpreadSheetTableView& AView,
                                                                        TgmSpreadSheetClipboardCopyMode) const
{
    if (AContainer)
        return nullptr;
    // Whole rows or columns go as far as the used range.
    const TRect used = AView.Dimensions();
    TRect area = AArea;
    // Columns 2 to 16383 with a used range ending at 5 become 2 to 5; with one ending at 0 the
    // left bound wins and a single column remains, so the area is never inverted.
    area.Right = std::max(area.Left, std::min(area.Right, used.Right));
    area.Bottom = std::max(area.Top, std::min(area.Bottom, used.Bottom));
    QByteArray document;
    {
        // The buffer writes into the array through a pointer, so it is gone before the array is
        // moved into the data object.
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        TgmSpreadSheetHTMLClipboardFormatDataWriter(&buffer, AView, area).WriteData();
    }
    return std::make_shared<TgmSpreadSheetHTMLClipboardFormatData>(std::move(document));
}

void TgmSpreadSheetHTMLClipboardFormat::SaveToStream(QIODevice& AStream, const IgmSpreadSheetClipboardData& AData) const
{
    auto* data = dynamic_cast<const TgmSpreadSheetHTMLClipboardFormatData*>(&AData);
    if (!data || data->Document().isEmpty())
        return;
    // The header's length does not depend on the values: ten digits each.
    const qint64 start = Header(0, 0).size();
    // The offsets count bytes from the start of the stream, so the end is the header's length plus
    // the document's.
    const QByteArray header = Header(start, start + data->Document().size());
    if (AStream.write(header) != header.size())
        throw EgmException(AStream.errorString());
    WriteBlocks(AStream, data->Document());
}

void TgmSpreadSheetHTMLClipboardFormat::SaveToClipboardStream(QIODevice& AStream,
                                                              const IgmSpreadSheetClipboardData& AData) const
{
    if (auto* data = dynamic_cast<const TgmSpreadSheetHTMLClipboardFormatData*>(&AData))
        WriteBlocks(AStream, data->Document());
}
