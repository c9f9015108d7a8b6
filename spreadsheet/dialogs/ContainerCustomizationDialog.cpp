#include "spreadsheet/dialogs/ContainerCustomizationDialog.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/dialogs/ContainerCustomizationDialogHelpers.h"
#include "spreadsheet/dialogs/ContainerCustomizationDialogMessages.h"
#include "spreadsheet/dialogs/ProtectionDialogs.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/base/DialogMessages.h"
#include "spreadsheet/model/base/DialogServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <climits>

namespace {

constexpr int GlyphSize = 18;
constexpr int TexturePreviewSize = 128;

QLabel* Caption(QWidget* ABuddy)
{
    auto* label = new QLabel;
    label->setBuddy(ABuddy);
    return label;
}

QSpinBox* SpinEdit(int AMinimum, int AMaximum = INT_MAX)
{
    auto* edit = new QSpinBox;
    edit->setRange(AMinimum, AMaximum);
    edit->setKeyboardTracking(true);
    return edit;
}

QLabel* Heading()
{
    auto* label = new QLabel;
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QWidget* Row(std::initializer_list<QWidget*> AWidgets)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : AWidgets)
        layout->addWidget(widget);
    layout->addStretch();
    return row;
}

int ComboIndexOfData(const QComboBox* ACombo, int AValue)
{
    const int index = ACombo->findData(AValue);
    return index >= 0 ? index : 0;
}

// The items of a fixed list, each carrying its value; a previous selection
// is kept (at least the first item).
void FillCombo(QComboBox* ACombo, std::initializer_list<const TuiResourceString*> AItems, bool AKeepSelection)
{
    const int previous = AKeepSelection ? std::max(ACombo->currentIndex(), 0) : 0;
    ACombo->clear();
    int value = 0;
    for (const TuiResourceString* item : AItems)
        ACombo->addItem(item->Text(), value++);
    ACombo->setCurrentIndex(std::min(previous, ACombo->count() - 1));
}

// Degrees with up to five decimals and no trailing zeros ("12.5 °").
class TRotationEdit : public QDoubleSpinBox
{
public:
    TRotationEdit()
    {
        setRange(-360, 360);
        setDecimals(5);
        setSuffix(QStringLiteral(" °"));
    }

protected:
    QString textFromValue(double AValue) const override
    {
        QString text = locale().toString(AValue, 'f', decimals());
        const QChar point = locale().decimalPoint().at(0);
        if (text.contains(point)) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(point))
                text.chop(1);
        }
        return text;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Colour button

TgmSpreadSheetAlphaColorButton::TgmSpreadSheetAlphaColorButton(QWidget* AParent) : QPushButton(AParent)
{
    UpdateGlyph();
}

void TgmSpreadSheetAlphaColorButton::SetColor(TgmAlphaColor AValue)
{
    FColor = AValue;
    UpdateGlyph();
}

void TgmSpreadSheetAlphaColorButton::UpdateGlyph()
{
    const qreal scale = devicePixelRatioF();
    const int side = int(std::lround(GlyphSize * scale));
    QImage glyph(side, side, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&glyph);
    gmDrawTransparencyCheckerboard(painter, glyph.rect(), std::max(1, int(std::lround(4 * scale))));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(gmAlphaColorToQColor(FColor));
    painter.drawRect(glyph.rect().adjusted(0, 0, -1, -1));
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(glyph);
    pixmap.setDevicePixelRatio(scale);
    setIcon(QIcon(pixmap));
    setIconSize(QSize(GlyphSize, GlyphSize));
}

// ---------------------------------------------------------------------------
// Form

TgmSpreadSheetContainerCustomizationDialogForm::TgmSpreadSheetContainerCustomizationDialogForm(QWidget* AOwner)
    : QDialog(AOwner)
{
    FGradientFillStops = new TgmSpreadSheetGradientStopsEdit;
    FGradientLineStops = new TgmSpreadSheetGradientStopsEdit;
    lcgTabs = new QTabWidget;
    // Every shown page's tab in sight: the form is as wide as they need.
    lcgTabs->setUsesScrollButtons(false);
    lcgSize = CreateSizePage();
    lcgProperties = CreatePropertiesPage();
    lcgFill = CreateFillPage();
    lcgLine = CreateLinePage();
    lcgText = CreateTextPage();
    lcgTextBox = CreateTextBoxPage();
    for (QWidget* page : {lcgSize, lcgProperties, lcgFill, lcgLine, lcgText, lcgTextBox})
        lcgTabs->addTab(page, QString());

    auto* buttons = new QDialogButtonBox;
    btnOK = buttons->addButton(QDialogButtonBox::Ok);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lcgTabs);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLocalizations();
}

TgmSpreadSheetContainerCustomizationDialogForm::~TgmSpreadSheetContainerCustomizationDialogForm() = default;

