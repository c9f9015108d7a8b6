#pragma once
// The XML document export (".xml", "XML Document"): the active sheet as a
// small XML document of its own shape (a title, the cell styles, lines of
// cells) with, beside a saved file, a fixed XSL stylesheet that shows it as
// an HTML table in a browser. It is the HTML export with another markup:
// the same row walk, classes (shared borders, conditional formats) and
// splicing of the style list into the finished document.
//
// Texts that are not plain ASCII words go as character references, one per
// code point; characters XML does not allow are left out. The stylesheet is
// named by its bare file name, so the document refers to its neighbour
// wherever both are moved.

#include "spreadsheet/formats/text/HTMLFormat.h"

class TgmSpreadSheetXMLFormat : public TgmSpreadSheetCustomFormat
{
public:
    static const TgmSpreadSheetXMLFormat* Class();

    bool CanCheckByContent() const override { return false; }
    QString GetDescription() const override;
    QString GetExt() const override { return QStringLiteral(".xml"); }
    bool SavesActiveSheetOnly() const override { return true; }
    TgmSpreadSheetCustomWriterClass GetWriter() const override;
};

namespace gmXMLDocumentExport {
// A text as the document writes it (cell texts, font names).
QString EncodeText(const QString& AText);
// "rgb(r,g,b)", system colours resolved; the none colour is white.
QString ColorText(TColor AColor);
// The fixed stylesheet.
QString XSLText();
} // namespace gmXMLDocumentExport

class TgmSpreadSheetXMLFormatWriter : public TgmSpreadSheetHTMLFormatWriter
{
public:
    TgmSpreadSheetXMLFormatWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);
    ~TgmSpreadSheetXMLFormatWriter() override;

    QString GetCellStyleClassName(TgmSpreadSheetCellStyleHandle* AStyle) override;

protected:
    std::unique_ptr<TgmSpreadSheetCustomTextFormatTableViewWriter>
    CreateTableViewWriter(TgmSpreadSheetTableView* AView, const TRect& AArea) override;
    void WriteFooter() override;
    void WriteHeader() override;
    // Creates or overwrites the stylesheet file.
    virtual void WriteXSLFile(const QString& AFileName);

private:
    void WriteStyle(const TgmSpreadSheetCellStyleHandle& AStyle, const QString& AID);

    QHash<TgmSpreadSheetCellStyleHandle*, QString> FStyleIDs;
};

class TgmSpreadSheetXMLFormatTableViewWriter : public TgmSpreadSheetHTMLFormatTableViewWriter
{
public:
    using TgmSpreadSheetHTMLFormatTableViewWriter::TgmSpreadSheetHTMLFormatTableViewWriter;

protected:
    void WriteCell(int ARowIndex, int AColumnIndex, TgmSpreadSheetCell* ACell) override;
    void WriteRowFooter() override;
    void WriteRowHeader() override;
    void WriteTableFooter() override;
    void WriteTableHeader() override;
};
