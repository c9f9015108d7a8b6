#pragma once
// The XML Spreadsheet 2003 writer: a workbook (or, for the clipboard, one
// area of one sheet) as a tree of the dialect, saved to the stream at the
// end or left in a tree the caller keeps.
//
// Formulas and names are written in R1C1 notation with invariant separators:
// the writer puts such settings in place for the time of the write. Styles
// are numbered by first use ("s0", "s1", ...); a merged area gets a style of
// its own whose right and bottom borders come from its bottom-right cell.
//
// A comment goes out with its author, visibility and plain text in the
// font of its box.
//
// Left out: options, print setup and conditional formats.

#include "spreadsheet/model/io/Filers.h"
#include "platform/Geometry.h"

#include <QHash>
#include <memory>
#include <vector>

class TgmSpreadSheetCell;
class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetCommentContainer;
class TgmSpreadSheetFormula;
class TgmSpreadSheetHyperlink;
class TgmSpreadSheetSharedString;
class TgmSpreadSheetTableView;
class TgmXMLDocument;
class TgmXMLNode;

class TgmSpreadSheetXMLSSWriter : public TgmSpreadSheetCustomWriter
{
public:
    // Builds its own tree and saves it to the stream.
    TgmSpreadSheetXMLSSWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);
    // Builds into a tree the caller keeps.
    TgmSpreadSheetXMLSSWriter(TgmCustomSpreadSheet* ASpreadSheet, TgmXMLDocument* ADocument);
    ~TgmSpreadSheetXMLSSWriter() override;

    void WriteData() override;

protected:
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;
    // Whether the formula of the cell goes out as a formula (else as its value).
    virtual bool CanWriteFormula(const TgmSpreadSheetFormula& AFormula, const TgmSpreadSheetCell& ACell);
    virtual void WriteDefinedNames(TgmXMLNode* ANode);
    virtual void WriteWorksheets(TgmXMLNode* ANode);
    void WriteWorksheet(TgmXMLNode* ANode, TgmSpreadSheetTableView& AView, const TRect& AArea);

private:
    void WriteColumns(TgmXMLNode* ATable, TgmSpreadSheetTableView& AView, const TRect& AArea);
    void WriteRows(TgmXMLNode* ATable, TgmSpreadSheetTableView& AView, const TRect& AArea);
    void WriteRow(TgmXMLNode* ATable, TgmSpreadSheetTableView& AView, const TRect& AArea, int ARow);
    // ACell is nullptr for a merged area whose top-left cell does not exist.
    void WriteCell(TgmXMLNode* ARow, TgmSpreadSheetTableView& AView, TgmSpreadSheetCell* ACell, const TRect& AMerged,
                   const TRect& AArea);
    void WriteCellData(TgmXMLNode* ACellNode, TgmSpreadSheetCell& ACell, bool AFormulaWritten);
    void WriteString(TgmXMLNode* ACellNode, const TgmSpreadSheetSharedString& AString);
    void WriteComment(TgmXMLNode* ACellNode, const TgmSpreadSheetCommentContainer& AComment);
    void WriteStyle(TgmXMLNode* AStyles, const TgmSpreadSheetCellStyleHandle& AStyle, int ANumber);
    int StyleNumber(TgmSpreadSheetCellStyleHandle* AStyle);
    int MergedStyleNumber(TgmSpreadSheetTableView& AView, const TRect& AArea);

    TgmXMLDocument* FDocument = nullptr;
    std::unique_ptr<TgmXMLDocument> FOwnDocument;
    // The styles to write, in order of first use, each holding a reference.
    std::vector<TgmSpreadSheetCellStyleHandle*> FStyles;
    QHash<const TgmSpreadSheetCellStyleHandle*, int> FStyleNumbers;
    QHash<quint64, TgmSpreadSheetHyperlink*> FLinks;
    // The merged areas that start inside the written area, by top-left
    // (row, then column): their top-left cell may not exist.
    std::vector<TRect> FMergedStarts;
};
