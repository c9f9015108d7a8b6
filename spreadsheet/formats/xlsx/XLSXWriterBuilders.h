#pragma once
// The part builders of the XLSX writer: the workbook part (which drives the
// others), external links, shared strings with their rich-text runs, styles
// and worksheets.

#include "platform/Geometry.h"
#include "platform/Graphics.h"
#include "spreadsheet/formats/xlsx/XLSXWriter.h"

#include <QString>

#include <utility>

class TgmSpreadSheetBordersHandle;
class TgmSpreadSheetBrushHandle;
class TgmSpreadSheetCell;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetDefinedName;
class TgmSpreadSheetExternalLink;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetFormattedSharedString;
class TgmSpreadSheetHyperlink;
class TgmSpreadSheetTableItems;
class TgmSpreadSheetTableView;
class TgmXMLNode;

// The workbook part, built as a document; it runs the builders of every
// other part first.
class TgmSpreadSheetXLSXWriterWorkbookBuilder : public TgmSpreadSheetXLSXWriterCustomFileBuilder
{
public:
    using TgmSpreadSheetXLSXWriterCustomFileBuilder::TgmSpreadSheetXLSXWriterCustomFileBuilder;
    void Execute() override;

    // A worksheet has a print area, rows or columns to repeat.
    static bool HasPrintableAreas(const TgmSpreadSheetTableView& AView);

private:
    void WriteProperties(TgmXMLNode& ARoot);
    void WriteProtection(TgmXMLNode& ARoot);
    void WriteBookViews(TgmXMLNode& ARoot);
    void WriteSheets(TgmXMLNode& ARoot);
    void WriteSheet(TgmXMLNode& ASheets, TgmSpreadSheetCustomView* ASheet, int APosition);
    void WriteSheetView(TgmSpreadSheetCustomView* ASheet, int APosition);
    void WriteExternalLinks(TgmXMLNode& ARoot);
    void WriteDefinedNames(TgmXMLNode& ARoot);
    void WriteDefinedName(TgmXMLNode& ANames, const QString& ACaption, TgmSpreadSheetCustomView* AScope,
                          const QString& AReference);
    void WritePrintableAreas(TgmXMLNode& ANames, TgmSpreadSheetTableView& AView);
    void WriteCalcProperties(TgmXMLNode& ARoot);

    TgmSpreadSheetXLSXWriterRels FRels;
    bool FHasPrintableAreas = false;
};

class TgmSpreadSheetXLSXWriterExternalLinkBuilder : public TgmSpreadSheetXLSXWriterCustomFileBuilder
{
public:
    TgmSpreadSheetXLSXWriterExternalLinkBuilder(TgmSpreadSheetXLSXWriter* AOwner,
                                                TgmSpreadSheetXLSXWriterRels* AOwnerRels,
                                                const QByteArray& ATargetFileName, const QString& ATarget);
    void Execute() override;

private:
    QString FTarget;
};

class TgmSpreadSheetXLSXWriterSharedStringsBuilder : public TgmSpreadSheetXLSXWriterCustomXMLBuilder
{
public:
    using TgmSpreadSheetXLSXWriterCustomXMLBuilder::TgmSpreadSheetXLSXWriterCustomXMLBuilder;

protected:
    QByteArrayView GetRelationshipType() const override;
    QByteArrayView GetContentType() const override;
    void ExecuteCore(TgmXmlWriter& AWriter) override;
};

// The runs of a formatted string inside an "si" (or a comment's text).
class TgmSpreadSheetXLSXWriterFormattedStringBuilder : public TgmSpreadSheetXLSXWriterCustomBuilder
{
public:
    TgmSpreadSheetXLSXWriterFormattedStringBuilder(TgmSpreadSheetXLSXWriter* AOwner, TgmXmlWriter& AWriter,
                                                   const TgmSpreadSheetFormattedSharedString& AString);
    void Execute() override;

private:
    TgmXmlWriter& FWriter;
    const TgmSpreadSheetFormattedSharedString& FString;
};

class TgmSpreadSheetXLSXWriterStylesBuilder : public TgmSpreadSheetXLSXWriterCustomXMLBuilder
{
public:
    using TgmSpreadSheetXLSXWriterCustomXMLBuilder::TgmSpreadSheetXLSXWriterCustomXMLBuilder;

