/*
 * Carries a cell range over the clipboard as an XML Spreadsheet document. The data object owns one
 * TgmXMLDocument that both directions share: CopyArea fills it from a sheet and SaveToStream puts
 * it out, while LoadFromStream parses it and PasteArea reads it into a sheet. FDataArea has to be
 * set before CopyArea runs, and loading derives it from the size the document declares. The writer
 * and reader classes narrow the workbook-wide XML Spreadsheet code to one area of one sheet, and
 * the format object creates the data objects.
 */
#include "spreadsheet/formats/text/XMLSSClipboardFormat.h"

#include "spreadsheet/formats/text/XMLSSReader.h"
#include "spreadsheet/formats/text/XMLSSWriter.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"

#include <algorithm>

// Qt's name for a format that Windows programs register by name.
const QString gmSpreadSheetXMLSSClipboardMimeType =
    QStringLiteral("application/x-qt-windows-mime;value=\"XML Spreadsheet\"");

namespace {

// Writes one area of one sheet; formulas that read outside it go as values.
class TgmSpreadSheetXMLSSClipboardFormatWriter : public TgmSpreadSheetXMLSSWriter
{
public:
    TgmSpreadSheetXMLSSClipboardFormatWriter(TgmXMLDocument* ADocument, TgmSpreadSheetTableView& AView,
                                             const TRect& AArea)
        : TgmSpreadSheetXMLSSWriter(AView.SpreadSheet(), ADocument), FView(AView), FArea(AArea)
    {
    }

protected:
    // Every reference is tested, and a single one outside is enough for a no. With B2:D4 copied,
    // =B2+C3 stays a formula, while =A1+C3 does not, as A1 lies left of the area. A formula
    // without references, such as =1+2, always stays.
    bool CanWriteFormula(const TgmSpreadSheetFormula& AFormula, const TgmSpreadSheetCell&) override
    {
        bool inside = true;
        const_cast<TgmSpreadSheetFormula&>(AFormula).EnumReferences(
            [&](const TRect& AArea, TgmSpreadSheetCustomView* AView) {
                // A reference without a view is taken as one to the copied sheet; one that names
                // another sheet fails even if its coordinates lie within the area.
                if ((AView && AView != &FView) || AArea.Left < FArea.Left || AArea.Top < FArea.Top ||
                    AArea.Right > FArea.Right || AArea.Bottom > FArea.Bottom)
                    inside = false;
            },
            false);
        return inside;
    }
    // Replaces the writing of the workbook's sheets by this one sheet and area.
    void WriteWorksheets(TgmXMLNode* ANode) override { WriteWorksheet(ANode, FView, FArea); }

private:
    TgmSpreadSheetTableView& FView;
    TRect FArea;
};

// Reads the tables of a clipboard document into one sheet at an anchor.
class TgmSpreadSheetXMLSSClipboardFormatReader : public TgmSpreadSheetXMLSSReader
{
public:
    // Negative anchor coordinates are raised to 0, so (-1, 4) becomes column 0, row 4.
    TgmSpreadSheetXMLSSClipboardFormatReader(TgmXMLDocument* ADocument, TgmSpreadSheetTableView& AView,
                                             const QPoint& AAnchor, TgmSpreadSheetClipboardPasteOptions AOptions)
        : TgmSpreadSheetXMLSSReader(AView.SpreadSheet(), ADocument), FView(AView),
          FAnchor(std::max(AAnchor.x(), 0), std::max(AAnchor.y(), 0)), FOptions(AOptions)
    {
    }

protected:
    void ReadWorksheet(TgmXMLNode* ANode) override
    {
        TgmXMLNode* table = nullptr;
        // Takes the first table and stops. Names are compared as spelled in the document, so the
        // form with the prefix needs its own test.
        for (TgmXMLNode* child = ANode->First(); child && !table; child = child->Next())
            if (child->Name() == "Table" || child->Name() == "ss:Table")
                table = child;
        // A worksheet without a table pastes nothing and is not an error.
        if (!table)
            return;
        auto reader = std::make_unique<TgmSpreadSheetXMLSSTableViewReader>(this, &FView, table, FAnchor, FOptions);
        // Has to be set before ExecuteSubTask, which takes the reader over.
        reader->SetReadTableProperties(false);
        ExecuteSubTask(std::move(reader));
    }

private:
    TgmSpreadSheetTableView& FView;
    QPoint FAnchor;
    TgmSpreadSheetClipboardPasteOptions FOptions;
};

// The declared size of the first table, clamped to the sheet: at least 1.
int DeclaredCount(TgmXMLNode* ATable, const char* AName, int AMax)
{
    // A missing table or attribute counts as 1. The 64-bit value is clamped before it is narrowed
    // to int, so a huge number cannot overflow. AMax is the last index, hence the added one: with
    // AMax 255, 300 becomes 256 and 0 becomes 1.
    const qint64 value = ATable ? ATable->Attributes().GetValueAsInt64(AName, 1) : 1;
    return int(std::clamp<qint64>(value, 1, qint64(AMax) + 1));
}

} // namespace

