/*
 * Resolves the sheet names, defined names and external links of formula text against one workbook,
 * and hands a cell its parsed formula. The base parser calls the overridden hooks while it reads;
 * they look at FFormula, the formula being read, to decide which sheet an unqualified reference or
 * name belongs to. The second half lists the references of half-typed text: it reads the text into
 * a throwaway formula with a tolerant parser, then collects the reference tokens that point into
 * the cell's own sheet. Positions are inclusive at both ends throughout.
 */
#include "spreadsheet/formulas/WorkbookFormulaParser.h"

#include "platform/TextCompare.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/DefinedNameToken.h"
#include "spreadsheet/formulas/FormulaText.h"
#include "spreadsheet/formulas/ReferenceLinks.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <exception>

TgmSpreadSheetFormulaParser::TgmSpreadSheetFormulaParser(TgmCustomSpreadSheet* ASpreadSheet)
    : FSpreadSheet(ASpreadSheet)
{
    // The settings of the formula controller win over the workbook's own. Without a workbook
    // nothing is assigned and the inherited settings stay as they are.
    const TgmSpreadSheetFormatSettings* settings = nullptr;
    if (ASpreadSheet) {
        auto* controller = dynamic_cast<TgmSpreadSheetCustomFormulaController*>(ASpreadSheet->FormulaController());
        settings = controller ? controller->FormatSettings() : ASpreadSheet->FormatSettings();
    }
    if (settings)
        FFormatSettings->Assign(*settings);
}

bool TgmSpreadSheetFormulaParser::ParseFormula(const QString& AText, TgmSpreadSheetCell* ACell)
{
    // A null cell or workbook, or a controller of another kind, ends here, before any formula is
    // made.
    auto* controller = ACell && FSpreadSheet
                           ? dynamic_cast<TgmSpreadSheetWorkbookFormulaController*>(FSpreadSheet->FormulaController())
                           : nullptr;
    if (!controller)
        return false;
    std::unique_ptr<TgmSpreadSheetFormula> formula;
    try {
        formula = controller->CreateFormula();
        // The formula knows its cell while it is read: references without
        // a sheet then stay plain, and names resolve in the cell's sheet.
        formula->SetCell(ACell);
        if (!ParseFormula(AText, formula.get())) {
            // The formula is about to be destroyed without having reached the cell, so its tie to
            // the cell is undone first.
            formula->SetCell(nullptr);
            return false;
        }
        // Ownership of the formula passes to the controller here; the cell is touched only from
        // this point on.
        controller->AssignParsedFormula(*ACell, std::move(formula));
        return true;
    } catch (const std::exception&) {
        // FFormula is set just for the SetError call and cleared again, because the formula dies
        // when this method returns and the parser must not keep a pointer to it. If CreateFormula
        // itself threw, there is no formula to mark.
        if (formula) {
            FFormula = formula.get();
            SetError(int(formula->SourceText().size()), pecNone);
            FFormula = nullptr;
            formula->SetCell(nullptr);
        }
        return false;
    }
}

TgmSpreadSheetCustomView* TgmSpreadSheetFormulaParser::FindSheet(const QString& AName) const
{
    if (!FSpreadSheet)
        return nullptr;
    // Sheets are compared in workbook order and the first equal caption wins; null entries are
    // skipped.
    for (int i = 0; i < FSpreadSheet->SheetCount(); ++i)
        if (TgmSpreadSheetCustomView* sheet = FSpreadSheet->Sheets(i); sheet && uiSameText(sheet->Caption(), AName))
            return sheet;
    return nullptr;
}

bool TgmSpreadSheetFormulaParser::FindSheetLink(const QString& AName, TgmSpreadSheetLinkTarget*& ALinkedObject)
{
    ALinkedObject = FindSheet(AName);
    return ALinkedObject != nullptr;
}

