/*
 * Turns formula text into a tree of tokens by way of a state machine: recognisers cut lexemes out
 * of FFormulaText, and the creator of the state reached pops those lexemes from a stack and builds
 * a token. Positions count from 1 and lexeme ends are inclusive, so an FErrorIndex of 0 means that
 * no error was found. InitializeParser has to run before any parsing, because it fills the
 * operation and error tables, the states and the adapters from the format settings.
 * ParseExpression then joins two corners around ":" into one area. Relative A1 references are
 * stored as offsets from FAnchorRow and FAnchorColumn, which happens while lexemes are recognised
 * or references are parsed.
 */
#include "spreadsheet/formulas/FormulaGrammar.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/OperationToken.h"
#include "spreadsheet/formulas/ReferenceLinks.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/formulas/UnknownTokens.h"
#include "spreadsheet/formulas/FunctionInfo.h"
#include "spreadsheet/formulas/FunctionToken.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/references/A1Columns.h"
#include "spreadsheet/model/references/ObjectLink.h"
#include "spreadsheet/model/references/ReferenceParser.h"

#include <QVarLengthArray>

#include <limits>

namespace {

using TParser = TgmSpreadSheetCustomFormulaParser;
using TController = TgmSpreadSheetFormulaParserTokenController;
using TCreator = TgmSpreadSheetFormulaParserTokenCreator;

// Converts a method of this class to the member pointer type that the states store. Such a pointer
// may be called only on an object that really is of this class, so these states must not be handed
// to a parser of another class.
TController Recogniser(bool (TParser::*AMethod)(int&, int, TgmSpreadSheetFormulaParserToken&))
{
    return static_cast<TController>(AMethod);
}

TCreator Creator(TgmSpreadSheetFormulaToken* (TParser::*AMethod)(TgmSpreadSheetFormulaParserTokenList&))
{
    return static_cast<TCreator>(AMethod);
}

// Fills a lexeme that runs from APosition to just before ANext and moves
// APosition behind it.
bool TakeLexeme(TgmSpreadSheetFormulaParserToken& AToken, int AId, qint64 AData, int& APosition, int ANext)
{
    AToken.ID = AId;
    AToken.Data = AData;
    AToken.StartPosition = APosition;
    // The end is inclusive: a lexeme from 1 with ANext 4 gets the finish 3 and covers three
    // characters. APosition moves last because StartPosition still needs its old value.
    AToken.FinishPosition = ANext - 1;
    APosition = ANext;
    return true;
}

// Passes nil through, so a reference without sheet stays without one. A copy is needed because a
// token owns its link, while the links handed in here still belong to tokens about to be
// destroyed, or to a second corner.
std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> CloneOf(const TgmSpreadSheet3DReferenceCustomLink* ALink)
{
    return ALink ? ALink->Clone() : nullptr;
}

} // namespace

TgmSpreadSheetCustomFormulaParser::TgmSpreadSheetCustomFormulaParser() = default;
TgmSpreadSheetCustomFormulaParser::~TgmSpreadSheetCustomFormulaParser() = default;

// ---------------------------------------------------------------------------
// Set-up

void TgmSpreadSheetCustomFormulaParser::InitializeParser()
{
    TgmSpreadSheetAbstractFormulaParser::InitializeParser();
    PopulateKnownOperations();
    PopulateKnownErrors();
    InitializeStateMachine();
    // Emptied first, so that initialising the parser again does not leave the previous adapters in
    // the list beside the new ones.
    FTokenToReferenceAdapters.clear();
    RegisterTokenToReferenceAdapters();
    // Both flags come from the operation table, so they must be set after PopulateKnownOperations.
    // Without ":" among the operations, ParseExpression does not try to join ranges.
    FCanSpaceBeSignificant = FKnownOperations.Contains(QStringLiteral(" "));
    FIsRangeOperatorSupported = FKnownOperations.Contains(QStringLiteral(":"));
    // With ":" as array separator it must stay the range operator inside
    // function arguments.
    FParameterSeparatorCheckFunc = FIsRangeOperatorSupported && FFormatSettings->ArraySeparator == u':'
                                       ? &TgmSpreadSheetAbstractFormulaParser::IsListSeparator
                                       : &TgmSpreadSheetAbstractFormulaParser::IsParameterSeparator;
}

void TgmSpreadSheetCustomFormulaParser::PopulateKnownOperations()
{
    // The number filed with a text is its index in the settings' Operations. It travels as the
    // lexeme's Data and CreateOperationToken casts it to TgmSpreadSheetFormulaOperation, so the
    // order of that array must match the enumeration. Operations with an empty text are left out,
    // having nothing to look for.
    FKnownOperations.Clear();
    for (int i = 0; i < gmSpreadSheetFormulaOperationCount; ++i)
        if (!FFormatSettings->Operations[size_t(i)].isEmpty())
            FKnownOperations.Add(FFormatSettings->Operations[size_t(i)], i);
}

void TgmSpreadSheetCustomFormulaParser::PopulateKnownErrors()
{
    // The code filed here comes back as the Data of an error lexeme. CheckError also compares it
    // with ecRefErr, to give that one error a lexeme of its own.
    FKnownErrors.Clear();
    for (TgmSpreadSheetFormulaErrorCode code : {ecDivByZero, ecNA, ecName, ecNull, ecNUM, ecRefErr, ecValue})
        FKnownErrors.Add(gmSpreadSheetErrorCodeToString(code), code);
}

// Registers what may stand as a corner of a range: a cell, a whole number taken as a row, and the
// reference error. An adapter that declines returns before writing to its outputs, so the next one
// starts from unchanged values.
void TgmSpreadSheetCustomFormulaParser::RegisterTokenToReferenceAdapters()
{
    // Areas derive from cells but are no corners.
    RegisterTokenToReferenceAdapter([](TgmSpreadSheetFormulaToken* AToken, TgmSpreadSheetReference& ARow,
                                       TgmSpreadSheetReference& AColumn, TgmSpreadSheet3DReferenceCustomLink*& ALink) {
        auto* cell = dynamic_cast<TgmSpreadSheetFormulaReferenceToken*>(AToken);
        if (!cell || dynamic_cast<TgmSpreadSheetFormulaAreaReferenceToken*>(AToken))
            return false;
        // A cell without sheet is no 3D token, so the cast gives nil and the corner reports no
        // link. The link handed out still belongs to the token.
        auto* link = dynamic_cast<TgmSpreadSheetFormula3DReferenceToken*>(AToken);
        ARow = cell->Row();
        AColumn = cell->Column();
        ALink = link ? link->Link() : nullptr;
        return true;
    });
    // A whole number is a row (1:3).
    RegisterTokenToReferenceAdapter([this](TgmSpreadSheetFormulaToken* AToken, TgmSpreadSheetReference& ARow,
                                           TgmSpreadSheetReference& AColumn,
                                           TgmSpreadSheet3DReferenceCustomLink*& ALink) {
        auto* number = dynamic_cast<TgmSpreadSheetFormulaIntegerValueToken*>(AToken);
        // Rows are written from 1 and stored from 0: in 1:3 the corners become the rows 0 and 2.
        // Zero, and numbers beyond the last row, are refused and stay plain numbers.
        if (!number || number->Value() < 1 || number->Value() - 1 > gmSpreadSheetMaxRowIndex)
            return false;
        // The row is made relative and then anchored like one read from A1 text: with FAnchorRow
        // 5, the number 1 becomes row 0 and is stored as the offset -5.
        ARow = TgmSpreadSheetReference::Create(number->Value() - 1, false);
        Anchor(ARow, FAnchorRow);
        AColumn = TgmSpreadSheetReference();
        AColumn.AllItems();
        ALink = nullptr;
        return true;
    });
    RegisterTokenToReferenceAdapter([](TgmSpreadSheetFormulaToken* AToken, TgmSpreadSheetReference& ARow,
                                       TgmSpreadSheetReference& AColumn, TgmSpreadSheet3DReferenceCustomLink*& ALink) {
        // A lost corner still makes an area, as in A1:#REF!, with its row and column both marked
        // as errors. Other error values are no corners.
        auto* error = dynamic_cast<TgmSpreadSheetFormulaErrorValueToken*>(AToken);
        if (!error || error->ErrorCode() != ecRefErr)
            return false;
        ARow = TgmSpreadSheetReference();
        ARow.Invalid();
        ARow.SetIsError(true);
        AColumn = ARow;
        ALink = nullptr;
        return true;
    });
}

