// The conditional formats of the "calcext" extension into the rules of the
// sheet's conditional formatting.
//
// A condition is a text: "=5", ">=5", "between(1,10)", "formula-is(...)",
// "top-elements(3)", "duplicate", "contains-text(\"ap\")" and so on, with
// OpenFormula expressions inside, written for the condition's base cell.
// The rule anchors its formulas at the top-left cell of its areas, so a
// formula is parsed with the rule standing on the base cell and then moved
// to its areas: its relative references move with it.
//
// Text and error conditions have no rule kind of their own here; they are
// read as "formula is" rules with the formula they stand for.

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/ods/ODSReader.h"

#include "spreadsheet/formats/ods/ODSFormula.h"
#include "spreadsheet/formats/ods/ODSHelper.h"
#include "spreadsheet/formats/ods/ODSMessages.h"
#include "spreadsheet/formats/ods/ODSXml.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <cmath>

namespace {

using TStop = TgmSpreadSheetConditionalFormattingRuleCustomScaleStop;

// The texts of a function-like condition "name(a,b)": the arguments split
// at the commas outside quotes, brackets and parentheses. False when AText
// is not a call of AName.
bool ReadCall(const QString& AText, QLatin1StringView AName, QStringList& AArguments)
{
    // The name must be followed directly by the parenthesis, so "top-elements(3)" is no call of
    // "top". The size test asks for at least one character after that parenthesis: "top(" is
    // refused, "top()" passes with no arguments. When the answer is false, the list is left as the
    // caller had it.
    if (AText.size() <= AName.size() + 1 || !AText.startsWith(AName) || AText[AName.size()] != u'(')
        return false;
    // Between the parenthesis and the last character, which closes it.
    const QStringView inner = QStringView(AText).mid(AName.size() + 1, AText.size() - AName.size() - 2);
    AArguments.clear();
    // The depth counts parentheses and brackets together, so commas of nested calls and references
    // do not split: "between(SUM(1,2),10)" gives "SUM(1,2)" and "10".
    int depth = 0;
    // The quote character that opened the current text, null outside one. Brackets and commas
    // inside are skipped, and the other kind of quote does not close it. A doubled quote closes
    // and reopens the text at once, which leaves the state right.
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u']') {
            --depth;
        } else if (c == u',' && depth == 0) {
            AArguments.append(inner.mid(start, i - start).trimmed().toString());
            start = i + 1;
        }
    }
    // The last argument has no comma after it, so it is taken here; a call with one argument gets
    // it from this line alone.
    AArguments.append(inner.mid(start).trimmed().toString());
    // Splitting an empty text still gives one empty piece. It is dropped so that "name()" counts
    // as having no arguments, which the callers test with isEmpty().
    if (AArguments.size() == 1 && AArguments.first().isEmpty())
        AArguments.clear();
    return true;
}

// The part of a cell address after its sheet name ("'My.Sheet'.$A$1" gives
// "$A$1").
QString CellPart(QStringView AText)
{
    bool quoted = false;
    // The last dot outside apostrophes ends the sheet name. With no dot it stays -1, and the cut
    // below then starts at 0 and keeps the whole text.
    qsizetype dot = -1;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i] == u'\'')
            quoted = !quoted;
        else if (AText[i] == u'.' && !quoted)
            dot = i;
    }
    // Dollar signs go as well, so "'My.Sheet'.$A$1" ends up as plain "A1", the form both reference
    // parsers are given here.
    return AText.mid(dot + 1).toString().remove(u'$');
}

// The pieces of AText between the unquoted occurrences of ASeparator.
QList<QStringView> SplitOutsideQuotes(QStringView AText, QChar ASeparator)
{
    // The parts are views into AText and must not outlive it. Separators side by side give empty
    // parts, and an empty text gives one empty part, so callers have to expect those.
    QList<QStringView> parts;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i] == u'\'')
            quoted = !quoted;
        else if (AText[i] == ASeparator && !quoted) {
            parts.append(AText.mid(start, i - start));
            start = i + 1;
        }
    }
    parts.append(AText.mid(start));
    return parts;
}

