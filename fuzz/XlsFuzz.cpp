// An XLS compound file loaded over a known workbook: it loads, or fails with our error and
// a failed load leaves the open workbook as it was.
#include "FuzzSupport.h"

#include "spreadsheet/formats/xls/XLSFormat.h"

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    gmFuzzWriteKnownWorkbookSeed(TgmSpreadSheetXLSFormat::Class(), "xls");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    gmFuzzLoadWorkbook(AData, ASize, TgmSpreadSheetXLSFormat::Class());
    return 0;
}