QWidget* TgmSpreadSheetContainerCustomizationDialogForm::CreateSizePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lbSizeAndRotate = Heading();
    seHeight = SpinEdit(0);
    seWidth = SpinEdit(0);
    seRotation = new TRotationEdit;
    FSizeLayout = new QFormLayout;
    FSizeLayout->addRow(Caption(seHeight), seHeight);
    FSizeLayout->addRow(Caption(seRotation), seRotation);
    FSizeLayout->addRow(Caption(seWidth), seWidth);
    layout->addWidget(lbSizeAndRotate);
    layout->addLayout(FSizeLayout);

    lbScale = Heading();
    seScaleHeight = SpinEdit(0);
    seScaleWidth = SpinEdit(0);
    seScaleHeight->setSuffix(QStringLiteral(" %"));
    seScaleWidth->setSuffix(QStringLiteral(" %"));
    auto* scale = new QFormLayout;
    scale->addRow(Caption(seScaleHeight), seScaleHeight);
    scale->addRow(Caption(seScaleWidth), seScaleWidth);
    cbLockAspectRatio = new QCheckBox;
    cbRelativeToPictureSize = new QCheckBox;
    layout->addWidget(lbScale);
    layout->addLayout(scale);
    layout->addWidget(cbLockAspectRatio);

    FPictureItems = new QWidget;
    auto* picture = new QVBoxLayout(FPictureItems);
    picture->setContentsMargins(0, 0, 0, 0);
    picture->addWidget(cbRelativeToPictureSize);
    lbCrop = Heading();
    seCropLeft = SpinEdit(-INT_MAX);
    seCropRight = SpinEdit(-INT_MAX);
    seCropTop = SpinEdit(-INT_MAX);
    seCropBottom = SpinEdit(-INT_MAX);
    auto* crop = new QGridLayout;
    crop->addWidget(Caption(seCropLeft), 0, 0);
    crop->addWidget(seCropLeft, 0, 1);
    crop->addWidget(Caption(seCropTop), 0, 2);
    crop->addWidget(seCropTop, 0, 3);
    crop->addWidget(Caption(seCropRight), 1, 0);
    crop->addWidget(seCropRight, 1, 1);
    crop->addWidget(Caption(seCropBottom), 1, 2);
    crop->addWidget(seCropBottom, 1, 3);
    picture->addWidget(lbCrop);
    picture->addLayout(crop);
    lbOriginalSize = Heading();
    lclOriginalSize = new QLabel;
    btnReset = new QPushButton;
    picture->addWidget(lbOriginalSize);
    picture->addWidget(Row({lclOriginalSize, btnReset}));
    layout->addWidget(FPictureItems);
    layout->addStretch();

    ConnectSizeEdit(seHeight, cseHeight);
    ConnectSizeEdit(seWidth, cseWidth);
    ConnectSizeEdit(seScaleHeight, cseScaleHeight);
    ConnectSizeEdit(seScaleWidth, cseScaleWidth);
    ConnectSizeEdit(seCropLeft, cseCropLeft);
    ConnectSizeEdit(seCropTop, cseCropTop);
    ConnectSizeEdit(seCropRight, cseCropRight);
    ConnectSizeEdit(seCropBottom, cseCropBottom);
    connect(seRotation, &QDoubleSpinBox::valueChanged, this, [this](double AValue) {
        if (!FRefreshing)
            FSize.SetRotation(AValue);
    });
    connect(cbLockAspectRatio, &QCheckBox::toggled, this, [this](bool AChecked) {
        if (!FRefreshing)
            FSize.SetLockAspectRatio(AChecked);
    });
    connect(cbRelativeToPictureSize, &QCheckBox::toggled, this, [this](bool AChecked) {
        if (!FRefreshing)
            FSize.SetRelativeToPictureSize(AChecked);
    });
    connect(btnReset, &QPushButton::clicked, this, [this] { FSize.Reset(); });
    FSize.OnChanged = [this] { RefreshSize(); };
    return page;
}

void TgmSpreadSheetContainerCustomizationDialogForm::ConnectSizeEdit(QSpinBox* AEdit,
                                                                     TgmSpreadSheetContainerSizeEdit AId)
{
    // A change that the model did not make is the user's, typed into the
    // edit that has the focus.
    connect(AEdit, &QSpinBox::valueChanged, this, [this, AId](int AValue) {
        if (FRefreshing)
            return;
        FSize.SetFocusedEdit(AId);
        TuiScopeExit unfocus([this] { FSize.SetFocusedEdit(cseNone); });
        switch (AId) {
        case cseHeight: FSize.SetHeight(AValue); break;
        case cseWidth: FSize.SetWidth(AValue); break;
        case cseScaleHeight: FSize.SetScaleHeight(AValue); break;
        case cseScaleWidth: FSize.SetScaleWidth(AValue); break;
        default: FSize.SetCrop(AId, AValue); break;
        }
        // A value the edit cannot keep (below its minimum) shows as kept.
        RefreshSize();
    });
}

void TgmSpreadSheetContainerCustomizationDialogForm::RefreshSize()
{
    if (FRefreshing)
        return;
    FRefreshing = true;
    TuiScopeExit done([this] { FRefreshing = false; });
    seHeight->setValue(FSize.Height());
    seWidth->setValue(FSize.Width());
    seRotation->setValue(FSize.Rotation());
    seScaleHeight->setValue(FSize.ScaleHeight());
    seScaleWidth->setValue(FSize.ScaleWidth());
    const TRect crop = FSize.CropMargins();
    seCropLeft->setValue(crop.Left);
    seCropTop->setValue(crop.Top);
    seCropRight->setValue(crop.Right);
    seCropBottom->setValue(crop.Bottom);
    cbLockAspectRatio->setChecked(FSize.LockAspectRatio());
    cbRelativeToPictureSize->setChecked(FSize.RelativeToPictureSize());
}

QWidget* TgmSpreadSheetContainerCustomizationDialogForm::CreatePropertiesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lbPosition = Heading();
    rbTwoCells = new QRadioButton;
    rbOneCell = new QRadioButton;
    rbAbsolute = new QRadioButton;
    layout->addWidget(lbPosition);
    for (QRadioButton* button : {rbTwoCells, rbOneCell, rbAbsolute})
        layout->addWidget(button);
    layout->addStretch();
    return page;
}

