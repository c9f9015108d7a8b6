/*
 * Edits a data bar style through a form that holds no copy of it: the controls are the whole state
 * between loading and saving. Two colour values carry a meaning of their own in the style: clNone
 * as the positive border colour stands for no border, and clDefault as a negative colour stands
 * for the automatic choice. Loading splits them into a list index or radio button plus a usable
 * colour, and saving joins the two again. Changes of the border list and the radio buttons run
 * through one method that works out afresh which controls are enabled.
 */
#include "spreadsheet/dialogs/ConditionalFormattingDataBarRuleStyleEditDialog.h"

#include "platform/Localizer.h"
#include "platform/widgets/ColorComboBox.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using TStyle = TgmSpreadSheetConditionalFormattingRuleDataBarStyle;

// The item that carries AValue, the first one when none does.
void ChooseByData(QComboBox* ABox, int AValue)
{
    // findData gives -1 for a value that no item carries, and max turns it into row 0, so the list
    // does not end up without a current item.
    ABox->setCurrentIndex(std::max(0, ABox->findData(AValue)));
}

// Hands the control back in its own type, so that creating, naming and assigning it fit in one
// expression. The object name makes it reachable through findChild.
template <typename TControl>
TControl* Named(TControl* AControl, const char* AName)
{
    AControl->setObjectName(QLatin1String(AName));
    return AControl;
}

} // namespace

// The controls must exist before the texts are applied. Filling the border list there already
// fires its change signal, and the handler touches controls from three of the groups.
TfrmSpreadSheetConditionalFormattingDataBarRuleStyleEditDialog::TfrmSpreadSheetConditionalFormattingDataBarRuleStyleEditDialog(
    QWidget* AOwner)
    : TgmSpreadSheetOkCancelDialogForm(AOwner)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    CreateControls();
    ApplyLocalizations();
    // The layout now holds the dialog at its size hint: the user cannot resize it, and it follows
    // longer or shorter texts by itself.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmSpreadSheetConditionalFormattingDataBarRuleStyleEditDialog::CreateControls()
{
    lcgCommon = new QGroupBox(this);
    FCommonLayout = new QFormLayout(lcgCommon);
    cbbFillMode = Named(new QComboBox(lcgCommon), "cbbFillMode");
    cbbBorderStyle = Named(new QComboBox(lcgCommon), "cbbBorderStyle");
    cbbBarDirection = Named(new QComboBox(lcgCommon), "cbbBarDirection");
    // The empty labels are placeholders. ApplyLocalizations finds them again through
    // labelForField, so a row added without one would give it no label to write to.
    FCommonLayout->addRow(new QLabel, cbbFillMode);
    FCommonLayout->addRow(new QLabel, cbbBorderStyle);
    FCommonLayout->addRow(new QLabel, cbbBarDirection);

    lcgPositiveBar = new QGroupBox(this);
    FPositiveLayout = new QFormLayout(lcgPositiveBar);
    ccbPositiveBarColor = Named(new TuiColorComboBox(lcgPositiveBar), "ccbPositiveBarColor");
    ccbPositiveBarBorderColor = Named(new TuiColorComboBox(lcgPositiveBar), "ccbPositiveBarBorderColor");
    FPositiveLayout->addRow(new QLabel, ccbPositiveBarColor);
    FPositiveLayout->addRow(new QLabel, ccbPositiveBarBorderColor);

    lcgNegativeBar = new QGroupBox(this);
    auto* negative = new QGridLayout(lcgNegativeBar);
    rbNegativeBarColor = Named(new QRadioButton(lcgNegativeBar), "rbNegativeBarColor");
    ccbNegativeBarColor = Named(new TuiColorComboBox(lcgNegativeBar), "ccbNegativeBarColor");
    rbNegativeBarColorAuto = Named(new QRadioButton(lcgNegativeBar), "rbNegativeBarColorAuto");
    rbNegativeBarBorderColor = Named(new QRadioButton(lcgNegativeBar), "rbNegativeBarBorderColor");
    ccbNegativeBarBorderColor = Named(new TuiColorComboBox(lcgNegativeBar), "ccbNegativeBarBorderColor");
    rbNegativeBarBorderColorAuto = Named(new QRadioButton(lcgNegativeBar), "rbNegativeBarBorderColorAuto");
    auto* separator = new QFrame(lcgNegativeBar);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    negative->addWidget(rbNegativeBarColor, 0, 0);
    negative->addWidget(ccbNegativeBarColor, 0, 1);
    negative->addWidget(rbNegativeBarColorAuto, 1, 0, 1, 2);
    negative->addWidget(separator, 2, 0, 1, 2);
    negative->addWidget(rbNegativeBarBorderColor, 3, 0);
    negative->addWidget(ccbNegativeBarBorderColor, 3, 1);
    negative->addWidget(rbNegativeBarBorderColorAuto, 4, 0, 1, 2);
    // The two pairs are radio groups of their own.
    auto* colorGroup = new QButtonGroup(this);
    // Radio buttons with the same parent exclude each other by default. Without the groups the
    // four would form one set, and choosing a border option would uncheck the bar colour option.
    colorGroup->addButton(rbNegativeBarColor);
    colorGroup->addButton(rbNegativeBarColorAuto);
    auto* borderGroup = new QButtonGroup(this);
    borderGroup->addButton(rbNegativeBarBorderColor);
    borderGroup->addButton(rbNegativeBarBorderColorAuto);

    lcgAxis = new QGroupBox(this);
    auto* axis = new QVBoxLayout(lcgAxis);
    // These three need no button group, being the only radio buttons in their box.
    rbAxisAuto = Named(new QRadioButton(lcgAxis), "rbAxisAuto");
    rbAxisMidpoint = Named(new QRadioButton(lcgAxis), "rbAxisMidpoint");
    rbAxisNone = Named(new QRadioButton(lcgAxis), "rbAxisNone");
    ccbAxisColor = Named(new TuiColorComboBox(lcgAxis), "ccbAxisColor");
    FAxisColorLabel = new QLabel(lcgAxis);
    FAxisColorLabel->setBuddy(ccbAxisColor);
    auto* axisColorRow = new QHBoxLayout;
    axisColorRow->addWidget(FAxisColorLabel);
    axisColorRow->addWidget(ccbAxisColor, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{rbAxisAuto, rbAxisMidpoint, rbAxisNone})
        axis->addWidget(w);
    axis->addLayout(axisColorRow);

    for (QGroupBox* group : {lcgCommon, lcgPositiveBar, lcgNegativeBar, lcgAxis})
        Content()->addWidget(group);
    Buttons()->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    Buttons()->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));

    // Connected once the controls exist. A change within a radio pair fires toggled twice, for the
    // button switched off and the one switched on; the second run corrects whatever the first saw
    // halfway, as the states are recomputed from scratch.
    connect(cbbBorderStyle, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabledStates(); });
    for (QRadioButton* radio : {rbNegativeBarColor, rbNegativeBarColorAuto, rbNegativeBarBorderColor,
                                rbNegativeBarBorderColorAuto, rbAxisAuto, rbAxisMidpoint, rbAxisNone})
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateEnabledStates(); });
}

