/*
 * Turns the text of a formula into tokens in postfix order and hands them to the formula.
 * ParseFormula strips the prefix and prepares the working text; ParseParameters then reads an
 * expression or a list, and ConvertToPostfix reorders each item. Single tokens come from
 * ParseExpression, which drives a state machine whose controllers recognize lexemes and whose
 * states build tokens from them. Positions are 1-based and ranges include both ends. The steps
 * share FErrorIndex: zero means no error so far, and once it is set callers destroy what they hold
 * and return.
 */
#include "spreadsheet/formulas/AbstractFormulaParser.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/OperationToken.h"
#include "spreadsheet/formulas/UnknownTokens.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <QVarLengthArray>

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

// ---------------------------------------------------------------------------
// States

void TgmSpreadSheetFormulaParserState::AddTokenController(TgmSpreadSheetFormulaParserTokenController AController)
{
    FTokenControllers.push_back(AController);
}

// Removes the first match by value; a controller that was not added is ignored.
void TgmSpreadSheetFormulaParserState::RemoveTokenController(TgmSpreadSheetFormulaParserTokenController AController)
{
    const auto it = std::find(FTokenControllers.begin(), FTokenControllers.end(), AController);
    if (it != FTokenControllers.end())
        FTokenControllers.erase(it);
}

// Keeps one transition per lexeme: setting a lexeme again replaces its target instead of adding a
// second entry that the forward search would not reach.
void TgmSpreadSheetFormulaParserState::SetNextState(int ALexemeId, int AStateId)
{
    for (auto& entry : FNextState)
        if (entry.first == ALexemeId) {
            entry.second = AStateId;
            return;
        }
    FNextState.emplace_back(ALexemeId, AStateId);
}

// Answers -1 when the lexeme leads nowhere, which ParseExpression takes as the end of the token.
int TgmSpreadSheetFormulaParserState::GetNextState(int ALexemeId) const
{
    for (const auto& entry : FNextState)
        if (entry.first == ALexemeId)
            return entry.second;
    return -1;
}

// Tries the controllers in the order they were added, and the first to accept wins, so that order
// is part of the grammar. APosition is not restored between attempts: a controller that refuses
// must leave it where it was.
bool TgmSpreadSheetFormulaParserState::GetNextToken(TgmSpreadSheetAbstractFormulaParser* AParser, int& APosition,
                                                    int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken) const
{
    for (TgmSpreadSheetFormulaParserTokenController controller : FTokenControllers) {
        // A fresh token for each attempt, so that nothing a refusing controller wrote reaches the
        // next one.
        AToken = TgmSpreadSheetFormulaParserToken();
        if ((AParser->*controller)(APosition, AFinishPos, AToken))
            return true;
    }
    return false;
}

// A state without a creator gives null, which ParseExpression reports as an unknown identifier.
TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaParserState::CreateToken(TgmSpreadSheetAbstractFormulaParser* AParser,
                                                                         TgmSpreadSheetFormulaParserTokenList& AStack) const
{
    return FTokenCreator ? (AParser->*FTokenCreator)(AStack) : nullptr;
}

// State numbers are indexes into FStates, so creating state 5 in an empty machine makes six slots,
// of which 0 to 4 stay null until created themselves. An existing state is returned as it is.
// Growing the vector moves only the owning pointers, so state pointers handed out earlier stay
// valid.
TgmSpreadSheetFormulaParserState* TgmSpreadSheetFormulaParserStateMachine::CreateState(int AId)
{
    if (AId < 0)
        throw std::out_of_range("A lexer state number is negative");
    if (size_t(AId) >= FStates.size())
        FStates.resize(size_t(AId) + 1);
    if (!FStates[size_t(AId)])
        FStates[size_t(AId)] = std::make_unique<TgmSpreadSheetFormulaParserState>();
    return FStates[size_t(AId)].get();
}

// Throws for a number with no state behind it, so a transition to a state that was not created
// shows up in ParseExpression as an exception.
TgmSpreadSheetFormulaParserState* TgmSpreadSheetFormulaParserStateMachine::GetState(int AId) const
{
    if (!HasState(AId))
        throw std::out_of_range("The lexer has no such state");
    return FStates[size_t(AId)].get();
}

