// An XLSX package (ZIP, or an encrypted compound file) loaded over a known workbook: it loads, or fails with our error and
// a failed load leaves the open workbook as it was.
#include "FuzzSupport.h"

#include "spreadsheet/formats/xlsx/XLSXFormat.h"

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    gmFuzzWriteKnownWorkbookSeed(TgmSpreadSheetXLSXFormat::Class(), "xlsx");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    gmFuzzLoadWorkbook(AData, ASize, TgmSpreadSheetXLSXFormat::Class());
    return 0;
}
