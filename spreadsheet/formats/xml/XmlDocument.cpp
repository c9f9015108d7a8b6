#include "spreadsheet/formats/xml/XmlDocument.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlNamespaces.h"
#include "spreadsheet/formats/xml/XmlOutput.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <cstring>

// ---------------------------------------------------------------------------
// TgmXMLDocument

TgmXMLDocument::TgmXMLDocument()
    : FArena(std::make_unique<TgmXMLArena>()), FEncoding("UTF-8"), FVersion("1.0")
{
}

TgmXMLDocument::~TgmXMLDocument()
{
    // Every node must be gone before the arena that holds them; their memory
    // need not be kept for reuse.
    FArena->BeginTeardown();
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
    return std::make_unique<TgmXMLParser>(this);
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

namespace {

// Everything from the stream's position to its end.
TgmXMLTextBuffer ReadStream(QIODevice& stream)
{
    // The size a random-access device gives only sets where the buffer
    // starts: it grows when more comes, and what comes is what counts.
    TgmXMLTextBuffer text;
    qsizetype size = 0;
    if (!stream.isSequential() && stream.size() > stream.pos()) {
        text.Allocate(stream.size() - stream.pos());
        const qint64 n = stream.read(text.Data(), text.Capacity());
        size = qMax<qsizetype>(0, qsizetype(n));
    }
    char probe[4096];
    for (;;) {
        // Full (or not sized): see whether anything follows before growing.
        const qint64 n = stream.read(probe, sizeof probe);
        if (n <= 0)
            break;
        if (text.Capacity() - size < n)
            text.Grow(size, qMax<qsizetype>(64 * 1024, (size + qsizetype(n)) * 2));
        std::memcpy(text.Data() + size, probe, size_t(n));
        size += qsizetype(n);
        const qint64 more = stream.read(text.Data() + size, text.Capacity() - size);
        if (more > 0)
            size += qsizetype(more);
    }
    text.SetSize(size);
    return text;
}

} // namespace

char* TgmXMLDocument::ReuseBuffer(qsizetype size)
{
    // The old tree points into the buffer: it goes first.
    Root()->Clear();
    FBytes = QByteArray();
    // Memory already touched is far cheaper to fill than fresh pages, so a
    // document that loads part after part keeps its buffer while the next
    // text fits it without wasting much of it.
    if (size > FBuffer.Capacity() || FBuffer.Capacity() / 2 > size + qsizetype(TgmXMLArena::kSegmentSize))
        FBuffer.Allocate(size);
    FBuffer.SetSize(size);
    return FBuffer.Data();
}

void TgmXMLDocument::LoadFromString(QByteArrayView text)
{
    if (!text.isEmpty())
        std::memcpy(ReuseBuffer(text.size()), text.data(), size_t(text.size()));
    else
        ReuseBuffer(0);
    ParseStored(FBuffer.Data(), FBuffer.Size());
}

void TgmXMLDocument::LoadFromStream(QIODevice& stream)
{
    LoadFromBuffer(ReadStream(stream));
}

void TgmXMLDocument::LoadFromBuffer(TgmXMLTextBuffer text)
{
    Root()->Clear();
    // The old tree is gone, so its text can go too.
    FBytes = QByteArray();
    FBuffer = std::move(text);
    ParseStored(FBuffer.Data(), FBuffer.Size());
}

void TgmXMLDocument::LoadFromBytes(QByteArray text)
{
    Root()->Clear();
    FBuffer.Clear();
    FBytes = std::move(text);
    // data() copies only an array that is shared.
    ParseStored(FBytes.isEmpty() ? nullptr : FBytes.data(), FBytes.size());
}

void TgmXMLDocument::LoadFilled(qsizetype size, const std::function<void(char* text)>& fill)
{
    char* text = ReuseBuffer(size);
    try {
        if (size > 0)
            fill(text);
    } catch (...) {
        FBuffer.SetSize(0);
        throw;
    }
    ParseStored(FBuffer.Data(), FBuffer.Size());
}

void TgmXMLDocument::ParseStored(char* data, qsizetype size)
{
    struct TUpdateGuard
    {
        TgmXMLDocument* Doc;
        ~TUpdateGuard() { Doc->EndUpdate(); }
    };
    BeginUpdate();
    TUpdateGuard guard{this};
    Root()->Clear();
    FDeepest = 0;
    if (size == 0)
        return;
    std::unique_ptr<TgmXMLParser> parser = CreateParser();
    parser->Parse(data, size);
    FDeepest = parser->Deepest();
    if (parser->RenamesNames())
        gmXMLResolveNamespaces(*Root());
}

void TgmXMLDocument::SaveToFile(const QString& fileName)
{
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
        WriteToStream(buffer, false);
    }
    FPackedData = std::make_unique<QByteArray>(std::move(packed));
    Clear();
}

const QByteArray& TgmXMLPackableNode::PackedData() const
{
    static const QByteArray kNotPacked;
    return FPackedData ? *FPackedData : kNotPacked;
}

bool TgmXMLPackableNode::GetIsEmpty() const
{
    return !FPackedData && TgmXMLNode::GetIsEmpty();
}

bool TgmXMLPackableNode::WriteReplacement(TgmXMLOutput& out)
{
    if (!FPackedData)
        return false;
    out.Append(QByteArrayView(*FPackedData));
    return true;
}

void TgmXMLPackableNode::CheckAttributesChange()
{
    if (FPackedData)
        throw EgmXMLInvalidOperation(ClassName());
}
