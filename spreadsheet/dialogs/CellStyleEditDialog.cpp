/*
 * Builds the frame and the number page of a tabbed cell format dialog and opens it over a sheet
 * view. The constructor creates the widgets without a model; Initialize makes the model and hooks
 * its change callbacks, and Load fills the widgets from it. From then on a user's change goes from
 * a widget to the model, and the model's callback runs a refresh that sets the widgets again.
 * FUpdating is raised during such a refresh so that the signals it causes do not go back to the
 * model as input.
 */
#include "spreadsheet/dialogs/CellStyleEditDialog.h"

#include "platform/Localizer.h"
#include "spreadsheet/dialogs/CellStyleEditDialogWidgets.h"
#include "spreadsheet/dialogs/DialogControls.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/dialogs/controllers/FormatCellsDialogController.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The page that was active when the last Format Cells dialog closed: the
// next one opened with page -1 shows it again.
int& LastPage()
{
    static int page = 0;
    return page;
}

// The order must follow the category numbers: the row clicked in lbCategory goes to SelectCategory
// unchanged, and RefreshNumber selects the row whose index is the category.
const TuiResourceString* const CategoryCaptions[] = {
    &sgmFormatCellsDialogCategoryGeneral,    &sgmFormatCellsDialogCategoryNumber,
    &sgmFormatCellsDialogCategoryCurrency,   &sgmFormatCellsDialogCategoryAccounting,
    &sgmFormatCellsDialogCategoryDate,       &sgmFormatCellsDialogCategoryTime,
    &sgmFormatCellsDialogCategoryPercentage, &sgmFormatCellsDialogCategoryFraction,
    &sgmFormatCellsDialogCategoryScientific, &sgmFormatCellsDialogCategoryText,
    &sgmFormatCellsDialogCategoryCustom};

} // namespace

// Creates the pages in the order of TPage, on which Initialize relies when it shows or hides tabs
// by index. FModel is still null here, and most handlers use it unchecked, so no signal from the
// controls may reach them before Initialize.
TgmSpreadSheetCellStyleEditDialogForm::TgmSpreadSheetCellStyleEditDialogForm(QWidget* AOwner, int AActivePage)
    : QDialog(AOwner)
{
    setWindowTitle(sgmFormatCellsDialogCaption.Text());
    auto* layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("lcMainContentGroup"));
    FPages->addTab(CreateNumberPage(), sgmFormatCellsDialogGroupNumber.Text());
    FPages->addTab(CreateAlignmentPage(), sgmFormatCellsDialogGroupTextAlignment.Text());
    FPages->addTab(CreateFontPage(), sgmFormatCellsDialogFont.Text());
    // In a tab text & marks a shortcut letter, so it is taken out of this caption.
    FPages->addTab(CreateBorderPage(), sgmFormatCellsDialogBorder.Text().remove(QLatin1Char('&')));
    FPages->addTab(CreateFillPage(), sgmFormatCellsDialogFill.Text());
    FPages->addTab(CreateProtectionPage(), sgmFormatCellsDialogProtection.Text());
    layout->addWidget(FPages);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(sgmFormatCellsDialogButtonOK.Text());
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(sgmFormatCellsDialogButtonCancel.Text());
    // Both buttons merely end exec with a result; writing the values is left to the caller, which
    // calls Save after OK.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // For example, 2 opens the Font page, while -1 or 6 lies outside 0 to 5 and falls back to the
    // remembered page.
    FPages->setCurrentIndex(AActivePage >= 0 && AActivePage < pgCount ? AActivePage : LastPage());
    // The font names arrive after the dialog is up: listing the installed
    // fonts can take a moment on a system with many.
    QMetaObject::invokeMethod(this, &TgmSpreadSheetCellStyleEditDialogForm::FontsLoaded, Qt::QueuedConnection);
}

TgmSpreadSheetCellStyleEditDialogForm::~TgmSpreadSheetCellStyleEditDialogForm()
{
    // Runs after Cancel as well as OK. FPages can still be read here because the child widgets are
    // deleted later, by the QWidget destructor.
    LastPage() = FPages->currentIndex();
}