QWidget* TgmSpreadSheetContainerCustomizationDialogForm::CreateFillPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    rbNoFill = new QRadioButton;
    rbSolidFill = new QRadioButton;
    rbGradientFill = new QRadioButton;
    rbTextureFill = new QRadioButton;
    auto* kinds = new QButtonGroup(page);
    for (QRadioButton* button : {rbNoFill, rbSolidFill, rbGradientFill, rbTextureFill}) {
        kinds->addButton(button);
        layout->addWidget(button);
    }
    connect(kinds, &QButtonGroup::buttonToggled, this, [this] { UpdateFillGroups(); });

    btnSolidFillColor = new TgmSpreadSheetAlphaColorButton;
    FSolidFillGroup = Row({btnSolidFillColor});
    connect(btnSolidFillColor, &QPushButton::clicked, this, [this] { ChooseButtonColor(btnSolidFillColor); });

    ccbGradientFillDirection = new QComboBox;
    btnGradientFillColor = new TgmSpreadSheetAlphaColorButton;
    btnGradientFillAddStop = new QPushButton;
    btnGradientFillRemoveStop = new QPushButton;
    FGradientFillGroup = new QWidget;
    auto* gradient = new QFormLayout(FGradientFillGroup);
    gradient->setContentsMargins(0, 0, 0, 0);
    gradient->addRow(Caption(ccbGradientFillDirection), ccbGradientFillDirection);
    auto* stopsCaption = new QLabel;
    FCaptions += {stopsCaption, &sgmContainerCustomizationDialogStops};
    gradient->addRow(stopsCaption, FGradientFillStops);
    gradient->addRow(Row({btnGradientFillColor, btnGradientFillAddStop, btnGradientFillRemoveStop}));
    connect(FGradientFillStops, &TgmSpreadSheetGradientStopsEdit::SelectionChanged, this,
            [this] { StopsSelectionChanged(FGradientFillStops, btnGradientFillColor, btnGradientFillRemoveStop); });
    connect(FGradientFillStops, &TgmSpreadSheetGradientStopsEdit::DoubleClicked, this, [this] {
        if (btnGradientFillColor->isEnabled())
            btnGradientFillColor->click();
    });
    connect(btnGradientFillColor, &QPushButton::clicked, this,
            [this] { ChooseStopColor(FGradientFillStops, btnGradientFillColor); });
    connect(btnGradientFillAddStop, &QPushButton::clicked, this, [this] { FGradientFillStops->Add(); });
    connect(btnGradientFillRemoveStop, &QPushButton::clicked, this, [this] { FGradientFillStops->DeleteSelected(); });

    imTextureFill = new QLabel;
    imTextureFill->setFixedSize(TexturePreviewSize, TexturePreviewSize);
    imTextureFill->setAlignment(Qt::AlignCenter);
    imTextureFill->setFrameShape(QFrame::StyledPanel);
    acTextureFillLoad = new QPushButton;
    acTextureFillSave = new QPushButton;
    FTextureFillGroup = new QWidget;
    auto* texture = new QHBoxLayout(FTextureFillGroup);
    texture->setContentsMargins(0, 0, 0, 0);
    texture->addWidget(imTextureFill);
    auto* textureButtons = new QVBoxLayout;
    textureButtons->addWidget(acTextureFillLoad);
    textureButtons->addWidget(acTextureFillSave);
    textureButtons->addStretch();
    texture->addLayout(textureButtons);
    texture->addStretch();
    connect(acTextureFillLoad, &QPushButton::clicked, this, [this] { LoadTextureFromFile(); });
    connect(acTextureFillSave, &QPushButton::clicked, this, [this] { SaveTextureToFile(); });

    for (QWidget* group : {FSolidFillGroup, FGradientFillGroup, FTextureFillGroup})
        layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TgmSpreadSheetContainerCustomizationDialogForm::CreateLinePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    rbNoLine = new QRadioButton;
    rbSolidLine = new QRadioButton;
    rbGradientLine = new QRadioButton;
    FLineTypeGroup = new QWidget;
    auto* types = new QVBoxLayout(FLineTypeGroup);
    types->setContentsMargins(0, 0, 0, 0);
    auto* kinds = new QButtonGroup(page);
    for (QRadioButton* button : {rbNoLine, rbSolidLine, rbGradientLine}) {
        kinds->addButton(button);
        types->addWidget(button);
    }
    connect(kinds, &QButtonGroup::buttonToggled, this, [this] { UpdateLineGroups(); });
    layout->addWidget(FLineTypeGroup);

    ccbLineStyle = new QComboBox;
    ceLineWidth = new QDoubleSpinBox;
    ceLineWidth->setRange(0, 1000);
    ceLineWidth->setDecimals(2);
    FLineStyleItems = new QWidget;
    auto* style = new QFormLayout(FLineStyleItems);
    style->setContentsMargins(0, 0, 0, 0);
    style->addRow(Caption(ccbLineStyle), ccbLineStyle);
    style->addRow(Caption(ceLineWidth), ceLineWidth);
    layout->addWidget(FLineStyleItems);

    btnSolidLineColor = new TgmSpreadSheetAlphaColorButton;
    FSolidLineGroup = Row({btnSolidLineColor});
    connect(btnSolidLineColor, &QPushButton::clicked, this, [this] { ChooseButtonColor(btnSolidLineColor); });

    ccbGradientLineDirection = new QComboBox;
    btnGradientLineColor = new TgmSpreadSheetAlphaColorButton;
    btnGradientLineAddStop = new QPushButton;
    btnGradientLineRemoveStop = new QPushButton;
    FGradientLineGroup = new QWidget;
    auto* gradient = new QFormLayout(FGradientLineGroup);
    gradient->setContentsMargins(0, 0, 0, 0);
    gradient->addRow(Caption(ccbGradientLineDirection), ccbGradientLineDirection);
    auto* stopsCaption = new QLabel;
    FCaptions += {stopsCaption, &sgmContainerCustomizationDialogStops};
    gradient->addRow(stopsCaption, FGradientLineStops);
    gradient->addRow(Row({btnGradientLineColor, btnGradientLineAddStop, btnGradientLineRemoveStop}));
    connect(FGradientLineStops, &TgmSpreadSheetGradientStopsEdit::SelectionChanged, this,
            [this] { StopsSelectionChanged(FGradientLineStops, btnGradientLineColor, btnGradientLineRemoveStop); });
    connect(FGradientLineStops, &TgmSpreadSheetGradientStopsEdit::DoubleClicked, this, [this] {
        if (btnGradientLineColor->isEnabled())
            btnGradientLineColor->click();
    });
    connect(btnGradientLineColor, &QPushButton::clicked, this,
            [this] { ChooseStopColor(FGradientLineStops, btnGradientLineColor); });
    connect(btnGradientLineAddStop, &QPushButton::clicked, this, [this] { FGradientLineStops->Add(); });
    connect(btnGradientLineRemoveStop, &QPushButton::clicked, this, [this] { FGradientLineStops->DeleteSelected(); });

    layout->addWidget(FSolidLineGroup);
    layout->addWidget(FGradientLineGroup);
    layout->addStretch();
    return page;
}

