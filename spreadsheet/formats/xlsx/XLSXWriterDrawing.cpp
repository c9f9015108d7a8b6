/*
 * Builds the parts that hold a sheet's floating objects and notes: the drawing part, the comments
 * part with the texts of notes, and the VML part with their boxes. The drawing builder chooses a
 * builder for each container by its class; that one writes an anchor and then its content below
 * it, and text boxes and pictures reuse the property, fill and pen code of shapes. Drawing and VML
 * grow as a tree in memory, and the builders add relationships to a list on the way, so both are
 * written out after the last object is done. The comments part is streamed instead. Text boxes and
 * notes both cut their text into fonts with TextSegments.
 */
#include "spreadsheet/formats/xlsx/XLSXWriterDrawing.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/formats/FormatMessages.h"
#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/xlsx/XLSXTags.h"
#include "spreadsheet/formats/xlsx/XLSXWriterBuilders.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlWriter.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/base/ValueUtils.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/styles/SharedImages.h"

#include <cmath>

namespace {

// DrawingML's default text-box insets, in EMU.

QString Hex6(TgmAlphaColor AColor)
{
    // Drops the alpha byte and pads to six digits: 0xFF00FF80 gives "00FF80". Callers that care
    // about transparency have to write it separately.
    return QStringLiteral("%1").arg(AColor & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// The length as attribute text. Positions, sizes and insets of the drawing part all pass through
// here, since the model counts in pixels and DrawingML in EMU.
QString Emu(qint64 APixels)
{
    return QString::number(gmSpreadSheetPixelsToEMU(APixels));
}

// A piece of text in one font.
struct TTextSegment
{
    QString Text;
    // Borrowed from the string or the caller. It is null when the run names no font and the
    // default passed in was null.
    const TgmSpreadSheetFontHandle* Font;
};

// The text of a string in pieces of one font each: the runs of a formatted
// string, ADefault where a run names no font or before the first run.
std::vector<TTextSegment> TextSegments(const TgmSpreadSheetSharedString* AString,
                                       const TgmSpreadSheetFontHandle* ADefault)
{
    // Without a string the result is empty, while a plain string gives exactly one piece, even if
    // its text is empty. WriteCommentText relies on this difference.
    std::vector<TTextSegment> result;
    if (!AString)
        return result;
    const QString& text = AString->Value();
    const auto* formatted = dynamic_cast<const TgmSpreadSheetFormattedSharedString*>(AString);
    if (!formatted || formatted->Runs().Count() == 0) {
        result.push_back({text, ADefault});
        return result;
    }
    const TgmSpreadSheetFormattedSharedStringRuns& runs = formatted->Runs();
    // Runs count characters from 1, hence the minus one; the clamp keeps a start beyond the text
    // at its end. Starts and ends go through the same boundary function, so neighbouring pieces
    // meet at the same place.
    const qsizetype firstStart =
        gmXLSXRunBoundary(text, std::clamp<qsizetype>(runs.Items(0).StartIndex - 1, 0, text.size()));
    // The text before the first run belongs to no run and would be lost without this piece.
    if (firstStart > 0)
        result.push_back({text.left(firstStart), ADefault});
    for (int i = 0; i < runs.Count(); ++i) {
        const qsizetype start = gmXLSXRunBoundary(text, std::clamp<qsizetype>(runs.Items(i).StartIndex - 1, 0, text.size()));
        // A run lasts until the next one starts, and the last until the end of the text. With 10
        // characters and runs starting at 1 and 5, the pieces are positions 0 to 3 and 4 to 9, if
        // the boundary function moves nothing.
        const qsizetype finish =
            i + 1 < runs.Count()
                ? gmXLSXRunBoundary(text, std::clamp<qsizetype>(runs.Items(i + 1).StartIndex - 1, start, text.size()))
                : text.size();
        // Two runs with the same start leave the earlier one empty, and it is dropped.
        if (finish > start)
            result.push_back({text.mid(start, finish - start), runs.Items(i).FontHandle() ? runs.Items(i).FontHandle()
                                                                                          : ADefault});
    }
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// Drawing part

TgmSpreadSheetXLSXWriterWorksheetContainersBuilder::TgmSpreadSheetXLSXWriterWorksheetContainersBuilder(
    TgmSpreadSheetXLSXWriter* AOwner, TgmSpreadSheetXLSXWriterRels* AOwnerRels, const QByteArray& ATargetFileName,
    TgmSpreadSheetXLSXIndexedObjects<TgmSpreadSheetContainer> AContainers)
    : TgmSpreadSheetXLSXWriterCustomFileBuilder(AOwner, AOwnerRels, ATargetFileName),
      FContainers(std::move(AContainers))
{
}

// Builds the whole drawing part: one anchor under the root for each container, in the order of
// FContainers, then the registration and the two files.
void TgmSpreadSheetXLSXWriterWorksheetContainersBuilder::Execute()
{
    TgmXMLDocument document;
    document.SetStandalone("yes");
    // The drawing's own relationships (images, hyperlinks), filled by the container builders.
    // FOwnerRels is another list, the one of the part that refers to this drawing.
    TgmSpreadSheetXLSXWriterRels rels;
    TgmXMLNode& root = *document.AddChild("xdr:wsDr");
    root.Attributes().Add("xmlns:xdr", QString::fromLatin1(gmXLSX::NamespaceSpreadsheetDrawing));
    root.Attributes().Add("xmlns:a", QString::fromLatin1(gmXLSX::NamespaceDrawingML));
    for (const auto& [container, index] : FContainers) {
        // Compares the addresses of class objects, so just the exact class matches and not a
        // descendant with a class object of its own. Whatever is not listed goes to the base
        // builder, which writes an anchor without content.
        const TgmSpreadSheetContainerClass& kind = container->GetClass();
        std::unique_ptr<TgmSpreadSheetXLSXWriterCustomContainerBuilder> builder;
        if (&kind == &TgmSpreadSheetPictureContainer::Class())
            builder = std::make_unique<TgmSpreadSheetXLSXWriterPictureContainerBuilder>(FWriter, &rels, *container, index,
                                                                                         root);
        else if (&kind == &TgmSpreadSheetTextBoxContainer::Class())
            builder = std::make_unique<TgmSpreadSheetXLSXWriterTextBoxContainerBuilder>(FWriter, &rels, *container, index,
                                                                                         root);
        else if (&kind == &TgmSpreadSheetShapeContainer::Class())
            builder = std::make_unique<TgmSpreadSheetXLSXWriterShapeContainerBuilder>(FWriter, &rels, *container, index,
                                                                                       root);
        else
            builder = std::make_unique<TgmSpreadSheetXLSXWriterCustomContainerBuilder>(FWriter, &rels, *container, index,
                                                                                        root);
        builder->Execute();
    }
    // These calls come after the loop because the builders have been adding to both the tree and
    // rels until now.
    FWriter->RegisterFile(FTargetFileName, gmXLSX::ContentTypeDrawing, FOwnerRels, gmXLSX::RelsDrawing);
    FWriter->WriteRels(GetTargetFileNameRels(), rels);
    FWriter->WriteXML(FTargetFileName, document);
}

// ---------------------------------------------------------------------------
// One object

TgmSpreadSheetXLSXWriterCustomContainerBuilder::TgmSpreadSheetXLSXWriterCustomContainerBuilder(
    TgmSpreadSheetXLSXWriter* AOwner, TgmSpreadSheetXLSXWriterRels* ADrawingRels, TgmSpreadSheetContainer& AContainer,
    int AIndex, TgmXMLNode& AParentNode)
    : TgmSpreadSheetXLSXWriterCustomBuilder(AOwner, ADrawingRels), FContainer(AContainer), FIndex(AIndex),
      FParentNode(AParentNode)
{
}

// The anchor comes first, since its node is the parent that the content is added to.
void TgmSpreadSheetXLSXWriterCustomContainerBuilder::Execute()
{
    WriteContent(WriteAnchor());
}

// The base has no content to write; the builders of shapes, text boxes and pictures override this.
void TgmSpreadSheetXLSXWriterCustomContainerBuilder::WriteContent(TgmXMLNode& AAnchor)
{
    Q_UNUSED(AAnchor);
}

void TgmSpreadSheetXLSXWriterCustomContainerBuilder::WriteCellPosition(TgmXMLNode& AParent,
                                                                      const TgmSpreadSheetContainerAnchorPoint& APoint)
{
    // An anchor point without a cell is written as column 0, row 0 with its offset kept. The
    // indexes go out as they are, because the format counts from 0 here. The order col, colOff,
    // row, rowOff is fixed by the schema.
    const TgmSpreadSheetCell* cell = APoint.Cell();
    AParent.AddChild("xdr:col")->SetTextAsString(QString::number(cell ? cell->ColumnIndex() : 0));
    AParent.AddChild("xdr:colOff")->SetTextAsString(Emu(APoint.Offset().x()));
    AParent.AddChild("xdr:row")->SetTextAsString(QString::number(cell ? cell->RowIndex() : 0));
    AParent.AddChild("xdr:rowOff")->SetTextAsString(Emu(APoint.Offset().y()));
}

// Adds the anchor element that fits the container's anchor type and returns it for WriteContent to
// fill.
TgmXMLNode& TgmSpreadSheetXLSXWriterCustomContainerBuilder::WriteAnchor()
{
    const TgmSpreadSheetContainerAnchorPoint& first = *FContainer.AnchorPoint1();
    const TgmSpreadSheetContainerAnchorPoint& second = *FContainer.AnchorPoint2();
    // In an absolute or one-cell anchor the second point is no position: its offset holds the
    // width and the height.
    auto writeExtent = [&](TgmXMLNode& AAnchor) {
        TgmXMLNode* extent = AAnchor.AddChild("xdr:ext");
        extent->Attributes().Add("cx", Emu(second.Offset().x()));
        extent->Attributes().Add("cy", Emu(second.Offset().y()));
    };
    switch (FContainer.AnchorType()) {
    case catAbsolute: {
        TgmXMLNode& anchor = *FParentNode.AddChild("xdr:absoluteAnchor");
        TgmXMLNode* position = anchor.AddChild("xdr:pos");
        position->Attributes().Add("x", Emu(first.Offset().x()));
        position->Attributes().Add("y", Emu(first.Offset().y()));
        writeExtent(anchor);
        return anchor;
    }
    case catOneCell: {
        TgmXMLNode& anchor = *FParentNode.AddChild("xdr:oneCellAnchor");
        WriteCellPosition(*anchor.AddChild("xdr:from"), first);
        writeExtent(anchor);
        return anchor;
    }
    case catTwoCell: {
        TgmXMLNode& anchor = *FParentNode.AddChild("xdr:twoCellAnchor");
        // The flags of the two points give three cases: first point not fixed, "absolute"; both
        // fixed, "twoCell"; only the first fixed, "oneCell". The second flag is not looked at when
        // the first is unset.
        anchor.Attributes().Add("editAs", !first.FixedToCell()   ? "absolute"
                                          : second.FixedToCell() ? "twoCell"
                                                                 : "oneCell");
        WriteCellPosition(*anchor.AddChild("xdr:from"), first);
        WriteCellPosition(*anchor.AddChild("xdr:to"), second);
        return anchor;
    }
    }
    // Reached only by an anchor type outside the three cases above; each of those returns its
    // node.
    throw EgmSpreadSheetError(uiFormat(sgmErrorInternal, {QStringLiteral("wrong data type")}));
}

// ---------------------------------------------------------------------------
// Shapes

TgmSpreadSheetShape& TgmSpreadSheetXLSXWriterShapeContainerBuilder::Shape() const
{
    // The cast is unchecked, so the container must be a shape container. This holds for the text
    // box and picture builders too, as they get here through WriteShapeProperties.
    return *static_cast<TgmSpreadSheetShapeContainer&>(FContainer).Shape();
}

// The order is the schema's: names and locks, then the look, and the clientData element last in
// the anchor, required even when empty. The text box builder calls this and then adds to the
// xdr:sp node.
void TgmSpreadSheetXLSXWriterShapeContainerBuilder::WriteContent(TgmXMLNode& AAnchor)
{
    TgmXMLNode& shape = *AAnchor.AddChild("xdr:sp");
    shape.Attributes().Add("macro", "");
    shape.Attributes().Add("textlink", "");
    WriteNonVisualProperties(shape);
    WriteShapeProperties(shape);
    AAnchor.AddChild("xdr:clientData");
}

void TgmSpreadSheetXLSXWriterShapeContainerBuilder::WriteNonVisualProperties(TgmXMLNode& AShape)
{
    // The description must stand before the locks. The picture builder has its own version of this
    // step, with other element names but the same two helpers.
    TgmXMLNode& properties = *AShape.AddChild("xdr:nvSpPr");
    WriteDescription(properties);
    WriteRestrictions(*properties.AddChild("xdr:cNvSpPr")->AddChild("a:spLocks"));
}

void TgmSpreadSheetXLSXWriterShapeContainerBuilder::WriteDescription(TgmXMLNode& AParent)
{
    TgmXMLNode& description = *AParent.AddChild("xdr:cNvPr");
    // The index counts from 0 and ids in the file from 1, so the first object gets id 1.
    description.Attributes().Add("id", FIndex + 1);
    description.Attributes().Add("name", FContainer.Name());
    if (!FContainer.Description().isEmpty())
        description.Attributes().Add("descr", FContainer.Description());
    if (!FContainer.Title().isEmpty())
        description.Attributes().Add("title", FContainer.Title());
    if (FContainer.Hyperlink())
        WriteHyperlink(description);
    // An attribute may follow the hyperlink child, as this is a tree that is written out later and
    // not a stream.
    if (!FContainer.Visible())
        description.Attributes().Add("hidden", 1);
}

// Writes the link in two halves: the target goes to the drawing's relationships and the node gets
// just the id. A link without a value writes neither.
void TgmSpreadSheetXLSXWriterShapeContainerBuilder::WriteHyperlink(TgmXMLNode& ADescription)
{
    const TgmSpreadSheetHyperlink& link = *FContainer.Hyperlink();
    QString value = link.Value();
    if (value.isEmpty())
        return;
    // A reference leads into the workbook itself, and its target starts with "#": "=Sheet1!A1"
    // becomes "#Sheet1!A1". Other links go out unchanged as external relationships.
    const bool reference = link.ValueType() == hvtReference;
    if (reference && value.startsWith(u'='))
        value.replace(0, 1, u'#');
    TgmXMLNode& node = *ADescription.AddChild("a:hlinkClick");
    node.Attributes().Add("xmlns:r", QString::fromLatin1(gmXLSX::NamespaceRelationships));
    if (reference)
        FOwnerRels->AddRelationship(gmXLSX::RelsHyperlink, value);
    else
        FOwnerRels->AddExternalRelationship(gmXLSX::RelsHyperlink, value);
    // The id is the number of relationships right after the add above, so nothing may be added to
    // the list in between.
    node.Attributes().Add("r:id", QStringLiteral("rId%1").arg(FOwnerRels->Count()));
    if (link.AssignedValues().Contains(havScreenTip))
        node.Attributes().Add("tooltip", link.ScreenTip());
}

void TgmSpreadSheetXLSXWriterShapeContainerBuilder::WriteRestrictions(TgmXMLNode& ALocks)
{
    // The position in this table is cast to the restriction enum, so the names must keep the
    // enum's order. A lock that is not set is left out, which means the same as 0.
    static constexpr const char* names[] = {"noCrop", "noMove", "noResize", "noRot", "noChangeAspect"};
    for (size_t i = 0; i < std::size(names); ++i)
        if (FContainer.Restrictions().Contains(TgmSpreadSheetContainerRestriction(i)))
            ALocks.Attributes().Add(names[i], 1);
}

// Writes position, geometry, fill and line, in the order the schema demands. Pictures use it as
// well, with xdr:pic as the parent.
void TgmSpreadSheetXLSXWriterShapeContainerBuilder::WriteShapeProperties(TgmXMLNode& AShape)
{
    TgmXMLNode& properties = *AShape.AddChild("xdr:spPr");
    TgmXMLNode& transform = *properties.AddChild("a:xfrm");
    // Rotation is rounded to whole degrees first, so 0.4 degrees counts as none and writes no
    // attribute.
    const int angle = int(std::lround(FContainer.Transform()->RotationAngle()));
    if (angle != 0)
        transform.Attributes().Add("rot", TgmSpreadSheetXLSXUtils::EncodePositiveFixedAngle(angle));
    if (FContainer.Transform()->FlipHorizontally())
        transform.Attributes().Add("flipH", 1);
    if (FContainer.Transform()->FlipVertically())
        transform.Attributes().Add("flipV", 1);
    // The calculated bounds are written in addition to the anchor, which says where the object
    // sits in terms of cells; the two are worked out separately.
    const TRect bounds = FContainer.Calculator()->CalculateBounds();
    TgmXMLNode* offset = transform.AddChild("a:off");
    offset->Attributes().Add("x", Emu(bounds.Left));
    offset->Attributes().Add("y", Emu(bounds.Top));
    TgmXMLNode* extent = transform.AddChild("a:ext");
    extent->Attributes().Add("cx", Emu(bounds.Width()));
    extent->Attributes().Add("cy", Emu(bounds.Height()));
    TgmXMLNode& geometry = *properties.AddChild("a:prstGeom");
    geometry.Attributes().Add("prst", QString::fromLatin1(TgmSpreadSheetXLSXHelper::ShapeTypeToString(Shape().ShapeType())));
    // An empty list of adjustments leaves the preset shape with its default proportions.
    geometry.AddChild("a:avLst");
    WriteFill(properties, Shape().Brush());
    WritePen(properties, Shape().Pen());
}

void TgmSpreadSheetXLSXWriterShapeContainerBuilder::WriteColor(TgmXMLNode& AParent, TgmAlphaColor AColor)
{
    TgmXMLNode& color = *AParent.AddChild("a:srgbClr");
    color.Attributes().Add("val", Hex6(AColor));
    // The top byte is the alpha. 255 is opaque, the default, and needs no child; for 0x80FF0000
    // the colour is FF0000 and 128 goes to the alpha encoder.
    const int alpha = int(AColor >> 24);
    if (alpha != 255)
        color.AddChild("a:alpha")->Attributes().Add("val", TgmSpreadSheetXLSXUtils::EncodeColorAlpha(alpha));
}

void TgmSpreadSheetXLSXWriterShapeContainerBuilder::WriteFill(TgmXMLNode& AParent, const TgmGPBrush& ABrush)
{
    // A texture without image and a gradient without points count as no fill. Besides writing
    // a:noFill, this keeps an empty gradient away from WriteGradientFill, which reads the first
    // and last points without asking. WritePen depends on it in the same way for lines.
    const bool empty = ABrush.Style == gpbsClear || (ABrush.Style == gpbsTexture && ABrush.Texture.Empty()) ||
                       (ABrush.Style == gpbsGradient && ABrush.GradientPoints.Count() == 0);
    if (empty) {
        AParent.AddChild("a:noFill");
        return;
    }
    switch (ABrush.Style) {
    case gpbsSolid:
        WriteColor(*AParent.AddChild("a:solidFill"), ABrush.Color);
        break;
    case gpbsGradient:
        WriteGradientFill(*AParent.AddChild("a:gradFill"), ABrush);
        break;
    case gpbsTexture:
        WriteTextureFill(*AParent.AddChild("a:blipFill"), ABrush);
        break;
    // Already handled above; the case is there so that the switch names every style.
    case gpbsClear:
        break;
    }
}

void TgmSpreadSheetXLSXWriterShapeContainerBuilder::WriteGradientFill(TgmXMLNode& AFill, const TgmGPBrush& ABrush)
{
    const TgmGPBrushGradientPoints& points = ABrush.GradientPoints;
    TgmXMLNode& list = *AFill.AddChild("a:gsLst");
    // Offsets run from 0 to 1 and the encoder is given percent, so 0.25 is passed as 25.
    auto stop = [&list](double AOffset, TgmAlphaColor AColor) {
        TgmXMLNode& node = *list.AddChild("a:gs");
        node.Attributes().Add("pos", TgmSpreadSheetXLSXUtils::EncodePercents(AOffset * 100));
        WriteColor(node, AColor);
    };
    // Where the points do not start at 0 or end at 1, a stop with colour 0, fully transparent,
    // fills the gap. Points at 0.2 and 1 give stops at 0 (transparent), 0.2 and 1. This takes the
    // points as sorted by offset.
    if (points.Items(0).Offset != 0)
        stop(0, 0);
    for (int i = 0; i < points.Count(); ++i)
        stop(points.Items(i).Offset, points.Items(i).Color);
    if (points.Items(points.Count() - 1).Offset != 1)
        stop(1, 0);
    // Indexed by the gradient mode: mode 1 gives 90 degrees and mode 2 gives 45. The remainder
    // keeps the index inside the table. The notes' VML fill has a different table for the same
    // modes, so a new mode has to be added to both.
    static constexpr int angles[4] = {0, 90, 45, 135};
    TgmXMLNode& linear = *AFill.AddChild("a:lin");
    linear.Attributes().Add("ang", TgmSpreadSheetXLSXUtils::EncodePositiveFixedAngle(angles[ABrush.GradientMode % 4]));
    linear.Attributes().Add("scaled", 1);
}

void TgmSpreadSheetXLSXWriterShapeContainerBuilder::WriteTextureFill(TgmXMLNode& AFill, const TgmGPBrush& ABrush)
{
    AFill.Attributes().Add("rotWithShape", 1);
    TgmXMLNode& blip = *AFill.AddChild("a:blip");
    if (!ABrush.Texture.Empty()) {
        blip.Attributes().Add("xmlns:r", QString::fromLatin1(gmXLSX::NamespaceRelationships));
        // HoldImage turns the brush's texture into an image that WriteImage accepts; what comes
        // back is the relationship id that r:embed refers to.
        blip.Attributes().Add("r:embed", WriteImage(FWriter->HoldImage(ABrush.Texture)));
    }
    AFill.AddChild("a:srcRect");
    // Repeats the image at its own size from the top left corner: scales are in thousandths of a
    // percent, so 100000 is 100 percent.
    TgmXMLNode& tile = *AFill.AddChild("a:tile");
    tile.Attributes().Add("tx", 0);
    tile.Attributes().Add("ty", 0);
    tile.Attributes().Add("sx", 100000);
    tile.Attributes().Add("sy", 100000);
    tile.Attributes().Add("flip", "none");
    tile.Attributes().Add("algn", "tl");
}

void TgmSpreadSheetXLSXWriterShapeContainerBuilder::WritePen(TgmXMLNode& AParent, const TgmGPPen& APen)
{
    // The children must come in the order fill, then dash. Through WriteFill a line with a clear
    // brush gets an explicit a:noFill, so a reader does not fall back on a default line.
    TgmXMLNode& line = *AParent.AddChild("a:ln");
    line.Attributes().Add("w", gmSpreadSheetPixelsToEMUF(APen.Width));
    // The automatic line colour is the window text colour, which other
    // programs know by name.
    if (APen.Brush.Style == gpbsSolid && APen.Brush.Color == gmColorToAlphaColor(clDefault)) {
        // A named system colour lets the reader use its own text colour; lastClr is the value for
        // one that cannot look it up.
        TgmXMLNode& color = *line.AddChild("a:solidFill")->AddChild("a:sysClr");
        color.Attributes().Add("val", "windowText");
        color.Attributes().Add("lastClr", "000000");
    } else {
        WriteFill(line, APen.Brush);
    }
    // Solid is what a reader assumes without a dash element.
    if (APen.Style != gppsSolid)
        line.AddChild("a:prstDash")->Attributes().Add(
            "val", QString::fromLatin1(TgmSpreadSheetXLSXHelper::PenStyleToString(APen.Style)));
}

// ---------------------------------------------------------------------------
// Text boxes

void TgmSpreadSheetXLSXWriterTextBoxContainerBuilder::WriteContent(TgmXMLNode& AAnchor)
{
    // The base must run first: the lookups below use their results without a null test and rely on
    // the nodes it has made. The text body is added last, so it lands after the shape properties,
    // where the schema wants it.
    TgmSpreadSheetXLSXWriterShapeContainerBuilder::WriteContent(AAnchor);
    TgmXMLNode& shape = *AAnchor.FindChild("xdr:sp");
    shape.FindChild("xdr:nvSpPr")->FindChild("xdr:cNvSpPr")->Attributes().Add("txBox", 1);
    WriteTextBody(shape, *static_cast<TgmSpreadSheetTextBoxContainer&>(FContainer).TextBox());
}

// Serves both the runs (a:rPr) and the ends of paragraphs (a:endParaRPr), which differ just in the
// element name.
void TgmSpreadSheetXLSXWriterTextBoxContainerBuilder::WriteRunProperties(TgmXMLNode& AParent, QByteArrayView AName,
                                                                        const TgmSpreadSheetFontHandle& AFont)
{
    TgmXMLNode& properties = *AParent.AddChild(TgmXMLString(AName));
    // Sizes are in hundredths of a point: 11 points are written as 1100.
    properties.Attributes().Add("sz", AFont.Size * 100);
    if (AFont.Style.Contains(fsUnderline))
        properties.Attributes().Add("u", "sng");
    if (AFont.Style.Contains(fsBold))
        properties.Attributes().Add("b", 1);
    if (AFont.Style.Contains(fsItalic))
        properties.Attributes().Add("i", 1);
    // The schema's word for a single strike; a bare 1 is no valid value.
    if (AFont.Style.Contains(fsStrikeOut))
        properties.Attributes().Add("strike", "sngStrike");
    // The default colour becomes the window text colour. The alpha byte is then set to FF, so
    // WriteColor adds no transparency.
    const TColor color = AFont.Color == clDefault ? clWindowText : AFont.Color;
    WriteColor(*properties.AddChild("a:solidFill"), gmColorToAlphaColor(color) | 0xFF000000u);
    const TgmSpreadSheetFontHandle* standard = SpreadSheet()->CellStyles()->DefaultStyle()->Font();
    // The typeface is named only where it differs, ignoring case, from the font of the default
    // cell style. The a:latin element must follow the fill.
    if (!standard || AFont.Name.compare(standard->Name, Qt::CaseInsensitive) != 0)
        properties.AddChild("a:latin")->Attributes().Add("typeface", AFont.Name);
}

void TgmSpreadSheetXLSXWriterTextBoxContainerBuilder::WriteTextBody(TgmXMLNode& AShape,
                                                                   const TgmSpreadSheetCustomTextBox& ABox)
{
    TgmXMLNode& body = *AShape.AddChild("xdr:txBody");
    TgmXMLNode& properties = *body.AddChild("a:bodyPr");
    const TRect& insets = ABox.ContentOffsets();
    properties.Attributes().Add("lIns", Emu(insets.Left));
    properties.Attributes().Add("tIns", Emu(insets.Top));
    properties.Attributes().Add("rIns", Emu(insets.Right));
    properties.Attributes().Add("bIns", Emu(insets.Bottom));
    properties.Attributes().Add("anchor",
                                QString::fromLatin1(TgmSpreadSheetXLSXHelper::VerticalAlignmentToString(ABox.AlignVert())));
    properties.Attributes().Add("horzOverflow", "clip");
    properties.Attributes().Add("vertOverflow", "clip");
    properties.Attributes().Add("wrap", ABox.WordWrap() ? "square" : "none");
    // One of the two is written in either case: the shape grows with its text, or keeps its size.
    properties.AddChild(ABox.AutoSize() ? "a:spAutoFit" : "a:noAutofit");
    body.AddChild("a:lstStyle");
    const QString align = QString::fromLatin1(TgmSpreadSheetXLSXHelper::AlignmentToString(ABox.AlignHorz()));
    const TgmSpreadSheetFontHandle& font = *ABox.Font();
    // One paragraph per line of the text, each with the runs that fall in it.
    auto newParagraph = [&] {
        // The alignment belongs to the box as a whole, but the format keeps it per paragraph, so
        // it is repeated in each.
        TgmXMLNode& paragraph = *body.AddChild("a:p");
        paragraph.AddChild("a:pPr")->Attributes().Add("algn", align);
        return &paragraph;
    };
    // Made before the loop, so that a box without text still has the one paragraph the schema
    // requires.
    TgmXMLNode* paragraph = newParagraph();
    // The box's own font is the default, so no piece has a null font and the run below can use it
    // directly.
    for (const TTextSegment& segment : TextSegments(ABox.Text(), &font)) {
        // With the carriage returns gone, "a\r\nb" splits into "a" and "b", the same as "a\nb".
        const QStringList lines = QString(segment.Text).remove(u'\r').split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Just a line break inside a piece starts a paragraph; the first line of a piece
            // continues the current one. The pieces "ab\nc" and "d" give two paragraphs, "ab" and
            // "c" with "d" as a second run.
            if (i > 0) {
                WriteRunProperties(*paragraph, "a:endParaRPr", font);
                paragraph = newParagraph();
            }
            // An empty line needs no run: its paragraph already exists, and the end properties
            // give it its height.
            if (lines[i].isEmpty())
                continue;
            TgmXMLNode& run = *paragraph->AddChild("a:r");
            WriteRunProperties(run, "a:rPr", *segment.Font);
            run.AddChild("a:t")->SetTextAsString(lines[i]);
        }
    }
    // The last paragraph is not followed by a break, so it gets its end properties here; they must
    // be its last child.
    WriteRunProperties(*paragraph, "a:endParaRPr", font);
}

// ---------------------------------------------------------------------------
// Pictures

void TgmSpreadSheetXLSXWriterPictureContainerBuilder::WriteContent(TgmXMLNode& AAnchor)
{
    // The cast is unchecked; the drawing builder makes this builder just for containers of the
    // picture class.
    auto& container = static_cast<TgmSpreadSheetPictureContainer&>(FContainer);
    TgmXMLNode& picture = *AAnchor.AddChild("xdr:pic");
    TgmXMLNode& nonVisual = *picture.AddChild("xdr:nvPicPr");
    WriteDescription(nonVisual);
    TgmXMLNode& properties = *nonVisual.AddChild("xdr:cNvPicPr");
    // True is the schema's default, so only the other value is written.
    if (!container.RelativeResize())
        properties.Attributes().Add("preferRelativeResize", 0);
    WriteRestrictions(*properties.AddChild("a:picLocks"));
    TgmXMLNode& fill = *picture.AddChild("xdr:blipFill");
    TgmXMLNode& blip = *fill.AddChild("a:blip");
    const TgmSpreadSheetPicture& content = *container.Picture();
    // A picture without image keeps its a:blip element, which the later elements of the fill must
    // follow, but has nothing to embed.
    if (!content.Empty()) {
        blip.Attributes().Add("xmlns:r", QString::fromLatin1(gmXLSX::NamespaceRelationships));
        blip.Attributes().Add("r:embed", WriteImage(content.ImageHandle()));
    }
    // The crop, kept through a save: in 1/21333 of an inch.
    const TRect& crop = content.CropMargins();
    if (crop != TRect()) {
        TgmXMLNode& source = *fill.AddChild("a:srcRect");
        source.Attributes().Add("l", std::llround(crop.Left * 21333.0 / 96));
        source.Attributes().Add("t", std::llround(crop.Top * 21333.0 / 96));
        source.Attributes().Add("r", std::llround(crop.Right * 21333.0 / 96));
        source.Attributes().Add("b", std::llround(crop.Bottom * 21333.0 / 96));
    }
    // Stretches the image over the whole frame. It has to come after the crop rectangle.
    fill.AddChild("a:stretch")->AddChild("a:fillRect");
    // Gives the picture frame its position, geometry, fill and line by the same code as for
    // shapes.
    WriteShapeProperties(picture);
    AAnchor.AddChild("xdr:clientData");
}

// ---------------------------------------------------------------------------
// Comments part

TgmSpreadSheetXLSXWriterWorksheetTableViewCommentsBuilder::TgmSpreadSheetXLSXWriterWorksheetTableViewCommentsBuilder(
    TgmSpreadSheetXLSXWriter* AOwner, TgmSpreadSheetXLSXWriterRels* AOwnerRels, const QByteArray& ATargetFileName,
    const TgmSpreadSheetXLSXIndexedObjects<TgmSpreadSheetCommentContainer>& AComments)
    : TgmSpreadSheetXLSXWriterCustomXMLBuilder(AOwner, AOwnerRels, ATargetFileName), FComments(AComments)
{
}

QByteArrayView TgmSpreadSheetXLSXWriterWorksheetTableViewCommentsBuilder::GetRelationshipType() const
{
    return gmXLSX::RelsComments;
}

QByteArrayView TgmSpreadSheetXLSXWriterWorksheetTableViewCommentsBuilder::GetContentType() const
{
    return gmXLSX::ContentTypeComments;
}

// Goes through the comments twice, because the list of authors stands before the comments that
// refer to it by number and a stream cannot be completed later.
void TgmSpreadSheetXLSXWriterWorksheetTableViewCommentsBuilder::ExecuteCore(TgmXmlWriter& AWriter)
{
    // Names are compared without regard to case, so "Ann" and "ANN" share one entry, spelled as it
    // was first met. The answer is -1 for a name not yet in the list.
    auto authorIndex = [this](const QString& AAuthor) {
        for (qsizetype i = 0; i < FAuthors.size(); ++i)
            if (FAuthors[i].compare(AAuthor, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    for (const auto& [comment, index] : FComments)
        if (authorIndex(comment->Author()) < 0)
            FAuthors.append(comment->Author());
    AWriter.WriteStartElement(QStringLiteral("comments"), QString::fromLatin1(gmXLSX::NamespaceMain));
    AWriter.WriteStartElement(QStringLiteral("authors"));
    for (const QString& author : std::as_const(FAuthors))
        gmXLSXWriteTextElement(AWriter, QStringLiteral("author"), author);
    AWriter.WriteEndElement();
    AWriter.WriteStartElement(QStringLiteral("commentList"));
    for (const auto& [comment, index] : FComments) {
        const TgmSpreadSheetCell* cell = comment->Cell();
        AWriter.WriteStartElement(QStringLiteral("comment"));
        // A rectangle with both corners on the same cell gives the reference of that one cell.
        AWriter.WriteAttributeString(QStringLiteral("ref"),
                                     QStringView(gmSpreadSheetAreaReferenceToString(
                                         TRect(cell->ColumnIndex(), cell->RowIndex(), cell->ColumnIndex(), cell->RowIndex()),
                                         false)));
        // Cannot be -1 here, since the first loop has entered the author of each comment.
        AWriter.WriteAttributeString(QStringLiteral("authorId"), QStringView(QString::number(authorIndex(comment->Author()))));
        AWriter.WriteAttributeString(QStringLiteral("shapeId"), QStringView(u"0"));
        WriteCommentText(AWriter, *comment);
        AWriter.WriteEndElement();
    }
    AWriter.WriteEndElement();
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewCommentsBuilder::WriteCommentText(
    TgmXmlWriter& AWriter, const TgmSpreadSheetCommentContainer& AComment)
{
    const TgmSpreadSheetCustomTextBox& box = *AComment.TextBox();
    AWriter.WriteStartElement(QStringLiteral("text"));
    const std::vector<TTextSegment> segments = TextSegments(box.Text(), box.Font());
    // A box without a string gives no pieces; one run with empty text is written in its place, so
    // the text element is not left without content. The loop after it then does nothing.
    if (segments.empty()) {
        AWriter.WriteStartElement(QStringLiteral("r"));
        gmXLSXWriteTextElement(AWriter, QStringLiteral("t"), QString());
        AWriter.WriteEndElement();
    }
    for (const TTextSegment& segment : segments) {
        AWriter.WriteStartElement(QStringLiteral("r"));
        // The box may have no font, and then the run goes out without properties. The last
        // argument names the element for the font name, which in a run is rFont.
        if (segment.Font)
            TgmSpreadSheetXLSXWriterStylesBuilder::WriteFont(AWriter, QStringLiteral("rPr"), *segment.Font,
                                                            QStringLiteral("rFont"));
        gmXLSXWriteTextElement(AWriter, QStringLiteral("t"), segment.Text);
        AWriter.WriteEndElement();
    }
    AWriter.WriteEndElement();
}

// ---------------------------------------------------------------------------
// VML part

TgmSpreadSheetXLSXWriterWorksheetTableViewLegacyDrawingBuilder::TgmSpreadSheetXLSXWriterWorksheetTableViewLegacyDrawingBuilder(
    TgmSpreadSheetXLSXWriter* AOwner, TgmSpreadSheetXLSXWriterRels* AOwnerRels, const QByteArray& ATargetFileName,
    const TgmSpreadSheetXLSXIndexedObjects<TgmSpreadSheetCommentContainer>& AComments)
    : TgmSpreadSheetXLSXWriterCustomFileBuilder(AOwner, AOwnerRels, ATargetFileName), FComments(AComments)
{
}

// Builds the VML part with the box of each note. The texts are not here but in the comments part;
// a reader matches the two by the cell.
void TgmSpreadSheetXLSXWriterWorksheetTableViewLegacyDrawingBuilder::Execute()
{
    TgmXMLDocument document;
    TgmSpreadSheetXLSXWriterRels rels;
    TgmXMLNode& root = *document.AddChild("xml");
    root.Attributes().Add("xmlns:v", QString::fromLatin1(gmXLSX::NamespaceVML));
    root.Attributes().Add("xmlns:o", QString::fromLatin1(gmXLSX::NamespaceVMLOffice));
    root.Attributes().Add("xmlns:x", QString::fromLatin1(gmXLSX::NamespaceVMLExcel));
    // Defines the shape type that the notes refer to by its id, so it stands before them.
    WriteHeader(root);
    // Each note gets its own v:shape node and is finished at once; the builders share rels, which
    // collects the images of textured notes and is written after the loop.
    for (const auto& [comment, index] : FComments)
        TgmSpreadSheetXLSXWriterWorksheetTableViewCommentContainerBuilder(FWriter, &rels, *comment, index,
                                                                          *root.AddChild("v:shape"))
            .Execute();
    // The content type is passed empty, unlike for the drawing part.
    FWriter->RegisterFile(FTargetFileName, {}, FOwnerRels, gmXLSX::RelsVmlDrawing);
    FWriter->WriteRels(GetTargetFileNameRels(), rels);
    FWriter->WriteXML(FTargetFileName, document);
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewLegacyDrawingBuilder::WriteHeader(TgmXMLNode& ARoot)
{
    TgmXMLNode& layout = *ARoot.AddChild("o:shapelayout");
    layout.Attributes().Add("v:ext", "edit");
    TgmXMLNode& map = *layout.AddChild("o:idmap");
    map.Attributes().Add("v:ext", "edit");
    map.Attributes().Add("data", 1);
    TgmXMLNode& type = *ARoot.AddChild("v:shapetype");
    // Every note names this id with a leading "#" as its type; change the two together.
    type.Attributes().Add("id", "_x0000_t202");
    type.Attributes().Add("coordsize", "21600,21600");
    type.Attributes().Add("o:spt", "202");
    // The outline of a rectangle in the 21600 by 21600 space set by coordsize, where an omitted
    // number means 0: from 0,0 to 0,21600, across to 21600,21600, up to 21600,0 and closed.
    type.Attributes().Add("path", "m,l,21600r21600,l21600,xe");
    type.AddChild("v:stroke")->Attributes().Add("joinstyle", "miter");
    TgmXMLNode& path = *type.AddChild("v:path");
    path.Attributes().Add("gradientshapeok", "t");
    path.Attributes().Add("o:connecttype", "rect");
}

// ---------------------------------------------------------------------------
// One note

TgmSpreadSheetXLSXWriterWorksheetTableViewCommentContainerBuilder::
    TgmSpreadSheetXLSXWriterWorksheetTableViewCommentContainerBuilder(TgmSpreadSheetXLSXWriter* AOwner,
                                                                      TgmSpreadSheetXLSXWriterRels* AVMLRels,
                                                                      TgmSpreadSheetCommentContainer& AContainer,
                                                                      int AIndex, TgmXMLNode& ANode)
    : TgmSpreadSheetXLSXWriterCustomBuilder(AOwner, AVMLRels), FContainer(AContainer), FIndex(AIndex), FNode(ANode)
{
}

// The steps add both attributes and children to the one v:shape node; the order of the calls
// decides the order of the children.
void TgmSpreadSheetXLSXWriterWorksheetTableViewCommentContainerBuilder::Execute()
{
    FNode.Attributes().Add("type", "#_x0000_t202");
    WriteStyle();
    WriteFill();
    WriteStroke();
    FNode.AddChild("v:path")->Attributes().Add("o:connecttype", "none");
    WriteTextBox();
    WriteClientData();
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewCommentContainerBuilder::WriteStyle()
{
    const TRect bounds = FContainer.Calculator()->CalculateBounds();
    // Points with two decimals. QString::number uses a dot whatever the locale, as the style text
    // needs.
    auto points = [](int APixels) { return QString::number(TgmValueUnitsHelper::PixelsToPoints(APixels), 'f', 2); };
    // The z-index follows the order of the comments, from 1 up. The visibility is said a second
    // time by x:Visible in the client data, and both read the same property.
    FNode.Attributes().Add("style", QStringLiteral("position:absolute;margin-left:%1pt;margin-top:%2pt;width:%3pt;"
                                                   "height:%4pt;z-index:%5;visibility:%6;")
                                        .arg(points(bounds.Left), points(bounds.Top), points(bounds.Width()),
                                             points(bounds.Height()), QString::number(FIndex + 1),
                                             FContainer.Visible() ? QStringLiteral("visible") : QStringLiteral("hidden")));
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewCommentContainerBuilder::WriteFill()
{
    const TgmGPBrush& brush = FContainer.Shape()->Brush();
    // Indexed by the brush style, so it depends on the order of that enum; the remainder keeps the
    // index in the table.
    static constexpr const char* types[4] = {"solid", "gradient", "tile", "solid"};
    TgmXMLNode& fill = *FNode.AddChild("v:fill");
    fill.Attributes().Add("type", types[brush.Style % 4]);
    // VML gives opacity in 65536ths, marked by an "f". Alpha 255 gives "65535f" and 128 gives
    // "32896f".
    auto opacity = [](TgmAlphaColor AColor) { return QString::number((AColor >> 24) * 65535 / 255) + u'f'; };
    switch (brush.Style) {
    case gpbsSolid:
        FNode.Attributes().Add("fillcolor", u'#' + Hex6(brush.Color));
        if ((brush.Color >> 24) != 255)
            fill.Attributes().Add("opacity", opacity(brush.Color));
        break;
    case gpbsGradient: {
        const TgmGPBrushGradientPoints& points = brush.GradientPoints;
        // Two colours are needed; with fewer points the fill keeps its type but gets no colours.
        if (points.Count() < 2)
            break;
        static constexpr int angles[4] = {270, 180, 225, 135};
        // Just the first and last points are written, as colour and color2; those between them do
        // not reach the file.
        const TgmGPBrushGradientPoint& first = points.Items(0);
        const TgmGPBrushGradientPoint& last = points.Items(points.Count() - 1);
        FNode.Attributes().Add("fillcolor", u'#' + Hex6(first.Color));
        fill.Attributes().Add("opacity", opacity(first.Color));
        fill.Attributes().Add("color2", u'#' + Hex6(last.Color));
        fill.Attributes().Add("o:opacity2", opacity(last.Color));
        fill.Attributes().Add("angle", angles[brush.GradientMode % 4]);
        break;
    }
    case gpbsTexture:
        if (!brush.Texture.Empty()) {
            // The image becomes a relationship of the VML part, and o:relid holds its id.
            fill.Attributes().Add("o:relid", WriteImage(FWriter->HoldImage(brush.Texture)));
        }
        break;
    case gpbsClear:
        break;
    }
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewCommentContainerBuilder::WriteStroke()
{
    const TgmGPPen& pen = FContainer.Shape()->Pen();
    // Takes the colour of the pen's brush whatever the style of that brush, and Hex6 drops its
    // alpha.
    FNode.Attributes().Add("strokecolor", u'#' + Hex6(pen.Brush.Color));
    // Rounded to whole points: a width of 0.75 points is written as "1pt".
    FNode.Attributes().Add("strokeweight",
                           QString::number(std::lround(TgmValueUnitsHelper::PixelsToPoints(pen.Width))) + QStringLiteral("pt"));
    FNode.AddChild("v:stroke")->Attributes().Add(
        "dashstyle", TgmSpreadSheetXLSXHelper::VMLDashStyleToString(pen.Style).toString());
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewCommentContainerBuilder::WriteTextBox()
{
    const TgmSpreadSheetCustomTextBox& box = *FContainer.TextBox();
    TgmXMLNode& textBox = *FNode.AddChild("v:textbox");
    const TRect& insets = box.ContentOffsets();
    const qint64* defaultInsets = gmXLSXDefaultTextInsets;
    // The default insets are kept in EMU and the box's in pixels. Comparing in pixels lets a box
    // that was never changed count as default, and then the attribute is left out.
    const TRect defaults(gmSpreadSheetEMUToPixels(defaultInsets[0]), gmSpreadSheetEMUToPixels(defaultInsets[1]),
                         gmSpreadSheetEMUToPixels(defaultInsets[2]), gmSpreadSheetEMUToPixels(defaultInsets[3]));
    if (insets != defaults) {
        // Whole millimetres, so small differences between insets can vanish in the file.
        auto mm = [](int APixels) { return QString::number(std::lround(TgmValueUnitsHelper::PixelsToMillimetersF(APixels))); };
        textBox.Attributes().Add("inset", QStringLiteral("%1mm,%2mm,%3mm,%4mm")
                                              .arg(mm(insets.Left), mm(insets.Top), mm(insets.Right), mm(insets.Bottom)));
    }
    if (box.AutoSize())
        textBox.Attributes().Add("style", "mso-fit-shape-to-text:t");
    // The token is put in lower case for the CSS property; x:TextHAlign in the client data takes
    // the same token as it stands.
    textBox.AddChild("div")->Attributes().Add(
        "style", QStringLiteral("text-align:") + TgmSpreadSheetXLSXHelper::VMLTextAlignHorzToString(box.AlignHorz()).toString().toLower());
}

void TgmSpreadSheetXLSXWriterWorksheetTableViewCommentContainerBuilder::WriteClientData()
{
    TgmXMLNode& data = *FNode.AddChild("x:ClientData");
    data.Attributes().Add("ObjectType", "Note");
    // A two-cell anchor writes neither element, a one-cell anchor SizeWithCells alone, and an
    // absolute anchor both.
    if (FContainer.AnchorType() != catTwoCell)
        data.AddChild("x:SizeWithCells");
    if (FContainer.AnchorType() == catAbsolute)
        data.AddChild("x:MoveWithCells");
    // The corners of the box in the cells under them; the sheet is not
    // changed (no cell is made).
    TgmSpreadSheetTableView& view = *FContainer.Parent();
    const TRect bounds = FContainer.Calculator()->CalculateBounds();
    // Four numbers for each corner: column, pixels into it, row, pixels into it; the top left
    // corner first, then the bottom right. They start at zero, which the fallback below relies on.
    int corner[8] = {};
    // Finds the cell under a point and the distance from that cell's top left corner. Where no
    // cell is found, the offset of the anchor point is used and column and row stay 0.
    auto locate = [&view](QPoint APoint, const TgmSpreadSheetContainerAnchorPoint& AFallback, int* AOut) {
        int row = 0, column = 0;
        if (view.GetCellAtAbsolutePoint(APoint, row, column)) {
            const TRect cell = view.GetCellAbsoluteBounds(row, column, false);
            AOut[0] = column;
            AOut[1] = APoint.x() - cell.Left;
            AOut[2] = row;
            AOut[3] = APoint.y() - cell.Top;
        } else {
            AOut[1] = AFallback.Offset().x();
            AOut[3] = AFallback.Offset().y();
        }
    };
    locate(bounds.TopLeft(), *FContainer.AnchorPoint1(), corner);
    // The second corner goes to the last four numbers.
    locate(QPoint(bounds.Right, bounds.Bottom), *FContainer.AnchorPoint2(), corner + 4);
    QStringList numbers;
    for (int value : corner)
        numbers << QString::number(value);
    // A box that starts 5 pixels into column 2 and 3 pixels into row 4 gives a text that begins
    // "2, 5, 4, 3".
    data.AddChild("x:Anchor")->SetTextAsString(numbers.join(QStringLiteral(", ")));
    data.AddChild("x:AutoFill")->SetTextAsString(u"False");
    const TgmSpreadSheetCustomTextBox& box = *FContainer.TextBox();
    data.AddChild("x:TextHAlign")->SetTextAsString(TgmSpreadSheetXLSXHelper::VMLTextAlignHorzToString(box.AlignHorz()));
    data.AddChild("x:TextVAlign")->SetTextAsString(TgmSpreadSheetXLSXHelper::VMLTextAlignVertToString(box.AlignVert()));
    // Row and column, counted from 0, tie the box to the cell of its comment; the comments part
    // names the same cell by its A1 reference. The container must have a cell, as the result is
    // used without a test.
    data.AddChild("x:Row")->SetTextAsString(QString::number(FContainer.Cell()->RowIndex()));
    data.AddChild("x:Column")->SetTextAsString(QString::number(FContainer.Cell()->ColumnIndex()));
    // The mere presence of the element makes the note stay shown, so a hidden note writes nothing.
    if (FContainer.Visible())
        data.AddChild("x:Visible");
}
