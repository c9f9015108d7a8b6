/*
 * Decides whether a cell meets a formatting rule and, for the rules here, lays a stored cell style
 * over the cell's display style. The shared base keeps that style in the owner's style pool. The
 * derived rules add a test against area statistics, formulas or uniqueness, together with a
 * readable description. Most setters normalise or compare the new value first, then write it
 * inside an update bracket that ends in Changed(). Copying, streaming and access by property name
 * run down the class chain, and the streamed fields must be read in exactly the order they are
 * written. Formula rules keep up to two parsed expressions anchored at the top-left cell of the
 * rule's area.
 */
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"

#include "platform/Canvas.h"
#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/TextOutput.h"
#include "platform/VariantErrors.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingAreaInfo.h"
#include "spreadsheet/model/styles/CellDisplayStyle.h"
#include "spreadsheet/model/styles/CellStyleMergeHelper.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <algorithm>
#include <cmath>

namespace {

// Limits for the multiplier of the standard deviation. SetStandardDeviationLevel clamps to them,
// so values from callers, streams and named properties all end up in this range.
constexpr int MinStandardDeviationLevel = 1;
constexpr int MaxStandardDeviationLevel = 3;

// Drops one leading equals sign for display: "=A1>5" becomes "A1>5", and a text without the sign
// comes back unchanged.
QString WithoutEquals(const QString& AText)
{
    return AText.startsWith(QLatin1Char('=')) ? AText.mid(1) : AText;
}

} // namespace

// --- style-based ----------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingRuleStyleBased::TgmSpreadSheetConditionalFormattingRuleStyleBased(
    TgmSpreadSheetCustomConditionalFormatting* AOwner)
    : TgmSpreadSheetConditionalFormattingCustomRule(AOwner)
{
    // The style can only live in a pool, so a rule built without an owner or pool has a null
    // FStyle. That is why the methods below test FStyle before using it. The rule passes itself as
    // the style's owner.
    if (GetCellStyles())
        FStyle = std::make_unique<TgmSpreadSheetConditionalFormattingStyle>(
            static_cast<IgmSpreadSheetCellStyleOwner*>(this));
}

TgmSpreadSheetConditionalFormattingRuleStyleBased::~TgmSpreadSheetConditionalFormattingRuleStyleBased() = default;

// Null when the rule has no owner. The pool is looked up on each call rather than cached, so the
// result follows the current owner.
TgmSpreadSheetCellStyles* TgmSpreadSheetConditionalFormattingRuleStyleBased::GetCellStyles() const
{
    return Owner() ? Owner()->CellStyles() : nullptr;
}

void TgmSpreadSheetConditionalFormattingRuleStyleBased::CellStyleChanging()
{
    // The snapshot of the whole rule, taken before the style changes; the
    // bracket closes at once because a style edit that ends on the same
    // style reports no change.
    BeginUpdate();
    EndUpdate();
}

void TgmSpreadSheetConditionalFormattingRuleStyleBased::CellStyleChanged()
{
    // A style edit counts as a change of the rule itself and takes the same notification path as
    // the other setters.
    Changed();
}

void TgmSpreadSheetConditionalFormattingRuleStyleBased::SetStyle(const TgmSpreadSheetCellStyle& AValue)
{
    // The style is cloned into this rule's own pool, because AValue may come from a rule whose
    // owner has a different pool. Without a style or a pool the call does nothing.
    if (FStyle && GetCellStyles())
        FStyle->SetHandle(GetCellStyles()->AddClone(AValue.Handle()));
}

// The row, column and cell are ignored: the result depends on the rule's style and the incoming
// display style alone. Whether the cell matches is the business of IsMatch.
void TgmSpreadSheetConditionalFormattingRuleStyleBased::ApplyToDisplayStyle(TgmSpreadSheetCellDisplayStyle& AStyle,
                                                                           int, IgmSpreadSheetCellData*, int)
{
    TgmSpreadSheetCellStyles* styles = GetCellStyles();
    // Handles are compared by identity. A rule still on the pool's default style has nothing to
    // add, so the display style is left untouched.
    if (!FStyle || !styles || FStyle->Handle() == styles->DefaultStyle())
        return;
    // The pool's default style goes in as the base beside the rule's own style, and the merge
    // writes its result into AStyle.
    TgmSpreadSheetCellStyleMergeHelper(styles->DefaultStyle(), FStyle->Handle()).ProcessCellStyle(AStyle);
}

void TgmSpreadSheetConditionalFormattingRuleStyleBased::DrawPreview(TuiCanvas& ACanvas, const TRect& ABounds)
{
    if (!FStyle)
        return;
    const TColor fill = FStyle->Brush()->BackgroundColor();
    // A colour left unset in the style falls back to the system window colour, and the text below
    // does the same with the window text colour. The fill comes first, or it would cover the
    // sample text.
    ACanvas.FillRect(ABounds.ToQRect(), gmIsColorSet(fill) ? fill : clWindow);
    const TColor text = FStyle->Font()->Color();
    // Save and restore keep the pen set for the sample text from leaking into whatever the caller
    // draws next.
    ACanvas.Painter().save();
    ACanvas.Painter().setPen(uiColorToQColor(gmIsColorSet(text) ? text : clWindowText));
    ACanvas.Painter().drawText(ABounds.ToQRect(), Qt::AlignCenter, sgmPreviewText.Text());
    ACanvas.Painter().restore();
}

void TgmSpreadSheetConditionalFormattingRuleStyleBased::DoAssign(
    const TgmSpreadSheetCustomConditionalFormattingRule& ASource)
{
    TgmSpreadSheetConditionalFormattingCustomRule::DoAssign(ASource);
    // A source of another rule kind passes on just the base part. A source without a style leaves
    // this rule's style as it is.
    if (const auto* source = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleStyleBased*>(&ASource))
        if (source->FStyle)
            SetStyle(*source->FStyle);
}

