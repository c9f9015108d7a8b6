#pragma once
// The formula parser driver: formula text in, the token chain of a formula
// out.
//
// A table-driven lexer reads one operand or operator at a time: each state
// asks its recognisers in order, the first that matches pushes a lexeme and
// names the next state, and a state without a further match builds the token
// from the lexemes (its token creator). The states are built at run time by
// virtual methods, so that the worksheet grammar (FormulaGrammar.h) and its
// descendants can patch the table. The infix tokens of one expression are
// then put in postfix order by operator priority (parentheses, calls and
// arrays are tokens of their own, so no parenthesis handling is needed).
//
// Bad text never raises: the first fault is recorded with its position and
// the formula is left without tokens. Nesting of parentheses, calls and
// arrays is capped, which also bounds the parser's own recursion.

#include "spreadsheet/formulas/FormulaLexer.h"

#include <QString>
#include <memory>
#include <vector>

class TgmSpreadSheetAbstractFormulaParser;
class TgmSpreadSheetCustomFormula;
class TgmSpreadSheetFormatSettings;
enum TgmSpreadSheetFormulaErrorCode : quint8;
class TgmSpreadSheetFormulaToken;

// A recogniser: when the text at APosition is its kind of lexeme it fills
// AToken, moves APosition behind the lexeme and answers true.
using TgmSpreadSheetFormulaParserTokenController = bool (TgmSpreadSheetAbstractFormulaParser::*)(
    int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
// Builds a token from the lexemes on the stack; nil when none can be made.
using TgmSpreadSheetFormulaParserTokenCreator =
    TgmSpreadSheetFormulaToken* (TgmSpreadSheetAbstractFormulaParser::*)(TgmSpreadSheetFormulaParserTokenList& AStack);
// True when the character at APosition ends an item; false beyond AFinishPos.
using TgmSpreadSheetFormulaParserCheckFunc = bool (TgmSpreadSheetAbstractFormulaParser::*)(int APosition,
                                                                                          int AFinishPos);

// One lexer state.
class TgmSpreadSheetFormulaParserState
{
public:
    void AddTokenController(TgmSpreadSheetFormulaParserTokenController AController);
    void RemoveTokenController(TgmSpreadSheetFormulaParserTokenController AController);
    // Adds or replaces the transition for a lexeme kind.
    void SetNextState(int ALexemeId, int AStateId);
    void SetTokenCreator(TgmSpreadSheetFormulaParserTokenCreator ACreator) { FTokenCreator = ACreator; }
    // The state a lexeme kind leads to; -1 for none.
    int GetNextState(int ALexemeId) const;
    // Asks the recognisers in order; the first that matches wins.
    bool GetNextToken(TgmSpreadSheetAbstractFormulaParser* AParser, int& APosition, int AFinishPos,
                      TgmSpreadSheetFormulaParserToken& AToken) const;
    // Nil without a creator.
    TgmSpreadSheetFormulaToken* CreateToken(TgmSpreadSheetAbstractFormulaParser* AParser,
                                            TgmSpreadSheetFormulaParserTokenList& AStack) const;
    const std::vector<TgmSpreadSheetFormulaParserTokenController>& TokenControllers() const
    {
        return FTokenControllers;
    }

private:
    std::vector<std::pair<int, int>> FNextState;
    std::vector<TgmSpreadSheetFormulaParserTokenController> FTokenControllers;
    TgmSpreadSheetFormulaParserTokenCreator FTokenCreator = nullptr;
};

// Every operand and operator is read from this state on; a grammar names
// its other states.
constexpr int gmSpreadSheetFormulaParserStartState = 0;

class TgmSpreadSheetFormulaParserStateMachine
{
public:
    // The existing state or a new empty one.
    TgmSpreadSheetFormulaParserState* CreateState(int AId);
    // The state must exist (a programming fault raises otherwise).
    TgmSpreadSheetFormulaParserState* GetState(int AId) const;
    bool HasState(int AId) const;

private:
    std::vector<std::unique_ptr<TgmSpreadSheetFormulaParserState>> FStates;
};

class TgmSpreadSheetAbstractFormulaParser
{
public:
    TgmSpreadSheetAbstractFormulaParser();
    virtual ~TgmSpreadSheetAbstractFormulaParser();
    TgmSpreadSheetAbstractFormulaParser(const TgmSpreadSheetAbstractFormulaParser&) = delete;
    TgmSpreadSheetAbstractFormulaParser& operator=(const TgmSpreadSheetAbstractFormulaParser&) = delete;

    // False when the text lacks the formula prefix (the formula is left as
    // it was). Otherwise the formula's tokens are replaced by the parse
    // result and the answer is true, also when a parse error was recorded:
    // the formula then holds the error code and position.
    virtual bool ParseFormula(const QString& AText, TgmSpreadSheetCustomFormula* AFormula);

    TgmSpreadSheetFormatSettings* FormatSettings() const { return FFormatSettings.get(); }
    bool R1C1Reference() const;
    TgmSpreadSheetFormulaParserErrorCode ErrorCode() const { return FErrorCode; }
    // 1-based position in the text after the prefix; 0 without error.
    int ErrorIndex() const { return FErrorIndex; }
    TgmSpreadSheetFormulaParserStateMachine* StateMachine() const { return FStateMachine.get(); }

    // The formula error a parser error leaves in the formula.
    static TgmSpreadSheetFormulaErrorCode FormulaErrorCodeOf(TgmSpreadSheetFormulaParserErrorCode ACode);

    // Check functions, also used by subclasses as ACheck.
    bool IsListSeparator(int APosition, int AFinishPos);
    bool IsParameterSeparator(int APosition, int AFinishPos);

protected:
    // True when the text begins with the "=" of the settings; ALength is the
    // prefix length.
    virtual bool CheckFormulaPrefix(const QString& AText, int& ALength);
    // The whole formula or the inside of parentheses: one expression, or a
    // union list when list separators follow.
    virtual TgmSpreadSheetFormulaToken* ParseParameters(int AStart, int AFinish);
    virtual TgmSpreadSheetFormulaToken* ConvertToPostfix(int& APosition, int AFinish,
                                                         TgmSpreadSheetFormulaParserCheckFunc ACheck);
    virtual void PrepareFormula(const QString& AText, int AAnchorRow, int AAnchorColumn);
    virtual void InitializeParser();
    // One operand or operator; nil at the end, after an error, or at a NUL.
    virtual TgmSpreadSheetFormulaToken* ParseExpression(int& APosition, int AFinish);
    // Function arguments, array elements, union lists: one holder per item.
    virtual void ParseListItems(TgmSpreadSheetFormulaToken* AList, int AStart,
                                TgmSpreadSheetFormulaParserCheckFunc ACheck, int AFinish);
    // The infix chain of one item.
    virtual TgmSpreadSheetFormulaToken* CreateParameterToken(int& APosition, int AFinish,
                                                             TgmSpreadSheetFormulaParserCheckFunc ACheck);
    virtual void InitializeStateMachine() = 0;
    // Records the first error (later ones are ignored).
    virtual void SetError(int APosition, TgmSpreadSheetFormulaParserErrorCode ACode);
    // The infix post-pass: intersections, signs, percent; nil when the chain
    // cannot stand.
    virtual TgmSpreadSheetFormulaToken* CheckOperations(TgmSpreadSheetFormulaToken* AChain);
    // True when the postfix chain forms exactly one expression.
    virtual bool CheckTokenChain(TgmSpreadSheetFormulaToken* AChain);

    // Skips white space; with significant blanks, a run of blanks between
    // two operands is left for the intersection operator.
    void SkipSpaces(int& APosition, int AFinish) const;
    // Sets the token's source range to the positions plus the prefix length.
    void SetSourceRange(TgmSpreadSheetFormulaToken* AToken, int AStart, int AFinish) const;
    // Gives a new token the formula as owner (before it has children).
    TgmSpreadSheetFormulaToken* Own(TgmSpreadSheetFormulaToken* AToken) const;
    // Asked for nearly every character read: ASCII answers from a bit map
    // that PrepareFormula builds from the settings' break characters.
    bool IsBreakChar(QChar AChar) const
    {
        const char16_t c = AChar.unicode();
        if (c < 128)
            return (FAsciiBreakChars[c >> 6] >> (c & 63)) & 1;
        return FWideBreakChars && IsWideBreakChar(AChar);
    }
    // The upper-cased character at a 1-based position; NUL beyond the text.
    QChar CharAt(int APosition) const
    {
        return APosition >= 1 && APosition <= FFormulaText.size() ? FFormulaText.at(APosition - 1) : QChar();
    }
    // The text of a range, as typed or upper-cased.
    QString SourceTextOf(int AStart, int AFinish) const;
    QString UpperTextOf(int AStart, int AFinish) const;
    // Enters one more level of parentheses, calls or arrays; false (and an
    // error at APosition) past the limit. Every true must be paired with
    // LeaveNesting.
    bool EnterNesting(int APosition);
    void LeaveNesting() { --FNestingLevel; }
    // Continues a list whose first item (already parsed, starting at
    // AItemStart) stopped at a list separator at APosition.
    void ContinueListItems(TgmSpreadSheetFormulaToken* AList, TgmSpreadSheetFormulaToken* AFirstItem,
                           int AItemStart, int APosition, TgmSpreadSheetFormulaParserCheckFunc ACheck,
                           int AFinish);

    std::unique_ptr<TgmSpreadSheetFormatSettings> FFormatSettings;
    TgmSpreadSheetCustomFormula* FFormula = nullptr;
    qint32 FFormulaOffset = 0;
    bool FParserInitialized = false;
    std::unique_ptr<TgmSpreadSheetFormulaParserStateMachine> FStateMachine;
    int FAnchorColumn = 0;
    int FAnchorRow = 0;
    bool FCanSpaceBeSignificant = false;
    TgmSpreadSheetFormulaParserErrorCode FErrorCode = pecNone;
    int FErrorIndex = 0;
    QString FFormulaSourceText;
    QString FFormulaText;
    TgmSpreadSheetFormulaParserCheckFunc FParameterSeparatorCheckFunc = nullptr;

private:
    // A list whose items are single references becomes a union of areas.
    TgmSpreadSheetFormulaToken* UnionOfReferences(TgmSpreadSheetFormulaToken* AList);
    // Adds one list item (the holder of AItem) to AList.
    void AddListItem(TgmSpreadSheetFormulaToken* AList, TgmSpreadSheetFormulaToken* AItem, int AStart, int AFinish);
    // Steps over a list separator at APosition and the empty items that
    // follow it directly.
    void StepOverListSeparators(TgmSpreadSheetFormulaToken* AList, int& APosition, int AFinish);
    // Parses list items from APosition on.
    void ParseListItemsFrom(TgmSpreadSheetFormulaToken* AList, int APosition,
                            TgmSpreadSheetFormulaParserCheckFunc ACheck, int AFinish);

    bool IsWideBreakChar(QChar AChar) const;

    int FNestingLevel = 0;
    quint64 FAsciiBreakChars[2] = {0, 0};
    bool FWideBreakChars = false;
};

// "=A1" gives "A1"; any other text, the empty one included, is returned as
// it is.
QString StripFormulaEqualSign(const QString& AText);
// A non-empty text without a leading "=" gets one.
QString EnsureFormulaEqualSign(const QString& AText);