// The last test matters for the gaps: a number within the vector may still have an empty slot.
bool TgmSpreadSheetFormulaParserStateMachine::HasState(int AId) const
{
    return AId >= 0 && size_t(AId) < FStates.size() && FStates[size_t(AId)];
}

// ---------------------------------------------------------------------------
// Driver

TgmSpreadSheetAbstractFormulaParser::TgmSpreadSheetAbstractFormulaParser()
    : FFormatSettings(std::make_unique<TgmSpreadSheetFormatSettings>()),
      FStateMachine(std::make_unique<TgmSpreadSheetFormulaParserStateMachine>())
{
}

// Defined here, where the types owned through the unique pointers are complete.
TgmSpreadSheetAbstractFormulaParser::~TgmSpreadSheetAbstractFormulaParser() = default;

bool TgmSpreadSheetAbstractFormulaParser::R1C1Reference() const
{
    return FFormatSettings->R1C1Reference;
}

// Errors in names and references become ecName; the other parser errors give ecNone. A formula
// that failed to parse may therefore carry ecNone, and it is the nonzero error position that marks
// the failure.
TgmSpreadSheetFormulaErrorCode
TgmSpreadSheetAbstractFormulaParser::FormulaErrorCodeOf(TgmSpreadSheetFormulaParserErrorCode ACode)
{
    switch (ACode) {
    case pecUnknownIdentifier:
    case pecUnknownIdentifierInParameterList:
    case pecUnexpectedEndOfExternalReference:
    case pecInvalidReference:
        return ecName;
    default:
        return ecNone;
    }
}

// ALength is set even when the answer is false. An empty prefix is refused explicitly, since
// startsWith accepts an empty string and any text would then count as a formula.
bool TgmSpreadSheetAbstractFormulaParser::CheckFormulaPrefix(const QString& AText, int& ALength)
{
    const QString& prefix = FFormatSettings->Operations[opEQ];
    ALength = int(prefix.size());
    return !prefix.isEmpty() && AText.startsWith(prefix, Qt::CaseSensitive);
}

namespace {

// The position of the first control character of a formula text, or -1.
// Tabs and line breaks lay a long formula out; any other control character
// (a NUL from a damaged file above all) has no text it could be written as.
qsizetype FindControlCharacter(const QString& AText)
{
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F)
            return i;
    }
    return -1;
}

// A top level that is nothing but an empty argument ("=,") or a list with
// an item left empty ("=A1,"): no text could be written that reads back.
bool HasEmptyListItem(const TgmSpreadSheetFormulaToken* ATokens)
{
    // More than one token at the top level is an operator with its operands, so neither case can
    // apply.
    if (!ATokens || ATokens->Next())
        return false;
    if (typeid(*ATokens) == typeid(TgmSpreadSheetFormulaNullToken))
        return true;
    if (typeid(*ATokens) != typeid(TgmSpreadSheetListToken))
        return false;
    for (const TgmSpreadSheetFormulaToken* holder = ATokens->FirstChild(); holder; holder = holder->Next())
        if (!holder->FirstChild() || typeid(*holder->FirstChild()) == typeid(TgmSpreadSheetFormulaNullToken))
            return true;
    return false;
}

// The first name the engine does not know that no name could be: a sheet
// prefix followed by a number ("Nope!2.7") is neither a reference nor a
// name, and would be written as something else.
const TgmSpreadSheetFormulaToken* FindImpossibleName(TgmSpreadSheetFormulaToken* ATokens)
{
    const TgmSpreadSheetFormulaToken* found = nullptr;
    gmSpreadSheetForEachToken(ATokens, [&found](TgmSpreadSheetFormulaToken* AToken) {
        const auto* name = dynamic_cast<const TgmSpreadSheetFormulaUnknownNameToken*>(AToken);
        if (name && !name->Name().isEmpty()) {
            const QChar first = name->Name().front();
            if (first.isDigit() || first == u'.') {
                found = AToken;
                return false;
            }
        }
        return true;
    });
    return found;
}

} // namespace