QWidget* TgmSpreadSheetContainerCustomizationDialogForm::CreateTextPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    meText = new QPlainTextEdit;
    meText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnTextFont = new QPushButton;
    layout->addWidget(meText);
    layout->addWidget(Row({btnTextFont}));
    connect(btnTextFont, &QPushButton::clicked, this, [this] { ChooseTextFont(); });
    return page;
}

QWidget* TgmSpreadSheetContainerCustomizationDialogForm::CreateTextBoxPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lbTextAlignment = Heading();
    cbTextBoxHorzAlign = new QComboBox;
    cbTextBoxVertAlign = new QComboBox;
    auto* alignment = new QFormLayout;
    alignment->addRow(Caption(cbTextBoxHorzAlign), cbTextBoxHorzAlign);
    alignment->addRow(Caption(cbTextBoxVertAlign), cbTextBoxVertAlign);
    layout->addWidget(lbTextAlignment);
    layout->addLayout(alignment);

    lbTextPadding = Heading();
    seTextPaddingLeft = SpinEdit(0);
    seTextPaddingRight = SpinEdit(0);
    seTextPaddingTop = SpinEdit(0);
    seTextPaddingBottom = SpinEdit(0);
    auto* padding = new QGridLayout;
    padding->addWidget(Caption(seTextPaddingLeft), 0, 0);
    padding->addWidget(seTextPaddingLeft, 0, 1);
    padding->addWidget(Caption(seTextPaddingTop), 0, 2);
    padding->addWidget(seTextPaddingTop, 0, 3);
    padding->addWidget(Caption(seTextPaddingRight), 1, 0);
    padding->addWidget(seTextPaddingRight, 1, 1);
    padding->addWidget(Caption(seTextPaddingBottom), 1, 2);
    padding->addWidget(seTextPaddingBottom, 1, 3);
    layout->addWidget(lbTextPadding);
    layout->addLayout(padding);

    cbTextBoxAutoSize = new QCheckBox;
    cbTextBoxWordWrap = new QCheckBox;
    FWordWrapItem = cbTextBoxWordWrap;
    layout->addWidget(cbTextBoxAutoSize);
    layout->addWidget(cbTextBoxWordWrap);
    layout->addStretch();
    return page;
}

