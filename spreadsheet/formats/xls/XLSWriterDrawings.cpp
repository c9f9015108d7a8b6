// The floating objects of the sheets as BIFF8 holds them: one drawing
// group in the globals with the blip store of the pictures, and per sheet
// one MsoDrawing record per object (the first one opening the sheet's
// drawing and its patriarch group) followed by its Obj record, a TxO with
// the text of text boxes and comments, and a Note record per comment.
//
// Object ids run over the whole workbook, so a shape id (object id +
// 1024) is unique in the file. A picture shared by several objects is
// stored once and referenced by all of them.
//
// Colours are written without alpha (the top byte of a drawing colour
// holds flags); transparency goes into the opacity properties.
//
// Left out on purpose: hidden pictures, shapes and text boxes (a hidden
// comment is kept: its cell still has it), objects past the 65,535 object
// ids of the format and comments on cells beyond 65,536 rows or 256 columns
// (each said once, as a warning).

#include "platform/Localizer.h"
#include "spreadsheet/formats/xls/XLSWriter.h"
#include "platform/PluralForms.h"

#include "spreadsheet/formats/xls/BIFFHyperlink.h"
#include "spreadsheet/formats/xls/XLSDrawing.h"
#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSTypes.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/styles/SharedImages.h"

#include "platform/Hash.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

// Obj and Note records hold the object id in one 16-bit word, so this is the last id
// PrepareDrawings may give out.
constexpr int gmXLSMaxObjectID = 0xFFFF;
// Object ids start at 1 and an object's shape id is its object id plus this number, so the first
// object gets 1025 and none collides with the patriarch.
constexpr int gmMSOPatriarchShapeID = 1024;
constexpr quint32 gmMSOShapeGroupFlags = 0x0005;
constexpr quint32 gmMSOShapeFlags = 0x0A00;
constexpr quint32 gmMSOShapeFlipH = 0x0040;
constexpr quint32 gmMSOShapeFlipV = 0x0080;
// The fixed part of a store entry as WriteBlip writes it: 2 type bytes, 16 of digest, a word,
// three double words and 4 zeros, 2 + 16 + 2 + 12 + 4 = 36. A field added there has to be counted
// here.
constexpr int gmMSOBSESize = 36;
constexpr quint8 gmMSONoCompression = 0xFE;

constexpr quint16 gmObjTypeOval = 3;
constexpr quint16 gmObjFlags = 0x6011;

// Blip store types and instances by kind.
struct TBlipInfo
{
    quint8 StoreType;
    quint16 RecordType;
    quint16 Instance;
};

// The default case also serves pictures that BlipData converted, since it reports those as PNG.
TBlipInfo BlipInfo(TgmXLSBlipKind AKind)
{
    switch (AKind) {
    case xbkEMF:
        return {2, gmMSOBlipEMF, gmMSOInstanceEMF};
    case xbkWMF:
        return {3, gmMSOBlipWMF, gmMSOInstanceWMF};
    case xbkJPEG:
        return {5, gmMSOBlipJPEG, gmMSOInstanceJPEG};
    default:
        return {6, gmMSOBlipPNG, gmMSOInstancePNG};
    }
}

// The answer steers more than the shape type: for a text kind 8 more bytes are counted into the
// shape and the sheet's drawing, and WriteTextObject has to supply them. The three must agree, or
// the container lengths no longer fit.
bool IsTextKind(const TgmSpreadSheetContainer& AContainer)
{
    return dynamic_cast<const TgmSpreadSheetCustomTextBoxContainer*>(&AContainer) != nullptr;
}

// The picture an object shows or is filled with; nullptr for none.
const TgmSmartImage* DrawingImage(const TgmSpreadSheetContainer& AContainer)
{
    // A picture object is settled here: if its image is missing or empty the result is nullptr,
    // and the brush test below is not tried for it.
    if (auto* picture = dynamic_cast<const TgmSpreadSheetPictureContainer*>(&AContainer)) {
        const TgmSmartImage* image = picture->Picture()->Image();
        return image && !image->Empty() ? image : nullptr;
    }
    if (auto* shape = dynamic_cast<const TgmSpreadSheetShapeContainer*>(&AContainer)) {
        const TgmGPBrush& brush = shape->Shape()->Brush();
        if (brush.Style == gpbsTexture && !brush.Texture.Empty())
            return &brush.Texture;
    }
    return nullptr;
}

