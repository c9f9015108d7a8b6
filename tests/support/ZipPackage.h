#pragma once
// Builds a ZIP package in memory from (entry name, bytes) pairs, in order:
// the reader tests make their packages part by part with it.
#include "spreadsheet/formats/zip/Zip.h"

#include <QBuffer>
#include <QByteArray>

#include <utility>
#include <vector>

inline QByteArray gmTestZipPackage(const std::vector<std::pair<QByteArray, QByteArray>>& AParts)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TgmZIPStreamWriter writer(&buffer);
        for (const auto& [name, data] : AParts)
            writer.AddFile(name, data.constData(), data.size());
        writer.Finish();
    }
    return bytes;
}
