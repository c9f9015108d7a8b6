#pragma once
// The Format Cells dialog: six pages (Number, Alignment, Font, Border, Fill,
// Protection) over the styles a controller enumerates. The values live in
// a TgmSpreadSheetCellStyleEditDialogModel; the widgets show them and pass
// the user's changes on, so loading, mixed states and saving are the
// model's (tested there without widgets).
//
// Use it once: create, Initialize, Load, show modally, Save after OK only.
// Nothing reaches the workbook before Save.
//
// The frame and the Number page are in CellStyleEditDialog.cpp, the
// Alignment and Font pages in CellStyleEditDialogTextPages.cpp, the Border,
// Fill and Protection pages in CellStyleEditDialogLookPages.cpp.

#include "spreadsheet/dialogs/controllers/CellStyleEditDialogModel.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TgmSpreadSheetColorComboBox;
class TgmSpreadSheetColorGrid;
class TgmSpreadSheetPaintBox;

class TgmSpreadSheetCellStyleEditDialogForm : public QDialog
{
    Q_OBJECT

public:
    // The tab order of the pages (AActivePage counts all six).
    enum TPage { pgNumber, pgAlignment, pgFont, pgBorder, pgFill, pgProtection, pgCount };

    // AActivePage -1 opens the page that was active when a Format Cells
    // dialog was last closed (Number the first time).
    TgmSpreadSheetCellStyleEditDialogForm(QWidget* AOwner, int AActivePage);
    // Remembers the active page for the next dialog.
    ~TgmSpreadSheetCellStyleEditDialogForm() override;

    // Takes ownership of the controller; hides the pages it does not offer.
    void Initialize(std::unique_ptr<TgmSpreadSheetCellStyleEditDialogCustomController> AController);
    void Load();
    void Save();

    TgmSpreadSheetCellStyleEditDialogModel* Model() const { return FModel.get(); }
    QTabWidget* Pages() const { return FPages; }

private:
    QWidget* CreateNumberPage();
    QWidget* CreateAlignmentPage();
    QWidget* CreateFontPage();
    QWidget* CreateBorderPage();
    QWidget* CreateFillPage();
    QWidget* CreateProtectionPage();

    void RefreshNumber();
    void RefreshAlignment();
    void RefreshFont();
    void RefreshFontWarning();
    void RefreshBorders();
    void RefreshLineStyles();
    void RefreshFill();
    void RefreshProtection();
    void RefreshAll();

    void FontsLoaded();
    void FontNameEdited(const QString& AText);
    void PaintFontPreview(QPainter& APainter);
    void PaintBordersPreview(QPainter& APainter);
    void PaintFillPreview(QPainter& APainter);
    void ChooseMoreFillColors();
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

    std::unique_ptr<TgmSpreadSheetCellStyleEditDialogModel> FModel;
    // While controls are set from the model, their signals are not the user's.
    bool FUpdating = false;

    QTabWidget* FPages = nullptr;
    // Number
    QListWidget* lbCategory = nullptr;
    QGroupBox* lcgNumberSample = nullptr;
    QLabel* lbSample = nullptr;
    QLabel* lbGeneralNotes = nullptr;
    QWidget* lciDecimalPlaces = nullptr;
    QSpinBox* seDecimalPlaces = nullptr;
    QCheckBox* cbUseThousandSeparator = nullptr;
    QWidget* lciCustomFormatCode = nullptr;
    QLineEdit* teCustomFormatCode = nullptr;
    QLabel* lbTemplatesCaption = nullptr;
    QListWidget* lbNumberFormatTemplates = nullptr;
    QLabel* lbCategoryDescription = nullptr;
    // Alignment
    QComboBox* ccbTextAlignHorz = nullptr;
    QSpinBox* seTextAlignHorzIndent = nullptr;
    QComboBox* ccbTextAlignVert = nullptr;
    QCheckBox* cbWrapText = nullptr;
    QCheckBox* cbShrinkToFit = nullptr;
    QCheckBox* cbMergeCells = nullptr;
    // Font
    QLineEdit* teFontName = nullptr;
    QListWidget* lbFontNames = nullptr;
    QLineEdit* teFontStyle = nullptr;
    QListWidget* lbFontStyles = nullptr;
    QLineEdit* teFontSize = nullptr;
    QListWidget* lbFontSizes = nullptr;
    QComboBox* cbFontUnderline = nullptr;
    TgmSpreadSheetColorComboBox* cbFontColor = nullptr;
    QCheckBox* cbFontStrikethrough = nullptr;
    TgmSpreadSheetPaintBox* pbTextPreview = nullptr;
    QLabel* lbFontWarning = nullptr;
    // Border
    QListWidget* lbLineStyles = nullptr;
    TgmSpreadSheetColorComboBox* ccbBorderLineColor = nullptr;
    TgmSpreadSheetPaintBox* pbBordersPreview = nullptr;
    std::array<QToolButton*, gmSpreadSheetCellStyleEditDialogBorderCount> FBordersButtons{};
    QToolButton* btnBordersInside = nullptr;
    // Fill
    QPushButton* btnFillNoColor = nullptr;
    TgmSpreadSheetColorGrid* cgFill = nullptr;
    TgmSpreadSheetColorComboBox* ccbPatternColor = nullptr;
    QComboBox* icbPatternStyle = nullptr;
    TgmSpreadSheetPaintBox* pbFillPreview = nullptr;
    // Protection
    QCheckBox* cbLocked = nullptr;
    QCheckBox* cbHidden = nullptr;
};

// Opens Format Cells over the sheet's selection and saves on OK.
class TgmSpreadSheetTableView;
void ShowFormatCellsDialog(TgmSpreadSheetTableView* AView, int AActivePage);
