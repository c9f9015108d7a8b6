/*
 * Shows the focused cell's text and the selection's name above a sheet, and lets the user edit the
 * cell, jump to an area or name one. The bar listens to the bound workbook: its notifications
 * refresh the name box, the buttons and the formula text. A cell is edited through the sheet's
 * editing controller, so two editors hold the same text: typing here goes out through EditChanged,
 * typing in the cell comes in through EditingValueChanged. Layout is worked out first by the view
 * info and then applied to the child widgets. Focus changes are handled after they complete, and
 * focus in the formula text is what starts an edit.
 */
#include "spreadsheet/actions/widgets/FormulaBar.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/DefinedNameHelper.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/history/HistoryFormulaCommands.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/ModifyFormulasHelper.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace {

// The width of the separator line between the name box and the buttons.
constexpr int SeparatorWidth = 2;
// The margin at the left and right of the button box. Calculate adds it twice to the box's width,
// so the layout margins and that sum must use the same value.
constexpr int ButtonBorder = 1;

// Our own glyphs of the three buttons, drawn at every size asked for.
const char* const ButtonGlyphs[] = {
    // Cancel: a red cross.
    "<path d='M4 4 L12 12 M12 4 L4 12' stroke='#c42b1c' stroke-width='2' stroke-linecap='round'/>",
    // Enter: a green tick.
    "<path d='M3 8.5 L6.5 12 L13 4.5' fill='none' stroke='#107c10' stroke-width='2' stroke-linecap='round' "
    "stroke-linejoin='round'/>",
    // Insert Function: an italic fx.
    "<text x='1.5' y='12.5' font-family='serif' font-style='italic' font-size='11' fill='#303030'>fx</text>",
};

