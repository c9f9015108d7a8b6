/*
 * Swaps the counted reference here, where the handle's full type is known.
 */
#include "spreadsheet/model/styles/StyleHandleRef.h"

#include "spreadsheet/model/styles/CellStyleHandles.h"

void TgmSpreadSheetStyleHandleRef::Reset(TgmSpreadSheetCellStyleHandle* AHandle)
{
    gmSpreadSheetReplaceHandle(FHandle, AHandle);
}