using TCellIsOperator = TgmSpreadSheetConditionalFormattingRuleCellIsComparisonOperator;

struct TOperatorSymbol
{
    QLatin1StringView Symbol;
    TCellIsOperator Operator;
};

// Longer symbols first, so that ">=" is not read as ">".
constexpr TOperatorSymbol OperatorSymbols[] = {
    {QLatin1StringView(">="), cicoGreaterThanOrEqual}, {QLatin1StringView("<="), cicoLessThanOrEqual},
    {QLatin1StringView("!="), cicoNotEqual},           {QLatin1StringView("="), cicoEqual},
    {QLatin1StringView(">"), cicoGreaterThan},         {QLatin1StringView("<"), cicoLessThan},
};

// A form matches through ReadCall, which wants the parenthesis right after the name. The order of
// the entries therefore does not matter, although "top" is the beginning of two other names.
struct TTopBottomForm
{
    QLatin1StringView Name;
    TgmSpreadSheetConditionalFormattingRuleTopBottomValuesDirection Direction;
    TgmSpreadSheetConditionalFormattingRuleTopBottomValuesValueType ValueType;
};

// LibreOffice writes the rank forms as "top-elements" and "bottom-elements";
// the short names are read too.
constexpr TTopBottomForm TopBottomForms[] = {
    {QLatin1StringView("top-elements"), tbvdTop, tbvvtRank},
    {QLatin1StringView("top-percent"), tbvdTop, tbvvtPercent},
    {QLatin1StringView("top"), tbvdTop, tbvvtRank},
    {QLatin1StringView("bottom-elements"), tbvdBottom, tbvvtRank},
    {QLatin1StringView("bottom-percent"), tbvdBottom, tbvvtPercent},
    {QLatin1StringView("bottom"), tbvdBottom, tbvvtRank},
};

struct TAverageForm
{
    QLatin1StringView Name;
    TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverageComparisonOperator Operator;
};

constexpr TAverageForm AverageForms[] = {
    {QLatin1StringView("above-average"), abacoAboveAverage},
    {QLatin1StringView("above-equal-average"), abacoAboveOrEqualAverage},
    {QLatin1StringView("below-average"), abacoBelowAverage},
    {QLatin1StringView("below-equal-average"), abacoBelowOrEqualAverage},
};

// Text and error conditions as OpenFormula: %1 the condition's argument,
// %2 the base cell.
struct TFormulaForm
{
    QLatin1StringView Name;
    // True: the condition is a call with exactly one argument. False: the whole text has to equal
    // the name.
    bool HasArgument;
    QLatin1StringView Formula;
};

// The argument goes in as written, quotes included. For base cell B3, contains-text("ap") becomes
// ISNUMBER(SEARCH("ap";[.B3])).
constexpr TFormulaForm FormulaForms[] = {
    {QLatin1StringView("contains-text"), true, QLatin1StringView("ISNUMBER(SEARCH(%1;%2))")},
    {QLatin1StringView("not-contains-text"), true, QLatin1StringView("ISERROR(SEARCH(%1;%2))")},
    {QLatin1StringView("begins-with"), true, QLatin1StringView("LEFT(%2;LEN(%1))=%1")},
    {QLatin1StringView("ends-with"), true, QLatin1StringView("RIGHT(%2;LEN(%1))=%1")},
    {QLatin1StringView("is-error"), false, QLatin1StringView("ISERROR(%2)")},
    {QLatin1StringView("is-no-error"), false, QLatin1StringView("NOT(ISERROR(%2))")},
};

// A missing or unknown type also ends as the limit value, for which ReadStop reads no value.
TgmSpreadSheetConditionalFormattingRuleCustomScaleStopValueType StopValueType(QByteArrayView AText)
{
    if (AText == "number")
        return cssvtValue;
    if (AText == "percent")
        return cssvtPercent;
    if (AText == "formula")
        return cssvtFormula;
    if (AText == "percentile")
        return cssvtPercentile;
    // minimum, maximum and their automatic forms: the lowest or highest value
    return cssvtLimitValue;
}

