#pragma once
// One cell of a worksheet: an entry of its row's cell index (RowsColumns.h),
// holding one value of a fixed set of kinds and its style.
//
// Layout. A sheet holds millions of cells, so a cell is 24 bytes and nothing
// more: no virtual functions, no list links. It lives in a slot of the cell
// pool (CellPool.h) and never moves, so a pointer to it stays good until it
// is deleted. It knows its row by a four-byte key (the slot of its sheet's
// rows list and the row's number) and its column; the row's record of cells
// keeps the cells sorted by column. Values live inline in eight bytes (FData), read by the
// kind byte: Boolean and error in byte 0, currency (amount x 10,000) and
// doubles in bytes 0-7, integers in bytes 0-3, a counted shared string or an
// owned formula as a pointer. What few cells have sits outside: the formula
// object, the editable style facade (made on first use, it holds the handle
// from then on) and the cache of the formatted text, which the sheet keeps in
// a side table for the cells that have been shown.
//
// Every value setter follows one pattern: nothing happens for the same kind
// and value; otherwise the history gets the old state first, the old value is
// released, the new one stored and the sheet told (sscData, sscModified).
// Currency and date-time values give the cell a default number format.
//
// Dates. A date-time value is set as a run-time date and stored as a serial of
// the workbook's date system. The 1900 system counts a 29 February 1900 that
// never was, so a date before 1 March 1900 is stored one day lower; the getters
// answer the stored serial. Copying a cell copies the serial as it stands.
//
// Formula cells keep their formula behind the workbook's formula controller:
// its value, error code and text are asked of the controller, which the
// formula engine extends.

#include "platform/DefaultBoolean.h"
#include "platform/Geometry.h"
#include "platform/Variant.h"
#include "spreadsheet/model/numberformat/NumberFormatFacade.h"
#include "spreadsheet/model/base/CellData.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/base/Changes.h"
#include "spreadsheet/model/references/ReferenceText.h"

#include <QString>
#include <cstring>
#include <memory>

struct TCurrency;
class TgmCustomSpreadSheet;
class TgmSpreadSheetFormatSettings;
class TgmSpreadSheetFormula;
class TgmSpreadSheetFormulaAsTextInfoList;
enum TgmSpreadSheetFormulaErrorCode : quint8;
class TgmSpreadSheetFormulaController;
class TgmSpreadSheetSharedString;
struct TgmSpreadSheetLoadedCell;
class TgmSpreadSheetTableColumn;
class TgmSpreadSheetTableRow;
class TgmSpreadSheetTableRowCells;
class TgmSpreadSheetTableRows;
class TgmSpreadSheetTableView;
class TuiReader;
class TuiWriter;

// The formatted value of a cell as last shown, and what it was made from.
class TgmSpreadSheetCellDisplayValue
{
public:
    QString FFormatCode;
    TgmSpreadSheetNumberFormatResult FFormattedValue;
    TuiVariant FValue;
    bool IsDirty = true;
    // The sheet's display generation the value was made for: a later one
    // (the sheet set every cell dirty) formats again.
    quint32 Generation = 0;
    // Kept for the painter's shrink-to-fit.
    int ShrinkToFitCacheContentWidth = 0;
    int ShrinkToFitCacheFontSize = 0;
};

class TgmSpreadSheetCell : public IgmSpreadSheetCellData
{
public:
    // Made by the row's cell index (TgmSpreadSheetTableRowCells), which links
    // it and tells the sheet; a bare cell holds no value and no style.
    TgmSpreadSheetCell(TgmSpreadSheetTableRow* ARow, qint32 AColumn);
    // Takes the cell out of its row (the sheet records it for undo), then
    // releases the value and the style.
    ~TgmSpreadSheetCell();
    TgmSpreadSheetCell(const TgmSpreadSheetCell&) = delete;
    TgmSpreadSheetCell& operator=(const TgmSpreadSheetCell&) = delete;

    // Cells live in the cell pool.
    static void* operator new(std::size_t ASize);
    static void operator delete(void* APointer);

    // The column, the cell's index in its row.
    qint32 Index() const { return FColumn; }
    // The row's cell index while the cell is in it, else nullptr.
    TgmSpreadSheetTableRowCells* Owner() const;
    bool IsLinked() const { return (FBits & LinkedFlag) != 0; }
    // The neighbours in the row (O(log n) in the cells of the row).
    TgmSpreadSheetCell* Next() const;
    TgmSpreadSheetCell* Prev() const;
    // Moves the cell along its row by ADelta columns; raises
    // EuiArgumentOutOfRange, changing nothing, when that leaves the sheet or
    // passes a neighbour.
    void ShiftIndex(qint32 ADelta);

