#pragma once
// The grammar of worksheet formulas on the parser driver: numbers, strings,
// Booleans, error literals, A1 and R1C1 references, column and row ranges,
// sheet-qualified and external references, names, function calls and array
// constants.
//
// Lexemes (the ID of a lexeme record):
//   1 array constant {..}        2 error literal        3 number with a fraction or exponent
//   4 identifier                 5 whole number         6 operator
//   7 cell reference             8 "#REF!"              9 "!"
//  10 column range (A:C)        11 quoted text         12 parenthesised text
//  13 bracketed external-workbook number ([1])
//  14 ":" and the last sheet of a span (Sheet1:Sheet3!A1)
//  15 a plain word (the references parser's only)
//
// States (TgmSpreadSheetFormulaGrammarState; recognisers in order,
// transitions lexeme -> state, token creator):
//   Start        array number string parens error extlink operator reference
//                identifier; 1->Array 2->Error 3->Number 4->Identifier
//                5->Number 6->Operation 7->Reference 8->RefError
//                10->ColumnRange 11->String 12->Parentheses 13->ExternalLink
//   Array -> array   Error -> error   Number -> number   Operation -> operation
//   RefError     number error reference identifier; 4,5,7,8->Reference
//                10->ColumnRange; -> error
//   FunctionCall -> function
//   Identifier   sheet-separator function-parameters sheet-span;
//                9->SheetQualified 12->FunctionCall 14->SheetBeforeSeparator;
//                -> identifier
//   String       sheet-separator; 9->SheetQualified; -> string
//   Parentheses -> parentheses      Reference -> reference or name
//   SheetBeforeSeparator  sheet-separator; 9->SheetQualified
//   SheetQualified        error reference identifier; 4,7,8->Reference
//                         10->ColumnRange
//   ExternalLink          sheet-separator identifier;
//                         9->ExternalWorkbook 4->SheetBeforeSeparator
//   ExternalWorkbook      identifier; 4->ExternalName
//   ColumnRange -> column range
//   ExternalName          function-parameters; 12->ExternalFunction;
//                         -> external name
//   ExternalFunction -> external function
// So Sheet1!A1 runs through Start Identifier SheetQualified Reference,
// 'My Sheet'!A1 through Start String SheetQualified Reference, [1]Sheet1!A1
// through Start ExternalLink SheetBeforeSeparator SheetQualified Reference,
// [1]!Name through Start ExternalLink ExternalWorkbook ExternalName, and
// Sheet1:Sheet3!A1 through Start Identifier SheetBeforeSeparator
// SheetQualified Reference ('Sheet 1:Sheet 3'!A1 is a quoted prefix split at
// its ":").
//
// Two references around ":" are joined into one area token while the
// operands are read (A1:B2, Sheet1!A1:B2, 1:3); anything else leaves ":" to
// the range operator.
//
// Sheets, defined names and external links are reached through four hooks,
// inert here, that the workbook parser fills.

#include "spreadsheet/formulas/AbstractFormulaParser.h"
#include "spreadsheet/model/references/References.h"

#include <functional>
#include <memory>
#include <vector>

class TgmSpreadSheet3DReferenceCustomLink;
class TgmSpreadSheetLinkTarget;

enum TgmSpreadSheetFormulaLexeme : int {
    lxArray = 1,
    lxError = 2,
    lxFloat = 3,
    lxIdentifier = 4,
    lxInteger = 5,
    lxOperation = 6,
    lxReference = 7,
    lxRefError = 8,
    lxSheetSeparator = 9,
    lxColumnRange = 10,
    lxString = 11,
    lxParentheses = 12,
    lxExternalLink = 13,
    lxSheetSpan = 14,
    // A plain word: only the references parser reads one.
    lxWord = 15
};

// The lexer states of the grammar; the numbers are the state machine's.
enum TgmSpreadSheetFormulaGrammarState : int {
    gsStart = gmSpreadSheetFormulaParserStartState,
    gsArray = 1,
    gsError = 2,
    // "#REF!", alone or where a sheet prefix was (#REF!A1).
    gsRefError = 3,
    gsFunctionCall = 4,
    gsIdentifier = 5,
    gsNumber = 6,
    gsOperation = 8,
    // Quoted text: a string, or a quoted sheet prefix before "!".
    gsString = 9,
    gsParentheses = 10,
    gsReference = 11,
    // A span of sheets or a linked workbook's sheet, before its "!".
    gsSheetBeforeSeparator = 12,
    // After the "!" of a sheet prefix.
    gsSheetQualified = 13,
    gsExternalLink = 14,
    // [1]! before a workbook-level name.
    gsExternalWorkbook = 15,
    gsColumnRange = 16,
    gsExternalName = 17,
    gsExternalFunction = 18,
    // The references parser's plain word.
    gsWord = 19
};

