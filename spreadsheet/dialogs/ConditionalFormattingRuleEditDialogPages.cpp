// The rule editor's pages of the colour scales, the data bar and the icon
// set. Each change is written into the chosen type's preview at once
// (through the page helpers of ConditionalFormattingRuleEditPages.h); the
// controls then show what the preview made of it.

#include "platform/Localizer.h"
#include "spreadsheet/dialogs/ConditionalFormattingRuleEditDialog.h"

#include "platform/Canvas.h"
#include "platform/widgets/ColorComboBox.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/view/ConditionalFormattingIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using TStopValues = TgmSpreadSheetConditionalFormattingRuleEditDialogStopValues;
using TIconSetHelper = TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper;
using TIconSet = TgmSpreadSheetConditionalFormattingIconSet;

constexpr int IconSize = TIconSet::IconSize;

// The icons AIconIndexes side by side (an empty place for -1).
QPixmap IconStrip(const std::vector<int>& AIconIndexes)
{
    // The count is signed so that the width formula can drop below zero. Three icons give 3 *
    // IconSize + 4 pixels, with a gap of 2 between neighbours. An empty list gives -2, which
    // std::max raises to 1 so that the pixmap is still a valid one.
    const int count = int(AIconIndexes.size());
    QPixmap pixmap(std::max(1, count * IconSize + (count - 1) * 2), IconSize);
    // A new pixmap starts with undefined pixels. Clearing it keeps the gaps and the empty places
    // transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    TuiCanvas canvas(painter);
    for (int i = 0; i < count; ++i) {
        // The third icon starts at 2 * IconSize + 4 and ends at 3 * IconSize + 4, exactly the
        // width computed above. A change of the gap must be made in both formulas.
        const int left = i * (IconSize + 2);
        gmSpreadSheetDrawConditionalFormattingIcon(canvas, AIconIndexes[size_t(i)],
                                                   TRect(left, 0, left + IconSize, IconSize));
    }
    return pixmap;
}

// A preset's icons from the highest values to the lowest, as its rows show.
QPixmap PresetPreview(const TgmSpreadSheetConditionalFormattingIconSetPreset& APreset)
{
    std::vector<int> icons;
    for (int i = APreset.IconIndexCount() - 1; i >= 0; --i)
        icons.push_back(APreset.GetIconIndex(i));
    return IconStrip(icons);
}

// Stores each type's enum value as item data, which ChooseStopType and ChosenStopType use to find
// and read it. Adding the first item to an empty box selects it and emits currentIndexChanged, so
// the box is filled before its handler is connected.
void FillStopTypes(QComboBox* ABox, const std::vector<TStopValues::TItem>& AItems)
{
    ABox->clear();
    for (const TStopValues::TItem& item : AItems)
        ABox->addItem(item.Text, int(item.Value));
}

// The item carrying AType, the first when none does.
void ChooseStopType(QComboBox* ABox, TStopValues::TValueType AType)
{
    // findData returns -1 for a type that is not listed, and std::max turns that into item 0. The
    // box can then show another type than the stop has, so a caller that cares must check for the
    // item first, as LoadScalePage does.
    ABox->setCurrentIndex(std::max(0, ABox->findData(int(AType))));
}

TStopValues::TValueType ChosenStopType(const QComboBox* ABox)
{
    return TStopValues::TValueType(ABox->currentData().toInt());
}

// The value edit takes what the stop's type allows, and is disabled for a
// limit, which has no value of its own.
void ShowStopValue(QLineEdit* AEdit, const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& AStop)
{
    const QString mask = TStopValues::ValueMask(AStop.ValueType());
    // The line edit does not own its validator; it is only the parent here. The old one is looked
    // up before the new one becomes a child too, and deleted after the edit has switched over, so
    // validators neither pile up nor leave the edit with a dangling pointer.
    auto* old = AEdit->findChild<QRegularExpressionValidator*>(QString(), Qt::FindDirectChildrenOnly);
    AEdit->setValidator(mask.isEmpty() ? nullptr : new QRegularExpressionValidator(QRegularExpression(mask), AEdit));
    delete old;
    AEdit->setEnabled(AStop.ValueType() != cssvtLimitValue);
    AEdit->setText(TStopValues::ValueText(AStop));
}