// Asks the adapters in the order of their registration and stops at the first that accepts. ALink
// is borrowed from AToken, so a caller must clone it before destroying the token. Nil is no
// reference.
bool TgmSpreadSheetCustomFormulaParser::TokenToReference(TgmSpreadSheetFormulaToken* AToken,
                                                         TgmSpreadSheetReference& ARow,
                                                         TgmSpreadSheetReference& AColumn,
                                                         TgmSpreadSheet3DReferenceCustomLink*& ALink) const
{
    if (!AToken)
        return false;
    for (const TTokenToReferenceAdapter& adapter : FTokenToReferenceAdapters)
        if (adapter(AToken, ARow, AColumn, ALink))
            return true;
    return false;
}

// Lays out which lexemes may follow one another and which creator turns the collected lexemes into
// a token. States given no creator, such as gsSheetQualified or gsExternalLink, are midway points:
// Sheet1! alone makes no operand. A new lexeme kind needs both a recogniser and a next state in
// the states where it may appear.
void TgmSpreadSheetCustomFormulaParser::InitializeStateMachine()
{
    TgmSpreadSheetFormulaParserStateMachine& machine = *FStateMachine;
    // CheckIdentifier stands last because it takes nearly any run of characters up to a break
    // character, including 12 or $A$1, which the recognisers listed before it claim for
    // themselves.
    TgmSpreadSheetFormulaParserState* state = machine.CreateState(gsStart);
    for (TController recogniser :
         {Recogniser(&TParser::CheckArray), Recogniser(&TParser::CheckNumber), Recogniser(&TParser::CheckString),
          Recogniser(&TParser::CheckParentheses), Recogniser(&TParser::CheckError),
          Recogniser(&TParser::CheckExternalLink), Recogniser(&TParser::CheckOperation),
          Recogniser(&TParser::CheckReference), Recogniser(&TParser::CheckIdentifier)})
        state->AddTokenController(recogniser);
    for (auto [lexeme, next] :
         {std::pair{lxArray, gsArray}, {lxError, gsError}, {lxFloat, gsNumber}, {lxIdentifier, gsIdentifier},
          {lxInteger, gsNumber}, {lxOperation, gsOperation}, {lxReference, gsReference}, {lxRefError, gsRefError},
          {lxColumnRange, gsColumnRange}, {lxString, gsString}, {lxParentheses, gsParentheses},
          {lxExternalLink, gsExternalLink}})
        state->SetNextState(lexeme, next);

    machine.CreateState(gsArray)->SetTokenCreator(Creator(&TParser::CreateArrayToken));
    machine.CreateState(gsError)->SetTokenCreator(Creator(&TParser::CreateErrorToken));

    // The reference error can stand where a sheet name was, as in #REF!A1. Its text already ends
    // with "!", so the operand follows at once, without a separator lexeme; CreateLink later finds
    // this lexeme and makes a link to the invalid object. With nothing after it, the error is a
    // value of its own.
    state = machine.CreateState(gsRefError);
    for (TController recogniser : {Recogniser(&TParser::CheckNumber), Recogniser(&TParser::CheckError),
                                   Recogniser(&TParser::CheckReference), Recogniser(&TParser::CheckIdentifier)})
        state->AddTokenController(recogniser);
    for (int lexeme : {lxIdentifier, lxInteger, lxReference, lxRefError})
        state->SetNextState(lexeme, gsReference);
    state->SetNextState(lxColumnRange, gsColumnRange);
    state->SetTokenCreator(Creator(&TParser::CreateErrorToken));

    machine.CreateState(gsFunctionCall)->SetTokenCreator(Creator(&TParser::CreateFunctionToken));

    // What follows decides what a name is: "!" makes it a sheet, "(" a function, ":" with a name
    // and "!" the first sheet of a span. With none of these it goes to CreateIdentifierToken,
    // which chooses between a boolean, a defined name, a reference and an unknown name.
    state = machine.CreateState(gsIdentifier);
    state->AddTokenController(Recogniser(&TParser::CheckSheetSeparator));
    state->AddTokenController(Recogniser(&TParser::CheckFunctionParameters));
    state->AddTokenController(Recogniser(&TParser::CheckSheetSpan));
    state->SetNextState(lxSheetSeparator, gsSheetQualified);
    state->SetNextState(lxParentheses, gsFunctionCall);
    state->SetNextState(lxSheetSpan, gsSheetBeforeSeparator);
    state->SetTokenCreator(Creator(&TParser::CreateIdentifierToken));

    machine.CreateState(gsNumber)->SetTokenCreator(Creator(&TParser::CreateNumberToken));
    machine.CreateState(gsOperation)->SetTokenCreator(Creator(&TParser::CreateOperationToken));

    // A quoted text followed by "!" is a sheet name, as in 'My Sheet'!A1; otherwise it becomes a
    // string value.
    state = machine.CreateState(gsString);
    state->AddTokenController(Recogniser(&TParser::CheckSheetSeparator));
    state->SetNextState(lxSheetSeparator, gsSheetQualified);
    state->SetTokenCreator(Creator(&TParser::CreateStringToken));

    machine.CreateState(gsParentheses)->SetTokenCreator(Creator(&TParser::CreateParenthesesToken));
    machine.CreateState(gsReference)->SetTokenCreator(Creator(&TParser::CreateReferenceOrNameToken));

    // Reached once a sheet name is complete through a span or an external link, so "!" is the sole
    // way on.
    state = machine.CreateState(gsSheetBeforeSeparator);
    state->AddTokenController(Recogniser(&TParser::CheckSheetSeparator));
    state->SetNextState(lxSheetSeparator, gsSheetQualified);

    // Numbers are not recognised behind a sheet name. The sheet's lexemes stay on the stack below
    // the operand, where CreateLink collects them.
    state = machine.CreateState(gsSheetQualified);
    for (TController recogniser : {Recogniser(&TParser::CheckError), Recogniser(&TParser::CheckReference),
                                   Recogniser(&TParser::CheckIdentifier)})
        state->AddTokenController(recogniser);
    for (int lexeme : {lxIdentifier, lxReference, lxRefError})
        state->SetNextState(lexeme, gsReference);
    state->SetNextState(lxColumnRange, gsColumnRange);

    // A bracket followed directly by "!" names something in the workbook itself, as in [1]!Name; a
    // bracket followed by a name gives a sheet of that workbook, as in [1]Sheet1!A1.
    state = machine.CreateState(gsExternalLink);
    state->AddTokenController(Recogniser(&TParser::CheckSheetSeparator));
    state->AddTokenController(Recogniser(&TParser::CheckIdentifier));
    state->SetNextState(lxSheetSeparator, gsExternalWorkbook);
    state->SetNextState(lxIdentifier, gsSheetBeforeSeparator);

    state = machine.CreateState(gsExternalWorkbook);
    state->AddTokenController(Recogniser(&TParser::CheckIdentifier));
    state->SetNextState(lxIdentifier, gsExternalName);

    machine.CreateState(gsColumnRange)->SetTokenCreator(Creator(&TParser::CreateColumnRangeToken));

    // An external name with parentheses behind it becomes an external function, the same choice
    // gsIdentifier makes for a name of this workbook.
    state = machine.CreateState(gsExternalName);
    state->AddTokenController(Recogniser(&TParser::CheckFunctionParameters));
    state->SetNextState(lxParentheses, gsExternalFunction);
    state->SetTokenCreator(Creator(&TParser::CreateExternalNameToken));

    machine.CreateState(gsExternalFunction)->SetTokenCreator(Creator(&TParser::CreateExternalFunctionToken));
}

