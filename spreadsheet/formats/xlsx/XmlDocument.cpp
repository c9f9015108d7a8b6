/*
 * Loads a document into a node tree, saves it again, and lets single subtrees be packed into
 * ready-made bytes. The load functions all end in LoadFromBytes, which clears the old tree, keeps
 * the text in FBuffer and runs the parser over it. Saving writes the declaration and then the
 * children of the root, since the root itself is just a container. A packed node gives up its
 * children and attributes and answers later writes with its stored bytes.
 */
#include "spreadsheet/formats/xlsx/XmlDocument.h"

#include "spreadsheet/formats/xlsx/XmlHelper.h"
#include "spreadsheet/formats/xlsx/XmlOutput.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

// ---------------------------------------------------------------------------
// TgmXMLDocument

TgmXMLDocument::TgmXMLDocument()
    : FArena(std::make_unique<TgmXMLArena>()), FEncoding("UTF-8"), FVersion("1.0")
{
}

TgmXMLDocument::~TgmXMLDocument()
{
    // Every node must be gone before the arena that holds them.
    delete FRoot;
}

std::unique_ptr<TgmXMLDocument> TgmXMLDocument::CreateEx(const QString& fileName)
{
    auto doc = std::make_unique<TgmXMLDocument>();
    doc->LoadFromFile(fileName);
    return doc;
}

TgmXMLNode* TgmXMLDocument::Root()
{
    // Made on first use rather than in the constructor, where a descendant's
    // CreateRootNode could not yet be called.
    if (!FRoot)
        FRoot = CreateRootNode(FArena.get());
    return FRoot;
}

TgmXMLNode* TgmXMLDocument::CreateRootNode(TgmXMLArena* arena)
{
    return new (arena) TgmXMLNode;
}

std::unique_ptr<TgmXMLParser> TgmXMLDocument::CreateParser()
{
    return std::make_unique<TgmXMLParser>(this, true);
}

TgmXMLNode* TgmXMLDocument::FindChild(const QList<QByteArrayView>& names)
{
    TgmXMLNode* node = nullptr;
    return Root()->FindChild(names, node, false) ? node : nullptr;
}

void TgmXMLDocument::ForEach(const QList<QByteArrayView>& names, const TgmXMLNodeForEachProc& proc, void* userData)
{
    if (TgmXMLNode* node = FindChild(names))
        node->ForEach(proc, userData);
}

void TgmXMLDocument::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EgmXMLFileError(uiFormat(sgmXMLCannotOpenFile, {fileName, file.errorString()}));
    LoadFromStream(file);
}

void TgmXMLDocument::LoadFromString(QByteArrayView text)
{
    // Makes a deep copy, because the parser works on the document's own buffer and the caller's
    // view may end earlier.
    LoadFromBytes(QByteArray(text.data(), text.size()));
}

void TgmXMLDocument::LoadFromStream(QIODevice& stream)
{
    LoadFromBytes(stream.readAll());
}

void TgmXMLDocument::LoadFromBytes(QByteArray text)
{
    struct TUpdateGuard
    {
        TgmXMLDocument* Doc;
        ~TUpdateGuard() { Doc->EndUpdate(); }
    };
    BeginUpdate();
    // Declared after BeginUpdate, so that EndUpdate follows it on each way out, including the
    // early return for empty text and an exception from the parser.
    TUpdateGuard guard{this};
    Root()->Clear();
    // The old tree is gone, so its text can go too.
    FBuffer.clear();
    if (text.isEmpty())
        return;
    FBuffer = std::move(text);
    std::unique_ptr<TgmXMLParser> parser = CreateParser();
    parser->Parse(FBuffer.data(), FBuffer.size());
}

void TgmXMLDocument::SaveToFile(const QString& fileName)
{
    // QSaveFile writes to a temporary file and replaces the target in commit, so an exception from
    // SaveToStream leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EgmXMLFileError(uiFormat(sgmXMLCannotCreateFile, {fileName, file.errorString()}));
    SaveToStream(file);
    if (!file.commit())
        throw EgmXMLFileError(uiFormat(sgmXMLCannotCreateFile, {fileName, file.errorString()}));
}

void TgmXMLDocument::WriteDeclaration(TgmXMLOutput& out)
{
    if (FVersion.IsEmpty() && FEncoding.IsEmpty() && FStandalone.IsEmpty())
        return;
    out.Append(QByteArrayView("<?xml"));
    auto item = [&](const char* name, const TgmXMLString& value) {
        if (value.IsEmpty())
            return;
        out.Append(' ');
        out.Append(QByteArrayView(name));
        out.Append(QByteArrayView("=\""));
        out.Append(value);
        out.Append('"');
    };
    item("version", FVersion);
    item("encoding", FEncoding);
    item("standalone", FStandalone);
    out.Append(QByteArrayView("?>\r\n"));
}

void TgmXMLDocument::SaveToStream(QIODevice& stream)
{
    // Replaces the encoding a loaded document may have carried. The declaration is therefore
    // written here even when version and standalone are empty.
    FEncoding = "UTF-8";
    TgmXMLOutput out(stream);
    WriteDeclaration(out);
    Root()->WriteChildren(out, FAutoIndent);
    out.Flush();
}

// ---------------------------------------------------------------------------
// Packable document and node

TgmXMLNode* TgmXMLPackableDocument::CreateRootNode(TgmXMLArena* arena)
{
    return new (arena) TgmXMLPackableNode;
}

TgmXMLNode* TgmXMLPackableNode::CreateNode(TgmXMLArena* arena) const
{
    return new (arena) TgmXMLPackableNode;
}

void TgmXMLPackableNode::Pack()
{
    if (IsEmpty())
        return;
    QByteArray packed;
    {
        QBuffer buffer(&packed);
        buffer.open(QIODevice::WriteOnly);
        // Has to run before FPacked is set, or WriteReplacement would emit the old FPackedData
        // instead of the subtree. On a node already packed it does just that, so packing twice
        // keeps the same bytes.
        WriteToStream(buffer, false);
    }
    FPackedData = std::move(packed);
    FPacked = true;
    Clear();
}

bool TgmXMLPackableNode::GetIsEmpty() const
{
    return !FPacked && TgmXMLNode::GetIsEmpty();
}

bool TgmXMLPackableNode::WriteReplacement(TgmXMLOutput& out)
{
    if (!FPacked)
        return false;
    out.Append(QByteArrayView(FPackedData));
    return true;
}

void TgmXMLPackableNode::CheckAttributesChange()
{
    // The attributes are already inside the packed bytes, so a new one would not reach the output.
    if (FPacked)
        throw EgmXMLInvalidOperation(ClassName());
}
