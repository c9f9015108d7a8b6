#include "spreadsheet/formulas/CellFormula.h"
#include "platform/Localizer.h"
#include "spreadsheet/formulas/ConditionalFormattingFormulas.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/DefinedNameToken.h"
#include "spreadsheet/formulas/FormulaBatchResolver.h"
#include "spreadsheet/formulas/FormulaProgram.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/formulas/FormulaTextKey.h"
#include "spreadsheet/formulas/FunctionInfo.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/formulas/UnknownTokens.h"
#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/HistoryFormulaCommands.h"

#include <algorithm>
#include <typeinfo>

namespace {

// A compact formula (its program, FormulaProgram.h) answers from its
// program: asking its tree would make one.
bool HasDefinedNameToken(TgmSpreadSheetCustomFormula* AFormula)
{
    if (const TgmSpreadSheetFormulaProgram* program = AFormula->Program())
        return program->ReadsNames();
    return !gmSpreadSheetForEachToken(AFormula->Tokens(), [](TgmSpreadSheetFormulaToken* AToken) {
        return dynamic_cast<TgmSpreadSheetFormulaDefinedNameToken*>(AToken) == nullptr;
    });
}

// The references of a formula that moved with its cell keep their offsets:
// those that now point off the sheet are lost as they are when the formula
// is copied there, and a later insert must not bring them back to life.
void MarkOffSheetReferences(TgmSpreadSheetCustomFormula* AFormula)
{
    if (const TgmSpreadSheetFormulaProgram* program = AFormula->Program();
        program && program->FitsAt(AFormula->AnchorRow(), AFormula->AnchorColumn()))
        return;
    const int row = AFormula->AnchorRow();
    const int column = AFormula->AnchorColumn();
    // A corner is lost as a whole, as a copied one is; true when it changed.
    auto mark = [row, column](TgmSpreadSheetReference& ARow, TgmSpreadSheetReference& AColumn) {
        const bool wasLost = ARow.IsError() && AColumn.IsError();
        gmSpreadSheetMarkGoneCorner(ARow, AColumn, row, column);
        return !wasLost && ARow.IsError();
    };
    gmSpreadSheetForEachToken(AFormula->Tokens(), [&mark](TgmSpreadSheetFormulaToken* AToken) {
        auto* cell = dynamic_cast<TgmSpreadSheetFormulaReferenceToken*>(AToken);
        if (!cell)
            return true;
        TgmSpreadSheetReference cellRow = cell->Row(), cellColumn = cell->Column();
        if (mark(cellRow, cellColumn)) {
            cell->SetRow(cellRow);
            cell->SetColumn(cellColumn);
        }
        if (auto* area = dynamic_cast<TgmSpreadSheetFormulaAreaReferenceToken*>(cell)) {
            TgmSpreadSheetReference row2 = area->Row2(), column2 = area->Column2();
            if (mark(row2, column2)) {
                area->SetRow2(row2);
                area->SetColumn2(column2);
            }
        }
        return true;
    });
}

bool HasUnknownNameToken(TgmSpreadSheetCustomFormula* AFormula)
{
    return !AFormula->Program() && !gmSpreadSheetForEachToken(AFormula->Tokens(), [](TgmSpreadSheetFormulaToken* AToken) {
        return dynamic_cast<TgmSpreadSheetFormulaUnknownNameToken*>(AToken) == nullptr;
    });
}

// Gives the name tokens of the tree that stand for AName the caption
// ANewCaption; true when one did.
bool RenameDefinedNameTokens(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetDefinedName* AName,
                             const QString& ANewCaption)
{
    bool changed = false;
    // A shared program never changes: a formula whose name is renamed
    // takes a tree of its own, the others keep the program.
    if (const TgmSpreadSheetFormulaProgram* program = AFormula->Program()) {
        bool renamed = false;
        program->ForEachName(*AFormula, [&](TgmSpreadSheetFormulaDefinedNameToken& AToken) {
            renamed = renamed || AToken.DefinedName() == AName;
        });
        if (!renamed)
            return false;
    }
    gmSpreadSheetForEachToken(AFormula->Tokens(), [&](TgmSpreadSheetFormulaToken* AToken) {
        if (auto* token = dynamic_cast<TgmSpreadSheetFormulaDefinedNameToken*>(AToken))
            changed = token->UpdateValue(AName, ANewCaption) || changed;
        return true;
    });
    return changed;
}

} // namespace

static_assert(sizeof(TgmSpreadSheetFormula) == 80, "a formula object per formula cell: keep it small");

TgmSpreadSheetFormula::~TgmSpreadSheetFormula()
{
    if (FControllerIndex >= 0)
        Controller()->Remove(this);
}

TgmSpreadSheetCustomFormulaController* TgmSpreadSheetFormula::Controller() const
{
    if (FOwner & ControllerTag)
        return reinterpret_cast<TgmSpreadSheetCustomFormulaController*>(FOwner & ~ControllerTag);
    // Only the formula engine makes these formulas, and it is the
    // workbook's controller.
    return static_cast<TgmSpreadSheetCustomFormulaController*>(Cell()->View()->FormulaController());
}

TgmSpreadSheetCustomView* TgmSpreadSheetFormula::View() const
{
    TgmSpreadSheetCell* cell = Cell();
    return cell ? cell->View() : nullptr;
}

int TgmSpreadSheetFormula::GetMaxIterationCount() const
{
    TgmSpreadSheetCustomFormulaController* controller = Controller();
    return controller ? controller->IterationLimit() : 1;
}

void TgmSpreadSheetFormula::UpdateArrayFormulaArea()
{
    if (TgmSpreadSheetCell* cell = Cell())
        SetAnchor(cell->RowIndex(), cell->ColumnIndex());
    TgmSpreadSheetCustomFormula::UpdateArrayFormulaArea();
}