// The bytes a blip stores for the picture and their kind: JPEG, PNG and
// metafiles as they are (a WMF without its placeable header), anything else
// converted to PNG; empty when the picture cannot be written.
QByteArray BlipData(const TgmSmartImage& AImage, TgmXLSBlipKind& AKind)
{
    AKind = gmXLSBlipKindOfData(AImage.Data());
    switch (AKind) {
    case xbkJPEG:
    case xbkPNG:
    case xbkEMF:
    case xbkWMF:
        // A WMF still has its placeable header at this point. PutMetafileHeader reads the bounds
        // and the resolution from it, and WriteBlip cuts it off just before storing the data.
        return AImage.Data();
    default:
        break;
    }
    // The kind is set before the image is tested, so a failed conversion shows only in the empty
    // result. PrepareDrawings therefore tests the data, not the kind.
    AKind = xbkPNG;
    if (AImage.Image().isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    AImage.Image().save(&buffer, "PNG");
    return data;
}

// Writes the block between a metafile blip's digest and its data. AData is the whole file, for a
// WMF with the placeable header, while ASize is the size of the data that is really stored. The
// bytes written here must add up to gmMSOMetafileHeaderSize, because WriteBlip has already put the
// lengths into the headers.
void PutMetafileHeader(TgmMSODrawingBuilder& ABuilder, TgmXLSBlipKind AKind, const QByteArray& AData, int ASize)
{
    const auto* d = reinterpret_cast<const uchar*>(AData.constData());
    qint32 bounds[4] = {0, 0, 0, 0};
    qint64 width = 0, height = 0;
    if (AKind == xbkEMF) {
        // rclBounds in device units, rclFrame in hundredths of a millimetre.
        for (int i = 0; i < 4; ++i)
            bounds[i] = qFromLittleEndian<qint32>(d + 8 + 4 * i);
        width = qint64(qFromLittleEndian<qint32>(d + 32)) - qFromLittleEndian<qint32>(d + 24);
        height = qint64(qFromLittleEndian<qint32>(d + 36)) - qFromLittleEndian<qint32>(d + 28);
        // Hundredths of a millimetre become EMUs: 2540 of them are an inch, and 2540 * 360 =
        // 914400.
        width *= 360;
        height *= 360;
    } else {
        for (int i = 0; i < 4; ++i)
            bounds[i] = qFromLittleEndian<qint16>(d + 6 + 2 * i);
        // The placeable header gives its units per inch; a zero there is raised to 1 so that the
        // divisions below are defined. With 1440 units per inch, bounds 2880 wide give 2880 *
        // 914400 / 1440 = 1828800 EMUs, two inches.
        const int inch = std::max<int>(qFromLittleEndian<quint16>(d + 14), 1);
        width = qint64(bounds[2] - bounds[0]) * 914400 / inch;
        height = qint64(bounds[3] - bounds[1]) * 914400 / inch;
    }
    ABuilder.DWord(quint32(ASize));
    for (qint32 value : bounds)
        ABuilder.DWord(quint32(value));
    // Bounds may run from right to left or bottom to top, so only the distance counts. It was
    // computed in 64 bits and is limited here to what a signed 32-bit field holds.
    ABuilder.DWord(quint32(std::clamp<qint64>(std::abs(width), 0, INT_MAX)));
    ABuilder.DWord(quint32(std::clamp<qint64>(std::abs(height), 0, INT_MAX)));
    // The stored size repeats the size given at the start of the block, because the data is not
    // compressed.
    ABuilder.DWord(quint32(ASize));
    ABuilder.Byte(gmMSONoCompression);
    ABuilder.Byte(gmMSONoCompression);
}

// One entry of a shape's property table. The ID carries flag bits above its low 14 bits; when
// gmMSOPropComplex is among them, Value is ignored, the size of Complex is written in its place
// and the bytes themselves follow after the whole table.
struct TProperty
{
    quint16 ID;
    quint32 Value;
    QByteArray Complex;
};

// Little-endian UTF-16 with a closing zero character, which counts in the property's size: "AB"
// gives 41 00 42 00 00 00. A character outside the basic plane goes out as its two surrogates.
QByteArray UTF16Z(const QString& AText)
{
    QByteArray data;
    for (QChar c : AText) {
        data.append(char(c.unicode() & 0xFF));
        data.append(char(c.unicode() >> 8));
    }
    data.append(2, '\0');
    return data;
}

// Styles without a case of their own are drawn as a solid line, 0.
quint32 DashingOf(TgmGPPenStyle AStyle)
{
    switch (AStyle) {
    case gppsDash:
        return 6;
    case gppsDot:
        return 2;
    case gppsDashDot:
        return 3;
    case gppsDashDotDot:
        return 4;
    default:
        return 0;
    }
}

// A colour property with its opacity, unless the colour is the default
// (clDefault or fully transparent).
void AddColor(std::vector<TProperty>& AList, quint16 AColorID, quint16 AOpacityID, TgmAlphaColor AColor,
              quint32 ADefault)
{
    // The alpha is in the top byte. 0xFF adds the colour alone, 0x80 the colour and an opacity,
    // and 0 the default colour without an opacity. In that last case the colour alone would show
    // as opaque, so the caller has to switch the fill or line off through its boolean property.
    const quint8 alpha = quint8(AColor >> 24);
    if (alpha == 0 || gmAlphaColorToColor(AColor) == clDefault) {
        AList.push_back({AColorID, ADefault, {}});
        return;
    }
    AList.push_back({AColorID, gmXLSAlphaColorToDrawingColor(AColor), {}});
    if (alpha < 255)
        AList.push_back({AOpacityID, gmXLSAlphaToOpacity(alpha), {}});
}

} // namespace

