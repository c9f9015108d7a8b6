// The stored records of every rule kind: exact bodies, native files and
// undo snapshots give back the same rules.

#include "support/RuleSheet.h"

#include "platform/Stream.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRuleRegistry.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/history/History.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using TRule = TgmSpreadSheetCustomConditionalFormattingRule;

// Writes the rule alone, without its class name. The tests take equal bytes as the sign of equal
// rules, so a setting missing from the record would go unnoticed by such a comparison.
QByteArray Body(const TRule& ARule, quint32 AVersion = TRule::StreamVersion)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TuiWriter writer(&buffer, AVersion);
    ARule.SaveToStream(writer);
    return buffer.data();
}

// Takes the data by value because QBuffer needs an array it may modify. The position check matters
// as much as the loaded values: a rule that stops early or reads too far would shift whatever
// follows it in a longer stream.
void ReadBody(TRule& ARule, QByteArray AData, quint32 AVersion = TRule::StreamVersion)
{
    QBuffer buffer(&AData);
    buffer.open(QIODevice::ReadOnly);
    TuiReader reader(&buffer, AVersion);
    ARule.LoadFromStream(reader);
    EXPECT_EQ(reader.Position(), AData.size()) << "the whole body is read";
}

// One rule of every kind, each with settings away from its defaults.
void AddEveryKind(TRuleSheet& ASheet)
{
    // Keep the order of the Add calls: tests fetch the expression rule at index 4, the preset icon
    // set at 5 and the custom one at 6 with static_cast, which would not notice a wrong kind.
    TgmSpreadSheetConditionalFormatting& rules = *ASheet.Rules();
    auto* average = rules.Add<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage>(TRect(0, 0, 1, 4));
    average->SetComparisonOperator(abacoBelowAverageOnStandardDeviation);
    average->SetStandardDeviationLevel(2);
    average->Style()->Brush()->SetBackgroundColor(0x123456);
    auto* cellIs = rules.Add<TgmSpreadSheetConditionalFormattingRuleCellIs>(TRect(1, 1, 1, 1));
    cellIs->SetComparisonOperator(cicoNotBetween);
    cellIs->SetExpression(QStringLiteral("=A1"));
    cellIs->SetExpression2(QStringLiteral("=SUM(A1:A3)"));
    cellIs->Style()->Font()->SetStyle({fsItalic});
    cellIs->SetStopIfTrue(true);
    auto* bar = rules.Add<TgmSpreadSheetConditionalFormattingRuleDataBar>(TRect(2, 0, 2, 9));
    bar->Style().SetAxisPosition(dbapMidpoint);
    bar->Style().SetNegativeBarColor(0x0000FF);
    bar->SetShowValue(false);
    bar->MaxValue()->SetValueType(cssvtPercentile);
    bar->MaxValue()->SetValue(90);
    rules.Add<TgmSpreadSheetConditionalFormattingRuleDuplicateValues>(TRect(3, 0, 3, 9));
    auto* expression = rules.Add<TgmSpreadSheetConditionalFormattingRuleExpression>(TRect(1, 1, 1, 9));
    expression->SetExpression(QStringLiteral("=AND(A1>5,$C$1<>\"x\")"));
    auto* icons = rules.Add<TgmSpreadSheetConditionalFormattingRuleIconSet>(TRect(4, 0, 4, 9));
    // Has to come before the stop settings, since the preset brings the four stops that indexes 2
    // and 3 address.
    icons->SetPresetName(QStringLiteral("4Arrows"));
    icons->IconStops(2)->SetComparisonOperator(isscoGreaterThan);
    icons->IconStops(3)->SetValueType(cssvtValue);
    icons->IconStops(3)->SetValue(42.5);
    auto* custom = rules.Add<TgmSpreadSheetConditionalFormattingRuleIconSet>(TRect(5, 0, 5, 9));
    custom->SetStopCount(5);
    custom->IconStops(4)->SetIconIndex(41);
    // Reversing the order moves icons between stops: index 41, given to stop 4 of five, is
    // expected at stop 0 after reloading.
    custom->SetOrder(isioReversed);
    auto* three = rules.Add<TgmSpreadSheetConditionalFormattingRuleThreeColorScale>(TRect(6, 0, 6, 9));
    three->MiddleValue()->SetValueType(cssvtFormula);
    three->MiddleValue()->SetValue(QStringLiteral("=AVERAGE(A1:A9)"));
    three->MaxValue()->SetColor(0x00FF00);
    auto* top = rules.Add<TgmSpreadSheetConditionalFormattingRuleTopBottomValues>(TRect(7, 0, 7, 9));
    top->SetDirection(tbvdBottom);
    top->SetValueType(tbvvtPercent);
    top->SetValue(15);
    auto* two = rules.Add<TgmSpreadSheetConditionalFormattingRuleTwoColorScale>(TRect(8, 0, 8, 9));
    two->MinValue()->SetValueType(cssvtPercent);
    two->MinValue()->SetValue(10);
    rules.Add<TgmSpreadSheetConditionalFormattingRuleUniqueValues>(TRect(0, 0, 0, 0));
}