void TgmSpreadSheetFormula::SetCell(TgmSpreadSheetCell* ACell)
{
    if (ACell) {
        Q_ASSERT((quintptr(ACell) & ControllerTag) == 0);
        FOwner = quintptr(ACell);
    } else if (!(FOwner & ControllerTag)) {
        FOwner = quintptr(Controller()) | ControllerTag;
    }
    UpdateArrayFormulaArea();
}

// ---------------------------------------------------------------------------

TgmSpreadSheetWorkbookFormulaController::TgmSpreadSheetWorkbookFormulaController(TgmCustomSpreadSheet* ASpreadSheet)
    : TgmSpreadSheetCustomFormulaController(ASpreadSheet),
      FDocumentSettings(std::make_unique<TgmSpreadSheetFormatSettings>())
{
}

TgmSpreadSheetWorkbookFormulaController::~TgmSpreadSheetWorkbookFormulaController()
{
    ForgetTypedShapes();
}

int TgmSpreadSheetWorkbookFormulaController::IterationLimit() const
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    if (book && book->OptionsBehavior()->IterativeCalculation())
        return std::max(1, book->OptionsBehavior()->IterativeCalculationMaxCount() + 1);
    return MaxIterationCount();
}

TgmSpreadSheetFormatSettings* TgmSpreadSheetWorkbookFormulaController::FormatSettings() const
{
    if (FSyntaxSettings)
        return FSyntaxSettings;
    return SpreadSheet() ? SpreadSheet()->FormatSettings() : nullptr;
}

void TgmSpreadSheetWorkbookFormulaController::FormatSettingsChanged()
{
    TgmSpreadSheetCustomFormulaController::FormatSettingsChanged();
    FFunctionNamesDiffer.reset();
    ForgetTypedShapes();
}

// ---------------------------------------------------------------------------
// The document syntax

// For its lifetime parsers made and texts written follow the document
// syntax; so does the function table when the workbook names functions in
// another language. Nested scopes leave the work to the outermost.
class TgmSpreadSheetWorkbookFormulaController::TDocumentSyntaxScope
{
public:
    explicit TDocumentSyntaxScope(TgmSpreadSheetWorkbookFormulaController& AController) : FController(AController)
    {
        if (FController.FSyntaxSettings)
            return;
        FOutermost = true;
        FTranslated = FController.FunctionNamesDiffer();
        FController.FSyntaxSettings = FController.FDocumentSettings.get();
        if (FTranslated)
            FunctionsRepository().TranslationChanged(FController.FSyntaxSettings);
    }
    ~TDocumentSyntaxScope()
    {
        if (!FOutermost)
            return;
        FController.FSyntaxSettings = nullptr;
        if (FTranslated)
            FunctionsRepository().TranslationChanged(FController.FormatSettings());
    }
    TDocumentSyntaxScope(const TDocumentSyntaxScope&) = delete;
    TDocumentSyntaxScope& operator=(const TDocumentSyntaxScope&) = delete;

private:
    TgmSpreadSheetWorkbookFormulaController& FController;
    bool FOutermost = false;
    bool FTranslated = false;
};

bool TgmSpreadSheetWorkbookFormulaController::FunctionNamesDiffer()
{
    const TgmSpreadSheetFormatSettings* workbook = SpreadSheet() ? SpreadSheet()->FormatSettings() : nullptr;
    if (!workbook)
        return false;
    if (!FFunctionNamesDiffer) {
        bool differ = false;
        const TgmSpreadSheetFunctionsRepository& functions = FunctionsRepository();
        for (int i = 0; i < functions.Count() && !differ; ++i)
            if (const TuiResourceString* name = functions.Items(i)->NamePtr)
                differ = workbook->GetFunctionName(*name) != FDocumentSettings->GetFunctionName(*name);
        FFunctionNamesDiffer = differ;
    }
    return *FFunctionNamesDiffer;
}

bool TgmSpreadSheetWorkbookFormulaController::WorkbookSyntaxIsDocumentSyntax()
{
    const TgmSpreadSheetFormatSettings* workbook = SpreadSheet() ? SpreadSheet()->FormatSettings() : nullptr;
    const TgmSpreadSheetFormatSettings& document = *FDocumentSettings;
    return !workbook ||
           (workbook->DecimalSeparator() == document.DecimalSeparator() &&
            workbook->ListSeparator() == document.ListSeparator() &&
            workbook->ArraySeparator == document.ArraySeparator && workbook->Operations == document.Operations &&
            workbook->R1C1Reference == document.R1C1Reference && !FunctionNamesDiffer());
}

std::unique_ptr<TgmSpreadSheetCustomFormula> TgmSpreadSheetWorkbookFormulaController::ParseDefinedNameText(
    const QString& AText)
{
    std::unique_ptr<TgmSpreadSheetCustomFormula> formula =
        std::make_unique<TgmSpreadSheetDefinedNameFormula>(this, nullptr);
    ParseFormulaTextInto(AText, formula);
    return formula;
}

QString TgmSpreadSheetWorkbookFormulaController::DefinedNameTextToDocument(const QString& AText)
{
    if (AText.trimmed().isEmpty() || WorkbookSyntaxIsDocumentSyntax())
        return AText;
    std::unique_ptr<TgmSpreadSheetCustomFormula> formula = ParseDefinedNameText(AText);
    TDocumentSyntaxScope document(*this);
    return formula->AsText();
}

void TgmSpreadSheetWorkbookFormulaController::InDocumentSyntax(const std::function<void()>& AProc)
{
    TDocumentSyntaxScope document(*this);
    AProc();
}