void TgmSpreadSheetConditionalFormattingRuleStyleBased::DoLoadFromStream(TuiReader& AReader)
{
    // The base part comes first in the stream, as DoSaveToStream writes it. Derived classes keep
    // the same order, each reading its own fields after this call.
    TgmSpreadSheetConditionalFormattingCustomRule::DoLoadFromStream(AReader);
    TgmSpreadSheetCellStyles* styles = GetCellStyles();
    if (!styles)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInternal, {QStringLiteral("rule style without style pool")}));
    // The style is read even when FStyle is null, because the fields of the derived rule follow
    // directly behind it and the reader has to move past it.
    TgmSpreadSheetCellStyleHandle* handle = styles->CreateStyleFromStream(AReader);
    if (FStyle)
        FStyle->SetHandle(handle);
}

void TgmSpreadSheetConditionalFormattingRuleStyleBased::DoSaveToStream(TuiWriter& AWriter) const
{
    TgmSpreadSheetConditionalFormattingCustomRule::DoSaveToStream(AWriter);
    TgmSpreadSheetCellStyles* styles = GetCellStyles();
    // Picks the rule's own style, else the pool's default style, else null. Writing the default
    // keeps a style record in the stream where the loader expects one. With neither available
    // there is nothing valid to write, so saving fails with an exception.
    const TgmSpreadSheetCellStyleHandle* handle = FStyle ? FStyle->Handle() : styles ? styles->DefaultStyle() : nullptr;
    if (!handle)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInternal, {QStringLiteral("rule style without style pool")}));
    handle->SaveToStream(AWriter);
}

// --- above or below average ------------------------------------------------------------------

void TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage::SetComparisonOperator(TComparisonOperator AValue)
{
    // Setting the current value again opens no update and sends no notification. The other setters
    // here follow the same pattern.
    if (FComparisonOperator == AValue)
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        FComparisonOperator = AValue;
        Changed();
    });
}

void TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage::SetStandardDeviationLevel(int AValue)
{
    // Clamped before the comparison, so that an out-of-range request equal to the current limit
    // counts as no change: 7 becomes 3, and does nothing if the level is already 3.
    AValue = std::clamp(AValue, MinStandardDeviationLevel, MaxStandardDeviationLevel);
    if (FStandardDeviationLevel == AValue)
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        FStandardDeviationLevel = AValue;
        Changed();
    });
}

bool TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage::IsMatch(int, int, IgmSpreadSheetCellData* ACell)
{
    TgmSpreadSheetConditionalFormattingAreaInfo* info = AreaInfo();
    // Text, blank and other non-numeric cells do not match, whichever operator is set. Without
    // area statistics there is nothing to compare against, so the answer is also no.
    if (!ACell || !info || !ACell->GetIsNumericValue())
        return false;
    const double v = ACell->GetAsFloat();
    const double average = info->AverageValue();
    switch (FComparisonOperator) {
    case abacoAboveAverage:
        return v > average;
    case abacoAboveOrEqualAverage:
        return v >= average;
    case abacoBelowAverage:
        return v < average;
    case abacoBelowOrEqualAverage:
        return v <= average;
    case abacoAboveAverageOnStandardDeviation:
        // With an average of 10, a standard deviation of 2 and level 2, a cell must be above 14 to
        // match here and below 6 in the next case. The limits themselves do not match. The
        // deviation is requested in these two cases alone.
        return v > average + FStandardDeviationLevel * info->StandardDeviation();
    case abacoBelowAverageOnStandardDeviation:
        return v < average - FStandardDeviationLevel * info->StandardDeviation();
    }
    // Reached when the operator holds none of the listed values; such a rule matches nothing.
    return false;
}

QString TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage::GetDetails() const
{
    // The level appears in just the two standard deviation texts; the other texts take no
    // argument.
    const QString level = QString::number(FStandardDeviationLevel);
    switch (FComparisonOperator) {
    case abacoAboveAverage:
        return sgmConditionalFormattingAboveAverage.Text();
    case abacoAboveOrEqualAverage:
        return sgmConditionalFormattingAboveOrEqualAverage.Text();
    case abacoBelowAverage:
        return sgmConditionalFormattingBelowAverage.Text();
    case abacoBelowOrEqualAverage:
        return sgmConditionalFormattingBelowOrEqualAverage.Text();
    case abacoAboveAverageOnStandardDeviation:
        return uiFormat(sgmConditionalFormattingAboveAverageOnStandardDeviation, {level});
    case abacoBelowAverageOnStandardDeviation:
        return uiFormat(sgmConditionalFormattingBelowAverageOnStandardDeviation, {level});
    }
    return QString();
}

void TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage::DoAssign(
    const TgmSpreadSheetCustomConditionalFormattingRule& ASource)
{
    // The base copies the style. The operator and level follow if the source is the same kind of
    // rule, otherwise they keep their values.
    TgmSpreadSheetConditionalFormattingRuleStyleBased::DoAssign(ASource);
    if (const auto* source = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(&ASource)) {
        SetComparisonOperator(source->FComparisonOperator);
        SetStandardDeviationLevel(source->FStandardDeviationLevel);
    }
}

void TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage::DoLoadFromStream(TuiReader& AReader)
{
    TgmSpreadSheetConditionalFormattingRuleStyleBased::DoLoadFromStream(AReader);
    const quint8 op = AReader.ReadByte();
    // The byte is unsigned, so checking the upper end is enough before the cast. This relies on
    // abacoBelowAverageOnStandardDeviation being the last enumerator; one added after it would be
    // rejected as corruption.
    if (op > abacoBelowAverageOnStandardDeviation)
        throw EuiStreamError(sgmErrorDocumentIsCorrupted.Text());
    SetComparisonOperator(TComparisonOperator(op));
    // Unlike the operator, an out-of-range level is not treated as corruption: the setter pulls it
    // into the range.
    SetStandardDeviationLevel(AReader.ReadInteger());
}

void TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage::DoSaveToStream(TuiWriter& AWriter) const
{
    TgmSpreadSheetConditionalFormattingRuleStyleBased::DoSaveToStream(AWriter);
    // The operator takes one byte and the level a full integer. Changing either width or the order
    // would break the matching reads in DoLoadFromStream.
    AWriter.WriteByte(quint8(FComparisonOperator));
    AWriter.WriteInteger(FStandardDeviationLevel);
}

// --- formula is -------------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingRuleExpression::~TgmSpreadSheetConditionalFormattingRuleExpression() = default;

// ASlot indexes the array directly and has to be 0 or 1. An empty slot reads as an empty string,
// which is also the text that clears a slot in SetExpression.
QString TgmSpreadSheetConditionalFormattingRuleExpression::GetExpression(int ASlot) const
{
    return FFormulas[size_t(ASlot)] ? FFormulas[size_t(ASlot)]->Text() : QString();
}

// Turns typed text into a formula anchored at the top-left cell of the rule's area. The cell value
// rule overrides this step to accept plain text, so SetExpression may parse the same text
// differently depending on the rule.
std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression>
TgmSpreadSheetConditionalFormattingRuleExpression::ParseExpression(const QString& AText)
{
    const TRect area = Area();
    return TgmSpreadSheetConditionalFormattingExpression::Parse(Owner() ? Owner()->Owner() : nullptr,
                                                               TgmSpreadSheetConditionalFormattingExpression::Normalize(AText),
                                                               area.Top, area.Left);
}

void TgmSpreadSheetConditionalFormattingRuleExpression::SetExpression(int ASlot, const QString& AValue)
{
    // The comparison is with the text the parsed formula gives back, not with the characters last
    // typed.
    if (GetExpression(ASlot) == AValue)
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        FFormulas[size_t(ASlot)].reset();
        // An empty text leaves the slot empty instead of being parsed. ExpressionValue then yields
        // Null for it.
        if (!AValue.isEmpty())
            FFormulas[size_t(ASlot)] = ParseExpression(AValue);
        Changed();
    });
}

// Moves the formulas to the area's current top-left cell, row first and column second, and skips
// empty slots. An anchor that lagged behind the area would make relative references point at the
// wrong cells.
void TgmSpreadSheetConditionalFormattingRuleExpression::Reanchor()
{
    const TRect area = Area();
    for (const auto& formula : FFormulas)
        if (formula)
            formula->SetAnchor(area.Top, area.Left);
}

void TgmSpreadSheetConditionalFormattingRuleExpression::Changed()
{
    // Anchors are brought up to date before the base class passes the change on, so that anything
    // evaluated in response sees formulas that fit the area.
    Reanchor();
    TgmSpreadSheetConditionalFormattingRuleStyleBased::Changed();
}

void TgmSpreadSheetConditionalFormattingRuleExpression::DoAreasChanged()
{
    // The same order as in Changed: first the anchors, then the notification.
    Reanchor();
    TgmSpreadSheetConditionalFormattingRuleStyleBased::DoAreasChanged();
}

// An empty slot gives Null, not Empty. The cell value rule turns blank cells into Null as well, so
// both sides of its comparison use the same notion of nothing.
TuiVariant TgmSpreadSheetConditionalFormattingRuleExpression::ExpressionValue(int ASlot, int ARow, int AColumn) const
{
    const auto& formula = FFormulas[size_t(ASlot)];
    return formula ? formula->Value(ARow, AColumn) : TuiVariant::Null();
}

bool TgmSpreadSheetConditionalFormattingRuleExpression::IsMatch(int ARow, int AColumn, IgmSpreadSheetCellData*)
{
    // Slot 0 alone decides the match; a formula in the second slot is not evaluated here.
    const TuiVariant value = ExpressionValue(0, ARow, AColumn);
    if (value.IsBoolean())
        return value.BooleanValue();
    // Numbers count as true when they are not zero: a formula giving 2 matches and one giving 0
    // does not. Text and Null fall through to the final false.
    if (value.IsOrdinal() || value.IsFloat() || value.VarType() == varCurrency)
        return value.ToDouble() != 0;
    return false;
}

// Adjusts both formulas to a structural change in two phases. New versions are collected first,
// and the rule is touched only if at least one formula has really changed, so an unrelated edit
// causes no notification.
void TgmSpreadSheetConditionalFormattingRuleExpression::UpdateReferences(TgmSpreadSheetCustomView* AView,
                                                                         const TRect& AArea,
                                                                         TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                                                         const QPoint& ATargetOrigin)
{
    IgmSpreadSheetConditionalFormattingOwner* owner = Owner() ? Owner()->Owner() : nullptr;
    const TRect area = Area();
    // A QPoint takes x before y, so the column comes first here, the reverse of the row and column
    // order used for parsing and anchoring.
    const QPoint anchor(area.Left, area.Top);
    const QPoint position = ReferencePosition(AArea, ATargetOrigin);
    std::array<std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression>, 2> updated;
    bool changed = false;
    for (size_t slot = 0; slot < FFormulas.size(); ++slot)
        if (FFormulas[slot]) {
            // A null result means that this formula needs no replacement.
            updated[slot] = FFormulas[slot]->Updated(owner, AView, AArea, AMode, ATargetOrigin, anchor, position);
            changed = changed || updated[slot];
        }
    if (!changed)
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        // Slots without a new version keep their present formula. A single Changed() after the
        // loop covers both slots.
        for (size_t slot = 0; slot < FFormulas.size(); ++slot)
            if (updated[slot])
                FFormulas[slot] = std::move(updated[slot]);
        Changed();
    });
}

QString TgmSpreadSheetConditionalFormattingRuleExpression::GetDetails() const
{
    return uiFormat(sgmConditionalFormattingExpressionRuleDetails, {WithoutEquals(Expression())});
}

