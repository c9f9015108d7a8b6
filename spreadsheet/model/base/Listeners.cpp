/*
 * Keeps the list of registered listeners and turns each workbook event into calls on those that
 * implement the matching interface. Every Notify method goes through ForEach, which finds the
 * interface by dynamic_cast, so one registration serves all the interfaces an object has.
 */
#include "spreadsheet/model/base/Listeners.h"

#include <algorithm>

void TgmSpreadSheetListeners::Add(IuiInterface* listener)
{
    // A second entry for the same object would make it receive each event twice.
    if (listener && std::find(FItems.begin(), FItems.end(), listener) == FItems.end())
        FItems.push_back(listener);
}

void TgmSpreadSheetListeners::Remove(IuiInterface* listener)
{
    // Removing a listener that is not registered changes nothing; the others keep their order.
    FItems.erase(std::remove(FItems.begin(), FItems.end(), listener), FItems.end());
}

void TgmSpreadSheetListeners::NotifyDataChanged(TgmCustomSpreadSheet* sender)
{
    // Print-options and selection listeners derive from this interface, so they receive data
    // changes too.
    ForEach<IgmSpreadSheetListener>([&](auto* l) { l->DataChanged(sender); });
}

void TgmSpreadSheetListeners::NotifyActiveSheetChanged(TgmCustomSpreadSheet* sender)
{
    ForEach<IgmSpreadSheetListener2>([&](auto* l) { l->ActiveSheetChanged(sender); });
}

void TgmSpreadSheetListeners::NotifyDefinedNamesChanged(TgmCustomSpreadSheet* sender)
{
    ForEach<IgmSpreadSheetListener2>([&](auto* l) { l->DefinedNamesChanged(sender); });
}

void TgmSpreadSheetListeners::NotifyKeyDown(TgmCustomSpreadSheet* sender, int& key, quint32 shift)
{
    // key is passed by reference through the whole round, so once one listener sets it to 0, those
    // called later see 0.
    ForEach<IgmSpreadSheetKeyboardListener>([&](auto* l) { l->KeyDown(sender, key, shift); });
}

void TgmSpreadSheetListeners::NotifyEdited(TgmSpreadSheetCustomView* sender)
{
    ForEach<IgmSpreadSheetEditControllerListener>([&](auto* l) { l->Edited(sender); });
}

void TgmSpreadSheetListeners::NotifyEditing(TgmSpreadSheetCustomView* sender)
{
    ForEach<IgmSpreadSheetEditControllerListener>([&](auto* l) { l->Editing(sender); });
}

void TgmSpreadSheetListeners::NotifyEditingValueChanged(TgmSpreadSheetCustomView* sender)
{
    ForEach<IgmSpreadSheetEditControllerListener>([&](auto* l) { l->EditingValueChanged(sender); });
}

void TgmSpreadSheetListeners::NotifyOptionsPrintChanged(TgmSpreadSheetCustomView* sender)
{
    ForEach<IgmSpreadSheetOptionsPrintListener>([&](auto* l) { l->OptionsPrintChanged(sender); });
}

void TgmSpreadSheetListeners::NotifySelectionChanged(TgmSpreadSheetCustomView* sender)
{
    ForEach<IgmSpreadSheetSelectionListener>([&](auto* l) { l->SelectionChanged(sender); });
}

void TgmSpreadSheetListeners::NotifySelectionModeChanged(TgmSpreadSheetTableView* sender,
                                                         TgmSpreadSheetTableViewSelectionMode mode)
{
    // Listeners of this interface are selection listeners as well and also receive
    // SelectionChanged.
    ForEach<IgmSpreadSheetTableViewSelectionModeListener>([&](auto* l) { l->SelectionModeChanged(sender, mode); });
}
