#pragma once
// The three states of a check box: a grayed box stands for values that
// differ among the objects it edits.

#include <QtGlobal>

enum TuiCheckBoxState : quint8 { cbsUnchecked, cbsChecked, cbsGrayed };
