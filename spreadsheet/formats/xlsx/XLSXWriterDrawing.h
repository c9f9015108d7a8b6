#pragma once
// A worksheet's floating objects as the XLSX writer writes them. Pictures,
// shapes and text boxes go into the drawing part "xl/drawings/drawingN.xml";
// comments into "xl/commentsN.xml" (authors and texts, streamed) and the
// note boxes into the VML part "xl/drawings/vmlDrawingN.vml". N is the
// sheet's number in its part name, so that every sheet's drawing is its own.
//
// Texts keep their runs: a rich comment or text box is written run by run,
// each with its font, and the paragraphs of a text box as paragraphs.

#include "spreadsheet/formats/xlsx/XLSXWriter.h"

#include "platform/GPBrush.h"

#include <utility>
#include <vector>

class TgmSpreadSheetCommentContainer;
class TgmSpreadSheetContainer;
class TgmSpreadSheetContainerAnchorPoint;
class TgmSpreadSheetCustomTextBox;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetShape;
class TgmSpreadSheetTableView;

// Objects with their position in the sheet's list (their z-order), found
// once: asking each object for it costs a walk of the list.
template <typename T>
using TgmSpreadSheetXLSXIndexedObjects = std::vector<std::pair<T*, int>>;

// The drawing part of one sheet's pictures, shapes and text boxes.
class TgmSpreadSheetXLSXWriterWorksheetContainersBuilder : public TgmSpreadSheetXLSXWriterCustomFileBuilder
{
public:
    TgmSpreadSheetXLSXWriterWorksheetContainersBuilder(TgmSpreadSheetXLSXWriter* AOwner,
                                                       TgmSpreadSheetXLSXWriterRels* AOwnerRels,
                                                       const QByteArray& ATargetFileName,
                                                       TgmSpreadSheetXLSXIndexedObjects<TgmSpreadSheetContainer> AContainers);
    void Execute() override;

private:
    TgmSpreadSheetXLSXIndexedObjects<TgmSpreadSheetContainer> FContainers;
};

// One object of a drawing: its anchor element and what it holds.
class TgmSpreadSheetXLSXWriterCustomContainerBuilder : public TgmSpreadSheetXLSXWriterCustomBuilder
{
public:
    TgmSpreadSheetXLSXWriterCustomContainerBuilder(TgmSpreadSheetXLSXWriter* AOwner,
                                                   TgmSpreadSheetXLSXWriterRels* ADrawingRels,
                                                   TgmSpreadSheetContainer& AContainer, int AIndex,
                                                   TgmXMLNode& AParentNode);
    void Execute() override;

protected:
    TgmXMLNode& WriteAnchor();
    void WriteCellPosition(TgmXMLNode& AParent, const TgmSpreadSheetContainerAnchorPoint& APoint);
    virtual void WriteContent(TgmXMLNode& AAnchor);

    TgmSpreadSheetContainer& FContainer;
    // The object's position in the sheet's list.
    int FIndex;
    TgmXMLNode& FParentNode;
};

// Shapes, text boxes and pictures: the DrawingML of a shape.
class TgmSpreadSheetXLSXWriterShapeContainerBuilder : public TgmSpreadSheetXLSXWriterCustomContainerBuilder
{
public:
    using TgmSpreadSheetXLSXWriterCustomContainerBuilder::TgmSpreadSheetXLSXWriterCustomContainerBuilder;

    // DrawingML colour and fill elements, shared with the pens.
    static void WriteColor(TgmXMLNode& AParent, TgmAlphaColor AColor);

protected:
    void WriteContent(TgmXMLNode& AAnchor) override;
    TgmSpreadSheetShape& Shape() const;
    void WriteNonVisualProperties(TgmXMLNode& AShape);
    void WriteDescription(TgmXMLNode& AParent);
    void WriteHyperlink(TgmXMLNode& ADescription);
    void WriteRestrictions(TgmXMLNode& ALocks);
    void WriteShapeProperties(TgmXMLNode& AShape);
    void WriteFill(TgmXMLNode& AParent, const TgmGPBrush& ABrush);
    void WriteGradientFill(TgmXMLNode& AFill, const TgmGPBrush& ABrush);
    void WriteTextureFill(TgmXMLNode& AFill, const TgmGPBrush& ABrush);
    void WritePen(TgmXMLNode& AParent, const TgmGPPen& APen);
};

