#pragma once
// The status bar under the main window: panels laid left to right. A text
// panel shows a text (and, when it shows hints, the status tip of whatever
// the mouse is over); an indicator panel shows small lamps that are off or
// lit in a colour; a toolbar panel holds buttons bound to actions; a stretch
// panel takes the free width; the keyboard panel shows CAPS, NUM and SCRL,
// dimmed while the lock is off; the progress panel is a progress bar, hidden
// but while a long operation shows it.

#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QTimer;

class TuiStatusBarIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit TuiStatusBarIndicator(QWidget* AParent = nullptr);
    // An invalid colour is "off".
    QColor Color() const { return FColor; }
    void SetColor(const QColor& AColor);
    bool IsOff() const { return !FColor.isValid(); }
    QSize sizeHint() const override { return QSize(14, 14); }

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    QColor FColor;
};

// Which keyboard locks are on. Linux shows the lock lamps under
// /sys/class/leds; where they cannot be read every lock reads as off.
enum TuiKeyboardLock : quint8 { klCapsLock, klNumLock, klScrollLock };
using TuiKeyboardLockSource = std::function<bool(TuiKeyboardLock)>;
bool uiKeyboardLockOn(TuiKeyboardLock ALock);

class TuiRibbonStatusBar : public QWidget
{
    Q_OBJECT

public:
    explicit TuiRibbonStatusBar(QWidget* AParent = nullptr);

    QLabel* AddTextPanel(int AWidth, int AMinWidth);
    std::vector<TuiStatusBarIndicator*> AddIndicatorPanel(int ACount);
    void AddStretchPanel();
    void AddToolbarPanel(const std::vector<QAction*>& AActions);
    void AddKeyboardStatePanel();
    // Hidden, and without a separator, so that it takes no room until shown.
    QProgressBar* AddProgressPanel();

    int PanelCount() const { return int(FPanels.size()); }
    QWidget* Panel(int AIndex) const { return FPanels[size_t(AIndex)]; }
    // The CAPS, NUM and SCRL labels.
    QLabel* KeyboardStateLabel(TuiKeyboardLock ALock) const { return FLocks[ALock]; }

    // Where the keyboard state is read from (tests replace it); re-read now.
    void SetKeyboardLockSource(TuiKeyboardLockSource ASource);
    void UpdateKeyboardState();

private:
    QWidget* AddPanel(QWidget* APanel, int AStretch = 0);

    QHBoxLayout* FLayout;
    std::vector<QWidget*> FPanels;
    QLabel* FLocks[3] = {nullptr, nullptr, nullptr};
    TuiKeyboardLockSource FLockSource = uiKeyboardLockOn;
    QTimer* FLockTimer = nullptr;
};
