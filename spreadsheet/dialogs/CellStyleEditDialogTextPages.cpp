/*
 * Builds the alignment and font pages of the cell style dialog and keeps their controls in step
 * with FModel. Handlers write the user's choice into the model, and RefreshAlignment or
 * RefreshFont then copies the model back into the controls. FUpdating is raised during that copy
 * so that signals caused by code are not taken for user input. An empty optional in the model
 * means no single value is known, and it is shown as a blank or partly checked control. Creating a
 * page reads nothing from FModel, so the controls show the model's values only after a refresh.
 */
#include "platform/Localizer.h"
#include "spreadsheet/dialogs/CellStyleEditDialog.h"

#include "spreadsheet/dialogs/CellStyleEditDialogWidgets.h"
#include "spreadsheet/dialogs/DialogControls.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The combo index is cast straight to TgmSpreadSheetDataAlignHorz and back, so the order here must
// match the enum's values. Picking the third caption, for example, gives index 2 and stores the
// enum value 2. VertAlignCaptions depends on its own enum in the same way.
const TuiResourceString* const HorzAlignCaptions[] = {&sgmHorzAlignGeneral, &sgmHorzAlignLeft,    &sgmHorzAlignCenter,
                                                      &sgmHorzAlignRight,   &sgmHorzAlignFill,    &sgmHorzAlignJustify,
                                                      &sgmHorzAlignDistributed};
const TuiResourceString* const VertAlignCaptions[] = {&sgmVertAlignTop, &sgmVertAlignCenter, &sgmVertAlignBottom,
                                                      &sgmVertAlignJustify, &sgmVertAlignDistributed};
// The position is the style index kept in Font.StyleIndex. PaintFontPreview passes the same index
// to GetFontStyle, so reordering the captions alone would make the text and the preview disagree.
const TuiResourceString* const FontStyleCaptions[] = {&sgmFontStyleRegular, &sgmFontStyleItalic, &sgmFontStyleBold,
                                                      &sgmFontStyleBoldItalic};
// A fixed list of the captions' texts.
template <size_t N>
QComboBox* CaptionsComboBox(const char* AName, const TuiResourceString* const (&ACaptions)[N])
{
    // The first addItem makes index 0 current. Callers connect their handlers only after this
    // function returns, so that change never reaches the model.
    auto* result = new QComboBox;
    result->setObjectName(QLatin1String(AName));
    for (const TuiResourceString* caption : ACaptions)
        result->addItem(caption->Text());
    return result;
}

// These are suggestions only: the size edit accepts other whole numbers too.
const int FontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
} // namespace

// Alignment page

