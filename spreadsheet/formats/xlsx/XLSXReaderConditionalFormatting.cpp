/*
 * Turns the conditional formatting of a worksheet's XML into rules in the view's collection.
 * Execute reads the plain elements first and the extension list second; both passes run through
 * ProcessArea and ProcessRule, which picks a reader by the rule's type. Formulas are not parsed
 * here but queued on the reader together with their rule and a slot number. FRuleMap lets a data
 * bar of the second pass find the rule it completes, and FRulePriorities gathers the priorities
 * from which Execute sets the order at the end. A reader that throws first takes the rule it added
 * out of the collection, and the exception then ends Execute.
 */
#include "spreadsheet/formats/xlsx/XLSXReaderConditionalFormatting.h"
#include "platform/PluralForms.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/FormatMessages.h"
#include "spreadsheet/formats/xlsx/XLSXReaderParsers.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ReferenceText.h"

#include <charconv>
#include <cmath>
#include <set>

namespace {

// Compares without the prefix, so the same test serves the plain elements and the prefixed ones of
// the extension list.
bool Named(const TgmXMLNode& ANode, QByteArrayView AName)
{
    return gmXLSXLocalName(ANode) == AName;
}

// The first child of that name without prefix, nullptr if none.
const TgmXMLNode* Child(const TgmXMLNode& ANode, QByteArrayView AName)
{
    for (TgmXMLNode* child = ANode.First(); child; child = child->Next())
        if (Named(*child, AName))
            return child;
    return nullptr;
}

// True when the whole trimmed text is one number: "12.5" passes, "12abc" and an empty text do not.
// AValue may be written even on a false result, as "12abc" leaves 12 in it, so callers must test
// the result first. std::from_chars ignores the locale, so the decimal sign is a point, and it
// also accepts "inf" and "nan".
bool ParseNumber(QByteArrayView AText, double& AValue)
{
    const QByteArrayView text = AText.trimmed();
    const auto result = std::from_chars(text.data(), text.data() + text.size(), AValue);
    return !text.isEmpty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

} // namespace

// AView is dereferenced in the initialiser list, so it must not be null.
TgmSpreadSheetXLSXReaderConditionalFormattingParser::TgmSpreadSheetXLSXReaderConditionalFormattingParser(
    TgmSpreadSheetXLSXReader& AReader, const TgmXMLNode& ANode, TgmSpreadSheetTableView* AView)
    : FReader(AReader), FNode(ANode), FView(AView), FConditionalFormatting(AView->ConditionalFormatting())
{
}

// Reads a list of references separated by spaces: "$A$1:$B$3 D5" loses its dollar signs and gives
// two pieces. A piece that fails the range test is dropped without a message, so the result can be
// shorter than the text, or empty.
TgmSpreadSheetAreaList TgmSpreadSheetXLSXReaderConditionalFormattingParser::ParseAreas(const QString& AText)
{
    TgmSpreadSheetAreaList result;
    for (QString piece : AText.split(u' ', Qt::SkipEmptyParts)) {
        piece.remove(u'$');
        const TRect area = gmSpreadSheetParseAreaReference(piece);
        // Rejects negative and inverted rectangles and those past the sheet limits; both limits
        // are inclusive, and a single cell passes because Right may equal Left.
        if (area.Left >= 0 && area.Top >= 0 && area.Right >= area.Left && area.Bottom >= area.Top &&
            area.Right <= TgmSpreadSheetXLSXReader::MaxColumn && area.Bottom <= TgmSpreadSheetXLSXReader::MaxRow)
            result.Add(area);
    }
    return result;
}

void TgmSpreadSheetXLSXReaderConditionalFormattingParser::Execute()
{
    for (TgmXMLNode* child = FNode.First(); child; child = child->Next())
        if (child->Name() == "conditionalFormatting")
            ProcessArea(*child, false);
    // Every 2006 rule exists before the extension that completes it.
    if (const TgmXMLNode* extensions = Child(FNode, "extLst"))
        for (TgmXMLNode* ext = extensions->First(); ext; ext = ext->Next())
            if (Named(*ext, "ext"))
                if (const TgmXMLNode* formats = Child(*ext, "conditionalFormattings"))
                    for (TgmXMLNode* format = formats->First(); format; format = format->Next())
                        if (Named(*format, "conditionalFormatting"))
                            ProcessArea(*format, true);
    // The prioritised rules go first, in priority order; a rule named by
    // two priorities takes the first place.
    std::set<TgmSpreadSheetCustomConditionalFormattingRule*> placed;
    // The index counts placed rules, not priorities: with 1 for rule A, 3 for rule B and 5 for A
    // again, A gets 0 and B gets 1. Rules without a usable priority are not in the map and get no
    // index here.
    int index = 0;
    for (const auto& [priority, rule] : FRulePriorities)
        if (placed.insert(rule).second)
            rule->SetIndex(index++);
}

// The two forms keep their reference in different places: an sqref child element in the extension,
// an sqref attribute in the plain form. The parsed areas are shared by the cfRule children, which
// are still processed when the list comes out empty.
void TgmSpreadSheetXLSXReaderConditionalFormattingParser::ProcessArea(const TgmXMLNode& ANode, bool AExtension)
{
    QString reference;
    if (AExtension) {
        if (const TgmXMLNode* sqref = Child(ANode, "sqref"))
            reference = sqref->TextAsString();
    } else
        reference = gmXLSXAttr::String(ANode, "sqref");
    const TgmSpreadSheetAreaList areas = ParseAreas(reference);
    for (TgmXMLNode* child = ANode.First(); child; child = child->Next())
        if (Named(*child, "cfRule"))
            ProcessRule(*child, areas, AExtension);
}

// Dispatches on the type attribute, then applies what the rule kinds have in common: the stop
// flag, the priority and the ids under which an extension may refer back to the rule.
void TgmSpreadSheetXLSXReaderConditionalFormattingParser::ProcessRule(const TgmXMLNode& ARule,
                                                                      const TgmSpreadSheetAreaList& AAreas,
                                                                      bool AExtension)
{
    const QByteArrayView type = gmXLSXAttr::Value(ARule, "type");
    TgmSpreadSheetCustomConditionalFormattingRule* rule = nullptr;
    if (type == "dataBar")
        rule = ReadDataBar(ARule, AAreas);
    else if (type == "iconSet")
        rule = ReadIconSet(ARule, AAreas);
    else if (AExtension)
        return; // the extension carries only bars and icon sets
    else if (type == "colorScale")
        rule = CreateColorScale(ARule, AAreas);
    else
        rule = CreateStyleBasedRule(ARule, type, AAreas);
    // A null rule means nothing was added, for example for an unknown type or a colour scale with
    // neither two nor three stops; the element is skipped without a message.
    if (!rule)
        return;
    // An extension rule that completes a 2006 one leaves its flag alone.
    if (gmXLSXAttr::Has(ARule, "stopIfTrue"))
        rule->SetStopIfTrue(gmXLSXAttr::Bool(ARule, "stopIfTrue", false));
    // Reached only once the reader has returned normally, so a rule removed after an exception
    // does not get into the priority map. An extension rule that completes an earlier one may
    // bring a second priority for the same pointer, which is why Execute checks for repeats.
    SetPriority(rule, ARule);
    // Files the rule under the id in its own extension list. ReadDataBar looks that id up in the
    // second pass, so the ids must be stored during the first. Both sides trim the text, so
    // surrounding blanks do not break the match.
    if (const TgmXMLNode* extensions = Child(ARule, "extLst"))
        for (TgmXMLNode* ext = extensions->First(); ext; ext = ext->Next())
            if (const TgmXMLNode* id = Named(*ext, "ext") ? Child(*ext, "id") : nullptr)
                FRuleMap.insert(id->TextAsString().trimmed(), rule);
}

void TgmSpreadSheetXLSXReaderConditionalFormattingParser::SetPriority(TgmSpreadSheetCustomConditionalFormattingRule* ARule,
                                                                      const TgmXMLNode& ANode)
{
    // The whole trimmed text must be an integer of at least 1. "3" is taken; "0", "-1", "2x", an
    // empty text and a number too large for 64 bits leave the map unchanged.
    qint64 priority = 0;
    const QByteArrayView text = gmXLSXAttr::Value(ANode, "priority").trimmed();
    const auto result = std::from_chars(text.data(), text.data() + text.size(), priority);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || priority < 1)
        return;
    // A later rule of the same priority takes the place.
    FRulePriorities[priority] = ARule;
}