// The child elements of a node, in order.
std::vector<const TgmXMLNode*> Children(const TgmXMLNode& ANode)
{
    // Nodes with an empty name are left out, so the entry counts tested by the scale, bar and icon
    // readers are counts of named elements. The pointers belong to the tree of ANode and are good
    // as long as it lives.
    std::vector<const TgmXMLNode*> children;
    for (const TgmXMLNode* child = ANode.First(); child; child = child->Next())
        if (!child->Name().View().isEmpty())
            children.push_back(child);
    return children;
}

} // namespace

void TgmSpreadSheetODSReaderConditionalFormatParser::ReadAreas(const QString& AText, TgmSpreadSheetAreaList& AAreas)
{
    // The sheet name in an address is dropped, not compared: the areas are taken as areas of the
    // sheet being read. "Sheet1.A1:Sheet1.B5 Sheet1.D1" gives A1:B5 and D1.
    AAreas.Clear();
    for (const QStringView range : SplitOutsideQuotes(AText, u' ')) {
        if (range.isEmpty())
            continue;
        QStringList ends;
        for (const QStringView end : SplitOutsideQuotes(range, u':'))
            ends.append(CellPart(end));
        TRect area;
        // A range with more than two ends, or one that does not parse, is left out without a
        // warning, and the others still count. The list can therefore end up empty.
        if (ends.size() <= 2 && gmSpreadSheetTryParseAreaReference(ends.join(u':'), false, area))
            AAreas.Add(area);
    }
}

void TgmSpreadSheetODSReaderConditionalFormatParser::Execute(const TgmXMLNode& ANode)
{
    TgmSpreadSheetAreaList areas;
    ReadAreas(QString::fromUtf8(gmODSAttr(ANode, "calcext:target-range-address")), areas);
    for (const TgmXMLNode* element : Children(ANode)) {
        // The base cell is set per element and before Build, because AddRule and the text
        // conditions read FBaseRow and FBaseColumn while the rule is made.
        SetBase(areas, QString::fromUtf8(gmODSAttr(*element, "calcext:base-cell-address")));
        const QByteArrayView value = gmODSAttr(*element, "calcext:value");
        // The text passed here serves the failure message: the condition itself, or the element's
        // name for kinds that carry no value of their own, such as a colour scale.
        Build(areas, QString::fromUtf8(value.isEmpty() ? element->Name().View() : value),
              [&] { return ReadRule(*element); });
    }
}

void TgmSpreadSheetODSReaderConditionalFormatParser::ExecuteStyleMaps(
    const std::vector<TgmSpreadSheetODSStyleMap>& AMaps, const TgmSpreadSheetAreaList& AAreas)
{
    for (const TgmSpreadSheetODSStyleMap& map : AMaps) {
        SetBase(AAreas, map.BaseCellAddress);
        // The older forms of the same conditions.
        QString value = map.Condition.trimmed();
        // Filled by ReadCall but not used further: the call is made just to test the form, and
        // ReadCondition splits the rewritten text again.
        QStringList arguments;
        // Each older form is rewritten into the newer one so that ReadCondition can read both. The
        // numbers are prefix lengths: removing 14 characters turns "cell-content()>=5" into ">=5",
        // and replacing 23 turns "cell-content-is-between(1,10)" into "between(1,10)", with its
        // parenthesis kept. For a formula, 16 includes the parenthesis, which the new prefix
        // brings back.
        if (value.startsWith(QLatin1StringView("cell-content()")))
            value.remove(0, 14);
        else if (value.startsWith(QLatin1StringView("cell-content-is-between(")))
            value.replace(0, 23, QStringLiteral("between"));
        else if (value.startsWith(QLatin1StringView("cell-content-is-not-between(")))
            value.replace(0, 27, QStringLiteral("not-between"));
        else if (ReadCall(map.Condition, QLatin1StringView("is-true-formula"), arguments))
            value = QStringLiteral("formula-is(") + map.Condition.mid(16);
        else
            value.clear();
        // Empty means an unknown form, or "cell-content()" with nothing after it. The other
        // conditions of the style are still read.
        if (value.isEmpty()) {
            Warn(map.Condition);
            continue;
        }
        // Messages name the condition as the document wrote it, while the rule is read from the
        // rewritten text.
        Build(AAreas, map.Condition, [&] { return ReadCondition(value, map.ApplyStyleName); });
    }
}