QString TgmSpreadSheetWorkbookFormulaController::DefinedNameTextFromDocument(const QString& AText)
{
    if (AText.trimmed().isEmpty() || WorkbookSyntaxIsDocumentSyntax())
        return AText;
    std::unique_ptr<TgmSpreadSheetCustomFormula> formula;
    try {
        TDocumentSyntaxScope document(*this);
        formula = ParseDefinedNameText(AText);
    } catch (const EgmSpreadSheetError&) {
        // A stored text this program cannot read is shown as it stands.
        return AText;
    }
    return formula->AsText();
}

TgmSpreadSheetFormula* TgmSpreadSheetWorkbookFormulaController::SetCellFormula(
    TgmSpreadSheetTableView* AView, int ARow, int AColumn, std::unique_ptr<TgmSpreadSheetFormula> AFormula,
    const QSize& ASize)
{
    TgmSpreadSheetFormula* formula = AFormula.get();
    formula->SetAnchor(ARow, AColumn);
    if (!ASize.isEmpty())
        formula->SetArrayFormulaSize(ASize);
    return PlaceCellFormula(AView, *AView->CreateCell(ARow, AColumn), std::move(AFormula));
}

TgmSpreadSheetFormula* TgmSpreadSheetWorkbookFormulaController::SetCellFormula(
    TgmSpreadSheetCell& ACell, std::unique_ptr<TgmSpreadSheetFormula> AFormula, const QSize& ASize)
{
    TgmSpreadSheetFormula* formula = AFormula.get();
    formula->SetAnchor(ACell.RowIndex(), ACell.ColumnIndex());
    if (!ASize.isEmpty())
        formula->SetArrayFormulaSize(ASize);
    return PlaceCellFormula(static_cast<TgmSpreadSheetTableView*>(ACell.View()), ACell, std::move(AFormula));
}

TgmSpreadSheetFormula* TgmSpreadSheetWorkbookFormulaController::PlaceCellFormula(
    TgmSpreadSheetTableView* AView, TgmSpreadSheetCell& ACell, std::unique_ptr<TgmSpreadSheetFormula> AFormula)
{
    TgmSpreadSheetFormula* formula = AFormula.get();
    TgmSpreadSheetCell* cell = &ACell;
    FPending = std::move(AFormula);
    // A document being loaded reports its cells once it is read.
    if (BulkLoading())
        cell->SetLoadedFormula(formula);
    else
        cell->SetAsFormula(formula);
    // A cell that refused the formula (protection) leaves it with us.
    FPending.reset();
    if (formula->IsArrayFormula() && formula->IsInController()) {
        AddArrayFormula(formula);
        MarkDependentsDirty(AView, formula->ArrayFormulaArea());
    }
    return formula;
}

void TgmSpreadSheetWorkbookFormulaController::Calculate()
{
    ApplyDefinedNameChanges();
    TgmSpreadSheetCustomFormulaController::Calculate();
    // The sheets show the new values (absorbed when change processing
    // called this).
    if (Count() > 0 && SpreadSheet())
        SpreadSheet()->AddChanges({sscData});
}

void TgmSpreadSheetWorkbookFormulaController::AutomaticCalculation()
{
    ApplyDefinedNameChanges();
    // With manual calculation the changed formulas wait for Calculate.
    if (SpreadSheet() && !SpreadSheet()->OptionsBehavior()->AutomaticCalculation())
        return;
    if (NeedsCalculation())
        CalculateChanged();
}

void TgmSpreadSheetWorkbookFormulaController::DefinedNamesChanged()
{
    // Only the formulas there now read the names as they were: those to
    // come are parsed against the names as they are then.
    FDefinedNamesChanged = FDefinedNamesChanged || Count() > 0;
    ++FDefinedNamesGeneration;
    ForgetTypedShapes();
}

void TgmSpreadSheetWorkbookFormulaController::AllSheetsRemoved()
{
    TgmSpreadSheetCustomFormulaController::AllSheetsRemoved();
    // No formula is left to read the names again (a document about to be
    // read would have every one of its formulas checked for nothing).
    if (Count() == 0)
        FDefinedNamesChanged = false;
}

void TgmSpreadSheetWorkbookFormulaController::ApplyDefinedNameChanges()
{
    if (!FDefinedNamesChanged || CalculationInProcess())
        return;
    FDefinedNamesChanged = false;
    std::vector<TgmSpreadSheetCustomFormula*> missing;
    for (int i = 0; i < Count(); ++i) {
        TgmSpreadSheetCustomFormula* formula = Items(i);
        if (HasUnknownNameToken(formula) && !formula->IsArrayFormula())
            missing.push_back(formula);
        else if (HasDefinedNameToken(formula))
            FormulaReferencesChanged(formula);
    }
    // A formula that named a name missing then is read again: the name may
    // be there now, under its new caption or as a new name.
    TgmSpreadSheetFormulaParser parser(SpreadSheet());
    for (TgmSpreadSheetCustomFormula* formula : missing) {
        parser.ParseFormula(EnsureFormulaEqualSign(formula->AsText()), formula);
        FormulaReferencesChanged(formula);
    }
}

// ---------------------------------------------------------------------------
// Defined names

void TgmSpreadSheetWorkbookFormulaController::CheckDefinedNameReference(TgmSpreadSheetDefinedName* AName,
                                                                        const QString& AText)
{
    if (!AName || AText.trimmed().isEmpty())
        return;
    // Only the syntax is checked here: the name's first use parses it
    // against the names and sheets present then.
    TDocumentSyntaxScope document(*this);
    std::unique_ptr<TgmSpreadSheetCustomFormula> formula =
        std::make_unique<TgmSpreadSheetDefinedNameFormula>(this, AName);
    ParseFormulaTextInto(AText, formula);
}