void TgmSpreadSheetContainerCustomizationDialogForm::ApplyLocalizations()
{
    auto caption = [](QWidget* AEdit, const TuiResourceString& AText) {
        for (QLabel* label : AEdit->parentWidget()->findChildren<QLabel*>())
            if (label->buddy() == AEdit)
                label->setText(AText.Text());
    };
    setWindowTitle(sgmContainerCustomizationDialogCaption.Text());
    const TuiResourceString* tabs[] = {&sgmContainerCustomizationDialogGroupSize,
                                       &sgmContainerCustomizationDialogGroupProperties,
                                       &sgmContainerCustomizationDialogGroupFill,
                                       &sgmContainerCustomizationDialogLine,
                                       &sgmContainerCustomizationDialogTextCaption,
                                       &sgmContainerCustomizationDialogTextBoxCaption};
    for (int i = 0; i < lcgTabs->count(); ++i)
        lcgTabs->setTabText(i, tabs[i]->Text());
    btnOK->setText(sgmContainerCustomizationDialogButtonOK.Text());
    btnCancel->setText(sgmContainerCustomizationDialogButtonCancel.Text());

    caption(seHeight, sgmContainerCustomizationDialogHeight);
    caption(seRotation, sgmContainerCustomizationDialogRotation);
    caption(seWidth, sgmContainerCustomizationDialogWidth);
    lbScale->setText(sgmContainerCustomizationDialogScale.Text());
    caption(seScaleHeight, sgmContainerCustomizationDialogScaleHeight);
    caption(seScaleWidth, sgmContainerCustomizationDialogScaleWidth);
    cbLockAspectRatio->setText(sgmContainerCustomizationDialogLockAspectRatio.Text());
    cbRelativeToPictureSize->setText(sgmContainerCustomizationDialogRelativeToPictureSize.Text());
    lbCrop->setText(sgmContainerCustomizationDialogCropFrom.Text());
    caption(seCropLeft, sgmContainerCustomizationDialogCropLeft);
    caption(seCropRight, sgmContainerCustomizationDialogCropRight);
    caption(seCropTop, sgmContainerCustomizationDialogCropTop);
    caption(seCropBottom, sgmContainerCustomizationDialogCropBottom);
    lbOriginalSize->setText(sgmContainerCustomizationDialogOriginalSize.Text());
    btnReset->setText(sgmContainerCustomizationDialogReset.Text());

    lbPosition->setText(sgmContainerCustomizationDialogPositioning.Text());
    rbTwoCells->setText(sgmContainerCustomizationDialogTwoCells.Text());
    rbOneCell->setText(sgmContainerCustomizationDialogOneCells.Text());
    rbAbsolute->setText(sgmContainerCustomizationDialogAbsolute.Text());

    rbNoFill->setText(sgmContainerCustomizationDialogNoFill.Text());
    rbSolidFill->setText(sgmContainerCustomizationDialogSolidFill.Text());
    rbGradientFill->setText(sgmContainerCustomizationDialogGradientFill.Text());
    rbTextureFill->setText(sgmContainerCustomizationDialogTextureFill.Text());
    rbNoLine->setText(sgmContainerCustomizationDialogNoLine.Text());
    rbSolidLine->setText(sgmContainerCustomizationDialogSolidLine.Text());
    rbGradientLine->setText(sgmContainerCustomizationDialogGradientLine.Text());
    for (TgmSpreadSheetAlphaColorButton* button :
         {btnSolidFillColor, btnGradientFillColor, btnSolidLineColor, btnGradientLineColor})
        button->setText(sgmContainerCustomizationDialogButtonColor.Text());
    for (QPushButton* button : {btnGradientFillAddStop, btnGradientLineAddStop})
        button->setText(sgmContainerCustomizationDialogButtonAdd.Text());
    for (QPushButton* button : {btnGradientFillRemoveStop, btnGradientLineRemoveStop})
        button->setText(sgmContainerCustomizationDialogButtonRemove.Text());
    for (QComboBox* combo : {ccbGradientFillDirection, ccbGradientLineDirection}) {
        caption(combo, sgmContainerCustomizationDialogDirection);
        FillCombo(combo,
                  {&sgmGradientModeHorizontal, &sgmGradientModeVertical, &sgmGradientModeForwardDiagonal,
                   &sgmGradientModeBackwardDiagonal},
                  true);
    }
    for (const auto& [label, text] : FCaptions)
        label->setText(text->Text());
    acTextureFillLoad->setText(sgmContainerCustomizationDialogButtonLoad.Text());
    acTextureFillSave->setText(sgmContainerCustomizationDialogButtonSave.Text());
    caption(ccbLineStyle, sgmContainerCustomizationDialogLineStyle);
    FillCombo(ccbLineStyle,
              {&sgmPenStyleSolid, &sgmPenStyleDash, &sgmPenStyleDot, &sgmPenStyleDashDot, &sgmPenStyleDashDotDot},
              true);
    caption(ceLineWidth, sgmContainerCustomizationDialogLineWidth);

    btnTextFont->setText(sgmContainerCustomizationDialogTextButtonFont.Text());
    lbTextAlignment->setText(sgmContainerCustomizationDialogTextBoxAlignment.Text());
    caption(cbTextBoxHorzAlign, sgmContainerCustomizationDialogTextBoxHorizontal);
    caption(cbTextBoxVertAlign, sgmContainerCustomizationDialogTextBoxVertical);
    FillCombo(cbTextBoxHorzAlign,
              {&sgmContainerCustomizationDialogTextBoxAlignmentLeft, &sgmContainerCustomizationDialogTextBoxAlignmentRight,
               &sgmContainerCustomizationDialogTextBoxAlignmentCenter},
              false);
    FillCombo(cbTextBoxVertAlign,
              {&sgmContainerCustomizationDialogTextBoxAlignmentTop, &sgmContainerCustomizationDialogTextBoxAlignmentBottom,
               &sgmContainerCustomizationDialogTextBoxAlignmentCenter},
              false);
    lbTextPadding->setText(sgmContainerCustomizationDialogTextBoxPadding.Text());
    caption(seTextPaddingLeft, sgmContainerCustomizationDialogTextBoxPaddingLeft);
    caption(seTextPaddingRight, sgmContainerCustomizationDialogTextBoxPaddingRight);
    caption(seTextPaddingTop, sgmContainerCustomizationDialogTextBoxPaddingTop);
    caption(seTextPaddingBottom, sgmContainerCustomizationDialogTextBoxPaddingBottom);
    cbTextBoxAutoSize->setText(sgmContainerCustomizationDialogTextBoxAutoSize.Text());
    cbTextBoxWordWrap->setText(sgmContainerCustomizationDialogTextBoxWordWrap.Text());
}

TgmSpreadSheetCommentContainer* TgmSpreadSheetContainerCustomizationDialogForm::ContainerAsComment() const
{
    return dynamic_cast<TgmSpreadSheetCommentContainer*>(FContainer);
}

TgmSpreadSheetPictureContainer* TgmSpreadSheetContainerCustomizationDialogForm::ContainerAsPicture() const
{
    return dynamic_cast<TgmSpreadSheetPictureContainer*>(FContainer);
}

TgmSpreadSheetShapeContainer* TgmSpreadSheetContainerCustomizationDialogForm::ContainerAsShape() const
{
    return dynamic_cast<TgmSpreadSheetShapeContainer*>(FContainer);
}

TgmSpreadSheetTextBoxContainer* TgmSpreadSheetContainerCustomizationDialogForm::ContainerAsTextBox() const
{
    return dynamic_cast<TgmSpreadSheetTextBoxContainer*>(FContainer);
}

TgmSpreadSheetCustomTextBox* TgmSpreadSheetContainerCustomizationDialogForm::TextBox() const
{
    return FContainer ? gmSpreadSheetContainerTextBox(*FContainer) : nullptr;
}

