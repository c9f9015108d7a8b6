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
    int result = AMinimum;
    for (qint32 i = 0; i < ACells.ItemCount(); ++i)
        result = std::max(result, MeasurePassHeight(*ACells.ItemAt(i)));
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
    FLastStyleOneLine = !style->States().Contains(csWordWrap) && style->AlignVert() != ssavJustify &&
                        style->AlignVert() != ssavDistributed;
    return size;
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
}