// AIndex is 0 to 2 and is not checked. The glyphs, ButtonHints, FButtons and the cases of
// ButtonBoxButtonClick share this order, so a new button has to be added to all of them.
QIcon ButtonGlyph(int AIndex)
{
    const QByteArray svg = QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' "
                                      "viewBox='0 0 16 16'>") +
                           ButtonGlyphs[AIndex] + "</svg>";
    QSvgRenderer renderer(svg);
    QIcon icon;
    // One picture of 16 and one of 32 pixels, so that the icon stays sharp on a screen with two
    // pixels per point.
    for (int scale : {1, 2}) {
        QImage image(16 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        QPixmap pixmap = QPixmap::fromImage(image);
        // With a ratio of 2 the 32 pixel picture still counts as 16 by 16 in layout units.
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

const TuiResourceString* const ButtonHints[] = {&sgmFormulaBarCancelHint, &sgmFormulaBarEnterHint,
                                                 &sgmFormulaBarInsertFunctionHint};

// The expand button's glyph: a chevron down (collapsed) or up (expanded).
QIcon ExpandGlyph(bool AExpanded)
{
    const QByteArray svg =
        QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>") +
        (AExpanded ? "<path d='M4 10 L8 6 L12 10'" : "<path d='M4 6 L8 10 L12 6'") +
        " fill='none' stroke='#404040' stroke-width='1.6'/></svg>";
    QSvgRenderer renderer(svg);
    // Drawn once at 32 pixels and marked with ratio 2 below, so it takes 16 units.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

} // namespace

// ---------------------------------------------------------------------------
// Layout

int gmSpreadSheetFormulaBarSnapHeight(int AHeight, int ALineHeight)
{
    // Before the first layout there is no line height to divide by, so the height stays as it is.
    if (ALineHeight <= 0)
        return AHeight;
    // Halves go to even, as the rounding of the system's Round does.
    const int lines = int(std::nearbyint(double(AHeight) / ALineHeight));
    // With lines of 20, a height of 50 is 2.5 lines and gives 40, while 70 is 3.5 lines and gives
    // 80. A height of 5 rounds to 0 lines and is raised to one, giving 20.
    return ALineHeight * std::max(1, lines);
}

// Cuts an element one line high off the left of ABounds and moves ABounds past it and the indent;
// the right edge stays. The calls therefore have to come in the order the elements stand on the
// bar.
QRect TgmSpreadSheetFormulaBarViewInfo::CalculateElementBounds(QRect& ABounds, int AWidth) const
{
    // A hidden element gets an empty width and leaves ABounds alone, so it costs no indent either.
    if (AWidth < 1)
        return QRect(ABounds.left(), ABounds.top(), 0, FLineHeight);
    const QRect element(ABounds.left(), ABounds.top(), AWidth, FLineHeight);
    ABounds.setLeft(ABounds.left() + AWidth + IndentBetweenElements);
    return element;
}

void TgmSpreadSheetFormulaBarViewInfo::Calculate(const QRect& ABounds, int ALineHeight, int ASeparatorPosition,
                                                 int ASeparatorWidth, int AButtonCount, int AButtonBorder,
                                                 const TgmSpreadSheetFormulaBarOptionsView& AOptions)
{
    FLineHeight = ALineHeight;
    QRect rest = ABounds;
    if (AOptions.ShowNameBox) {
        FNameBoxRect = CalculateElementBounds(rest, ASeparatorPosition);
        const QRect separator = CalculateElementBounds(rest, ASeparatorWidth);
        // The separator also takes in the gaps on both sides, which gives the mouse a wider target
        // than the thin line.
        FSeparatorRect = separator.adjusted(-IndentBetweenElements, 0, IndentBetweenElements, 0);
    } else {
        FNameBoxRect = CalculateElementBounds(rest, 0);
        FSeparatorRect = QRect();
    }
    // Three buttons as wide as a line of 24, with a border of 1, need 2 + 72 = 74.
    FButtonBoxRect = CalculateElementBounds(rest, AOptions.ShowButtons ? 2 * AButtonBorder + AButtonCount * ALineHeight : 0);
    // What is left keeps the full height of the bar, so the formula text alone grows when the bar
    // is expanded.
    FFormulaEditRect = rest;
}

// The farthest the separator may go before the buttons would leave the bar. The separator's width
// already includes its gaps, and hidden parts count as 0.
int TgmSpreadSheetFormulaBarViewInfo::CalculateMaxSeparatorPosition(int AClientWidth) const
{
    return std::max(0, AClientWidth - FButtonBoxRect.width() - FSeparatorRect.width());
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetFormulaBarInplaceEdit

TgmSpreadSheetFormulaBarInplaceEdit::TgmSpreadSheetFormulaBarInplaceEdit(TgmSpreadSheetFormulaBar* ABar)
    : TgmSpreadSheetInplaceEditWidget(ABar), FBar(ABar)
{
    // Pasted text arrives plain: a formula's text carries no formatting.
    setAcceptRichText(false);
    // The expand button sits on this scroll bar, so the bar has to stay visible even when the text
    // fits.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    FExpandButton = new QToolButton(this);
    FExpandButton->setObjectName(QStringLiteral("ExpandButton"));
    FExpandButton->setAutoRaise(true);
    // Expanding in the middle of an edit must not take the focus from the text, since losing it
    // can end the edit.
    FExpandButton->setFocusPolicy(Qt::NoFocus);
    FExpandButton->setIcon(ExpandGlyph(false));
    addScrollBarWidget(FExpandButton, Qt::AlignTop);
    connect(FExpandButton, &QToolButton::clicked, this, [this] { FBar->SetExpanded(!FBar->Expanded()); });
    // Unlike the cell editor, which shows only while it edits, the bar's
    // editor is always there.
    show();
}

// Fits the expand button to the line: 24 gives a button 20 high, and a very small line still gives
// 4. It also redraws the chevron from the bar's current state, which is why SetExpanded calls it
// again after resizing.
void TgmSpreadSheetFormulaBarInplaceEdit::SetLineHeight(int AValue)
{
    FLineHeight = AValue;
    const int border = 2 * ButtonBorder;
    FExpandButton->setFixedSize(verticalScrollBar()->sizeHint().width(), std::max(4, AValue - 2 * border));
    FExpandButton->setIcon(ExpandGlyph(FBar->Expanded()));
}

bool TgmSpreadSheetFormulaBarInplaceEdit::CanFinishEditingOnExit() const
{
    return gmSpreadSheetCanFinishEditingOnExit(this);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetFormulaBar: construction and binding

TgmSpreadSheetFormulaBar::TgmSpreadSheetFormulaBar(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("FormulaBar"));
    setMouseTracking(true);
    // The child widgets come first: the icons, hints and layout set below all reach into them.
    CreateSubControls();
    RecreateButtons();
    // A height below one line leaves Expanded() false, so FullRefresh is free to bring the bar to
    // exactly one line.
    resize(300, 10);
    FullRefresh();
    UpdateHints();
    uiAddLocalizerListener(this);
}

TgmSpreadSheetFormulaBar::~TgmSpreadSheetFormulaBar()
{
    // Set before anything else: from here on Changed returns at once, and the handler for a
    // destroyed control does not refresh.
    FDestroying = true;
    uiRemoveLocalizerListener(this);
    Unbind();
}

void TgmSpreadSheetFormulaBar::CreateSubControls()
{
    FNameBox = new QComboBox(this);
    FNameBox->setObjectName(QStringLiteral("NameBox"));
    FNameBox->setEditable(true);
    // Text typed into the box is not added to the list, which holds just the defined names.
    FNameBox->setInsertPolicy(QComboBox::NoInsert);
    FNameBox->installEventFilter(this);
    // The box and the line edit inside it are separate widgets with their own events, so both need
    // the filter.
    FNameBox->lineEdit()->installEventFilter(this);
    connect(FNameBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { NameBoxValueChanged(); });
    // Picking from the list acts like Enter. The flag keeps out changes the bar makes to the box
    // itself.
    connect(FNameBox, &QComboBox::activated, this, [this](int) {
        if (!FUpdatingNameBox)
            NameBoxValueChanged();
    });

    FButtonBox = new QWidget(this);
    FButtonBox->setObjectName(QStringLiteral("ButtonBox"));
    auto* buttons = new QHBoxLayout(FButtonBox);
    buttons->setContentsMargins(ButtonBorder, 0, ButtonBorder, 0);
    buttons->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        FButtons[i] = new QToolButton(FButtonBox);
        FButtons[i]->setAutoRaise(true);
        // A click on a button leaves the focus where it is.
        FButtons[i]->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(FButtons[i]);
        connect(FButtons[i], &QToolButton::clicked, this, [this, i] { ButtonBoxButtonClick(i); });
    }
    FButtons[0]->setObjectName(QStringLiteral("CancelButton"));
    FButtons[1]->setObjectName(QStringLiteral("EnterButton"));
    FButtons[2]->setObjectName(QStringLiteral("InsertFunctionButton"));

    FFormulaEdit = new TgmSpreadSheetFormulaBarInplaceEdit(this);
    FFormulaEdit->setObjectName(QStringLiteral("FormulaEdit"));
    // The bar acts as this editor's controller, so keys and text changes in it are answered here
    // and passed on to the sheet's controller.
    FFormulaEdit->SetController(this);
    FFormulaEdit->installEventFilter(this);
    connect(FFormulaEdit, &QTextEdit::cursorPositionChanged, this, [this] { FormulaEditSelectionChange(); });
}

// Also run when the language changes, because the tool tips are copied from the resources at this
// point.
void TgmSpreadSheetFormulaBar::RecreateButtons()
{
    for (int i = 0; i < 3; ++i) {
        FButtons[i]->setIcon(ButtonGlyph(i));
        FButtons[i]->setIconSize(QSize(16, 16));
        FButtons[i]->setToolTip(ButtonHints[i]->Text());
    }
}

void TgmSpreadSheetFormulaBar::UpdateHints()
{
    FFormulaEdit->setToolTip(sgmFormulaBarFormulaBarHint.Text());
    FNameBox->setToolTip(sgmFormulaBarNameBoxHint.Text());
}

void TgmSpreadSheetFormulaBar::TranslationChanged()
{
    RecreateButtons();
    UpdateHints();
    // While a range is being selected the box shows a translated text with its size, so it has to
    // be built again too.
    UpdateNameBoxText();
}

void TgmSpreadSheetFormulaBar::SetSpreadSheet(TgmSpreadSheetControl* AValue)
{
    if (AValue == FSpreadSheet)
        return;
    // An open edit ends while the old control is still bound: its editing controller can be
    // reached only through FSpreadSheet.
    CancelEditing();
    Unbind();
    Bind(AValue);
    // Runs for a null control as well, which empties the formula text and disables the child
    // controls.
    ActiveSheetChanged(GetSpreadSheet());
}

void TgmSpreadSheetFormulaBar::Bind(TgmSpreadSheetControl* AValue)
{
    FSpreadSheet = AValue;
    if (!AValue)
        return;
    AValue->SpreadSheet().AddListener(this);
    // Covers a control that is deleted while still bound. The pointer is cleared before the
    // refresh, since the refresh looks up the active sheet through it.
    FDestroyedConnection = connect(AValue, &QObject::destroyed, this, [this] {
        FSpreadSheet = nullptr;
        if (!FDestroying)
            FullRefresh();
    });
}

void TgmSpreadSheetFormulaBar::Unbind()
{
    // Cut first, so that the old control's later destruction cannot clear the pointer to a newly
    // bound one.
    disconnect(FDestroyedConnection);
    // A workbook that is already being destroyed is not asked to remove the listener.
    if (FSpreadSheet && !FSpreadSheet->SpreadSheet().IsDestroying())
        FSpreadSheet->SpreadSheet().RemoveListener(this);
    FSpreadSheet = nullptr;
}

TgmCustomSpreadSheet* TgmSpreadSheetFormulaBar::GetSpreadSheet() const
{
    return FSpreadSheet ? &FSpreadSheet->SpreadSheet() : nullptr;
}

// The one place that decides whether there is a sheet to work on. Null means no bound control, a
// workbook being destroyed or an active sheet that is no table; callers treat all three as nothing
// to edit.
TgmSpreadSheetTableView* TgmSpreadSheetFormulaBar::ActiveTable() const
{
    TgmCustomSpreadSheet* book = GetSpreadSheet();
    return book && !book->IsDestroying() ? book->ActiveSheetAsTable() : nullptr;
}

TgmSpreadSheetTableView* TgmSpreadSheetFormulaBar::EditedSheet() const
{
    return ActiveTable();
}

// Null when there is no table or its controller is of another type, so callers test the result
// before using it.
TgmSpreadSheetTableViewEditingController* TgmSpreadSheetFormulaBar::EditingController() const
{
    TgmSpreadSheetTableView* table = ActiveTable();
    auto* controller = table ? dynamic_cast<TgmSpreadSheetTableViewController*>(table->Controller()) : nullptr;
    return controller ? controller->EditingController() : nullptr;
}

// Prefers the editor the controller has open and falls back to the view's in-place editor.
IgmSpreadSheetInplaceEdit* TgmSpreadSheetFormulaBar::CellEditor() const
{
    TgmSpreadSheetTableViewEditingController* controller = EditingController();
    if (controller && controller->Edit())
        return controller->Edit();
    return FSpreadSheet ? FSpreadSheet->ViewInfo().InplaceEdit() : nullptr;
}

TgmSpreadSheetContainer* TgmSpreadSheetFormulaBar::FocusedContainer() const
{
    TgmSpreadSheetTableView* table = ActiveTable();
    auto* controller = table ? dynamic_cast<TgmSpreadSheetTableViewController*>(table->Controller()) : nullptr;
    return controller ? controller->FocusedContainer() : nullptr;
}

// ---------------------------------------------------------------------------
// Options, size and layout

void TgmSpreadSheetFormulaBar::SetOptionsBehavior(const TgmSpreadSheetFormulaBarOptionsBehavior& AValue)
{
    FOptionsBehavior = AValue;
    FullRefresh();
}

void TgmSpreadSheetFormulaBar::SetOptionsView(const TgmSpreadSheetFormulaBarOptionsView& AValue)
{
    // Setting the same options again causes no new layout.
    if (AValue.ShowButtons == FOptionsView.ShowButtons && AValue.ShowNameBox == FOptionsView.ShowNameBox)
        return;
    FOptionsView = AValue;
    FullRefresh();
}

void TgmSpreadSheetFormulaBar::FullRefresh()
{
    Changed(fbcSize | fbcLayout | fbcState);
}

// AChanges is a set of flags. Layout is handled before size, because it computes the line height
// that the size check compares with.
void TgmSpreadSheetFormulaBar::Changed(int AChanges)
{
    if (FDestroying)
        return;
    if (AChanges & fbcLayout)
        UpdateSubControlsBounds();
    if (AChanges & fbcState)
        UpdateSubControlsState();
    // Brings a collapsed bar to one line; an expanded one keeps its height. When a host has set
    // OnHeightRequested, the host does the resizing.
    if ((AChanges & fbcSize) && !Expanded() && LineHeight() > 0 && height() != LineHeight()) {
        if (OnHeightRequested)
            OnHeightRequested(LineHeight());
        else
            resize(width(), LineHeight());
    }
    update();
}

// The taller of the name box and a button decides, so neither is cut off.
int TgmSpreadSheetFormulaBar::CalculateLineHeight() const
{
    return std::max(FNameBox->sizeHint().height(), FButtons[0]->sizeHint().height());
}

void TgmSpreadSheetFormulaBar::UpdateSubControlsBounds()
{
    FViewInfo.Calculate(rect(), CalculateLineHeight(), FSeparatorPosition, SeparatorWidth, 3, ButtonBorder,
                        FOptionsView);
    FNameBox->setGeometry(FViewInfo.NameBoxRect());
    FButtonBox->setGeometry(FViewInfo.ButtonBoxRect());
    // Square buttons with the line's height as their side, which is the width Calculate reserves
    // for them.
    for (QToolButton* button : FButtons)
        button->setFixedSize(FViewInfo.LineHeight(), FViewInfo.LineHeight());
    FFormulaEdit->setGeometry(FViewInfo.FormulaEditRect());
    FFormulaEdit->SetLineHeight(FViewInfo.LineHeight());
    setMinimumHeight(FViewInfo.LineHeight());
}

int TgmSpreadSheetFormulaBar::SnapHeight(int AHeight) const
{
    return gmSpreadSheetFormulaBarSnapHeight(AHeight, LineHeight());
}

// There is no separate flag: being higher than one line is what expanded means. Before the first
// layout the line height is 0 and the answer is false.
bool TgmSpreadSheetFormulaBar::Expanded() const
{
    return LineHeight() > 0 && height() > LineHeight();
}

void TgmSpreadSheetFormulaBar::SetExpanded(bool AValue)
{
    if (AValue == Expanded())
        return;
    // Opens to the last height the user gave, but at least two lines: with lines of 24 and no
    // earlier height that is 48, with an earlier 100 it is 100.
    const int height = AValue ? std::max(2 * LineHeight(), FCustomHeight) : LineHeight();
    // The resize can run resizeEvent, which stores an expanded height in FCustomHeight. The old
    // value is saved here and put back afterwards.
    const int keep = FCustomHeight;
    if (OnHeightRequested)
        OnHeightRequested(height);
    else
        resize(width(), height);
    // Collapsing is not a height the user gave.
    FCustomHeight = keep;
    FFormulaEdit->SetLineHeight(LineHeight());
}

void TgmSpreadSheetFormulaBar::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    // One line is not recorded, so collapsing the bar does not lose the height to return to.
    if (Expanded())
        FCustomHeight = height();
    // Layout only: asking for a size here would start another resize from inside this one.
    Changed(fbcLayout);
}

void TgmSpreadSheetFormulaBar::SetSeparatorPosition(int AValue)
{
    // Applies the lower limit; the drag in mouseMoveEvent applies the upper one before it calls
    // this.
    AValue = std::max(0, AValue);
    if (AValue == FSeparatorPosition)
        return;
    FSeparatorPosition = AValue;
    Changed(fbcLayout);
}

void TgmSpreadSheetFormulaBar::paintEvent(QPaintEvent*)
{
    if (!FOptionsView.ShowNameBox)
        return;
    QPainter painter(this);
    const QRect separator = FViewInfo.SeparatorRect();
    // A dark line with a light one right beside it, so the separator looks engraved.
    const int x = separator.center().x();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(x, separator.top() + 3, x, separator.bottom() - 3);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(x + 1, separator.top() + 3, x + 1, separator.bottom() - 3);
}

void TgmSpreadSheetFormulaBar::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() == Qt::LeftButton && FOptionsView.ShowNameBox &&
        FViewInfo.SeparatorRect().contains(AEvent->position().toPoint())) {
        // The position, the mouse and the limit are recorded at the press, and each later move is
        // measured from them.
        FDraggingSeparator = true;
        FDragStartX = AEvent->position().toPoint().x();
        FDragStartPosition = FSeparatorPosition;
        FDragMaxPosition = FViewInfo.CalculateMaxSeparatorPosition(width());
        return;
    }
    QWidget::mousePressEvent(AEvent);
}