    // Position
    int RowIndex() const;
    int ColumnIndex() const { return FColumn; }
    // The row item, made when the row has none (a row needs one only for a
    // size, a style or a flag of its own).
    TgmSpreadSheetTableRow* Row() const;
    // The rows list that holds the cell's row.
    TgmSpreadSheetTableRows* Rows() const;
    // The column item, created when absent.
    TgmSpreadSheetTableColumn* Column() const;
    TgmSpreadSheetTableView* View() const;
    TgmCustomSpreadSheet* SpreadSheet() const;
    // The writers move the cell (MoveTo).
    void SetRowIndex(int AValue) { MoveTo(AValue, ColumnIndex()); }
    void SetColumnIndex(int AValue) { MoveTo(RowIndex(), AValue); }
    void SetRow(const TgmSpreadSheetTableRow* AValue);
    void SetColumn(const TgmSpreadSheetTableColumn* AValue);
    // Moves the cell to a position clamped to the sheet; an occupied target
    // raises EgmSpreadSheetError and leaves the cell where it was.
    void MoveTo(int ARow, int AColumn);

    // The cell's reference text, with the sheet's caption when the options
    // ask for it; in the workbook's reference style unless one is given.
    QString GetReference(TgmSpreadSheetCellReferenceOptions AOptions = {}) const;
    QString GetReference(bool AR1C1ReferenceStyle, TgmSpreadSheetCellReferenceOptions AOptions = {}) const;

    // The cell's rectangle in the sheet's unscrolled content, in pixels.
    TRect GetAbsoluteBounds() const;
    // The text as rich text through the cell text service; false (and an
    // empty text) when the service has none.
    bool GetAsRTF(QString& AText) const;
    void SetAsRTF(const QString& AText);

    // State
    TgmSpreadSheetCellDataType DataType() const { return FDataType; }
    bool IsEmpty() const { return FDataType == cdtBlank; }
    // Writing True clears the cell.
    void SetIsEmpty(bool AValue);
    bool IsFormula() const { return FDataType == cdtFormula; }
    // A value worth showing: not blank, not an error, not an empty text.
    bool HasValue() const;
    // The kind as shown: a formula's result kind, and a string for every
    // value its number format renders as text.
    TgmSpreadSheetCellDataType GetActualDataType();
    // The actual kind is currency, float, date-time or integer.
    bool IsNumericValue() const;
    TgmDefaultBoolean ShowFormula() const { return TgmDefaultBoolean(FBits & ShowFormulaMask); }
    void SetShowFormula(TgmDefaultBoolean AValue);
    // Whether the formula text rather than the value is shown.
    bool IsFormulaTextShown() const;
    // 0 outside an array formula, 1 its anchor cell, 2 another of its cells.
    int IsPartOfArrayFormula(TgmSpreadSheetFormula** AFormula = nullptr) const;

    // The merged area at the cell is larger than the cell.
    bool IsMerged() const;
    // The style makes the text wrap (word wrap, justified or distributed
    // vertical alignment) and the value is no number.
    bool IsMultiline() const;

    // Style
    // The interned style; the facade's while the cell has one.
    TgmSpreadSheetCellStyleHandle* StyleHandle() const;
    // Another style: recorded for undo, counted, reported (StyleChanged).
    void SetStyleHandle(TgmSpreadSheetCellStyleHandle* AValue);
    // The editable style, made on first use; it holds the handle from then
    // on.
    TgmSpreadSheetCellStyle* Style();
    bool HasStyleObject() const { return (FStyleObject & StyleFacadeTag) != 0; }
    // Frees the editable style and keeps its handle.
    void ReleaseStyleObject();

    // Display
    // The value formatted with the cell's number format, formatted again only
    // after a change.
    const TgmSpreadSheetNumberFormatResult& DisplayValue();
    QString DisplayText() { return DisplayValue().Text; }
    void ResetDisplayValue();
    // The cache as it stands (nullptr before the first display).
    TgmSpreadSheetCellDisplayValue* DisplayValueCache() const;

    // Value getters
    bool GetAsBoolean() const;
    // The amount x 10,000; a value beyond the range of the type saturates.
    TCurrency GetAsCurrency() const;
    // The stored serial.
    double GetAsDateTime() const;
    TgmSpreadSheetFormulaErrorCode GetAsError() const;
    double GetAsFloat() const;
    // GetAsFloat of a float, date-time or integer cell, read in place: for
    // walks over many cells that know the kind already.
    double StoredNumber() const { return FDataType == cdtInteger ? double(Data<qint32>()) : Data<double>(); }
    TgmSpreadSheetFormula* GetAsFormula() const;
    // Truncated toward zero; saturates at the limits of 32 bits.
    qint32 GetAsInteger() const;
    // The interned text of a string cell, else nullptr.
    TgmSpreadSheetSharedString* GetAsSharedString() const;
    QString GetAsString() const;
    TuiVariant GetAsVariant() const;

