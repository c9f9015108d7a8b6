#include "spreadsheet/formats/zip/ZipPaths.h"

#include "spreadsheet/formats/xml/XmlString.h"

#include <QList>

#include <cstring>

QByteArray gmZIPCombinePath(const QByteArray& base, const QByteArray& path)
{
    if (path.startsWith('/'))
        return path.mid(1);
    if (path.isEmpty())
        return QByteArray();
    return base + path;
}

QByteArray gmZIPToDosPath(QByteArray path)
{
    return path.replace('/', '\\');
}

QByteArray gmZIPToUnixPath(QByteArray path)
{
    return path.replace('\\', '/');
}

QByteArray gmZIPRemoveLeadingSlash(const QByteArray& path)
{
    return path.startsWith('/') ? path.mid(1) : path;
}

QByteArray gmZIPRemoveTrailingSlash(const QByteArray& path)
{
    return path.endsWith('/') ? path.left(path.size() - 1) : path;
}

QByteArray gmZIPExtractFilePath(const QByteArray& path)
{
    const qsizetype pos = qMax(path.lastIndexOf('/'), path.lastIndexOf(':'));
    return pos < 0 ? QByteArray() : path.left(pos + 1);
}

QByteArray gmZIPExpandPath(QByteArray path)
{
    // One pass: the bytes are copied down, and each time the copy ends in
    // "/../" (not at its first byte) the segment before goes with it. The
    // copy never holds a "/../" it has not removed, so the first one is
    // always the one just completed; names from a package's relationships
    // may be long, and removing one at a time would cost quadratic time.
    char* data = path.data();
    const qsizetype size = path.size();
    qsizetype out = 0;
    for (qsizetype i = 0; i < size; ++i) {
        data[out++] = data[i];
        if (out >= 5 && std::memcmp(data + out - 4, "/../", 4) == 0) {
            const qsizetype pos = out - 4;
            qsizetype start = pos;
            while (start > 0 && data[start - 1] != '/')
                --start;
            out = start;
        }
    }
    path.truncate(out);
    return path;
}

QByteArray gmZIPExtractRelativePath(const QByteArray& baseName, const QByteArray& destName)
{
    const QByteArray base = gmZIPToUnixPath(baseName);
    const QByteArray dest = gmZIPToUnixPath(destName);
    QList<QByteArray> baseFolders = gmZIPExtractFilePath(base).split('/');
    baseFolders.removeLast(); // what follows the last separator is the file name
    QList<QByteArray> destParts = dest.split('/');
    qsizetype common = 0;
    while (common < baseFolders.size() && common < destParts.size() - 1
           && gmXMLSameText(baseFolders[common], destParts[common]))
        ++common;
    QByteArray result;
    for (qsizetype i = common; i < baseFolders.size(); ++i)
        result += "../";
    for (qsizetype i = common; i < destParts.size(); ++i) {
        result += destParts[i];
        if (i + 1 < destParts.size())
            result += '/';
    }
    return result;
}