// The answer tells whether the text is a formula at all, not whether it is correct: a syntax error
// still gives true and is left in the formula as an error code and position. Without a formula
// object or the prefix the answer is false and the formula is not touched. FFormula is set only
// for the duration of the call.
bool TgmSpreadSheetAbstractFormulaParser::ParseFormula(const QString& AText, TgmSpreadSheetCustomFormula* AFormula)
{
    FFormula = AFormula;
    int prefixLength = 0;
    if (!AFormula || !CheckFormulaPrefix(AText, prefixLength)) {
        FFormula = nullptr;
        return false;
    }
    FFormulaOffset = prefixLength;
    const QString text = AText.mid(prefixLength);
    PrepareFormula(text, AFormula->AnchorRow(), AFormula->AnchorColumn());
    // The old tokens and error go before parsing starts, because SetError writes into the formula
    // while parsing runs; clearing them later would wipe out a new error.
    AFormula->SetTokens(nullptr);
    AFormula->SetError(ecNone, 0);
    AFormula->SetSourceText(text);
    TgmSpreadSheetFormulaToken* tokens = nullptr;
    // Both checks come before parsing, so no lexer state meets an overlong text or a stray control
    // character. The index found is 0-based, hence the 1 added for the error position.
    if (text.size() > gmSpreadSheetFormulaMaxTextLength)
        SetError(gmSpreadSheetFormulaMaxTextLength + 1, pecFormulaTooLong);
    else if (const qsizetype control = FindControlCharacter(text); control >= 0)
        SetError(int(control) + 1, pecInvalidExpression);
    else
        tokens = ParseParameters(1, int(text.size()));
    // The two checks on the finished tree run only without an earlier error, and their own errors
    // lead to the same cleanup below.
    if (FErrorIndex == 0 && HasEmptyListItem(tokens))
        SetError(1, pecInvalidExpression);
    if (FErrorIndex == 0)
        if (const TgmSpreadSheetFormulaToken* name = FindImpossibleName(tokens))
            SetError(std::max(1, int(name->SourceStart())), pecUnknownIdentifier);
    if (FErrorIndex != 0)
        TgmSpreadSheetFormulaToken::DestroyTokens(tokens);
    AFormula->SetTokens(tokens);
    FFormula = nullptr;
    return true;
}

// Resets all that one formula leaves behind. The parser tables are set up once, on the first
// formula, while the break characters are mapped again each time.
void TgmSpreadSheetAbstractFormulaParser::PrepareFormula(const QString& AText, int AAnchorRow, int AAnchorColumn)
{
    if (!FParserInitialized) {
        InitializeParser();
        FParserInitialized = true;
    }
    FErrorCode = pecNone;
    FErrorIndex = 0;
    FNestingLevel = 0;
    FAnchorRow = AAnchorRow;
    FAnchorColumn = AAnchorColumn;
    // The settings may have changed since the last formula: a handful of
    // characters to map.
    FAsciiBreakChars[0] = FAsciiBreakChars[1] = 0;
    // FAsciiBreakChars has one bit for each code below 128, in two words of 64. A comma (44) is
    // bit 44 of word 0; "^" (94) is bit 30 of word 1, as 94 >> 6 is 1 and 94 & 63 is 30.
    // Characters above that range only raise the flag.
    FWideBreakChars = false;
    for (QChar c : FFormatSettings->BreakChars) {
        if (c.unicode() < 128)
            FAsciiBreakChars[c.unicode() >> 6] |= quint64(1) << (c.unicode() & 63);
        else
            FWideBreakChars = true;
    }
    FFormulaSourceText = AText;
    FFormulaText = AText;
    // Only ASCII letters are raised, one character for one, so both texts keep the same length and
    // a position in one is valid in the other. Full Unicode upper-casing could lengthen the text
    // ("ß" becomes "SS") and shift every position after it.
    for (QChar& c : FFormulaText)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
}

void TgmSpreadSheetAbstractFormulaParser::InitializeParser()
{
    FParameterSeparatorCheckFunc = &TgmSpreadSheetAbstractFormulaParser::IsParameterSeparator;
}

// A position past the end is no separator, so callers may ask without checking the range first.
bool TgmSpreadSheetAbstractFormulaParser::IsListSeparator(int APosition, int AFinishPos)
{
    return APosition <= AFinishPos && CharAt(APosition) == FFormatSettings->ListSeparator();
}

