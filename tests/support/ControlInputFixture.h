/*
 * Sends synthesized Qt mouse and key events through QApplication::sendEvent, which returns only
 * after the receiver has handled them, so a test can check the model right after each call. SetUp
 * shows and focuses the control and stores its active sheet, which the layout, point and
 * controller helpers then rely on. A pointer test takes a point from CellCenter and passes it to
 * Mouse, Drag or Click, while a key event looks up its receiver just before it is sent.
 */
#pragma once
// A workbook control shown offscreen, driven by real mouse and key events
// as a user drives it: points are the centres of laid-out cells, keys go to
// whatever has the focus (the control, or its in-cell editor).

#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/widgets/InplaceEditWidget.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

class TControlInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Control.resize(700, 420);
        Control.show();
        Control.activateWindow();
        Control.setFocus();
        // Handles the events already queued by showing and activating, so they do not arrive in
        // the middle of a test.
        QApplication::processEvents();
        // The sheet is read once: after a test activates another sheet, the helpers still address
        // this one.
        Sheet = static_cast<TgmSpreadSheetTableView*>(Control.SpreadSheet().ActiveSheet());
    }
    TgmSpreadSheetTableViewInfo* Layout()
    {
        auto* layout = static_cast<TgmSpreadSheetTableViewInfo*>(Sheet->ViewInfo());
        // Brings the layout up to date first, since a test may have changed cells or scrolled
        // since the last call.
        layout->Validate();
        return layout;
    }
    QPoint CellCenter(int ARow, int AColumn)
    {
        const TRect r = Layout()->GetCellBounds(ARow, AColumn);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void Mouse(QEvent::Type AType, const QPoint& P, Qt::MouseButton AButton = Qt::LeftButton,
               Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        // Qt reports the buttons still down after the event, so a release carries none. A move
        // keeps AButton as held; pass Qt::NoButton for a plain hover.
        const Qt::MouseButtons buttons = AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(AButton);
        QMouseEvent event(AType, QPointF(P), QPointF(Control.mapToGlobal(P)),
                          AType == QEvent::MouseMove ? Qt::NoButton : AButton, buttons, AModifiers);
        QApplication::sendEvent(&Control, &event);
    }
    // A move with the left button held.
    void Drag(const QPoint& P, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(P), QPointF(Control.mapToGlobal(P)), Qt::NoButton,
                          Qt::LeftButton, AModifiers);
        QApplication::sendEvent(&Control, &event);
    }
    void Click(const QPoint& P, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, P, Qt::LeftButton, AModifiers);
        Mouse(QEvent::MouseButtonRelease, P, Qt::LeftButton, AModifiers);
    }
    // Keys go where the focus is: the control, or its in-cell editor.
    QWidget* Target()
    {
        QWidget* focus = QApplication::focusWidget();
        TgmSpreadSheetInplaceEditWidget* editor = Editor();
        // An editor may exist while hidden, so visibility decides whether it takes the key.
        if (editor && editor->isVisible())
            return editor;
        return focus ? focus : &Control;
    }
    void Key(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier, const QString& AText = QString())
    {
        QKeyEvent press(QEvent::KeyPress, AKey, AModifiers, AText);
        QApplication::sendEvent(Target(), &press);
        QKeyEvent release(QEvent::KeyRelease, AKey, AModifiers, AText);
        // The target is looked up again because the press may have opened or closed the editor.
        QApplication::sendEvent(Target(), &release);
    }
    void TypeText(const QString& AText)
    {
        // Qt key codes for Latin letters are those of the capitals: "a" is sent as key 65 with the
        // text "a".
        for (QChar c : AText)
            Key(c.isLetter() ? c.toUpper().unicode() : c.unicode(), Qt::NoModifier, QString(c));
    }
    TgmSpreadSheetInplaceEditWidget* Editor() { return Control.findChild<TgmSpreadSheetInplaceEditWidget*>(); }
    TgmSpreadSheetTableViewController* Controller()
    {
        // Null when the sheet's controller is of another type.
        return dynamic_cast<TgmSpreadSheetTableViewController*>(Sheet->Controller());
    }

    TgmSpreadSheetControl Control;
    TgmSpreadSheetTableView* Sheet = nullptr;
};
