/*
 * Finds functions by category and search text in a cache of lower-cased names and descriptions.
 * Filter runs Prepare first, which rebuilds the cache only when the repository's count, its first
 * name or the language has changed. Categories asks the repository directly and leaves the cache
 * alone. Entries and results point at the repository's own items, so they depend on those staying
 * alive.
 */
#include "spreadsheet/dialogs/controllers/InsertFunctionFilter.h"

#include "platform/Localizer.h"

std::vector<TgmSpreadSheetFunctionType> TgmSpreadSheetInsertFunctionFilter::Categories()
{
    std::vector<TgmSpreadSheetFunctionType> result;
    const TgmSpreadSheetFunctionsRepository& repository = FunctionsRepository();
    // Walks the enum by number, so the categories to offer must stay contiguous between these two
    // values.
    for (int type = ftCompatibility; type <= ftEngineering; ++type)
        if (repository.HasFunctions(TgmSpreadSheetFunctionType(type)))
            result.push_back(TgmSpreadSheetFunctionType(type));
    return result;
}

void TgmSpreadSheetInsertFunctionFilter::Prepare()
{
    TgmSpreadSheetFunctionsRepository& repository = FunctionsRepository();
    const int locale = TuiLocalizer::Instance().Locale();
    const QString firstName = repository.Count() > 0 ? repository.GetItem(0)->Name : QString();
    // FCount starts at -1, so the first call builds the cache even for an empty repository.
    if (FCount == repository.Count() && FLocale == locale && FFirstName == firstName)
        return;
    FEntries.clear();
    FEntries.reserve(size_t(repository.Count()));
    for (int i = 0; i < repository.Count(); ++i) {
        TgmSpreadSheetFunctionInfo* info = repository.GetItem(i);
        if (!info->IsValid())
            continue;
        FEntries.push_back({info, info->Name.toLower(),
                            info->DescriptionPtr ? info->DescriptionPtr->Text().toLower() : QString()});
    }
    // Counts invalid rows too, unlike FEntries.size(), because the test above compares it with the
    // repository's count.
    FCount = repository.Count();
    FLocale = locale;
    FFirstName = firstName;
}

std::vector<TgmSpreadSheetFunctionInfo*> TgmSpreadSheetInsertFunctionFilter::Filter(
    TgmSpreadSheetFunctionType ACategory, const QString& ASearch)
{
    Prepare();
    const QString search = ASearch.toLower();
    std::vector<TgmSpreadSheetFunctionInfo*> result;
    for (const TEntry& entry : FEntries) {
        if (ACategory != ftCommon && entry.Info->TypeID != ACategory)
            continue;
        // Both sides are lower case here; an empty search accepts every function of the category.
        if (!search.isEmpty() && !entry.Name.contains(search) && !entry.Description.contains(search))
            continue;
        result.push_back(entry.Info);
    }
    return result;
}
