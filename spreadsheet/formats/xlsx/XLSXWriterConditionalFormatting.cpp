/*
 * Turns the rules of a table view into XML in two passes over the same rule list, one for the 2006
 * elements and one for the x14 extension entry. Both passes go through WriteRule, whose AExtension
 * flag picks the element prefix and the detail, and which hands thresholds to WriteStop and
 * colours to WriteColor. The predicates at the top decide which pass takes a rule: a data bar goes
 * through both, an icon set without preset whose icons can be named goes to the extension, other
 * rules stay in the 2006 form. FIdentifiers joins the passes, so one builder object has to write
 * both halves of a data bar.
 */
#include "spreadsheet/formats/xlsx/XLSXWriterConditionalFormatting.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/FormatMessages.h"
#include "spreadsheet/formats/xml/XmlWriter.h"
#include "spreadsheet/formats/xlsx/XLSXTags.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/references/ReferenceText.h"

#include <QUuid>

namespace {

const QString NamespaceX14 = QStringLiteral("http://schemas.microsoft.com/office/spreadsheetml/2009/9/main");
const QString NamespaceXM = QStringLiteral("http://schemas.microsoft.com/office/excel/2006/main");
// The namespace of namespace declarations themselves: an attribute with the prefix xmlns written
// in it declares a prefix such as x14 on the element that is open.
const QString NamespaceXmlns = QStringLiteral("http://www.w3.org/2000/xmlns/");
// The extension of the worksheet that holds the x14 rules, and the one of a
// 2006 rule that names its x14 completion.
const QString ExtensionConditionalFormattings = QStringLiteral("{78C0D931-6437-407d-A8EE-F0AAD7539E65}");
// Goes into the extLst of a 2006 data bar rule; the x14:id inside it must equal the id attribute
// of the matching x14 rule.
const QString ExtensionRuleId = QStringLiteral("{B025F937-C7B1-47D3-B67F-A62EFF666E3E}");

using TIconSet = TgmSpreadSheetConditionalFormattingRuleIconSet;
using TDataBar = TgmSpreadSheetConditionalFormattingRuleDataBar;

// Borrowed from the icon set singleton, so callers keep references and pointers into it but own
// nothing.
const TgmSpreadSheetConditionalFormattingIconSetPresets& Presets()
{
    return TgmSpreadSheetConditionalFormattingIconSet::Instance().Presets();
}

// Whether every icon of a set lies in some preset (the file names icons by
// preset and position).
bool IconsExpressible(const TIconSet& ARule)
{
    // FindByIconIndex needs somewhere to put the position; only its result counts here, and
    // WriteRule asks again when it needs the position.
    int position = 0;
    for (int i = 0; i < ARule.StopCount(); ++i)
        if (!Presets().FindByIconIndex(ARule.IconStops(i)->IconIndex(), position))
            return false;
    return true;
}

// An icon set without preset whose icons the file can name goes to the
// extension; one whose icons it cannot is written as a preset's.
bool IsCustomIconSet(const TgmSpreadSheetCustomConditionalFormattingRule& ARule)
{
    // The cast gives null for every other kind of rule, which ends the test before the icons are
    // looked at. A set that names its preset is not custom, whatever icons it has.
    const auto* icons = dynamic_cast<const TIconSet*>(&ARule);
    return icons && icons->PresetName().isEmpty() && IconsExpressible(*icons);
}

// True for a data bar too, although the 2006 pass also writes that one. To ask whether a rule is
// missing from the 2006 pass, use IsCustomIconSet instead.
bool InExtension(const TgmSpreadSheetCustomConditionalFormattingRule& ARule)
{
    return dynamic_cast<const TDataBar*>(&ARule) || IsCustomIconSet(ARule);
}

// The file stores formulas without the leading sign: "=A1>5" becomes "A1>5", and text without the
// sign passes unchanged. One sign at most is removed.
QString FormulaWithoutEquals(const QString& AText)
{
    return AText.startsWith(u'=') ? AText.mid(1) : AText;
}

// Compares position by position, so the same areas listed in another order count as different.
// That costs an extra element in the output but changes no rule.
bool SameAreas(const TgmSpreadSheetAreaList& A, const TgmSpreadSheetAreaList& B)
{
    if (A.Count() != B.Count())
        return false;
    for (int i = 0; i < A.Count(); ++i)
        if (A[i] != B[i])
            return false;
    return true;
}

// clNone and clDefault are markers and not RGB values; writing them as a colour would put a
// made-up one into the file. WriteColor leaves the element out for them, and the data bar's border
// flag uses the same test.
bool IsColor(TColor AColor)
{
    return AColor != clNone && AColor != clDefault;
}

} // namespace

