#include "spreadsheet/dialogs/CellStyleEditDialog.h"

#include "platform/Canvas.h"
#include "platform/Localizer.h"
#include "spreadsheet/dialogs/CellStyleEditDialogWidgets.h"
#include "spreadsheet/dialogs/controllers/FormatCellsDialogController.h"
#include "spreadsheet/model/base/DialogMessages.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/view/BorderFillDrawing.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The page that was active when the last Format Cells dialog closed: the
// next one opened with page -1 shows it again.
int& LastPage()
{
    static int page = 0;
    return page;
}

const TuiResourceString* const CategoryCaptions[] = {
    &sgmFormatCellsDialogCategoryGeneral,    &sgmFormatCellsDialogCategoryNumber,
    &sgmFormatCellsDialogCategoryCurrency,   &sgmFormatCellsDialogCategoryAccounting,
    &sgmFormatCellsDialogCategoryDate,       &sgmFormatCellsDialogCategoryTime,
    &sgmFormatCellsDialogCategoryPercentage, &sgmFormatCellsDialogCategoryFraction,
    &sgmFormatCellsDialogCategoryScientific, &sgmFormatCellsDialogCategoryText,
    &sgmFormatCellsDialogCategoryCustom};

const TuiResourceString* const HorzAlignCaptions[] = {&sgmHorzAlignGeneral, &sgmHorzAlignLeft,    &sgmHorzAlignCenter,
                                                      &sgmHorzAlignRight,   &sgmHorzAlignFill,    &sgmHorzAlignJustify,
                                                      &sgmHorzAlignDistributed};
const TuiResourceString* const VertAlignCaptions[] = {&sgmVertAlignTop, &sgmVertAlignCenter, &sgmVertAlignBottom,
                                                      &sgmVertAlignJustify, &sgmVertAlignDistributed};
const TuiResourceString* const FontStyleCaptions[] = {&sgmFontStyleRegular, &sgmFontStyleItalic, &sgmFontStyleBold,
                                                      &sgmFontStyleBoldItalic};
const TuiResourceString* const FillStyleCaptions[] = {
    &sgmCellFillStyleSolid,
    &sgmCellFillStyleGray75,
    &sgmCellFillStyleGray50,
    &sgmCellFillStyleGray25,
    &sgmCellFillStyleGray12,
    &sgmCellFillStyleGray6,
    &sgmCellFillStyleHorzStrip,
    &sgmCellFillStyleVertStrip,
    &sgmCellFillStyleRevDiagonalStrip,
    &sgmCellFillStyleDiagonalStrip,
    &sgmCellFillStyleDiagCrossHatch,
    &sgmCellFillStyleThickDiagonalCrossHatch,
    &sgmCellFillStyleThinHorzStrip,
    &sgmCellFillStyleThinVertStrip,
    &sgmCellFillStyleThinRevDiagonalStrip,
    &sgmCellFillStyleThinDiagonalStrip,
    &sgmCellFillStyleThinDiagCrossHatch,
    &sgmCellFillStyleThinHorzCrossHatch};
static_assert(std::size(FillStyleCaptions) == gmSpreadSheetCellFillStyleCount);

const int FontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The line styles offered, sscbsDefault ("None") to sscbsDouble.
constexpr int LineStyleCount = sscbsDouble + 1;

QLabel* Caption(const TuiResourceString& AText, QWidget* ABuddy)
{
    auto* label = new QLabel(AText.Text());
    label->setBuddy(ABuddy);
    return label;
}

QLabel* Separator(const TuiResourceString& AText)
{
    auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(AText.Text().remove(QLatin1Char('&')).toHtmlEscaped()));
    return label;
}

QLabel* Notes(const QString& AText = QString())
{
    auto* label = new QLabel(AText);
    label->setWordWrap(true);
    return label;
}

void SetCheckState(QCheckBox* ABox, std::optional<bool> AValue)
{
    ABox->setCheckState(!AValue ? Qt::PartiallyChecked : *AValue ? Qt::Checked : Qt::Unchecked);
}

std::optional<bool> CheckValue(const QCheckBox* ABox)
{
    if (ABox->checkState() == Qt::PartiallyChecked)
        return std::nullopt;
    return ABox->checkState() == Qt::Checked;
}

int ListIndexOf(const QListWidget* AList, const QString& AText)
{
    for (int i = 0; i < AList->count(); ++i)
        if (AList->item(i)->text() == AText)
            return i;
    return -1;
}

void SelectListRow(QListWidget* AList, int ARow)
{
    AList->setCurrentRow(ARow);
    if (ARow < 0)
        AList->clearSelection();
}

