#pragma once
// One cell of a worksheet: an item of its row's sparse cell list (the index is
// the column), holding one value of a fixed set of kinds, its style and a
// cache of its formatted text.
//
// Layout. Values live inline in ten bytes (FData), read by the kind byte:
// Boolean and error in byte 0, currency (amount x 10,000) and doubles in
// bytes 0-7, integers in bytes 0-3, a counted shared string or an owned
// formula as a pointer. A cell costs its own object and nothing else unless
// it holds a formula, has been asked for its editable style or has been
// formatted for display.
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

#include "platform/Currency.h"
#include "platform/DefaultBoolean.h"
#include "platform/Geometry.h"
#include "platform/Variant.h"
#include "spreadsheet/formulas/NumberFormatFacade.h"
#include "spreadsheet/model/CellData.h"
#include "spreadsheet/model/CellStyle.h"
#include "spreadsheet/model/Changes.h"
#include "spreadsheet/model/DynamicItemList.h"
#include "spreadsheet/model/ReferenceText.h"

#include <QString>
#include <cstring>
#include <memory>

class TgmCustomSpreadSheet;
class TgmSpreadSheetFormula;
class TgmSpreadSheetFormulaAsTextInfoList;
class TgmSpreadSheetSharedString;
class TgmSpreadSheetTableColumn;
class TgmSpreadSheetTableRow;
class TgmSpreadSheetTableRowCells;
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