// ---------------------------------------------------------------------------
// Numbering

void TgmSpreadSheetXLSWriter::PrepareDrawings()
{
    // Decides once which objects are written and numbers them. WriteDrawingGroup, WriteDrawings
    // and WriteNotes rely on the ids, blips and counts collected here, so this has to run before
    // them; an object without an entry in FObjectIDs is passed over by the later steps.
    TgmCustomSpreadSheet& book = *SpreadSheet();
    // The last id given out. It is not reset between sheets, which keeps ids unique in the
    // workbook.
    int counter = 0;
    for (int i = 0; i < book.SheetCount(); ++i) {
        auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(book.Sheets(i));
        if (!sheet)
            continue;
        TgmSpreadSheetContainers& list = *sheet->Containers();
        for (int k = 0; k < list.Count(); ++k) {
            TgmSpreadSheetContainer* c = list.Items(k);
            auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(c);
            if (!c->Visible() && !comment)
                continue;
            // A note names its cell in 16 and 8 bits: a comment beyond them
            // would land on another cell.
            if (comment && comment->Cell() &&
                (comment->Cell()->RowIndex() > gmXLSMaxRow || comment->Cell()->ColumnIndex() > gmXLSMaxColumn)) {
                ++FCommentsBeyondLimits;
                continue;
            }
            const TgmSmartImage* image = DrawingImage(*c);
            QByteArray data;
            TgmXLSBlipKind kind = xbkNone;
            if (image)
                data = BlipData(*image, kind);
            // A picture that yields no bytes counts as none: a textured shape is still written,
            // only without its texture, while a picture object is dropped by the test below.
            if (data.isEmpty())
                image = nullptr;
            const TgmSpreadSheetContainerClass& cls = c->GetClass();
            // The classes are compared exactly, not by inheritance: an object of a derived class
            // is written only if it has an image.
            const bool shapeLike = &cls == &TgmSpreadSheetCommentContainer::Class() ||
                                   &cls == &TgmSpreadSheetShapeContainer::Class() ||
                                   &cls == &TgmSpreadSheetTextBoxContainer::Class();
            if (!image && !shapeLike)
                continue;
            // An object with an image moves the counter by two and takes the second number. After
            // id 3 a picture gets 5, and 4 stays unused.
            const int next = counter + (image ? 2 : 1);
            if (next > gmXLSMaxObjectID) {
                // The counter stays where it was, so a later, smaller step can still fit: at 65534
                // a picture would need 65536 and is left out, but a plain shape after it gets
                // 65535.
                ++FObjectsLeftOut;
                continue;
            }
            counter = next;
            if (image) {
                // The bytes themselves are the key, so equal pictures share one store entry even
                // when they come from different objects or sheets.
                auto it = FBlipIndexes.constFind(data);
                int index;
                if (it == FBlipIndexes.cend()) {
                    index = int(FBlips.size());
                    FBlips.push_back({data, quint8(kind), 0});
                    FBlipIndexes.insert(data, index);
                } else {
                    index = *it;
                }
                ++FBlips[size_t(index)].RefCount;
                // Blip references count from 1 in the order of FBlips; 0 is what the lookups
                // return for an object without a blip.
                FObjectBlips.insert(c, index + 1);
            }
            FObjectIDs.insert(c, counter);
            ++FDrawingObjectCount;
            // The font is registered now because WriteTextObject later asks FontIndex for it when
            // it writes the text's formatting runs.
            if (auto* text = dynamic_cast<TgmSpreadSheetCustomTextBoxContainer*>(c))
                AddFont(text->TextBox()->Font());
        }
    }
    FLastObjectID = counter;
    if (FCommentsBeyondLimits > 0)
        DoError(uiFormatCount(sgmXLSWarningCommentsBeyondLimits, FCommentsBeyondLimits, {QString::number(FCommentsBeyondLimits)}), ssmtWarning);
    if (FObjectsLeftOut > 0)
        DoError(uiFormatCount(sgmXLSWarningObjectsLeftOut, FObjectsLeftOut, {QString::number(FObjectsLeftOut)}), ssmtWarning);
}

// ---------------------------------------------------------------------------
// The drawing group

void TgmSpreadSheetXLSWriter::WriteDrawingGroup()
{
    if (FDrawingObjectCount == 0)
        return;
    QByteArray data;
    TgmMSODrawingBuilder b(data);
    const int group = b.BeginRecord(gmMSODggContainer, 15, 0);
    // One id cluster for every sheet's shapes.
    b.Header(gmMSOFDGGBlock, 0, 0, 24);
    // One above the highest shape id in use: with a last object id of 5 the highest shape is 1029
    // and 1030 is written.
    b.DWord(quint32(FLastObjectID + gmMSOPatriarchShapeID + 1));
    b.DWord(2);
    b.DWord(quint32(FDrawingObjectCount + 1));
    b.DWord(0);
    b.DWord(0);
    b.DWord(quint32(FLastObjectID + 1));
    if (!FBlips.empty()) {
        // The store must list the blips in the order of FBlips, since the shapes refer to them by
        // position. The count goes into the header's instance field.
        const int store = b.BeginRecord(gmMSOBStoreContainer, 15, int(FBlips.size()));
        for (size_t i = 0; i < FBlips.size(); ++i)
            WriteBlip(b, int(i));
        b.EndRecord(store);
    }
    b.Header(gmMSOSplitMenuColors, 0, 4, 16);
    for (quint32 color : {0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u})
        b.DWord(color);
    b.EndRecord(group);

    Begin(gmXLSMsoDrawingGroup);
    FWriter.WriteBlock(data.constData(), int(data.size()));
    End(*FTarget);
}

