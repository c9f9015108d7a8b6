#include "spreadsheet/formulas/CustomFormula.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/formulas/CustomFormulaController.h"
#include "spreadsheet/formulas/FormulaProgram.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/formulas/FormulaText.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include <QDebug>
#include <algorithm>
#include <exception>
#include <vector>

TgmSpreadSheetCustomFormula::~TgmSpreadSheetCustomFormula()
{
    if (TgmSpreadSheetCustomFormulaController* controller = Controller())
        controller->Remove(this);
    ClearResult();
    TgmSpreadSheetFormulaToken::DestroyTokens(FTokens);
    ReleaseProgram();
}

const TgmSpreadSheetFormatSettings* TgmSpreadSheetCustomFormula::FormatSettings() const
{
    TgmSpreadSheetCustomFormulaController* controller = Controller();
    return controller ? controller->FormatSettings() : nullptr;
}

void TgmSpreadSheetCustomFormula::SetTokens(TgmSpreadSheetFormulaToken* ATokens)
{
    if (FTokens == ATokens && !FProgram)
        return;
    ReleaseProgram();
    if (FTokens != ATokens)
        TgmSpreadSheetFormulaToken::DestroyTokens(FTokens);
    FTokens = ATokens;
    if (FTokens)
        FTokens->SetOwner(this);
    ClearResult();
}

void TgmSpreadSheetCustomFormula::ShareProgram(const TgmSpreadSheetFormulaProgram* AProgram)
{
    if (AProgram)
        AProgram->AddReference();
    ReleaseProgram();
    TgmSpreadSheetFormulaToken::DestroyTokens(FTokens);
    FProgram = AProgram;
    ClearResult();
}