// Must run before Load, Save or any refresh, since it creates the model they work on. The
// callbacks capture this form, which owns the model that holds them.
void TgmSpreadSheetCellStyleEditDialogForm::Initialize(
    std::unique_ptr<TgmSpreadSheetCellStyleEditDialogCustomController> AController)
{
    FModel = std::make_unique<TgmSpreadSheetCellStyleEditDialogModel>(std::move(AController));
    FModel->Number.OnChanged = [this] { RefreshNumber(); };
    FModel->Border.Preview().SetPreviewText(sgmFormatCellsDialogPreviewText.Text());
    FModel->Border.Preview().OnChanged = [this] { RefreshBorders(); };
    const TgmSpreadSheetCellStyleEditDialogCapabilities capabilities = FModel->Controller()->Capabilities();
    // Entry i is the capability that tab i needs, so this list has to keep the order of TPage.
    const TgmSpreadSheetCellStyleEditDialogCapability pages[pgCount] = {csecNumber, csecAlignment, csecFont,
                                                                        csecBorder, csecFill,      csecProtection};
    for (int i = 0; i < pgCount; ++i)
        FPages->setTabVisible(i, capabilities.Contains(pages[i]));
    // The remembered or requested page may be one that this controller does not offer. The first
    // visible page is shown instead: with tabs 0 and 1 hidden, the loop stops at 2. If no tab is
    // visible the index is left alone.
    if (!FPages->isTabVisible(FPages->currentIndex()))
        for (int i = 0; i < pgCount; ++i)
            if (FPages->isTabVisible(i)) {
                FPages->setCurrentIndex(i);
                break;
            }
}

void TgmSpreadSheetCellStyleEditDialogForm::Load()
{
    FModel->Load();
    RefreshAll();
}

void TgmSpreadSheetCellStyleEditDialogForm::Save()
{
    FModel->Save();
}

void TgmSpreadSheetCellStyleEditDialogForm::RefreshAll()
{
    // RefreshBorders does not touch the line style list or the line colour, so RefreshLineStyles
    // has to be called beside it.
    RefreshNumber();
    RefreshAlignment();
    RefreshFont();
    RefreshBorders();
    RefreshLineStyles();
    RefreshFill();
    RefreshProtection();
}

// Number page