// Writes one store entry with the picture embedded in it. Both headers need their lengths up
// front, so the sizes are worked out first: a PNG of 1000 bytes has a body of 16 + 1 + 1000 =
// 1017, a record of 1025 with its 8-byte header, and a store entry of 36 + 1025 = 1061.
void TgmSpreadSheetXLSWriter::WriteBlip(TgmMSODrawingBuilder& ABuilder, int AIndex)
{
    const TBlip& blip = FBlips[size_t(AIndex)];
    const auto kind = TgmXLSBlipKind(blip.Kind);
    const TBlipInfo info = BlipInfo(kind);
    const bool metafile = kind == xbkEMF || kind == xbkWMF;
    // The placeable header of a WMF file is not part of the blip.
    const QByteArray data = kind == xbkWMF ? blip.Data.mid(22) : blip.Data;
    // The digest identifies the picture's content and is taken over the bytes as stored, after the
    // WMF header is gone. It appears twice, in the store entry and in the blip itself.
    const QByteArray digest = uiCalculateHash(uhkMD4, data);
    const int bodySize = 16 + (metafile ? gmMSOMetafileHeaderSize : 1) + int(data.size());
    const int recordSize = 8 + bodySize;

    ABuilder.Header(gmMSOFBSE, 2, info.StoreType, quint32(gmMSOBSESize + recordSize));
    ABuilder.Byte(info.StoreType);
    ABuilder.Byte(info.StoreType);
    ABuilder.Bytes(digest);
    ABuilder.Word(0x00FF);
    ABuilder.DWord(quint32(recordSize));
    ABuilder.DWord(quint32(blip.RefCount));
    ABuilder.DWord(0);
    ABuilder.Zeros(4);

    ABuilder.Header(info.RecordType, 0, info.Instance, quint32(bodySize));
    ABuilder.Bytes(digest);
    // The header is read from the uncut blip.Data, as a WMF's bounds stand in the part that was
    // removed, but the size passed is that of the cut data.
    if (metafile)
        PutMetafileHeader(ABuilder, kind, blip.Data, int(data.size()));
    else
        ABuilder.Byte(0xFF);
    ABuilder.Bytes(data);
}

// ---------------------------------------------------------------------------
// A sheet's drawing

void TgmSpreadSheetXLSWriter::WriteDrawings()
{
    TgmSpreadSheetContainers& list = *FCurrentSheet->Containers();
    // Kept as an offset and not as a pointer, because FTarget grows with every record and may move
    // its memory.
    qsizetype firstRecord = -1;
    // Length of the sheet's whole drawing, summed over its MsoDrawing records without their BIFF
    // headers and without the Obj and TxO records between them.
    qint64 total = 0;
    for (int k = 0; k < list.Count(); ++k) {
        TgmSpreadSheetContainer* c = list.Items(k);
        // 0 means that PrepareDrawings left the object out. The sheet's drawing is opened by the
        // first object that has an id, so a sheet without one gets no drawing records at all.
        const int id = FObjectIDs.value(c, 0);
        if (id == 0)
            continue;
        Progress();
        QByteArray data;
        TgmMSODrawingBuilder b(data);
        if (firstRecord < 0) {
            firstRecord = FTarget->size();
            // The sheet's drawing and its patriarch group stay open: their
            // lengths are set once every object of the sheet is written.
            b.BeginRecord(gmMSODgContainer, 15, 0);
            b.Header(gmMSOFDG, 0, 1, 8);
            b.DWord(quint32(FDrawingObjectCount + 1));
            b.DWord(quint32(FLastObjectID + gmMSOPatriarchShapeID));
            b.BeginRecord(gmMSOSpgrContainer, 15, 0);
            const int patriarch = b.BeginRecord(gmMSOSpContainer, 15, 0);
            b.Header(gmMSOFSPGR, 1, 0, 16);
            b.Zeros(16);
            b.Header(gmMSOFSP, 2, 0, 8);
            b.DWord(gmMSOPatriarchShapeID);
            b.DWord(gmMSOShapeGroupFlags);
            b.EndRecord(patriarch);
        }
        WriteShapeContainer(b, *c, id);
        // The 8 bytes are the client text box header, which WriteTextObject writes in a record of
        // its own. They belong to the drawing but are not in this buffer.
        total += data.size() + (IsTextKind(*c) ? 8 : 0);
        Begin(gmXLSMsoDrawing);
        FWriter.WriteBlock(data.constData(), int(data.size()));
        End(*FTarget);
        // The order is fixed: a shape is followed by its Obj, and a text box's second drawing
        // record and TxO come after that. Readers pair shapes and objects by this sequence.
        WriteObj(*c, id);
        if (auto* text = dynamic_cast<TgmSpreadSheetCustomTextBoxContainer*>(c))
            WriteTextObject(*text);
    }
    if (firstRecord >= 0) {
        // Past the record header: the drawing container's length at 4, the
        // group container's at 28 (after the drawing record).
        char* body = FTarget->data() + firstRecord + 4;
        // Each length leaves out what stands before the container's content. The drawing container
        // loses its own header of 8; the group container also the 8 + 8 + 8 bytes up to its start,
        // which makes 32. A total of 200 gives 192 and 168.
        qToLittleEndian(quint32(total - 8), body + 4);
        qToLittleEndian(quint32(total - 32), body + 28);
    }
}