void TgmSpreadSheetCustomFormula::ReleaseProgram()
{
    if (FProgram)
        FProgram->Release();
    FProgram = nullptr;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormula::EvaluationTokens()
{
    if (!FTokens && FProgram) {
        FTokens = FProgram->MakeTokens(FAnchorRow, FAnchorColumn);
        if (FTokens)
            FTokens->SetOwner(this);
    }
    return FTokens;
}

std::unique_ptr<TgmSpreadSheetFormulaResult> TgmSpreadSheetCustomFormula::CalculateOnProgram()
{
    TgmSpreadSheetCustomFormulaController* controller = Controller();
    TgmSpreadSheetFormulaToken* prototype = FProgram && !FTokens ? FProgram->LendPrototype(*this) : nullptr;
    if (!prototype)
        return nullptr;
    TuiScopeExit giveBack([this] { FProgram->ReturnPrototype(); });
    std::unique_ptr<TgmSpreadSheetFormulaResult> result = Calculate(prototype);
    ResolveReferenceResult(*result);
    // What the stack borrows of the prototype reads other cells once it is
    // lent again: only what the formula keeps without its tree leaves here
    // in its place.
    if (controller->FCircularReference) {
        // Evaluate answers the circle's 0.
        result->Clear();
        return result;
    }
    if (result->HasCircularReferences())
        return nullptr;
    // Tokens the stack owns belong to this formula (a result adopts them):
    // such a result stands as it is, whatever Evaluate keeps of it.
    const auto owned = [&result](TgmSpreadSheetFormulaToken* AToken) {
        return std::find(result->FTemporaryTokens.begin(), result->FTemporaryTokens.end(), AToken) !=
               result->FTemporaryTokens.end();
    };
    if (std::all_of(result->FValues.begin(), result->FValues.end(), owned))
        return result;
    const TgmSpreadSheetFormulaErrorCode error = result->ErrorCode();
    if (error != ecNone) {
        result->Clear();
        result->SetError(error);
        return result;
    }
    if (result->Count() != 1)
        return nullptr;
    const TuiVariant value = result->Value();
    if (value.VarType() != varDouble && value.VarType() != varInteger && value.VarType() != varInt64 &&
        !value.IsString() && value.VarType() != varBoolean)
        return nullptr;
    result->Clear();
    result->AddValue(value);
    return result;
}

void TgmSpreadSheetCustomFormula::WithTokens(
    const std::function<void(TgmSpreadSheetFormulaToken* ATokens)>& AProc) const
{
    if (FTokens || !FProgram) {
        AProc(FTokens);
        return;
    }
    TgmSpreadSheetFormulaToken* tokens = FProgram->MakeTokens(FAnchorRow, FAnchorColumn);
    if (tokens)
        tokens->SetOwner(const_cast<TgmSpreadSheetCustomFormula*>(this));
    TuiScopeExit free([&tokens] { TgmSpreadSheetFormulaToken::DestroyTokens(tokens); });
    AProc(tokens);
}

void TgmSpreadSheetCustomFormula::TakeOwnTokens()
{
    EvaluationTokens();
    ReleaseProgram();
}

bool TgmSpreadSheetCustomFormula::DropEvaluationTokens()
{
    if (!FProgram || !FTokens || FIteration != 0 || FOnCalculationStack || CalculatingSubResult())
        return false;
    // The result may borrow tokens of the tree: only a plain value or an
    // error, which the formula keeps without a result object, lets the tree
    // go.
    if (!MakeResultPlain())
        return false;
    TgmSpreadSheetFormulaToken::DestroyTokens(FTokens);
    return true;
}

bool TgmSpreadSheetCustomFormula::CompactTo(const TgmSpreadSheetFormulaProgram* AProgram)
{
    if (!AProgram || FProgram || !FTokens || FIsArrayFormula || FIteration != 0 || FOnCalculationStack ||
        CalculatingSubResult() || !MakeResultPlain())
        return false;
    TgmSpreadSheetFormulaToken::DestroyTokens(FTokens);
    AProgram->AddReference();
    FProgram = AProgram;
    return true;
}

bool TgmSpreadSheetCustomFormula::MakeResultPlain()
{
    if (!FResultValue)
        return true;
    if (FResultValue->HasCircularReferences())
        return false;
    const TgmSpreadSheetFormulaErrorCode error = FResultValue->ErrorCode();
    TuiVariant value;
    if (error == ecNone) {
        if (FResultValue->Count() != 1)
            return false;
        value = FResultValue->Value();
        // A text is kept by value too: it shares its characters with the
        // constant or the cell it came from.
        if (value.VarType() != varDouble && value.VarType() != varInteger && value.VarType() != varInt64 &&
            !value.IsString() && value.VarType() != varBoolean)
            return false;
    }
    delete FResultValue;
    FResultValue = nullptr;
    FHasStartingValue = true;
    FStartingError = error;
    if (error == ecNone) {
        FResult = value;
        FResultValid = true;
    }
    return true;
}

std::unique_ptr<TgmSpreadSheetFormulaResult> TgmSpreadSheetCustomFormula::Calculate(TgmSpreadSheetFormulaToken* AToken,
                                                                                   bool AArrayContext)
{
    auto result = std::make_unique<TgmSpreadSheetFormulaResult>(this);
    result->SetArrayContext(AArrayContext);
    const bool isSubResult = FIsArrayFormula && !CalculatingSubResult();
    if (isSubResult)
        SetCalculatingSubResult(result.get());
    if (!AToken) {
        // Only a text that did not parse leaves no chain: its value is its
        // parse error, #VALUE! where the parser named none (a syntax error),
        // as an empty result reads.
        result->SetError(FErrorCode != ecNone ? FErrorCode : ecValue);
    } else {
        try {
            for (TgmSpreadSheetFormulaToken* token = AToken; token && result->Validate(); token = token->Next())
                token->Calculate(*result);
            result->CheckValue();
        } catch (const std::exception& e) {
            // The formula reads as what it has (normally #VALUE!), but a
            // fault of our own must not pass unseen while developing.
#ifndef NDEBUG
            qWarning() << "Exception while evaluating a formula:" << e.what();
#else
            Q_UNUSED(e);
#endif
            if (result->Validate() && result->Count() == 0)
                result->SetError(ecValue);
        }
    }
    if (isSubResult)
        SetCalculatingSubResult(nullptr);
    return result;
}

bool TgmSpreadSheetCustomFormula::EvaluatePlain(TgmSpreadSheetCustomFormulaController& AController)
{
    // Iteration keeps its rounds' results apart, an array formula its
    // elements, and a traced circle wants every read on its path.
    double value = 0;
    // The chain first: most formulas that are not plain arithmetic leave at
    // their first token, before the options are asked (the controller's
    // first: only where it iterates may the formula).
    if (FKeepsDocumentValue || FIsArrayFormula || AController.FCircularPath || AController.FCircularReference ||
        !CalculatePlain(value, AController) || (AController.IterationLimit() != 1 && GetMaxIterationCount() != 1))
        return false;
    delete FResultValue;
    FResultValue = nullptr;
    FResult = value;
    FResultValid = true;
    FHasStartingValue = true;
    FStartingError = ecNone;
    // The pass lists what it evaluated for the trees' caches (a plain
    // evaluation leaves them alone), the circles and the iteration rounds
    // (neither runs plain), and for the circles known before the pass,
    // which a formula calculated again may have left: only those need a
    // plain formula listed. A large sheet's pass so keeps no list of its
    // formulas.
    if (!AController.FCircularReferencePaths.empty())
        AController.FormulaEvaluated(this);
    return true;
}

bool TgmSpreadSheetCustomFormula::CalculatePlain(double& AValue, TgmSpreadSheetCustomFormulaController& AController)
{
    TgmSpreadSheetPlainValues values;
    values.Controller = &AController;
    // A compact formula runs its program; one whose tree is there (made
    // from the program or its own) runs the tree.
    if (!FTokens) {
        if (!FProgram || !FProgram->CalculatePlain(*this, AController, values))
            return false;
    } else {
        for (TgmSpreadSheetFormulaToken* token = FTokens; token; token = token->Next())
            if (!token->CalculatePlain(values))
                return false;
    }
    // An integer result keeps its type the full way.
    if (values.Count != 1 || values.Integers[0])
        return false;
    AValue = values.Values[0];
    return true;
}

void TgmSpreadSheetCustomFormula::ClearResult()
{
    FResultValid = false;
    FHasStartingValue = false;
    FStartingError = ecNone;
    FIteration = 0;
    delete FResultValue;
    FResultValue = nullptr;
}

void TgmSpreadSheetCustomFormula::SetStartingValue(const TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode AErrorCode)
{
    ClearResult();
    FHasStartingValue = true;
    FStartingError = AErrorCode;
    if (AErrorCode == ecNone) {
        FResult = AValue;
        FResultValid = true;
    }
}

void TgmSpreadSheetCustomFormula::SetStartingNumber(double AValue)
{
    ClearResult();
    FHasStartingValue = true;
    FStartingError = ecNone;
    FResult = AValue;
    FResultValid = true;
}

void TgmSpreadSheetCustomFormula::SetStartingResult(std::unique_ptr<TgmSpreadSheetFormulaResult> AResult)
{
    ClearResult();
    FResultValue = AResult.release();
}

TgmSpreadSheetFormulaResult* TgmSpreadSheetCustomFormula::CachedResult()
{
    if (!FResultValue && FHasStartingValue) {
        auto result = std::make_unique<TgmSpreadSheetFormulaResult>(this);
        if (FStartingError != ecNone)
            result->SetError(FStartingError);
        else
            result->AddValue(FResult.Value());
        FHasStartingValue = false;
        FStartingError = ecNone;
        FResultValue = result.release();
    }
    return FResultValue;
}

TgmSpreadSheetFormulaResult* TgmSpreadSheetCustomFormula::ResultValue()
{
    TgmSpreadSheetCustomFormulaController* controller = Controller();
    if (HasResult() || !controller || !controller->CalculationInProcess()) {
        if (!CachedResult()) {
            FResultValue = new TgmSpreadSheetFormulaResult(this);
            FResultValue->AddValue(qint32(0));
        }
        return FResultValue;
    }
    return controller->EnsureCalculated(this);
}

TgmSpreadSheetFormulaResult* TgmSpreadSheetCustomFormula::Evaluate(bool AForceLimit)
{
    TgmSpreadSheetCustomFormulaController* controller = Controller();
    const int maxIterations = GetMaxIterationCount();
    const int saved = FIteration;
    FIteration = quint16(saved + 1);
    std::unique_ptr<TgmSpreadSheetFormulaResult> result;
    auto finish = [&]() {
        if (!result) {
            result = std::make_unique<TgmSpreadSheetFormulaResult>(this);
            result->SetError(ecValue);
        }
        if (saved == 0 && maxIterations > 1) {
            FResult = result->Value();
            if (FResult.IsEmptyOrNull())
                FResult = 0;
            FResultValid = true;
        } else if (saved == 0) {
            // A value read while this evaluation ran (a formula it reads
            // reading it back) is not its value.
            FResultValid = false;
        }
        delete FResultValue;
        FResultValue = result.release();
        // A number or an error is kept as a plain formula keeps it, without
        // the result object (made again if a reader asks for one): a sheet
        // of sums so holds a value per formula, not a value stack. Circles,
        // iteration rounds and arrays keep the object their logic reads.
        if (saved == 0 && maxIterations == 1 && !FIsArrayFormula && !FKeepsDocumentValue &&
            !controller->FCircularReference && !controller->FCircularPath && !CalculatingSubResult())
            MakeResultPlain();
        if (saved == 0) {
            FIteration = 0;
            controller->FormulaEvaluated(this);
        }
    };
    try {
        if (!AForceLimit && (FIteration <= 1 || FIteration < maxIterations)) {
            ++controller->FEvaluationCount;
            if (FKeepsDocumentValue)
                result = controller->DocumentResult(this);
            if (!result && saved == 0 && EvaluatePlain(*controller)) {
                FIteration = 0;
                return nullptr;
            }
            // The shared program's formulas evaluate on its prototype where
            // their result is kept as a plain value (as finish does below),
            // so that a column of copies makes no tree per formula.
            if (!result && saved == 0 && FProgram && !FTokens && maxIterations == 1 && !FIsArrayFormula &&
                !FKeepsDocumentValue && !controller->FCircularReference && !controller->FCircularPath &&
                !CalculatingSubResult())
                result = CalculateOnProgram();
            if (!result) {
                result = Calculate(EvaluationTokens());
                ResolveReferenceResult(*result);
            }
        } else {
            result = std::make_unique<TgmSpreadSheetFormulaResult>(this);
            result->AddValue(qint32(0));
            if (controller->FCircularReference || maxIterations == 1)
                controller->FCircularReference = true;
        }
        if (controller->FCircularReference) {
            result->Clear();
            result->SetHasCircularReferences(true);
            result->AddValue(qint32(0));
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // The cells of a circle's array take its values on the run that traces
    // the circle, whose values are final.
    if (saved == 0 && FIsArrayFormula && !ArrayFormulaSize().isEmpty() &&
        (controller->FCircularPath ? controller->FCircularPath->Anchor() == this : !controller->FCircularReference))
        controller->UpdateSlaveCells(View(), this);
    return FResultValue;
}

void TgmSpreadSheetCustomFormula::ResolveReferenceResult(TgmSpreadSheetFormulaResult& AResult)
{
    // A cell formula's value is one value. A reference on top of the result
    // is read now, while the formula counts as being evaluated: an area
    // holding the formula's own cell (=$G$7:$G$9 in G9) so meets the
    // formula as the circle it is. An array formula reads its elements
    // when its cells are filled.
    if (FIsArrayFormula || !AResult.Validate() || AResult.Count() != 1 || !AResult.LastItem()->IsReference())
        return;
    const TuiVariant value = AResult.Value();
    const TgmSpreadSheetFormulaErrorCode error = AResult.ErrorCode();
    AResult.Clear();
    if (error != ecNone)
        AResult.SetError(error);
    else
        AResult.AddValue(value);
}

void TgmSpreadSheetCustomFormula::EnsureResult()
{
    TgmSpreadSheetCustomFormulaController* controller = Controller();
    if (HasResult())
        return;
    if (controller && controller->CalculationInProcess())
        controller->EnsureCalculated(this, false);
    else
        ResultValue();
}

TuiVariant TgmSpreadSheetCustomFormula::Value()
{
    if (FResultValid)
        return FResult.Value();
    TgmSpreadSheetCustomFormulaController* controller = Controller();
    const bool calculating = controller && controller->CalculationInProcess();
    TuiVariant value;
    if (calculating || HasResult()) {
        if (FReadingValue) {
            // The result reads the formula's own cell.
            if (calculating)
                controller->FCircularReference = true;
            return qint32(0);
        }
        FReadingValue = true;
        TuiScopeExit reading([this] { FReadingValue = false; });
        value = ResultValue()->Value();
    } else if (IsUnparsedText()) {
        // Its value needs no calculation.
        value = gmSpreadSheetErrorCodeToString(GetActualErrorCode());
    }
    // A formula whose value comes straight from an empty cell (=B1,
    // =INDEX(B1:B3,1)) shows 0, as every workbook caches it: a formula cell
    // is never blank.
    if (value.IsEmptyOrNull())
        value = 0;
    if (!calculating || GetMaxIterationCount() == 1) {
        FResult = value;
        FResultValid = true;
    }
    return value;
}

TuiVariant TgmSpreadSheetCustomFormula::ActualValue()
{
    TuiVariant value = Value();
    if (value.IsEmptyOrNull())
        value = 0;
    return value;
}

void TgmSpreadSheetCustomFormula::UpdateArrayFormulaArea()
{
    // Without the array part the area follows the anchor by itself.
    if (TArrayPart* array = Array())
        array->Area = TRect(FAnchorColumn, FAnchorRow, FAnchorColumn + array->Size.width() - 1,
                            FAnchorRow + array->Size.height() - 1);
}

TgmSpreadSheetCustomFormula::TRarePart& TgmSpreadSheetCustomFormula::RarePart()
{
    if (!FRare)
        FRare = std::make_unique<TRarePart>();
    return *FRare;
}

void TgmSpreadSheetCustomFormula::DropEmptyRarePart()
{
    if (FRare && !FRare->HasArray && FRare->SourceText.isNull() && FRare->ErrorIndex == 0)
        FRare.reset();
}

TgmSpreadSheetCustomFormula::TArrayPart& TgmSpreadSheetCustomFormula::ArrayPart()
{
    TRarePart& rare = RarePart();
    if (!rare.HasArray) {
        rare.HasArray = true;
        rare.Array.Area = TRect(FAnchorColumn, FAnchorRow, FAnchorColumn - 1, FAnchorRow - 1);
    }
    return rare.Array;
}

const QString& TgmSpreadSheetCustomFormula::NullText()
{
    static const QString text;
    return text;
}

void TgmSpreadSheetCustomFormula::SetSourceText(const QString& AValue)
{
    if (AValue.isNull()) {
        if (FRare)
            FRare->SourceText = QString();
        DropEmptyRarePart();
    } else {
        RarePart().SourceText = AValue;
    }
}

bool TgmSpreadSheetCustomFormula::UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                   TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                                   const QPoint& ATargetOrigin)
{
    bool modified = false;
    // A compact formula whose references all keep their offsets (the cells
    // it reads move as far as its own cell) stays compact; any other takes
    // its tree, whose tokens follow the cells.
    if (FProgram && !FProgram->KeepsShape(Anchor(), View(), AView, AArea, AMode, ATargetOrigin))
        TakeOwnTokens();
    for (TgmSpreadSheetFormulaToken* token = FTokens; token; token = token->Next())
        token->UpdateReferences(AView, AArea, modified, AMode, ATargetOrigin);
    // The formula's own cell shifts with the cells: the tokens rebuilt their
    // relative offsets from its new place, which the anchor takes now.
    bool moved = false;
    if (HasOwnerCell() && View() == AView) {
        const QPoint anchor = gmSpreadSheetShiftedCell(QPoint(FAnchorColumn, FAnchorRow), AArea, AMode, ATargetOrigin);
        moved = anchor != QPoint(FAnchorColumn, FAnchorRow);
        if (moved) {
            SetAnchor(anchor.y(), anchor.x());
            TgmSpreadSheetCustomFormula::UpdateArrayFormulaArea();
        }
    }
    // The typed text no longer describes the formula.
    if ((modified || moved) && ErrorIndex() == 0 && !SourceText().isEmpty())
        SetSourceText(AsText());
    if (modified || moved)
        if (TgmSpreadSheetCustomFormulaController* controller = Controller())
            controller->FormulaReferencesChanged(this);
    return modified;
}

QPoint gmSpreadSheetShiftedCell(const QPoint& ACell, const TRect& AArea, TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                const QPoint& ATargetOrigin)
{
    auto inRange = [](int AValue, int AFirst, int ALast) { return AValue >= AFirst && AValue <= ALast; };
    if (AMode == urmMove) {
        if (!inRange(ACell.x(), AArea.Left, AArea.Right) || !inRange(ACell.y(), AArea.Top, AArea.Bottom))
            return ACell;
        return QPoint(ACell.x() + ATargetOrigin.x() - AArea.Left, ACell.y() + ATargetOrigin.y() - AArea.Top);
    }
    // One direction shifts; its target differs from the band's start.
    auto shift = [&](int AIndex, int AFirst, int ALast, int ATarget) {
        if (ATarget == AFirst || AIndex < AFirst)
            return AIndex;
        if (ATarget < 0)
            return std::max(0, AIndex - (ALast - AFirst + 1));
        return AIndex + (ATarget - AFirst);
    };
    QPoint result = ACell;
    if (inRange(ACell.x(), AArea.Left, AArea.Right))
        result.setY(shift(ACell.y(), AArea.Top, AArea.Bottom, ATargetOrigin.y()));
    if (inRange(ACell.y(), AArea.Top, AArea.Bottom))
        result.setX(shift(ACell.x(), AArea.Left, AArea.Right, ATargetOrigin.x()));
    return result;
}

QString TgmSpreadSheetCustomFormula::AsText() const
{
    const TgmSpreadSheetFormatSettings* settings = FormatSettings();
    const QString equal = settings ? settings->Operations[opEQ] : QStringLiteral("=");
    if (ErrorIndex() != 0) {
        const QString& source = SourceText();
        return source.startsWith(u'=') ? source : u'=' + source;
    }
    QString text = equal;
    WithTokens([&text](TgmSpreadSheetFormulaToken* ATokens) { TokensToText(ATokens, text); });
    return text;
}

void TgmSpreadSheetCustomFormula::Validate()
{
    if (SourceText().isEmpty())
        SetSourceText(AsText());
    bool failed = SourceText().size() > gmSpreadSheetFormulaMaxTextLength;
    if (!failed) {
        // Walked from a work list: the depth check itself must not recurse.
        struct TItem
        {
            TgmSpreadSheetFormulaToken* Chain;
            int Level;
        };
        std::vector<TItem> pending;
        if (FTokens)
            pending.push_back({FTokens, 1});
        int references = 0;
        while (!pending.empty() && !failed) {
            const TItem item = pending.back();
            pending.pop_back();
            int length = 0;
            for (TgmSpreadSheetFormulaToken* token = item.Chain; token; token = token->Next()) {
                ++length;
                if (token->IsReference())
                    ++references;
                if (token->HasChildren())
                    pending.push_back({token->FirstChild(), item.Level + 1});
                else if (item.Level + 1 > gmSpreadSheetFormulaMaxDepth)
                    failed = true;
            }
            if (length > gmSpreadSheetFormulaMaxChainLength || references > gmSpreadSheetFormulaMaxReferenceCount)
                failed = true;
        }
    }
    if (failed)
        throw EgmSpreadSheetFormulaIsTooLongError(SourceText());
}

void TgmSpreadSheetCustomFormula::EnumReferences(const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc,
                                                 bool AProcessDefinedNames)
{
    if (!FTokens && FProgram) {
        FProgram->EnumReferences(FAnchorRow, FAnchorColumn, AProc);
        if (AProcessDefinedNames && FProgram->ReadsNames())
            FProgram->EnumNameReferences(*this, AProc);
        return;
    }
    for (TgmSpreadSheetFormulaToken* token = FTokens; token; token = token->Next())
        token->EnumReferences(AProc, AProcessDefinedNames);
}

void TgmSpreadSheetCustomFormula::EnumReferences(const TgmSpreadSheetFormulaEnumReferencesProc& AProc,
                                                 bool AProcessDefinedNames)
{
    EnumReferences(TgmSpreadSheetFormulaEnumReferenceTokensProc(
                       [&AProc](const TRect& AArea, TgmSpreadSheetCustomView* AView, TgmSpreadSheetFormulaToken*) {
                           AProc(AArea, AView);
                       }),
                   AProcessDefinedNames);
}

void TgmSpreadSheetCustomFormula::SetArrayFormulaSize(const QSize& ASize)
{
    ArrayPart().Size = ASize;
    SetIsArrayFormula(true);
    UpdateArrayFormulaArea();
}

void TgmSpreadSheetCustomFormula::SetIsArrayFormula(bool AValue)
{
    if (FIsArrayFormula == AValue)
        return;
    // An array formula evaluates element by element on its tree.
    if (AValue)
        TakeOwnTokens();
    FIsArrayFormula = AValue;
    ClearResult();
}

void TgmSpreadSheetCustomFormula::SetError(TgmSpreadSheetFormulaErrorCode AErrorCode, int AErrorIndex)
{
    FErrorCode = AErrorCode;
    if (AErrorIndex != 0) {
        RarePart().ErrorIndex = AErrorIndex;
    } else if (FRare) {
        FRare->ErrorIndex = 0;
        DropEmptyRarePart();
    }
}

TgmSpreadSheetFormulaErrorCode TgmSpreadSheetCustomFormula::GetActualErrorCode() const
{
    if (FErrorCode != ecNone)
        return FErrorCode;
    if (FHasStartingValue)
        return FStartingError;
    if (FResultValue)
        return FResultValue->ErrorCode();
    // Not calculated yet: a text that did not parse has its error already.
    return IsUnparsedText() ? ecValue : ecNone;
}

void TgmSpreadSheetCustomFormula::OffsetReferences(int ARowOffset, int AColumnOffset)
{
    TakeOwnTokens();
    gmSpreadSheetForEachToken(FTokens, [=](TgmSpreadSheetFormulaToken* AToken) {
        AToken->Offset(ARowOffset, AColumnOffset);
        return true;
    });
}
