// A worksheet part, in the element order of the schema: properties,
// dimension, view, format defaults, columns, rows with their cells,
// protection, merged cells, hyperlinks, print options, margins, page setup,
// header and footer, page breaks.
//
// The rows are the bulk of a large sheet: they are formatted straight into
// the part's stream as bytes (the writer is flushed before and carries on
// after them), which runs many times faster than an event per attribute.
// Their markup is fixed apart from the formula texts, which are escaped as
// the streaming writer would. A large sheet's rows are formatted in blocks
// on worker threads and streamed in order (TSheetRowBlock), byte for byte
// what one thread writes.

#include "platform/Exception.h"
#include "spreadsheet/formats/xlsx/XLSXWriterConditionalFormatting.h"
#include "spreadsheet/formats/xlsx/XLSXWriterBuilders.h"
#include "spreadsheet/formats/xlsx/XLSXWriterDrawing.h"
#include "spreadsheet/model/ContainerKinds.h"

#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/xlsx/XLSXTags.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlWriter.h"
#include "spreadsheet/formats/zip/ParallelDeflateStream.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/references/A1Columns.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <QHash>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr int kMaxRow = 1048575;
constexpr int kMaxColumn = 16383;
// Bytes of row markup gathered before they go to the part's stream.
constexpr qsizetype kRowBufferSize = 256 * 1024;

TRect Clipped(TRect AArea)
{
    AArea.Right = std::min(AArea.Right, kMaxColumn);
    AArea.Bottom = std::min(AArea.Bottom, kMaxRow);
    AArea.Left = std::clamp(AArea.Left, 0, kMaxColumn);
    AArea.Top = std::clamp(AArea.Top, 0, kMaxRow);
    return AArea;
}

// "B3", or "B3:D7" for an area.
QString AreaText(const TRect& AArea)
{
    return gmSpreadSheetAreaReferenceToString(Clipped(AArea), false);
}

QString CellText(int ARow, int AColumn)
{
    char buf[16];
    char* end = gmWriteA1Column(buf, AColumn);
    end = std::to_chars(end, buf + sizeof buf, ARow + 1).ptr;
    return QString::fromLatin1(buf, end - buf);
}

QString FloatText(double AValue)
{
    return QString::fromLatin1(gmXLSXFloatToText(AValue));
}

// Row markup in bytes, handed to the stream in blocks, or gathered whole in
// a byte array (the rows of one block of a sheet written on a worker). A
// cell's fixed markup is written into room made for it beforehand
// (Reserve); texts of any length check their own room. Into a compressing
// stream the markup is written in place, in the room of the chunk it fills.
class TRowOutput
{
public:
    // More than the fixed markup of a row or a cell takes.
    static constexpr qsizetype MaxFixedMarkup = 256;

    explicit TRowOutput(QIODevice& AStream)
        : FStream(&AStream), FDeflate(dynamic_cast<TgmParallelDeflateStream*>(&AStream))
    {
        static_assert(TgmParallelDeflateStream::MinRoom >= kRowBufferSize);
        if (FDeflate) {
            OpenRoom();
            return;
        }
        FOwned = std::make_unique<char[]>(size_t(kRowBufferSize));
        FBegin = FOwned.get();
        FPos = FBegin;
        FEnd = FBegin + kRowBufferSize;
    }
    // Appends to ABytes, which grows as needed; Flush trims it to what was
    // written.
    explicit TRowOutput(QByteArray& ABytes) : FBytes(&ABytes)
    {
        const qsizetype used = ABytes.size();
        ABytes.resize(used + MaxFixedMarkup * 16);
        FBegin = ABytes.data();
        FPos = FBegin + used;
        FEnd = FBegin + ABytes.size();
    }
    void Reserve(qsizetype ASize)
    {
        if (FEnd - FPos < ASize)
            MakeRoom(ASize);
    }
    void Append(char c)
    {
        Reserve(1);
        *FPos++ = c;
    }
    void Append(QByteArrayView AText)
    {
        if (FEnd - FPos < AText.size()) {
            if (FStream && AText.size() > kRowBufferSize) {
                Flush();
                Write(AText.data(), AText.size());
                // The write moved the stream on past the room.
                if (FDeflate)
                    OpenRoom();
                return;
            }
            MakeRoom(AText.size());
        }
        std::memcpy(FPos, AText.data(), size_t(AText.size()));
        FPos += AText.size();
    }
    // Markup known when compiling, with its room checked (the length of a
    // view made from a literal is looked for at run time).
    template <qsizetype N>
    void AppendLiteral(const char (&ALiteral)[N])
    {
        Reserve(N - 1);
        Put(ALiteral);
    }
    template <qsizetype N>
    void Put(const char (&ALiteral)[N])
    {
        std::memcpy(FPos, ALiteral, N - 1);
        FPos += N - 1;
    }
    void PutChar(char c) { *FPos++ = c; }
    void PutInt(qint64 AValue)
    {
        // Style indexes mostly: one digit.
        if (quint64(AValue) < 10)
            *FPos++ = char('0' + AValue);
        else
            FPos = std::to_chars(FPos, FEnd, AValue).ptr;
    }
    void PutFloat(double AValue) { FPos += gmXLSXFloatToText(AValue, FPos); }
    // A row's number as text, worked out once for all its cells.
    struct TRowNumber
    {
        char Digits[12] = {};
        int Count = 0;
    };
    static TRowNumber RowNumber(int ARow)
    {
        TRowNumber number;
        number.Count = int(std::to_chars(number.Digits, number.Digits + sizeof number.Digits, qint64(ARow) + 1).ptr -
                           number.Digits);
        return number;
    }
    void PutRowNumber(const TRowNumber& ARow)
    {
        // All twelve bytes, in one move: the room holds them.
        std::memcpy(FPos, ARow.Digits, sizeof ARow.Digits);
        FPos += ARow.Count;
    }
    void PutCell(const TRowNumber& ARow, int AColumn)
    {
        if (AColumn < 26)
            *FPos++ = char('A' + AColumn);
        else
            FPos = gmWriteA1Column(FPos, AColumn);
        PutRowNumber(ARow);
    }
    // Element text, escaped. Printable ASCII but markup characters and "_"
    // (formula texts mostly) goes straight in; from the first other
    // character on, the rest is escaped as UTF-8.
    void AppendText(QStringView AText)
    {
        const char16_t* text = AText.utf16();
        const qsizetype size = AText.size();
        qsizetype i = 0;
        while (i < size) {
            const qsizetype end = std::min(size, i + MaxFixedMarkup);
            Reserve(end - i);
            for (; i < end; ++i) {
                const char16_t c = text[i];
                if (c < 32 || c >= 127 || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&' || c == '_') {
                    TgmXMLHelper::EncodeTo(AText.sliced(i).toUtf8(), false, *this);
                    return;
                }
                *FPos++ = char(c);
            }
        }
    }
    void Flush()
    {
        if (FBytes) {
            FBytes->resize(FPos - FBegin);
            FBegin = FBytes->data();
            FPos = FEnd = FBegin + FBytes->size();
            return;
        }
        if (FDeflate) {
            FDeflate->Commit(FPos - FBegin);
            OpenRoom();
            return;
        }
        Write(FBegin, FPos - FBegin);
        FPos = FBegin;
    }

private:
    void OpenRoom()
    {
        qint64 size = 0;
        FBegin = FPos = FDeflate->Room(size);
        FEnd = FBegin + size;
    }

    void MakeRoom(qsizetype ASize)
    {
        if (FStream) {
            Flush();
            return;
        }
        const qsizetype used = FPos - FBegin;
        // Into the room the array holds first (a block's reused buffer).
        const qsizetype wanted = used + ASize + MaxFixedMarkup;
        FBytes->resize(FBytes->capacity() >= wanted ? FBytes->capacity() : std::max(FBytes->size() * 2, wanted));
        FBegin = FBytes->data();
        FPos = FBegin + used;
        FEnd = FBegin + FBytes->size();
    }
    void Write(const char* AData, qsizetype ASize)
    {
        if (ASize > 0 && FStream->write(AData, ASize) != ASize)
            throw EgmException(FStream->errorString());
    }

    QIODevice* FStream = nullptr;
    TgmParallelDeflateStream* FDeflate = nullptr;
    QByteArray* FBytes = nullptr;
    std::unique_ptr<char[]> FOwned;
    char* FBegin = nullptr;
    char* FPos = nullptr;
    char* FEnd = nullptr;
};

// What a formula cell's markup takes from its formula, read on the saving
// thread: a formula's text and value are built (and cached) on demand, so
// they are not read by the threads that write rows.
struct TFormulaCellState
{
    enum TKind : quint8 { fkNone, fkError, fkBoolean, fkString, fkNumber };
    TKind Kind = fkNone;
    // The cells of an array formula but its anchor show values only.
    bool Anchor = false;
    bool Array = false;
    bool Boolean = false;
    TgmSpreadSheetFormulaErrorCode Error = ecNone;
    // A formula of a run of copies written as one shared formula: its
    // first cell holds the text and the run's last row, the others only
    // the run's number.
    enum TShare : quint8 { shNone, shMaster, shDependent };
    TShare Share = shNone;
    int SharedIndex = 0;
    int SharedBottom = 0;
    double Number = 0;
    QSize ArraySize;
    // The formula without its "=", and a text value.
    QString Text;
    QString String;
};

// The value of a formula cell, and whether it is the anchor of its formula.
TFormulaCellState ReadFormulaValue(TgmSpreadSheetFormula& AFormula, int ARow, int AColumn,
                                   TgmSpreadSheetFormulaController& AFormulas)
{
    TFormulaCellState state;
    TgmSpreadSheetFormula* formula = &AFormula;
    const TgmSpreadSheetFormulaErrorCode error = AFormulas.FormulaErrorCode(formula);
    const TuiVariant value = AFormulas.FormulaValue(formula);
    if (error != ecNone || value.IsError()) {
        state.Kind = TFormulaCellState::fkError;
        state.Error = error != ecNone
                          ? error
                          : TgmSpreadSheetFormulaErrorCode(std::clamp<quint32>(value.ErrorValue(), ecNull, ecNA));
    } else if (value.IsBoolean()) {
        state.Kind = TFormulaCellState::fkBoolean;
        state.Boolean = value.BooleanValue();
    } else if (value.IsString()) {
        state.Kind = TFormulaCellState::fkString;
        state.String = value.StringValue();
    } else if (value.IsNumeric() || value.IsDate()) {
        state.Kind = TFormulaCellState::fkNumber;
        value.TryToDouble(state.Number);
    }
    state.Anchor =
        !formula->IsArrayFormula() || (formula->AnchorRow() == ARow && formula->AnchorColumn() == AColumn);
    return state;
}

