/*
 * Edits a printer page's settings on three tabs: paper and scaling, margins, and header and footer
 * texts. The constructor creates all the controls and then calls Load, which copies the page into
 * them. Values does the reverse into a fresh copy, and accept alone writes that copy back to the
 * caller's page, so Cancel leaves the page untouched. Margins and text sections live in arrays
 * whose index order Load and Values must share.
 */
#include "platform/widgets/PrinterPageSetupDialog.h"

#include "platform/Localizer.h"
#include "platform/printing/Papers.h"
#include "platform/printing/PrintingMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Scaling of the printing system, in percent.
constexpr int MinimalScale = 10;
constexpr int MaximalScale = 400;
constexpr int MaximalFitPages = 100;

} // namespace

// Returns the layout of the new tab for the caller to fill. The page widget is created without a
// parent and gets one from addTab.
QVBoxLayout* gmPSAddTabPage(QTabWidget* APages, const TuiResourceString& ACaption, const char* AName)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(AName));
    auto* layout = new QVBoxLayout(page);
    APages->addTab(page, ACaption.Text());
    return layout;
}

TgmPSPageSetupDialog::TgmPSPageSetupDialog(TgmPrinterPage& APage, QWidget* AParent) : QDialog(AParent), FPage(APage)
{
    setObjectName(QStringLiteral("fmgmPageSetup"));
    setWindowTitle(sgmPSPageSetupCaption.Text());
    // The three Create methods add their tabs to this widget, so it must exist first; the order of
    // the calls is the order of the tabs.
    FPages = new QTabWidget(this);
    CreatePagePage();
    CreateMarginsPage();
    CreateHeaderFooterPage();
    auto* buttons = new QDialogButtonBox(this);
    // The button texts are localized, so the object names are the stable way to find the buttons.
    buttons->addButton(sgmPSDesignerOK.Text(), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(sgmPSDesignerCancel.Text(), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    // accept is virtual, so this connection reaches the override below, which stores the values
    // before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages, 1);
    layout->addWidget(buttons);
    // Comes last because it writes to controls from all three tabs.
    Load();
}

void TgmPSPageSetupDialog::CreatePagePage()
{
    QVBoxLayout* page = gmPSAddTabPage(FPages, sgmPSPageSetupPageTab, "tshPage");
    auto* paperRow = new QFormLayout;
    FPaper = new QComboBox;
    FPaper->setObjectName(QStringLiteral("cbxPaper"));
    // The rows keep the order of TgmPapers::Items(), since Load uses an index from FindByDMPaper
    // as the row number. The paper's code goes into the item data, where Values reads it.
    for (const TgmPaper& paper : TgmPapers::Items())
        FPaper->addItem(paper.Name, paper.DMPaper);
    paperRow->addRow(sgmPSPageSetupPaper.Text(), FPaper);
    page->addLayout(paperRow);

    // Radio buttons exclude each other within one parent widget. Separate group boxes for
    // orientation, scaling and page order keep the three choices independent.
    auto* orientation = new QGroupBox(sgmPSPageSetupOrientation.Text());
    auto* orientationLayout = new QHBoxLayout(orientation);
    FPortrait = new QRadioButton(sgmPSPageSetupPortrait.Text());
    FPortrait->setObjectName(QStringLiteral("rbtnPortrait"));
    FLandscape = new QRadioButton(sgmPSPageSetupLandscape.Text());
    FLandscape->setObjectName(QStringLiteral("rbtnLandscape"));
    orientationLayout->addWidget(FPortrait);
    orientationLayout->addWidget(FLandscape);
    page->addWidget(orientation);

    auto* scaling = new QGroupBox(sgmPSPageSetupScaling.Text());
    auto* scalingLayout = new QGridLayout(scaling);
    FAdjustTo = new QRadioButton(sgmPSPageSetupAdjustTo.Text());
    FAdjustTo->setObjectName(QStringLiteral("rbtnAdjustTo"));
    FScale = new QSpinBox;
    FScale->setObjectName(QStringLiteral("sedScale"));
    FScale->setRange(MinimalScale, MaximalScale);
    FFitTo = new QRadioButton(sgmPSPageSetupFitTo.Text());
    FFitTo->setObjectName(QStringLiteral("rbtnFitTo"));
    FFitWide = new QSpinBox;
    FFitWide->setObjectName(QStringLiteral("sedFitWide"));
    FFitTall = new QSpinBox;
    FFitTall->setObjectName(QStringLiteral("sedFitTall"));
    // 0 pages: no limit that way.
    for (QSpinBox* box : {FFitWide, FFitTall})
        box->setRange(0, MaximalFitPages);
    scalingLayout->addWidget(FAdjustTo, 0, 0);
    scalingLayout->addWidget(FScale, 0, 1);
    // Spans columns 2 to 4, so that the first row is as wide as the label, box and label that end
    // the second row.
    scalingLayout->addWidget(new QLabel(sgmPSPageSetupNormalSize.Text()), 0, 2, 1, 3);
    scalingLayout->addWidget(FFitTo, 1, 0);
    scalingLayout->addWidget(FFitWide, 1, 1);
    scalingLayout->addWidget(new QLabel(sgmPSPageSetupPagesWide.Text()), 1, 2);
    scalingLayout->addWidget(FFitTall, 1, 3);
    scalingLayout->addWidget(new QLabel(sgmPSPageSetupPagesTall.Text()), 1, 4);
    // One connection covers both buttons: they exclude each other, so choosing either of them
    // toggles FAdjustTo.
    connect(FAdjustTo, &QRadioButton::toggled, this, &TgmPSPageSetupDialog::UpdateControlsState);
    page->addWidget(scaling);

    auto* order = new QGroupBox(sgmPSPageSetupPageOrder.Text());
    auto* orderLayout = new QVBoxLayout(order);
    FDownThenOver = new QRadioButton(sgmPSPageSetupDownThenOver.Text());
    FDownThenOver->setObjectName(QStringLiteral("rbtnDownThenOver"));
    FOverThenDown = new QRadioButton(sgmPSPageSetupOverThenDown.Text());
    FOverThenDown->setObjectName(QStringLiteral("rbtnOverThenDown"));
    orderLayout->addWidget(FDownThenOver);
    orderLayout->addWidget(FOverThenDown);
    page->addWidget(order);
    page->addStretch(1);
}

// Creates one margin box in the page's unit and records it in FMargins under AMargin, so the order
// of the rows on the tab does not matter to Load and Values. The range and the value are set later
// by Load.
QDoubleSpinBox* TgmPSPageSetupDialog::AddMarginBox(TMargin AMargin, const char* AName)
{
    auto* box = new QDoubleSpinBox;
    box->setObjectName(QString::fromLatin1(AName));
    const bool inches = FPage.Units == TgmPrinterPage::muInches;
    // Thousandths of the unit are what the page keeps: OK without a change
    // must not round a margin (6.35 mm stays 6.35).
    box->setDecimals(3);
    box->setSingleStep(inches ? TgmInchesUnits::Instance().Step() : TgmMillimetersUnits::Instance().Step());
    box->setSuffix(inches ? sgmPSPageSetupInches.Text() : sgmPSPageSetupMillimeters.Text());
    FMargins[AMargin] = box;
    return box;
}

void TgmPSPageSetupDialog::CreateMarginsPage()
{
    QVBoxLayout* page = gmPSAddTabPage(FPages, sgmPSPageSetupMarginsTab, "tshMargins");
    auto* form = new QFormLayout;
    form->addRow(sgmPSPageSetupTop.Text(), AddMarginBox(pmTop, "sedMarginTop"));
    form->addRow(sgmPSPageSetupBottom.Text(), AddMarginBox(pmBottom, "sedMarginBottom"));
    form->addRow(sgmPSPageSetupLeft.Text(), AddMarginBox(pmLeft, "sedMarginLeft"));
    form->addRow(sgmPSPageSetupRight.Text(), AddMarginBox(pmRight, "sedMarginRight"));
    form->addRow(sgmPSPageSetupHeader.Text(), AddMarginBox(pmHeader, "sedMarginHeader"));
    form->addRow(sgmPSPageSetupFooter.Text(), AddMarginBox(pmFooter, "sedMarginFooter"));
    page->addLayout(form);
    auto* center = new QGroupBox(sgmPSPageSetupCenterOnPage.Text());
    auto* centerLayout = new QHBoxLayout(center);
    FCenterHorz = new QCheckBox(sgmPSPageSetupHorizontally.Text());
    FCenterHorz->setObjectName(QStringLiteral("chbxCenterHorz"));
    FCenterVert = new QCheckBox(sgmPSPageSetupVertically.Text());
    FCenterVert->setObjectName(QStringLiteral("chbxCenterVert"));
    centerLayout->addWidget(FCenterHorz);
    centerLayout->addWidget(FCenterVert);
    page->addWidget(center);
    page->addStretch(1);
}

void TgmPSPageSetupDialog::CreateHeaderFooterPage()
{
    QVBoxLayout* page = gmPSAddTabPage(FPages, sgmPSPageSetupHeaderFooterTab, "tshHeaderFooter");
    const TuiResourceString* groups[] = {&sgmPSPageSetupHeader, &sgmPSPageSetupFooter};
    const TuiResourceString* sections[] = {&sgmPSPageSetupLeftSection, &sgmPSPageSetupCenterSection,
                                           &sgmPSPageSetupRightSection};
    // Listed as header sections and then footer sections, to match the index computed below.
    const char* names[] = {"memHeaderLeft", "memHeaderCenter", "memHeaderRight",
                           "memFooterLeft", "memFooterCenter", "memFooterRight"};
    for (int group = 0; group < 2; ++group)
    {
        // The captions are shared with the rows of the margins tab, so the shortcut mark and the
        // colon are removed here: "&Header:" would become "Header".
        auto* box = new QGroupBox(QString(groups[group]->Text()).remove('&').remove(':'));
        auto* grid = new QGridLayout(box);
        for (int section = 0; section < TgmPrinterPageHeaderFooter::SectionCount; ++section)
        {
            // With three sections per group, the footer's right section is 1 * 3 + 2 = 5, the last
            // name in the list. Load and Values use the same formula.
            const int index = group * TgmPrinterPageHeaderFooter::SectionCount + section;
            FSections[size_t(index)] = new QPlainTextEdit;
            FSections[size_t(index)]->setObjectName(QString::fromLatin1(names[index]));
            // Tab moves on to the next control, so it does not enter a tab character into the
            // text.
            FSections[size_t(index)]->setTabChangesFocus(true);
            FSections[size_t(index)]->setMaximumHeight(64);
            grid->addWidget(new QLabel(sections[section]->Text()), 0, section);
            grid->addWidget(FSections[size_t(index)], 1, section);
        }
        page->addWidget(box);
    }
    page->addStretch(1);
}

void TgmPSPageSetupDialog::Load()
{
    const int paper = TgmPapers::FindByDMPaper(FPage.DMPaper);
    // A paper code that the list does not know is shown as the custom paper.
    FPaper->setCurrentIndex(paper >= 0 ? paper : TgmPapers::FindByDMPaper(TgmPapers::CustomPaper));
    (FPage.Orientation == TgmPrinterPage::poLandscape ? FLandscape : FPortrait)->setChecked(true);
    (FPage.ScaleMode == TgmPrinterPage::smFit ? FFitTo : FAdjustTo)->setChecked(true);
    FScale->setValue(FPage.ScaleFactor);
    FFitWide->setValue(FPage.FitToPagesHorizontally);
    FFitTall->setValue(FPage.FitToPagesVertically);
    (FPage.PageOrder == TgmPrinterPage::poOverThenDown ? FOverThenDown : FDownThenOver)->setChecked(true);
    // No margin may take more than the paper's shorter side.
    const double limit = ToShown(std::min(FPage.PageSize.width(), FPage.PageSize.height()));
    // The order must follow TMargin, because the loop uses the same index for FMargins.
    const int values[] = {FPage.MarginTop, FPage.MarginBottom, FPage.MarginLeft,
                          FPage.MarginRight, FPage.HeaderDistance, FPage.FooterDistance};
    for (int i = 0; i < pmCount; ++i)
    {
        // The range has to come before the value: a spin box cuts a value to its current range,
        // and the default maximum of 99.99 would shorten a margin of 150.
        FMargins[size_t(i)]->setRange(0, limit);
        FMargins[size_t(i)]->setValue(ToShown(values[i]));
    }
    FCenterHorz->setChecked(FPage.CenterOnPageH);
    FCenterVert->setChecked(FPage.CenterOnPageV);
    const TgmPrinterPageHeaderFooter* texts[] = {&FPage.PageHeader, &FPage.PageFooter};
    for (int group = 0; group < 2; ++group)
        for (int section = 0; section < TgmPrinterPageHeaderFooter::SectionCount; ++section)
            FSections[size_t(group * TgmPrinterPageHeaderFooter::SectionCount + section)]->setPlainText(
                texts[group]->Sections[size_t(section)].join('\n'));
    // Needed besides the signal: when the page uses fit mode, FAdjustTo was never checked, so it
    // emits no toggled and the boxes would all stay enabled.
    UpdateControlsState();
}

// Enables only the boxes of the chosen scaling mode. The disabled ones keep their numbers, and
// Values still reads them, so the settings of the other mode are not lost.
void TgmPSPageSetupDialog::UpdateControlsState()
{
    FScale->setEnabled(FAdjustTo->isChecked());
    FFitWide->setEnabled(!FAdjustTo->isChecked());
    FFitTall->setEnabled(!FAdjustTo->isChecked());
}

TgmPrinterPage TgmPSPageSetupDialog::Values() const
{
    TgmPrinterPage result;
    // Starting from a copy of the page carries over whatever the dialog has no control for.
    result.Assign(FPage);
    // An unknown paper that Load showed as custom comes back as the custom code here, so the page
    // keeps its original code and size. An unchanged paper is not set again either.
    const int paper = FPaper->currentData().toInt();
    // The user's own size stays as the page has it.
    if (paper != TgmPapers::CustomPaper && paper != result.DMPaper)
        result.SetDMPaper(paper);
    result.Orientation = FLandscape->isChecked() ? TgmPrinterPage::poLandscape : TgmPrinterPage::poPortrait;
    result.ScaleMode = FFitTo->isChecked() ? TgmPrinterPage::smFit : TgmPrinterPage::smAdjust;
    result.ScaleFactor = FScale->value();
    result.FitToPagesHorizontally = FFitWide->value();
    result.FitToPagesVertically = FFitTall->value();
    result.PageOrder = FOverThenDown->isChecked() ? TgmPrinterPage::poOverThenDown : TgmPrinterPage::poDownThenOver;
    // Pointers into the result, in the same order as the values in Load; a change to one list must
    // be made in the other.
    int* margins[] = {&result.MarginTop, &result.MarginBottom, &result.MarginLeft,
                      &result.MarginRight, &result.HeaderDistance, &result.FooterDistance};
    for (int i = 0; i < pmCount; ++i)
        *margins[i] = FromShown(FMargins[size_t(i)]->value());
    result.CenterOnPageH = FCenterHorz->isChecked();
    result.CenterOnPageV = FCenterVert->isChecked();
    TgmPrinterPageHeaderFooter* texts[] = {&result.PageHeader, &result.PageFooter};
    for (int group = 0; group < 2; ++group)
        for (int section = 0; section < TgmPrinterPageHeaderFooter::SectionCount; ++section)
        {
            const QString text = FSections[size_t(group * TgmPrinterPageHeaderFooter::SectionCount + section)]->toPlainText();
            // Splitting an empty text would give a list with one empty line, so an empty box is
            // stored as an empty list. Blank lines inside a text are kept: "A", a blank line and
            // "B" give three entries.
            texts[group]->Sections[size_t(section)] = text.isEmpty() ? QStringList() : text.split('\n');
        }
    return result;
}

void TgmPSPageSetupDialog::accept()
{
    // Stored before the base call, which closes the dialog and emits accepted, so whoever reacts
    // to that already sees the new settings.
    FPage.Assign(Values());
    QDialog::accept();
}