void TgmSpreadSheetODSReaderConditionalFormatParser::SetBase(const TgmSpreadSheetAreaList& AAreas,
                                                             const QString& AAddress)
{
    // Conditions are written for their base cell; without one, for the
    // top-left cell of the range.
    const TRect bounds = AAreas.BoundingRect();
    // Rows and columns count from zero here; ReadCondition adds one to the row when it writes the
    // cell as text.
    FBaseRow = bounds.Top;
    FBaseColumn = bounds.Left;
    const QString base = CellPart(AAddress);
    // The parser writes into locals, so an address that does not parse leaves the top-left cell in
    // place.
    int row = -1, column = -1;
    if (!base.isEmpty() && gmSpreadSheetTryParseCellReference(base, false, row, column)) {
        FBaseRow = row;
        FBaseColumn = column;
    }
}

// Runs one reading function and finishes or discards its rule. AReadRule makes its rule through
// AddRule, which also notes it in FRule: when an exception takes away the return value, that is
// how the half-made rule is found. A null result means a skipped condition, already warned about.
template <typename TRead>
void TgmSpreadSheetODSReaderConditionalFormatParser::Build(const TgmSpreadSheetAreaList& AAreas,
                                                           const QString& AWhat, TRead AReadRule)
{
    // Without this reset, a failure before AddRule would drop the finished rule of the previous
    // condition.
    FRule = nullptr;
    try {
        if (TgmSpreadSheetCustomConditionalFormattingRule* rule = AReadRule()) {
            // The move comes after the formulas are set, since it is what shifts their relative
            // references from the base cell to the areas. It also stays inside the update that
            // AddRule began; the next call closes that update.
            rule->SetAreas(AAreas);
            rule->EndUpdate();
        }
    } catch (const EgmSpreadSheetReaderError&) {
        // A warning the load was asked to fail on.
        if (FRule)
            DropRule();
        // Handlers are tried in order, so this one has to stand before the general one, which
        // would turn the error into a warning and let the load go on.
        throw;
    } catch (const EgmException& e) {
        // The rule is dropped before the message goes out, so it is gone even if DoError throws.
        // Otherwise the load continues with the next condition.
        if (FRule)
            DropRule();
        FOwner.DoError(uiFormat(sgmODSWarningConditionalFormatFailed, {AWhat, FView.Caption(), e.Message()}),
                       ssmtWarning);
    }
}

void TgmSpreadSheetODSReaderConditionalFormatParser::DropRule()
{
    try {
        // Closes the BeginUpdate of AddRule before the rule is removed. Ending the update of a
        // half-made rule may throw in turn, and that must not keep the rule in the sheet or hide
        // the first error.
        FRule->EndUpdate();
    } catch (const EgmException&) {
        // The rule goes anyway.
    }
    FView.ConditionalFormatting()->Remove(FRule);
    FRule = nullptr;
}

template <typename T>
T* TgmSpreadSheetODSReaderConditionalFormatParser::AddRule()
{
    // Built on the base cell, moved to its areas when it is complete.
    T* rule = FView.ConditionalFormatting()->Add<T>(TRect(FBaseColumn, FBaseRow, FBaseColumn, FBaseRow));
    // Noted before anything else is done with the rule, so that an exception from here on lets
    // Build find and remove it.
    FRule = rule;
    rule->BeginUpdate();
    return rule;
}

