// The pages of Customize Object: their controls, how the Size page's edits
// reach the size model, and every caption and fixed list from the message
// tables.
#include "platform/Localizer.h"
#include "spreadsheet/dialogs/ContainerCustomizationDialog.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/dialogs/ContainerCustomizationDialogHelpers.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>

namespace {

// Makes a label without text. ApplyLocalizations later finds it through its buddy and fills it in,
// so the buddy link is what ties a caption to its edit, besides giving the edit the caption's
// shortcut key.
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
    // With tracking on, valueChanged comes with each keystroke: typing 120 reports 1, 12 and 120,
    // so a handler must cope with half-typed numbers.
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

// Puts the widgets side by side at their natural width, with the stretch taking the rest. The
// layout makes them children of the new row widget, so hiding or disabling the row acts on them
// all.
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

// The items of a fixed list, each carrying its value; a previous selection
// is kept (at least the first item).
void FillCombo(QComboBox* ACombo, std::initializer_list<const TuiResourceString*> AItems, bool AKeepSelection)
{
    // With nothing selected currentIndex() is -1, which the max turns into the first item.
    const int previous = AKeepSelection ? std::max(ACombo->currentIndex(), 0) : 0;
    ACombo->clear();
    int value = 0;
    // The value stored with an item is its place in the list, counted from 0, so reordering AItems
    // changes what each text stands for.
    for (const TuiResourceString* item : AItems)
        ACombo->addItem(item->Text(), value++);
    // A kept index beyond the new list falls back to the last item: 4 in a list of three becomes
    // 2. An empty list gives -1, no selection.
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
    // Formats with all five decimals, then cuts the tail: 12.5 becomes "12.50000" and then "12.5";
    // 90 becomes "90.00000", then "90." and then "90". The spin box adds the suffix itself, so it
    // is not part of the text here.
    QString textFromValue(double AValue) const override
    {
        QString text = locale().toString(AValue, 'f', decimals());
        const QChar point = locale().decimalPoint().at(0);
        // Zeros are cut only behind a decimal point; without this test a text such as "360" would
        // shrink to "36".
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

// Builds the controls first and connects them last, so no handler can run while some of the edits
// are still unset. Edits flow from a control into FSize, and the model's changes come back to the
// controls through OnChanged and RefreshSize.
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

    // The controls that concern a picture share this one parent widget, so they can be shown or
    // hidden together. The relative-size box belongs here, although it is created with the scale
    // controls above.
    FPictureItems = new QWidget;
    auto* picture = new QVBoxLayout(FPictureItems);
    picture->setContentsMargins(0, 0, 0, 0);
    picture->addWidget(cbRelativeToPictureSize);
    lbCrop = Heading();
    // Crops, unlike the sizes and scales above, may be negative, so their range reaches equally
    // far on both sides of zero.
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

    // Each edit is paired with the identifier that ConnectSizeEdit uses to pick the model's
    // setter; a wrong pair would send the value to another property.
    ConnectSizeEdit(seHeight, cseHeight);
    ConnectSizeEdit(seWidth, cseWidth);
    ConnectSizeEdit(seScaleHeight, cseScaleHeight);
    ConnectSizeEdit(seScaleWidth, cseScaleWidth);
    ConnectSizeEdit(seCropLeft, cseCropLeft);
    ConnectSizeEdit(seCropTop, cseCropTop);
    ConnectSizeEdit(seCropRight, cseCropRight);
    ConnectSizeEdit(seCropBottom, cseCropBottom);
    // Rotation is connected by hand because ConnectSizeEdit takes a QSpinBox with whole numbers,
    // while this edit reports a double. The FRefreshing test keeps a value that the form itself
    // writes into the edit from going back to the model as a user's change.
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
    // Set after the edits exist, since a refresh writes to them.
    FSize.OnChanged = [this] { RefreshSize(); };
    return page;
}

// Connects one whole-number edit to its property in the size model. While the handler runs, the
// model knows which edit the value came from; afterwards the edits are refreshed, since one change
// may move others, as a locked aspect ratio does.
void TgmSpreadSheetContainerCustomizationDialogForm::ConnectSizeEdit(QSpinBox* AEdit,
                                                                     TgmSpreadSheetContainerSizeEdit AId)
{
    // A change that the model did not make is the user's, typed into the
    // edit that has the focus.
    connect(AEdit, &QSpinBox::valueChanged, this, [this, AId](int AValue) {
        // Filling the edits emits valueChanged too; without this exit a refresh would feed the
        // model its own values and start over.
        if (FRefreshing)
            return;
        FSize.SetFocusedEdit(AId);
        // Clears the mark when the handler ends, by whatever way it leaves. That is after the
        // closing RefreshSize, so the refresh still sees AId as the focused edit.
        TuiScopeExit unfocus([this] { FSize.SetFocusedEdit(cseNone); });
        switch (AId) {
        case cseHeight: FSize.SetHeight(AValue); break;
        case cseWidth: FSize.SetWidth(AValue); break;
        case cseScaleHeight: FSize.SetScaleHeight(AValue); break;
        case cseScaleWidth: FSize.SetScaleWidth(AValue); break;
        // The four crop edits come here, with AId telling SetCrop which side is meant. An
        // identifier added for something other than a crop needs a case of its own above.
        default: FSize.SetCrop(AId, AValue); break;
        }
        // A value the edit cannot keep (below its minimum) shows as kept.
        RefreshSize();
    });
}

// The three buttons exclude one another without a QButtonGroup: Qt treats radio buttons with the
// same parent as one exclusive set, and all three become children of the page. Other radio buttons
// added straight to this page would join that set.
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

// Puts the four fill kinds above one group of controls for each kind that has settings; no fill
// has none. FGradientFillStops must exist before this runs, because it is passed on by pointer and
// placed in the gradient group.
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
    // Changing the kind emits this twice, for the button that goes off and for the one that comes
    // on, so UpdateFillGroups has to bear repeated calls. No button is checked during
    // construction, so the groups created below are in place before the first call.
    connect(kinds, &QButtonGroup::buttonToggled, this, [this] { UpdateFillGroups(); });

    btnSolidFillColor = new TgmSpreadSheetAlphaColorButton;
    FSolidFillGroup = Row({btnSolidFillColor});
    connect(btnSolidFillColor, &QPushButton::clicked, this, [this] { ChooseButtonColor(btnSolidFillColor); });

    FGradientFillGroup = CreateGradientGroup(FGradientFillStops, ccbGradientFillDirection, btnGradientFillColor,
                                             btnGradientFillAddStop, btnGradientFillRemoveStop);

    imTextureFill = new QLabel;
    // The fixed size keeps the page layout still whatever the size of the picture shown in the
    // label.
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

// Builds the gradient controls for both the fill and the line page. AStops is an existing editor
// that gets placed here; the other four are references to the form's pointers, which this method
// sets, so their earlier values do not matter.
QWidget* TgmSpreadSheetContainerCustomizationDialogForm::CreateGradientGroup(TgmSpreadSheetGradientStopsEdit* AStops,
                                                                        QComboBox*& ADirection,
                                                                        TgmSpreadSheetAlphaColorButton*& AColor,
                                                                        QPushButton*& AAdd, QPushButton*& ARemove)
{
    ADirection = new QComboBox;
    // The handlers below outlive this call, so they capture plain copies of the pointers and not
    // the reference parameters.
    auto* color = AColor = new TgmSpreadSheetAlphaColorButton;
    auto* remove = ARemove = new QPushButton;
    AAdd = new QPushButton;
    auto* group = new QWidget;
    auto* gradient = new QFormLayout(group);
    gradient->setContentsMargins(0, 0, 0, 0);
    gradient->addRow(Caption(ADirection), ADirection);
    auto* stopsCaption = new QLabel;
    // This label has no buddy and so cannot be found the way the others are. It is listed with its
    // text instead, and ApplyLocalizations walks the list; the two gradient groups add one entry
    // each.
    FCaptions += {stopsCaption, &sgmContainerCustomizationDialogStops};
    gradient->addRow(stopsCaption, AStops);
    gradient->addRow(Row({color, AAdd, remove}));
    connect(AStops, &TgmSpreadSheetGradientStopsEdit::SelectionChanged, this,
            [this, AStops, color, remove] { StopsSelectionChanged(AStops, color, remove); });
    // A double-click in the stops asks for the selected stop's colour.
    connect(AStops, &TgmSpreadSheetGradientStopsEdit::DoubleClicked, this, [color] {
        // Clicking the button in code takes the same path as a user's click, ending in
        // ChooseStopColor through the connection below.
        if (color->isEnabled())
            color->click();
    });
    connect(color, &QPushButton::clicked, this, [this, AStops, color] { ChooseStopColor(AStops, color); });
    // Adding and removing need nothing from the form, so the editor itself is the context object
    // and the connection ends with it. The outcome returns through SelectionChanged when the
    // selection moves.
    connect(AAdd, &QPushButton::clicked, AStops, [AStops] { AStops->Add(); });
    connect(remove, &QPushButton::clicked, AStops, [AStops] { AStops->DeleteSelected(); });
    return group;
}

// Laid out like the fill page, with the style and width held in a group of their own because they
// do not belong to one line kind alone. FGradientLineStops must exist before this runs.
QWidget* TgmSpreadSheetContainerCustomizationDialogForm::CreateLinePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    rbNoLine = new QRadioButton;
    rbSolidLine = new QRadioButton;
    rbGradientLine = new QRadioButton;
    // The kind buttons get their own parent, so they can be hidden or disabled as a whole apart
    // from the style and colour controls.
    FLineTypeGroup = new QWidget;
    auto* types = new QVBoxLayout(FLineTypeGroup);
    types->setContentsMargins(0, 0, 0, 0);
    auto* kinds = new QButtonGroup(page);
    for (QRadioButton* button : {rbNoLine, rbSolidLine, rbGradientLine}) {
        kinds->addButton(button);
        types->addWidget(button);
    }
    // As on the fill page, one change of kind calls this twice.
    connect(kinds, &QButtonGroup::buttonToggled, this, [this] { UpdateLineGroups(); });
    layout->addWidget(FLineTypeGroup);

    ccbLineStyle = new QComboBox;
    ceLineWidth = new QDoubleSpinBox;
    // Fractions are allowed to two decimals, so 0.75 is kept while 0.756 is rounded to 0.76.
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

    FGradientLineGroup = CreateGradientGroup(FGradientLineStops, ccbGradientLineDirection, btnGradientLineColor,
                                             btnGradientLineAddStop, btnGradientLineRemoveStop);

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
    // A scroll bar that is always there keeps the width for the text constant, so lines do not
    // wrap anew when the text grows past the visible height.
    meText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnTextFont = new QPushButton;
    layout->addWidget(meText);
    layout->addWidget(Row({btnTextFont}));
    connect(btnTextFont, &QPushButton::clicked, this, [this] { ChooseTextFont(); });
    return page;
}

// Builds alignment, padding and the two check boxes without connecting a signal, so a change here
// has no effect until the controls are read. Both alignment lists stay empty until
// ApplyLocalizations fills them.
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
    // A second pointer to the same check box, not another widget; its parent alone owns it.
    FWordWrapItem = cbTextBoxWordWrap;
    layout->addWidget(cbTextBoxAutoSize);
    layout->addWidget(cbTextBoxWordWrap);
    layout->addStretch();
    return page;
}

