// An XML Spreadsheet 2003 document loaded over a known workbook: it loads, or fails with our error and
// a failed load leaves the open workbook as it was.
#include "FuzzSupport.h"

#include "spreadsheet/formats/text/XMLSSFormat.h"

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    gmFuzzWriteKnownWorkbookSeed(TgmSpreadSheetXMLSSFormat::Class(), "xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    gmFuzzLoadWorkbook(AData, ASize, TgmSpreadSheetXMLSSFormat::Class());
    return 0;
}
