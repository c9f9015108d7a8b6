/*
 * Edits a conditional formatting rule by way of preview rules that a helper keeps, one of which
 * belongs to the selected type. Choosing a type stores the controls into the old preview, switches
 * the helper to the new one and rebuilds the page from it, in that order. OK stores the controls
 * once more and validates the preview; the opener then has the helper write it to the real rule.
 * Two flags tell the program's own changes from the user's: FIsLoading while controls are being
 * filled, FIsSelecting while the current row is set. The helper is created by Initialize, which
 * must precede loading or selecting.
 */
#include "spreadsheet/dialogs/ConditionalFormattingRuleEditDialog.h"

#include "platform/Canvas.h"
#include "spreadsheet/dialogs/CellStyleEditDialog.h"
#include "spreadsheet/dialogs/ConditionalFormattingDataBarRuleStyleEditDialog.h"
#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using TCellIs = TgmSpreadSheetConditionalFormattingRuleCellIs;
using TExpression = TgmSpreadSheetConditionalFormattingRuleExpression;
using TAverage = TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage;
using TTopBottom = TgmSpreadSheetConditionalFormattingRuleTopBottomValues;

// The rows of the operator list in their order. The operator travels as item data, so the order
// here does not have to match the enumeration.
const std::pair<const TuiResourceString*, TgmSpreadSheetConditionalFormattingRuleCellIsComparisonOperator> Operators[] = {
    {&sgmConditionalFormattingCellIsRuleComparisonOperatorBetween, cicoBetween},
    {&sgmConditionalFormattingCellIsRuleComparisonOperatorEqual, cicoEqual},
    {&sgmConditionalFormattingCellIsRuleComparisonOperatorGreaterThan, cicoGreaterThan},
    {&sgmConditionalFormattingCellIsRuleComparisonOperatorGreaterThanOrEqual, cicoGreaterThanOrEqual},
    {&sgmConditionalFormattingCellIsRuleComparisonOperatorLessThan, cicoLessThan},
    {&sgmConditionalFormattingCellIsRuleComparisonOperatorLessThanOrEqual, cicoLessThanOrEqual},
    {&sgmConditionalFormattingCellIsRuleComparisonOperatorNotBetween, cicoNotBetween},
    {&sgmConditionalFormattingCellIsRuleComparisonOperatorNotEqual, cicoNotEqual},
};

// The average list's value of a rule: the operator's ordinal, or the
// standard deviation level times 10 (negative below the average).
int AverageValue(const TAverage& ARule)
{
    // Factor 10 keeps the levels clear of the ordinals: level 1 above the average is 10, level 2
    // below it is -20, and a plain operator keeps its small ordinal.
    switch (ARule.ComparisonOperator()) {
    case abacoAboveAverageOnStandardDeviation:
        return ARule.StandardDeviationLevel() * 10;
    case abacoBelowAverageOnStandardDeviation:
        return -ARule.StandardDeviationLevel() * 10;
    default:
        return ARule.ComparisonOperator();
    }
}

// The reverse of AverageValue. 0 to 9 is an operator as it stands and leaves the rule's level
// alone; -20 becomes the below operator with level abs(-20) / 10 = 2.
void SetAverageValue(TAverage& ARule, int AValue)
{
    if (AValue >= 0 && AValue <= 9) {
        ARule.SetComparisonOperator(TAverage::TComparisonOperator(AValue));
        return;
    }
    ARule.SetComparisonOperator(AValue < 0 ? abacoBelowAverageOnStandardDeviation
                                           : abacoAboveAverageOnStandardDeviation);
    ARule.SetStandardDeviationLevel(std::abs(AValue) / 10);
}

} // namespace

