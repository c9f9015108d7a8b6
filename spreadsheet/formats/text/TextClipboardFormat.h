#pragma once
// Cells as plain text on the clipboard, for other programs: values
// separated by tabs, rows by CR LF, display texts as shown; a value is
// quoted only when it holds a tab or a line break (its quotes doubled).
// Pasting reads text the same way, from the destination cell on: unquoted
// values become numbers, dates or Booleans when they read as such (with
// the invariant settings), except in cells formatted as text; an empty
// field leaves its cell alone.
//
// The clipboard carries the text as UTF-8 ("text/plain"); text of older
// programs that is not valid UTF-8 is read in the ANSI code page, and text
// that starts with a byte order mark in that mark's encoding.
//
// A paste is checked whole before any cell changes: the area the text
// covers must lie on the sheet and may hold neither protected cells nor a
// part of an array formula.

#include "spreadsheet/formats/text/CSVFormat.h"
#include "spreadsheet/model/ClipboardData.h"

#include <QPoint>
#include <QString>

class TgmSpreadSheetFormatSettings;

// The MIME type of plain text.
extern const QString gmSpreadSheetTextClipboardMimeType;

class TgmSpreadSheetTextClipboardFormatData : public TgmSpreadSheetCustomClipboardData
{
public:
    TgmSpreadSheetTextClipboardFormatData() = default;
    explicit TgmSpreadSheetTextClipboardFormatData(const QString& AText) : FText(AText) {}

    // The text of an area of AView.
    void Copy(const TRect& AArea, TgmSpreadSheetTableView& AView, TgmSpreadSheetClipboardCopyMode AMode);
    // Paste options do not apply to text.
    void Paste(TgmSpreadSheetTableView& AView, const QPoint& ADestPoint,
               TgmSpreadSheetClipboardPasteOptions AOptions) override;

    const QString& Text() const { return FText; }
    // Tab-separated UTF-16, strings quoted only when they must be.
    static void InitializeClipboardSettings(TgmSpreadSheetCSVFormatSettings& ASettings);

private:
    QString FText;
};

// Writes exactly an area of one sheet (not the active sheet from A1).
class TgmSpreadSheetTextClipboardFormatDataWriter : public TgmSpreadSheetCSVWriter
{
public:
    TgmSpreadSheetTextClipboardFormatDataWriter(TgmSpreadSheetTableView& AView, const TRect& AArea,
                                                QIODevice* AStream);

protected:
    void WriteTableViews() override;

private:
    TRect FArea;
    TgmSpreadSheetTableView& FView;
};

// Reads text into a sheet from a destination cell; in calculate-only mode it
// changes nothing and only finds the area the text covers.
class TgmSpreadSheetTextClipboardFormatDataReader : public TgmSpreadSheetCSVReaderCustomParser
{
public:
    TgmSpreadSheetTextClipboardFormatDataReader(TgmSpreadSheetTableView& AView, const QString& AText,
                                                const QPoint& ADestination, bool ACalculateOnly);

    // After parsing: from the destination to the farthest value; empty
    // (Right < Left) when the text holds no value.
    const TRect& Area() const { return FArea; }

protected:
    // A fresh settings object of the invariant locale: clipboard text does
    // not follow the user's separators.
    std::unique_ptr<TgmSpreadSheetFormatSettings> CreateFormatSettings() override;
    void BeginRow() override;
    void StoreValue(int ARow, int AColumn, const QString& AValue, bool AIsQuoted) override;

private:
    TRect FArea;
    bool FCalculateOnly;
};

class TgmSpreadSheetTextClipboardFormat : public TgmSpreadSheetCustomClipboardFormat
{
public:
    static const TgmSpreadSheetTextClipboardFormat& Instance();

    // nullptr for a floating object.
    TgmSpreadSheetClipboardDataRef Build(const TRect& AArea, TgmSpreadSheetContainer* AContainer,
                                         TgmSpreadSheetTableView& AView,
                                         TgmSpreadSheetClipboardCopyMode AMode) const override;
    QString GetDescription() const override;
    QString GetFormatID() const override { return gmSpreadSheetTextClipboardMimeType; }
    TgmSpreadSheetClipboardDataRef LoadFromStream(QIODevice& AStream) const override;
    // The text as UTF-8; nothing for an empty text.
    void SaveToStream(QIODevice& AStream, const IgmSpreadSheetClipboardData& AData) const override;

    static TgmSpreadSheetClipboardDataRef LoadFromString(const QString& AText);
    static QString SaveToString(const IgmSpreadSheetClipboardData& AData);
};
