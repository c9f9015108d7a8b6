/*
 * Edits the print options of one sheet in a non-modal, tabbed dialog and writes them back on OK,
 * Print or Preview. The constructor builds the widgets, Initialize ties them to a sheet and its
 * workbook, and Load fills them; they must run in that order, since handlers use the controller
 * that Initialize creates. Values travel from the controller through ShowValues into the boxes and
 * back through Values and ApplyChanges, while header and footer texts stay in the controller.
 * Because the user can go on working in the sheet, the dialog listens to the workbook and looks
 * its sheet up again through Sheet() before using it.
 */
#include "spreadsheet/dialogs/PageSetupDialog.h"

#include "spreadsheet/printing/widgets/PrintingRepository.h"
#include "spreadsheet/dialogs/CellStyleEditDialogWidgets.h"
#include "spreadsheet/dialogs/DialogControls.h"
#include "spreadsheet/dialogs/PageSetupHeaderFooterDialog.h"
#include "spreadsheet/dialogs/controllers/PageSetupHeaderFooter.h"
#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/Stream.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"

#include <QApplication>
#include <QBuffer>
#include <QFocusEvent>
#include <QTimer>
#include <QToolButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using TMargins = TgmSpreadSheetTableViewOptionsPrintPageMargins;
using TEntries = TgmSpreadSheetPageSetupHeaderFooterEntries;
using TText = TgmSpreadSheetTableViewOptionsPrintHeaderFooterText;

// The one open dialog, or nullptr. The constructor sets it and the destructor clears it, and
// ShowPageSetupDialog uses it to bring an open dialog forward instead of making a second one.
TgmSpreadSheetPageSetupDialogForm* GInstance = nullptr;

// Largest margin the spins accept, in inches: more than any paper is wide.
constexpr double MaxMarginInches = 40;

QRadioButton* Radio(QWidget* AParent, const char* AName)
{
    auto* button = new QRadioButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    return button;
}

QCheckBox* Check(QWidget* AParent, const TuiResourceString& AText, const char* AName)
{
    auto* box = new QCheckBox(AText.Text(), AParent);
    box->setObjectName(QString::fromLatin1(AName));
    return box;
}