// A picture of the borders a preset or a button sets (left, top, right,
// bottom, inside vertical, inside horizontal), the rest dotted.
QIcon BordersGlyph(std::initializer_list<TgmSpreadSheetCellStyleEditDialogBorder> ABorders, int ASize)
{
    QPixmap pixmap(ASize, ASize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const int m = 2, e = ASize - 3, c = ASize / 2;
    const QLine lines[] = {QLine(m, m, m, e), QLine(m, m, e, m), QLine(e, m, e, e), QLine(m, e, e, e),
                           QLine(c, m, c, e), QLine(m, c, e, c)};
    painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    for (const QLine& line : lines)
        painter.drawLine(line);
    painter.setPen(QPen(Qt::black, 2));
    for (TgmSpreadSheetCellStyleEditDialogBorder border : ABorders)
        painter.drawLine(lines[border]);
    return QIcon(pixmap);
}

} // namespace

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
    FPages->addTab(CreateBorderPage(), sgmFormatCellsDialogBorder.Text().remove(QLatin1Char('&')));
    FPages->addTab(CreateFillPage(), sgmFormatCellsDialogFill.Text());
    FPages->addTab(CreateProtectionPage(), sgmFormatCellsDialogProtection.Text());
    layout->addWidget(FPages);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(sgmFormatCellsDialogButtonOK.Text());
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(sgmFormatCellsDialogButtonCancel.Text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    FPages->setCurrentIndex(AActivePage >= 0 && AActivePage < pgCount ? AActivePage : LastPage());
    // The font names arrive after the dialog is up: listing the installed
    // fonts can take a moment on a system with many.
    QMetaObject::invokeMethod(this, &TgmSpreadSheetCellStyleEditDialogForm::FontsLoaded, Qt::QueuedConnection);
}

TgmSpreadSheetCellStyleEditDialogForm::~TgmSpreadSheetCellStyleEditDialogForm()
{
    LastPage() = FPages->currentIndex();
}

void TgmSpreadSheetCellStyleEditDialogForm::Initialize(
    std::unique_ptr<TgmSpreadSheetCellStyleEditDialogCustomController> AController)
{
    FModel = std::make_unique<TgmSpreadSheetCellStyleEditDialogModel>(std::move(AController));
    FModel->Number.OnChanged = [this] { RefreshNumber(); };
    FModel->Border.Preview().SetPreviewText(sgmFormatCellsDialogPreviewText.Text());
    FModel->Border.Preview().OnChanged = [this] { RefreshBorders(); };
    const TgmSpreadSheetCellStyleEditDialogCapabilities capabilities = FModel->Controller()->Capabilities();
    const TgmSpreadSheetCellStyleEditDialogCapability pages[pgCount] = {csecNumber, csecAlignment, csecFont,
                                                                        csecBorder, csecFill,      csecProtection};
    for (int i = 0; i < pgCount; ++i)
        FPages->setTabVisible(i, capabilities.Contains(pages[i]));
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
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    lbCategory = new QListWidget;
    lbCategory->setObjectName(QStringLiteral("lbCategory"));
    lbCategory->setFixedWidth(148);
    for (const TuiResourceString* caption : CategoryCaptions)
        lbCategory->addItem(caption->Text());
    grid->addWidget(Caption(sgmFormatCellsDialogCategory, lbCategory), 0, 0);
    grid->addWidget(lbCategory, 1, 0);

    auto* right = new QVBoxLayout;
    lcgNumberSample = new QGroupBox(sgmFormatCellsDialogSample.Text());
    lbSample = new QLabel;
    lbSample->setObjectName(QStringLiteral("lbSample"));
    (new QVBoxLayout(lcgNumberSample))->addWidget(lbSample);
    right->addWidget(lcgNumberSample);
    lbGeneralNotes = Notes();
    right->addWidget(lbGeneralNotes);

    lciDecimalPlaces = new QWidget;
    auto* decimals = new QHBoxLayout(lciDecimalPlaces);
    decimals->setContentsMargins(0, 0, 0, 0);
    seDecimalPlaces = new QSpinBox;
    seDecimalPlaces->setObjectName(QStringLiteral("seDecimalPlaces"));
    seDecimalPlaces->setRange(0, TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::MaxDecimalPlaces);
    decimals->addWidget(Caption(sgmFormatCellsDialogDecimalPlaces, seDecimalPlaces));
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
    custom->addWidget(Caption(sgmFormatCellsDialogCustomCode, teCustomFormatCode));
    custom->addWidget(teCustomFormatCode);
    right->addWidget(lciCustomFormatCode);

    lbNumberFormatTemplates = new QListWidget;
    lbNumberFormatTemplates->setObjectName(QStringLiteral("lbNumberFormatTemplates"));
    lbTemplatesCaption = Caption(sgmFormatCellsDialogNumberFormatTemplates, lbNumberFormatTemplates);
    right->addWidget(lbTemplatesCaption);
    right->addWidget(lbNumberFormatTemplates);
    right->addStretch();
    grid->addLayout(right, 0, 1, 2, 1);
    lbCategoryDescription = Notes();
    grid->addWidget(lbCategoryDescription, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);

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
    connect(teCustomFormatCode, &QLineEdit::textEdited, this,
            [this](const QString& AText) { FModel->Number.SetCustomCode(AText); });
    return page;
}