// Sets the texts of controls that the page methods create empty, so all pages must be built first.
// It can run again after a change of language: texts are overwritten, and the lists are cleared
// and refilled so that no items pile up.
void TgmSpreadSheetContainerCustomizationDialogForm::ApplyLocalizations()
{
    // Searches everything below the edit's parent for the label whose buddy is the edit. The edit
    // must already sit in a page's layout, as the layout is what gives it and its label their
    // common parent; an edit without a Caption is left as it is.
    auto caption = [](QWidget* AEdit, const TuiResourceString& AText) {
        for (QLabel* label : AEdit->parentWidget()->findChildren<QLabel*>())
            if (label->buddy() == AEdit)
                label->setText(AText.Text());
    };
    setWindowTitle(sgmContainerCustomizationDialogCaption.Text());
    // The order must match the order of the tabs, as the loop pairs them by index and is bounded
    // by the number of tabs. A new tab needs its text here, at the same position.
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
    // Both lists store 0 for horizontal, 1 for vertical, 2 for forward and 3 for backward
    // diagonal. The selection is kept, so new texts do not change the chosen direction.
    for (QComboBox* combo : {ccbGradientFillDirection, ccbGradientLineDirection}) {
        caption(combo, sgmContainerCustomizationDialogDirection);
        FillCombo(combo,
                  {&sgmGradientModeHorizontal, &sgmGradientModeVertical, &sgmGradientModeForwardDiagonal,
                   &sgmGradientModeBackwardDiagonal},
                  true);
    }
    // Covers the labels without a buddy, here the captions of the stops editors.
    for (const auto& [label, text] : FCaptions)
        label->setText(text->Text());
    acTextureFillLoad->setText(sgmContainerCustomizationDialogButtonLoad.Text());
    acTextureFillSave->setText(sgmContainerCustomizationDialogButtonSave.Text());
    caption(ccbLineStyle, sgmContainerCustomizationDialogLineStyle);
    // The values run from 0 for solid to 4 for dash-dot-dot, and the chosen style survives the
    // refill.
    FillCombo(ccbLineStyle,
              {&sgmPenStyleSolid, &sgmPenStyleDash, &sgmPenStyleDot, &sgmPenStyleDashDot, &sgmPenStyleDashDotDot},
              true);
    caption(ceLineWidth, sgmContainerCustomizationDialogLineWidth);

    btnTextFont->setText(sgmContainerCustomizationDialogTextButtonFont.Text());
    lbTextAlignment->setText(sgmContainerCustomizationDialogTextBoxAlignment.Text());
    caption(cbTextBoxHorzAlign, sgmContainerCustomizationDialogTextBoxHorizontal);
    caption(cbTextBoxVertAlign, sgmContainerCustomizationDialogTextBoxVertical);
    // Centre comes last, not between its neighbours: left is 0, right 1 and centre 2. The
    // selection is not kept, so each run goes back to left, and an alignment to be shown has to be
    // set after this.
    FillCombo(cbTextBoxHorzAlign,
              {&sgmContainerCustomizationDialogTextBoxAlignmentLeft, &sgmContainerCustomizationDialogTextBoxAlignmentRight,
               &sgmContainerCustomizationDialogTextBoxAlignmentCenter},
              false);
    // The same scheme: top is 0, bottom 1 and centre 2, starting at top again after each run. The
    // centre text is shared with the horizontal list.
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
