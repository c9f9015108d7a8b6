#pragma once
// A ribbon gallery: the drop-down of a gallery command (platform/Gallery.h)
// with the command's items, each with its picture, caption and
// description, the current one marked; groups of pictures without captions
// show as tiles, several to a row, under the group's caption. Set as the
// command's menu, it makes every ribbon button of the command a gallery. The
// command creates the items the first time the gallery opens and is asked
// for the current item every time; a click on an item hands its value to the
// command. Commands of their own (More Paper Sizes...) may follow the items.

#include "platform/Gallery.h"

#include <QIcon>
#include <QMenu>
#include <functional>

class QAction;
class QWidgetAction;

class TuiRibbonGallery : public QMenu
{
    Q_OBJECT

public:
    // AAction is the command; it must implement IgmActionGalleryClient.
    TuiRibbonGallery(QAction* AAction, QWidget* AParent = nullptr);

    IgmActionGalleryClient* Client() const { return FClient; }
    TuiGalleryGroups& Groups() { return FGroups; }
    // Commands shown after the items, below a line.
    void AddCommand(QAction* AAction);
    // The pictures of the items by their names (none: no pictures).
    std::function<QIcon(const QString&)> ImageResolver;

    // Fills the drop-down as it is about to open; tests call it directly.
    void PopulateMenu();
    // The item actions of the drop-down, in order, after PopulateMenu.
    const std::vector<QWidgetAction*>& ItemActions() const { return FItemActions; }

private:
    static QSize PictureSize(const QIcon& AIcon);
    // One menu entry holding the group's pictures as tiles; a click on a
    // tile triggers the item's action of AActions.
    QWidgetAction* CreateTilesAction(const TuiGalleryGroup& AGroup, const std::vector<QWidgetAction*>& AActions);
    QWidget* CreateItemWidget(const TuiGalleryItem& AItem, bool ACurrent, QWidgetAction* AAction);

    QAction* FAction;
    IgmActionGalleryClient* FClient;
    TuiGalleryGroups FGroups;
    bool FPopulated = false;
    std::vector<QAction*> FCommands;
    std::vector<QWidgetAction*> FItemActions;
    std::vector<QWidgetAction*> FTileItemActions;
};
