#pragma once
// A context menu as the controllers see it. The widget library implements it
// (on QMenu); the kind of menu a place wants comes from the hit test as the
// function that makes it (TgmSpreadSheetPopupMenuClass, HitTest.h).

#include <QPoint>

class IgmSpreadSheetPopupMenu
{
public:
    virtual ~IgmSpreadSheetPopupMenu() = default;
    // Shows the menu at a point of the control's client area; True when it
    // was shown.
    virtual bool Popup(const QPoint& AClientPoint) = 0;
};
