#pragma once
// The value kinds of a cell and the read-only view of a cell's data that the
// formula engine and the file formats use (the cell implements it).

#include "platform/Variant.h"
#include "spreadsheet/model/CellDataType.h"
#include "spreadsheet/model/FormulaErrors.h"


class TgmSpreadSheetFormula;

class IgmSpreadSheetCellData
{
public:
    virtual TgmSpreadSheetFormulaErrorCode GetAsError() const = 0;
    virtual double GetAsFloat() const = 0;
    // The cell's formula; null unless the data type is cdtFormula.
    virtual TgmSpreadSheetFormula* GetAsFormula() const = 0;
    virtual TuiVariant GetAsVariant() const = 0;
    virtual TgmSpreadSheetCellDataType GetDataType() const = 0;
    virtual bool GetIsEmpty() const = 0;
    virtual bool GetIsNumericValue() const = 0;

protected:
    ~IgmSpreadSheetCellData() = default;
};
