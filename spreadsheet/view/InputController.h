#pragma once
// Mouse and keyboard input as the workbook control hands it to the sheet's
// controllers: plain records in layout-independent client coordinates, so
// that controllers live without widgets and tests can feed them directly.

#include "spreadsheet/model/Selection.h"
#include "spreadsheet/view/HitTest.h"

#include <QPoint>
#include <QString>

enum TgmMouseButton : quint8 { mbLeft, mbRight, mbMiddle };

struct TgmMouseEventRecord
{
    TgmMouseButton Button = mbLeft;
    TgmShiftState Shift;
    QPoint Point; // client coordinates of the control
    int ClickCount = 1;
};

struct TgmKeyEventRecord
{
    int Key = 0; // Qt key code
    TgmShiftState Shift;
    QString Text;
};

// The controllers of the active sheet; every answer True means handled.
class IgmSpreadSheetInputController
{
public:
    virtual ~IgmSpreadSheetInputController() = default;
    virtual bool MouseDown(const TgmMouseEventRecord&) { return false; }
    virtual bool MouseMove(const TgmMouseEventRecord&) { return false; }
    virtual bool MouseUp(const TgmMouseEventRecord&) { return false; }
    // ADelta in wheel notches (positive away from the user).
    virtual bool MouseWheel(const TgmMouseEventRecord&, int ADelta) { return false; }
    virtual bool KeyDown(const TgmKeyEventRecord&) { return false; }
    virtual bool KeyUp(const TgmKeyEventRecord&) { return false; }
    virtual bool KeyPress(const TgmKeyEventRecord&) { return false; }
    virtual void FocusChanged(bool AFocused) {}
    // The context menu at a client point; True when one was shown.
    virtual bool ContextMenu(const QPoint&) { return false; }
    // The mouse cursor at a client point.
    virtual TgmCursor Cursor(const QPoint&) { return crDefault; }
};