void TgmSpreadSheetCellStyleEditDialogForm::RefreshNumber()
{
    const TgmSpreadSheetCellStyleEditDialogNumberPage& number = FModel->Number;
    const int category = number.Category();
    const bool selected = category != TgmSpreadSheetCellStyleEditDialogNumberPage::NoCategory;
    FUpdating = true;
    SelectListRow(lbCategory, category);
    lcgNumberSample->setVisible(selected);
    lciCustomFormatCode->setVisible(category == nfcCustom);
    lciDecimalPlaces->setVisible(category == nfcNumber || category == nfcPercentage || category == nfcScientific);
    lbGeneralNotes->setVisible(category == nfcGeneral || category == nfcText);
    const bool templates = category == nfcCurrency || category == nfcAccounting || category == nfcDate ||
                           category == nfcTime || category == nfcFraction || category == nfcCustom;
    lbNumberFormatTemplates->setVisible(templates);
    lbTemplatesCaption->setVisible(templates && category != nfcCustom);
    cbUseThousandSeparator->setVisible(category == nfcNumber);

    QStringList texts;
    for (const TgmSpreadSheetNumberFormatTemplate& item : number.Templates())
        texts << item.DisplayCode;
    QStringList shown;
    for (int i = 0; i < lbNumberFormatTemplates->count(); ++i)
        shown << lbNumberFormatTemplates->item(i)->text();
    if (texts != shown) {
        lbNumberFormatTemplates->clear();
        lbNumberFormatTemplates->addItems(texts);
    }
    SelectListRow(lbNumberFormatTemplates, number.TemplateIndex());
    seDecimalPlaces->setValue(number.DecimalPlaces());
    cbUseThousandSeparator->setChecked(number.UseThousandSeparator());
    if (teCustomFormatCode->text() != number.CustomCode())
        teCustomFormatCode->setText(number.CustomCode());
    lbSample->setText(number.Sample().Text);
    QPalette palette = lbSample->palette();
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
    if (category == nfcDate || category == nfcCustom)
        description += QLatin1Char(' ') + sgmFormatCellsDialogCategoryDateNote.Text();
    lbCategoryDescription->setText(description);
    if (category == nfcGeneral)
        lbGeneralNotes->setText(sgmFormatCellsDialogCategoryGeneralNotes.Text());
    else if (category == nfcText)
        lbGeneralNotes->setText(sgmFormatCellsDialogCategoryTextNotes.Text());
    FUpdating = false;
}

// Alignment page

QWidget* TgmSpreadSheetCellStyleEditDialogForm::CreateAlignmentPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(Separator(sgmFormatCellsDialogTextAlignment), 0, 0, 1, 2);
    ccbTextAlignHorz = new QComboBox;
    ccbTextAlignHorz->setObjectName(QStringLiteral("ccbTextAlignHorz"));
    for (const TuiResourceString* caption : HorzAlignCaptions)
        ccbTextAlignHorz->addItem(caption->Text());
    grid->addWidget(Caption(sgmFormatCellsDialogTextAlignHorz, ccbTextAlignHorz), 1, 0);
    grid->addWidget(ccbTextAlignHorz, 2, 0);
    seTextAlignHorzIndent = new QSpinBox;
    seTextAlignHorzIndent->setObjectName(QStringLiteral("seTextAlignHorzIndent"));
    // -1 stands for the empty edit of indents that differ.
    seTextAlignHorzIndent->setRange(-1, TgmSpreadSheetCellStyleHandle::MaxAlignHorzIndent);
    seTextAlignHorzIndent->setSpecialValueText(QStringLiteral(" "));
    grid->addWidget(Caption(sgmFormatCellsDialogTextAlignHorzIndent, seTextAlignHorzIndent), 1, 1);
    grid->addWidget(seTextAlignHorzIndent, 2, 1);
    ccbTextAlignVert = new QComboBox;
    ccbTextAlignVert->setObjectName(QStringLiteral("ccbTextAlignVert"));
    for (const TuiResourceString* caption : VertAlignCaptions)
        ccbTextAlignVert->addItem(caption->Text());
    grid->addWidget(Caption(sgmFormatCellsDialogTextAlignVert, ccbTextAlignVert), 3, 0);
    grid->addWidget(ccbTextAlignVert, 4, 0);
    grid->addWidget(Separator(sgmFormatCellsDialogTextControl), 5, 0, 1, 2);
    cbWrapText = new QCheckBox(sgmFormatCellsDialogWrapText.Text());
    cbWrapText->setObjectName(QStringLiteral("cbWrapText"));
    cbShrinkToFit = new QCheckBox(sgmFormatCellsDialogShrinkToFit.Text());
    cbShrinkToFit->setObjectName(QStringLiteral("cbShrinkToFit"));
    cbMergeCells = new QCheckBox(sgmFormatCellsDialogMergeCells.Text());
    cbMergeCells->setObjectName(QStringLiteral("cbMergeCells"));
    grid->addWidget(cbWrapText, 6, 0);
    grid->addWidget(cbShrinkToFit, 7, 0);
    grid->addWidget(cbMergeCells, 8, 0);
    grid->setRowStretch(9, 1);

    connect(ccbTextAlignHorz, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (FUpdating)
            return;
        FModel->Alignment.AlignHorz =
            AIndex < 0 ? std::nullopt : std::optional(TgmSpreadSheetDataAlignHorz(AIndex));
        RefreshAlignment();
    });
    connect(ccbTextAlignVert, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (!FUpdating)
            FModel->Alignment.AlignVert =
                AIndex < 0 ? std::nullopt : std::optional(TgmSpreadSheetDataAlignVert(AIndex));
    });
    connect(seTextAlignHorzIndent, &QSpinBox::valueChanged, this, [this](int AValue) {
        if (!FUpdating)
            FModel->Alignment.Indent = AValue < 0 ? std::nullopt : std::optional(AValue);
    });
    for (QCheckBox* box : {cbWrapText, cbShrinkToFit, cbMergeCells})
        connect(box, &QCheckBox::stateChanged, this, [this] {
            if (FUpdating)
                return;
            FModel->Alignment.WrapText = CheckValue(cbWrapText);
            FModel->Alignment.ShrinkToFit = CheckValue(cbShrinkToFit);
            const Qt::CheckState merge = cbMergeCells->checkState();
            FModel->Alignment.MergeCells = merge == Qt::PartiallyChecked ? cbsGrayed
                                           : merge == Qt::Checked        ? cbsChecked
                                                                         : cbsUnchecked;
            RefreshAlignment();
        });
    return page;
}