QWidget* TgmSpreadSheetCellStyleEditDialogForm::CreateAlignmentPage()
{
    // The page has no parent yet, so it belongs to whoever receives the returned pointer. Widgets
    // added to the grid become children of the page and are deleted with it.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(gmDialogSeparator(sgmFormatCellsDialogTextAlignment), 0, 0, 1, 2);
    ccbTextAlignHorz = CaptionsComboBox("ccbTextAlignHorz", HorzAlignCaptions);
    grid->addWidget(gmDialogCaption(sgmFormatCellsDialogTextAlignHorz, ccbTextAlignHorz), 1, 0);
    grid->addWidget(ccbTextAlignHorz, 2, 0);
    seTextAlignHorzIndent = new QSpinBox;
    seTextAlignHorzIndent->setObjectName(QStringLiteral("seTextAlignHorzIndent"));
    // -1 stands for the empty edit of indents that differ.
    seTextAlignHorzIndent->setRange(-1, TgmSpreadSheetCellStyleHandle::MaxAlignHorzIndent);
    // Qt shows this text in place of the minimum, here -1. It has to be a space, because an empty
    // special text switches the feature off and the box would display -1.
    seTextAlignHorzIndent->setSpecialValueText(QStringLiteral(" "));
    grid->addWidget(gmDialogCaption(sgmFormatCellsDialogTextAlignHorzIndent, seTextAlignHorzIndent), 1, 1);
    grid->addWidget(seTextAlignHorzIndent, 2, 1);
    ccbTextAlignVert = CaptionsComboBox("ccbTextAlignVert", VertAlignCaptions);
    grid->addWidget(gmDialogCaption(sgmFormatCellsDialogTextAlignVert, ccbTextAlignVert), 3, 0);
    grid->addWidget(ccbTextAlignVert, 4, 0);
    grid->addWidget(gmDialogSeparator(sgmFormatCellsDialogTextControl), 5, 0, 1, 2);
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
        // RefreshAlignment sets this combo from code, which also emits currentIndexChanged.
        // Without the guard the handler would write to the model and start another refresh in the
        // middle of the first.
        if (FUpdating)
            return;
        // Index -1 means nothing is selected and becomes an empty optional, while index 0 is a
        // real alignment.
        FModel->Alignment.AlignHorz =
            AIndex < 0 ? std::nullopt : std::optional(TgmSpreadSheetDataAlignHorz(AIndex));
        // The refresh asks the model again whether the indent and shrink controls are enabled. The
        // vertical alignment and indent handlers only store their value.
        RefreshAlignment();
    });
    connect(ccbTextAlignVert, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (!FUpdating)
            FModel->Alignment.AlignVert =
                AIndex < 0 ? std::nullopt : std::optional(TgmSpreadSheetDataAlignVert(AIndex));
    });
    connect(seTextAlignHorzIndent, &QSpinBox::valueChanged, this, [this](int AValue) {
        // Zero is a valid indent, so only the blank position at -1 is turned into an empty
        // optional.
        if (!FUpdating)
            FModel->Alignment.Indent = AValue < 0 ? std::nullopt : std::optional(AValue);
    });
    // One handler serves the three boxes and stores all of their states whichever one changed. The
    // boxes that were not clicked just write back what they already show.
    for (QCheckBox* box : {cbWrapText, cbShrinkToFit, cbMergeCells})
        connect(box, &QCheckBox::stateChanged, this, [this] {
            if (FUpdating)
                return;
            FModel->Alignment.WrapText = gmDialogCheckValue(cbWrapText);
            FModel->Alignment.ShrinkToFit = gmDialogCheckValue(cbShrinkToFit);
            // MergeCells is a three-state value and not an optional, so the partly checked state
            // has its own constant, cbsGrayed.
            const Qt::CheckState merge = cbMergeCells->checkState();
            FModel->Alignment.MergeCells = merge == Qt::PartiallyChecked ? cbsGrayed
                                           : merge == Qt::Checked        ? cbsChecked
                                                                         : cbsUnchecked;
            RefreshAlignment();
        });
    return page;
}