void TfrmSpreadSheetConditionalFormattingDataBarRuleStyleEditDialog::ApplyLocalizations()
{
    setWindowTitle(sgmConditionalFormattingDataBarRuleStyleEditDialogCaption.Text());
    lcgCommon->setTitle(sgmConditionalFormattingDataBarRuleStyleEditDialogCommon.Text());
    lcgPositiveBar->setTitle(sgmConditionalFormattingDataBarRuleStyleEditDialogPositiveBar.Text());
    lcgNegativeBar->setTitle(sgmConditionalFormattingDataBarRuleStyleEditDialogNegativeBar.Text());
    lcgAxis->setTitle(sgmConditionalFormattingDataBarRuleStyleEditDialogAxis.Text());
    // The cast relies on CreateControls having put a QLabel in front of the field. The buddy lets
    // a mnemonic in the label's text move the focus to the field.
    const auto caption = [](QFormLayout* ALayout, QWidget* AField, const TuiResourceString& AText) {
        auto* label = static_cast<QLabel*>(ALayout->labelForField(AField));
        label->setText(AText.Text());
        label->setBuddy(AField);
    };
    caption(FCommonLayout, cbbFillMode, sgmConditionalFormattingDataBarRuleStyleEditDialogFillMode);
    caption(FCommonLayout, cbbBorderStyle, sgmConditionalFormattingDataBarRuleStyleEditDialogPositiveBarBorderStyle);
    caption(FCommonLayout, cbbBarDirection, sgmConditionalFormattingDataBarRuleStyleEditDialogBarDirection);
    caption(FPositiveLayout, ccbPositiveBarColor, sgmConditionalFormattingDataBarRuleStyleEditDialogPositiveBarColor);
    caption(FPositiveLayout, ccbPositiveBarBorderColor,
            sgmConditionalFormattingDataBarRuleStyleEditDialogPositiveBarBorderColor);
    rbNegativeBarColor->setText(sgmConditionalFormattingDataBarRuleStyleEditDialogNegativeBarColor.Text());
    rbNegativeBarColorAuto->setText(sgmConditionalFormattingDataBarRuleStyleEditDialogNegativeBarColorAuto.Text());
    rbNegativeBarBorderColor->setText(sgmConditionalFormattingDataBarRuleStyleEditDialogNegativeBarBorderColor.Text());
    rbNegativeBarBorderColorAuto->setText(
        sgmConditionalFormattingDataBarRuleStyleEditDialogNegativeBarBorderColorAuto.Text());
    rbAxisAuto->setText(sgmConditionalFormattingDataBarRuleStyleEditDialogAxisAuto.Text());
    rbAxisMidpoint->setText(sgmConditionalFormattingDataBarRuleStyleEditDialogAxisMidpoint.Text());
    rbAxisNone->setText(sgmConditionalFormattingDataBarRuleStyleEditDialogAxisNone.Text());
    FAxisColorLabel->setText(sgmConditionalFormattingDataBarRuleStyleEditDialogAxisColor.Text());
    SetButtonTexts(sgmConditionalFormattingDataBarRuleStyleEditDialogButtonOk,
                   sgmConditionalFormattingDataBarRuleStyleEditDialogButtonCancel);

    // Emptied first, so that applying the texts again would not double the items. Load and Save go
    // by the item data here, which leaves the order of the items free.
    cbbFillMode->clear();
    cbbFillMode->addItem(sgmConditionalFormattingDataBarRuleStyleEditDialogFillModeSolid.Text(), int(dbfmSolid));
    cbbFillMode->addItem(sgmConditionalFormattingDataBarRuleStyleEditDialogFillModeGradient.Text(), int(dbfmGradient));
    // The border list's index decides: 0 none, 1 solid.
    cbbBorderStyle->clear();
    // The order of these two is fixed: Load selects row 0 or 1, while Save and UpdateEnabledStates
    // test for row 1.
    cbbBorderStyle->addItem(sgmConditionalFormattingDataBarRuleStyleEditDialogBordersNone.Text());
    cbbBorderStyle->addItem(sgmConditionalFormattingDataBarRuleStyleEditDialogBordersSolid.Text());
    cbbBarDirection->clear();
    cbbBarDirection->addItem(sgmConditionalFormattingDataBarRuleStyleEditDialogBarDirectionAuto.Text(), int(dbdAuto));
    cbbBarDirection->addItem(sgmConditionalFormattingDataBarRuleStyleEditDialogBarDirectionLeftToRight.Text(),
                             int(dbdLeftToRight));
    cbbBarDirection->addItem(sgmConditionalFormattingDataBarRuleStyleEditDialogBarDirectionRightToLeft.Text(),
                             int(dbdRightToLeft));
}

