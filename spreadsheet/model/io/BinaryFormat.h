#pragma once
// The workbook's own binary format (".bin"): every part of the model in the
// typed stream records, so that a workbook survives a write and a read
// unchanged. Besides ordinary files it is the restore point taken before
// every load and the workbook data stored with a form.
//
// Layout: the header "GMSSv2BF" with a 32-bit version, then six parts in
// order: workbook properties, external links, cell styles, sheets, defined
// names, the hyperlinks of every worksheet. Section tags ("BFS ") guard the
// parts; every count and length read is checked against the bytes left
// before anything is made for it.
//
// The style table holds the default style first, then the styles in use in
// the order the sheets first use them; elsewhere a style is its position in
// this table.
//
// Versions: the reader accepts 1 to 15; the writer writes 15. Version 14
// differs from 13 in three places only: a password record is stored in its
// hashed form (kind, then the verifier or the salted hash), never as text;
// a row or column list ends with its hidden runs (indexes hidden without an
// item of their own); the selection ends with its focused cell. Version 15
// adds one Boolean at the end of the workbook properties: whether the sheet
// tab bar is shown (older streams show it).
//
// Left out until the parts exist: floating objects are written as none and a
// stored one ends the load with a clear error; formula records are read
// through the workbook's formula controller, and defined names keep their
// reference text as stored.
// The hyperlinks of a workbook read back keep their targets (sheets by
// caption, defined names by their text).

#include "spreadsheet/model/io/FormatRegistry.h"
#include "spreadsheet/model/io/Filers.h"

#include <QHash>
#include <memory>
#include <vector>

class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetFormulaAsTextInfoList;
class TgmSpreadSheetTableItemGroup;
class TgmSpreadSheetTableItems;
class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewOptionsPrint;
class TgmSpreadSheetCustomProtectionOptions;
class TuiReader;
class TuiWriter;

// "GMSSv2BF"
constexpr char gmSpreadSheetBinaryHeader[8] = {'G', 'M', 'S', 'S', 'v', '2', 'B', 'F'};
// "BFS " in file order.
constexpr quint32 gmSpreadSheetBinarySectionTag = 0x20534642;
// The version the writer writes and the newest the reader accepts.
constexpr qint32 gmSpreadSheetBinaryVersion = 15;

class TgmSpreadSheetBinaryFormat : public TgmSpreadSheetCustomFormat
{
public:
    static TgmSpreadSheetCustomFormatClass Class();

    bool CanReadFromStream(QIODevice& AStream) const override;
    std::unique_ptr<TgmSpreadSheetFormatSettings> CreateFormatSettings() const override;
    QString GetExt() const override { return QStringLiteral(".bin"); }
    TgmSpreadSheetCustomReaderClass GetReader() const override;
    TgmSpreadSheetCustomWriterClass GetWriter() const override;
};

class TgmSpreadSheetBinaryWriter : public TgmSpreadSheetCustomWriter
{
public:
    TgmSpreadSheetBinaryWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);
    ~TgmSpreadSheetBinaryWriter() override;

    void WriteData() override;

protected:
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;

    void WriteProperties();
    void WriteExternalLinks();
    void WriteCellStyles();
    void WriteSheets();
    void WriteTableView(TgmSpreadSheetTableView* AView);
    // The sheet's floating objects (a count of 0 for other sheets).
    void WriteFloatingObjects(TgmSpreadSheetTableView* AView);
    void WriteTableItems(TgmSpreadSheetTableItems* AItems);
    void WriteGroup(const TgmSpreadSheetTableItemGroup* AGroup);
    void WriteCells(TgmSpreadSheetTableView* AView);
    void WriteConditionalFormatting(TgmSpreadSheetTableView* AView);
    void WritePrintOptions(const TgmSpreadSheetTableViewOptionsPrint& AOptions);
    void WriteDefinedNames();
    void WriteHyperlinks();
    void WritePassword(const TgmSpreadSheetCustomProtectionOptions& AOptions);
    void WriteSectionTag();
    // The position of the style in the file's style table.
    qint32 StyleIndex(const TgmSpreadSheetCellStyleHandle* AHandle) const;

    std::unique_ptr<TuiWriter> FWriter;
    std::vector<TgmSpreadSheetCellStyleHandle*> FCellStyles;
    QHash<const TgmSpreadSheetCellStyleHandle*, qint32> FCellStyleIndexes;
};

class TgmSpreadSheetBinaryReader : public TgmSpreadSheetCustomReader
{
public:
    TgmSpreadSheetBinaryReader(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);
    ~TgmSpreadSheetBinaryReader() override;

    void ReadData() override;

protected:
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;

    void ReadProperties();
    void ReadExternalLinks();
    void ReadCellStyles();
    void ReadSheets();
    void ReadTableView(TgmSpreadSheetTableView* AView);
    void ReadTableItems(TgmSpreadSheetTableItems* AItems);
    void ReadGroups(TgmSpreadSheetTableItems* AItems);
    void ReadCells(TgmSpreadSheetTableView* AView);
    void ReadMergedCells(TgmSpreadSheetTableView* AView);
    void ReadSelection(TgmSpreadSheetTableView* AView);
    void ReadConditionalFormatting(TgmSpreadSheetTableView* AView);
    void ReadPrintOptions(TgmSpreadSheetTableViewOptionsPrint& AOptions);
    void ReadFloatingObjects(TgmSpreadSheetTableView* AView);
    void ReadDefinedNames();
    void ReadHyperlinks();
    void ReadPassword(TgmSpreadSheetCustomProtectionOptions& AOptions);
    void CheckSectionTag();
    // A count of elements of at least AMinSize bytes each that the rest of
    // the stream can hold; anything else is a damaged document.
    qint32 ReadCount(qint64 AMinSize);
    TgmSpreadSheetCellStyleHandle* ReadStyle();
    [[noreturn]] void Corrupted();

    std::unique_ptr<TuiReader> FReader;
    std::vector<TgmSpreadSheetCellStyleHandle*> FCellStyles;
    // Formula cells read as text, parsed once sheets and names are read.
    std::unique_ptr<TgmSpreadSheetFormulaAsTextInfoList> FFormulaRefs;
};

// Whether the 12 bytes are a header of a version this reader knows;
// AVersion receives the version.
bool gmSpreadSheetIsBinaryHeader(const QByteArray& AHeader, qint32& AVersion);
