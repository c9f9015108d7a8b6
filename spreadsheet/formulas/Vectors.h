#pragma once
// Vectors: how function handlers read a range or an array as one sequence of
// values (lookups search them, aggregates walk them). TgmSpreadSheetVector is
// the abstract sequence with the searches; TgmSpreadSheetSimpleVector holds
// its elements in a list. The formula engine's reference vector, which reads
// cells of a sheet, is the other kind.

#include "platform/Variant.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <functional>
#include <vector>

struct TgmSpreadSheetVectorValue
{
    TgmSpreadSheetFormulaErrorCode ErrorCode = ecNone;
    TuiVariant Value;

    static TgmSpreadSheetVectorValue Create(const TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode AErrorCode)
    {
        return {AErrorCode, AValue};
    }
    bool IsError() const { return ErrorCode != ecNone; }
};

class TgmSpreadSheetVector
{
public:
    virtual ~TgmSpreadSheetVector() = default;

    virtual TgmSpreadSheetVectorValue GetItem(int AIndex) const = 0;
    virtual int GetLength() const = 0;
    // The first element whose value is a number or a date (not a Boolean)
    // equal to 0; -1 when none.
    virtual int GetFirstZeroValueIndex() const;
    // The first element matching AValue, ignoring case; with ANeedMaskSearch
    // AValue is a wildcard mask that must match from the element's first
    // character. -1 when none. An empty element matches the empty text.
    virtual int GetItemIndex(const TuiVariant& AValue, bool ANeedMaskSearch) const;
    // The index after (or before) AIndex.
    virtual int GetNextItemIndex(int AIndex, bool AForward) const;

    TgmSpreadSheetVectorValue Items(int AIndex) const { return GetItem(AIndex); }
    int Length() const { return GetLength(); }
    int AnchorItemsIndex() const { return FAnchorItemsIndex; }
    bool IsAllItems() const { return FIsAllItems; }

protected:
    // The first index, stepping forward, whose element's value matches.
    int FindFirst(const std::function<bool(const TuiVariant&)>& AMatches) const;

    int FAnchorItemsIndex = 0;
    bool FIsAllItems = false;
};

class TgmSpreadSheetSimpleVector : public TgmSpreadSheetVector
{
public:
    explicit TgmSpreadSheetSimpleVector(int ACapacity = 0);

    void Add(const TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode AErrorCode = ecNone);
    // A copy of the element; an index outside the vector raises
    // EuiArgumentOutOfRange.
    TgmSpreadSheetVectorValue GetItem(int AIndex) const override;
    int GetLength() const override { return int(FData.size()); }

private:
    std::vector<TgmSpreadSheetVectorValue> FData;
};
