#pragma once
// The HTML export: the active sheet (or, for the clipboard, one area) as one
// HTML 4.0 page holding a single table. Cells carry CSS classes made from
// their display styles (conditional formats applied, right and bottom
// borders shared with the neighbours), merged areas become spans, web, mail
// and file links become links, and rich text becomes spans.
//
// The style sheet is only known once every cell is written, yet it stands
// in the page's head: the page after the head goes to a temporary file
// (memory for small outputs would do as well, but a large sheet must not be
// held), and the head, the style sheet and that tail are joined at the end.
// The output stream is written front to back, so a file that cannot be
// read back (a save through a temporary file) works too.
//
// Every workbook text is escaped for where it stands: element text and
// attribute values for HTML, font names for CSS inside the style element
// (a name holding "</style>" writes no markup). A link whose target is not a
// web, mail or file address (javascript:, data:) is written as plain text.
// The export reads the workbook only: no cell, row or style is made or kept.
//
// Floating objects (pictures, shapes, text boxes, shown comments) are drawn
// as PNG files into a folder beside the page (Book1.html: Book1.images/0.png,
// 1.png, ...), named by number only, never after anything the workbook
// holds, and referenced by escaped relative addresses. An object that fills
// its cell (both anchors in one cell, or ending at the next one's corner)
// is drawn inside that cell's table cell, every such object of a cell; the
// others stand over the table at their place on the sheet. Only a page
// written to a file gets pictures: the clipboard's page has none.

#include "spreadsheet/formats/text/TextFormatCore.h"
#include "spreadsheet/model/io/FormatRegistry.h"
#include "platform/Graphics.h"

#include <QHash>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class QIODevice;
class TgmSpreadSheetCellDisplayStyle;
class TgmSpreadSheetContainer;
class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetFakeCellStyleOwner;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetHyperlink;

class TgmSpreadSheetHTMLFormat : public TgmSpreadSheetCustomFormat
{
public:
    static const TgmSpreadSheetHTMLFormat* Class();

    bool CanCheckByContent() const override { return false; }
    QString GetDescription() const override;
    QString GetExt() const override { return QStringLiteral(".html"); }
    bool SavesActiveSheetOnly() const override { return true; }
    TgmSpreadSheetCustomWriterClass GetWriter() const override;
};

class TgmSpreadSheetHTMFormat : public TgmSpreadSheetHTMLFormat
{
public:
    static const TgmSpreadSheetHTMFormat* Class();
    QString GetExt() const override { return QStringLiteral(".htm"); }
};

// Texts as the page writes them.
namespace gmHTML {
// Element text: line breaks as <br/>, leading and trailing spaces as &nbsp;,
// markup characters as entities.
QString EncodeText(const QString& AText);
// An attribute value or a title: the double quote, "&", "<" and ">" as entities.
QString EncodeAttribute(const QString& AText);
// A CSS string literal (quotes included) that cannot end the style element.
QString EncodeCSSString(const QString& AText);
// "#RRGGBB", system colours resolved; "transparent" for the none colour.
QString ColorText(TColor AColor);
// Whether a link target may become a link: web, mail and file addresses.
bool IsSafeLinkTarget(const QString& ATarget);
} // namespace gmHTML

class TgmSpreadSheetHTMLFormatWriter : public TgmSpreadSheetCustomTextFormatWriter
{
public:
    TgmSpreadSheetHTMLFormatWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);
    ~TgmSpreadSheetHTMLFormatWriter() override;

    void WriteData() override;

    // The class of a font, written into the style sheet on first use.
    QString GetFontClassName(TgmSpreadSheetFontHandle* AFont);
    // The class of a cell style, written into the style sheet on first use.
    virtual QString GetCellStyleClassName(TgmSpreadSheetCellStyleHandle* AStyle);
    // The folder and the name below it of the next picture: for a page
    // Book1.html, Book1.images/0.png and on; false when the output is not a
    // file.
    bool GetImageFileName(QString& AFolder, QString& ASubFileName);
    bool IsFileOutput() const;
    // The grid line colour of the sheet being written (the none colour when
    // it hides its grid lines).
    TColor GridColor() const { return FGridColor; }
    void SetGridColor(TColor AValue) { FGridColor = AValue; }