void TgmSpreadSheetFormulaBar::mouseMoveEvent(QMouseEvent* AEvent)
{
    const QPoint point = AEvent->position().toPoint();
    if (FDraggingSeparator) {
        // Pressed at x 110 with the separator at 100, a move to 140 gives 130. Working from the
        // press keeps the separator from jumping to the mouse.
        SetSeparatorPosition(std::clamp(FDragStartPosition + point.x() - FDragStartX, 0, FDragMaxPosition));
        return;
    }
    // The cursor is left alone while the left button is held, for example during a text drag that
    // started elsewhere.
    if (!(AEvent->buttons() & Qt::LeftButton))
        setCursor(FOptionsView.ShowNameBox && FViewInfo.SeparatorRect().contains(point) ? Qt::SplitHCursor
                                                                                       : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(AEvent);
}

void TgmSpreadSheetFormulaBar::mouseReleaseEvent(QMouseEvent* AEvent)
{
    FDraggingSeparator = false;
    QWidget::mouseReleaseEvent(AEvent);
}

void TgmSpreadSheetFormulaBar::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() == Qt::LeftButton && FOptionsView.ShowNameBox &&
        FViewInfo.SeparatorRect().contains(AEvent->position().toPoint())) {
        // A double click on the separator restores the default width of the name box.
        SetSeparatorPosition(DefaultSeparatorPosition);
        return;
    }
    QWidget::mouseDoubleClickEvent(AEvent);
}

