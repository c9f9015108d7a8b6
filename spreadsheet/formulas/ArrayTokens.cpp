/*
 * Turns array constants, computed arrays and reference unions into text, values, vectors and
 * callback walks. An array is kept as a flat chain of holders and row separators, and
 * CalculateDimension derives the row-by-column index from that chain. Adding an element or
 * separator resets the dimension, so code that reads by row and column asks GetDimension first and
 * Element after it. Text output, the single value and ForEach follow the chain directly and work
 * without the index. A union has no single value or shape and answers with an error, but can still
 * be walked area by area.
 */
#include "spreadsheet/formulas/ArrayTokens.h"

#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/formulas/Vectors.h"

#include <QSize>

// Pushes the list as a single stack entry, so a caller joining the stack sees one operand; derived
// lists can change the text through AppendListText.
void TgmSpreadSheetListToken::ToText(QStringList& AStack)
{
    QString text;
    AppendListText(text);
    AStack.append(text);
}

void TgmSpreadSheetListToken::AppendListText(QString& ABuilder)
{
    const TgmSpreadSheetFormatSettings* settings = FormatSettings();
    // A token without settings still writes readable text, with a comma within rows and a
    // semicolon between them.
    const QChar listSeparator = settings ? settings->Data.ListSeparator : QChar(u',');
    const QChar arraySeparator = settings ? settings->ArraySeparator : QChar(u';');
    for (TgmSpreadSheetFormulaToken* child = FChildFirst; child; child = child->Next()) {
        // A child with children is an element holder, and a childless one is written as a row
        // break. With the default separators, two holders, a separator and a third holder give
        // 1,2;3.
        if (child->HasChildren()) {
            QStringList stack;
            for (TgmSpreadSheetFormulaToken* token = child->FirstChild(); token; token = token->Next())
                token->ToText(stack);
            ABuilder += stack.join(QString());
            // The list separator goes between two neighbouring holders only, so none is written
            // before a row break or after the last element.
            if (child->Next() && child->Next()->HasChildren())
                ABuilder += listSeparator;
        } else {
            ABuilder += arraySeparator;
        }
    }
}

// ---------------------------------------------------------------------------

void TgmSpreadSheetFormulaAreaListToken::CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                                                            TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // Separate areas form no single rectangle, so the dimension is always 0 by 0 with an error.
    ADimension.SetDimension(0, 0);
    AErrorCode = ecValue;
}

bool TgmSpreadSheetFormulaAreaListToken::ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData,
                                                 TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // An area that returns false or leaves an error code ends the walk, and later areas are not
    // visited. A list without areas returns true and never calls AProc.
    for (TgmSpreadSheetFormulaToken* area = FChildFirst; area; area = area->Next())
        if (!area->ForEach(AProc, AData, AErrorCode) || AErrorCode != ecNone)
            return false;
    return true;
}

void TgmSpreadSheetFormulaAreaListToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AValue = gmSpreadSheetErrorCodeToString(ecValue);
    AErrorCode = ecValue;
}

void TgmSpreadSheetFormulaAreaListToken::GetValueRelatedWithCell(const QPoint&, TuiVariant& AValue,
                                                                 TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // The cell is ignored: a union gives the same error wherever its formula stands.
    GetValue(AValue, AErrorCode);
}

void TgmSpreadSheetFormulaAreaListToken::ToText(QStringList& AStack)
{
    QStringList parts;
    for (TgmSpreadSheetFormulaToken* area = FChildFirst; area; area = area->Next())
        area->ToText(parts);
    const TgmSpreadSheetFormatSettings* settings = FormatSettings();
    AStack.append(parts.join(settings ? settings->Operations[opUnion] : gmSpreadSheetDefaultOperationText(opUnion)));
}

// ---------------------------------------------------------------------------

void TgmSpreadSheetFormulaArrayToken::AddElement(TgmSpreadSheetFormulaToken* AValue)
{
    // The holder gives each element one link in the array's chain, whatever tokens the element
    // itself consists of.
    auto* holder = new TgmSpreadSheetFormulaToken();
    AddChild(holder, AValue);
    AppendChild(holder);
    holder->SetOwnerOfTree(FOwner);
    // The new child makes the known size and FIndex out of date; both are worked out again when
    // the dimension is next calculated.
    ResetDimension();
}

void TgmSpreadSheetFormulaArrayToken::AddRowSeparator()
{
    AppendChild(new TgmSpreadSheetFormulaArrayRowSeparator());
    ResetDimension();
}

void TgmSpreadSheetFormulaArrayToken::AppendChild(TgmSpreadSheetFormulaToken* AToken)
{
    AddChild(this, AToken, FLastChild);
    // AToken may head a chain of several tokens, so its last one is remembered, not AToken itself.
    // Otherwise the next append would start from the middle of the chain.
    FLastChild = LastOfChain(AToken);
}

