#pragma once
// The Conditional Formatting Rule editor: the rule type chosen from a list
// sorted by name, the conditions of the style-based types, and a live sample
// of the chosen type's preview rule (TgmSpreadSheetConditionalFormattingRuleEditDialogHelper).
// The colour scales, the data bar and the icon set have pages of their own
// (ConditionalFormattingRuleEditDialogPages.cpp) that write every change
// into the preview at once. Format... edits the style of a style-based rule
// in Format Cells, or the look of a data bar in its own dialog.
// OK validates the formulas or the order of the stops, writes the preview
// into the edited rule (or a new one) and closes; a failed check is shown
// and the dialog stays open.

#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEdit.h"
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEditPages.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QBoxLayout;
class QSpinBox;
class QTableWidget;
class QWidget;
class TuiColorComboBox;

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
    // Chooses the type (and its page) at once; a row the user focuses in
    // the type list is chosen the same way on the next turn of the event
    // loop, once the list has finished moving its focus.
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
    QPushButton* FormatButton() const { return FFormat; }

    // The scale and data-bar page, by stop position (0 minimum, 1 midpoint,
    // 2 maximum).
    static constexpr int StopPositionCount = TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper::StopPositionCount;
    QWidget* ScaleStopGroup(int APosition) const { return FScaleStopGroups[size_t(APosition)]; }
    QComboBox* ScaleStopType(int APosition) const { return FScaleStopTypes[size_t(APosition)]; }
    QLineEdit* ScaleStopValue(int APosition) const { return FScaleStopValues[size_t(APosition)]; }
    TuiColorComboBox* ScaleStopColor(int APosition) const { return FScaleStopColors[size_t(APosition)]; }
    QCheckBox* ShowBarOnly() const { return FShowBarOnly; }
    // The icon-set page: the rows (icon, condition, operator, value, type)
    // and the choices of the whole set.
    enum TIconSetColumn { iscIcon, iscInfo, iscOperator, iscValue, iscValueType, iscCount };
    QTableWidget* IconSetRows() const { return FIconSetRows; }
    QComboBox* IconStyle() const { return FIconStyle; }
    QCheckBox* ReverseIconOrder() const { return FReverseIconOrder; }
    QCheckBox* ShowIconOnly() const { return FShowIconOnly; }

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
    void FormatClicked();
    // Shows a model error met while storing an entry.
    void ShowError(const QString& AMessage);

    // The scale and data-bar page.
    void CreateScalePage(QBoxLayout* ALayout);
    void LoadScalePage(TRule* APreview);
    // The stop's value in its edit, with the entry rule of its type.
    void ShowScaleStopValue(int APosition);
    void ScaleStopTypeChanged(int APosition);
    // The typed value into the stop, when it differs from the stop's.
    void CommitScaleStopValue(int APosition);
    // The icon-set page.
    void CreateIconSetPage(QBoxLayout* ALayout);
    void LoadIconSetPage(TRule* APreview);
    void LoadIconSetRows();
    void FillIconSetRow(int ARow);
    void UpdateIconSetRowInfo();
    void CommitIconSetRowValue(int ARow);
    void IconSetRowChanged(int ARow, TIconSetColumn AColumn);
    QWidget* IconSetCell(int ARow, TIconSetColumn AColumn) const;

    std::unique_ptr<THelper> FHelper;
    TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper FHelperScale;
    TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper FHelperIconSet;
    bool FIsLoading = false;
    // While the form itself moves the focus in the type list.
    bool FIsSelecting = false;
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
    QPushButton* FFormat;
    QWidget* FScaleGroup;
    std::array<QWidget*, StopPositionCount> FScaleStopGroups{};
    std::array<QLabel*, StopPositionCount> FScaleStopCaptions{};
    std::array<QComboBox*, StopPositionCount> FScaleStopTypes{};
    std::array<QLineEdit*, StopPositionCount> FScaleStopValues{};
    std::array<TuiColorComboBox*, StopPositionCount> FScaleStopColors{};
    QCheckBox* FShowBarOnly;
    QWidget* FIconSetGroup;
    QTableWidget* FIconSetRows;
    QLabel* FIconStyleLabel;
    QComboBox* FIconStyle;
    QCheckBox* FReverseIconOrder;
    QCheckBox* FShowIconOnly;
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