// Every rule as its class name and body.
QList<QPair<QString, QByteArray>> Records(const TgmSpreadSheetConditionalFormatting& ARules)
{
    // The class name stands beside the body so that rules of two kinds differ even if their bytes
    // agree. The list keeps the priority order, so comparing two lists checks that as well.
    QList<QPair<QString, QByteArray>> records;
    for (int i = 0; i < ARules.RuleCount(); ++i)
        records.append({ARules.Rules(i)->RuleClassName(), Body(*ARules.Rules(i))});
    return records;
}

TEST(RuleStream, NativeFilesKeepEveryKind)
{
    TRuleSheet sheet;
    AddEveryKind(sheet);
    ASSERT_EQ(sheet.Rules()->RuleCount(), 11);
    const auto before = Records(*sheet.Rules());
    QStringList kinds;
    for (const auto& record : before)
        kinds << record.first;
    // Eleven rules leave ten names, because the icon set is added twice, once by preset and once
    // with custom stops.
    kinds.removeDuplicates();
    EXPECT_EQ(kinds.size(), 10) << "every registered kind is in the file";

    TRuleSheet reopened;
    reopened.Load(sheet.Save());
    // Compares order, class names and bodies at once; the checks below look at single values
    // through the getters, which equal bytes alone do not cover.
    EXPECT_EQ(Records(*reopened.Rules()), before);
    auto* custom = static_cast<TgmSpreadSheetConditionalFormattingRuleIconSet*>(reopened.Rules()->Rules(6));
    EXPECT_EQ(custom->StopCount(), 5) << "a custom set of five stops reads back";
    EXPECT_EQ(custom->IconStops(0)->IconIndex(), 41);
    // Changing the stop count leaves the set without a preset, so the name is empty and the five
    // stops have to come from the file itself.
    EXPECT_EQ(custom->PresetName(), "");
    auto* icons = static_cast<TgmSpreadSheetConditionalFormattingRuleIconSet*>(reopened.Rules()->Rules(5));
    EXPECT_EQ(icons->PresetName(), "4Arrows");
    EXPECT_EQ(icons->IconStops(3)->Value().ToDouble(), 42.5);
}

TEST(RuleStream, FormulasSurviveTheR1C1Display)
{
    TRuleSheet sheet;
    AddEveryKind(sheet);
    auto* expression = static_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(sheet.Rules()->Rules(4));
    // Taken before the switch of reference style, as the text to compare with at the end.
    const QString a1 = expression->Expression();
    sheet.Book.OptionsView()->SetR1C1Reference(true);
    const QString r1c1 = expression->Expression();
    EXPECT_NE(r1c1, a1) << "shown in the user's reference style";
    // Recorded and saved while R1C1 is on, so a record that depended on the displayed text would
    // show up as a difference or read back as another formula.
    const auto before = Records(*sheet.Rules());

    TRuleSheet reopened;
    reopened.Load(sheet.Save());
    EXPECT_EQ(Records(*reopened.Rules()), before);
    auto* read = static_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(reopened.Rules()->Rules(4));
    // The getter follows the style of its own book, so the reopened book has to show A1 style
    // before its text can equal the one kept from the start.
    reopened.Book.OptionsView()->SetR1C1Reference(false);
    EXPECT_EQ(read->Expression(), a1);
}

