#pragma once
// A package part read as an XML tree.

class TgmXMLDocument;
class TgmZIPStreamReader;
struct TgmZIPFileEntry;

// Checks the entry first (a refused entry leaves the document as it was),
// then extracts it straight into the document's buffer and parses it there.
void gmLoadXMLPart(TgmXMLDocument& doc, TgmZIPStreamReader& reader, const TgmZIPFileEntry& entry);
