#pragma once
// Which border is shown on the edge between two neighbouring cells, and the
// style an empty crossing of a styled row and a styled column shows.
//
// Two cells share each edge; each may carry its own border for it. The
// heavier border wins (gmSpreadSheetResolveSharedBorder); the cell painter,
// the HTML export and the style enumeration all decide it the same way.
//
// TgmSpreadSheetFakeCellStyle is a throw-away style: it keeps a private
// clone of a handle and edits it in place, so its changes reach no owner,
// no listener and no undo history. The style enumeration hands it out for
// crossings that have no cell, so that a dialog can show what is there.

#include "spreadsheet/model/styles/CellStyle.h"

class TgmSpreadSheetTableColumn;
class TgmSpreadSheetTableRow;
class TgmSpreadSheetTableView;

// The border drawn on ASide of a cell whose borders are AOwn, next to a
// neighbour whose borders are ANeighbor (its facing side counts): the
// heavier style wins; at equal weight the neighbour's when the own colour is
// the default one. A resulting sscbsDefault always has the colour clDefault.
void gmSpreadSheetResolveSharedBorder(TuiBorder ASide, const TgmSpreadSheetBordersHandle& AOwn,
                                      const TgmSpreadSheetBordersHandle& ANeighbor, TColor& AColor,
                                      TgmSpreadSheetCellBorderStyle& AStyle);

// The quiet owner of a fake style: the sheet's style tables and format
// settings, and no reaction to changes.
class TgmSpreadSheetFakeCellStyleOwner : public IgmSpreadSheetCellStyleOwner
{
public:
    explicit TgmSpreadSheetFakeCellStyleOwner(TgmSpreadSheetTableView* AView) : FView(AView) {}
    virtual ~TgmSpreadSheetFakeCellStyleOwner() = default;

    TgmSpreadSheetTableView* View() const { return FView; }

    TgmSpreadSheetFormatSettings* GetFormatSettings() const override;
    void CellStyleChanged() override {}
    void CellStyleChanging() override {}
    void ProcessStyleChanges(TgmSpreadSheetCellStyleHandle*, TgmSpreadSheetCellStyleHandle*) override {}
    TgmSpreadSheetCellStyles* GetCellStyles() const override;

private:
    TgmSpreadSheetTableView* FView;
};

class TgmSpreadSheetFakeCellStyle : private TgmSpreadSheetFakeCellStyleOwner, public TgmSpreadSheetCellStyle
{
public:
    // Starts as a private clone of the workbook's default style.
    explicit TgmSpreadSheetFakeCellStyle(TgmSpreadSheetTableView* AView);

    using TgmSpreadSheetFakeCellStyleOwner::View;

    // Becomes what the crossing of ARow and AColumn shows without a cell:
    // the merge of both styles, with each side's border resolved against
    // the neighbouring position, and sscbsNone where no border results but
    // a fill on either side of the edge hides the grid line.
    void Calculate(TgmSpreadSheetTableRow& ARow, TgmSpreadSheetTableColumn& AColumn);

    // Copies the values of AValue into the private clone; the clone stays.
    void SetHandle(TgmSpreadSheetCellStyleHandle* AValue) override;

protected:
    // Edits go straight into the private clone.
    void Changing() override {}
    void Changed() override {}
};
