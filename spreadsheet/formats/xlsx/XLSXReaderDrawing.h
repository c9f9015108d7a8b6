#pragma once
// A worksheet's floating objects as the XLSX reader reads them.
//
// A drawing part (xdr:wsDr) gives pictures, shapes and text boxes, one per
// anchor element, in z-order. Comments come from two parts: the comments
// part gives each comment's cell, author and text; the legacy VML drawing
// gives each note box's place, visibility, colours and insets. The comments
// part is read first, so that the VML shapes find their comments by cell.
//
// A group yields one object: its first shape, placed by the group's
// anchor. Charts, connectors, ink and controls are passed over silently.
//
// Hostile parts: an object anchored outside the sheet is dropped with a
// warning, and a comment whose cell lies outside it too; a note whose VML
// position lies outside keeps its default place beside its cell. Pictures
// whose header declares more pixels than MaxImagePixels are not decoded.

#include "spreadsheet/formats/xlsx/XLSXReaderParsers.h"

class TgmSpreadSheetCommentContainer;
class TgmSpreadSheetContainer;
class TgmSpreadSheetContainerAnchorPoint;
class TgmSpreadSheetCustomTextBox;
class TgmSpreadSheetFormattedSharedStringRuns;
class TgmSpreadSheetPictureContainer;
class TgmSpreadSheetShape;
class TgmSpreadSheetShapeContainer;
class TgmSpreadSheetTextBoxContainer;

// A picture whose header declares more pixels than this is left empty:
// decoding it would take gigabytes (a 30,000 x 30,000 picture is 3.6 GB).
constexpr qint64 gmXLSXMaxImagePixels = qint64(1) << 26;

// The bytes of a picture part as the workbook keeps them: a picture Qt
// decodes, or the bytes of a metafile (EMF, WMF) as they came. False (and
// AImage empty) for anything else and for a picture that is too large.
bool gmXLSXLoadPicture(const QByteArray& AData, TgmSmartImage& AImage);
// The picture's header declares more than gmXLSXMaxImagePixels pixels.
bool gmXLSXIsPictureTooLarge(const QByteArray& AData);

class TgmSpreadSheetXLSXReaderDrawingParser : public TgmSpreadSheetXLSXReaderCustomDocumentParser
{
public:
    TgmSpreadSheetXLSXReaderDrawingParser(TgmSpreadSheetXLSXReader& AOwner, const QByteArray& AFileName,
                                          TgmSpreadSheetTableView* AView);
    void Execute() override;
    TgmSpreadSheetTableView* View() const { return FView; }

private:
    void ProcessAnchor(const TgmXMLNode& AAnchor);
    TgmSpreadSheetTableView* FView;
};

// One anchor element of a drawing: the object it places.
class TgmSpreadSheetXLSXReaderContainerParser : public TgmSpreadSheetXLSXReaderCustomDocumentSubParser
{
public:
    // AContent is the xdr:sp or xdr:pic the anchor places.
    TgmSpreadSheetXLSXReaderContainerParser(const TgmXMLNode& AAnchor, const TgmXMLNode& AContent,
                                            TgmSpreadSheetXLSXReaderDrawingParser& AOwnerParser);
    void Execute() override;

protected:
    virtual TgmSpreadSheetContainer* CreateContainer() = 0;
    virtual void ReadContent(const TgmXMLNode& AContent) = 0;
    void ReadRestrictions(const TgmXMLNode& ALocks);
    void ReadDescription(const TgmXMLNode& ANonVisual);
    void ReadHyperlink(const TgmXMLNode& ALink);
    // False when the anchor names a cell outside the sheet.
    bool ReadAnchor();
    void ReadEditAs();
    QPoint ReadPoint(const TgmXMLNode* AElement, QByteArrayView AX, QByteArrayView AY);
    bool ReadAnchorPoint(const TgmXMLNode* AElement, TgmSpreadSheetContainerAnchorPoint& APoint);

    TgmSpreadSheetTableView* View() const;
    const TgmXMLNode& FContent;
    TgmSpreadSheetContainer* FContainer = nullptr;
};

class TgmSpreadSheetXLSXReaderDrawingShapeContainerParser : public TgmSpreadSheetXLSXReaderContainerParser
{
public:
    using TgmSpreadSheetXLSXReaderContainerParser::TgmSpreadSheetXLSXReaderContainerParser;

protected:
    TgmSpreadSheetContainer* CreateContainer() override;
    void ReadContent(const TgmXMLNode& AContent) override;
    TgmSpreadSheetShape& Shape() const;
    void ReadStyle(const TgmXMLNode& AStyle);
    void ReadShapeProperties(const TgmXMLNode& AProperties);
    void ReadTransform(const TgmXMLNode& ATransform);
};