    // Value setters
    void SetAsBoolean(bool AValue);
    void SetAsCurrency(TCurrency AValue);
    // In the 1900 system a run-time date-time, stored as its serial (a day
    // lower before 1 March 1900); in the 1904 system a serial of that system
    // already (the text conversion makes one), stored as it is.
    void SetAsDateTime(double AValue);
    void SetAsError(TgmSpreadSheetFormulaErrorCode AValue);
    void SetAsFloat(double AValue);
    void SetAsInteger(qint32 AValue);
    // Takes the formula object (nullptr clears the cell).
    void SetAsFormula(TgmSpreadSheetFormula* AValue);
    // Holds one reference to the interned text (nullptr clears the cell).
    void SetAsSharedString(TgmSpreadSheetSharedString* AValue);
    // Interns the text as a plain string.
    void SetAsString(const QString& AValue);
    void SetAsVariant(const TuiVariant& AValue);
    // The first value of a blank cell while the load road reads a document:
    // the history is locked and the document's formulas are placed only
    // after its cells are read, so no undo record is taken and no array
    // formula can hold the cell. Any other cell takes SetAsFloat and
    // SetAsSharedString.
    void SetLoadedFloat(double AValue);
    void SetLoadedSharedString(TgmSpreadSheetSharedString* AValue);
    // A document's formula placed over the value the document kept for it,
    // while the load road reads the document: as SetAsFormula, less the
    // undo record (the history is locked) and the sheet's per-cell report,
    // which LoadedValueChanged gives. A cell holding a formula or shown
    // already takes SetAsFormula.
    void SetLoadedFormula(TgmSpreadSheetFormula* AValue);
    // Makes the cell blank; its style stays.
    void Clear();
    // Sets the cell from text as typed: an error text, a value, a formula
    // (with AFormulaChecking) or a string. A cell of an array formula raises
    // EgmSpreadSheetCannotChangePartOfArrayError and keeps its value.
    void SetText(const QString& AText, bool AFormulaChecking = false);

    // Copies the value of another cell (a serial stays the serial it is); the
    // source may belong to another workbook.
    void AssignData(const TgmSpreadSheetCell& ASource);
    // AssignData and the source's style (interned here when it is another
    // workbook's).
    void Assign(const TgmSpreadSheetCell& ASource);

    // The value record of the native format and of undo snapshots.
    void LoadFromStream(TuiReader& AReader, TgmSpreadSheetFormulaAsTextInfoList* AFormulas);
    void SaveToStream(TuiWriter& AWriter) const;

    // Swaps the kinds and values of two cells (formulas change their cell);
    // styles stay. The worksheet's ExchangeCells records and reports.
    static void ExchangeValues(TgmSpreadSheetCell& ACell1, TgmSpreadSheetCell& ACell2);

    // IgmSpreadSheetCellData
    TgmSpreadSheetCellDataType GetDataType() const { return FDataType; }
    bool GetIsEmpty() const { return IsEmpty(); }
    bool GetIsNumericValue() const { return IsNumericValue(); }

    // What the style facade asks of its owner.
    TgmSpreadSheetFormatSettings* GetFormatSettings() const;
    void CellStyleChanged() { StyleChanged(); }
    void CellStyleChanging();
    // Shares changed borders with the neighbouring cells and follows a font
    // change in the runs of a rich text.
    void ProcessStyleChanges(TgmSpreadSheetCellStyleHandle* APrevStyle, TgmSpreadSheetCellStyleHandle* ANewStyle);
    TgmSpreadSheetCellStyles* GetCellStyles() const;

    // Reports a change of the cell: the row's best fit, the sheet's change
    // flags, the display cache.
    void Changed(TgmSpreadSheetChanges AChanges);

    // Gives a new cell of the sheet its style: the row's, else the column's,
    // else the workbook's default (while a document is read, the default:
    // cells read bring their own). The sheet calls it once the cell is in
    // its row.
    void InitializeStyle(TgmSpreadSheetCellStyleHandle* AStyle);
    // InitializeStyle for each of the cells, AStyle's references taken at
    // once.
    static void InitializeStyles(TgmSpreadSheetCell* const* ACells, qint32 ACount,
                                 TgmSpreadSheetCellStyleHandle* AStyle);

private:
    friend class TgmSpreadSheetLoadedCellMaker;
    friend class TgmSpreadSheetTableRowCells;
    friend class TgmSpreadSheetTableRows;

    // A cell of the row a rows list's key names (TgmSpreadSheetTableRowCells).
    // Inline: a load makes millions of them in a row.
    TgmSpreadSheetCell(quint32 ARowKey, qint32 AColumn) : FRowId(ARowKey), FColumn(quint16(AColumn)) {}