// ---------------------------------------------------------------------------
// States

bool TgmSpreadSheetFormulaBar::IsEditing() const
{
    TgmSpreadSheetTableViewEditingController* controller = EditingController();
    return FFormulaEdit->hasFocus() || (controller && controller->IsEditing());
}

bool TgmSpreadSheetFormulaBar::CanInsertFunction() const
{
    // Without an open edit a new formula can be started. During one the text has to be a formula
    // already: "=SUM(" allows an insertion, "abc" does not.
    return FSpreadSheet && (!IsEditing() || FFormulaEdit->Text().startsWith(QLatin1Char('=')));
}

bool TgmSpreadSheetFormulaBar::IsFocused() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void TgmSpreadSheetFormulaBar::UpdateSubControlsState()
{
    const bool editorEnabled = ActiveTable() != nullptr;
    // While a container is focused there is no cell text to edit, so the formula text becomes
    // read-only and the buttons are disabled.
    const bool readOnly = FocusedContainer() != nullptr;
    FFormulaEdit->setEnabled(editorEnabled);
    FFormulaEdit->setReadOnly(readOnly);
    FFormulaEdit->ExpandButton()->setEnabled(editorEnabled);
    const bool editing = IsEditing();
    // The name box is off during an edit, so a jump to another area cannot begin with text still
    // uncommitted.
    FNameBox->setEnabled(editorEnabled && !editing);
    FNameBox->setVisible(FOptionsView.ShowNameBox);
    const bool buttonsEnabled = editorEnabled && !readOnly;
    FButtonBox->setEnabled(buttonsEnabled);
    FButtonBox->setVisible(FOptionsView.ShowButtons);
    FButtons[0]->setEnabled(buttonsEnabled && editing);
    FButtons[1]->setEnabled(buttonsEnabled && editing);
    FButtons[2]->setEnabled(buttonsEnabled && CanInsertFunction());
}

bool TgmSpreadSheetFormulaBar::GetFormulaAutoComplete() const
{
    TgmCustomSpreadSheet* book = GetSpreadSheet();
    // The bar's own option is combined with the workbook's setting, which counts as false when
    // there is no workbook.
    return gmActualBoolean(FOptionsBehavior.FormulaAutoComplete,
                           book && book->OptionsBehavior()->FormulaAutoComplete());
}