// A rectangle of paper proportions centred in ABounds.
QRectF FitPage(const QRectF& ABounds, QSizeF APaper)
{
    // Unknown paper is drawn as A4, which also keeps the divisions below away from zero.
    if (APaper.isEmpty())
        APaper = QSizeF(210, 297);
    // The smaller ratio wins so that both sides fit. For bounds of 128 x 148 and paper of 210 x
    // 297 the ratios are about 0.61 and 0.50; the second is taken and the page becomes about 105 x
    // 148.
    const double scale = std::min(ABounds.width() / APaper.width(), ABounds.height() / APaper.height());
    const QSizeF size = APaper * scale;
    return QRectF(ABounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

TgmSpreadSheetPageSetupDialogForm::TgmSpreadSheetPageSetupDialogForm(QWidget* AOwner) : QDialog(AOwner)
{
    GInstance = this;
    setObjectName(QStringLiteral("PageSetupDialog"));
    // Nobody keeps the pointer that ShowPageSetupDialog creates; closing the dialog, by OK, Cancel
    // or its window button, is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    FPages = new QTabWidget(this);
    // The tabs are addressed later by pgPage, pgMargins, pgHeaderFooter and pgSheet, so the order
    // of these calls must match those constants. The captions stay empty until ApplyLocalizations.
    FPages->addTab(CreatePagePage(), QString());
    FPages->addTab(CreateMarginsPage(), QString());
    FPages->addTab(CreateHeaderFooterPage(), QString());
    FPages->addTab(CreateSheetPage(), QString());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FButtons = buttons;
    // The action role keeps Print and Preview out of the box's accepted and rejected signals, so a
    // click on them does not close the dialog by itself.
    btnPrint = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPreview = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    btnPreview->setObjectName(QStringLiteral("btnPrintPreview"));
    buttons->button(QDialogButtonBox::Ok)->setText(sgmPageSetupDialogButtonOK.Text());
    buttons->button(QDialogButtonBox::Cancel)->setText(sgmPageSetupDialogButtonCancel.Text());
    // The dialog stays open when ApplyChanges refuses, so the user can correct the marked box.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (ApplyChanges())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnPrint, &QPushButton::clicked, this, [this] { PrintOrPreview(false); });
    connect(btnPreview, &QPushButton::clicked, this, [this] { PrintOrPreview(true); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateAreaSelector());
    layout->addWidget(FPages);
    layout->addWidget(buttons);
}

TgmSpreadSheetPageSetupDialogForm::~TgmSpreadSheetPageSetupDialogForm()
{
    if (GInstance == this)
        GInstance = nullptr;
    // Looked up before anything is torn down, because the answer decides whether the picker must
    // be detached first and whether there is a selection to restore.
    TgmSpreadSheetTableView* sheet = Sheet();
    if (FAreaPicker && !sheet)
        FAreaPicker->Detach();
    // The sheet's mouse selection goes back to normal, then its selection
    // to what it was before the dialog.
    FAreaPicker.reset();
    // Null when Initialize never ran or when ForgetSpreadSheet has dropped the workbook. In both
    // cases there is no listener to remove and no sheet to restore.
    if (!FSpreadSheet)
        return;
    // Must happen before the dialog is gone, or the workbook would go on notifying a destroyed
    // object.
    FSpreadSheet->RemoveListener(this);
    if (sheet && !FSavedSelection.isEmpty()) {
        QBuffer buffer(&FSavedSelection);
        buffer.open(QIODevice::ReadOnly);
        TuiReader reader(&buffer);
        try {
            sheet->Selection()->LoadFromStream(reader);
        } catch (const EgmException&) {
            // A selection that no longer fits the sheet stays as it is.
        }
    }
}

// Builds the strip that replaces the tabs and buttons in the compact view. It starts hidden, and
// its box is read-only because its text comes from the range box or from the selection in the
// sheet.
QWidget* TgmSpreadSheetPageSetupDialogForm::CreateAreaSelector()
{
    FAreaSelector = new QWidget(this);
    FAreaSelector->setObjectName(QStringLiteral("AreaSelector"));
    teAreaSelector = new QLineEdit(FAreaSelector);
    teAreaSelector->setObjectName(QStringLiteral("teAreaSelector"));
    teAreaSelector->setReadOnly(true);
    auto* expand = new QToolButton(FAreaSelector);
    expand->setObjectName(QStringLiteral("btnAreaSelectorExpand"));
    expand->setArrowType(Qt::DownArrow);
    connect(expand, &QToolButton::clicked, this, [this] {
        // The widgets are made in the constructor but the picker only in Initialize, so the
        // handlers that use it check for it first.
        if (!FAreaPicker)
            return;
        FAreaPicker->SetViewMode(TgmSpreadSheetPageSetupAreaPicker::psdvmAuto);
        UpdateCompactView();
    });
    auto* layout = new QHBoxLayout(FAreaSelector);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(teAreaSelector, 1);
    layout->addWidget(expand);
    FAreaSelector->hide();
    return FAreaSelector;
}

// Puts a range box and its collapse button into one row and has the dialog watch the box's focus.
// The button's handler finds out which target the box stands for by asking RangeBox for each of
// the three in turn.
QWidget* TgmSpreadSheetPageSetupDialogForm::RangeRow(QWidget* AParent, QLineEdit* ABox, const char* AButtonName)
{
    auto* row = new QWidget(AParent);
    auto* collapse = new QToolButton(row);
    collapse->setObjectName(QString::fromLatin1(AButtonName));
    collapse->setArrowType(Qt::UpArrow);
    // A button that took the focus would first send the range box a focus-out event, and
    // eventFilter would make the picker leave the target just before the click wants to use it.
    collapse->setFocusPolicy(Qt::NoFocus);
    connect(collapse, &QToolButton::clicked, this, [this, ABox] {
        if (!FAreaPicker)
            return;
        for (auto target : {TgmSpreadSheetPageSetupAreaPicker::ptPrintArea, TgmSpreadSheetPageSetupAreaPicker::ptRowsToRepeat,
                            TgmSpreadSheetPageSetupAreaPicker::ptColumnsToRepeat})
            if (RangeBox(target) == ABox && FAreaPicker->Target() != target)
                FAreaPicker->Enter(target, ABox->text());
        // The target has to be entered before the view turns compact, since UpdateCompactView asks
        // the picker for the target to know whose text to show.
        FAreaPicker->SetViewMode(TgmSpreadSheetPageSetupAreaPicker::psdvmCompact);
        UpdateCompactView();
    });
    ABox->setParent(row);
    ABox->installEventFilter(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ABox, 1);
    layout->addWidget(collapse);
    return row;
}

// The single mapping from picker targets to boxes. Other targets give nullptr, which callers take
// as no box; the way back, from box to target, is a loop that compares against this method's
// results.
QLineEdit* TgmSpreadSheetPageSetupDialogForm::RangeBox(TgmSpreadSheetPageSetupAreaPicker::TTarget ATarget) const
{
    switch (ATarget) {
    case TgmSpreadSheetPageSetupAreaPicker::ptPrintArea:
        return tePrintArea;
    case TgmSpreadSheetPageSetupAreaPicker::ptRowsToRepeat:
        return teRowsToRepeat;
    case TgmSpreadSheetPageSetupAreaPicker::ptColumnsToRepeat:
        return teColumnsToRepeat;
    default:
        return nullptr;
    }
}

// Ties the picker to the focus of the three range boxes: focus in enters the box's target with its
// present text, focus out leaves it. The event is never consumed, so the line edits go on handling
// their focus themselves.
bool TgmSpreadSheetPageSetupDialogForm::eventFilter(QObject* AObject, QEvent* AEvent)
{
    const bool in = AEvent->type() == QEvent::FocusIn;
    if ((in || AEvent->type() == QEvent::FocusOut) && FAreaPicker && Sheet()) {
        // Switching windows (to select in the sheet) neither enters nor
        // leaves a box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(AEvent)->reason();
        // The popup reason covers menus, such as the box's own context menu, which take the focus
        // for a moment and then give it back.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (auto target : {TgmSpreadSheetPageSetupAreaPicker::ptPrintArea,
                                TgmSpreadSheetPageSetupAreaPicker::ptRowsToRepeat,
                                TgmSpreadSheetPageSetupAreaPicker::ptColumnsToRepeat}) {
                QLineEdit* box = RangeBox(target);
                if (AObject != box)
                    continue;
                if (!in)
                    FAreaPicker->Leave();
                else if (FAreaPicker->Target() != target)
                    FAreaPicker->Enter(target, box->text());
            }
        }
    }
    return QDialog::eventFilter(AObject, AEvent);
}

// Brings the widgets in line with the picker's view mode. Going compact copies the active box's
// text into the strip; coming back copies the strip's text into that box, so a range picked in the
// sheet ends up where the user started.
void TgmSpreadSheetPageSetupDialogForm::UpdateCompactView()
{
    const bool compact = FAreaPicker && FAreaPicker->IsCompact();
    // Without a change of mode nothing may be copied: a repeated call in the normal view would
    // overwrite the target box with the strip's old text.
    if (compact == FIsCompactView)
        return;
    FIsCompactView = compact;
    // Read before the pages are hidden, because hiding a box that has the focus can send it a
    // focus-out event, which eventFilter passes on to the picker.
    QLineEdit* target = FAreaPicker ? RangeBox(FAreaPicker->Target()) : nullptr;
    if (compact) {
        teAreaSelector->setText(target ? target->text() : QString());
        FPages->hide();
        FButtons->hide();
        FAreaSelector->show();
        teAreaSelector->setFocus();
    } else {
        FAreaSelector->hide();
        FPages->show();
        FButtons->show();
        if (target) {
            target->setText(teAreaSelector->text());
            // setText does not emit textEdited, so the red frame of an earlier failed check has to
            // be removed here.
            if (target == tePrintArea)
                MarkPrintArea(true);
            target->setFocus();
        }
    }
    // Shrinks the window to the strip in the compact view and lets it grow back for the tabs.
    adjustSize();
}

// Runs on changes of the workbook, but acts just when the sheet is no longer in it. Clearing
// FSheet makes the next call return at the first check, so the closing is scheduled once.
void TgmSpreadSheetPageSetupDialogForm::DataChanged(TgmCustomSpreadSheet* ASender)
{
    if (ASender != FSpreadSheet || !FSheet || Sheet())
        return;
    // The sheet went away: nothing is applied, and the dialog closes once
    // the change that removed it is over.
    FSheet = nullptr;
    if (FAreaPicker)
        FAreaPicker->Detach();
    // The dialog is the timer's context object, so the call is dropped if the dialog is destroyed
    // before the event loop gets to it.
    QTimer::singleShot(0, this, &QWidget::close);
}

