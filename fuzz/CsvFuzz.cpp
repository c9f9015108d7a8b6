// CSV text loaded over a known workbook: it loads, or fails with our error and
// a failed load leaves the open workbook as it was.
#include "FuzzSupport.h"

#include "spreadsheet/formats/text/CSVFormat.h"

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    gmFuzzWriteKnownWorkbookSeed(TgmSpreadSheetCSVFormat::Class(), "csv");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    gmFuzzLoadWorkbook(AData, ASize, TgmSpreadSheetCSVFormat::Class());
    return 0;
}