// The sample of the chosen type's preview rule.
class TfrmSpreadSheetConditionalFormattingRuleEditDialog::TPreviewBox : public QWidget
{
public:
    TPreviewBox(TfrmSpreadSheetConditionalFormattingRuleEditDialog* AForm) : QWidget(AForm), FForm(AForm)
    {
        setFixedSize(209, 50);
    }

protected:
    // Asks the helper for the selected type at each paint and keeps nothing itself, so update() is
    // enough to show a changed preview or another type.
    void paintEvent(QPaintEvent*) override
    {
        THelper* helper = FForm->Helper();
        // There is no helper until Initialize has run.
        if (!helper || !helper->SelectedRuleInfo())
            return;
        QPainter painter(this);
        TuiCanvas canvas(painter);
        helper->SelectedRuleInfo()->DrawPreview(canvas, TRect(0, 0, width(), height()));
    }

private:
    TfrmSpreadSheetConditionalFormattingRuleEditDialog* FForm;
};

// The texts go into existing controls, so CreateControls comes first. The list of rule types is
// still empty after this; Initialize fills it.
TfrmSpreadSheetConditionalFormattingRuleEditDialog::TfrmSpreadSheetConditionalFormattingRuleEditDialog(QWidget* AOwner)
    : QDialog(AOwner)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    CreateControls();
    ApplyLocalizations();
}

TfrmSpreadSheetConditionalFormattingRuleEditDialog::~TfrmSpreadSheetConditionalFormattingRuleEditDialog()
{
    // With the flag set, the row handler and the store handlers return at once, so no late signal
    // works on the helper while it is being destroyed.
    FIsLoading = true;
    FHelper.reset();
}

// Stacks the controls of all rule types in one column; UpdatePage later hides them and shows those
// of the selected type. The signals are connected here too, and their order matters for the
// percent box.
void TfrmSpreadSheetConditionalFormattingRuleEditDialog::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    FRuleTypes = new QListWidget(this);
    FRuleTypeLabel = new QLabel(this);
    FRuleTypeLabel->setBuddy(FRuleTypes);
    layout->addWidget(FRuleTypeLabel);
    layout->addWidget(FRuleTypes, 1);
    FDescription = new QLabel(this);
    layout->addWidget(FDescription);

    // Shared by two rule types: the comparison uses the whole row, the formula rule just the first
    // edit box. Having its own widget lets the row be hidden in one call.
    FExpressionGroup = new QWidget(this);
    auto* expressionRow = new QHBoxLayout(FExpressionGroup);
    expressionRow->setContentsMargins(0, 0, 0, 0);
    FOperator = new QComboBox(FExpressionGroup);
    FOperator->setFixedWidth(210);
    FExpression1 = new QLineEdit(FExpressionGroup);
    FAndLabel = new QLabel(FExpressionGroup);
    FExpression2 = new QLineEdit(FExpressionGroup);
    for (QWidget* w : std::initializer_list<QWidget*>{FOperator, FExpression1, FAndLabel, FExpression2})
        expressionRow->addWidget(w);
    layout->addWidget(FExpressionGroup);

    FAverageOperator = new QComboBox(this);
    layout->addWidget(FAverageOperator);

    FTopBottomGroup = new QWidget(this);
    auto* topBottomRow = new QHBoxLayout(FTopBottomGroup);
    topBottomRow->setContentsMargins(0, 0, 0, 0);
    FTopBottomDirection = new QComboBox(FTopBottomGroup);
    FTopBottomDirection->setFixedWidth(210);
    FRank = new QSpinBox(FTopBottomGroup);
    FRank->setFixedWidth(86);
    FPercents = new QCheckBox(FTopBottomGroup);
    topBottomRow->addWidget(FTopBottomDirection);
    topBottomRow->addWidget(FRank);
    topBottomRow->addWidget(FPercents);
    topBottomRow->addStretch();
    layout->addWidget(FTopBottomGroup);
    CreateScalePage(layout);
    CreateIconSetPage(layout);

    auto* previewRow = new QHBoxLayout;
    FPreviewLabel = new QLabel(this);
    FPreview = new TPreviewBox(this);
    FFormat = new QPushButton(this);
    FFormat->setFixedSize(85, 26);
    previewRow->addWidget(FPreviewLabel);
    previewRow->addWidget(FPreview);
    previewRow->addWidget(FFormat);
    previewRow->addStretch();
    layout->addLayout(previewRow);
    connect(FFormat, &QPushButton::clicked, this, [this] { FormatClicked(); });

    auto* buttonRow = new QHBoxLayout;
    FOk = new QPushButton(this);
    FCancel = new QPushButton(this);
    FOk->setDefault(true);
    buttonRow->addStretch();
    buttonRow->addWidget(FOk);
    buttonRow->addWidget(FCancel);
    layout->addLayout(buttonRow);
    // OK does not accept directly; OkClicked validates first and keeps the dialog open on an
    // error.
    connect(FOk, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Rows set by the program are ignored, as is -1, which the list reports when it has no current
    // row.
    connect(FRuleTypes, &QListWidget::currentRowChanged, this, [this](int ARow) {
        if (FIsLoading || FIsSelecting || !FHelper || ARow < 0)
            return;
        // Chosen once the list has finished its own focus change.
        const auto type = TgmSpreadSheetConditionalFormattingRuleType(FRuleTypes->item(ARow)->data(Qt::UserRole).toInt());
        // The type is captured by value, as the current row may have moved on before the queued
        // call runs. With this as its context, the call is dropped if the dialog is destroyed
        // first.
        QMetaObject::invokeMethod(this, [this, type] { SelectRuleType(type); }, Qt::QueuedConnection);
    });
    // isVisibleTo leaves aside whether the dialog itself is on screen yet, which isVisible would
    // not. The operator and the expressions are not stored here; they are taken when the type
    // changes or OK is pressed.
    connect(FOperator, &QComboBox::currentIndexChanged, this, [this] {
        const auto op = TgmSpreadSheetConditionalFormattingRuleCellIsComparisonOperator(FOperator->currentData().toInt());
        const bool visible = FExpressionGroup->isVisibleTo(this) && (op == cicoBetween || op == cicoNotBetween);
        FAndLabel->setVisible(visible);
        FExpression2->setVisible(visible);
    });
    // Connected before the store handler below, and Qt calls slots in the order of connection, so
    // the limit fits the new value type before the value is stored. Switching to percent at rank
    // 500 first brings the box down to 100.
    connect(FPercents, &QCheckBox::toggled, this, [this] { UpdateRankLimit(); });
    // The sample follows every change.
    const auto store = [this] {
        if (!FIsLoading) {
            StoreControls();
            FPreview->update();
        }
    };
    connect(FAverageOperator, &QComboBox::currentIndexChanged, this, store);
    connect(FTopBottomDirection, &QComboBox::currentIndexChanged, this, store);
    connect(FRank, &QSpinBox::valueChanged, this, store);
    connect(FPercents, &QCheckBox::toggled, this, store);
    setMinimumSize(640, 480);
}

