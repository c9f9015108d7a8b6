#pragma once
// The value kinds of a cell and the read-only view of a cell's data that the
// formula engine and the file formats use.

#include "platform/Variant.h"

enum TgmSpreadSheetFormulaErrorCode : quint8;

enum TgmSpreadSheetCellDataType : quint8 {
    cdtBlank,
    cdtBoolean,
    cdtError,
    cdtCurrency,
    cdtFloat,
    cdtDateTime,
    cdtInteger,
    cdtString,
    cdtFormula
};

class TgmSpreadSheetFormula;

// The cell (Cells.h) is the only kind of cell data, and a sheet holds
// millions of them: the view is a plain base without virtual functions, so
// that a cell carries no pointer for it. Its functions answer the cell's.
class IgmSpreadSheetCellData
{
public:
    TgmSpreadSheetFormulaErrorCode GetAsError() const;
    double GetAsFloat() const;
    // The cell's formula; null unless the data type is cdtFormula.
    TgmSpreadSheetFormula* GetAsFormula() const;
    TuiVariant GetAsVariant() const;
    TgmSpreadSheetCellDataType GetDataType() const;
    bool GetIsEmpty() const;
    bool GetIsNumericValue() const;

protected:
    IgmSpreadSheetCellData() = default;
    ~IgmSpreadSheetCellData() = default;
};

// A detached cell value: where it stood and a copy of its value (Null for a
// missing cell). Sorting hands two of them to the workbook's OnCompare.
struct TgmSpreadSheetCellData
{
    int Row = 0;
    int Column = 0;
    TuiVariant Value;
};