void TgmSpreadSheetCellStyleEditDialogForm::RefreshAlignment()
{
    const TgmSpreadSheetCellStyleEditDialogAlignmentPage& alignment = FModel->Alignment;
    FUpdating = true;
    ccbTextAlignHorz->setCurrentIndex(alignment.AlignHorz ? int(*alignment.AlignHorz) : -1);
    ccbTextAlignVert->setCurrentIndex(alignment.AlignVert ? int(*alignment.AlignVert) : -1);
    seTextAlignHorzIndent->setValue(alignment.Indent.value_or(-1));
    seTextAlignHorzIndent->setEnabled(alignment.IndentEnabled());
    SetCheckState(cbWrapText, alignment.WrapText);
    SetCheckState(cbShrinkToFit, alignment.ShrinkToFit);
    cbShrinkToFit->setEnabled(alignment.ShrinkToFitEnabled());
    cbMergeCells->setCheckState(alignment.MergeCells == cbsGrayed    ? Qt::PartiallyChecked
                                : alignment.MergeCells == cbsChecked ? Qt::Checked
                                                                     : Qt::Unchecked);
    cbMergeCells->setEnabled(alignment.MergeCellsEnabled);
    FUpdating = false;
}

// Font page

QWidget* TgmSpreadSheetCellStyleEditDialogForm::CreateFontPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto searchList = [&](const TuiResourceString& ACaption, QLineEdit*& AEdit, QListWidget*& AList, int AColumn,
                          const char* AEditName, const char* AListName) {
        AEdit = new QLineEdit;
        AEdit->setObjectName(QLatin1String(AEditName));
        AList = new QListWidget;
        AList->setObjectName(QLatin1String(AListName));
        AList->setMaximumHeight(110);
        AEdit->installEventFilter(this);
        grid->addWidget(Caption(ACaption, AEdit), 0, AColumn);
        grid->addWidget(AEdit, 1, AColumn);
        grid->addWidget(AList, 2, AColumn);
    };
    searchList(sgmFormatCellsDialogFontName, teFontName, lbFontNames, 0, "teFontName", "lbFontNames");
    searchList(sgmFormatCellsDialogFontStyle, teFontStyle, lbFontStyles, 1, "teFontStyle", "lbFontStyles");
    searchList(sgmFormatCellsDialogFontSize, teFontSize, lbFontSizes, 2, "teFontSize", "lbFontSizes");
    grid->setColumnStretch(0, 2);
    for (const TuiResourceString* caption : FontStyleCaptions)
        lbFontStyles->addItem(caption->Text());
    for (int size : FontSizes)
        lbFontSizes->addItem(QString::number(size));
    teFontSize->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), teFontSize));

    cbFontUnderline = new QComboBox;
    cbFontUnderline->setObjectName(QStringLiteral("cbFontUnderline"));
    cbFontUnderline->addItems({sgmFormatCellsDialogUnderlineNone.Text(), sgmFormatCellsDialogUnderlineSingle.Text()});
    grid->addWidget(Caption(sgmFormatCellsDialogFontUnderline, cbFontUnderline), 3, 0);
    grid->addWidget(cbFontUnderline, 4, 0);
    cbFontColor = new TgmSpreadSheetColorComboBox;
    cbFontColor->setObjectName(QStringLiteral("cbFontColor"));
    grid->addWidget(Caption(sgmFormatCellsDialogFontColor, cbFontColor), 3, 1);
    grid->addWidget(cbFontColor, 4, 1);
    auto* reset = new QPushButton(sgmFormatCellsDialogButtonResetFont.Text());
    reset->setObjectName(QStringLiteral("btnFontReset"));
    grid->addWidget(reset, 4, 2);

    auto* effects = new QGroupBox(sgmFormatCellsDialogGroupFontEffects.Text());
    cbFontStrikethrough = new QCheckBox(sgmFormatCellsDialogFontStrikethrough.Text());
    cbFontStrikethrough->setObjectName(QStringLiteral("cbFontStrikethrough"));
    (new QVBoxLayout(effects))->addWidget(cbFontStrikethrough);
    grid->addWidget(effects, 5, 0);
    auto* preview = new QGroupBox(sgmFormatCellsDialogFontPreview.Text());
    pbTextPreview = new TgmSpreadSheetPaintBox;
    pbTextPreview->setMinimumSize(182, 54);
    pbTextPreview->OnPaint = [this](QPainter& APainter) { PaintFontPreview(APainter); };
    (new QVBoxLayout(preview))->addWidget(pbTextPreview);
    grid->addWidget(preview, 5, 1, 1, 2);
    lbFontWarning = Notes();
    lbFontWarning->setObjectName(QStringLiteral("lbFontWarning"));
    grid->addWidget(lbFontWarning, 6, 0, 1, 3);
    grid->setRowStretch(7, 1);

    connect(teFontName, &QLineEdit::textEdited, this, &TgmSpreadSheetCellStyleEditDialogForm::FontNameEdited);
    connect(lbFontNames, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) {
        teFontName->setText(AItem->text());
        FontNameEdited(AItem->text());
    });
    connect(teFontStyle, &QLineEdit::textEdited, this, [this](const QString& AText) {
        FModel->Font.StyleIndex = ListIndexOf(lbFontStyles, AText);
        RefreshFont();
    });
    connect(lbFontStyles, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) {
        FModel->Font.StyleIndex = lbFontStyles->row(AItem);
        RefreshFont();
    });
    connect(teFontSize, &QLineEdit::textEdited, this, [this](const QString& AText) {
        FModel->Font.Size = AText;
        RefreshFont();
    });
    connect(lbFontSizes, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) {
        FModel->Font.Size = AItem->text();
        RefreshFont();
    });
    connect(cbFontUnderline, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (FUpdating)
            return;
        FModel->Font.Underline = AIndex < 0 ? std::nullopt : std::optional(AIndex != 0);
        RefreshFont();
    });
    connect(cbFontColor, &TgmSpreadSheetColorComboBox::ValueChanged, this, [this] {
        FModel->Font.Color = cbFontColor->Value();
        RefreshFont();
    });
    connect(cbFontStrikethrough, &QCheckBox::stateChanged, this, [this] {
        if (FUpdating)
            return;
        FModel->Font.Strikethrough = CheckValue(cbFontStrikethrough);
        RefreshFont();
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        FModel->Font.Reset(*FModel->Controller()->DefaultFont());
        RefreshFont();
    });
    return page;
}

