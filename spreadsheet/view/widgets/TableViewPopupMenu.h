#pragma once
// The context menu of the cells and the headers: the clipboard, merging,
// inserting, deleting and clearing cells, formatting, hiding and showing
// whole rows or columns, and hyperlinks. Like the sheet-tab menu it is built
// afresh each time it opens, so what is enabled reflects the moment of the
// click, and the workbook's context-popup event sees it first. A refused
// command is shown in a message box; no exception leaves a menu item.

#include "spreadsheet/model/ClipboardData.h"
#include "spreadsheet/view/widgets/PopupMenuGlyphs.h"
#include "spreadsheet/view/widgets/PopupMenuWidget.h"

#include <functional>

class QAction;
class QMenu;
class TgmCustomSpreadSheet;
class TgmSpreadSheetTableView;
struct TuiResourceString;

class TgmSpreadSheetBuiltInTableViewPopupMenu : public TgmSpreadSheetPopupMenuWidget
{
public:
    // The commands of the items (their QAction data).
    enum TTag : quint8 {
        tagBringToFront = 1, tagClearContents = 2, tagCopy = 3, tagCut = 4, tagDelete = 5, tagDeleteComment = 6,
        tagRemoveHyperlink = 7, tagEditComment = 8, tagCustomizeObject = 9, tagHyperlink = 10, tagFormatCells = 11,
        tagHide = 12, tagInsert = 13, tagMerge = 14, tagOpenHyperlink = 15, tagPaste = 16, tagPasteFormulas = 17,
        tagPasteColumnWidths = 18, tagPasteFormulasAndNumberFormatting = 19, tagPasteKeepSourceFormatting = 20,
        tagPasteValues = 21, tagPasteValuesAndNumberFormatting = 22, tagPasteValuesAndSourceFormatting = 23,
        tagSendToBack = 24, tagPasteSpecialDialog = 25, tagUnmerge = 26, tagShowComment = 27, tagUnhide = 28
    };

    explicit TgmSpreadSheetBuiltInTableViewPopupMenu(TgmSpreadSheetViewInfo* AControl);

    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }
    // Empties the menu and fills it for the active sheet.
    virtual void PopulateMenu();
    // The item of a command, submenus included; nullptr when the menu has none.
    QAction* Item(TTag ATag) const;
    bool Popup(const QPoint& AClientPoint) override;

    // Hides (shows) the whole rows or columns of the selection as one undo
    // step; areas that are neither stay as they are.
    void ChangeVisibility(bool AVisible);

protected:
    // True when the workbook's event took care of the menu.
    virtual bool DoContextPopup(const QPoint& AClientPoint);
    virtual void PopulateCellItems();
    virtual void PopulateCommentItems();
    // The items of the focused floating object.
    virtual void PopulateContainerItems();

private:
    using TCommand = std::function<void(TgmSpreadSheetTableView&)>;
    QAction* AddItem(QMenu* AMenu, const TuiResourceString& ACaption, TTag ATag, TgmSpreadSheetPopupMenuGlyph AGlyph,
                     bool AEnabled, TCommand ACommand = nullptr);
    void PopulatePasteItems(TgmSpreadSheetTableView& ASheet);
    void PopulateHyperlinkItems(TgmSpreadSheetTableView& ASheet);
    void Run(const TCommand& ACommand);

    TgmSpreadSheetViewInfo* FControl;
    TgmCustomSpreadSheet* FSpreadSheet;
};

std::unique_ptr<IgmSpreadSheetPopupMenu> gmSpreadSheetCreateTableViewPopupMenu(TgmSpreadSheetViewInfo* AControl);
