#pragma once
// Fixed-width text export: the active sheet as plain text, one line per
// row, each column padded to the width of its longest display text (plus
// two spaces) so that the columns line up in a fixed-pitch font. Instead of
// padding, a separator may stand between cells, and fixed strings may stand
// before and after every cell. Written only; there is no reader.
//
// A merged area's text counts towards each of its columns by an even share;
// otherwise merged areas are written as their cells are.

#include "spreadsheet/formats/text/TextFormatCore.h"
#include "spreadsheet/formats/text/TextFormatMessages.h"
#include "spreadsheet/model/io/FormatRegistry.h"

#include <QString>
#include <optional>
#include <vector>

struct TgmSpreadSheetTXTFormatSettings
{
    // No value: UTF-16 little-endian.
    std::optional<TgmSpreadSheetTextEncoding> Encoding;
    // Before and after every cell, blank positions included; not counted
    // in the widths.
    QString BeginString;
    QString EndString;
    // Between two cells of a row; empty: cells padded to their column.
    QString Separator;
};

// The settings every export starts from (UTF-16, padded columns). Each
// writer takes a copy of its own, which its Settings() changes.
const TgmSpreadSheetTXTFormatSettings& gmSpreadSheetTXTGlobalSettings();

class TgmSpreadSheetTXTWriter : public TgmSpreadSheetCustomTextFormatWriter
{
public:
    TgmSpreadSheetTXTWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);

    TgmSpreadSheetTXTFormatSettings& Settings() { return FSettings; }
    const TgmSpreadSheetTXTFormatSettings& Settings() const { return FSettings; }

protected:
    std::unique_ptr<TgmSpreadSheetCustomTextFormatTableViewWriter>
    CreateTableViewWriter(TgmSpreadSheetTableView* AView, const TRect& AArea) override;
    TgmSpreadSheetTextEncoding GetEncoding() const override;

private:
    TgmSpreadSheetTXTFormatSettings FSettings;
};

class TgmSpreadSheetTXTTableViewWriter : public TgmSpreadSheetCustomTextFormatTableViewWriter
{
public:
    TgmSpreadSheetTXTTableViewWriter(TgmSpreadSheetTXTWriter* AOwner, TgmSpreadSheetTableView* AView,
                                     const TRect& AArea);

    // The widths first, then the rows.
    void Execute() override;

protected:
    void WriteCell(int ARowIndex, int AColumnIndex, TgmSpreadSheetCell* ACell) override;
    virtual void CalculateColumnWidths();

private:
    TgmSpreadSheetTXTFormatSettings FSettings;
    // Characters, by column.
    std::vector<int> FColumnWidths;
};

class TgmSpreadSheetTXTFormat : public TgmSpreadSheetCustomFormat
{
public:
    static const TgmSpreadSheetTXTFormat* Class();

    // Never recognised: a text file opened by name is probed for the
    // formats that can read it.
    bool CanReadFromStream(QIODevice& AStream) const override;
    QString GetDescription() const override { return sgmTXTFormatDescription.Text(); }
    QString GetExt() const override { return QStringLiteral(".txt"); }
    bool SavesActiveSheetOnly() const override { return true; }
    TgmSpreadSheetCustomWriterClass GetWriter() const override;
};