void TgmSpreadSheetCellStyleEditDialogForm::FontNameEdited(const QString& AText)
{
    FModel->Font.Name = AText;
    RefreshFont();
}

void TgmSpreadSheetCellStyleEditDialogForm::FontsLoaded()
{
    lbFontNames->clear();
    lbFontNames->addItems(QFontDatabase::families());
    RefreshFont();
}

void TgmSpreadSheetCellStyleEditDialogForm::RefreshFont()
{
    if (!FModel)
        return;
    const TgmSpreadSheetCellStyleEditDialogFontPage& font = FModel->Font;
    FUpdating = true;
    auto syncEdit = [](QLineEdit* AEdit, QListWidget* AList, const std::optional<QString>& AValue) {
        if (!AValue)
            AEdit->clear();
        else if (AEdit->text() != *AValue)
            AEdit->setText(*AValue);
        if (!AList->hasFocus())
            SelectListRow(AList, AValue ? ListIndexOf(AList, *AValue) : -1);
    };
    syncEdit(teFontName, lbFontNames, font.Name);
    syncEdit(teFontSize, lbFontSizes, font.Size);
    if (!font.StyleIndex)
        teFontStyle->clear();
    else if (*font.StyleIndex >= 0)
        teFontStyle->setText(FontStyleCaptions[*font.StyleIndex]->Text());
    SelectListRow(lbFontStyles, font.StyleIndex.value_or(-1));
    cbFontUnderline->setCurrentIndex(font.Underline ? int(*font.Underline) : -1);
    cbFontColor->SetValue(font.Color);
    SetCheckState(cbFontStrikethrough, font.Strikethrough);
    FUpdating = false;
    RefreshFontWarning();
    pbTextPreview->update();
}

void TgmSpreadSheetCellStyleEditDialogForm::RefreshFontWarning()
{
    lbFontWarning->setText(lbFontNames->currentRow() < 0 ? sgmFormatCellsDialogFontNotInstalled.Text()
                                                        : sgmFormatCellsDialogFontPrintNotes.Text());
}

void TgmSpreadSheetCellStyleEditDialogForm::PaintFontPreview(QPainter& APainter)
{
    APainter.fillRect(pbTextPreview->rect(), palette().color(QPalette::Base));
    if (!FModel)
        return;
    const TgmSpreadSheetCellStyleEditDialogFontPage& font = FModel->Font;
    const TgmSpreadSheetFontHandle& defaultFont = *FModel->Controller()->DefaultFont();
    QFont qfont(font.Name.value_or(defaultFont.Name));
    bool ok = false;
    const int size = font.Size ? font.Size->toInt(&ok) : 0;
    qfont.setPointSize(ok && size > 0 ? size : defaultFont.Size);
    const TuiFontStyles style = TgmSpreadSheetCellStyleEditDialogFontPage::GetFontStyle(font.StyleIndex.value_or(0));
    qfont.setBold(style.Contains(fsBold));
    qfont.setItalic(style.Contains(fsItalic));
    qfont.setUnderline(font.Underline.value_or(false));
    qfont.setStrikeOut(font.Strikethrough.value_or(false));
    APainter.setFont(qfont);
    APainter.setPen(uiColorToQColor(font.Color.value_or(clDefault), palette().color(QPalette::Text)));
    APainter.drawText(pbTextPreview->rect(), Qt::AlignCenter, sgmPreviewText.Text());
}

bool TgmSpreadSheetCellStyleEditDialogForm::eventFilter(QObject* AObject, QEvent* AEvent)
{
    // Up and Down in a search edit move through the list below it.
    if (AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        QListWidget* list = AObject == teFontName    ? lbFontNames
                            : AObject == teFontStyle ? lbFontStyles
                            : AObject == teFontSize  ? lbFontSizes
                                                     : nullptr;
        if (list && (key == Qt::Key_Up || key == Qt::Key_Down) && list->count() > 0) {
            const int row = std::clamp(list->currentRow() + (key == Qt::Key_Up ? -1 : 1), 0, list->count() - 1);
            list->setCurrentRow(row);
            Q_EMIT list->itemClicked(list->item(row));
            return true;
        }
    }
    return QDialog::eventFilter(AObject, AEvent);
}

