#pragma once
// "Data Bar Rule Style Settings": the look of a data bar (fill mode, border,
// direction, the colours of positive and negative bars, the axis). Load
// shows a style, Save writes the controls back; the opener saves after OK
// only, so Cancel leaves the style as it was.

#include "spreadsheet/dialogs/DialogControls.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class TuiColorComboBox;

class TfrmSpreadSheetConditionalFormattingDataBarRuleStyleEditDialog : public TgmSpreadSheetOkCancelDialogForm
{
public:
    using TStyle = TgmSpreadSheetConditionalFormattingRuleDataBarStyle;

    explicit TfrmSpreadSheetConditionalFormattingDataBarRuleStyleEditDialog(QWidget* AOwner);

    void Load(const TStyle& AStyle);
    void Save(TStyle& AStyle) const;

    QComboBox* FillMode() const { return cbbFillMode; }
    QComboBox* BorderStyle() const { return cbbBorderStyle; }
    QComboBox* BarDirection() const { return cbbBarDirection; }
    TuiColorComboBox* PositiveBarColor() const { return ccbPositiveBarColor; }
    TuiColorComboBox* PositiveBarBorderColor() const { return ccbPositiveBarBorderColor; }
    QRadioButton* NegativeBarColorOwn() const { return rbNegativeBarColor; }
    QRadioButton* NegativeBarColorAuto() const { return rbNegativeBarColorAuto; }
    TuiColorComboBox* NegativeBarColor() const { return ccbNegativeBarColor; }
    QRadioButton* NegativeBarBorderColorOwn() const { return rbNegativeBarBorderColor; }
    QRadioButton* NegativeBarBorderColorAuto() const { return rbNegativeBarBorderColorAuto; }
    TuiColorComboBox* NegativeBarBorderColor() const { return ccbNegativeBarBorderColor; }
    QRadioButton* AxisAuto() const { return rbAxisAuto; }
    QRadioButton* AxisMidpoint() const { return rbAxisMidpoint; }
    QRadioButton* AxisNone() const { return rbAxisNone; }
    TuiColorComboBox* AxisColor() const { return ccbAxisColor; }

private:
    void CreateControls();
    void ApplyLocalizations();
    // Keeps the colour boxes enabled exactly where their choice applies.
    void UpdateEnabledStates();

    QComboBox* cbbFillMode;
    QComboBox* cbbBorderStyle;
    QComboBox* cbbBarDirection;
    TuiColorComboBox* ccbPositiveBarColor;
    TuiColorComboBox* ccbPositiveBarBorderColor;
    QRadioButton* rbNegativeBarColor;
    QRadioButton* rbNegativeBarColorAuto;
    TuiColorComboBox* ccbNegativeBarColor;
    QRadioButton* rbNegativeBarBorderColor;
    QRadioButton* rbNegativeBarBorderColorAuto;
    TuiColorComboBox* ccbNegativeBarBorderColor;
    QRadioButton* rbAxisAuto;
    QRadioButton* rbAxisMidpoint;
    QRadioButton* rbAxisNone;
    TuiColorComboBox* ccbAxisColor;
    QGroupBox* lcgCommon;
    QGroupBox* lcgPositiveBar;
    QGroupBox* lcgNegativeBar;
    QGroupBox* lcgAxis;
    QFormLayout* FCommonLayout;
    QFormLayout* FPositiveLayout;
    QLabel* FAxisColorLabel;
};

// Edits AStyle modally over AOwner; true, with AStyle changed, after OK.
bool ShowDataBarRuleStyleEditDialog(QWidget* AOwner, TgmSpreadSheetConditionalFormattingRuleDataBarStyle& AStyle);