class TgmSpreadSheetCell : public TgmDynamicListItem,
                           public IgmSpreadSheetCellData,
                           public IgmSpreadSheetCellStyleOwner
{
public:
    // Made by the row's cell list, which links it; the sheet learns that its
    // used area may have grown.
    TgmSpreadSheetCell(TgmSpreadSheetTableRowCells* AOwner, qint32 AColumn);
    // Releases the value (recorded for undo) and the style.
    ~TgmSpreadSheetCell() override;

    // Position
    int RowIndex() const;
    int ColumnIndex() const { return Index(); }
    TgmSpreadSheetTableRow* Row() const;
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
    TgmDefaultBoolean ShowFormula() const { return FShowFormula; }
    void SetShowFormula(TgmDefaultBoolean AValue);
    // Whether the formula text rather than the value is shown.
    bool IsFormulaTextShown() const;
    // 0 outside an array formula, 1 its anchor cell, 2 another of its cells.
    int IsPartOfArrayFormula(TgmSpreadSheetFormula** AFormula = nullptr) const;

    // The merged area at the cell is larger than the cell.
    bool IsMerged() const;
    // The style makes the text wrap (word wrap, justified or distributed
    // vertical alignment) and the value is no number.
    virtual bool IsMultiline() const;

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
    void ResetDisplayValue() { FDisplayValue.reset(); }
    // The cache as it stands (nullptr before the first display).
    TgmSpreadSheetCellDisplayValue* DisplayValueCache() const { return FDisplayValue.get(); }

    // Value getters
    virtual bool GetAsBoolean() const;
    // The amount x 10,000; a value beyond the range of the type saturates.
    virtual TCurrency GetAsCurrency() const;
    // The stored serial.
    virtual double GetAsDateTime() const;
    TgmSpreadSheetFormulaErrorCode GetAsError() const override;
    double GetAsFloat() const override;
    TgmSpreadSheetFormula* GetAsFormula() const override;
    // Truncated toward zero; saturates at the limits of 32 bits.
    virtual qint32 GetAsInteger() const;
    // The interned text of a string cell, else nullptr.
    virtual TgmSpreadSheetSharedString* GetAsSharedString() const;
    virtual QString GetAsString() const;
    TuiVariant GetAsVariant() const override;

    // Value setters
    virtual void SetAsBoolean(bool AValue);
    virtual void SetAsCurrency(TCurrency AValue);
    // In the 1900 system a run-time date-time, stored as its serial (a day
    // lower before 1 March 1900); in the 1904 system a serial of that system
    // already (the text conversion makes one), stored as it is.
    virtual void SetAsDateTime(double AValue);
    virtual void SetAsError(TgmSpreadSheetFormulaErrorCode AValue);
    virtual void SetAsFloat(double AValue);
    virtual void SetAsInteger(qint32 AValue);
    // Takes the formula object (nullptr clears the cell).
    virtual void SetAsFormula(TgmSpreadSheetFormula* AValue);
    // Holds one reference to the interned text (nullptr clears the cell).
    virtual void SetAsSharedString(TgmSpreadSheetSharedString* AValue);
    // Interns the text as a plain string.
    virtual void SetAsString(const QString& AValue);
    virtual void SetAsVariant(const TuiVariant& AValue);
    // Makes the cell blank; its style stays.
    void Clear();
    // Sets the cell from text as typed: an error text, a value, a formula
    // (with AFormulaChecking) or a string. A cell of an array formula raises
    // EgmSpreadSheetCannotChangePartOfArrayError and keeps its value.
    virtual void SetText(const QString& AText, bool AFormulaChecking = false);

    // Copies the value of another cell (a serial stays the serial it is); the
    // source may belong to another workbook.
    void AssignData(const TgmSpreadSheetCell& ASource);
    // AssignData and the source's style (interned here when it is another
    // workbook's).
    void Assign(const TgmDynamicListItem& ASource) override;

    // The value record of the native format and of undo snapshots.
    virtual void LoadFromStream(TuiReader& AReader, TgmSpreadSheetFormulaAsTextInfoList* AFormulas);
    virtual void SaveToStream(TuiWriter& AWriter) const;

    // Swaps the kinds and values of two cells (formulas change their cell);
    // styles stay. The worksheet's ExchangeCells records and reports.
    static void ExchangeValues(TgmSpreadSheetCell& ACell1, TgmSpreadSheetCell& ACell2);

    // IgmSpreadSheetCellData
    TgmSpreadSheetCellDataType GetDataType() const override { return FDataType; }
    bool GetIsEmpty() const override { return IsEmpty(); }
    bool GetIsNumericValue() const override { return IsNumericValue(); }

    // IgmSpreadSheetCellStyleOwner
    TgmSpreadSheetFormatSettings* GetFormatSettings() const override;
    void CellStyleChanged() override { StyleChanged(); }
    void CellStyleChanging() override;
    // Shares changed borders with the neighbouring cells and follows a font
    // change in the runs of a rich text.
    void ProcessStyleChanges(TgmSpreadSheetCellStyleHandle* APrevStyle,
                             TgmSpreadSheetCellStyleHandle* ANewStyle) override;
    TgmSpreadSheetCellStyles* GetCellStyles() const override;

    // Reports a change of the cell: the row's best fit, the sheet's change
    // flags, the display cache.
    virtual void Changed(TgmSpreadSheetChanges AChanges);

protected:
    // Gives currency and date-time values their default number format.
    virtual void ApplyDefaultNumberFormat();
    virtual void StyleChanged() { Changed({sscLayout, sscStyle}); }
    virtual void DoSetText(const QString& AText, bool AFormulaChecking);

private:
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
    // Frees what the value owns (formula) or releases (string); the cell is
    // blank afterwards.
    void ReleaseValue();
    void RecordChange();
    // Replaces the text of a string cell without an undo record (the caller
    // made one).
    void ReplaceSharedString(TgmSpreadSheetSharedString* AValue);
    QString StringValue() const;
    TgmSpreadSheetCellStyle* StyleFacade() const
    {
        return reinterpret_cast<TgmSpreadSheetCellStyle*>(FStyleObject & ~StyleFacadeTag);
    }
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

    TgmDefaultBoolean FShowFormula = bDefault;
    TgmSpreadSheetCellDataType FDataType = cdtBlank;
    quint8 FData[10] = {};
    std::unique_ptr<TgmSpreadSheetCellDisplayValue> FDisplayValue;
    // The interned handle (one reference) or the tagged facade.
    quintptr FStyleObject = 0;
};

// True for no cell or a blank one.
inline bool gmSpreadSheetIsCellEmpty(const TgmSpreadSheetCell* ACell)
{
    return !ACell || ACell->IsEmpty();
}

// True when ACell is set and lies in AArea (edges included).
bool gmSpreadSheetIsCellInArea(const TRect& AArea, const TgmSpreadSheetCell* ACell);
