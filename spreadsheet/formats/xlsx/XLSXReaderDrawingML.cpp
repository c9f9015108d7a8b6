/*
 * Turns the fills, lines and picture references of DrawingML elements into brushes, pens and
 * shared image handles. The document parser that owns an element supplies the relations through
 * which an r:embed id becomes a part name, and the reader behind it supplies the part's bytes, the
 * colour map and the warnings. Pictures for containers go through an index keyed by part name,
 * while a texture fill loads the bytes straight into its own brush. A line is read by running the
 * brush parser on its first child, so a change to how fills are read also changes lines.
 */
#include "spreadsheet/formats/xlsx/XLSXReaderDrawingML.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/xlsx/XLSXDrawingMessages.h"
#include "spreadsheet/formats/xlsx/XLSXReaderDrawing.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/styles/SharedImages.h"
#include "spreadsheet/model/base/ValueUtils.h"

#include <QBuffer>
#include <QColor>
#include <cmath>

// ---------------------------------------------------------------------------
// Picture parts

TgmSpreadSheetXLSXReaderEmbeddedImageIndex::~TgmSpreadSheetXLSXReaderEmbeddedImageIndex()
{
    // Gives back the one reference that Add took for each part name still in the index.
    for (TgmSpreadSheetSharedImageHandle* image : std::as_const(FItems))
        image->Release();
}

// The index owns one reference per part name. Adding a name again replaces the old image and
// releases the reference held on it.
void TgmSpreadSheetXLSXReaderEmbeddedImageIndex::Add(const QByteArray& APartName, TgmSpreadSheetSharedImageHandle* AImage)
{
    // The new reference comes before the release below: if the same handle is added again under
    // its name, releasing first could drop its last reference and leave a dead pointer to insert.
    AImage->AddRef();
    if (TgmSpreadSheetSharedImageHandle* previous = FItems.value(APartName))
        previous->Release();
    FItems.insert(APartName, AImage);
}

TgmSpreadSheetXLSXReaderCustomDocumentSubParser::TgmSpreadSheetXLSXReaderCustomDocumentSubParser(
    const TgmXMLNode& ANode, TgmSpreadSheetXLSXReaderCustomDocumentParser& AOwnerParser)
    : FNode(ANode), FOwnerParser(AOwnerParser)
{
}

// False, with a warning, only when the package has no such part; AData is then left as it was. A
// part that exists but is empty still gives true, so callers must cope with empty data.
bool TgmSpreadSheetXLSXReaderCustomDocumentSubParser::ReadLinkedPart(const TgmSpreadSheetXLSXReaderRels::TItem& AItem,
                                                                     QByteArray& AData)
{
    if (!Owner().FileExists(AItem.FileName)) {
        Owner().DoError(uiFormat(sgmErrorPictureCannotBeFound, {QString::fromUtf8(AItem.FileName)}), ssmtWarning);
        return false;
    }
    AData = Owner().ReadFile(AItem.FileName);
    return true;
}

// Relation ids have meaning only within one document, so the id is looked up in the relations of
// the document being parsed.
bool TgmSpreadSheetXLSXReaderCustomDocumentSubParser::ReadLinkedPartByID(QByteArrayView AID, QByteArray& AData)
{
    const TgmSpreadSheetXLSXReaderRels::TItem* item = FOwnerParser.Rels().Find(AID);
    if (!item) {
        // Without a relation there is no part name to report, so the warning gives the document
        // and the id, joined by a colon.
        Owner().DoError(uiFormat(sgmErrorPictureCannotBeFound,
                                 {QString::fromUtf8(FOwnerParser.DocumentFileName() + ':' + AID.toByteArray())}),
                        ssmtWarning);
        return false;
    }
    return ReadLinkedPart(*item, AData);
}

// Both failures warn here and give null, so callers just stop. The warning names the document
// alone when r:embed is absent, and the document with the id when no relation has that id.
const TgmSpreadSheetXLSXReaderRels::TItem*
TgmSpreadSheetXLSXReaderCustomDocumentSubParser::FindEmbeddedItem(const TgmXMLNode& ANode)
{
    const TgmXMLNodeAttribute* embed = ANode.Attributes().Find("r:embed");
    const QByteArray& owner = FOwnerParser.DocumentFileName();
    if (!embed) {
        Owner().DoError(uiFormat(sgmErrorPictureCannotBeFound, {QString::fromUtf8(owner)}), ssmtWarning);
        return nullptr;
    }
    const QByteArrayView id = embed->Value().View();
    const TgmSpreadSheetXLSXReaderRels::TItem* item = FOwnerParser.Rels().Find(id);
    if (!item)
        Owner().DoError(uiFormat(sgmErrorPictureCannotBeFound, {QString::fromUtf8(owner + ':' + id.toByteArray())}),
                        ssmtWarning);
    return item;
}