void TgmSpreadSheetWorkbookFormulaController::DefinedNameRemoving(TgmSpreadSheetDefinedName* AName)
{
    auto it = FDefinedNameFormulas.find(AName);
    if (it != FDefinedNameFormulas.end() && !(it->second.Formula && it->second.Formula->Busy()))
        FDefinedNameFormulas.erase(it);
}

void TgmSpreadSheetWorkbookFormulaController::UpdateDefinedNameTokens(TgmSpreadSheetDefinedName* AName,
                                                                      const QString& ANewCaption)
{
    if (!AName)
        return;
    // Names that missed the new caption may find it now.
    ++FDefinedNamesGeneration;
    for (int i = 0; i < Count(); ++i) {
        TgmSpreadSheetCustomFormula* formula = Items(i);
        if (RenameDefinedNameTokens(formula, AName, ANewCaption) && formula->ErrorIndex() == 0)
            formula->SetSourceText(formula->AsText());
    }
    TgmSpreadSheetDefinedNames* names = SpreadSheet() ? SpreadSheet()->DefinedNames() : nullptr;
    for (int i = 0; names && i < names->Count(); ++i) {
        TgmSpreadSheetDefinedName* name = names->GetItem(i);
        TgmSpreadSheetDefinedNameFormula* formula = DefinedNameFormula(name);
        if (!formula || formula->ErrorIndex() != 0 || !RenameDefinedNameTokens(formula, AName, ANewCaption))
            continue;
        TDocumentSyntaxScope document(*this);
        name->SetRewrittenReference(formula->AsText());
        FDefinedNameFormulas[name].Reference = name->Reference();
    }
}

void TgmSpreadSheetWorkbookFormulaController::ReparseDefinedName(TgmSpreadSheetDefinedName* AName)
{
    if (!AName)
        return;
    DefinedNameRemoving(AName);
    const QString text = AName->Reference();
    try {
        CheckDefinedNameReference(AName, text);
    } catch (...) {
        AName->SetRewrittenReference(QString());
        throw;
    }
    DefinedNamesChanged();
}

TuiVariant TgmSpreadSheetWorkbookFormulaController::DefinedNameValue(TgmSpreadSheetDefinedName* AName)
{
    TgmSpreadSheetDefinedNameFormula* formula = DefinedNameFormula(AName);
    if (!formula || formula->ErrorIndex() != 0 || formula->Busy())
        return TuiVariant();
    formula->SetBusy(true);
    std::unique_ptr<TgmSpreadSheetFormulaResult> result;
    try {
        result = formula->Calculate(formula->Tokens());
    } catch (...) {
        formula->SetBusy(false);
        throw;
    }
    formula->SetBusy(false);
    if (result->ErrorCode() != ecNone)
        return TuiVariant(gmSpreadSheetErrorCodeToString(result->ErrorCode()));
    return result->Value();
}

bool TgmSpreadSheetWorkbookFormulaController::DefinedNameIsCellReference(TgmSpreadSheetDefinedName* AName,
                                                                         TRect* AArea,
                                                                         TgmSpreadSheetCustomView** AView)
{
    TgmSpreadSheetDefinedNameFormula* formula = DefinedNameFormula(AName);
    if (!formula || formula->ErrorIndex() != 0 || !formula->Tokens())
        return false;
    const bool references = gmSpreadSheetForEachToken(formula->Tokens(), [](TgmSpreadSheetFormulaToken* AToken) {
        return typeid(*AToken) == typeid(TgmSpreadSheetFormulaToken) ||
               dynamic_cast<TgmSpreadSheetFormulaParenthesesToken*>(AToken) ||
               dynamic_cast<TgmSpreadSheetFormulaReferenceToken*>(AToken);
    });
    if (references && (AArea || AView)) {
        TRect area(-1, -1, -1, -1);
        TgmSpreadSheetCustomView* view = nullptr;
        formula->EnumReferences(TgmSpreadSheetFormulaEnumReferencesProc(
                                    [&](const TRect& AReferenceArea, TgmSpreadSheetCustomView* AReferenceView) {
                                        area = AReferenceArea;
                                        view = AReferenceView;
                                    }),
                                false);
        if (AArea)
            *AArea = area;
        if (AView)
            *AView = view;
    }
    return references;
}

void TgmSpreadSheetWorkbookFormulaController::EnumDefinedNameReferences(
    TgmSpreadSheetDefinedName* AName,
    const std::function<void(const TRect& AArea, TgmSpreadSheetCustomView* AView)>& AProc)
{
    TgmSpreadSheetDefinedNameFormula* formula = DefinedNameFormula(AName);
    if (formula && formula->ErrorIndex() == 0)
        formula->EnumReferences(TgmSpreadSheetFormulaEnumReferencesProc(AProc), false);
}

// ---------------------------------------------------------------------------
// Reference updating

bool TgmSpreadSheetWorkbookFormulaController::RecordsReferenceRewrites(
    TgmSpreadSheetFormulaUpdateReferencesMode AMode) const
{
    TgmSpreadSheetHistory* history = SpreadSheet() ? SpreadSheet()->History() : nullptr;
    return (AMode == urmDelete || AMode == urmMove) && history && history->CanAddCommand();
}

