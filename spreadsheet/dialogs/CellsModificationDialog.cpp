/*
 * Asks two modal questions about a sheet's structure. The insert/delete form is given its texts,
 * then sized and placed, and after OK its checked radio button becomes a modification value;
 * nothing is shifted here. The unhide form copies the hidden sheets into a list and a parallel
 * vector, through which the accepted row leads back to the sheet to show. Each form must be
 * initialized before it is run, and the first needs its texts before that, because they decide the
 * size used for placing it.
 */
#include "spreadsheet/dialogs/CellsModificationDialog.h"

#include "platform/Localizer.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

// Insert/Delete Cells

TgmSpreadSheetCellsModificationDialogForm::TgmSpreadSheetCellsModificationDialogForm()
    : TgmSpreadSheetOkCancelDialogForm(nullptr),
      FCaption(new QLabel(this)),
      FShiftHorizontally(new QRadioButton(this)),
      FShiftVertically(new QRadioButton(this)),
      FEntireRow(new QRadioButton(this)),
      FEntireColumn(new QRadioButton(this))
{
    Content()->addWidget(FCaption);
    for (QRadioButton* button : {FShiftHorizontally, FShiftVertically, FEntireRow, FEntireColumn})
        Content()->addWidget(button);
    // The four buttons are siblings and so exclude each other; with one checked from the start, OK
    // finds a choice even if the user touches nothing.
    FShiftHorizontally->setChecked(true);
}

void TgmSpreadSheetCellsModificationDialogForm::ApplyLocalizations(bool AIsDelete)
{
    const TuiResourceString& caption =
        AIsDelete ? sgmCellsModificationDialogDeleteCaption : sgmCellsModificationDialogInsertCaption;
    setWindowTitle(caption.Text());
    FCaption->setText(caption.Text());
    FShiftHorizontally->setText((AIsDelete ? sgmShiftCellsLeft : sgmShiftCellsRight).Text());
    FShiftVertically->setText((AIsDelete ? sgmShiftCellsUp : sgmShiftCellsDown).Text());
    FEntireRow->setText(sgmShiftRow.Text());
    FEntireColumn->setText(sgmShiftColumn.Text());
    SetButtonTexts(sgmCellsModificationDialogButtonOK, sgmCellsModificationDialogButtonCancel);
}

void TgmSpreadSheetCellsModificationDialogForm::Initialize(TgmCustomSpreadSheet* ASpreadSheet)
{
    // The texts are in place by now, so this settles the size that size() passes to the placement
    // below.
    adjustSize();
    std::optional<QRect> controlRect;
    if (ASpreadSheet)
        if (auto* control = dynamic_cast<QWidget*>(ASpreadSheet->Host()))
            controlRect = QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    const QPoint cursor = QCursor::pos();
    QPoint anchor = cursor;
    if (controlRect && !controlRect->contains(cursor))
        anchor = controlRect->center();
    // The anchor follows the same rule as gmCellsModificationDialogPosition, so the work area is
    // that of the screen where the dialog will land. An anchor on no screen falls back to the
    // primary one.
    QScreen* screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect();
    move(gmCellsModificationDialogPosition(cursor, controlRect, size(), workArea));
}

TgmSpreadSheetCellsModification TgmSpreadSheetCellsModificationDialogForm::GetCellsModification() const
{
    // Horizontal shifting is the remainder, returned when none of the other three is checked.
    if (FEntireColumn->isChecked())
        return cmShiftColumns;
    if (FEntireRow->isChecked())
        return cmShiftRows;
    if (FShiftVertically->isChecked())
        return cmShiftCellsVertically;
    return cmShiftCellsHorizontally;
}