// Queues a formula for the rule under the given slot. Callers may pass null for a missing element;
// that and a blank text queue nothing. Slots 0 and 1 belong to the style-based rules, while
// ReadScaleStop uses 2 and up.
void TgmSpreadSheetXLSXReaderConditionalFormattingParser::AddFormula(TgmSpreadSheetCustomConditionalFormattingRule* ARule,
                                                                     int ASlot, const TgmXMLNode* AFormula)
{
    if (!AFormula)
        return;
    const QString text = AFormula->TextAsString();
    if (!text.trimmed().isEmpty())
        FReader.ConditionalFormattingFormulas().push_back({ARule, ASlot, text});
}

namespace {

// The condition of a rule kind that stands for a formula, for a file that
// gives the kind without it, as other programs write it: over the first
// cell of the rule's first area, relative.
QString KindFormula(const TgmXMLNode& ARule, QByteArrayView AType, const TgmSpreadSheetAreaList& AAreas)
{
    // Without an area there is no cell to build the condition on; the empty result makes
    // CreateStyleBasedRule leave the rule out.
    if (AAreas.IsEmpty())
        return QString();
    const TRect& area = AAreas[0];
    // The top left cell as a rectangle of one cell: an area B2:D9 gives B2.
    const QString cell = gmSpreadSheetBuildAreaReference(TRect(area.Left, area.Top, area.Left, area.Top),
                                                         false, 0, 0);
    // Quotes are doubled so that the text stays one string literal inside the formula: say "hi"
    // becomes "say ""hi""".
    QString text = gmXLSXAttr::String(ARule, "text");
    text.replace(u'"', QStringLiteral("\"\""));
    const QString quoted = u'"' + text + u'"';
    struct TKind
    {
        QByteArrayView Name;
        const char16_t* Formula; // %1 the cell, %2 the quoted text
    };
    // With the cell B2 and the text abc, containsText gives NOT(ISERROR(SEARCH("abc",B2))) and
    // beginsWith gives LEFT(B2,LEN("abc"))="abc".
    static constexpr TKind kinds[] = {
        {"containsBlanks", u"LEN(TRIM(%1))=0"},
        {"notContainsBlanks", u"LEN(TRIM(%1))>0"},
        {"containsErrors", u"ISERROR(%1)"},
        {"notContainsErrors", u"NOT(ISERROR(%1))"},
        {"containsText", u"NOT(ISERROR(SEARCH(%2,%1)))"},
        {"notContainsText", u"ISERROR(SEARCH(%2,%1))"},
        {"beginsWith", u"LEFT(%1,LEN(%2))=%2"},
        {"endsWith", u"RIGHT(%1,LEN(%2))=%2"},
    };
    // The cell goes in first: a %1 in the rule's own text stays as it is.
    for (const TKind& kind : kinds)
        if (kind.Name == AType)
            return QString::fromUtf16(kind.Formula).replace(QStringLiteral("%1"), cell).replace(QStringLiteral("%2"), quoted);
    if (AType != "timePeriod")
        return QString();
    // Cutting off the fraction drops the time of day, so a moment counts by its date. last7Days
    // covers today and the six days before. Weeks run from Sunday to Saturday, as WEEKDAY counts
    // from 1 on Sunday: on a Wednesday it is 4, so thisWeek reaches from 3 days back to 3 ahead,
    // lastWeek takes 4 to 10 days back and nextWeek 4 to 10 days ahead. EDATE carries the month
    // across the year, so in January lastMonth means December of the year before.
    static constexpr TKind periods[] = {
        {"today", u"FLOOR(%1,1)=TODAY()"},
        {"yesterday", u"FLOOR(%1,1)=TODAY()-1"},
        {"tomorrow", u"FLOOR(%1,1)=TODAY()+1"},
        {"last7Days", u"AND(TODAY()-FLOOR(%1,1)<=6,FLOOR(%1,1)<=TODAY())"},
        {"thisWeek", u"AND(TODAY()-ROUNDDOWN(%1,0)<=WEEKDAY(TODAY())-1,ROUNDDOWN(%1,0)-TODAY()<=7-WEEKDAY(TODAY()))"},
        {"lastWeek",
         u"AND(TODAY()-ROUNDDOWN(%1,0)>=(WEEKDAY(TODAY())),TODAY()-ROUNDDOWN(%1,0)<(WEEKDAY(TODAY())+7))"},
        {"nextWeek",
         u"AND(ROUNDDOWN(%1,0)-TODAY()>(7-WEEKDAY(TODAY())),ROUNDDOWN(%1,0)-TODAY()<(15-WEEKDAY(TODAY())))"},
        {"thisMonth", u"AND(MONTH(%1)=MONTH(TODAY()),YEAR(%1)=YEAR(TODAY()))"},
        {"lastMonth", u"AND(MONTH(%1)=MONTH(EDATE(TODAY(),0-1)),YEAR(%1)=YEAR(EDATE(TODAY(),0-1)))"},
        {"nextMonth", u"AND(MONTH(%1)=MONTH(EDATE(TODAY(),0+1)),YEAR(%1)=YEAR(EDATE(TODAY(),0+1)))"},
    };
    const QByteArrayView period = gmXLSXAttr::Value(ARule, "timePeriod");
    // One arg call replaces every %1 of the pattern. These patterns have no %2 and take no text
    // from the file, so the two-step replacement used above is not needed.
    for (const TKind& kind : periods)
        if (kind.Name == period)
            return QString::fromUtf16(kind.Formula).arg(cell);
    return QString();
}

} // namespace

