/*
 * Builds a tree of XML elements from the workbook and saves it to a stream when the writer owns
 * the tree and has one; otherwise the tree itself is the result. Cells take style numbers as they
 * are written, so the Styles element is created first, to stand at the head, but filled last from
 * the list of collected styles. For each table sheet the hyperlinks and merged areas are gathered
 * into two members first, because the row and cell methods look them up there. Rows and cells are
 * then produced by merging sorted sources, so rows and columns holding nothing cost no element.
 */
#include "spreadsheet/formats/text/XMLSSWriter.h"

#include "spreadsheet/formats/text/XMLSSNames.h"
#include "spreadsheet/formats/xml/XmlDateTime.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>

namespace {

// Converts pixels to points with two decimals. QString::number ignores the locale, so the decimal
// separator is a dot whatever the user's settings are.
QString PointsText(int APixels)
{
    return QString::number(gmXMLSS::PixelsToPoints(APixels), 'f', 2);
}

// Uses the shortest digits that read back as the same double, so 0.1 stays 0.1 and no precision is
// lost. The result does not depend on the locale.
QString DoubleText(double AValue)
{
    return QString::number(AValue, 'g', QLocale::FloatingPointShortest);
}

// Packs a position into one hash key, the row in the upper 32 bits and the column in the lower.
// Row 2, column 3 gives 2 * 4294967296 + 3 = 8589934595. The casts through quint32 keep a negative
// column from spreading its sign bits over the row half.
quint64 CellKey(int ARow, int AColumn)
{
    return quint64(quint32(ARow)) << 32 | quint32(AColumn);
}

// The chain of B, I, U, S elements for a font's styles under AParent, then
// its Font element, which is answered.
TgmXMLNode* AddFontChain(TgmXMLNode* AParent, const TgmSpreadSheetFontHandle& AFont)
{
    TgmXMLNode* node = AParent;
    // The loop index serves both as font style value and as index into StyleTags, so the order of
    // the two must agree. Each tag found becomes the parent of the next: a bold and underlined
    // font gives B, inside it U, and inside that Font.
    for (int i = 0; i < 4; ++i)
        if (AFont.Style.Contains(TuiFontStyle(i)))
            node = node->AddChild(gmXMLSS::StyleTags[std::size_t(i)]);
    node = node->AddChild("Font");
    node->Attributes().Add("html:Face", AFont.Name);
    node->Attributes().Add("html:Size", int(AFont.Size));
    node->Attributes().Add("html:Color", gmXMLSS::ColorToText(AFont.Color));
    return node;
}

} // namespace

// For writing to a stream: the writer owns the tree, which WriteData saves at its end. Automatic
// indenting is off because white space put between the pieces of a rich text could be read back as
// part of the text.
TgmSpreadSheetXMLSSWriter::TgmSpreadSheetXMLSSWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream)
    : TgmSpreadSheetCustomWriter(ASpreadSheet, AStream), FOwnDocument(std::make_unique<TgmXMLDocument>())
{
    FDocument = FOwnDocument.get();
    FDocument->SetAutoIndent(false);
}

// For writing into a tree of the caller, who must keep it alive until WriteData is done. There is
// no stream, and the Workbook element is simply left in the tree.
TgmSpreadSheetXMLSSWriter::TgmSpreadSheetXMLSSWriter(TgmCustomSpreadSheet* ASpreadSheet, TgmXMLDocument* ADocument)
    : TgmSpreadSheetCustomWriter(ASpreadSheet, nullptr), FDocument(ADocument)
{
    FDocument->SetAutoIndent(false);
}

// FStyles holds one reference per entry, taken where the entry was appended. A handle listed twice
// is therefore released twice, which is right.
TgmSpreadSheetXMLSSWriter::~TgmSpreadSheetXMLSSWriter()
{
    for (TgmSpreadSheetCellStyleHandle* style : FStyles)
        style->Release();
}

std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> TgmSpreadSheetXMLSSWriter::CreateProgressHelper()
{
    return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 1);
}