void TgmSpreadSheetWorkbookFormulaController::RewriteDefinedNames(
    const std::function<bool(TgmSpreadSheetDefinedName* AName, TgmSpreadSheetDefinedNameFormula* AFormula)>& ARewrite)
{
    TgmSpreadSheetDefinedNames* names = SpreadSheet() ? SpreadSheet()->DefinedNames() : nullptr;
    bool changed = false;
    for (int i = 0; names && i < names->Count(); ++i) {
        TgmSpreadSheetDefinedName* name = names->GetItem(i);
        TgmSpreadSheetDefinedNameFormula* formula = DefinedNameFormula(name);
        if (!formula || formula->ErrorIndex() != 0 || !ARewrite(name, formula))
            continue;
        // The cells or sheets have not changed yet: nothing may be
        // calculated before the operation ends, which processes the changes.
        TDocumentSyntaxScope document(*this);
        name->SetRewrittenReference(formula->AsText(), false);
        FDefinedNameFormulas[name].Reference = name->Reference();
        changed = true;
    }
    if (changed) {
        DefinedNamesChanged();
        SpreadSheet()->Listeners().NotifyDefinedNamesChanged(SpreadSheet());
    }
}

void TgmSpreadSheetWorkbookFormulaController::UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                               TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                                               const QPoint& ATargetOrigin)
{
    TgmSpreadSheetCustomFormulaController::UpdateReferences(AView, AArea, AMode, ATargetOrigin);
    const bool record = RecordsReferenceRewrites(AMode);
    RewriteDefinedNames([&](TgmSpreadSheetDefinedName* AName, TgmSpreadSheetDefinedNameFormula* AFormula) {
        const QString before = AName->Reference();
        if (!AFormula->UpdateReferences(AView, AArea, AMode, ATargetOrigin))
            return false;
        if (record)
            SpreadSheet()->History()->AddCommand(
                std::make_unique<TgmSpreadSheetHistoryFormulaChangedCommand>(*AName, before));
        return true;
    });
}

void TgmSpreadSheetWorkbookFormulaController::SheetRemoving(TgmSpreadSheetCustomView* ASheet)
{
    ForgetTypedShapes();
    auto narrow = [ASheet](TgmSpreadSheetCustomFormula* AFormula) {
        bool changed = false;
        // A program reads its own sheet only: asking a compact formula for
        // its tree would make one for nothing.
        if (AFormula->Program())
            return false;
        gmSpreadSheetForEachToken(AFormula->Tokens(), [&](TgmSpreadSheetFormulaToken* AToken) {
            if (auto* span = dynamic_cast<TgmSpreadSheetFormula3DAreaReferenceToken*>(AToken))
                changed = span->SheetRemoving(ASheet) || changed;
            return true;
        });
        return changed;
    };
    // The formulas reading this sheet read #REF! once it is gone.
    SheetRemoved();
    DefinedNamesChanged();
    // Only formulas registered as reading a span can hold one; their new
    // dependencies are taken once the sheet is gone (SheetsReordered).
    for (int i = 0; i < Count(); ++i) {
        TgmSpreadSheetCustomFormula* formula = Items(i);
        if (formula->ReadsSheetSpan() && narrow(formula) && formula->ErrorIndex() == 0)
            formula->SetSourceText(formula->AsText());
    }
    RewriteDefinedNames([&](TgmSpreadSheetDefinedName*, TgmSpreadSheetDefinedNameFormula* AFormula) {
        return narrow(AFormula);
    });
}

bool TgmSpreadSheetWorkbookFormulaController::UpdateReferences(TgmSpreadSheetCustomFormula* AFormula,
                                                               TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                               TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                                               const QPoint& ATargetOrigin)
{
    if (!AFormula)
        return false;
    // A formula standing in the deleted cells goes with them as it is: undo
    // brings back the text the cell had, not one rewritten for the shift.
    if (AMode == urmDelete && AFormula->View() == AView && AFormula->AnchorRow() >= AArea.Top &&
        AFormula->AnchorRow() <= AArea.Bottom && AFormula->AnchorColumn() >= AArea.Left &&
        AFormula->AnchorColumn() <= AArea.Right)
        return false;
    const bool record = RecordsReferenceRewrites(AMode);
    // Where the formula stands now: the rewrite may move its anchor along
    // with its cell, and undo finds it here once the cells are back.
    const QString before = record ? AFormula->AsText() : QString();
    TgmSpreadSheetCustomView* view = AFormula->View();
    const int row = AFormula->AnchorRow();
    const int column = AFormula->AnchorColumn();
    if (!TgmSpreadSheetCustomFormulaController::UpdateReferences(AFormula, AView, AArea, AMode, ATargetOrigin))
        return false;
    if (record)
        SpreadSheet()->History()->AddCommand(
            std::make_unique<TgmSpreadSheetHistoryFormulaChangedCommand>(view, row, column, before));
    // Typing the old text again must count as a change.
    if (AFormula->ErrorIndex() == 0)
        AFormula->SetSourceText(AFormula->AsText());
    if (AFormula->IsInController())
        FormulaReferencesChanged(AFormula);
    return true;
}

void TgmSpreadSheetWorkbookFormulaController::RestoreCellFormulaText(TgmSpreadSheetCell& ACell, const QString& AText)
{
    TgmSpreadSheetFormula* current = nullptr;
    auto* view = dynamic_cast<TgmSpreadSheetTableView*>(ACell.View());
    if (view && IsPartOfArrayFormula(&ACell, &current) == 1 && current) {
        // An array formula stays one over the same cells.
        const QSize size = current->ArrayFormulaSize();
        auto formula = CreateFormula();
        formula->SetCell(&ACell);
        TgmSpreadSheetFormulaParser parser(SpreadSheet());
        const bool parsed = parser.ParseFormula(AText, formula.get());
        formula->SetCell(nullptr);
        if (parsed) {
            SetCellFormula(view, ACell.RowIndex(), ACell.ColumnIndex(), std::move(formula), size);
            return;
        }
    }
    TgmSpreadSheetFormulaController::RestoreCellFormulaText(ACell, AText);
}