bool TgmSpreadSheetFormulaBar::GetFormulaAutoCompleteShowHint() const
{
    TgmCustomSpreadSheet* book = GetSpreadSheet();
    return gmActualBoolean(FOptionsBehavior.FormulaAutoCompleteShowHint,
                           book && book->OptionsBehavior()->FormulaAutoCompleteShowHint());
}

// ---------------------------------------------------------------------------
// The workbook's notifications

void TgmSpreadSheetFormulaBar::DataChanged(TgmCustomSpreadSheet*)
{
    // A change made in one update (an undo restoring the selection with the
    // cells) is told as a data change only.
    if (FocusedContainer() || (!FNameBox->hasFocus() && !FNameBox->lineEdit()->hasFocus()))
        UpdateNameBoxText();
    // During an edit this leaves the text alone, so a data change does not overwrite what is being
    // typed.
    UpdateEditorValue();
}

void TgmSpreadSheetFormulaBar::SelectionChanged(TgmSpreadSheetCustomView*)
{
    // Text the user is typing into the name box is kept while the selection changes.
    if (!FNameBox->hasFocus() && !FNameBox->lineEdit()->hasFocus())
        UpdateNameBoxText();
    UpdateSubControlsState();
    UpdateEditorValue();
}

void TgmSpreadSheetFormulaBar::SelectionModeChanged(TgmSpreadSheetTableView*, TgmSpreadSheetTableViewSelectionMode)
{
    // The box shows the size of a range while it is being selected and an address or name
    // afterwards, so the end of the mode needs a refresh too.
    UpdateNameBoxText();
}

void TgmSpreadSheetFormulaBar::ActiveSheetChanged(TgmCustomSpreadSheet*)
{
    UpdateNameBoxItems();
    SelectionChanged(nullptr);
    Changed(fbcState);
}

void TgmSpreadSheetFormulaBar::DefinedNamesChanged(TgmCustomSpreadSheet*)
{
    UpdateNameBoxItems();
}

void TgmSpreadSheetFormulaBar::KeyDown(TgmCustomSpreadSheet*, int& AKey, quint32 AShift)
{
    // A key set to 0 tells the sender that it has been used. AShift is read as Qt modifier bits.
    if (ProcessKeyDown(AKey, Qt::KeyboardModifiers(int(AShift))))
        AKey = 0;
}

void TgmSpreadSheetFormulaBar::Edited(TgmSpreadSheetCustomView*)
{
    Changed(fbcState);
    UpdateEditorValue();
}

void TgmSpreadSheetFormulaBar::Editing(TgmSpreadSheetCustomView*)
{
    Changed(fbcState);
    HighlightReferences();
}

void TgmSpreadSheetFormulaBar::EditingValueChanged(TgmSpreadSheetCustomView* ASender)
{
    // Takes over text typed in the cell. Other sheets are ignored, and so is the opening of an
    // edit by StartEditing: the cell's old text would replace what the user has already typed
    // here.
    if (ASender != static_cast<TgmSpreadSheetCustomView*>(ActiveTable()) || FPreparingEdit)
        return;
    SynchronizeEditText(FFormulaEdit, CellEditor());
    HighlightReferences();
    UpdateSubControlsState();
}

// ---------------------------------------------------------------------------
// The two editors in step

void TgmSpreadSheetFormulaBar::SynchronizeEditText(IgmSpreadSheetInplaceEdit* ATarget,
                                                   IgmSpreadSheetInplaceEdit* ASource)
{
    if (!ATarget || !ASource || ATarget == ASource)
        return;
    const QString text = ASource->Text();
    if (ATarget->Text() != text) {
        // SetText fires no change: the copy does not come back.
        ATarget->SetText(text);
        // The modified mark travels with the text, so both editors agree on whether it was
        // changed.
        ATarget->SetModified(ASource->Modified());
    }
    // The caret goes to the end even when the texts were equal.
    ATarget->SetCaretPosition(int(text.size()));
}

void TgmSpreadSheetFormulaBar::HighlightReferences()
{
    TgmSpreadSheetTableViewEditingController* controller = EditingController();
    if (!controller || !controller->IsEditing())
        return;
    controller->UpdateReferenceHighlighter();
    if (FSpreadSheet)
        FSpreadSheet->update();
}

// The way from the bar to the cell. Without an open edit just the buttons are updated, since there
// is no cell editor to copy to.
void TgmSpreadSheetFormulaBar::EditChanged()
{
    UpdateSubControlsState();
    TgmSpreadSheetTableViewEditingController* controller = EditingController();
    if (!controller || !controller->IsEditing())
        return;
    SynchronizeEditText(controller->Edit(), FFormulaEdit);
    controller->UpdateEditPosition();
    // Text still being composed by an input method is provisional, so references are not
    // highlighted until it is settled.
    if (!FFormulaEdit->IsComposing())
        HighlightReferences();
    if (TgmCustomSpreadSheet* book = GetSpreadSheet())
        book->DoHistoryChanged();
}

void TgmSpreadSheetFormulaBar::FormulaEditSelectionChange()
{
    TgmSpreadSheetTableViewEditingController* controller = EditingController();
    // The caret is passed on only while this editor has the focus, so caret moves caused by
    // copying from the cell are not sent back.
    if (FFormulaEdit->hasFocus() && controller && controller->IsEditing() && controller->Edit())
        controller->Edit()->SetCaretPosition(FFormulaEdit->CaretPosition());
}

void TgmSpreadSheetFormulaBar::UpdateEditorValue()
{
    // Cleared even when an edit is open: a new value or selection gives editing from the bar a
    // fresh start.
    FValidationErrorOccurs = false;
    TgmSpreadSheetTableViewEditingController* controller = EditingController();
    // The text being typed is the bar's own.
    if (controller && controller->IsEditing())
        return;
    TgmSpreadSheetTableView* table = ActiveTable();
    if (!controller || !table || FocusedContainer()) {
        FFormulaEdit->SetText(QString());
        return;
    }
    const TgmSpreadSheetTableViewSelection* selection = table->Selection();
    // In a merged area the text belongs to the top left cell: with B2:D4 merged and C3 focused, B2
    // is read. A negative position gives no cell.
    const TRect area = table->MergedCells()->CheckCell(selection->FocusedRow(), selection->FocusedColumn());
    TgmSpreadSheetCell* cell = area.Top >= 0 && area.Left >= 0 ? table->GetCell(area.Top, area.Left) : nullptr;
    const QString text = TgmSpreadSheetTableViewEditingController::GetCellEditValue(cell);
    // Equal text is not set again, which leaves the caret and the scroll position alone.
    if (FFormulaEdit->Text() != text)
        FFormulaEdit->SetText(text);
}

