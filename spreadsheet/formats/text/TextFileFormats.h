#pragma once
// The registration of the text file formats: CSV (read and written) and
// fixed-width text (written only), XML Spreadsheet 2003 (read and written),
// web pages and XML documents (written only).

// The program calls it at start-up.
void gmSpreadSheetRegisterTextFormats();
void gmSpreadSheetUnregisterTextFormats();
