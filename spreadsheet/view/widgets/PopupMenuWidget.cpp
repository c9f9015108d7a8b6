// Context menus on QMenu.
#include "spreadsheet/view/widgets/PopupMenuWidget.h"

#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/view/ViewInfo.h"

#include <QMenu>
#include <QWidget>

TgmSpreadSheetPopupMenuWidget::TgmSpreadSheetPopupMenuWidget(TgmSpreadSheetViewInfo* AControl)
    : FControlWidget(dynamic_cast<QWidget*>(AControl->SpreadSheet()->Host()))
{
    FMenu = new QMenu(FControlWidget);
}

TgmSpreadSheetPopupMenuWidget::~TgmSpreadSheetPopupMenuWidget()
{
    delete FMenu;
}

bool TgmSpreadSheetPopupMenuWidget::Popup(const QPoint& AClientPoint)
{
    // An empty menu is not shown, and false tells the caller so.
    if (!FMenu || FMenu->isEmpty())
        return false;
    // popup() returns at once and the item is chosen later, so this object has to live on while
    // the menu is open.
    FMenu->popup(FControlWidget ? FControlWidget->mapToGlobal(AClientPoint) : AClientPoint);
    return true;
}