// The typed text when it is complete and differs from the stop's value.
bool TypedValue(const QLineEdit* AEdit, const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& AStop, QString& AText)
{
    AText = AEdit->text();
    // Text equal to the stop's own means nothing was typed, so merely leaving the edit writes
    // nothing to the model. AText is filled in even when the result is false.
    if (!AEdit->isEnabled() || AText == TStopValues::ValueText(AStop))
        return false;
    if (const QValidator* validator = AEdit->validator()) {
        // validate() takes its arguments by reference and may change them, so it works on a copy
        // and the caller gets the text as typed. An intermediate state, such as a number only
        // begun, counts as incomplete.
        QString text = AText;
        int position = 0;
        return validator->validate(text, position) == QValidator::Acceptable;
    }
    return true;
}

} // namespace

// --- scale and data-bar page ----------------------------------------------------------------------

void TfrmSpreadSheetConditionalFormattingRuleEditDialog::CreateScalePage(QBoxLayout* ALayout)
{
    // Builds one column for each stop position, shared by the colour scales and the data bar.
    // LoadScalePage later shows only the columns and colour boxes that the chosen rule has stops
    // for.
    FScaleGroup = new QWidget(this);
    auto* columns = new QHBoxLayout(FScaleGroup);
    columns->setContentsMargins(0, 0, 0, 0);
    const TuiResourceString* captions[] = {&sgmConditionalFormattingRuleEditDialogScaleMinStop,
                                           &sgmConditionalFormattingRuleEditDialogScaleMidStop,
                                           &sgmConditionalFormattingRuleEditDialogScaleMaxStop};
    for (int position = 0; position < StopPositionCount; ++position) {
        const size_t p = size_t(position);
        auto* group = new QWidget(FScaleGroup);
        auto* column = new QVBoxLayout(group);
        column->setContentsMargins(0, 0, 0, 0);
        FScaleStopCaptions[p] = new QLabel(captions[p]->Text(), group);
        FScaleStopTypes[p] = new QComboBox(group);
        FScaleStopValues[p] = new QLineEdit(group);
        FScaleStopColors[p] = new TuiColorComboBox(group);
        FillStopTypes(FScaleStopTypes[p], TStopValues::ScaleStopTypes(position));
        // Set before ColorChanged is connected, so this starting colour goes to the control alone
        // and not into a rule.
        if (position == 1)
            FScaleStopColors[p]->SetColor(clSilver);
        for (QWidget* w : std::initializer_list<QWidget*>{FScaleStopCaptions[p], FScaleStopTypes[p],
                                                           FScaleStopValues[p], FScaleStopColors[p]})
            column->addWidget(w);
        column->addStretch();
        columns->addWidget(group);
        FScaleStopGroups[p] = group;

        // The handlers capture the position by value because they run long after the loop variable
        // is gone.
        connect(FScaleStopTypes[p], &QComboBox::currentIndexChanged, this,
                [this, position] { ScaleStopTypeChanged(position); });
        connect(FScaleStopValues[p], &QLineEdit::editingFinished, this,
                [this, position] { CommitScaleStopValue(position); });
        connect(FScaleStopColors[p], &TuiColorComboBox::ColorChanged, this, [this, position](TColor AColor) {
            // Loading a page sets the colour from the stop, and this test keeps that from being
            // written back as if the user had picked it.
            if (FIsLoading || FScaleStopTypes[size_t(position)]->currentIndex() < 0)
                return;
            FHelperScale.SetStopColor(position, AColor);
            FPreview->update();
        });
    }
    ALayout->addWidget(FScaleGroup);

    FShowBarOnly = new QCheckBox(sgmConditionalFormattingRuleEditDialogShowBarOnly.Text(), this);
    ALayout->addWidget(FShowBarOnly);
    connect(FShowBarOnly, &QCheckBox::toggled, this, [this](bool AChecked) {
        // DataBar() is null while a colour scale is loaded. The check box is the inverse of the
        // model's flag: checked means ShowValue is false.
        if (FIsLoading || !FHelperScale.DataBar())
            return;
        FHelperScale.DataBar()->SetShowValue(!AChecked);
        FPreview->update();
    });
}