// ---------------------------------------------------------------------------
// Hooks

std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> TgmSpreadSheetCustomFormulaParser::CreateDefaultLink()
{
    // With nil from this hook, CreateReferenceToken builds a plain reference token that carries no
    // sheet.
    return nullptr;
}

std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> TgmSpreadSheetCustomFormulaParser::CreateExternalLink(int,
                                                                                                          const QString&)
{
    return nullptr;
}

bool TgmSpreadSheetCustomFormulaParser::TryCreateDefinedNameToken(const TgmSpreadSheetFormulaParserToken&,
                                                                  TgmSpreadSheetFormulaToken*& AToken,
                                                                  std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>&)
{
    // Declining lets the creators go on to read the text as a reference. An override that returns
    // false must leave the link it was given in place, because CreateReferenceOrNameToken moves
    // that same link into the token it builds next.
    AToken = nullptr;
    return false;
}

bool TgmSpreadSheetCustomFormulaParser::FindExternalLinkIndex(const QString&, int&)
{
    // Consulted when the text in an external bracket is no number. A false result makes
    // TryGetExternalLink report an invalid reference.
    return false;
}

bool TgmSpreadSheetCustomFormulaParser::FindSheetLink(int, int, TgmSpreadSheetLinkTarget*& ALinkedObject)
{
    // A false result makes SheetLink fall back to a link to the invalid object.
    ALinkedObject = nullptr;
    return false;
}

// ---------------------------------------------------------------------------
// Scanning

int TgmSpreadSheetCustomFormulaParser::FindStringEnd(QChar AQuote, int AStart, int AFinish)
{
    bool found = false;
    return FindStringEnd(AQuote, AStart, AFinish, found);
}

// Returns the position behind the closing quote. For "a""b" starting at 1, the pair at 3 and 4 is
// skipped as one quoted quote, and the quote at 6 ends the string with the result 7. A string
// closed on AFinish and one that is not closed both return AFinish + 1, so AFound is what tells
// them apart.
int TgmSpreadSheetCustomFormulaParser::FindStringEnd(QChar AQuote, int AStart, int AFinish, bool& AFound)
{
    AFound = true;
    int position = AStart + 1;
    while (position <= AFinish) {
        if (CharAt(position) == AQuote) {
            // The comparison with AFinish keeps the look-ahead inside the expression: a quote on
            // the last position closes the string, whatever the text holds behind it.
            if (position < AFinish && CharAt(position + 1) == AQuote) {
                position += 2;
                continue;
            }
            return position + 1;
        }
        ++position;
    }
    AFound = false;
    SetError(AStart, pecUnexpectedEndOfString);
    return AFinish + 1;
}

// Takes the finish before the start, the reverse of FindStringEnd; both are ints, so a swapped
// call would still compile.
int TgmSpreadSheetCustomFormulaParser::FindClosingChar(QChar AClose, int AFinish, int AStart)
{
    bool found = false;
    return FindClosing(AClose, AFinish, AStart, pecUnexpectedEndOfExpression, found);
}

// Returns the position behind the closer that matches the bracket at AStart. In (a(b)c) from 1,
// the "(" at 3 adds a second awaited closer, the ")" at 5 removes it, and the ")" at 7 empties the
// list, which gives 8. Without a match the error is set at the opening bracket and the result is
// AFinish + 1.
int TgmSpreadSheetCustomFormulaParser::FindClosing(QChar AClose, int AFinish, int AStart,
                                                   TgmSpreadSheetFormulaParserErrorCode ACode, bool& AFound)
{
    AFound = true;
    // The closers still awaited, innermost last: nesting costs no stack,
    // and no heap until it runs deep.
    QVarLengthArray<QChar, 32> awaited;
    awaited.append(AClose);
    int position = AStart + 1;
    while (position <= AFinish && FErrorIndex == 0) {
        const QChar c = CharAt(position);
        // Quoted text is skipped whole, so that a bracket inside it does not count: the argument
        // of LEN("(") is closed by the last character.
        if (c == u'"' || c == u'\'') {
            bool closed = false;
            position = FindStringEnd(c, position, AFinish, closed);
            if (!closed)
                break;
            continue;
        }
        // Compared with the innermost awaited closer alone. A closer of the other kind, such as
        // ")" while "}" is awaited, is passed over like an ordinary character.
        if (c == awaited.back()) {
            awaited.removeLast();
            if (awaited.isEmpty())
                return position + 1;
        } else if (c == u'(') {
            awaited.append(u')');
        } else if (c == u'{') {
            awaited.append(u'}');
        }
        ++position;
    }
    AFound = false;
    SetError(AStart, ACode);
    return AFinish + 1;
}

// ---------------------------------------------------------------------------
// Recognisers

bool TgmSpreadSheetCustomFormulaParser::CheckBracketed(QChar AOpen, QChar AClose, int ALexeme,
                                                       TgmSpreadSheetFormulaParserErrorCode ACode, int& APosition,
                                                       int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken)
{
    // Produces a lexeme for the text between the brackets, without the brackets: (A1) at 1 gives
    // the start 2 and the finish 3. For () the finish is 1, less than the start, which is how
    // creators recognise empty content. A missing closer still counts as recognised, with the
    // error recorded and the lexeme running to AFinishPos.
    if (APosition > AFinishPos || CharAt(APosition) != AOpen)
        return false;
    bool found = false;
    const int after = FindClosing(AClose, AFinishPos, APosition, ACode, found);
    AToken.ID = ALexeme;
    AToken.StartPosition = APosition + 1;
    AToken.FinishPosition = found ? after - 2 : AFinishPos;
    APosition = after;
    return true;
}

bool TgmSpreadSheetCustomFormulaParser::CheckArray(int& APosition, int AFinishPos,
                                                   TgmSpreadSheetFormulaParserToken& AToken)
{
    return CheckBracketed(u'{', u'}', lxArray, pecUnexpectedEndOfArray, APosition, AFinishPos, AToken);
}

bool TgmSpreadSheetCustomFormulaParser::CheckParentheses(int& APosition, int AFinishPos,
                                                         TgmSpreadSheetFormulaParserToken& AToken)
{
    return CheckBracketed(u'(', u')', lxParentheses, pecUnexpectedEndOfExpression, APosition, AFinishPos, AToken);
}

bool TgmSpreadSheetCustomFormulaParser::CheckExternalLink(int& APosition, int AFinishPos,
                                                          TgmSpreadSheetFormulaParserToken& AToken)
{
    return CheckBracketed(u'[', u']', lxExternalLink, pecUnexpectedEndOfExternalReference, APosition, AFinishPos,
                          AToken);
}

// Walks the text through a small table. State 0 is the whole part, 1 the fraction, 2 the place
// right after "E" and 3 the exponent. 1.5E+3 passes through 0, 1, 1, 2, 3, 3 and is a float; 1+2
// stops before "+" with the integer 1; 12AB and 1.2.3 fail and are left to the other recognisers.
bool TgmSpreadSheetCustomFormulaParser::CheckNumber(int& APosition, int AFinishPos,
                                                    TgmSpreadSheetFormulaParserToken& AToken)
{
    if (APosition > AFinishPos)
        return false;
    const QChar decimal = FFormatSettings->DecimalSeparator();
    int state = 0;
    int position = APosition;
    // A leading decimal separator before a digit starts the fraction (.5).
    if (gmIsAsciiDigit(CharAt(position))) {
        state = 0;
    } else if (CharAt(position) == decimal && gmIsAsciiDigit(CharAt(position + 1)) && position + 1 <= AFinishPos) {
        state = 1;
        ++position;
    } else {
        return false;
    }
    // Already false when the text starts with the decimal separator, so .5 becomes a float
    // although nothing but digits follows.
    bool onlyDigits = state == 0;
    enum : int { Stop = -1, Fail = -2 };
    // Columns: digit, "+", "-", decimal separator, "E", break character, other.
    static constexpr int Table[4][7] = {
        {0, Stop, Stop, 1, 2, Stop, Fail},
        {1, Stop, Stop, Fail, 2, Stop, Fail},
        {3, 3, 3, Fail, Fail, Stop, Fail},
        {3, Stop, Stop, Fail, Fail, Stop, Fail},
    };
    for (; position <= AFinishPos; ++position) {
        const QChar c = CharAt(position);
        int kind;
        // The decimal separator is tested before the break characters, so one that is also a break
        // character continues the number. "E" is matched in upper case alone.
        if (gmIsAsciiDigit(c))
            kind = 0;
        else if (c == u'+')
            kind = 1;
        else if (c == u'-')
            kind = 2;
        else if (c == decimal)
            kind = 3;
        else if (c == u'E')
            kind = 4;
        else if (IsBreakChar(c))
            kind = 5;
        else
            kind = 6;
        // Stop leaves the character to the next lexeme, while Fail gives up the whole text, with
        // APosition still unmoved. A text ending right behind "E" passes here; the conversion in
        // CreateNumberToken then refuses it.
        const int next = Table[state][kind];
        if (next == Fail)
            return false;
        if (next == Stop)
            break;
        if (kind != 0)
            onlyDigits = false;
        state = next;
    }
    return TakeLexeme(AToken, onlyDigits ? lxInteger : lxFloat, 0, APosition, position);
}