// Border page

QWidget* TgmSpreadSheetCellStyleEditDialogForm::CreateBorderPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* line = new QGroupBox(sgmFormatCellsDialogBorderLine.Text());
    auto* lineLayout = new QVBoxLayout(line);
    lbLineStyles = new QListWidget;
    lbLineStyles->setObjectName(QStringLiteral("lbLineStyles"));
    lbLineStyles->setFlow(QListView::TopToBottom);
    lbLineStyles->setWrapping(true);
    lbLineStyles->setResizeMode(QListView::Adjust);
    lbLineStyles->setFixedSize(160, 137);
    lbLineStyles->setIconSize(QSize(64, 12));
    lbLineStyles->setGridSize(QSize(74, 18));
    lbLineStyles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbLineStyles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < LineStyleCount; ++i)
        lbLineStyles->addItem(new QListWidgetItem);
    lineLayout->addWidget(Caption(sgmFormatCellsDialogBorderLineStyle, lbLineStyles));
    lineLayout->addWidget(lbLineStyles);
    ccbBorderLineColor = new TgmSpreadSheetColorComboBox;
    ccbBorderLineColor->setObjectName(QStringLiteral("ccbBorderLineColor"));
    lineLayout->addWidget(Caption(sgmFormatCellsDialogBorderLineColor, ccbBorderLineColor));
    lineLayout->addWidget(ccbBorderLineColor);
    lineLayout->addStretch();
    grid->addWidget(line, 0, 0, 3, 1);

    grid->addWidget(Separator(sgmFormatCellsDialogBorderPresets), 0, 1);
    auto* presets = new QHBoxLayout;
    auto preset = [&](const TuiResourceString& ACaption, const char* AName,
                      std::initializer_list<TgmSpreadSheetCellStyleEditDialogBorder> AGlyph,
                      void (TgmSpreadSheetCellStyleEditDialogBorderPage::*AApply)()) {
        auto* button = new QToolButton;
        button->setObjectName(QLatin1String(AName));
        button->setText(ACaption.Text());
        button->setIcon(BordersGlyph(AGlyph, 32));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        connect(button, &QToolButton::clicked, this, [this, AApply] {
            (FModel->Border.*AApply)();
            RefreshBorders();
        });
        presets->addWidget(button);
        return button;
    };
    preset(sgmFormatCellsDialogBorderNone, "btnBordersNone", {}, &TgmSpreadSheetCellStyleEditDialogBorderPage::ApplyPresetNone);
    preset(sgmFormatCellsDialogBorderOutline, "btnBordersOutline", {fcdbLeft, fcdbTop, fcdbRight, fcdbBottom},
           &TgmSpreadSheetCellStyleEditDialogBorderPage::ApplyPresetOutline);
    btnBordersInside = preset(sgmFormatCellsDialogBorderInside, "btnBordersInside",
                              {fcdbInsideVertical, fcdbInsideHorizontal},
                              &TgmSpreadSheetCellStyleEditDialogBorderPage::ApplyPresetInside);
    presets->addStretch();
    grid->addLayout(presets, 1, 1);

    auto* borderArea = new QGridLayout;
    borderArea->addWidget(Separator(sgmFormatCellsDialogBorder), 0, 0, 1, 4);
    pbBordersPreview = new TgmSpreadSheetPaintBox;
    pbBordersPreview->setObjectName(QStringLiteral("pbBordersPreview"));
    pbBordersPreview->setFixedSize(192, 128);
    pbBordersPreview->OnPaint = [this](QPainter& APainter) { PaintBordersPreview(APainter); };
    pbBordersPreview->OnMousePress = [this](const QPoint& APoint) {
        TgmSpreadSheetCellStyleEditDialogBordersPreview& preview = FModel->Border.Preview();
        preview.SetBiDiMode(layoutDirection() == Qt::RightToLeft);
        preview.SetBounds(TRect::FromQRect(pbBordersPreview->rect()));
        TgmSpreadSheetCellStyleEditDialogBorder border;
        if (preview.HitTest(APoint, border))
            FBordersButtons[border]->click();
    };
    borderArea->addWidget(pbBordersPreview, 1, 1, 3, 3);
    const struct
    {
        TgmSpreadSheetCellStyleEditDialogBorder Border;
        const char* Name;
        int Row, Column;
    } buttons[] = {{fcdbTop, "btnBorderTop", 1, 0},       {fcdbInsideHorizontal, "btnBorderHorz", 2, 0},
                   {fcdbBottom, "btnBorderBottom", 3, 0}, {fcdbLeft, "btnBorderLeft", 4, 1},
                   {fcdbInsideVertical, "btnBorderVert", 4, 2}, {fcdbRight, "btnBorderRight", 4, 3}};
    for (const auto& item : buttons) {
        auto* button = new QToolButton;
        button->setObjectName(QLatin1String(item.Name));
        button->setCheckable(true);
        button->setFixedSize(24, 24);
        button->setIcon(BordersGlyph({item.Border}, 16));
        const TgmSpreadSheetCellStyleEditDialogBorder border = item.Border;
        connect(button, &QToolButton::clicked, this, [this, border] {
            FModel->Border.ToggleBorder(border);
            RefreshBorders();
        });
        FBordersButtons[border] = button;
        borderArea->addWidget(button, item.Row, item.Column, Qt::AlignCenter);
    }
    grid->addLayout(borderArea, 2, 1);
    grid->addWidget(Notes(sgmFormatCellsDialogBordersHint.Text()), 3, 0, 1, 2);
    grid->setRowStretch(4, 1);

    connect(lbLineStyles, &QListWidget::currentRowChanged, this, [this](int ARow) {
        if (!FUpdating)
            FModel->Border.LineStyle =
                ARow < 0 ? std::nullopt : std::optional(TgmSpreadSheetCellBorderStyle(ARow));
    });
    connect(ccbBorderLineColor, &TgmSpreadSheetColorComboBox::ValueChanged, this, [this] {
        FModel->Border.LineColor = ccbBorderLineColor->Value();
        RefreshLineStyles();
        pbBordersPreview->update();
    });
    return page;
}