// Called from the constructor, before there is a helper. The signals sent while the lists are
// filled therefore reach StoreControls without a preview, and nothing is stored.
void TfrmSpreadSheetConditionalFormattingRuleEditDialog::ApplyLocalizations()
{
    setWindowTitle(sgmConditionalFormattingRuleEditDialogCaption.Text());
    FRuleTypeLabel->setText(sgmConditionalFormattingRuleEditDialogRuleType.Text());
    FAndLabel->setText(sgmConditionalFormattingRuleEditDialogAnd.Text());
    FPreviewLabel->setText(sgmConditionalFormattingRuleEditDialogPreview.Text());
    FPercents->setText(sgmConditionalFormattingRuleEditDialogPercentsOfSelectedRange.Text());
    FFormat->setText(sgmConditionalFormattingRuleEditDialogButtonFormat.Text());
    FOk->setText(sgmConditionalFormattingRuleEditDialogButtonOk.Text());
    FCancel->setText(sgmConditionalFormattingRuleEditDialogButtonCancel.Text());

    FOperator->clear();
    for (const auto& [text, op] : Operators)
        FOperator->addItem(text->Text(), int(op));
    // The rows must stay in the order of TDirection: StoreControls turns the row index straight
    // into a direction, and UpdatePage does the opposite. The empty argument takes the place of
    // the number, which has its own box.
    FTopBottomDirection->clear();
    FTopBottomDirection->addItem(uiFormat(sgmConditionalFormattingTopValues, {QString()}), int(tbvdTop));
    FTopBottomDirection->addItem(uiFormat(sgmConditionalFormattingBottomValues, {QString()}), int(tbvdBottom));
    FAverageOperator->clear();
    // The data are operator ordinals as AverageValue returns them. They run 0, 2, 1, 3 because the
    // list pairs above with below; lookups go by the data, not by the row.
    FAverageOperator->addItem(sgmConditionalFormattingAboveAverage.Text(), 0);
    FAverageOperator->addItem(sgmConditionalFormattingBelowAverage.Text(), 2);
    FAverageOperator->addItem(sgmConditionalFormattingAboveOrEqualAverage.Text(), 1);
    FAverageOperator->addItem(sgmConditionalFormattingBelowOrEqualAverage.Text(), 3);
    // Gives the data 10, -10, 20, -20, 30 and -30, which SetAverageValue takes apart again.
    for (int level = 1; level <= 3; ++level) {
        FAverageOperator->addItem(uiFormat(sgmConditionalFormattingAboveAverageOnStandardDeviation,
                                           {QString::number(level)}),
                                  level * 10);
        FAverageOperator->addItem(uiFormat(sgmConditionalFormattingBelowAverageOnStandardDeviation,
                                           {QString::number(level)}),
                                  -level * 10);
    }
}

