#pragma once
// Array constants and the arrays that operators and functions produce: list
// tokens whose children are the elements, row by row, one holder per
// element and a row separator between rows.

#include "spreadsheet/formulas/FormulaToken.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <vector>

// The base of tokens whose children form a separated list.
class TgmSpreadSheetListToken : public TgmSpreadSheetFormulaToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetListToken(); }
    bool IsEnumeration() const override { return true; }
    void ToText(QStringList& AStack) override;
    // Writes the children with the list and array separators.
    virtual void AppendListText(QString& ABuilder);
};

// Several areas as one operand: the union of references (A1,C3). Its
// children are the reference tokens; walking it walks each area in turn.
class TgmSpreadSheetFormulaAreaListToken : public TgmSpreadSheetListToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaAreaListToken(); }
    void AddArea(TgmSpreadSheetFormulaToken* AReference) { AddChild(this, AReference); }
    bool CanConvertStrToNumber() const override { return false; }
    void CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                            TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    bool ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void GetValueRelatedWithCell(const QPoint& ACell, TuiVariant& AValue,
                                 TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void ToText(QStringList& AStack) override;
};

class TgmSpreadSheetFormulaArrayRowSeparator : public TgmSpreadSheetFormulaToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaArrayRowSeparator(); }
};

class TgmSpreadSheetFormulaArrayToken : public TgmSpreadSheetListToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaArrayToken(); }
    // Appends one element holder with AValue as its child; a new row starts
    // with AddRowSeparator.
    void AddElement(TgmSpreadSheetFormulaToken* AValue);
    void AddRowSeparator();
    // Appends one element: the error ACode when there is one, else AValue.
    void AddValueElement(const TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode ACode);

    // The one builder of computed arrays: ARows x AColumns elements, row by
    // row, each asked of AElement(row, column, value, code) and appended by
    // AddValueElement.
    template <typename TElement>
    static std::unique_ptr<TgmSpreadSheetFormulaArrayToken> Build(int ARows, int AColumns, TElement&& AElement);

    virtual std::unique_ptr<TgmSpreadSheetFormulaArrayToken> ExtractColumnAsArray(int AIndex,
                                                                                  TgmSpreadSheetFormulaErrorCode& AErrorCode);
    virtual std::unique_ptr<TgmSpreadSheetFormulaArrayToken> ExtractRowAsArray(int AIndex,
                                                                               TgmSpreadSheetFormulaErrorCode& AErrorCode);
    // The elements as a two-dimensional variant array; Null on an error.
    TuiVariant GetArray(TgmSpreadSheetFormulaErrorCode& AErrorCode);

    void CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                            TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    bool CanConvertStrToNumber() const override { return false; }
    std::unique_ptr<TgmSpreadSheetVector> ExtractColumn(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    std::unique_ptr<TgmSpreadSheetVector> ExtractRow(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    bool ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void GetValueAsArrayItem(int ARow, int AColumn, TuiVariant& AValue,
                             TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void ToText(QStringList& AStack) override;

    int ColumnCount() const { return FSize.width(); }
    int RowCount() const { return FSize.height(); }

private:
    void RebuildIndex();
    // The value token of an element; nil when missing.
    TgmSpreadSheetFormulaToken* Element(int ARow, int AColumn) const;
    // One row or column as a vector of numbers; #VALUE! at the first element
    // that is missing or cannot read as a number.
    std::unique_ptr<TgmSpreadSheetVector> ExtractLine(bool AColumn, int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode);

    TgmSpreadSheetFormulaTokenDimension* DimensionCache() override { return &FDimension; }
    void ChildRemoved() override { FLastChild = nullptr; }
    // Appends one child after the last one, remembered while children are
    // only added: a computed array is built an element at a time.
    void AppendChild(TgmSpreadSheetFormulaToken* AToken);

    std::vector<TgmSpreadSheetFormulaToken*> FIndex;
    QSize FSize{0, 0};
    TgmSpreadSheetFormulaTokenDimension FDimension;
    // The last child while no child has left since it was appended; nil
    // when unknown.
    TgmSpreadSheetFormulaToken* FLastChild = nullptr;
};

template <typename TElement>
std::unique_ptr<TgmSpreadSheetFormulaArrayToken> TgmSpreadSheetFormulaArrayToken::Build(int ARows, int AColumns,
                                                                                        TElement&& AElement)
{
    auto array = std::make_unique<TgmSpreadSheetFormulaArrayToken>();
    for (int row = 0; row < ARows; ++row) {
        if (row > 0)
            array->AddRowSeparator();
        for (int column = 0; column < AColumns; ++column) {
            TuiVariant value;
            TgmSpreadSheetFormulaErrorCode code = ecNone;
            AElement(row, column, value, code);
            array->AddValueElement(value, code);
        }
    }
    return array;
}
