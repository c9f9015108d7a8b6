#pragma once
// The model of a ribbon gallery: groups of items (a group may have a
// caption), each with a value (what the command receives when the item is
// picked), a caption, a description and the name of its picture. A command
// that drives a gallery implements IgmActionGalleryClient: the gallery asks
// it which item is current, tells it which one the user picked, and has it
// create the items once.
//
// The groups belong to the gallery; a command that rewrites the texts of
// its items (on a language change) keeps its group by QPointer.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct TuiGalleryItem
{
    QVariant ActionIndex;
    QString Caption;
    QString Description;
    // The picture's name in the program's icon library ("Pages\PaperKind_A4.png").
    QString ImageName;
};

class TuiGalleryGroup : public QObject
{
public:
    TuiGalleryGroup() = default;
    // Shown above the group's items; none when empty.
    QString Caption;
    std::vector<TuiGalleryItem>& Items() { return FItems; }
    const std::vector<TuiGalleryItem>& Items() const { return FItems; }
    // The first item whose value equals AValue (nullptr: none).
    TuiGalleryItem* FindItem(const QVariant& AValue);

private:
    std::vector<TuiGalleryItem> FItems;
};

class TuiGalleryGroups
{
public:
    TuiGalleryGroup* Add();
    int Count() const { return int(FItems.size()); }
    TuiGalleryGroup* Items(int AIndex) const { return FItems[size_t(AIndex)].get(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TuiGalleryGroup>> FItems;
};

// What a command fills its gallery through.
class TuiGalleryInfo
{
public:
    explicit TuiGalleryInfo(TuiGalleryGroups* AGroups) : FGroups(AGroups) {}
    // The gallery's groups (nullptr: the gallery keeps no groups).
    TuiGalleryGroups* Groups() const { return FGroups; }
    // Adds an item to the group AGroupIndex (-1: the last one).
    void AddItem(const QVariant& AValue, const QString& AImageName, const QString& ADescription,
                 const QString& ACaption, int AGroupIndex = -1);

private:
    TuiGalleryGroups* FGroups;
};

class IgmActionGalleryClient
{
public:
    virtual ~IgmActionGalleryClient() = default;
    // The value of the current item; an invalid QVariant: none is current.
    virtual QVariant GalleryClientGetValue() = 0;
    // The user picked the item of AValue.
    virtual void GalleryClientSetValue(const QVariant& AValue) = 0;
    // Creates the gallery's items.
    virtual void GalleryClientPopulate(TuiGalleryInfo& AInfo) = 0;
};