// Builds the helper and the type list, then selects the first type by name. Must run before
// LoadRule, which uses the helper unchecked; SelectRuleType does nothing without it.
void TfrmSpreadSheetConditionalFormattingRuleEditDialog::Initialize(
    TgmSpreadSheetCustomConditionalFormatting* AConditionalFormatting)
{
    // Clearing and filling the list can change its current row, which must not select a type yet.
    FIsLoading = true;
    FHelper = std::make_unique<THelper>(AConditionalFormatting);
    FRuleTypes->clear();
    for (int type = 0; type < FHelper->RuleInfoCount(); ++type) {
        auto* item = new QListWidgetItem(FHelper->RuleInfos(type)->Name(), FRuleTypes);
        // The type is kept in the item because sorting by name separates the row numbers from the
        // type numbers.
        item->setData(Qt::UserRole, type);
    }
    FRuleTypes->sortItems();
    FIsLoading = false;
    // Called directly, since the row handler was muted above. At least one rule type must be in
    // the list.
    SelectRuleType(TgmSpreadSheetConditionalFormattingRuleType(FRuleTypes->item(0)->data(Qt::UserRole).toInt()));
}

// Searches by the type in the item data, as the sorted rows say nothing about it. The -1 for a
// type not listed leaves the list without a current row when passed to setCurrentRow.
int TfrmSpreadSheetConditionalFormattingRuleEditDialog::RowOfType(TgmSpreadSheetConditionalFormattingRuleType AType) const
{
    for (int row = 0; row < FRuleTypes->count(); ++row)
        if (FRuleTypes->item(row)->data(Qt::UserRole).toInt() == AType)
            return row;
    return -1;
}

// Also runs for a row the user has clicked; the row is then current already and setting it changes
// nothing. FIsSelecting stops the row handler from queuing a second selection.
void TfrmSpreadSheetConditionalFormattingRuleEditDialog::SelectRuleType(TgmSpreadSheetConditionalFormattingRuleType AType)
{
    if (!FHelper)
        return;
    FIsSelecting = true;
    FRuleTypes->setCurrentRow(RowOfType(AType));
    FIsSelecting = false;
    // Must come before the switch, because StoreControls writes to the preview of the selected
    // type. Afterwards the old type's entries would go into the new type's rule.
    StoreControls();
    FHelper->SetSelectedRuleInfo(FHelper->RuleInfo(AType));
    UpdatePage();
}