TuiVariant TgmSpreadSheetWorkbookFormulaController::FormulaValue(const TgmSpreadSheetFormula* AFormula) const
{
    return const_cast<TgmSpreadSheetFormula*>(AFormula)->Value();
}

TgmSpreadSheetFormulaErrorCode
TgmSpreadSheetWorkbookFormulaController::FormulaErrorCode(const TgmSpreadSheetFormula* AFormula) const
{
    return AFormula->GetActualErrorCode();
}

QString TgmSpreadSheetWorkbookFormulaController::FormulaText(const TgmSpreadSheetFormula* AFormula) const
{
    return AFormula->AsText();
}

QString TgmSpreadSheetWorkbookFormulaController::FormulaSourceText(const TgmSpreadSheetFormula* AFormula) const
{
    // A formula placed by a document load keeps no text of its own.
    if (AFormula->SourceText().isEmpty() && AFormula->ErrorIndex() == 0)
        return AFormula->AsText();
    return AFormula->SourceText();
}

bool TgmSpreadSheetWorkbookFormulaController::SetCellFormulaText(TgmSpreadSheetCell& ACell, const QString& AText)
{
    if (ShareTypedShape(ACell, AText))
        return true;
    TgmSpreadSheetFormulaParser parser(SpreadSheet());
    if (!parser.ParseFormula(AText, &ACell))
        return false;
    KeepTypedShape(ACell, AText);
    return true;
}

bool TgmSpreadSheetWorkbookFormulaController::TypedShapeKey(const TgmSpreadSheetCell& ACell, const QString& AText)
{
    // The key reads A1 references after "=".
    const TgmSpreadSheetFormatSettings* settings = FormatSettings();
    if (!settings || settings->R1C1Reference || !AText.startsWith(u'=') || !ACell.View() ||
        !gmSpreadSheetFormulaTextKey(AText, ACell.RowIndex(), ACell.ColumnIndex(), FTypedKey, FTypedEnds))
        return false;
    // Names resolve in their sheet: a key holds within one sheet.
    FTypedShapeKey = QString::number(quintptr(ACell.View()), 16) + u'|' + FTypedKey;
    return true;
}

bool TgmSpreadSheetWorkbookFormulaController::ShareTypedShape(TgmSpreadSheetCell& ACell, const QString& AText)
{
    if (FTypedShapes.isEmpty() || !TypedShapeKey(ACell, AText))
        return false;
    const auto it = FTypedShapes.constFind(FTypedShapeKey);
    if (it == FTypedShapes.constEnd() || !(*it)->FitsAt(ACell.RowIndex(), ACell.ColumnIndex()))
        return false;
    auto formula = CreateFormula();
    formula->SetCell(&ACell);
    formula->ShareProgram(*it);
    // The text as typed, where it reads otherwise than the tokens do (the
    // parser keeps it without its "=").
    const QString typed = AText.mid(1);
    if (formula->AsText().mid(1) != typed)
        formula->SetSourceText(typed);
    formula->SetCell(nullptr);
    AssignParsedFormula(ACell, std::move(formula));
    return true;
}

void TgmSpreadSheetWorkbookFormulaController::KeepTypedShape(TgmSpreadSheetCell& ACell, const QString& AText)
{
    TgmSpreadSheetFormula* formula = ACell.GetAsFormula();
    if (!formula || formula->Program() || formula->IsArrayFormula() || formula->ErrorIndex() != 0 ||
        !TypedShapeKey(ACell, AText) || !gmSpreadSheetReferencesEndAt(formula->Tokens(), FTypedEnds))
        return;
    const TgmSpreadSheetFormulaProgram* program =
        TgmSpreadSheetFormulaProgram::Compile(formula->Tokens(), formula->AnchorRow(), formula->AnchorColumn());
    if (!program)
        return;
    if (formula->CompactTo(program)) {
        if (formula->SourceText() == formula->AsText().mid(1))
            formula->SetSourceText(QString());
        if (FTypedShapes.size() >= MaxTypedShapes)
            ForgetTypedShapes();
        program->AddReference();
        if (const auto old = FTypedShapes.find(FTypedShapeKey); old != FTypedShapes.end())
            (*old)->Release();
        FTypedShapes.insert(FTypedShapeKey, program);
    }
    program->Release();
}

void TgmSpreadSheetWorkbookFormulaController::ForgetTypedShapes()
{
    for (const TgmSpreadSheetFormulaProgram* program : std::as_const(FTypedShapes))
        program->Release();
    FTypedShapes.clear();
}

void TgmSpreadSheetWorkbookFormulaController::AssignParsedFormula(TgmSpreadSheetCell& ACell,
                                                                  std::unique_ptr<TgmSpreadSheetFormula> AFormula)
{
    FPending = std::move(AFormula);
    struct TPendingGuard
    {
        std::unique_ptr<TgmSpreadSheetFormula>& Pending;
        ~TPendingGuard() { Pending.reset(); }
    } guard{FPending};
    ACell.SetAsFormula(FPending.get());
}

std::unique_ptr<TgmSpreadSheetAbstractFormulaParser> TgmSpreadSheetWorkbookFormulaController::CreateParser()
{
    return std::make_unique<TgmSpreadSheetFormulaParser>(SpreadSheet());
}

bool TgmSpreadSheetWorkbookFormulaController::IsWriting() const
{
    return !FWritingNativeText && SpreadSheet() && SpreadSheet()->State().Contains(sssWriting);
}

