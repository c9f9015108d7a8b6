#pragma once
// Scanning the markup of a part for element boundaries without parsing it:
// the XLSX reader cuts a worksheet's sheetData out of the part before the
// rest becomes a tree, and reads its rows in pieces that must end after a
// row end tag. Comments, CDATA sections and processing instructions are
// skipped whole, so that text inside them never counts as a tag.
//
// Element names compare by their local part (after any prefix).

#include <QByteArrayView>

// The local name of the tag whose name starts at p: the name up to a blank,
// ">" or "/", without its prefix.
QByteArrayView gmXMLTagLocalName(const char* p, const char* end);

// Past the markup that starts with "<" at p (a tag, where a ">" inside a
// quoted attribute value does not end it, a comment, a CDATA section or a
// processing instruction); end when it is not closed.
const char* gmXMLSkipMarkup(const char* p, const char* end);

// The content of the first element of that local name (ASCII case
// ignored, as the XLSX reader compares names): [begin, end) of
// what lies between its tags; false when there is none. An empty element
// gives begin = end just past its tag; an unclosed one runs to the end of
// the data. With startOnly the search ends at its start tag (end is then
// begin, or the end of the data for an element that is not empty).
bool gmXMLFindElementContent(QByteArrayView data, QByteArrayView localName, qsizetype& begin, qsizetype& end,
                             bool startOnly = false);

// Where the last end tag of that local name ("</row>", prefixed or not,
// the name in the same case) of the text ends; -1 when it has none.
qsizetype gmXMLAfterLastEndTag(QByteArrayView text, QByteArrayView localName);

// Whether the text holds a comment, CDATA section, processing instruction
// or declaration ("<!" or "<?") that starts at from or later. The rare
// second character is searched for, not every "<".
bool gmXMLHasMarkupDeclaration(QByteArrayView text, qsizetype from);
