// The shape of parsed number formats: sections, counters and element kinds.

#include "NumberFormatTestSupport.h"

#include "spreadsheet/model/numberformat/NumberFormatColors.h"
#include "spreadsheet/model/numberformat/NumberFormatParser.h"
#include "spreadsheet/model/base/DefaultPalette.h"

#include <gtest/gtest.h>

namespace
{

// The default id of -1 lets the code decide the format; id 14 overrides it, as tested below. The
// result is null for a code the parser refuses. A temporary result lives to the end of the full
// expression, so Parse(...).get() may be inspected inline but its pointer must not be kept.
std::unique_ptr<TgmNumberFormat> Parse(const char* ACode, int AId = -1)
{
    return TgmNumberFormatParser::Parse(QString::fromUtf8(ACode), AId);
}

// Yields null for a null format as well as for one of another class, so it serves as both type
// check and accessor. Derived classes match too.
template <typename T>
const T* As(const TgmNumberFormat* AFormat)
{
    return dynamic_cast<const T*>(AFormat);
}

template <typename T>
const T* ElementAt(const TgmNumberFormat* AFormat, size_t AIndex)
{
    // A code with several sections is not a simple format, so its elements are reached through
    // Parts() and this gives null. An index past the end and an element of another kind give null
    // as well.
    const auto* simple = As<TgmSimpleNumberFormat>(AFormat);
    if (!simple || AIndex >= simple->List().size())
        return nullptr;
    return dynamic_cast<const T*>(simple->List()[AIndex].get());
}

TEST(NumberFormatParser, DesignatorMap)
{
    const TgmNumberFormatLocalizer localizer;
    // The mask holds the candidate meanings of a character, not a decision: 'a' may begin an AM/PM
    // marker or a weekday, and the rest of the code settles which.
    EXPECT_EQ(localizer.Designators(u'a'), gmDesignatorMask(nfdAmPm) | gmDesignatorMask(nfdDayOfWeek));
    // Looked up by the lower-case form.
    EXPECT_EQ(localizer.Designators(u'M'), gmDesignatorMask(nfdMinutes) | gmDesignatorMask(nfdMonth));
    EXPECT_EQ(localizer.Designators(u'/'), gmDesignatorMask(nfdDateSeparator) | gmDesignatorMask(nfdFractionBar));
    EXPECT_EQ(localizer.Designators(u','), gmDesignatorMask(nfdThousandsSeparator));
    EXPECT_EQ(localizer.Designators(u'G'), gmDesignatorMask(nfdGeneral) | gmDesignatorMask(nfdEra));
    // Characters without a meaning give an empty mask, outside ASCII too.
    EXPECT_EQ(localizer.Designators(u'x'), 0u);
    EXPECT_EQ(localizer.Designators(u'€'), 0u);
    EXPECT_EQ(localizer.GeneralDesignator(), QStringLiteral("General"));
}

TEST(NumberFormatParser, EmptyCodeAndBuiltInShortDate)
{
    const auto general = Parse("");
    ASSERT_TRUE(As<TgmGeneralNumberFormat>(general.get()));
    EXPECT_EQ(general->GetFormatType(), nftGeneral);
    // Id 14 wins over the code: neither a numeric code nor an empty one, which is General under id
    // -1, keeps the system short date from being chosen.
    EXPECT_TRUE(As<TgmDateTimeSystemShortDateNumberFormat>(Parse("0.00", 14).get()));
    EXPECT_TRUE(As<TgmDateTimeSystemShortDateNumberFormat>(Parse("", 14).get()));
}

TEST(NumberFormatParser, Sections)
{
    // Several sections give a conditional format whose Parts() keep the order of the code; a
    // single section is returned as its own class without this wrapper.
    const auto two = Parse("0.00;[Red]-0.00");
    const auto* conditional = As<TgmConditionalNumberFormat>(two.get());
    ASSERT_TRUE(conditional);
    ASSERT_EQ(conditional->Parts().size(), 2u);
    EXPECT_FALSE(As<TgmSimpleNumericNumberFormat>(conditional->Parts()[0].get())->IsNegativePart());
    // The mark matters for the sign: -5 under this code renders as "-5.00" with the minus of the
    // section alone, while a lone "[Red]-0.00" gives "--5.00".
    EXPECT_TRUE(As<TgmSimpleNumericNumberFormat>(conditional->Parts()[1].get())->IsNegativePart());

    const auto four = Parse("0;-0;\"zero\";@");
    ASSERT_EQ(As<TgmConditionalNumberFormat>(four.get())->Parts().size(), 4u);
    EXPECT_TRUE(As<TgmTextNumberFormat>(As<TgmConditionalNumberFormat>(four.get())->Parts()[3].get()));

    // An empty fourth section is a text section without elements.
    const auto emptyText = Parse("0;0;0;");
    // This refers into emptyText, which therefore has to outlive it.
    const auto& parts = As<TgmConditionalNumberFormat>(emptyText.get())->Parts();
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_TRUE(As<TgmTextNumberFormat>(parts[3].get()));
    EXPECT_TRUE(parts[3]->List().empty());

    // A fourth section that is no text section is read as General.
    const auto general = Parse("0;0;0;General");
    EXPECT_TRUE(As<TgmGeneralNumberFormat>(As<TgmConditionalNumberFormat>(general.get())->Parts()[3].get()));
}

TEST(NumberFormatParser, NumericCounters)
{
    const auto grouped = Parse("#,##0.00");
    const auto* numeric = As<TgmSimpleNumericNumberFormat>(grouped.get());
    ASSERT_TRUE(numeric);
    EXPECT_TRUE(numeric->Grouping());
    EXPECT_EQ(numeric->IntegerCount(), 4);
    EXPECT_EQ(numeric->DecimalCount(), 2);
    // The thousands separator leaves no element in the list: "#", "#", "#" and "0" take indexes 0
    // to 3, so the decimal separator is at 4.
    EXPECT_EQ(numeric->DecimalSeparatorIndex(), 4);
    EXPECT_DOUBLE_EQ(numeric->DisplayFactor(), 1);

    // Each comma after the last integer placeholder scales by a thousand, so two give 1000 * 1000
    // = 1e6.
    EXPECT_DOUBLE_EQ(As<TgmSimpleNumericNumberFormat>(Parse("#,##0,,").get())->DisplayFactor(), 1e6);
    const auto percent = Parse("0.0%");
    EXPECT_EQ(As<TgmSimpleNumericNumberFormat>(percent.get())->PercentCount(), 1);
    EXPECT_EQ(As<TgmSimpleNumericNumberFormat>(percent.get())->DecimalCount(), 1);

    // Grouping makes room for a full group before the first separator.
    const auto short_ = Parse("0,0");
    // Two placeholders are written and two are added, as the list of four elements shows. The
    // added ones print nothing when unused: 5 renders as "05", not "0,005".
    EXPECT_EQ(As<TgmSimpleNumericNumberFormat>(short_.get())->IntegerCount(), 4);
    EXPECT_EQ(As<TgmSimpleNumberFormat>(short_.get())->List().size(), 4u);

    // Quoted text alone: a numeric section without placeholders.
    const auto literal = Parse("\"abc\"");
    ASSERT_TRUE(As<TgmSimpleNumericNumberFormat>(literal.get()));
    EXPECT_EQ(As<TgmSimpleNumericNumberFormat>(literal.get())->IntegerCount(), 0);
}

TEST(NumberFormatParser, ExponentsAndFractions)
{
    const auto plus = Parse("0E+00");
    ASSERT_TRUE(As<TgmNumericNumberFormatExponent>(plus.get()));
    // With "E+" a positive exponent is written with its plus; with "E-" only a minus would be
    // written, so 123 under "0.0E-00" renders as "1.2E02".
    EXPECT_TRUE(As<TgmNumericNumberFormatExponent>(plus.get())->ExplicitSign());
    EXPECT_EQ(As<TgmNumericNumberFormatExponent>(plus.get())->ExpCount(), 2);
    EXPECT_FALSE(As<TgmNumericNumberFormatExponent>(Parse("0.0E-0").get())->ExplicitSign());

    const auto fraction = Parse("# ?/?");
    ASSERT_TRUE(As<TgmNumericFractionNumberFormat>(fraction.get()));
    // As would accept a derived class too, so the fixed-denominator class is ruled out separately.
    EXPECT_FALSE(As<TgmExplicitNumericFractionNumberFormat>(fraction.get()));
    EXPECT_EQ(As<TgmNumericFractionNumberFormat>(fraction.get())->DivisorCount(), 1);
    EXPECT_EQ(As<TgmNumericFractionNumberFormat>(fraction.get())->DividendCount(), 1);
    EXPECT_EQ(As<TgmNumericFractionNumberFormat>(fraction.get())->IntegerCount(), 1);

    // The list's element type is deduced from the first entry, which is why only that one spells
    // out std::pair.
    for (const auto& [code, divisor] : {std::pair{"# ?/16", 16}, {"?/10", 10}, {"?/12345", 12345}}) {
        const auto fixed = Parse(code);
        ASSERT_TRUE(As<TgmExplicitNumericFractionNumberFormat>(fixed.get())) << code;
        // With a fixed denominator DivisorCount holds the denominator itself, 16 for "?/16",
        // whereas for "?/?" it counts placeholders. Five digits are accepted; "?/123456" is among
        // the invalid codes below.
        EXPECT_EQ(As<TgmExplicitNumericFractionNumberFormat>(fixed.get())->DivisorCount(), divisor) << code;
    }
}

TEST(NumberFormatParser, DateAndTimeParts)
{
    // "m" means minutes next to hours or seconds and month otherwise. Separators are elements of
    // their own, so in "h:mm" and "d.m" the "m" part is at index 2.
    EXPECT_TRUE((ElementAt<TgmNumberFormatElementMinutes>(Parse("mm:ss").get(), 0)));
    EXPECT_TRUE((ElementAt<TgmNumberFormatElementMonth>(Parse("mm/dd").get(), 0)));
    EXPECT_TRUE((ElementAt<TgmNumberFormatElementMinutes>(Parse("h:mm").get(), 2)));
    EXPECT_TRUE((ElementAt<TgmNumberFormatElementMonth>(Parse("d.m").get(), 2)));

    const auto twelve = Parse("h:mm AM/PM");
    ASSERT_TRUE((ElementAt<TgmNumberFormatElementHours>(twelve.get(), 0)));
    // The marker comes last in the code, yet it changes how the hours at the front are shown.
    EXPECT_TRUE((ElementAt<TgmNumberFormatElementHours>(twelve.get(), 0)->Is12HourTime()));
    EXPECT_FALSE((ElementAt<TgmNumberFormatElementHours>(Parse("hh:mm").get(), 0)->Is12HourTime()));

    const auto elapsed = Parse("[h]:mm");
    ASSERT_TRUE(As<TgmDateTimeNumberFormat>(elapsed.get()));
    ASSERT_TRUE((ElementAt<TgmNumberFormatElementHours>(elapsed.get(), 0)));
    EXPECT_TRUE((ElementAt<TgmNumberFormatElementHours>(elapsed.get(), 0)->IsElapsed()));

    const auto milliseconds = Parse("hh:mm:ss.000");
    EXPECT_TRUE(As<TgmDateTimeNumberFormat>(milliseconds.get())->HasMilliseconds());
    // The parts "hh", ":", "mm", ":" and "ss" fill indexes 0 to 4, so the dot belongs to the
    // milliseconds element and has none of its own.
    EXPECT_TRUE((ElementAt<TgmNumberFormatElementMilliseconds>(milliseconds.get(), 5)));

    EXPECT_TRUE(Parse("h:mm")->IsTimeFormat());
    EXPECT_TRUE(Parse("[h]:mm:ss")->IsTimeFormat());
    // One date part is enough to lose the time property, while a trailing text section, as in
    // "h:mm;@", does not affect it.
    EXPECT_FALSE(Parse("dd.mm.yyyy h:mm")->IsTimeFormat());
    EXPECT_FALSE(Parse("0.00")->IsTimeFormat());
    EXPECT_TRUE(Parse("h:mm;@")->IsTimeFormat());
    EXPECT_EQ(Parse("dd.mm.yyyy")->GetFormatType(), nftDateTime);

    // These two bracket codes replace the pattern behind them: the long date and long time come
    // from the settings used for rendering.
    EXPECT_TRUE(As<TgmDateTimeSystemLongDateNumberFormat>(Parse("[$-F800]dddd, mmmm dd, yyyy").get()));
    EXPECT_TRUE(As<TgmDateTimeSystemLongTimeNumberFormat>(Parse("[$-F400]h:mm:ss AM/PM").get()));
}

TEST(NumberFormatParser, Brackets)
{
    const auto palette = Parse("[Color10]0");
    ASSERT_TRUE((ElementAt<TgmNumberFormatElementColor>(palette.get(), 0)));
    // Colour numbers in codes start at 1 and the palette array at 0, so Color10 is entry 9.
    EXPECT_EQ((ElementAt<TgmNumberFormatElementColor>(palette.get(), 0)->Color()), gmSpreadSheetDefaultPalette[9]);

    const auto notColor = Parse("[Color57]0");
    // Color56 still renders as a colour, so 57 is the first number past the range. The bracket is
    // then kept as an expression with its raw text, and the code stays valid.
    ASSERT_TRUE((ElementAt<TgmNumberFormatElementExprCondition>(notColor.get(), 0)));
    EXPECT_EQ((ElementAt<TgmNumberFormatElementExprCondition>(notColor.get(), 0)->Expression()),
              QStringLiteral("Color57"));

    const auto currency = Parse("[$€-407]#,##0");
    const auto* locale = ElementAt<TgmNumberFormatElementDisplayLocale>(currency.get(), 0);
    ASSERT_TRUE(locale);
    EXPECT_EQ(locale->Currency(), QStringLiteral("€"));
    // The part behind the dash is read as hexadecimal. Without a dash, or with something that is
    // no hexadecimal number, the id is -1.
    EXPECT_EQ(locale->LocaleId(), 0x407);
    EXPECT_EQ((ElementAt<TgmNumberFormatElementDisplayLocale>(Parse("[$USD]0").get(), 0)->LocaleId()), -1);
    EXPECT_EQ((ElementAt<TgmNumberFormatElementDisplayLocale>(Parse("[$x-zz]0").get(), 0)->LocaleId()), -1);

    const auto condition = Parse("[>=100]0;0");
    const auto& parts = As<TgmConditionalNumberFormat>(condition.get())->Parts();
    ASSERT_TRUE(parts[0]->Condition());
    // The bound itself belongs to the condition, so 100 matches and 99.5 does not.
    EXPECT_TRUE(parts[0]->Condition()->Matches(100));
    EXPECT_FALSE(parts[0]->Condition()->Matches(99.5));

    // "[" without "]" is a literal.
    const auto open = Parse("0\"x\"[");
    EXPECT_TRUE(As<TgmSimpleNumericNumberFormat>(open.get()));
}

TEST(NumberFormatParser, InvalidCodes)
{
    // Refusal shows as a null result. Several codes lie one step past an accepted one: "ss.0000"
    // has one digit more than "ss.000", "0E00" lacks the sign of "0E+00", and "0;0;0;0" has a
    // numeric fourth section where "@", General or nothing is taken.
    for (const char* code :
         {"ss.0000", "0.5/2", "0e+00", "0E00", "[abc0", "0;0;0;0", "0;0;0;@;x", "?/123456", "#/", "0.0/4", "E",
          "/", "0a", "@0", "General General", "0[abc]", "h:mm:[ss]:[s]", "h[$-409][$-419]", "h:[mm] AM/PM", "b1",
          "hh:mm:ss.0.0"})
        EXPECT_FALSE(Parse(code)) << code;
}

TEST(NumberFormatParser, LongAndHostileCodesStayLinear)
{
    // Many brackets that each start an elapsed-time attempt, failed by the
    // next one: each becomes an uninterpreted bracket.
    QString code;
    // Retrying the rest of the code for each of the 20000 brackets would cost time growing with
    // the square of their number.
    for (int i = 0; i < 20000; ++i)
        code += QStringLiteral("[h]");
    code += u'0';
    // The brackets appear in the output as written, and only the final "0" is replaced by the
    // digit.
    EXPECT_EQ(gmTestRender(code, 5).Text, code.left(code.size() - 1) + u'5');

    // The quote is never closed, so the text runs to the end of the code: one digit and 100000
    // letters make 100001 characters.
    QString quoted = QStringLiteral("0\"") + QString(100000, u'x');
    const auto format = TgmNumberFormatParser::Parse(quoted, -1);
    ASSERT_TRUE(format);
    EXPECT_EQ(gmTestRender(quoted, 5).Text.size(), 100001);
}

} // namespace