TgmSpreadSheetDefinedNameFormula* TgmSpreadSheetWorkbookFormulaController::DefinedNameFormula(
    TgmSpreadSheetDefinedName* AName)
{
    if (!AName || AName->Reference().isEmpty())
        return nullptr;
    TDefinedNameEntry& entry = FDefinedNameFormulas[AName];
    // A formula that uses names is read again once the names changed: a
    // name it missed may be there now.
    if (entry.Formula && entry.Reference == AName->Reference() && entry.Scope == AName->Scope() &&
        (!entry.UsesNames || entry.Generation == FDefinedNamesGeneration))
        return entry.Formula.get();
    // A name being evaluated keeps its formula until it is done.
    if (entry.Formula && entry.Formula->Busy())
        return entry.Formula.get();
    entry.Reference = AName->Reference();
    entry.Scope = AName->Scope();
    entry.Generation = FDefinedNamesGeneration;
    entry.Formula = std::make_unique<TgmSpreadSheetDefinedNameFormula>(this, AName);
    {
        TDocumentSyntaxScope document(*this);
        TgmSpreadSheetFormulaParser parser(SpreadSheet());
        parser.ParseFormula(EnsureFormulaEqualSign(entry.Reference), entry.Formula.get());
    }
    entry.UsesNames = !gmSpreadSheetForEachToken(entry.Formula->Tokens(), [](TgmSpreadSheetFormulaToken* AToken) {
        return !dynamic_cast<TgmSpreadSheetFormulaDefinedNameToken*>(AToken) &&
               !dynamic_cast<TgmSpreadSheetFormulaUnknownNameToken*>(AToken);
    });
    return entry.Formula.get();
}

void TgmSpreadSheetWorkbookFormulaController::FormulaAssigned(TgmSpreadSheetCell& ACell, TgmSpreadSheetFormula* AFormula)
{
    AFormula->SetCell(&ACell);
    if (AFormula->IsInController()) {
        FormulaReferencesChanged(AFormula);
        return;
    }
    if (FPending.get() == AFormula)
        Add(std::move(FPending));
    else
        Add(std::unique_ptr<TgmSpreadSheetCustomFormula>(AFormula));
}

void TgmSpreadSheetWorkbookFormulaController::FormulaMoved(TgmSpreadSheetFormula* AFormula, TgmSpreadSheetCell& ACell)
{
    AFormula->SetCell(&ACell);
    MarkOffSheetReferences(AFormula);
    if (AFormula->IsInController())
        FormulaReferencesChanged(AFormula);
}

void TgmSpreadSheetWorkbookFormulaController::ReleaseFormula(TgmSpreadSheetFormula* AFormula)
{
    AFormula->SetCell(nullptr);
    if (AFormula->IsInController())
        Delete(AFormula);
    else if (FPending.get() != AFormula)
        delete AFormula;
}

void TgmSpreadSheetWorkbookFormulaController::ReadCellFormula(TuiReader& AReader, TgmSpreadSheetCell& ACell,
                                                              TgmSpreadSheetFormulaAsTextInfoList* AFormulas)
{
    if (AFormulas) {
        AFormulas->AddFromStream(&ACell, AReader);
        return;
    }
    TgmSpreadSheetFormulaAsTextInfoList list(SpreadSheet());
    list.AddFromStream(&ACell, AReader);
    ResolveFormulas(list);
}

void TgmSpreadSheetWorkbookFormulaController::WriteCellFormula(TuiWriter& AWriter,
                                                               const TgmSpreadSheetFormula* AFormula) const
{
    TgmSpreadSheetFormulaAsTextInfo info;
    TuiVariant result;
    if (AFormula) {
        auto* formula = const_cast<TgmSpreadSheetFormula*>(AFormula);
        // The workbook's own formats read function names with or without a
        // file prefix, but store them as the program shows them.
        FWritingNativeText = true;
        TuiScopeExit plain([this] { FWritingNativeText = false; });
        info.Formula = formula->AsText();
        // A formula not calculated yet has no value to store: a 0 written
        // for it would be kept on reading by a formula that cannot be
        // calculated again (an unknown name), where it never had one.
        if (formula->HasCachedResult())
            result = formula->ActualValue();
        info.Anchor = formula->Cell() ? QPoint(formula->Cell()->ColumnIndex(), formula->Cell()->RowIndex())
                                      : formula->Anchor();
        info.IsArray = formula->IsArrayFormula();
        if (info.IsArray)
            info.Reference = formula->ArrayFormulaArea();
    }
    info.SaveToStream(AWriter, result);
}

void TgmSpreadSheetWorkbookFormulaController::ResolveFormulas(TgmSpreadSheetFormulaAsTextInfoList& AList)
{
    if (AList.Count() == 0)
        return;
    TgmSpreadSheetFormulaBatchResolver(*this, AList).Run();
}