// ---------------------------------------------------------------------------
// Editing from the bar

bool TgmSpreadSheetFormulaBar::StartEditing()
{
    TgmSpreadSheetTableViewEditingController* controller = EditingController();
    if (!controller)
        return false;
    if (controller->IsEditing())
        return true;
    // Makes EditingValueChanged ignore the cell editor until it is open. The flag has to be reset
    // on both ways out, or later typing in the cell would not reach the bar.
    FPreparingEdit = true;
    try {
        controller->ShowEdit();
    } catch (...) {
        FPreparingEdit = false;
        // Remembered so that FocusChanged sends the user back to the sheet and does not try the
        // same failing start again.
        FValidationErrorOccurs = true;
        throw;
    }
    FPreparingEdit = false;
    // ShowEdit can also return without opening an edit and without an exception; that counts as a
    // failure too.
    if (!controller->IsEditing()) {
        FValidationErrorOccurs = true;
        return false;
    }
    // The cell editor took the focus as it opened: the user types here.
    // Its text is the cell's; the bar's may hold what the user typed since.
    SynchronizeEditText(controller->Edit(), FFormulaEdit);
    return true;
}

// Commits or drops the open edit, then shows the cell's value again. An exception while committing
// skips the rest, so the bar's text and the focus stay as they are.
void TgmSpreadSheetFormulaBar::FinishEditing(bool AAccept, bool AIsArray, bool AFocusSpreadSheet)
{
    TgmSpreadSheetTableViewEditingController* controller = EditingController();
    if (controller && controller->IsEditing()) {
        if (!AAccept)
            controller->HideEdit(false);
        else if (AIsArray)
            controller->HideEditWithArrayFormula(true);
        else
            controller->HideEdit(true);
    }
    // Has to follow the end of the edit: with the edit still open it would return without reading
    // the cell.
    UpdateEditorValue();
    Changed(fbcState);
    if (AFocusSpreadSheet && FSpreadSheet && FSpreadSheet->isEnabled())
        FSpreadSheet->setFocus(Qt::OtherFocusReason);
}

void TgmSpreadSheetFormulaBar::HideEditWithArrayFormula(bool AArrayFormula)
{
    FinishEditing(true, AArrayFormula, true);
}

void TgmSpreadSheetFormulaBar::ForwardKeyDown(int AKey, TgmShiftState AShift)
{
    if (TgmSpreadSheetTableViewEditingController* controller = EditingController())
        controller->ForwardKeyDown(AKey, AShift);
}

void TgmSpreadSheetFormulaBar::EditKeyDown(int& AKey, TgmShiftState AShift)
{
    Qt::KeyboardModifiers modifiers;
    if (AShift.Contains(ssShift))
        modifiers |= Qt::ShiftModifier;
    if (AShift.Contains(ssCtrl))
        modifiers |= Qt::ControlModifier;
    if (AShift.Contains(ssAlt))
        modifiers |= Qt::AltModifier;
    // AKey becomes 0 for each key used up here. Escape comes before the bar's shortcuts and before
    // the test for an open edit, so it works in both states.
    if (AKey == Qt::Key_Escape) {
        CancelEditing();
        AKey = 0;
        return;
    }
    if (ProcessKeyDown(AKey, modifiers)) {
        AKey = 0;
        return;
    }
    TgmSpreadSheetTableViewEditingController* controller = EditingController();
    if (!controller || !controller->IsEditing())
        return;
    const bool onlyCtrl = modifiers == Qt::ControlModifier;
    if (AKey == Qt::Key_Tab || AKey == Qt::Key_Backtab) {
        // Tab commits and moves, as in the cell.
        if (!(modifiers & Qt::ControlModifier)) {
            // The commit comes before the key is passed on, so the move starts from the finished
            // cell. Tab with Ctrl is left alone.
            FinishEditing(true, false, true);
            ForwardKeyDown(AKey, AShift);
            AKey = 0;
        }
    } else if (onlyCtrl && (AKey == Qt::Key_Z || AKey == Qt::Key_Y)) {
        // The editor's own undo: the controller puts the start text back.
        controller->KeyDown(AKey, AShift);
        AKey = 0;
    }
    // Every other key edits the bar's text (the arrows move its caret).
}

bool TgmSpreadSheetFormulaBar::ProcessKeyDown(int AKey, Qt::KeyboardModifiers AModifiers)
{
    // Other modifier bits, such as the keypad's, are dropped; otherwise the exact comparisons
    // below would fail.
    const Qt::KeyboardModifiers mods = AModifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (AKey == Qt::Key_U && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        SetExpanded(!Expanded());
        return true;
    }
    if (AKey == Qt::Key_F3 && mods == Qt::ShiftModifier) {
        if (CanInsertFunction())
            ExecuteInsertFunctionDialog();
        // Shift+F3 counts as used even when no function can be inserted, so it does not go on to
        // the sheet or the text.
        return true;
    }
    return false;
}

void TgmSpreadSheetFormulaBar::EditExit()
{
    // The edit stays open when the focus went to the sheet or its editor.
    TgmSpreadSheetTableViewEditingController* controller = EditingController();
    // Leaving for another place commits the text. The sheet is not given the focus, as the user
    // has just put it elsewhere.
    if (controller && controller->IsEditing() && FFormulaEdit->CanFinishEditingOnExit())
        FinishEditing(true, false, false);
}

void TgmSpreadSheetFormulaBar::ButtonBoxButtonClick(int AButtonIndex)
{
    // A commit may be refused with an exception; a click has no caller to handle it, so the
    // message is shown here.
    try {
        switch (AButtonIndex) {
        case 0: CancelEditing(); break;
        case 1: FinishEditing(true, false, true); break;
        default: ExecuteInsertFunctionDialog(); break;
        }
    } catch (const EgmException& E) {
        ShowError(E.Message());
    }
}

