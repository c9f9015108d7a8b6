// An XML Spreadsheet clipboard payload pasted at B2 of a known workbook: it
// pastes, or fails with our error and leaves the workbook as it was.
#include "FuzzSupport.h"

#include "spreadsheet/formats/text/XMLSSClipboardFormat.h"

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    gmFuzzWriteClipboardSeed(TgmSpreadSheetXMLSSClipboardFormat::Instance(), "xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    gmFuzzPasteClipboardPayload(AData, ASize, TgmSpreadSheetXMLSSClipboardFormat::Instance());
    return 0;
}