    // Nothing for no colour or the automatic colour; else the element with
    // rgb = AARRGGBB, alpha FF.
    static void WriteColor(TgmXmlWriter& AWriter, const QString& AName, TColor AColor);
    // A font element; AFontNameElement is "name" in the styles, "rFont" in
    // text runs.
    static void WriteFont(TgmXmlWriter& AWriter, const QString& AName, const TgmSpreadSheetFontHandle& AFont,
                          const QString& AFontNameElement);

protected:
    QByteArrayView GetRelationshipType() const override;
    QByteArrayView GetContentType() const override;
    void ExecuteCore(TgmXmlWriter& AWriter) override;

private:
    void Prepare();
    void WriteFill(TgmXmlWriter& AWriter, const TgmSpreadSheetBrushHandle& ABrush);
    void WriteBorders(TgmXmlWriter& AWriter, const TgmSpreadSheetBordersHandle& ABorders);
    void WriteCellXf(TgmXmlWriter& AWriter, const TgmSpreadSheetCellStyleHandle& AStyle);
    void WriteDxf(TgmXmlWriter& AWriter, const TgmSpreadSheetCellStyleHandle& AStyle);

    // The custom number formats of the cell styles, in order of first use.
    TgmSpreadSheetXLSXWriterResourceList FFormats;
};

// The indexes of the last few objects looked up in a resource list: the
// cells of a sheet's rows mostly take turns with a handful of styles, which
// a look at four pointers finds sooner than a hash.
class TgmSpreadSheetXLSXRecentIndexes
{
public:
    // The index remembered for AObject, or -1.
    int Find(const void* AObject) const
    {
        for (const auto& [object, index] : FItems)
            if (object == AObject)
                return index;
        return -1;
    }
    void Remember(const void* AObject, int AIndex)
    {
        FItems[FNext] = {AObject, AIndex};
        FNext = (FNext + 1) % Size;
    }

private:
    static constexpr int Size = 4;
    std::pair<const void*, int> FItems[Size] = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {nullptr, -1}};
    int FNext = 0;
};

class TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder : public TgmSpreadSheetXLSXWriterCustomXMLBuilder
{
public:
    TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder(TgmSpreadSheetXLSXWriter* AOwner,
                                                      TgmSpreadSheetXLSXWriterRels* AOwnerRels,
                                                      const QByteArray& ATargetFileName, TgmSpreadSheetTableView* AView);

    // Pixels to points; below 2 pixels counts as 1.
    static double ConvertRowHeight(int APixels);

protected:
    QByteArrayView GetRelationshipType() const override;
    QByteArrayView GetContentType() const override;
    void ExecuteCore(TgmXmlWriter& AWriter) override;

private:
    void WriteContent(TgmXmlWriter& AWriter);
    void WriteSheetProperties(TgmXmlWriter& AWriter);
    void WriteSheetView(TgmXmlWriter& AWriter);
    void WriteFrozenPane(TgmXmlWriter& AWriter, const QString& AActivePane);
    void WriteSelection(TgmXmlWriter& AWriter, const QString& AActivePane);
    void WriteProperties(TgmXmlWriter& AWriter);
    void WriteColumns(TgmXmlWriter& AWriter, const TRect& ADimension);
    // The rows go to the part's stream as bytes, written by a TRowsWriter
    // between the start and end tags of sheetData.
    void WriteRows(TgmXmlWriter& AWriter, const TRect& ADimension);
    class TRowsWriter;
    void WriteViewProtection(TgmXmlWriter& AWriter);
    void WriteMergedCells(TgmXmlWriter& AWriter);
    void WriteHyperlinks(TgmXmlWriter& AWriter);
    void WriteHyperlink(TgmXmlWriter& AWriter, TgmSpreadSheetHyperlink& AHyperlink);
    void WritePrintOptions(TgmXmlWriter& AWriter);
    void WritePageMargins(TgmXmlWriter& AWriter);
    void WritePageSetup(TgmXmlWriter& AWriter);
    void WriteHeaderFooter(TgmXmlWriter& AWriter);
    void WriteBreaks(TgmXmlWriter& AWriter, const QString& AName, int AMaximum, const std::vector<quint32>& ABreaks);
    // The drawing part of the sheet's objects and the comments and VML
    // parts of its comments, with the elements that name them.
    void WriteContainers(TgmXmlWriter& AWriter);
    // The index of a style in the cell styles list, added when new.
    int StyleIndex(TgmSpreadSheetCellStyleHandle* AStyle);

    TgmSpreadSheetTableView* FView;
    TgmSpreadSheetXLSXWriterRels FRels;
    TgmSpreadSheetXLSXRecentIndexes FRecentStyles;
};