void TgmSpreadSheetPageSetupDialogForm::SelectionChanged(TgmSpreadSheetCustomView* ASender)
{
    // The test for a null sender matters after the sheet is gone: FSheet is null then and would
    // compare equal. In the normal view the selection is not copied, so the text in the boxes
    // stays as typed.
    if (ASender && ASender == FSheet && FAreaPicker && FIsCompactView)
        teAreaSelector->setText(FAreaPicker->SelectionText());
}

// The picker learns the mode first, then the view follows it, and the selection text comes last:
// UpdateCompactView fills the strip with the box's old text when it turns compact, and that must
// not win.
void TgmSpreadSheetPageSetupDialogForm::SelectionModeChanged(TgmSpreadSheetTableView* ASender,
                                                             TgmSpreadSheetTableViewSelectionMode AMode)
{
    if (ASender != FSheet || !FAreaPicker)
        return;
    FAreaPicker->SetSheetSelectionMode(AMode);
    UpdateCompactView();
    if (FIsCompactView)
        teAreaSelector->setText(FAreaPicker->SelectionText());
}

// Reached from the destroyed signal of the control. With FSpreadSheet cleared, the destructor
// skips both RemoveListener and the restoring of the selection, which would otherwise use the dead
// workbook.
void TgmSpreadSheetPageSetupDialogForm::ForgetSpreadSheet()
{
    // The control's widget owns the workbook: by the time it reports its
    // end the workbook is gone, so it is only forgotten.
    FSheet = nullptr;
    FSpreadSheet = nullptr;
    if (FAreaPicker)
        FAreaPicker->Detach();
    // Deferred because this runs inside a signal of the control that is being destroyed; the
    // dialog goes once the event loop is back in charge.
    deleteLater();
}

TgmSpreadSheetPageSetupDialogForm* TgmSpreadSheetPageSetupDialogForm::Instance()
{
    return GInstance;
}

// Builds the tab for orientation, scaling, paper and first page number. The radio buttons start as
// children of the page, but adding them to a group box's layout moves them into that box, so
// orientation and scaling are two separate exclusive choices.
QWidget* TgmSpreadSheetPageSetupDialogForm::CreatePagePage()
{
    auto* page = new QWidget;
    rbPortrait = Radio(page, "rbPortrait");
    rbLandscape = Radio(page, "rbLandscape");
    rbPortrait->setText(sgmPageSetupDialogPageOrientationPortrait.Text());
    rbLandscape->setText(sgmPageSetupDialogPageOrientationLandscape.Text());
    auto* orientation = new QGroupBox(sgmPageSetupDialogPageOrientation.Text(), page);
    auto* orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->addWidget(rbPortrait);
    orientationLayout->addWidget(rbLandscape);
    orientationLayout->addStretch();

    rbAdjustTo = Radio(page, "rbAdjustTo");
    rbAdjustTo->setText(sgmPageSetupDialogScalingAdjustTo.Text());
    rbFitTo = Radio(page, "rbFitTo");
    rbFitTo->setText(sgmPageSetupDialogScalingFitTo.Text());
    seScale = new QSpinBox(page);
    seScale->setObjectName(QStringLiteral("seScale"));
    seScale->setRange(TgmSpreadSheetTableViewOptionsPrintPage::MinScale, TgmSpreadSheetTableViewOptionsPrintPage::MaxScale);
    sePagesWide = new QSpinBox(page);
    sePagesWide->setObjectName(QStringLiteral("sePagesWide"));
    sePagesTall = new QSpinBox(page);
    sePagesTall->setObjectName(QStringLiteral("sePagesTall"));
    // The lower limit of 1 means the spins cannot express a page count of zero.
    for (QSpinBox* spin : {sePagesWide, sePagesTall})
        spin->setRange(1, 32767);
    auto* scaling = new QGroupBox(sgmPageSetupDialogScaling.Text(), page);
    auto* scalingLayout = new QGridLayout(scaling);
    scalingLayout->addWidget(rbAdjustTo, 0, 0);
    scalingLayout->addWidget(seScale, 0, 1);
    scalingLayout->addWidget(new QLabel(sgmPageSetupDialogScalingAdjustToSuffix.Text(), scaling), 0, 2, 1, 3);
    scalingLayout->addWidget(rbFitTo, 1, 0);
    scalingLayout->addWidget(sePagesWide, 1, 1);
    scalingLayout->addWidget(new QLabel(sgmPageSetupDialogScalingFitToPageWide.Text(), scaling), 1, 2);
    scalingLayout->addWidget(sePagesTall, 1, 3);
    scalingLayout->addWidget(new QLabel(sgmPageSetupDialogScalingFitToPageTall.Text(), scaling), 1, 4);
    scalingLayout->setColumnStretch(5, 1);
    // Typing into a spin chooses its way of scaling; choosing a way focuses its spin.
    connect(seScale, &QSpinBox::valueChanged, this, [this] {
        if (!FLoading)
            rbAdjustTo->setChecked(true);
    });
    connect(sePagesWide, &QSpinBox::valueChanged, this, [this] {
        if (!FLoading)
            rbFitTo->setChecked(true);
    });
    // Uses clicked, which setChecked does not emit, so loading a sheet or typing into a spin does
    // not move the focus.
    connect(rbAdjustTo, &QRadioButton::clicked, seScale, [this] { seScale->setFocus(); });
    connect(rbFitTo, &QRadioButton::clicked, sePagesWide, [this] { sePagesWide->setFocus(); });

    cbPaperSize = new QComboBox(page);
    cbPaperSize->setObjectName(QStringLiteral("cbPaperSize"));
    // The items keep the order of TgmPapers::Items(), because PaperIndex is the box's index and
    // PaintPagePreview uses that same index to look up the paper. Sorting or filtering the box
    // would break this.
    for (const TgmPaper& paper : TgmPapers::Items())
        cbPaperSize->addItem(paper.Name, paper.DMPaper);
    teFirstPageNumber = new QLineEdit(page);
    teFirstPageNumber->setObjectName(QStringLiteral("teFirstPageNumber"));
    // Accepts an empty text or up to nine digits; the largest entry, 999999999, still fits a
    // 32-bit integer.
    teFirstPageNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), teFirstPageNumber));
    auto* form = new QFormLayout;
    form->addRow(gmDialogCaption(sgmPageSetupDialogPaperSize, cbPaperSize), cbPaperSize);
    form->addRow(gmDialogCaption(sgmPageSetupDialogPageFirstPageNumber, teFirstPageNumber), teFirstPageNumber);

    for (QRadioButton* button : {rbPortrait, rbLandscape})
        connect(button, &QRadioButton::toggled, this, [this] { UpdatePagePreview(); });
    connect(cbPaperSize, &QComboBox::currentIndexChanged, this, [this] { UpdatePagePreview(); });

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(orientation);
    layout->addWidget(scaling);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget* TgmSpreadSheetPageSetupDialogForm::CreateMarginsPage()
{
    auto* page = new QWidget;
    // Listed in the order of the grid on screen, which need not be the order of the margin
    // indices. The index field says which slot of seMargins a spin fills, and Values and
    // ShowValues pair that slot with the same slot of Margins.
    static const struct
    {
        int index;
        const TuiResourceString* caption;
        const char* name;
    } margins[] = {
        {TMargins::mTop, &sgmPageSetupDialogMarginTop, "seMarginTop"},
        {TMargins::mHeader, &sgmPageSetupDialogMarginHeader, "seMarginHeader"},
        {TMargins::mLeft, &sgmPageSetupDialogMarginLeft, "seMarginLeft"},
        {TMargins::mRight, &sgmPageSetupDialogMarginRight, "seMarginRight"},
        {TMargins::mBottom, &sgmPageSetupDialogMarginBottom, "seMarginBottom"},
        {TMargins::mFooter, &sgmPageSetupDialogMarginFooter, "seMarginFooter"},
    };
    auto* grid = new QGridLayout;
    int cell = 0;
    for (const auto& margin : margins)
    {
        auto* spin = new QDoubleSpinBox(page);
        spin->setObjectName(QString::fromLatin1(margin.name));
        spin->setDecimals(1);
        seMargins[size_t(margin.index)] = spin;
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this] { UpdatePagePreview(); });
        // A margin takes two grid rows, the caption above its spin, with two margins side by side.
        // The fourth entry, right, has cell 3: its caption goes to row (3 / 2) * 2 = 2, column 1,
        // and its spin to row 3, column 1.
        grid->addWidget(gmDialogCaption(*margin.caption, spin), (cell / 2) * 2, cell % 2);
        grid->addWidget(spin, (cell / 2) * 2 + 1, cell % 2);
        ++cell;
    }
    pbPagePreview = new TgmSpreadSheetPaintBox(page);
    pbPagePreview->setMinimumSize(140, 160);
    // The paint box has no drawing of its own here; it calls back into the dialog, which reads the
    // current widgets. An update() is therefore enough to show a changed margin, paper or
    // orientation.
    pbPagePreview->OnPaint = [this](QPainter& APainter) { PaintPagePreview(APainter, pbPagePreview->rect()); };

    cbCenterHorizontally = Check(page, sgmPageSetupDialogCenterHorizontally, "cbCenterHorizontally");
    cbCenterVertically = Check(page, sgmPageSetupDialogCenterVertically, "cbCenterVertically");
    for (QCheckBox* box : {cbCenterHorizontally, cbCenterVertically})
        connect(box, &QCheckBox::toggled, this, [this] { UpdatePagePreview(); });
    auto* center = new QGroupBox(sgmPageSetupDialogCenterOnPage.Text(), page);
    auto* centerLayout = new QHBoxLayout(center);
    centerLayout->addWidget(cbCenterHorizontally);
    centerLayout->addWidget(cbCenterVertically);
    centerLayout->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    top->addWidget(pbPagePreview, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(center);
    layout->addStretch();
    return page;
}