QPoint gmCellsModificationDialogPosition(const QPoint& ACursor, const std::optional<QRect>& AControlRect,
                                         const QSize& ASize, const QRect& AWorkArea)
{
    const QPoint anchor = AControlRect && !AControlRect->contains(ACursor) ? AControlRect->center() : ACursor;
    // A 200 by 100 dialog with the cursor at (1900, 500) starts at (1800, 450). In a work area of
    // 1920 by 1040 at the origin, x is then cut to 1919 + 1 - 200 = 1720; the + 1 is there because
    // QRect::right() is the last column inside.
    QPoint topLeft(anchor.x() - ASize.width() / 2, anchor.y() - ASize.height() / 2);
    // An empty area means that no screen was found, so there is nothing to clamp to.
    if (AWorkArea.isEmpty())
        return topLeft;
    // The right and bottom edges first, so that a dialog larger than the
    // work area keeps its top-left corner (and its title bar) on screen.
    topLeft.setX(std::max(AWorkArea.left(), std::min(topLeft.x(), AWorkArea.right() + 1 - ASize.width())));
    topLeft.setY(std::max(AWorkArea.top(), std::min(topLeft.y(), AWorkArea.bottom() + 1 - ASize.height())));
    return topLeft;
}

bool ShowCellsModificationDialog(TgmSpreadSheetCellsModification& AModification, bool AIsDelete,
                                 TgmCustomSpreadSheet* ASpreadSheet)
{
    TgmSpreadSheetCellsModificationDialogForm form;
    form.ApplyLocalizations(AIsDelete);
    form.Initialize(ASpreadSheet);
    if (form.exec() != QDialog::Accepted)
        return false;
    AModification = form.GetCellsModification();
    return true;
}

// Unhide Sheet

TgmSpreadSheetUnhideSheetDialogForm::TgmSpreadSheetUnhideSheetDialogForm(QWidget* AOwner)
    : TgmSpreadSheetOkCancelDialogForm(AOwner), FList(new QListWidget(this))
{
    auto* label = new QLabel(this);
    label->setBuddy(FList);
    label->setObjectName(QStringLiteral("caption"));
    Content()->addWidget(label);
    Content()->addWidget(FList);
    connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TgmSpreadSheetUnhideSheetDialogForm::Initialize(TgmCustomSpreadSheet* ASpreadSheet)
{
    FSpreadSheet = ASpreadSheet;
    // Row n of the list stands for FHidden[n], so both are emptied and filled together. With
    // sheets 1 and 3 hidden, row 1 means sheet 3.
    FHidden.clear();
    FList->clear();
    for (int i = 0; i < ASpreadSheet->SheetCount(); ++i)
        if (!ASpreadSheet->Sheets(i)->Visible()) {
            FHidden.push_back(ASpreadSheet->Sheets(i));
            FList->addItem(ASpreadSheet->Sheets(i)->Caption());
        }
    if (!FHidden.empty())
        FList->setCurrentRow(0);
    setWindowTitle(sgmUnhideSheetDialogCaption.Text());
    // The label is found by the object name set in the constructor; the two spellings must match.
    findChild<QLabel*>(QStringLiteral("caption"))->setText(sgmUnhideSheetDialogHiddenSheets.Text());
    SetButtonTexts(sgmContainerCustomizationDialogButtonOK, sgmContainerCustomizationDialogButtonCancel);
}

void TgmSpreadSheetUnhideSheetDialogForm::Unhide()
{
    const int row = FList->currentRow();
    // The current row is -1 when no sheet is hidden.
    if (row < 0 || size_t(row) >= FHidden.size())
        return;
    TgmSpreadSheetCustomView* sheet = FHidden[size_t(row)];
    // Shown before it is activated, so that the sheet does not become active while still hidden.
    sheet->SetVisible(true);
    FSpreadSheet->SetActiveSheet(sheet);
}

void ShowUnhideSheetDialog(TgmCustomSpreadSheet* ASpreadSheet)
{
    TgmSpreadSheetUnhideSheetDialogForm form(QApplication::activeWindow());
    form.Initialize(ASpreadSheet);
    if (form.exec() == QDialog::Accepted)
        form.Unhide();
}