    // Gives currency and date-time values their default number format.
    void ApplyDefaultNumberFormat();
    void StyleChanged() { Changed({sscLayout, sscStyle}); }
    void DoSetText(const QString& AText, bool AFormulaChecking);

    // The low bit of FStyleObject marks a facade; both kinds of object are
    // aligned, so the bit is free.
    static constexpr quintptr StyleFacadeTag = 1;
    // The raw value of the kinds stored inline.
    template <typename T>
    T Data() const
    {
        static_assert(sizeof(T) <= sizeof(FData));
        T value;
        std::memcpy(&value, FData, sizeof(T));
        return value;
    }
    template <typename T>
    void SetData(const T& AValue)
    {
        static_assert(sizeof(T) <= sizeof(FData));
        std::memset(FData, 0, sizeof(FData));
        std::memcpy(FData, &AValue, sizeof(T));
    }

    // The setter of the kinds stored inline: nothing for the same kind and
    // value, else the old value recorded and released, the new one stored
    // and reported.
    template <typename T>
    void StoreInlineValue(TgmSpreadSheetCellDataType AType, T AValue)
    {
        if (FDataType == AType && Data<T>() == AValue)
            return;
        BeginValueChange();
        SetData(AValue);
        EndValueChange(AType);
    }
    // The start of every value change: records the old value and releases
    // it.
    void BeginValueChange();
    // Stores the kind (the data is in FData), gives currency and date-time
    // their number format and reports the change.
    void EndValueChange(TgmSpreadSheetCellDataType AType);
    // Whether SetLoaded* may take its short road, and what it reports.
    bool TakesLoadedValue() const;
    void LoadedValueChanged();
    // The same with the cell's rows and its sheet's formula controller.
    void LoadedValueChanged(TgmSpreadSheetTableRows& ARows, TgmSpreadSheetFormulaController& AController);
    // The same for the cells of a row that the load road makes together
    // (TgmSpreadSheetTableRowCells::AppendLoadedCells): whether the sheet
    // lets their values skip the per-cell report; a new cell's value stored
    // (true when it has one; the caller takes a text's reference); what
    // LoadedValueChanged reports, once for the row. StoreLoadedValue is
    // defined beside its one caller, whose loop over the cells takes it in.
    static bool TakesLoadedValues(const TgmSpreadSheetTableRows& ARows);
    inline bool StoreLoadedValue(const TgmSpreadSheetLoadedCell& AValue);
    static void LoadedValuesChanged(TgmSpreadSheetTableRows& ARows, qint32 ARow);
    // The same, the row's record and item (nullptr: none) at hand.
    static void LoadedValuesChanged(TgmSpreadSheetTableRows& ARows, TgmSpreadSheetTableRowCells& ACells,
                                    TgmSpreadSheetTableRow* AItem);
    // Frees what the value owns (formula) or releases (string); the cell is
    // blank afterwards.
    void ReleaseValue();
    void RecordChange();
    // Replaces the text of a string cell without an undo record (the caller
    // made one).
    void ReplaceSharedString(TgmSpreadSheetSharedString* AValue);
    QString StringValue() const;
    TgmSpreadSheetCellStyle* StyleFacade() const;
    // The number format of the style.
    const TgmSpreadSheetFormatHandle& NumberFormat() const;
    // The style handle with AFormat as its number format, interned.
    void ApplyNumberFormat(TgmSpreadSheetFormatHandle* AFormat);

    // The value of a formula cell, Empty while it has no formula object.
    TuiVariant FormulaValue() const;
    // The workbook's date system counts the 1900 leap day.
    bool Uses1900DateSystem() const;
    // A serial of the workbook's date system as a run-time date-time.
    double SerialToDateTime(double ASerial) const;
    QString DateTimeText(double ASerial) const;

    // The value record of the stream keeps ten bytes of value data.
    static constexpr int StreamDataSize = 10;
    // FBits: the show-formula state in the low two bits, then the flags.
    static constexpr quint8 ShowFormulaMask = 3;
    // The cell is in its row's index.
    static constexpr quint8 LinkedFlag = 4;
    // The sheet's side table holds a display cache for the cell.
    static constexpr quint8 DisplayCacheFlag = 8;

    quint8 FData[8] = {};
    // The interned handle (one reference) or the tagged facade.
    quintptr FStyleObject = 0;
    // The row's key: the rows list's slot and the row's number.
    quint32 FRowId;
    quint16 FColumn;
    TgmSpreadSheetCellDataType FDataType = cdtBlank;
    quint8 FBits = bDefault;
};

// True for no cell or a blank one.
inline bool gmSpreadSheetIsCellEmpty(const TgmSpreadSheetCell* ACell)
{
    return !ACell || ACell->IsEmpty();
}

// True when ACell is set and lies in AArea (edges included).
bool gmSpreadSheetIsCellInArea(const TRect& AArea, const TgmSpreadSheetCell* ACell);