// Binds the helper to the preview and fills the controls from it. It does not raise FIsLoading
// itself, so the caller's flag decides whether the handlers started here write back into the
// stops. The page is only shown here; hiding it and the check box for other types is left to the
// caller.
void TfrmSpreadSheetConditionalFormattingRuleEditDialog::LoadScalePage(TRule* APreview)
{
    FHelperScale.Initialize(APreview);
    for (int position = 0; position < StopPositionCount; ++position) {
        const size_t p = size_t(position);
        TgmSpreadSheetConditionalFormattingRuleCustomScaleStop* stop = FHelperScale.Stops(position);
        // The cast of a null stop is null as well, so a missing stop and a stop without a colour
        // both hide the colour box.
        const bool colored = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleColorScaleStop*>(stop) != nullptr;
        FScaleStopGroups[p]->setVisible(stop != nullptr);
        FScaleStopColors[p]->setVisible(colored);
        if (!stop)
            continue;
        // A midpoint at the lowest value (a new scale's) has no item in the
        // list. It becomes the 50th percentile, the middle a midpoint
        // stands for: the list's first item, the number 0, would lie below
        // positive data, and a scale whose stops fall paints nothing.
        if (FScaleStopTypes[p]->findData(int(stop->ValueType())) < 0)
            FHelperScale.SetStopValueType(position, cssvtPercentile);
        // The type is read from the stop again, so after the replacement above the box shows the
        // percentile and not the lowest value.
        ChooseStopType(FScaleStopTypes[p], stop->ValueType());
        ShowScaleStopValue(position);
        if (colored)
            FScaleStopColors[p]->SetColor(FHelperScale.GetStopColor(stop));
    }
    if (auto* dataBar = FHelperScale.DataBar()) {
        FShowBarOnly->setChecked(!dataBar->ShowValue());
        FShowBarOnly->show();
    }
    FScaleGroup->show();
}

void TfrmSpreadSheetConditionalFormattingRuleEditDialog::ShowScaleStopValue(int APosition)
{
    if (const auto* stop = FHelperScale.Stops(APosition)) {
        // The flag is saved and restored, not simply cleared: called from a load that has already
        // raised it, this leaves it raised for the rest of that load.
        const bool loading = FIsLoading;
        // Disabling an edit that has the focus moves the focus on, which can emit editingFinished.
        // The flag makes CommitScaleStopValue ignore it.
        FIsLoading = true;
        ShowStopValue(FScaleStopValues[size_t(APosition)], *stop);
        FIsLoading = loading;
    }
}

// While loading, the stop is the source and only its display is refreshed; otherwise the chosen
// type goes into the stop first. The value edit is redone in both cases, because its validator,
// enabled state and text depend on the type.
void TfrmSpreadSheetConditionalFormattingRuleEditDialog::ScaleStopTypeChanged(int APosition)
{
    if (!FHelperScale.Stops(APosition))
        return;
    if (!FIsLoading)
        FHelperScale.SetStopValueType(APosition, ChosenStopType(FScaleStopTypes[size_t(APosition)]));
    ShowScaleStopValue(APosition);
    FPreview->update();
}