void TgmSpreadSheetCellStyleEditDialogForm::RefreshLineStyles()
{
    const TColor color = FModel->Border.GetActualColor();
    const QColor background = lbLineStyles->palette().color(QPalette::Base);
    for (int i = 0; i < LineStyleCount; ++i) {
        QListWidgetItem* item = lbLineStyles->item(i);
        if (i == sscbsDefault) {
            item->setText(sgmFormatCellsDialogNone.Text());
            item->setTextAlignment(Qt::AlignCenter);
            continue;
        }
        const QSize size = lbLineStyles->iconSize();
        QPixmap pixmap(size);
        pixmap.fill(background);
        {
            QPainter painter(&pixmap);
            TuiCanvas canvas(painter);
            const int thickness = gmSpreadSheetBorderThickness[i];
            const QRect rect(4, (size.height() - thickness) / 2, size.width() - 8, thickness);
            gmSpreadSheetDrawBorderLine(canvas, rect, color, uiQColorToColor(background),
                                        TgmSpreadSheetCellBorderStyle(i), true);
        }
        item->setIcon(QIcon(pixmap));
    }
    FUpdating = true;
    lbLineStyles->setCurrentRow(FModel->Border.LineStyle ? int(*FModel->Border.LineStyle) : -1);
    ccbBorderLineColor->SetValue(FModel->Border.LineColor);
    FUpdating = false;
}

void TgmSpreadSheetCellStyleEditDialogForm::RefreshBorders()
{
    if (!FModel || !FBordersButtons[0])
        return;
    const TgmSpreadSheetCellStyleEditDialogBorderPage& border = FModel->Border;
    for (int i = 0; i < gmSpreadSheetCellStyleEditDialogBorderCount; ++i) {
        const auto index = TgmSpreadSheetCellStyleEditDialogBorder(i);
        FBordersButtons[i]->setEnabled(border.Info(index)->Visible());
        FBordersButtons[i]->setChecked(border.IsBorderDown(index));
    }
    btnBordersInside->setEnabled(border.Preview().HasHorzInsideBorder() || border.Preview().HasVertInsideBorder());
    pbBordersPreview->update();
}

void TgmSpreadSheetCellStyleEditDialogForm::PaintBordersPreview(QPainter& APainter)
{
    TgmSpreadSheetCellStyleEditDialogBordersPreview& preview = FModel->Border.Preview();
    preview.SetBiDiMode(layoutDirection() == Qt::RightToLeft);
    preview.SetBounds(TRect::FromQRect(pbBordersPreview->rect()));
    preview.Draw(APainter, palette());
}

// Fill page

