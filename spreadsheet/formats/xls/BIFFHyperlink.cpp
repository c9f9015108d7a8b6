/*
 * Converts a hyperlink to and from the binary object stored in a workbook record. Reading runs
 * from LoadFromStream through LoadData to ReadMoniker, which picks a moniker class by its id, lets
 * it parse its own data and copies its target into FValue; a location read afterwards is joined to
 * that target. The parts carry no tags of their own: the option flags say which exist, and reader
 * and writer must keep to one fixed order. SaveToStream is static and works straight from the
 * model, writing an optional display text and one target.
 */
#include "spreadsheet/formats/xls/BIFFHyperlink.h"

#include "platform/CodePages.h"
#include "spreadsheet/formats/xls/XLSRecordReader.h"
#include "spreadsheet/formats/xls/XLSRecordWriter.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/formulas/AbstractFormulaParser.h"

#include <array>

namespace {

constexpr int gmGUIDSize = 16;
constexpr int gmFileTimeSize = 8;
// The code page of the 8-bit paths a file moniker holds.
constexpr int gmHyperlinkAnsiCodePage = 1252;
// The file moniker's fixed fields between its path and its Unicode path:
// end server, version, 16 reserved bytes and 4 more.
constexpr int gmFileMonikerReservedSize = 16 + 4;

using TMonikerFactory = std::unique_ptr<TgmHyperlinkMonikerObject> (*)();

// ReadMoniker compares ID with the bytes it has read and calls Create on a match, so a further
// moniker class needs a row in the table below. The two moniker writers take their ids from rows 0
// and 1 by index, so those rows must stay where they are.
struct TMonikerClass
{
    std::array<quint8, gmGUIDSize> ID;
    TMonikerFactory Create;
};

// Gives the classes creators of one signature that return the base pointer, so that they fit in a
// table of plain function pointers.
template <class T>
std::unique_ptr<TgmHyperlinkMonikerObject> MakeMoniker()
{
    return std::make_unique<T>();
}

// The moniker classes by their class id, as stored (little-endian fields).
constexpr TMonikerClass gmMonikerClasses[] = {
    {{0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11, 0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B},
     &MakeMoniker<TgmURLMoniker>},
    {{0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46},
     &MakeMoniker<TgmFileMoniker>},
    {{0x04, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46},
     &MakeMoniker<TgmItemMoniker>},
};

// The hyperlink object's own class id.
constexpr std::array<quint8, gmGUIDSize> gmHyperlinkClassID = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                                              0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
// The URL moniker's serial GUID.
constexpr std::array<quint8, gmGUIDSize> gmURLMonikerSerialGUID = {0x79, 0x58, 0x81, 0xF4, 0x3B, 0x1D, 0x7F, 0x48,
                                                                  0xAF, 0x2C, 0x82, 0x5D, 0xC4, 0x85, 0x27, 0x63};
// Only written: LoadData stores whatever version it finds and does not compare it with this one.
constexpr quint32 gmHyperlinkStreamVersion = 2;
constexpr quint32 gmURLMonikerFlags = 0xABA5;
// The URL's bytes after its characters: terminator, GUID, version, flags.
constexpr quint32 gmURLMonikerTrailerSize = 2 + 16 + 4 + 4;
// The reader keeps this word and the version after it without testing them, so files with other
// values load as well.
constexpr quint16 gmFileMonikerEndServer = 0xFFFF;
constexpr quint16 gmFileMonikerVersion = 0xDEAD;
constexpr quint16 gmFileMonikerUnicodeKey = 3;
// The path's own byte count (4) and the key (2). The outer size includes them, the inner one does
// not.
constexpr int gmFileMonikerUnicodeHeaderSize = 4 + 2;

// The bytes go out in array order with no swapping, because the ids above are already held in
// their stored form.
void WriteGUID(TgmXLSWriter& AWriter, const std::array<quint8, gmGUIDSize>& AID)
{
    for (quint8 byte : AID)
        AWriter.WriteByte(byte);
}

// Writes UTF-16 code units, so a character outside the basic plane takes two words. No terminator
// is added: callers that need one write it themselves.
void WriteUTF16(TgmXLSWriter& AWriter, const QString& AText)
{
    for (QChar c : AText)
        AWriter.WriteWord(c.unicode());
}

// A count of characters with the terminating zero, the characters, zero.
void WriteHyperlinkString(TgmXLSWriter& AWriter, const QString& AText)
{
    // The count is in characters, not bytes, and includes the zero: "abc" gives 4, followed by 8
    // bytes. ReadHyperlinkString relies on the same convention.
    AWriter.WriteDWord(quint32(AText.size() + 1));
    WriteUTF16(AWriter, AText);
    AWriter.WriteWord(0);
}

// Schemes that name a resource by URL; any other target is a file path.
bool IsURL(const QString& AValue)
{
    static const char* const schemes[] = {"http:", "https:", "ftp:", "mailto:", "file:", "news:"};
    for (const char* scheme : schemes)
        if (AValue.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return false;
}

void WriteURLMoniker(TgmXLSWriter& AWriter, const QString& AURL)
{
    WriteGUID(AWriter, gmMonikerClasses[0].ID);
    // The length covers everything after itself. A URL of 10 characters gives 20 + 26 = 46, which
    // is the sum TgmURLMoniker::LoadData tests for before it reads a version.
    AWriter.WriteDWord(quint32(AURL.size()) * 2 + gmURLMonikerTrailerSize);
    WriteUTF16(AWriter, AURL);
    AWriter.WriteWord(0);
    WriteGUID(AWriter, gmURLMonikerSerialGUID);
    AWriter.WriteDWord(0);
    AWriter.WriteDWord(gmURLMonikerFlags);
}

void WriteFileMoniker(TgmXLSWriter& AWriter, QString APath)
{
    WriteGUID(AWriter, gmMonikerClasses[1].ID);
    // Leading "..\" steps up are the moniker's anti-moniker count.
    quint16 parents = 0;
    // Each step is cut from the path and counted, and GetValue puts them back on loading.
    // "..\..\a.xls" becomes a count of 2 and the path "a.xls"; both stored paths hold only the
    // shortened form.
    while (APath.startsWith(QLatin1String("..\\"))) {
        APath.remove(0, 3);
        ++parents;
    }
    AWriter.WriteWord(parents);
    const QByteArray ansi = uiUnicodeToCodePage(gmHyperlinkAnsiCodePage, APath);
    // Counted in encoded bytes plus the zero, so it must be taken from the converted text and not
    // from APath.
    AWriter.WriteDWord(quint32(ansi.size() + 1));
    AWriter.WriteBytes(ansi);
    AWriter.WriteByte(0);
    AWriter.WriteWord(gmFileMonikerEndServer);
    AWriter.WriteWord(gmFileMonikerVersion);
    AWriter.WriteZeros(gmFileMonikerReservedSize);
    // The Unicode path, which readers prefer: the 8-bit one loses every
    // character outside its code page.
    const quint32 bytes = quint32(APath.size()) * 2;
    // Two nested sizes: for "a.xls" the path takes 10 bytes, so the outer size is 16 and the inner
    // one 10. This path has no terminating zero; its end is known from the inner size alone.
    AWriter.WriteDWord(bytes + gmFileMonikerUnicodeHeaderSize);
    AWriter.WriteDWord(bytes);
    AWriter.WriteWord(gmFileMonikerUnicodeKey);
    WriteUTF16(AWriter, APath);
}

// An item moniker's string: a byte count, an 8-bit text with its zero and,
// when the count goes on, the same text as UTF-16, which wins.
bool ReadItemString(TgmXLSReader& AReader, QString& AText)
{
    const quint32 count = AReader.ReadDWord();
    if (!TgmBIFFHyperlinkHelper::Fits(AReader, count))
        return false;
    const int end = AReader.Position() + int(count);
    QByteArray ansi;
    // Stops at the zero or at the end of the counted block, so a text without a zero cannot run
    // into the next field.
    while (AReader.Position() < end) {
        const quint8 byte = AReader.ReadByte();
        if (byte == 0)
            break;
        ansi.append(char(byte));
    }
    AText = uiCodePageToUnicode(gmHyperlinkAnsiCodePage, ansi);
    // For "ab" with both forms the count is 7: 3 bytes are used up by the 8-bit text and its zero,
    // and the 4 left hold the UTF-16 text. With 0 or 1 bytes left the 8-bit text stands.
    const quint32 rest = quint32(end - AReader.Position());
    if (rest >= 2) {
        QString unicode;
        TgmBIFFHyperlinkHelper::ReadUnicodeBytes(AReader, rest, unicode);
        AText = unicode;
    }
    // The second string of an item moniker starts right after this block, so the position is set
    // from the count and not from where the text ended.
    AReader.SetPosition(end);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Monikers

bool TgmURLMoniker::LoadData(TgmBIFFHyperlinkHelper&, TgmXLSReader& AReader)
{
    // The length covers the URL and, when present, the GUID, version and
    // flags after it: the URL ends at its zero character.
    const quint32 length = AReader.ReadDWord();
    if (!TgmBIFFHyperlinkHelper::Fits(AReader, length))
        return false;
    const int end = AReader.Position() + int(length);
    TgmBIFFHyperlinkHelper::ReadUnicodeBytes(AReader, length, FURL);
    // The size the URL takes with its zero, worked out from the text actually read. Only if
    // exactly 24 more bytes follow is the trailer taken to be present; otherwise FVersion stays 0.
    const int urlBytes = int(FURL.size() + 1) * 2;
    if (int(length) == urlBytes + gmGUIDSize + 2 * 4) {
        // The last 8 bytes are the version and the flags. The GUID before them is passed over and
        // the flags are not kept.
        AReader.SetPosition(end - 8);
        FVersion = AReader.ReadDWord();
    }
    AReader.SetPosition(end);
    return true;
}

QString TgmFileMoniker::GetValue() const
{
    // The count comes from a 16-bit field, so the prefix is at most 65535 steps long.
    return QStringLiteral("..\\").repeated(FParentCount) + FURL;
}

// FURL first receives the 8-bit path and is replaced only if a non-empty Unicode path follows. A
// failure part way can therefore leave the 8-bit path in FURL, but ReadMoniker does not take the
// value then.
bool TgmFileMoniker::LoadData(TgmBIFFHyperlinkHelper&, TgmXLSReader& AReader)
{
    FParentCount = AReader.ReadWord();
    const quint32 ansiLength = AReader.ReadDWord();
    if (!TgmBIFFHyperlinkHelper::Fits(AReader, ansiLength) ||
        !TgmBIFFHyperlinkHelper::ReadAnsiBytes(AReader, ansiLength, FURL))
        return false;
    FEndServer = AReader.ReadWord();
    FVersion = AReader.ReadWord();
    AReader.Skip(gmFileMonikerReservedSize);
    const quint32 unicodeSize = AReader.ReadDWord();
    // A zero size means that no Unicode block follows, not even its 6-byte header, so the 8-bit
    // path is the result.
    if (unicodeSize == 0)
        return true;
    if (!TgmBIFFHyperlinkHelper::Fits(AReader, unicodeSize))
        return false;
    const int end = AReader.Position() + int(unicodeSize);
    const quint32 pathBytes = AReader.ReadDWord();
    AReader.ReadWord(); // key value
    // The Unicode path, when there is one, is the exact one; the 8-bit path
    // may have lost characters to its code page.
    if (pathBytes > quint32(end - AReader.Position()))
        return false;
    QString path;
    TgmBIFFHyperlinkHelper::ReadUnicodeBytes(AReader, pathBytes, path);
    if (!path.isEmpty())
        FURL = path;
    AReader.SetPosition(end);
    return true;
}

// The delimiter is stored before the path, and && keeps that order and stops at the first failure.
// GetValue is not overridden, so such a moniker leaves the target empty.
bool TgmItemMoniker::LoadData(TgmBIFFHyperlinkHelper&, TgmXLSReader& AReader)
{
    return ReadItemString(AReader, FDelimiter) && ReadItemString(AReader, FPath);
}

// ---------------------------------------------------------------------------
// The hyperlink object

TgmBIFFHyperlinkHelper::TgmBIFFHyperlinkHelper() = default;
TgmBIFFHyperlinkHelper::~TgmBIFFHyperlinkHelper() = default;

// A negative remainder counts as 0; cast directly to unsigned it would become huge and let any
// count pass. Once this returns true, ACount also fits in an int, which the casts after it rely
// on.
bool TgmBIFFHyperlinkHelper::Fits(const TgmXLSReader& AReader, quint32 ACount)
{
    return ACount <= quint32(std::max(AReader.Remaining(), 0));
}

// On success the reader stands exactly ACount bytes further on, even if a zero ended the text
// early. On failure neither the position nor AText has changed.
bool TgmBIFFHyperlinkHelper::ReadUnicodeBytes(TgmXLSReader& AReader, quint32 ACount, QString& AText)
{
    if (!Fits(AReader, ACount))
        return false;
    const int end = AReader.Position() + int(ACount);
    AText.clear();
    // Reads whole characters only: with a count of 5, two are read and the odd byte is skipped by
    // the SetPosition below.
    while (AReader.Position() + 2 <= end) {
        const quint16 c = AReader.ReadWord();
        if (c == 0)
            break;
        AText.append(QChar(c));
    }
    AReader.SetPosition(end);
    return true;
}

bool TgmBIFFHyperlinkHelper::ReadAnsiBytes(TgmXLSReader& AReader, quint32 ACount, QString& AText)
{
    if (!Fits(AReader, ACount))
        return false;
    QByteArray bytes = AReader.ReadBytes(int(ACount));
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // Decodes with the fixed code page 1252, whatever the system's own setting, to match what
    // WriteFileMoniker writes.
    AText = uiCodePageToUnicode(gmHyperlinkAnsiCodePage, bytes);
    return true;
}

bool TgmBIFFHyperlinkHelper::ReadHyperlinkString(TgmXLSReader& AReader, QString& AText)
{
    const quint32 count = AReader.ReadDWord();
    // Halves the bytes left instead of doubling the count, since the doubling could wrap:
    // 0x80000001 * 2 is 2 in 32 bits. A count of 0 passes and gives an empty text.
    if (count > quint32(std::max(AReader.Remaining(), 0)) / 2)
        return false;
    return ReadUnicodeBytes(AReader, count * 2, AText);
}

bool TgmBIFFHyperlinkHelper::LoadFromStream(TgmXLSReader& AReader)
{
    return LoadData(AReader);
}

bool TgmBIFFHyperlinkHelper::ReadMoniker(TgmXLSReader& AReader)
{
    // With this flag the target is a plain counted string with no class id, so FMoniker stays
    // unset.
    if (FOptions & MonikerSavedAsStringFlag)
        return ReadHyperlinkString(AReader, FValue);
    if (!Fits(AReader, gmGUIDSize))
        return false;
    const QByteArray id = AReader.ReadBytes(gmGUIDSize);
    for (const TMonikerClass& entry : gmMonikerClasses) {
        if (QByteArrayView(reinterpret_cast<const char*>(entry.ID.data()), gmGUIDSize) != QByteArrayView(id))
            continue;
        FMoniker = entry.Create();
        if (!FMoniker->LoadData(*this, AReader))
            return false;
        FValue = FMoniker->GetValue();
        return true;
    }
    return false;
}

bool TgmBIFFHyperlinkHelper::LoadData(TgmXLSReader& AReader)
{
    // The fixed head is 24 bytes: the class id, the version and the options. The options must be
    // known before any later part can be found.
    if (!Fits(AReader, gmGUIDSize + 8))
        return false;
    FID = AReader.ReadBytes(gmGUIDSize);
    FVersion = AReader.ReadDWord();
    FOptions = AReader.ReadDWord();
    if ((FOptions & HasDisplayNameFlag) && !ReadHyperlinkString(AReader, FDisplayText))
        return false;
    if ((FOptions & HasFrameNameFlag) && !ReadHyperlinkString(AReader, FFrameText))
        return false;
    if ((FOptions & HasMonikerFlag) && !ReadMoniker(AReader))
        return false;
    if (FOptions & HasLocationFlag) {
        QString location;
        if (!ReadHyperlinkString(AReader, location))
            return false;
        // A place inside another document keeps the document.
        FValue = FValue.isEmpty() ? EnsureFormulaEqualSign(location) : FValue + u'#' + location;
    }
    // The GUID and the time are kept as raw bytes and not interpreted.
    if (FOptions & HasGUIDFlag) {
        if (!Fits(AReader, gmGUIDSize))
            return false;
        FSecondID = AReader.ReadBytes(gmGUIDSize);
    }
    if (FOptions & HasCreationTimeFlag) {
        if (!Fits(AReader, gmFileTimeSize))
            return false;
        FTime = AReader.ReadBytes(gmFileTimeSize);
    }
    return true;
}

void TgmBIFFHyperlinkHelper::SaveToStream(const TgmSpreadSheetHyperlink& AHyperlink, TgmXLSWriter& AWriter)
{
    const bool display = AHyperlink.AssignedValues().Contains(havDisplayText);
    const bool reference = AHyperlink.ValueType() == hvtReference;
    QString value = AHyperlink.Value();
    // A reference starts from 0x08 and any other target from 0x03. A display text adds 0x14,
    // giving 0x1C or 0x17. Each flag set here must have its part written below, or a reader would
    // take the wrong bytes for the next part.
    quint32 options = reference ? HasLocationFlag : HasMonikerFlag | AbsoluteFlag;
    if (display)
        options |= HasDisplayNameFlag | SiteGaveDisplayNameFlag;
    WriteGUID(AWriter, gmHyperlinkClassID);
    AWriter.WriteDWord(gmHyperlinkStreamVersion);
    AWriter.WriteDWord(options);
    if (display)
        WriteHyperlinkString(AWriter, AHyperlink.DisplayText());
    if (reference) {
        // The location is stored without the equal sign that the model keeps: "=Sheet1!A1" goes
        // out as "Sheet1!A1", and LoadData restores the sign.
        WriteHyperlinkString(AWriter, value.startsWith(u'=') ? value.mid(1) : value);
        return;
    }
    // The type is tested as well as the text, so a mail address without "mailto:" is still written
    // as a URL and not as a file path.
    if (AHyperlink.ValueType() == hvtEMail || IsURL(value))
        WriteURLMoniker(AWriter, value);
    else
        WriteFileMoniker(AWriter, value);
}