// Builds one shape with its identity, properties, anchor and an empty client data record that
// stands for the Obj record to follow. The shape id derives from AID in the same way as the totals
// in WriteDrawingGroup and WriteDrawings.
void TgmSpreadSheetXLSWriter::WriteShapeContainer(TgmMSODrawingBuilder& ABuilder, TgmSpreadSheetContainer& AContainer,
                                                  int AID)
{
    const int start = ABuilder.BeginRecord(gmMSOSpContainer, 15, 0);
    int shapeType = gmMSOShapeRectangle;
    if (IsTextKind(AContainer)) {
        shapeType = gmMSOShapeTextBox;
    } else if (dynamic_cast<TgmSpreadSheetPictureContainer*>(&AContainer) && FObjectBlips.contains(&AContainer)) {
        shapeType = gmMSOShapePictureFrame;
    } else if (auto* shape = dynamic_cast<TgmSpreadSheetShapeContainer*>(&AContainer)) {
        // Only ellipses and rounded rectangles have a counterpart here; every other shape type is
        // written as a rectangle.
        shapeType = shape->Shape()->ShapeType() == stEllipse     ? gmMSOShapeEllipse
                    : shape->Shape()->ShapeType() == stRoundRect ? gmMSOShapeRoundRectangle
                                                                 : gmMSOShapeRectangle;
    }
    quint32 flags = gmMSOShapeFlags;
    if (AContainer.Transform()->FlipHorizontally())
        flags |= gmMSOShapeFlipH;
    if (AContainer.Transform()->FlipVertically())
        flags |= gmMSOShapeFlipV;
    ABuilder.Header(gmMSOFSP, 2, shapeType, 8);
    ABuilder.DWord(quint32(AID + gmMSOPatriarchShapeID));
    ABuilder.DWord(flags);
    WriteShapeProperties(ABuilder, AContainer);
    WriteClientAnchor(ABuilder, AContainer);
    ABuilder.Header(gmMSOClientData, 0, 0, 0);
    // The client text box follows in its own MsoDrawing record, inside this
    // shape.
    ABuilder.EndRecord(start, IsTextKind(AContainer) ? 8 : 0);
}

