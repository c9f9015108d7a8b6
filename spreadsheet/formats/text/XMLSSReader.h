#pragma once
// The XML Spreadsheet 2003 reader: a Workbook element (styles, names and
// worksheets) into a workbook, or the tables of a clipboard document into
// one sheet at an anchor, steered by paste options.
//
// Formulas, names and array areas are written in R1C1 notation with "." as
// decimal and "," as list separator: the reader puts such settings in place
// for the time of the read and gives the workbook its own back after, also
// when the read fails. Formulas are kept as text and parsed last, and names
// are added after every sheet exists, since both may refer to later sheets.
//
// Rich text is read from the HTML-like markup inside ss:Data: B, I, U and S
// add styles, and the innermost Font element decides face, size, colour and
// charset; text after a child element (abc<B>def</B>ghi) keeps the
// formatting of its parent.
//
// Hostile documents: ss:Index, ss:Span, ss:MergeAcross and ss:MergeDown are
// clamped to the sheet (1,048,576 rows by 16,384 columns), and what lies
// beyond it is not read; the font of a rich-text piece looks at most
// MaxRichTextDepth levels up, so a deeply nested text costs no more than a
// flat one.
//
// A cell's Comment becomes its comment: author, visibility and the plain
// text, in the font of the text's first piece (the comment box has one font).
//
// Left out: worksheet options, print setup and conditional formats of the
// dialect.

#include "spreadsheet/model/ClipboardData.h"
#include "spreadsheet/model/io/Filers.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"

#include <QHash>
#include <QPoint>
#include <memory>
#include <utility>
#include <vector>

class TgmSpreadSheetTableView;
class TgmSpreadSheetCell;
class TgmXMLDocument;
class TgmXMLNode;

class TgmSpreadSheetXMLSSReader : public TgmSpreadSheetCustomReader
{
public:
    static constexpr int MaxRichTextDepth = 64;

    // Reads the document the stream holds.
    TgmSpreadSheetXMLSSReader(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);
    // Reads a tree the caller keeps.
    TgmSpreadSheetXMLSSReader(TgmCustomSpreadSheet* ASpreadSheet, TgmXMLDocument* ADocument);
    ~TgmSpreadSheetXMLSSReader() override;

    void ReadData() override;

    TgmSpreadSheetFormulaAsTextInfoList& Formulas() { return FFormulasRefs; }
    // The interned style of an ss:ID; nullptr when the document has none.
    TgmSpreadSheetCellStyleHandle* FindStyle(const QString& AID) const;

protected:
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;

    virtual void ReadDefinedNames(TgmXMLNode* ANode, TgmSpreadSheetTableView* AScope);
    virtual void ReadStyles(TgmXMLNode* ANode);
    virtual void ReadWorksheet(TgmXMLNode* ANode);
    virtual void ReadStyle(TgmXMLNode* ANode);
    TgmSpreadSheetBordersHandle* ReadStyleBorders(TgmXMLNode* ANode, TgmSpreadSheetBordersHandle* AParent);
    TgmSpreadSheetBrushHandle* ReadStyleInterior(TgmXMLNode* ANode, TgmSpreadSheetBrushHandle* AParent);
    TgmSpreadSheetFontHandle* ReadStyleFont(TgmXMLNode* ANode, TgmSpreadSheetFontHandle* AParent);
    TgmSpreadSheetFormatHandle* ReadStyleNumberFormat(TgmXMLNode* ANode, TgmSpreadSheetFormatHandle* AParent);

    // The names to add once every sheet exists.
    std::vector<std::pair<TgmXMLNode*, TgmSpreadSheetTableView*>> FPendingNames;

private:
    void Initialize(TgmXMLDocument* ADocument, bool AOwnsDocument);
    void ReadWorkbook(TgmXMLNode* AWorkbook);

    TgmXMLDocument* FDocument = nullptr;
    std::unique_ptr<TgmXMLDocument> FOwnDocument;
    QHash<QString, TgmSpreadSheetCellStyleHandle*> FStyles;
    TgmSpreadSheetFormulaAsTextInfoList FFormulasRefs;
};

// One Table element into a sheet.
class TgmSpreadSheetXMLSSTableViewReader : public TgmSpreadSheetCustomFilerSubTask
{
public:
    TgmSpreadSheetXMLSSTableViewReader(TgmSpreadSheetXMLSSReader* AOwner, TgmSpreadSheetTableView* AView,
                                       TgmXMLNode* ANode);
    TgmSpreadSheetXMLSSTableViewReader(TgmSpreadSheetXMLSSReader* AOwner, TgmSpreadSheetTableView* AView,
                                       TgmXMLNode* ANode, const QPoint& AAnchor,
                                       TgmSpreadSheetClipboardPasteOptions AOptions);

    void Execute() override;
    // Whether the table's default column width and row height apply.
    void SetReadTableProperties(bool AValue) { FReadTableProperties = AValue; }

    // The rich text of an ss:Data element (nullptr for the default font).
    TgmSpreadSheetSharedString* ReadFormattedText(TgmXMLNode* ANode, TgmSpreadSheetFontHandle* ABaseFont);

protected:
    virtual void ReadCell(TgmXMLNode* ANode, int ARow, int AColumn);
    virtual void ReadCellValue(TgmXMLNode* ANode, TgmSpreadSheetCell* ACell);
    virtual void ReadComment(TgmXMLNode* ANode, TgmSpreadSheetCell* ACell);
    virtual void ReadColumn(TgmXMLNode* ANode, int AIndex);
    virtual void ReadTableProperties(TgmXMLNode* ANode);
    virtual void ReadRow(TgmXMLNode* ANode, int AIndex);
    virtual void ReadCells(TgmXMLNode* AFirstNode, int ARow);
    TgmSpreadSheetSharedString* ReadString(TgmXMLNode* ANode, TgmSpreadSheetFontHandle* ABaseFont);

private:
    TgmSpreadSheetXMLSSReader* Reader() const;
    TgmSpreadSheetFontHandle* PieceFont(TgmXMLNode* ANode, TgmXMLNode* AData, TgmSpreadSheetFontHandle* ABaseFont);
    void ReadData(TgmXMLNode* AData, TgmSpreadSheetCell* ACell);
    void ReadFormula(TgmXMLNode* ANode, TgmSpreadSheetCell* ACell);
    void AddMergedArea(const TRect& AArea);

    TgmSpreadSheetTableView* FView;
    TgmXMLNode* FNode;
    QPoint FAnchor;
    TgmSpreadSheetClipboardPasteOptions FOptions;
    bool FReadTableProperties = true;
};
