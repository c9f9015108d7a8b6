// The comments part of an XLSX package (the notes' authors and rich text)
// loaded inside a small package over a known workbook: it loads, or fails
// with our error and leaves the open workbook as it was.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    gmFuzzLoadXlsxPart(AData, ASize, "xl/comments1.xml");
    return 0;
}