TgmSpreadSheetCustomConditionalFormattingRule* TgmSpreadSheetODSReaderConditionalFormatParser::ReadRule(
    const TgmXMLNode& AElement)
{
    const QByteArrayView name = AElement.Name().View();
    // Each branch leads to a method that either returns a rule still in its update or warns and
    // returns null; Build relies on this.
    if (name == "calcext:condition")
        return ReadCondition(QString::fromUtf8(gmODSAttr(AElement, "calcext:value")),
                             gmODSAttr(AElement, "calcext:apply-style-name"));
    if (name == "calcext:color-scale")
        return ReadColorScale(AElement);
    if (name == "calcext:data-bar")
        return ReadDataBar(AElement);
    if (name == "calcext:icon-set")
        return ReadIconSet(AElement);
    Warn(QString::fromUtf8(name));
    return nullptr;
}

QString TgmSpreadSheetODSReaderConditionalFormatParser::ConvertFormula(const QString& AText) const
{
    // The prefix marks the text as OpenFormula and brings the equals sign, so AText must come
    // without one.
    return TgmSpreadSheetODSFormula::Convert(FOwner.SpreadSheet(), QStringLiteral("of:=") + AText);
}

void TgmSpreadSheetODSReaderConditionalFormatParser::Warn(const QString& AWhat)
{
    FOwner.DoError(uiFormat(sgmODSWarningConditionalFormatSkipped, {AWhat, FView.Caption()}), ssmtWarning);
}

TgmSpreadSheetCustomConditionalFormattingRule* TgmSpreadSheetODSReaderConditionalFormatParser::ReadCondition(
    const QString& AValue, QByteArrayView AStyleName)
{
    const QString value = AValue.trimmed();
    // Doubles as the "found" mark. The forms below are tried in turn and each tests it first, so a
    // condition makes at most one rule. That matters because FRule can hold just one for clean-up.
    TgmSpreadSheetConditionalFormattingRuleStyleBased* rule = nullptr;
    QStringList arguments;
    if (ReadCall(value, QLatin1StringView("formula-is"), arguments) && !arguments.isEmpty()) {
        auto* expression = AddRule<TgmSpreadSheetConditionalFormattingRuleExpression>();
        rule = expression;
        expression->SetExpression(ConvertFormula(arguments.first()));
    }
    for (const TTopBottomForm& form : TopBottomForms) {
        // The test of rule comes first, so ReadCall does not overwrite the arguments once a form
        // has matched.
        if (rule || !ReadCall(value, form.Name, arguments) || arguments.isEmpty())
            continue;
        auto* topBottom = AddRule<TgmSpreadSheetConditionalFormattingRuleTopBottomValues>();
        rule = topBottom;
        bool ok = false;
        const int count = arguments.first().toInt(&ok);
        topBottom->SetDirection(form.Direction);
        topBottom->SetValueType(form.ValueType);
        // A count that is not a plain integer, such as a cell reference or "2.5", becomes 10.
        topBottom->SetValue(ok ? count : 10);
    }
    if (!rule && value == u"duplicate")
        rule = AddRule<TgmSpreadSheetConditionalFormattingRuleDuplicateValues>();
    if (!rule && value == u"unique")
        rule = AddRule<TgmSpreadSheetConditionalFormattingRuleUniqueValues>();
    for (const TAverageForm& form : AverageForms) {
        if (rule || value != form.Name)
            continue;
        auto* average = AddRule<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage>();
        rule = average;
        average->SetComparisonOperator(form.Operator);
    }
    for (const TFormulaForm& form : FormulaForms) {
        // A call with another number of arguments does not match. It passes the remaining forms
        // too and ends in the warning below.
        if (rule || !(form.HasArgument ? ReadCall(value, form.Name, arguments) && arguments.size() == 1
                                       : value == form.Name))
            continue;
        // The reference is relative, without dollar signs, so it moves with the rule: row 2 and
        // column 1 give "[.B3]", and the cell below that one will test B4.
        const QString cell = QStringLiteral("[.%1%2]")
                                 .arg(TgmSpreadSheetColumnReferences::NameByIndex(FBaseColumn))
                                 .arg(FBaseRow + 1);
        QString formula = form.Formula;
        // The cell goes in before the argument. The other way round, an argument text that itself
        // contains "%2" would have the cell written into it.
        formula.replace(QStringLiteral("%2"), cell);
        if (form.HasArgument)
            formula.replace(QStringLiteral("%1"), arguments.first());
        auto* expression = AddRule<TgmSpreadSheetConditionalFormattingRuleExpression>();
        rule = expression;
        expression->SetExpression(ConvertFormula(formula));
    }
    for (const TOperatorSymbol& symbol : OperatorSymbols) {
        // A symbol with nothing after it is no condition and ends in the warning. For ">=5" the
        // first entry matches and "5" is left as the formula; the later ">" is then skipped
        // because the rule is set.
        if (rule || !value.startsWith(symbol.Symbol) || value.size() <= symbol.Symbol.size())
            continue;
        auto* cellIs = AddRule<TgmSpreadSheetConditionalFormattingRuleCellIs>();
        rule = cellIs;
        cellIs->SetComparisonOperator(symbol.Operator);
        cellIs->SetExpression(ConvertFormula(value.mid(symbol.Symbol.size())));
    }
    const bool between = !rule && ReadCall(value, QLatin1StringView("between"), arguments);
    const bool notBetween = !rule && !between && ReadCall(value, QLatin1StringView("not-between"), arguments);
    // Both bounds are needed, so any other number of arguments makes no rule.
    if ((between || notBetween) && arguments.size() == 2) {
        auto* cellIs = AddRule<TgmSpreadSheetConditionalFormattingRuleCellIs>();
        rule = cellIs;
        cellIs->SetComparisonOperator(between ? cicoBetween : cicoNotBetween);
        cellIs->SetExpression(ConvertFormula(arguments[0]));
        cellIs->SetExpression2(ConvertFormula(arguments[1]));
    }
    // No form matched, so AddRule was not called and there is nothing to remove.
    if (!rule) {
        Warn(value);
        return nullptr;
    }
    // A style name that is not found gives no warning: the rule stays, with the style it was made
    // with.
    if (TgmSpreadSheetCellStyleHandle* style = FOwner.Styles().Find(AStyleName))
        if (rule->Style())
            rule->Style()->SetHandle(style);
    return rule;
}

