#pragma once
// Small accessors of the ODS parsers over the XML tree and the pull parser.
// Names are matched exactly, with the prefixes the OpenDocument standard
// uses ("table:name"): namespaces are not resolved.

#include "spreadsheet/formats/xml/XmlNode.h"
#include "spreadsheet/formats/xml/XmlPullParser.h"

#include <QByteArrayView>

// An attribute's value; empty when the element has none.
inline QByteArrayView gmODSAttr(const TgmXMLNode& ANode, QByteArrayView AName)
{
    const TgmXMLNodeAttribute* attr = ANode.Attributes().Find(AName);
    return attr ? attr->Value().View() : QByteArrayView();
}

inline bool gmODSHasAttr(const TgmXMLNode& ANode, QByteArrayView AName)
{
    return ANode.Attributes().Find(AName) != nullptr;
}

// The first child of that name, or nullptr.
inline const TgmXMLNode* gmODSChild(const TgmXMLNode* ANode, QByteArrayView AName)
{
    for (const TgmXMLNode* child = ANode ? ANode->First() : nullptr; child; child = child->Next())
        if (child->Name().View() == AName)
            return child;
    return nullptr;
}

// Moves the pull parser to the next child of the element whose start tag
// stood at ADepth: true at the child's start tag, false at the element's
// end tag (or the end of the text). The children's end tags are passed over.
inline bool gmODSNextChild(TgmXMLPullParser& AParser, int ADepth)
{
    while (AParser.Next() != TgmXMLPullParser::xptEnd) {
        if (AParser.Token() != TgmXMLPullParser::xptEndElement)
            return true;
        if (AParser.Depth() < ADepth)
            return false;
    }
    return false;
}

// An attribute of the pull parser's current start tag; empty when absent.
inline QByteArrayView gmODSPullAttr(TgmXMLPullParser& AParser, QByteArrayView AName)
{
    const int index = AParser.FindAttribute(AName);
    return index < 0 ? QByteArrayView() : AParser.AttributeValue(index);
}

// The current start tag closes itself ("<a/>"): its end token follows.
inline bool gmODSIsEmptyTag(const TgmXMLPullParser& AParser)
{
    const char* end = AParser.Position();
    return end - AParser.TagStart() >= 2 && end[-1] == '>' && end[-2] == '/';
}