// Builds the tab with the header and footer lists and their previews. The handlers work on the
// controller's texts, not on copies in the widgets, so a picked entry changes the controller at
// once but reaches the sheet only through ApplyChanges.
QWidget* TgmSpreadSheetPageSetupDialogForm::CreateHeaderFooterPage()
{
    auto* page = new QWidget;
    cbHeader = new QComboBox(page);
    cbHeader->setObjectName(QStringLiteral("cbHeader"));
    cbFooter = new QComboBox(page);
    cbFooter->setObjectName(QStringLiteral("cbFooter"));
    pbHeaderPreview = new TgmSpreadSheetPaintBox(page);
    pbFooterPreview = new TgmSpreadSheetPaintBox(page);
    for (TgmSpreadSheetPaintBox* box : {pbHeaderPreview, pbFooterPreview})
        box->setMinimumHeight(48);
    pbHeaderPreview->OnPaint = [this](QPainter& APainter) {
        PaintHeaderFooterPreview(APainter, pbHeaderPreview->rect(), true);
    };
    pbFooterPreview->OnPaint = [this](QPainter& APainter) {
        PaintHeaderFooterPreview(APainter, pbFooterPreview->rect(), false);
    };
    // Only a pick by the user rewrites the sections: selecting an entry in
    // code (loading) must not put the joined text back.
    connect(cbHeader, &QComboBox::activated, this, [this] {
        SetHeaderFooterSections(cbHeader, FController->PageHeader());
    });
    connect(cbFooter, &QComboBox::activated, this, [this] {
        SetHeaderFooterSections(cbFooter, FController->PageFooter());
    });
    auto* custom = new QPushButton(sgmPageSetupDialogButtonCustomHeaderFooter.Text(), page);
    custom->setObjectName(QStringLiteral("btnCustomHeaderFooter"));
    connect(custom, &QPushButton::clicked, this, &TgmSpreadSheetPageSetupDialogForm::EditCustomHeaderFooter);
    cbAlignWithMargins = Check(page, sgmPageSetupDialogAlignWithMargins, "cbAlignWithMargins");
    cbScaleWithDocument = Check(page, sgmPageSetupDialogScaleWithDocument, "cbScaleWithDocument");

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pbHeaderPreview);
    layout->addWidget(gmDialogCaption(sgmPageSetupDialogHeader, cbHeader));
    layout->addWidget(cbHeader);
    layout->addWidget(custom, 0, Qt::AlignHCenter);
    layout->addWidget(gmDialogCaption(sgmPageSetupDialogFooter, cbFooter));
    layout->addWidget(cbFooter);
    layout->addWidget(pbFooterPreview);
    layout->addWidget(cbScaleWithDocument);
    layout->addWidget(cbAlignWithMargins);
    layout->addStretch();
    return page;
}

