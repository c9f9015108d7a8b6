/*
 * Rewrites names to the prefixes the readers compare with, using a fixed table from namespace URI
 * to those prefixes. TgmXMLNamespaceScope is a stack of declarations: Declare pushes one with the
 * depth of its element, Leave pops those of ended elements, and Resolve searches from the top. A
 * count of the entries that call for renaming lets gmXMLResolveNamespaces skip Resolve while it is
 * zero. The order at an element is Leave, then Declare for its own declarations, then Resolve.
 */
#include "spreadsheet/formats/xml/XmlNamespaces.h"

#include "spreadsheet/formats/xml/XmlNode.h"


namespace {

// A table row. Its views point at string literals, so a pointer to Names stays valid for the whole
// run and needs no owner.
struct TKnownNamespace
{
    QByteArrayView URI;
    TgmXMLNamespace Names;
};

// For a namespace whose elements and attributes take the same prefix. The second element prefix
// repeats the first, so it admits no further spelling.
constexpr TgmXMLNamespace Prefixed(QByteArrayView APrefix)
{
    return {APrefix, APrefix, APrefix};
}

// The namespaces of the formats read, with the prefixes their readers match.
const TKnownNamespace KnownNamespaces[] = {
    // Office Open XML, transitional and strict. Elements of the sheet's own
    // namespace are matched without a prefix, as most writers write them.
    {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", {"", "", ""}},
    {"http://purl.oclc.org/ooxml/spreadsheetml/main", {"", "", ""}},
    {"http://schemas.openxmlformats.org/package/2006/relationships", {"", "", ""}},
    {"http://schemas.openxmlformats.org/package/2006/content-types", {"", "", ""}},
    {"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties", {"", "", ""}},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", Prefixed("r")},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", Prefixed("r")},
    {"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing", Prefixed("xdr")},
    {"http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing", Prefixed("xdr")},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", Prefixed("a")},
    {"http://purl.oclc.org/ooxml/drawingml/main", Prefixed("a")},
    {"http://schemas.openxmlformats.org/drawingml/2006/chart", Prefixed("c")},
    {"http://schemas.openxmlformats.org/markup-compatibility/2006", Prefixed("mc")},
    {"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main", Prefixed("x14")},
    {"http://schemas.microsoft.com/office/excel/2006/main", Prefixed("xm")},
    {"http://schemas.openxmlformats.org/package/2006/metadata/core-properties", Prefixed("cp")},
    {"http://purl.org/dc/terms/", Prefixed("dcterms")},
    // VML and the Office namespaces it uses; the Excel one also serves the
    // XML Spreadsheet dialect, whose own namespace is the default one there.
    {"urn:schemas-microsoft-com:vml", Prefixed("v")},
    {"urn:schemas-microsoft-com:office:office", Prefixed("o")},
    {"urn:schemas-microsoft-com:office:excel", Prefixed("x")},
    {"urn:schemas-microsoft-com:office:spreadsheet", {"", "ss", "ss"}},
    {"http://www.w3.org/TR/REC-html40", {"", "html", "html"}},
    // OpenDocument.
    {"urn:oasis:names:tc:opendocument:xmlns:office:1.0", Prefixed("office")},
    {"urn:oasis:names:tc:opendocument:xmlns:style:1.0", Prefixed("style")},
    {"urn:oasis:names:tc:opendocument:xmlns:text:1.0", Prefixed("text")},
    {"urn:oasis:names:tc:opendocument:xmlns:table:1.0", Prefixed("table")},
    {"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0", Prefixed("draw")},
    {"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0", Prefixed("fo")},
    {"urn:oasis:names:tc:opendocument:xmlns:meta:1.0", Prefixed("meta")},
    {"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0", Prefixed("number")},
    {"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0", Prefixed("presentation")},
    {"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0", Prefixed("svg")},
    {"urn:oasis:names:tc:opendocument:xmlns:chart:1.0", Prefixed("chart")},
    {"urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0", Prefixed("dr3d")},
    {"urn:oasis:names:tc:opendocument:xmlns:form:1.0", Prefixed("form")},
    {"urn:oasis:names:tc:opendocument:xmlns:script:1.0", Prefixed("script")},
    {"urn:oasis:names:tc:opendocument:xmlns:config:1.0", Prefixed("config")},
    {"urn:oasis:names:tc:opendocument:xmlns:of:1.2", Prefixed("of")},
    {"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0", Prefixed("manifest")},
    {"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0", Prefixed("calcext")},
    {"urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0", Prefixed("loext")},
    {"urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0", Prefixed("field")},
    {"http://openoffice.org/2004/office", Prefixed("ooo")},
    {"http://openoffice.org/2004/writer", Prefixed("ooow")},
    {"http://openoffice.org/2004/calc", Prefixed("oooc")},
    {"http://openoffice.org/2010/draw", Prefixed("drawooo")},
    {"http://openoffice.org/2009/table", Prefixed("tableooo")},
    {"http://www.w3.org/1999/xlink", Prefixed("xlink")},
    {"http://purl.org/dc/elements/1.1/", Prefixed("dc")},
    {"http://www.w3.org/1999/xhtml", Prefixed("xhtml")},
};

} // namespace