TEST(RuleStream, ExactBodies)
{
    TRuleSheet sheet;
    auto* cellIs = sheet.Rules()->Add<TgmSpreadSheetConditionalFormattingRuleCellIs>(TRect(0, 0, 0, 0));
    cellIs->SetComparisonOperator(cicoNotBetween);
    cellIs->SetExpression(QStringLiteral("1"));
    cellIs->SetExpression2(QStringLiteral("2"));
    const QByteArray cellIsBody = Body(*cellIs);
    // The operator is a little-endian Int32 with the value 6. The length is given explicitly
    // because the literal contains zero bytes, at which a plain C string would end.
    EXPECT_EQ(cellIsBody.right(4), QByteArray("\x06\0\0\0", 4)) << "the operator after the two texts";

    // Base (count, one rectangle, StopIfTrue), two stops of limit type
    // (Int32 0 and a Null variant), ShowValue, then 8 Int32 of bar style.
    auto* bar = sheet.Rules()->Add<TgmSpreadSheetConditionalFormattingRuleDataBar>(TRect(1, 2, 3, 4));
    const QByteArray barBody = Body(*bar);
    ASSERT_EQ(barBody.size(), 4 + 16 + 1 + 2 * 5 + 1 + 32);
    // The rectangle starts at offset 4, behind the area count, as left, top, right and bottom in
    // little-endian Int32.
    EXPECT_EQ(barBody.mid(4, 16), QByteArray("\1\0\0\0\2\0\0\0\3\0\0\0\4\0\0\0", 16));
    // Offset 21 is 4 + 16 + 1, the first byte after the base part. The first stop takes four bytes
    // for its type and one for the Null variant.
    EXPECT_EQ(barBody.mid(21, 5), QByteArray("\0\0\0\0\0", 5));
    EXPECT_EQ(barBody.right(4), QByteArray("\0\x8B\xEF\0", 4)) << "the positive bar colour last";

    // A rule with three areas holds their count and them in order.
    TgmSpreadSheetAreaList areas;
    areas.AssignFromString(QStringLiteral("A1:B2;D4;F1:F9"));
    bar->SetAreas(areas);
    auto* copy = sheet.Rules()->Add<TgmSpreadSheetConditionalFormattingRuleDataBar>();
    ReadBody(*copy, Body(*bar));
    // The copy was added without areas, so all three must come from the body.
    EXPECT_EQ(copy->Areas().ToString(), areas.ToString());
    // A body of version 10 holds one rectangle.
    ReadBody(*copy, Body(*bar, 10), 10);
    // The rectangle around A1:B2, D4 and F1:F9 runs from column 0 to 5 and from row 0 to 8; the
    // separate areas are lost in this version.
    EXPECT_EQ(copy->Area(), TRect(0, 0, 5, 8));
}

TEST(RuleStream, OlderIconSetBodiesStillRead)
{
    TRuleSheet sheet;
    auto* icons = sheet.Rules()->Add<TgmSpreadSheetConditionalFormattingRuleIconSet>(TRect(0, 0, 0, 9));
    icons->SetPresetName(QStringLiteral("4Arrows"));
    icons->IconStops(1)->SetValue(30);
    // Version 13 carries no stop count: the preset gives it.
    const QByteArray old = Body(*icons, 13);
    // The only difference in size is the Int32 with the stop count, which the current version
    // adds.
    EXPECT_EQ(old.size() + 4, Body(*icons).size());
    auto* copy = sheet.Rules()->Add<TgmSpreadSheetConditionalFormattingRuleIconSet>();
    ReadBody(*copy, old, 13);
    EXPECT_EQ(copy->StopCount(), 4);
    EXPECT_EQ(copy->IconStops(1)->Value().ToInteger(), 30);
    // Both are written in the current version here, so the copy read from the older body must have
    // gained everything that body left out.
    EXPECT_EQ(Body(*copy), Body(*icons));
}

TEST(RuleStream, UndoOfChangesKeepsCustomIconSets)
{
    TRuleSheet sheet;
    sheet.Book.OptionsBehavior()->SetHistory(true);
    auto* icons = sheet.Rules()->Add<TgmSpreadSheetConditionalFormattingRuleIconSet>(TRect(0, 0, 0, 9));
    // Makes the set a custom one, so that undo cannot rebuild it from a preset name and needs the
    // stops in the snapshot.
    icons->SetStopCount(4);
    icons->IconStops(3)->SetIconIndex(43);
    const QByteArray before = Body(*icons);
    // Drops the steps recorded by the setup, so that the single Undo below reverts the preset
    // change.
    sheet.Book.History()->Clear();
    sheet.Rules()->BeginEditing();
    icons->SetPresetName(QStringLiteral("3Flags"));
    sheet.Rules()->EndEditing(false);
    // Guards the test itself: unless the preset really cut four stops to three, undo would have
    // nothing to restore.
    ASSERT_EQ(icons->StopCount(), 3);
    sheet.Book.History()->Undo(1);
    // The rule is fetched from the list again, so the check does not rely on the old pointer
    // surviving the undo.
    EXPECT_EQ(Body(*sheet.Rules()->Rules(0)), before);
}