class TgmSpreadSheetCustomFormulaParser : public TgmSpreadSheetAbstractFormulaParser
{
public:
    // A token read as a reference corner: its row, column and link (not
    // owned; nil for none). False when the token is no reference.
    using TTokenToReferenceAdapter =
        std::function<bool(TgmSpreadSheetFormulaToken* AToken, TgmSpreadSheetReference& ARow,
                           TgmSpreadSheetReference& AColumn, TgmSpreadSheet3DReferenceCustomLink*& ALink)>;

    TgmSpreadSheetCustomFormulaParser();
    ~TgmSpreadSheetCustomFormulaParser() override;

    // The position just after the closing quote (a doubled quote belongs
    // to the text); without one, an error at AStart and AFinish + 1.
    int FindStringEnd(QChar AQuote, int AStart, int AFinish);
    // The position just after AClose, skipping quoted runs and nested "()"
    // and "{}"; without one, an error at AStart and AFinish + 1.
    int FindClosingChar(QChar AClose, int AFinish, int AStart);

    // Reads a token as a reference corner through the adapters.
    bool TokenToReference(TgmSpreadSheetFormulaToken* AToken, TgmSpreadSheetReference& ARow,
                          TgmSpreadSheetReference& AColumn, TgmSpreadSheet3DReferenceCustomLink*& ALink) const;

protected:
    // Hooks (inert here)
    virtual TgmSpreadSheetFormulaToken* CreateIdentifierToken(TgmSpreadSheetFormulaParserTokenList& AStack);
    // The link of a reference written without prefix; nil: a plain token.
    virtual std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> CreateDefaultLink();
    virtual std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> CreateExternalLink(int AIndex,
                                                                                   const QString& ASheetName);
    virtual bool TryCreateDefinedNameToken(const TgmSpreadSheetFormulaParserToken& ALexeme,
                                           TgmSpreadSheetFormulaToken*& AToken,
                                           std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>& ALink);
    // The sheet named by the ALength characters at APosition (-1: as many
    // as the caption has).
    virtual bool FindSheetLink(int APosition, int ALength, TgmSpreadSheetLinkTarget*& ALinkedObject);
    // The 1-based number of the external link whose target is ATarget, for
    // links written out in full ([Book.xlsx]Sheet1!A1); false here.
    virtual bool FindExternalLinkIndex(const QString& ATarget, int& AIndex);
    virtual void PopulateKnownErrors();
    virtual void PopulateKnownOperations();
    // Adapters are asked in the order registered: register the most derived
    // classes first.
    virtual void RegisterTokenToReferenceAdapters();

    void InitializeParser() override;
    // Reads one operand or operator and joins ranges around ":".
    TgmSpreadSheetFormulaToken* ParseExpression(int& APosition, int AFinish) override;
    void InitializeStateMachine() override;

    void RegisterTokenToReferenceAdapter(TTokenToReferenceAdapter AAdapter)
    {
        FTokenToReferenceAdapters.push_back(std::move(AAdapter));
    }

