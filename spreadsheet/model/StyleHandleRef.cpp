/*
 * Changes the held style handle through gmSpreadSheetReplaceHandle instead of a plain assignment.
 */
#include "spreadsheet/model/StyleHandleRef.h"

#include "spreadsheet/model/CellStyleHandles.h"

void TgmSpreadSheetStyleHandleRef::Reset(TgmSpreadSheetCellStyleHandle* AHandle)
{
    gmSpreadSheetReplaceHandle(FHandle, AHandle);
}