// Collects the properties in any convenient order, sorts them by id and then writes the table and
// its complex data. New properties can therefore be added at any place before the sort.
void TgmSpreadSheetXLSWriter::WriteShapeProperties(TgmMSODrawingBuilder& ABuilder, TgmSpreadSheetContainer& AContainer)
{
    std::vector<TProperty> list;
    auto* shape = dynamic_cast<TgmSpreadSheetShapeContainer*>(&AContainer);
    const bool isPicture = dynamic_cast<TgmSpreadSheetPictureContainer*>(&AContainer) != nullptr;
    if (auto* text = dynamic_cast<TgmSpreadSheetCustomTextBoxContainer*>(&AContainer)) {
        const TRect& offsets = text->TextBox()->ContentOffsets();
        list.push_back({gmMSOPropTextLeft, quint32(offsets.Left * gmMSOEMUPerPixel), {}});
        list.push_back({gmMSOPropTextTop, quint32(offsets.Top * gmMSOEMUPerPixel), {}});
        list.push_back({gmMSOPropTextRight, quint32(offsets.Right * gmMSOEMUPerPixel), {}});
        list.push_back({gmMSOPropTextBottom, quint32(offsets.Bottom * gmMSOEMUPerPixel), {}});
        list.push_back({gmMSOPropWrapText, text->TextBox()->WordWrap() ? 0u : 2u, {}});
    }
    double angle = AContainer.Transform()->RotationAngle();
    // Whole turns are taken off because the angle is stored as signed 16.16 fixed point, which
    // ends below 32768 degrees. 90 becomes 0x005A0000 and -45 becomes 0xFFD30000; the cast through
    // qint32 keeps the sign.
    while (angle > 360)
        angle -= 360;
    while (angle < -360)
        angle += 360;
    list.push_back({gmMSOPropRotation, quint32(qint32(std::trunc(angle * 65536))), {}});
    // The same store index serves two properties: a picture object shows the blip, any other
    // object is filled with it. The reference flag marks the value as an index into the store.
    const int blip = FObjectBlips.value(&AContainer, 0);
    if (blip > 0)
        list.push_back({quint16((isPicture ? gmMSOPropPicture : gmMSOPropFillBlip) | gmMSOPropBlipReference),
                        quint32(blip), {}});
    if (shape) {
        const TgmGPBrush& brush = shape->Shape()->Brush();
        if (!isPicture) {
            const quint32 fillType = brush.Style == gpbsGradient ? 4 : brush.Style == gpbsTexture ? 2 : 0;
            list.push_back({gmMSOPropFillType, fillType, {}});
        }
        AddColor(list, gmMSOPropFillColor, gmMSOPropFillOpacity, brush.Color, gmMSODefaultFillColor);
        if (brush.Style == gpbsGradient && brush.GradientPoints.Count() > 0) {
            const TgmGPBrushGradientPoints& points = brush.GradientPoints;
            int last = 0;
            // The second fill colour is that of the point with the greatest offset, as the points
            // need not be sorted. Among equal offsets the first one wins.
            for (int i = 1; i < points.Count(); ++i)
                if (points.Items(i).Offset > points.Items(last).Offset)
                    last = i;
            AddColor(list, gmMSOPropFillBackColor, gmMSOPropFillBackOpacity, points.Items(last).Color,
                     gmMSODefaultFillColor);
            QByteArray shades;
            TgmMSODrawingBuilder s(shades);
            // The array opens with three words, the number of points, the number allocated and the
            // 8 bytes of an element. Three points take 6 + 3 * 8 = 30 bytes.
            s.Word(quint16(points.Count()));
            s.Word(quint16(points.Count() + 1));
            s.Word(8);
            for (int i = 0; i < points.Count(); ++i) {
                s.DWord(gmXLSAlphaColorToDrawingColor(points.Items(i).Color));
                // Positions are 16.16 fractions, so 0.5 becomes 32768. Offsets outside 0 to 1 are
                // pulled to the nearer end.
                s.DWord(quint32(std::clamp(std::lround(points.Items(i).Offset * 65536), 0L, 65536L)));
            }
            list.push_back({quint16(gmMSOPropFillShadeColors | gmMSOPropComplex), 0, shades});
            // Indexed by the gradient mode, with the mask keeping the index inside the table. The
            // degrees are shifted into 16.16 form: mode 2 gives 45 << 16.
            static constexpr int angles[4] = {90, 0, 45, 135};
            list.push_back({gmMSOPropFillAngle, quint32(angles[brush.GradientMode & 3]) << 16, {}});
        }
        // The brush colour's alpha decides only for a solid brush. Gradients and textures count as
        // filled whatever that colour is, since they take their look from the points or the
        // picture.
        const bool filled = brush.Style != gpbsClear && (brush.Style != gpbsSolid || (brush.Color >> 24) != 0);
        // The use bit is set in both cases, so that "not filled" is stated and the reader's
        // default does not apply.
        list.push_back({gmMSOPropFillBooleans, gmMSOUseFilled | (filled ? gmMSOFilled : 0u), {}});
        const TgmGPPen& pen = shape->Shape()->Pen();
        AddColor(list, gmMSOPropLineColor, gmMSOPropLineOpacity, pen.Brush.Color, gmMSODefaultLineColor);
        list.push_back({gmMSOPropLineDashing, DashingOf(pen.Style), {}});
        list.push_back({gmMSOPropLineWidth, quint32(std::lround(pen.Width * gmMSOEMUPerPixel)), {}});
        // A pen of zero width or with a fully transparent colour gives no line, although its
        // colour, dashing and width are still written above.
        const bool line = pen.Brush.Style != gpbsClear && (pen.Brush.Color >> 24) != 0 && pen.Width > 0;
        list.push_back({gmMSOPropLineBooleans, gmMSOUseLine | (line ? gmMSOLine : 0u), {}});
    }
    // Among the objects that have an id only comments can be hidden, as PrepareDrawings skips the
    // other hidden ones.
    if (!AContainer.Visible())
        list.push_back({gmMSOPropGroupBooleans, gmMSOUseHidden | gmMSOHidden, {}});
    if (!AContainer.Name().isEmpty())
        list.push_back({quint16(gmMSOPropName | gmMSOPropComplex), 0, UTF16Z(AContainer.Name())});
    if (TgmSpreadSheetHyperlink* link = AContainer.Hyperlink()) {
        // The link is serialised into a separate record buffer, whose bytes then become the
        // property's complex data; nothing of it reaches FWriter directly.
        TgmXLSRecordWriter record;
        TgmXLSWriter writer(record);
        record.BeginWrite(0);
        TgmBIFFHyperlinkHelper::SaveToStream(*link, writer);
        list.push_back({quint16(gmMSOPropHyperlink | gmMSOPropComplex), 0, record.Data()});
        if (!link->ScreenTip().isEmpty())
            list.push_back({quint16(gmMSOPropTooltip | gmMSOPropComplex), 0, UTF16Z(link->ScreenTip())});
    }
    // Readers look properties up in id order.
    std::stable_sort(list.begin(), list.end(),
                     [](const TProperty& A, const TProperty& B) { return (A.ID & 0x3FFF) < (B.ID & 0x3FFF); });
    // The instance field holds the number of properties. It tells a reader where the 6-byte
    // entries end and the complex data begins.
    const int start = ABuilder.BeginRecord(gmMSOFOPT, 3, int(list.size()));
    for (const TProperty& p : list) {
        ABuilder.Word(p.ID);
        ABuilder.DWord((p.ID & gmMSOPropComplex) ? quint32(p.Complex.size()) : p.Value);
    }
    // The complex data has no ids of its own and is matched to the entries by order and size, so
    // this pass must follow the same sorted list as the one above.
    for (const TProperty& p : list)
        ABuilder.Bytes(p.Complex);
    ABuilder.EndRecord(start);
}

