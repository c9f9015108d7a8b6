/*
 * Lays a full-size view over its parent, with a column of buttons on the left and a stack of pages
 * on the right. A tab's position is the same in FTabs, in FPages and as its button's id in
 * FTabButtons, which lets SetActiveTab go from a sheet to its button. Popup fits the view to the
 * parent and shows it, the event filter keeps it fitted while visible, and the back button or
 * Escape hides it.
 */
#include "platform/widgets/BackstageView.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

namespace {

const QColor MenuColor(0x2b, 0x57, 0x9a);

QToolButton* MenuButton(QWidget* AParent)
{
    auto* button = new QToolButton(AParent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(32);
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; text-align: left; padding: 0 16px; border: none; }"
                                         "QToolButton:hover { background: #3c6db0; }"
                                         "QToolButton:checked { background: #1e3f73; }"
                                         "QToolButton:disabled { color: #9fb4d4; }"));
    return button;
}

} // namespace

TuiBackstageView::TuiBackstageView(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("BackstageView"));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* menu = new QWidget(this);
    // A plain child widget does not paint its palette's window colour unless this is set.
    menu->setAutoFillBackground(true);
    QPalette palette = menu->palette();
    palette.setColor(QPalette::Window, MenuColor);
    menu->setPalette(palette);
    // As wide as its longest caption needs, and no narrower than a menu's
    // usual width.
    menu->setMinimumWidth(180);
    menu->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    FMenu = new QVBoxLayout(menu);
    FMenu->setContentsMargins(0, 8, 0, 8);
    FMenu->setSpacing(0);
    QToolButton* back = MenuButton(menu);
    back->setObjectName(QStringLiteral("BackstageBackButton"));
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    back->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(back, &QToolButton::clicked, this, &TuiBackstageView::HideView);
    FMenu->addWidget(back);
    FMenu->addSpacing(12);
    // The stretch must stay the last entry, since buttons, tabs and separators are inserted at
    // count() - 1, just above it. Here the column holds the back button, the spacing and the
    // stretch, so the first insertion goes to index 2.
    FMenu->addStretch();
    layout->addWidget(menu);

    FPages = new QStackedWidget(this);
    layout->addWidget(FPages, 1);
    FTabButtons = new QButtonGroup(this);
    FTabButtons->setExclusive(true);
    // An explicit hide keeps the view from appearing together with its parent; it waits for Popup.
    hide();
    // AParent must not be null: its resizes are followed here and its rectangle gives the view its
    // size.
    AParent->installEventFilter(this);
}

QToolButton* TuiBackstageView::AddButton(QAction* AAction)
{
    QToolButton* button = MenuButton(this);
    // The button takes its text, tool tip and enabled state from the action, follows their changes
    // and triggers it when clicked.
    button->setDefaultAction(AAction);
    FMenu->insertWidget(FMenu->count() - 1, button);
    return button;
}

TuiBackstageViewTabSheet* TuiBackstageView::AddTab(const QString& ACaption)
{
    auto* sheet = new TuiBackstageViewTabSheet(ACaption, FPages);
    FPages->addWidget(sheet);
    FTabs.push_back(sheet);
    QToolButton* button = MenuButton(this);
    button->setText(ACaption);
    button->setCheckable(true);
    // FTabs already holds the new sheet, so the first tab gets id 0, the index of its page in the
    // stack.
    FTabButtons->addButton(button, int(FTabs.size()) - 1);
    FMenu->insertWidget(FMenu->count() - 1, button);
    // clicked is not emitted by setChecked, so the call in SetActiveTab does not come back here.
    connect(button, &QToolButton::clicked, this, [this, sheet] { SetActiveTab(sheet); });
    // The stack makes its first page current by itself; checking the button brings the menu in
    // line without a TabChanged.
    if (FTabs.size() == 1)
        button->setChecked(true);
    return sheet;
}

void TuiBackstageView::AddSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #6f8fc0;"));
    FMenu->insertWidget(FMenu->count() - 1, line);
}

TuiBackstageViewTabSheet* TuiBackstageView::ActiveTab() const
{
    return qobject_cast<TuiBackstageViewTabSheet*>(FPages->currentWidget());
}

void TuiBackstageView::SetActiveTab(TuiBackstageViewTabSheet* ATab)
{
    // A null sheet or one that is not in this view gives -1 and is ignored.
    const int index = FPages->indexOf(ATab);
    if (index < 0)
        return;
    // Done before the early return below, so the button matches the page even when that page is
    // already current and no signal follows.
    if (QAbstractButton* button = FTabButtons->button(index))
        button->setChecked(true);
    if (FPages->currentIndex() == index)
        return;
    FPages->setCurrentIndex(index);
    Q_EMIT TabChanged();
}

void TuiBackstageView::Popup()
{
    // The parent's rect, not its geometry, because a child is placed in its parent's own
    // coordinates, starting at 0, 0. It is set on each call, as resizes are not followed while the
    // view is hidden.
    setGeometry(parentWidget()->rect());
    raise();
    show();
    // Escape reaches keyPressEvent only through the keyboard focus.
    setFocus();
    Q_EMIT PoppedUp();
}

void TuiBackstageView::HideView()
{
    hide();
}

bool TuiBackstageView::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == parentWidget() && AEvent->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    // The resize is only observed; the parent still has to handle it.
    return QWidget::eventFilter(AObject, AEvent);
}

void TuiBackstageView::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape)
        HideView();
    else
        QWidget::keyPressEvent(AEvent);
}
