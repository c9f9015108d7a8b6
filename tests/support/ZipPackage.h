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

// The parts of a package in the order they were written, each as its name
// and its bytes; folder entries are left out.
inline std::vector<std::pair<QByteArray, QByteArray>> gmTestZipParts(const QByteArray& APackage)
{
    QBuffer buffer;
    buffer.setData(APackage);
    buffer.open(QIODevice::ReadOnly);
    TgmZIPStreamReader reader(&buffer);
    std::vector<std::pair<QByteArray, QByteArray>> parts;
    for (const TgmZIPFileEntry& entry : reader.Files())
        if (!entry.IsDirectory)
            parts.emplace_back(entry.Name, reader.ExtractToBytes(entry));
    return parts;
}

// The workbook part of a package of one sheet, "S", related as rId1.
inline QByteArray gmTestOneSheetWorkbookPart()
{
    return "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
           "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}