// Fills the controls from the style without changing it. The order matters in one place: the
// negative border colour may be taken from the positive border box, which must be set by then. A
// blue bar with clNone as its border gets list row 0 and a blue border box; saved untouched, it
// gets clNone back.
void TfrmSpreadSheetConditionalFormattingDataBarRuleStyleEditDialog::Load(const TStyle& AStyle)
{
    ChooseByData(cbbFillMode, AStyle.FillMode());
    ChooseByData(cbbBarDirection, AStyle.Direction());
    const bool hasBorder = AStyle.PositiveBarBorderColor() != clNone;
    cbbBorderStyle->setCurrentIndex(hasBorder ? 1 : 0);
    ccbPositiveBarColor->SetColor(AStyle.PositiveBarColor());
    // A bar without a border offers its own colour for one: choosing
    // "Solid" then draws a visible border rather than none.
    ccbPositiveBarBorderColor->SetColor(hasBorder ? AStyle.PositiveBarBorderColor() : AStyle.PositiveBarColor());
    (AStyle.NegativeBarColor() != clDefault ? rbNegativeBarColor : rbNegativeBarColorAuto)->setChecked(true);
    (AStyle.NegativeBarBorderColor() != clDefault ? rbNegativeBarBorderColor : rbNegativeBarBorderColorAuto)
        ->setChecked(true);
    // The plain negative colours may be clDefault, which the radio buttons above already express.
    // The boxes take the actual ones, so that they have a colour to offer when the user switches
    // away from automatic.
    ccbNegativeBarColor->SetColor(AStyle.ActualNegativeBarColor());
    // With no actual border colour, the box repeats what the positive border box now shows, be it
    // the border's colour or the bar's own.
    ccbNegativeBarBorderColor->SetColor(AStyle.ActualNegativeBarBorderColor() != clNone
                                            ? AStyle.ActualNegativeBarBorderColor()
                                            : ccbPositiveBarBorderColor->Color());
    switch (AStyle.AxisPosition()) {
    case dbapAuto:
        rbAxisAuto->setChecked(true);
        break;
    case dbapMidpoint:
        rbAxisMidpoint->setChecked(true);
        break;
    case dbapNone:
        rbAxisNone->setChecked(true);
        break;
    }
    ccbAxisColor->SetColor(AStyle.AxisColor());
    // Needed in spite of the connections: a list or button that already had the loaded state sends
    // no signal.
    UpdateEnabledStates();
}