void TfrmSpreadSheetConditionalFormattingRuleEditDialog::CommitScaleStopValue(int APosition)
{
    const auto* stop = FHelperScale.Stops(APosition);
    QString text;
    // The null test has to come before TypedValue, which dereferences the stop.
    if (FIsLoading || !stop || FScaleStopTypes[size_t(APosition)]->currentIndex() < 0 ||
        !TypedValue(FScaleStopValues[size_t(APosition)], *stop, text))
        return;
    try {
        FHelperScale.SetStopValue(APosition, text);
    } catch (const EgmSpreadSheetError& E) {
        ShowError(E.Message());
    }
    // Runs after success and failure alike. A rejected entry is replaced by the value the stop
    // holds. After an accepted one the edit matches the stop, so a second editingFinished, from
    // Return and then from the loss of focus, finds nothing to store.
    ShowScaleStopValue(APosition);
    FPreview->update();
}

// --- icon-set page --------------------------------------------------------------------------------

void TfrmSpreadSheetConditionalFormattingRuleEditDialog::CreateIconSetPage(QBoxLayout* ALayout)
{
    FIconSetGroup = new QWidget(this);
    auto* page = new QVBoxLayout(FIconSetGroup);
    page->setContentsMargins(0, 0, 0, 0);
    // The table starts without rows; LoadIconSetRows creates them once a rule is loaded.
    FIconSetRows = new QTableWidget(0, iscCount, FIconSetGroup);
    FIconSetRows->horizontalHeader()->hide();
    FIconSetRows->verticalHeader()->hide();
    FIconSetRows->setSelectionMode(QAbstractItemView::NoSelection);
    FIconSetRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widths in the order of TIconSetColumn. The 200 of the text column gives way to the stretch
    // mode set below, which lets that column take the remaining space.
    const int widths[iscCount] = {48, 200, 48, 100, 100};
    for (int column = 0; column < iscCount; ++column)
        FIconSetRows->setColumnWidth(column, widths[column]);
    FIconSetRows->horizontalHeader()->setSectionResizeMode(iscInfo, QHeaderView::Stretch);
    page->addWidget(FIconSetRows);

    auto* options = new QHBoxLayout;
    FIconStyleLabel = new QLabel(sgmConditionalFormattingRuleEditDialogIconStyle.Text(), FIconSetGroup);
    FIconStyle = new QComboBox(FIconSetGroup);
    FIconStyle->setFixedWidth(134);
    FIconStyleLabel->setBuddy(FIconStyle);
    // Room for five icons: their strip is 5 * IconSize + 8 wide and the place is 5 * IconSize +
    // 10, so it is not scaled down.
    FIconStyle->setIconSize(QSize(5 * (IconSize + 2), IconSize));
    // The preset's index travels as item data, and the handler below reads that instead of the
    // list position, so the two need not agree.
    for (const TIconSetHelper::TIconSetItem& item : TIconSetHelper::IconSets())
        FIconStyle->addItem(QIcon(PresetPreview(*item.Preset)), QString(), item.PresetIndex);
    FReverseIconOrder = new QCheckBox(sgmConditionalFormattingRuleEditDialogReverseIconOrder.Text(), FIconSetGroup);
    FShowIconOnly = new QCheckBox(sgmConditionalFormattingRuleEditDialogShowIconOnly.Text(), FIconSetGroup);
    options->addWidget(FIconStyleLabel);
    options->addWidget(FIconStyle);
    options->addWidget(FReverseIconOrder);
    options->addWidget(FShowIconOnly);
    options->addStretch();
    page->addLayout(options);
    ALayout->addWidget(FIconSetGroup);

    connect(FIconStyle, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        // An index of -1 means that no preset is chosen, the state left after a single icon has
        // been changed by hand.
        if (FIsLoading || AIndex < 0)
            return;
        FHelperIconSet.SetIconSet(FIconStyle->itemData(AIndex).toInt());
        LoadIconSetRows();
    });
    connect(FReverseIconOrder, &QCheckBox::toggled, this, [this](bool AChecked) {
        if (FIsLoading)
            return;
        FHelperIconSet.SetReverseIconOrder(AChecked);
        // The order changes which icon each row shows, so the rows are read again from the helper.
        LoadIconSetRows();
    });
    connect(FShowIconOnly, &QCheckBox::toggled, this, [this](bool AChecked) {
        if (!FIsLoading)
            FHelperIconSet.SetShowIconsOnly(AChecked);
    });
}