// The document exists from the start, since the other methods use it without a null check.
TgmSpreadSheetXMLSSClipboardData::TgmSpreadSheetXMLSSClipboardData() : FDocument(std::make_unique<TgmXMLDocument>())
{
}

TgmSpreadSheetXMLSSClipboardData::~TgmSpreadSheetXMLSSClipboardData() = default;

void TgmSpreadSheetXMLSSClipboardData::SaveToStream(QIODevice& AStream) const
{
    FDocument->SaveToStream(AStream);
}

void TgmSpreadSheetXMLSSClipboardData::LoadFromStream(QIODevice& AStream)
{
    FDocument->LoadFromStream(AStream);
    TgmXMLNode* table = nullptr;
    // The second path is tried only when the first finds nothing. If both fail, table stays null
    // and the area becomes a single cell.
    FDocument->FindChild({"Workbook", "Worksheet", "Table"}, table) ||
        FDocument->FindChild({"Workbook", "ss:Worksheet", "Table"}, table);
    const int columns = DeclaredCount(table, "ss:ExpandedColumnCount", gmSpreadSheetMaxColumnIndex);
    const int rows = DeclaredCount(table, "ss:ExpandedRowCount", gmSpreadSheetMaxRowIndex);
    // Only the size is known, so the area is placed at A1: 3 columns and 2 rows give (0, 0, 2, 1).
    FDataArea = TRect(0, 0, columns - 1, rows - 1);
    FOriginalArea = FDataArea;
}

TgmSpreadSheetTableViewClearCellsOptions
TgmSpreadSheetXMLSSClipboardData::ClearFlags(TgmSpreadSheetClipboardPasteOptions AOptions) const
{
    // The document carries a style for every cell it holds, not for the
    // blanks between them: the destination's styles stay.
    TgmSpreadSheetTableViewClearCellsOptions flags = GetPasteFlags(AOptions);
    flags.Exclude(ccoStyles);
    return flags;
}

void TgmSpreadSheetXMLSSClipboardData::CopyArea(TgmSpreadSheetTableView& AView)
{
    TgmSpreadSheetXMLSSClipboardFormatWriter(FDocument.get(), AView, FDataArea).WriteData();
}

void TgmSpreadSheetXMLSSClipboardData::CopyContainer(TgmSpreadSheetContainer*)
{
    // Floating objects do not travel as XML Spreadsheet.
}

// Only the top left corner of the target steers the reading; how far the cells reach follows from
// the document.
void TgmSpreadSheetXMLSSClipboardData::PasteArea(TgmSpreadSheetTableView& AView, const TRect& ATargetArea,
                                                 TgmSpreadSheetClipboardPasteOptions AOptions)
{
    TgmSpreadSheetXMLSSClipboardFormatReader(FDocument.get(), AView, QPoint(ATargetArea.Left, ATargetArea.Top),
                                             AOptions)
        .ReadData();
    // Comes after the reading, when the inserted cells have their styles, and is skipped when
    // styles are not pasted.
    if (AOptions.Contains(cpoStyles))
        MergeBordersForInsertedCells(AView, ATargetArea);
}

const TgmSpreadSheetXMLSSClipboardFormat& TgmSpreadSheetXMLSSClipboardFormat::Instance()
{
    static const TgmSpreadSheetXMLSSClipboardFormat instance;
    return instance;
}

TgmSpreadSheetClipboardDataRef TgmSpreadSheetXMLSSClipboardFormat::Build(const TRect& AArea,
                                                                         TgmSpreadSheetContainer* AContainer,
                                                                         TgmSpreadSheetTableView& AView,
                                                                         TgmSpreadSheetClipboardCopyMode AMode) const
{
    // Floating objects have no form in this format, so a copied container yields no data object.
    if (AContainer)
        return nullptr;
    auto data = std::make_shared<TgmSpreadSheetXMLSSClipboardData>();
    data->Copy(AArea, nullptr, AView, AMode);
    return data;
}

TgmSpreadSheetClipboardDataRef TgmSpreadSheetXMLSSClipboardFormat::LoadFromStream(QIODevice& AStream) const
{
    auto data = std::make_shared<TgmSpreadSheetXMLSSClipboardData>();
    data->LoadFromStream(AStream);
    return data;
}

void TgmSpreadSheetXMLSSClipboardFormat::SaveToStream(QIODevice& AStream,
                                                      const IgmSpreadSheetClipboardData& AData) const
{
    // Data of another format's class is passed over, and nothing is written to the stream.
    if (auto* data = dynamic_cast<const TgmSpreadSheetXMLSSClipboardData*>(&AData))
        data->SaveToStream(AStream);
}
