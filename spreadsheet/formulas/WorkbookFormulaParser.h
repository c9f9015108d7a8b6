#pragma once
// The formula parser bound to one workbook: sheet names, defined names and
// external links in formula text are resolved against it. Also the
// reference list of a formula being typed, read by a tolerant variant of the
// parser that never refuses text, for the editor's reference highlighting.

#include "platform/Geometry.h"
#include "spreadsheet/formulas/FormulaGrammar.h"

#include <memory>
#include <vector>

class TgmCustomSpreadSheet;
class TgmSpreadSheetCell;
class TgmSpreadSheetCustomView;

class TgmSpreadSheetFormulaParser : public TgmSpreadSheetCustomFormulaParser
{
public:
    // The parser reads and writes with a copy of the workbook's format
    // settings taken now.
    explicit TgmSpreadSheetFormulaParser(TgmCustomSpreadSheet* ASpreadSheet);

    using TgmSpreadSheetCustomFormulaParser::ParseFormula;
    // Parses into a new formula of the cell; the cell takes it, also with a
    // parse error (it then shows the typed text). False, the cell unchanged,
    // when the text is no formula or the formula could not be made.
    bool ParseFormula(const QString& AText, TgmSpreadSheetCell* ACell);

    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }
    // The sheet of that caption (ignoring case); nil for none.
    TgmSpreadSheetCustomView* FindSheet(const QString& AName) const;
    using TgmSpreadSheetCustomFormulaParser::FindSheetLink;
    bool FindSheetLink(const QString& AName, TgmSpreadSheetLinkTarget*& ALinkedObject);

protected:
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> CreateDefaultLink() override;
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> CreateExternalLink(int AIndex,
                                                                           const QString& ASheetName) override;
    bool FindExternalLinkIndex(const QString& ATarget, int& AIndex) override;
    bool TryCreateDefinedNameToken(const TgmSpreadSheetFormulaParserToken& ALexeme, TgmSpreadSheetFormulaToken*& AToken,
                                   std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>& ALink) override;
    // A quoted sheet name ('It''s') is compared without its doubled quotes.
    bool FindSheetLink(int APosition, int ALength, TgmSpreadSheetLinkTarget*& ALinkedObject) override;

    TgmCustomSpreadSheet* FSpreadSheet;
};

// One reference of a formula being typed.
struct TgmSpreadSheetFormulaReferenceInfo
{
    // The cells, normalised and clamped to the sheet.
    TRect Area;
    // Screen bounds, for the highlighter; empty here.
    TRect DisplayBounds;
    // Characters of the reference's text, and the 1-based position of the
    // first one in the formula text ("=" counted).
    qint32 Length = 0;
    qint32 PositionInText = 0;
};

class TgmSpreadSheetFormulaReferences
{
public:
    // Lists the references of AFormulaText (as the editor holds it) that
    // point into ACell's own sheet. A text without "=" gives none.
    void Initialize(TgmSpreadSheetCell* ACell, const QString& AFormulaText);
    int Count() const { return int(FItems.size()); }
    TgmSpreadSheetFormulaReferenceInfo* Items(int AIndex) const { return FItems[size_t(AIndex)].get(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TgmSpreadSheetFormulaReferenceInfo>> FItems;
};

// Reads half-typed formulas without failing: no error is recorded, every
// chain is accepted, operators and brackets become inert text, and whatever
// the grammar can read as a reference becomes a reference token with its
// place in the text.
class TgmSpreadSheetFormulaReferencesParser : public TgmSpreadSheetFormulaParser
{
public:
    using TgmSpreadSheetFormulaParser::TgmSpreadSheetFormulaParser;

protected:
    void SetError(int APosition, TgmSpreadSheetFormulaParserErrorCode ACode) override;
    bool CheckTokenChain(TgmSpreadSheetFormulaToken* AChain) override;
    TgmSpreadSheetFormulaToken* CreateParameterToken(int& APosition, int AFinish,
                                                     TgmSpreadSheetFormulaParserCheckFunc ACheck) override;
    void InitializeStateMachine() override;

    // Lexeme 14: one break character, or a run of other characters.
    bool CheckWord(int& APosition, int AFinishPos, TgmSpreadSheetFormulaParserToken& AToken);
    TgmSpreadSheetFormulaToken* CreateTextToken(TgmSpreadSheetFormulaParserTokenList& AStack);
};