void TgmSpreadSheetFormulaArrayToken::AddValueElement(const TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode ACode)
{
    if (ACode != ecNone)
        AddElement(new TgmSpreadSheetFormulaErrorValueToken(ACode));
    else
        AddElement(new TgmSpreadSheetFormulaVariantToken(AValue));
}

// Maps the chain to a grid in two passes, since the widest row must be known before slots can be
// numbered. Slots of shorter rows stay null: 1,2;3 gives 2 columns, 2 rows and the slots 1, 2, 3,
// null.
void TgmSpreadSheetFormulaArrayToken::RebuildIndex()
{
    int columns = 0;
    // Separators stand between rows, so the count starts at one. An empty array therefore has one
    // row, zero columns and an empty index.
    int rows = 1;
    int inRow = 0;
    for (TgmSpreadSheetFormulaToken* child = FChildFirst; child; child = child->Next()) {
        if (dynamic_cast<TgmSpreadSheetFormulaArrayRowSeparator*>(child)) {
            ++rows;
            inRow = 0;
        } else {
            columns = std::max(columns, ++inRow);
        }
    }
    FSize = QSize(columns, rows);
    // The product is taken in 64 bits so that two large int counts cannot overflow, and assign
    // also clears pointers left from an earlier build.
    FIndex.assign(size_t(qint64(rows) * columns), nullptr);
    int row = 0;
    int column = 0;
    for (TgmSpreadSheetFormulaToken* child = FChildFirst; child; child = child->Next()) {
        if (dynamic_cast<TgmSpreadSheetFormulaArrayRowSeparator*>(child)) {
            ++row;
            column = 0;
            continue;
        }
        if (child->HasChildren())
            FIndex[size_t(row) * columns + column] = child;
        // A holder without a value still takes its column, so the elements after it keep their
        // places while its own slot stays null.
        ++column;
    }
}

void TgmSpreadSheetFormulaArrayToken::CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                                                         TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    RebuildIndex();
    AErrorCode = ecNone;
    // One null slot, from a short row or an empty holder, makes the whole array ecValue.
    for (TgmSpreadSheetFormulaToken* holder : FIndex)
        if (!holder) {
            AErrorCode = ecValue;
            break;
        }
    // An empty array is 0 by 0 without an error, unlike a ragged one, which has the same dimension
    // but ecValue.
    if (AErrorCode != ecNone || FSize.width() == 0)
        ADimension.SetDimension(0, 0);
    else
        ADimension.SetDimension(FSize.height(), FSize.width());
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaArrayToken::Element(int ARow, int AColumn) const
{
    // Without the column check an overrun would read the next row: in a 2 by 3 array, row 0 column
    // 3 is slot 3, the start of row 1.
    if (ARow < 0 || AColumn < 0 || ARow >= FSize.height() || AColumn >= FSize.width())
        return nullptr;
    TgmSpreadSheetFormulaToken* holder = FIndex[size_t(ARow) * FSize.width() + AColumn];
    return holder ? holder->FirstChild() : nullptr;
}

void TgmSpreadSheetFormulaArrayToken::GetValueAsArrayItem(int ARow, int AColumn, TuiVariant& AValue,
                                                          TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // The array's own error stays in this local code: a ragged array and a position outside the
    // array both answer ecNA.
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    GetDimension(code);
    TgmSpreadSheetFormulaToken* element = code == ecNone ? Element(ARow, AColumn) : nullptr;
    if (!element) {
        AValue = TuiVariant::Null();
        AErrorCode = ecNA;
        return;
    }
    element->GetValue(AValue, AErrorCode);
}

void TgmSpreadSheetFormulaArrayToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // An array read as a single value gives its first element. With no children, or with a
    // separator first, there is no such element and the answer is ecValue.
    if (!FChildFirst || !FChildFirst->HasChildren()) {
        AValue = TuiVariant::Null();
        AErrorCode = ecValue;
        return;
    }
    FChildFirst->FirstChild()->GetValue(AValue, AErrorCode);
}

std::unique_ptr<TgmSpreadSheetVector> TgmSpreadSheetFormulaArrayToken::ExtractLine(bool AColumn, int AIndex,
                                                                                   TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    const TgmSpreadSheetFormulaTokenDimension dimension = GetDimension(AErrorCode);
    const int lineCount = AColumn ? dimension.ColumnCount : dimension.RowCount;
    const int length = AColumn ? dimension.RowCount : dimension.ColumnCount;
    // A negative index passes this test; Element then finds nothing and the line ends as ecValue.
    if (AErrorCode == ecNone && AIndex >= lineCount)
        AErrorCode = ecRefErr;
    if (AErrorCode != ecNone)
        return std::make_unique<TgmSpreadSheetSimpleVector>();
    auto vector = std::make_unique<TgmSpreadSheetSimpleVector>(length);
    for (int i = 0; i < length; ++i) {
        TgmSpreadSheetFormulaToken* element = AColumn ? Element(i, AIndex) : Element(AIndex, i);
        if (!element || !element->CanConvertStrToNumber()) {
            // The vector returned after this break holds just the elements read so far.
            AErrorCode = ecValue;
            break;
        }
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        element->GetValue(value, code);
        // An element's own error is stored beside its value and leaves AErrorCode alone, so one
        // error element does not fail the whole line.
        vector->Add(value, code);
    }
    return vector;
}

