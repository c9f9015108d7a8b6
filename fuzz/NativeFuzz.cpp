// A file of the program's own binary format loaded over a known workbook: it loads, or fails with our error and
// a failed load leaves the open workbook as it was.
#include "FuzzSupport.h"

#include "spreadsheet/model/io/BinaryFormat.h"

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    gmFuzzWriteKnownWorkbookSeed(TgmSpreadSheetBinaryFormat::Class(), "gmbin");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    gmFuzzLoadWorkbook(AData, ASize, TgmSpreadSheetBinaryFormat::Class());
    return 0;
}