// Works in two stages. What can rule the element out is checked before anything is added, so those
// exits just return null; after Add the rule is in the collection, and a failure has to remove it
// again.
TgmSpreadSheetCustomConditionalFormattingRule* TgmSpreadSheetXLSXReaderConditionalFormattingParser::CreateStyleBasedRule(
    const TgmXMLNode& ARule, QByteArrayView AType, const TgmSpreadSheetAreaList& AAreas)
{
    // Several type names of the file share one kind; the text, blank, error and time period types
    // all become expression rules.
    enum TKind { kAboveAverage, kExpression, kCellIs, kDuplicate, kUnique, kTop10 };
    struct TType
    {
        QByteArrayView Name;
        TKind Kind;
    };
    static constexpr TType types[] = {
        {"aboveAverage", kAboveAverage}, {"cellIs", kCellIs},           {"expression", kExpression},
        {"beginsWith", kExpression},     {"containsText", kExpression}, {"endsWith", kExpression},
        {"notContainsBlanks", kExpression}, {"notContainsErrors", kExpression}, {"containsBlanks", kExpression},
        {"containsErrors", kExpression}, {"notContainsText", kExpression}, {"timePeriod", kExpression},
        {"top10", kTop10},
        {"duplicateValues", kDuplicate}, {"uniqueValues", kUnique},
    };
    const TType* found = nullptr;
    for (const TType& type : types)
        if (type.Name == AType)
            found = &type;
    if (!found)
        return nullptr; // types this program has no rule for
    // A kind that stands for a formula is the expression rule of the
    // file's formula, else of its own; one that has neither (a time period
    // of no known period) is left out.
    QString kindFormula;
    const TgmXMLNode* formula = ARule.First();
    // The first child is taken as the formula by position, without a look at its name.
    const bool hasFormula = formula && !formula->Text().View().trimmed().isEmpty();
    // A plain "expression" is exempt: without a formula it still becomes a rule, with nothing
    // queued for it.
    if (found->Kind == kExpression && AType != "expression" && !hasFormula) {
        kindFormula = KindFormula(ARule, AType, AAreas);
        if (kindFormula.isEmpty())
            return nullptr;
    }
    // The switch has a case for each value of TKind, so the pointer is set by the time the try
    // block uses it.
    TgmSpreadSheetConditionalFormattingRuleStyleBased* rule = nullptr;
    switch (found->Kind) {
    case kAboveAverage:
        rule = FConditionalFormatting->Add<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage>();
        break;
    case kExpression:
        rule = FConditionalFormatting->Add<TgmSpreadSheetConditionalFormattingRuleExpression>();
        break;
    case kCellIs:
        rule = FConditionalFormatting->Add<TgmSpreadSheetConditionalFormattingRuleCellIs>();
        break;
    case kDuplicate:
        rule = FConditionalFormatting->Add<TgmSpreadSheetConditionalFormattingRuleDuplicateValues>();
        break;
    case kUnique:
        rule = FConditionalFormatting->Add<TgmSpreadSheetConditionalFormattingRuleUniqueValues>();
        break;
    case kTop10:
        rule = FConditionalFormatting->Add<TgmSpreadSheetConditionalFormattingRuleTopBottomValues>();
        break;
    }
    try {
        // Without a dxfId the rule keeps the style it was created with. A given index must lie
        // within the styles the reader has collected: with three of them, 0 to 2 pass and 3
        // throws.
        if (gmXLSXAttr::Has(ARule, "dxfId")) {
            const int index = gmXLSXAttr::Int(ARule, "dxfId", -1);
            TgmSpreadSheetHashTableItemList& styles = FReader.ConditionalFormattingStyles();
            if (index < 0 || index >= styles.Count())
                throw EgmSpreadSheetReaderError(uiFormat(sgmErrorInvalidStyleIndex, {QString::number(index)}));
            if (rule->Style())
                rule->Style()->SetHandle(static_cast<TgmSpreadSheetCellStyleHandle*>(styles.Items(index)));
        }
        rule->SetAreas(AAreas);
        switch (found->Kind) {
        case kAboveAverage: {
            auto* average = static_cast<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(rule);
            // A missing aboveAverage means above, and a missing equalAverage means the average
            // itself is excluded. When stdDev is present equalAverage has no effect:
            // aboveAverage="0" with stdDev="2" gives the below-deviation operator at level 2.
            const bool above = gmXLSXAttr::Bool(ARule, "aboveAverage", true);
            const bool equal = gmXLSXAttr::Bool(ARule, "equalAverage", false);
            if (gmXLSXAttr::Has(ARule, "stdDev"))
                average->SetComparisonOperator(above ? abacoAboveAverageOnStandardDeviation
                                                     : abacoBelowAverageOnStandardDeviation);
            else if (above)
                average->SetComparisonOperator(equal ? abacoAboveOrEqualAverage : abacoAboveAverage);
            else
                average->SetComparisonOperator(equal ? abacoBelowOrEqualAverage : abacoBelowAverage);
            average->SetStandardDeviationLevel(gmXLSXAttr::Int(ARule, "stdDev", 1));
            break;
        }
        case kCellIs: {
            auto* cellIs = static_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(rule);
            cellIs->SetComparisonOperator(
                TgmSpreadSheetXLSXHelper::StringToCfCellIsRuleOperator(gmXLSXAttr::Value(ARule, "operator")));
            // The operands go by position: the first child to slot 0, the second, if there is one,
            // to slot 1. A blank first operand does not move the second one down.
            const TgmXMLNode* first = ARule.First();
            AddFormula(rule, 0, first);
            if (first)
                AddFormula(rule, 1, first->Next());
            break;
        }
        case kExpression:
            // kindFormula is filled only when the file gave no formula, so the file's own text
            // wins whenever it exists.
            if (kindFormula.isEmpty())
                AddFormula(rule, 0, formula);
            else
                FReader.ConditionalFormattingFormulas().push_back({rule, 0, kindFormula});
            break;
        case kTop10: {
            auto* top = static_cast<TgmSpreadSheetConditionalFormattingRuleTopBottomValues*>(rule);
            // With none of these attributes the rule selects the top 10 by rank.
            top->SetDirection(gmXLSXAttr::Bool(ARule, "bottom", false) ? tbvdBottom : tbvdTop);
            top->SetValueType(gmXLSXAttr::Bool(ARule, "percent", false) ? tbvvtPercent : tbvvtRank);
            top->SetValue(gmXLSXAttr::Int(ARule, "rank", 10));
            break;
        }
        case kDuplicate:
        case kUnique:
            break;
        }
    } catch (...) {
        // The rule is already in the collection, so it is taken out before the error travels on;
        // otherwise a half-read rule would stay behind.
        FConditionalFormatting->Remove(rule);
        throw;
    }
    return rule;
}

