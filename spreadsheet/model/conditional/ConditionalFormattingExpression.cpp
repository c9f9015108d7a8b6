/*
 * Wraps a formula parsed by the engine that the owner supplies, together with the text it came
 * from. Parse creates the object, and Text, Value and SetAnchor pass on to the parsed formula if
 * there is one. Updated leaves the object alone and answers a changed copy.
 */
#include "spreadsheet/model/conditional/ConditionalFormattingExpression.h"

#include "platform/Localizer.h"
#include "spreadsheet/model/conditional/ConditionalFormattingOwner.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"

QString TgmSpreadSheetConditionalFormattingExpression::Normalize(const QString& AText)
{
    const QString text = AText.trimmed();
    // Trimming first lets "  =A1" keep its single sign, while " A1>5 " becomes "=A1>5".
    return text.startsWith(QLatin1Char('=')) ? text : QLatin1Char('=') + text;
}

std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression> TgmSpreadSheetConditionalFormattingExpression::TryParse(
    IgmSpreadSheetConditionalFormattingOwner* AOwner, const QString& AText, int ARow, int AColumn)
{
    try {
        return Parse(AOwner, AText, ARow, AColumn);
    } catch (const EgmSpreadSheetError&) {
        // Covers a text that does not parse; other exception types still pass through. Without an
        // engine the result is an object, not nullptr.
        return nullptr;
    }
}

std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression> TgmSpreadSheetConditionalFormattingExpression::Parse(
    IgmSpreadSheetConditionalFormattingOwner* AOwner, const QString& AText, int ARow, int AColumn,
    TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax)
{
    auto expression = std::make_unique<TgmSpreadSheetConditionalFormattingExpression>();
    expression->FText = AText;
    IgmSpreadSheetConditionalFormattingFormulaEngine* engine = AOwner ? AOwner->GetFormulaEngine() : nullptr;
    // The text is already stored, so the expression can still be written out.
    if (!engine)
        return expression;
    int errorPosition = 0;
    expression->FFormula = engine->Parse(AOwner, AText, ARow, AColumn, ASyntax, errorPosition);
    if (!expression->FFormula)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidReference, {AText, QString::number(errorPosition)}));
    return expression;
}

QString TgmSpreadSheetConditionalFormattingExpression::Text(TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax) const
{
    // The parsed formula goes first because its references may have been updated since FText was
    // stored. FText comes back as it was given, whatever ASyntax says.
    return FFormula ? FFormula->Text(ASyntax) : FText;
}

TuiVariant TgmSpreadSheetConditionalFormattingExpression::Value(int ARow, int AColumn) const
{
    return FFormula ? FFormula->Evaluate(ARow, AColumn) : TuiVariant::Null();
}

void TgmSpreadSheetConditionalFormattingExpression::SetAnchor(int ARow, int AColumn)
{
    if (FFormula)
        FFormula->SetAnchor(ARow, AColumn);
}

std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression> TgmSpreadSheetConditionalFormattingExpression::Updated(
    IgmSpreadSheetConditionalFormattingOwner* AOwner, TgmSpreadSheetCustomView* AView, const TRect& AArea,
    TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin, const QPoint& AAnchor,
    const QPoint& APosition) const
{
    if (!FFormula || !AOwner)
        return nullptr;
    // A copy, so that the formula in use changes only when the caller has
    // recorded the rule as it was. Moving the anchor keeps what each cell
    // reads: relative references are offsets.
    auto copy = Parse(AOwner, FFormula->Text(cffsDocument), AAnchor.y(), AAnchor.x(), cffsDocument);
    if (!copy->FFormula)
        return nullptr;
    // The text is written relative to AAnchor, so it has to be parsed there before the anchor
    // moves. Points hold the column in x and the row in y. A formula =A1>5 anchored at B2 and
    // moved to B5 then reads A4.
    copy->FFormula->SetAnchor(APosition.y(), APosition.x());
    // Without a changed reference the copy is dropped, and nullptr tells the caller to keep its
    // present expression.
    if (!copy->FFormula->UpdateReferences(AView, AArea, AMode, ATargetOrigin))
        return nullptr;
    return copy;
}
