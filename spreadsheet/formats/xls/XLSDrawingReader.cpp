/*
 * Walks the escher records of one BIFF record body as a flat sequence and turns them into two
 * kinds of state: a picture list that lasts as long as the reader, and fields that describe the
 * shape being read. Read dispatches each record to a method that fills those fields, and
 * CreateContainer later consumes them to build one object on a sheet. Pictures are looked up by
 * index only when the container is made, so the blip store has to be read before the shapes that
 * use it. CreateContainer needs a preceding Read that found data and throws otherwise. Property
 * values are stored nearly as they come, and ApplyShape settles which of them wins.
 */
#include "spreadsheet/formats/xls/XLSDrawingReader.h"

#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/xls/BIFFHyperlink.h"
#include "spreadsheet/formats/xls/XLSDrawing.h"
#include "spreadsheet/formats/xls/XLSRecordReader.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <zlib.h>

namespace {

// Two bytes of version and instance, two of type, four of body length.
constexpr int gmMSOHeaderSize = 8;
// The fixed part of a blip store entry; the entry's name and possibly the blip record itself come
// after it.
constexpr int gmMSOBSEFixedSize = 36;
constexpr int gmMSODigestSize = 16;
constexpr int gmBitmapFileHeaderSize = 14;
constexpr int gmBitmapInfoHeaderSize = 40;
// A shape's default text insets: 0.1 inch left and right, 0.05 inch top
// and bottom.
constexpr int gmMSODefaultInsetX = 91440;
constexpr int gmMSODefaultInsetY = 45720;

int EMUToPixels(qint64 AValue)
{
    return int(std::lround(double(AValue) / gmMSOEMUPerPixel));
}

// Inflates at most gmXLSMaxInflatedMetafile bytes; the declared size is
// only a first guess of the room needed.
QByteArray InflateMetafile(const char* AData, int ASize, quint32 ADeclaredSize)
{
    // Zero-initialised because zlib reads the allocator fields in inflateInit; null there selects
    // its own allocators.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return {};
    QByteArray result;
    // The first buffer is between 4 KB and 1 MB whatever the file declares, so a huge declared
    // size costs no memory until real output needs it.
    result.resize(qsizetype(std::clamp<qint64>(ADeclaredSize, 4096, qint64(1) << 20)));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData));
    stream.avail_in = uInt(ASize);
    qsizetype produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        // The buffer grows only when it is full. At the limit the loop stops with status still
        // Z_OK, which the check after it turns into an empty result.
        if (produced == result.size()) {
            if (result.size() >= gmXLSMaxInflatedMetafile)
                break;
            result.resize(std::min<qsizetype>(result.size() * 2, gmXLSMaxInflatedMetafile));
        }
        // Set again on each pass because resize may have moved the buffer.
        stream.next_out = reinterpret_cast<Bytef*>(result.data() + produced);
        stream.avail_out = uInt(result.size() - produced);
        status = inflate(&stream, Z_NO_FLUSH);
        produced = result.size() - qsizetype(stream.avail_out);
    }
    inflateEnd(&stream);
    // Only a stream that reached its end marker counts. Truncated input stops with an error
    // status, and partial output is dropped, not returned.
    if (status != Z_STREAM_END)
        return {};
    result.resize(produced);
    return result;
}

