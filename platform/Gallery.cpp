/*
 * Fills a gallery's groups on behalf of a command and finds an item again by its value.
 */
#include "platform/Gallery.h"

TuiGalleryItem* TuiGalleryGroup::FindItem(const QVariant& AValue)
{
    // The answer points into the vector, so adding items later can invalidate it.
    for (TuiGalleryItem& item : FItems)
        if (item.ActionIndex == AValue)
            return &item;
    return nullptr;
}

TuiGalleryGroup* TuiGalleryGroups::Add()
{
    FItems.push_back(std::make_unique<TuiGalleryGroup>());
    return FItems.back().get();
}

void TuiGalleryInfo::AddItem(const QVariant& AValue, const QString& AImageName, const QString& ADescription,
                             const QString& ACaption, int AGroupIndex)
{
    if (!FGroups)
        return;
    if (FGroups->Count() == 0)
        FGroups->Add();
    // Any index out of range falls back to the last group: with 3 groups, 5 gives 2.
    const int index = AGroupIndex < 0 || AGroupIndex >= FGroups->Count() ? FGroups->Count() - 1 : AGroupIndex;
    FGroups->Items(index)->Items().push_back({AValue, ACaption, ADescription, AImageName});
}