// Writes a flag word and two corners of four words each, 2 + 2 * 8 = 18 bytes. A corner is a cell
// plus an offset given as a fraction of that cell's size, not in pixels.
void TgmSpreadSheetXLSWriter::WriteClientAnchor(TgmMSODrawingBuilder& ABuilder, TgmSpreadSheetContainer& AContainer)
{
    TgmSpreadSheetTableView& sheet = *FCurrentSheet;
    const TRect bounds = AContainer.Calculator()->CalculateBounds();
    const TgmSpreadSheetContainerAnchorType type = AContainer.AnchorType();
    ABuilder.Header(gmMSOClientAnchor, 0, 0, 18);
    ABuilder.Word(type == catAbsolute ? 3 : type == catOneCell ? 2 : 0);
    // Takes the cell and offset from the anchor point if AUseCell allows it and the anchor has a
    // cell; otherwise it finds the cell that lies under APoint.
    const auto corner = [&](const TgmSpreadSheetContainerAnchorPoint* AAnchor, bool AUseCell, const QPoint& APoint) {
        int row = 0, column = 0;
        QPoint offset;
        if (AUseCell && AAnchor->Cell()) {
            row = AAnchor->Cell()->RowIndex();
            column = AAnchor->Cell()->ColumnIndex();
            offset = AAnchor->Offset();
        } else {
            sheet.GetCellAtAbsolutePoint(APoint, row, column);
            // Clamped before the offset is taken, so that the offset is measured from the cell
            // that will be named in the file.
            row = gmXLSClamp65535(row);
            column = gmXLSClamp255(column);
            offset = APoint - sheet.GetCellAbsoluteBounds(row, column, false).TopLeft();
        }
        row = gmXLSClamp65535(row);
        column = gmXLSClamp255(column);
        const int width = gmXLSAnchorItemSize(*sheet.Columns(), column);
        const int height = gmXLSAnchorItemSize(*sheet.Rows(), row);
        // An offset of 16 pixels in a column 64 wide becomes a quarter of gmMSOColumnOffsetUnits.
        // The clamp below stops one unit short of the full width, which keeps the corner inside
        // its cell.
        const long dx = std::lround(double(offset.x()) * gmMSOColumnOffsetUnits / width);
        const long dy = std::lround(double(offset.y()) * gmMSORowOffsetUnits / height);
        ABuilder.Word(quint16(column));
        ABuilder.Word(quint16(std::clamp(dx, 0L, long(gmMSOColumnOffsetUnits - 1))));
        ABuilder.Word(quint16(row));
        ABuilder.Word(quint16(std::clamp(dy, 0L, long(gmMSORowOffsetUnits - 1))));
    };
    corner(AContainer.AnchorPoint1(), type != catAbsolute, bounds.TopLeft());
    // Only a two-cell anchor has a second cell of its own. For the other types the far corner
    // follows from the calculated bounds.
    corner(AContainer.AnchorPoint2(), type == catTwoCell, QPoint(bounds.Right, bounds.Bottom));
}

