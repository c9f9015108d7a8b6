#include "spreadsheet/formats/text/TextFileFormats.h"

#include "spreadsheet/formats/text/CSVFormat.h"
#include "spreadsheet/formats/text/TXTFormat.h"
#include "spreadsheet/formats/text/XMLSSFormat.h"

void gmSpreadSheetRegisterTextFormats()
{
    TgmSpreadSheetCSVFormat::Class()->Register();
    TgmSpreadSheetTXTFormat::Class()->Register();
    TgmSpreadSheetXMLSSFormat::Class()->Register();
}

void gmSpreadSheetUnregisterTextFormats()
{
    TgmSpreadSheetXMLSSFormat::Class()->Unregister();
    TgmSpreadSheetTXTFormat::Class()->Unregister();
    TgmSpreadSheetCSVFormat::Class()->Unregister();
}
