#pragma once
// The token tree of a parsed formula and the protocol every token follows.
//
// Siblings form a postfix chain (operands before the operator that consumes
// them), evaluated left to right on the value stack of a
// TgmSpreadSheetFormulaResult. Children hold sub-chains: one argument holder
// per argument of a function or list, the enclosed chain of parentheses, one
// holder per element of an array constant.
//
// Tokens are linked through raw pointers and owned by their parent (the top
// chain by its formula). Freeing a chain walks it: a long chain never
// recurses; the depth of nesting is capped by the formula limits.

#include "platform/Geometry.h"
#include "platform/Variant.h"
#include "spreadsheet/formulas/FormulaMemory.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/formulas/TokenDimension.h"
#include "spreadsheet/formulas/Vectors.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class IgmSpreadSheetViewData;
class TgmSpreadSheetCustomFormula;
class TgmSpreadSheetCustomFormulaController;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetFormatSettings;
enum TgmSpreadSheetFormulaErrorCode : quint8;
class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFunctionInfo;
class TgmSpreadSheetFormulaToken;


// What a value read from a cell carries beside it in a ForEach callback.
struct TgmSpreadSheetForEachCellInfo
{
    int Column = 0;
    int Row = 0;
    TgmSpreadSheetCustomView* View = nullptr;
};

// Called once per value: the value, whether a text of it may be read as a
// number, its error code (the callback may set one to stop), the caller's
// data and nil or a TgmSpreadSheetForEachCellInfo for values read from cells.
// Answers false to stop.
using TgmSpreadSheetForEachCallBack = bool (*)(const TuiVariant& AValue, bool ACanConvertStrToNumber,
                                               TgmSpreadSheetFormulaErrorCode& AErrorCode, void* AData,
                                               void* AInfo);

// Called for every reference of a formula: its area clipped to the sheet, its
// sheet (nil for a reference without sheet prefix) and the token.
using TgmSpreadSheetFormulaEnumReferenceTokensProc =
    std::function<void(const TRect& AArea, TgmSpreadSheetCustomView* AView, TgmSpreadSheetFormulaToken* AToken)>;
using TgmSpreadSheetFormulaEnumReferencesProc =
    std::function<void(const TRect& AArea, TgmSpreadSheetCustomView* AView)>;

// The value stack of the plain evaluation (see
// TgmSpreadSheetFormulaToken::CalculatePlain): numbers only, kept on the
// caller's frame, so that the arithmetic of most formulas of a large sheet
// needs no token or variant per intermediate value. A 32-bit integer is
// kept apart from a double because the operators give an integer only for
// two integers.
struct TgmSpreadSheetPlainValues
{
    static constexpr int Capacity = 16;
    double Values[Capacity];
    bool Integers[Capacity];
    int Count = 0;
    // The controller of the formula evaluated, for the cells it reads.
    TgmSpreadSheetCustomFormulaController* Controller = nullptr;
    bool Push(double AValue, bool AInteger)
    {
        if (Count == Capacity)
            return false;
        Values[Count] = AValue;
        Integers[Count] = AInteger;
        ++Count;
        return true;
    }
};

class TgmSpreadSheetFormulaToken
{
public:
    TgmSpreadSheetFormulaToken() = default;
    // Unlinks itself unless its chain is being freed, then frees its children.
    virtual ~TgmSpreadSheetFormulaToken();
    TgmSpreadSheetFormulaToken(const TgmSpreadSheetFormulaToken&) = delete;
    TgmSpreadSheetFormulaToken& operator=(const TgmSpreadSheetFormulaToken&) = delete;
    // Tokens of every class live in the formula memory pool (the virtual
    // destructor hands delete the size of the concrete class).
    static void* operator new(std::size_t ASize) { return TgmSpreadSheetFormulaMemoryPool::New(ASize); }
    static void operator delete(void* AToken, std::size_t ASize) noexcept
    {
        TgmSpreadSheetFormulaMemoryPool::Delete(AToken, ASize);
    }