namespace {

// A stop's type and value from a colour scale entry or formatting entry.
void ReadStop(TStop& AStop, const TgmXMLNode& AEntry, TgmCustomSpreadSheet* AWorkbook)
{
    // The type goes first because the switch below reads it back from the stop to decide how the
    // value is taken.
    AStop.SetValueType(StopValueType(gmODSAttr(AEntry, "calcext:type")));
    const QByteArrayView text = gmODSAttr(AEntry, "calcext:value");
    double number = 0;
    switch (AStop.ValueType()) {
    case cssvtValue:
        TgmSpreadSheetODSHelper::TryStrToFloat(text, number);
        AStop.SetValue(number);
        break;
    case cssvtPercent:
    case cssvtPercentile:
        TgmSpreadSheetODSHelper::TryStrToFloat(text, number);
        // These stops take whole numbers: 33.5 becomes 34. The limits of a billion either way keep
        // the result within an int, and an infinite or undefined number gives 0 because rounding
        // it has no defined result.
        AStop.SetValue(std::isfinite(number) ? int(std::lround(std::clamp(number, -1e9, 1e9))) : 0);
        break;
    case cssvtFormula: {
        QString formula = QString::fromUtf8(text);
        // ConvertFormula's prefix is repeated below with its own equals sign, so "=[.A1]" must
        // lose this one to become "of:=[.A1]".
        if (formula.startsWith(u'='))
            formula.remove(0, 1);
        AStop.SetValue(TgmSpreadSheetODSFormula::Convert(AWorkbook, QStringLiteral("of:=") + formula));
        break;
    }
    case cssvtLimitValue:
        break;
    }
}

} // namespace

