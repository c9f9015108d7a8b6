#pragma once
// The page setup of a report link's own printer page: paper, orientation,
// scaling, page order, margins with header and footer distances, centring,
// and the three sections of the page header and footer. It edits the page
// of the link it is opened for, never a sheet's print options.
//
// The controls show a copy; OK writes it into the page as one change.
// Lengths show in the page's unit (millimetres or inches).

#include "platform/printing/PrinterPage.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class QVBoxLayout;
struct TuiResourceString;

// A new page of APages captioned ACaption, named AName for tests; answers
// the page's layout.
QVBoxLayout* gmPSAddTabPage(QTabWidget* APages, const TuiResourceString& ACaption, const char* AName);

class TgmPSPageSetupDialog : public QDialog
{
    Q_OBJECT

public:
    enum TMargin { pmTop, pmBottom, pmLeft, pmRight, pmHeader, pmFooter, pmCount };

    TgmPSPageSetupDialog(TgmPrinterPage& APage, QWidget* AParent = nullptr);

    QTabWidget* Pages() const { return FPages; }
    // The page as the controls show it.
    TgmPrinterPage Values() const;

    void accept() override;

private:
    void CreatePagePage();
    void CreateMarginsPage();
    void CreateHeaderFooterPage();
    void Load();
    void UpdateControlsState();
    QDoubleSpinBox* AddMarginBox(TMargin AMargin, const char* AName);
    // A length of the page in its thousandths and back.
    double ToShown(int AValue) const { return AValue / 1000.0; }
    int FromShown(double AValue) const { return qRound(AValue * 1000); }

    TgmPrinterPage& FPage;
    QTabWidget* FPages = nullptr;
    QComboBox* FPaper = nullptr;
    QRadioButton* FPortrait = nullptr;
    QRadioButton* FLandscape = nullptr;
    QRadioButton* FAdjustTo = nullptr;
    QSpinBox* FScale = nullptr;
    QRadioButton* FFitTo = nullptr;
    QSpinBox* FFitWide = nullptr;
    QSpinBox* FFitTall = nullptr;
    QRadioButton* FDownThenOver = nullptr;
    QRadioButton* FOverThenDown = nullptr;
    std::array<QDoubleSpinBox*, pmCount> FMargins{};
    QCheckBox* FCenterHorz = nullptr;
    QCheckBox* FCenterVert = nullptr;
    // Left, centre and right of the header, then of the footer.
    std::array<QPlainTextEdit*, 6> FSections{};
};
