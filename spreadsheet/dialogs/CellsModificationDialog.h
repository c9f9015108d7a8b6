#pragma once
// Two small modal dialogs of the sheet's structure: Insert/Delete Cells,
// which only asks how the cells around the selection move (the sheet does
// the work), and Unhide Sheet, which lists the hidden sheets and shows and
// activates the one chosen. Both are a column of controls above OK and
// Cancel (TgmSpreadSheetOkCancelDialogForm).

#include "spreadsheet/dialogs/DialogControls.h"
#include "spreadsheet/model/base/DialogServices.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QRadioButton;
class TgmSpreadSheetCustomView;

class TgmSpreadSheetCellsModificationDialogForm : public TgmSpreadSheetOkCancelDialogForm
{
public:
    TgmSpreadSheetCellsModificationDialogForm();

    virtual void ApplyLocalizations(bool AIsDelete);
    // Places the dialog near the mouse cursor (ASpreadSheet may be nullptr).
    virtual void Initialize(TgmCustomSpreadSheet* ASpreadSheet);
    TgmSpreadSheetCellsModification GetCellsModification() const;

    QLabel* CaptionLabel() const { return FCaption; }
    QRadioButton* ShiftHorizontally() const { return FShiftHorizontally; }
    QRadioButton* ShiftVertically() const { return FShiftVertically; }
    QRadioButton* EntireRow() const { return FEntireRow; }
    QRadioButton* EntireColumn() const { return FEntireColumn; }

private:
    QLabel* FCaption;
    QRadioButton* FShiftHorizontally;
    QRadioButton* FShiftVertically;
    QRadioButton* FEntireRow;
    QRadioButton* FEntireColumn;
};

// Where a dialog of ASize goes: centred on ACursor, or on the centre of
// AControlRect (screen coordinates) when the cursor lies outside it, then
// moved inside AWorkArea (as far as the dialog fits). Returns its top-left.
QPoint gmCellsModificationDialogPosition(const QPoint& ACursor, const std::optional<QRect>& AControlRect,
                                         const QSize& ASize, const QRect& AWorkArea);

// Asks how to shift cells; True with the choice, False (AModification
// untouched) when cancelled.
bool ShowCellsModificationDialog(TgmSpreadSheetCellsModification& AModification, bool AIsDelete,
                                 TgmCustomSpreadSheet* ASpreadSheet);

class TgmSpreadSheetUnhideSheetDialogForm : public TgmSpreadSheetOkCancelDialogForm
{
public:
    explicit TgmSpreadSheetUnhideSheetDialogForm(QWidget* AOwner);

    // Lists the sheets that are not visible, in sheet order; the first is
    // selected.
    void Initialize(TgmCustomSpreadSheet* ASpreadSheet);
    // Shows and activates the selected sheet, if any.
    void Unhide();

    QListWidget* Sheets() const { return FList; }

private:
    TgmCustomSpreadSheet* FSpreadSheet = nullptr;
    QListWidget* FList;
    std::vector<TgmSpreadSheetCustomView*> FHidden;
};

void ShowUnhideSheetDialog(TgmCustomSpreadSheet* ASpreadSheet);