// A DIB as a .bmp file: the bits start after the header and the colour
// table, whose sizes the header gives.
QByteArray DIBToBitmapFile(const QByteArray& ADIB)
{
    // Sixteen bytes cover the header size field and the bit count of either header form, at offset
    // 10 or 14; the fields further on are read only after a second size check.
    if (ADIB.size() < 16)
        return {};
    const auto* d = reinterpret_cast<const uchar*>(ADIB.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(d);
    if (headerSize < 12 || headerSize > quint32(ADIB.size()))
        return {};
    quint32 palette = 0;
    // The 12-byte header form has three-byte colour table entries and no count of used colours, so
    // the table follows from the bit depth alone: 8 bits give 256 * 3 = 768 bytes.
    if (headerSize == 12) {
        const quint16 bits = qFromLittleEndian<quint16>(d + 10);
        palette = bits <= 8 ? (1u << bits) * 3 : 0;
    } else if (ADIB.size() >= gmBitmapInfoHeaderSize) {
        const quint16 bits = qFromLittleEndian<quint16>(d + 14);
        const quint32 compression = qFromLittleEndian<quint32>(d + 16);
        const quint32 used = qFromLittleEndian<quint32>(d + 32);
        // A stated colour count wins over the bit depth and is capped at 256. With no count, 8
        // bits per pixel mean 256 entries of 4 bytes, and 24 bits mean no table.
        const quint32 entries = used != 0 ? std::min<quint32>(used, 256) : bits <= 8 ? (1u << bits) : 0;
        palette = entries * 4;
        // BI_BITFIELDS: three masks after a plain info header.
        if (compression == 3 && headerSize == gmBitmapInfoHeaderSize)
            palette += 12;
    }
    // Where the pixels start in the finished file. A 40-byte header at 8 bits with no colour count
    // gives 14 + 40 + 1024 = 1078; at 24 bits without masks it is 54.
    const quint32 offset = gmBitmapFileHeaderSize + headerSize + palette;
    QByteArray file(gmBitmapFileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian(quint32(gmBitmapFileHeaderSize + ADIB.size()), file.data() + 2);
    qToLittleEndian(offset, file.data() + 10);
    return file + ADIB;
}

} // namespace

// The reader and the context are kept by reference and pointer, so both must outlive this object.
TgmSpreadSheetMSODrawingReader::TgmSpreadSheetMSODrawingReader(TgmXLSReader& AReader, TPaletteProc APalette,
                                                               const void* AContext)
    : FReader(AReader), FPalette(APalette), FContext(AContext)
{
    Reset();
}

// Puts the shape fields back to the format's defaults. The picture list and its count are left
// alone, since later shapes still refer to them.
void TgmSpreadSheetMSODrawingReader::Reset()
{
    FHasData = false;
    FBlipID = -1;
    FFillBlipID = -1;
    FAnchorAssigned = false;
    FAnchorFlags = 0;
    FCol1 = FRow1 = FCol2 = FRow2 = 0;
    FOffset1 = FOffset2 = QPoint();
    FShapeType = 0;
    FFlipHorizontally = FFlipVertically = false;
    FRotationAngle = 0;
    FHidden = false;
    FFillSet = FLineSet = false;
    // Fill and line count as on, but not as set: ApplyShape removes them only when a property
    // switched them off explicitly.
    FFilled = FLine = true;
    FPenColorSet = false;
    FPenColor = 0;
    FPenAlpha = 255;
    FPenStyle = gppsSolid;
    FPenWidth = 1;
    FBrushColorSet = false;
    FBrushColor = 0;
    FBrushAlpha = 255;
    FBrushBottomColor = 0;
    FBrushGradientMode = gpbgmVertical;
    FBrushGradientInverse = false;
    FFillType = 0;
    FBrushColors.clear();
    FTextPadding = TRect(EMUToPixels(gmMSODefaultInsetX), EMUToPixels(gmMSODefaultInsetY),
                         EMUToPixels(gmMSODefaultInsetX), EMUToPixels(gmMSODefaultInsetY));
    FWrapText = true;
    FHasHyperlink = false;
    FHyperlinkTarget.clear();
    FHyperlinkTip.clear();
}

// Shape fields start over on each call, so a container has to be made from one record's data
// before the next record is read. Whatever happens inside the loop, the reader is left at the end
// of the body.
void TgmSpreadSheetMSODrawingReader::Read(TgmSpreadSheetTableView* ASheet)
{
    FSheet = ASheet;
    Reset();
    const int end = FReader.Position() + FReader.Remaining();
    int pos = FReader.Position();
    while (end - pos >= gmMSOHeaderSize) {
        const quint16 verInst = FReader.Words(pos);
        const quint16 type = FReader.Words(pos + 2);
        const quint32 length = FReader.DWords(pos + 4);
        // Escher record types start at 0xF000; a lower value means these bytes are not a record
        // header, and the rest of the body is given up.
        if (type < gmMSODggContainer)
            break;
        const int body = pos + gmMSOHeaderSize;
        // The low four bits are the version and the upper twelve the instance, whose meaning
        // depends on the record type: a shape type, a property count or a picture format.
        const int instance = verInst >> 4;
        // Containers are entered: their children are read next.
        if ((verInst & 0x0F) == 0x0F) {
            // A container's length is not checked, because it may count bytes that lie in a later
            // record, such as a client text box. Only the records inside it are held to the end of
            // this body.
            FHasData = true;
            pos = body;
            continue;
        }
        if (length > quint32(end - body)) {
            ++FDamaged;
            break;
        }
        const int recordEnd = body + int(length);
        // The next record normally starts where this one ends. ReadBSE moves this back so that a
        // blip embedded in the entry is read as a record of its own.
        int next = recordEnd;
        bool taken = false;
        FReader.SetPosition(body);
        switch (type) {
        case gmMSOFBSE:
            taken = ReadBSE(recordEnd, next);
            break;
        case gmMSOFSP:
            // The flags are the second four bytes of the body, so a shorter record is ignored and
            // the shape type stays as it was.
            if (length >= 8) {
                FShapeType = instance;
                const quint32 flags = FReader.DWords(body + 4);
                FFlipHorizontally = flags & 0x40;
                FFlipVertically = flags & 0x80;
                taken = true;
            }
            break;
        case gmMSOFOPT:
        case gmMSOTertiaryFOPT:
            taken = ReadProperties(instance, recordEnd);
            break;
        case gmMSOClientAnchor:
            taken = ReadClientAnchor(recordEnd);
            break;
        case gmMSOFDGGBlock:
        case gmMSOFSPGR:
            taken = true;
            break;
        default:
            // The whole range of blip types goes to ReadBlip, which picks the format from the
            // instance and not from the type.
            if (type >= gmMSOFirstBlip && type <= gmMSOLastBlip)
                taken = ReadBlip(type, instance, recordEnd);
            break;
        }
        if (taken)
            FHasData = true;
        pos = next;
    }
    FReader.SetPosition(end);
}

// Opens a new slot at the end of the picture list and points ANext at the place where an embedded
// blip would start. With a 10-byte name that is 46 bytes into the body, but never past the
// record's end.
bool TgmSpreadSheetMSODrawingReader::ReadBSE(int AEnd, int& ANext)
{
    const int body = FReader.Position();
    if (AEnd - body < gmMSOBSEFixedSize) {
        ++FDamaged;
        return false;
    }
    ++FBlipCount;
    // The slot is made even if no readable blip follows. It then stays empty, and the numbers by
    // which shapes refer to later pictures still match.
    FImages.resize(size_t(FBlipCount));
    // The name, then the blip itself as the next record when it is
    // embedded here.
    const int nameSize = FReader.Bytes(body + 33);
    ANext = std::min(body + gmMSOBSEFixedSize + nameSize, AEnd);
    return true;
}

// Decodes a blip into the slot of the latest store entry, so it depends on ReadBSE having run
// first. On failure the slot keeps what it had.
bool TgmSpreadSheetMSODrawingReader::ReadBlip(quint16 AType, int AInstance, int AEnd)
{
    if (FBlipCount == 0)
        return false;
    const int body = FReader.Position();
    // An odd instance carries a second digest.
    const int digests = gmMSODigestSize * ((AInstance & 1) ? 2 : 1);
    // Clearing the lowest bit maps both forms of an instance to one constant: 0x46B, a JPEG with
    // two digests, becomes 0x46A.
    const int base = AInstance & ~1;
    const char* data = FReader.Data();
    TgmSmartImage image;
    if (base == gmMSOInstanceEMF || base == gmMSOInstanceWMF) {
        const int header = body + digests;
        if (AEnd - header < gmMSOMetafileHeaderSize)
            return false;
        const quint32 declared = FReader.DWords(header);
        const qint32 width = qint32(FReader.DWords(header + 20));
        const qint32 height = qint32(FReader.DWords(header + 24));
        const quint32 saved = FReader.DWords(header + 28);
        const quint8 compression = FReader.Bytes(header + 32);
        const int start = header + gmMSOMetafileHeaderSize;
        // The stored size comes from the file and is cut to the bytes left in this record, so the
        // copy or the inflation does not read beyond it.
        const int size = int(std::min<qint64>(saved, AEnd - start));
        QByteArray bytes = compression == 0 ? InflateMetafile(data + start, size, declared)
                                            : QByteArray(data + start, size);
        if (bytes.isEmpty())
            return false;
        if (base == gmMSOInstanceWMF)
            bytes = gmXLSMakePlaceableWMF(bytes, width, height);
        image.LoadFromRawData(bytes);
    } else if (base == gmMSOInstanceJPEG || base == gmMSOInstanceJPEGCMYK || base == gmMSOInstancePNG ||
               base == gmMSOInstanceTIFF || base == gmMSOInstanceDIB) {
        // One more byte sits between the digests and the picture data: with a single digest the
        // data start 17 bytes into the body.
        const int start = body + digests + 1;
        if (start >= AEnd)
            return false;
        QByteArray bytes(data + start, AEnd - start);
        if (base == gmMSOInstanceDIB)
            bytes = DIBToBitmapFile(bytes);
        if (bytes.isEmpty() || !image.LoadFromData(bytes))
            return false;
    } else {
        return false;
    }
    FImages[size_t(FBlipCount - 1)] = image;
    return true;
}

// Reads a property table: AInstance entries of six bytes, a 16-bit id and a 32-bit value, then the
// data of the complex ones. Three entries put the first complex data 18 bytes after the start.
bool TgmSpreadSheetMSODrawingReader::ReadProperties(int AInstance, int AEnd)
{
    const int body = FReader.Position();
    if (qint64(AInstance) * 6 > AEnd - body) {
        ++FDamaged;
        return false;
    }
    int complex = body + AInstance * 6;
    for (int i = 0; i < AInstance; ++i) {
        const quint16 id = FReader.Words(body + i * 6);
        const quint32 value = FReader.DWords(body + i * 6 + 2);
        // The top two bits of an id are flags and are masked off before dispatch, so 0x4104, a
        // picture index marked as a blip reference, arrives as 0x0104. For a complex property the
        // value is the length of its data.
        if (!(id & gmMSOPropComplex)) {
            ReadProperty(quint16(id & 0x3FFF), value);
            continue;
        }
        // The complex data follow the fixed parts in the same order; none
        // reaches past the table.
        const int size = int(std::min<qint64>(value, AEnd - complex));
        ReadComplexProperty(quint16(id & 0x3FFF), complex, size);
        complex += size;
    }
    return true;
}

void TgmSpreadSheetMSODrawingReader::ReadProperty(quint16 AID, quint32 AValue)
{
    switch (AID) {
    case gmMSOPropRotation: {
        // Signed 16.16 fixed point in degrees: 0x005A0000 is 90. The loops bring larger turns into
        // the range from -360 to 360, both ends included.
        double angle = qint32(AValue) / 65536.0;
        while (angle > 360)
            angle -= 360;
        while (angle < -360)
            angle += 360;
        FRotationAngle = angle;
        break;
    }
    case gmMSOPropTextLeft:
        FTextPadding.Left = EMUToPixels(AValue);
        break;
    case gmMSOPropTextTop:
        FTextPadding.Top = EMUToPixels(AValue);
        break;
    case gmMSOPropTextRight:
        FTextPadding.Right = EMUToPixels(AValue);
        break;
    case gmMSOPropTextBottom:
        FTextPadding.Bottom = EMUToPixels(AValue);
        break;
    case gmMSOPropWrapText:
        FWrapText = AValue < 2;
        break;
    case gmMSOPropTextBooleans:
        // Automatic margins.
        if ((AValue & 0x00080008) == 0x00080008)
            FTextPadding = TRect();
        break;
    case gmMSOPropFillType:
        FFillType = int(AValue);
        break;
    case gmMSOPropFillColor:
        // The default fill colour (the system background) is no colour.
        if (AValue != gmMSODefaultFillColor)
            FBrushColorSet = DrawingColor(AValue, FBrushColor) || FBrushColorSet;
        break;
    case gmMSOPropFillOpacity:
        FBrushAlpha = gmXLSOpacityToAlpha(AValue);
        break;
    case gmMSOPropFillBackColor:
        DrawingColor(AValue, FBrushBottomColor);
        break;
    case gmMSOPropFillAngle: {
        // Whole degrees; the half turn runs the gradient the other way.
        int angle = (qint32(AValue) >> 16) % 360;
        if (angle < 0)
            angle += 360;
        FBrushGradientInverse = angle >= 180;
        static constexpr TgmGPBrushGradientMode modes[4] = {gpbgmVertical, gpbgmForwardDiagonal, gpbgmHorizontal,
                                                            gpbgmBackwardDiagonal};
        // Adding 22 before dividing by 45 picks the nearest of the four directions, and the last
        // modulo brings angles near 180 back to the first. 90 gives 112 / 45 = 2, horizontal; 170
        // gives 192 / 45 = 4, which wraps to 0, vertical.
        FBrushGradientMode = modes[((angle % 180) + 22) / 45 % 4];
        break;
    }
    case gmMSOPropFillBooleans:
        // The value bit means something only together with its use bit. Without that bit the
        // property says nothing about the fill, and the earlier state stays.
        if (AValue & gmMSOUseFilled) {
            FFillSet = true;
            FFilled = AValue & gmMSOFilled;
        }
        break;
    case gmMSOPropLineColor:
        if (AValue != gmMSODefaultLineColor)
            FPenColorSet = DrawingColor(AValue, FPenColor) || FPenColorSet;
        break;
    case gmMSOPropLineOpacity:
        FPenAlpha = gmXLSOpacityToAlpha(AValue);
        break;
    case gmMSOPropLineWidth:
        FPenWidth = float(std::max(EMUToPixels(AValue), 0));
        break;
    case gmMSOPropLineDashing:
        switch (AValue & 0x0F) {
        case 2:
        case 5:
            FPenStyle = gppsDot;
            break;
        case 3:
        case 7:
        case 8:
        case 9:
        case 10:
        case 12:
            FPenStyle = gppsDashDot;
            break;
        case 4:
            FPenStyle = gppsDashDotDot;
            break;
        case 6:
            FPenStyle = gppsDash;
            break;
        default:
            FPenStyle = gppsSolid;
            break;
        }
        break;
    case gmMSOPropLineBooleans:
        if (AValue & gmMSOUseLine) {
            FLineSet = true;
            FLine = AValue & gmMSOLine;
        }
        break;
    case gmMSOPropGroupBooleans:
        if (AValue & gmMSOUseHidden)
            FHidden = AValue & gmMSOHidden;
        break;
    case gmMSOPropPicture:
        // The file counts pictures from 1 and the list from 0. A value of 0 becomes -1, which
        // means no picture.
        FBlipID = int(AValue) - 1;
        break;
    case gmMSOPropFillBlip:
        FFillBlipID = int(AValue) - 1;
        break;
    default:
        break;
    }
}

void TgmSpreadSheetMSODrawingReader::ReadComplexProperty(quint16 AID, int AStart, int ASize)
{
    if (AID == gmMSOPropHyperlink) {
        // A hyperlink this reader cannot make out costs only the link.
        TgmBIFFHyperlinkHelper helper;
        FHasHyperlink = false;
        try {
            FReader.SetPosition(AStart);
            // The link counts only if the helper stayed inside this property's data; ending beyond
            // it means bytes of the next property were taken for the link.
            FHasHyperlink = helper.LoadFromStream(FReader) && FReader.Position() <= AStart + ASize;
        } catch (const EgmSpreadSheetReaderError&) {
            FHasHyperlink = false;
        }
        if (FHasHyperlink)
            FHyperlinkTarget = helper.Value();
    } else if (AID == gmMSOPropTooltip) {
        FHyperlinkTip.clear();
        for (int i = 0; i + 1 < ASize; i += 2) {
            const QChar c(FReader.Words(AStart + i));
            if (c.isNull())
                break;
            FHyperlinkTip.append(c);
        }
    } else if (AID == gmMSOPropName) {
        QString name;
        for (int i = 0; i + 1 < ASize; i += 2) {
            const QChar c(FReader.Words(AStart + i));
            if (c.isNull())
                break;
            name.append(c);
        }
        FName = name;
    } else if (AID == gmMSOPropFillShadeColors && ASize >= 6) {
        // The count is limited to the 8-byte entries that fit after the 6-byte header: 22 bytes of
        // data hold two, whatever the count says.
        const int count = std::min<int>(FReader.Words(AStart), (ASize - 6) / 8);
        for (int i = 0; i < count; ++i) {
            const int at = AStart + 6 + i * 8;
            const double position = std::min(FReader.DWords(at + 4) / 65536.0, 1.0);
            // Opaque black stands in for a system or scheme colour, which DrawingColor refuses
            // without touching the variable.
            TgmAlphaColor color = 0xFF000000u;
            DrawingColor(FReader.DWords(at), color);
            FBrushColors.push_back({position, color});
        }
    }
}

// Needs the sheet, because offsets are fractions of its column and row sizes; in the globals there
// is none and the record is not taken. The fields are column, offset, row, offset for each of the
// two corners.
bool TgmSpreadSheetMSODrawingReader::ReadClientAnchor(int AEnd)
{
    const int body = FReader.Position();
    if (AEnd - body < 18 || !FSheet)
        return false;
    FAnchorAssigned = true;
    FAnchorFlags = FReader.Words(body) & 0x03;
    FCol1 = FReader.Words(body + 2);
    FRow1 = FReader.Words(body + 6);
    FCol2 = FReader.Words(body + 10);
    FRow2 = FReader.Words(body + 14);
    const auto offset = [this](int AColumn, int ADX, int ARow, int ADY) {
        const int width = gmXLSAnchorItemSize(*FSheet->Columns(), AColumn);
        const int height = gmXLSAnchorItemSize(*FSheet->Rows(), ARow);
        // An offset of 512 in a column 64 pixels wide is 512 * 64 / 1024 = 32 pixels; 128 in a row
        // 20 pixels high is 10.
        return QPoint(int(std::lround(double(ADX) * width / gmMSOColumnOffsetUnits)),
                      int(std::lround(double(ADY) * height / gmMSORowOffsetUnits)));
    };
    FOffset1 = offset(FCol1, FReader.Words(body + 4), FRow1, FReader.Words(body + 8));
    FOffset2 = offset(FCol2, FReader.Words(body + 12), FRow2, FReader.Words(body + 16));
    return true;
}

// Leaves AColor unchanged for a system or scheme colour, so callers can preset a fallback. The
// palette flag is tested first and hands the low byte to the palette callback, whose answer is
// passed on.
bool TgmSpreadSheetMSODrawingReader::DrawingColor(quint32 AValue, TgmAlphaColor& AColor) const
{
    const quint8 flags = quint8(AValue >> 24);
    if (flags & 0x08)
        return FPalette(FContext, int(AValue & 0xFF), AColor);
    if (flags != 0)
        return false;
    AColor = gmXLSDrawingColorToAlphaColor(AValue);
    return true;
}

// ---------------------------------------------------------------------------

TgmSpreadSheetContainer* TgmSpreadSheetMSODrawingReader::CreateContainer(TgmSpreadSheetTableView* ASheet, int AType)
{
    if (!FHasData)
        throw EgmSpreadSheetError(QStringLiteral("MSODrawing is not ready"));
    // The index comes from the file, so it is checked against the list, and a slot whose blip
    // could not be read counts as no picture.
    const bool hasImage = FBlipID >= 0 && size_t(FBlipID) < FImages.size() && !FImages[size_t(FBlipID)].Empty();
    if (AType < 0)
        AType = hasImage ? gmObjTypePicture : FShapeType == gmMSOShapeTextBox ? gmObjTypeText : gmObjTypeRectangle;
    const TgmSpreadSheetContainerClass* cls = &TgmSpreadSheetShapeContainer::Class();
    if (AType == gmObjTypeText)
        cls = &TgmSpreadSheetTextBoxContainer::Class();
    else if (AType == gmObjTypePicture)
        cls = &TgmSpreadSheetPictureContainer::Class();
    else if (AType == gmObjTypeComment)
        cls = &TgmSpreadSheetCommentContainer::Class();
    TgmSpreadSheetContainer* c = ASheet->Containers()->Add(*cls);
    c->BeginUpdate();
    c->SetVisible(!FHidden);
    if (FAnchorAssigned) {
        c->Transform()->SetRotationAngle(FRotationAngle);
        c->Transform()->SetFlipHorizontally(FFlipHorizontally);
        c->Transform()->SetFlipVertically(FFlipVertically);
        // The flag values 0 and 1 both tie the object to two cells; 2 ties it to one and 3 to
        // none.
        const TgmSpreadSheetContainerAnchorType type =
            FAnchorFlags == 2 ? catOneCell : FAnchorFlags == 3 ? catAbsolute : catTwoCell;
        if (type == catTwoCell) {
            c->SetAnchorType(catTwoCell);
            c->AnchorPoint1()->SetCell(ASheet->CreateCell(FRow1, FCol1));
            c->AnchorPoint1()->SetOffset(FOffset1);
            c->AnchorPoint2()->SetCell(ASheet->CreateCell(FRow2, FCol2));
            c->AnchorPoint2()->SetOffset(FOffset2);
        } else {
            // Placed by the cells of the record without making them: an
            // object that does not move with its cells leaves none behind.
            const TRect bounds = c->Calculator()->CalculateCellBounds(FRow1, FCol1, FOffset1, FRow2, FCol2, FOffset2);
            c->SetAnchorType(type);
            c->Calculator()->UpdateAnchors(bounds);
        }
    }
    if (auto* picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(c); picture && hasImage)
        picture->Picture()->SetImage(&FImages[size_t(FBlipID)]);
    if (auto* text = dynamic_cast<TgmSpreadSheetCustomTextBoxContainer*>(c)) {
        text->TextBox()->SetContentOffsets(FTextPadding);
        text->TextBox()->SetWordWrap(FWrapText);
    }
    if (auto* shape = dynamic_cast<TgmSpreadSheetShapeContainer*>(c))
        ApplyShape(*shape);
    if (!FName.isEmpty())
        c->SetName(FName);
    if (FHasHyperlink && !FHyperlinkTarget.isEmpty()) {
        TgmSpreadSheetHyperlink link(ASheet->Hyperlinks());
        link.SetValue(FHyperlinkTarget);
        if (!FHyperlinkTip.isEmpty())
            link.SetScreenTip(FHyperlinkTip);
        c->SetHyperlink(&link);
    }
    c->EndUpdate();
    // The data serve one container only: calling again without a new Read throws.
    Reset();
    // Reset does not touch the name. Without this line the next shape that has no name would take
    // this one's.
    FName.clear();
    return c;
}

// Called only for containers that passed the cast to a shape container, which the static_cast
// below relies on. Pen and brush are each settled by a chain of tests in which the first match
// wins.
void TgmSpreadSheetMSODrawingReader::ApplyShape(TgmSpreadSheetContainer& AContainer)
{
    auto& container = static_cast<TgmSpreadSheetShapeContainer&>(AContainer);
    TgmSpreadSheetShape& shape = *container.Shape();
    const bool picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(&AContainer) != nullptr;
    const bool comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(&AContainer) != nullptr;
    if (FShapeType == gmMSOShapeRoundRectangle)
        shape.SetShapeType(stRoundRect);
    else if (FShapeType == gmMSOShapeEllipse)
        shape.SetShapeType(stEllipse);
    else if (FShapeType > 0)
        shape.SetShapeType(stRect);

    // Unset colours keep the defaults of this program's kind of object for
    // comments; shapes and text boxes get the format's white fill and
    // black line, pictures neither.
    TgmGPPen pen = shape.Pen();
    pen.Style = FPenStyle;
    pen.Width = FPenWidth;
    // "Nothing drawn" is the transparent solid colour, as the model keeps it.
    if (FLineSet && !FLine) {
        // An explicit "no line" beats a line colour given in the same table; the defaults by kind
        // of object apply only when neither was given.
        pen.Brush = TgmGPBrush();
    } else if (FPenColorSet) {
        pen.Brush.Style = gpbsSolid;
        // The colour's own alpha is replaced by the one from the opacity property: 0xFF336699 with
        // alpha 128 becomes 0x80336699.
        pen.Brush.Color = (FPenColor & 0x00FFFFFF) | (TgmAlphaColor(FPenAlpha) << 24);
    } else if (picture) {
        pen.Brush = TgmGPBrush();
    } else if (!comment) {
        pen.Brush.Style = gpbsSolid;
        pen.Brush.Color = 0xFF000000;
    }
    shape.SetPen(pen);

    TgmGPBrush brush = shape.Brush();
    const TgmAlphaColor color = (FBrushColor & 0x00FFFFFF) | (TgmAlphaColor(FBrushAlpha) << 24);
    const bool hasFillImage =
        FFillBlipID >= 0 && size_t(FFillBlipID) < FImages.size() && !FImages[size_t(FFillBlipID)].Empty();
    if (FFillSet && !FFilled) {
        brush = TgmGPBrush();
    } else if ((FFillType == 2 || FFillType == 3 || FFillType == 1) && hasFillImage) {
        // Types 1 to 3 need a readable picture. Without one they fall through to the tests below
        // and end as a solid or default fill.
        gmSpreadSheetLoadBrushPatternFromImage(brush, FImages[size_t(FFillBlipID)], color, FBrushBottomColor,
                                               FFillType == 1);
    } else if (FFillType >= 4 && FFillType <= 8) {
        brush = TgmGPBrush();
        brush.Style = gpbsGradient;
        brush.Color = color;
        brush.GradientMode = FBrushGradientMode;
        // The shade colours are the whole gradient when given; else it runs
        // from the fill colour to the back colour.
        if (!FBrushColors.empty()) {
            for (const TgmGPBrushGradientPoint& point : FBrushColors)
                brush.GradientPoints.Add(point.Offset, point.Color);
        } else {
            brush.GradientPoints.Add(0, color);
            brush.GradientPoints.Add(1, FBrushBottomColor);
        }
        // Turned round after all points are in, so given shade colours and the two-colour fallback
        // are treated alike.
        if (FBrushGradientInverse)
            brush.GradientPoints.InvertOrder();
    } else if (FBrushColorSet) {
        brush = TgmGPBrush();
        brush.Style = gpbsSolid;
        brush.Color = color;
    } else if (picture) {
        brush = TgmGPBrush();
    } else if (!comment) {
        brush = TgmGPBrush();
        brush.Style = gpbsSolid;
        brush.Color = 0xFFFFFFFF;
    }
    shape.SetBrush(brush);
}
