/*
 * Reads the drawing, comments and VML parts of a worksheet into containers on its view: pictures,
 * shapes, text boxes and notes. For each anchor of a drawing part, one container parser creates
 * the container, reads its anchor, then its content, all within one update. The comments parser
 * creates notes with their author and text, hidden; the VML parser then looks those notes up by
 * cell and gives them place, look and visibility, so it has to run after the comments parser.
 * Objects that can't be placed cost a warning, not the load.
 */
#include "spreadsheet/formats/xlsx/XLSXReaderDrawing.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/xlsx/XLSXDrawingMessages.h"
#include "spreadsheet/formats/xlsx/XLSXReaderDrawingML.h"
#include "spreadsheet/formats/xlsx/XLSXTags.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/model/ContainerKinds.h"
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

#include <QBuffer>
#include <QImageReader>
#include <charconv>
#include <cmath>

namespace {

// DrawingML's default text-box insets, in EMU.

bool InsideSheet(qint64 ARow, qint64 AColumn)
{
    // Limits are zero-based and inclusive. The arguments are 64-bit so that callers can test a
    // number read from the document before narrowing it: 4294967296 is refused here, while a cast
    // to int first could turn it into row 0.
    return ARow >= 0 && ARow <= TgmSpreadSheetXLSXReader::MaxRow && AColumn >= 0 &&
           AColumn <= TgmSpreadSheetXLSXReader::MaxColumn;
}

// Succeeds only when the whole trimmed text is one number that fits 64 bits. from_chars stops at
// the first character it can't use, so the end pointer has to be compared as well: "12px" parses
// as 12 but stops before the end and is refused. A leading "+" is refused too, and an overflow
// shows as an error code.
bool ParseInt64(QByteArrayView AText, qint64& AValue)
{
    AText = AText.trimmed();
    const auto result = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
    return !AText.isEmpty() && result.ec == std::errc() && result.ptr == AText.data() + AText.size();
}

// A missing element or child gives the default silently; a child whose text is no number gives the
// default and clears AValid. The flag is never set to true here, so a caller starts it as true and
// passes it through several calls to learn whether any of them failed.
qint64 ChildInt64(const TgmXMLNode* AElement, QByteArrayView AName, qint64 ADefault, bool* AValid = nullptr)
{
    const TgmXMLNode* child = AElement ? gmXLSXFindChild(AElement, AName) : nullptr;
    if (!child)
        return ADefault;
    qint64 value = 0;
    if (!ParseInt64(child->Text().View(), value)) {
        if (AValid)
            *AValid = false;
        return ADefault;
    }
    return value;
}

TgmXMLNode* FirstChild(const TgmXMLNode& ANode, QByteArrayView AName)
{
    return gmXLSXFindChild(&ANode, AName);
}

// The name of an alert for an object: its name, else its kind.
QString ObjectName(const TgmXMLNode& AContent)
{
    // The cNvPr element sits one level down, as in xdr:pic / xdr:nvPicPr / xdr:cNvPr, so each
    // child of the content is searched for it. The element name, such as "xdr:sp", serves only
    // when no child has one.
    for (const TgmXMLNode* child = AContent.First(); child; child = child->Next())
        if (const TgmXMLNode* cNvPr = gmXLSXFindChild(child, "xdr:cNvPr"))
            return gmXLSXAttr::String(*cNvPr, "name");
    return QString::fromUtf8(AContent.Name().View());
}

} // namespace

