#pragma once
// Context menus of the workbook control on QMenu. The program derives its
// menus from this class (filling Menu() in the constructor) and names them
// through a function that makes one (TgmSpreadSheetPopupMenuClass).

#include "spreadsheet/view/PopupMenu.h"

#include <QPointer>

class QMenu;
class QWidget;
class TgmSpreadSheetViewInfo;

class TgmSpreadSheetPopupMenuWidget : public IgmSpreadSheetPopupMenu
{
public:
    // The menu belongs to the control widget that shows AControl's workbook.
    explicit TgmSpreadSheetPopupMenuWidget(TgmSpreadSheetViewInfo* AControl);
    ~TgmSpreadSheetPopupMenuWidget() override;

    QMenu* Menu() const { return FMenu; }
    QWidget* ControlWidget() const { return FControlWidget; }
    bool Popup(const QPoint& AClientPoint) override;

private:
    QPointer<QWidget> FControlWidget;
    QMenu* FMenu = nullptr;
};
