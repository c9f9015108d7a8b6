#include "spreadsheet/formats/text/TextFileFormats.h"

#include "spreadsheet/formats/text/CSVFormat.h"
#include "spreadsheet/formats/text/HTMLFormat.h"
#include "spreadsheet/formats/text/TXTFormat.h"
#include "spreadsheet/formats/text/XMLSSFormat.h"

void gmSpreadSheetRegisterTextFormats()
{
    TgmSpreadSheetCSVFormat::Class()->Register();
    TgmSpreadSheetTXTFormat::Class()->Register();
    TgmSpreadSheetXMLSSFormat::Class()->Register();
    TgmSpreadSheetHTMFormat::Class()->Register();
    TgmSpreadSheetHTMLFormat::Class()->Register();
}

void gmSpreadSheetUnregisterTextFormats()
{
    TgmSpreadSheetHTMLFormat::Class()->Unregister();
    TgmSpreadSheetHTMFormat::Class()->Unregister();
    TgmSpreadSheetXMLSSFormat::Class()->Unregister();
    TgmSpreadSheetTXTFormat::Class()->Unregister();
    TgmSpreadSheetCSVFormat::Class()->Unregister();
}
