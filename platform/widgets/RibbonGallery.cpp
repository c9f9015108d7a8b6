#include "platform/widgets/RibbonGallery.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// One item in the drop-down: a click picks it.
class TuiGalleryItemWidget : public QWidget
{
public:
    TuiGalleryItemWidget(QWidgetAction* AAction, QWidget* AParent) : QWidget(AParent), FAction(AAction)
    {
        setAttribute(Qt::WA_Hover);
        setAutoFillBackground(true);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* AEvent) override
    {
        if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
            FAction->trigger();
    }
    void enterEvent(QEnterEvent*) override { setBackgroundRole(QPalette::Highlight); }
    void leaveEvent(QEvent*) override { setBackgroundRole(QPalette::Window); }

private:
    QWidgetAction* FAction;
};

} // namespace

TuiRibbonGallery::TuiRibbonGallery(QAction* AAction, QWidget* AParent)
    : QMenu(AParent), FAction(AAction), FClient(dynamic_cast<IgmActionGalleryClient*>(AAction))
{
    setObjectName(AAction->objectName() + QStringLiteral("Gallery"));
    connect(this, &QMenu::aboutToShow, this, &TuiRibbonGallery::PopulateMenu);
    AAction->setMenu(this);
}

void TuiRibbonGallery::AddCommand(QAction* AAction)
{
    FCommands.push_back(AAction);
}

void TuiRibbonGallery::PopulateMenu()
{
    clear();
    FItemActions.clear();
    if (!FClient)
        return;
    if (!FPopulated) {
        TuiGalleryInfo info(&FGroups);
        FClient->GalleryClientPopulate(info);
        FPopulated = true;
    }
    const QVariant current = FClient->GalleryClientGetValue();
    for (int g = 0; g < FGroups.Count(); ++g) {
        if (g > 0)
            addSeparator();
        for (const TuiGalleryItem& item : FGroups.Items(g)->Items()) {
            auto* action = new QWidgetAction(this);
            action->setText(item.Caption);
            action->setData(item.ActionIndex);
            action->setCheckable(true);
            action->setChecked(current.isValid() && item.ActionIndex == current);
            action->setDefaultWidget(CreateItemWidget(item, action->isChecked(), action));
            const QVariant value = item.ActionIndex;
            connect(action, &QAction::triggered, this, [this, value] {
                close();
                FClient->GalleryClientSetValue(value);
            });
            addAction(action);
            FItemActions.push_back(action);
        }
    }
    if (!FCommands.empty()) {
        addSeparator();
        for (QAction* command : FCommands)
            addAction(command);
    }
}

QWidget* TuiRibbonGallery::CreateItemWidget(const TuiGalleryItem& AItem, bool ACurrent, QWidgetAction* AAction)
{
    auto* widget = new TuiGalleryItemWidget(AAction, this);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(6, 4, 12, 4);
    const QIcon icon = ImageResolver ? ImageResolver(AItem.ImageName) : QIcon();
    auto* picture = new QLabel(widget);
    picture->setFixedSize(32, 32);
    if (!icon.isNull())
        picture->setPixmap(icon.pixmap(32, 32));
    layout->addWidget(picture);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    auto* caption = new QLabel(AItem.Caption, widget);
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    texts->addWidget(caption);
    if (!AItem.Description.isEmpty()) {
        // Descriptions come with Windows line ends and tab stops.
        QString description = AItem.Description;
        description.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\t', QStringLiteral("  "));
        texts->addWidget(new QLabel(description, widget));
    }
    layout->addLayout(texts, 1);
    if (ACurrent)
        widget->setStyleSheet(QStringLiteral("QWidget#GalleryItem { border: 1px solid palette(highlight); }"));
    widget->setObjectName(QStringLiteral("GalleryItem"));
    return widget;
}
