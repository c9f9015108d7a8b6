/*
 * Holds one program-wide dialogs pointer, null until set and not deleted here.
 */
#include "spreadsheet/model/base/DialogServices.h"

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