// Gives the raw bytes and bypasses the image index, so a part used by several fills is read again
// for each of them.
bool TgmSpreadSheetXLSXReaderCustomDocumentSubParser::ReadEmbeddedPart(const TgmXMLNode& ANode, QByteArray& AData)
{
    const TgmSpreadSheetXLSXReaderRels::TItem* item = FindEmbeddedItem(ANode);
    return item && ReadLinkedPart(*item, AData);
}

// Looks in the index before reading anything, so a picture placed many times is decoded once and
// its handle shared. AImage is meaningful only when the result is true: without a relation it is
// not even assigned.
bool TgmSpreadSheetXLSXReaderCustomDocumentSubParser::ReadEmbeddedImage(const TgmXMLNode& ANode,
                                                                        TgmSpreadSheetSharedImageHandle*& AImage)
{
    const TgmSpreadSheetXLSXReaderRels::TItem* item = FindEmbeddedItem(ANode);
    if (!item)
        return false;
    TgmSpreadSheetXLSXReaderEmbeddedImageIndex& index = Owner().EmbeddedImageIndex();
    AImage = index.Find(item->FileName);
    if (AImage)
        return true;
    QByteArray data;
    if (!ReadLinkedPart(*item, data))
        return false;
    // Checked on the header before any decoding. Nothing enters the index on this path, so each
    // further reference to the part reads it and warns again.
    if (gmXLSXIsPictureTooLarge(data)) {
        Owner().DoError(uiFormat(sgmXLSXPictureTooLarge, {QString::fromUtf8(item->FileName)}), ssmtWarning);
        return false;
    }
    // A picture that does not decode is kept empty, a metafile as its bytes.
    TgmSmartImage image;
    gmXLSXLoadPicture(data, image);
    AImage = Owner().SpreadSheet()->SharedImages()->Add(image);
    // Pictures that did not decode are indexed too, which spares a second attempt at the same
    // part.
    index.Add(item->FileName, AImage);
    return true;
}

// ---------------------------------------------------------------------------
// Colours

namespace {

// ADefault serves both for a missing child and for a child without a val attribute.
qint64 ChildValue(const TgmXMLNode& AElement, QByteArrayView AName, qint64 ADefault)
{
    TgmXMLNode* child = gmXLSXFindChild(&AElement, AName);
    return child ? child->Attributes().GetValueAsInt64("val", ADefault) : ADefault;
}

} // namespace

// No a:alpha child means opaque. The clamp matters because callers narrow the result to quint8,
// where 256 would wrap to 0 and make the colour transparent.
int TgmSpreadSheetXLSXReaderBrushParser::ReadAlpha(const TgmXMLNode& AElement)
{
    TgmXMLNode* alpha = gmXLSXFindChild(&AElement, "a:alpha");
    if (!alpha)
        return 255;
    return std::clamp(TgmSpreadSheetXLSXUtils::DecodeColorAlpha(alpha->Attributes().GetValueAsInt64("val", 0)), 0, 255);
}

// Looks the scheme name up in the reader's colour map, then applies lumMod, lumOff and shade in
// that fixed order, whatever their order in the XML. A name the map lacks gives clNone.
TColor TgmSpreadSheetXLSXReaderBrushParser::ReadSchemeColor(const TgmXMLNode& AElement)
{
    const QHash<QByteArray, TColor>& map = Owner().ColorMap();
    const auto it = map.constFind(gmXLSXAttr::Value(AElement, "val").toByteArray());
    if (it == map.constEnd())
        return clNone;
    TColor color = uiColorToRGB(*it);
    // These two are markers, not RGB values; the arithmetic below would turn them into an ordinary
    // colour.
    if (color == clDefault || color == clNone)
        return color;
    TgmXMLNode* modulation = gmXLSXFindChild(&AElement, "a:lumMod");
    TgmXMLNode* offset = gmXLSXFindChild(&AElement, "a:lumOff");
    if (modulation || offset) {
        // Lightness changes keep hue and saturation.
        float h = 0, s = 0, l = 0;
        QColor(uiGetRValue(color), uiGetGValue(color), uiGetBValue(color)).getHslF(&h, &s, &l);
        double lightness = l;
        // The factor comes before the offset: lightness 0.4 with lumMod 60000 and lumOff 40000
        // gives 0.4 * 0.6 + 0.4 = 0.64, while the other order would give 0.48.
        if (modulation)
            lightness *= TgmSpreadSheetXLSXUtils::DecodePercents(ChildValue(AElement, "a:lumMod", 100000)) / 100;
        if (offset)
            lightness += TgmSpreadSheetXLSXUtils::DecodePercents(ChildValue(AElement, "a:lumOff", 0)) / 100;
        lightness = std::clamp(lightness, 0.0, 1.0);
        // Qt reports hue -1 for greys. Zero can replace it because their saturation is 0, so the
        // hue has no effect.
        color = uiQColorToColor(QColor::fromHslF(h < 0 ? 0 : h, s, float(lightness)));
    }
    if (gmXLSXFindChild(&AElement, "a:shade")) {
        // A blend with mid-grey: 100 keeps the colour, 0 gives the grey.
        const int percent = int(std::clamp(
            TgmSpreadSheetXLSXUtils::DecodePercents(ChildValue(AElement, "a:shade", 100000)), 0.0, 100.0));
        // With 75 percent, a channel of 200 becomes (200 * 75 + 128 * 25) / 100 = 182.
        auto mix = [percent](int c) { return quint8((c * percent + 0x80 * (100 - percent)) / 100); };
        color = uiRGB(mix(uiGetRValue(color)), mix(uiGetGValue(color)), mix(uiGetBValue(color)));
    }
    return color;
}