QWidget* TgmSpreadSheetPageSetupDialogForm::CreateSheetPage()
{
    auto* page = new QWidget;
    tePrintArea = new QLineEdit(page);
    tePrintArea->setObjectName(QStringLiteral("tePrintArea"));
    // textEdited fires for typing but not for setText, so the red frame goes as soon as the user
    // starts to correct the range.
    connect(tePrintArea, &QLineEdit::textEdited, this, [this] { MarkPrintArea(true); });
    teRowsToRepeat = new QLineEdit(page);
    teRowsToRepeat->setObjectName(QStringLiteral("teRowsToRepeat"));
    teColumnsToRepeat = new QLineEdit(page);
    teColumnsToRepeat->setObjectName(QStringLiteral("teColumnsToRepeat"));
    auto* area = new QFormLayout;
    area->addRow(gmDialogCaption(sgmPageSetupDialogPrintArea, tePrintArea),
                 RangeRow(page, tePrintArea, "btnPrintAreaPick"));
    auto* titles = new QGroupBox(sgmPageSetupDialogPrintTitles.Text(), page);
    auto* titlesLayout = new QFormLayout(titles);
    titlesLayout->addRow(gmDialogCaption(sgmPageSetupDialogPrintTitlesRowsToRepeat, teRowsToRepeat),
                         RangeRow(titles, teRowsToRepeat, "btnRowsToRepeatPick"));
    titlesLayout->addRow(gmDialogCaption(sgmPageSetupDialogPrintTitlesColumnsToRepeat, teColumnsToRepeat),
                         RangeRow(titles, teColumnsToRepeat, "btnColumnsToRepeatPick"));

    cbGridLines = Check(page, sgmPageSetupDialogPrintGridlines, "cbGridLines");
    cbHeadings = Check(page, sgmPageSetupDialogPrintRowAndColumnHeadings, "cbHeadings");
    cbBlackAndWhite = Check(page, sgmPageSetupDialogBlackAndWhite, "cbBlackAndWhite");
    cbDraft = Check(page, sgmPageSetupDialogPrintDraftQuality, "cbDraft");
    cbComments = new QComboBox(page);
    cbComments->setObjectName(QStringLiteral("cbComments"));
    // The items carry their enum value as data. ShowValues finds the item by it and Values casts
    // it back, so the items may be reordered without touching either; the same holds for cbErrors.
    cbComments->addItem(sgmPageSetupDialogPrintCommentsModeNode.Text(), int(psccNone));
    cbComments->addItem(sgmPageSetupDialogPrintCommentsModeAtEnd.Text(), int(psccAtEnd));
    cbComments->addItem(sgmPageSetupDialogPrintCommentsModeAsDisplayed.Text(), int(psccAsDisplayed));
    cbErrors = new QComboBox(page);
    cbErrors->setObjectName(QStringLiteral("cbErrors"));
    cbErrors->addItem(sgmPageSetupDialogPrintCellErrorsModeDisplayed.Text(), int(pseiDisplayText));
    cbErrors->addItem(sgmPageSetupDialogPrintCellErrorsModeBlank.Text(), int(pseiBlank));
    cbErrors->addItem(sgmPageSetupDialogPrintCellErrorsModeDash.Text(), int(pseiDash));
    cbErrors->addItem(sgmPageSetupDialogPrintCellErrorsModeNA.Text(), int(pseiNA));
    auto* print = new QGroupBox(sgmPageSetupDialogPrint.Text(), page);
    auto* printLayout = new QGridLayout(print);
    printLayout->addWidget(cbGridLines, 0, 0);
    printLayout->addWidget(cbBlackAndWhite, 1, 0);
    printLayout->addWidget(cbDraft, 2, 0);
    printLayout->addWidget(cbHeadings, 3, 0);
    printLayout->addWidget(gmDialogCaption(sgmPageSetupDialogPrintCommentsMode, cbComments), 0, 1);
    printLayout->addWidget(cbComments, 0, 2);
    printLayout->addWidget(gmDialogCaption(sgmPageSetupDialogPrintCellErrorsMode, cbErrors), 1, 1);
    printLayout->addWidget(cbErrors, 1, 2);

    // Both end up as children of the same group box, which makes them exclusive; Values therefore
    // reads just one of them.
    rbDownThenOver = Radio(page, "rbDownThenOver");
    rbDownThenOver->setText(sgmPageSetupDialogDownThenOver.Text());
    rbOverThenDown = Radio(page, "rbOverThenDown");
    rbOverThenDown->setText(sgmPageSetupDialogOverThenDown.Text());
    auto* order = new QGroupBox(sgmPageSetupDialogPageOrder.Text(), page);
    auto* orderLayout = new QVBoxLayout(order);
    orderLayout->addWidget(rbDownThenOver);
    orderLayout->addWidget(rbOverThenDown);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(area);
    layout->addWidget(titles);
    layout->addWidget(print);
    layout->addWidget(order);
    layout->addStretch();
    return page;
}

void TgmSpreadSheetPageSetupDialogForm::ApplyLocalizations()
{
    setWindowTitle(sgmPageSetupDialogCaption.Text());
    FPages->setTabText(pgPage, sgmPageSetupDialogPage.Text());
    FPages->setTabText(pgMargins, sgmPageSetupDialogMargins.Text());
    FPages->setTabText(pgHeaderFooter, sgmPageSetupDialogHeaderFooter.Text());
    FPages->setTabText(pgSheet, sgmPageSetupDialogTabSheetCaption.Text());
    btnPrint->setText(sgmPageSetupDialogButtonPrint.Text());
    btnPreview->setText(sgmPageSetupDialogButtonPrintPreview.Text());
}