void TgmSpreadSheetConditionalFormattingRuleExpression::DoAssign(
    const TgmSpreadSheetCustomConditionalFormattingRule& ASource)
{
    TgmSpreadSheetConditionalFormattingRuleStyleBased::DoAssign(ASource);
    // Formulas are copied as text and parsed again, because a parsed formula is tied to its own
    // rule's owner and area anchor.
    if (const auto* source = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleExpression*>(&ASource)) {
        SetExpression(source->Expression());
        SetExpression2(source->Expression2());
    }
}

void TgmSpreadSheetConditionalFormattingRuleExpression::LoadExpression(int ASlot, const QString& AText)
{
    // Stored texts are whole formulas in the document's syntax, whatever the
    // user's settings: no typed-text rules apply.
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        // This calls Parse directly rather than the virtual ParseExpression, so the outcome does
        // not depend on the rule kind or its operator. There is no comparison with the old text
        // either: Changed() runs even when the same formula is loaded again.
        FFormulas[size_t(ASlot)].reset();
        if (!AText.isEmpty()) {
            const TRect area = Area();
            FFormulas[size_t(ASlot)] = TgmSpreadSheetConditionalFormattingExpression::Parse(
                Owner() ? Owner()->Owner() : nullptr, TgmSpreadSheetConditionalFormattingExpression::Normalize(AText),
                area.Top, area.Left, cffsDocument);
        }
        Changed();
    });
}

// The counterpart of LoadExpression: text in the document syntax, whereas GetExpression uses the
// default form of Text(). Mixing the two would store text that the loader reads under other rules.
QString TgmSpreadSheetConditionalFormattingRuleExpression::StoredExpression(int ASlot) const
{
    return FFormulas[size_t(ASlot)] ? FFormulas[size_t(ASlot)]->Text(cffsDocument) : QString();
}

void TgmSpreadSheetConditionalFormattingRuleExpression::DoLoadFromStream(TuiReader& AReader)
{
    TgmSpreadSheetConditionalFormattingRuleStyleBased::DoLoadFromStream(AReader);
    // Both slots are present in the stream, an empty one as an empty string, so the two reads are
    // unconditional. Slot 0 comes first.
    LoadExpression(0, AReader.ReadWideString());
    LoadExpression(1, AReader.ReadWideString());
}

void TgmSpreadSheetConditionalFormattingRuleExpression::DoSaveToStream(TuiWriter& AWriter) const
{
    TgmSpreadSheetConditionalFormattingRuleStyleBased::DoSaveToStream(AWriter);
    AWriter.WriteWideString(StoredExpression(0));
    AWriter.WriteWideString(StoredExpression(1));
}

// --- cell value is ----------------------------------------------------------------------------

void TgmSpreadSheetConditionalFormattingRuleCellIs::SetComparisonOperator(TComparisonOperator AValue)
{
    if (FComparisonOperator == AValue)
        return;
    // Formulas already parsed are kept as they are. A word that was turned into a text constant
    // under cicoEqual stays one after switching to another operator; just texts set later are
    // parsed under the new one.
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        FComparisonOperator = AValue;
        Changed();
    });
}

// Lets the user type a bare word for an equality test. Without a leading equals sign the text is
// tried as a formula, and if that does not parse or yields an error it becomes a text constant.
// For other operators, or with the sign present, the normal parsing applies.
std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression>
TgmSpreadSheetConditionalFormattingRuleCellIs::ParseExpression(const QString& AText)
{
    if (FComparisonOperator != cicoEqual || AText.startsWith(QLatin1Char('=')))
        return TgmSpreadSheetConditionalFormattingRuleExpression::ParseExpression(AText);
    const TRect area = Area();
    IgmSpreadSheetConditionalFormattingOwner* owner = Owner() ? Owner()->Owner() : nullptr;
    auto formula = TgmSpreadSheetConditionalFormattingExpression::TryParse(
        owner, TgmSpreadSheetConditionalFormattingExpression::Normalize(AText), area.Top, area.Left);
    bool usable = formula != nullptr;
    if (usable) {
        try {
            // Text may parse and still be meaningless as a formula, such as a word taken for an
            // unknown name, so it is evaluated once at the anchor cell. An exception during
            // evaluation counts the same as an error value.
            usable = !formula->Value(area.Top, area.Left).IsError();
        } catch (const std::exception&) {
            usable = false;
        }
    }
    if (usable)
        return formula;
    QString quoted = AText;
    // Quotes inside a formula string have to be doubled. The text say "hi" becomes ="say ""hi""",
    // while the plain word Red becomes ="Red".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return TgmSpreadSheetConditionalFormattingExpression::Parse(owner, QStringLiteral("=\"%1\"").arg(quoted), area.Top,
                                                               area.Left);
}

// Orders two values and returns -1, 0 or 1; IsMatch reads only the sign. Texts are compared
// without regard to case and by the locale's order, so "Apple" equals "apple".
int TgmSpreadSheetConditionalFormattingRuleCellIs::Compare(const TuiVariant& A, const TuiVariant& B)
{
    if (A.IsString() && B.IsString()) {
        const int result = QString::localeAwareCompare(A.StringValue().toCaseFolded(), B.StringValue().toCaseFolded());
        return result < 0 ? -1 : result > 0 ? 1 : 0;
    }
    // Empty equals Empty and sorts below anything else. Settling this first keeps Empty out of the
    // variant comparison below.
    if (A.IsEmpty())
        return B.IsEmpty() ? 0 : -1;
    if (B.IsEmpty())
        return 1;
    try {
        const TuiVariantRelationship relation = TuiVariant::Compare(A, B);
        if (relation == vrEqual)
            return 0;
        // Once equality is ruled out, Null sorts below other values on either side, whatever
        // relation the variant comparison reported.
        if (A.IsNull())
            return -1;
        if (B.IsNull())
            return 1;
        // Any relation that is neither equal nor less counts as greater.
        return relation == vrLessThan ? -1 : 1;
    } catch (const EuiVariantError&) {
        // Values that cannot be compared count as less, and therefore as unequal: cicoNotEqual and
        // cicoLessThan match, cicoEqual does not.
        return -1;
    }
}