// Shows an existing rule. Unlike SelectRuleType it does not store the controls first, so what they
// held cannot overwrite what is loaded. If the helper declines the rule, the list keeps its row
// and the page is rebuilt for the type still selected.
void TfrmSpreadSheetConditionalFormattingRuleEditDialog::LoadRule(const TRule& ARule)
{
    FIsLoading = true;
    const bool loaded = FHelper->LoadRule(ARule);
    if (loaded) {
        FIsSelecting = true;
        FRuleTypes->setCurrentRow(RowOfType(FHelper->SelectedRuleInfo()->RuleType()));
        FIsSelecting = false;
    }
    FIsLoading = false;
    UpdatePage();
}

// Copies the controls into the preview of the selected type. This is right only while the page
// shows that same type, which is why handlers skip it during loading and UpdatePage follows each
// switch.
void TfrmSpreadSheetConditionalFormattingRuleEditDialog::StoreControls()
{
    TRule* preview = FHelper ? FHelper->SelectedRulePreview() : nullptr;
    if (!preview)
        return;
    if (auto* cellIs = dynamic_cast<TCellIs*>(preview)) {
        cellIs->SetComparisonOperator(
            TgmSpreadSheetConditionalFormattingRuleCellIsComparisonOperator(FOperator->currentData().toInt()));
        cellIs->SetExpression(FExpression1->text());
        // Stored for one-sided operators too, although the box is hidden then. The text is thus
        // still there when the user returns to the type and picks between.
        cellIs->SetExpression2(FExpression2->text());
    } else if (auto* expression = dynamic_cast<TExpression*>(preview)) {
        expression->SetExpression(FExpression1->text());
    } else if (auto* average = dynamic_cast<TAverage*>(preview)) {
        // Without a current item the rule keeps its operator and level; UpdatePage leaves the list
        // that way for a value it does not offer.
        if (FAverageOperator->currentIndex() >= 0)
            SetAverageValue(*average, FAverageOperator->currentData().toInt());
    } else if (auto* topBottom = dynamic_cast<TTopBottom*>(preview)) {
        // The value last, so that it is clamped by the new value type.
        topBottom->SetValueType(FPercents->isChecked() ? tbvvtPercent : tbvvtRank);
        topBottom->SetDirection(TTopBottom::TDirection(FTopBottomDirection->currentIndex()));
        topBottom->SetValue(FRank->value());
    } else {
        // The stop pages store every change as it is made; only a value
        // still being typed is left to take.
        for (int position = 0; position < StopPositionCount; ++position)
            CommitScaleStopValue(position);
        for (int row = 0; row < FHelperIconSet.RowCount(); ++row)
            CommitIconSetRowValue(row);
    }
}

// Narrowing the range also pulls a larger value down to the new maximum, which sends valueChanged
// and so stores it, unless the page is being loaded.
void TfrmSpreadSheetConditionalFormattingRuleEditDialog::UpdateRankLimit()
{
    // A rank as the rule allows it (1 to 1,000), a percent 1 to 100.
    FRank->setRange(1, TTopBottom::MaxValue(FPercents->isChecked() ? tbvvtPercent : tbvvtRank));
}

