#pragma once
// The Conditional Formatting Rule editor: the rule type chosen from a list
// sorted by name, the conditions of the style-based types, and a live sample
// of the chosen type's preview rule (TgmSpreadSheetConditionalFormattingRuleEditDialogHelper).
// OK validates the formulas, writes the preview into the edited rule (or a
// new one) and closes; a failed check is shown and the dialog stays open.
//
// Left out for now: the pages of the colour scales, data bars and icon sets
// (those types are saved with their defaults) and the Format... button.

#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEdit.h"

#include <QDialog>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QWidget;

class TfrmSpreadSheetConditionalFormattingRuleEditDialog : public QDialog
{
public:
    using THelper = TgmSpreadSheetConditionalFormattingRuleEditDialogHelper;
    using TRule = TgmSpreadSheetCustomConditionalFormattingRule;

    explicit TfrmSpreadSheetConditionalFormattingRuleEditDialog(QWidget* AOwner);
    ~TfrmSpreadSheetConditionalFormattingRuleEditDialog() override;

    void Initialize(TgmSpreadSheetCustomConditionalFormatting* AConditionalFormatting);
    // Opens the editor on ARule's type and settings.
    void LoadRule(const TRule& ARule);
    // Chooses the type (and its page).
    void SelectRuleType(TgmSpreadSheetConditionalFormattingRuleType AType);
    // The controls into the preview, then the preview into ARule.
    void SaveChanges(TRule*& ARule);
    // The OK button's work: false with the message when the entries fail.
    bool Validate(QString& AMessage);

    THelper* Helper() const { return FHelper.get(); }
    QListWidget* RuleTypes() const { return FRuleTypes; }
    QComboBox* Operator() const { return FOperator; }
    QLineEdit* Expression1() const { return FExpression1; }
    QLineEdit* Expression2() const { return FExpression2; }
    QComboBox* AverageOperator() const { return FAverageOperator; }
    QComboBox* TopBottomDirection() const { return FTopBottomDirection; }
    QSpinBox* Rank() const { return FRank; }
    QCheckBox* Percents() const { return FPercents; }
    QLabel* Description() const { return FDescription; }
    QWidget* PreviewBox() const { return FPreview; }

private:
    class TPreviewBox;

    void CreateControls();
    void ApplyLocalizations();
    // The list row of a type (the list is sorted by name).
    int RowOfType(TgmSpreadSheetConditionalFormattingRuleType AType) const;
    void StoreControls();
    void UpdatePage();
    void UpdateRankLimit();
    void OkClicked();

    std::unique_ptr<THelper> FHelper;
    bool FIsLoading = false;
    QListWidget* FRuleTypes;
    QLabel* FRuleTypeLabel;
    QLabel* FDescription;
    QWidget* FExpressionGroup;
    QComboBox* FOperator;
    QLineEdit* FExpression1;
    QLabel* FAndLabel;
    QLineEdit* FExpression2;
    QComboBox* FAverageOperator;
    QWidget* FTopBottomGroup;
    QComboBox* FTopBottomDirection;
    QSpinBox* FRank;
    QCheckBox* FPercents;
    QLabel* FPreviewLabel;
    QWidget* FPreview;
    QPushButton* FOk;
    QPushButton* FCancel;
};

// The editor over AFormatting, modal over AOwner; ARule nullptr for a new
// rule, which starts on AType when given. True with the saved rule in ARule
// after OK.
bool ShowConditionalFormattingRuleEditDialog(
    QWidget* AOwner, TgmSpreadSheetCustomConditionalFormatting* AFormatting,
    TgmSpreadSheetCustomConditionalFormattingRule*& ARule,
    std::optional<TgmSpreadSheetConditionalFormattingRuleType> AType = std::nullopt);