bool TgmSpreadSheetConditionalFormattingRuleCellIs::IsMatch(int ARow, int AColumn, IgmSpreadSheetCellData* ACell)
{
    if (!ACell)
        return false;
    TuiVariant value = ACell->GetAsVariant();
    // A blank cell is treated as Null, the same value an empty expression slot gives.
    if (value.IsEmpty())
        value = TuiVariant::Null();
    // The first comparison serves all the operators. The second expression is evaluated inside the
    // lambda, so only the two range operators pay for it.
    const int c1 = Compare(value, ExpressionValue(0, ARow, AColumn));
    const auto between = [&] {
        const int c2 = Compare(value, ExpressionValue(1, ARow, AColumn));
        // The bounds may come in either order and both belong to the range. With bounds 10 and 1
        // and a cell of 5, c1 is -1 and c2 is 1, so the second half holds. A cell of 12 gives 1
        // and 1, which fails both halves.
        return (c1 >= 0 && c2 <= 0) || (c2 >= 0 && c1 <= 0);
    };
    switch (FComparisonOperator) {
    case cicoEqual:
        return c1 == 0;
    case cicoNotEqual:
        return c1 != 0;
    case cicoGreaterThan:
        return c1 > 0;
    case cicoGreaterThanOrEqual:
        return c1 >= 0;
    case cicoLessThan:
        return c1 < 0;
    case cicoLessThanOrEqual:
        return c1 <= 0;
    case cicoBetween:
        return between();
    case cicoNotBetween:
        return !between();
    }
    return false;
}

QString TgmSpreadSheetConditionalFormattingRuleCellIs::GetDetails() const
{
    const QString e1 = WithoutEquals(Expression());
    // The second expression shows up only in the texts of the two range operators.
    const QString e2 = WithoutEquals(Expression2());
    switch (FComparisonOperator) {
    case cicoBetween:
        return uiFormat(sgmConditionalFormattingCellIsRuleDetailsBetween, {e1, e2});
    case cicoEqual:
        return uiFormat(sgmConditionalFormattingCellIsRuleDetailsEqual, {e1});
    case cicoGreaterThan:
        return uiFormat(sgmConditionalFormattingCellIsRuleDetailsGreaterThan, {e1});
    case cicoGreaterThanOrEqual:
        return uiFormat(sgmConditionalFormattingCellIsRuleDetailsGreaterThanOrEqual, {e1});
    case cicoLessThan:
        return uiFormat(sgmConditionalFormattingCellIsRuleDetailsLessThan, {e1});
    case cicoLessThanOrEqual:
        return uiFormat(sgmConditionalFormattingCellIsRuleDetailsLessThanOrEqual, {e1});
    case cicoNotBetween:
        return uiFormat(sgmConditionalFormattingCellIsRuleDetailsNotBetween, {e1, e2});
    case cicoNotEqual:
        return uiFormat(sgmConditionalFormattingCellIsRuleDetailsNotEqual, {e1});
    }
    return QString();
}

void TgmSpreadSheetConditionalFormattingRuleCellIs::DoAssign(const TgmSpreadSheetCustomConditionalFormattingRule& ASource)
{
    // The operator first: it decides how the texts parse.
    if (const auto* source = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleCellIs*>(&ASource))
        SetComparisonOperator(source->FComparisonOperator);
    TgmSpreadSheetConditionalFormattingRuleExpression::DoAssign(ASource);
}

void TgmSpreadSheetConditionalFormattingRuleCellIs::DoLoadFromStream(TuiReader& AReader)
{
    // Here the formulas can come before the operator, unlike in DoAssign, because LoadExpression
    // does not use the parsing step that looks at the operator.
    TgmSpreadSheetConditionalFormattingRuleExpression::DoLoadFromStream(AReader);
    const qint32 op = AReader.ReadInteger();
    // The value is a signed integer, so both ends are checked. This relies on cicoBetween and
    // cicoNotEqual being the first and last enumerators.
    if (op < cicoBetween || op > cicoNotEqual)
        throw EuiStreamError(sgmErrorDocumentIsCorrupted.Text());
    SetComparisonOperator(TComparisonOperator(op));
}

void TgmSpreadSheetConditionalFormattingRuleCellIs::DoSaveToStream(TuiWriter& AWriter) const
{
    TgmSpreadSheetConditionalFormattingRuleExpression::DoSaveToStream(AWriter);
    // Stored as a full integer, not as a byte like the operator of the average rule; the loader
    // reads the same width.
    AWriter.WriteInteger(FComparisonOperator);
}

// --- duplicates and uniques ------------------------------------------------------------------

bool TgmSpreadSheetConditionalFormattingRuleDuplicateValues::IsMatch(int, int, IgmSpreadSheetCellData* ACell)
{
    TgmSpreadSheetConditionalFormattingAreaInfo* info = AreaInfo();
    // Blank cells match neither this rule nor the unique one, so the two are not exact opposites:
    // repeated blanks are not highlighted as duplicates.
    if (!ACell || !info || ACell->GetIsEmpty())
        return false;
    return !info->IsUniqueValue(ACell->GetAsVariant());
}

QString TgmSpreadSheetConditionalFormattingRuleDuplicateValues::GetDetails() const
{
    return sgmConditionalFormattingDuplicateValuesRuleDetails.Text();
}

// The reverse of the duplicate test for cells that hold something, with the same guards for a
// missing cell, missing area data and blanks.
bool TgmSpreadSheetConditionalFormattingRuleUniqueValues::IsMatch(int, int, IgmSpreadSheetCellData* ACell)
{
    TgmSpreadSheetConditionalFormattingAreaInfo* info = AreaInfo();
    if (!ACell || !info || ACell->GetIsEmpty())
        return false;
    return info->IsUniqueValue(ACell->GetAsVariant());
}

