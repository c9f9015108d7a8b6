#pragma once
// The registration of the text file formats: CSV (read and written) and
// fixed-width text (written only), XML Spreadsheet 2003 (read and written),
// web pages and XML documents (written only).

// The program calls it at start-up.
void gmSpreadSheetRegisterTextFormats();
void gmSpreadSheetUnregisterTextFormats();

// The registration of the clipboard formats, in the order of writing on
// copy and of preference on paste: the native binary data, XML
// Spreadsheet, text, picture, HTML. The program calls it at start-up.
void gmSpreadSheetRegisterClipboardFormats();
void gmSpreadSheetUnregisterClipboardFormats();
