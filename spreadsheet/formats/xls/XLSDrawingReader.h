#pragma once
// Reads the Office drawing data of a BIFF8 file: the blip store of the
// drawing group becomes the list of pictures, and each shape's records
// (shape record, property tables, client anchor) are collected until the
// Obj record that follows asks for a container, which is then made on the
// sheet with what was read: anchor, rotation, visibility, picture, text
// insets and wrapping, shape type, pen and brush.
//
// Hostile data: every record length is checked against the bytes of the
// BIFF record before its body is read; a complex property never reaches
// past them; a compressed metafile inflates to at most
// gmXLSMaxInflatedMetafile bytes whatever size it declares. What cannot be
// read is passed over and counted (Damaged), never raised: the objects
// that could be read are kept.

#include "platform/GPBrush.h"
#include "platform/Geometry.h"
#include "platform/SmartImage.h"

#include <QPoint>
#include <QString>
#include <vector>

class TgmSpreadSheetContainer;
class TgmSpreadSheetTableView;
class TgmXLSReader;

// The most bytes a compressed metafile may inflate to.
constexpr qint64 gmXLSMaxInflatedMetafile = qint64(64) << 20;

class TgmSpreadSheetMSODrawingReader
{
public:
    // APalette maps a BIFF colour index (palette entry n is n + 8) to an
    // alpha colour; false for an index without a colour of its own.
    using TPaletteProc = bool (*)(const void* AContext, int AIndex, TgmAlphaColor& AColor);
    TgmSpreadSheetMSODrawingReader(TgmXLSReader& AReader, TPaletteProc APalette, const void* AContext);

    // Reads the escher records of the current record body (from its
    // start) against the sheet's sizes; ASheet is nullptr in the globals.
    void Read(TgmSpreadSheetTableView* ASheet);
    // Shape data was read that no container took yet.
    bool HasData() const { return FHasData; }
    // Makes the container of BIFF object type AType (negative: decided by
    // the data) on ASheet and applies the shape data; the data are used up.
    TgmSpreadSheetContainer* CreateContainer(TgmSpreadSheetTableView* ASheet, int AType);
    // Drops the shape data read (an object this program does not keep).
    void Discard() { Reset(); }
    // Records that could not be read since the last call.
    int TakeDamaged()
    {
        const int result = FDamaged;
        FDamaged = 0;
        return result;
    }
    const std::vector<TgmSmartImage>& Images() const { return FImages; }

private:
    void Reset();
    // Each answers whether the record was taken.
    bool ReadBSE(int AEnd, int& ANext);
    bool ReadBlip(quint16 AType, int AInstance, int AEnd);
    bool ReadProperties(int AInstance, int AEnd);
    void ReadProperty(quint16 AID, quint32 AValue);
    void ReadComplexProperty(quint16 AID, int AStart, int ASize);
    bool ReadClientAnchor(int AEnd);
    // False for a system or scheme colour: the default stays.
    bool DrawingColor(quint32 AValue, TgmAlphaColor& AColor) const;
    void ApplyShape(TgmSpreadSheetContainer& AContainer);

    TgmXLSReader& FReader;
    TPaletteProc FPalette;
    const void* FContext;
    TgmSpreadSheetTableView* FSheet = nullptr;
    std::vector<TgmSmartImage> FImages;
    int FBlipCount = 0;
    int FDamaged = 0;

    // The shape being read.
    bool FHasData = false;
    int FBlipID = -1;
    int FFillBlipID = -1;
    bool FAnchorAssigned = false;
    int FAnchorFlags = 0;
    int FCol1 = 0, FRow1 = 0, FCol2 = 0, FRow2 = 0;
    QPoint FOffset1, FOffset2;
    int FShapeType = 0;
    bool FFlipHorizontally = false;
    bool FFlipVertically = false;
    double FRotationAngle = 0;
    bool FHidden = false;
    bool FFillSet = false;
    bool FFilled = true;
    bool FLineSet = false;
    bool FLine = true;
    bool FPenColorSet = false;
    TgmAlphaColor FPenColor = 0;
    quint8 FPenAlpha = 255;
    TgmGPPenStyle FPenStyle = gppsSolid;
    float FPenWidth = 1;
    bool FBrushColorSet = false;
    TgmAlphaColor FBrushColor = 0;
    quint8 FBrushAlpha = 255;
    TgmAlphaColor FBrushBottomColor = 0;
    TgmGPBrushGradientMode FBrushGradientMode = gpbgmVertical;
    bool FBrushGradientInverse = false;
    int FFillType = 0;
    std::vector<TgmGPBrushGradientPoint> FBrushColors;
    TRect FTextPadding;
    bool FWrapText = true;
    QString FName;
    bool FHasHyperlink = false;
    QString FHyperlinkTarget;
    QString FHyperlinkTip;
};