TgmSpreadSheetCustomConditionalFormattingRule* TgmSpreadSheetODSReaderConditionalFormatParser::ReadColorScale(
    const TgmXMLNode& AElement)
{
    const std::vector<const TgmXMLNode*> entries = Children(AElement);
    TgmSpreadSheetConditionalFormattingRuleCustomColorScale* rule = nullptr;
    // The number of entries picks the kind of scale. With any other number no rule is added, so
    // the warning path leaves nothing behind.
    if (entries.size() == 2)
        rule = AddRule<TgmSpreadSheetConditionalFormattingRuleTwoColorScale>();
    else if (entries.size() == 3)
        rule = AddRule<TgmSpreadSheetConditionalFormattingRuleThreeColorScale>();
    if (!rule) {
        Warn(QString::fromUtf8(AElement.Name().View()));
        return nullptr;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entries and stops are matched by position, so the order in the document is the order of
        // the scale.
        ReadStop(*rule->ColorStops(int(i)), *entries[i], FOwner.SpreadSheet());
        rule->ColorStops(int(i))->SetColor(
            TgmSpreadSheetODSHelper::StringToColor(gmODSAttr(*entries[i], "calcext:color")));
    }
    return rule;
}

TgmSpreadSheetCustomConditionalFormattingRule* TgmSpreadSheetODSReaderConditionalFormatParser::ReadDataBar(
    const TgmXMLNode& AElement)
{
    auto* rule = AddRule<TgmSpreadSheetConditionalFormattingRuleDataBar>();
    // A reference into the rule: what is set below changes the rule directly, with nothing to hand
    // back.
    TgmSpreadSheetConditionalFormattingRuleDataBarStyle& style = rule->Style();
    const QByteArrayView axis = gmODSAttr(AElement, "calcext:axis-position");
    // A missing or unknown position is read as automatic.
    style.SetAxisPosition(axis == "middle" ? dbapMidpoint : axis == "none" ? dbapNone : dbapAuto);
    style.SetAxisColor(gmODSHasAttr(AElement, "calcext:axis-color")
                           ? TgmSpreadSheetODSHelper::StringToColor(gmODSAttr(AElement, "calcext:axis-color"))
                           : clNone);
    style.SetNegativeBarColor(TgmSpreadSheetODSHelper::StringToColor(gmODSAttr(AElement, "calcext:negative-color")));
    style.SetPositiveBarColor(
        gmODSHasAttr(AElement, "calcext:positive-color")
            ? TgmSpreadSheetODSHelper::StringToColor(gmODSAttr(AElement, "calcext:positive-color"))
            : TgmSpreadSheetConditionalFormattingRuleDataBarStyle::DefaultPositiveBarColor);
    style.SetFillMode(dbfmGradient);
    const std::vector<const TgmXMLNode*> entries = Children(AElement);
    // The first entry is the lower end and the second the upper. An end without an entry keeps
    // what the new rule had, and further entries are ignored.
    if (entries.size() > 0)
        ReadStop(*rule->MinValue(), *entries[0], FOwner.SpreadSheet());
    if (entries.size() > 1)
        ReadStop(*rule->MaxValue(), *entries[1], FOwner.SpreadSheet());
    return rule;
}

TgmSpreadSheetCustomConditionalFormattingRule* TgmSpreadSheetODSReaderConditionalFormatParser::ReadIconSet(
    const TgmXMLNode& AElement)
{
    auto* rule = AddRule<TgmSpreadSheetConditionalFormattingRuleIconSet>();
    // The preset has to be set before the entries are read: StopCount and the default stops depend
    // on it.
    rule->SetPresetName(QString::fromUtf8(gmODSAttr(AElement, "calcext:icon-set-type")));
    const std::vector<const TgmXMLNode*> entries = Children(AElement);
    // Stops without an entry keep the preset's defaults.
    if (int(entries.size()) < rule->StopCount())
        FOwner.DoError(uiFormat(sgmODSWarningIconSetTooFewValues, {FView.Caption()}), ssmtWarning);
    // The shorter of the two lists decides. With five stops and three entries the first three are
    // set and the other two stay as the preset has them; entries beyond the last stop are ignored.
    for (int i = 0; i < rule->StopCount() && i < int(entries.size()); ++i)
        ReadStop(*rule->Stops(i), *entries[size_t(i)], FOwner.SpreadSheet());
    return rule;
}
