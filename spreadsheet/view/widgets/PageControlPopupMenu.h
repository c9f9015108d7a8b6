#pragma once
// The context menu of a sheet tab: insert, delete, rename, protect or
// unprotect the active sheet, hide it, or show a hidden one. The menu is
// built afresh each time it opens, so what is enabled reflects the moment
// of the click; the workbook's context-popup event sees it first and may
// show it itself.

#include "spreadsheet/view/widgets/PopupMenuGlyphs.h"
#include "spreadsheet/view/widgets/PopupMenuWidget.h"

class QAction;
class TgmCustomSpreadSheet;
struct TuiResourceString;

class TgmSpreadSheetBuiltInPageControlTabPopupMenu : public TgmSpreadSheetPopupMenuWidget
{
public:
    // The commands of the items (their QAction data).
    enum TTag : quint8 { tagDelete = 1, tagHide = 2, tagInsert = 3, tagRename = 4, tagUnhide = 5, tagProtect = 6,
                         tagUnprotect = 7 };

    explicit TgmSpreadSheetBuiltInPageControlTabPopupMenu(TgmSpreadSheetViewInfo* AControl);

    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }
    // Empties the menu and fills it for the active sheet.
    virtual void PopulateMenu();
    // The item of a command; nullptr when the menu has none.
    QAction* Item(TTag ATag) const;
    bool Popup(const QPoint& AClientPoint) override;

    virtual bool CanDeleteSheet() const;
    virtual bool CanHideSheet() const;
    virtual bool CanInsertSheet() const;
    virtual bool CanRenameSheet() const;
    virtual bool CanUnhideSheet() const;

    void InsertSheet();
    void DeleteSheet();
    // Asks for the new name until it is free or the user cancels.
    void RenameSheet();
    void ProtectSheet();
    void UnprotectSheet();
    void HideSheet();
    void UnhideSheet();

protected:
    // True when the workbook's event took care of the menu.
    virtual bool DoContextPopup(const QPoint& AClientPoint);

private:
    QAction* AddItem(const TuiResourceString& ACaption, TTag ATag, TgmSpreadSheetPopupMenuGlyph AGlyph, bool AEnabled,
                     void (TgmSpreadSheetBuiltInPageControlTabPopupMenu::*ACommand)());

    TgmCustomSpreadSheet* FSpreadSheet;
};

std::unique_ptr<IgmSpreadSheetPopupMenu> gmSpreadSheetCreatePageControlTabPopupMenu(TgmSpreadSheetViewInfo* AControl);