QWidget* TgmSpreadSheetCellStyleEditDialogForm::CreateFillPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* background = new QVBoxLayout;
    background->addWidget(new QLabel(sgmFormatCellsDialogBackgroundColor.Text().remove(QLatin1Char('&'))));
    btnFillNoColor = new QPushButton(sgmFormatCellsDialogNoColor.Text());
    btnFillNoColor->setObjectName(QStringLiteral("btnFillNoColor"));
    btnFillNoColor->setCheckable(true);
    background->addWidget(btnFillNoColor);
    cgFill = new TgmSpreadSheetColorGrid;
    cgFill->setObjectName(QStringLiteral("cgFill"));
    background->addWidget(cgFill);
    auto* more = new QPushButton(sgmFormatCellsDialogMoreColors.Text());
    more->setObjectName(QStringLiteral("btnFillMoreColors"));
    background->addWidget(more);
    background->addStretch();
    grid->addLayout(background, 0, 0);

    auto* pattern = new QVBoxLayout;
    ccbPatternColor = new TgmSpreadSheetColorComboBox;
    ccbPatternColor->setObjectName(QStringLiteral("ccbPatternColor"));
    pattern->addWidget(Caption(sgmFormatCellsDialogPatternColor, ccbPatternColor));
    pattern->addWidget(ccbPatternColor);
    icbPatternStyle = new QComboBox;
    icbPatternStyle->setObjectName(QStringLiteral("icbPatternStyle"));
    icbPatternStyle->setIconSize(QSize(32, 16));
    for (int i = 0; i < gmSpreadSheetCellFillStyleCount; ++i) {
        QPixmap pixmap(32, 16);
        {
            QPainter painter(&pixmap);
            TuiCanvas canvas(painter);
            gmSpreadSheetFillRect(canvas, pixmap.rect(), clWhite, TgmSpreadSheetCellFillStyle(i), clBlack);
        }
        icbPatternStyle->addItem(QIcon(pixmap), FillStyleCaptions[i]->Text());
    }
    pattern->addWidget(Caption(sgmFormatCellsDialogPatternStyle, icbPatternStyle));
    pattern->addWidget(icbPatternStyle);
    pattern->addStretch();
    grid->addLayout(pattern, 0, 1);

    auto* sample = new QGroupBox(sgmFormatCellsDialogFillSample.Text());
    pbFillPreview = new TgmSpreadSheetPaintBox;
    pbFillPreview->setMinimumSize(442, 59);
    pbFillPreview->OnPaint = [this](QPainter& APainter) { PaintFillPreview(APainter); };
    (new QVBoxLayout(sample))->addWidget(pbFillPreview);
    grid->addWidget(sample, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);

    connect(cgFill, &TgmSpreadSheetColorGrid::ColorClicked, this, [this](TColor AColor) {
        FModel->Fill.BackgroundColor = AColor;
        RefreshFill();
    });
    connect(btnFillNoColor, &QPushButton::clicked, this, [this] {
        FModel->Fill.BackgroundColor = clDefault;
        RefreshFill();
    });
    connect(more, &QPushButton::clicked, this, &TgmSpreadSheetCellStyleEditDialogForm::ChooseMoreFillColors);
    connect(ccbPatternColor, &TgmSpreadSheetColorComboBox::ValueChanged, this, [this] {
        FModel->Fill.PatternColor = ccbPatternColor->Value();
        RefreshFill();
    });
    connect(icbPatternStyle, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (FUpdating)
            return;
        FModel->Fill.PatternStyle = AIndex < 0 ? std::nullopt : std::optional(TgmSpreadSheetCellFillStyle(AIndex));
        RefreshFill();
    });
    return page;
}

void TgmSpreadSheetCellStyleEditDialogForm::ChooseMoreFillColors()
{
    const TColor current = FModel->Fill.BackgroundColor;
    const QColor initial = current == clNone || current == clDefault ? QColor(Qt::white) : uiColorToQColor(current);
    const QColor color = QColorDialog::getColor(initial, this);
    if (!color.isValid())
        return;
    FModel->Fill.BackgroundColor = uiQColorToColor(color);
    RefreshFill();
}

void TgmSpreadSheetCellStyleEditDialogForm::RefreshFill()
{
    const TgmSpreadSheetCellStyleEditDialogFillPage& fill = FModel->Fill;
    FUpdating = true;
    cgFill->SetSelected(fill.BackgroundColor);
    btnFillNoColor->setChecked(fill.BackgroundColor == clDefault);
    ccbPatternColor->SetValue(fill.PatternColor);
    icbPatternStyle->setCurrentIndex(fill.PatternStyle ? int(*fill.PatternStyle) : -1);
    FUpdating = false;
    pbFillPreview->update();
}

void TgmSpreadSheetCellStyleEditDialogForm::PaintFillPreview(QPainter& APainter)
{
    const TgmSpreadSheetCellStyleEditDialogFillPage& fill = FModel->Fill;
    if (fill.BackgroundColor == clNone)
        return;
    const TColor background =
        fill.BackgroundColor == clDefault ? uiQColorToColor(palette().color(QPalette::Base)) : fill.BackgroundColor;
    // While the pattern differs among the cells only the background shows.
    TuiCanvas canvas(APainter);
    gmSpreadSheetFillRect(canvas, pbFillPreview->rect(), background, fill.PatternStyle.value_or(sscfsSolid),
                          fill.PatternColor.value_or(clDefault) == clDefault ? clBlack : *fill.PatternColor);
}

// Protection page

QWidget* TgmSpreadSheetCellStyleEditDialogForm::CreateProtectionPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    cbLocked = new QCheckBox(sgmFormatCellsDialogLocked.Text());
    cbLocked->setObjectName(QStringLiteral("cbLocked"));
    cbHidden = new QCheckBox(sgmFormatCellsDialogHidden.Text());
    cbHidden->setObjectName(QStringLiteral("cbHidden"));
    layout->addWidget(cbLocked);
    layout->addWidget(cbHidden);
    layout->addWidget(Notes(sgmFormatCellsDialogProtectionNotes.Text()));
    layout->addStretch();
    for (QCheckBox* box : {cbLocked, cbHidden})
        connect(box, &QCheckBox::stateChanged, this, [this] {
            if (FUpdating)
                return;
            FModel->Protection.Locked = CheckValue(cbLocked);
            FModel->Protection.Hidden = CheckValue(cbHidden);
        });
    return page;
}

void TgmSpreadSheetCellStyleEditDialogForm::RefreshProtection()
{
    FUpdating = true;
    SetCheckState(cbLocked, FModel->Protection.Locked);
    SetCheckState(cbHidden, FModel->Protection.Hidden);
    FUpdating = false;
}

// The opener

void ShowFormatCellsDialog(TgmSpreadSheetTableView* AView, int AActivePage)
{
    TgmSpreadSheetCellStyleEditDialogForm form(QApplication::activeWindow(), AActivePage);
    form.Initialize(std::make_unique<TgmSpreadSheetFormatCellsDialogController>(AView));
    form.Load();
    if (form.exec() == QDialog::Accepted)
        form.Save();
}