    // Evaluation, text and enumeration (see the module comment)
    // Appends the text of the token to the stack of texts; the base writes
    // the text of its children chain.
    virtual void ToText(QStringList& AStack);
    // Pushes the token's value onto AResult; the base pushes the token itself.
    virtual void Calculate(TgmSpreadSheetFormulaResult& AResult);
    // The same step on plain numbers: pushes or combines values of AValues.
    // False when the step needs the full evaluation (anything but a number,
    // an error, an integer result, an array...); the caller then discards
    // AValues and calculates the chain with Calculate. Only reads: a token
    // answering true has changed nothing outside AValues.
    virtual bool CalculatePlain(TgmSpreadSheetPlainValues& AValues) { return false; }
    virtual void CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                                    TgmSpreadSheetFormulaErrorCode& AErrorCode);
    // Forgets values cached during a recalculation (children included).
    virtual void ClearCachedResult();
    // One column or row of the value; the caller owns the vector.
    virtual std::unique_ptr<TgmSpreadSheetVector> ExtractColumn(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode);
    virtual std::unique_ptr<TgmSpreadSheetVector> ExtractRow(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode);
    virtual std::unique_ptr<TgmSpreadSheetSimpleVector> GetValueAsVector(TgmSpreadSheetFormulaErrorCode& AErrorCode);
    // Calls AProc once per value; false when it stopped or an error is set.
    virtual bool ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData, TgmSpreadSheetFormulaErrorCode& AErrorCode);
    // The operator priority; -1 for an operand.
    virtual int Priority() const { return -1; }
    // The sheet the token reads: the owner formula's.
    virtual TgmSpreadSheetCustomView* View() const;
    // True when the dimension must be recomputed on every request.
    virtual bool IsDimensionVolatile() const { return false; }
    virtual void Offset(int ARowOffset, int AColumnOffset) {}
    virtual void UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea, bool& AModified,
                                  TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin);
    // Whether a text value taken from this token may be read as a number:
    // true for constants and computed values, false for cells and arrays.
    virtual bool CanConvertStrToNumber() const { return true; }
    virtual void EnumReferences(const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc, bool AProcessDefinedNames);
    // True for tokens that stand for many values (areas, arrays, lists).
    virtual bool IsEnumeration() const { return false; }
    // One cell of a sheet as the evaluator reads it (array elements of array
    // formulas, calculated values of formula cells).
    virtual void GetCellValue(TgmSpreadSheetCustomView* AView, int ARow, int AColumn, TuiVariant& AValue,
                              TgmSpreadSheetFormulaErrorCode& AErrorCode);
    virtual void GetValueAsArrayItem(int ARow, int AColumn, TuiVariant& AValue,
                                     TgmSpreadSheetFormulaErrorCode& AErrorCode);
    // The base evaluates the children chain (an argument holder answers the
    // value of the expression it holds).
    virtual void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode);
    // The value for a formula standing at ACell (implicit intersection for
    // areas).
    virtual void GetValueRelatedWithCell(const QPoint& ACell, TuiVariant& AValue,
                                         TgmSpreadSheetFormulaErrorCode& AErrorCode);

    // Reference protocol, answered by the reference tokens; the base is no
    // reference. ExtractReference gives the referenced rectangle and its
    // sheet (nil for the formula's own sheet).
    virtual bool IsReference() const { return false; }
    virtual bool ExtractReference(TgmSpreadSheetCustomView*& AView, TRect& AArea) { return false; }
    // True when the token's value may change without any cell it refers to
    // changing (volatile functions, references computed at run time): its
    // formula is recalculated on every recalculation.
    virtual bool IsVolatile() const;
    // False for a token this engine cannot calculate: a function or name it
    // does not know, a function without its handler, a reference into
    // another workbook (see UncalculableTokens.h).
    virtual bool CanCalculate() const { return true; }
    // The row of the function repository the token calls; nil for a token
    // that calls none.
    virtual const TgmSpreadSheetFunctionInfo* CalledFunction() const { return nullptr; }

    // Copying: a formula that many cells share (a column of "=A1+B1",
    // "=A2+B2"...) is parsed once and each cell takes a copy of its tokens.
    // A new token equal to this one, without children, for a formula
    // anchored at (ATargetRow, ATargetColumn): relative coordinates are
    // offsets from the anchor, so the copy reads the cells at the same
    // offsets from there; absolute ones stay; a relative coordinate that
    // lands off the sheet from there reads #REF!. Every concrete class
    // copies itself; nil for a token that cannot be copied.
    virtual TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const;
    // Called on a copy once its children are copied.
    virtual void CopyCompleted() {}

    // Tree operations
    // Inserts AToken after APrev; answers AToken (unchanged when APrev is nil).
    static TgmSpreadSheetFormulaToken* Add(TgmSpreadSheetFormulaToken* APrev, TgmSpreadSheetFormulaToken* AToken);
    // Appends AToken and its following siblings to AParent's children.
    static void AddChild(TgmSpreadSheetFormulaToken* AParent, TgmSpreadSheetFormulaToken* AToken);
    // The same when the caller knows AParent's last child (nil: none known),
    // so that a long chain of children is built without walking it.
    static void AddChild(TgmSpreadSheetFormulaToken* AParent, TgmSpreadSheetFormulaToken* AToken,
                         TgmSpreadSheetFormulaToken* ALastChild);
    // Adds AToken after the last sibling of APrev's chain; answers APrev
    // (AToken when APrev is nil).
    static TgmSpreadSheetFormulaToken* Append(TgmSpreadSheetFormulaToken* APrev, TgmSpreadSheetFormulaToken* AToken);
    // Frees the chain starting at ATokens and sets it to nil.
    static void DestroyTokens(TgmSpreadSheetFormulaToken*& ATokens);
    // Unlinks the token from its siblings and parent; answers it.
    TgmSpreadSheetFormulaToken* ExtractFromList();
    // The deepest token covering a 1-based source position; nil when none.
    static TgmSpreadSheetFormulaToken* FindToken(int ASourcePosition, TgmSpreadSheetFormulaToken* ATokens);
    static void Remove(TgmSpreadSheetFormulaToken*& AList, TgmSpreadSheetFormulaToken* AToken);
    // ADest takes ASource's place; ASource is freed and becomes ADest.
    static void Replace(TgmSpreadSheetFormulaToken*& ASource, TgmSpreadSheetFormulaToken* ADest);
    static void Replace(TgmSpreadSheetFormulaToken*& AList, TgmSpreadSheetFormulaToken*& ASource,
                        TgmSpreadSheetFormulaToken* ADest);
    TgmSpreadSheetFormulaToken* GetItem(int AIndex) const;
    static int CountTokens(const TgmSpreadSheetFormulaToken* AToken);
    // A new chain equal to AChain with all its descendants (see CopyToken),
    // owned by the caller and not yet owned by any formula; nil for an empty
    // chain or when a token of it cannot be copied (parse the text then).
    static TgmSpreadSheetFormulaToken* CopyTokens(const TgmSpreadSheetFormulaToken* AChain, int ATargetRow,
                                                  int ATargetColumn);
    void ResetDimension() { FIsDimensionCalculated = false; }

    // Value access
    TgmSpreadSheetFormulaTokenDimension GetDimension(TgmSpreadSheetFormulaErrorCode& AErrorCode);
    // Element access with broadcasting: a single row or column repeats, other
    // indexes past the size are #N/A.
    void GetValueFromArray(int ARowIndex, int AColumnIndex, TuiVariant& AValue,
                           TgmSpreadSheetFormulaErrorCode& AErrorCode);

    // Properties
    TgmSpreadSheetFormulaToken* Items(int AIndex) const { return GetItem(AIndex); }
    TgmSpreadSheetFormulaToken* Child() const { return FChildFirst; }
    TgmSpreadSheetFormulaToken* FirstChild() const { return FChildFirst; }
    // Walks the children: a token keeps no link to its last child.
    TgmSpreadSheetFormulaToken* LastChild() const { return LastOfChain(FChildFirst); }
    int ChildCount() const { return CountTokens(FChildFirst); }
    bool HasChildren() const { return FChildFirst != nullptr; }
    TgmSpreadSheetFormulaToken* FirstSibling();
    TgmSpreadSheetFormulaToken* LastSibling();
    int SiblingCount();
    TgmSpreadSheetFormulaToken* Next() const { return FNext; }
    TgmSpreadSheetFormulaToken* Prev() const { return FPrev; }
    TgmSpreadSheetFormulaToken* Parent() const { return FParent; }
    TgmSpreadSheetCustomFormula* Owner() const { return FOwner; }
    // Sets the owner on the token, its following siblings and all their
    // descendants.
    void SetOwner(TgmSpreadSheetCustomFormula* AValue);
    // Sets the owner on this token and its descendants only.
    void SetOwnerOfTree(TgmSpreadSheetCustomFormula* AValue);
    const TgmSpreadSheetFormatSettings* FormatSettings() const;
    // 1-based positions of the first and last character in the formula text.
    qint32 SourceStart() const { return FSourceStart; }
    qint32 SourceFinish() const { return FSourceFinish; }
    void SetSourceRange(qint32 AStart, qint32 AFinish)
    {
        FSourceStart = SourcePosition(AStart);
        FSourceFinish = SourcePosition(AFinish);
    }
    bool IsDirty() const { return FIsDirty; }
    void SetIsDirty(bool AValue) { FIsDirty = AValue; }

