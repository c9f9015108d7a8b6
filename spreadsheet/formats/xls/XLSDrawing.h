#pragma once
// What the XLS reader and writer share about Office drawing data (the
// escher records inside MsoDrawingGroup and MsoDrawing): record and
// property ids, the byte builder of the writer, the conversions between
// cell-relative anchor offsets and pixels, drawing colours and the picture
// kinds of the blip store.
//
// Colours. A drawing colour is 0xFFBBGGRR-shaped: red in the low byte and
// a flags byte on top (0x08: a palette index in the low byte, 0x10 and
// higher: system or scheme colours), never an alpha. Transparency lives in
// the opacity properties (16.16 fixed point, 0x10000 opaque).

#include "platform/GPBrush.h"

#include <QByteArray>
#include <QString>

// The header a metafile picture carries in the blip store.
constexpr int gmMSOMetafileHeaderSize = 34;
// OBJ record kinds of the objects the reader and the writer know.
constexpr quint16 gmObjTypeRectangle = 2;
constexpr quint16 gmObjTypeText = 6;
constexpr quint16 gmObjTypePicture = 8;
constexpr quint16 gmObjTypeComment = 25;

class TgmSpreadSheetTableItems;
class TgmSmartImage;

// Record types.
constexpr quint16 gmMSODggContainer = 0xF000;
constexpr quint16 gmMSOBStoreContainer = 0xF001;
constexpr quint16 gmMSODgContainer = 0xF002;
constexpr quint16 gmMSOSpgrContainer = 0xF003;
constexpr quint16 gmMSOSpContainer = 0xF004;
constexpr quint16 gmMSOFDGGBlock = 0xF006;
constexpr quint16 gmMSOFBSE = 0xF007;
constexpr quint16 gmMSOFDG = 0xF008;
constexpr quint16 gmMSOFSPGR = 0xF009;
constexpr quint16 gmMSOFSP = 0xF00A;
constexpr quint16 gmMSOFOPT = 0xF00B;
constexpr quint16 gmMSOClientTextbox = 0xF00D;
constexpr quint16 gmMSOClientAnchor = 0xF010;
constexpr quint16 gmMSOClientData = 0xF011;
constexpr quint16 gmMSOFirstBlip = 0xF018;
constexpr quint16 gmMSOBlipEMF = 0xF01A;
constexpr quint16 gmMSOBlipWMF = 0xF01B;
constexpr quint16 gmMSOBlipJPEG = 0xF01D;
constexpr quint16 gmMSOBlipPNG = 0xF01E;
constexpr quint16 gmMSOBlipDIB = 0xF01F;
constexpr quint16 gmMSOBlipTIFF = 0xF029;
constexpr quint16 gmMSOLastBlip = 0xF117;
constexpr quint16 gmMSOSplitMenuColors = 0xF11E;
constexpr quint16 gmMSOTertiaryFOPT = 0xF122;

// Blip instances (the second form of each carries a second digest).
constexpr quint16 gmMSOInstanceEMF = 0x3D4;
constexpr quint16 gmMSOInstanceWMF = 0x216;
constexpr quint16 gmMSOInstanceJPEG = 0x46A;
constexpr quint16 gmMSOInstanceJPEGCMYK = 0x6E2;
constexpr quint16 gmMSOInstancePNG = 0x6E0;
constexpr quint16 gmMSOInstanceDIB = 0x7A8;
constexpr quint16 gmMSOInstanceTIFF = 0x6E4;

// Shape types of the shape record.
constexpr int gmMSOShapeRectangle = 1;
constexpr int gmMSOShapeRoundRectangle = 2;
constexpr int gmMSOShapeEllipse = 3;
constexpr int gmMSOShapePictureFrame = 75;
constexpr int gmMSOShapeTextBox = 202;

