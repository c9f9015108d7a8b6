#pragma once
// Little-endian integers appended to byte buffers, as the binary document
// formats lay out their headers and records.

#include <QByteArray>
#include <QtEndian>

inline void uiAppendWord(QByteArray& bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

inline void uiAppendCardinal(QByteArray& bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}
