/*
 * Adds the text-based file formats and the clipboard formats to the program's registries and
 * removes them again. The two groups are independent, each with its own pair of functions. Within
 * a group the order of the calls carries meaning, so a new format must be placed with care and
 * given a matching call in the removing function.
 */
#include "spreadsheet/formats/text/TextFileFormats.h"

#include "spreadsheet/formats/text/CSVFormat.h"
#include "spreadsheet/formats/text/HTMLClipboardFormat.h"
#include "spreadsheet/formats/text/HTMLFormat.h"
#include "spreadsheet/formats/text/NativeClipboardFormat.h"
#include "spreadsheet/formats/text/PictureClipboardFormat.h"
#include "spreadsheet/formats/text/TXTFormat.h"
#include "spreadsheet/formats/text/TextClipboardFormat.h"
#include "spreadsheet/formats/text/XMLFormat.h"
#include "spreadsheet/formats/text/XMLSSClipboardFormat.h"
#include "spreadsheet/formats/text/XMLSSFormat.h"

void gmSpreadSheetRegisterTextFormats()
{
    TgmSpreadSheetCSVFormat::Class()->Register();
    TgmSpreadSheetTXTFormat::Class()->Register();
    TgmSpreadSheetXMLSSFormat::Class()->Register();
    TgmSpreadSheetHTMFormat::Class()->Register();
    TgmSpreadSheetHTMLFormat::Class()->Register();
    // After XML Spreadsheet, which keeps the extension when a name alone
    // chooses; Save As reaches this one by its filter.
    TgmSpreadSheetXMLFormat::Class()->Register();
}

// Runs in the reverse order of registration, so the XML document format leaves before XML
// Spreadsheet, with which it shares the extension.
void gmSpreadSheetUnregisterTextFormats()
{
    TgmSpreadSheetXMLFormat::Class()->Unregister();
    TgmSpreadSheetHTMLFormat::Class()->Unregister();
    TgmSpreadSheetHTMFormat::Class()->Unregister();
    TgmSpreadSheetXMLSSFormat::Class()->Unregister();
    TgmSpreadSheetTXTFormat::Class()->Unregister();
    TgmSpreadSheetCSVFormat::Class()->Unregister();
}

void gmSpreadSheetRegisterClipboardFormats()
{
    TgmSpreadSheetBinaryClipboardFormat::Instance().Register();
    TgmSpreadSheetXMLSSClipboardFormat::Instance().Register();
    // Its place decides what a paste prefers: when a program offers both text and HTML, text comes
    // first.
    TgmSpreadSheetTextClipboardFormat::Instance().Register();
    TgmSpreadSheetPictureClipboardFormat::Instance().Register();
    TgmSpreadSheetHTMLClipboardFormat::Instance().Register();
}

// Mirrors the registration backwards. The text format's Instance() returns the very object that
// was registered.
void gmSpreadSheetUnregisterClipboardFormats()
{
    TgmSpreadSheetHTMLClipboardFormat::Instance().Unregister();
    TgmSpreadSheetPictureClipboardFormat::Instance().Unregister();
    TgmSpreadSheetTextClipboardFormat::Instance().Unregister();
    TgmSpreadSheetXMLSSClipboardFormat::Instance().Unregister();
    TgmSpreadSheetBinaryClipboardFormat::Instance().Unregister();
}