// Rebuilds the page from the selected preview: first everything specific to a type is hidden and
// the stop helpers are emptied, then the matching branch fills and shows its own controls.
// FIsLoading stays set throughout, so a half-filled page is not stored back into the rule it comes
// from.
void TfrmSpreadSheetConditionalFormattingRuleEditDialog::UpdatePage()
{
    FIsLoading = true;
    for (QWidget* w : std::initializer_list<QWidget*>{FExpressionGroup, FOperator, FExpression2, FAndLabel,
                                                       FAverageOperator, FTopBottomGroup, FDescription, FScaleGroup,
                                                       FShowBarOnly, FIconSetGroup, FFormat})
        w->hide();
    // Detaches both stop helpers from the previous preview; just the branch for the new type
    // attaches one again.
    FHelperScale.Reset();
    FHelperIconSet.Load(nullptr);
    const auto* info = FHelper ? FHelper->SelectedRuleInfo() : nullptr;
    TRule* preview = FHelper ? FHelper->SelectedRulePreview() : nullptr;
    if (info && preview) {
        FDescription->setText(info->Description());
        FDescription->setVisible(!info->Description().isEmpty());
        if (auto* cellIs = dynamic_cast<TCellIs*>(preview)) {
            // If the index changes, the operator handler runs while the group is hidden and hides
            // the second box; if not, it does not run at all. That is why the second box is set
            // explicitly below.
            FOperator->setCurrentIndex(FOperator->findData(int(cellIs->ComparisonOperator())));
            FExpression1->setText(cellIs->Expression());
            FExpression2->setText(cellIs->Expression2());
            FExpressionGroup->show();
            FOperator->show();
            const bool two = cellIs->ComparisonOperator() == cicoBetween || cellIs->ComparisonOperator() == cicoNotBetween;
            FAndLabel->setVisible(two);
            FExpression2->setVisible(two);
        } else if (auto* expression = dynamic_cast<TExpression*>(preview)) {
            // The operator list and the second box stay hidden from the start of the method, which
            // leaves the formula the whole row.
            FExpression1->setText(expression->Expression());
            FExpressionGroup->show();
        } else if (auto* average = dynamic_cast<TAverage*>(preview)) {
            // A level the list does not offer, such as 4, gives 40; findData returns -1 and the
            // list shows no item.
            FAverageOperator->setCurrentIndex(FAverageOperator->findData(AverageValue(*average)));
            FAverageOperator->show();
        } else if (auto* topBottom = dynamic_cast<TTopBottom*>(preview)) {
            // The row equals the direction's value, thanks to the order in which
            // ApplyLocalizations adds the two.
            FTopBottomDirection->setCurrentIndex(topBottom->Direction());
            FPercents->setChecked(topBottom->ValueType() == tbvvtPercent);
            // Called here because the percent box sends no signal when its state stays the same.
            // The limit must be right before the value is set: under a limit of 100 left from a
            // percentage, a rank of 500 would appear as 100.
            UpdateRankLimit();
            FRank->setValue(topBottom->Value());
            FTopBottomGroup->show();
        } else if (dynamic_cast<TgmSpreadSheetConditionalFormattingRuleIconSet*>(preview)) {
            LoadIconSetPage(preview);
        } else {
            LoadScalePage(preview);
        }
        // The two cases match the two branches of FormatClicked: the cell style editor for
        // style-based types, the data bar settings for data bars.
        FFormat->setVisible(info->IsStyleBased() || info->RuleType() == cfrtDataBar);
    }
    // The icon set shows its icons in the rows instead of a sample.
    const bool showPreview = info && info->RuleType() != cfrtIconSet;
    FPreviewLabel->setVisible(showPreview);
    FPreview->setVisible(showPreview);
    FIsLoading = false;
    FPreview->update();
}

// Stores the controls and checks the preview, so what is judged is what SaveChanges would write.
// AMessage is set on failure only. An invalid rule is reported by throwing the same exception type
// that storing may raise, so both failures end in one handler; exceptions of other types pass
// through.
bool TfrmSpreadSheetConditionalFormattingRuleEditDialog::Validate(QString& AMessage)
{
    try {
        StoreControls();
        TRule* preview = FHelper->SelectedRulePreview();
        // Rule types with no check below, such as averages and top or bottom values, count as
        // valid once they are stored.
        bool valid = true;
        const TuiResourceString* message = &sgmConditionalFormattingRuleEditDialogErrorInvalidExpression;
        if (auto* cellIs = dynamic_cast<TCellIs*>(preview)) {
            valid = FHelper->AreExpressionsValid(*cellIs);
        } else if (auto* expression = dynamic_cast<TExpression*>(preview)) {
            valid = FHelper->AreExpressionsValid(*expression);
        } else if (auto* iconSet = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleIconSet*>(preview)) {
            // A helper of its own, loaded from the stored preview, checks the rule itself and
            // leaves the page's helper as it is.
            TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper check;
            check.Load(iconSet);
            valid = check.AreActualValuesInValidOrder();
            message = &sgmConditionalFormattingRuleEditDialogErrorIncorrectStopsOrder;
        } else if (dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCustomScale*>(preview)) {
            TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper check;
            check.Initialize(preview);
            valid = check.AreActualValuesInValidOrder();
            message = &sgmConditionalFormattingRuleEditDialogErrorIncorrectStopsOrder;
        }
        if (!valid)
            throw EgmSpreadSheetError(message->Text());
    } catch (const EgmSpreadSheetError& E) {
        AMessage = E.Message();
        return false;
    }
    return true;
}

