#pragma once
// The base of the short-lived helpers that carry out one editing operation on
// one worksheet (packing, the merged style of a new merged area, and the
// insert, delete, move, sort and fill helpers as they join).
//
// A helper holds the sheet's update lock and shows the busy cursor from its
// construction to its destruction, so the sheet processes the operation's
// changes once, when the helper goes.
//
// Left out until the helpers that need them join: the creation and
// destruction hooks through which an operation opens and closes its own
// history action (the action must end after the sheet's changes were
// processed, so the hooks will run around the lock, not inside a derived
// destructor), and the shared editability checks.

#include "platform/BusyCursor.h"
#include "platform/Geometry.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/TableView.h"

class TgmCustomSpreadSheet;
class TgmSpreadSheetHistory;

class TgmSpreadSheetCustomTableViewHelper
{
public:
    explicit TgmSpreadSheetCustomTableViewHelper(TgmSpreadSheetTableView* AView) : FView(AView), FLock(AView) {}
    virtual ~TgmSpreadSheetCustomTableViewHelper() = default;
    TgmSpreadSheetCustomTableViewHelper(const TgmSpreadSheetCustomTableViewHelper&) = delete;
    TgmSpreadSheetCustomTableViewHelper& operator=(const TgmSpreadSheetCustomTableViewHelper&) = delete;

    TgmSpreadSheetTableView* View() const { return FView; }
    TgmSpreadSheetTableRows* Rows() const { return FView->Rows(); }
    TgmSpreadSheetTableColumns* Columns() const { return FView->Columns(); }
    TgmCustomSpreadSheet* SpreadSheet() const;
    TgmSpreadSheetHistory* History() const;

protected:
    // Clears, with the given options, the part of AArea outside AKeepArea.
    void ClearCellsOutsideArea(const TRect& AArea, const TRect& AKeepArea,
                               TgmSpreadSheetTableViewClearCellsOptions AOptions)
    {
        FView->ClearCellsOutsideArea(AArea, AKeepArea, AOptions);
    }

private:
    TgmSpreadSheetTableView* FView;
    // Declared in this order so that the lock ends (and the sheet processes
    // its changes) while the busy cursor still shows.
    TuiBusyCursor FCursor;
    TgmSpreadSheetViewUpdateLock FLock;
};