// WriteCell asks this for ordinary formulas and for the anchor of an array formula, not for the
// other cells of the array. An answer of false drops the formula text and array range, while the
// value is still written.
bool TgmSpreadSheetXMLSSWriter::CanWriteFormula(const TgmSpreadSheetFormula&, const TgmSpreadSheetCell&)
{
    return true;
}

void TgmSpreadSheetXMLSSWriter::WriteData()
{
    {
        // The notation has to be in force while names, formulas and array ranges are turned into
        // text. The enclosing block ends it before the tree is saved, and also when an exception
        // leaves the block.
        const gmXMLSS::TNotationScope notation(SpreadSheet());
        TgmXMLNode* workbook = FDocument->AddChild("Workbook");
        workbook->Attributes().Add("xmlns", gmXMLSS::Namespace);
        workbook->Attributes().Add("xmlns:o", gmXMLSS::OfficeNamespace);
        workbook->Attributes().Add("xmlns:x", gmXMLSS::ExcelNamespace);
        workbook->Attributes().Add("xmlns:ss", gmXMLSS::Namespace);
        workbook->Attributes().Add("xmlns:html", gmXMLSS::HTMLNamespace);
        // Created before the names and sheets so that it precedes them in the document, yet it
        // stays empty until the cells have registered their styles.
        TgmXMLNode* styles = workbook->AddChild("Styles");
        WriteDefinedNames(workbook);
        WriteWorksheets(workbook);
        // Must follow WriteWorksheets, since that call fills FStyles. The position in the list is
        // the number the cells have already put into their ss:StyleID, so the list may not be
        // reordered or thinned out in between.
        for (std::size_t i = 0; i < FStyles.size(); ++i)
            WriteStyle(styles, *FStyles[i], int(i));
    }
    if (FOwnDocument && Stream())
        FDocument->SaveToStream(*Stream());
}

void TgmSpreadSheetXMLSSWriter::WriteDefinedNames(TgmXMLNode* ANode)
{
    TgmSpreadSheetDefinedNames* names = SpreadSheet()->DefinedNames();
    if (names->Count() == 0)
        return;
    TgmXMLNode* list = ANode->AddChild("Names");
    for (int i = 0; i < names->Count(); ++i) {
        TgmSpreadSheetDefinedName* name = names->GetItem(i);
        TgmXMLNode* range = list->AddChild("NamedRange");
        range->Attributes().Add("ss:Name", name->Caption());
        QString reference = name->UserReference();
        // The reference is written as a formula, so a text such as Sheet1!R1C1 becomes
        // =Sheet1!R1C1, and one that already starts with the sign is left alone.
        if (!reference.startsWith(u'='))
            reference.prepend(u'=');
        range->Attributes().Add("ss:RefersTo", reference);
    }
}

void TgmSpreadSheetXMLSSWriter::WriteWorksheets(TgmXMLNode* ANode)
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    // Sheets that are not table views have no cells to write and are passed over. The others are
    // written over the whole extent they report.
    for (int i = 0; i < book->SheetCount(); ++i)
        if (auto* view = dynamic_cast<TgmSpreadSheetTableView*>(book->Sheets(i)))
            WriteWorksheet(ANode, *view, view->Dimensions());
}