bool TgmSpreadSheetCustomFormulaParser::CheckString(int& APosition, int AFinishPos,
                                                    TgmSpreadSheetFormulaParserToken& AToken)
{
    if (APosition > AFinishPos)
        return false;
    const QChar quote = CharAt(APosition);
    if (quote != u'"' && quote != u'\'')
        return false;
    bool found = false;
    const int after = FindStringEnd(quote, APosition, AFinishPos, found);
    AToken.ID = lxString;
    // The quote character is kept so that CreateStringToken knows which doubled quote to fold. The
    // positions leave both quotes out, as CheckBracketed does with its brackets.
    AToken.Data = quote.unicode();
    AToken.StartPosition = APosition + 1;
    AToken.FinishPosition = found ? after - 2 : AFinishPos;
    APosition = after;
    return true;
}

bool TgmSpreadSheetCustomFormulaParser::CheckError(int& APosition, int AFinishPos,
                                                   TgmSpreadSheetFormulaParserToken& AToken)
{
    if (APosition > AFinishPos || CharAt(APosition) != u'#')
        return false;
    int position = APosition;
    int code = 0;
    // Find moves the local position behind the error's text, so APosition stays where it was when
    // no known error matches.
    if (!FKnownErrors.Find(FFormulaText, position, AFinishPos, code))
        return false;
    // The reference error gets its own lexeme because it may also stand for a lost sheet in front
    // of a reference; other errors are complete values.
    return TakeLexeme(AToken, code == ecRefErr ? lxRefError : lxError, code, APosition, position);
}

bool TgmSpreadSheetCustomFormulaParser::CheckOperation(int& APosition, int AFinishPos,
                                                       TgmSpreadSheetFormulaParserToken& AToken)
{
    int position = APosition;
    int operation = 0;
    if (!FKnownOperations.Find(FFormulaText, position, AFinishPos, operation))
        return false;
    return TakeLexeme(AToken, lxOperation, operation, APosition, position);
}

// Turns an index into an offset from the anchor: row index 2 with the anchor 4 is stored as -2, so
// the reference keeps its distance when seen from another cell. Call it once per reference and
// after IsOnSheet, which needs the index. R1C1 text already gives offsets, and absolute,
// whole-line and error references are not measured from the anchor.
void TgmSpreadSheetCustomFormulaParser::Anchor(TgmSpreadSheetReference& AReference, int AAnchor) const
{
    if (R1C1Reference() || AReference.IsAbsolute() || AReference.IsAllItems() || AReference.IsError())
        return;
    // Subtracted in 64 bits, so that the subtraction itself cannot overflow before the result is
    // narrowed.
    AReference.SetOffset(qint32(qint64(AReference.GetOffset()) - AAnchor));
}

bool TgmSpreadSheetCustomFormulaParser::IsOnSheet(const TgmSpreadSheetReference& ARow,
                                                  const TgmSpreadSheetReference& AColumn) const
{
    // Relative R1C1 offsets depend on the cell; everything else is an index.
    auto inRange = [this](const TgmSpreadSheetReference& AReference, int AMax) {
        if (AReference.IsAllItems() || (R1C1Reference() && !AReference.IsAbsolute()))
            return true;
        return AReference.GetOffset() >= 0 && AReference.GetOffset() <= AMax;
    };
    return inRange(ARow, gmSpreadSheetMaxRowIndex) && inRange(AColumn, gmSpreadSheetMaxColumnIndex);
}

// Accepts what can be nothing but a reference: R1C1 text, A1 text with a "$", and column ranges
// such as A:C. A plain A1 is refused and becomes an identifier, since it may turn out to be a
// function (LOG10 before a parenthesis), a sheet name or a defined name; CreateIdentifierToken and
// TryParseReference settle that later.
bool TgmSpreadSheetCustomFormulaParser::CheckReference(int& APosition, int AFinishPos,
                                                       TgmSpreadSheetFormulaParserToken& AToken)
{
    if (APosition > AFinishPos)
        return false;
    const bool r1c1 = R1C1Reference();
    int position = APosition;
    TgmSpreadSheetReference row, column;
    if (!TgmSpreadSheetReferenceParser::Parse(FFormulaText, r1c1, position, AFinishPos, row, column))
        return false;
    // A reference ends where an identifier would: A1_B is a name.
    if (position <= AFinishPos && !IsBreakChar(CharAt(position)))
        return false;
    if (!IsOnSheet(row, column))
        return false;
    const bool rowGiven = !row.IsAllItems();
    if (r1c1 || (rowGiven && row.IsAbsolute()) || (rowGiven && column.IsAbsolute() && !column.IsAllItems())) {
        // With neither a row nor a column given there is nothing to refer to.
        if (!rowGiven && column.IsAllItems())
            return false;
        Anchor(row, FAnchorRow);
        Anchor(column, FAnchorColumn);
        // The row and column travel packed in Data and Data2, already anchored. TryParseReference
        // unpacks them and must not anchor them again.
        AToken.Data2 = qint64(column.Value);
        return TakeLexeme(AToken, lxReference, qint64(row.Value), APosition, position);
    }
    // A relative cell is left to CheckIdentifier. What remains after this is a column without row,
    // which is a reference only as part of a range.
    if (rowGiven || column.IsAllItems())
        return false;
    // A column alone: a column range when ":" and another column follow.
    int next = position;
    // Spaces are allowed on both sides of ":". The work is done on a copy, so a failure further on
    // leaves APosition at the first column.
    SkipSpaces(next, AFinishPos);
    if (next > AFinishPos || CharAt(next) != u':')
        return false;
    ++next;
    SkipSpaces(next, AFinishPos);
    TgmSpreadSheetReference row2, column2;
    const int secondStart = next;
    // The second part must be a column alone, end where a name would end and lie on the sheet. A:C
    // passes and packs its two columns into Data and Data2; A:C5 is refused because its second
    // part has a row.
    if (next > AFinishPos ||
        !TgmSpreadSheetReferenceParser::Parse(FFormulaText, false, next, AFinishPos, row2, column2) ||
        next == secondStart || (next <= AFinishPos && !IsBreakChar(CharAt(next))) ||
        // Jan:Mar!A1 names a span of sheets, not the columns JAN:MAR.
        (next <= AFinishPos && CharAt(next) == u'!') || !row2.IsAllItems() ||
        column2.IsAllItems() || !IsOnSheet(row2, column2))
        return false;
    Anchor(column, FAnchorColumn);
    Anchor(column2, FAnchorColumn);
    AToken.Data2 = qint64(column2.Value);
    return TakeLexeme(AToken, lxColumnRange, qint64(column.Value), APosition, next);
}