// Binds the dialog to ASheet, which must not be null. It belongs before Load, because it creates
// the controller that Load uses, and before the first use of the picker.
void TgmSpreadSheetPageSetupDialogForm::Initialize(TgmSpreadSheetTableView* ASheet)
{
    FSheet = ASheet;
    FSpreadSheet = ASheet->SpreadSheet();
    FController = std::make_unique<TgmSpreadSheetPageSetupDialogController>(gmUnitsForLocale(QLocale()),
                                                                            FSpreadSheet->GetR1C1Reference());
    FAreaPicker = std::make_unique<TgmSpreadSheetPageSetupAreaPicker>(ASheet, FSpreadSheet->GetR1C1Reference());
    {
        // The selection is written to a byte array so that the destructor can restore it after the
        // user has selected ranges for the boxes. The inner block ends the writer and its buffer
        // before anything else uses the bytes.
        QBuffer buffer(&FSavedSelection);
        buffer.open(QIODevice::WriteOnly);
        TuiWriter writer(&buffer);
        ASheet->Selection()->SaveToStream(writer);
    }
    FSpreadSheet->AddListener(this);
    // A host that is not a QObject gives nullptr here, and then there is no signal to connect to.
    if (auto* control = dynamic_cast<QObject*>(FSpreadSheet->Host()))
        connect(control, &QObject::destroyed, this, [this] { ForgetSpreadSheet(); });
    FLoading = true;
    const TgmCustomUnits& units = FController->Units();
    const QString suffix = QLatin1Char(' ') +
        (units.IsInches() ? sgmPageSetupDialogUnitsInches.Text() : sgmPageSetupDialogUnitsMillimeters.Text());
    for (QDoubleSpinBox* spin : seMargins)
    {
        spin->setSingleStep(units.Step());
        // The range must be set before Load: a spin box clips setValue to its range, and the
        // default upper limit of 99.99 would cut a larger margin.
        spin->setRange(0, units.FromInches(MaxMarginInches));
        spin->setSuffix(suffix);
    }
    PopulateHeaderFooterTemplates();
    // Print and Preview are hidden, not disabled, when the printing repository cannot build a
    // report for this workbook.
    const bool canPrint = TgmPrintingRepository::Instance().CanBuildReport(FSpreadSheet);
    btnPrint->setVisible(canPrint);
    btnPreview->setVisible(canPrint);
    ApplyLocalizations();
    FLoading = false;
}

void TgmSpreadSheetPageSetupDialogForm::PopulateHeaderFooterTemplates()
{
    // The templates are built for the present reading direction; changeEvent turns them round when
    // that direction changes.
    const QStringList entries = TEntries::Templates(TEntries::UserDisplayName(), IsRightToLeft());
    for (QComboBox* box : {cbHeader, cbFooter})
    {
        // Clearing first lets the method run again without doubling entries, but it also drops
        // entries that SelectHeaderFooterEntry has added.
        box->clear();
        box->addItems(entries);
    }
}

// Gives the sheet only while the workbook still lists it. The loop compares pointers and never
// dereferences FSheet, so it works even when the sheet has already been destroyed. Callers should
// ask again after anything that may change the workbook, not keep the result.
TgmSpreadSheetTableView* TgmSpreadSheetPageSetupDialogForm::Sheet() const
{
    if (!FSheet || !FSpreadSheet)
        return nullptr;
    for (int i = 0; i < FSpreadSheet->SheetCount(); ++i)
        if (FSpreadSheet->Sheets(i) == FSheet)
            return FSheet;
    return nullptr;
}

void TgmSpreadSheetPageSetupDialogForm::Load()
{
    TgmSpreadSheetTableView* sheet = Sheet();
    if (!sheet)
        return;
    // While this is set, the spins do not switch the scaling choice and UpdatePagePreview does
    // nothing. That is why the page preview is refreshed by hand after the flag is cleared.
    FLoading = true;
    ShowValues(FController->Load(*sheet->OptionsPrint()));
    FLoading = false;
    UpdateHeaderFooterPreview();
    UpdatePagePreview();
}

// Fills the widgets from AValues, and is the counterpart of Values: a new option needs a line in
// both. Header and footer are not in AValues; their entries come from the controller, which must
// have loaded its texts before this runs.
void TgmSpreadSheetPageSetupDialogForm::ShowValues(const TgmSpreadSheetPageSetupDialogValues& AValues)
{
    (AValues.Landscape ? rbLandscape : rbPortrait)->setChecked(true);
    (AValues.FitToPage ? rbFitTo : rbAdjustTo)->setChecked(true);
    seScale->setValue(AValues.Scale);
    sePagesWide->setValue(AValues.PagesWide);
    sePagesTall->setValue(AValues.PagesTall);
    cbPaperSize->setCurrentIndex(AValues.PaperIndex);
    teFirstPageNumber->setText(AValues.FirstPageNumber);
    for (size_t i = 0; i < seMargins.size(); ++i)
        seMargins[i]->setValue(AValues.Margins[i]);
    cbCenterHorizontally->setChecked(AValues.CenterHorizontally);
    cbCenterVertically->setChecked(AValues.CenterVertically);
    cbAlignWithMargins->setChecked(AValues.AlignWithMargins);
    cbScaleWithDocument->setChecked(AValues.ScaleWithDocument);
    SelectHeaderFooterEntry(cbHeader, FController->PageHeader());
    SelectHeaderFooterEntry(cbFooter, FController->PageFooter());
    tePrintArea->setText(AValues.PrintArea);
    teRowsToRepeat->setText(AValues.RowsToRepeat);
    teColumnsToRepeat->setText(AValues.ColumnsToRepeat);
    cbGridLines->setChecked(AValues.GridLines);
    cbHeadings->setChecked(AValues.Headings);
    cbBlackAndWhite->setChecked(AValues.BlackAndWhite);
    cbDraft->setChecked(AValues.Draft);
    // findData gives -1 for a value without an item, which leaves the box without a selection
    // instead of showing a wrong one.
    cbComments->setCurrentIndex(cbComments->findData(int(AValues.CellComments)));
    cbErrors->setCurrentIndex(cbErrors->findData(int(AValues.ErrorIndication)));
    (AValues.DownThenOver ? rbDownThenOver : rbOverThenDown)->setChecked(true);
}

