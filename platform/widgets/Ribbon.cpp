#include "platform/widgets/Ribbon.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int LargeIconSize = 32;
constexpr int SmallIconSize = 16;
constexpr int SmallRowsPerColumn = 3;

} // namespace

TuiRibbonGroup::TuiRibbonGroup(const QString& ACaption, QWidget* AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("RibbonGroup"));
    setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    // A group never squeezes its items: a ribbon too wide for the window is
    // cut at the right instead.
    outer->setSizeConstraint(QLayout::SetMinimumSize);
    outer->setContentsMargins(4, 2, 4, 0);
    outer->setSpacing(0);
    FItemsLayout = new QHBoxLayout;
    FItemsLayout->setSpacing(2);
    FItemsLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addLayout(FItemsLayout, 1);
    FCaption = new QLabel(ACaption, this);
    FCaption->setAlignment(Qt::AlignCenter);
    FCaption->setForegroundRole(QPalette::PlaceholderText);
    outer->addWidget(FCaption);
}

QString TuiRibbonGroup::Caption() const
{
    return FCaption->text();
}

QToolButton* TuiRibbonGroup::CreateButton(QAction* AAction, bool ALarge)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(AAction);
    button->setAutoRaise(true);
    button->setToolButtonStyle(ALarge ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(ALarge ? LargeIconSize : SmallIconSize, ALarge ? LargeIconSize : SmallIconSize));
    if (AAction->menu())
        button->setPopupMode(QToolButton::InstantPopup);
    if (ALarge)
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    FItems.push_back(button);
    return button;
}

QToolButton* TuiRibbonGroup::AddLargeButton(QAction* AAction)
{
    QToolButton* button = CreateButton(AAction, true);
    FItemsLayout->addWidget(button);
    FColumn = nullptr;
    return button;
}

QToolButton* TuiRibbonGroup::AddSmallButton(QAction* AAction)
{
    QToolButton* button = CreateButton(AAction, false);
    AddToColumn(button);
    return button;
}

void TuiRibbonGroup::AddSmallWidget(QWidget* AWidget)
{
    AWidget->setParent(this);
    FItems.push_back(AWidget);
    AddToColumn(AWidget);
}

void TuiRibbonGroup::AddSmallRow(const std::vector<QWidget*>& AWidgets)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (QWidget* widget : AWidgets) {
        widget->setParent(row);
        if (!std::count(FItems.begin(), FItems.end(), widget))
            FItems.push_back(widget);
        layout->addWidget(widget);
    }
    layout->addStretch();
    AddToColumn(row);
}

void TuiRibbonGroup::BeginColumn()
{
    FColumn = nullptr;
}

void TuiRibbonGroup::AddToColumn(QWidget* AWidget)
{
    if (!FColumn || FRowsInColumn == SmallRowsPerColumn) {
        FColumn = new QVBoxLayout;
        FColumn->setSpacing(1);
        FColumn->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        FItemsLayout->addLayout(FColumn);
        FRowsInColumn = 0;
    }
    FColumn->addWidget(AWidget, 0, Qt::AlignLeft);
    ++FRowsInColumn;
}

TuiRibbonTab::TuiRibbonTab(const QString& ACaption, bool AVisible, QWidget* AParent)
    : QWidget(AParent), FCaption(ACaption), FVisible(AVisible)
{
    FLayout = new QHBoxLayout(this);
    FLayout->setContentsMargins(2, 2, 2, 2);
    FLayout->setSpacing(0);
    FLayout->addStretch();
}

TuiRibbonGroup* TuiRibbonTab::AddGroup(const QString& ACaption)
{
    auto* group = new TuiRibbonGroup(ACaption, this);
    // Groups stand left to right with a thin line between them.
    FLayout->insertWidget(FLayout->count() - 1, group);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    FLayout->insertWidget(FLayout->count() - 1, line);
    FGroups.push_back(group);
    return group;
}