protected:
    // Where a token whose dimension is costly to work out (an array, a
    // defined name) keeps it once known; nil for the others, which work it
    // out on every request rather than carry 8 bytes for it.
    virtual TgmSpreadSheetFormulaTokenDimension* DimensionCache() { return nullptr; }
    // Told when a child left the token (extracted, replaced or freed).
    virtual void ChildRemoved() {}
    static qint16 SourcePosition(qint32 AValue) { return qint16(std::clamp<qint32>(AValue, -32768, 32767)); }
    // The last token of the chain starting at AToken; nil for nil.
    static TgmSpreadSheetFormulaToken* LastOfChain(TgmSpreadSheetFormulaToken* AToken)
    {
        if (AToken)
            while (AToken->FNext)
                AToken = AToken->FNext;
        return AToken;
    }

    // No link to the last child: a sheet holds millions of tokens, and the
    // chains of children are short (a formula's text bounds them), so
    // walking to the end where one is appended costs less than 8 bytes a
    // token.
    TgmSpreadSheetFormulaToken* FChildFirst = nullptr;
    TgmSpreadSheetFormulaToken* FNext = nullptr;
    TgmSpreadSheetFormulaToken* FParent = nullptr;
    TgmSpreadSheetFormulaToken* FPrev = nullptr;
    TgmSpreadSheetCustomFormula* FOwner = nullptr;
    // 16-bit: a formula text reaches 8,192 characters (a sheet holds
    // millions of tokens).
    qint16 FSourceFinish = 0;
    qint16 FSourceStart = 0;
    // Last, so that a derived class's small fields fill the padding after
    // them.
    bool FIsDestroyingByParent = false;
    bool FIsDimensionCalculated = false;
    bool FIsDirty = false;
};