bool TgmSpreadSheetFormulaParser::FindSheetLink(int APosition, int ALength, TgmSpreadSheetLinkTarget*& ALinkedObject)
{
    ALinkedObject = nullptr;
    if (!FSpreadSheet)
        return false;
    // A negative length means the end of the name is not known. Each sheet then offers its
    // caption's length: a caption of 4 characters tried at position 2 is compared with characters
    // 2 to 5.
    if (ALength < 0) {
        // As many characters as each caption has.
        for (int i = 0; i < FSpreadSheet->SheetCount(); ++i) {
            TgmSpreadSheetCustomView* sheet = FSpreadSheet->Sheets(i);
            if (sheet && uiSameText(sheet->Caption(), SourceTextOf(APosition, APosition + int(sheet->Caption().size()) - 1))) {
                ALinkedObject = sheet;
                return true;
            }
        }
        return false;
    }
    // The finish is inclusive, hence the -1: position 3 with length 5 reads characters 3 to 7.
    QString name = SourceTextOf(APosition, APosition + ALength - 1);
    // A bare name has no quote in it: doubled quotes come from a quoted
    // prefix, whole or the second half of a span ('a''s:b''s'!A1).
    if (name.contains(u'\''))
        name = UnescapeQuoteChars(name, u'\'');
    return FindSheetLink(name, ALinkedObject);
}

std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> TgmSpreadSheetFormulaParser::CreateDefaultLink()
{
    // A null link leaves the reference plain. That is the result for a formula that has its own
    // sheet, and also when there is no workbook to look in.
    if (!FFormula || FFormula->HasOwnSheet() || !FSpreadSheet)
        return nullptr;
    // Formulas without a cell (names, rules) keep the sheet of every
    // reference: their own sheet, a name's scope, else the active sheet.
    TgmSpreadSheetCustomView* sheet = dynamic_cast<TgmSpreadSheetTableView*>(FFormula->View());
    // A defined name's formula is asked for the scope of its owner only when it has no table view
    // itself. A scope that is null or no table view leaves the sheet unset, and the active sheet
    // is tried next.
    if (!sheet)
        if (auto* nameFormula = dynamic_cast<TgmSpreadSheetDefinedNameFormula*>(FFormula))
            if (nameFormula->Owner())
                sheet = dynamic_cast<TgmSpreadSheetTableView*>(nameFormula->Owner()->Scope());
    if (!sheet)
        sheet = FSpreadSheet->ActiveSheetAsTable();
    if (!sheet)
        return nullptr;
    return std::make_unique<TgmSpreadSheet3DReferenceAutoLink>(sheet);
}

std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> TgmSpreadSheetFormulaParser::CreateExternalLink(
    int AIndex, const QString& ASheetName)
{
    // AIndex is the number written in the text and counts from 1, while the list counts from 0:
    // [1] reads item 0.
    TgmSpreadSheetExternalLinks* links = FSpreadSheet ? FSpreadSheet->ExternalLinks() : nullptr;
    auto* target = links ? dynamic_cast<TgmSpreadSheetExternalLink*>(links->GetItem(AIndex - 1)) : nullptr;
    // A number beyond the list reads #REF! but keeps its number and sheet
    // name.
    auto link = target ? std::make_unique<TgmSpreadSheet3DExternalReferenceLink>(target, ASheetName)
                       : std::make_unique<TgmSpreadSheet3DExternalReferenceLink>(TgmSpreadSheetInvalidObject::Link(),
                                                                                ASheetName);
    // The written number is stored in both cases, so a link without a target still knows which
    // number was typed.
    link->SetWrittenIndex(AIndex);
    return link;
}

bool TgmSpreadSheetFormulaParser::FindExternalLinkIndex(const QString& ATarget, int& AIndex)
{
    // The reverse of CreateExternalLink's lookup: it finds the number for a target, ignoring case.
    // AIndex is left untouched when nothing matches.
    TgmSpreadSheetExternalLinks* links = FSpreadSheet ? FSpreadSheet->ExternalLinks() : nullptr;
    if (!links || ATarget.isEmpty())
        return false;
    for (int i = 0; i < links->Count(); ++i) {
        auto* link = dynamic_cast<TgmSpreadSheetExternalLink*>(links->GetItem(i));
        if (link && uiSameText(link->Target(), ATarget)) {
            // The result counts from 1 as in formula text, so CreateExternalLink can take it as it
            // is: item 0 gives 1.
            AIndex = i + 1;
            return true;
        }
    }
    return false;
}

