#pragma once
// The backstage view of the application button: it covers the window it
// belongs to, with a column of buttons and tabs on the left and the active
// tab's page on the right. The arrow at the top and Escape hide it.

#include <QWidget>
#include <vector>

class QAction;
class QButtonGroup;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class TuiBackstageViewTabSheet : public QWidget
{
    Q_OBJECT

public:
    TuiBackstageViewTabSheet(const QString& ACaption, QWidget* AParent) : QWidget(AParent), FCaption(ACaption) {}
    QString Caption() const { return FCaption; }

private:
    QString FCaption;
};

class TuiBackstageView : public QWidget
{
    Q_OBJECT

public:
    explicit TuiBackstageView(QWidget* AParent);

    QToolButton* AddButton(QAction* AAction);
    TuiBackstageViewTabSheet* AddTab(const QString& ACaption);
    void AddSeparator();

    int TabCount() const { return int(FTabs.size()); }
    TuiBackstageViewTabSheet* Tab(int AIndex) const { return FTabs[size_t(AIndex)]; }
    TuiBackstageViewTabSheet* ActiveTab() const;
    void SetActiveTab(TuiBackstageViewTabSheet* ATab);

    // Shows the view over its window; hides it.
    void Popup();
    void HideView();
    bool IsShown() const { return isVisible(); }

Q_SIGNALS:
    void PoppedUp();
    void TabChanged();

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    QVBoxLayout* FMenu;
    QStackedWidget* FPages;
    QButtonGroup* FTabButtons;
    std::vector<TuiBackstageViewTabSheet*> FTabs;
};
