/*
 * Lays status bar panels out in one horizontal row and paints small round lamps for them. Apart
 * from the progress bar, each kind of panel goes through AddPanel, which puts a separator in front
 * of every panel but the first and records the panel in FPanels, so the order of calls is the
 * order from left to right. The keyboard labels in FLocks are made once and then refreshed by
 * UpdateKeyboardState, which runs on a timer and asks FLockSource about each lock.
 */
#include "platform/widgets/RibbonStatusBar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

TuiStatusBarIndicator::TuiStatusBarIndicator(QWidget* AParent) : QWidget(AParent)
{
    // Inside the constructor the virtual call reaches this class's own sizeHint, so a subclass
    // that overrides it does not change the fixed 14 by 14 size.
    setFixedSize(sizeHint());
}

void TuiStatusBarIndicator::SetColor(const QColor& AColor)
{
    if (FColor == AColor)
        return;
    FColor = AColor;
    update();
}

void TuiStatusBarIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 3 on each side leaves a circle 8 pixels across in the 14 pixel widget, with
    // room for its outline.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(FColor.isValid() ? FColor : palette().color(QPalette::Window));
    painter.drawEllipse(r);
}

bool uiKeyboardLockOn(TuiKeyboardLock ALock)
{
    // Indexed by TuiKeyboardLock, so the order must stay caps, num, scroll.
    static const char* const Suffixes[] = {"::capslock", "::numlock", "::scrolllock"};
    const QDir leds(QStringLiteral("/sys/class/leds"));
    const QStringList entries = leds.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& entry : entries) {
        if (!entry.endsWith(QLatin1String(Suffixes[ALock])))
            continue;
        QFile brightness(leds.filePath(entry + QStringLiteral("/brightness")));
        // The file holds a number as text, so "1" with a line end is trimmed and read as 1. A file
        // that fails to open, or text that is no number, counts as off and the search goes on to
        // the next matching entry.
        if (brightness.open(QIODevice::ReadOnly) && brightness.read(16).trimmed().toInt() > 0)
            return true;
    }
    return false;
}

TuiRibbonStatusBar::TuiRibbonStatusBar(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("StatusBar"));
    FLayout = new QHBoxLayout(this);
    FLayout->setContentsMargins(4, 1, 4, 1);
    FLayout->setSpacing(6);
    setAutoFillBackground(true);
}

QWidget* TuiRibbonStatusBar::AddPanel(QWidget* APanel, int AStretch)
{
    // Separators go into the layout but not into FPanels: three panels make five layout items,
    // while PanelCount still returns 3.
    if (!FPanels.empty()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        FLayout->addWidget(line);
    }
    FLayout->addWidget(APanel, AStretch);
    FPanels.push_back(APanel);
    return APanel;
}

QLabel* TuiRibbonStatusBar::AddTextPanel(int AWidth, int AMinWidth)
{
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(AMinWidth);
    label->resize(AWidth, label->height());
    AddPanel(label);
    return label;
}

std::vector<TuiStatusBarIndicator*> TuiRibbonStatusBar::AddIndicatorPanel(int ACount)
{
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    std::vector<TuiStatusBarIndicator*> result;
    for (int i = 0; i < ACount; ++i) {
        result.push_back(new TuiStatusBarIndicator(panel));
        layout->addWidget(result.back());
    }
    // The lamps are children of the panel, which deletes them; the caller only borrows the
    // pointers.
    AddPanel(panel);
    return result;
}

void TuiRibbonStatusBar::AddStretchPanel()
{
    AddPanel(new QWidget(this), 1);
}

void TuiRibbonStatusBar::AddToolbarPanel(const std::vector<QAction*>& AActions)
{
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (QAction* action : AActions) {
        auto* button = new QToolButton(panel);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        layout->addWidget(button);
    }
    AddPanel(panel);
}

void TuiRibbonStatusBar::AddKeyboardStatePanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    static const char* const Captions[] = {"CAPS", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        FLocks[i] = new QLabel(QLatin1String(Captions[i]), panel);
        layout->addWidget(FLocks[i]);
    }
    AddPanel(panel);
    // The locks change outside the program too (another window has the
    // keyboard), so they are looked at now and then rather than on key
    // presses only.
    FLockTimer = new QTimer(this);
    FLockTimer->setInterval(500);
    connect(FLockTimer, &QTimer::timeout, this, &TuiRibbonStatusBar::UpdateKeyboardState);
    FLockTimer->start();
    // The first timeout comes half a second later, so the labels are set once right away.
    UpdateKeyboardState();
}

QProgressBar* TuiRibbonStatusBar::AddProgressPanel()
{
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("StatusProgress"));
    bar->setRange(0, 100);
    bar->setTextVisible(true);
    bar->setMaximumWidth(160);
    bar->hide();
    // Added to the layout directly, so the bar is not counted by PanelCount or reachable through
    // Panel.
    FLayout->addWidget(bar);
    return bar;
}

void TuiRibbonStatusBar::SetKeyboardLockSource(TuiKeyboardLockSource ASource)
{
    FLockSource = std::move(ASource);
    UpdateKeyboardState();
}

void TuiRibbonStatusBar::UpdateKeyboardState()
{
    // Labels are null until the keyboard panel is added, so a source may be set before that. An
    // empty source dims every label.
    for (int i = 0; i < 3; ++i)
        if (FLocks[i])
            FLocks[i]->setEnabled(FLockSource && FLockSource(TuiKeyboardLock(i)));
}
