#pragma once
// Outline-group edits for the undo tests of the group tree and of the
// workbook history: a starting tree, a table of single operations that each
// change it, and the tree as text to compare before and after.

#include "spreadsheet/model/OutlineGroups.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

// The tree as text: "2..8[3..4 6..6]" for a group 2..8 with two children.
inline QString GroupTreeText(const TgmSpreadSheetTableItemGroup* AGroup)
{
    QStringList parts;
    for (int i = 0; i < AGroup->Count(); ++i) {
        const TgmSpreadSheetTableItemGroup* child = AGroup->Items(i);
        QString text = QStringLiteral("%1..%2").arg(child->StartIndex()).arg(child->FinishIndex());
        if (child->Count() > 0)
            text += "[" + GroupTreeText(child) + "]";
        parts << text;
    }
    return parts.join(' ');
}

// The tree every edit starts from: "2..5[3..3] 30..35".
inline void AddStartingGroups(TgmSpreadSheetTableItemGroups& AGroups)
{
    AGroups.Add(2, 5);
    AGroups.Add(3, 3);
    AGroups.Add(30, 35);
}

using TGroupEdit = std::function<void(TgmSpreadSheetTableItemGroups&)>;

// One of each kind of change to the starting tree, by name.
inline const std::vector<std::pair<const char*, TGroupEdit>>& GroupEdits()
{
    static const std::vector<std::pair<const char*, TGroupEdit>> edits = {
        {"nest", [](auto& g) { g.Add(3, 4); }},
        {"merge beside", [](auto& g) { g.Add(6, 9); }},
        {"wrap", [](auto& g) { g.Add(1, 12); }},
        {"split", [](auto& g) { g.Delete(4, 4); }},
        {"ungroup a level", [](auto& g) { g.Delete(0, 20); }},
        {"set start", [](auto& g) { g.Find(3, true)->SetStartIndex(0); }},
        {"set finish into a sibling", [](auto& g) { g.Items(0)->SetFinishIndex(40); }},
        {"delete all", [](auto& g) { g.DeleteAll(); }},
    };
    return edits;
}