// AElement is whatever wraps the colour: a solid fill, a gradient stop or a pattern's a:fgClr or
// a:bgClr. The first child of a known kind decides and unknown ones are skipped.
TgmAlphaColor TgmSpreadSheetXLSXReaderBrushParser::ReadFillColor(const TgmXMLNode& AElement)
{
    for (TgmXMLNode* child = AElement.First(); child; child = child->Next()) {
        const QByteArrayView name = child->Name().View();
        if (gmXMLSameText(name, "a:srgbClr"))
            return gmColorToAlphaColor(TgmSpreadSheetXLSXReader::DecodeHexColor(gmXLSXAttr::Value(*child, "val")),
                                       quint8(ReadAlpha(*child)));
        if (gmXMLSameText(name, "a:schemeClr"))
            return gmColorToAlphaColor(ReadSchemeColor(*child), quint8(ReadAlpha(*child)));
        // Takes the RGB value stored in the file as lastClr, not the current colour of the system
        // it is read on.
        if (gmXMLSameText(name, "a:sysClr"))
            return gmColorToAlphaColor(TgmSpreadSheetXLSXReader::DecodeHexColor(gmXLSXAttr::Value(*child, "lastClr")));
    }
    // No colour child: nothing to paint.
    return 0;
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetXLSXReaderBrushParser

TgmSpreadSheetXLSXReaderBrushParser::TgmSpreadSheetXLSXReaderBrushParser(
    const TgmXMLNode& ANode, TgmSpreadSheetXLSXReaderCustomDocumentParser& AOwnerParser, TgmGPBrush& ABrush)
    : TgmSpreadSheetXLSXReaderCustomDocumentSubParser(ANode, AOwnerParser), FBrush(ABrush)
{
}

// Dispatches on the name of the node itself. An unknown name leaves the brush untouched, which the
// pen parser relies on when a line's first child is not a fill, such as a:prstDash.
void TgmSpreadSheetXLSXReaderBrushParser::Execute()
{
    const QByteArrayView name = FNode.Name().View();
    if (gmXMLSameText(name, "a:solidFill"))
        ReadSolidBrushParameters();
    else if (gmXMLSameText(name, "a:blipFill"))
        ReadTextureBrushParameters();
    else if (gmXMLSameText(name, "a:gradFill"))
        ReadGradientBrushParameters();
    else if (gmXMLSameText(name, "a:pattFill"))
        ReadPatternBrushParameters();
    else if (gmXMLSameText(name, "a:noFill"))
        FBrush.Style = gpbsClear;
}

void TgmSpreadSheetXLSXReaderBrushParser::ReadSolidBrushParameters()
{
    FBrush.Style = gpbsSolid;
    FBrush.Color = ReadFillColor(FNode);
}

void TgmSpreadSheetXLSXReaderBrushParser::ReadTextureBrushParameters()
{
    // Clear is set first, so that a failure at any step below leaves it in place. The size test
    // stands before LoadFromData because the conditions run left to right and an oversized picture
    // must not reach the decoder.
    FBrush.Style = gpbsClear;
    TgmXMLNode* blip = gmXLSXFindChild(&FNode, "a:blip");
    QByteArray data;
    // A part that is no picture leaves the brush clear rather than a
    // texture that paints nothing.
    if (blip && ReadEmbeddedPart(*blip, data) && !gmXLSXIsPictureTooLarge(data) && FBrush.Texture.LoadFromData(data))
        FBrush.Style = gpbsTexture;
}

void TgmSpreadSheetXLSXReaderBrushParser::ReadGradientStop(const TgmXMLNode& AStop, TgmGPBrush& ABrush)
{
    // Positions become fractions of the gradient's length: pos 50000 is 50 percent, stored as 0.5.
    const double offset = TgmSpreadSheetXLSXUtils::DecodePercents(AStop.Attributes().GetValueAsInt64("pos", 0)) / 100;
    ABrush.GradientPoints.Add(std::clamp(offset, 0.0, 1.0), ReadFillColor(AStop));
}

void TgmSpreadSheetXLSXReaderBrushParser::ReadGradientBrushParameters()
{
    FBrush.Style = gpbsGradient;
    if (TgmXMLNode* stops = gmXLSXFindChild(&FNode, "a:gsLst")) {
        // Stops the brush already holds would otherwise mix with those of the file. Without an
        // a:gsLst they are kept.
        FBrush.GradientPoints.Clear();
        for (TgmXMLNode* stop = stops->First(); stop; stop = stop->Next())
            ReadGradientStop(*stop, FBrush);
    }
    // Four directions: the angle goes to the nearest multiple of 45
    // degrees, and the second half of the circle runs the stops backwards.
    if (TgmXMLNode* linear = gmXLSXFindChild(&FNode, "a:lin")) {
        const int angle =
            TgmSpreadSheetXLSXUtils::DecodePositiveFixedAngle(linear->Attributes().GetValueAsInt64("ang", 0));
        // An angle of 50 gives k = 1, the forward diagonal. 225 gives k = 5, the same diagonal
        // with its stops reversed. 340 rounds up to k = 8, a full circle, which is direction 0
        // again and must not be reversed; hence the upper bound of 7 below. The reversal works on
        // the stops already in the brush, so a:gsLst has to be read before this block.
        const int k = int(std::lround(angle / 45.0));
        static const TgmGPBrushGradientMode modes[4] = {gpbgmHorizontal, gpbgmForwardDiagonal, gpbgmVertical,
                                                        gpbgmBackwardDiagonal};
        FBrush.GradientMode = modes[k % 4];
        if (k >= 4 && k <= 7)
            FBrush.GradientPoints.InvertOrder();
    }
}

// The preset name in upper case completes a resource name, so pct50 loads XLSX_BRUSHPATTERN_PCT50.
// A missing foreground or background colour is passed as 0, fully transparent. Unlike the other
// fills, the style is not set here but left to the loader.
void TgmSpreadSheetXLSXReaderBrushParser::ReadPatternBrushParameters()
{
    TgmXMLNode* background = gmXLSXFindChild(&FNode, "a:bgClr");
    TgmXMLNode* foreground = gmXLSXFindChild(&FNode, "a:fgClr");
    const QByteArray name = "XLSX_BRUSHPATTERN_" + gmXLSXAttr::Value(FNode, "prst").toByteArray().toUpper();
    gmSpreadSheetLoadBrushPatternFromResource(FBrush, name, foreground ? ReadFillColor(*foreground) : 0,
                                              background ? ReadFillColor(*background) : 0);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetXLSXReaderPenParser

TgmSpreadSheetXLSXReaderPenParser::TgmSpreadSheetXLSXReaderPenParser(
    const TgmXMLNode& ANode, TgmSpreadSheetXLSXReaderCustomDocumentParser& AOwnerParser, TgmGPPen& APen)
    : TgmSpreadSheetXLSXReaderCustomDocumentSubParser(ANode, AOwnerParser), FPen(APen)
{
}

void TgmSpreadSheetXLSXReaderPenParser::Execute()
{
    // Within the widths a line may have (up to 1584 pt): a crafted width
    // cannot make painting stroke a line kilometres wide.
    constexpr qint64 MaxLineWidth = 20116800;
    // -1 marks a missing width: the pen then keeps the width it came with, whereas an explicit 0
    // is applied.
    const qint64 width = FNode.Attributes().GetValueAsInt64("w", -1);
    if (width >= 0)
        FPen.Width = gmSpreadSheetEMUToPixelsF(std::min(width, MaxLineWidth));
    if (TgmXMLNode* dash = gmXLSXFindChild(&FNode, "a:prstDash"))
        FPen.Style = TgmSpreadSheetXLSXHelper::StringToPenStyle(gmXLSXAttr::Value(*dash, "val"));
    // The line's colour is its first child when that is a fill.
    if (TgmXMLNode* first = FNode.First()) {
        // Writes directly into the pen's brush, so a line can take any fill the brush parser
        // knows, gradients included.
        TgmSpreadSheetXLSXReaderBrushParser(*first, FOwnerParser, FPen.Brush).Execute();
        // A line in the window text colour has the automatic colour.
        const TgmXMLNode* color = first->First();
        // Has to follow the brush parser, which has just stored the lastClr value that this
        // replaces. An empty a:solidFill has no child, hence the null test on color.
        if (gmXMLSameText(first->Name().View(), "a:solidFill") && color &&
            gmXMLSameText(color->Name().View(), "a:sysClr") && gmXLSXAttr::Value(*color, "val") == "windowText")
            FPen.Brush.Color = gmColorToAlphaColor(clDefault);
    }
}
