#pragma once
// Builds small BIFF8 workbooks record by record for the reader's tests: the
// globals (a BOF, one font, the cell formats, one BoundSheet per sheet) and
// each sheet's records between its BOF and EOF, wrapped in a compound file.

#include "spreadsheet/formats/cfb/OLEDocument.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <vector>

namespace xlstest {

inline void PutWord(QByteArray& AData, quint16 AValue)
{
    char bytes[2];
    qToLittleEndian(AValue, bytes);
    AData.append(bytes, 2);
}

inline void PutDWord(QByteArray& AData, quint32 AValue)
{
    char bytes[4];
    qToLittleEndian(AValue, bytes);
    AData.append(bytes, 4);
}

inline void PutDouble(QByteArray& AData, double AValue)
{
    char bytes[8];
    qToLittleEndian(AValue, bytes);
    AData.append(bytes, 8);
}

// A 16-bit count, an option byte and the characters as UTF-16.
inline QByteArray UnicodeString(const QString& AText)
{
    QByteArray data;
    PutWord(data, quint16(AText.size()));
    data.append(char(1));
    for (QChar c : AText)
        PutWord(data, c.unicode());
    return data;
}

inline QByteArray Record(quint16 AID, const QByteArray& ABody)
{
    QByteArray data;
    PutWord(data, AID);
    PutWord(data, quint16(ABody.size()));
    return data + ABody;
}

class TWorkbook
{
public:
    // Records of the globals after the fonts and cell formats.
    void AddGlobal(quint16 AID, const QByteArray& ABody) { FGlobals += Record(AID, ABody); }
    // Starts a new sheet; records then go to it.
    void AddSheet(const QString& AName)
    {
        FSheetNames.push_back(AName);
        FSheets.emplace_back();
    }
    void Add(quint16 AID, const QByteArray& ABody) { FSheets.back() += Record(AID, ABody); }
    void AddNumber(int ARow, int AColumn, double AValue)
    {
        QByteArray body;
        PutWord(body, quint16(ARow));
        PutWord(body, quint16(AColumn));
        PutWord(body, 15);
        PutDouble(body, AValue);
        Add(0x0203, body);
    }

    // The workbook stream.
    QByteArray Stream() const
    {
        QByteArray head = Bof(0x0005) + Fonts() + Styles() + FGlobals;
        qsizetype boundSize = 0;
        for (const QString& name : FSheetNames)
            boundSize += 4 + 8 + 2 * name.size();
        const QByteArray eof = Record(0x000A, {});
        qsizetype offset = head.size() + boundSize + eof.size();
        QByteArray bounds;
        for (size_t i = 0; i < FSheets.size(); ++i) {
            QByteArray body;
            PutDWord(body, quint32(offset));
            PutWord(body, 0);
            body.append(char(FSheetNames[i].size()));
            body.append(char(1));
            for (QChar c : FSheetNames[i])
                PutWord(body, c.unicode());
            bounds += Record(0x0085, body);
            offset += Bof(0x0010).size() + FSheets[i].size() + eof.size();
        }
        QByteArray stream = head + bounds + eof;
        for (const QByteArray& sheet : FSheets)
            stream += Bof(0x0010) + sheet + eof;
        return stream;
    }

    // The stream in a compound file, as a file on disk holds it.
    static QByteArray Document(const QByteArray& AStream)
    {
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        TgmOLEDocument document(&target, dmWriting);
        TgmOLEDocumentDirectoryEntry* root = document.CreateDirEntry("Root Entry", ET_ROOT, nullptr, false);
        document.CreateStream(root, QStringLiteral("Workbook"))->write(AStream);
        document.Commit();
        return target.data();
    }
    QByteArray Document() const { return Document(Stream()); }

private:
    static QByteArray Bof(quint16 AType)
    {
        QByteArray body;
        PutWord(body, 0x0600);
        PutWord(body, AType);
        PutWord(body, 0x0DBB);
        PutWord(body, 0x07CC);
        PutDWord(body, 0);
        PutDWord(body, 0x0206);
        return Record(0x0809, body);
    }
    static QByteArray Fonts()
    {
        QByteArray body;
        PutWord(body, 200);
        PutWord(body, 0);
        PutWord(body, 0x7FFF);
        PutWord(body, 400);
        PutWord(body, 0);
        body.append(QByteArray(4, '\0'));
        body.append(char(5));
        body.append(char(0));
        body.append("Arial");
        return Record(0x0031, body);
    }
    static QByteArray Styles()
    {
        QByteArray records;
        for (int i = 0; i < 16; ++i) {
            QByteArray body;
            PutWord(body, 0);
            PutWord(body, 0);
            PutWord(body, i < 15 ? 0xFFF5 : 0x0001);
            body.append(QByteArray(14, '\0'));
            records += Record(0x00E0, body);
        }
        return records;
    }

    QByteArray FGlobals;
    std::vector<QString> FSheetNames;
    std::vector<QByteArray> FSheets;
};

} // namespace xlstest