// Fills one stop from its cfvo element; colour scales, data bars and icon sets share it. It throws
// for a plain value that is no number, so callers need to be ready to remove their rule.
void TgmSpreadSheetXLSXReaderConditionalFormattingParser::ReadScaleStop(
    TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& AStop, const TgmXMLNode& ACfvo)
{
    const auto type = TgmSpreadSheetXLSXHelper::StringToColorScaleStopValueType(gmXLSXAttr::Value(ACfvo, "type"));
    AStop.SetValueType(type);
    // The operand may come as a val attribute or as an f child; when both are there, the child
    // wins.
    QByteArrayView text = gmXLSXAttr::Value(ACfvo, "val");
    if (const TgmXMLNode* formula = Child(ACfvo, "f"))
        text = formula->Text().View();
    switch (type) {
    // A limit stop is fully described by its type, so any operand is ignored.
    case cssvtLimitValue:
        break;
    case cssvtValue: {
        double value = 0;
        if (!ParseNumber(text, value))
            throw EgmSpreadSheetReaderError(uiFormat(sgmFormatInvalidFloat, {QString::fromUtf8(text)}));
        AStop.SetValue(TuiVariant(value));
        break;
    }
    case cssvtPercent:
    case cssvtPercentile: {
        // Whole percents; a fraction rounds, what is no number counts 0.
        double value = 0;
        // The order of the tests matters: value is used only after a successful parse, and "nan"
        // or "inf", which parse, are caught by isfinite. Clamping before the rounding keeps the
        // result within int: 33.6 gives 34, 1e9 gives 1000000, "abc" gives 0.
        AStop.SetValue(TuiVariant(ParseNumber(text, value) && std::isfinite(value)
                                      ? int(std::lround(std::clamp(value, -1e6, 1e6)))
                                      : 0));
        break;
    }
    case cssvtFormula: {
        // Slots start at 2, so the stop with index 1 uses slot 3 and does not collide with the
        // operand slots 0 and 1.
        TgmSpreadSheetCustomConditionalFormattingRule* rule = AStop.Owner();
        const QString formula = QString::fromUtf8(text);
        if (!formula.trimmed().isEmpty())
            FReader.ConditionalFormattingFormulas().push_back({rule, 2 + AStop.Index(), formula});
        break;
    }
    }
}