// Both arguments are kept as references, so the writer and the view must outlive the builder.
TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder::TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder(
    TgmSpreadSheetXLSXWriter& AWriter, TgmSpreadSheetTableView& AView)
    : FWriter(AWriter), FView(AView)
{
}

QString TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder::AreasText(
    const TgmSpreadSheetCustomConditionalFormattingRule& ARule)
{
    // Two areas give text such as "A1:B2 D4:E5". An empty list gives an empty text, which is why
    // both passes skip rules without areas before they come here.
    QStringList parts;
    for (const TRect& area : ARule.Areas())
        parts << gmSpreadSheetAreaReferenceToString(area, false);
    return parts.join(u' ');
}

QString TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder::Identifier(
    TgmSpreadSheetCustomConditionalFormattingRule* ARule)
{
    // The key is the rule's address, so the rules must stay alive and in place between the two
    // passes. The first pass to ask makes the identifier and the other finds it again; a fresh one
    // each time would cut the link between the two halves of a data bar.
    auto it = FIdentifiers.find(ARule);
    if (it == FIdentifiers.end())
        it = FIdentifiers.insert(ARule, QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    return it.value();
}

// Walks the rules in list order and opens a new element whenever the areas change. Just neighbours
// are merged: rules on areas A, A, B, A give three elements, the first with two rules. With no
// rule to write, nothing is written at all.
void TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder::WriteConditionalFormatting(TgmXmlWriter& AWriter)
{
    TgmSpreadSheetConditionalFormatting& formatting = *FView.ConditionalFormatting();
    // The areas of the element now open, or null while none is. It points into the rule that
    // opened the element, so the rule list must not change during the loop.
    const TgmSpreadSheetAreaList* open = nullptr;
    for (int i = 0; i < formatting.RuleCount(); ++i) {
        TgmSpreadSheetCustomConditionalFormattingRule& rule = *formatting.GetRule(i);
        // A skipped rule does not close the open element, so the rules before and after it still
        // share one if their areas are equal.
        if (rule.Areas().IsEmpty() || IsCustomIconSet(rule))
            continue;
        if (!open || !SameAreas(*open, rule.Areas())) {
            if (open)
                AWriter.WriteEndElement();
            AWriter.WriteStartElement(QStringLiteral("conditionalFormatting"));
            AWriter.WriteAttributeString(QStringLiteral("sqref"), QStringView(AreasText(rule)));
            open = &rule.Areas();
        }
        WriteRule(AWriter, rule, false);
    }
    // The loop closes an element when the next one starts, so the last one is left to close here.
    if (open)
        AWriter.WriteEndElement();
}

// Uses the same two conditions as the loop in WriteExtension. Keep them alike, or the caller will
// get an entry without rules or lose rules that needed one.
bool TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder::HasExtensions() const
{
    TgmSpreadSheetConditionalFormatting& formatting = *FView.ConditionalFormatting();
    for (int i = 0; i < formatting.RuleCount(); ++i)
        if (!formatting.GetRule(i)->Areas().IsEmpty() && InExtension(*formatting.GetRule(i)))
            return true;
    return false;
}

// Writes the ext element and its list even if no rule qualifies, so ask HasExtensions first. The
// caller provides the extLst element around it.
void TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder::WriteExtension(TgmXmlWriter& AWriter)
{
    TgmSpreadSheetConditionalFormatting& formatting = *FView.ConditionalFormatting();
    AWriter.WriteStartElement(QStringLiteral("ext"));
    // Declares x14 on the ext element itself, so that the elements below can use the prefix.
    AWriter.WriteAttributeString(QStringLiteral("xmlns"), QStringLiteral("x14"), NamespaceXmlns,
                                 QStringView(NamespaceX14));
    AWriter.WriteAttributeString(QStringLiteral("uri"), QStringView(ExtensionConditionalFormattings));
    AWriter.WriteStartElement(QStringLiteral("x14"), QStringLiteral("conditionalFormattings"), NamespaceX14);
    for (int i = 0; i < formatting.RuleCount(); ++i) {
        TgmSpreadSheetCustomConditionalFormattingRule& rule = *formatting.GetRule(i);
        // Lets data bars through as well as custom icon sets; for a data bar this is the second
        // time the rule is written, now with its full settings.
        if (rule.Areas().IsEmpty() || !InExtension(rule))
            continue;
        // Each rule gets an element of its own here, with no merging by areas as in the 2006 pass.
        AWriter.WriteStartElement(QStringLiteral("x14"), QStringLiteral("conditionalFormatting"), NamespaceX14);
        AWriter.WriteAttributeString(QStringLiteral("xmlns"), QStringLiteral("xm"), NamespaceXmlns,
                                     QStringView(NamespaceXM));
        WriteRule(AWriter, rule, true);
        // In the x14 form the areas are a child element that follows the rule, where the 2006 form
        // has an attribute on the parent.
        AWriter.WriteElementString(QStringLiteral("xm"), QStringLiteral("sqref"), NamespaceXM,
                                   QStringView(AreasText(rule)));
        AWriter.WriteEndElement();
    }
    AWriter.WriteEndElement();
    AWriter.WriteEndElement();
}

void TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder::WriteColor(TgmXmlWriter& AWriter,
                                                                               const QString& AName, TColor AColor,
                                                                               bool AExtension)
{
    // Leaving the element out is how "no colour of its own" is said, so callers can pass a style's
    // colours without testing them.
    if (!IsColor(AColor))
        return;
    if (AExtension)
        AWriter.WriteStartElement(QStringLiteral("x14"), AName, NamespaceX14);
    else
        AWriter.WriteStartElement(AName);
    // The file wants alpha, red, green, blue; alpha is fixed at FF, opaque. Two digits with zero
    // padding keep the length at eight: red 255, green 128, blue 0 gives "FFFF8000". The channels
    // are read one by one, so the byte order inside TColor does not matter.
    const QString rgb = QStringLiteral("FF%1%2%3")
                            .arg(uiGetRValue(AColor), 2, 16, QLatin1Char('0'))
                            .arg(uiGetGValue(AColor), 2, 16, QLatin1Char('0'))
                            .arg(uiGetBValue(AColor), 2, 16, QLatin1Char('0'))
                            .toUpper();
    AWriter.WriteAttributeString(QStringLiteral("rgb"), QStringView(rgb));
    AWriter.WriteEndElement();
}

// Writes one threshold (cfvo) of a colour scale, data bar or icon set. Attributes must all come
// before the xm:f child, since the writer streams its output and cannot return to a start tag;
// that is why gte is dealt with before the value.
void TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder::WriteStop(
    TgmXmlWriter& AWriter, const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& AStop, bool ALast,
    bool AExtension, bool AIconStop)
{
    if (AExtension)
        AWriter.WriteStartElement(QStringLiteral("x14"), QStringLiteral("cfvo"), NamespaceX14);
    else
        AWriter.WriteStartElement(QStringLiteral("cfvo"));
    const auto type = AStop.ValueType();
    // A limit stop has no token of its own: it is "max" when it is the last stop and "min"
    // otherwise. The other types index the token table by their enum value, so the table must keep
    // the order of the enum.
    AWriter.WriteAttributeString(QStringLiteral("type"),
                                 type == cssvtLimitValue
                                     ? QByteArrayView(ALast ? "max" : "min")
                                     : TgmSpreadSheetXLSXHelper::ColorScaleStopValueTypeTokens[type]);
    QString value;
    const TuiVariant stored = AStop.Value();
    switch (type) {
    case cssvtLimitValue:
        break;
    case cssvtValue:
        value = QString::fromLatin1(gmXLSXFloatToText(stored.ToDouble()));
        break;
    case cssvtPercent:
    // Percentages are written as whole numbers: a null value gives 0, and the conversion cuts off
    // the fraction, so 33.7 gives 33.
    case cssvtPercentile:
        value = QString::number(stored.IsNull() ? 0 : qint64(stored.ToDouble()));
        break;
    case cssvtFormula:
        value = FormulaWithoutEquals(stored.StringValue());
        break;
    }
    // The cast below is unchecked and holds because WriteRule passes AIconStop as true just for
    // the stops of an icon set.
    if (AIconStop) {
        // Without it a reader takes "greater than or equal".
        const auto* icon = static_cast<const TgmSpreadSheetConditionalFormattingRuleIconSetStop*>(&AStop);
        if (icon->ComparisonOperator() == isscoGreaterThan)
            AWriter.WriteAttributeBoolean(QStringLiteral("gte"), false);
    }
    // A limit stop is complete with its type. For the others the value is an xm:f child in the
    // extension and a val attribute in the 2006 form.
    if (type != cssvtLimitValue) {
        if (AExtension)
            AWriter.WriteElementString(QStringLiteral("xm"), QStringLiteral("f"), NamespaceXM, QStringView(value));
        else
            AWriter.WriteAttributeString(QStringLiteral("val"), QStringView(value));
    }
    AWriter.WriteEndElement();
}

// Writes one cfRule: first the type, then the attributes common to all rules, then the part that
// belongs to the kind of rule. The caller has already chosen the pass and opened the element
// around it.
void TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder::WriteRule(
    TgmXmlWriter& AWriter, TgmSpreadSheetCustomConditionalFormattingRule& ARule, bool AExtension)
{
    auto startElement = [&](const QString& AName) {
        if (AExtension)
            AWriter.WriteStartElement(QStringLiteral("x14"), AName, NamespaceX14);
        else
            AWriter.WriteStartElement(AName);
    };
    // An empty expression writes no element at all, instead of an empty formula.
    auto writeFormula = [&](const QString& AText) {
        if (!AText.isEmpty())
            AWriter.WriteElementString(QStringLiteral("formula"), QStringView(FormulaWithoutEquals(AText)));
    };
    // The type is settled before anything is written, so a rule of an unlisted kind returns
    // without leaving a half-open element. A new kind of rule needs an entry here and, if it has
    // settings of its own, a branch in the second chain below; duplicate and unique values have
    // none and end with the common attributes.
    QByteArrayView type;
    if (dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(&ARule))
        type = "cellIs";
    else if (dynamic_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(&ARule))
        type = "expression";
    else if (dynamic_cast<TgmSpreadSheetConditionalFormattingRuleDuplicateValues*>(&ARule))
        type = "duplicateValues";
    else if (dynamic_cast<TgmSpreadSheetConditionalFormattingRuleUniqueValues*>(&ARule))
        type = "uniqueValues";
    else if (dynamic_cast<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(&ARule))
        type = "aboveAverage";
    else if (dynamic_cast<TgmSpreadSheetConditionalFormattingRuleTopBottomValues*>(&ARule))
        type = "top10";
    else if (dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCustomColorScale*>(&ARule))
        type = "colorScale";
    else if (dynamic_cast<TDataBar*>(&ARule))
        type = "dataBar";
    else if (dynamic_cast<TIconSet*>(&ARule))
        type = "iconSet";
    else
        return;

    startElement(QStringLiteral("cfRule"));
    AWriter.WriteAttributeString(QStringLiteral("type"), type);
    auto* styled = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleStyleBased*>(&ARule);
    // A rule without a style still gets a dxfId, taken from the default cell style. Add puts the
    // style in the writer's list and gives the number to write, so the styles part has to be
    // written after this.
    if (styled) {
        const TgmSpreadSheetCellStyleHandle* style =
            styled->Style() ? styled->Style()->Handle() : FWriter.CellStyleDefault();
        AWriter.WriteAttributeInteger(QStringLiteral("dxfId"), FWriter.ConditionalFormattingStyles().Add(style));
    }
    // Priorities in the file start at 1, so index 0 becomes priority 1. A data bar has the same
    // priority in both passes because both read it from the same rule.
    AWriter.WriteAttributeInteger(QStringLiteral("priority"), ARule.Index() + 1);
    if (ARule.StopIfTrue())
        AWriter.WriteAttributeBoolean(QStringLiteral("stopIfTrue"), true);
    // The same text that the 2006 half of a data bar writes in its x14:id; readers pair the two by
    // it.
    if (AExtension)
        AWriter.WriteAttributeString(QStringLiteral("id"), QStringView(Identifier(&ARule)));

    if (auto* cellIs = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(&ARule)) {
        AWriter.WriteAttributeString(QStringLiteral("operator"),
                                     TgmSpreadSheetXLSXHelper::CfCellIsRuleOperatorTokens[cellIs->ComparisonOperator()]);
        // The lower bound first, as readers take them.
        writeFormula(cellIs->Expression());
        // Only the two range operators take a second bound; for the others Expression2 is left out
        // even if the rule still holds one.
        if (cellIs->ComparisonOperator() == cicoBetween || cellIs->ComparisonOperator() == cicoNotBetween)
            writeFormula(cellIs->Expression2());
    } else if (auto* expression = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(&ARule)) {
        writeFormula(expression->Expression());
    } else if (auto* average = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(&ARule)) {
        // The schema's defaults mean "strictly above", so that case writes none of these
        // attributes. "Below or equal" writes equalAverage 1 and aboveAverage 0; "below by
        // standard deviation" writes aboveAverage 0 and the stdDev level.
        const auto op = average->ComparisonOperator();
        if (op == abacoAboveOrEqualAverage || op == abacoBelowOrEqualAverage)
            AWriter.WriteAttributeInteger(QStringLiteral("equalAverage"), 1);
        if (op == abacoBelowAverage || op == abacoBelowOrEqualAverage || op == abacoBelowAverageOnStandardDeviation)
            AWriter.WriteAttributeInteger(QStringLiteral("aboveAverage"), 0);
        if (op == abacoAboveAverageOnStandardDeviation || op == abacoBelowAverageOnStandardDeviation)
            AWriter.WriteAttributeInteger(QStringLiteral("stdDev"), average->StandardDeviationLevel());
    } else if (auto* top = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleTopBottomValues*>(&ARule)) {
        // The rank is a number of cells, or a percentage of them when the percent attribute
        // follows. The top is the default, so only the bottom is written.
        AWriter.WriteAttributeInteger(QStringLiteral("rank"), top->Value());
        if (top->Direction() == tbvdBottom)
            AWriter.WriteAttributeBoolean(QStringLiteral("bottom"), true);
        if (top->ValueType() == tbvvtPercent)
            AWriter.WriteAttributeBoolean(QStringLiteral("percent"), true);
    } else if (auto* scale = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCustomColorScale*>(&ARule)) {
        // Written without the x14 choice, because InExtension does not hold for a colour scale and
        // it comes here in the 2006 pass alone.
        AWriter.WriteStartElement(QStringLiteral("colorScale"));
        // All thresholds come first and then all colours; a reader pairs them by position. Three
        // stops give three cfvo elements followed by three color elements, so both loops must run
        // in the same order.
        for (int i = 0; i < scale->StopCount(); ++i)
            WriteStop(AWriter, *scale->Stops(i), i == scale->StopCount() - 1, false, false);
        for (int i = 0; i < scale->StopCount(); ++i)
            WriteColor(AWriter, QStringLiteral("color"), scale->ColorStops(i)->Color(), false);
        AWriter.WriteEndElement();
    } else if (auto* bar = dynamic_cast<TDataBar*>(&ARule)) {
        const auto& style = bar->Style();
        startElement(QStringLiteral("dataBar"));
        // Lets the bar span the whole cell. Without the two lengths a reader takes the schema's
        // defaults, 10 and 90 percent.
        if (AExtension) {
            AWriter.WriteAttributeInteger(QStringLiteral("minLength"), 0);
            AWriter.WriteAttributeInteger(QStringLiteral("maxLength"), 100);
        }
        if (!bar->ShowValue())
            AWriter.WriteAttributeBoolean(QStringLiteral("showValue"), false);
        if (AExtension) {
            // Uses the test that WriteColor applies to borderColor below, so the flag is true
            // exactly when that element is written.
            AWriter.WriteAttributeBoolean(QStringLiteral("border"), IsColor(style.PositiveBarBorderColor()));
            AWriter.WriteAttributeBoolean(QStringLiteral("gradient"), style.FillMode() == dbfmGradient);
            AWriter.WriteAttributeString(QStringLiteral("direction"),
                                         TgmSpreadSheetXLSXHelper::DataBarDirectionTokens[style.Direction()]);
            // clDefault on a negative colour means "as the positive bar". The flag says so, and
            // WriteColor then leaves out the matching negative element.
            AWriter.WriteAttributeBoolean(QStringLiteral("negativeBarColorSameAsPositive"),
                                          style.NegativeBarColor() == clDefault);
            AWriter.WriteAttributeBoolean(QStringLiteral("negativeBarBorderColorSameAsPositive"),
                                          style.NegativeBarBorderColor() == clDefault);
            AWriter.WriteAttributeString(QStringLiteral("axisPosition"),
                                         TgmSpreadSheetXLSXHelper::DataBarAxisPositionTokens[style.AxisPosition()]);
        }
        // The minimum must come before the maximum; the ALast argument is what turns a limit value
        // into "min" for the one and "max" for the other.
        WriteStop(AWriter, *bar->MinValue(), false, AExtension, false);
        WriteStop(AWriter, *bar->MaxValue(), true, AExtension, false);
        // The schema fixes this order of colours. The 2006 form knows the bar colour alone, so
        // borders, negative bars and the axis are found just in the extension.
        if (AExtension) {
            WriteColor(AWriter, QStringLiteral("fillColor"), style.PositiveBarColor(), true);
            WriteColor(AWriter, QStringLiteral("borderColor"), style.PositiveBarBorderColor(), true);
            WriteColor(AWriter, QStringLiteral("negativeFillColor"), style.NegativeBarColor(), true);
            WriteColor(AWriter, QStringLiteral("negativeBorderColor"), style.NegativeBarBorderColor(), true);
            if (style.AxisPosition() != dbapNone)
                WriteColor(AWriter, QStringLiteral("axisColor"), style.AxisColor(), true);
        } else
            WriteColor(AWriter, QStringLiteral("color"), style.PositiveBarColor(), false);
        AWriter.WriteEndElement();
        if (!AExtension) {
            // Where the full settings are.
            AWriter.WriteStartElement(QStringLiteral("extLst"));
            AWriter.WriteStartElement(QStringLiteral("ext"));
            AWriter.WriteAttributeString(QStringLiteral("xmlns"), QStringLiteral("x14"), NamespaceXmlns,
                                         QStringView(NamespaceX14));
            AWriter.WriteAttributeString(QStringLiteral("uri"), QStringView(ExtensionRuleId));
            // Asks for the identifier by the same rule object as the x14 pass does, which gives
            // the same text in both places.
            AWriter.WriteElementString(QStringLiteral("x14"), QStringLiteral("id"), NamespaceX14,
                                       QStringView(Identifier(&ARule)));
            AWriter.WriteEndElement();
            AWriter.WriteEndElement();
        }
    } else if (auto* icons = dynamic_cast<TIconSet*>(&ARule)) {
        // A set without a preset reaches the extension pass only if IsCustomIconSet held for it,
        // so its icons can be named one by one. In the 2006 pass the same empty name means that
        // they cannot.
        const bool custom = AExtension && icons->PresetName().isEmpty();
        QString preset = icons->PresetName();
        // The iconSet attribute needs some preset: one with as many icons as the set has stops, or
        // else the first preset of all. In the extension this is just a base, as the cfIcon
        // elements name the real icons; in the 2006 form the preset's icons replace the rule's
        // own, hence the warning.
        if (preset.isEmpty()) {
            const auto* byCount = Presets().FindByCount(icons->StopCount());
            preset = byCount ? byCount->Name() : Presets().Items(0).Name();
            if (!custom)
                FWriter.DoError(uiFormat(sgmFormatIconSetIconsReplaced, {preset}), ssmtWarning);
        }
        startElement(QStringLiteral("iconSet"));
        AWriter.WriteAttributeString(QStringLiteral("iconSet"), QStringView(preset));
        if (!icons->ShowValue())
            AWriter.WriteAttributeBoolean(QStringLiteral("showValue"), false);
        if (icons->Order() == isioReversed)
            AWriter.WriteAttributeBoolean(QStringLiteral("reverse"), true);
        if (custom)
            AWriter.WriteAttributeBoolean(QStringLiteral("custom"), true);
        for (int i = 0; i < icons->StopCount(); ++i)
            WriteStop(AWriter, *icons->Stops(i), i == icons->StopCount() - 1, AExtension, true);
        // One cfIcon per stop, in stop order and after all thresholds, each naming the preset that
        // holds the icon and the icon's position in it.
        if (custom)
            for (int i = 0; i < icons->StopCount(); ++i) {
                int position = 0;
                // The result is used without a null test: IconsExpressible has already found every
                // icon of this set by the same lookup.
                const auto* holder = Presets().FindByIconIndex(icons->IconStops(i)->IconIndex(), position);
                AWriter.WriteStartElement(QStringLiteral("x14"), QStringLiteral("cfIcon"), NamespaceX14);
                AWriter.WriteAttributeString(QStringLiteral("iconSet"), QStringView(holder->Name()));
                AWriter.WriteAttributeInteger(QStringLiteral("iconId"), position);
                AWriter.WriteEndElement();
            }
        AWriter.WriteEndElement();
    }
    AWriter.WriteEndElement();
}