// Reads the widgets without checking them; Validate and Apply in the controller get the result.
// Header and footer are absent because the controller already holds them.
TgmSpreadSheetPageSetupDialogValues TgmSpreadSheetPageSetupDialogForm::Values() const
{
    TgmSpreadSheetPageSetupDialogValues values;
    values.Landscape = rbLandscape->isChecked();
    values.FitToPage = rbFitTo->isChecked();
    values.Scale = seScale->value();
    values.PagesWide = sePagesWide->value();
    values.PagesTall = sePagesTall->value();
    values.PaperIndex = cbPaperSize->currentIndex();
    values.FirstPageNumber = teFirstPageNumber->text();
    for (size_t i = 0; i < seMargins.size(); ++i)
        values.Margins[i] = seMargins[i]->value();
    values.CenterHorizontally = cbCenterHorizontally->isChecked();
    values.CenterVertically = cbCenterVertically->isChecked();
    values.AlignWithMargins = cbAlignWithMargins->isChecked();
    values.ScaleWithDocument = cbScaleWithDocument->isChecked();
    values.PrintArea = tePrintArea->text();
    values.RowsToRepeat = teRowsToRepeat->text();
    values.ColumnsToRepeat = teColumnsToRepeat->text();
    values.GridLines = cbGridLines->isChecked();
    values.Headings = cbHeadings->isChecked();
    values.BlackAndWhite = cbBlackAndWhite->isChecked();
    values.Draft = cbDraft->isChecked();
    // Without a selected item currentData is an invalid variant, which toInt turns into 0, so the
    // cast still gets a number.
    values.CellComments = TgmSpreadSheetTableViewOptionsPrintSourceCellComments(cbComments->currentData().toInt());
    values.ErrorIndication = TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication(cbErrors->currentData().toInt());
    values.DownThenOver = rbDownThenOver->isChecked();
    return values;
}

// Joined header and footer entries depend on the reading direction. They are reversed in place,
// which keeps the current index and the added entries, and they must match IsRightToLeft() because
// Build and Parse are called with it.
void TgmSpreadSheetPageSetupDialogForm::changeEvent(QEvent* AEvent)
{
    QDialog::changeEvent(AEvent);
    if (AEvent->type() != QEvent::LayoutDirectionChange)
        return;
    for (QComboBox* box : {cbHeader, cbFooter})
        for (int i = 0; i < box->count(); ++i)
            box->setItemText(i, TEntries::Reverse(box->itemText(i)));
    UpdateHeaderFooterPreview();
}

// Selects the entry whose joined text equals that of AText. A custom text without such an entry is
// appended, so the box can show it; the next call with the same text finds that entry and adds no
// second one.
void TgmSpreadSheetPageSetupDialogForm::SelectHeaderFooterEntry(QComboBox* ABox, const TText& AText)
{
    const QString entry = TEntries::Build(AText, IsRightToLeft());
    int index = ABox->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
    {
        ABox->addItem(entry);
        index = ABox->count() - 1;
    }
    // setCurrentIndex does not emit activated, so SetHeaderFooterSections does not run and the
    // sections in the controller stay as they were.
    ABox->setCurrentIndex(index);
}

// AText is the controller's own header or footer, passed by reference, so parsing the chosen entry
// updates it directly.
void TgmSpreadSheetPageSetupDialogForm::SetHeaderFooterSections(QComboBox* ABox, TText& AText)
{
    TEntries::Parse(AText, ABox->currentText(), IsRightToLeft());
    UpdateHeaderFooterPreview();
}

// The sub-dialog works on a temporary options object, filled from the controller. If it is
// cancelled, that object is dropped and the controller keeps its texts; if confirmed, both texts
// are copied back and selected in the boxes.
void TgmSpreadSheetPageSetupDialogForm::EditCustomHeaderFooter()
{
    TgmSpreadSheetTableView* sheet = Sheet();
    if (!sheet)
        return;
    TgmSpreadSheetTableViewOptionsPrintHeaderFooter options(nullptr, nullptr);
    options.SetCommonFooter(FController->PageFooter());
    options.SetCommonHeader(FController->PageHeader());
    if (!ShowPageSetupHeaderFooterDialog(this, sheet, options))
        return;
    FController->PageFooter().Assign(options.CommonFooter());
    FController->PageHeader().Assign(options.CommonHeader());
    SelectHeaderFooterEntry(cbHeader, FController->PageHeader());
    SelectHeaderFooterEntry(cbFooter, FController->PageFooter());
    UpdateHeaderFooterPreview();
}

void TgmSpreadSheetPageSetupDialogForm::UpdateHeaderFooterPreview()
{
    pbHeaderPreview->update();
    pbFooterPreview->update();
}

// Skipped while loading, when many widgets change one after another; Load asks for one repaint at
// the end. Repeated calls are cheap too, as update() merges requests until the next paint event.
void TgmSpreadSheetPageSetupDialogForm::UpdatePagePreview()
{
    if (!FLoading)
        pbPagePreview->update();
}

// Draws the page from the inside of the box outwards in scale: paper, margins, then a block
// standing for the cells. It reads the widgets directly, so it shows entries that are not applied
// yet.
void TgmSpreadSheetPageSetupDialogForm::PaintPagePreview(QPainter& APainter, const QRect& ARect)
{
    const std::vector<TgmPaper>& papers = TgmPapers::Items();
    // The index is -1 when the paper is not in the list. The size then stays empty, and the A4
    // measures used below stand in for it.
    const int paper = cbPaperSize->currentIndex();
    QSizeF size = paper >= 0 ? papers[size_t(paper)].SizeMM : QSizeF();
    if (rbLandscape->isChecked())
        size.transpose();
    const QRectF page = FitPage(QRectF(ARect).adjusted(6, 6, -6, -6), size.isEmpty() ? QSizeF(210, 297) : size);
    APainter.fillRect(page.translated(2, 2), palette().color(QPalette::Shadow));
    APainter.fillRect(page, Qt::white);
    APainter.setPen(palette().color(QPalette::Mid));
    APainter.drawRect(page);
    // The paper can be drawn without a controller, but the margins need its units.
    if (!FController)
        return;
    // Margins drawn to the scale of the paper.
    const double mmToPixels = page.width() / (size.isEmpty() ? 210 : size.width());
    auto pixels = [&](int AIndex) {
        return FController->Units().ToInches(seMargins[size_t(AIndex)]->value()) * 25.4 * mmToPixels;
    };
    // adjusted() adds to the coordinates of the edges, so the right and bottom margins are
    // negative to move those edges inwards.
    const QRectF content = page.adjusted(pixels(TMargins::mLeft), pixels(TMargins::mTop), -pixels(TMargins::mRight),
                                         -pixels(TMargins::mBottom));
    // Margins that together take up the whole paper leave no area, and the preview then shows the
    // bare page.
    if (!content.isValid())
        return;
    APainter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
    APainter.drawRect(content);
    // Placeholder lines for the printed cells, centred as the boxes say.
    QRectF block(content.topLeft(), QSizeF(content.width() * 0.6, content.height() * 0.4));
    // Moves the block without changing its size. With content from 20 to 120 the block is 60 wide
    // and the centre lies at 70, so its left edge goes to 70 - 30 = 40.
    if (cbCenterHorizontally->isChecked())
        block.moveLeft(content.center().x() - block.width() / 2);
    if (cbCenterVertically->isChecked())
        block.moveTop(content.center().y() - block.height() / 2);
    APainter.setPen(palette().color(QPalette::Dark));
    // Lines start 3 pixels below the top and follow every 5 pixels, so a lower block gets fewer of
    // them and a very flat one none.
    for (double y = block.top() + 3; y < block.bottom(); y += 5)
        APainter.drawLine(QPointF(block.left() + 2, y), QPointF(block.right() - 2, y));
}