void TgmSpreadSheetFormulaBar::ExecuteInsertFunctionDialog()
{
    if (OnExecuteInsertFunctionDialog) {
        bool handled = false;
        // The host's own dialog comes first. If it reports the call as handled, nothing below runs
        // and the host inserts the function itself.
        OnExecuteInsertFunctionDialog(this, handled);
        if (handled)
            return;
    }
    TgmCustomSpreadSheet* book = GetSpreadSheet();
    if (!book)
        return;
    FFormulaEdit->setFocus(Qt::OtherFocusReason);
    if (!StartEditing())
        return;
    // Opening the edit moves the focus to the cell editor, so it is brought back before the dialog
    // appears.
    FFormulaEdit->setFocus(Qt::OtherFocusReason);
    QString name;
    IgmSpreadSheetDialogs* dialogs = book->Dialogs();
    // Cancelling the dialog leaves the edit open with its text unchanged.
    if (!dialogs || !dialogs->ShowInsertFunctionDialog(book, name))
        return;
    TgmModifyFormulasHelper::Insert(name, FFormulaEdit, book->FormatSettings()->ListSeparator());
    // The insertion typed into the bar: the cell editor follows.
    EditChanged();
}

// ---------------------------------------------------------------------------
// Focus

bool TgmSpreadSheetFormulaBar::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Focus events of the inner line edit are reported as the name box's, so FocusChanged has one
    // sender to compare with. The events themselves go on as usual.
    if (AEvent->type() == QEvent::FocusIn || AEvent->type() == QEvent::FocusOut)
        ChildFocusChanged(AWatched == FNameBox->lineEdit() ? FNameBox : AWatched);
    else if (AEvent->type() == QEvent::KeyPress && (AWatched == FNameBox || AWatched == FNameBox->lineEdit())) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Escape) {
            // Escape drops the typed name, shows the current selection again and returns to the
            // sheet.
            UpdateNameBoxText();
            if (FSpreadSheet)
                FSpreadSheet->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TgmSpreadSheetFormulaBar::ChildFocusChanged(QObject* ASender)
{
    FFocused = IsFocused();
    // The focus change completes first; then the bar reacts to it.
    QPointer<QObject> sender(ASender);
    // Delayed until the event loop runs again. The timer is tied to the bar and the sender is a
    // guarded pointer, so nothing is called if either is gone by then.
    QTimer::singleShot(0, this, [this, sender] {
        if (sender)
            FocusChanged(sender);
    });
}

void TgmSpreadSheetFormulaBar::FocusChanged(QObject* ASender)
{
    // The whole name is selected, so typing replaces it.
    if (ASender == FNameBox && (FNameBox->hasFocus() || FNameBox->lineEdit()->hasFocus()))
        FNameBox->lineEdit()->selectAll();
    if (ASender == FFormulaEdit) {
        if (!FFormulaEdit->hasFocus()) {
            // Leaving the text clears the mark of a failed start, so the next visit may try again.
            FValidationErrorOccurs = false;
        } else if (TgmSpreadSheetTableViewEditingController* controller = EditingController();
                   controller && !controller->IsEditing()) {
            // The start has just failed: the focus goes back to the sheet without a second
            // attempt, which could repeat the same error.
            if (FValidationErrorOccurs) {
                if (FSpreadSheet)
                    FSpreadSheet->setFocus(Qt::OtherFocusReason);
            } else {
                bool started = false;
                try {
                    started = StartEditing();
                } catch (const EgmException& E) {
                    ShowError(E.Message());
                }
                // A successful start left the focus in the cell editor, so it is taken back. After
                // a failure the sheet gets it, so that the bar does not hold the focus without an
                // edit.
                if (started)
                    FFormulaEdit->setFocus(Qt::OtherFocusReason);
                else if (FSpreadSheet)
                    FSpreadSheet->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    UpdateSubControlsState();
}

// ---------------------------------------------------------------------------
// The name box

void TgmSpreadSheetFormulaBar::UpdateNameBoxItems()
{
    FUpdatingNameBox = true;
    // Clearing the list also wipes the text. It is put back below, and stays if UpdateNameBoxText
    // finds no sheet.
    const QString text = FNameBox->currentText();
    FNameBox->clear();
    if (TgmSpreadSheetTableView* table = ActiveTable())
        TgmSpreadSheetDefinedNameHelper::Enum(table, [this](TgmSpreadSheetDefinedName* AName) {
            FNameBox->addItem(AName->Caption());
        });
    FNameBox->setEditText(text);
    FUpdatingNameBox = false;
    UpdateNameBoxText();
}

// The first match wins: the focused container's name, a defined name for exactly this area, the
// size of a range being selected, then the focused cell's address. While B2:D6 is being selected
// the size is 5 rows by 3 columns. Row 4, column 2 gives C5, and a missing focus of -1 counts as
// 0.
void TgmSpreadSheetFormulaBar::UpdateNameBoxText()
{
    TgmSpreadSheetTableView* table = ActiveTable();
    if (!table)
        return;
    FUpdatingNameBox = true;
    const TgmSpreadSheetTableViewSelection* selection = table->Selection();
    const TRect area = selection->Area();
    TgmSpreadSheetDefinedName* name = nullptr;
    auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(table->Controller());
    QString text;
    if (TgmSpreadSheetContainer* container = FocusedContainer())
        text = container->Name();
    else if (TgmSpreadSheetDefinedNameHelper::FindByArea(table->SpreadSheet()->DefinedNames(), table, area, name) &&
             name)
        text = name->Caption();
    else if (controller && controller->SelectionMode() != smNone && area.Left >= 0 &&
             (area.Right > area.Left || area.Bottom > area.Top))
        text = uiFormat(sgmFormulaBarSelectionInfo, {QString::number(area.Bottom - area.Top + 1),
                                                     QString::number(area.Right - area.Left + 1)});
    else
        text = TgmSpreadSheetColumnReferences::NameByIndex(std::max(selection->FocusedColumn(), 0)) +
               QString::number(std::max(selection->FocusedRow(), 0) + 1);
    // Choosing the item also changes the text, so the final text is set after it.
    const int index = name ? FNameBox->findText(name->Caption()) : -1;
    if (index >= 0)
        FNameBox->setCurrentIndex(index);
    FNameBox->setEditText(text);
    FUpdatingNameBox = false;
}

void TgmSpreadSheetFormulaBar::NameBoxValueChanged()
{
    // Handling a value moves the focus to the sheet, so a second signal for the same entry finds
    // the box without focus and does nothing.
    if (!FNameBox->hasFocus() && !FNameBox->lineEdit()->hasFocus())
        return;
    const QString text = FNameBox->currentText().trimmed();
    // The name is looked up now, not kept from when the list was filled: it
    // may have gone since.
    TgmSpreadSheetDefinedName* name = nullptr;
    // The list is searched without regard to case, as Qt's fixed string match does by default.
    if (FNameBox->findText(text, Qt::MatchFixedString) >= 0)
        if (TgmSpreadSheetTableView* table = ActiveTable()) {
            TgmSpreadSheetDefinedNames* names = table->SpreadSheet()->DefinedNames();
            // A name belonging to the active sheet comes before one looked up without a sheet.
            name = names->GetItemByName(text, table);
            if (!name)
                name = names->GetItemByName(text, nullptr);
        }
    // Empty text selects nothing. An abort passes silently, while other errors of the program's
    // own kind are shown.
    try {
        if (!text.isEmpty())
            DoSelectNamedObject(text, name);
    } catch (const EuiAbort&) {
    } catch (const EgmException& E) {
        ShowError(E.Message());
    }
    if (FSpreadSheet)
        FSpreadSheet->setFocus(Qt::OtherFocusReason);
    // Whatever came of it, the typed text gives way to the label of the actual selection.
    UpdateNameBoxText();
}

// Tries the meanings of the text in a fixed order: defined name, cell reference, container name,
// new name for the focused container, and last a new defined name for the selection. A text such
// as B2:C4 therefore jumps there and cannot become a name, while an unknown word creates or
// renames something.
void TgmSpreadSheetFormulaBar::DoSelectNamedObject(const QString& AName, TgmSpreadSheetDefinedName* AObject)
{
    TgmSpreadSheetTableView* table = ActiveTable();
    if (!table)
        return;
    if (AObject) {
        // The name's first area, on its sheet; a name whose reference cannot
        // be read selects nothing.
        try {
            TgmSpreadSheetCustomView* view = nullptr;
            const std::vector<TRect> areas = TgmSpreadSheetDefinedNameHelper::GetUsedAreas(AObject, view);
            if (!areas.empty())
                SelectArea(dynamic_cast<TgmSpreadSheetTableView*>(view), areas.front());
        } catch (const std::exception&) {
        }
        return;
    }
    TRect area;
    if (gmSpreadSheetTryParseAnyAreaReference(AName, area)) {
        SelectArea(table, area);
        return;
    }
    if (TgmSpreadSheetContainer* container = table->Containers()->FindByName(AName)) {
        SelectContainer(container);
        return;
    }
    if (TgmSpreadSheetContainer* container = FocusedContainer()) {
        RenameContainer(container, AName);
        return;
    }
    CreateDefinedName(table->Selection()->Area(), AName, table->Caption());
}

void TgmSpreadSheetFormulaBar::SelectArea(TgmSpreadSheetTableView* AView, TRect AArea)
{
    // Null is possible, as the sheet a name points to may be no table. Empty or reversed areas are
    // refused as well.
    if (!AView || AArea.Left < 0 || AArea.Top < 0 || AArea.Right < AArea.Left || AArea.Bottom < AArea.Top)
        return;
    // A whole row or column stops at the sheet's edge.
    AArea.Right = std::min(AArea.Right, gmSpreadSheetMaxColumnIndex);
    AArea.Bottom = std::min(AArea.Bottom, gmSpreadSheetMaxRowIndex);
    // Tested after the cut: an area starting beyond the edge would now be reversed, so nothing is
    // selected.
    if (AArea.Left > gmSpreadSheetMaxColumnIndex || AArea.Top > gmSpreadSheetMaxRowIndex)
        return;
    // The sheet is activated first, since a name may point to another one than the sheet in front.
    AView->SpreadSheet()->SetActiveSheet(AView);
    // A focused container would otherwise keep hiding the cell's text and address in the bar.
    if (auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(AView->Controller()))
        controller->SetFocusedContainer(nullptr);
    AView->Selection()->Add(AArea);
    AView->MakeVisible(AArea.Top, AArea.Left);
}

void TgmSpreadSheetFormulaBar::SelectContainer(TgmSpreadSheetContainer* AContainer)
{
    TgmSpreadSheetTableView* table = ActiveTable();
    if (auto* controller = table ? dynamic_cast<TgmSpreadSheetTableViewController*>(table->Controller()) : nullptr)
        controller->SetFocusedContainer(AContainer);
}

void TgmSpreadSheetFormulaBar::RenameContainer(TgmSpreadSheetContainer* AContainer, const QString& AName)
{
    // Each BeginChanging is matched by an EndChanging, also when the name is refused; the
    // exception then goes on to NameBoxValueChanged, which shows it.
    AContainer->BeginChanging();
    try {
        AContainer->SetName(AName);
    } catch (...) {
        AContainer->EndChanging();
        throw;
    }
    AContainer->EndChanging();
}

void TgmSpreadSheetFormulaBar::CreateDefinedName(const TRect& AArea, const QString& AName,
                                                 const QString& AViewCaption)
{
    TgmCustomSpreadSheet* book = GetSpreadSheet();
    // Without a selected area there is nothing to name.
    if (!book || AArea.Left < 0 || AArea.Top < 0)
        return;
    // Absolute references: the name means the same cells wherever a formula
    // uses it.
    const QString reference =
        QLatin1Char('=') + gmSpreadSheetAreaReferenceToString(AArea, book->GetR1C1Reference(),
                                                              {croAbsoluteColumn, croAbsoluteRow, croSheetName},
                                                              AViewCaption);
    // In A1 style, B2:C4 on Sheet1 gives a reference such as =Sheet1!$B$2:$C$4.
    gmSpreadSheetCreateDefinedName(*book, AName, reference);
}

void TgmSpreadSheetFormulaBar::ShowError(const QString& AMessage)
{
    TgmCustomSpreadSheet* book = GetSpreadSheet();
    // Messages go through the workbook's dialog service, with the bar's window as parent; without
    // a workbook or that service none is shown.
    if (IgmSpreadSheetDialogs* dialogs = book ? book->Dialogs() : nullptr)
        dialogs->ShowMessage(window(), AMessage, QString(), mdkError, mdbOk);
}