TgmSpreadSheetFormula* TgmSpreadSheetWorkbookFormulaController::CloneFormula(const TgmSpreadSheetFormula* AFormula,
                                                                             TgmSpreadSheetCell& ATarget)
{
    if (!AFormula)
        return nullptr;
    // A formula copied (filled down a column, pasted) shares its program
    // with its copies where every reference lands on the sheet: the source
    // takes one first if its tree can be shared. The copies keep no text of
    // their own, as a loaded sheet's formulas do: theirs is their tokens'.
    if (!AFormula->Program() && !AFormula->IsArrayFormula() && AFormula->ErrorIndex() == 0 && AFormula->Tokens())
        if (const TgmSpreadSheetFormulaProgram* compiled = TgmSpreadSheetFormulaProgram::Compile(
                AFormula->Tokens(), AFormula->AnchorRow(), AFormula->AnchorColumn())) {
            const_cast<TgmSpreadSheetFormula*>(AFormula)->CompactTo(compiled);
            compiled->Release();
        }
    // A program's names are those of the source's workbook.
    if (const TgmSpreadSheetFormulaProgram* program = AFormula->Program();
        program && !AFormula->IsArrayFormula() && program->FitsAt(ATarget.RowIndex(), ATarget.ColumnIndex()) &&
        (!program->ReadsNames() || AFormula->Controller() == this)) {
        auto clone = CreateFormula();
        clone->ShareProgram(program);
        clone->SetAnchor(ATarget.RowIndex(), ATarget.ColumnIndex());
        return clone.release();
    }
    // A formula that parsed gives the copy its tokens: relative parts keep
    // their offsets from the copy's cell.
    if (AFormula->ErrorIndex() == 0 && AFormula->Tokens() && !AFormula->IsArrayFormula())
        if (TgmSpreadSheetFormulaToken* tokens = TgmSpreadSheetFormulaToken::CopyTokens(
                AFormula->Tokens(), ATarget.RowIndex(), ATarget.ColumnIndex())) {
            auto clone = CreateFormula();
            clone->SetTokens(tokens);
            clone->SetAnchor(ATarget.RowIndex(), ATarget.ColumnIndex());
            clone->SetSourceText(clone->AsText());
            return clone.release();
        }
    std::unique_ptr<TgmSpreadSheetAbstractFormulaParser> parser = CreateParser();
    if (!parser)
        return nullptr;
    auto clone = CreateFormula();
    // Read as the source's cell reads it: references without a sheet stay
    // plain, names resolve in the source's sheet.
    clone->SetCell(AFormula->Cell());
    clone->SetAnchor(AFormula->AnchorRow(), AFormula->AnchorColumn());
    const QString text = AFormula->AsText();
    clone->SetSourceText(text);
    const bool parsed = parser->ParseFormula(text, clone.get());
    clone->SetCell(nullptr);
    if (!parsed)
        return nullptr;
    // At the copy's cell the same tokens name the cells at the same offsets.
    clone->SetAnchor(ATarget.RowIndex(), ATarget.ColumnIndex());
    if (clone->ErrorIndex() == 0) {
        clone->SetSourceText(clone->AsText());
    } else {
        // A formula kept with its parse error holds its document's value:
        // the copy holds the same, an error as an error, never its text.
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode error = ecNone;
        if (TgmSpreadSheetFormulaToken* kept = AFormula->Tokens())
            kept->GetValue(value, error);
        if (error == ecNone && value.IsEmptyOrNull())
            error = ecValue;
        gmSpreadSheetKeepDocumentValue(*clone, error != ecNone ? TuiVariant::FromError(error) : value, ATarget);
    }
    return clone.release();
}

TgmSpreadSheetFormula* TgmSpreadSheetWorkbookFormulaController::MoveFormula(const TgmSpreadSheetFormula* AFormula,
                                                                            TgmSpreadSheetCell& ATarget)
{
    TgmSpreadSheetCell* source = AFormula ? AFormula->Cell() : nullptr;
    if (!source || source->View() != ATarget.View() || AFormula->IsArrayFormula())
        return CloneFormula(AFormula, ATarget);
    // A copy for the formula's own cell names the same cells; standing on
    // that cell, it moves to the target as the cells of a cut and paste do:
    // its references are rebuilt from its new place to name what they did.
    std::unique_ptr<TgmSpreadSheetFormula> moved(CloneFormula(AFormula, *source));
    if (!moved)
        return nullptr;
    moved->SetCell(source);
    TuiScopeExit leave([&moved] {
        if (moved)
            moved->SetCell(nullptr);
    });
    const TRect from(source->ColumnIndex(), source->RowIndex(), source->ColumnIndex(), source->RowIndex());
    moved->UpdateReferences(source->View(), from, urmMove, QPoint(ATarget.ColumnIndex(), ATarget.RowIndex()));
    moved->SetCell(nullptr);
    return moved.release();
}

void TgmSpreadSheetWorkbookFormulaController::CellValueChanged(TgmSpreadSheetTableView* AView, int ARow, int AColumn)
{
    CellChanged(AView, AView, ARow, AColumn);
}

int TgmSpreadSheetWorkbookFormulaController::IsPartOfArrayFormula(const TgmSpreadSheetCell* ACell,
                                                                  TgmSpreadSheetFormula** AFormula) const
{
    TgmSpreadSheetCustomFormula* formula = nullptr;
    const int answer = TgmSpreadSheetCustomFormulaController::IsPartOfArrayFormula(ACell->View(), ACell->RowIndex(),
                                                                                   ACell->ColumnIndex(), &formula);
    if (AFormula)
        *AFormula = dynamic_cast<TgmSpreadSheetFormula*>(formula);
    return answer;
}

bool TgmSpreadSheetWorkbookFormulaController::ForEachArrayFormulaArea(
    const TgmSpreadSheetTableView* AView, const std::function<bool(const TRect&)>& AProc) const
{
    bool completed = true;
    EnumArrayFormulas(const_cast<TgmSpreadSheetTableView*>(AView), [&](TgmSpreadSheetCustomFormula* AFormula) {
        completed = AProc(AFormula->ArrayFormulaArea());
        return completed;
    });
    return completed;
}

void TgmSpreadSheetWorkbookFormulaController::FormulaDropped(TgmSpreadSheetCustomFormula* AFormula)
{
    auto* formula = static_cast<TgmSpreadSheetFormula*>(AFormula);
    if (TgmSpreadSheetCell* cell = formula->Cell())
        cell->Clear();
    else
        Delete(AFormula);
}

void gmSpreadSheetInstallFormulaEngine(TgmCustomSpreadSheet& ASpreadSheet)
{
    ASpreadSheet.Services().SetConditionalFormattingFormulaEngine(&gmSpreadSheetConditionalFormattingFormulas());
    ASpreadSheet.SetFormulaController(std::make_unique<TgmSpreadSheetWorkbookFormulaController>(&ASpreadSheet));
}
