#pragma once
// Namespaces as the readers see them. The readers match names with the
// prefixes the formats' own writers use ("xdr:pic", "table:table-cell",
// "ss:Name"), but a prefix is only the writer's choice: openpyxl declares
// the drawing namespace as the default one, ElementTree writes "ns0:".
// Both parsers therefore hand the readers each name with the usual prefix
// of the namespace it is in, found by the namespace's URI: "<pic>" inside
// xmlns="...spreadsheetDrawing" reads as "xdr:pic". Names in a namespace
// no reader knows, and names whose prefix is declared nowhere, stay as
// written.
//
// Nearly every file declares the usual prefixes, so a parser only renames
// once it has met a declaration that makes renaming needed.

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

class TgmXMLNode;

struct TgmXMLNamespace
{
    // The prefix readers match on elements of the namespace (empty: none),
    // another prefix they accept there as well, and the one they match on
    // attributes.
    QByteArrayView ElementPrefix;
    QByteArrayView OtherElementPrefix;
    QByteArrayView AttributePrefix;
};

// The namespace of that URI; nullptr for one the readers do not know.
const TgmXMLNamespace* gmXMLFindNamespace(QByteArrayView AURI);

// Whether an attribute name declares a namespace ("xmlns" or
// "xmlns:prefix"), and the prefix it declares (empty for the default).
inline bool gmXMLIsNamespaceDeclaration(QByteArrayView AName, QByteArrayView& APrefix)
{
    if (AName.size() < 5 || AName[0] != 'x' || !AName.startsWith("xmlns"))
        return false;
    if (AName.size() == 5) {
        APrefix = QByteArrayView();
        return true;
    }
    if (AName[5] != ':')
        return false;
    APrefix = AName.sliced(6);
    return true;
}

// Whether names in the scope of that declaration need renaming.
bool gmXMLDeclarationRenames(QByteArrayView APrefix, QByteArrayView AURI);

// The declarations in force at an element, for a reader walking a text in
// document order.
class TgmXMLNamespaceScope
{
public:
    bool IsEmpty() const { return FEntries.empty(); }
    // Drops the declarations made at ADepth or deeper: their elements have
    // ended.
    void Leave(int ADepth)
    {
        while (!FEntries.empty() && FEntries.back().Depth >= ADepth)
            Pop();
    }
    void Declare(QByteArrayView APrefix, QByteArrayView AURI, int ADepth);
    // Whether a declaration in force makes some names need renaming.
    bool Renames() const { return FRenaming > 0; }
    // The name as the readers match it, when it differs from AName.
    bool Resolve(QByteArrayView AName, bool AAttribute, QByteArray& AResult) const;

private:
    struct TEntry
    {
        QByteArray Prefix;
        const TgmXMLNamespace* Namespace;
        int Depth;
        bool Renames;
    };
    void Pop();

    std::vector<TEntry> FEntries;
    int FRenaming = 0;
};

// Renames the elements and attributes of a parsed tree as above.
void gmXMLResolveNamespaces(TgmXMLNode& ARoot);