void TgmSpreadSheetContainerCustomizationDialogForm::Initialize(TgmSpreadSheetContainer* AContainer)
{
    FContainer = AContainer;
    const bool comment = ContainerAsComment() != nullptr;
    const bool picture = ContainerAsPicture() != nullptr;
    const bool shape = ContainerAsShape() != nullptr;
    const bool text = TextBox() != nullptr;
    FSizeLayout->setRowVisible(seRotation, !comment);
    lbSizeAndRotate->setText(comment ? sgmContainerCustomizationDialogSize.Text()
                                     : sgmContainerCustomizationDialogSizeAndRotate.Text());
    FPictureItems->setVisible(picture);
    lcgTabs->setTabVisible(lcgTabs->indexOf(lcgFill), shape);
    lcgTabs->setTabVisible(lcgTabs->indexOf(lcgLine), shape);
    lcgTabs->setTabVisible(lcgTabs->indexOf(lcgText), text);
    lcgTabs->setTabVisible(lcgTabs->indexOf(lcgTextBox), text);
    FLineTypeGroup->setVisible(!comment);
    btnGradientFillAddStop->setVisible(!comment);
    btnGradientFillRemoveStop->setVisible(!comment);
    // A comment's gradient has two fixed stops that can only be recoloured.
    FGradientFillStops->SetAllowModifySchema(!comment);
    TgmGPBrushGradientPoints stops;
    if (comment) {
        stops.Add(0, 0);
        stops.Add(1, 0);
    }
    FGradientFillStops->SetGradientPoints(stops);
    StopsSelectionChanged(FGradientFillStops, btnGradientFillColor, btnGradientFillRemoveStop);
    StopsSelectionChanged(FGradientLineStops, btnGradientLineColor, btnGradientLineRemoveStop);
}

void TgmSpreadSheetContainerCustomizationDialogForm::SetActivePage(int AIndex)
{
    if (AIndex < 0) {
        lcgTabs->setCurrentWidget(TextBox() ? lcgText : lcgSize);
        return;
    }
    for (int i = 0, shown = 0; i < lcgTabs->count(); ++i)
        if (lcgTabs->isTabVisible(i) && shown++ == AIndex) {
            lcgTabs->setCurrentIndex(i);
            return;
        }
}

void TgmSpreadSheetContainerCustomizationDialogForm::Load()
{
    if (!FContainer)
        return;
    switch (gmSpreadSheetContainerPositioning(*FContainer)) {
    case cpTwoCells: rbTwoCells->setChecked(true); break;
    case cpOneCell: rbOneCell->setChecked(true); break;
    case cpAbsolute: rbAbsolute->setChecked(true); break;
    }
    FSize.Load(*FContainer);
    RefreshSize();

    if (TgmSpreadSheetShapeContainer* shape = ContainerAsShape()) {
        const TgmGPBrush& brush = shape->Shape()->Brush();
        switch (gmSpreadSheetFillKindOf(brush)) {
        case cfkSolid:
            rbSolidFill->setChecked(true);
            btnSolidFillColor->SetColor(brush.Color);
            break;
        case cfkGradient:
            rbGradientFill->setChecked(true);
            ccbGradientFillDirection->setCurrentIndex(ComboIndexOfData(ccbGradientFillDirection, brush.GradientMode));
            FGradientFillStops->SetGradientPoints(brush.GradientPoints);
            break;
        case cfkTexture:
            rbTextureFill->setChecked(true);
            FTexture = brush.Texture;
            ShowTexturePreview();
            break;
        case cfkNone:
            rbNoFill->setChecked(true);
            break;
        }
        const TgmGPPen& pen = shape->Shape()->Pen();
        ceLineWidth->setValue(pen.Width);
        ccbLineStyle->setCurrentIndex(ComboIndexOfData(ccbLineStyle, pen.Style));
        rbSolidLine->setChecked(true);
        // A comment's line is always solid: its line kinds are hidden.
        const bool lineKinds = !FLineTypeGroup->isHidden();
        if (lineKinds && pen.Brush.Style == gpbsClear)
            rbNoLine->setChecked(true);
        else if (lineKinds && pen.Brush.Style == gpbsGradient)
            rbGradientLine->setChecked(true);
        if (rbSolidLine->isChecked())
            btnSolidLineColor->SetColor(pen.Brush.Color);
        else if (rbGradientLine->isChecked()) {
            ccbGradientLineDirection->setCurrentIndex(ComboIndexOfData(ccbGradientLineDirection, pen.Brush.GradientMode));
            FGradientLineStops->SetGradientPoints(pen.Brush.GradientPoints);
        }
    }
    UpdateFillGroups();
    UpdateLineGroups();

    if (TgmSpreadSheetCustomTextBox* textBox = TextBox()) {
        FTextValues.Load(*textBox);
        meText->setPlainText(FTextValues.Text);
        cbTextBoxHorzAlign->setCurrentIndex(ComboIndexOfData(cbTextBoxHorzAlign, FTextValues.AlignHorz));
        cbTextBoxVertAlign->setCurrentIndex(ComboIndexOfData(cbTextBoxVertAlign, FTextValues.AlignVert));
        seTextPaddingLeft->setValue(FTextValues.Padding.Left);
        seTextPaddingRight->setValue(FTextValues.Padding.Right);
        seTextPaddingTop->setValue(FTextValues.Padding.Top);
        seTextPaddingBottom->setValue(FTextValues.Padding.Bottom);
        cbTextBoxAutoSize->setChecked(FTextValues.AutoSize);
        FWordWrapItem->setVisible(ContainerAsTextBox() != nullptr);
        cbTextBoxWordWrap->setChecked(FTextValues.WordWrap);
    }

    if (ContainerAsPicture()) {
        const QSize image = FSize.ImageSize();
        lclOriginalSize->setText(uiFormat(sgmContainerCustomizationDialogOriginalSizeFormatString,
                                          {QString::number(image.height()), QString::number(image.width())}));
    }
}