// A linear search for the exact URI, case included. The size test has to come first: no URI in the
// table is empty, so back() is never called on an empty AURI.
const TgmXMLNamespace* gmXMLFindNamespace(QByteArrayView AURI)
{
    // Most URIs are told apart by their length and last bytes: compare
    // those first.
    for (const TKnownNamespace& known : KnownNamespaces)
        if (known.URI.size() == AURI.size() && known.URI.back() == AURI.back() && known.URI == AURI)
            return &known.Names;
    return nullptr;
}

// For the drawing URI, the prefix "xdr" gives false, while "ns0" or the default declaration gives
// true. A URI outside the table gives false, because its names stay as written.
bool gmXMLDeclarationRenames(QByteArrayView APrefix, QByteArrayView AURI)
{
    const TgmXMLNamespace* names = gmXMLFindNamespace(AURI);
    if (!names)
        return false;
    if (APrefix != names->ElementPrefix && APrefix != names->OtherElementPrefix)
        return true;
    // A default declaration does not reach attributes, so an empty prefix need not match the
    // attribute prefix. This is why the default declaration of the "ss" namespace renames nothing.
    return !APrefix.isEmpty() && APrefix != names->AttributePrefix;
}

// An unknown URI is pushed too, with a null Namespace, because it must hide an outer declaration
// of the same prefix. The prefix is copied, so the entry does not depend on the caller's bytes.
void TgmXMLNamespaceScope::Declare(QByteArrayView APrefix, QByteArrayView AURI, int ADepth)
{
    const bool renames = gmXMLDeclarationRenames(APrefix, AURI);
    FEntries.push_back({APrefix.toByteArray(), gmXMLFindNamespace(AURI), ADepth, renames});
    // Adds 1 or 0. Pop subtracts the same stored flag, which keeps the count equal to the number
    // of renaming entries on the stack.
    FRenaming += renames;
}

// The stack must not be empty; Leave tests that before each call.
void TgmXMLNamespaceScope::Pop()
{
    FRenaming -= FEntries.back().Renames;
    FEntries.pop_back();
}

// AResult is written only when the answer is true. With the main spreadsheet URI declared for
// "ns0", "ns0:row" becomes "row"; with the drawing URI as the default, "pic" becomes "xdr:pic".
bool TgmXMLNamespaceScope::Resolve(QByteArrayView AName, bool AAttribute, QByteArray& AResult) const
{
    const qsizetype colon = AName.indexOf(':');
    const QByteArrayView prefix = colon < 0 ? QByteArrayView() : AName.first(colon);
    // An attribute without a prefix is in no namespace.
    if (AAttribute && colon < 0)
        return false;
    // From the innermost declaration outwards. The first entry with the same prefix decides, even
    // when it leads to no renaming, since it hides the ones further out.
    for (auto entry = FEntries.rbegin(); entry != FEntries.rend(); ++entry) {
        if (QByteArrayView(entry->Prefix) != prefix)
            continue;
        const TgmXMLNamespace* names = entry->Namespace;
        if (!names)
            return false;
        const QByteArrayView wanted = AAttribute ? names->AttributePrefix : names->ElementPrefix;
        // The name already reads as wanted. Elements may also keep the second accepted prefix, as
        // "ss:Row" does where the preferred form has no prefix.
        if (prefix == wanted || (!AAttribute && prefix == names->OtherElementPrefix))
            return false;
        // Without a colon the index is -1, so the slice starts at 0 and takes the whole name.
        const QByteArrayView local = AName.sliced(colon + 1);
        AResult.clear();
        if (!wanted.isEmpty())
            AResult.append(wanted).append(':');
        AResult.append(local);
        return true;
    }
    return false;
}

// ARoot keeps its name, and declarations on it are not read: the walk begins at its first child,
// with depth 1.
void gmXMLResolveNamespaces(TgmXMLNode& ARoot)
{
    TgmXMLNamespaceScope scope;
    QByteArray renamed;
    // Document order without recursion: the depth of the node at hand.
    TgmXMLNode* node = ARoot.First();
    int depth = 1;
    while (node) {
        // Drops what the previous sibling and its descendants declared before this element adds
        // its own declarations at the same depth.
        scope.Leave(depth);
        // All declarations are collected before any name is resolved. They apply to the element
        // that carries them and to attributes written in front of them.
        for (TgmXMLNodeAttribute* attr = node->Attributes().First(); attr; attr = attr->Next()) {
            QByteArrayView prefix;
            if (gmXMLIsNamespaceDeclaration(attr->Name().View(), prefix))
                scope.Declare(prefix, attr->Value().View(), depth);
        }
        if (scope.Renames()) {
            if (scope.Resolve(node->Name().View(), false, renamed))
                node->SetName(TgmXMLString(renamed));
            for (TgmXMLNodeAttribute* attr = node->Attributes().First(); attr; attr = attr->Next())
                if (scope.Resolve(attr->Name().View(), true, renamed))
                    attr->SetName(TgmXMLString(renamed));
        }
        if (node->First()) {
            node = node->First();
            ++depth;
            continue;
        }
        // Climbs to the nearest ancestor that has a next sibling, lowering the depth with each
        // step. Reaching ARoot ends the walk, so siblings of ARoot are not visited.
        while (node && !node->Next()) {
            node = node->Parent();
            --depth;
            if (node == &ARoot)
                node = nullptr;
        }
        if (node)
            node = node->Next();
    }
}
