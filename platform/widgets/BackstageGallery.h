#pragma once
// The lists of the backstage view: a gallery control shows groups of items,
// each item a caption with a description under it, the hint as its tool tip
// and a pin flag. Groups belong to their control; they hold the items and
// tell the control when they change, so the list on screen follows them.

#include <QListWidget>
#include <functional>
#include <memory>
#include <vector>

class TuiBackstageGalleryGroup;

class TuiBackstageGalleryItem
{
public:
    QString Caption;
    QString Hint;
    QString Description;
    int ImageIndex = -1;
    bool Pinned = false;
};

class TuiBackstageGalleryGroup
{
public:
    int Count() const { return int(FItems.size()); }
    TuiBackstageGalleryItem* Items(int AIndex) const { return FItems[size_t(AIndex)].get(); }
    int IndexOf(const TuiBackstageGalleryItem* AItem) const;
    // A new item at the bottom.
    TuiBackstageGalleryItem* Add();
    void Delete(int AIndex);
    void Move(int AFrom, int ATo);
    void Clear();
    // Changes between these two are shown once, at the end.
    void BeginUpdate() { ++FLockCount; }
    void EndUpdate();
    // Call after changing an item's fields.
    void Changed();

private:
    friend class TuiBackstageGalleryControl;
    std::vector<std::unique_ptr<TuiBackstageGalleryItem>> FItems;
    std::function<void()> FOnChanged;
    int FLockCount = 0;
};

class TuiBackstageGalleryControl : public QListWidget
{
    Q_OBJECT

public:
    explicit TuiBackstageGalleryControl(QWidget* AParent = nullptr);
    ~TuiBackstageGalleryControl() override;

    TuiBackstageGalleryGroup* AddGroup();
    int GroupCount() const { return int(FGroups.size()); }
    TuiBackstageGalleryGroup* Groups(int AIndex) const { return FGroups[size_t(AIndex)].get(); }
    // The image index new items of the control take.
    int Tag() const { return FTag; }
    void SetTag(int AValue) { FTag = AValue; }

    // Shows the groups' items again.
    void Rebuild();
    // The item shown in a row of the list.
    TuiBackstageGalleryItem* ItemAtRow(int ARow) const;

    std::function<void(TuiBackstageGalleryItem*)> OnItemClick;

protected:
    void contextMenuEvent(QContextMenuEvent* AEvent) override;

private:
    std::vector<std::unique_ptr<TuiBackstageGalleryGroup>> FGroups;
    std::vector<TuiBackstageGalleryItem*> FRows;
    int FTag = 0;
};
