#pragma once
// What Insert Function lists: the categories that have functions with a
// handler, and the functions of a category whose name or description holds
// the search text. The function repository's current order is kept.
//
// The search runs on every keystroke over the whole table, so the lower-case
// names and descriptions are made once per language and reused.

#include "spreadsheet/formulas/FunctionInfo.h"

#include <QString>
#include <vector>

class TgmSpreadSheetInsertFunctionFilter
{
public:
    // The categories offered after "All": Compatibility to Engineering, each
    // that has a function with a handler (never Common).
    static std::vector<TgmSpreadSheetFunctionType> Categories();

    // ACategory ftCommon stands for every category.
    std::vector<TgmSpreadSheetFunctionInfo*> Filter(TgmSpreadSheetFunctionType ACategory, const QString& ASearch);

private:
    struct TEntry
    {
        TgmSpreadSheetFunctionInfo* Info;
        QString Name;
        QString Description;
    };
    void Prepare();

    std::vector<TEntry> FEntries;
    // What the cache was made for: the table's size, the first row's name
    // and the language.
    int FCount = -1;
    QString FFirstName;
    int FLocale = -1;
};