bool TgmSpreadSheetCustomFormulaParser::CheckIdentifier(int& APosition, int AFinishPos,
                                                        TgmSpreadSheetFormulaParserToken& AToken)
{
    // Stops at a break character, at a null character or at the end. Digits and dots are accepted,
    // so callers that need a stricter reading must try it first.
    int position = APosition;
    while (position <= AFinishPos && !IsBreakChar(CharAt(position)) && !CharAt(position).isNull())
        ++position;
    if (position == APosition)
        return false;
    return TakeLexeme(AToken, lxIdentifier, 0, APosition, position);
}

bool TgmSpreadSheetCustomFormulaParser::CheckSheetSeparator(int& APosition, int AFinishPos,
                                                            TgmSpreadSheetFormulaParserToken& AToken)
{
    if (APosition > AFinishPos || CharAt(APosition) != u'!')
        return false;
    return TakeLexeme(AToken, lxSheetSeparator, 0, APosition, APosition + 1);
}

bool TgmSpreadSheetCustomFormulaParser::CheckSheetSpan(int& APosition, int AFinishPos,
                                                       TgmSpreadSheetFormulaParserToken& AToken)
{
    // Only a name closed by "!" ends a span: Rate:B2 stays a range.
    if (APosition >= AFinishPos || CharAt(APosition) != u':')
        return false;
    int position = APosition + 1;
    // A1:#REF! is a range whose far corner is gone, not a span to a sheet
    // called "#REF".
    int code = 0;
    // Searched with a copy, since Find moves the position it is given and the scan for the second
    // name still starts right behind ":".
    if (int error = position; FKnownErrors.Find(FFormulaText, error, AFinishPos, code))
        return false;
    while (position <= AFinishPos && !IsBreakChar(CharAt(position)) && !CharAt(position).isNull())
        ++position;
    if (position == APosition + 1 || position > AFinishPos || CharAt(position) != u'!')
        return false;
    // The lexeme holds the second name without ":", and APosition stops on "!", which
    // CheckSheetSeparator must still read. In Jan:Mar!A1 with ":" at 4, the lexeme runs from 5 to
    // 7 and APosition becomes 8.
    AToken.ID = lxSheetSpan;
    AToken.Data = 0;
    AToken.StartPosition = APosition + 1;
    AToken.FinishPosition = position - 1;
    APosition = position;
    return true;
}

bool TgmSpreadSheetCustomFormulaParser::CheckFunctionParameters(int& APosition, int AFinishPos,
                                                                TgmSpreadSheetFormulaParserToken& AToken)
{
    // Spaces are allowed between a name and its parenthesis. They are skipped on a copy, so that
    // they are still there for the next recogniser when no parenthesis follows.
    int position = APosition;
    SkipSpaces(position, AFinishPos);
    if (!CheckParentheses(position, AFinishPos, AToken))
        return false;
    APosition = position;
    return true;
}

// ---------------------------------------------------------------------------
// Range joining

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::ParseExpression(int& APosition, int AFinish)
{
    // Reads one operand through the base class, then looks for ":" and a second corner. APosition
    // moves past the ":" only when an area was made; in the other cases the ":" stays in the text
    // for the caller to read as an operation.
    TgmSpreadSheetFormulaToken* first = TgmSpreadSheetAbstractFormulaParser::ParseExpression(APosition, AFinish);
    if (!FIsRangeOperatorSupported || !first || FErrorIndex != 0)
        return WholeLineAsArea(first);
    // The ":" is looked for first: most operands have none after them.
    int position = APosition;
    SkipSpaces(position, AFinish);
    if (position > AFinish || CharAt(position) != u':')
        return WholeLineAsArea(first);
    TgmSpreadSheetReference row1, column1;
    TgmSpreadSheet3DReferenceCustomLink* link1 = nullptr;
    // The first cell of a span of sheets (Sheet1:Sheet3!A1:B2) is an area
    // over one cell, as is its first row (Sheet1:Sheet3!1:3); the span's
    // last sheet goes on to the joined area. A column range has read its
    // ":" already.
    TgmSpreadSheet3DReferenceCustomLink* spanLink2 = nullptr;
    // A token that is no corner can still begin an area when it is a span over a single cell or
    // row, the form CreateReferenceOrNameToken gives to Sheet1:Sheet3!A1. Equal rows and columns
    // show that it has not been widened yet.
    if (!TokenToReference(first, row1, column1, link1)) {
        auto* span = dynamic_cast<TgmSpreadSheetFormula3DAreaReferenceToken*>(first);
        if (!span || !span->IsSheetSpan() || !(span->Row() == span->Row2()) || !(span->Column() == span->Column2()) ||
            span->Row().IsAllItems())
            return WholeLineAsArea(first);
        row1 = span->Row();
        column1 = span->Column();
        link1 = span->Link();
        spanLink2 = span->Link2();
    }
    ++position;
    // The base method is called, not this one, so that the second corner is neither joined with a
    // further ":" nor widened by WholeLineAsArea, which would turn the row of $1:$3 into an area
    // and so into no corner. In A1:B2:C3 the area A1:B2 is returned with ":C3" still unread.
    TgmSpreadSheetFormulaToken* second = TgmSpreadSheetAbstractFormulaParser::ParseExpression(position, AFinish);
    // On an error both operands are destroyed, because the caller gets nil and has nothing left to
    // free.
    if (FErrorIndex != 0) {
        TgmSpreadSheetFormulaToken::DestroyTokens(second);
        TgmSpreadSheetFormulaToken::DestroyTokens(first);
        return nullptr;
    }
    TgmSpreadSheetReference row2, column2;
    TgmSpreadSheet3DReferenceCustomLink* link2 = nullptr;
    // The second operand is thrown away and parsed again later: APosition still stands before the
    // ":", so the caller meets it as an operation.
    if (!TokenToReference(second, row2, column2, link2)) {
        TgmSpreadSheetFormulaToken::DestroyTokens(second);
        return WholeLineAsArea(first);
    }
    // The first token is returned unchanged when the second corner names a sheet of its own. An
    // automatic link does not count as written, and the span's last sheet takes its place.
    if (spanLink2) {
        // The second corner of a span is written without sheet.
        if (link2 && !dynamic_cast<TgmSpreadSheet3DReferenceAutoLink*>(link2)) {
            TgmSpreadSheetFormulaToken::DestroyTokens(second);
            return first;
        }
        link2 = spanLink2;
    } else if (link1 && link2) {
        // A link made for a reference without prefix gives way to a written
        // one.
        if (dynamic_cast<TgmSpreadSheet3DReferenceAutoLink*>(link1))
            link1 = nullptr;
        else if (dynamic_cast<TgmSpreadSheet3DReferenceAutoLink*>(link2))
            link2 = nullptr;
    }
    // A corner written without sheet lies on the other corner's sheet.
    TgmSpreadSheetFormulaToken* area = CreateAreaToken(CloneOf(link1 ? link1 : link2), CloneOf(link2 ? link2 : link1),
                                                       row1, column1, row2, column2);
    // Read from the two corners before they are destroyed. The area then stands for the text from
    // the start of the first corner to the end of the second.
    area->SetSourceRange(first->SourceStart(), second->SourceFinish());
    TgmSpreadSheetFormulaToken::DestroyTokens(first);
    TgmSpreadSheetFormulaToken::DestroyTokens(second);
    APosition = position;
    return area;
}

// Gives a row or column written alone, such as $1, or R1 in R1C1 notation, the form of an area
// whose two corners are the same. AToken is destroyed when it is replaced, so callers must go on
// with the returned token.
TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::WholeLineAsArea(TgmSpreadSheetFormulaToken* AToken)
{
    // Most operands are no references: one virtual call sorts them out.
    if (!AToken || !AToken->IsReference())
        return AToken;
    auto* cell = dynamic_cast<TgmSpreadSheetFormulaReferenceToken*>(AToken);
    // Area tokens derive from the cell token and would pass the first cast, so they are excluded
    // by name; otherwise an area would be rebuilt from its first corner alone.
    if (!cell || !(cell->Row().IsAllItems() || cell->Column().IsAllItems()) ||
        dynamic_cast<TgmSpreadSheetFormulaAreaReferenceToken*>(AToken))
        return AToken;
    auto* link = dynamic_cast<TgmSpreadSheetFormula3DReferenceToken*>(AToken);
    TgmSpreadSheetFormulaToken* area =
        CreateAreaToken(CloneOf(link ? link->Link() : nullptr), CloneOf(link ? link->Link() : nullptr), cell->Row(),
                        cell->Column(), cell->Row(), cell->Column());
    area->SetSourceRange(AToken->SourceStart(), AToken->SourceFinish());
    TgmSpreadSheetFormulaToken::DestroyTokens(AToken);
    return area;
}

