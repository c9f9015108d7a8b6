#pragma once
// TgmXMLDocument: an XML text as a node tree. The root node is unnamed and
// never written; the document's elements are its children. Loading parses
// with TgmXMLParser; saving writes a declaration and the elements.
//
// TgmXMLPackableDocument and TgmXMLPackableNode let a writer turn a finished
// subtree into its text early (Pack), keeping bytes instead of nodes.

#include "spreadsheet/formats/xml/XmlNode.h"
#include "spreadsheet/formats/xml/XmlParser.h"

#include <QByteArray>

#include <functional>
#include <memory>


class TgmXMLDocument
{
public:
    TgmXMLDocument();
    virtual ~TgmXMLDocument();
    TgmXMLDocument(const TgmXMLDocument&) = delete;
    TgmXMLDocument& operator=(const TgmXMLDocument&) = delete;

    // A document loaded from a file.
    static std::unique_ptr<TgmXMLDocument> CreateEx(const QString& fileName);

    // Raises EgmXMLFileError when the file cannot be opened.
    void LoadFromFile(const QString& fileName);
    // Parses everything from the stream's position to its end.
    void LoadFromStream(QIODevice& stream);
    void LoadFromString(QByteArrayView text);
    // Parses the bytes in place and keeps them, since the tree points into
    // them: an array moved in (a ZIP entry just extracted) costs no copy.
    void LoadFromBytes(QByteArray text);
    // Lets fill write size bytes of text straight into the document's own
    // buffer and parses them there, so a part extracted from a package is
    // held once, as its text, with the tree. A fill that throws leaves an
    // empty document.
    void LoadFilled(qsizetype size, const std::function<void(char* text)>& fill);
    // Writes through a temporary file, so a failed save leaves the old file.
    void SaveToFile(const QString& fileName);
    void SaveToStream(QIODevice& stream);

    TgmXMLNode* AddChild(const TgmXMLString& tagName) { return Root()->AddChild(tagName); }
    bool FindChild(QByteArrayView name, TgmXMLNode*& node) { return Root()->FindChild(name, node); }
    bool FindChild(const QList<QByteArrayView>& names, TgmXMLNode*& node) { return Root()->FindChild(names, node, false); }
    bool FindChild(std::initializer_list<QByteArrayView> names, TgmXMLNode*& node)
    {
        return FindChild(QList<QByteArrayView>(names), node);
    }
    TgmXMLNode* FindChild(const QList<QByteArrayView>& names);
    void ForEach(const QList<QByteArrayView>& names, const TgmXMLNodeForEachProc& proc, void* userData = nullptr);

    TgmXMLNode* Root();
    bool AutoIndent() const { return FAutoIndent; }
    void SetAutoIndent(bool value) { FAutoIndent = value; }
    const TgmXMLString& Encoding() const { return FEncoding; }
    void SetEncoding(const TgmXMLString& value) { FEncoding = value; }
    const TgmXMLString& Standalone() const { return FStandalone; }
    void SetStandalone(const TgmXMLString& value) { FStandalone = value; }
    const TgmXMLString& Version() const { return FVersion; }
    void SetVersion(const TgmXMLString& value) { FVersion = value; }
    // How deep the elements of the last text loaded nested (see
    // TgmXMLParser::Deepest); 0 for an empty one.
    int Deepest() const { return FDeepest; }

protected:
    virtual std::unique_ptr<TgmXMLParser> CreateParser();
    // The root node, made in the document's arena on first use.
    virtual TgmXMLNode* CreateRootNode(TgmXMLArena* arena);
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

private:
    // Replaces the tree with the one parsed from the text, which the
    // document keeps: the tree points into it.
    void LoadFromBuffer(TgmXMLTextBuffer text);
    // Replaces the tree with the one parsed from data, which the caller has
    // just stored in FBuffer or FBytes.
    void ParseStored(char* data, qsizetype size);
    // Drops the tree and answers room for a text of size bytes in FBuffer.
    char* ReuseBuffer(qsizetype size);
    void WriteDeclaration(TgmXMLOutput& out);

    std::unique_ptr<TgmXMLArena> FArena;
    bool FAutoIndent = false;
    TgmXMLString FEncoding;
    TgmXMLNode* FRoot = nullptr; // owned
    TgmXMLString FStandalone;
    TgmXMLString FVersion;
    int FDeepest = 0;
    // The text of the last load, in one of the two: the parsed tree's
    // strings point into it.
    TgmXMLTextBuffer FBuffer;
    QByteArray FBytes;
};

class TgmXMLPackableNode : public TgmXMLNode
{
public:
    // Writes the node into its packed bytes and frees its content; a packed
    // node writes those bytes in place of itself and refuses new attributes.
    void Pack();
    bool IsPacked() const { return FPackedData != nullptr; }
    // Empty while the node is not packed.
    const QByteArray& PackedData() const;

protected:
    TgmXMLNode* CreateNode(TgmXMLArena* arena) const override;
    bool GetIsEmpty() const override;
    bool WriteReplacement(TgmXMLOutput& out) override;
    void CheckAttributesChange() override;
    virtual QString ClassName() const { return QStringLiteral("TgmXMLPackableNode"); }

private:
    // Held apart, so that the many nodes that are never packed stay small.
    std::unique_ptr<QByteArray> FPackedData;
};

class TgmXMLPackableDocument : public TgmXMLDocument
{
public:
    TgmXMLPackableNode* Root() { return static_cast<TgmXMLPackableNode*>(TgmXMLDocument::Root()); }

protected:
    TgmXMLNode* CreateRootNode(TgmXMLArena* arena) override;
};