// Copies the whole alignment model into the controls, including their enabled states. FModel must
// be set before the call.
void TgmSpreadSheetCellStyleEditDialogForm::RefreshAlignment()
{
    const TgmSpreadSheetCellStyleEditDialogAlignmentPage& alignment = FModel->Alignment;
    // The controls emit their change signals synchronously inside the setters below, so the flag
    // must stay up until the last one has run. It is a plain flag and not a counter: a nested
    // refresh would lower it too early.
    FUpdating = true;
    ccbTextAlignHorz->setCurrentIndex(alignment.AlignHorz ? int(*alignment.AlignHorz) : -1);
    ccbTextAlignVert->setCurrentIndex(alignment.AlignVert ? int(*alignment.AlignVert) : -1);
    // An empty indent becomes -1, which the spin box displays as blank.
    seTextAlignHorzIndent->setValue(alignment.Indent.value_or(-1));
    seTextAlignHorzIndent->setEnabled(alignment.IndentEnabled());
    gmDialogSetCheckState(cbWrapText, alignment.WrapText);
    gmDialogSetCheckState(cbShrinkToFit, alignment.ShrinkToFit);
    cbShrinkToFit->setEnabled(alignment.ShrinkToFitEnabled());
    // Setting PartiallyChecked also makes a Qt check box tristate, so the user can click back to
    // the mixed state afterwards.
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
    // Makes one column of caption, edit and list. The edit and list come in as references to
    // pointers, so the new widgets are stored directly in the form's fields.
    auto searchList = [&](const TuiResourceString& ACaption, QLineEdit*& AEdit, QListWidget*& AList, int AColumn,
                          const char* AEditName, const char* AListName) {
        AEdit = new QLineEdit;
        AEdit->setObjectName(QLatin1String(AEditName));
        AList = new QListWidget;
        AList->setObjectName(QLatin1String(AListName));
        AList->setMaximumHeight(110);
        // Sends the edit's key presses through eventFilter, which uses Up and Down to move in the
        // list.
        AEdit->installEventFilter(this);
        grid->addWidget(gmDialogCaption(ACaption, AEdit), 0, AColumn);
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
    // The pattern lets only digits in but still allows the edit to be emptied. The model then
    // holds an empty string, not an empty optional, and PaintFontPreview falls back to the default
    // size.
    teFontSize->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), teFontSize));

    cbFontUnderline = new QComboBox;
    cbFontUnderline->setObjectName(QStringLiteral("cbFontUnderline"));
    // The order matters: the handler stores index 0 as false and index 1 as true.
    cbFontUnderline->addItems({sgmFormatCellsDialogUnderlineNone.Text(), sgmFormatCellsDialogUnderlineSingle.Text()});
    grid->addWidget(gmDialogCaption(sgmFormatCellsDialogFontUnderline, cbFontUnderline), 3, 0);
    grid->addWidget(cbFontUnderline, 4, 0);
    cbFontColor = new TgmSpreadSheetColorComboBox;
    cbFontColor->setObjectName(QStringLiteral("cbFontColor"));
    grid->addWidget(gmDialogCaption(sgmFormatCellsDialogFontColor, cbFontColor), 3, 1);
    grid->addWidget(cbFontColor, 4, 1);
    auto* reset = new QPushButton(sgmFormatCellsDialogButtonResetFont.Text());
    reset->setObjectName(QStringLiteral("btnFontReset"));
    grid->addWidget(reset, 4, 2);

    auto* effects = new QGroupBox(sgmFormatCellsDialogGroupFontEffects.Text());
    cbFontStrikethrough = new QCheckBox(sgmFormatCellsDialogFontStrikethrough.Text());
    cbFontStrikethrough->setObjectName(QStringLiteral("cbFontStrikethrough"));
    (new QVBoxLayout(effects))->addWidget(cbFontStrikethrough);
    grid->addWidget(effects, 5, 0);
    pbTextPreview = new TgmSpreadSheetPaintBox;
    // The paint box has no drawing of its own and calls back into the form. PaintFontPreview copes
    // with a paint that arrives before FModel is set.
    pbTextPreview->OnPaint = [this](QPainter& APainter) { PaintFontPreview(APainter); };
    grid->addWidget(gmSpreadSheetPaintBoxGroup(sgmFormatCellsDialogFontPreview.Text(), pbTextPreview, QSize(182, 54)), 5,
                    1, 1, 2);
    lbFontWarning = gmDialogNotes();
    lbFontWarning->setObjectName(QStringLiteral("lbFontWarning"));
    grid->addWidget(lbFontWarning, 6, 0, 1, 3);
    grid->setRowStretch(7, 1);

    // Neither textEdited nor itemClicked is emitted when RefreshFont sets texts and rows, so the
    // edit and list handlers need no FUpdating check.
    connect(teFontName, &QLineEdit::textEdited, this, &TgmSpreadSheetCellStyleEditDialogForm::FontNameEdited);
    connect(lbFontNames, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) {
        teFontName->setText(AItem->text());
        FontNameEdited(AItem->text());
    });
    connect(teFontStyle, &QLineEdit::textEdited, this, [this](const QString& AText) {
        // The model stores the style as a list index, so typed text is looked up first. A negative
        // index makes RefreshFont leave the typed text alone.
        FModel->Font.StyleIndex = gmDialogListIndexOf(lbFontStyles, AText);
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
        // Unlike textEdited, currentIndexChanged also fires when RefreshFont sets the index, so
        // the guard is needed here.
        if (FUpdating)
            return;
        FModel->Font.Underline = AIndex < 0 ? std::nullopt : std::optional(AIndex != 0);
        RefreshFont();
    });
    // The colour combo emits ValueChanged only for a user's choice and not from SetValue, so no
    // guard is needed.
    connect(cbFontColor, &TgmSpreadSheetColorComboBox::ValueChanged, this, [this] {
        FModel->Font.Color = cbFontColor->Value();
        RefreshFont();
    });
    connect(cbFontStrikethrough, &QCheckBox::stateChanged, this, [this] {
        if (FUpdating)
            return;
        FModel->Font.Strikethrough = gmDialogCheckValue(cbFontStrikethrough);
        RefreshFont();
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        // Resets the model from the controller's default font, and the refresh then brings the
        // controls into line.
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

// Fills the name list with the installed font families. Clearing it first keeps a second call from
// adding duplicates, and the refresh selects the model's font again in the new list. It may run
// before FModel is set, since RefreshFont then returns at once.
void TgmSpreadSheetCellStyleEditDialogForm::FontsLoaded()
{
    lbFontNames->clear();
    lbFontNames->addItems(QFontDatabase::families());
    RefreshFont();
}

// Copies the font model into the controls, then updates the warning and the preview, which depend
// on the result.
void TgmSpreadSheetCellStyleEditDialogForm::RefreshFont()
{
    if (!FModel)
        return;
    const TgmSpreadSheetCellStyleEditDialogFontPage& font = FModel->Font;
    FUpdating = true;
    // The text is set only when it differs, because setText moves the cursor to the end and would
    // disturb someone typing in the middle of a word. A list that has the focus keeps its own
    // selection.
    auto syncEdit = [](QLineEdit* AEdit, QListWidget* AList, const std::optional<QString>& AValue) {
        if (!AValue)
            AEdit->clear();
        else if (AEdit->text() != *AValue)
            AEdit->setText(*AValue);
        if (!AList->hasFocus())
            gmDialogSelectListRow(AList, AValue ? gmDialogListIndexOf(AList, *AValue) : -1);
    };
    syncEdit(teFontName, lbFontNames, font.Name);
    syncEdit(teFontSize, lbFontSizes, font.Size);
    // There are three cases: no value clears the edit, an index from 0 up shows its caption, and a
    // negative index leaves the edit as typed. The check also keeps a negative index from being
    // used on the captions array.
    if (!font.StyleIndex)
        teFontStyle->clear();
    else if (*font.StyleIndex >= 0)
        teFontStyle->setText(FontStyleCaptions[*font.StyleIndex]->Text());
    gmDialogSelectListRow(lbFontStyles, font.StyleIndex.value_or(-1));
    cbFontUnderline->setCurrentIndex(font.Underline ? int(*font.Underline) : -1);
    cbFontColor->SetValue(font.Color);
    gmDialogSetCheckState(cbFontStrikethrough, font.Strikethrough);
    FUpdating = false;
    // Must follow the list update above, because the warning is chosen by the current row of the
    // name list.
    RefreshFontWarning();
    pbTextPreview->update();
}

// The list selection serves as the test for an installed font: no current row means the name was
// not found among the loaded families.
void TgmSpreadSheetCellStyleEditDialogForm::RefreshFontWarning()
{
    lbFontWarning->setText(lbFontNames->currentRow() < 0 ? sgmFormatCellsDialogFontNotInstalled.Text()
                                                        : sgmFormatCellsDialogFontPrintNotes.Text());
}

// Draws the sample text with the model's font, using the default font's name and size, plain
// effects or clDefault wherever the model has no value.
void TgmSpreadSheetCellStyleEditDialogForm::PaintFontPreview(QPainter& APainter)
{
    // The background is filled before the model check, so the box is painted even without a model.
    APainter.fillRect(pbTextPreview->rect(), palette().color(QPalette::Base));
    if (!FModel)
        return;
    const TgmSpreadSheetCellStyleEditDialogFontPage& font = FModel->Font;
    const TgmSpreadSheetFontHandle& defaultFont = *FModel->Controller()->DefaultFont();
    QFont qfont(font.Name.value_or(defaultFont.Name));
    bool ok = false;
    // ok stays false when there is no size or the text is not a number. "12" gives 12 points,
    // while "" and "0" both end in the default size, as Qt requires a point size above zero.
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
        // Events from any other watched object give no list and go on to the base class.
        QListWidget* list = AObject == teFontName    ? lbFontNames
                            : AObject == teFontStyle ? lbFontStyles
                            : AObject == teFontSize  ? lbFontSizes
                                                     : nullptr;
        // The count check matters for the clamp below, whose upper bound would be -1 for an empty
        // list, less than its lower bound of 0.
        if (list && (key == Qt::Key_Up || key == Qt::Key_Down) && list->count() > 0) {
            // The row stops at both ends. With four styles, Down on row 3 gives 4 and is clamped
            // to 3. With nothing selected, row -1, both Down (0) and Up (-2) land on row 0.
            const int row = std::clamp(list->currentRow() + (key == Qt::Key_Up ? -1 : 1), 0, list->count() - 1);
            list->setCurrentRow(row);
            // Changing the row does not emit itemClicked, so it is emitted here to run the same
            // handler as a mouse click and update the model.
            Q_EMIT list->itemClicked(list->item(row));
            // Stops the key here, so the edit does not handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(AObject, AEvent);
}
