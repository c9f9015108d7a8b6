#pragma once
// The Page Setup dialog: four pages (Page, Margins, Header/Footer, Sheet)
// over one worksheet's print options, with a small page preview and the
// Print and Print Preview buttons. Modeless and single: ShowPageSetupDialog
// brings the one instance forward. The values and their loading and saving
// are TgmSpreadSheetPageSetupDialogController's (tested without widgets);
// the widgets only show them.
//
// The dialog keeps a plain pointer to its sheet and checks before each use
// that the workbook still holds it; a sheet deleted meanwhile closes the
// dialog without applying anything.
//
// The print area and the rows and columns to repeat are also picked by
// selecting cells in the sheet while a range box has the focus
// (TgmSpreadSheetPageSetupAreaPicker): while the mouse drags, or after the
// box's collapse button, the dialog shrinks to one box showing the
// selected reference. Closing the dialog gives the sheet back the
// selection it had when the dialog opened.

#include "spreadsheet/dialogs/controllers/PageSetupAreaPicker.h"
#include "spreadsheet/dialogs/controllers/PageSetupDialogController.h"
#include "spreadsheet/model/base/Listeners.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TgmCustomSpreadSheet;
class TgmSpreadSheetTableView;
class TgmSpreadSheetPaintBox;

class TgmSpreadSheetPageSetupDialogForm : public QDialog, public IgmSpreadSheetTableViewSelectionModeListener
{
    Q_OBJECT

public:
    enum TPage { pgPage, pgMargins, pgHeaderFooter, pgSheet, pgCount };

    explicit TgmSpreadSheetPageSetupDialogForm(QWidget* AOwner);
    ~TgmSpreadSheetPageSetupDialogForm() override;

    // The open dialog, nullptr when none.
    static TgmSpreadSheetPageSetupDialogForm* Instance();

    void Initialize(TgmSpreadSheetTableView* ASheet);
    void Load();
    // Saves every control as one undo step; false when the print area does
    // not read (the box is marked) or the sheet is gone.
    bool ApplyChanges();

    TgmSpreadSheetTableView* Sheet() const;
    QTabWidget* Pages() const { return FPages; }
    TgmSpreadSheetPageSetupDialogController* Controller() const { return FController.get(); }
    // The controls' state as the controller reads it.
    TgmSpreadSheetPageSetupDialogValues Values() const;
    TgmSpreadSheetPageSetupAreaPicker* AreaPicker() const { return FAreaPicker.get(); }
    // Collapsed to the area selector while picking a range in the sheet.
    bool IsCompactView() const { return FIsCompactView; }

    // Listener
    void DataChanged(TgmCustomSpreadSheet* ASender) override;
    void SelectionChanged(TgmSpreadSheetCustomView* ASender) override;
    void SelectionModeChanged(TgmSpreadSheetTableView* ASender, TgmSpreadSheetTableViewSelectionMode AMode) override;

protected:
    // A change of reading direction reverses every list entry.
    void changeEvent(QEvent* AEvent) override;
    // Focus entering and leaving the range boxes.
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    QWidget* CreatePagePage();
    QWidget* CreateMarginsPage();
    QWidget* CreateHeaderFooterPage();
    QWidget* CreateSheetPage();
    void ApplyLocalizations();
    void ShowValues(const TgmSpreadSheetPageSetupDialogValues& AValues);
    void PopulateHeaderFooterTemplates();
    // Selects the entry of a working copy, adding it when the list lacks it.
    void SelectHeaderFooterEntry(QComboBox* ABox, const TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& AText);
    // The user picked an entry: its sections replace the working copy's.
    void SetHeaderFooterSections(QComboBox* ABox, TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& AText);
    void EditCustomHeaderFooter();
    void UpdateHeaderFooterPreview();
    void UpdatePagePreview();
    void PaintPagePreview(QPainter& APainter, const QRect& ARect);
    void PaintHeaderFooterPreview(QPainter& APainter, const QRect& ARect, bool AIsHeader);
    void MarkPrintArea(bool AValid);
    void PrintOrPreview(bool APreview);
    bool IsRightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
    // A range box with its collapse button, for the form layout.
    QWidget* RangeRow(QWidget* AParent, QLineEdit* ABox, const char* AButtonName);
    QWidget* CreateAreaSelector();
    QLineEdit* RangeBox(TgmSpreadSheetPageSetupAreaPicker::TTarget ATarget) const;
    // Collapses or expands the dialog as the picker answers.
    void UpdateCompactView();
    void ForgetSpreadSheet();

    TgmSpreadSheetTableView* FSheet = nullptr;
    TgmCustomSpreadSheet* FSpreadSheet = nullptr;
    std::unique_ptr<TgmSpreadSheetPageSetupDialogController> FController;
    std::unique_ptr<TgmSpreadSheetPageSetupAreaPicker> FAreaPicker;
    // The sheet's selection when the dialog opened (its snapshot record).
    QByteArray FSavedSelection;
    bool FLoading = false;
    bool FIsCompactView = false;

    QTabWidget* FPages = nullptr;
    // Page
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QRadioButton* rbAdjustTo = nullptr;
    QRadioButton* rbFitTo = nullptr;
    QSpinBox* seScale = nullptr;
    QSpinBox* sePagesWide = nullptr;
    QSpinBox* sePagesTall = nullptr;
    QComboBox* cbPaperSize = nullptr;
    QLineEdit* teFirstPageNumber = nullptr;
    // Margins, by the margin indexes of the print options
    std::array<QDoubleSpinBox*, TgmSpreadSheetTableViewOptionsPrintPageMargins::mCount> seMargins{};
    QCheckBox* cbCenterHorizontally = nullptr;
    QCheckBox* cbCenterVertically = nullptr;
    TgmSpreadSheetPaintBox* pbPagePreview = nullptr;
    // Header/Footer
    QComboBox* cbHeader = nullptr;
    QComboBox* cbFooter = nullptr;
    TgmSpreadSheetPaintBox* pbHeaderPreview = nullptr;
    TgmSpreadSheetPaintBox* pbFooterPreview = nullptr;
    QCheckBox* cbAlignWithMargins = nullptr;
    QCheckBox* cbScaleWithDocument = nullptr;
    // Sheet
    QLineEdit* tePrintArea = nullptr;
    QLineEdit* teRowsToRepeat = nullptr;
    QLineEdit* teColumnsToRepeat = nullptr;
    QCheckBox* cbGridLines = nullptr;
    QCheckBox* cbHeadings = nullptr;
    QCheckBox* cbBlackAndWhite = nullptr;
    QCheckBox* cbDraft = nullptr;
    QComboBox* cbComments = nullptr;
    QComboBox* cbErrors = nullptr;
    QRadioButton* rbDownThenOver = nullptr;
    QRadioButton* rbOverThenDown = nullptr;
    // The area selector shown while collapsed
    QWidget* FAreaSelector = nullptr;
    QLineEdit* teAreaSelector = nullptr;
    // Buttons
    QDialogButtonBox* FButtons = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPreview = nullptr;
};

// Shows the one Page Setup dialog for ASheet on page APage (-1 keeps the
// page shown). A dialog already open keeps its sheet.
void ShowPageSetupDialog(TgmSpreadSheetTableView* ASheet, int APage);