TgmSpreadSheetCustomConditionalFormattingRule* TgmSpreadSheetXLSXReaderConditionalFormattingParser::CreateColorScale(
    const TgmXMLNode& ARule, const TgmSpreadSheetAreaList& AAreas)
{
    const TgmXMLNode* scale = Child(ARule, "colorScale");
    if (!scale)
        return nullptr;
    // The leading cfvo are the stops; the colours that follow pair with
    // them in order.
    std::vector<std::pair<const TgmXMLNode*, const TgmXMLNode*>> stops;
    // The walk stops at the first child that is not a cfvo and goes on from there with the
    // colours. Surplus colours are ignored; a stop without one keeps a null partner, and its
    // colour is then left as the new rule has it.
    const TgmXMLNode* child = scale->First();
    for (; child && child->Name() == "cfvo"; child = child->Next())
        stops.emplace_back(child, nullptr);
    for (size_t i = 0; child && child->Name() == "color" && i < stops.size(); child = child->Next(), ++i)
        stops[i].second = child;
    // The number of stops decides the class. Any number other than two or three returns before a
    // rule is added, so there is nothing to undo.
    TgmSpreadSheetConditionalFormattingRuleCustomColorScale* rule = nullptr;
    if (stops.size() == 2)
        rule = FConditionalFormatting->Add<TgmSpreadSheetConditionalFormattingRuleTwoColorScale>();
    else if (stops.size() == 3)
        rule = FConditionalFormatting->Add<TgmSpreadSheetConditionalFormattingRuleThreeColorScale>();
    else
        return nullptr;
    try {
        rule->SetAreas(AAreas);
        gmSpreadSheetConditionalFormattingInUpdate(*rule, [&] {
            for (size_t i = 0; i < stops.size(); ++i) {
                ReadScaleStop(*rule->Stops(int(i)), *stops[i].first);
                if (stops[i].second)
                    rule->ColorStops(int(i))->SetColor(FReader.ReadColor(*stops[i].second));
            }
        });
    } catch (...) {
        FConditionalFormatting->Remove(rule);
        throw;
    }
    return rule;
}

