#pragma once
// The designer of the main form's report link: what the printed sheet
// shows (headings, grid lines, the cells' own formats), the colours and
// fonts of cells and headings, the headings row on every page and printing
// of the selected cells only, with a preview of the look. Print Preview
// and Print apply the changes and print through the link; Page Setup
// edits the link's own printer page (never the sheet's print options),
// which Cancel puts back with the rest.

#include "platform/widgets/ReportLinkDesignWindow.h"

#include <QFont>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TgmPrinterPage;
class TgmSpreadSheetCustomReportLink;
class TuiRibbonColorGalleryItem;

class TfmgmSpreadSheet2DesignWindow : public TStandardgmReportLinkDesignWindow
{
    Q_OBJECT

public:
    TfmgmSpreadSheet2DesignWindow(TgmSpreadSheetCustomReportLink& ALink, QWidget* AParent = nullptr);
    ~TfmgmSpreadSheet2DesignWindow() override;

    TgmSpreadSheetCustomReportLink& ReportLink() const { return FLink; }

    // Asks for a font; the printing system's font dialog unless replaced.
    std::function<bool(QFont& AFont)> OnSelectFont;
    // What Print Preview and Print of the window do, after applying.
    std::function<void(TfmgmSpreadSheet2DesignWindow& AWindow)> OnPreview;
    std::function<void(TfmgmSpreadSheet2DesignWindow& AWindow)> OnPrint;
    // Edits the link's printer page; true when it was changed. The
    // printing system's page setup unless replaced.
    std::function<bool(TgmPrinterPage& APage)> OnPageSetup;

    // Handlers, by the tag of their control.
    void chbxOptionsViewChanged(int ATag, bool AChecked);
    void chbxRowAutoHeightClick(bool AChecked);
    void chbxFixedTransparentClick(int ATag, bool AChecked);
    void ccbxColorChange(int ATag);
    void btnFixedFontClick(int ATag);
    void chbxFixedRowsOnEveryPageClick(bool AChecked);
    void chbxOnlySelectedClick(bool AChecked);
    void btnPageSetupClick();

protected:
    void LoadValues() override;
    void UpdateControlsState() override;
    void DoCancel() override;
    void DoApply() override;
    void DoRestoreDefaults() override;
    void PaintPreview(QPainter& APainter, const QRect& ABounds) override;

private:
    void CreateOptionsPage();
    void CreateColorsPage();
    void CreateFontsPage();
    void CreateBehaviorsPage();
    void Changed();
    static QString FontDescription(const QFont& AFont);

    TgmSpreadSheetCustomReportLink& FLink;
    // The settings Cancel goes back to.
    std::unique_ptr<TgmSpreadSheetCustomReportLink> FSaved;
    QCheckBox* FShowCheck[3] = {};
    QCheckBox* FRowAutoHeight = nullptr;
    QCheckBox* FTransparentCheck[2] = {};
    QLabel* FColorLabel[3] = {};
    TuiRibbonColorGalleryItem* FColorBox[3] = {};
    QLineEdit* FFontEdit[2] = {};
    QCheckBox* FFixedRowsOnEveryPage = nullptr;
    QCheckBox* FOnlySelected = nullptr;
    QPushButton* FPreviewButton = nullptr;
    QPushButton* FPrintButton = nullptr;
    QPushButton* FPageSetupButton = nullptr;
};
