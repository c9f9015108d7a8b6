#pragma once
// Interned cell texts. A text cell holds a counted reference to a
// TgmSpreadSheetSharedString of the workbook's string table, so equal texts
// are stored once. A text with formatted character runs (rich text) is a
// TgmSpreadSheetFormattedSharedString whose runs refer to interned fonts of
// the style cache. Text boxes and comments keep their texts in the same
// objects.
//
// Texts compare exactly: "ABC" and "abc" are two strings, as their keys are.
// Like every interned value a string never changes once interned; a change
// of a rich cell's font makes a new string (ProcessFontChanges).
//
// Stream record: kind (Int32, 0 plain, 1 formatted), length (Int32), the
// UTF-16 code units raw, and for a formatted string the run count (Int32)
// and per run its 1-based start (Int32) and its font record.

#include "spreadsheet/model/styles/CellStyles.h"

#include <QString>
#include <memory>
#include <vector>

class TgmSpreadSheetFormattedSharedStringRun
{
public:
    TgmSpreadSheetFormattedSharedStringRun() = default;
    TgmSpreadSheetFormattedSharedStringRun(qint32 AStartIndex, TgmSpreadSheetFontHandle* AFontHandle, quintptr ATag);
    TgmSpreadSheetFormattedSharedStringRun(const TgmSpreadSheetFormattedSharedStringRun& ASource);
    TgmSpreadSheetFormattedSharedStringRun(TgmSpreadSheetFormattedSharedStringRun&& ASource) noexcept;
    TgmSpreadSheetFormattedSharedStringRun& operator=(const TgmSpreadSheetFormattedSharedStringRun& ASource);
    TgmSpreadSheetFormattedSharedStringRun& operator=(TgmSpreadSheetFormattedSharedStringRun&& ASource) noexcept;
    ~TgmSpreadSheetFormattedSharedStringRun();

    // The 1-based position of the first character the run formats; the run
    // lasts until the next run's start or the end of the text.
    qint32 StartIndex = 0;
    // Free for readers and writers (0 when loaded from a stream).
    quintptr Tag = 0;

    // The run's font, one counted reference; nullptr means the cell's font.
    TgmSpreadSheetFontHandle* FontHandle() const { return FFontHandle; }
    void SetFontHandle(TgmSpreadSheetFontHandle* AValue) { gmSpreadSheetReplaceHandle(FFontHandle, AValue); }

    void Assign(const TgmSpreadSheetFormattedSharedStringRun& ASource) { *this = ASource; }
    void Offset(qint32 ADelta) { StartIndex += ADelta; }

private:
    TgmSpreadSheetFontHandle* FFontHandle = nullptr;
};

// The runs of a formatted string in ascending StartIndex order.
class TgmSpreadSheetFormattedSharedStringRuns
{
public:
    int Count() const { return int(FItems.size()); }
    TgmSpreadSheetFormattedSharedStringRun& Items(int AIndex);
    const TgmSpreadSheetFormattedSharedStringRun& Items(int AIndex) const;
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    // An empty run appended.
    TgmSpreadSheetFormattedSharedStringRun& Add();
    TgmSpreadSheetFormattedSharedStringRun& Add(qint32 AStartIndex, TgmSpreadSheetFontHandle* AFontHandle,
                                                quintptr ATag = 0);
    // Copies of ASource's runs appended.
    void Append(const TgmSpreadSheetFormattedSharedStringRuns& ASource);
    void Assign(const TgmSpreadSheetFormattedSharedStringRuns& ASource);
    // Every StartIndex moves by ADelta.
    void Offset(qint32 ADelta);
    void Clear() { FItems.clear(); }

private:
    std::vector<TgmSpreadSheetFormattedSharedStringRun> FItems;
};

class TgmSpreadSheetSharedString : public TgmHashTableItem
{
public:
    // Not interned.
    explicit TgmSpreadSheetSharedString(const QString& AValue = QString()) : FValue(AValue) {}

    const QString& Value() const { return FValue; }

    // 0 plain, 1 formatted: the first field of the stream record.
    virtual qint32 StreamKind() const { return 0; }
    // Reads the record after its kind; run fonts are interned in AFonts.
    virtual void LoadFromStream(TuiReader& AReader, TgmSpreadSheetFonts& AFonts);
    // Writes the whole record, kind first.
    virtual void SaveToStream(TuiWriter& AWriter) const;

    void CalculateHash() override;
    bool IsEqualContent(const TgmHashTableItem& AItem) const override;

    // The key of a plain string holding AValue.
    static quint32 KeyOf(const QString& AValue);

private:
    QString FValue;
};

class TgmSpreadSheetFormattedSharedString : public TgmSpreadSheetSharedString
{
public:
    // Not interned, without runs.
    explicit TgmSpreadSheetFormattedSharedString(const QString& AValue = QString())
        : TgmSpreadSheetSharedString(AValue)
    {
    }

    TgmSpreadSheetFormattedSharedStringRuns& Runs() { return FRuns; }
    const TgmSpreadSheetFormattedSharedStringRuns& Runs() const { return FRuns; }

    qint32 StreamKind() const override { return 1; }
    void LoadFromStream(TuiReader& AReader, TgmSpreadSheetFonts& AFonts) override;
    void SaveToStream(TuiWriter& AWriter) const override;

    // The text and, run by run, the start and the font's key.
    void CalculateHash() override;
    // The same text, and run by run the same start and the same font object.
    bool IsEqualContent(const TgmHashTableItem& AItem) const override;

    // A new, not interned string whose runs follow the cell font's change
    // from APrevFont to ANewFont: each value that the change touches takes
    // the new font's value, style bits are added and removed as the change
    // adds and removes them, everything else stays (a bold run stays bold
    // when the cell turns italic). Run fonts are interned in AFonts.
    std::unique_ptr<TgmSpreadSheetFormattedSharedString> ProcessFontChanges(
        const TgmSpreadSheetFontHandle& APrevFont, const TgmSpreadSheetFontHandle& ANewFont,
        TgmSpreadSheetFonts& AFonts) const;

private:
    TgmSpreadSheetFormattedSharedStringRuns FRuns;
};

class TgmSpreadSheetSharedStringTable : public TgmHashTable
{
public:
    // AFontTable: the font table of the same workbook (run fonts).
    explicit TgmSpreadSheetSharedStringTable(TgmSpreadSheetFonts* AFontTable) : FFontTable(AFontTable) {}
    ~TgmSpreadSheetSharedStringTable() override { Clear(); }

    TgmSpreadSheetFonts* FontTable() const { return FFontTable; }

    // The interned plain string holding AValue; finding one allocates
    // nothing. Takes no reference: the holder calls AddRef.
    TgmSpreadSheetSharedString* Add(const QString& AValue);
    // Keys AString and interns it; answers the string that stays (AString
    // may have been freed). Takes no reference.
    TgmSpreadSheetSharedString* Add(std::unique_ptr<TgmSpreadSheetSharedString> AString);
    // The number of distinct strings in the table.
    int UniqueCount();

    // Reads a whole string record and interns it.
    TgmSpreadSheetSharedString* LoadItemFromStream(TuiReader& AReader);

protected:
    // A new, empty string for a stream kind: 0 plain, any other formatted.
    virtual std::unique_ptr<TgmSpreadSheetSharedString> CreateItem(qint32 AKind);

private:
    TgmSpreadSheetFonts* FFontTable;
};
