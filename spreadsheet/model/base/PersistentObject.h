#pragma once
// Bases of the objects that belong to a workbook or to one of its sheets.

#include "platform/Interface.h"

class TgmCustomSpreadSheet;
class TgmSpreadSheetCustomView;

// A workbook-owned model object with no further owner (options, object lists,
// filers).
class TgmSpreadSheetPersistentObject : public virtual IuiInterface
{
public:
    explicit TgmSpreadSheetPersistentObject(TgmCustomSpreadSheet* spreadSheet) : FSpreadSheet(spreadSheet) {}
    TgmSpreadSheetPersistentObject(const TgmSpreadSheetPersistentObject&) = delete;
    TgmSpreadSheetPersistentObject& operator=(const TgmSpreadSheetPersistentObject&) = delete;

    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }

private:
    TgmCustomSpreadSheet* FSpreadSheet;
};

// An object that belongs to one sheet (layouts, painters, the hint controller).
class TgmSpreadSheetViewPersistentObject
{
public:
    explicit TgmSpreadSheetViewPersistentObject(TgmSpreadSheetCustomView* view) : FView(view) {}
    virtual ~TgmSpreadSheetViewPersistentObject() = default;
    TgmSpreadSheetViewPersistentObject(const TgmSpreadSheetViewPersistentObject&) = delete;
    TgmSpreadSheetViewPersistentObject& operator=(const TgmSpreadSheetViewPersistentObject&) = delete;

    TgmSpreadSheetCustomView* View() const { return FView; }
    TgmCustomSpreadSheet* SpreadSheet() const;

private:
    TgmSpreadSheetCustomView* FView;
};