bool TgmSpreadSheetFormulaParser::TryCreateDefinedNameToken(
    const TgmSpreadSheetFormulaParserToken& ALexeme, TgmSpreadSheetFormulaToken*& AToken,
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>& ALink)
{
    // AToken is null on each false return, and ALink is moved from only on success. After a
    // failure the caller therefore still holds the link and can use it for another kind of token.
    AToken = nullptr;
    TgmSpreadSheetDefinedNames* names = FSpreadSheet ? FSpreadSheet->DefinedNames() : nullptr;
    if (!names || names->Count() == 0 || ALexeme.StartPosition > ALexeme.FinishPosition)
        return false;
    // The lookup uses the upper-cased text, while the token below gets the name as it was typed.
    const QString text = UpperTextOf(ALexeme.StartPosition, ALexeme.FinishPosition);
    bool found;
    // A name with a sheet prefix is looked up in that sheet's scope alone, and a link whose data
    // is no sheet finds nothing. A bare name is tried in the scope of the formula's sheet first
    // and then in the workbook-wide scope, which the null stands for.
    if (ALink) {
        auto* scope = dynamic_cast<TgmSpreadSheetCustomView*>(ALink->ActualData());
        found = scope && names->Contains(text, scope);
    } else {
        TgmSpreadSheetCustomView* view = FFormula ? FFormula->View() : nullptr;
        found = (view && names->Contains(text, view)) || names->Contains(text, nullptr);
    }
    if (!found)
        return false;
    AToken = new TgmSpreadSheetFormulaDefinedNameToken(SourceTextOf(ALexeme.StartPosition, ALexeme.FinishPosition),
                                                       std::move(ALink), names);
    return true;
}

// ---------------------------------------------------------------------------
// References of a formula being typed

void TgmSpreadSheetFormulaReferences::Initialize(TgmSpreadSheetCell* ACell, const QString& AFormulaText)
{
    // The old list goes first, so each early return below leaves an empty list and not the
    // references of an earlier text.
    FItems.clear();
    if (!ACell)
        return;
    TgmCustomSpreadSheet* book = ACell->SpreadSheet();
    auto* controller = book ? dynamic_cast<TgmSpreadSheetWorkbookFormulaController*>(book->FormulaController()) : nullptr;
    if (!controller)
        return;
    // The formula is only a vessel for this reading. It gets the cell so that its view is known,
    // but it is never assigned to the cell, whose content stays unchanged.
    std::unique_ptr<TgmSpreadSheetFormula> formula = controller->CreateFormula();
    formula->SetCell(ACell);
    TgmSpreadSheetFormulaReferencesParser parser(book);
    if (parser.ParseFormula(AFormulaText, formula.get())) {
        TgmSpreadSheetCustomView* own = formula->View();
        formula->EnumReferences(TgmSpreadSheetFormulaEnumReferenceTokensProc(
                                    [this, own](const TRect& AArea, TgmSpreadSheetCustomView* AView,
                                                TgmSpreadSheetFormulaToken* AToken) {
                                        // A reference without a view counts as one into the cell's
                                        // own sheet; those into other sheets are left out.
                                        if (AView && AView != own)
                                            return;
                                        auto info = std::make_unique<TgmSpreadSheetFormulaReferenceInfo>();
                                        info->Area = gmSpreadSheetValidateArea(AArea);
                                        info->PositionInText = AToken->SourceStart();
                                        // Both ends belong to the reference, hence the + 1. In
                                        // =SUM(A1:B2) the area stands at characters 6 to 10, which
                                        // gives position 6 and length 5.
                                        info->Length = AToken->SourceFinish() - AToken->SourceStart() + 1;
                                        FItems.push_back(std::move(info));
                                    }),
                                false);
    }
    // The lambda has copied what it needs from the tokens, so the formula can be detached from the
    // cell and destroyed.
    formula->SetCell(nullptr);
}