void TgmSpreadSheetXMLSSWriter::WriteWorksheet(TgmXMLNode* ANode, TgmSpreadSheetTableView& AView, const TRect& AArea)
{
    // An area that is negative or inverted, as an empty sheet may report, is replaced by the first
    // cell alone. The counts below then come out as 1 instead of zero or less.
    const TRect area = AArea.Left >= 0 && AArea.Top >= 0 && AArea.Right >= AArea.Left && AArea.Bottom >= AArea.Top
                           ? AArea
                           : TRect(0, 0, 0, 0);
    TgmXMLNode* sheet = ANode->AddChild("Worksheet");
    sheet->Attributes().Add("ss:Name", AView.Caption());
    TgmXMLNode* table = sheet->AddChild("Table");
    table->Attributes().Add("ss:ExpandedColumnCount", area.Right - area.Left + 1);
    table->Attributes().Add("ss:ExpandedRowCount", area.Bottom - area.Top + 1);
    table->Attributes().Add("ss:DefaultColumnWidth", PointsText(AView.Columns()->DefaultSize()));
    table->Attributes().Add("ss:DefaultRowHeight", PointsText(AView.Rows()->DefaultSize()));
    // Rebuilt for every sheet because the keys hold only row and column. A link is filed under the
    // top-left cell of its area, and links of the reference value type are left out.
    FLinks.clear();
    TgmSpreadSheetHyperlinks& links = *AView.Hyperlinks();
    for (int i = 0; i < links.Count(); ++i) {
        TgmSpreadSheetHyperlink* link = links.GetItem(i);
        if (link->IsAreaCorrect() && link->ValueType() != hvtReference)
            FLinks.insert(CellKey(link->Area().Top, link->Area().Left), link);
    }
    // Only areas whose top-left cell lies inside the written area are kept, since the span
    // attributes belong to that cell.
    FMergedStarts.clear();
    AView.MergedCells()->EnumCells(area, [&](TgmSpreadSheetMergedCell* ACell) {
        const TRect& merged = ACell->Area();
        if (merged.Left >= area.Left && merged.Top >= area.Top)
            FMergedStarts.push_back(merged);
    });
    // WriteRows steps through this list by row, and WriteRow does a binary search in it and then
    // walks it by column. Both rely on this order, top first and then left.
    std::sort(FMergedStarts.begin(), FMergedStarts.end(), [](const TRect& A, const TRect& B) {
        return A.Top != B.Top ? A.Top < B.Top : A.Left < B.Left;
    });
    WriteColumns(table, AView, area);
    WriteRows(table, AView, area);
}

// Writes only columns that have an item. Items come in index order, so the loop can stop at the
// first one past the right edge. Indexes are 1-based and relative to the area: column 5 in an area
// starting at column 2 is written as 4.
void TgmSpreadSheetXMLSSWriter::WriteColumns(TgmXMLNode* ATable, TgmSpreadSheetTableView& AView, const TRect& AArea)
{
    for (auto* item = static_cast<TgmSpreadSheetTableColumn*>(AView.Columns()->First()); item;
         item = static_cast<TgmSpreadSheetTableColumn*>(item->NextItem())) {
        if (item->Index() < AArea.Left)
            continue;
        if (item->Index() > AArea.Right)
            break;
        TgmXMLNode* column = ATable->AddChild("Column");
        column->Attributes().Add("ss:Index", item->Index() - AArea.Left + 1);
        column->Attributes().Add("ss:AutoFitWidth", "0");
        // Without a width of its own the column falls back on the table's ss:DefaultColumnWidth.
        if (!item->DefaultSize())
            column->Attributes().Add("ss:Width", PointsText(item->Size()));
    }
}

void TgmSpreadSheetXMLSSWriter::WriteRows(TgmXMLNode* ATable, TgmSpreadSheetTableView& AView, const TRect& AArea)
{
    TgmSpreadSheetTableRows& rows = *AView.Rows();
    // The stage is measured in row distances, which for a single row would be 0, hence the minimum
    // of 1.
    ProgressHelper()->BeginStage(std::max(AArea.Bottom - AArea.Top, 1));
    // The rows with an item and the rows with cells, merged in row order.
    auto* item = static_cast<TgmSpreadSheetTableRow*>(rows.First());
    while (item && item->Index() < AArea.Top)
        item = static_cast<TgmSpreadSheetTableRow*>(item->NextItem());
    qint32 cellRow = rows.NextCellRow(AArea.Top);
    std::size_t merged = 0;
    int progress = AArea.Top;
    // Each pass writes the smallest row that any of the three sources offers, with -1 standing for
    // a source that is used up. Every source standing on that row is then advanced, so a row is
    // written once and the loop ends. Items in rows 1 and 4, cells in rows 1 and 3 and a merged
    // area from row 4 give rows 1, 3 and 4.
    for (;;) {
        const qint32 itemIndex = item && item->Index() <= AArea.Bottom ? item->Index() : -1;
        const qint32 cellIndex = cellRow >= 0 && cellRow <= AArea.Bottom ? cellRow : -1;
        const qint32 mergedIndex = merged < FMergedStarts.size() ? FMergedStarts[merged].Top : -1;
        qint32 index = -1;
        for (const qint32 candidate : {itemIndex, cellIndex, mergedIndex})
            if (candidate >= 0 && (index < 0 || candidate < index))
                index = candidate;
        if (index < 0)
            break;
        WriteRow(ATable, AView, AArea, index);
        // Several merged areas can start in the same row, and WriteRow has handled them together.
        while (merged < FMergedStarts.size() && FMergedStarts[merged].Top == index)
            ++merged;
        // Progress counts the rows passed, gaps included: going from row 10 to row 25 reports 15.
        if (index > progress) {
            ProgressHelper()->NextTask(index - progress);
            progress = index;
        }
        if (itemIndex == index)
            item = static_cast<TgmSpreadSheetTableRow*>(item->NextItem());
        if (cellIndex == index)
            cellRow = index < AArea.Bottom ? rows.NextCellRow(index + 1) : -1;
    }
    ProgressHelper()->EndStage();
}