void TgmSpreadSheetPageSetupDialogForm::PaintHeaderFooterPreview(QPainter& APainter, const QRect& ARect,
                                                                  bool AIsHeader)
{
    APainter.fillRect(ARect, palette().color(QPalette::Window));
    // A strip of the page: its top edge for the header, its bottom for the footer.
    const QRect page = AIsHeader ? ARect.adjusted(8, 6, -8, 4) : ARect.adjusted(8, -4, -8, -6);
    APainter.fillRect(page, Qt::white);
    APainter.setPen(palette().color(QPalette::Mid));
    APainter.drawRect(page);
    if (!FController)
        return;
    const TText& text = AIsHeader ? FController->PageHeader() : FController->PageFooter();
    const TgmSpreadSheetTableView* sheet = Sheet();
    // In right-to-left layout the outer sections swap places: the right section is drawn in the
    // left column and the left one in the right column. The centre stays.
    const int first = IsRightToLeft() ? TText::RightSectionIndex : TText::LeftSectionIndex;
    const int last = IsRightToLeft() ? TText::LeftSectionIndex : TText::RightSectionIndex;
    const QRect inner = page.adjusted(4, 2, -4, -2);
    // Integer division may leave a remainder, which goes to the last column: a width of 100 gives
    // 33, 33 and 100 - 66 = 34, so the columns end exactly at the inner edge.
    const int third = inner.width() / 3;
    APainter.setPen(Qt::black);
    const Qt::Alignment vertical = Qt::AlignVCenter;
    auto draw = [&](int ASection, const QRect& AColumn, Qt::Alignment AAlign) {
        // The preview shows the evaluated macros, not their codes. Long texts wrap inside their
        // column.
        APainter.drawText(AColumn, int(AAlign | vertical) | Qt::TextWordWrap,
                          TgmSpreadSheetHeaderFooterMacroPreview::Evaluate(text.Section(ASection), sheet));
    };
    draw(first, QRect(inner.left(), inner.top(), third, inner.height()), Qt::AlignLeft);
    draw(TText::CenterSectionIndex, QRect(inner.left() + third, inner.top(), third, inner.height()), Qt::AlignHCenter);
    draw(last, QRect(inner.left() + 2 * third, inner.top(), inner.width() - 2 * third, inner.height()), Qt::AlignRight);
}

// An empty style sheet gives the box its normal frame back. The mark is set when validation fails
// and removed by typing or by a range taken over from the strip.
void TgmSpreadSheetPageSetupDialogForm::MarkPrintArea(bool AValid)
{
    tePrintArea->setStyleSheet(AValid ? QString() : QStringLiteral("QLineEdit { border: 1px solid red; }"));
}

// Writes the dialog's values to the sheet and reports whether that worked. False means that the
// sheet is gone, that the values did not pass Validate, or that Apply itself returned false; in
// the second case nothing has been applied.
bool TgmSpreadSheetPageSetupDialogForm::ApplyChanges()
{
    TgmSpreadSheetTableView* sheet = Sheet();
    if (!sheet)
    {
        // The dialog deletes itself on close, but through deleteLater, so the members can still be
        // used until control is back in the event loop. PrintOrPreview relies on this when it
        // calls Sheet() afterwards.
        close();
        return false;
    }
    const TgmSpreadSheetPageSetupDialogValues values = Values();
    if (!FController->Validate(values))
    {
        MarkPrintArea(false);
        // The tab is brought to the front before the focus is set, so that the marked box is
        // visible when it receives the cursor.
        FPages->setCurrentIndex(pgSheet);
        tePrintArea->setFocus();
        return false;
    }
    return FController->Apply(values, *sheet);
}

void TgmSpreadSheetPageSetupDialogForm::PrintOrPreview(bool APreview)
{
    // Comes first because the report is built from the workbook and knows nothing of the boxes.
    ApplyChanges();
    // Checked again because ApplyChanges closes the dialog when the sheet is gone; there is
    // nothing to print for it then.
    if (!Sheet())
        return;
    TgmPrintingRepository& repository = TgmPrintingRepository::Instance();
    if (APreview)
        repository.PreviewReport(this, FSpreadSheet);
    else
        repository.PrintReport(this, FSpreadSheet);
}

// Opens the dialog for ASheet or brings the open one forward. An open dialog keeps its own sheet
// and its unapplied entries, and ASheet is not looked at then, so it may be null in that case.
void ShowPageSetupDialog(TgmSpreadSheetTableView* ASheet, int APage)
{
    TgmSpreadSheetPageSetupDialogForm* form = TgmSpreadSheetPageSetupDialogForm::Instance();
    if (!form)
    {
        if (!ASheet)
            return;
        form = new TgmSpreadSheetPageSetupDialogForm(QApplication::activeWindow());
        // Load needs the controller that Initialize creates, so the order is fixed. Both run
        // before show(), so the dialog appears with its values in place.
        form->Initialize(ASheet);
        form->Load();
    }
    // A page outside the valid range, such as -1, leaves the current tab as it is.
    if (APage >= 0 && APage < TgmSpreadSheetPageSetupDialogForm::pgCount)
        form->Pages()->setCurrentIndex(APage);
    // show() does not block as exec() would, so the user can select ranges in the sheet while the
    // dialog is open. The two calls after it matter for a dialog that is already open behind
    // another window.
    form->show();
    form->raise();
    form->activateWindow();
}
