#pragma once
// The lexer pieces of the formula parser: the lexeme record and the stack
// of lexemes read for one operand, the list of known texts (operators,
// error literals) and the parser's error codes.
//
// Positions are 1-based character indexes into the formula text after its
// "=" prefix.

#include <QString>
#include <QVarLengthArray>
#include <utility>
#include <vector>

// Why a formula text could not be read. The formula keeps the first one
// with its position.
enum TgmSpreadSheetFormulaParserErrorCode : quint8 {
    pecNone,
    pecUnknownIdentifier,
    pecUnknownIdentifierInParameterList,
    pecUnexpectedEndOfExternalReference,
    pecUnexpectedEndOfString,
    pecUnexpectedEndOfExpression,
    pecUnexpectedEndOfArray,
    pecInvalidReference,
    pecInvalidExpression,
    // The text is longer than a formula may be.
    pecFormulaTooLong,
    // Parentheses, calls and arrays nest deeper than a formula may.
    pecNestingTooDeep
};

// One lexeme. Data holds the kind's payload (error code, operator, quote
// character, a packed row reference); Data2 a second packed reference.
// Start and Finish bound its text; for quoted, bracketed and parenthesised
// lexemes they bound the inside, without the delimiters.
struct TgmSpreadSheetFormulaParserToken
{
    int ID = 0;
    qint64 Data = 0;
    qint64 Data2 = 0;
    int StartPosition = 0;
    int FinishPosition = 0;

    int Length() const { return FinishPosition - StartPosition + 1; }
};

// The lexemes read so far for one operand, used as a stack.
class TgmSpreadSheetFormulaParserTokenList
{
public:
    void Add(const TgmSpreadSheetFormulaParserToken& AToken) { FItems.push_back(AToken); }
    // Removes and answers the last lexeme; an empty list is a programming
    // fault and raises.
    TgmSpreadSheetFormulaParserToken Pop();
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    const TgmSpreadSheetFormulaParserToken& Items(int AIndex) const { return FItems[AIndex]; }
    const TgmSpreadSheetFormulaParserToken& Last() const { return FItems.back(); }
    void Clear() { FItems.clear(); }

private:
    // One is made per operand read: four lexemes stay off the heap.
    QVarLengthArray<TgmSpreadSheetFormulaParserToken, 4> FItems;
};

// Known texts with an id each, kept in ascending order of length so that
// Find matches the longest text first ("<=" before "<").
class TgmSpreadSheetFormulaParserIdentList
{
public:
    // Does nothing when the text is present already (ignoring case); among
    // texts of equal length the later one stands first.
    void Add(const QString& AText, int AId);
    // Matches the texts from the longest down at APosition of the
    // upper-cased AText, exactly; moves APosition behind the match.
    bool Find(const QString& AText, int& APosition, int AFinishPos, int& AId) const;
    bool Contains(const QString& AText) const;
    void Clear()
    {
        FData.clear();
        BuildFirstChars();
    }
    // Removes the first entry with this id.
    void Remove(int AId);
    int Count() const { return int(FData.size()); }

private:
    // The ASCII characters some text starts with (texts starting with any
    // other character set FWideFirstChars): Find answers most misses from
    // them at once.
    void BuildFirstChars();

    std::vector<std::pair<QString, int>> FData;
    quint64 FFirstChars[2] = {0, 0};
    bool FWideFirstChars = false;
};