void TgmSpreadSheetXMLSSWriter::WriteRow(TgmXMLNode* ATable, TgmSpreadSheetTableView& AView, const TRect& AArea,
                                         int ARow)
{
    TgmXMLNode* row = ATable->AddChild("Row");
    row->Attributes().Add("ss:Index", ARow - AArea.Top + 1);
    auto* item = static_cast<TgmSpreadSheetTableRow*>(AView.Rows()->GetItem(ARow));
    if (item && !item->DefaultSize())
        row->Attributes().Add("ss:Height", PointsText(item->Size()));
    // Automatic height is switched off only for a row with a custom size. A row without an item
    // keeps it on.
    row->Attributes().Add("ss:AutoFitHeight", item && item->CustomSize() ? "0" : "1");
    // The existing cells and the merged areas starting in this row, in
    // column order.
    auto start = std::lower_bound(FMergedStarts.begin(), FMergedStarts.end(), ARow,
                                  [](const TRect& A, int ARowIndex) { return A.Top < ARowIndex; });
    TgmSpreadSheetTableRowCells* cells = AView.Rows()->FindRowCells(ARow);
    TgmSpreadSheetCell* cell = cells ? cells->First() : nullptr;
    while (cell && cell->ColumnIndex() < AArea.Left)
        cell = cell->Next();
    // Merges two sources by column. Where a merged area and a cell share the column, the area
    // comes first and takes the cell with it, so the cell is not written twice. An area with no
    // cell at its top-left passes nullptr, which yields an element with style and span only.
    for (;;) {
        const int cellColumn = cell && cell->ColumnIndex() <= AArea.Right ? cell->ColumnIndex() : -1;
        const bool hasStart = start != FMergedStarts.end() && start->Top == ARow;
        if (cellColumn < 0 && !hasStart)
            break;
        if (hasStart && (cellColumn < 0 || start->Left <= cellColumn)) {
            WriteCell(row, AView, start->Left == cellColumn ? cell : nullptr, *start, AArea);
            if (start->Left == cellColumn)
                cell = cell->Next();
            ++start;
            continue;
        }
        // A cell covered by a merged area but its top-left is not written.
        if (!AView.MergedCells()->FindCell(ARow, cellColumn))
            WriteCell(row, AView, cell, TRect(cellColumn, ARow, cellColumn, ARow), AArea);
        cell = cell->Next();
    }
}