// Data that the image reader doesn't recognise, or whose header gives no size, counts as not too
// large; whether it can be used is decided by the loading that follows. The product is taken in 64
// bits, since 65536 by 65536 pixels already overflows an int.
bool gmXLSXIsPictureTooLarge(const QByteArray& AData)
{
    QBuffer buffer;
    buffer.setData(AData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header's size, before any pixel is allocated.
    const QSize size = reader.canRead() ? reader.size() : QSize();
    return size.isValid() && qint64(size.width()) * size.height() > gmXLSXMaxImagePixels;
}

// The size test comes before decoding, because decoding is what allocates the pixels. Data that
// doesn't decode but is recognised as a metafile is kept in raw form and counts as loaded. On a
// false result from the size or metafile test the caller must not use AImage, whose earlier
// content has been cleared.
bool gmXLSXLoadPicture(const QByteArray& AData, TgmSmartImage& AImage)
{
    AImage.Clear();
    if (gmXLSXIsPictureTooLarge(AData))
        return false;
    if (AImage.LoadFromData(AData))
        return true;
    if (gmXLSXMetafileExtension(AData).isEmpty())
        return false;
    AImage.LoadFromRawData(AData);
    return true;
}

// ---------------------------------------------------------------------------
// Drawing part

TgmSpreadSheetXLSXReaderDrawingParser::TgmSpreadSheetXLSXReaderDrawingParser(TgmSpreadSheetXLSXReader& AOwner,
                                                                             const QByteArray& AFileName,
                                                                             TgmSpreadSheetTableView* AView)
    : TgmSpreadSheetXLSXReaderCustomDocumentParser(AOwner, AFileName), FView(AView)
{
    LoadDocument(AOwner.ReadFile(AFileName));
}

void TgmSpreadSheetXLSXReaderDrawingParser::Execute()
{
    if (!FNode)
        return;
    for (TgmXMLNode* anchor = FNode->First(); anchor; anchor = anchor->Next())
        ProcessAnchor(*anchor);
}

// Makes at most one object per anchor. A picture goes first, then a shape directly in the anchor,
// then the first shape directly in a group; further shapes of that group and groups inside it are
// not looked at. A text body decides between a text box and a plain shape.
void TgmSpreadSheetXLSXReaderDrawingParser::ProcessAnchor(const TgmXMLNode& AAnchor)
{
    if (const TgmXMLNode* picture = FirstChild(AAnchor, "xdr:pic")) {
        TgmSpreadSheetXLSXReaderDrawingPictureContainerParser(AAnchor, *picture, *this).Execute();
        return;
    }
    const TgmXMLNode* shape = FirstChild(AAnchor, "xdr:sp");
    if (!shape)
        if (const TgmXMLNode* group = FirstChild(AAnchor, "xdr:grpSp"))
            shape = FirstChild(*group, "xdr:sp");
    if (!shape)
        return; // charts, connectors, groups without shapes
    if (FirstChild(*shape, "xdr:txBody"))
        TgmSpreadSheetXLSXReaderDrawingTextBoxContainerParser(AAnchor, *shape, *this).Execute();
    else
        TgmSpreadSheetXLSXReaderDrawingShapeContainerParser(AAnchor, *shape, *this).Execute();
}

// ---------------------------------------------------------------------------
// One object

TgmSpreadSheetXLSXReaderContainerParser::TgmSpreadSheetXLSXReaderContainerParser(
    const TgmXMLNode& AAnchor, const TgmXMLNode& AContent, TgmSpreadSheetXLSXReaderDrawingParser& AOwnerParser)
    : TgmSpreadSheetXLSXReaderCustomDocumentSubParser(AAnchor, AOwnerParser), FContent(AContent)
{
}

TgmSpreadSheetTableView* TgmSpreadSheetXLSXReaderContainerParser::View() const
{
    // The cast holds because the constructor takes nothing but a drawing parser as owner; the base
    // class keeps it under the more general type.
    return static_cast<TgmSpreadSheetXLSXReaderDrawingParser&>(FOwnerParser).View();
}

// The container belongs to the view's collection from its creation, so an object that turns out to
// lie outside the sheet has to be deleted from there again. EndUpdate comes before that deletion,
// and also before an exception is passed on, so that BeginUpdate is balanced on each path. Content
// is read only once the anchor is accepted.
void TgmSpreadSheetXLSXReaderContainerParser::Execute()
{
    FContainer = CreateContainer();
    FContainer->BeginUpdate();
    bool inside = false;
    try {
        inside = ReadAnchor();
        if (inside)
            ReadContent(FContent);
    } catch (...) {
        FContainer->EndUpdate();
        throw;
    }
    FContainer->EndUpdate();
    if (!inside) {
        // No cell is made outside the sheet: the object goes, the load
        // goes on.
        View()->Containers()->Delete(FContainer);
        FContainer = nullptr;
        Owner().DoError(uiFormat(sgmXLSXObjectOutsideSheet, {ObjectName(FContent)}), ssmtWarning);
    }
}

// Returns false only for a cell that reads well but lies outside the sheet. A point with no row or
// column, or with an unreadable number, gets no cell but is still accepted, with a warning in the
// unreadable case; its offsets are applied all the same, 0 standing in for one that is absent or
// unreadable.
bool TgmSpreadSheetXLSXReaderContainerParser::ReadAnchorPoint(const TgmXMLNode* AElement,
                                                             TgmSpreadSheetContainerAnchorPoint& APoint)
{
    bool valid = true;
    const qint64 row = ChildInt64(AElement, "xdr:row", -1, &valid);
    const qint64 column = ChildInt64(AElement, "xdr:col", -1, &valid);
    const qint64 columnOffset = ChildInt64(AElement, "xdr:colOff", 0, &valid);
    const qint64 rowOffset = ChildInt64(AElement, "xdr:rowOff", 0, &valid);
    if (!valid)
        Owner().DoError(sgmErrorInvalidAnchorDefinition.Text(), ssmtWarning);
    // The -1 default can't tell an absent child from a written -1, so presence is tested
    // separately. An absent row leaves the point without a cell, while a written -1 goes on to
    // InsideSheet and rejects the object.
    const bool hasCell = AElement && gmXLSXFindChild(AElement, "xdr:row") && gmXLSXFindChild(AElement, "xdr:col");
    if (hasCell && valid) {
        if (!InsideSheet(row, column))
            return false;
        // The narrowing to int is sound only after the InsideSheet test above.
        APoint.SetCell(View()->CreateCell(int(row), int(column)));
    } else {
        APoint.SetCell(nullptr);
    }
    // Offsets within a cell; a crafted one cannot overflow the pixels.
    constexpr qint64 maxOffset = qint64(1) << 40;
    APoint.SetOffset(QPoint(gmSpreadSheetEMUToPixels(std::clamp(columnOffset, -maxOffset, maxOffset)),
                            gmSpreadSheetEMUToPixels(std::clamp(rowOffset, -maxOffset, maxOffset))));
    return true;
}

// An absent element gives (0, 0) silently. If either coordinate doesn't read, both are dropped
// with a warning, so a point is never half read.
QPoint TgmSpreadSheetXLSXReaderContainerParser::ReadPoint(const TgmXMLNode* AElement, QByteArrayView AX,
                                                          QByteArrayView AY)
{
    qint64 x = 0, y = 0;
    if (!AElement)
        return QPoint();
    if (!ParseInt64(gmXLSXAttr::Value(*AElement, AX), x) || !ParseInt64(gmXLSXAttr::Value(*AElement, AY), y)) {
        Owner().DoError(sgmErrorInvalidAnchorDefinition.Text(), ssmtWarning);
        return QPoint();
    }
    // Within what a sheet spans (about 33 million by 1 million pixels, far
    // less than this).
    constexpr qint64 maxEMU = qint64(1) << 46;
    return QPoint(gmSpreadSheetEMUToPixels(std::clamp(x, -maxEMU, maxEMU)),
                  gmSpreadSheetEMUToPixels(std::clamp(y, -maxEMU, maxEMU)));
}

// What the second point holds depends on the anchor type: for a two-cell anchor it is the bottom
// right cell and offset, for the other two its offset is the width and height from xdr:ext. The
// type is set before the points. An element of another name only costs a warning and returns true,
// so the object stays with the anchor its container was created with.
bool TgmSpreadSheetXLSXReaderContainerParser::ReadAnchor()
{
    const QByteArrayView name = FNode.Name().View();
    bool inside = true;
    if (gmXMLSameText(name, "xdr:twoCellAnchor")) {
        FContainer->SetAnchorType(catTwoCell);
        // A first point outside the sheet ends the test, and the second is then not read; Execute
        // deletes the object in that case anyway.
        inside = ReadAnchorPoint(FirstChild(FNode, "xdr:from"), *FContainer->AnchorPoint1()) &&
                 ReadAnchorPoint(FirstChild(FNode, "xdr:to"), *FContainer->AnchorPoint2());
        ReadEditAs();
    } else if (gmXMLSameText(name, "xdr:oneCellAnchor")) {
        FContainer->SetAnchorType(catOneCell);
        inside = ReadAnchorPoint(FirstChild(FNode, "xdr:from"), *FContainer->AnchorPoint1());
        FContainer->AnchorPoint2()->SetOffset(ReadPoint(FirstChild(FNode, "xdr:ext"), "cx", "cy"));
        ReadEditAs();
    } else if (gmXMLSameText(name, "xdr:absoluteAnchor")) {
        FContainer->SetAnchorType(catAbsolute);
        FContainer->AnchorPoint1()->SetOffset(ReadPoint(FirstChild(FNode, "xdr:pos"), "x", "y"));
        FContainer->AnchorPoint2()->SetOffset(ReadPoint(FirstChild(FNode, "xdr:ext"), "cx", "cy"));
    } else {
        Owner().DoError(sgmErrorInvalidAnchorDefinition.Text(), ssmtWarning);
    }
    return inside;
}

void TgmSpreadSheetXLSXReaderContainerParser::ReadEditAs()
{
    // Presence is checked apart from the value, because only an absent editAs means "twoCell".
    // "twoCell" fixes both points to their cells, "oneCell" just the first, so the object moves
    // but keeps its size; another value, such as "absolute", fixes neither.
    QByteArrayView editAs = gmXLSXAttr::Value(FNode, "editAs");
    if (!gmXLSXAttr::Has(FNode, "editAs"))
        editAs = "twoCell";
    const bool twoCell = gmXMLSameText(editAs, "twoCell");
    FContainer->AnchorPoint1()->SetFixedToCell(twoCell || gmXMLSameText(editAs, "oneCell"));
    FContainer->AnchorPoint2()->SetFixedToCell(twoCell);
}

void TgmSpreadSheetXLSXReaderContainerParser::ReadDescription(const TgmXMLNode& ANonVisual)
{
    FContainer->SetName(gmXLSXAttr::String(ANonVisual, "name"));
    FContainer->SetDescription(gmXLSXAttr::String(ANonVisual, "descr"));
    FContainer->SetTitle(gmXLSXAttr::String(ANonVisual, "title"));
    if (const TgmXMLNode* link = FirstChild(ANonVisual, "a:hlinkClick"))
        ReadHyperlink(*link);
    FContainer->SetVisible(!gmXLSXAttr::Bool(ANonVisual, "hidden", false));
}

void TgmSpreadSheetXLSXReaderContainerParser::ReadHyperlink(const TgmXMLNode& ALink)
{
    QString target;
    if (const TgmXMLNodeAttribute* id = ALink.Attributes().Find("r:id"))
        if (const TgmSpreadSheetXLSXReaderRels::TItem* item = FOwnerParser.Rels().Find(id->Value().View()))
            target = TgmSpreadSheetXLSXReader::DecodeText(item->FileName);
    // A place in the document is written with a leading "#" and kept as a formula: "#Sheet2!A1"
    // becomes "=Sheet2!A1". Other targets stay as decoded, and a link without a usable
    // relationship goes on with an empty target.
    if (target.startsWith(u'#'))
        target.replace(0, 1, u'=');
    // The value is set once every sheet exists: a place in the document may
    // name a sheet read later.
    TgmSpreadSheetHyperlink link(View()->Hyperlinks());
    // The local link ends with this call, so later settings must go to the one that SetHyperlink
    // returns. A null result means the container took no link, and nothing is queued for it.
    TgmSpreadSheetHyperlink* own = FContainer->SetHyperlink(&link);
    if (!own)
        return;
    if (gmXLSXAttr::Has(ALink, "tooltip"))
        own->SetScreenTip(gmXLSXAttr::String(ALink, "tooltip"));
    Owner().AddContainerHyperlink(FContainer, target);
}

void TgmSpreadSheetXLSXReaderContainerParser::ReadRestrictions(const TgmXMLNode& ALocks)
{
    // The position in this array is cast to the restriction, so the order has to match that of the
    // enumeration TgmSpreadSheetContainerRestriction; a name inserted in the middle would shift
    // the ones after it.
    static constexpr QByteArrayView names[] = {"noCrop", "noMove", "noResize", "noRot", "noChangeAspect"};
    TgmSpreadSheetContainerRestrictions restrictions = FContainer->Restrictions();
    for (size_t i = 0; i < std::size(names); ++i) {
        const auto restriction = TgmSpreadSheetContainerRestriction(i);
        // An absent lock counts as false and removes the restriction, so the result depends on the
        // element alone and not on what the container started with.
        if (gmXLSXAttr::Bool(ALocks, names[i], false))
            restrictions.Include(restriction);
        else
            restrictions.Exclude(restriction);
    }
    FContainer->SetRestrictions(restrictions);
}

// ---------------------------------------------------------------------------
// Shapes

TgmSpreadSheetContainer* TgmSpreadSheetXLSXReaderDrawingShapeContainerParser::CreateContainer()
{
    return View()->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
}

TgmSpreadSheetShape& TgmSpreadSheetXLSXReaderDrawingShapeContainerParser::Shape() const
{
    return *static_cast<TgmSpreadSheetShapeContainer*>(FContainer)->Shape();
}

// The style goes first because it sets the theme's pen and brush as a base. ReadShapeProperties
// then starts from the pen and brush the shape has and changes what the element states; in the
// reverse order the theme would overwrite the shape's own settings.
void TgmSpreadSheetXLSXReaderDrawingShapeContainerParser::ReadContent(const TgmXMLNode& AContent)
{
    if (const TgmXMLNode* style = FirstChild(AContent, "xdr:style"))
        ReadStyle(*style);
    if (const TgmXMLNode* nonVisual = FirstChild(AContent, "xdr:nvSpPr")) {
        if (const TgmXMLNode* description = FirstChild(*nonVisual, "xdr:cNvPr"))
            ReadDescription(*description);
        if (const TgmXMLNode* properties = FirstChild(*nonVisual, "xdr:cNvSpPr"))
            if (const TgmXMLNode* locks = FirstChild(*properties, "a:spLocks"))
                ReadRestrictions(*locks);
    }
    if (const TgmXMLNode* properties = FirstChild(AContent, "xdr:spPr"))
        ReadShapeProperties(*properties);
}

void TgmSpreadSheetXLSXReaderDrawingShapeContainerParser::ReadStyle(const TgmXMLNode& AStyle)
{
    // The theme's styles by index; the placeholder colours are not read.
    if (const TgmXMLNode* line = FirstChild(AStyle, "a:lnRef")) {
        const qint64 index = line->Attributes().GetValueAsInt64("idx", 0);
        const std::vector<TgmGPPen>& pens = Owner().ThemedPens();
        // An index beyond the theme's list leaves the pen the shape already has; the fill below
        // follows the same rule.
        if (index >= 0 && index < qint64(pens.size()))
            Shape().SetPen(pens[size_t(index)]);
    }
    if (const TgmXMLNode* fill = FirstChild(AStyle, "a:fillRef")) {
        const qint64 index = fill->Attributes().GetValueAsInt64("idx", 0);
        const std::vector<TgmGPBrush>& brushes = Owner().ThemedBrushes();
        if (index >= 0 && index < qint64(brushes.size()))
            Shape().SetBrush(brushes[size_t(index)]);
    }
}

void TgmSpreadSheetXLSXReaderDrawingShapeContainerParser::ReadShapeProperties(const TgmXMLNode& AProperties)
{
    if (const TgmXMLNode* transform = FirstChild(AProperties, "a:xfrm"))
        ReadTransform(*transform);
    if (const TgmXMLNode* geometry = FirstChild(AProperties, "a:prstGeom"))
        Shape().SetShapeType(TgmSpreadSheetXLSXHelper::StringToShapeType(gmXLSXAttr::Value(*geometry, "prst")));
    if (const TgmXMLNode* line = FirstChild(AProperties, "a:ln")) {
        // The parser works on a copy of the present pen, so what a:ln doesn't state can stay as
        // the style set it. The copy has to be assigned back for the change to reach the shape.
        TgmGPPen pen = Shape().Pen();
        TgmSpreadSheetXLSXReaderPenParser(*line, FOwnerParser, pen).Execute();
        Shape().SetPen(pen);
    }
    // The first name in this list that is found wins, whatever the order of the elements in the
    // document, and the break keeps a second fill from replacing it.
    for (QByteArrayView name : {"a:solidFill", "a:blipFill", "a:gradFill", "a:pattFill", "a:noFill"})
        if (const TgmXMLNode* fill = FirstChild(AProperties, name)) {
            TgmGPBrush brush = Shape().Brush();
            TgmSpreadSheetXLSXReaderBrushParser(*fill, FOwnerParser, brush).Execute();
            Shape().SetBrush(brush);
            break;
        }
}

void TgmSpreadSheetXLSXReaderDrawingShapeContainerParser::ReadTransform(const TgmXMLNode& ATransform)
{
    TgmSpreadSheetContainerTransform& transform = *FContainer->Transform();
    // DrawingML counts rot in 60000ths of a degree, so a quarter turn is written as 5400000 and
    // has to be decoded. An absent attribute means no rotation.
    transform.SetRotationAngle(
        TgmSpreadSheetXLSXUtils::DecodePositiveFixedAngle(ATransform.Attributes().GetValueAsInt64("rot", 0)));
    transform.SetFlipHorizontally(gmXLSXAttr::Bool(ATransform, "flipH", false));
    transform.SetFlipVertically(gmXLSXAttr::Bool(ATransform, "flipV", false));
}

// ---------------------------------------------------------------------------
// Text boxes

TgmSpreadSheetContainer* TgmSpreadSheetXLSXReaderDrawingTextBoxContainerParser::CreateContainer()
{
    return View()->Containers()->Add(TgmSpreadSheetTextBoxContainer::Class());
}

void TgmSpreadSheetXLSXReaderDrawingTextBoxContainerParser::ReadContent(const TgmXMLNode& AContent)
{
    TgmSpreadSheetXLSXReaderDrawingShapeContainerParser::ReadContent(AContent);
    if (const TgmXMLNode* body = FirstChild(AContent, "xdr:txBody"))
        ReadTextBody(*body);
}

// Builds the font of one run on a copy of the default font, so properties that the run leaves out
// keep the default's values. The new font is handed over to the font table, and callers use the
// handle that AddFont returns, not the object made here.
TgmSpreadSheetFontHandle* TgmSpreadSheetXLSXReaderDrawingTextBoxContainerParser::ReadRunFont(
    const TgmXMLNode& AProperties)
{
    TgmSpreadSheetFonts& fonts = *Owner().SpreadSheet()->CellStyles()->Fonts();
    std::unique_ptr<TgmSpreadSheetFontHandle> font = fonts.CreateFont();
    font->Assign(*fonts.DefaultFont());
    font->Charset = 1;
    if (const TgmXMLNode* fill = FirstChild(AProperties, "a:solidFill")) {
        TgmGPBrush brush;
        TgmSpreadSheetXLSXReaderBrushParser(*fill, FOwnerParser, brush).Execute();
        // The brush colour may carry transparency; the alpha is forced to 255 because the font
        // gets a plain colour.
        font->Color = gmAlphaColorToColor(brush.Color | 0xFF000000u);
    }
    // The size comes in hundredths of a point and is cut to whole points between 1 and 409: 1100
    // gives 11, 1050 gives 10, and 50 gives 0, which is raised to 1.
    if (gmXLSXAttr::Has(AProperties, "sz"))
        font->Size = qint32(std::clamp<qint64>(AProperties.Attributes().GetValueAsInt64("sz", 1100) / 100, 1, 409));
    if (gmXLSXAttr::Has(AProperties, "u") && gmXLSXAttr::Value(AProperties, "u") != "none")
        font->Style.Include(fsUnderline);
    if (const TgmXMLNode* latin = FirstChild(AProperties, "a:latin"))
        if (gmXLSXAttr::Has(*latin, "typeface"))
            font->Name = gmXLSXAttr::String(*latin, "typeface");
    if (gmXLSXAttr::Bool(AProperties, "b", false))
        font->Style.Include(fsBold);
    if (gmXLSXAttr::Bool(AProperties, "i", false))
        font->Style.Include(fsItalic);
    // DrawingML names its strikes by words ("sngStrike"); the flag is
    // read as a boolean all the same, as other programs write it.
    if (gmXLSXAttr::Bool(AProperties, "strike", false) || gmXLSXAttr::Value(AProperties, "strike") == "sngStrike" ||
        gmXLSXAttr::Value(AProperties, "strike") == "dblStrike")
        font->Style.Include(fsStrikeOut);
    return fonts.AddFont(std::move(font));
}

// Joins the paragraphs into one text and records where the font changes. The text is stored in the
// workbook's string table, as a formatted string when a run has a font of its own and as a plain
// one otherwise; an empty text is stored as none. Horizontal alignment is taken from the first
// paragraph and applies to the whole box.
void TgmSpreadSheetXLSXReaderDrawingTextBoxContainerParser::ReadTextBody(const TgmXMLNode& ABody)
{
    TgmSpreadSheetCustomTextBox& box = *static_cast<TgmSpreadSheetTextBoxContainer*>(FContainer)->TextBox();
    const TgmXMLNode* first = FirstChild(ABody, "a:p");
    if (first) {
        const QByteArrayView name = first->Name().View();
        const qsizetype colon = name.indexOf(':');
        // Keeps the prefix with its colon, so "a:p" gives "a:" and the children are looked up as
        // "a:pPr", "a:r" gives way to a test of the local name, and a name without a colon gives
        // an empty prefix.
        const QByteArray prefix = colon < 0 ? QByteArray() : name.first(colon + 1).toByteArray();
        if (const TgmXMLNode* paragraph = FirstChild(*first, prefix + "pPr"))
            box.SetAlignHorz(TgmSpreadSheetXLSXHelper::StringToAlignment(gmXLSXAttr::Value(*paragraph, "algn")));
        QString text;
        TgmSpreadSheetFormattedSharedStringRuns runs;
        TgmSpreadSheetFontHandle* lastFont = nullptr;
        bool firstParagraph = true;
        for (const TgmXMLNode* p = first; p && text.size() < TgmSpreadSheetXLSXReader::MaxTextLength; p = p->Next()) {
            if (!gmXMLSameText(gmXLSXLocalName(*p), "p"))
                continue;
            if (!firstParagraph)
                text += QStringLiteral("\r\n");
            firstParagraph = false;
            for (const TgmXMLNode* run = p->First(); run; run = run->Next()) {
                if (!gmXMLSameText(gmXLSXLocalName(*run), "r"))
                    continue;
                const TgmXMLNode* t = FirstChild(*run, prefix + "t");
                if (!t || t->Text().IsEmpty())
                    continue;
                // A run without rPr has a null font, which is a valid value here and differs from
                // the font of the run before it, so a return to unformatted text is recorded as a
                // change too.
                TgmSpreadSheetFontHandle* font = nullptr;
                if (const TgmXMLNode* properties = FirstChild(*run, prefix + "rPr"))
                    font = ReadRunFont(*properties);
                // A new entry is made only where the font handle changes. The count is tested as
                // well because lastFont starts as null: without that, a first run with no font
                // would get no entry. Starts are 1-based: after "ab", a line break of two
                // characters makes the length 4, so a run in the next paragraph starts at 5.
                if (font != lastFont || runs.Count() == 0) {
                    runs.Add(qint32(text.size()) + 1, font);
                    lastFont = font;
                }
                text += TgmSpreadSheetXLSXReader::DecodeText(t->Text().View());
            }
        }
        text.truncate(TgmSpreadSheetXLSXReader::MaxTextLength);
        TgmSpreadSheetSharedStringTable& table = *Owner().SpreadSheet()->StringTable();
        // One run without a font says nothing beyond the text, so it needs no formatted string.
        // Runs exist only for text that isn't empty, so this branch never stores an empty string.
        const bool formatted = runs.Count() > 1 || (runs.Count() == 1 && runs.Items(0).FontHandle());
        if (formatted) {
            // The first run's font also becomes the font of the box itself; with a null first font
            // the box keeps its own.
            if (TgmSpreadSheetFontHandle* font = runs.Items(0).FontHandle())
                box.SetFont(font);
            auto string = std::make_unique<TgmSpreadSheetFormattedSharedString>(text);
            string->Runs().Assign(runs);
            box.SetText(table.Add(std::move(string)));
        } else {
            box.SetText(text.isEmpty() ? nullptr : table.Add(text));
        }
    } else {
        box.SetText(nullptr);
    }
    if (const TgmXMLNode* properties = FirstChild(ABody, "a:bodyPr")) {
        const QByteArrayView name = properties->Name().View();
        const qsizetype colon = name.indexOf(':');
        const QByteArray prefix = colon < 0 ? QByteArray() : name.first(colon + 1).toByteArray();
        box.SetAutoSize(FirstChild(*properties, prefix + "spAutoFit") != nullptr);
        box.SetAlignVert(TgmSpreadSheetXLSXHelper::StringToVerticalAlignment(gmXLSXAttr::Value(*properties, "anchor")));
        // The order left, top, right, bottom is shared by these names, by gmXLSXDefaultTextInsets
        // and by the TRect below, so it can only be changed in all three together. An absent
        // attribute takes the default inset of the same position, and the clamp runs in 64 bits
        // before the conversion to pixels.
        static constexpr QByteArrayView names[4] = {"lIns", "tIns", "rIns", "bIns"};
        int insets[4];
        for (int i = 0; i < 4; ++i)
            insets[i] = gmSpreadSheetEMUToPixels(
                std::clamp<qint64>(properties->Attributes().GetValueAsInt64(names[i], gmXLSXDefaultTextInsets[i]), 0,
                                   1 << 30));
        box.SetContentOffsets(TRect(insets[0], insets[1], insets[2], insets[3]));
        box.SetWordWrap(gmXLSXAttr::Value(*properties, "wrap") == "square");
    }
}

// ---------------------------------------------------------------------------
// Pictures

TgmSpreadSheetContainer* TgmSpreadSheetXLSXReaderDrawingPictureContainerParser::CreateContainer()
{
    return View()->Containers()->Add(TgmSpreadSheetPictureContainer::Class());
}

void TgmSpreadSheetXLSXReaderDrawingPictureContainerParser::ReadContent(const TgmXMLNode& AContent)
{
    auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(FContainer);
    if (const TgmXMLNode* nonVisual = FirstChild(AContent, "xdr:nvPicPr")) {
        if (const TgmXMLNode* description = FirstChild(*nonVisual, "xdr:cNvPr"))
            ReadDescription(*description);
        if (const TgmXMLNode* properties = FirstChild(*nonVisual, "xdr:cNvPicPr")) {
            // The attribute is applied only when it is written; otherwise the container's own
            // setting stays.
            if (gmXLSXAttr::Has(*properties, "preferRelativeResize"))
                picture->SetRelativeResize(gmXLSXAttr::Bool(*properties, "preferRelativeResize", true));
            if (const TgmXMLNode* locks = FirstChild(*properties, "a:picLocks"))
                ReadRestrictions(*locks);
        }
    }
    if (const TgmXMLNode* fill = FirstChild(AContent, "xdr:blipFill"))
        ReadBlipFill(*fill);
    if (const TgmXMLNode* properties = FirstChild(AContent, "xdr:spPr"))
        ReadShapeProperties(*properties);
}

void TgmSpreadSheetXLSXReaderDrawingPictureContainerParser::ReadBlipFill(const TgmXMLNode& AFill)
{
    TgmSpreadSheetPicture& picture = *static_cast<TgmSpreadSheetPictureContainer*>(FContainer)->Picture();
    if (const TgmXMLNode* blip = FirstChild(AFill, "a:blip")) {
        TgmSpreadSheetSharedImageHandle* image = nullptr;
        // When the picture can't be read the handle isn't set, but the container stays, with its
        // name, place and outline still read.
        if (ReadEmbeddedImage(*blip, image))
            picture.SetImageHandle(image);
    }
    if (const TgmXMLNode* source = FirstChild(AFill, "a:srcRect"); source && source->Attributes().Count() > 0) {
        // Crop offsets are 1/21333 of an inch.
        auto side = [&](QByteArrayView AName) {
            const qint64 value = std::clamp<qint64>(source->Attributes().GetValueAsInt64(AName, 0), -(1 << 30), 1 << 30);
            return int(std::lround(double(value) * 96 / 21333));
        };
        picture.SetCropMargins(TRect(side("l"), side("t"), side("r"), side("b")));
    }
}

// ---------------------------------------------------------------------------
// Comments part

TgmSpreadSheetXLSXReaderCommentsParser::TgmSpreadSheetXLSXReaderCommentsParser(TgmSpreadSheetXLSXReader& AOwner,
                                                                               const QByteArray& AFileName,
                                                                               TgmSpreadSheetTableView* AView)
    : TgmSpreadSheetXLSXReaderCustomDocumentParser(AOwner, AFileName), FView(AView)
{
    LoadDocument(AOwner.ReadFile(AFileName));
}

void TgmSpreadSheetXLSXReaderCommentsParser::Execute()
{
    if (const TgmXMLNode* list = FNode ? gmXLSXFindChild(FNode, "commentList") : nullptr)
        for (const TgmXMLNode* comment = list->First(); comment; comment = comment->Next())
            ReadComment(*comment);
}

QString TgmSpreadSheetXLSXReaderCommentsParser::GetAuthor(int AIndex) const
{
    // The id is an index into the list of authors. An id outside the list, including the -1 that
    // the caller passes for an absent one, gives an empty author, and the note is still made.
    const TgmXMLNode* authors = gmXLSXFindChild(FNode, "authors");
    if (!authors || AIndex < 0 || AIndex >= authors->Count())
        return QString();
    return TgmSpreadSheetXLSXReader::DecodeText(authors->GetItem(AIndex)->Text().View());
}

// Takes "B3" apart into column 1 and row 3, and makes the note at zero-based row 2. The digits
// must run to the end of the text, so a range such as "A1:B2" is refused, as is a reference with
// no digits. A refused note costs a warning and the next one is read.
void TgmSpreadSheetXLSXReaderCommentsParser::ReadComment(const TgmXMLNode& AComment)
{
    const QByteArrayView reference = gmXLSXAttr::Value(AComment, "ref");
    const int column = TgmSpreadSheetXLSXReaderWorksheetParser::ParseColumnIndex(reference);
    qsizetype digits = 0;
    while (digits < reference.size() && !(reference[digits] >= '0' && reference[digits] <= '9'))
        ++digits;
    qint64 row = 0;
    if (column < 0 || !ParseInt64(reference.sliced(digits), row) || !InsideSheet(row - 1, column)) {
        FOwner.DoError(uiFormat(sgmXLSXCommentOutsideSheet, {QString::fromUtf8(reference)}), ssmtWarning);
        return;
    }
    // A cell holds one note: the first one read stays, and a repeated one is dropped with a
    // warning.
    if (FView->Containers()->FindCellCommentContainer(int(row - 1), column)) {
        FOwner.DoError(uiFormat(sgmXLSXCommentRepeated, {QString::fromUtf8(reference)}), ssmtWarning);
        return;
    }
    TgmSpreadSheetCommentContainer* container =
        FView->Containers()->AddCommentContainer(FView->CreateCell(int(row - 1), column));
    container->BeginUpdate();
    // Ends the update on each way out of the method, an exception from the string parser included.
    TuiScopeExit end([container] { container->EndUpdate(); });
    container->SetAuthor(GetAuthor(gmXLSXAttr::Int(AComment, "authorId", -1)));
    // Notes start hidden; the shape of the note in the VML part, if there is one, decides on
    // visibility later.
    container->SetVisible(false);
    TgmSpreadSheetCustomTextBox& box = *container->TextBox();
    if (const TgmXMLNode* text = gmXLSXFindChild(&AComment, "text")) {
        TgmSpreadSheetSharedString* string = FOwner.ParseString(*text);
        // A string that is null or has no characters is passed on as no text at all. For a
        // formatted string the font of the first run becomes the font of the box, as for text
        // boxes.
        box.SetText(string && !string->Value().isEmpty() ? string : nullptr);
        if (auto* formatted = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(string))
            if (formatted->Runs().Count() > 0 && formatted->Runs().Items(0).FontHandle())
                box.SetFont(formatted->Runs().Items(0).FontHandle());
    } else {
        box.SetText(nullptr);
    }
}

// ---------------------------------------------------------------------------
// VML part

TgmSpreadSheetXLSXReaderCommentContainersParser::TgmSpreadSheetXLSXReaderCommentContainersParser(
    TgmSpreadSheetXLSXReader& AOwner, const QByteArray& AFileName, TgmSpreadSheetTableView* AView)
    : TgmSpreadSheetXLSXReaderCustomDocumentParser(AOwner, AFileName), FView(AView)
{
    LoadDocument(AOwner.ReadFile(AFileName));
}

void TgmSpreadSheetXLSXReaderCommentContainersParser::Execute()
{
    // Only shapes directly under an "xml" root are read; other elements there, such as
    // v:shapetype, are passed over.
    if (!FNode || FNode->Name().View() != "xml")
        return;
    for (const TgmXMLNode* shape = FNode->First(); shape; shape = shape->Next())
        if (shape->Name().View() == "v:shape")
            ReadShape(*shape);
}

void TgmSpreadSheetXLSXReaderCommentContainersParser::ReadShape(const TgmXMLNode& AShape)
{
    const TgmXMLNode* data = gmXLSXFindChild(&AShape, "x:ClientData");
    bool valid = true;
    // Row and column are zero-based here, unlike the reference in the comments part, so they are
    // used as they are. If either is absent, or there is no ClientData, the -1 fails InsideSheet
    // and the shape is passed over without a warning; only an unreadable number is reported.
    const qint64 column = ChildInt64(data, "x:Column", -1, &valid);
    const qint64 row = ChildInt64(data, "x:Row", -1, &valid);
    // A shape whose cell does not read is passed over; its note keeps the
    // place beside its cell.
    if (!valid)
        Owner().DoError(sgmErrorInvalidAnchorDefinition.Text(), ssmtWarning);
    if (!valid || !InsideSheet(row, column))
        return;
    // The shape's own cell: a note on a cell that a merged area covers is
    // not the note of the area's first cell.
    if (TgmSpreadSheetCommentContainer* comment = FView->Containers()->FindCellCommentContainer(int(row), int(column)))
        TgmSpreadSheetXLSXReaderCommentContainerParser(AShape, *comment, *this).Execute();
}

// ---------------------------------------------------------------------------
// One note

namespace {

QString Attr(const TgmXMLNode* AElement, QByteArrayView AName)
{
    return AElement ? gmXLSXAttr::String(*AElement, AName) : QString();
}

// Name:value pairs of a style attribute.
std::vector<std::pair<QString, QString>> SplitStyle(const QString& AStyle)
{
    std::vector<std::pair<QString, QString>> result;
    for (const QString& line : AStyle.split(u';', Qt::SkipEmptyParts)) {
        // Splits at the first colon, so a value may contain colons itself, and a piece with no
        // name before the colon is dropped. "position:absolute; width:96pt" gives the pairs
        // position/absolute and width/96pt.
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            result.emplace_back(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return result;
}

QString StyleValue(const std::vector<std::pair<QString, QString>>& AStyle, QStringView AName)
{
    // The comparison is case-sensitive and the first of repeated names wins. An absent name gives
    // an empty string, which ParseCSSLength refuses, so absent and unreadable lengths are treated
    // alike.
    for (const auto& [name, value] : AStyle)
        if (name == AName)
            return value;
    return QString();
}

} // namespace

TgmSpreadSheetXLSXReaderCommentContainerParser::TgmSpreadSheetXLSXReaderCommentContainerParser(
    const TgmXMLNode& AShape, TgmSpreadSheetCommentContainer& AContainer,
    TgmSpreadSheetXLSXReaderCustomDocumentParser& AOwnerParser)
    : TgmSpreadSheetXLSXReaderCustomDocumentSubParser(AShape, AOwnerParser), FContainer(AContainer)
{
}

// The style goes first: it leaves a position that ReadPlacement falls back on when there is no
// anchor, and the visibility that ReadClientData uses as its default. Pen and brush are edited as
// copies and assigned back.
void TgmSpreadSheetXLSXReaderCommentContainerParser::Execute()
{
    FContainer.BeginUpdate();
    TuiScopeExit end([this] { FContainer.EndUpdate(); });
    ReadStyle(gmXLSXAttr::String(FNode, "style"));
    TgmGPPen pen = FContainer.Shape()->Pen();
    ReadStroke(pen);
    FContainer.Shape()->SetPen(pen);
    TgmGPBrush brush = FContainer.Shape()->Brush();
    ReadFill(brush);
    FContainer.Shape()->SetBrush(brush);
    if (const TgmXMLNode* data = gmXLSXFindChild(&FNode, "x:ClientData"))
        ReadClientData(*data);
    if (const TgmXMLNode* textBox = gmXLSXFindChild(&FNode, "v:textbox"))
        ReadTextBox(*textBox);
}

// Takes the leading characters of a number and looks up the rest as a unit at 96 pixels to the
// inch: "59.25pt" is 59.25 * 96 / 72 = 79 pixels. No unit means pixels. An unknown unit, such as
// "%" or "em", fails, and on failure APixels is left as it was.
bool TgmSpreadSheetXLSXReaderCommentContainerParser::ParseCSSLength(QStringView AText, double& APixels)
{
    AText = AText.trimmed();
    qsizetype end = 0;
    while (end < AText.size() && (AText[end].isDigit() || AText[end] == u'.' || AText[end] == u'-' || AText[end] == u'+'))
        ++end;
    bool ok = false;
    const double number = AText.first(end).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    const QStringView unit = AText.sliced(end).trimmed();
    static constexpr struct
    {
        QStringView Unit;
        double Pixels;
    } units[] = {{u"", 1}, {u"px", 1}, {u"pt", 96.0 / 72}, {u"pc", 16}, {u"in", 96}, {u"cm", 96 / 2.54}, {u"mm", 96 / 25.4}};
    for (const auto& entry : units)
        if (unit.compare(entry.Unit, Qt::CaseInsensitive) == 0) {
            APixels = number * entry.Pixels;
            return true;
        }
    return false;
}

void TgmSpreadSheetXLSXReaderCommentContainerParser::ReadStyle(const QString& AStyle)
{
    const std::vector<std::pair<QString, QString>> style = SplitStyle(AStyle);
    auto length = [&style](QStringView AName, bool& AFound) {
        double pixels = 0;
        AFound = ParseCSSLength(StyleValue(style, AName), pixels);
        // Within what a sheet spans.
        return AFound ? int(std::lround(std::clamp(pixels, -1e9, 1e9))) : 0;
    };
    if (StyleValue(style, u"position") == u"absolute") {
        bool found = false;
        const int left = length(u"margin-left", found);
        const int top = length(u"margin-top", found);
        // A margin-right is taken as the right edge, so the width is its distance from left;
        // without one, width is used directly. The flag is rewritten by each call of length, so it
        // must be tested right after the call it belongs to. With margin-left 79px and width 128px
        // the note starts at 79 and is 128 wide; with neither value the width is 0.
        int width = length(u"margin-right", found) - left;
        if (!found)
            width = length(u"width", found);
        int height = length(u"margin-bottom", found) - top;
        if (!found)
            height = length(u"height", found);
        FContainer.SetAnchorType(catAbsolute);
        FContainer.AnchorPoint1()->SetOffset(QPoint(left, top));
        FContainer.AnchorPoint2()->SetOffset(QPoint(width, height));
    }
    // Only remembered here; ReadClientData applies it unless the client data has an x:Visible of
    // its own.
    FVisible = StyleValue(style, u"visibility") == u"visible";
}

// Reads "#rrggbb", "#rgb" or a colour name into an opaque colour. The text is cut at the first
// blank, since VML may add a palette index: "#ffffe1 [80]" is read as "#ffffe1". Short forms
// double each digit, so "#fc0" becomes "ffcc00". Another number of digits or an unknown name gives
// ADefault.
TgmAlphaColor TgmSpreadSheetXLSXReaderCommentContainerParser::ParseVMLColor(QStringView AText, TgmAlphaColor ADefault)
{
    AText = AText.trimmed();
    if (const qsizetype blank = AText.indexOf(u' '); blank >= 0)
        AText = AText.first(blank);
    if (AText.startsWith(u'#')) {
        QString digits = AText.sliced(1).toString();
        if (digits.size() == 3)
            digits = QString(2, digits[0]) + QString(2, digits[1]) + QString(2, digits[2]);
        bool ok = false;
        const uint rgb = digits.toUInt(&ok, 16);
        return ok && digits.size() == 6 ? 0xFF000000u | rgb : ADefault;
    }
    // The Windows system colours by the names VML gives them.
    static constexpr struct
    {
        QStringView Name;
        TColor Color;
    } names[] = {{u"infoBackground", clInfoBk}, {u"infoText", clInfoText},   {u"window", clWindow},
                 {u"windowText", clWindowText}, {u"buttonFace", clBtnFace}, {u"black", clBlack},
                 {u"white", clWhite},           {u"red", clRed},             {u"green", clGreen},
                 {u"lime", clLime},             {u"blue", clBlue},           {u"yellow", clYellow},
                 {u"aqua", clAqua},             {u"fuchsia", clFuchsia},     {u"gray", clGray},
                 {u"silver", clSilver},         {u"maroon", clMaroon},       {u"navy", clNavy},
                 {u"olive", clOlive},           {u"purple", clPurple},       {u"teal", clTeal}};
    for (const auto& entry : names)
        if (AText.compare(entry.Name, Qt::CaseInsensitive) == 0)
            return gmColorToAlphaColor(entry.Color);
    return ADefault;
}

// Gives an alpha from 0 to 255, with opaque for an empty or unreadable text. The fraction is cut,
// not rounded: "50%" is 127.5 and gives 127. With the suffix "f" the full value is 65535, so
// "32768f" gives 127 as well.
int TgmSpreadSheetXLSXReaderCommentContainerParser::ParseVMLOpacity(QStringView AText)
{
    AText = AText.trimmed();
    if (AText.isEmpty())
        return 255;
    bool ok = false;
    if (AText.endsWith(u'%')) {
        const double value = AText.chopped(1).toDouble(&ok);
        return ok ? int(std::clamp(255 * value / 100, 0.0, 255.0)) : 255;
    }
    if (AText.endsWith(u'f')) {
        const double value = AText.chopped(1).toDouble(&ok);
        return ok ? int(std::clamp(255 * value / 65535, 0.0, 255.0)) : 255;
    }
    const int value = AText.toInt(&ok);
    return ok ? std::clamp(value, 0, 255) : 255;
}

// Combines a colour and an opacity that may sit on different elements. With an empty AOpacity the
// result is opaque; a null AOpacityElement means the shape itself. The alpha of the parsed or
// default colour is replaced in each case: "#ffffe1" at "50%" gives 0x7FFFFFE1.
TgmAlphaColor TgmSpreadSheetXLSXReaderCommentContainerParser::ReadVMLColor(const TgmXMLNode* AElement,
                                                                         QByteArrayView AColor, TgmAlphaColor ADefault,
                                                                         const TgmXMLNode* AOpacityElement,
                                                                         QByteArrayView AOpacity)
{
    int alpha = 255;
    if (!AOpacity.isEmpty())
        alpha = ParseVMLOpacity(Attr(AOpacityElement ? AOpacityElement : &FNode, AOpacity));
    const TgmAlphaColor color = ParseVMLColor(Attr(AElement, AColor), ADefault);
    return (color & 0x00FFFFFFu) | (quint32(alpha) << 24);
}

// Turns VML's angle and focus into one angle for ReadFill, which takes it modulo 360 because the
// sum may exceed a full turn. Angle 0 with focus 0 gives 90; with focus 100% it gives 270, the
// same direction reversed.
int TgmSpreadSheetXLSXReaderCommentContainerParser::ReadGradientAngle(const TgmXMLNode& AFill)
{
    int angle = gmXLSXAttr::Int(AFill, "angle", 0) % 360;
    if (angle < 0)
        angle += 360;
    QString focusText = gmXLSXAttr::String(AFill, "focus");
    focusText.remove(u'%');
    bool ok = false;
    int focus = focusText.toInt(&ok);
    if (!ok)
        focus = 0;
    // Works with the nearest eighth of a turn. Near 45 and 225 degrees the angle is kept, near 135
    // and 315 the focus is mirrored instead, and elsewhere a quarter turn is added. So 135 with
    // focus 0 becomes focus 100 and ends at 315.
    const int k = int(std::lround(angle / 45.0));
    if (k == 3 || k == 7)
        focus = 100 - focus;
    else if (k != 1 && k != 5)
        angle += 90;
    return angle + (focus >= 50 ? 180 : 0);
}

// Starts from a fresh brush, so nothing of the shape's earlier fill remains, and sets a solid
// colour before looking at v:fill. That colour is also what remains when the picture of a tile or
// pattern can't be loaded.
void TgmSpreadSheetXLSXReaderCommentContainerParser::ReadFill(TgmGPBrush& ABrush)
{
    ABrush = TgmGPBrush();
    const TgmAlphaColor info = gmColorToAlphaColor(clInfoBk);
    ABrush.Style = gpbsSolid;
    ABrush.Color = ReadVMLColor(&FNode, "fillcolor", info, nullptr, {});
    const TgmXMLNode* fill = gmXLSXFindChild(&FNode, "v:fill");
    if (!fill)
        return;
    const QByteArrayView type = gmXLSXAttr::Value(*fill, "type");
    const TgmAlphaColor black = 0xFF000000u;
    if (type == "gradient") {
        ABrush.Style = gpbsGradient;
        ABrush.GradientPoints.Clear();
        ABrush.GradientPoints.Add(0, ReadVMLColor(&FNode, "fillcolor", black, fill, "opacity"));
        ABrush.GradientPoints.Add(1, ReadVMLColor(fill, "color2", black, fill, "o:opacity2"));
        // The direction in eighths of a turn picks one of four modes, as opposite directions share
        // a mode and differ only in the order of the colours. 90 gives k = 2, vertical; 270 gives
        // k = 6, vertical with the points inverted. Angles just below 360 round to k = 8, which
        // equals 0 and must not invert, hence the upper bound of 7.
        const int k = int(std::lround((ReadGradientAngle(*fill) % 360) / 45.0));
        static const TgmGPBrushGradientMode modes[4] = {gpbgmHorizontal, gpbgmForwardDiagonal, gpbgmVertical,
                                                        gpbgmBackwardDiagonal};
        ABrush.GradientMode = modes[k % 4];
        if (k >= 4 && k <= 7)
            ABrush.GradientPoints.InvertOrder();
    } else if (type == "tile" || type == "pattern") {
        QByteArray data;
        TgmSmartImage image;
        const TgmXMLNodeAttribute* id = fill->Attributes().Find("o:relid");
        // The conditions depend on their order: data is filled by the linked part and then decoded
        // into image, and the brush is touched only when both succeed. A tile uses the picture as
        // it is, while a pattern passes on the two colours of the fill as well.
        if (id && ReadLinkedPartByID(id->Value().View(), data) && gmXLSXLoadPicture(data, image)) {
            if (type == "tile")
                gmSpreadSheetLoadBrushPatternFromImage(ABrush, image, 0, 0, false);
            else
                gmSpreadSheetLoadBrushPatternFromImage(ABrush, image, ReadVMLColor(fill, "color2", black, fill, "o:opacity2"),
                                                       ReadVMLColor(&FNode, "fillcolor", black, fill, "opacity"), true);
        }
    } else {
        ABrush.Color = ReadVMLColor(&FNode, "fillcolor", info, fill, "opacity");
    }
}

void TgmSpreadSheetXLSXReaderCommentContainerParser::ReadStroke(TgmGPPen& APen)
{
    APen.Brush = TgmGPBrush();
    APen.Brush.Color = ReadVMLColor(&FNode, "strokecolor", 0xFF000000u, nullptr, {});
    if (gmXLSXAttr::Has(FNode, "strokeweight")) {
        double pixels = 0;
        // An absent or unreadable weight keeps the width the pen came with. A readable one is
        // rounded to whole pixels from 0 to 2112: "0.75pt" is 1 pixel.
        if (ParseCSSLength(gmXLSXAttr::String(FNode, "strokeweight"), pixels))
            APen.Width = float(std::clamp(std::round(pixels), 0.0, 2112.0));
    }
    if (const TgmXMLNode* stroke = gmXLSXFindChild(&FNode, "v:stroke"))
        APen.Style = TgmSpreadSheetXLSXHelper::StringToVMLDashStyle(gmXLSXAttr::String(*stroke, "dashstyle"));
}

// An absent child and an empty one are told apart because VML gives them different meanings. An
// absent x:MoveWithCells means that the note moves, while an empty one means that it doesn't; an
// empty x:Visible means visible. Text other than the accepted words for true counts as false.
bool TgmSpreadSheetXLSXReaderCommentContainerParser::ReadBooleanChild(const TgmXMLNode& AElement, QByteArrayView AName,
                                                                     bool AAbsent, bool AEmpty)
{
    const TgmXMLNode* child = gmXLSXFindChild(&AElement, AName);
    if (!child)
        return AAbsent;
    const QByteArrayView text = child->Text().View().trimmed();
    if (text.isEmpty())
        return AEmpty;
    return gmXMLSameText(text, "true") || gmXMLSameText(text, "t") || text == "1";
}

// Fills ABounds only on success. AReadable picks the caller's warning: it turns false just for a
// column or row that is no number, while a wrong count of values and a cell outside the sheet
// leave it true. An unreadable offset counts as 0 and doesn't fail the anchor.
bool TgmSpreadSheetXLSXReaderCommentContainerParser::ReadAnchor(const QString& AText, TRect& ABounds,
                                                                 bool& AReadable)
{
    AReadable = true;
    const QStringList values = AText.split(u',');
    if (values.size() != 8)
        return false;
    int numbers[8];
    for (int i = 0; i < 8; ++i) {
        bool ok = false;
        numbers[i] = values[i].trimmed().toInt(&ok);
        const bool isCell = i % 2 == 0;
        if (!ok) {
            // A column or a row that does not read leaves the note beside
            // its cell, like one placed outside the sheet.
            if (isCell) {
                AReadable = false;
                return false;
            }
            numbers[i] = 0;
        }
    }
    // Left column, offset, top row, offset, right column, offset, bottom row,
    // offset.
    if (!InsideSheet(numbers[2], numbers[0]) || !InsideSheet(numbers[6], numbers[4]))
        return false;
    static constexpr int maxOffset = 1 << 20;
    auto offset = [&numbers](int AX, int AY) {
        return QPoint(std::clamp(numbers[AX], -maxOffset, maxOffset), std::clamp(numbers[AY], -maxOffset, maxOffset));
    };
    // "1, 15, 2, 4, 3, 31, 6, 9" runs from row 2, column 1, offset (15, 4), to row 6, column 3,
    // offset (31, 9). The text names columns before rows, while the calculator takes the row
    // first, hence the crossed indices.
    ABounds = FContainer.Calculator()->CalculateCellBounds(numbers[2], numbers[0], offset(1, 3), numbers[6],
                                                           numbers[4], offset(5, 7));
    return true;
}

// Finds the bounds of the note first and its anchor type second. The bounds come from x:Anchor, or
// else from where the container stands, which is the place set by ReadStyle or, after a failed
// anchor, the default one set below. The anchors are then updated from these bounds under the
// final type, so the type must be set before the last call.
void TgmSpreadSheetXLSXReaderCommentContainerParser::ReadPlacement(const TgmXMLNode& AClientData)
{
    bool readable = true;
    bool placed = false;
    TRect bounds;
    if (const TgmXMLNode* anchor = gmXLSXFindChild(&AClientData, "x:Anchor")) {
        placed = ReadAnchor(anchor->TextAsString(), bounds, readable);
        if (!placed) {
            // The note keeps its place beside its cell.
            FContainer.SetAnchorType(catAbsolute);
            FContainer.Calculator()->UpdateAnchors(TgmSpreadSheetCommentContainer::GetDefaultPosition(FContainer.Cell()));
            Owner().DoError(uiFormat(readable ? sgmXLSXNoteOutsideSheet : sgmXLSXNoteAnchorUnreadable,
                                     {anchor->TextAsString()}),
                            ssmtWarning);
        }
    }
    if (!placed)
        bounds = FContainer.Calculator()->CalculateBounds();
    const bool moves = ReadBooleanChild(AClientData, "x:MoveWithCells", true, false);
    const bool sizes = ReadBooleanChild(AClientData, "x:SizeWithCells", true, false);
    // With neither element present both flags are true and the note is anchored to two cells. A
    // note that doesn't move is absolute, whatever x:SizeWithCells says.
    FContainer.SetAnchorType(!moves ? catAbsolute : sizes ? catTwoCell : catOneCell);
    FContainer.Calculator()->UpdateAnchors(bounds);
}

void TgmSpreadSheetXLSXReaderCommentContainerParser::ReadClientData(const TgmXMLNode& AClientData)
{
    ReadPlacement(AClientData);
    TgmSpreadSheetCustomTextBox& box = *FContainer.TextBox();
    if (const TgmXMLNode* align = gmXLSXFindChild(&AClientData, "x:TextHAlign"))
        box.SetAlignHorz(TgmSpreadSheetXLSXHelper::StringToVMLTextAlignHorz(align->TextAsString().trimmed()));
    if (const TgmXMLNode* align = gmXLSXFindChild(&AClientData, "x:TextVAlign"))
        box.SetAlignVert(TgmSpreadSheetXLSXHelper::StringToVMLTextAlignVert(align->TextAsString().trimmed()));
    // x:Visible overrides the visibility from the style, which only counts when the element is
    // absent; ReadStyle must therefore have run before.
    FContainer.SetVisible(ReadBooleanChild(AClientData, "x:Visible", FVisible, true));
}

void TgmSpreadSheetXLSXReaderCommentContainerParser::ReadTextBox(const TgmXMLNode& ATextBox)
{
    TgmSpreadSheetCustomTextBox& box = *FContainer.TextBox();
    if (gmXLSXAttr::Value(FNode, "o:insetmode") == "auto") {
        const qint64* insets = gmXLSXDefaultTextInsets;
        box.SetContentOffsets(TRect(gmSpreadSheetEMUToPixels(insets[0]), gmSpreadSheetEMUToPixels(insets[1]),
                                    gmSpreadSheetEMUToPixels(insets[2]), gmSpreadSheetEMUToPixels(insets[3])));
    } else if (gmXLSXAttr::Has(ATextBox, "inset")) {
        const QStringList values = gmXLSXAttr::String(ATextBox, "inset").split(u',');
        // Starts from the insets the box has, so entries that are absent or empty keep theirs:
        // ",,5px" changes just the right one. Values after the fourth are ignored.
        int sides[4] = {box.ContentOffsets().Left, box.ContentOffsets().Top, box.ContentOffsets().Right,
                        box.ContentOffsets().Bottom};
        for (int i = 0; i < std::min<int>(4, int(values.size())); ++i) {
            const QString value = values[i].trimmed();
            if (value.isEmpty())
                continue;
            try {
                // ValueToPixels reports an unreadable value by an exception. It is caught inside
                // the loop so that one bad entry doesn't stop the others from being read.
                sides[i] = std::clamp(TgmValueUnitsHelper::ValueToPixels(value), 0, 1 << 20);
            } catch (const EgmException&) {
                // An unreadable inset keeps the one the box has.
            }
        }
        box.SetContentOffsets(TRect(sides[0], sides[1], sides[2], sides[3]));
    }
    const std::vector<std::pair<QString, QString>> style = SplitStyle(gmXLSXAttr::String(ATextBox, "style"));
    box.SetAutoSize(StyleValue(style, u"mso-fit-shape-to-text") == u"t");
}