std::unique_ptr<TgmSpreadSheetVector> TgmSpreadSheetFormulaArrayToken::ExtractColumn(int AIndex,
                                                                                     TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    return ExtractLine(true, AIndex, AErrorCode);
}

std::unique_ptr<TgmSpreadSheetVector> TgmSpreadSheetFormulaArrayToken::ExtractRow(int AIndex,
                                                                                  TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    return ExtractLine(false, AIndex, AErrorCode);
}

std::unique_ptr<TgmSpreadSheetFormulaArrayToken>
TgmSpreadSheetFormulaArrayToken::ExtractColumnAsArray(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    const TgmSpreadSheetFormulaTokenDimension dimension = GetDimension(AErrorCode);
    if (AErrorCode == ecNone && AIndex >= dimension.ColumnCount)
        AErrorCode = ecRefErr;
    if (AErrorCode != ecNone)
        return std::make_unique<TgmSpreadSheetFormulaArrayToken>();
    // Build runs the callback before it returns, so capturing by reference is sound here. Errors
    // of single elements become error tokens in the new array, not AErrorCode.
    return Build(dimension.RowCount, 1,
                 [&](int ARow, int, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) {
                     GetValueFromArray(ARow, AIndex, AValue, ACode);
                 });
}

std::unique_ptr<TgmSpreadSheetFormulaArrayToken>
TgmSpreadSheetFormulaArrayToken::ExtractRowAsArray(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    const TgmSpreadSheetFormulaTokenDimension dimension = GetDimension(AErrorCode);
    if (AErrorCode == ecNone && AIndex >= dimension.RowCount)
        AErrorCode = ecRefErr;
    if (AErrorCode != ecNone)
        return std::make_unique<TgmSpreadSheetFormulaArrayToken>();
    // The mirror of ExtractColumnAsArray: the result has one row, so the callback ignores its row
    // argument and reads row AIndex.
    return Build(1, dimension.ColumnCount,
                 [&](int, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) {
                     GetValueFromArray(AIndex, AColumn, AValue, ACode);
                 });
}

TuiVariant TgmSpreadSheetFormulaArrayToken::GetArray(TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    const TgmSpreadSheetFormulaTokenDimension dimension = GetDimension(AErrorCode);
    if (AErrorCode != ecNone)
        return TuiVariant::Null();
    TuiVariant array = TuiVariant::CreateArray2D(dimension.RowCount, dimension.ColumnCount);
    for (int row = 0; row < dimension.RowCount; ++row)
        for (int column = 0; column < dimension.ColumnCount; ++column) {
            TgmSpreadSheetFormulaToken* element = Element(row, column);
            if (!element || !element->CanConvertStrToNumber()) {
                AErrorCode = ecValue;
                return TuiVariant::Null();
            }
            TuiVariant value;
            element->GetValue(value, AErrorCode);
            // Stricter than ExtractLine: the first element error discards the whole array, since
            // the variant array has no place for error codes.
            if (AErrorCode != ecNone)
                return TuiVariant::Null();
            array.SetArrayItem(row, column, value);
        }
    return array;
}

bool TgmSpreadSheetFormulaArrayToken::ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData,
                                              TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // In an array formula each result cell can show its own error, so element errors go to AProc
    // there; elsewhere the first one ends the walk.
    const bool inArrayFormula = FOwner && FOwner->IsArrayFormula();
    bool answer = true;
    for (TgmSpreadSheetFormulaToken* child = FChildFirst; child && AErrorCode == ecNone; child = child->Next()) {
        if (dynamic_cast<TgmSpreadSheetFormulaArrayRowSeparator*>(child))
            continue;
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        if (child->HasChildren())
            child->FirstChild()->GetValue(value, code);
        else
            code = ecValue;
        if (inArrayFormula) {
            // AProc receives the element's error and may clear it; a code still set afterwards
            // ends the loop.
            AErrorCode = code;
            AProc(value, CanConvertStrToNumber(), AErrorCode, AData, nullptr);
        } else if (code != ecNone) {
            AErrorCode = code;
        } else {
            answer = AProc(value, CanConvertStrToNumber(), AErrorCode, AData, nullptr);
        }
    }
    // In an array formula the walk counts as completed even when an error code ended it; the
    // caller finds that in AErrorCode.
    return inArrayFormula || (answer && AErrorCode == ecNone);
}

void TgmSpreadSheetFormulaArrayToken::ToText(QStringList& AStack)
{
    QString text(u'{');
    AppendListText(text);
    text += u'}';
    AStack.append(text);
}
