/*
 * Rebuilds a drop-down menu from a gallery client whenever it is about to open. PopulateMenu makes
 * one checkable action for each item; a group with captions puts its actions straight into the
 * menu as rows, while a group of bare pictures is packed into a single entry of tiles. Either way
 * a click on the item's widget triggers the item's action, whose handler closes the open popups
 * and then passes the value to the client. The groups are kept between openings, the actions and
 * widgets are not.
 */
#include "platform/widgets/RibbonGallery.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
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
    TuiGalleryItemWidget(QAction* AAction, QWidget* AParent) : QWidget(AParent), FAction(AAction)
    {
        setAttribute(Qt::WA_Hover);
        // The hover colour is set through the background role, which shows only when the widget
        // fills its own background.
        setAutoFillBackground(true);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* AEvent) override
    {
        // The release must fall inside the item, so a press can be called off by dragging away
        // before letting go.
        if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
            FAction->trigger();
    }
    void enterEvent(QEnterEvent*) override { setBackgroundRole(QPalette::Highlight); }
    void leaveEvent(QEvent*) override { setBackgroundRole(QPalette::Window); }

private:
    QAction* FAction;
};

// Pictures without captions (colour bars, icon rows) are laid out as tiles,
// several to a row.
bool IsTileGroup(const TuiGalleryGroup& AGroup)
{
    // One caption is enough to turn the whole group into rows.
    for (const TuiGalleryItem& item : AGroup.Items())
        if (!item.Caption.isEmpty())
            return false;
    // An empty group is no tile group, so it adds no blank entry of tiles.
    return !AGroup.Items().empty();
}

} // namespace

// The cast gives null when the action is not a gallery client, and PopulateMenu then leaves the
// menu empty. Setting the menu on the action does not hand over ownership, which stays with
// AParent.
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
    // clear deletes the entries this menu owns, with their widgets; added commands that belong to
    // another parent are only taken off.
    clear();
    // The actions of tiles are not in the menu, so clear leaves them.
    qDeleteAll(FTileItemActions);
    FTileItemActions.clear();
    // These pointers are dead after the two deletions above, so the list is emptied before
    // anything can return early.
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
        const TuiGalleryGroup& group = *FGroups.Items(g);
        // A caption brings its own section line. A group without one gets a plain separator,
        // except the first, which has nothing above it.
        if (!group.Caption.isEmpty())
            addSection(group.Caption);
        else if (g > 0)
            addSeparator();
        std::vector<QWidgetAction*> actions;
        for (const TuiGalleryItem& item : group.Items()) {
            auto* action = new QWidgetAction(this);
            action->setText(item.Caption);
            action->setToolTip(item.Description);
            action->setData(item.ActionIndex);
            action->setCheckable(true);
            // An invalid current value means that no item is marked.
            action->setChecked(current.isValid() && item.ActionIndex == current);
            // The handler keeps its own copy of the value, so it does not depend on the loop's
            // item.
            const QVariant value = item.ActionIndex;
            connect(action, &QAction::triggered, this, [this, value] {
                // A pick ends the whole chain of drop-downs that led here
                // (a menu, a collapsed ribbon group), not only the gallery.
                while (QWidget* popup = QApplication::activePopupWidget())
                    if (!popup->close())
                        break;
                // Still needed when the loop stopped at a popup that refused to close.
                close();
                // The client is called last, so its work does not start under drop-downs that were
                // just closed.
                FClient->GalleryClientSetValue(value);
            });
            actions.push_back(action);
            FItemActions.push_back(action);
        }
        if (IsTileGroup(group)) {
            addAction(CreateTilesAction(group, actions));
            // Only the tiles entry joins the menu, so the actions behind it are noted here for
            // deletion at the next filling.
            FTileItemActions.insert(FTileItemActions.end(), actions.begin(), actions.end());
            continue;
        }
        for (size_t i = 0; i < actions.size(); ++i) {
            // The action takes ownership of its default widget, so the row goes when clear deletes
            // the action.
            actions[i]->setDefaultWidget(CreateItemWidget(group.Items()[i], actions[i]->isChecked(), actions[i]));
            addAction(actions[i]);
        }
    }
    if (!FCommands.empty()) {
        addSeparator();
        for (QAction* command : FCommands)
            addAction(command);
    }
}

QSize TuiRibbonGallery::PictureSize(const QIcon& AIcon)
{
    // A picture drawn at its own size (a row of icons) keeps it; vector
    // glyphs are shown at 32 x 32.
    const QList<QSize> sizes = AIcon.availableSizes();
    // Width and height are capped separately: a picture of 200 x 40 gives 128 x 40.
    return sizes.isEmpty() ? QSize(32, 32) : sizes.front().boundedTo(QSize(128, 48));
}

QWidgetAction* TuiRibbonGallery::CreateTilesAction(const TuiGalleryGroup& AGroup,
                                                   const std::vector<QWidgetAction*>& AActions)
{
    auto* tiles = new QWidgetAction(this);
    auto* widget = new QWidget(this);
    auto* grid = new QGridLayout(widget);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setSpacing(2);
    // All tiles of a group share one size, at least 32 x 32, grown in each direction to the
    // largest picture. Pictures of 96 x 20 give 96 x 32 and so two columns; pictures of 16 x 16
    // leave 32 x 32 and three.
    QSize size(32, 32);
    std::vector<QIcon> icons;
    for (const TuiGalleryItem& item : AGroup.Items()) {
        // A missing picture still adds an empty icon, so that icons and AActions keep the same
        // indices.
        icons.push_back(ImageResolver ? ImageResolver(item.ImageName) : QIcon());
        if (!icons.back().isNull())
            size = size.expandedTo(PictureSize(icons.back()));
    }
    const int columns = size.width() > 48 ? 2 : 3;
    for (size_t i = 0; i < AActions.size(); ++i) {
        auto* tile = new TuiGalleryItemWidget(AActions[i], widget);
        tile->setObjectName(QStringLiteral("GalleryItem"));
        tile->setToolTip(AActions[i]->toolTip());
        auto* layout = new QHBoxLayout(tile);
        layout->setContentsMargins(4, 4, 4, 4);
        auto* picture = new QLabel(tile);
        picture->setFixedSize(size);
        picture->setAlignment(Qt::AlignCenter);
        if (!icons[i].isNull())
            picture->setPixmap(icons[i].pixmap(PictureSize(icons[i])));
        layout->addWidget(picture);
        // Tiles fill row by row: with three columns, index 4 goes to row 1, column 1.
        grid->addWidget(tile, int(i) / columns, int(i) % columns);
    }
    tiles->setDefaultWidget(widget);
    return tiles;
}

QWidget* TuiRibbonGallery::CreateItemWidget(const TuiGalleryItem& AItem, bool ACurrent, QWidgetAction* AAction)
{
    auto* widget = new TuiGalleryItemWidget(AAction, this);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(6, 4, 12, 4);
    const QIcon icon = ImageResolver ? ImageResolver(AItem.ImageName) : QIcon();
    auto* picture = new QLabel(widget);
    // The space is kept even without a picture, so the captions of all rows line up.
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
    // The selector goes by object name, so the labels inside the row do not match it.
    if (ACurrent)
        widget->setStyleSheet(QStringLiteral("QWidget#GalleryItem { border: 1px solid palette(highlight); }"));
    widget->setObjectName(QStringLiteral("GalleryItem"));
    return widget;
}
