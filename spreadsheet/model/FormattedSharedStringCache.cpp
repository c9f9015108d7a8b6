/*
 * Holds laid-out texts in a map for lookup and their keys in a queue that remembers the order of
 * arrival. Both contain the same keys, and each key owns one reference to its string and one to
 * its font. GetRender looks a text up and builds and adds it when missing; AddRender evicts from
 * the front of the queue, and the removing methods all go through RemoveIf. Pointers handed out
 * belong to the cache and last until their entry is evicted or removed.
 */
#include "spreadsheet/model/FormattedSharedStringCache.h"

#include "spreadsheet/model/FormattedSharedStrings.h"

#include <algorithm>

void TgmSpreadSheetFormattedSharedStringCache::ReleaseKey(const TKey& AKey)
{
    // Keys hold const pointers so that lookups can be made with const arguments; counting needs
    // the constness cast away.
    const_cast<TgmSpreadSheetSharedString*>(AKey.String)->Release();
    const_cast<TgmSpreadSheetFontHandle*>(AKey.Font)->Release();
}

void TgmSpreadSheetFormattedSharedStringCache::AddRender(TgmSpreadSheetSharedString* AString,
                                                        TgmSpreadSheetFontHandle* AFont,
                                                        std::unique_ptr<TgmFormattedText> ARender)
{
    const TKey key{AString, AFont};
    // Leaving before AddRef keeps the count at one reference per entry.
    if (FRenders.count(key))
        return;
    AString->AddRef();
    AFont->AddRef();
    FRenders.emplace(key, std::move(ARender));
    FOrder.push_back(key);
    // Adding a 129th entry evicts the first. The new key is at the back, so the render just added
    // is not the one that goes.
    if (int(FOrder.size()) > Capacity) {
        const TKey oldest = FOrder.front();
        FOrder.pop_front();
        FRenders.erase(oldest);
        ReleaseKey(oldest);
    }
}

TgmFormattedText* TgmSpreadSheetFormattedSharedStringCache::TryGetRender(const TgmSpreadSheetSharedString* AString,
                                                                         const TgmSpreadSheetFontHandle* AFont) const
{
    const auto found = FRenders.find(TKey{AString, AFont});
    return found == FRenders.end() ? nullptr : found->second.get();
}

TgmFormattedText* TgmSpreadSheetFormattedSharedStringCache::GetRender(TgmSpreadSheetSharedString* AString,
                                                                      TgmSpreadSheetFontHandle* AFont)
{
    if (TgmFormattedText* render = TryGetRender(AString, AFont))
        return render;
    auto render = std::make_unique<TgmFormattedText>();
    TgmSpreadSheetFormattedText::ToFormattedText(*render, *AString, *AFont);
    // The pointer is taken before ownership moves into the map, and stays valid because the map
    // stores the owning pointer, not the text itself.
    TgmFormattedText* result = render.get();
    AddRender(AString, AFont, std::move(render));
    return result;
}

template <typename TPredicate>
void TgmSpreadSheetFormattedSharedStringCache::RemoveIf(TPredicate APredicate)
{
    std::deque<TKey> removed;
    // A stable partition keeps the surviving keys in order of arrival, which later evictions
    // depend on.
    const auto kept = std::stable_partition(FOrder.begin(), FOrder.end(), [&](const TKey& k) { return !APredicate(k); });
    removed.assign(kept, FOrder.end());
    FOrder.erase(kept, FOrder.end());
    // The renders go before the references: releasing may free the string.
    for (const TKey& key : removed)
        FRenders.erase(key);
    for (const TKey& key : removed)
        ReleaseKey(key);
}

void TgmSpreadSheetFormattedSharedStringCache::RemoveItems(const TgmSpreadSheetFontHandle* AFont)
{
    // Fonts and strings are matched by address, so an equal but separate object matches nothing.
    RemoveIf([AFont](const TKey& AKey) { return AKey.Font == AFont; });
}

void TgmSpreadSheetFormattedSharedStringCache::RemoveItems(const TgmSpreadSheetSharedString* AString)
{
    RemoveIf([AString](const TKey& AKey) { return AKey.String == AString; });
}

void TgmSpreadSheetFormattedSharedStringCache::Clear()
{
    RemoveIf([](const TKey&) { return true; });
}