TuiRibbon::TuiRibbon(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("Ribbon"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FQuickAccessLayout = new QHBoxLayout;
    FQuickAccessLayout->setContentsMargins(4, 1, 4, 1);
    FQuickAccessLayout->setSpacing(1);
    FQuickAccessLayout->addStretch();
    layout->addLayout(FQuickAccessLayout);

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    FApplicationButton = new QToolButton(this);
    FApplicationButton->setObjectName(QStringLiteral("ApplicationButton"));
    FApplicationButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FApplicationButton->setMinimumWidth(64);
    QPalette palette = FApplicationButton->palette();
    palette.setColor(QPalette::Button, QColor(0x2b, 0x57, 0x9a));
    palette.setColor(QPalette::ButtonText, Qt::white);
    FApplicationButton->setPalette(palette);
    FApplicationButton->setAutoFillBackground(true);
    connect(FApplicationButton, &QToolButton::clicked, this, &TuiRibbon::ApplicationButtonClicked);
    tabRow->addWidget(FApplicationButton);
    FTabBar = new QTabBar(this);
    FTabBar->setDrawBase(false);
    FTabBar->setExpanding(false);
    FTabBar->setDocumentMode(true);
    tabRow->addWidget(FTabBar, 1);
    layout->addLayout(tabRow);

    FPages = new QStackedWidget(this);
    FPages->setFrameShape(QFrame::StyledPanel);
    FPages->setFixedHeight(96);
    layout->addWidget(FPages);

    connect(FTabBar, &QTabBar::currentChanged, this, [this](int AIndex) {
        if (AIndex >= 0)
            FPages->setCurrentIndex(AIndex);
    });
    connect(FTabBar, &QTabBar::tabBarDoubleClicked, this, [this](int) { SetMinimized(!FMinimized); });
    connect(FTabBar, &QTabBar::tabBarClicked, this, [this](int) {
        if (FMinimized)
            FPages->setVisible(!FPages->isVisible());
    });
}

void TuiRibbon::SetApplicationButtonCaption(const QString& ACaption)
{
    FApplicationButton->setText(ACaption);
}

void TuiRibbon::AddQuickAccessItem(QAction* AAction)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(AAction);
    button->setAutoRaise(true);
    button->setToolButtonStyle(AAction->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(SmallIconSize, SmallIconSize));
    FQuickAccessLayout->insertWidget(FQuickAccessLayout->count() - 1, button);
    FQuickAccess.push_back(AAction);
}

TuiRibbonTab* TuiRibbon::AddTab(const QString& ACaption, bool AVisible)
{
    auto* tab = new TuiRibbonTab(ACaption, AVisible, this);
    FTabs.push_back(tab);
    if (AVisible) {
        FPages->addWidget(tab);
        FTabBar->addTab(ACaption);
    } else
        tab->hide();
    return tab;
}

QStringList TuiRibbon::VisibleTabCaptions() const
{
    QStringList result;
    for (int i = 0; i < FTabBar->count(); ++i)
        result += FTabBar->tabText(i);
    return result;
}

TuiRibbonTab* TuiRibbon::ActiveTab() const
{
    return qobject_cast<TuiRibbonTab*>(FPages->currentWidget());
}

void TuiRibbon::SetActiveTab(TuiRibbonTab* ATab)
{
    const int index = FPages->indexOf(ATab);
    if (index >= 0)
        FTabBar->setCurrentIndex(index);
}

void TuiRibbon::SetMinimized(bool AValue)
{
    FMinimized = AValue;
    FPages->setVisible(!AValue);
}

void TuiRibbon::contextMenuEvent(QContextMenuEvent* AEvent)
{
    QMenu menu(this);
    QAction* minimize = menu.addAction(tr("Свернуть ленту"));
    minimize->setCheckable(true);
    minimize->setChecked(FMinimized);
    if (menu.exec(AEvent->globalPos()) == minimize)
        SetMinimized(!FMinimized);
}