class TgmSpreadSheetXLSXReaderDrawingTextBoxContainerParser
    : public TgmSpreadSheetXLSXReaderDrawingShapeContainerParser
{
public:
    using TgmSpreadSheetXLSXReaderDrawingShapeContainerParser::TgmSpreadSheetXLSXReaderDrawingShapeContainerParser;

protected:
    TgmSpreadSheetContainer* CreateContainer() override;
    void ReadContent(const TgmXMLNode& AContent) override;
    void ReadTextBody(const TgmXMLNode& ABody);
    // The font of a run: the workbook's default font changed by a:rPr.
    TgmSpreadSheetFontHandle* ReadRunFont(const TgmXMLNode& AProperties);
};

class TgmSpreadSheetXLSXReaderDrawingPictureContainerParser
    : public TgmSpreadSheetXLSXReaderDrawingShapeContainerParser
{
public:
    using TgmSpreadSheetXLSXReaderDrawingShapeContainerParser::TgmSpreadSheetXLSXReaderDrawingShapeContainerParser;

protected:
    TgmSpreadSheetContainer* CreateContainer() override;
    void ReadContent(const TgmXMLNode& AContent) override;
    void ReadBlipFill(const TgmXMLNode& AFill);
};

// The comments part: a comment for each cell, with author and text.
class TgmSpreadSheetXLSXReaderCommentsParser : public TgmSpreadSheetXLSXReaderCustomDocumentParser
{
public:
    TgmSpreadSheetXLSXReaderCommentsParser(TgmSpreadSheetXLSXReader& AOwner, const QByteArray& AFileName,
                                           TgmSpreadSheetTableView* AView);
    void Execute() override;

private:
    void ReadComment(const TgmXMLNode& AComment);
    QString GetAuthor(int AIndex) const;
    TgmSpreadSheetTableView* FView;
};

// The legacy VML drawing: the note boxes of the comments already read.
class TgmSpreadSheetXLSXReaderCommentContainersParser : public TgmSpreadSheetXLSXReaderCustomDocumentParser
{
public:
    TgmSpreadSheetXLSXReaderCommentContainersParser(TgmSpreadSheetXLSXReader& AOwner, const QByteArray& AFileName,
                                                    TgmSpreadSheetTableView* AView);
    void Execute() override;

private:
    void ReadShape(const TgmXMLNode& AShape);
    TgmSpreadSheetTableView* FView;
};

// One v:shape of a note.
class TgmSpreadSheetXLSXReaderCommentContainerParser : public TgmSpreadSheetXLSXReaderCustomDocumentSubParser
{
public:
    TgmSpreadSheetXLSXReaderCommentContainerParser(const TgmXMLNode& AShape, TgmSpreadSheetCommentContainer& AContainer,
                                                   TgmSpreadSheetXLSXReaderCustomDocumentParser& AOwnerParser);
    void Execute() override;

    // A VML colour: "#rrggbb" (or "#rgb"), or a system colour name such as
    // "infoBackground" or "black"; the text after a blank is ignored.
    static TgmAlphaColor ParseVMLColor(QStringView AText, TgmAlphaColor ADefault);
    // "50%", "32768f" (of 65536), or a plain 0..255; 255 when empty.
    static int ParseVMLOpacity(QStringView AText);
    // A CSS length ("59.25pt", "1in", "12px") in pixels at 96 dpi; false
    // when it does not read.
    static bool ParseCSSLength(QStringView AText, double& APixels);
    // A flag element of the client data: AAbsent without it, AEmpty when it
    // is empty, else its text read as a boolean.
    static bool ReadBooleanChild(const TgmXMLNode& AElement, QByteArrayView AName, bool AAbsent, bool AEmpty);

private:
    void ReadStyle(const QString& AStyle);
    void ReadFill(TgmGPBrush& ABrush);
    void ReadStroke(TgmGPPen& APen);
    void ReadClientData(const TgmXMLNode& AClientData);
    void ReadPlacement(const TgmXMLNode& AClientData);
    // The note's rectangle from the cells and offsets of the text, without
    // making those cells (the note is anchored to the cells its rectangle
    // falls on, if at all, once its kind of anchor is known). False when
    // the text holds no eight values or names a cell outside the sheet;
    // AReadable false too when a column or row is not a number.
    bool ReadAnchor(const QString& AText, TRect& ABounds, bool& AReadable);
    void ReadTextBox(const TgmXMLNode& ATextBox);
    TgmAlphaColor ReadVMLColor(const TgmXMLNode* AElement, QByteArrayView AColor, TgmAlphaColor ADefault,
                               const TgmXMLNode* AOpacityElement, QByteArrayView AOpacity);
    int ReadGradientAngle(const TgmXMLNode& AFill);

    TgmSpreadSheetCommentContainer& FContainer;
    bool FVisible = false;
};