TgmSpreadSheetContainerCustomization TgmSpreadSheetContainerCustomizationDialogForm::Values() const
{
    TgmSpreadSheetContainerCustomization values;
    values.Positioning = rbTwoCells->isChecked() ? cpTwoCells : rbOneCell->isChecked() ? cpOneCell : cpAbsolute;
    values.LockAspectRatio = cbLockAspectRatio->isChecked();

    values.FillKind = rbSolidFill->isChecked()      ? cfkSolid
                      : rbGradientFill->isChecked() ? cfkGradient
                      : rbTextureFill->isChecked()  ? cfkTexture
                                                    : cfkNone;
    values.FillColor = btnSolidFillColor->Color();
    values.FillStops = FGradientFillStops->GradientPoints();
    values.FillMode = TgmGPBrushGradientMode(ccbGradientFillDirection->currentData().toInt());
    values.FillTexture = FTexture;

    values.LineKind = rbSolidLine->isChecked() ? clkSolid : rbGradientLine->isChecked() ? clkGradient : clkNone;
    values.LineWidth = float(ceLineWidth->value());
    values.LineStyle = TgmGPPenStyle(ccbLineStyle->currentData().toInt());
    values.LineColor = btnSolidLineColor->Color();
    values.LineStops = FGradientLineStops->GradientPoints();
    values.LineMode = TgmGPBrushGradientMode(ccbGradientLineDirection->currentData().toInt());

    values.TextBox = FTextValues;
    values.TextBox.Text = gmSpreadSheetEditedTextBoxText(meText->toPlainText(), FTextValues.Text);
    values.TextBox.AlignHorz = TgmSpreadSheetTextAlignHorz(cbTextBoxHorzAlign->currentData().toInt());
    values.TextBox.AlignVert = TgmSpreadSheetTextAlignVert(cbTextBoxVertAlign->currentData().toInt());
    values.TextBox.Padding = TRect(seTextPaddingLeft->value(), seTextPaddingTop->value(), seTextPaddingRight->value(),
                                   seTextPaddingBottom->value());
    values.TextBox.AutoSize = cbTextBoxAutoSize->isChecked();
    values.TextBox.WordWrap = cbTextBoxWordWrap->isChecked();
    return values;
}

void TgmSpreadSheetContainerCustomizationDialogForm::Save()
{
    if (FContainer)
        gmSpreadSheetApplyContainerCustomization(*FContainer, Values(), FSize);
}

void TgmSpreadSheetContainerCustomizationDialogForm::UpdateFillGroups()
{
    FSolidFillGroup->setVisible(rbSolidFill->isChecked());
    FGradientFillGroup->setVisible(rbGradientFill->isChecked());
    FTextureFillGroup->setVisible(rbTextureFill->isChecked());
    UpdateTextureActions();
}

void TgmSpreadSheetContainerCustomizationDialogForm::UpdateLineGroups()
{
    FLineStyleItems->setVisible(!rbNoLine->isChecked());
    FSolidLineGroup->setVisible(rbSolidLine->isChecked());
    FGradientLineGroup->setVisible(rbGradientLine->isChecked());
}

void TgmSpreadSheetContainerCustomizationDialogForm::UpdateTextureActions()
{
    acTextureFillSave->setEnabled(rbTextureFill->isChecked() && !FTexture.Empty());
}

void TgmSpreadSheetContainerCustomizationDialogForm::ShowTexturePreview()
{
    // A preview of the preview's size: a large texture is neither copied
    // nor decoded whole where the codec can scale while decoding.
    const qreal scale = devicePixelRatioF();
    const QImage preview = FTexture.Preview(QSize(TexturePreviewSize, TexturePreviewSize) * scale);
    QPixmap pixmap = QPixmap::fromImage(preview);
    pixmap.setDevicePixelRatio(scale);
    imTextureFill->setPixmap(pixmap);
    UpdateTextureActions();
}

void TgmSpreadSheetContainerCustomizationDialogForm::StopsSelectionChanged(TgmSpreadSheetGradientStopsEdit* AStops,
                                                                         TgmSpreadSheetAlphaColorButton* AColor,
                                                                         QPushButton* ARemove)
{
    AColor->SetColor(AStops->SelectedStopColor());
    const bool selected = AStops->SelectedStopIndex() >= 0;
    AColor->setEnabled(selected);
    ARemove->setEnabled(selected);
}

void TgmSpreadSheetContainerCustomizationDialogForm::ChooseStopColor(TgmSpreadSheetGradientStopsEdit* AStops,
                                                                   TgmSpreadSheetAlphaColorButton* AColor)
{
    TgmAlphaColor color = AColor->Color();
    if (!ChooseColor(color))
        return;
    AStops->SetSelectedStopColor(color);
    AColor->SetColor(color);
}

void TgmSpreadSheetContainerCustomizationDialogForm::ChooseButtonColor(TgmSpreadSheetAlphaColorButton* AButton)
{
    TgmAlphaColor color = AButton->Color();
    if (ChooseColor(color))
        AButton->SetColor(color);
}

bool TgmSpreadSheetContainerCustomizationDialogForm::ChooseColor(TgmAlphaColor& AColor)
{
    const QColor color = QColorDialog::getColor(gmAlphaColorToQColor(AColor), this, QString(),
                                                QColorDialog::ShowAlphaChannel);
    if (!color.isValid())
        return false;
    AColor = color.rgba();
    return true;
}