void TfrmSpreadSheetConditionalFormattingRuleEditDialog::OkClicked()
{
    QString message;
    if (Validate(message)) {
        accept();
        return;
    }
    ShowError(message);
}

void TfrmSpreadSheetConditionalFormattingRuleEditDialog::ShowError(const QString& AMessage)
{
    // The message goes through the dialogs of the rules' workbook.
    TgmSpreadSheetCustomConditionalFormatting* formatting = FHelper ? FHelper->ConditionalFormatting() : nullptr;
    // Each step may come up empty: no helper, an owner that is not a sheet view, or a workbook
    // without dialogs. Then no message appears, but the dialog still stays open.
    auto* sheet = formatting ? dynamic_cast<TgmSpreadSheetCustomView*>(formatting->Owner()) : nullptr;
    if (IgmSpreadSheetDialogs* dialogs = sheet ? sheet->SpreadSheet()->Dialogs() : nullptr)
        dialogs->ShowMessage(this, AMessage, windowTitle(), mdkError, mdbOk);
}

// Opens the editor that suits the selected type and lets it change the preview's own style. The
// real rule is not touched until SaveChanges, so cancelling the rule dialog drops the formatting
// as well.
void TfrmSpreadSheetConditionalFormattingRuleEditDialog::FormatClicked()
{
    TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo* info = FHelper ? FHelper->SelectedRuleInfo() : nullptr;
    if (!info)
        return;
    TgmSpreadSheetConditionalFormattingStyle* style = nullptr;
    // Data bars are tested first because their settings have a dialog of their own; other types
    // reach the cell style editor if GetStyle supplies a style, and otherwise nothing opens.
    if (auto* dataBar = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleDataBar*>(info->RulePreview())) {
        // One change of the preview however many settings OK writes.
        gmSpreadSheetConditionalFormattingInUpdate(*dataBar,
                                                   [&] { ShowDataBarRuleStyleEditDialog(this, dataBar->Style()); });
    } else if (info->GetStyle(style)) {
        TgmSpreadSheetCellStyleEditDialogForm form(this, -1);
        // The form takes over the controller and must have it before Load and Save, which work on
        // the style through it.
        form.Initialize(std::make_unique<TgmSpreadSheetConditionalFormattingCellStyleEditDialogSingleStyleController>(
            FHelper->ConditionalFormatting(), style));
        form.Load();
        if (form.exec() == QDialog::Accepted)
            form.Save();
    }
    // The style was changed outside the store handlers, so the sample has to be repainted here.
    FPreview->update();
}

// ARule is passed on by reference, so the helper can put another rule in the caller's pointer.
// Needs the helper from Initialize.
void TfrmSpreadSheetConditionalFormattingRuleEditDialog::SaveChanges(TRule*& ARule)
{
    StoreControls();
    FHelper->SaveChanges(ARule);
}

// ARule takes precedence over AType; with neither, the first type in the list stays selected. The
// result is false without a formatting or after Cancel, and ARule is then left as it was. After OK
// it is handed to SaveChanges, which may set it.
bool ShowConditionalFormattingRuleEditDialog(QWidget* AOwner, TgmSpreadSheetCustomConditionalFormatting* AFormatting,
                                             TgmSpreadSheetCustomConditionalFormattingRule*& ARule,
                                             std::optional<TgmSpreadSheetConditionalFormattingRuleType> AType)
{
    if (!AFormatting)
        return false;
    TfrmSpreadSheetConditionalFormattingRuleEditDialog form(AOwner);
    form.Initialize(AFormatting);
    if (ARule)
        form.LoadRule(*ARule);
    else if (AType)
        form.SelectRuleType(*AType);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.SaveChanges(ARule);
    return true;
}