QString TgmSpreadSheetConditionalFormattingRuleUniqueValues::GetDetails() const
{
    return sgmConditionalFormattingUniqueValuesRuleDetails.Text();
}

// --- top or bottom ----------------------------------------------------------------------------

int TgmSpreadSheetConditionalFormattingRuleTopBottomValues::ClampValue(int AValue) const
{
    // The lower limit is 1, while the upper one depends on the current value type. Code that sets
    // both has to set the type first.
    return std::clamp(AValue, 1, MaxValue(FValueType));
}

void TgmSpreadSheetConditionalFormattingRuleTopBottomValues::SetDirection(TDirection AValue)
{
    if (FDirection == AValue)
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        FDirection = AValue;
        Changed();
    });
}

void TgmSpreadSheetConditionalFormattingRuleTopBottomValues::SetValueType(TValueType AValue)
{
    if (FValueType == AValue)
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        FValueType = AValue;
        // The new type may have a lower limit, so the present value is clamped again. It is
        // written directly to the field rather than through SetValue, which keeps this to one
        // change notification.
        FValue = ClampValue(FValue);
        Changed();
    });
}

void TgmSpreadSheetConditionalFormattingRuleTopBottomValues::SetValue(int AValue)
{
    // Clamped first, so a request beyond the limit is no change when the value is already at that
    // limit.
    AValue = ClampValue(AValue);
    if (FValue == AValue)
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        FValue = AValue;
        Changed();
    });
}

bool TgmSpreadSheetConditionalFormattingRuleTopBottomValues::IsMatch(int, int, IgmSpreadSheetCellData* ACell)
{
    TgmSpreadSheetConditionalFormattingAreaInfo* info = AreaInfo();
    // Ranking applies to numbers only; text and blanks neither match nor count towards the
    // percentage below.
    if (!ACell || !info || ACell->GetIsEmpty() || !ACell->GetIsNumericValue())
        return false;
    int rank = FValue;
    // A percentage becomes a rank over the numeric cells, rounded down but at least 1: 10 percent
    // of 25 values gives 2, and 10 percent of 5 values gives 1 rather than 0. The product is
    // formed in 64 bits because a large area times the percentage can exceed an int.
    if (FValueType == tbvvtPercent)
        rank = std::max(1, int(qint64(info->NumericValueCount()) * FValue / 100));
    const double v = ACell->GetAsFloat();
    return FDirection == tbvdTop ? info->IsTopValue(rank, v) : info->IsBottomValue(rank, v);
}

QString TgmSpreadSheetConditionalFormattingRuleTopBottomValues::GetDetails() const
{
    QString value = QString::number(FValue);
    // Percent values read as "10%" and plain counts as "10"; the direction then picks the sentence
    // around them.
    if (FValueType == tbvvtPercent)
        value += QLatin1Char('%');
    return uiFormat(FDirection == tbvdTop ? sgmConditionalFormattingTopValues : sgmConditionalFormattingBottomValues,
                    {value});
}

void TgmSpreadSheetConditionalFormattingRuleTopBottomValues::DoAssign(
    const TgmSpreadSheetCustomConditionalFormattingRule& ASource)
{
    TgmSpreadSheetConditionalFormattingRuleStyleBased::DoAssign(ASource);
    if (const auto* source = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleTopBottomValues*>(&ASource)) {
        SetDirection(source->FDirection);
        // The type goes before the value, because SetValue clamps against the type in force. In
        // the other order, the old type's limit could cut the copied value.
        SetValueType(source->FValueType);
        SetValue(source->FValue);
    }
}

void TgmSpreadSheetConditionalFormattingRuleTopBottomValues::DoLoadFromStream(TuiReader& AReader)
{
    TgmSpreadSheetConditionalFormattingRuleStyleBased::DoLoadFromStream(AReader);
    const quint8 direction = AReader.ReadByte();
    const quint8 valueType = AReader.ReadByte();
    // Both bytes are checked before either is applied, so a corrupt one leaves the direction and
    // type unchanged. The style has already been loaded by then.
    if (direction > tbvdBottom || valueType > tbvvtPercent)
        throw EuiStreamError(sgmErrorDocumentIsCorrupted.Text());
    SetDirection(TDirection(direction));
    SetValueType(TValueType(valueType));
    // Clamped against the type just loaded, so an excessive stored value is reduced rather than
    // rejected.
    SetValue(AReader.ReadInteger());
}

void TgmSpreadSheetConditionalFormattingRuleTopBottomValues::DoSaveToStream(TuiWriter& AWriter) const
{
    TgmSpreadSheetConditionalFormattingRuleStyleBased::DoSaveToStream(AWriter);
    // Direction, type and value are written in the order the loader needs them, with the type
    // ahead of the value it limits.
    AWriter.WriteByte(quint8(FDirection));
    AWriter.WriteByte(quint8(FValueType));
    AWriter.WriteInteger(FValue);
}

// --- stored properties ------------------------------------------------------------------------