class TgmSpreadSheetXLSXWriterTextBoxContainerBuilder : public TgmSpreadSheetXLSXWriterShapeContainerBuilder
{
public:
    using TgmSpreadSheetXLSXWriterShapeContainerBuilder::TgmSpreadSheetXLSXWriterShapeContainerBuilder;

protected:
    void WriteContent(TgmXMLNode& AAnchor) override;
    void WriteTextBody(TgmXMLNode& AShape, const TgmSpreadSheetCustomTextBox& ABox);
    void WriteRunProperties(TgmXMLNode& AParent, QByteArrayView AName, const TgmSpreadSheetFontHandle& AFont);
};

class TgmSpreadSheetXLSXWriterPictureContainerBuilder : public TgmSpreadSheetXLSXWriterShapeContainerBuilder
{
public:
    using TgmSpreadSheetXLSXWriterShapeContainerBuilder::TgmSpreadSheetXLSXWriterShapeContainerBuilder;

protected:
    void WriteContent(TgmXMLNode& AAnchor) override;
};

// The comments part, streamed: the authors, then each comment's cell,
// author and text with its runs.
class TgmSpreadSheetXLSXWriterWorksheetTableViewCommentsBuilder : public TgmSpreadSheetXLSXWriterCustomXMLBuilder
{
public:
    TgmSpreadSheetXLSXWriterWorksheetTableViewCommentsBuilder(TgmSpreadSheetXLSXWriter* AOwner,
                                                              TgmSpreadSheetXLSXWriterRels* AOwnerRels,
                                                              const QByteArray& ATargetFileName,
                                                              const TgmSpreadSheetXLSXIndexedObjects<TgmSpreadSheetCommentContainer>& AComments);

protected:
    QByteArrayView GetRelationshipType() const override;
    QByteArrayView GetContentType() const override;
    void ExecuteCore(TgmXmlWriter& AWriter) override;

private:
    void WriteCommentText(TgmXmlWriter& AWriter, const TgmSpreadSheetCommentContainer& AComment);
    const TgmSpreadSheetXLSXIndexedObjects<TgmSpreadSheetCommentContainer>& FComments;
    QStringList FAuthors;
};

// The VML part of the note boxes.
class TgmSpreadSheetXLSXWriterWorksheetTableViewLegacyDrawingBuilder : public TgmSpreadSheetXLSXWriterCustomFileBuilder
{
public:
    TgmSpreadSheetXLSXWriterWorksheetTableViewLegacyDrawingBuilder(
        TgmSpreadSheetXLSXWriter* AOwner, TgmSpreadSheetXLSXWriterRels* AOwnerRels, const QByteArray& ATargetFileName,
        const TgmSpreadSheetXLSXIndexedObjects<TgmSpreadSheetCommentContainer>& AComments);
    void Execute() override;

private:
    void WriteHeader(TgmXMLNode& ARoot);
    const TgmSpreadSheetXLSXIndexedObjects<TgmSpreadSheetCommentContainer>& FComments;
};

// One note box: a v:shape.
class TgmSpreadSheetXLSXWriterWorksheetTableViewCommentContainerBuilder : public TgmSpreadSheetXLSXWriterCustomBuilder
{
public:
    TgmSpreadSheetXLSXWriterWorksheetTableViewCommentContainerBuilder(TgmSpreadSheetXLSXWriter* AOwner,
                                                                      TgmSpreadSheetXLSXWriterRels* AVMLRels,
                                                                      TgmSpreadSheetCommentContainer& AContainer,
                                                                      int AIndex, TgmXMLNode& ANode);
    void Execute() override;

private:
    void WriteStyle();
    void WriteFill();
    void WriteStroke();
    void WriteTextBox();
    void WriteClientData();

    TgmSpreadSheetCommentContainer& FContainer;
    int FIndex;
    TgmXMLNode& FNode;
};