void TgmSpreadSheetXLSWriter::WriteObj(TgmSpreadSheetContainer& AContainer, int AID)
{
    quint16 type = gmObjTypeRectangle;
    const bool comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(&AContainer) != nullptr;
    const bool picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(&AContainer) != nullptr;
    // Comments are tested before the text kinds, so that an object which is both gets the comment
    // type.
    if (comment)
        type = gmObjTypeComment;
    else if (IsTextKind(AContainer))
        type = gmObjTypeText;
    else if (picture)
        type = gmObjTypePicture;
    else if (auto* shape = dynamic_cast<TgmSpreadSheetShapeContainer*>(&AContainer))
        type = shape->Shape()->ShapeType() == stEllipse ? gmObjTypeOval : gmObjTypeRectangle;
    Begin(gmXLSObj);
    // An Obj record is a chain of parts, each with a type word, a length word and its data. The 18
    // bytes of this one are the type, id and flags, 2 each, and 12 zeros.
    FWriter.WriteWord(0x0015);
    FWriter.WriteWord(18);
    FWriter.WriteWord(type);
    FWriter.WriteWord(quint16(AID));
    FWriter.WriteWord(gmObjFlags);
    FWriter.WriteZeros(12);
    if (picture) {
        FWriter.WriteWord(0x0007);
        FWriter.WriteWord(2);
        FWriter.WriteWord(0xFFFF);
        FWriter.WriteWord(0x0008);
        FWriter.WriteWord(2);
        FWriter.WriteWord(0x0001);
    }
    if (comment) {
        // The note structure other programs expect of a comment: a GUID
        // (left zero) and a shared-note flag.
        FWriter.WriteWord(0x000D);
        FWriter.WriteWord(22);
        FWriter.WriteZeros(22);
    }
    // A part with type 0 and length 0 closes the chain, so any new part has to be written before
    // it.
    FWriter.WriteDWord(0);
    End(*FTarget);
}

void TgmSpreadSheetXLSWriter::WriteTextObject(TgmSpreadSheetCustomTextBoxContainer& AContainer)
{
    // This header completes the shape that WriteShapeContainer left 8 bytes short. It comes after
    // the Obj record and directly before the TxO that holds the text.
    QByteArray box;
    TgmMSODrawingBuilder b(box);
    b.Header(gmMSOClientTextbox, 0, 0, 0);
    Begin(gmXLSMsoDrawing);
    FWriter.WriteBytes(box);
    End(*FTarget);

    const TgmSpreadSheetCustomTextBox& textBox = *AContainer.TextBox();
    // The length field below is one word, so longer text is cut to 65,535 UTF-16 units.
    const QString text = textBox.TextAsString().left(0xFFFF);
    const int horz = textBox.AlignHorz() == taRightJustify ? 3 : textBox.AlignHorz() == taCenter ? 2 : 1;
    const int vert = textBox.AlignVert() == taAlignBottom ? 3 : textBox.AlignVert() == taVerticalCenter ? 2 : 1;
    Begin(gmXLSTxO);
    // Horizontal alignment starts at bit 1 and vertical at bit 4, both counted from 1: centred
    // both ways is 2 * 2 + 2 * 16 = 36.
    FWriter.WriteWord(quint16(horz * 2 + vert * 16));
    FWriter.WriteWord(0);
    FWriter.WriteWord(0);
    FWriter.WriteDWord(0);
    FWriter.WriteWord(quint16(text.size()));
    // The size of the formatting runs, two of 8 bytes each. Empty text has no runs, and then the
    // CONTINUE records are left out as well.
    FWriter.WriteWord(text.isEmpty() ? 0 : 16);
    FWriter.WriteDWord(0);
    if (!text.isEmpty()) {
        // The characters in CONTINUE records of their own (each starting
        // with the 16-bit flag), then the runs in one more.
        FWriter.Record().AddBand();
        FWriter.WriteByte(1);
        FWriter.Record().WriteBanded(reinterpret_cast<const char*>(text.utf16()), int(text.size() * 2), true);
        FWriter.Record().AddBand();
        // The first run applies the font from character 0 and the second only marks the end: for a
        // text of 5 characters they start at 0 and 5.
        FWriter.WriteWord(0);
        FWriter.WriteWord(quint16(FontIndex(textBox.Font())));
        FWriter.WriteDWord(0);
        FWriter.WriteWord(quint16(text.size()));
        FWriter.WriteWord(0);
        FWriter.WriteDWord(0);
    }
    End(*FTarget);
}

// Writes the record that ties a comment to its cell. Its id must be the one in the comment's Obj
// record, which is why both take it from FObjectIDs.
void TgmSpreadSheetXLSWriter::WriteNotes()
{
    TgmSpreadSheetContainers& list = *FCurrentSheet->Containers();
    for (int k = 0; k < list.Count(); ++k) {
        auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(list.Items(k));
        const int id = comment ? FObjectIDs.value(comment, 0) : 0;
        // Other objects and comments that were not numbered have id 0 here. A comment without a
        // cell keeps its drawing object but gets no note.
        if (id <= 0 || !comment->Cell())
            continue;
        const QString author = comment->Author().left(0xFFFF);
        Begin(gmXLSNote);
        FWriter.WriteWord(quint16(gmXLSClamp65535(comment->Cell()->RowIndex())));
        FWriter.WriteWord(quint16(gmXLSClamp255(comment->Cell()->ColumnIndex())));
        FWriter.WriteWord(comment->Visible() ? 0x0002 : 0);
        FWriter.WriteWord(quint16(id));
        // The author as UTF-16, so that any name survives.
        FWriter.WriteWord(quint16(author.size()));
        // Marks the characters as 16-bit; the length before it counts characters, not bytes.
        FWriter.WriteByte(1);
        for (QChar c : author)
            FWriter.WriteWord(c.unicode());
        FWriter.WriteByte(0);
        End(*FTarget);
    }
}
