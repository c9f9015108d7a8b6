#pragma once
// Small helpers the dialogs share to build and fill their Qt controls.

#include "platform/Localizer.h"

#include <QString>
#include <optional>

class QCheckBox;
class QLabel;
class QListWidget;
class QWidget;

// A caption whose mnemonic focuses ABuddy.
QLabel* gmDialogCaption(const TuiResourceString& AText, QWidget* ABuddy);
// A bold heading of a group of controls (without its mnemonic).
QLabel* gmDialogSeparator(const TuiResourceString& AText);
// A word-wrapping label.
QLabel* gmDialogNotes(const QString& AText = QString());
// Checked, unchecked, or grayed for a value the edited objects do not share.
void gmDialogSetCheckState(QCheckBox* ABox, std::optional<bool> AValue);
std::optional<bool> gmDialogCheckValue(const QCheckBox* ABox);
// The row whose text is AText, -1 when none.
int gmDialogListIndexOf(const QListWidget* AList, const QString& AText);
// Selects ARow; -1 leaves no row selected.
void gmDialogSelectListRow(QListWidget* AList, int ARow);