// A store that knows no rule class: it copies every kind through the named
// properties (and a scale's stops as its children) into a new rule of the
// same class, which then holds the same record.
TEST(RuleStoredProperties, EveryKindCopiesThroughItsNames)
{
    TRuleSheet sheet;
    AddEveryKind(sheet);
    TRuleSheet copy;
    const auto& registry = TgmSpreadSheetConditionalFormattingRuleRegistry::Instance();
    for (int i = 0; i < sheet.Rules()->RuleCount(); ++i) {
        TRule& source = *sheet.Rules()->Rules(i);
        SCOPED_TRACE(source.RuleClassName().toStdString());
        // The stored name follows from the index in the list: the first rule is "Item0".
        EXPECT_EQ(source.GetObjectName(), QStringLiteral("Item%1").arg(i));
        TRule* target = copy.Rules()->Add(*registry.Find(source.RuleClassName()));
        QStringList names;
        ASSERT_TRUE(source.GetProperties(names));
        // The names are applied in the order given. Setting one side reduces the areas to a single
        // rectangle, so "Areas" has to follow the four sides for a full list to win.
        for (const QString& name : names)
            target->SetPropertyValue(name, source.GetPropertyValue(name));
        // Only kinds with stored children implement this interface; for the others the named
        // properties alone must carry the whole rule.
        if (auto* parent = dynamic_cast<IuiStoredParent*>(&source)) {
            auto* targetParent = dynamic_cast<IuiStoredParent*>(target);
            ASSERT_NE(targetParent, nullptr);
            for (IuiStoredObject* child : parent->GetStoredChildren()) {
                auto* stop = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCustomScaleStop*>(child);
                ASSERT_NE(stop, nullptr);
                // The target already owns its stops, so they are looked up and filled, not
                // created. Both name and class must match, as the lookup with "TOther" shows.
                IuiStoredObject* targetChild = targetParent->FindStoredChild(child->GetObjectName(), stop->StopClassName());
                ASSERT_NE(targetChild, nullptr) << child->GetObjectName().toStdString();
                EXPECT_EQ(targetParent->FindStoredChild(child->GetObjectName(), QStringLiteral("TOther")), nullptr);
                QStringList stopNames;
                child->GetProperties(stopNames);
                for (const QString& name : stopNames)
                    targetChild->SetPropertyValue(name, child->GetPropertyValue(name));
            }
        }
        // Hex text makes a mismatch readable in the test output, where raw bytes would not be.
        EXPECT_EQ(Body(*target).toHex().toStdString(), Body(source).toHex().toStdString());
    }
}

TEST(RuleStoredProperties, NamesSidesAndBadValues)
{
    TRuleSheet sheet;
    sheet.Book.OptionsBehavior()->SetHistory(true);
    auto* rule = sheet.Rules()->Add<TgmSpreadSheetConditionalFormattingRuleTopBottomValues>(TRect(1, 1, 2, 2));
    rule->Areas().Add(TRect(4, 4, 4, 4));
    QStringList names;
    rule->GetProperties(names);
    EXPECT_EQ(names.mid(0, 6), (QStringList{"AreaLeft", "AreaTop", "AreaRight", "AreaBottom", "Areas", "StopIfTrue"}));
    EXPECT_EQ(names.size(), 6 + 22 + 3);
    EXPECT_EQ(names.last(), QStringLiteral("Value"));
    EXPECT_EQ(rule->GetPropertyValue(QStringLiteral("Areas")).ToString(), QStringLiteral("B2:C3;E5"));
    // The sides describe the rectangle around all areas: B2:C3 ends at column 2 and E5 at column
    // 4, so the right side is 4.
    EXPECT_EQ(rule->GetPropertyValue(QStringLiteral("AreaRight")).ToInteger(), 4);
    // An unknown name gives a Null variant and does not raise.
    EXPECT_TRUE(rule->GetPropertyValue(QStringLiteral("NoSuchName")).IsNull());

    // One change through a name is one undo step, like its setter.
    sheet.Book.History()->Clear();
    rule->SetPropertyValue(QStringLiteral("BrushBackgroundColor"), TuiVariant(qint64(0x0000FF)));
    EXPECT_EQ(rule->Style()->Brush()->BackgroundColor(), TColor(0x0000FF));
    // The rectangle around both areas is (1, 1, 4, 4); with 6 as its right side it becomes (1, 1,
    // 6, 4), which is B2:G5.
    rule->SetPropertyValue(QStringLiteral("AreaRight"), TuiVariant(6));
    EXPECT_EQ(rule->Areas().ToString(), QStringLiteral("B2:G5")) << "one side makes the bounding rectangle the area";
    // Ordinals outside their enumeration are ignored; values are clamped.
    rule->SetPropertyValue(QStringLiteral("Direction"), TuiVariant(7));
    EXPECT_EQ(rule->Direction(), tbvdTop);
    rule->SetPropertyValue(QStringLiteral("BrushStyle"), TuiVariant(99));
    rule->SetPropertyValue(QStringLiteral("Value"), TuiVariant(5000));
    // 5000 is cut to the upper limit of 1000 and, unlike the ordinals out of range, still counts
    // as a change.
    EXPECT_EQ(rule->Value(), 1000);
    // Three steps are the colour, the area side and the value. The two ignored ordinals must not
    // record any, or three steps back would not reach the colour.
    sheet.Book.History()->Undo(3);
    EXPECT_EQ(rule->Style()->Brush()->BackgroundColor(), sheet.Book.CellStyles()->DefaultStyle()->Brush()->BackgroundColor);
    EXPECT_EQ(rule->Areas().ToString(), QStringLiteral("B2:C3;E5"));
}

} // namespace
