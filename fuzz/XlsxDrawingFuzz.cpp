// A drawing part of an XLSX package (pictures, shapes, text boxes and
// their anchors) loaded inside a small package over a known workbook: it
// loads, or fails with our error and leaves the open workbook as it was.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    gmFuzzLoadXlsxPart(AData, ASize, "xl/drawings/drawing1.xml");
    return 0;
}