// Serves both passes: it creates a data bar, or completes the one whose stored id matches this
// element's id attribute.
TgmSpreadSheetCustomConditionalFormattingRule* TgmSpreadSheetXLSXReaderConditionalFormattingParser::ReadDataBar(
    const TgmXMLNode& ARule, const TgmSpreadSheetAreaList& AAreas)
{
    // The cast gives null both for an unknown id and for an id that belongs to another kind of
    // rule; in either case a new data bar is made.
    TgmSpreadSheetConditionalFormattingRuleDataBar* rule =
        dynamic_cast<TgmSpreadSheetConditionalFormattingRuleDataBar*>(
            FRuleMap.value(gmXLSXAttr::String(ARule, "id").trimmed()));
    // Remembers who added the rule. One found by id keeps its areas, and it also stays in the
    // collection if reading the extension fails.
    const bool created = !rule;
    if (created) {
        rule = FConditionalFormatting->Add<TgmSpreadSheetConditionalFormattingRuleDataBar>();
        rule->SetAreas(AAreas);
    }
    try {
        const TgmXMLNode* bar = Child(ARule, "dataBar");
        if (!bar)
            return rule;
        gmSpreadSheetConditionalFormattingInUpdate(*rule, [&] {
            TgmSpreadSheetConditionalFormattingRuleDataBarStyle& style = rule->Style();
            // The lower end is the cfvo that is the very first child; a cfvo at any later position
            // sets the upper end. Names are compared without prefix, and both color and fillColor
            // set the positive bar colour.
            for (TgmXMLNode* child = bar->First(); child; child = child->Next()) {
                const QByteArrayView name = gmXLSXLocalName(*child);
                if (name == "cfvo")
                    ReadScaleStop(child == bar->First() ? *rule->MinValue() : *rule->MaxValue(), *child);
                else if (name == "borderColor")
                    style.SetPositiveBarBorderColor(FReader.ReadColor(*child));
                else if (name == "negativeBorderColor")
                    style.SetNegativeBarBorderColor(FReader.ReadColor(*child));
                else if (name == "negativeFillColor")
                    style.SetNegativeBarColor(FReader.ReadColor(*child));
                else if (name == "axisColor")
                    style.SetAxisColor(FReader.ReadColor(*child));
                else if (name == "color" || name == "fillColor")
                    style.SetPositiveBarColor(FReader.ReadColor(*child));
            }
            // The default is the rule's present value, so an extension that does not mention
            // showValue keeps what the first pass read. The attributes below have fixed defaults
            // instead and are set anew in each pass.
            rule->SetShowValue(gmXLSXAttr::Bool(*bar, "showValue", rule->ShowValue()));
            // These switches come after the child loop because they override colours read there.
            if (gmXLSXAttr::Bool(*bar, "negativeBarColorSameAsPositive", false))
                style.SetNegativeBarColor(clDefault);
            // Missing counts as true here, unlike for the fill above: a negativeBorderColor holds
            // only if this attribute is given as false and the border is switched on.
            if (gmXLSXAttr::Bool(*bar, "negativeBarBorderColorSameAsPositive", true))
                style.SetNegativeBarBorderColor(clDefault);
            // A missing border attribute means no border, so a borderColor child has an effect
            // only together with border set to true.
            if (!gmXLSXAttr::Bool(*bar, "border", false)) {
                style.SetNegativeBarBorderColor(clDefault);
                style.SetPositiveBarBorderColor(clNone);
            }
            style.SetFillMode(gmXLSXAttr::Bool(*bar, "gradient", true) ? dbfmGradient : dbfmSolid);
            style.SetAxisPosition(
                TgmSpreadSheetXLSXHelper::StringToDataBarAxisPosition(gmXLSXAttr::Value(*bar, "axisPosition")));
            style.SetDirection(TgmSpreadSheetXLSXHelper::StringToDataBarDirection(gmXLSXAttr::Value(*bar, "direction")));
        });
    } catch (...) {
        // Only a rule made in this call is removed; one from the first pass is still referred to
        // by FRuleMap and perhaps by FRulePriorities.
        if (created)
            FConditionalFormatting->Remove(rule);
        throw;
    }
    return rule;
}