void TfrmSpreadSheetConditionalFormattingRuleEditDialog::LoadIconSetPage(TRule* APreview)
{
    // The caller must pass an icon-set rule: the cast is unchecked and the result is dereferenced
    // at once.
    auto* iconSet = static_cast<TgmSpreadSheetConditionalFormattingRuleIconSet*>(APreview);
    FHelperIconSet.Load(iconSet);
    FShowIconOnly->setChecked(!iconSet->ShowValue());
    FReverseIconOrder->setChecked(iconSet->Order() == isioReversed);
    LoadIconSetRows();
    FIconSetGroup->show();
}

void TfrmSpreadSheetConditionalFormattingRuleEditDialog::LoadIconSetRows()
{
    const bool loading = FIsLoading;
    // Filling the boxes emits the same signals as a user's choice. Without the flag, half-built
    // rows would be written back into the rule.
    FIsLoading = true;
    if (const TIconSetHelper::TRule* rule = FHelperIconSet.Rule())
        FIconStyle->setCurrentIndex(TIconSetHelper::GetIconSetIndex(TIconSetHelper::IconSets(), rule->PresetName()));
    // Rebuilt from scratch: the stop count follows the icon style.
    FIconSetRows->setRowCount(0);
    // The cell widgets go with the old rows. IconSetRowChanged refills its row in place instead,
    // which keeps the box being used alive.
    FIconSetRows->setRowCount(FHelperIconSet.RowCount());
    for (int row = 0; row < FHelperIconSet.RowCount(); ++row) {
        // Created without a parent, since setCellWidget hands ownership to the table.
        auto* icon = new QComboBox;
        icon->setIconSize(QSize(IconSize, IconSize));
        // The empty choice carries -1, the index for no icon. Icon 0 is therefore item 1, and
        // boxes are set through findData, not by position.
        icon->addItem(QString(), -1);
        for (int i = 0; i < TIconSet::IconCount; ++i)
            icon->addItem(QIcon(IconStrip({i})), QString(), i);
        FIconSetRows->setCellWidget(row, iscIcon, icon);
        connect(icon, &QComboBox::currentIndexChanged, this, [this, row] { IconSetRowChanged(row, iscIcon); });
        auto* info = new QTableWidgetItem;
        // Enabled only, so the text is drawn normally but cannot be selected or edited.
        info->setFlags(Qt::ItemIsEnabled);
        FIconSetRows->setItem(row, iscInfo, info);
        // The lowest stop has no threshold: only its icon is chosen.
        if (FHelperIconSet.IsLastRow(row))
            continue;
        auto* comparison = new QComboBox;
        for (const TIconSetHelper::TOperatorItem& item : TIconSetHelper::ComparisonOperators())
            comparison->addItem(item.Text, int(item.Value));
        FIconSetRows->setCellWidget(row, iscOperator, comparison);
        connect(comparison, &QComboBox::currentIndexChanged, this, [this, row] { IconSetRowChanged(row, iscOperator); });
        auto* value = new QLineEdit;
        FIconSetRows->setCellWidget(row, iscValue, value);
        connect(value, &QLineEdit::editingFinished, this, [this, row] { CommitIconSetRowValue(row); });
        auto* valueType = new QComboBox;
        FillStopTypes(valueType, TStopValues::IconSetStopTypes());
        FIconSetRows->setCellWidget(row, iscValueType, valueType);
        connect(valueType, &QComboBox::currentIndexChanged, this, [this, row] { IconSetRowChanged(row, iscValueType); });
    }
    for (int row = 0; row < FHelperIconSet.RowCount(); ++row)
        FillIconSetRow(row);
    UpdateIconSetRowInfo();
    FIsLoading = loading;
}

QWidget* TfrmSpreadSheetConditionalFormattingRuleEditDialog::IconSetCell(int ARow, TIconSetColumn AColumn) const
{
    // Null for a cell without a widget, as in the operator, value and type columns of the last
    // row. Code that can reach that row tests the result.
    return FIconSetRows->cellWidget(ARow, AColumn);
}