// ACellOrNil may be nullptr only when AMerged spans more than one cell, since for a single cell
// the style is read from the cell itself. A merged area gets its style from the view.
void TgmSpreadSheetXMLSSWriter::WriteCell(TgmXMLNode* ARow, TgmSpreadSheetTableView& AView, TgmSpreadSheetCell* ACellOrNil,
                                          const TRect& AMerged, const TRect& AArea)
{
    const bool single = AMerged.Left == AMerged.Right && AMerged.Top == AMerged.Bottom;
    const int style = single ? StyleNumber(ACellOrNil->StyleHandle()) : MergedStyleNumber(AView, AMerged);
    TgmXMLNode* node = ARow->AddChild("Cell");
    node->Attributes().Add("ss:StyleID", QStringLiteral("s%1").arg(style));
    node->Attributes().Add("ss:Index", AMerged.Left - AArea.Left + 1);
    // The attribute counts the columns added to the first, cut off at the edge of the area: a
    // merge of columns 1 to 4 in an area ending at column 3 gives 2. ss:MergeDown works the same
    // way for rows.
    if (AMerged.Right > AMerged.Left)
        node->Attributes().Add("ss:MergeAcross", std::min(AMerged.Right, AArea.Right) - AMerged.Left);
    if (AMerged.Bottom > AMerged.Top)
        node->Attributes().Add("ss:MergeDown", std::min(AMerged.Bottom, AArea.Bottom) - AMerged.Top);
    if (!ACellOrNil)
        return;
    TgmSpreadSheetCell& cell = *ACellOrNil;
    bool formulaWritten = false;
    if (cell.IsFormula()) {
        TgmSpreadSheetFormula* formula = cell.GetAsFormula();
        const int row = cell.RowIndex();
        // The cells of an array formula but its anchor show values only.
        const bool anchor = formula && (!formula->IsArrayFormula() ||
                                        (formula->AnchorRow() == row && formula->AnchorColumn() == cell.ColumnIndex()));
        if (anchor && CanWriteFormula(*formula, cell)) {
            if (formula->IsArrayFormula()) {
                const QSize size = formula->ArrayFormulaSize();
                // The range is given as offsets from the anchor, so an array 3 wide and 2 high
                // covers columns 0 to 2 and rows 0 to 1. The minimum of 1 keeps an empty size from
                // producing a negative corner.
                node->Attributes().Add(
                    "ss:ArrayRange",
                    gmSpreadSheetAreaReferenceToString(
                        TRect(0, 0, std::max(size.width(), 1) - 1, std::max(size.height(), 1) - 1), true));
            }
            node->Attributes().Add("ss:Formula", SpreadSheet()->FormulaController()->FormulaText(formula));
            formulaWritten = true;
        }
    }
    if (TgmSpreadSheetHyperlink* link = FLinks.value(CellKey(cell.RowIndex(), cell.ColumnIndex()), nullptr)) {
        node->Attributes().Add("ss:HRef", link->Value());
        if (link->AssignedValues().Contains(havScreenTip))
            node->Attributes().Add("x:HRefScreenTip", link->ScreenTip());
    }
    // An empty cell still carries its style, link and comment, but no Data element.
    if (!cell.IsEmpty())
        WriteCellData(node, cell, formulaWritten);
    // The lookup finds the cell's merged area first: sheets without
    // comments skip it.
    if (AView.Containers()->CommentCount() > 0)
        if (const TgmSpreadSheetCommentContainer* comment = AView.Containers()->FindCommentContainer(&cell))
            WriteComment(node, *comment);
}

void TgmSpreadSheetXMLSSWriter::WriteComment(TgmXMLNode* ACellNode, const TgmSpreadSheetCommentContainer& AComment)
{
    TgmXMLNode* node = ACellNode->AddChild("Comment");
    node->Attributes().Add("ss:Author", AComment.Author());
    node->Attributes().Add("ss:ShowAlways", AComment.Visible() ? "1" : "0");
    TgmXMLNode* data = node->AddChild("ss:Data");
    // Makes HTML the default namespace for the content, so that the unprefixed B, I, U, S and Font
    // elements belong to it.
    data->Attributes().Add("xmlns", gmXMLSS::HTMLNamespace);
    const TgmSpreadSheetFontHandle* font = AComment.TextBox()->Font();
    if (!font)
        font = CellStyles()->DefaultStyle()->Font();
    TgmXMLNode* text = AddFontChain(data, *font);
    text->Attributes().Add("x:CharSet", int(font->Charset));
    text->SetTextAsString(AComment.TextBox()->TextAsString());
}