void TgmSpreadSheetFormulaReferencesParser::SetError(int, TgmSpreadSheetFormulaParserErrorCode)
{
}

bool TgmSpreadSheetFormulaReferencesParser::CheckTokenChain(TgmSpreadSheetFormulaToken*)
{
    return true;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaReferencesParser::CheckOperations(TgmSpreadSheetFormulaToken* AChain)
{
    return AChain;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaReferencesParser::CreateParameterToken(
    int& APosition, int AFinish, TgmSpreadSheetFormulaParserCheckFunc ACheck)
{
    // The tokens in text order, unchecked; an empty item still holds a place.
    TgmSpreadSheetFormulaToken* chain =
        TgmSpreadSheetFormulaParser::CreateParameterToken(APosition, AFinish, ACheck);
    if (!chain) {
        chain = Own(new TgmSpreadSheetFormulaNullToken());
        // The finish lies one before the start, which makes the range empty: at position 5 it is 5
        // to 4, a length of 0.
        SetSourceRange(chain, APosition, APosition - 1);
    }
    return chain;
}

void TgmSpreadSheetFormulaReferencesParser::InitializeStateMachine()
{
    // The base grammar comes first because the changes below need its start state. With the
    // controllers for parentheses, arrays and operations removed, those characters fall to
    // CheckWord, whose lexeme leads to a state that makes plain text tokens.
    TgmSpreadSheetFormulaParser::InitializeStateMachine();
    using TSelf = TgmSpreadSheetFormulaReferencesParser;
    TgmSpreadSheetFormulaParserState* state = FStateMachine->GetState(gsStart);
    state->RemoveTokenController(static_cast<TgmSpreadSheetFormulaParserTokenController>(&TSelf::CheckParentheses));
    state->RemoveTokenController(static_cast<TgmSpreadSheetFormulaParserTokenController>(&TSelf::CheckArray));
    state->RemoveTokenController(static_cast<TgmSpreadSheetFormulaParserTokenController>(&TSelf::CheckOperation));
    state->AddTokenController(static_cast<TgmSpreadSheetFormulaParserTokenController>(&TSelf::CheckWord));
    state->SetNextState(lxWord, gsWord);
    FStateMachine->CreateState(gsWord)->SetTokenCreator(
        static_cast<TgmSpreadSheetFormulaParserTokenCreator>(&TSelf::CreateTextToken));
}

bool TgmSpreadSheetFormulaReferencesParser::CheckWord(int& APosition, int AFinishPos,
                                                      TgmSpreadSheetFormulaParserToken& AToken)
{
    static const QString breaks = QStringLiteral(" .,<>=!*^&%#@?:;\"()[]{}+|-/\\") + QChar(0) + QChar(9) +
                                  QChar(10) + QChar(11) + QChar(13) + QChar(0x201C) + QChar(0x201D);
    if (APosition > AFinishPos)
        return false;
    // At least one character is consumed whenever there is one, so the reading moves on. SUM(A1
    // splits into the words SUM, ( and A1 when it is read by this method alone.
    int position = APosition;
    if (breaks.contains(CharAt(position)))
        ++position;
    else
        while (position <= AFinishPos && !breaks.contains(CharAt(position)))
            ++position;
    AToken.ID = lxWord;
    AToken.StartPosition = APosition;
    AToken.FinishPosition = position - 1;
    APosition = position;
    return true;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaReferencesParser::CreateTextToken(
    TgmSpreadSheetFormulaParserTokenList& AStack)
{
    const TgmSpreadSheetFormulaParserToken lexeme = AStack.Pop();
    auto* token = Own(new TgmSpreadSheetFormulaTextValueToken(SourceTextOf(lexeme.StartPosition, lexeme.FinishPosition)));
    // The token carries its place in the text like the others.
    SetSourceRange(token, lexeme.StartPosition, lexeme.FinishPosition);
    return token;
}