protected:
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;
    std::unique_ptr<TgmSpreadSheetCustomTextFormatTableViewWriter>
    CreateTableViewWriter(TgmSpreadSheetTableView* AView, const TRect& AArea) override;
    TgmSpreadSheetTextEncoding GetEncoding() const override;
    void WriteFooter() override;
    void WriteHeader() override;
    virtual void WriteDefaultStyles();
    // Ends the head part: what follows goes to the tail, after the styles.
    void StartTail();
    // The styles stream.
    QString& Styles() { return FStyles; }
    void WriteFontProperties(const TgmSpreadSheetFontHandle& AFont);
    virtual void WriteCellProperties(const TgmSpreadSheetCellStyleHandle& AStyle);

private:
    void Splice();

    QString FStyles;
    qint64 FStylesPositionInStream = -1;
    std::unique_ptr<QIODevice> FTail;
    QHash<TgmSpreadSheetCellStyleHandle*, QString> FStyleMap;
    QHash<TgmSpreadSheetFontHandle*, QString> FFontMap;
    int FGraphicCount = 0;
    TColor FGridColor = clNone;
};

// Display styles by position, first in first out, at most Capacity of them.
class TgmSpreadSheetHTMLFormatDisplayStyleCache
{
public:
    static constexpr std::size_t Capacity = 49152;

    TgmSpreadSheetHTMLFormatDisplayStyleCache();
    ~TgmSpreadSheetHTMLFormatDisplayStyleCache();
    void Add(int ARow, int AColumn, std::unique_ptr<TgmSpreadSheetCellDisplayStyle> AStyle);
    TgmSpreadSheetCellDisplayStyle* Find(int ARow, int AColumn) const;

private:
    static quint64 Key(int ARow, int AColumn) { return quint64(quint32(ARow)) << 32 | quint32(AColumn); }
    std::unordered_map<quint64, std::unique_ptr<TgmSpreadSheetCellDisplayStyle>> FItems;
    std::deque<quint64> FOrder;
};

class TgmSpreadSheetHTMLFormatTableViewWriter : public TgmSpreadSheetCustomTextFormatTableViewWriter
{
public:
    TgmSpreadSheetHTMLFormatTableViewWriter(TgmSpreadSheetHTMLFormatWriter* AOwner, TgmSpreadSheetTableView* AView,
                                            const TRect& AArea);
    ~TgmSpreadSheetHTMLFormatTableViewWriter() override;

    void Execute() override;

protected:
    TgmSpreadSheetHTMLFormatWriter* Writer() const;
    void WriteCell(int ARowIndex, int AColumnIndex, TgmSpreadSheetCell* ACell) override;
    void WriteRow(int ARowIndex, TgmSpreadSheetTableRowCells* ARow) override;
    virtual void PrepareContainers();
    virtual void WriteFloatContainers();
    // The picture element of the object drawn at ABounds (sheet pixels,
    // relative to what the element is placed in), a link when the object
    // has one; empty when nothing is drawn.
    virtual QString WriteContainer(TgmSpreadSheetContainer& AContainer, const TRect& ABounds);
    virtual void PrepareHyperlinks();
    virtual void WriteRowFooter();
    virtual void WriteRowHeader();
    virtual void WriteTableFooter();
    virtual void WriteTableHeader();
    // The display style of a position: its style with the conditional
    // formats applied.
    TgmSpreadSheetCellDisplayStyle* DisplayStyle(int ARow, int AColumn);
    // The class of a position: its display style with the right and bottom
    // borders it shares with its neighbours.
    QString CellClassName(int ARow, int AColumn);
    // The text a cell shows, encoded: a link, rich text or the display text.
    QString CellText(TgmSpreadSheetCell& ACell);
    QString HyperlinkElement(const TgmSpreadSheetHyperlink& ALink, const QString& AText) const;

    int FCurrentRowSize = 0;
    QHash<quint64, TgmSpreadSheetHyperlink*> FHyperlinkCells;
    // The objects drawn inside a cell, by position, in the sheet's order.
    QHash<quint64, std::vector<TgmSpreadSheetContainer*>> FInscribedContainers;
    // The objects over the table, with their bounds in sheet pixels.
    std::vector<std::pair<TgmSpreadSheetContainer*, TRect>> FFloatContainers;

private:
    std::unique_ptr<TgmSpreadSheetFakeCellStyleOwner> FStyleOwner;
    TgmSpreadSheetHTMLFormatDisplayStyleCache FDisplayStyleCache;
};