// Writes the cell's value as a typed Data element. Strings go to WriteString, formulas are typed
// by their current result, and other cells by their own data type. The last argument has no
// influence here.
void TgmSpreadSheetXMLSSWriter::WriteCellData(TgmXMLNode* ACellNode, TgmSpreadSheetCell& ACell, bool)
{
    if (ACell.DataType() == cdtString) {
        if (TgmSpreadSheetSharedString* string = ACell.GetAsSharedString())
            WriteString(ACellNode, *string);
        return;
    }
    QString type;
    QString text;
    if (ACell.IsFormula()) {
        TgmSpreadSheetFormulaController& formulas = *SpreadSheet()->FormulaController();
        TgmSpreadSheetFormula* formula = ACell.GetAsFormula();
        const TgmSpreadSheetFormulaErrorCode error = formula ? formulas.FormulaErrorCode(formula) : ecNone;
        const TuiVariant value = formula ? formulas.FormulaValue(formula) : TuiVariant();
        // Errors are tested first, because a failed formula may report its error through the
        // controller or in the value itself. The controller's code wins when both are present.
        if (error != ecNone || value.IsError()) {
            type = QStringLiteral("Error");
            // The error number of the value is forced into the range from ecNull to ecNA before
            // the cast, so the conversion to text gets a code within the known bounds.
            text = gmSpreadSheetErrorCodeToString(
                error != ecNone ? error
                                : TgmSpreadSheetFormulaErrorCode(std::clamp<quint32>(value.ErrorValue(), ecNull, ecNA)));
        } else if (value.IsBoolean()) {
            type = QStringLiteral("Boolean");
            text = value.ToBoolean() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (value.IsString()) {
            type = QStringLiteral("String");
            text = value.ToString();
        } else if (value.IsNumeric() || value.IsDate()) {
            // A date that results from a formula is written as a plain number, unlike a date
            // constant, which gets date text further down.
            type = QStringLiteral("Number");
            text = DoubleText(value.ToDouble());
        } else {
            // A result of no known kind, such as that of a missing formula, leaves the cell
            // without Data. Attributes already set on the cell stay.
            return;
        }
    } else {
        switch (ACell.DataType()) {
        case cdtBoolean:
            text = ACell.GetAsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case cdtError:
            text = gmSpreadSheetErrorCodeToString(ACell.GetAsError());
            break;
        case cdtDateTime: {
            TgmXMLDateTime value;
            value.Assign(ACell.GetAsDateTime(), false);
            text = value.ToString();
            break;
        }
        default:
            text = DoubleText(ACell.GetAsFloat());
            break;
        }
        type = QLatin1String(gmXMLSS::DataTypeName(ACell.DataType()));
    }
    TgmXMLNode* data = ACellNode->AddChild("Data");
    data->Attributes().Add("ss:Type", type);
    data->SetTextAsString(text);
}

// Text without runs becomes a plain Data element. Text with runs becomes ss:Data with one font
// chain per run, under the HTML namespace those elements need.
void TgmSpreadSheetXMLSSWriter::WriteString(TgmXMLNode* ACellNode, const TgmSpreadSheetSharedString& AString)
{
    const QString& text = AString.Value();
    const auto* formatted = dynamic_cast<const TgmSpreadSheetFormattedSharedString*>(&AString);
    if (!formatted || formatted->Runs().Count() == 0) {
        TgmXMLNode* data = ACellNode->AddChild("Data");
        data->Attributes().Add("ss:Type", "String");
        data->SetTextAsString(text);
        return;
    }
    TgmXMLNode* data = ACellNode->AddChild("ss:Data");
    data->Attributes().Add("ss:Type", "String");
    data->Attributes().Add("xmlns", gmXMLSS::HTMLNamespace);
    const TgmSpreadSheetFormattedSharedStringRuns& runs = formatted->Runs();
    const qsizetype size = text.size();
    // StartIndex is 1-based, hence the subtraction. Text ahead of the first run has no font of its
    // own and goes directly into the data element. Clamping keeps a run that starts outside the
    // text from reading beyond it.
    const qsizetype first = std::clamp<qsizetype>(runs.Items(0).StartIndex - 1, 0, size);
    data->SetTextAsString(QStringView(text).left(first));
    for (int i = 0; i < runs.Count(); ++i) {
        const qsizetype start = std::clamp<qsizetype>(runs.Items(i).StartIndex - 1, 0, size);
        // A run reaches to the start of the next, the last one to the end of the text. With 7
        // characters and runs starting at 3 and 5, the pieces are 0 to 2 without a font, then 2 to
        // 4 and 4 to 7, each end excluded. The lower bound start makes runs out of order come out
        // empty, and those are skipped.
        const qsizetype end =
            i + 1 < runs.Count() ? std::clamp<qsizetype>(runs.Items(i + 1).StartIndex - 1, start, size) : size;
        if (end <= start)
            continue;
        const TgmSpreadSheetFontHandle* font = runs.Items(i).FontHandle();
        if (!font)
            font = CellStyles()->DefaultStyle()->Font();
        AddFontChain(data, *font)->SetTextAsString(QStringView(text).mid(start, end - start));
    }
}

// Returns the number of a style, registering it at first use. Numbers are positions in FStyles, so
// the third distinct style is written as s2. Lookup is by handle address, and the added reference
// keeps that address valid until the destructor releases it.
int TgmSpreadSheetXMLSSWriter::StyleNumber(TgmSpreadSheetCellStyleHandle* AStyle)
{
    if (!AStyle)
        AStyle = CellStyles()->DefaultStyle();
    const auto found = FStyleNumbers.constFind(AStyle);
    if (found != FStyleNumbers.cend())
        return *found;
    AStyle->AddRef();
    FStyles.push_back(AStyle);
    const int number = int(FStyles.size()) - 1;
    FStyleNumbers.insert(AStyle, number);
    return number;
}

// A merged area is drawn as one box, so its style is that of the top-left cell with the right and
// bottom borders of the bottom-right cell. The borders are combined only when both styles have
// them.
int TgmSpreadSheetXMLSSWriter::MergedStyleNumber(TgmSpreadSheetTableView& AView, const TRect& AArea)
{
    TgmSpreadSheetCellStyleHandle* topLeft = AView.GetCellStyleHandle(AArea.Top, AArea.Left, nullptr);
    TgmSpreadSheetCellStyleHandle* bottomRight = AView.GetCellStyleHandle(AArea.Bottom, AArea.Right, nullptr);
    if (!topLeft)
        topLeft = CellStyles()->DefaultStyle();
    if (!bottomRight)
        bottomRight = CellStyles()->DefaultStyle();
    // Works on a copy because the handle may be shared by other cells, which must not change along
    // with the merged area.
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style = topLeft->Clone();
    if (topLeft != bottomRight && topLeft->Borders() && bottomRight->Borders()) {
        std::unique_ptr<TgmSpreadSheetBordersHandle> borders = topLeft->Borders()->Clone();
        for (TuiBorder side : {bRight, bBottom}) {
            borders->BorderStyle[side] = bottomRight->Borders()->BorderStyle[side];
            borders->BorderColor[side] = bottomRight->Borders()->BorderColor[side];
        }
        style->SetBorders(CellStyles()->Borders()->AddBorders(std::move(borders)));
    }
    // Merged areas always get a style of their own.
    TgmSpreadSheetCellStyleHandle* handle = CellStyles()->AddStyle(std::move(style));
    handle->AddRef();
    // Appended without an entry in FStyleNumbers. Should AddStyle return a handle that is already
    // listed, it appears again under a new number, with a reference of its own to match.
    FStyles.push_back(handle);
    return int(FStyles.size()) - 1;
}

void TgmSpreadSheetXMLSSWriter::WriteStyle(TgmXMLNode* AStyles, const TgmSpreadSheetCellStyleHandle& AStyle,
                                           int ANumber)
{
    TgmXMLNode* node = AStyles->AddChild("Style");
    node->Attributes().Add("ss:ID", QStringLiteral("s%1").arg(ANumber));

    TgmXMLNode* alignment = node->AddChild("Alignment");
    // The alignment value is the index into the name table, so a change to the enumeration needs
    // the same change in the table. The vertical alignments, line styles and fill patterns below
    // depend on this too.
    alignment->Attributes().Add("ss:Horizontal", gmXMLSS::HorizontalAlignments[std::size_t(AStyle.AlignHorz())]);
    if (AStyle.AlignHorzIndent() != 0)
        alignment->Attributes().Add("ss:Indent", int(AStyle.AlignHorzIndent()));
    alignment->Attributes().Add("ss:Vertical", gmXMLSS::VerticalAlignments[std::size_t(AStyle.AlignVert())]);
    alignment->Attributes().Add("ss:ShrinkToFit", AStyle.States().Contains(csShrinkToFit) ? "1" : "0");
    alignment->Attributes().Add("ss:WrapText", AStyle.States().Contains(csWordWrap) ? "1" : "0");

    TgmXMLNode* borders = node->AddChild("Borders");
    // There is one Border element per side in any case. It stays without attributes when the style
    // has no borders, or when that side has neither a colour, a line name nor a weight;
    // ss:Position is added only if one of these was written.
    for (int side = 0; side < 4; ++side) {
        TgmXMLNode* border = borders->AddChild("Border");
        if (!AStyle.Borders())
            continue;
        const TColor color = AStyle.Borders()->BorderColor[std::size_t(side)];
        const gmXMLSS::TLineStyleInfo& line =
            gmXMLSS::LineStyles[std::size_t(AStyle.Borders()->BorderStyle[std::size_t(side)])];
        bool any = false;
        if (color != clNone && color != clDefault) {
            border->Attributes().Add("ss:Color", gmXMLSS::ColorToText(color));
            any = true;
        }
        if (*line.Name) {
            border->Attributes().Add("ss:LineStyle", line.Name);
            any = true;
        }
        if (line.Weight > 0) {
            border->Attributes().Add("ss:Weight", line.Weight);
            any = true;
        }
        if (any)
            border->Attributes().Add("ss:Position", gmXMLSS::BorderSides[std::size_t(side)]);
    }

    TgmXMLNode* font = node->AddChild("Font");
    if (const TgmSpreadSheetFontHandle* handle = AStyle.Font()) {
        font->Attributes().Add("ss:FontName", handle->Name);
        font->Attributes().Add("ss:Size", int(handle->Size));
        font->Attributes().Add("ss:Color", gmXMLSS::ColorToText(handle->Color));
        font->Attributes().Add("x:CharSet", int(handle->Charset));
        if (handle->Style.Contains(fsBold))
            font->Attributes().Add("ss:Bold", "1");
        if (handle->Style.Contains(fsItalic))
            font->Attributes().Add("ss:Italic", "1");
        if (handle->Style.Contains(fsStrikeOut))
            font->Attributes().Add("ss:StrikeThrough", "1");
        if (handle->Style.Contains(fsUnderline))
            font->Attributes().Add("ss:Underline", "Single");
    }

    TgmXMLNode* interior = node->AddChild("Interior");
    // With no background colour set, the Interior element stays empty and the pattern is not
    // written either. A pattern colour is added only for fills other than solid, which show a
    // second colour.
    if (const TgmSpreadSheetBrushHandle* brush = AStyle.Brush();
        brush && brush->BackgroundColor != clNone && brush->BackgroundColor != clDefault) {
        interior->Attributes().Add("ss:Color", gmXMLSS::ColorToText(brush->BackgroundColor));
        interior->Attributes().Add("ss:Pattern", gmXMLSS::FillPatterns[std::size_t(brush->Style)]);
        if (brush->Style != sscfsSolid)
            interior->Attributes().Add("ss:PatternColor", gmXMLSS::ColorToText(brush->ForegroundColor));
    }

    TgmXMLNode* format = node->AddChild("NumberFormat");
    if (const TgmSpreadSheetFormatHandle* handle = AStyle.DataFormat(); handle && !handle->FormatCode().isEmpty())
        format->Attributes().Add("ss:Format", handle->FormatCode());

    // Written for both states, so that an unlocked cell is stated outright and not left to the
    // reader's default.
    node->AddChild("Protection")->Attributes().Add("ss:Protected", AStyle.States().Contains(csLocked) ? "1" : "0");
}
