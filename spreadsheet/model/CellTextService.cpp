#include "spreadsheet/model/CellTextService.h"

#include "platform/Font.h"
#include "platform/TextOutput.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/StyleEnums.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The insets between a cell's edges and its text.
constexpr int TextInsetLeft = 3;
constexpr int TextInsetTop = 1;
constexpr int TextInsetRight = 2;

// The rows of AText laid out AWidth pixels wide (wrapping at words, or
// anywhere inside a word longer than the width); their widths go to AWidths.
int LayoutRows(const QString& AText, const QFont& AFont, double AWidth, std::vector<double>* AWidths)
{
    int rows = 0;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each paragraph (hard line break) wraps on its own.
    for (const QString& paragraph : AText.split(u'\n')) {
        QTextLayout layout(paragraph, AFont);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(AWidth);
            ++rows;
            if (AWidths)
                AWidths->push_back(line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return std::max(rows, 1);
}

// The height of one line of text in the font. Best fit asks it for every
// cell of every fitted row, mostly for the same few fonts; making font
// metrics costs far more than the compare, so the last fonts are kept (per
// thread, as font metrics may be asked off the main thread too).
int LineHeight(const TuiFont& AFont)
{
    struct TEntry
    {
        QString Name;
        int Height;
        int PixelsPerInch;
        TuiFontStyles Style;
        int LineHeight;
    };
    constexpr size_t MaxEntries = 16;
    thread_local std::vector<TEntry> cache;
    const int height = AFont.Height();
    for (const TEntry& entry : cache)
        if (entry.Height == height && entry.Style == AFont.Style && entry.PixelsPerInch == AFont.PixelsPerInch() &&
            entry.Name == AFont.Name)
            return entry.LineHeight;
    const QFontMetricsF metrics(AFont.ToQFont());
    const int lineHeight = std::max(1, int(std::ceil(metrics.height())));
    if (cache.size() >= MaxEntries)
        cache.erase(cache.begin());
    cache.push_back({AFont.Name, height, AFont.PixelsPerInch(), AFont.Style, lineHeight});
    return lineHeight;
}

} // namespace

const TgmSpreadSheetTextService& gmSpreadSheetTextService(const TgmSpreadSheetCell& ACell)
{
    return ACell.SpreadSheet()->Services().TextService();
}

void TgmSpreadSheetTextService::MeasureSize(TgmSpreadSheetCell& ACell, int* AHeight, int* AWidth) const
{
    if (AHeight)
        *AHeight = 0;
    if (AWidth)
        *AWidth = 0;
    // A height is measured also for an empty cell: its font still counts.
    const bool hasText = AWidth && !ACell.IsEmpty() && !ACell.DisplayText().isEmpty();
    if (!hasText && !AHeight)
        return;

    TgmSpreadSheetTableView* view = ACell.View();
    const int row = ACell.RowIndex();
    const int column = ACell.ColumnIndex();
    bool mergedHeightOnly = false;
    QSizeF bounds;
    const TgmSpreadSheetMergedCell* merged = view->MergedCells()->FindCell(row, column);
    if (merged) {
        const TRect& area = merged->Area();
        if ((AHeight && area.Bottom > area.Top) || (AWidth && area.Right > area.Left) || area.Left != column ||
            area.Top != row)
            return;
        bounds = QSizeF(view->Columns()->GetDistance(area.Left, area.Right),
                        view->Rows()->GetDistance(area.Top, area.Bottom));
        mergedHeightOnly = AHeight && !AWidth;
    }
    const bool wordWrap = ACell.IsMultiline() && !mergedHeightOnly;
    // The height of an unwrapped text is one line whatever it says: neither
    // the text nor the room around it is needed for it.
    const bool layoutNeeded = AWidth || wordWrap;
    if (!merged && layoutNeeded)
        bounds = QSizeF(view->Columns()->GetItemStoredSize(column), view->Rows()->GetItemStoredSize(row));

    const TgmSpreadSheetCellStyleHandle* style = ACell.StyleHandle();
    const int insetBottom = gmSpreadSheetBorderThickness[style->Borders()->BorderStyle[bBottom]] / 2;
    // Style records keep the indent as stored; damaged ones may hold any value.
    const int indent = std::clamp(style->AlignHorzIndent(), 0, TgmSpreadSheetCellStyleHandle::MaxAlignHorzIndent);
    const double contentWidth =
        std::max(1.0, bounds.width() - TextInsetLeft - TextInsetRight - indent);
    const double contentHeight = std::max(0.0, bounds.height() - TextInsetTop - insetBottom);

    const QString text = layoutNeeded ? ACell.DisplayText() : QString();
    CalculateSize(text, style->Font()->GraphicObject(), QSizeF(contentWidth, contentHeight), wordWrap, AHeight,
                  AWidth);
    if (AHeight)
        *AHeight += TextInsetTop + insetBottom;
    if (AWidth)
        *AWidth = hasText ? *AWidth + indent + TextInsetLeft + TextInsetRight : 0;
}

void TgmSpreadSheetTextService::CalculateSize(const QString& AText, const TuiFont& AFont, const QSizeF& ABounds,
                                              bool AWordWrap, int* AHeight, int* AWidth) const
{
    const int lineHeight = LineHeight(AFont);
    if (!AWordWrap && !AWidth) {
        if (AHeight)
            *AHeight = lineHeight;
        return;
    }
    const QFont font = AFont.ToQFont();
    const QFontMetricsF metrics(font);
    const int fittingRows = std::max(1, int(ABounds.height()) / lineHeight);

    std::vector<double> widths;
    int rows = 1;
    if (AWordWrap) {
        rows = LayoutRows(AText, font, ABounds.width(), &widths);
    } else {
        widths.push_back(metrics.horizontalAdvance(AText));
    }
    if (AHeight) {
        // Wrapped lines are measured as the sheet draws them, leading
        // between the lines included: counting whole line heights cuts the
        // last line off in fonts with a leading.
        *AHeight = AWordWrap ? std::max(lineHeight, uiTextOutCalculateRect(metrics, AText,
                                                                           QRect(0, 0, int(ABounds.width()), 1),
                                                                           uiTextOutWordBreak)
                                                        .height())
                             : rows * lineHeight;
    }
    if (!AWidth)
        return;
    double width = 0;
    if (rows > fittingRows) {
        // The narrowest width at which the text still fits in the rows the
        // cell has room for.
        double low = 1;
        double high = std::max(1.0, metrics.horizontalAdvance(AText));
        for (int step = 0; step < 24 && high - low > 0.5; ++step) {
            const double middle = (low + high) / 2;
            if (LayoutRows(AText, font, middle, nullptr) > fittingRows)
                low = middle;
            else
                high = middle;
        }
        std::vector<double> fitted;
        LayoutRows(AText, font, high, &fitted);
        width = fitted.empty() ? 0 : *std::max_element(fitted.begin(), fitted.end());
    } else {
        width = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    }
    *AWidth = int(std::ceil(width)) + 2;
}

namespace {

// A thread reading ahead for a fit pass takes this many rows or more.
constexpr qint64 PreparedRowsPerThread = 1024;

// Whether every text of the style's cells stands on one line.
bool KeepsOneLine(const TgmSpreadSheetCellStyleHandle& AStyle)
{
    return !AStyle.States().Contains(csWordWrap) && AStyle.AlignVert() != ssavJustify &&
           AStyle.AlignVert() != ssavDistributed;
}

// The style every cell of the row has when none of them holds a formatted
// text (only a text cell may), else nullptr. Reads only.
const TgmSpreadSheetCellStyleHandle* UniformStyle(const TgmSpreadSheetTableRowCells& ACells,
                                                  const TgmSpreadSheetTextService& AService)
{
    const qint32 count = ACells.ItemCount();
    if (count == 0)
        return nullptr;
    const TgmSpreadSheetCellStyleHandle* style = ACells.ItemAt(0)->StyleHandle();
    for (qint32 i = 0; i < count; ++i) {
        const TgmSpreadSheetCell& cell = *ACells.ItemAt(i);
        if (cell.StyleHandle() != style || (cell.DataType() == cdtString && AService.IsFormattedTextValue(cell)))
            return nullptr;
    }
    return style;
}

} // namespace

int TgmSpreadSheetCellMeasurer::MeasureCell(TgmSpreadSheetCell& ACell, bool ARows)
{
    TgmSpreadSheetCell& cell = ACell;
    int size = 0;
    if (!ARows || FFitPassDepth == 0) {
        const TgmSpreadSheetTextService& service = gmSpreadSheetTextService(cell);
        service.MeasureSize(cell, ARows ? &size : nullptr, ARows ? nullptr : &size);
        return size;
    }
    if (cell.Rows() != FPassRows)
        TakePassRows(cell.Rows(), cell);
    return MeasurePassHeight(cell);
}

int TgmSpreadSheetCellMeasurer::MeasureRowHeight(TgmSpreadSheetTableRowCells& ACells, int AMinimum)
{
    if (FFitPassDepth == 0 || ACells.IsEmpty())
        return IgmSpreadSheetTableItemCellMeasurer::MeasureRowHeight(ACells, AMinimum);
    // Measuring changes no cell: the row is walked by position.
    if (ACells.Rows() != FPassRows)
        TakePassRows(ACells.Rows(), *ACells.First());
    // A row whose cells share a style that keeps texts on one line and hold
    // no formatted text (as a load filed them, or as read ahead) needs the
    // height of its first cell: each other one would give the same.
    const TgmSpreadSheetCellStyleHandle* style =
        ACells.LoadedInOneStyle() && !FPassMerges ? ACells.First()->StyleHandle() : PreparedStyle(ACells);
    if (style && KeepsOneLine(*style))
        return std::max(AMinimum, MeasurePassHeight(*ACells.ItemAt(0)));
    int result = AMinimum;
    const qint32 count = ACells.ItemCount();
    for (qint32 i = 0; i < count; ++i) {
        TgmSpreadSheetCell& cell = *ACells.ItemAt(i);
        // MeasurePassHeight's first answer without the call: most cells of a
        // large sheet have the style of the cell before them and hold no
        // formatted text (only a text cell may).
        if (FLastStyleOneLine && !FPassMerges && cell.StyleHandle() == FLastStyle &&
            (cell.DataType() != cdtString || !FPassService->IsFormattedTextValue(cell))) {
            result = std::max(result, FLastHeight);
            continue;
        }
        result = std::max(result, MeasurePassHeight(cell));
    }
    return result;
}

void TgmSpreadSheetCellMeasurer::TakePassRows(const TgmSpreadSheetTableRows* ARows, const TgmSpreadSheetCell& ACell)
{
    FPassRows = ARows;
    FPassService = &gmSpreadSheetTextService(ACell);
    FPassMerges = ACell.View()->MergedCells()->Count() > 0;
}

int TgmSpreadSheetCellMeasurer::MeasurePassHeight(TgmSpreadSheetCell& ACell)
{
    TgmSpreadSheetCell& cell = ACell;
    int size = 0;
    // The height of an unwrapped plain text outside merged areas is one line
    // of the style's font and its bottom border, whatever the text says: a
    // pass over a large sheet measures it once per style.
    const TgmSpreadSheetTextService& service = *FPassService;
    const TgmSpreadSheetCellStyleHandle* style = cell.StyleHandle();
    // Most cells of a row share the style of the cell before them.
    if (style == FLastStyle && FLastStyleOneLine && !FPassMerges && !service.IsFormattedTextValue(cell))
        return FLastHeight;
    if (FPassMerges || cell.IsMultiline() || service.IsFormattedTextValue(cell)) {
        service.MeasureSize(cell, &size, nullptr);
        return size;
    }
    if (style == FLastStyle)
        return FLastHeight;
    const auto known = FStyleHeights.find(style);
    if (known != FStyleHeights.end()) {
        size = known->second;
    } else {
        service.MeasureSize(cell, &size, nullptr);
        FStyleHeights.emplace(style, size);
    }
    FLastStyle = style;
    FLastHeight = size;
    FLastStyleOneLine = KeepsOneLine(*style);
    return size;
}

const TgmSpreadSheetCellStyleHandle* TgmSpreadSheetCellMeasurer::PreparedStyle(const TgmSpreadSheetTableRowCells& ACells)
{
    const qint32 row = ACells.RowIndex();
    while (FPreparedNext < FPrepared.size() && FPrepared[FPreparedNext].Row < row)
        ++FPreparedNext;
    if (FPreparedNext < FPrepared.size() && FPrepared[FPreparedNext].Cells == &ACells)
        return FPrepared[FPreparedNext].Style;
    return nullptr;
}

void TgmSpreadSheetCellMeasurer::PrepareRowHeights(const TgmSpreadSheetRowsToFit& ARows)
{
    FPrepared.clear();
    FPreparedNext = 0;
    const int threads = int(std::min<qint64>(TgmSpreadSheetTableRows::ReadAheadThreads(),
                                             qint64(ARows.size()) / PreparedRowsPerThread));
    if (FFitPassDepth == 0 || threads < 2 || ARows.front().second->IsEmpty())
        return;
    const TgmSpreadSheetTableRowCells& first = *ARows.front().second;
    if (first.Rows() != FPassRows)
        TakePassRows(first.Rows(), *first.First());
    if (FPassMerges)
        return;
    // The threads only read: the cells, their styles and their texts.
    FPrepared.resize(ARows.size());
    const TgmSpreadSheetTextService& service = *FPassService;
    TgmSpreadSheetTableRows::ReadAhead(ARows.size(), threads, [&ARows, &service, this](size_t AFrom, size_t ATo, int) {
        for (size_t i = AFrom; i < ATo; ++i)
            FPrepared[i] = {ARows[i].first, ARows[i].second, UniformStyle(*ARows[i].second, service)};
    });
}

void TgmSpreadSheetCellMeasurer::BeginFitPass()
{
    ++FFitPassDepth;
}

void TgmSpreadSheetCellMeasurer::EndFitPass()
{
    if (--FFitPassDepth > 0)
        return;
    FStyleHeights.clear();
    FLastStyle = nullptr;
    FLastHeight = 0;
    FLastStyleOneLine = false;
    FPassRows = nullptr;
    FPassService = nullptr;
    FPassMerges = false;
    // A large sheet's rows read ahead take megabytes: given back.
    decltype(FPrepared)().swap(FPrepared);
    FPreparedNext = 0;
}
