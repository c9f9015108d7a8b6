/*
 * Loads a package entry as an XML tree; CheckEntry must come first, because the entry's
 * OriginalSize is then passed as the length to fill.
 */
#include "spreadsheet/formats/xlsx/XLSXPartDocument.h"

#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/zip/Zip.h"

void gmLoadXMLPart(TgmXMLDocument& doc, TgmZIPStreamReader& reader, const TgmZIPFileEntry& entry)
{
    reader.CheckEntry(entry);
    doc.LoadFilled(entry.OriginalSize, [&](char* text) { reader.ExtractTo(entry, text); });
}