bool TgmSpreadSheetAbstractFormulaParser::IsParameterSeparator(int APosition, int AFinishPos)
{
    if (APosition > AFinishPos)
        return false;
    const QChar c = CharAt(APosition);
    return c == FFormatSettings->ListSeparator() || c == FFormatSettings->ArraySeparator;
}

bool TgmSpreadSheetAbstractFormulaParser::IsWideBreakChar(QChar AChar) const
{
    return FFormatSettings->IsBreakChar(AChar);
}

// Cuts from the text as typed, where UpperTextOf cuts from the upper-cased copy. The 1-based range
// 2 to 4 becomes mid(1, 3); a finish before the start gives an empty string.
QString TgmSpreadSheetAbstractFormulaParser::SourceTextOf(int AStart, int AFinish) const
{
    return AFinish < AStart ? QString() : FFormulaSourceText.mid(AStart - 1, AFinish - AStart + 1);
}

QString TgmSpreadSheetAbstractFormulaParser::UpperTextOf(int AStart, int AFinish) const
{
    return AFinish < AStart ? QString() : FFormulaText.mid(AStart - 1, AFinish - AStart + 1);
}

// Parser positions count from after the prefix, token ranges from the start of the whole text. In
// "=A1" the reference stands at 1 to 2 here and is stored as 2 to 3.
void TgmSpreadSheetAbstractFormulaParser::SetSourceRange(TgmSpreadSheetFormulaToken* AToken, int AStart,
                                                         int AFinish) const
{
    if (AToken)
        AToken->SetSourceRange(AStart + FFormulaOffset, AFinish + FFormulaOffset);
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetAbstractFormulaParser::Own(TgmSpreadSheetFormulaToken* AToken) const
{
    if (AToken)
        AToken->SetOwnerOfTree(FFormula);
    return AToken;
}

// On false the error is already set and the level was not raised, so the caller must stop and has
// nothing to undo. The limit bounds recursion on deeply nested text.
bool TgmSpreadSheetAbstractFormulaParser::EnterNesting(int APosition)
{
    if (FNestingLevel >= gmSpreadSheetFormulaMaxDepth) {
        SetError(APosition, pecNestingTooDeep);
        return false;
    }
    ++FNestingLevel;
    return true;
}

// The first error wins: later ones, raised while the calls unwind, change neither code nor
// position. The position is at least 1 because zero in FErrorIndex means no error. The formula's
// tokens are dropped on each call.
void TgmSpreadSheetAbstractFormulaParser::SetError(int APosition, TgmSpreadSheetFormulaParserErrorCode ACode)
{
    if (FErrorIndex == 0) {
        FErrorIndex = std::max(APosition, 1);
        FErrorCode = ACode;
        if (FFormula)
            FFormula->SetError(FormulaErrorCodeOf(ACode), FErrorIndex);
    }
    if (FFormula)
        FFormula->SetTokens(nullptr);
}

// When a blank can be an operator (the intersection of two references), a run of blanks is skipped
// only at the start or end of the text or next to a break character. Otherwise APosition stays on
// the first blank, for the lexer to read. Line breaks are skipped in both modes.
void TgmSpreadSheetAbstractFormulaParser::SkipSpaces(int& APosition, int AFinish) const
{
    if (!FCanSpaceBeSignificant) {
        while (APosition <= AFinish) {
            const QChar c = CharAt(APosition);
            if (c != u' ' && c != u'\r' && c != u'\n')
                break;
            ++APosition;
        }
        return;
    }
    while (APosition <= AFinish) {
        const QChar c = CharAt(APosition);
        if (c == u'\r' || c == u'\n') {
            ++APosition;
            continue;
        }
        if (c != u' ')
            return;
        const int runStart = APosition;
        int after = APosition;
        while (after <= AFinish && CharAt(after) == u' ')
            ++after;
        // The test for position 1 must come first: it keeps CharAt(runStart - 1) from reading
        // before the text, as after > AFinish does for the character behind the run.
        const bool skip = runStart == 1 || after > AFinish || IsBreakChar(CharAt(runStart - 1)) ||
                          IsBreakChar(CharAt(after));
        if (!skip)
            return;
        APosition = after;
    }
}

// ---------------------------------------------------------------------------
// Expressions and lists

TgmSpreadSheetFormulaToken* TgmSpreadSheetAbstractFormulaParser::ParseParameters(int AStart, int AFinish)
{
    int position = AStart;
    TgmSpreadSheetFormulaToken* expression =
        ConvertToPostfix(position, AFinish, &TgmSpreadSheetAbstractFormulaParser::IsListSeparator);
    if (FErrorIndex != 0 || position >= AFinish)
        return expression;
    if (!IsListSeparator(position, AFinish)) {
        TgmSpreadSheetFormulaToken::DestroyTokens(expression);
        SetError(position, pecUnknownIdentifierInParameterList);
        return nullptr;
    }
    // A union list: the expression read is its first item, so that nothing
    // is read twice (reading it again would cost twice per nesting level).
    auto* list = Own(new TgmSpreadSheetListToken());
    SetSourceRange(list, AStart, AFinish);
    // From here the list owns the expression, so destroying the list on an error frees the first
    // item too.
    ContinueListItems(list, expression, AStart, position, FParameterSeparatorCheckFunc, AFinish);
    if (FErrorIndex != 0) {
        TgmSpreadSheetFormulaToken* chain = list;
        TgmSpreadSheetFormulaToken::DestroyTokens(chain);
        return nullptr;
    }
    return UnionOfReferences(list);
}

// Takes the list over: it comes back unchanged, or is deleted and replaced by an area list.
// "A1,C3" is converted, while "A1,C3+1" stays a list, since its second item is a chain of three
// tokens.
TgmSpreadSheetFormulaToken* TgmSpreadSheetAbstractFormulaParser::UnionOfReferences(TgmSpreadSheetFormulaToken* AList)
{
    // A list of references only is a union of areas, which functions walk
    // area by area (SUM((A1,C3)) adds two cells).
    for (TgmSpreadSheetFormulaToken* holder = AList->FirstChild(); holder; holder = holder->Next())
        if (!holder->FirstChild() || holder->FirstChild()->Next() || !holder->FirstChild()->IsReference())
            return AList;
    auto* areas = static_cast<TgmSpreadSheetFormulaAreaListToken*>(Own(new TgmSpreadSheetFormulaAreaListToken()));
    // The range is copied from token to token without the parser's SetSourceRange, which would add
    // the prefix offset a second time.
    areas->SetSourceRange(AList->SourceStart(), AList->SourceFinish());
    // Each reference is cut out of its holder before the holder is deleted, so it survives in the
    // area list.
    while (TgmSpreadSheetFormulaToken* holder = AList->FirstChild()) {
        areas->AddArea(holder->FirstChild()->ExtractFromList());
        delete holder->ExtractFromList();
    }
    delete AList;
    return areas;
}

// Each item gets a holder token of its own, because an item may be a chain of several tokens and
// would otherwise run into its neighbours among the list's children.
void TgmSpreadSheetAbstractFormulaParser::AddListItem(TgmSpreadSheetFormulaToken* AList,
                                                      TgmSpreadSheetFormulaToken* AItem, int AStart, int AFinish)
{
    auto* holder = Own(new TgmSpreadSheetFormulaToken());
    TgmSpreadSheetFormulaToken::AddChild(holder, AItem);
    if (AItem)
        SetSourceRange(holder, AStart, AFinish);
    TgmSpreadSheetFormulaToken::AddChild(AList, holder);
}

// APosition must stand on a separator, which is stepped over unchecked. Each further separator
// adds an empty item: in "A1,,B1" the second comma adds one, and parsing goes on at B1. An empty
// item's range finishes one before its start.
void TgmSpreadSheetAbstractFormulaParser::StepOverListSeparators(TgmSpreadSheetFormulaToken* AList, int& APosition,
                                                                 int AFinish)
{
    ++APosition;
    SkipSpaces(APosition, AFinish);
    while (IsListSeparator(APosition, AFinish)) {
        AddListItem(AList, Own(new TgmSpreadSheetFormulaNullToken()), APosition, APosition - 1);
        ++APosition;
        SkipSpaces(APosition, AFinish);
    }
    // A separator at the very end stands before one more, empty item.
    if (APosition > AFinish)
        AddListItem(AList, Own(new TgmSpreadSheetFormulaNullToken()), APosition, APosition - 1);
}

void TgmSpreadSheetAbstractFormulaParser::ParseListItems(TgmSpreadSheetFormulaToken* AList, int AStart,
                                                         TgmSpreadSheetFormulaParserCheckFunc ACheck, int AFinish)
{
    ParseListItemsFrom(AList, AStart, ACheck, AFinish);
}

// For a list whose first item was read before it was known to be a list. APosition is the
// separator behind that item.
void TgmSpreadSheetAbstractFormulaParser::ContinueListItems(TgmSpreadSheetFormulaToken* AList,
                                                            TgmSpreadSheetFormulaToken* AFirstItem, int AItemStart,
                                                            int APosition, TgmSpreadSheetFormulaParserCheckFunc ACheck,
                                                            int AFinish)
{
    AddListItem(AList, AFirstItem, AItemStart, APosition - 1);
    StepOverListSeparators(AList, APosition, AFinish);
    if (APosition <= AFinish)
        ParseListItemsFrom(AList, APosition, ACheck, AFinish);
}

// Reads items until the range or the error-free state ends. Each pass steps over a separator or
// returns, so the loop ends even when an item is empty. With "," between items and ";" between
// rows, "1,2;3" gives the children 1, 2, a row separator and 3; the separator has no holder.
void TgmSpreadSheetAbstractFormulaParser::ParseListItemsFrom(TgmSpreadSheetFormulaToken* AList, int APosition,
                                                             TgmSpreadSheetFormulaParserCheckFunc ACheck, int AFinish)
{
    while (FErrorIndex == 0 && APosition <= AFinish) {
        const int itemStart = APosition;
        TgmSpreadSheetFormulaToken* item = ConvertToPostfix(APosition, AFinish, ACheck);
        if (FErrorIndex != 0) {
            TgmSpreadSheetFormulaToken::DestroyTokens(item);
            return;
        }
        AddListItem(AList, item, itemStart, APosition - 1);
        if (IsListSeparator(APosition, AFinish)) {
            StepOverListSeparators(AList, APosition, AFinish);
        } else if (APosition <= AFinish && CharAt(APosition) == FFormatSettings->ArraySeparator) {
            auto* separator = Own(new TgmSpreadSheetFormulaArrayRowSeparator());
            SetSourceRange(separator, APosition, APosition);
            TgmSpreadSheetFormulaToken::AddChild(AList, separator);
            ++APosition;
        } else {
            if (APosition <= AFinish)
                SetError(APosition, pecUnknownIdentifierInParameterList);
            return;
        }
    }
}

// Reads one item in the order written, up to where ACheck answers true. A separator right at the
// start gives an empty-argument token, but running out of text does not: a formula of only the
// prefix has the range 1 to 0 and ends as an invalid expression at 1.
TgmSpreadSheetFormulaToken* TgmSpreadSheetAbstractFormulaParser::CreateParameterToken(
    int& APosition, int AFinish, TgmSpreadSheetFormulaParserCheckFunc ACheck)
{
    SkipSpaces(APosition, AFinish);
    if ((this->*ACheck)(APosition, AFinish)) {
        auto* empty = Own(new TgmSpreadSheetFormulaNullToken());
        SetSourceRange(empty, APosition, APosition - 1);
        return empty;
    }
    TgmSpreadSheetFormulaToken* chain = nullptr;
    TgmSpreadSheetFormulaToken* last = nullptr;
    while (APosition <= AFinish && !(this->*ACheck)(APosition, AFinish)) {
        TgmSpreadSheetFormulaToken* token = ParseExpression(APosition, AFinish);
        if (!token)
            break;
        // The tail is kept at hand: appending must not walk the chain.
        last = last ? TgmSpreadSheetFormulaToken::Add(last, token) : (chain = token);
        SkipSpaces(APosition, AFinish);
    }
    if (FErrorIndex == 0) {
        // The operators must be settled before ConvertToPostfix reads their priorities. A null
        // answer means nothing was read or the chain was refused and already destroyed.
        chain = CheckOperations(chain);
        if (!chain)
            SetError(APosition, pecInvalidExpression);
    }
    if (FErrorIndex != 0)
        TgmSpreadSheetFormulaToken::DestroyTokens(chain);
    return chain;
}

namespace {

// The operator of a token that is exactly an operation token; nil otherwise.
TgmSpreadSheetFormulaOperationToken* AsOperation(TgmSpreadSheetFormulaToken* AToken)
{
    return AToken && typeid(*AToken) == typeid(TgmSpreadSheetFormulaOperationToken)
               ? static_cast<TgmSpreadSheetFormulaOperationToken*>(AToken)
               : nullptr;
}

bool IsPrefixOperation(const TgmSpreadSheetFormulaOperationToken* AToken)
{
    return AToken && (AToken->Operation() == opUplus || AToken->Operation() == opUminus);
}

// Operands an operator consumes; 0 for an operand.
int OperandCount(TgmSpreadSheetFormulaToken* AToken)
{
    TgmSpreadSheetFormulaOperationToken* operation = AsOperation(AToken);
    if (!operation)
        return 0;
    return TgmSpreadSheetFormulaOperationToken::IsUnary(operation->Operation()) ? 1 : 2;
}

} // namespace

// Reorders one item by operator priority; a negative priority marks an operand. Operators of equal
// priority leave the stack first, which makes them group to the left: 8-3-2 becomes 8 3 - 2 -,
// that is 3 and not 7. A malformed item is reported at its start.
TgmSpreadSheetFormulaToken* TgmSpreadSheetAbstractFormulaParser::ConvertToPostfix(
    int& APosition, int AFinish, TgmSpreadSheetFormulaParserCheckFunc ACheck)
{
    const int start = APosition;
    TgmSpreadSheetFormulaToken* infix = CreateParameterToken(APosition, AFinish, ACheck);
    if (!infix)
        return nullptr;
    // Shunting-yard over the chain; the tokens are relinked, not copied.
    // One item of a typical formula has a few tokens: no heap for them.
    QVarLengthArray<TgmSpreadSheetFormulaToken*, 32> output;
    QVarLengthArray<TgmSpreadSheetFormulaToken*, 16> operators;
    for (TgmSpreadSheetFormulaToken* token = infix; token;) {
        // Read before the token is cut out of the chain, which ends its link to the rest.
        TgmSpreadSheetFormulaToken* next = token->Next();
        token->ExtractFromList();
        const int priority = token->Priority();
        if (priority < 0) {
            output.push_back(token);
        } else {
            // A prefix sign applies to what follows it: a sign standing on
            // the stack stays there under another sign (=+-A1, =--A1).
            const bool incomingSign = IsPrefixOperation(AsOperation(token));
            while (!operators.empty() && operators.back()->Priority() >= priority &&
                   !(incomingSign && IsPrefixOperation(AsOperation(operators.back())))) {
                output.push_back(operators.back());
                operators.pop_back();
            }
            operators.push_back(token);
        }
        token = next;
    }
    while (!operators.empty()) {
        output.push_back(operators.back());
        operators.pop_back();
    }
    if (output.empty())
        return nullptr;
    TgmSpreadSheetFormulaToken* chain = output.front();
    TgmSpreadSheetFormulaToken* last = chain;
    for (qsizetype i = 1; i < output.size(); ++i)
        last = TgmSpreadSheetFormulaToken::Add(last, output[i]);
    if (!CheckTokenChain(chain)) {
        TgmSpreadSheetFormulaToken::DestroyTokens(chain);
        SetError(start, pecInvalidExpression);
        return nullptr;
    }
    return chain;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetAbstractFormulaParser::CheckOperations(TgmSpreadSheetFormulaToken* AChain)
{
    TgmSpreadSheetFormulaToken* chain = AChain;
    TgmSpreadSheetFormulaToken* token = chain;
    while (token) {
        // Taken first, because the token may be removed from the chain below.
        TgmSpreadSheetFormulaToken* next = token->Next();
        TgmSpreadSheetFormulaOperationToken* operation = AsOperation(token);
        if (!operation) {
            token = next;
            continue;
        }
        switch (operation->Operation()) {
        case opIsect: {
            // A blank between two references; anywhere else it was no operator.
            TgmSpreadSheetFormulaToken* previous = token->Prev();
            // Removing the blank can leave two operands side by side; CheckTokenChain then rejects
            // the item.
            if (!previous || !next || !previous->IsReference() || !next->IsReference())
                TgmSpreadSheetFormulaToken::Remove(chain, token);
            break;
        }
        case opPercent:
            if (!token->Prev()) {
                TgmSpreadSheetFormulaToken::DestroyTokens(chain);
                return nullptr;
            }
            break;
        default:
            // Runs before the sign test, so that a change it makes to the operation counts there.
            operation->CheckNeighbors();
            // A sign folds into the number it stands before only when the
            // number takes it: -0 and +5 keep their sign as written, so the
            // text reads back the same.
            if (IsPrefixOperation(operation))
                if (auto* number = dynamic_cast<TgmSpreadSheetFormulaNumericValueToken*>(next);
                    number && number->CombineWithUnaryOperation(operation->Operation())) {
                    // The number's range now begins at the sign: in "=-5" it covers 2 to 3 instead
                    // of 3 alone.
                    number->SetSourceRange(token->SourceStart(), number->SourceFinish());
                    TgmSpreadSheetFormulaToken::Remove(chain, token);
                }
            break;
        }
        token = next;
    }
    return chain;
}

// For 1 2 3 * + the count of open slots starts at 1 and goes 2, 3, 2, 1, 0, so the chain is whole.
// For 1 2 it is 0 with a token still to come, and for 1 + it ends at 1; both are refused.
bool TgmSpreadSheetAbstractFormulaParser::CheckTokenChain(TgmSpreadSheetFormulaToken* AChain)
{
    if (!AChain)
        return false;
    // Read backwards, every token fills one open operand slot and an
    // operator opens as many as it consumes.
    qint64 open = 1;
    for (TgmSpreadSheetFormulaToken* token = AChain->LastSibling(); token; token = token->Prev()) {
        if (open == 0)
            return false;
        open += OperandCount(token) - 1;
    }
    return open == 0;
}

// ---------------------------------------------------------------------------

TgmSpreadSheetFormulaToken* TgmSpreadSheetAbstractFormulaParser::ParseExpression(int& APosition, int AFinish)
{
    SkipSpaces(APosition, AFinish);
    if (APosition > AFinish)
        return nullptr;
    if (CharAt(APosition).isNull()) {
        ++APosition;
        return nullptr;
    }
    TgmSpreadSheetFormulaParserTokenList stack;
    TgmSpreadSheetFormulaParserState* state = FStateMachine->GetState(gmSpreadSheetFormulaParserStartState);
    TgmSpreadSheetFormulaToken* token = nullptr;
    while (true) {
        TgmSpreadSheetFormulaParserToken lexeme;
        // No controller accepts what follows, so the token ends here and the current state builds
        // it from the lexemes so far. A controller may also have refused by setting an error; then
        // nothing is built.
        if (!state->GetNextToken(this, APosition, AFinish, lexeme)) {
            if (FErrorIndex == 0)
                token = state->CreateToken(this, stack);
            break;
        }
        if (FErrorIndex != 0)
            break;
        stack.Add(lexeme);
        const int next = state->GetNextState(lexeme.ID);
        // This lexeme completes the token, so no further text is looked at.
        if (next < 0) {
            token = state->CreateToken(this, stack);
            break;
        }
        state = FStateMachine->GetState(next);
    }
    if (FErrorIndex != 0) {
        TgmSpreadSheetFormulaToken::DestroyTokens(token);
        return nullptr;
    }
    if (!token)
        SetError(APosition, pecUnknownIdentifier);
    return token;
}

// ---------------------------------------------------------------------------

QString StripFormulaEqualSign(const QString& AText)
{
    return AText.startsWith(u'=') ? AText.mid(1) : AText;
}

// An empty text stays empty rather than becoming a bare "=".
QString EnsureFormulaEqualSign(const QString& AText)
{
    return AText.isEmpty() || AText.startsWith(u'=') ? AText : u'=' + AText;
}
