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
// Left out for now: picking the print area and titles by selecting cells
// while the dialog is open (the range boxes take typed references).

#include "spreadsheet/dialogs/controllers/PageSetupDialogController.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

class QCheckBox;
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

class TgmSpreadSheetPageSetupDialogForm : public QDialog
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

protected:
    // A change of reading direction reverses every list entry.
    void changeEvent(QEvent* AEvent) override;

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

    TgmSpreadSheetTableView* FSheet = nullptr;
    TgmCustomSpreadSheet* FSpreadSheet = nullptr;
    std::unique_ptr<TgmSpreadSheetPageSetupDialogController> FController;
    bool FLoading = false;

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
    // Buttons
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPreview = nullptr;
};

// Shows the one Page Setup dialog for ASheet on page APage (-1 keeps the
// page shown). A dialog already open keeps its sheet.
void ShowPageSetupDialog(TgmSpreadSheetTableView* ASheet, int APage);
