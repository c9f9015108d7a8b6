#pragma once
// The hyperlink object of binary workbooks (inside an HLink record): a
// class id, a version, flags and the optional parts the flags announce,
// the target being a moniker (URL, file or item) or a location in the
// workbook, or both ("target#location").
//
// Hostile records: every count is checked against the bytes left in the
// record before anything is read or sized from it; a moniker of a class
// this reader does not know makes the hyperlink unreadable (the caller
// leaves that hyperlink out), since nothing says how long its data is.

#include <QByteArray>
#include <QString>
#include <memory>

class TgmXLSReader;
class TgmXLSWriter;
class TgmSpreadSheetHyperlink;
class TgmBIFFHyperlinkHelper;

// A moniker's data as read; GetValue is the target it names.
class TgmHyperlinkMonikerObject
{
public:
    virtual ~TgmHyperlinkMonikerObject() = default;
    virtual QString GetValue() const { return QString(); }
    // False when the data does not fit in the record.
    virtual bool LoadData(TgmBIFFHyperlinkHelper& AHelper, TgmXLSReader& AReader) = 0;
    quint32 Version() const { return FVersion; }

protected:
    quint32 FVersion = 0;
};

class TgmURLMoniker : public TgmHyperlinkMonikerObject
{
public:
    QString GetValue() const override { return FURL; }
    bool LoadData(TgmBIFFHyperlinkHelper& AHelper, TgmXLSReader& AReader) override;
    const QString& URL() const { return FURL; }

protected:
    QString FURL;
};

class TgmFileMoniker : public TgmURLMoniker
{
public:
    // The path with one "..\" per parent folder it climbs.
    QString GetValue() const override;
    bool LoadData(TgmBIFFHyperlinkHelper& AHelper, TgmXLSReader& AReader) override;
    int ParentCount() const { return FParentCount; }

private:
    int FParentCount = 0;
    quint16 FEndServer = 0;
};

// Names an item inside another object: no target of its own.
class TgmItemMoniker : public TgmHyperlinkMonikerObject
{
public:
    bool LoadData(TgmBIFFHyperlinkHelper& AHelper, TgmXLSReader& AReader) override;
    const QString& Delimiter() const { return FDelimiter; }
    const QString& Path() const { return FPath; }

private:
    QString FDelimiter;
    QString FPath;
};

class TgmBIFFHyperlinkHelper
{
public:
    TgmBIFFHyperlinkHelper();
    ~TgmBIFFHyperlinkHelper();

    // Reads the object from the reader's position. False when the object
    // cannot be read (an unknown moniker, a count past the record).
    bool LoadFromStream(TgmXLSReader& AReader);
    // Writes the object of a model hyperlink: a place in the workbook as a
    // location, a web or mail address as a URL moniker, anything else as a
    // file moniker with its Unicode path.
    static void SaveToStream(const TgmSpreadSheetHyperlink& AHyperlink, TgmXLSWriter& AWriter);

    // The target: a URL or path, "=Sheet!A1" for a place in the workbook,
    // or "URL#location" for a place in another document.
    const QString& Value() const { return FValue; }
    const QString& DisplayText() const { return FDisplayText; }
    const QString& FrameText() const { return FFrameText; }
    bool HasDisplayText() const { return FOptions & HasDisplayNameFlag; }
    bool IsAbsolute() const { return FOptions & AbsoluteFlag; }

    // A 32-bit count of UTF-16 characters with their terminating zero, and
    // the characters (the zero dropped). False when they pass the record.
    static bool ReadHyperlinkString(TgmXLSReader& AReader, QString& AText);
    // ACount bytes of UTF-16, up to the first zero character.
    static bool ReadUnicodeBytes(TgmXLSReader& AReader, quint32 ACount, QString& AText);
    // ACount bytes in the system's ANSI code page, up to the first zero.
    static bool ReadAnsiBytes(TgmXLSReader& AReader, quint32 ACount, QString& AText);
    static bool Fits(const TgmXLSReader& AReader, quint32 ACount);

    static constexpr quint32 HasMonikerFlag = 0x01;
    static constexpr quint32 AbsoluteFlag = 0x02;
    static constexpr quint32 SiteGaveDisplayNameFlag = 0x04;
    static constexpr quint32 HasLocationFlag = 0x08;
    static constexpr quint32 HasDisplayNameFlag = 0x10;
    static constexpr quint32 HasGUIDFlag = 0x20;
    static constexpr quint32 HasCreationTimeFlag = 0x40;
    static constexpr quint32 HasFrameNameFlag = 0x80;
    static constexpr quint32 MonikerSavedAsStringFlag = 0x100;

private:
    bool LoadData(TgmXLSReader& AReader);
    bool ReadMoniker(TgmXLSReader& AReader);

    QByteArray FID;
    quint32 FVersion = 0;
    quint32 FOptions = 0;
    QString FDisplayText;
    QString FFrameText;
    QString FValue;
    QByteArray FSecondID;
    QByteArray FTime;
    std::unique_ptr<TgmHyperlinkMonikerObject> FMoniker;
};