void TgmSpreadSheetContainerCustomizationDialogForm::SetTextFont(const QFont& AFont)
{
    FTextValues.FontName = AFont.family();
    if (AFont.pointSize() > 0)
        FTextValues.FontSize = AFont.pointSize();
    FTextValues.FontStyle = {};
    if (AFont.bold())
        FTextValues.FontStyle.Include(fsBold);
    if (AFont.italic())
        FTextValues.FontStyle.Include(fsItalic);
    if (AFont.underline())
        FTextValues.FontStyle.Include(fsUnderline);
    if (AFont.strikeOut())
        FTextValues.FontStyle.Include(fsStrikeOut);
}

void TgmSpreadSheetContainerCustomizationDialogForm::ChooseTextFont()
{
    QFont font(FTextValues.FontName);
    font.setPointSize(std::max(1, FTextValues.FontSize));
    font.setBold(FTextValues.FontStyle.Contains(fsBold));
    font.setItalic(FTextValues.FontStyle.Contains(fsItalic));
    font.setUnderline(FTextValues.FontStyle.Contains(fsUnderline));
    font.setStrikeOut(FTextValues.FontStyle.Contains(fsStrikeOut));
    if (ChooseFont(font))
        SetTextFont(font);
}

bool TgmSpreadSheetContainerCustomizationDialogForm::ChooseFont(QFont& AFont)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, AFont, this);
    if (ok)
        AFont = font;
    return ok;
}

IgmSpreadSheetDialogs* TgmSpreadSheetContainerCustomizationDialogForm::Dialogs() const
{
    return FContainer ? FContainer->SpreadSheet()->Dialogs() : nullptr;
}

void TgmSpreadSheetContainerCustomizationDialogForm::ShowError(const QString& AText)
{
    if (IgmSpreadSheetDialogs* dialogs = Dialogs())
        dialogs->ShowMessage(this, AText, windowTitle(), mdkError, mdbOk);
}

bool TgmSpreadSheetContainerCustomizationDialogForm::LoadTexture(const QString& AFileName)
{
    QFile file(AFileName);
    TgmSmartImage image;
    if (!file.open(QIODevice::ReadOnly) || !image.LoadFromStream(file)) {
        ShowError(uiFormat(sgmContainerCustomizationDialogCannotReadPicture, {AFileName}));
        return false;
    }
    FTexture = image;
    ShowTexturePreview();
    return true;
}

void TgmSpreadSheetContainerCustomizationDialogForm::LoadTextureFromFile()
{
    IgmSpreadSheetDialogs* dialogs = Dialogs();
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns += QStringLiteral("*.") + QString::fromLatin1(suffix);
    const QString filter = sgmContainerCustomizationDialogAllPictures.Text() + u'|' + patterns.join(u';');
    QString name;
    if (dialogs && dialogs->ShowOpenFileDialog(this, filter, QString(), name))
        LoadTexture(name);
}

bool TgmSpreadSheetContainerCustomizationDialogForm::SaveTexture(const QString& AFileName)
{
    // Written whole or not at all: a failed save leaves the old file.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(FTexture.Data()) != FTexture.Data().size() || !file.commit()) {
        ShowError(uiFormat(sgmContainerCustomizationDialogCannotSavePicture, {AFileName, file.errorString()}));
        return false;
    }
    return true;
}

void TgmSpreadSheetContainerCustomizationDialogForm::SaveTextureToFile()
{
    IgmSpreadSheetDialogs* dialogs = Dialogs();
    if (!acTextureFillSave->isEnabled() || !dialogs)
        return;
    const QString extension = gmSpreadSheetImageFileExtension(FTexture);
    const QString filter = uiFormat(sgmContainerCustomizationDialogImageFilter, {extension.toUpper()}) +
                           QStringLiteral("|*.") + extension + u';';
    QString chosen;
    int filterIndex = 0;
    if (!dialogs->ShowSaveFileDialog(this, filter, QString(), chosen, filterIndex))
        return;
    // The name asked about is the name written, extension and all.
    const QString name = gmSpreadSheetTextureSaveFileName(chosen, extension);
    if (QFileInfo::exists(name) &&
        dialogs->ShowMessage(this, uiFormat(sgmContainerCustomizationDialogReplaceFile, {name}), windowTitle(),
                             mdkWarning, mdbYesNo) != mdrYes)
        return;
    SaveTexture(name);
}

void TgmSpreadSheetContainerCustomizationDialogForm::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // The glyphs follow the scale of the screen the form is on.
    UpdateGlyphs();
    if (QWindow* window = windowHandle(); window && !FScreenWatched) {
        FScreenWatched = true;
        connect(window, &QWindow::screenChanged, this, [this] { UpdateGlyphs(); });
    }
    if (lcgTabs->currentWidget() == lcgText && meText->isEnabled()) {
        meText->setFocus();
        meText->moveCursor(QTextCursor::End);
    }
}

void TgmSpreadSheetContainerCustomizationDialogForm::UpdateGlyphs()
{
    for (TgmSpreadSheetAlphaColorButton* button :
         {btnSolidFillColor, btnGradientFillColor, btnSolidLineColor, btnGradientLineColor})
        button->UpdateGlyph();
}

bool ShowContainerCustomizationDialog(TgmSpreadSheetContainer* AContainer, int AActivePage)
{
    if (!AContainer)
        return false;
    TgmSpreadSheetContainerCustomizationDialogForm form(gmSpreadSheetDialogOwner(AContainer->SpreadSheet()));
    form.Initialize(AContainer);
    form.SetActivePage(AActivePage);
    form.Load();
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Save();
    return true;
}