namespace {

using TStyleRule = TgmSpreadSheetConditionalFormattingRuleStyleBased;

// An ordinal within 0..ACount - 1, or -1.
int Ordinal(const TuiVariant& AValue, int ACount)
{
    // With a count of 3, the values 0 to 2 pass and both 3 and -1 give -1. Callers take -1 as a
    // reason to leave the property alone, which keeps invalid numbers from being cast to an
    // enumeration.
    const int value = AValue.ToInteger();
    return value >= 0 && value < ACount ? value : -1;
}

// One named style attribute with its reader and writer. Both are plain function pointers, so the
// lambdas in the table may not capture anything.
struct TStyleProperty
{
    const char* Name;
    TuiVariant (*Get)(const TgmSpreadSheetCellStyle&);
    void (*Set)(TgmSpreadSheetCellStyle&, const TuiVariant&);
};

// The flag is a template argument because a lambda can use it without a capture, and a capturing
// lambda would not convert to the function pointers of TStyleProperty.
template <TuiFontStyle AStyle>
TStyleProperty FontStyleProperty(const char* AName)
{
    return {AName, [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(S.Font()->Style().Contains(AStyle)); },
            [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) {
                // The whole set is read, one flag is changed and the set is written back, so
                // setting bold leaves italic and the other flags as they were.
                TuiFontStyles styles = S.Font()->Style();
                if (V.ToBoolean())
                    styles.Include(AStyle);
                else
                    styles.Exclude(AStyle);
                S.Font()->SetStyle(styles);
            }};
}

// The side is a template argument for the same reason as the flag above. Colours travel as 64-bit
// integers in both directions.
template <TuiBorder ASide>
TStyleProperty BorderColorProperty(const char* AName)
{
    return {AName, [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(qint64(S.Borders(ASide)->Color())); },
            [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) { S.Borders(ASide)->SetColor(TColor(V.ToInt64())); }};
}

template <TuiBorder ASide>
TStyleProperty BorderStyleProperty(const char* AName)
{
    return {AName, [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(int(S.Borders(ASide)->Style())); },
            [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) {
                // An ordinal outside the known border styles is ignored and the side keeps its
                // style.
                if (const int value = Ordinal(V, gmSpreadSheetCellBorderStyleCount); value >= 0)
                    S.Borders(ASide)->SetStyle(TgmSpreadSheetCellBorderStyle(value));
            }};
}

// The table is built on the first call and shared by all rules. GetProperties lists the names in
// this order, and reading and writing go through the same entries, so a new attribute needs just
// one more row.
const std::vector<TStyleProperty>& StyleProperties()
{
    static const std::vector<TStyleProperty> properties = {
        {"FontCharset", [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(int(S.Font()->Charset())); },
         [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) { S.Font()->SetCharset(quint8(V.ToInteger())); }},
        {"FontColor", [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(qint64(S.Font()->Color())); },
         [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) { S.Font()->SetColor(TColor(V.ToInt64())); }},
        {"FontSize", [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(int(S.Font()->Size())); },
         [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) { S.Font()->SetSize(V.ToInteger()); }},
        {"FontName", [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(S.Font()->Name()); },
         [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) { S.Font()->SetName(V.ToString()); }},
        {"FontPitch", [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(int(S.Font()->Pitch())); },
         [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) {
             // The count is the last enumerator plus one, so fpVariable itself is still accepted.
             if (const int value = Ordinal(V, fpVariable + 1); value >= 0)
                 S.Font()->SetPitch(TuiFontPitch(value));
         }},
        FontStyleProperty<fsBold>("FontStyleBold"),
        FontStyleProperty<fsItalic>("FontStyleItalic"),
        FontStyleProperty<fsUnderline>("FontStyleUnderline"),
        FontStyleProperty<fsStrikeOut>("FontStyleStrikeOut"),
        {"BrushBackgroundColor",
         [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(qint64(S.Brush()->BackgroundColor())); },
         [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) { S.Brush()->SetBackgroundColor(TColor(V.ToInt64())); }},
        {"BrushForegroundColor",
         [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(qint64(S.Brush()->ForegroundColor())); },
         [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) { S.Brush()->SetForegroundColor(TColor(V.ToInt64())); }},
        {"BrushStyle", [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(int(S.Brush()->Style())); },
         [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) {
             // Unknown fill styles are skipped in the same way as unknown border styles.
             if (const int value = Ordinal(V, gmSpreadSheetCellFillStyleCount); value >= 0)
                 S.Brush()->SetStyle(TgmSpreadSheetCellFillStyle(value));
         }},
        BorderColorProperty<bLeft>("BorderLeftColor"),
        BorderStyleProperty<bLeft>("BorderLeftStyle"),
        BorderColorProperty<bTop>("BorderTopColor"),
        BorderStyleProperty<bTop>("BorderTopStyle"),
        BorderColorProperty<bRight>("BorderRightColor"),
        BorderStyleProperty<bRight>("BorderRightStyle"),
        BorderColorProperty<bBottom>("BorderBottomColor"),
        BorderStyleProperty<bBottom>("BorderBottomStyle"),
        {"FormatCode", [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(S.DataFormat()->FormatCode()); },
         [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) { S.DataFormat()->SetFormatCode(V.ToString()); }},
        {"FormatCodeID", [](const TgmSpreadSheetCellStyle& S) { return TuiVariant(int(S.DataFormat()->FormatCodeID())); },
         [](TgmSpreadSheetCellStyle& S, const TuiVariant& V) { S.DataFormat()->SetFormatCodeID(V.ToInteger()); }},
    };
    return properties;
}

// Names must match exactly, including case. The pointer refers to the static table and stays
// valid; null tells the caller to pass the name on to the base class.
const TStyleProperty* FindStyleProperty(const QString& AName)
{
    for (const TStyleProperty& property : StyleProperties())
        if (AName == QLatin1String(property.Name))
            return &property;
    return nullptr;
}

} // namespace

bool TStyleRule::GetProperties(QStringList& AProperties) const
{
    TgmSpreadSheetConditionalFormattingCustomRule::GetProperties(AProperties);
    // The style names are listed even when the rule has no style; reading them then gives Null.
    for (const TStyleProperty& property : StyleProperties())
        AProperties << QLatin1String(property.Name);
    return true;
}

TuiVariant TStyleRule::GetPropertyValue(const QString& AName) const
{
    // A style name is settled here even without a style, so it is not offered to the base class.
    if (const TStyleProperty* property = FindStyleProperty(AName))
        return FStyle ? property->Get(*FStyle) : TuiVariant::Null();
    return TgmSpreadSheetConditionalFormattingCustomRule::GetPropertyValue(AName);
}

