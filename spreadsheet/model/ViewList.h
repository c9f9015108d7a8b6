#pragma once
// TgmSpreadSheetViewList: the workbook's sheets in workbook order. The list
// owns its sheets; a sheet taken out (Extract) belongs to the caller. Beside
// the list operations it passes the workbook's broadcasts to every sheet, in
// sheet order: change flags, change processing, data changes and the end of
// loading.

#include "spreadsheet/model/base/Changes.h"

#include <memory>
#include <vector>

class TgmSpreadSheetCustomView;

class TgmSpreadSheetViewList
{
public:
    TgmSpreadSheetViewList() = default;
    ~TgmSpreadSheetViewList();
    TgmSpreadSheetViewList(const TgmSpreadSheetViewList&) = delete;
    TgmSpreadSheetViewList& operator=(const TgmSpreadSheetViewList&) = delete;

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    // The sheet at a position; raises EuiArgumentOutOfRange outside the list.
    TgmSpreadSheetCustomView* Items(int AIndex) const;
    TgmSpreadSheetCustomView* operator[](int AIndex) const { return Items(AIndex); }
    int IndexOf(const TgmSpreadSheetCustomView* AView) const;

    // Appends; answers the position.
    int Add(std::unique_ptr<TgmSpreadSheetCustomView> AView);
    // AIndex from 0 to Count.
    void Insert(int AIndex, std::unique_ptr<TgmSpreadSheetCustomView> AView);
    // Takes the sheet out of the list without freeing it.
    std::unique_ptr<TgmSpreadSheetCustomView> Extract(int AIndex);
    void Move(int AFromIndex, int AToIndex);
    // Frees the sheets, the last first, each told before it is destroyed.
    void Clear();

    // Adds the flags to every sheet and lets each process them.
    void AddChanges(TgmSpreadSheetChanges AChanges);
    // Lets every sheet process its pending flags.
    void CheckChanges();
    void DataChanged();
    // The sheets were read with their form: none is modified.
    void Loaded();

private:
    // Calls AProc for every sheet by position: a sheet's processing may add
    // or remove sheets.
    template <typename F>
    void ForEach(F AProc);

    std::vector<std::unique_ptr<TgmSpreadSheetCustomView>> FItems;
};
