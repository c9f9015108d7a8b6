#pragma once
// What painting and the exports share to show a cell's style: which border
// is shown on the edge between two neighbouring cells, and a quiet owner for
// styles made only to be looked at.
//
// Two cells share each edge; each may carry its own border for it. The
// heavier border wins (gmSpreadSheetResolveSharedBorder); the cell painter,
// the HTML export and the style enumeration all decide it the same way.

#include "spreadsheet/model/styles/CellStyle.h"

class TgmSpreadSheetTableView;

// The border drawn on ASide of a cell whose borders are AOwn, next to a
// neighbour whose borders are ANeighbor (its facing side counts): the
// heavier style wins; at equal weight the neighbour's when the own colour is
// the default one. A resulting sscbsDefault always has the colour clDefault.
void gmSpreadSheetResolveSharedBorder(TuiBorder ASide, const TgmSpreadSheetBordersHandle& AOwn,
                                      const TgmSpreadSheetBordersHandle& ANeighbor, TColor& AColor,
                                      TgmSpreadSheetCellBorderStyle& AStyle);

// The quiet owner of a style made to be looked at (a display style, a fake
// style): the sheet's style tables and format settings, and no reaction to
// changes.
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