void TStyleRule::SetPropertyValue(const QString& AName, const TuiVariant& AValue)
{
    if (const TStyleProperty* property = FindStyleProperty(AName)) {
        // Without a style the value is dropped, but the name still counts as handled.
        if (FStyle)
            property->Set(*FStyle, AValue);
    } else
        TgmSpreadSheetConditionalFormattingCustomRule::SetPropertyValue(AName, AValue);
}

bool TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage::GetProperties(QStringList& AProperties) const
{
    TStyleRule::GetProperties(AProperties);
    // Own names go after those of the base. A name added here also needs a branch in
    // GetPropertyValue and SetPropertyValue, or it would fall through to the base class.
    AProperties << QStringLiteral("ComparisonOperator") << QStringLiteral("StandardDeviationLevel");
    return true;
}

TuiVariant TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage::GetPropertyValue(const QString& AName) const
{
    // Own names are tested first and the rest goes down the class chain. The enumeration is given
    // out as its ordinal, which the setter checks on the way back.
    if (AName == QLatin1String("ComparisonOperator"))
        return TuiVariant(int(FComparisonOperator));
    if (AName == QLatin1String("StandardDeviationLevel"))
        return TuiVariant(FStandardDeviationLevel);
    return TStyleRule::GetPropertyValue(AName);
}

void TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage::SetPropertyValue(const QString& AName,
                                                                                  const TuiVariant& AValue)
{
    if (AName == QLatin1String("ComparisonOperator")) {
        // A bad ordinal is ignored here, whereas DoLoadFromStream treats it as a corrupt document.
        // The level below is clamped instead.
        if (const int value = Ordinal(AValue, abacoBelowAverageOnStandardDeviation + 1); value >= 0)
            SetComparisonOperator(TComparisonOperator(value));
    } else if (AName == QLatin1String("StandardDeviationLevel"))
        SetStandardDeviationLevel(AValue.ToInteger());
    else
        TStyleRule::SetPropertyValue(AName, AValue);
}

bool TgmSpreadSheetConditionalFormattingRuleExpression::GetProperties(QStringList& AProperties) const
{
    TStyleRule::GetProperties(AProperties);
    AProperties << QStringLiteral("Expression") << QStringLiteral("Expression2");
    return true;
}

TuiVariant TgmSpreadSheetConditionalFormattingRuleExpression::GetPropertyValue(const QString& AName) const
{
    // Gives the text of GetExpression, not the document syntax that streaming uses.
    if (AName == QLatin1String("Expression"))
        return TuiVariant(Expression());
    if (AName == QLatin1String("Expression2"))
        return TuiVariant(Expression2());
    return TStyleRule::GetPropertyValue(AName);
}

void TgmSpreadSheetConditionalFormattingRuleExpression::SetPropertyValue(const QString& AName,
                                                                         const TuiVariant& AValue)
{
    // Goes through SetExpression, so an empty string clears the slot and the typed-text rules of
    // the actual rule class apply.
    if (AName == QLatin1String("Expression"))
        SetExpression(AValue.ToString());
    else if (AName == QLatin1String("Expression2"))
        SetExpression2(AValue.ToString());
    else
        TStyleRule::SetPropertyValue(AName, AValue);
}

bool TgmSpreadSheetConditionalFormattingRuleCellIs::GetProperties(QStringList& AProperties) const
{
    TgmSpreadSheetConditionalFormattingRuleExpression::GetProperties(AProperties);
    // Listed after the two expressions inherited from the formula rule.
    AProperties << QStringLiteral("ComparisonOperator");
    return true;
}

TuiVariant TgmSpreadSheetConditionalFormattingRuleCellIs::GetPropertyValue(const QString& AName) const
{
    if (AName == QLatin1String("ComparisonOperator"))
        return TuiVariant(int(FComparisonOperator));
    return TgmSpreadSheetConditionalFormattingRuleExpression::GetPropertyValue(AName);
}

void TgmSpreadSheetConditionalFormattingRuleCellIs::SetPropertyValue(const QString& AName, const TuiVariant& AValue)
{
    if (AName == QLatin1String("ComparisonOperator")) {
        // Takes effect for expression texts set afterwards; formulas already in the slots are not
        // parsed again.
        if (const int value = Ordinal(AValue, cicoNotEqual + 1); value >= 0)
            SetComparisonOperator(TComparisonOperator(value));
    } else
        TgmSpreadSheetConditionalFormattingRuleExpression::SetPropertyValue(AName, AValue);
}

bool TgmSpreadSheetConditionalFormattingRuleTopBottomValues::GetProperties(QStringList& AProperties) const
{
    TStyleRule::GetProperties(AProperties);
    // The type is listed ahead of the value, so a caller applying the properties in this order has
    // the value clamped against its own type.
    AProperties << QStringLiteral("Direction") << QStringLiteral("ValueType") << QStringLiteral("Value");
    return true;
}

TuiVariant TgmSpreadSheetConditionalFormattingRuleTopBottomValues::GetPropertyValue(const QString& AName) const
{
    if (AName == QLatin1String("Direction"))
        return TuiVariant(int(FDirection));
    if (AName == QLatin1String("ValueType"))
        return TuiVariant(int(FValueType));
    if (AName == QLatin1String("Value"))
        return TuiVariant(FValue);
    return TStyleRule::GetPropertyValue(AName);
}

void TgmSpreadSheetConditionalFormattingRuleTopBottomValues::SetPropertyValue(const QString& AName,
                                                                              const TuiVariant& AValue)
{
    if (AName == QLatin1String("Direction")) {
        if (const int value = Ordinal(AValue, tbvdBottom + 1); value >= 0)
            SetDirection(TDirection(value));
    } else if (AName == QLatin1String("ValueType")) {
        // Changing the type can also lower the current value, since SetValueType clamps it again.
        if (const int value = Ordinal(AValue, tbvvtPercent + 1); value >= 0)
            SetValueType(TValueType(value));
    } else if (AName == QLatin1String("Value"))
        SetValue(AValue.ToInteger());
    else
        TStyleRule::SetPropertyValue(AName, AValue);
}
