/*
 * Shows the items of several groups as the rows of one flat list. A group reports a change through
 * FOnChanged, which AddGroup ties to Rebuild; that recreates the rows and, beside them, FRows,
 * which leads from a row back to its item for clicks and the context menu. Item fields are plain
 * data, so editing them shows nothing until Changed or Rebuild is called.
 */
#include "platform/widgets/BackstageGallery.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace {

// A small pin drawn by hand: the program ships no icon set.
QIcon PinIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    painter.drawLine(QPointF(8, 9), QPointF(8, 15));
    painter.setBrush(QColor(0x2b, 0x57, 0x9a));
    painter.drawEllipse(QRectF(4, 1, 8, 8));
    return QIcon(pixmap);
}

} // namespace

int TuiBackstageGalleryGroup::IndexOf(const TuiBackstageGalleryItem* AItem) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AItem)
            return int(i);
    return -1;
}

TuiBackstageGalleryItem* TuiBackstageGalleryGroup::Add()
{
    // The list is refreshed while the new item is still blank, so the caller fills it and then
    // calls Changed, or does both between BeginUpdate and EndUpdate. The pointer stays good as the
    // vector grows, because items are held by unique_ptr.
    FItems.push_back(std::make_unique<TuiBackstageGalleryItem>());
    Changed();
    return FItems.back().get();
}

void TuiBackstageGalleryGroup::Delete(int AIndex)
{
    FItems.erase(FItems.begin() + AIndex);
    Changed();
}

void TuiBackstageGalleryGroup::Move(int AFrom, int ATo)
{
    if (AFrom == ATo)
        return;
    // ATo is the index the item ends at, counted after its removal: with A B C D, Move(0, 2)
    // leaves B C D, then inserts at 2 to give B C A D.
    auto item = std::move(FItems[size_t(AFrom)]);
    FItems.erase(FItems.begin() + AFrom);
    FItems.insert(FItems.begin() + ATo, std::move(item));
    Changed();
}

void TuiBackstageGalleryGroup::Clear()
{
    FItems.clear();
    Changed();
}

void TuiBackstageGalleryGroup::EndUpdate()
{
    // Pairs may nest; the outermost one refreshes the list, even if nothing changed in between.
    if (--FLockCount == 0)
        Changed();
}

void TuiBackstageGalleryGroup::Changed()
{
    if (FLockCount == 0 && FOnChanged)
        FOnChanged();
}

TuiBackstageGalleryControl::TuiBackstageGalleryControl(QWidget* AParent) : QListWidget(AParent)
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setSpacing(2);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) {
        if (TuiBackstageGalleryItem* item = ItemAtRow(row(AItem)); item && OnItemClick)
            OnItemClick(item);
    });
}

TuiBackstageGalleryControl::~TuiBackstageGalleryControl() = default;

TuiBackstageGalleryGroup* TuiBackstageGalleryControl::AddGroup()
{
    FGroups.push_back(std::make_unique<TuiBackstageGalleryGroup>());
    FGroups.back()->FOnChanged = [this] { Rebuild(); };
    Rebuild();
    return FGroups.back().get();
}

void TuiBackstageGalleryControl::Rebuild()
{
    clear();
    FRows.clear();
    // Drawn once, at the first call rather than at program start, because a QPixmap needs the
    // application object to exist.
    static const QIcon pin = PinIcon();
    for (const auto& group : FGroups)
        for (int i = 0; i < group->Count(); ++i) {
            TuiBackstageGalleryItem* item = group->Items(i);
            auto* row = new QListWidgetItem(item->Caption + u'\n' + item->Description, this);
            row->setToolTip(item->Hint);
            if (item->Pinned)
                row->setIcon(pin);
            // Rows number on across groups: after a group of two items, the next group's first
            // item is row 2.
            FRows.push_back(item);
        }
}

TuiBackstageGalleryItem* TuiBackstageGalleryControl::ItemAtRow(int ARow) const
{
    return ARow >= 0 && ARow < int(FRows.size()) ? FRows[size_t(ARow)] : nullptr;
}

void TuiBackstageGalleryControl::contextMenuEvent(QContextMenuEvent* AEvent)
{
    // A click on empty space gives no list item, hence row -1 and a null item, and no menu opens.
    TuiBackstageGalleryItem* item = ItemAtRow(row(itemAt(AEvent->pos())));
    if (!item)
        return;
    QMenu menu(this);
    QAction* pin = menu.addAction(item->Pinned ? tr("Открепить") : tr("Закрепить"));
    // exec returns null when the menu is dismissed, so the flag then stays as it was.
    if (menu.exec(AEvent->globalPos()) == pin) {
        item->Pinned = !item->Pinned;
        Rebuild();
    }
}