// ---------------------------------------------------------------------------
// Token creators

TgmSpreadSheetFormulaToken*
TgmSpreadSheetCustomFormulaParser::CreateReferenceToken(std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink,
                                                        const TgmSpreadSheetReference& ARow,
                                                        const TgmSpreadSheetReference& AColumn)
{
    // The token takes over the link. Nil is the sign for a reference without sheet, which gets the
    // plain token type.
    if (ALink)
        return Own(new TgmSpreadSheetFormula3DReferenceToken(std::move(ALink), ARow, AColumn));
    return Own(new TgmSpreadSheetFormulaReferenceToken(ARow, AColumn));
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateAreaToken(
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink,
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink2, const TgmSpreadSheetReference& ARow,
    const TgmSpreadSheetReference& AColumn, const TgmSpreadSheetReference& ARow2,
    const TgmSpreadSheetReference& AColumn2)
{
    // One link is enough for the 3D token; the other may be nil. ParseExpression fills both ends
    // when either corner has a sheet.
    if (ALink || ALink2)
        return Own(new TgmSpreadSheetFormula3DAreaReferenceToken(std::move(ALink), std::move(ALink2), ARow, AColumn,
                                                                 ARow2, AColumn2));
    return Own(new TgmSpreadSheetFormulaAreaReferenceToken(ARow, AColumn, ARow2, AColumn2));
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateArrayToken(TgmSpreadSheetFormulaParserTokenList& AStack)
{
    // The lexeme covers the text between the braces, so the source range is widened by one on both
    // sides to take them in. The nesting level entered here has to be left again before returning.
    const TgmSpreadSheetFormulaParserToken lexeme = AStack.Pop();
    if (!EnterNesting(lexeme.StartPosition - 1))
        return nullptr;
    auto* array = Own(new TgmSpreadSheetFormulaArrayToken());
    SetSourceRange(array, lexeme.StartPosition - 1, lexeme.FinishPosition + 1);
    ParseListItems(array, lexeme.StartPosition, &TgmSpreadSheetAbstractFormulaParser::IsParameterSeparator,
                   lexeme.FinishPosition);
    LeaveNesting();
    return array;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateErrorToken(TgmSpreadSheetFormulaParserTokenList& AStack)
{
    // The error's code was placed in Data by CheckError. This creator serves both error states,
    // gsError and gsRefError.
    const TgmSpreadSheetFormulaParserToken lexeme = AStack.Last();
    AStack.Clear();
    auto* token = Own(new TgmSpreadSheetFormulaErrorValueToken(TgmSpreadSheetFormulaErrorCode(lexeme.Data)));
    SetSourceRange(token, lexeme.StartPosition, lexeme.FinishPosition);
    return token;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateNumberToken(TgmSpreadSheetFormulaParserTokenList& AStack)
{
    const TgmSpreadSheetFormulaParserToken lexeme = AStack.Pop();
    TgmSpreadSheetFormulaToken* token = nullptr;
    bool ok = false;
    // Digits are added up until the value passes the 32-bit range. 2147483647 still makes an
    // integer token, while 2147483648 leaves the token nil and is read below as a double. The
    // value cannot overflow 64 bits, because the loop ends as soon as the limit is passed.
    if (lexeme.ID == lxInteger) {
        // Digits only: read in place, stopping past the 32-bit range.
        qint64 value = 0;
        for (int i = lexeme.StartPosition; i <= lexeme.FinishPosition && value <= std::numeric_limits<qint32>::max();
             ++i)
            value = value * 10 + (CharAt(i).unicode() - u'0');
        if (value <= std::numeric_limits<qint32>::max())
            token = new TgmSpreadSheetFormulaIntegerValueToken(qint32(value));
    }
    if (!token) {
        QString plain = UpperTextOf(lexeme.StartPosition, lexeme.FinishPosition);
        const QChar decimal = FFormatSettings->DecimalSeparator();
        if (decimal != u'.')
            plain.replace(decimal, u'.');
        const double value = plain.toDouble(&ok);
        if (!ok)
            return nullptr;
        token = new TgmSpreadSheetFormulaFloatValueToken(value);
    }
    Own(token);
    SetSourceRange(token, lexeme.StartPosition, lexeme.FinishPosition);
    return token;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateOperationToken(TgmSpreadSheetFormulaParserTokenList& AStack)
{
    const TgmSpreadSheetFormulaParserToken lexeme = AStack.Pop();
    auto* token = Own(new TgmSpreadSheetFormulaOperationToken(TgmSpreadSheetFormulaOperation(lexeme.Data)));
    SetSourceRange(token, lexeme.StartPosition, lexeme.FinishPosition);
    return token;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateStringToken(TgmSpreadSheetFormulaParserTokenList& AStack)
{
    const TgmSpreadSheetFormulaParserToken lexeme = AStack.Pop();
    const QChar quote = QChar(char16_t(lexeme.Data));
    // Taken from the source text, which keeps the case as typed. A doubled quote stands for one,
    // so a""b becomes a"b; single quotes inside a double-quoted string are left alone, because the
    // lexeme remembers its own quote.
    QString text = SourceTextOf(lexeme.StartPosition, lexeme.FinishPosition);
    if (text.contains(quote))
        text.replace(QString(2, quote), QString(quote));
    auto* token = Own(new TgmSpreadSheetFormulaStringValueToken(text));
    SetSourceRange(token, lexeme.StartPosition - 1, lexeme.FinishPosition + 1);
    return token;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateParenthesesToken(TgmSpreadSheetFormulaParserTokenList& AStack)
{
    const TgmSpreadSheetFormulaParserToken lexeme = AStack.Pop();
    if (!EnterNesting(lexeme.StartPosition - 1))
        return nullptr;
    auto* token = Own(new TgmSpreadSheetFormulaParenthesesToken());
    SetSourceRange(token, lexeme.StartPosition - 1, lexeme.FinishPosition + 1);
    // For () the finish lies before the start; nothing is parsed and the token stays without
    // children.
    if (lexeme.StartPosition <= lexeme.FinishPosition) {
        TgmSpreadSheetFormulaToken* inner = ParseParameters(lexeme.StartPosition, lexeme.FinishPosition);
        TgmSpreadSheetFormulaToken::AddChild(token, inner);
    }
    LeaveNesting();
    return token;
}

// Parses the arguments of a known, unknown or external function into AToken. It returns nothing,
// so callers check FErrorIndex afterwards. The separator test is the one chosen in
// InitializeParser, which keeps ":" a range operator inside arguments where it also separates
// array items.
void TgmSpreadSheetCustomFormulaParser::ParseArguments(TgmSpreadSheetFormulaToken* AToken,
                                                       const TgmSpreadSheetFormulaParserToken& AParameters)
{
    if (!EnterNesting(AParameters.StartPosition - 1))
        return;
    ParseListItems(AToken, AParameters.StartPosition, FParameterSeparatorCheckFunc, AParameters.FinishPosition);
    LeaveNesting();
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateFunctionToken(TgmSpreadSheetFormulaParserTokenList& AStack)
{
    // The parentheses lie on top of the stack and the name below them, so they are popped in this
    // order.
    const TgmSpreadSheetFormulaParserToken parameters = AStack.Pop();
    const TgmSpreadSheetFormulaParserToken name = AStack.Pop();
    // The lookup uses a view of FFormulaText, which needs no copy; the view counts from 0 and
    // positions from 1, hence the - 1. An unknown function keeps its name as typed and still gets
    // its arguments parsed.
    TgmSpreadSheetFunctionInfo* info = FunctionsRepository().GetInfoByName(
        QStringView(FFormulaText).mid(name.StartPosition - 1, name.Length()));
    TgmSpreadSheetFormulaToken* token;
    TgmSpreadSheetFormulaFunctionToken* function = nullptr;
    if (info)
        token = Own(function = new TgmSpreadSheetFormulaFunctionToken(info));
    else
        token = Own(new TgmSpreadSheetFormulaUnknownFunctionToken(
            SourceTextOf(name.StartPosition, name.FinishPosition), nullptr));
    SetSourceRange(token, name.StartPosition, parameters.FinishPosition + 1);
    ParseArguments(token, parameters);
    // The token may hold some arguments already; destroying it frees them too, and nil tells the
    // caller that nothing was made.
    if (FErrorIndex != 0) {
        TgmSpreadSheetFormulaToken::DestroyTokens(token);
        return nullptr;
    }
    // Called after the arguments have been parsed and attached, and not for unknown functions,
    // which have no function info.
    if (function)
        function->InitializeParamInfo();
    return token;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateIdentifierToken(TgmSpreadSheetFormulaParserTokenList& AStack)
{
    // The order of the tests settles what a name means: TRUE and FALSE first, then a defined name,
    // then a reference, and at last an unknown name. A defined name that reads like a cell
    // therefore wins over the cell.
    const TgmSpreadSheetFormulaParserToken lexeme = AStack.Pop();
    const QStringView upper = QStringView(FFormulaText).mid(lexeme.StartPosition - 1, lexeme.Length());
    TgmSpreadSheetFormulaToken* token = nullptr;
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> noLink;
    TgmSpreadSheetReference row, column;
    if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE"))
        token = Own(new TgmSpreadSheetFormulaBooleanValueToken(upper == QLatin1String("TRUE")));
    else if (TryCreateDefinedNameToken(lexeme, token, noLink) && token)
        Own(token);
    else if (TryParseReference(lexeme, row, column))
        token = CreateReferenceToken(CreateDefaultLink(), row, column);
    else
        token = Own(new TgmSpreadSheetFormulaUnknownNameToken(
            SourceTextOf(lexeme.StartPosition, lexeme.FinishPosition), nullptr));
    SetSourceRange(token, lexeme.StartPosition, lexeme.FinishPosition);
    return token;
}

bool TgmSpreadSheetCustomFormulaParser::TryParseReference(const TgmSpreadSheetFormulaParserToken& ALexeme,
                                                          TgmSpreadSheetReference& ARow,
                                                          TgmSpreadSheetReference& AColumn)
{
    // Serves three sources: a lost reference gives an error row and column, a packed lexeme from
    // CheckReference is unpacked, and other text is parsed here. When it returns false, ARow and
    // AColumn may hold a partial result and must not be used.
    if (ALexeme.ID == lxRefError) {
        ARow = TgmSpreadSheetReference();
        ARow.Invalid();
        ARow.SetIsError(true);
        AColumn = ARow;
        return true;
    }
    if (ALexeme.ID == lxReference) {
        // Already checked and anchored by CheckReference; anchoring again would subtract the
        // anchor twice.
        ARow = TgmSpreadSheetReference::Create(quint64(ALexeme.Data));
        AColumn = TgmSpreadSheetReference::Create(quint64(ALexeme.Data2));
        return true;
    }
    int position = ALexeme.StartPosition;
    // The reference has to fill the whole lexeme and lie on the sheet. A1B starts like a cell but
    // does not end as one, so it is left to become a name. The test against the sheet comes before
    // the anchoring below, while relative A1 parts are still plain indexes.
    if (!TgmSpreadSheetReferenceParser::Parse(FFormulaText, R1C1Reference(), position, ALexeme.FinishPosition, ARow,
                                              AColumn) ||
        position != ALexeme.FinishPosition + 1 || !IsOnSheet(ARow, AColumn))
        return false;
    // A1 text without a row (ABC) is no reference; R1 in R1C1 is a row.
    if (!R1C1Reference() && ARow.IsAllItems())
        return false;
    if (ARow.IsAllItems() && AColumn.IsAllItems())
        return false;
    Anchor(ARow, FAnchorRow);
    Anchor(AColumn, FAnchorColumn);
    return true;
}

bool TgmSpreadSheetCustomFormulaParser::TryGetExternalLink(const TgmSpreadSheetFormulaParserToken& ALexeme,
                                                           TgmSpreadSheetFormulaParserTokenList& AStack, int& AIndex,
                                                           QString& ASheetName)
{
    // Reads the bracket's content as a number or, failing that, as a workbook's name to look up.
    // Indexes count from 1, so 0 is refused. An error is reported at AOpen, the position of the
    // bracket.
    auto readIndex = [this, &AIndex](int AOpen, int AStart, int AFinish) {
        bool ok = false;
        int index = UpperTextOf(AStart, AFinish).trimmed().toInt(&ok);
        if (!ok)
            ok = FindExternalLinkIndex(SourceTextOf(AStart, AFinish), index);
        if (!ok || index < 1)
            SetError(AOpen, pecInvalidReference);
        AIndex = index;
    };
    if (ALexeme.ID == lxString) {
        // '[1]Sheet 1'!A1
        if (ALexeme.StartPosition > ALexeme.FinishPosition || CharAt(ALexeme.StartPosition) != u'[')
            return false;
        int close = ALexeme.StartPosition + 1;
        while (close <= ALexeme.FinishPosition && CharAt(close) != u']')
            ++close;
        if (close > ALexeme.FinishPosition)
            return false;
        readIndex(ALexeme.StartPosition, ALexeme.StartPosition + 1, close - 1);
        ASheetName = SourceTextOf(close + 1, ALexeme.FinishPosition);
        // The name is cut from inside a quoted text, where an apostrophe is written twice.
        ASheetName.replace(QStringLiteral("''"), QStringLiteral("'"));
    } else if (ALexeme.ID == lxExternalLink) {
        // [1]!Name
        readIndex(ALexeme.StartPosition - 1, ALexeme.StartPosition, ALexeme.FinishPosition);
        ASheetName.clear();
    } else if (!AStack.IsEmpty() && AStack.Last().ID == lxExternalLink) {
        // [1]Sheet1!A1
        const TgmSpreadSheetFormulaParserToken link = AStack.Pop();
        readIndex(link.StartPosition - 1, link.StartPosition, link.FinishPosition);
        ASheetName = SourceTextOf(ALexeme.StartPosition, ALexeme.FinishPosition);
    } else {
        return false;
    }
    // False means either that the text is no external link or that its index was wrong; CreateLink
    // tells the two apart by FErrorIndex.
    return FErrorIndex == 0;
}

// A sheet that is not found gives a link to the invalid object and not nil, so the reference stays
// one with a sheet and does not silently become one of the formula's own sheet. FindSheetLink
// takes a start and a length, hence the + 1.
std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> TgmSpreadSheetCustomFormulaParser::SheetLink(int AStart,
                                                                                                 int AFinish)
{
    TgmSpreadSheetLinkTarget* target = nullptr;
    if (FindSheetLink(AStart, AFinish - AStart + 1, target) && target)
        if (auto* view = dynamic_cast<TgmSpreadSheetCustomView*>(target))
            return std::make_unique<TgmSpreadSheet3DReferenceLink>(view);
    return std::make_unique<TgmSpreadSheet3DReferenceLink>(TgmSpreadSheetInvalidObject::Link());
}

std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>
TgmSpreadSheetCustomFormulaParser::SpanLinks(int AStart, int AFinish, int AStart2, int AFinish2,
                                             std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>* ALink2)
{
    // Builds the links of both ends of a span. *ALink2 stays nil when both ends are the same
    // sheet, and the creators then build an ordinary reference with the one link returned.
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> link = SheetLink(AStart, AFinish);
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> link2 = SheetLink(AStart2, AFinish2);
    // Sheet2:Sheet2! is the one sheet.
    if (ALink2 && link2->Data() != link->Data())
        *ALink2 = std::move(link2);
    return link;
}

// Reads the prefix that is left on the stack once the operand has been popped, and takes its
// lexemes off. Nothing left means no prefix, and the hook decides on the link. A nil result is no
// error by itself, so callers must look at FErrorIndex. Passing no ALink2 means that the caller
// cannot take a span.
std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>
TgmSpreadSheetCustomFormulaParser::CreateLink(TgmSpreadSheetFormulaParserTokenList& AStack,
                                              std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>* ALink2)
{
    if (AStack.IsEmpty())
        return CreateDefaultLink();
    TgmSpreadSheetFormulaParserToken lexeme = AStack.Pop();
    // For Sheet1!A1 the separator is on top and the name below it. #REF!A1 has no separator, as
    // the "!" belongs to the error, so its first lexeme is already the one wanted.
    if (lexeme.ID == lxSheetSeparator && !AStack.IsEmpty())
        lexeme = AStack.Pop();
    if (lexeme.ID == lxRefError)
        return std::make_unique<TgmSpreadSheet3DReferenceLink>(TgmSpreadSheetInvalidObject::Link());
    if (lexeme.ID == lxSheetSpan && !AStack.IsEmpty()) {
        // Sheet1:Sheet3!: the first sheet is the name before the ":".
        const TgmSpreadSheetFormulaParserToken first = AStack.Pop();
        return SpanLinks(first.StartPosition, first.FinishPosition, lexeme.StartPosition, lexeme.FinishPosition,
                         ALink2);
    }
    int index = 0;
    QString sheetName;
    if (TryGetExternalLink(lexeme, AStack, index, sheetName))
        return CreateExternalLink(index, sheetName);
    if (FErrorIndex != 0)
        return nullptr;
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> link = SheetLink(lexeme.StartPosition, lexeme.FinishPosition);
    // The whole quoted text is tried as one sheet first, and a link without a target leads to the
    // search for ":".
    if (ALink2 && lexeme.ID == lxString && !link->ActualData()) {
        // 'Sheet 1:Sheet 3'!: a quoted span, unless a sheet has the whole
        // text as its name (found above).
        int colon = lexeme.StartPosition;
        while (colon <= lexeme.FinishPosition && CharAt(colon) != u':')
            ++colon;
        // Both names must have at least one character: 'Jan:Mar' is split at its colon, while a
        // colon at the start or end leaves the link to the invalid object.
        if (colon > lexeme.StartPosition && colon < lexeme.FinishPosition)
            return SpanLinks(lexeme.StartPosition, colon - 1, colon + 1, lexeme.FinishPosition, ALink2);
    }
    return link;
}

// Finds where the operand's text begins, prefix included, from the bottom lexeme of the stack.
// Strings and external links start behind their quote or bracket, so one is taken off: in 'My
// Sheet'!A1 the lexeme starts at 2 and the text at 1. It must be called before the stack is
// popped.
int TgmSpreadSheetCustomFormulaParser::PrefixedTextStart(const TgmSpreadSheetFormulaParserTokenList& AStack)
{
    const TgmSpreadSheetFormulaParserToken first = AStack.Items(0);
    return first.ID == lxString || first.ID == lxExternalLink ? first.StartPosition - 1 : first.StartPosition;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateReferenceOrNameToken(
    TgmSpreadSheetFormulaParserTokenList& AStack)
{
    // Taken first, because popping the operand and CreateLink consume the lexemes it looks at.
    const int start = PrefixedTextStart(AStack);
    const TgmSpreadSheetFormulaParserToken operand = AStack.Pop();
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> link2;
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> link = CreateLink(AStack, &link2);
    if (FErrorIndex != 0)
        return nullptr;
    TgmSpreadSheetFormulaToken* token = nullptr;
    TgmSpreadSheetReference row, column;
    if (link2) {
        // A span of sheets takes cells only.
        if (!TryParseReference(operand, row, column)) {
            SetError(start, pecInvalidReference);
            return nullptr;
        }
        // A span over one cell becomes an area with equal corners. ParseExpression recognises this
        // form when ":" follows and stretches it to the second corner.
        token = CreateAreaToken(std::move(link), std::move(link2), row, column, row, column);
    } else if (operand.ID == lxReference) {
        // The result needs no check here, since unpacking a reference lexeme always succeeds.
        TryParseReference(operand, row, column);
        token = CreateReferenceToken(std::move(link), row, column);
    } else if (TryCreateDefinedNameToken(operand, token, link) && token) {
        // Reached with the link possibly taken by the defined name's token. When the hook
        // declines, the branches below give the same link to a reference or to an unknown name, so
        // the sheet in front is kept.
        Own(token);
    } else if (TryParseReference(operand, row, column)) {
        token = CreateReferenceToken(std::move(link), row, column);
    } else {
        token = Own(new TgmSpreadSheetFormulaUnknownNameToken(
            SourceTextOf(operand.StartPosition, operand.FinishPosition), std::move(link)));
    }
    SetSourceRange(token, start, operand.FinishPosition);
    return token;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateColumnRangeToken(
    TgmSpreadSheetFormulaParserTokenList& AStack)
{
    // Read before the stack is popped, as in CreateReferenceOrNameToken.
    const int start = PrefixedTextStart(AStack);
    const TgmSpreadSheetFormulaParserToken range = AStack.Pop();
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> link2;
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> link = CreateLink(AStack, &link2);
    if (FErrorIndex != 0)
        return nullptr;
    // Both corners share one row that stands for all rows, which makes A:C an area of whole
    // columns. The two columns were anchored by CheckReference and are just unpacked.
    TgmSpreadSheetReference row;
    row.AllItems();
    const auto column1 = TgmSpreadSheetReference::Create(quint64(range.Data));
    const auto column2 = TgmSpreadSheetReference::Create(quint64(range.Data2));
    // Both ends lie on the prefix's sheet, or on the span's two ends.
    if (!link2)
        link2 = CloneOf(link.get());
    TgmSpreadSheetFormulaToken* token = CreateAreaToken(std::move(link), std::move(link2), row, column1, row, column2);
    SetSourceRange(token, start, range.FinishPosition);
    return token;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateExternalNameToken(
    TgmSpreadSheetFormulaParserTokenList& AStack)
{
    // The lexeme at the bottom is the external link, whose start lies behind "[", so one is taken
    // off to include the bracket.
    const int start = AStack.Items(0).StartPosition - 1;
    const TgmSpreadSheetFormulaParserToken name = AStack.Pop();
    // No second link is asked for, because this path begins with an external link and cannot carry
    // a span.
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> link = CreateLink(AStack);
    if (FErrorIndex != 0)
        return nullptr;
    auto* token = Own(new TgmSpreadSheetFormulaUnknownNameToken(SourceTextOf(name.StartPosition, name.FinishPosition),
                                                                std::move(link)));
    SetSourceRange(token, start, name.FinishPosition);
    return token;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaParser::CreateExternalFunctionToken(
    TgmSpreadSheetFormulaParserTokenList& AStack)
{
    const int start = AStack.Items(0).StartPosition - 1;
    // The arguments are on top, then the name; CreateLink then finds the separator and the
    // workbook's bracket.
    const TgmSpreadSheetFormulaParserToken parameters = AStack.Pop();
    const TgmSpreadSheetFormulaParserToken name = AStack.Pop();
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> link = CreateLink(AStack);
    if (FErrorIndex != 0)
        return nullptr;
    // The token owns the link from here on, so destroying the token after a failed argument frees
    // the link as well.
    auto* token = Own(new TgmSpreadSheetFormulaUnknownFunctionToken(
        SourceTextOf(name.StartPosition, name.FinishPosition), std::move(link)));
    SetSourceRange(token, start, parameters.FinishPosition + 1);
    ParseArguments(token, parameters);
    if (FErrorIndex != 0) {
        TgmSpreadSheetFormulaToken::DestroyTokens(token);
        return nullptr;
    }
    return token;
}