// Adds a new rule in either pass; unlike ReadDataBar it does not look for an earlier rule to
// complete.
TgmSpreadSheetCustomConditionalFormattingRule* TgmSpreadSheetXLSXReaderConditionalFormattingParser::ReadIconSet(
    const TgmXMLNode& ARule, const TgmSpreadSheetAreaList& AAreas)
{
    auto* rule = FConditionalFormatting->Add<TgmSpreadSheetConditionalFormattingRuleIconSet>();
    try {
        rule->SetAreas(AAreas);
        const TgmXMLNode* iconSet = Child(ARule, "iconSet");
        // Without the inner element the rule stays in the collection with its areas and default
        // settings.
        if (!iconSet)
            return rule;
        gmSpreadSheetConditionalFormattingInUpdate(*rule, [&] {
            // The preset is set before the threshold loop, which runs up to the rule's StopCount,
            // and before custom icons replace single icons.
            const QString preset = gmXLSXAttr::Has(*iconSet, "iconSet") ? gmXLSXAttr::String(*iconSet, "iconSet")
                                                                       : QStringLiteral("3TrafficLights1");
            rule->SetPresetName(preset);
            rule->SetShowValue(gmXLSXAttr::Bool(*iconSet, "showValue", true));
            rule->SetOrder(gmXLSXAttr::Bool(*iconSet, "reverse", false) ? isioReversed : isioNormal);
            // Thresholds: the leading cfvo children, one per stop. Stops a
            // damaged file leaves without one keep their defaults.
            const TgmXMLNode* child = iconSet->First();
            int stop = 0;
            // Ends at the last stop or at the first child that is not a cfvo, whichever comes
            // first. With four stops and three cfvo, stop ends at 3 and the warning below names 4
            // and 3; surplus cfvo are ignored.
            for (; stop < rule->StopCount() && child && Named(*child, "cfvo"); ++stop, child = child->Next()) {
                ReadScaleStop(*rule->IconStops(stop), *child);
                // A missing gte means the threshold itself belongs to the stop.
                rule->IconStops(stop)->SetComparisonOperator(
                    gmXLSXAttr::Bool(*child, "gte", true) ? isscoGreaterThanOrEqual : isscoGreaterThan);
            }
            if (stop < rule->StopCount())
                FReader.DoError(uiFormatCount(sgmFormatIconSetStopsMissing, rule->StopCount(), {QString::number(rule->StopCount()),
                                                                        QString::number(stop)}),
                                ssmtWarning);
            if (gmXLSXAttr::Bool(*iconSet, "custom", false))
                ReadCustomIcons(*rule, *iconSet);
        });
    } catch (...) {
        FConditionalFormatting->Remove(rule);
        throw;
    }
    return rule;
}