    // Recognisers
    bool CheckArray(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
    bool CheckNumber(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
    bool CheckString(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
    bool CheckParentheses(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
    bool CheckError(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
    bool CheckExternalLink(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
    bool CheckOperation(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
    bool CheckReference(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
    bool CheckIdentifier(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
    bool CheckSheetSeparator(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
    bool CheckFunctionParameters(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
    // ":" and a sheet name right before "!": the end of a span of sheets.
    bool CheckSheetSpan(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);

    // Token creators
    TgmSpreadSheetFormulaToken* CreateArrayToken(TgmSpreadSheetFormulaParserTokenList& AStack);
    TgmSpreadSheetFormulaToken* CreateErrorToken(TgmSpreadSheetFormulaParserTokenList& AStack);
    TgmSpreadSheetFormulaToken* CreateNumberToken(TgmSpreadSheetFormulaParserTokenList& AStack);
    TgmSpreadSheetFormulaToken* CreateOperationToken(TgmSpreadSheetFormulaParserTokenList& AStack);
    TgmSpreadSheetFormulaToken* CreateStringToken(TgmSpreadSheetFormulaParserTokenList& AStack);
    TgmSpreadSheetFormulaToken* CreateParenthesesToken(TgmSpreadSheetFormulaParserTokenList& AStack);
    TgmSpreadSheetFormulaToken* CreateFunctionToken(TgmSpreadSheetFormulaParserTokenList& AStack);
    TgmSpreadSheetFormulaToken* CreateReferenceOrNameToken(TgmSpreadSheetFormulaParserTokenList& AStack);
    TgmSpreadSheetFormulaToken* CreateColumnRangeToken(TgmSpreadSheetFormulaParserTokenList& AStack);
    TgmSpreadSheetFormulaToken* CreateExternalNameToken(TgmSpreadSheetFormulaParserTokenList& AStack);
    TgmSpreadSheetFormulaToken* CreateExternalFunctionToken(TgmSpreadSheetFormulaParserTokenList& AStack);

    // A reference token, 3-D when a link is given.
    TgmSpreadSheetFormulaToken* CreateReferenceToken(std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink,
                                                     const TgmSpreadSheetReference& ARow,
                                                     const TgmSpreadSheetReference& AColumn);
    TgmSpreadSheetFormulaToken* CreateAreaToken(std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink,
                                                std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink2,
                                                const TgmSpreadSheetReference& ARow,
                                                const TgmSpreadSheetReference& AColumn,
                                                const TgmSpreadSheetReference& ARow2,
                                                const TgmSpreadSheetReference& AColumn2);
    // The whole lexeme read as one reference (anchored); "#REF!" is the
    // invalid cell.
    bool TryParseReference(const TgmSpreadSheetFormulaParserToken& ALexeme, TgmSpreadSheetReference& ARow,
                           TgmSpreadSheetReference& AColumn);
    // Where the text of a prefixed reference starts: a quoted sheet or an
    // external link begins one character before its lexeme.
    static int PrefixedTextStart(const TgmSpreadSheetFormulaParserTokenList& AStack);
    // The link of the prefix lexemes left on the stack; for a span of
    // sheets the link of the last sheet goes to ALink2 (when given).
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>
    CreateLink(TgmSpreadSheetFormulaParserTokenList& AStack,
               std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>* ALink2 = nullptr);
    bool TryGetExternalLink(const TgmSpreadSheetFormulaParserToken& ALexeme,
                            TgmSpreadSheetFormulaParserTokenList& AStack, int& AIndex, QString& ASheetName);
    // Makes a reference record read from A1 text relative to the anchor.
    void Anchor(TgmSpreadSheetReference& AReference, int AAnchor) const;
    // The reference lies on the sheet (A1 style and absolute parts).
    bool IsOnSheet(const TgmSpreadSheetReference& ARow, const TgmSpreadSheetReference& AColumn) const;
    // Arguments of a call: holders under AToken, then the function's set-up.
    void ParseArguments(TgmSpreadSheetFormulaToken* AToken, const TgmSpreadSheetFormulaParserToken& AParameters);

    bool FIsRangeOperatorSupported = false;
    TgmSpreadSheetFormulaParserIdentList FKnownErrors;
    TgmSpreadSheetFormulaParserIdentList FKnownOperations;
    std::vector<TTokenToReferenceAdapter> FTokenToReferenceAdapters;

private:
    // As the public forms; AFound tells a closer at AFinish from none.
    int FindStringEnd(QChar AQuote, int AStart, int AFinish, bool& AFound);
    int FindClosing(QChar AClose, int AFinish, int AStart, TgmSpreadSheetFormulaParserErrorCode ACode, bool& AFound);
    // A cell reference with a whole row or column part becomes the area
    // over it ($1 is $1:$1), so that it is written as it reads back.
    TgmSpreadSheetFormulaToken* WholeLineAsArea(TgmSpreadSheetFormulaToken* AToken);
    // The link of the sheet named by the text from AStart to AFinish
    // (#REF! for no such sheet).
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> SheetLink(int AStart, int AFinish);
    // The links of the two ends of a span; the second goes to ALink2 unless
    // both name one sheet.
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>
    SpanLinks(int AStart, int AFinish, int AStart2, int AFinish2,
              std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>* ALink2);
    bool CheckBracketed(QChar AOpen, QChar AClose, int ALexeme, TgmSpreadSheetFormulaParserErrorCode ACode,
                        int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
};
