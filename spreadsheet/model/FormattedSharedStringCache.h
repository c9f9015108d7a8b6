#pragma once
// The laid-out formatted texts of rich cells, keyed by the shared string and
// the cell's font they were laid out against, so that repainting and
// measuring reuse them. At most Capacity entries are kept; the oldest entry
// goes first (first in, first out: a lookup does not refresh an entry). An
// entry holds a counted reference to its string and its font.

#include "platform/FormattedText.h"
#include "spreadsheet/model/SharedStrings.h"

#include <deque>
#include <memory>
#include <unordered_map>

class TgmSpreadSheetFormattedSharedStringCache
{
public:
    static constexpr int Capacity = 128;

    TgmSpreadSheetFormattedSharedStringCache() = default;
    ~TgmSpreadSheetFormattedSharedStringCache() { Clear(); }
    TgmSpreadSheetFormattedSharedStringCache(const TgmSpreadSheetFormattedSharedStringCache&) = delete;
    TgmSpreadSheetFormattedSharedStringCache& operator=(const TgmSpreadSheetFormattedSharedStringCache&) = delete;

    int Count() const { return int(FOrder.size()); }

    // Adds the render of (AString, AFont); nothing when the key is there
    // already (ARender is then dropped).
    void AddRender(TgmSpreadSheetSharedString* AString, TgmSpreadSheetFontHandle* AFont,
                   std::unique_ptr<TgmFormattedText> ARender);
    // The render of the key, or nullptr.
    TgmFormattedText* TryGetRender(const TgmSpreadSheetSharedString* AString,
                                   const TgmSpreadSheetFontHandle* AFont) const;
    // The render of the key, made and added when missing.
    TgmFormattedText* GetRender(TgmSpreadSheetSharedString* AString, TgmSpreadSheetFontHandle* AFont);
    // Drops every entry of the font, or of the string.
    void RemoveItems(const TgmSpreadSheetFontHandle* AFont);
    void RemoveItems(const TgmSpreadSheetSharedString* AString);
    void Clear();

private:
    struct TKey
    {
        const TgmSpreadSheetSharedString* String;
        const TgmSpreadSheetFontHandle* Font;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyHash
    {
        std::size_t operator()(const TKey& AKey) const
        {
            return std::hash<const void*>()(AKey.String) ^ std::hash<const void*>()(AKey.Font);
        }
    };
    template <typename TPredicate>
    void RemoveIf(TPredicate APredicate);
    // Gives back the key's references.
    static void ReleaseKey(const TKey& AKey);

    std::unordered_map<TKey, std::unique_ptr<TgmFormattedText>, TKeyHash> FRenders;
    std::deque<TKey> FOrder;
};