// Reads the controls whether they are enabled or not, and turns the list row and the radio buttons
// back into clNone and clDefault.
void TfrmSpreadSheetConditionalFormattingDataBarRuleStyleEditDialog::Save(TStyle& AStyle) const
{
    AStyle.SetFillMode(TStyle::TFillMode(cbbFillMode->currentData().toInt()));
    AStyle.SetDirection(TStyle::TDirection(cbbBarDirection->currentData().toInt()));
    AStyle.SetPositiveBarColor(ccbPositiveBarColor->Color());
    // With row 0 the colour in the box is dropped. A red border switched to none is stored as
    // clNone, and the next Load offers the bar's colour instead of red.
    AStyle.SetPositiveBarBorderColor(cbbBorderStyle->currentIndex() == 1 ? ccbPositiveBarBorderColor->Color() : clNone);
    AStyle.SetNegativeBarColor(rbNegativeBarColor->isChecked() ? ccbNegativeBarColor->Color() : clDefault);
    // Goes by the radio button alone, so a negative border colour of its own is kept even while
    // the bar has no border.
    AStyle.SetNegativeBarBorderColor(rbNegativeBarBorderColor->isChecked() ? ccbNegativeBarBorderColor->Color()
                                                                          : clDefault);
    // Stored also when the axis is switched off, so the colour is still there when the axis is
    // turned on again.
    AStyle.SetAxisColor(ccbAxisColor->Color());
    // No axis is the remainder when neither of the other two buttons is checked.
    AStyle.SetAxisPosition(rbAxisAuto->isChecked()       ? dbapAuto
                           : rbAxisMidpoint->isChecked() ? dbapMidpoint
                                                         : dbapNone);
}

// Derives the states from the controls alone, so it may run at any time and as often as needed. It
// changes no value: a disabled box keeps its colour and shows it again once enabled.
void TfrmSpreadSheetConditionalFormattingDataBarRuleStyleEditDialog::UpdateEnabledStates()
{
    const bool hasBorder = cbbBorderStyle->currentIndex() == 1;
    ccbPositiveBarBorderColor->setEnabled(hasBorder);
    rbNegativeBarBorderColor->setEnabled(hasBorder);
    rbNegativeBarBorderColorAuto->setEnabled(hasBorder);
    // Two conditions apply here: there must be a border, and the negative bars must have their own
    // colour for it. With the border list on none, the box stays disabled even if its radio button
    // is checked.
    ccbNegativeBarBorderColor->setEnabled(hasBorder && rbNegativeBarBorderColor->isChecked());
    ccbNegativeBarColor->setEnabled(rbNegativeBarColor->isChecked());
    ccbAxisColor->setEnabled(!rbAxisNone->isChecked());
}

bool ShowDataBarRuleStyleEditDialog(QWidget* AOwner, TgmSpreadSheetConditionalFormattingRuleDataBarStyle& AStyle)
{
    // The form works on its own controls, so AStyle is not written to before the Save after OK.
    TfrmSpreadSheetConditionalFormattingDataBarRuleStyleEditDialog form(AOwner);
    form.Load(AStyle);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Save(AStyle);
    return true;
}