QWidget* TgmSpreadSheetCellStyleEditDialogForm::CreateNumberPage()
{
    // The widgets are created without a parent; the layouts, and later addTab, give them one and
    // with it an owner. All controls for all categories are made here once, and RefreshNumber
    // shows the ones that the current category uses.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    lbCategory = new QListWidget;
    lbCategory->setObjectName(QStringLiteral("lbCategory"));
    lbCategory->setFixedWidth(148);
    for (const TuiResourceString* caption : CategoryCaptions)
        lbCategory->addItem(caption->Text());
    grid->addWidget(gmDialogCaption(sgmFormatCellsDialogCategory, lbCategory), 0, 0);
    grid->addWidget(lbCategory, 1, 0);

    auto* right = new QVBoxLayout;
    lcgNumberSample = new QGroupBox(sgmFormatCellsDialogSample.Text());
    lbSample = new QLabel;
    lbSample->setObjectName(QStringLiteral("lbSample"));
    (new QVBoxLayout(lcgNumberSample))->addWidget(lbSample);
    right->addWidget(lcgNumberSample);
    lbGeneralNotes = gmDialogNotes();
    right->addWidget(lbGeneralNotes);

    // The caption and the spin box share one container, so RefreshNumber can hide both with a
    // single call. The custom code field below is built the same way.
    lciDecimalPlaces = new QWidget;
    auto* decimals = new QHBoxLayout(lciDecimalPlaces);
    decimals->setContentsMargins(0, 0, 0, 0);
    seDecimalPlaces = new QSpinBox;
    seDecimalPlaces->setObjectName(QStringLiteral("seDecimalPlaces"));
    seDecimalPlaces->setRange(0, TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::MaxDecimalPlaces);
    decimals->addWidget(gmDialogCaption(sgmFormatCellsDialogDecimalPlaces, seDecimalPlaces));
    decimals->addWidget(seDecimalPlaces);
    decimals->addStretch();
    right->addWidget(lciDecimalPlaces);

    cbUseThousandSeparator =
        new QCheckBox(uiFormat(sgmFormatCellsDialogUseThousandSeparator, {QLocale().groupSeparator()}));
    cbUseThousandSeparator->setObjectName(QStringLiteral("cbUseThousandSeparator"));
    right->addWidget(cbUseThousandSeparator);

    lciCustomFormatCode = new QWidget;
    auto* custom = new QVBoxLayout(lciCustomFormatCode);
    custom->setContentsMargins(0, 0, 0, 0);
    teCustomFormatCode = new QLineEdit;
    teCustomFormatCode->setObjectName(QStringLiteral("teCustomFormatCode"));
    custom->addWidget(gmDialogCaption(sgmFormatCellsDialogCustomCode, teCustomFormatCode));
    custom->addWidget(teCustomFormatCode);
    right->addWidget(lciCustomFormatCode);

    lbNumberFormatTemplates = new QListWidget;
    lbNumberFormatTemplates->setObjectName(QStringLiteral("lbNumberFormatTemplates"));
    lbTemplatesCaption = gmDialogCaption(sgmFormatCellsDialogNumberFormatTemplates, lbNumberFormatTemplates);
    right->addWidget(lbTemplatesCaption);
    right->addWidget(lbNumberFormatTemplates);
    right->addStretch();
    grid->addLayout(right, 0, 1, 2, 1);
    lbCategoryDescription = gmDialogNotes();
    grid->addWidget(lbCategoryDescription, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // The guards in these handlers matter because RefreshNumber sets the same controls. Clearing
    // the template list, for instance, reports row -1, which would otherwise reach the model as a
    // choice by the user.
    connect(lbCategory, &QListWidget::currentRowChanged, this, [this](int ARow) {
        if (!FUpdating)
            FModel->Number.SelectCategory(ARow);
    });
    connect(lbNumberFormatTemplates, &QListWidget::currentRowChanged, this, [this](int ARow) {
        if (!FUpdating)
            FModel->Number.SelectTemplate(ARow);
    });
    connect(seDecimalPlaces, &QSpinBox::valueChanged, this, [this](int AValue) {
        if (!FUpdating)
            FModel->Number.SetDecimalPlaces(AValue);
    });
    connect(cbUseThousandSeparator, &QCheckBox::toggled, this, [this](bool AValue) {
        if (!FUpdating)
            FModel->Number.SetUseThousandSeparator(AValue);
    });
    // Needs no guard: textEdited is sent for the user's typing and not for the setText call in
    // RefreshNumber.
    connect(teCustomFormatCode, &QLineEdit::textEdited, this,
            [this](const QString& AText) { FModel->Number.SetCustomCode(AText); });
    return page;
}

void TgmSpreadSheetCellStyleEditDialogForm::RefreshNumber()
{
    const TgmSpreadSheetCellStyleEditDialogNumberPage& number = FModel->Number;
    const int category = number.Category();
    const bool selected = category != TgmSpreadSheetCellStyleEditDialogNumberPage::NoCategory;
    // This is a plain flag and not a counter: another refresh called before the end of this method
    // could clear it too early.
    FUpdating = true;
    gmDialogSelectListRow(lbCategory, category);
    lcgNumberSample->setVisible(selected);
    lciCustomFormatCode->setVisible(category == nfcCustom);
    lciDecimalPlaces->setVisible(category == nfcNumber || category == nfcPercentage || category == nfcScientific);
    lbGeneralNotes->setVisible(category == nfcGeneral || category == nfcText);
    const bool templates = category == nfcCurrency || category == nfcAccounting || category == nfcDate ||
                           category == nfcTime || category == nfcFraction || category == nfcCustom;
    lbNumberFormatTemplates->setVisible(templates);
    // In Custom the template list stays visible without its caption, below the code field, which
    // has a caption of its own.
    lbTemplatesCaption->setVisible(templates && category != nfcCustom);
    cbUseThousandSeparator->setVisible(category == nfcNumber);

    QStringList texts;
    for (const TgmSpreadSheetNumberFormatTemplate& item : number.Templates())
        texts << item.DisplayCode;
    QStringList shown;
    for (int i = 0; i < lbNumberFormatTemplates->count(); ++i)
        shown << lbNumberFormatTemplates->item(i)->text();
    // The list is filled again only when its texts differ, so a refresh that changes, say, just
    // the decimal places keeps the items and the scroll position.
    if (texts != shown) {
        lbNumberFormatTemplates->clear();
        lbNumberFormatTemplates->addItems(texts);
    }
    // Has to follow the refill, since clearing the list loses its current row.
    gmDialogSelectListRow(lbNumberFormatTemplates, number.TemplateIndex());
    seDecimalPlaces->setValue(number.DecimalPlaces());
    cbUseThousandSeparator->setChecked(number.UseThousandSeparator());
    // setText moves the cursor to the end, which would disturb someone typing in the middle of the
    // code, so an equal text is left untouched.
    if (teCustomFormatCode->text() != number.CustomCode())
        teCustomFormatCode->setText(number.CustomCode());
    lbSample->setText(number.Sample().Text);
    QPalette palette = lbSample->palette();
    // The default colour is taken from the application's palette, because the label's own palette
    // may still hold the colour of the format shown before.
    palette.setColor(QPalette::WindowText, number.Sample().Color == clDefault
                                               ? QApplication::palette().color(QPalette::WindowText)
                                               : uiColorToQColor(number.Sample().Color));
    lbSample->setPalette(palette);

    QString description;
    switch (category) {
    case nfcNumber:
        description = sgmFormatCellsDialogCategoryNumberDescription.Text();
        break;
    case nfcCurrency:
        description = sgmFormatCellsDialogCategoryCurrencyDescription.Text();
        break;
    case nfcAccounting:
        description = sgmFormatCellsDialogCategoryAccountingDescription.Text();
        break;
    case nfcDate:
        description = sgmFormatCellsDialogCategoryDateDescription.Text();
        break;
    case nfcTime:
        description = sgmFormatCellsDialogCategoryTimeDescription.Text();
        break;
    case nfcPercentage:
        description = sgmFormatCellsDialogCategoryPercentageDescription.Text();
        break;
    case nfcCustom:
        description = sgmFormatCellsDialogCategoryCustomDescription.Text();
        break;
    default:
        break;
    }
    // A date gets its own description, a space and the note. Categories without a case above keep
    // an empty description.
    if (category == nfcDate || category == nfcCustom)
        description += QLatin1Char(' ') + sgmFormatCellsDialogCategoryDateNote.Text();
    lbCategoryDescription->setText(description);
    // For other categories the label keeps its old text, which is not seen because the label was
    // hidden above.
    if (category == nfcGeneral)
        lbGeneralNotes->setText(sgmFormatCellsDialogCategoryGeneralNotes.Text());
    else if (category == nfcText)
        lbGeneralNotes->setText(sgmFormatCellsDialogCategoryTextNotes.Text());
    FUpdating = false;
}

// The opener

void ShowFormatCellsDialog(TgmSpreadSheetTableView* AView, int AActivePage)
{
    // The form lives on the stack and is destroyed on return. After Cancel it goes without Save,
    // and the edited values go with its model.
    TgmSpreadSheetCellStyleEditDialogForm form(QApplication::activeWindow(), AActivePage);
    form.Initialize(std::make_unique<TgmSpreadSheetFormatCellsDialogController>(AView));
    form.Load();
    if (form.exec() == QDialog::Accepted)
        form.Save();
}
