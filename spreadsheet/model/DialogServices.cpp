/*
 * Holds one program-wide dialogs pointer, null until set and not owned here.
 */
#include "spreadsheet/model/DialogServices.h"

namespace {
IgmSpreadSheetDialogs* gDialogs = nullptr;
}

IgmSpreadSheetDialogs* gmSpreadSheetDialogs()
{
    return gDialogs;
}

void gmSetSpreadSheetDialogs(IgmSpreadSheetDialogs* dialogs)
{
    gDialogs = dialogs;
}