// Replaces the icons of single stops, pairing the first unbroken run of cfIcon elements with the
// stops in order.
void TgmSpreadSheetXLSXReaderConditionalFormattingParser::ReadCustomIcons(
    TgmSpreadSheetConditionalFormattingRuleIconSet& ARule, const TgmXMLNode& AIconSet)
{
    const auto& presets = TgmSpreadSheetConditionalFormattingIconSet::Instance().Presets();
    const TgmXMLNode* child = AIconSet.First();
    // The thresholds come first among the children, so everything before the first cfIcon is
    // passed over.
    while (child && !Named(*child, "cfIcon"))
        child = child->Next();
    // The stop advances even when an entry is not applied, so the following icons stay with their
    // own stops. Entries beyond the last stop are ignored.
    for (int stop = 0; child && Named(*child, "cfIcon") && stop < ARule.StopCount(); child = child->Next(), ++stop) {
        const auto* preset = presets.FindByName(gmXLSXAttr::String(*child, "iconSet"));
        // The id is a position within the named preset, 0 when missing; a preset of three icons
        // accepts 0 to 2. GetIconIndex turns it into the icon index that the stop stores. An
        // unknown preset or an id out of range leaves the stop's icon as it was.
        const int id = gmXLSXAttr::Int(*child, "iconId", 0);
        // "NoIcons" names the choice of no icon for the stop.
        if (preset && id >= 0 && id < preset->IconIndexCount())
            ARule.IconStops(stop)->SetIconIndex(preset->GetIconIndex(id));
    }
}