// Free routines of the engine on token chains

// Calls AProc on every token of the tree under AChain (each token of the
// chain, then its children's chains) until it answers false; answers false
// when it did. Walked from a work list: the nesting of a formula is capped,
// but walks stay flat.
template <typename TProc>
bool gmSpreadSheetForEachToken(TgmSpreadSheetFormulaToken* AChain, TProc AProc)
{
    std::vector<TgmSpreadSheetFormulaToken*> pending;
    if (AChain)
        pending.push_back(AChain);
    while (!pending.empty()) {
        TgmSpreadSheetFormulaToken* chain = pending.back();
        pending.pop_back();
        for (TgmSpreadSheetFormulaToken* token = chain; token; token = token->Next()) {
            if (!AProc(token))
                return false;
            if (token->HasChildren())
                pending.push_back(token->FirstChild());
        }
    }
    return true;
}

// Calculates AToken and its following siblings into AResult; with
// AConvertNullToZero a blank top value becomes 0.
void CalculateTokens(TgmSpreadSheetFormulaToken* AToken, TgmSpreadSheetFormulaResult& AResult,
                     bool AConvertNullToZero);
// When AToken is not a lone reference, calculates its chain into AResult and
// makes AToken the result's top token; answers whether AToken is now a
// reference.
bool EvaluateToReference(TgmSpreadSheetFormulaToken*& AToken, TgmSpreadSheetFormulaResult& AResult);
