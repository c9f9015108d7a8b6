#include "spreadsheet/formats/text/TextFileFormats.h"

#include "spreadsheet/formats/text/CSVFormat.h"
#include "spreadsheet/formats/text/TXTFormat.h"

void gmSpreadSheetRegisterTextFormats()
{
    TgmSpreadSheetCSVFormat::Class()->Register();
    TgmSpreadSheetTXTFormat::Class()->Register();
}

void gmSpreadSheetUnregisterTextFormats()
{
    TgmSpreadSheetTXTFormat::Class()->Unregister();
    TgmSpreadSheetCSVFormat::Class()->Unregister();
}
