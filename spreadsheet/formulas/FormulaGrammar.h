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
//
// States (recognisers in order; transitions lexeme -> state; token creator):
//   0  array number string parens error extlink operator reference identifier
//      1->1 2->2 3->6 4->5 5->6 6->8 7->11 8->3 10->16 11->9 12->10 13->14
//   1  -> array              2  -> error            6 -> number      8 -> operation
//   3  number error reference identifier; 4,5,7,8->11 10->16; -> error
//   4  -> function           5  sheet-separator function-parameters sheet-span;
//      9->13 12->4 14->12; -> identifier
//   9  sheet-separator; 9->13; -> string          10 -> parentheses   11 -> reference or name
//  12  sheet-separator; 9->13                     13 error reference identifier; 4,7,8->11 10->16
//  14  sheet-separator identifier; 9->15 4->12    15 identifier; 4->17
//  16  -> column range      17 function-parameters; 12->18; -> external name
//  18  -> external function
// So Sheet1!A1 runs through states 0 5 13 11, 'My Sheet'!A1 through 0 9 13 11,
// [1]Sheet1!A1 through 0 14 12 13 11, [1]!Name through 0 14 15 17, and
// Sheet1:Sheet3!A1 through 0 5 12 13 11 ('Sheet 1:Sheet 3'!A1 is a quoted
// prefix split at its ":").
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
    lxSheetSpan = 14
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
