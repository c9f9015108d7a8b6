/*
 * Joins, splits and normalizes slash-separated package paths as plain byte strings, without
 * touching a file system.
 */
#include "spreadsheet/formats/xlsx/ZipPaths.h"

#include "spreadsheet/formats/xlsx/XmlString.h"

#include <QList>

QByteArray gmZIPCombinePath(const QByteArray& base, const QByteArray& path)
{
    if (path.startsWith('/'))
        return path.mid(1);
    if (path.isEmpty())
        return QByteArray();
    // No separator is inserted, so a folder given as base must end with its slash.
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
    // A colon also ends the folder part, and the separator found is kept in the result.
    const qsizetype pos = qMax(path.lastIndexOf('/'), path.lastIndexOf(':'));
    return pos < 0 ? QByteArray() : path.left(pos + 1);
}

QByteArray gmZIPExpandPath(QByteArray path)
{
    for (;;) {
        // Starting at 1 keeps pos - 1 from going negative, which would make lastIndexOf search
        // from the end. In "xl/worksheets/../media/a.png" pos is 13 and start 3, so 14 bytes go
        // and "xl/media/a.png" remains.
        const qsizetype pos = path.indexOf("/../", 1);
        if (pos < 1)
            return path;
        const qsizetype start = path.lastIndexOf('/', pos - 1) + 1;
        path.remove(start, pos + 4 - start);
    }
}

QByteArray gmZIPExtractRelativePath(const QByteArray& baseName, const QByteArray& destName)
{
    const QByteArray base = gmZIPToUnixPath(baseName);
    const QByteArray dest = gmZIPToUnixPath(destName);
    QList<QByteArray> baseFolders = gmZIPExtractFilePath(base).split('/');
    baseFolders.removeLast(); // what follows the last separator is the file name
    QList<QByteArray> destParts = dest.split('/');
    qsizetype common = 0;
    // The last part of dest is its file name and must not match a folder. From
    // "xl/worksheets/sheet1.xml" to "xl/media/a.png" one folder is common, one is left to climb,
    // and the result is "../media/a.png".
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