// Property ids.
constexpr quint16 gmMSOPropRotation = 0x0004;
constexpr quint16 gmMSOPropTextLeft = 0x0081;
constexpr quint16 gmMSOPropTextTop = 0x0082;
constexpr quint16 gmMSOPropTextRight = 0x0083;
constexpr quint16 gmMSOPropTextBottom = 0x0084;
constexpr quint16 gmMSOPropWrapText = 0x0085;
constexpr quint16 gmMSOPropTextBooleans = 0x00BF;
constexpr quint16 gmMSOPropPicture = 0x0104;
constexpr quint16 gmMSOPropFillType = 0x0180;
constexpr quint16 gmMSOPropFillColor = 0x0181;
constexpr quint16 gmMSOPropFillOpacity = 0x0182;
constexpr quint16 gmMSOPropFillBackColor = 0x0183;
constexpr quint16 gmMSOPropFillBackOpacity = 0x0184;
constexpr quint16 gmMSOPropFillBlip = 0x0186;
constexpr quint16 gmMSOPropFillAngle = 0x018B;
constexpr quint16 gmMSOPropFillShadeColors = 0x0197;
constexpr quint16 gmMSOPropFillBooleans = 0x01BF;
constexpr quint16 gmMSOPropLineColor = 0x01C0;
constexpr quint16 gmMSOPropLineOpacity = 0x01C1;
constexpr quint16 gmMSOPropLineWidth = 0x01CB;
constexpr quint16 gmMSOPropLineDashing = 0x01CE;
constexpr quint16 gmMSOPropLineBooleans = 0x01FF;
constexpr quint16 gmMSOPropName = 0x0380;
constexpr quint16 gmMSOPropHyperlink = 0x0382;
constexpr quint16 gmMSOPropTooltip = 0x038D;
constexpr quint16 gmMSOPropGroupBooleans = 0x03BF;
constexpr quint16 gmMSOPropComplex = 0x8000;
constexpr quint16 gmMSOPropBlipReference = 0x4000;

constexpr quint32 gmMSODefaultFillColor = 0x08000041;
constexpr quint32 gmMSODefaultLineColor = 0x08000040;
constexpr quint32 gmMSOColorPaletteFlag = 0x08000000;
constexpr quint32 gmMSOOpaque = 0x10000;
// Fill and line on/off: the "use" bit and the value bit.
constexpr quint32 gmMSOUseFilled = 0x00100000;
constexpr quint32 gmMSOFilled = 0x00000010;
constexpr quint32 gmMSOUseLine = 0x00080000;
constexpr quint32 gmMSOLine = 0x00000008;
constexpr quint32 gmMSOUseHidden = 0x00020000;
constexpr quint32 gmMSOHidden = 0x00000002;

// English metric units per pixel at 96 dpi.
constexpr int gmMSOEMUPerPixel = 9525;

// The anchor's offsets are 1/1024 of the column's width and 1/256 of the
// row's height.
constexpr int gmMSOColumnOffsetUnits = 1024;
constexpr int gmMSORowOffsetUnits = 256;

// The size in pixels an anchor offset is measured against: the item's
// size, or the default size for a hidden item.
int gmXLSAnchorItemSize(TgmSpreadSheetTableItems& AItems, int AIndex);

// A drawing colour without its flags byte, opaque; and back.
TgmAlphaColor gmXLSDrawingColorToAlphaColor(quint32 AValue);
quint32 gmXLSAlphaColorToDrawingColor(TgmAlphaColor AColor);
// The opacity property of an alpha; and the alpha of a property.
quint32 gmXLSAlphaToOpacity(quint8 AAlpha);
quint8 gmXLSOpacityToAlpha(quint32 AValue);

// The kinds of picture the blip store holds.
enum TgmXLSBlipKind : quint8 { xbkNone, xbkEMF, xbkWMF, xbkJPEG, xbkPNG, xbkDIB, xbkTIFF };
// The kind of a picture's bytes, by their signature.
TgmXLSBlipKind gmXLSBlipKindOfData(const QByteArray& AData);

// A placeable WMF header in front of the records of a blip (twips, 1440 to
// the inch, from the size in EMU), so the bytes are a .wmf file again.
QByteArray gmXLSMakePlaceableWMF(const QByteArray& ARecords, qint64 AWidthEMU, qint64 AHeightEMU);

// Builds escher records into a byte array: a header's length is filled in
// when its record ends.
class TgmMSODrawingBuilder
{
public:
    explicit TgmMSODrawingBuilder(QByteArray& AData) : FData(AData) {}

    // Answers where the record starts, for EndRecord.
    int BeginRecord(quint16 AType, int AVersion, int AInstance);
    // The length: the bytes after the header, plus AExtra that a later
    // record (the client text box in its own MsoDrawing) adds.
    void EndRecord(int AStart, int AExtra = 0);
    void Header(quint16 AType, int AVersion, int AInstance, quint32 ALength);
    void Byte(quint8 AValue) { FData.append(char(AValue)); }
    void Word(quint16 AValue);
    void DWord(quint32 AValue);
    void Bytes(const QByteArray& AValue) { FData.append(AValue); }
    void Zeros(int ACount) { FData.append(ACount, '\0'); }
    int Size() const { return int(FData.size()); }
    QByteArray& Data() { return FData; }

private:
    QByteArray& FData;
};
