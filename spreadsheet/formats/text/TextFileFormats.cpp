#include "spreadsheet/formats/text/TextFileFormats.h"

#include "spreadsheet/formats/text/CSVFormat.h"

void gmSpreadSheetRegisterTextFormats()
{
    TgmSpreadSheetCSVFormat::Class()->Register();
}

void gmSpreadSheetUnregisterTextFormats()
{
    TgmSpreadSheetCSVFormat::Class()->Unregister();
}
