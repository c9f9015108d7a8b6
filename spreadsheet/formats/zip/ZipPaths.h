#pragma once
// Path routines of the package readers and writers: part names inside a
// ZIP package are "/"-separated byte strings (UTF-8).

#include <QByteArray>

// A path starting with "/" loses the slash and stands alone; an empty path
// gives an empty result; otherwise base followed by path.
QByteArray gmZIPCombinePath(const QByteArray& base, const QByteArray& path);
QByteArray gmZIPToDosPath(QByteArray path);
QByteArray gmZIPToUnixPath(QByteArray path);
QByteArray gmZIPRemoveLeadingSlash(const QByteArray& path);
QByteArray gmZIPRemoveTrailingSlash(const QByteArray& path);
// The part up to and including the last "/" or ":"; empty without one.
QByteArray gmZIPExtractFilePath(const QByteArray& path);
// Removes each "folder/../" (a "/../" after the first character together
// with the segment before it).
QByteArray gmZIPExpandPath(QByteArray path);
// The path of destName relative to the folder of baseName ("../" for each
// folder of the base not shared with the destination).
QByteArray gmZIPExtractRelativePath(const QByteArray& baseName, const QByteArray& destName);
