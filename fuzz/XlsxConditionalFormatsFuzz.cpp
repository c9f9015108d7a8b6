// The conditional formats of an XLSX worksheet (conditionalFormatting
// elements and the extension list with the newer rules), put into a sheet
// with cells and loaded inside a small package over a known workbook: it
// loads, or fails with our error and leaves the open workbook as it was.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QByteArray sheet =
        gmFuzzXlsxSheetWith(QByteArray::fromRawData(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
    gmFuzzLoadXlsxPart(reinterpret_cast<const uint8_t*>(sheet.constData()), size_t(sheet.size()),
                       "xl/worksheets/sheet1.xml");
    return 0;
}
