#pragma once
// The cell text service: how much room a cell's text needs (best fit of rows
// and columns) and whether cells hold rich text. A workbook uses the one its
// services name (SpreadSheetServices.h), the rich-text service unless
// another is set; the plain one below knows no rich text.
//
// Measuring works in pixels at 96 dpi with the font of the cell's style, on
// Qt's font metrics, so it gives the same answer on every screen.
//
// Left out here: the drawing of a cell's text and the bounds calculation of
// the painter, which come with the cell's layout element.

#include "spreadsheet/model/TableItems.h"

#include <QSizeF>
#include <QString>

#include <unordered_map>

class TgmSpreadSheetCell;
class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetTableRowCells;
class TgmSpreadSheetTableRows;
class TuiFont;

class TgmSpreadSheetTextService
{
public:
    virtual ~TgmSpreadSheetTextService() = default;

    // A rich text typed into the cell takes its font (nothing here).
    virtual void ApplyFontFromRTF(TgmSpreadSheetCell& ACell, const QString& ARtfText) const {}
    // The editor's text holds formatting of its own.
    virtual bool IsFormattedEditValue(const QString& AText) const { return false; }
    // The cell shows formatted text.
    virtual bool IsFormattedTextValue(const TgmSpreadSheetCell& ACell) const { return false; }
    virtual bool IsRTFSupported() const { return false; }
    // Texts are always stored as rich text.
    virtual bool ForceSetAsRTF() const { return false; }
    // The cell's text as RTF; false when there is none.
    virtual bool GetAsRTF(const TgmSpreadSheetCell& ACell, QString& AValue, bool ARichEditCompatibility) const
    {
        return false;
    }
    virtual bool SetAsRTF(TgmSpreadSheetCell& ACell, const QString& AText) const { return false; }

    // The room the cell's text needs for best fit, in pixels: the height
    // (AHeight) and the width (AWidth), each only when given. A cell inside
    // a merged area counts only as the area's top-left cell, and only in the
    // direction in which the area is one cell wide.
    virtual void MeasureSize(TgmSpreadSheetCell& ACell, int* AHeight, int* AWidth) const;

protected:
    // Lays AText out with AFont in ABounds (width and height in pixels): the
    // height of the rows it needs and, with AWidth, its width.
    virtual void CalculateSize(const QString& AText, const TuiFont& AFont, const QSizeF& ABounds, bool AWordWrap,
                               int* AHeight, int* AWidth) const;
};

// The text service of ACell's workbook.
const TgmSpreadSheetTextService& gmSpreadSheetTextService(const TgmSpreadSheetCell& ACell);

// The measurer that rows and columns fit their size with: the text service
// of the cell's workbook.
class TgmSpreadSheetCellMeasurer : public IgmSpreadSheetTableItemCellMeasurer
{
public:
    int MeasureCell(TgmSpreadSheetCell& ACell, bool ARows) override;
    int MeasureRowHeight(TgmSpreadSheetTableRowCells& ACells, int AMinimum) override;
    void BeginFitPass() override;
    void EndFitPass() override;
    void PrepareRowHeights(const TgmSpreadSheetRowsToFit& ARows) override;

private:
    // Inside a fit pass: the heights of one-line cells by their style (the
    // styles are interned and no cell changes during the pass, so a handle
    // stands for one font and one set of borders).
    int FFitPassDepth = 0;
    std::unordered_map<const TgmSpreadSheetCellStyleHandle*, int> FStyleHeights;
    const TgmSpreadSheetCellStyleHandle* FLastStyle = nullptr;
    int FLastHeight = 0;
    // Whether FLastStyle keeps every text on one line, whatever the value.
    bool FLastStyleOneLine = false;
    // What the pass asks of the sheet and workbook of the cells, asked again
    // when a cell of another sheet comes: their text service and whether the
    // sheet has merged areas.
    const TgmSpreadSheetTableRows* FPassRows = nullptr;
    const TgmSpreadSheetTextService* FPassService = nullptr;
    bool FPassMerges = false;
    // Inside a pass: the height of a cell of FPassRows.
    int MeasurePassHeight(TgmSpreadSheetCell& ACell);
    // Rows of FPassRows read ahead (PrepareRowHeights), in row order: the
    // style every cell of the row has, none of them holding a formatted
    // text, or nullptr. FPreparedNext: the first one not asked for yet.
    struct TPreparedRow
    {
        qint32 Row;
        const TgmSpreadSheetTableRowCells* Cells;
        const TgmSpreadSheetCellStyleHandle* Style;
    };
    std::vector<TPreparedRow, TgmHugePageAllocator<TPreparedRow>> FPrepared;
    size_t FPreparedNext = 0;
    const TgmSpreadSheetCellStyleHandle* PreparedStyle(const TgmSpreadSheetTableRowCells& ACells);
    void TakePassRows(const TgmSpreadSheetTableRows* ARows, const TgmSpreadSheetCell& ACell);
};