void TfrmSpreadSheetConditionalFormattingRuleEditDialog::FillIconSetRow(int ARow)
{
    const TgmSpreadSheetConditionalFormattingRuleIconSetStop* stop = FHelperIconSet.RowStop(ARow);
    if (!stop)
        return;
    const bool loading = FIsLoading;
    // Setting a box would otherwise call IconSetRowChanged, which writes to the stop and comes
    // back here.
    FIsLoading = true;
    if (auto* icon = static_cast<QComboBox*>(IconSetCell(ARow, iscIcon)))
        icon->setCurrentIndex(icon->findData(stop->IconIndex()));
    if (auto* comparison = static_cast<QComboBox*>(IconSetCell(ARow, iscOperator)))
        comparison->setCurrentIndex(comparison->findData(int(stop->ComparisonOperator())));
    // An unlisted type falls back to the first item, whereas the icon and operator boxes above are
    // left with no choice when findData returns -1.
    if (auto* valueType = static_cast<QComboBox*>(IconSetCell(ARow, iscValueType)))
        ChooseStopType(valueType, stop->ValueType());
    if (auto* value = static_cast<QLineEdit*>(IconSetCell(ARow, iscValue)))
        ShowStopValue(value, *stop);
    FIsLoading = loading;
}

void TfrmSpreadSheetConditionalFormattingRuleEditDialog::UpdateIconSetRowInfo()
{
    // The texts of all rows are fetched again after a change in one, so a text that depends on a
    // neighbouring stop stays current.
    for (int row = 0; row < FHelperIconSet.RowCount(); ++row)
        if (QTableWidgetItem* info = FIconSetRows->item(row, iscInfo))
            info->setText(FHelperIconSet.RowInfo(row));
}

void TfrmSpreadSheetConditionalFormattingRuleEditDialog::IconSetRowChanged(int ARow, TIconSetColumn AColumn)
{
    if (FIsLoading)
        return;
    // No null test is needed: the call comes from the signal of the very box in this cell.
    const auto* box = static_cast<QComboBox*>(IconSetCell(ARow, AColumn));
    switch (AColumn) {
    case iscIcon: {
        // The box already shows the new icon and the threshold is untouched, so this case returns
        // without refilling the row.
        FHelperIconSet.SetIconIndex(ARow, box->currentData().toInt());
        // The set no longer follows a preset.
        const bool loading = FIsLoading;
        FIsLoading = true;
        FIconStyle->setCurrentIndex(-1);
        FIsLoading = loading;
        return;
    }
    case iscOperator:
        FHelperIconSet.SetComparisonOperator(ARow, TIconSetHelper::TComparisonOperator(box->currentData().toInt()));
        break;
    case iscValueType:
        FHelperIconSet.SetStopValueType(ARow, ChosenStopType(box));
        break;
    default:
        return;
    }
    // A new type can change the mask, the enabled state and the value, so the row is shown again
    // from its stop.
    FillIconSetRow(ARow);
    UpdateIconSetRowInfo();
}

void TfrmSpreadSheetConditionalFormattingRuleEditDialog::CommitIconSetRowValue(int ARow)
{
    const auto* stop = FHelperIconSet.RowStop(ARow);
    const auto* edit = static_cast<QLineEdit*>(IconSetCell(ARow, iscValue));
    QString text;
    // The last row has no value edit, and both pointers are tested before TypedValue uses them.
    if (FIsLoading || !stop || !edit || !TypedValue(edit, *stop, text))
        return;
    try {
        FHelperIconSet.SetStopValue(ARow, text);
    } catch (const EgmSpreadSheetError& E) {
        ShowError(E.Message());
    }
    // Brings back the stop's own value after an error, and shows an accepted one as the helper
    // formats it.
    FillIconSetRow(ARow);
    UpdateIconSetRowInfo();
}
