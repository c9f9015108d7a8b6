#pragma once
// Listener interfaces of the workbook and the list that notifies them.
// A listener implements one or more of the interfaces and is registered once;
// each notification is delivered, last registered first, to the listeners
// that implement its interface. Listeners are not owned: a listener removes
// itself before it is destroyed.

#include "platform/Interface.h"

#include <QtGlobal>
#include <vector>

class TgmCustomSpreadSheet;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetTableView;

enum TgmShiftStateFlag : quint8 { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// The selection mode of a worksheet (set by the selection, e.g. extend mode).
// smRows, smColumns and smCells are the mouse gestures of the sheet
// controller (whole rows, whole columns, cells).
enum TgmSpreadSheetTableViewSelectionMode : quint8 { smNone, smAdd, smExtend, smRows, smColumns, smCells };

class IgmSpreadSheetListener : public virtual IuiInterface
{
public:
    virtual void DataChanged(TgmCustomSpreadSheet* sender) = 0;
};

class IgmSpreadSheetListener2 : public virtual IuiInterface
{
public:
    virtual void ActiveSheetChanged(TgmCustomSpreadSheet* sender) = 0;
    virtual void DefinedNamesChanged(TgmCustomSpreadSheet* sender) = 0;
};

// A key pressed in the workbook control, before the control handles it:
// key is the Qt key code, shift the Qt keyboard modifiers; a listener that
// uses the key sets it to 0.
class IgmSpreadSheetKeyboardListener : public virtual IuiInterface
{
public:
    virtual void KeyDown(TgmCustomSpreadSheet* sender, int& key, quint32 shift) = 0;
};

class IgmSpreadSheetEditControllerListener : public virtual IuiInterface
{
public:
    virtual void Edited(TgmSpreadSheetCustomView* sender) = 0;
    virtual void Editing(TgmSpreadSheetCustomView* sender) = 0;
    virtual void EditingValueChanged(TgmSpreadSheetCustomView* sender) = 0;
};

class IgmSpreadSheetOptionsPrintListener : public virtual IgmSpreadSheetListener
{
public:
    virtual void OptionsPrintChanged(TgmSpreadSheetCustomView* sender) = 0;
};

class IgmSpreadSheetSelectionListener : public virtual IgmSpreadSheetListener
{
public:
    virtual void SelectionChanged(TgmSpreadSheetCustomView* sender) = 0;
};

class IgmSpreadSheetTableViewSelectionModeListener : public virtual IgmSpreadSheetSelectionListener
{
public:
    virtual void SelectionModeChanged(TgmSpreadSheetTableView* sender, TgmSpreadSheetTableViewSelectionMode mode) = 0;
};

class TgmSpreadSheetListeners
{
public:
    // Adds the listener unless it is registered already (by identity).
    void Add(IuiInterface* listener);
    void Remove(IuiInterface* listener);
    int Count() const { return int(FItems.size()); }

    void NotifyDataChanged(TgmCustomSpreadSheet* sender);
    void NotifyActiveSheetChanged(TgmCustomSpreadSheet* sender);
    void NotifyDefinedNamesChanged(TgmCustomSpreadSheet* sender);
    void NotifyKeyDown(TgmCustomSpreadSheet* sender, int& key, quint32 shift);
    void NotifyEdited(TgmSpreadSheetCustomView* sender);
    void NotifyEditing(TgmSpreadSheetCustomView* sender);
    void NotifyEditingValueChanged(TgmSpreadSheetCustomView* sender);
    void NotifyOptionsPrintChanged(TgmSpreadSheetCustomView* sender);
    void NotifySelectionChanged(TgmSpreadSheetCustomView* sender);
    void NotifySelectionModeChanged(TgmSpreadSheetTableView* sender, TgmSpreadSheetTableViewSelectionMode mode);

private:
    // Calls f for every listener implementing I, last registered first. A
    // listener may remove itself (or others) while being notified.
    template <typename I, typename F>
    void ForEach(F&& f)
    {
        for (size_t i = FItems.size(); i-- > 0;) {
            if (i >= FItems.size())
                continue;
            if (I* listener = dynamic_cast<I*>(FItems[i]))
                f(listener);
        }
    }

    std::vector<IuiInterface*> FItems;
};