// The formula's own text, without its "=", for an anchor's cell.
void ReadFormulaText(TFormulaCellState& AState, const TgmSpreadSheetFormula& AFormula,
                     TgmSpreadSheetFormulaController& AFormulas)
{
    AState.Array = AFormula.IsArrayFormula();
    if (AState.Array)
        AState.ArraySize = AFormula.ArrayFormulaSize();
    AState.Text = AFormulas.FormulaText(&AFormula);
    if (AState.Text.startsWith(u'='))
        AState.Text.remove(0, 1);
}

// The program a formula at (ARow, AColumn) shares with copies of it whose
// text is its own moved by their offset: one anchored at its cell, parsed,
// not an array. Nil for any other.
const TgmSpreadSheetFormulaProgram* SharedProgramAt(const TgmSpreadSheetFormula& AFormula, int ARow, int AColumn)
{
    const TgmSpreadSheetFormulaProgram* program = AFormula.Program();
    if (!program || AFormula.IsArrayFormula() || AFormula.ErrorIndex() != 0 || AFormula.AnchorRow() != ARow ||
        AFormula.AnchorColumn() != AColumn)
        return nullptr;
    return program;
}

// The rest of a formula cell after its style: the type of the cached value,
// the formula and the value itself (the cached value goes beside the
// formula, so that programs that do not calculate on opening show the
// results), and the cell's end tag.
void WriteFormulaCell(TRowOutput& AOut, const TFormulaCellState& AState, int ARow, int AColumn)
{
    static const QByteArrayView types[] = {QByteArrayView(">"), QByteArrayView(" t=\"e\">"), QByteArrayView(" t=\"b\">"),
                                           QByteArrayView(" t=\"str\">"), QByteArrayView(">")};
    AOut.Append(types[AState.Kind]);
    if (AState.Share == TFormulaCellState::shDependent) {
        AOut.AppendLiteral("<f t=\"shared\" si=\"");
        AOut.Reserve(16);
        AOut.PutInt(AState.SharedIndex);
        AOut.AppendLiteral("\"/>");
    } else if (AState.Anchor) {
        AOut.AppendLiteral("<f");
        if (AState.Share == TFormulaCellState::shMaster) {
            AOut.AppendLiteral(" t=\"shared\" ref=\"");
            AOut.Append(AreaText(TRect(AColumn, ARow, AColumn, AState.SharedBottom)).toLatin1());
            AOut.AppendLiteral("\" si=\"");
            AOut.Reserve(16);
            AOut.PutInt(AState.SharedIndex);
            AOut.Append('"');
        } else if (AState.Array) {
            const TRect area(AColumn, ARow, AColumn + std::max(AState.ArraySize.width(), 1) - 1,
                             ARow + std::max(AState.ArraySize.height(), 1) - 1);
            AOut.AppendLiteral(" t=\"array\" ref=\"");
            AOut.Append(AreaText(area).toLatin1());
            AOut.Append('"');
        }
        AOut.Append('>');
        AOut.AppendText(AState.Text);
        AOut.AppendLiteral("</f>");
    }
    switch (AState.Kind) {
    case TFormulaCellState::fkNone:
        // Closed for want of a value.
        AOut.AppendLiteral("</c>");
        return;
    case TFormulaCellState::fkError:
        AOut.AppendLiteral("<v>");
        AOut.AppendText(gmSpreadSheetErrorCodeToString(AState.Error));
        break;
    case TFormulaCellState::fkBoolean:
        AOut.AppendLiteral("<v>");
        AOut.Append(AState.Boolean ? '1' : '0');
        break;
    case TFormulaCellState::fkString:
        AOut.AppendLiteral("<v>");
        AOut.AppendText(AState.String);
        break;
    case TFormulaCellState::fkNumber:
        AOut.Reserve(48);
        AOut.Put("<v>");
        AOut.PutFloat(std::isfinite(AState.Number) ? AState.Number : 0);
        break;
    }
    AOut.AppendLiteral("</v></c>");
}

// The intervals of the top-level groups, in order: every grouped index lies
// in one of them.
// The ranges of rows written even where they have neither an item nor
// cells, in order and apart: the top-level outline groups, and the places
// hidden without items (hiding a range of rows gives items only to the rows
// that had them).
std::vector<std::pair<int, int>> TopLevelGroups(const TgmSpreadSheetTableItems& AItems)
{
    std::vector<std::pair<int, int>> ranges;
    const TgmSpreadSheetTableItemGroups& groups = *AItems.Groups();
    for (int i = 0; i < groups.Count(); ++i)
        ranges.emplace_back(groups.Items(i)->StartIndex(), groups.Items(i)->FinishIndex());
    for (const TgmSpreadSheetTableItemHiddenRuns::TRun& run : AItems.HiddenRuns().Runs())
        ranges.emplace_back(run.Start, run.Finish);
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int, int>> result;
    for (const auto& range : ranges)
        if (!result.empty() && qint64(range.first) <= qint64(result.back().second) + 1)
            result.back().second = std::max(result.back().second, range.second);
        else
            result.push_back(range);
    return result;
}

bool IsDefault(TgmDefaultBoolean AValue)
{
    return AValue == bDefault;
}

} // namespace

TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder(
    TgmSpreadSheetXLSXWriter* AOwner, TgmSpreadSheetXLSXWriterRels* AOwnerRels, const QByteArray& ATargetFileName,
    TgmSpreadSheetTableView* AView)
    : TgmSpreadSheetXLSXWriterCustomXMLBuilder(AOwner, AOwnerRels, ATargetFileName), FView(AView)
{
}

QByteArrayView TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::GetRelationshipType() const
{
    return gmXLSX::RelsWorksheet;
}

QByteArrayView TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::GetContentType() const
{
    return gmXLSX::ContentTypeWorksheet;
}

double TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::ConvertRowHeight(int APixels)
{
    return TgmValueUnitsHelper::PixelsToPoints(std::max(APixels, 1));
}

int TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::StyleIndex(TgmSpreadSheetCellStyleHandle* AStyle)
{
    if (!AStyle)
        AStyle = SpreadSheet()->CellStyles()->DefaultStyle();
    int index = FRecentStyles.Find(AStyle);
    if (index < 0) {
        index = FWriter->CellStyles().Add(AStyle);
        FRecentStyles.Remember(AStyle, index);
    }
    return index;
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::ExecuteCore(TgmXmlWriter& AWriter)
{
    AWriter.WriteStartElement(QStringLiteral("worksheet"), QString::fromLatin1(gmXLSX::NamespaceMain));
    AWriter.WriteAttributeString(QStringLiteral("xmlns"), QStringLiteral("r"), QStringLiteral("http://www.w3.org/2000/xmlns/"),
                                 QString::fromLatin1(gmXLSX::NamespaceRelationships));
    WriteContent(AWriter);
    AWriter.WriteEndElement();
    FWriter->WriteRels(GetTargetFileNameRels(), FRels);
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteContent(TgmXmlWriter& AWriter)
{
    const TRect dimension = Clipped(FView->Dimensions());
    WriteSheetProperties(AWriter);
    AWriter.WriteStartElement(QStringLiteral("dimension"));
    AWriter.WriteAttributeString(QStringLiteral("ref"),
                                 QStringView(dimension.Right < dimension.Left || dimension.Bottom < dimension.Top
                                                 ? QStringLiteral("A1")
                                                 : AreaText(dimension)));
    AWriter.WriteEndElement();
    WriteSheetView(AWriter);
    WriteProperties(AWriter);
    WriteColumns(AWriter, dimension);
    WriteRows(AWriter, dimension);
    if (FView->OptionsProtection()->Protected())
        WriteViewProtection(AWriter);
    if (FView->MergedCells()->Count() > 0)
        WriteMergedCells(AWriter);
    TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder conditionalFormatting(*FWriter, *FView);
    conditionalFormatting.WriteConditionalFormatting(AWriter);
    WriteHyperlinks(AWriter);
    WritePrintOptions(AWriter);
    const TgmSpreadSheetTableViewOptionsPrint& print = *FView->OptionsPrint();
    if (print.Page().Margins().Assigned())
        WritePageMargins(AWriter);
    WritePageSetup(AWriter);
    if (print.HeaderFooter().Assigned())
        WriteHeaderFooter(AWriter);
    // Sorted copies: the save never changes the workbook.
    const std::vector<quint32>& rowBreaks = print.Pagination().RowPageBreaks().Items();
    if (!rowBreaks.empty())
        WriteBreaks(AWriter, QStringLiteral("rowBreaks"), kMaxColumn, rowBreaks);
    const std::vector<quint32>& columnBreaks = print.Pagination().ColumnPageBreaks().Items();
    if (!columnBreaks.empty())
        WriteBreaks(AWriter, QStringLiteral("colBreaks"), kMaxRow, columnBreaks);
    WriteContainers(AWriter);
    if (conditionalFormatting.HasExtensions()) {
        AWriter.WriteStartElement(QStringLiteral("extLst"));
        conditionalFormatting.WriteExtension(AWriter);
        AWriter.WriteEndElement();
    }
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteContainers(TgmXmlWriter& AWriter)
{
    // The comments apart from the other objects, each in the sheet's order.
    TgmSpreadSheetXLSXIndexedObjects<TgmSpreadSheetContainer> containers;
    TgmSpreadSheetXLSXIndexedObjects<TgmSpreadSheetCommentContainer> comments;
    TgmSpreadSheetContainers& list = *FView->Containers();
    for (int i = 0; i < list.Count(); ++i) {
        TgmSpreadSheetContainer* container = list.Items(i);
        if (auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(container)) {
            if (comment->Cell())
                comments.emplace_back(comment, i);
        } else {
            containers.emplace_back(container, i);
        }
    }
    if (containers.empty() && comments.empty())
        return;
    // The parts take the number of the sheet's own part.
    const QByteArray number = FTargetFileName.mid(FTargetFileName.lastIndexOf('/') + 1)
                                  .replace("sheet", "")
                                  .replace(".xml", "");
    if (!containers.empty()) {
        const QByteArray part = "xl/drawings/drawing" + number + ".xml";
        TgmSpreadSheetXLSXWriterWorksheetContainersBuilder(FWriter, &FRels, part, std::move(containers)).Execute();
        AWriter.WriteStartElement(QStringLiteral("drawing"));
        AWriter.WriteAttributeString(QStringLiteral("r"), QStringLiteral("id"),
                                     QString::fromLatin1(gmXLSX::NamespaceRelationships),
                                     QStringView(FRels.GetRelationshipId(u'/' + QString::fromUtf8(part))));
        AWriter.WriteEndElement();
    }
    if (!comments.empty()) {
        const QByteArray vml = "xl/drawings/vmlDrawing" + number + ".vml";
        TgmSpreadSheetXLSXWriterWorksheetTableViewLegacyDrawingBuilder(FWriter, &FRels, vml, comments).Execute();
        TgmSpreadSheetXLSXWriterWorksheetTableViewCommentsBuilder(FWriter, &FRels, "xl/comments" + number + ".xml",
                                                                  comments)
            .Execute();
        AWriter.WriteStartElement(QStringLiteral("legacyDrawing"));
        AWriter.WriteAttributeString(QStringLiteral("r"), QStringLiteral("id"),
                                     QString::fromLatin1(gmXLSX::NamespaceRelationships),
                                     QStringView(FRels.GetRelationshipId(u'/' + QString::fromUtf8(vml))));
        AWriter.WriteEndElement();
    }
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteSheetProperties(TgmXmlWriter& AWriter)
{
    AWriter.WriteStartElement(QStringLiteral("sheetPr"));
    AWriter.WriteStartElement(QStringLiteral("outlinePr"));
    AWriter.WriteAttributeBoolean(QStringLiteral("summaryBelow"),
                                  FView->Rows()->Groups()->ExpandButtonPosition() == gebpGroupFinish);
    AWriter.WriteAttributeBoolean(QStringLiteral("summaryRight"),
                                  FView->Columns()->Groups()->ExpandButtonPosition() == gebpGroupFinish);
    AWriter.WriteEndElement();
    const TgmSpreadSheetTableViewOptionsPrintPageScaleMode mode = FView->OptionsPrint()->Page().ScaleMode();
    if (mode != oppsmDefault) {
        AWriter.WriteStartElement(QStringLiteral("pageSetUpPr"));
        AWriter.WriteAttributeBoolean(QStringLiteral("fitToPage"), mode == oppsmFitToPage);
        AWriter.WriteEndElement();
    }
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteSheetView(TgmXmlWriter& AWriter)
{
    const TgmSpreadSheetTableViewOptions& options = *FView->Options();
    AWriter.WriteStartElement(QStringLiteral("sheetViews"));
    AWriter.WriteStartElement(QStringLiteral("sheetView"));
    AWriter.WriteAttributeInteger(QStringLiteral("workbookViewId"), 0);
    const int zoom = std::clamp(options.ZoomFactor(), 10, 400);
    if (zoom != 100) {
        AWriter.WriteAttributeInteger(QStringLiteral("zoomScale"), zoom);
        AWriter.WriteAttributeInteger(QStringLiteral("zoomScaleNormal"), zoom);
    }
    if (SpreadSheet()->ActiveSheet() == FView)
        AWriter.WriteAttributeBoolean(QStringLiteral("tabSelected"), true);
    AWriter.WriteAttributeBoolean(QStringLiteral("showZeros"), options.ActualZeroValues());
    AWriter.WriteAttributeBoolean(QStringLiteral("showFormulas"), options.ActualShowFormulas());
    AWriter.WriteAttributeBoolean(QStringLiteral("showGridLines"), options.ActualGridLines());
    AWriter.WriteAttributeBoolean(QStringLiteral("showRowColHeaders"), options.ActualHeaders());
    if (options.ActualRightToLeftLayout())
        AWriter.WriteAttributeBoolean(QStringLiteral("rightToLeft"), true);
    QString activePane;
    if (FView->FrozenColumn() >= 0 || FView->FrozenRow() >= 0) {
        if (FView->FrozenColumn() < 0)
            activePane = QStringLiteral("bottomLeft");
        else if (FView->FrozenRow() < 0)
            activePane = QStringLiteral("topRight");
        else
            activePane = QStringLiteral("bottomRight");
        WriteFrozenPane(AWriter, activePane);
    }
    if (FView->Selection()->Count() > 0)
        WriteSelection(AWriter, activePane);
    AWriter.WriteEndElement();
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteFrozenPane(TgmXmlWriter& AWriter,
                                                                       const QString& AActivePane)
{
    // The first cell of the scrolling pane: where the sheet is scrolled to.
    const TgmSpreadSheetCustomViewViewInfo& layout = *FView->ViewInfo();
    AWriter.WriteStartElement(QStringLiteral("pane"));
    if (FView->FrozenColumn() >= 0)
        AWriter.WriteAttributeInteger(QStringLiteral("xSplit"), FView->FrozenColumn() + 1);
    if (FView->FrozenRow() >= 0)
        AWriter.WriteAttributeInteger(QStringLiteral("ySplit"), FView->FrozenRow() + 1);
    AWriter.WriteAttributeString(
        QStringLiteral("topLeftCell"),
        QStringView(CellText(std::min(layout.FirstScrollableRow(), kMaxRow), std::min(layout.FirstScrollableColumn(), kMaxColumn))));
    AWriter.WriteAttributeString(QStringLiteral("activePane"), QStringView(AActivePane));
    AWriter.WriteAttributeString(QStringLiteral("state"), u"frozen");
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteSelection(TgmXmlWriter& AWriter,
                                                                      const QString& AActivePane)
{
    const TgmSpreadSheetTableViewSelection& selection = *FView->Selection();
    QStringList areas;
    for (int i = 0; i < selection.Count(); ++i)
        areas << AreaText(selection.Items(i));
    std::sort(areas.begin(), areas.end(),
              [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    areas.erase(std::unique(areas.begin(), areas.end(),
                            [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }),
                areas.end());
    AWriter.WriteStartElement(QStringLiteral("selection"));
    if (!AActivePane.isEmpty())
        AWriter.WriteAttributeString(QStringLiteral("pane"), QStringView(AActivePane));
    const int row = selection.FocusedRow();
    const int column = selection.FocusedColumn();
    if (row >= 0 && row <= kMaxRow && column >= 0 && column <= kMaxColumn)
        AWriter.WriteAttributeString(QStringLiteral("activeCell"), QStringView(CellText(row, column)));
    AWriter.WriteAttributeString(QStringLiteral("sqref"), QStringView(areas.join(u' ')));
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteProperties(TgmXmlWriter& AWriter)
{
    AWriter.WriteStartElement(QStringLiteral("sheetFormatPr"));
    AWriter.WriteAttributeString(
        QStringLiteral("defaultColWidth"),
        QStringView(FloatText(FWriter->ColumnWidthHelper().PixelsToWidth(FView->Columns()->DefaultSize()))));
    AWriter.WriteAttributeBoolean(QStringLiteral("customHeight"), true);
    AWriter.WriteAttributeString(QStringLiteral("defaultRowHeight"),
                                 QStringView(FloatText(ConvertRowHeight(FView->Rows()->DefaultSize()))));
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteColumns(TgmXmlWriter& AWriter, const TRect& ADimension)
{
    TgmSpreadSheetTableColumns& columns = *FView->Columns();
    const TgmSpreadSheetTableItemGroups& groups = *columns.Groups();
    int start = std::max(ADimension.Left, 0);
    int finish = std::max(ADimension.Right, columns.LastIndex());
    if (groups.Count() > 0) {
        start = std::min(start, groups.Items(0)->StartIndex());
        finish = std::max(finish, groups.Items(groups.Count() - 1)->FinishIndex());
    }
    // Columns hidden without items (hiding a range gives items only to the
    // columns that had them).
    const TgmSpreadSheetTableItemHiddenRuns& hiddenRuns = columns.HiddenRuns();
    if (const std::vector<TgmSpreadSheetTableItemHiddenRuns::TRun> runs = hiddenRuns.Runs(); !runs.empty()) {
        start = std::min(start, runs.front().Start);
        finish = std::max(finish, runs.back().Finish);
    }
    finish = std::min(finish, kMaxColumn);
    auto hiddenRun = [&](TgmSpreadSheetTableItem* AItem, int AIndex) {
        return !AItem && hiddenRuns.Contains(AIndex);
    };
    const int defaultSize = columns.DefaultSize();
    TgmSpreadSheetCellStyleHandle* defaultStyle = SpreadSheet()->CellStyles()->DefaultStyle();
    auto sameItem = [](TgmSpreadSheetTableItem* A, TgmSpreadSheetTableItem* B) {
        if (!A || !B)
            return A == B;
        return A->StyleHandle() == B->StyleHandle() && A->DefaultSize() == B->DefaultSize() &&
               (A->DefaultSize() || A->StoredSize() == B->StoredSize()) && A->Visible() == B->Visible() &&
               A->CustomSize() == B->CustomSize();
    };
    bool opened = false;
    TgmSpreadSheetTableItemGroup* previousGroup = nullptr;
    int index = start;
    while (index <= finish) {
        TgmSpreadSheetTableItem* item = columns.GetItem(index);
        TgmSpreadSheetTableItemGroup* group = groups.Find(index, true);
        int last = index;
        while (last < finish) {
            TgmSpreadSheetTableItem* next = columns.GetItem(last + 1);
            if (groups.Find(last + 1, true) != group || !sameItem(item, next) ||
                hiddenRun(item, index) != hiddenRun(next, last + 1))
                break;
            ++last;
        }
        const bool collapsed = previousGroup && previousGroup != group && previousGroup->GetCollapsedByUser();
        const bool hidden = item ? !item->Visible() : hiddenRun(item, index);
        if (item || group || collapsed || hidden) {
            if (!opened) {
                AWriter.WriteStartElement(QStringLiteral("cols"));
                opened = true;
            }
            AWriter.WriteStartElement(QStringLiteral("col"));
            AWriter.WriteAttributeInteger(QStringLiteral("min"), index + 1);
            AWriter.WriteAttributeInteger(QStringLiteral("max"), last + 1);
            AWriter.WriteAttributeInteger(QStringLiteral("style"), StyleIndex(item ? item->StyleHandle() : defaultStyle));
            // Every column gives its width: other programs take a column
            // without one for one of another width. Columns on the default
            // width are told apart by the custom flag, which they lack, so
            // that they stay on the default when it changes.
            const int width = item && !item->DefaultSize() ? item->StoredSize() : defaultSize;
            AWriter.WriteAttributeString(QStringLiteral("width"),
                                         QStringView(FloatText(FWriter->ColumnWidthHelper().PixelsToWidth(width))));
            if (group)
                AWriter.WriteAttributeInteger(QStringLiteral("outlineLevel"), group->Level() + 1);
            if (collapsed)
                AWriter.WriteAttributeBoolean(QStringLiteral("collapsed"), true);
            if (item && !item->DefaultSize()) {
                AWriter.WriteAttributeBoolean(QStringLiteral("customWidth"), true);
                if (!item->CustomSize())
                    AWriter.WriteAttributeBoolean(QStringLiteral("bestFit"), true);
            }
            if (hidden)
                AWriter.WriteAttributeBoolean(QStringLiteral("hidden"), true);
            AWriter.WriteEndElement();
        }
        previousGroup = group;
        index = last + 1;
    }
    // The columns past the range show the workbook's default style.
    if (FWriter->CellStyleDefault() != defaultStyle && finish < kMaxColumn) {
        if (!opened) {
            AWriter.WriteStartElement(QStringLiteral("cols"));
            opened = true;
        }
        AWriter.WriteStartElement(QStringLiteral("col"));
        AWriter.WriteAttributeInteger(QStringLiteral("min"), finish + 2);
        AWriter.WriteAttributeInteger(QStringLiteral("max"), kMaxColumn + 1);
        AWriter.WriteAttributeInteger(QStringLiteral("style"), StyleIndex(defaultStyle));
        AWriter.WriteAttributeString(QStringLiteral("width"),
                                     QStringView(FloatText(FWriter->ColumnWidthHelper().PixelsToWidth(defaultSize))));
        AWriter.WriteEndElement();
    }
    if (opened)
        AWriter.WriteEndElement();
}

namespace {

// One block of a large sheet's rows, written on a worker. The indexes its
// cells take in the styles and shared strings lists depend on every row
// before it, and a formula's text and value are not safe to read off the
// saving thread (they are built and cached on demand), so a block goes
// through three steps: a worker gathers the distinct styles and strings of
// its cells in order of first use and notes its formula cells; the saving
// thread, block after block, adds those to the writer's lists (the order
// of first use is the one writing row by row gives) and writes the
// formulas' markup; then a worker writes the block's markup with it all.
struct TSheetRowBlock
{
    enum TState { stWaiting, stScanning, stScanned, stGathering, stGathered, stWriting, stWritten, stFailed };

    int Top = 0;
    int Bottom = 0;
    TState State = stWaiting;
    std::exception_ptr Error;
    // The distinct styles and strings, in order of first use, and an index
    // into them for each look-up the row writer makes, in its order; the
    // saving thread turns the indexes into the lists' own.
    std::vector<const void*> Styles;
    std::vector<const void*> Strings;
    std::vector<int> StyleUses;
    std::vector<int> StringUses;
    // The formula cells, then what their markup takes from each formula.
    // A worker reads the value of a formula whose value is a number worked
    // out already (TryCachedNumber only reads): the saving thread has not
    // reached the block yet, and reads no formula of it meanwhile.
    struct TFormulaCell
    {
        TgmSpreadSheetCell* Cell;
        int Row;
        bool HasNumber;
        double Number;
    };
    std::vector<TFormulaCell> Formulas;
    std::vector<TFormulaCellState> FormulaStates;
    QByteArray Markup;
    // Found before any block is resolved, while nothing else reads the
    // formulas: the runs of one program down a column within the block
    // (those of two rows or more, and those touching its first or last
    // row, which may go on in the blocks beside it), in row order for each
    // column.
    struct TRunPiece
    {
        const TgmSpreadSheetFormulaProgram* Program;
        int Column;
        int Top;
        int Bottom;
    };
    std::vector<TRunPiece> Runs;
};

// The markup buffers of the blocks streamed, for the blocks still to be
// written: a reused buffer has its room already, where a fresh one grows by
// copies and takes fresh pages.
class TSpareMarkup
{
public:
    QByteArray Take()
    {
        std::lock_guard lock(FMutex);
        if (FSpare.empty())
            return {};
        QByteArray bytes = std::move(FSpare.back());
        FSpare.pop_back();
        return bytes;
    }
    void Give(QByteArray& ABytes)
    {
        ABytes.resize(0);
        std::lock_guard lock(FMutex);
        FSpare.push_back(std::move(ABytes));
    }

private:
    std::mutex FMutex;
    std::vector<QByteArray> FSpare;
};

// A few threads that run the steps of row blocks; the saving thread waits
// for any of them to finish one.
class TSheetRowWorkers
{
public:
    using TStep = std::function<void(TSheetRowBlock&)>;

    TSheetRowWorkers(int ACount, TStep AScan, TStep AGather, TStep AWrite)
        : FScan(std::move(AScan)), FGather(std::move(AGather)), FWrite(std::move(AWrite))
    {
        for (int i = 0; i < ACount; ++i) {
            try {
                FThreads.emplace_back([this] { Run(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    ~TSheetRowWorkers()
    {
        {
            std::lock_guard lock(FMutex);
            FStop = true;
            FQueue.clear();
        }
        FWork.notify_all();
        for (std::thread& thread : FThreads)
            thread.join();
    }
    TSheetRowWorkers(const TSheetRowWorkers&) = delete;
    TSheetRowWorkers& operator=(const TSheetRowWorkers&) = delete;

    int Count() const { return int(FThreads.size()); }
    void Post(TSheetRowBlock& ABlock, TSheetRowBlock::TState AStep)
    {
        {
            std::lock_guard lock(FMutex);
            ABlock.State = AStep;
            FQueue.push_back(&ABlock);
        }
        FWork.notify_one();
    }
    // Waits until AReady holds (checked under the lock, after each step).
    template <typename TReady>
    void Wait(TReady&& AReady)
    {
        std::unique_lock lock(FMutex);
        FDone.wait(lock, AReady);
    }

private:
    void Run()
    {
        for (;;) {
            TSheetRowBlock* block = nullptr;
            TSheetRowBlock::TState step = TSheetRowBlock::stWaiting;
            {
                std::unique_lock lock(FMutex);
                FWork.wait(lock, [this] { return FStop || !FQueue.empty(); });
                if (FStop)
                    return;
                block = FQueue.front();
                FQueue.pop_front();
                step = block->State;
            }
            // Nothing may leave a worker: the saving thread raises the
            // block's error.
            std::exception_ptr error;
            try {
                (step == TSheetRowBlock::stScanning    ? FScan
                 : step == TSheetRowBlock::stGathering ? FGather
                                                       : FWrite)(*block);
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(FMutex);
                block->Error = error;
                block->State = error                                ? TSheetRowBlock::stFailed
                               : step == TSheetRowBlock::stScanning  ? TSheetRowBlock::stScanned
                               : step == TSheetRowBlock::stGathering ? TSheetRowBlock::stGathered
                                                                     : TSheetRowBlock::stWritten;
            }
            FDone.notify_all();
        }
    }

    TStep FScan;
    TStep FGather;
    TStep FWrite;
    std::mutex FMutex;
    std::condition_variable FWork;
    std::condition_variable FDone;
    std::deque<TSheetRowBlock*> FQueue;
    std::vector<std::thread> FThreads;
    bool FStop = false;
};

// A run of one program down a column while it is followed: its first and
// last row so far.
struct TOpenRun
{
    const TgmSpreadSheetFormulaProgram* Program = nullptr;
    int Top = 0;
    int Bottom = 0;
};

// The runs of a sheet by their first cell.
qint64 RunKey(int ARow, int AColumn)
{
    return qint64(ARow) << 16 | AColumn;
}

// Cells in a block of rows: enough markup (about half a megabyte) to make
// the hand-over cheap beside writing it.
constexpr qint64 kRowBlockCells = 16384;

std::atomic<int> gRowWriterThreads{-1};

} // namespace

void gmXLSXSetRowWriterThreads(int ACount)
{
    gRowWriterThreads.store(ACount);
}

int gmXLSXRowWriterThreads()
{
    const int forced = gRowWriterThreads.load();
    if (forced >= 0)
        return std::min(forced, 16);
    // One core is kept for the saving thread; the part's compression has
    // workers of its own, and the system shares the cores out among them.
    return std::clamp(QThread::idealThreadCount() - 1, 0, 8);
}

// The rows of sheetData as bytes, in row order: the rows with an item and
// the rows with cells, merged, and the rows with neither only where groups
// hold them.
class TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter
{
public:
    TRowsWriter(TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder& AOwner, QIODevice& AStream,
                const TRect& ADimension);
    // Every row from the first to the last the sheet or its groups hold;
    // the bytes are all handed to the stream then.
    void Write();

private:
    // A block's writer, on a worker: the sheet's writer's settings, the
    // block's markup as output.
    TRowsWriter(const TRowsWriter& AMain, TSheetRowBlock& ABlock);

    // Calls AProc(index, row item or nullptr) for every row of ATop..ABottom
    // with an item or cells, in row order.
    template <typename TProc>
    void ForEachRow(int ATop, int ABottom, TProc&& AProc) const;
    void WriteGroupedGap(int AFrom, int ATo);
    void WriteRow(int AIndex, TgmSpreadSheetTableRow* ARow);
    // The steps of every row and cell, forced inline: they run for each of
    // a sheet's millions of cells, as the row loop's own code.
    [[gnu::always_inline]] inline void WriteRowAttributes(int AIndex, TgmSpreadSheetTableRow* ARow);
    [[gnu::always_inline]] inline void WriteCell(int ARow, TgmSpreadSheetCell& ACell);
    [[gnu::always_inline]] inline int CellStyleIndex(TgmSpreadSheetCellStyleHandle* AStyle);
    [[gnu::always_inline]] inline int SharedStringIndex(const void* AText);
    void AdvanceProgress(int AIndex);

    // The rows in blocks written on AThreads workers; false when the sheet
    // is not worth it.
    bool WriteInBlocks(int AThreads);
    std::vector<std::unique_ptr<TSheetRowBlock>> SplitIntoBlocks() const;
    void Scan(TSheetRowBlock& ABlock) const;
    // The blocks' pieces of runs joined into the runs of the sheet, whose
    // bottoms the saving thread then looks up instead of walking down.
    void JoinRuns(const std::vector<std::unique_ptr<TSheetRowBlock>>& ABlocks);
    void Gather(TSheetRowBlock& ABlock) const;
    void Resolve(TSheetRowBlock& ABlock);
    void WriteBlock(TSheetRowBlock& ABlock) const;
    // What a formula cell's markup takes, on the saving thread, in row
    // order: a run of copies down a column is written as one shared
    // formula, its text built once.
    // ANumber: the formula's value, when a worker read it.
    TFormulaCellState ReadFormulaCell(TgmSpreadSheetCell& ACell, int ARow, const double* ANumber = nullptr);
    // The last row of the run of copies of AProgram from (ARow, AColumn)
    // down: the rows below whose cells' formulas share it at their cells.
    int SharedRunBottom(const TgmSpreadSheetFormulaProgram* AProgram, int ARow, int AColumn) const;

    TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder& FOwner;
    TRowOutput FOut;
    // The number of the row being written, for its cells' references.
    TRowOutput::TRowNumber FRowNumber;
    TgmSpreadSheetTableRows& FRows;
    const TgmSpreadSheetTableItemGroups& FGroups;
    // The top-level groups, whose rows are written even when empty.
    const std::vector<std::pair<int, int>> FGrouped;
    TgmSpreadSheetFormulaController& FFormulas;
    TgmSpreadSheetCustomFilerProgressHelper* FProgress;
    TgmSpreadSheetCellStyleHandle* FCellStyleDefault;
    // The style of cells without one of their own.
    TgmSpreadSheetCellStyleHandle* FDefaultStyle;
    TgmSpreadSheetTableItemGroup* FPreviousGroup = nullptr;
    // In a block's writer: the block, and how far its look-ups and
    // formulas have been used.
    TSheetRowBlock* FBlock = nullptr;
    size_t FStyleUse = 0;
    size_t FStringUse = 0;
    size_t FFormulaUse = 0;
    // The shared formula each column is in, by column: its program, its
    // number and the rows left of it.
    struct TSharedRun
    {
        const TgmSpreadSheetFormulaProgram* Program = nullptr;
        int Index = 0;
        int Next = 0;
        int Bottom = -1;
    };
    std::vector<TSharedRun> FSharedRuns;
    int FSharedCount = 0;
    // The last row of each run of two rows or more (RunKey of its first
    // cell), once the blocks' runs are joined.
    QHash<qint64, int> FRunBottoms;
    bool FRunsJoined = false;
    // The strings met last by their place in a small table, before the
    // list's hash: on the saving thread's own rows (a block's writer has
    // its indexes at hand). Two slots a place, the last met first, so that
    // two strings of one place used by turns do not push each other out.
    struct TRecentString
    {
        const void* Text = nullptr;
        int Index = 0;
    };
    static constexpr size_t RecentStringSlots = 4096;
    std::vector<TRecentString> FRecentStrings;
    int FTop;
    int FBottom;
    int FProgressRow;
    int FProgressStep = 1;
};

TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::TRowsWriter(
    TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder& AOwner, QIODevice& AStream, const TRect& ADimension)
    : FOwner(AOwner), FOut(AStream), FRows(*AOwner.FView->Rows()), FGroups(*FRows.Groups()),
      FGrouped(TopLevelGroups(FRows)), FFormulas(*AOwner.SpreadSheet()->FormulaController()),
      FProgress(AOwner.FWriter->ProgressHelper()), FCellStyleDefault(AOwner.FWriter->CellStyleDefault()),
      FDefaultStyle(AOwner.SpreadSheet()->CellStyles()->DefaultStyle()), FRecentStrings(RecentStringSlots)
{
    FTop = std::max(ADimension.Top, 0);
    FBottom = ADimension.Bottom;
    if (!FGrouped.empty()) {
        FTop = std::min(FTop, FGrouped.front().first);
        FBottom = std::max(FBottom, FGrouped.back().second);
    }
    FBottom = std::min(FBottom, kMaxRow);
    FProgressRow = FTop;
    FProgressStep = std::max((FBottom - FTop + 1) / 1000, 1);
}

TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::TRowsWriter(const TRowsWriter& AMain,
                                                                           TSheetRowBlock& ABlock)
    : FOwner(AMain.FOwner), FOut(ABlock.Markup), FRows(AMain.FRows), FGroups(AMain.FGroups), FGrouped(),
      FFormulas(AMain.FFormulas), FProgress(nullptr), FCellStyleDefault(AMain.FCellStyleDefault),
      FDefaultStyle(AMain.FDefaultStyle), FBlock(&ABlock), FTop(ABlock.Top), FBottom(ABlock.Bottom),
      FProgressRow(ABlock.Top)
{
}

template <typename TProc>
void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::ForEachRow(int ATop, int ABottom,
                                                                              TProc&& AProc) const
{
    // The rows with an item and the rows with cells, merged in row order.
    TgmSpreadSheetTableRow* item = FRows.First();
    while (item && item->Index() < ATop)
        item = static_cast<TgmSpreadSheetTableRow*>(item->NextItem());
    qint32 cellRow = FRows.NextCellRow(ATop);
    for (;;) {
        const qint32 itemIndex = item && item->Index() <= ABottom ? item->Index() : -1;
        const qint32 cellIndex = cellRow >= 0 && cellRow <= ABottom ? cellRow : -1;
        if (itemIndex < 0 && cellIndex < 0)
            break;
        const qint32 index = itemIndex < 0 ? cellIndex : cellIndex < 0 ? itemIndex : std::min(itemIndex, cellIndex);
        TgmSpreadSheetTableRow* row = itemIndex == index ? item : nullptr;
        AProc(index, row);
        if (row)
            item = static_cast<TgmSpreadSheetTableRow*>(item->NextItem());
        if (cellIndex == index)
            cellRow = index < kMaxRow ? FRows.NextCellRow(index + 1) : -1;
    }
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::Write()
{
    FProgress->BeginStage(std::max(FBottom - FTop + 1, 0));
    // Outline groups carry from row to row (a collapsed group marks the row
    // after it): such sheets are written row by row.
    if (!FGrouped.empty() || !WriteInBlocks(gmXLSXRowWriterThreads())) {
        int next = FTop;
        ForEachRow(FTop, FBottom, [&](int AIndex, TgmSpreadSheetTableRow* ARow) {
            if (!FGrouped.empty())
                WriteGroupedGap(next, AIndex - 1);
            WriteRow(AIndex, ARow);
            next = AIndex + 1;
            AdvanceProgress(next);
        });
        if (!FGrouped.empty())
            WriteGroupedGap(next, FBottom);
    }
    AdvanceProgress(FBottom + 1);
    FProgress->EndStage();
    FOut.Flush();
}

std::vector<std::unique_ptr<TSheetRowBlock>>
TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::SplitIntoBlocks() const
{
    std::vector<std::unique_ptr<TSheetRowBlock>> blocks;
    int top = FTop;
    qint64 cells = 0;
    for (qint32 row = FRows.NextCellRow(FTop); row >= 0 && row <= FBottom;
         row = row < kMaxRow ? FRows.NextCellRow(row + 1) : -1) {
        cells += FRows.FindRowCells(row)->ItemCount();
        if (cells >= kRowBlockCells && row < FBottom) {
            auto block = std::make_unique<TSheetRowBlock>();
            block->Top = top;
            block->Bottom = row;
            blocks.push_back(std::move(block));
            top = row + 1;
            cells = 0;
        }
    }
    auto last = std::make_unique<TSheetRowBlock>();
    last->Top = top;
    last->Bottom = FBottom;
    blocks.push_back(std::move(last));
    return blocks;
}

bool TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::WriteInBlocks(int AThreads)
{
    if (AThreads <= 0)
        return false;
    std::vector<std::unique_ptr<TSheetRowBlock>> blocks = SplitIntoBlocks();
    if (blocks.size() < 2)
        return false;
    TSpareMarkup spares;
    // Declared after the blocks and the buffers: the workers stop before
    // they go.
    TSheetRowWorkers workers(
        AThreads, [this](TSheetRowBlock& ABlock) { Scan(ABlock); },
        [this](TSheetRowBlock& ABlock) { Gather(ABlock); },
        [this, &spares](TSheetRowBlock& ABlock) {
            ABlock.Markup = spares.Take();
            WriteBlock(ABlock);
        });
    if (workers.Count() == 0)
        return false;
    // The runs of copies first, every block at once: the first cell of a
    // run names its last row, which may lie many blocks further down.
    for (const auto& block : blocks)
        workers.Post(*block, TSheetRowBlock::stScanning);
    workers.Wait([&blocks] {
        for (const auto& block : blocks) {
            if (block->State == TSheetRowBlock::stFailed)
                std::rethrow_exception(block->Error);
            if (block->State != TSheetRowBlock::stScanned)
                return false;
        }
        return true;
    });
    JoinRuns(blocks);
    // Blocks in hand at once: enough to keep every worker busy while the
    // saving thread resolves and streams, few enough to bound the memory.
    const size_t window = size_t(4 * workers.Count());
    const size_t count = blocks.size();
    size_t posted = 0;
    size_t resolved = 0;
    size_t streamed = 0;
    auto state = [&blocks](size_t AIndex) { return blocks[AIndex]->State; };
    while (streamed < count) {
        while (posted < count && posted < streamed + window)
            workers.Post(*blocks[posted++], TSheetRowBlock::stGathering);
        bool resolve = false;
        bool stream = false;
        workers.Wait([&] {
            for (size_t i = streamed; i < posted; ++i)
                if (state(i) == TSheetRowBlock::stFailed)
                    std::rethrow_exception(blocks[i]->Error);
            resolve = resolved < posted && state(resolved) == TSheetRowBlock::stGathered;
            stream = streamed < resolved && state(streamed) == TSheetRowBlock::stWritten;
            return resolve || stream;
        });
        if (resolve) {
            Resolve(*blocks[resolved]);
            workers.Post(*blocks[resolved++], TSheetRowBlock::stWriting);
        }
        if (stream) {
            TSheetRowBlock& block = *blocks[streamed];
            FOut.Append(QByteArrayView(block.Markup));
            spares.Give(block.Markup);
            AdvanceProgress(block.Bottom + 1);
            blocks[streamed++].reset();
        }
    }
    return true;
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::Scan(TSheetRowBlock& ABlock) const
{
    std::vector<TOpenRun> open;
    auto close = [&ABlock](int AColumn, const TOpenRun& ARun) {
        if (ARun.Program && (ARun.Bottom > ARun.Top || ARun.Top == ABlock.Top || ARun.Bottom == ABlock.Bottom))
            ABlock.Runs.push_back({ARun.Program, AColumn, ARun.Top, ARun.Bottom});
    };
    for (qint32 row = FRows.NextCellRow(ABlock.Top); row >= 0 && row <= ABlock.Bottom;
         row = row < kMaxRow ? FRows.NextCellRow(row + 1) : -1) {
        const TgmSpreadSheetTableRowCells& cells = *FRows.FindRowCells(row);
        const qint32 count = cells.ItemCount();
        for (qint32 i = 0; i < count; ++i) {
            const TgmSpreadSheetCell* cell = cells.ItemAt(i);
            const int column = cell->ColumnIndex();
            if (column > kMaxColumn)
                break;
            if (cell->DataType() != cdtFormula)
                continue;
            const TgmSpreadSheetFormula* formula = cell->GetAsFormula();
            const TgmSpreadSheetFormulaProgram* program = formula ? SharedProgramAt(*formula, row, column) : nullptr;
            if (!program)
                continue;
            if (size_t(column) >= open.size())
                open.resize(size_t(column) + 1);
            TOpenRun& run = open[size_t(column)];
            if (run.Program == program && run.Bottom == row - 1) {
                run.Bottom = row;
                continue;
            }
            close(column, run);
            run = {program, row, row};
        }
    }
    for (size_t column = 0; column < open.size(); ++column)
        close(int(column), open[column]);
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::JoinRuns(
    const std::vector<std::unique_ptr<TSheetRowBlock>>& ABlocks)
{
    std::vector<TOpenRun> open;
    auto close = [this](int AColumn, const TOpenRun& ARun) {
        if (ARun.Program && ARun.Bottom > ARun.Top)
            FRunBottoms.insert(RunKey(ARun.Top, AColumn), ARun.Bottom);
    };
    for (const auto& block : ABlocks) {
        for (const TSheetRowBlock::TRunPiece& piece : block->Runs) {
            if (size_t(piece.Column) >= open.size())
                open.resize(size_t(piece.Column) + 1);
            TOpenRun& run = open[size_t(piece.Column)];
            if (run.Program == piece.Program && run.Bottom + 1 == piece.Top) {
                run.Bottom = piece.Bottom;
                continue;
            }
            close(piece.Column, run);
            run = {piece.Program, piece.Top, piece.Bottom};
        }
        block->Runs = {};
    }
    for (size_t column = 0; column < open.size(); ++column)
        close(int(column), open[column]);
    FRunsJoined = true;
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::Gather(TSheetRowBlock& ABlock) const
{
    // The look-ups in the order WriteRowAttributes and WriteCell make them.
    QHash<const void*, int> styles;
    QHash<const void*, int> strings;
    TgmSpreadSheetXLSXRecentIndexes recentStyles;
    auto style = [&](const void* AStyle) {
        int index = recentStyles.Find(AStyle);
        if (index < 0) {
            const auto it = styles.constFind(AStyle);
            if (it != styles.constEnd()) {
                index = *it;
            } else {
                index = int(ABlock.Styles.size());
                ABlock.Styles.push_back(AStyle);
                styles.insert(AStyle, index);
            }
            recentStyles.Remember(AStyle, index);
        }
        ABlock.StyleUses.push_back(index);
    };
    ForEachRow(ABlock.Top, ABlock.Bottom, [&](int AIndex, TgmSpreadSheetTableRow* ARow) {
        if (ARow) {
            TgmSpreadSheetCellStyleHandle* rowStyle = ARow->StyleHandle();
            if (rowStyle && rowStyle != FCellStyleDefault)
                style(rowStyle);
        }
        const TgmSpreadSheetTableRowCells* cells = FRows.FindRowCells(AIndex);
        const qint32 count = cells ? cells->ItemCount() : 0;
        for (qint32 i = 0; i < count; ++i) {
            TgmSpreadSheetCell* cell = cells->ItemAt(i);
            if (cell->ColumnIndex() > kMaxColumn)
                break;
            TgmSpreadSheetCellStyleHandle* cellStyle = cell->StyleHandle();
            style(cellStyle ? cellStyle : FDefaultStyle);
            if (cell->DataType() == cdtString) {
                const void* text = cell->GetAsSharedString();
                const auto it = strings.constFind(text);
                if (it != strings.constEnd()) {
                    ABlock.StringUses.push_back(*it);
                } else {
                    const int index = int(ABlock.Strings.size());
                    ABlock.Strings.push_back(text);
                    strings.insert(text, index);
                    ABlock.StringUses.push_back(index);
                }
            } else if (cell->DataType() == cdtFormula) {
                const TgmSpreadSheetFormula* formula = cell->GetAsFormula();
                double number = 0;
                const bool known = formula && !formula->IsArrayFormula() && formula->TryCachedNumber(number);
                ABlock.Formulas.push_back({cell, AIndex, known, number});
            }
        }
    });
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::Resolve(TSheetRowBlock& ABlock)
{
    std::vector<int> indexes;
    indexes.reserve(ABlock.Styles.size());
    for (const void* style : ABlock.Styles)
        indexes.push_back(FOwner.FWriter->CellStyles().Add(style));
    for (int& use : ABlock.StyleUses)
        use = indexes[size_t(use)];
    indexes.clear();
    for (const void* text : ABlock.Strings)
        indexes.push_back(FOwner.FWriter->SharedStrings().Add(text));
    for (int& use : ABlock.StringUses)
        use = indexes[size_t(use)];
    ABlock.FormulaStates.reserve(ABlock.Formulas.size());
    for (const TSheetRowBlock::TFormulaCell& formula : ABlock.Formulas)
        ABlock.FormulaStates.push_back(
            ReadFormulaCell(*formula.Cell, formula.Row, formula.HasNumber ? &formula.Number : nullptr));
}

TFormulaCellState TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::ReadFormulaCell(
    TgmSpreadSheetCell& ACell, int ARow, const double* ANumber)
{
    TgmSpreadSheetFormula* formula = ACell.GetAsFormula();
    if (!formula)
        return {};
    const int column = ACell.ColumnIndex();
    TFormulaCellState state;
    if (ANumber) {
        // Not an array formula: its own anchor.
        state.Kind = TFormulaCellState::fkNumber;
        state.Number = *ANumber;
        state.Anchor = true;
    } else {
        state = ReadFormulaValue(*formula, ARow, column, FFormulas);
        if (!state.Anchor)
            return state;
    }
    const TgmSpreadSheetFormulaProgram* program = SharedProgramAt(*formula, ARow, column);
    if (program && size_t(column) < FSharedRuns.size()) {
        TSharedRun& run = FSharedRuns[size_t(column)];
        if (run.Program == program && run.Next == ARow && ARow <= run.Bottom) {
            state.Share = TFormulaCellState::shDependent;
            state.SharedIndex = run.Index;
            ++run.Next;
            return state;
        }
    }
    ReadFormulaText(state, *formula, FFormulas);
    if (!program)
        return state;
    const int bottom =
        FRunsJoined ? FRunBottoms.value(RunKey(ARow, column), ARow) : SharedRunBottom(program, ARow, column);
    if (bottom == ARow)
        return state;
    if (size_t(column) >= FSharedRuns.size())
        FSharedRuns.resize(size_t(column) + 1);
    FSharedRuns[size_t(column)] = {program, FSharedCount, ARow + 1, bottom};
    state.Share = TFormulaCellState::shMaster;
    state.SharedIndex = FSharedCount++;
    state.SharedBottom = bottom;
    return state;
}

int TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::SharedRunBottom(
    const TgmSpreadSheetFormulaProgram* AProgram, int ARow, int AColumn) const
{
    // Every cell of the run is written (its row is within the rows written,
    // its column is the master's): the dependents are exactly the cells
    // the shared formula's area names.
    int row = ARow;
    // Copies mostly stand at one place in rows of one shape: the place in
    // the row above is tried before a search.
    qint32 position = -1;
    while (row < FBottom) {
        const TgmSpreadSheetTableRowCells* cells = FRows.FindRowCells(row + 1);
        TgmSpreadSheetCell* cell = nullptr;
        if (cells) {
            if (position >= 0 && position < cells->ItemCount() && cells->ItemAt(position)->ColumnIndex() == AColumn) {
                cell = cells->ItemAt(position);
            } else {
                position = cells->PositionAtOrAfter(AColumn);
                cell = position < cells->ItemCount() && cells->ItemAt(position)->ColumnIndex() == AColumn
                           ? cells->ItemAt(position)
                           : nullptr;
            }
        }
        const TgmSpreadSheetFormula* formula =
            cell && cell->DataType() == cdtFormula ? cell->GetAsFormula() : nullptr;
        if (!formula || SharedProgramAt(*formula, row + 1, AColumn) != AProgram)
            break;
        ++row;
    }
    return row;
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::WriteBlock(TSheetRowBlock& ABlock) const
{
    TRowsWriter writer(*this, ABlock);
    writer.ForEachRow(ABlock.Top, ABlock.Bottom,
                      [&writer](int AIndex, TgmSpreadSheetTableRow* ARow) { writer.WriteRow(AIndex, ARow); });
    writer.FOut.Flush();
    // Only the markup is needed from here on.
    ABlock.Styles = {};
    ABlock.Strings = {};
    ABlock.StyleUses = {};
    ABlock.StringUses = {};
    ABlock.Formulas = {};
    ABlock.FormulaStates = {};
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::AdvanceProgress(int AIndex)
{
    // A thousandth of the rows at a time at least, and the end: finer than
    // the percent the progress shows.
    if (AIndex > FProgressRow && (AIndex - FProgressRow >= FProgressStep || AIndex > FBottom)) {
        FProgress->NextTask(AIndex - FProgressRow);
        FProgressRow = AIndex;
    }
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::WriteGroupedGap(int AFrom, int ATo)
{
    // Rows with neither a row item nor cells are written only where groups
    // hold them.
    for (const auto& [first, last] : FGrouped) {
        if (last < AFrom)
            continue;
        if (first > ATo)
            break;
        for (int i = std::max(first, AFrom); i <= std::min(last, ATo); ++i)
            WriteRow(i, nullptr);
    }
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::WriteRow(int AIndex, TgmSpreadSheetTableRow* ARow)
{
    FRowNumber = TRowOutput::RowNumber(AIndex);
    WriteRowAttributes(AIndex, ARow);
    const TgmSpreadSheetTableRowCells* cells = FRows.FindRowCells(AIndex);
    const qint32 count = cells ? cells->ItemCount() : 0;
    if (count == 0) {
        FOut.Put("/>");
        return;
    }
    FOut.PutChar('>');
    // By position: a cell's Next searches its row for it.
    for (qint32 i = 0; i < count; ++i) {
        TgmSpreadSheetCell* cell = cells->ItemAt(i);
        if (cell->ColumnIndex() > kMaxColumn)
            break;
        WriteCell(AIndex, *cell);
    }
    FOut.AppendLiteral("</row>");
}

int TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::CellStyleIndex(
    TgmSpreadSheetCellStyleHandle* AStyle)
{
    return FBlock ? FBlock->StyleUses[FStyleUse++] : FOwner.StyleIndex(AStyle);
}

int TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::SharedStringIndex(const void* AText)
{
    const quintptr key = quintptr(AText);
    TRecentString* slots = &FRecentStrings[size_t((key >> 4) ^ (key >> 16)) % (RecentStringSlots / 2) * 2];
    if (slots[0].Text == AText)
        return slots[0].Index;
    if (slots[1].Text != AText)
        slots[1] = {AText, FOwner.FWriter->SharedStrings().Add(AText)};
    std::swap(slots[0], slots[1]);
    return slots[0].Index;
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::WriteRowAttributes(int AIndex,
                                                                                       TgmSpreadSheetTableRow* ARow)
{
    TgmSpreadSheetTableItemGroup* group = FGrouped.empty() ? nullptr : FGroups.Find(AIndex, true);
    FOut.Reserve(TRowOutput::MaxFixedMarkup);
    FOut.Put("<row r=\"");
    FOut.PutRowNumber(FRowNumber);
    FOut.PutChar('"');
    if (FPreviousGroup && FPreviousGroup->GetCollapsedByUser())
        FOut.Put(" collapsed=\"true\"");
    if (group) {
        FOut.Put(" outlineLevel=\"");
        FOut.PutInt(group->Level() + 1);
        FOut.PutChar('"');
    }
    FPreviousGroup = group;
    if (!ARow) {
        // Places hidden without items are among the rows written one by one.
        if (!FGrouped.empty() && FRows.HiddenRuns().Contains(AIndex))
            FOut.Put(" hidden=\"true\"");
        return;
    }
    if (!ARow->Visible())
        FOut.Put(" hidden=\"true\"");
    if (!ARow->DefaultSize()) {
        if (ARow->CustomSize())
            FOut.Put(" customHeight=\"true\"");
        FOut.Put(" ht=\"");
        FOut.PutFloat(ConvertRowHeight(ARow->StoredSize()));
        FOut.PutChar('"');
    }
    TgmSpreadSheetCellStyleHandle* style = ARow->StyleHandle();
    if (style && style != FCellStyleDefault) {
        FOut.Put(" customFormat=\"true\" s=\"");
        FOut.PutInt(CellStyleIndex(style));
        FOut.PutChar('"');
    }
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::TRowsWriter::WriteCell(int ARow, TgmSpreadSheetCell& ACell)
{
    FOut.Reserve(TRowOutput::MaxFixedMarkup);
    FOut.Put("<c r=\"");
    FOut.PutCell(FRowNumber, ACell.ColumnIndex());
    FOut.Put("\" s=\"");
    FOut.PutInt(CellStyleIndex(ACell.StyleHandle()));
    FOut.PutChar('"');
    switch (ACell.DataType()) {
    case cdtBlank:
        FOut.Put("/>");
        return;
    case cdtBoolean:
        FOut.Put(" t=\"b\"><v>");
        FOut.PutChar(ACell.GetAsBoolean() ? '1' : '0');
        break;
    case cdtError:
        FOut.Put(" t=\"e\"><v>");
        FOut.AppendText(gmSpreadSheetErrorCodeToString(ACell.GetAsError()));
        break;
    case cdtCurrency:
    case cdtFloat:
    case cdtDateTime:
    case cdtInteger: {
        const double value = ACell.GetAsFloat();
        if (!std::isfinite(value)) {
            FOut.Put(" t=\"e\"><v>#NUM!");
            break;
        }
        // A number is the type a cell without one has: "n" would only add
        // bytes to write and to compress.
        FOut.Put("><v>");
        FOut.PutFloat(value);
        break;
    }
    case cdtString:
        FOut.Put(" t=\"s\"><v>");
        FOut.PutInt(FBlock ? FBlock->StringUses[FStringUse++] : SharedStringIndex(ACell.GetAsSharedString()));
        break;
    case cdtFormula:
        WriteFormulaCell(FOut, FBlock ? FBlock->FormulaStates[FFormulaUse++] : ReadFormulaCell(ACell, ARow),
                         ARow, ACell.ColumnIndex());
        return;
    }
    FOut.AppendLiteral("</v></c>");
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteRows(TgmXmlWriter& AWriter, const TRect& ADimension)
{
    AWriter.WriteStartElement(QStringLiteral("sheetData"));
    // Closes the start tag; from here the rows go to the stream as bytes.
    static const char16_t nothing[1] = {0};
    AWriter.WriteRaw(nothing, 0, 0);
    AWriter.Flush();
    TRowsWriter(*this, *PartStream(), ADimension).Write();
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteViewProtection(TgmXmlWriter& AWriter)
{
    const TgmSpreadSheetSheetProtectionOptions& options = *FView->OptionsProtection();
    AWriter.WriteStartElement(QStringLiteral("sheetProtection"));
    AWriter.WriteAttributeBoolean(QStringLiteral("sheet"), options.Protected());
    const std::pair<const char16_t*, bool> locks[] = {
        {u"deleteColumns", options.AllowDeleteColumns()},
        {u"deleteRows", options.AllowDeleteRows()},
        {u"formatCells", options.AllowFormatCells()},
        {u"formatColumns", options.AllowResizeColumns()},
        {u"formatRows", options.AllowResizeRows()},
        {u"insertColumns", options.AllowInsertColumns()},
        {u"insertRows", options.AllowInsertRows()},
        {u"insertHyperlinks", options.AllowEditHyperlinks()},
        {u"objects", options.AllowEditContainers()},
        {u"selectLockedCells", options.AllowSelectLockedCells()},
        {u"selectUnlockedCells", options.AllowSelectUnlockedCells()},
        {u"sort", options.AllowSort()},
    };
    for (const auto& [name, allowed] : locks)
        AWriter.WriteAttributeBoolean(QString::fromUtf16(name), !allowed);
    const IgmSpreadSheetProtectionInfo* info = options.ProtectionInfo();
    if (auto* standard = dynamic_cast<const TgmSpreadSheetStandardProtectionInfo*>(info)) {
        AWriter.WriteAttributeString(QStringLiteral("password"), QStringView(standard->KeyWordAsString()));
    } else if (auto* strong = dynamic_cast<const TgmSpreadSheetStrongProtectionInfo*>(info)) {
        AWriter.WriteAttributeString(QStringLiteral("algorithmName"),
                                     TgmSpreadSheetXLSXHelper::HashAlgorithmToString(strong->HashAlgorithm()));
        if (!strong->HashValue().isEmpty())
            AWriter.WriteAttributeString(QStringLiteral("hashValue"), QStringView(strong->HashValueAsString()));
        if (!strong->SaltValue().isEmpty())
            AWriter.WriteAttributeString(QStringLiteral("saltValue"), QStringView(strong->SaltValueAsString()));
        AWriter.WriteAttributeInteger(QStringLiteral("spinCount"), strong->SpinCount());
    }
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteMergedCells(TgmXmlWriter& AWriter)
{
    AWriter.WriteStartElement(QStringLiteral("mergeCells"));
    for (TgmSpreadSheetMergedCell* cell = FView->MergedCells()->First(); cell; cell = cell->Next()) {
        AWriter.WriteStartElement(QStringLiteral("mergeCell"));
        AWriter.WriteAttributeString(QStringLiteral("ref"), QStringView(AreaText(cell->Area())));
        AWriter.WriteEndElement();
    }
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteHyperlinks(TgmXmlWriter& AWriter)
{
    bool opened = false;
    TgmSpreadSheetHyperlinks& links = *FView->Hyperlinks();
    for (int i = 0; i < links.Count(); ++i) {
        TgmSpreadSheetHyperlink* link = links.GetItem(i);
        if (!link->IsAreaCorrect())
            continue;
        if (!opened) {
            AWriter.WriteStartElement(QStringLiteral("hyperlinks"));
            opened = true;
        }
        WriteHyperlink(AWriter, *link);
    }
    if (opened)
        AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteHyperlink(TgmXmlWriter& AWriter,
                                                                      TgmSpreadSheetHyperlink& AHyperlink)
{
    AWriter.WriteStartElement(QStringLiteral("hyperlink"));
    AWriter.WriteAttributeString(QStringLiteral("ref"), QStringView(AreaText(AHyperlink.Area())));
    if (AHyperlink.AssignedValues().Contains(havDisplayText))
        AWriter.WriteAttributeString(QStringLiteral("display"), QStringView(AHyperlink.DisplayText()));
    if (AHyperlink.AssignedValues().Contains(havScreenTip))
        AWriter.WriteAttributeString(QStringLiteral("tooltip"), QStringView(AHyperlink.ScreenTip()));
    const QString value = AHyperlink.Value();
    if (AHyperlink.ValueType() == hvtReference) {
        AWriter.WriteAttributeString(QStringLiteral("location"),
                                     value.startsWith(u'=') ? QStringView(value).mid(1) : QStringView(value));
    } else {
        FRels.AddExternalRelationship(gmXLSX::RelsHyperlink, value);
        AWriter.WriteAttributeString(QStringLiteral("r"), QStringLiteral("id"),
                                     QString::fromLatin1(gmXLSX::NamespaceRelationships),
                                     QStringView(QStringLiteral("rId%1").arg(FRels.Count())));
    }
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WritePrintOptions(TgmXmlWriter& AWriter)
{
    const TgmSpreadSheetTableViewOptionsPrint& print = *FView->OptionsPrint();
    const TgmDefaultBoolean horizontal = print.Printing().HorizontalCentered();
    const TgmDefaultBoolean vertical = print.Printing().VerticalCentered();
    const TgmDefaultBoolean headings = print.Source().Headers();
    const TgmDefaultBoolean gridLines = print.Source().GridLines();
    if (IsDefault(horizontal) && IsDefault(vertical) && IsDefault(headings) && IsDefault(gridLines))
        return;
    AWriter.WriteStartElement(QStringLiteral("printOptions"));
    if (!IsDefault(horizontal))
        AWriter.WriteAttributeBoolean(QStringLiteral("horizontalCentered"), horizontal == bTrue);
    if (!IsDefault(vertical))
        AWriter.WriteAttributeBoolean(QStringLiteral("verticalCentered"), vertical == bTrue);
    if (!IsDefault(headings))
        AWriter.WriteAttributeBoolean(QStringLiteral("headings"), headings == bTrue);
    if (!IsDefault(gridLines)) {
        AWriter.WriteAttributeBoolean(QStringLiteral("gridLines"), gridLines == bTrue);
        AWriter.WriteAttributeBoolean(QStringLiteral("gridLinesSet"), true);
    }
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WritePageMargins(TgmXmlWriter& AWriter)
{
    const TgmSpreadSheetTableViewOptionsPrintPageMargins& margins = FView->OptionsPrint()->Page().Margins();
    AWriter.WriteStartElement(QStringLiteral("pageMargins"));
    const std::pair<const char16_t*, double> values[] = {{u"left", margins.Left()},     {u"top", margins.Top()},
                                                         {u"right", margins.Right()},   {u"bottom", margins.Bottom()},
                                                         {u"header", margins.Header()}, {u"footer", margins.Footer()}};
    for (const auto& [name, value] : values)
        AWriter.WriteAttributeString(QString::fromUtf16(name), QStringView(FloatText(value)));
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WritePageSetup(TgmXmlWriter& AWriter)
{
    const TgmSpreadSheetTableViewOptionsPrint& print = *FView->OptionsPrint();
    const TgmSpreadSheetTableViewOptionsPrintPage& page = print.Page();
    const TgmSpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
    AWriter.WriteStartElement(QStringLiteral("pageSetup"));
    AWriter.WriteAttributeString(QStringLiteral("orientation"),
                                 TgmSpreadSheetXLSXHelper::PrintPageOrientationToString(page.Orientation()));
    AWriter.WriteAttributeInteger(QStringLiteral("fitToHeight"), page.FitToHeight());
    AWriter.WriteAttributeInteger(QStringLiteral("fitToWidth"), page.FitToWidth());
    if (page.Scale() != 100)
        AWriter.WriteAttributeInteger(QStringLiteral("scale"), page.Scale());
    if (page.FirstPageNumber() != 0) {
        AWriter.WriteAttributeInteger(QStringLiteral("firstPageNumber"), page.FirstPageNumber());
        AWriter.WriteAttributeBoolean(QStringLiteral("useFirstPageNumber"), true);
    }
    const TgmSpreadSheetTableViewOptionsPrintPagePaper& paper = page.Paper();
    if (paper.Assigned()) {
        if (paper.SizeID() > 0) {
            AWriter.WriteAttributeInteger(QStringLiteral("paperSize"), paper.SizeID());
        } else if (paper.CustomSize().X() > 0 && paper.CustomSize().Y() > 0) {
            AWriter.WriteAttributeString(QStringLiteral("paperWidth"),
                                         QStringView(FloatText(paper.CustomSize().X()) + QStringLiteral("in")));
            AWriter.WriteAttributeString(QStringLiteral("paperHeight"),
                                         QStringView(FloatText(paper.CustomSize().Y()) + QStringLiteral("in")));
        }
    }
    if (!IsDefault(printing.BlackAndWhite()))
        AWriter.WriteAttributeBoolean(QStringLiteral("blackAndWhite"), printing.BlackAndWhite() == bTrue);
    if (!IsDefault(printing.Draft()))
        AWriter.WriteAttributeBoolean(QStringLiteral("draft"), printing.Draft() == bTrue);
    if (printing.Copies() != 0)
        AWriter.WriteAttributeInteger(QStringLiteral("copies"), std::min<quint32>(printing.Copies(), 32767));
    if (printing.PageOrder() != opppDefault)
        AWriter.WriteAttributeString(QStringLiteral("pageOrder"),
                                     TgmSpreadSheetXLSXHelper::PrintPageOrderToString(printing.PageOrder()));
    if (print.Source().ErrorIndication() != pseiDefault)
        AWriter.WriteAttributeString(QStringLiteral("errors"), TgmSpreadSheetXLSXHelper::PrintErrorIndicationToString(
                                                                   print.Source().ErrorIndication()));
    AWriter.WriteAttributeString(QStringLiteral("cellComments"),
                                 TgmSpreadSheetXLSXHelper::PrintCellCommentsToString(print.Source().CellComments()));
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteHeaderFooter(TgmXmlWriter& AWriter)
{
    const TgmSpreadSheetTableViewOptionsPrintHeaderFooter& headerFooter = FView->OptionsPrint()->HeaderFooter();
    auto assigned = [](const TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& AText) {
        return !TgmSpreadSheetHeaderFooterHelper::Build(AText).isEmpty();
    };
    const bool oddEven = assigned(headerFooter.EvenPagesHeader()) || assigned(headerFooter.EvenPagesFooter());
    const bool first = assigned(headerFooter.FirstPageHeader()) || assigned(headerFooter.FirstPageFooter());
    AWriter.WriteStartElement(QStringLiteral("headerFooter"));
    if (!IsDefault(headerFooter.AlignWithMargins()))
        AWriter.WriteAttributeBoolean(QStringLiteral("alignWithMargins"), headerFooter.AlignWithMargins() == bTrue);
    if (!IsDefault(headerFooter.ScaleWithDocument()))
        AWriter.WriteAttributeBoolean(QStringLiteral("scaleWithDoc"), headerFooter.ScaleWithDocument() == bTrue);
    if (oddEven)
        AWriter.WriteAttributeBoolean(QStringLiteral("differentOddEven"), true);
    if (first)
        AWriter.WriteAttributeBoolean(QStringLiteral("differentFirst"), true);
    auto text = [&](const QString& AName, const TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& AText) {
        gmXLSXWriteTextElement(AWriter, AName, TgmSpreadSheetHeaderFooterHelper::Build(AText));
    };
    text(QStringLiteral("oddHeader"), headerFooter.CommonHeader());
    text(QStringLiteral("oddFooter"), headerFooter.CommonFooter());
    if (oddEven) {
        text(QStringLiteral("evenHeader"), headerFooter.EvenPagesHeader());
        text(QStringLiteral("evenFooter"), headerFooter.EvenPagesFooter());
    }
    if (first) {
        text(QStringLiteral("firstHeader"), headerFooter.FirstPageHeader());
        text(QStringLiteral("firstFooter"), headerFooter.FirstPageFooter());
    }
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder::WriteBreaks(TgmXmlWriter& AWriter, const QString& AName,
                                                                   int AMaximum, const std::vector<quint32>& ABreaks)
{
    std::vector<quint32> breaks = ABreaks;
    std::sort(breaks.begin(), breaks.end());
    AWriter.WriteStartElement(AName);
    AWriter.WriteAttributeInteger(QStringLiteral("count"), qint64(breaks.size()));
    AWriter.WriteAttributeInteger(QStringLiteral("manualBreakCount"), qint64(breaks.size()));
    for (const quint32 index : breaks) {
        AWriter.WriteStartElement(QStringLiteral("brk"));
        AWriter.WriteAttributeInteger(QStringLiteral("id"), index);
        AWriter.WriteAttributeInteger(QStringLiteral("max"), AMaximum);
        AWriter.WriteAttributeBoolean(QStringLiteral("man"), true);
        AWriter.WriteEndElement();
    }
    AWriter.WriteEndElement();
}
