/*
 * These tests drive the one shared localizer and the format settings, so each case that switches
 * the locale or alters a setting puts it back before it ends. Texts are declared once as resource
 * strings and read through the locale in force, then formatted with string arguments or with a
 * count that picks word forms. Listener objects count the notices that real changes send. Short
 * checks of the bit-mask set and of index checking close the file.
 */
#include "platform/Exception.h"
#include "platform/PluralForms.h"
#include "platform/LocaleFormatSettings.h"
#include "platform/Localizer.h"
#include "platform/LocalizerListeners.h"
#include "platform/Set.h"

#include <gtest/gtest.h>

namespace {

GM_RESOURCESTRING(sTestGreeting, "Sheet%d of %s", "Лист%d из %s");
// The empty second text means no translation: under the Russian locale the string still reads
// "Plain".
GM_RESOURCESTRING(sTestUntranslated, "Plain", "");
GM_RESOURCESTRING(sTestRulesLeftOut, "%s {rule|rules} of %s {was|were} left out",
                  "%s {правило|правила|правил} листа %s {пропущено|пропущены}");

// Switches the locale for one scope. The old id is saved before the switch, and the destructor
// restores it even when a failed assertion leaves the test early.
struct LocaleGuard
{
    explicit LocaleGuard(int id) : saved(TuiLocalizer::Instance().Locale()) { TuiLocalizer::Instance().SetLocale(id); }
    ~LocaleGuard() { TuiLocalizer::Instance().SetLocale(saved); }
    int saved;
};

TEST(Localizer, DefaultAndRussianTexts)
{
    EXPECT_EQ(sTestGreeting.Text(), "Sheet%d of %s");
    LocaleGuard ru(TuiLocalizer::LocaleRussian);
    EXPECT_EQ(sTestGreeting.Text(), QString::fromUtf8("Лист%d из %s"));
    EXPECT_EQ(sTestUntranslated.Text(), "Plain");
    EXPECT_EQ(uiFormat(sTestGreeting, {"3", "5"}), QString::fromUtf8("Лист3 из 5"));
}

TEST(Localizer, TableTextOverridesAndRoundTrips)
{
    TuiLocalizer& l = TuiLocalizer::Instance();
    const QString builtIn = l.BuiltInTranslations();
    EXPECT_TRUE(builtIn.contains(QString::fromUtf8("sTestGreeting=Лист%d из %s")));
    // The doubled backslashes put a literal \r\n into the table, which loading turns into a real
    // line break. The section name is the locale id, so the entry under [x] reaches no locale and
    // sTestGreeting keeps its default text in locale 7.
    l.LoadTranslations("[7]\nsTestUntranslated=Line\\r\\nTwo\n[x]\nsTestGreeting=ignored\n");
    LocaleGuard other(7);
    EXPECT_EQ(sTestUntranslated.Text(), "Line\r\nTwo");
    EXPECT_EQ(sTestGreeting.Text(), "Sheet%d of %s");
}

TEST(Localizer, FormatSpecifiers)
{
    EXPECT_EQ(uiFormat("100%% of %s", {"x"}), "100% of x");
    // A specifier without an argument stays in the text as written.
    EXPECT_EQ(uiFormat("%s and %s", {"a"}), "a and %s");
}

enum TTestColor : quint8 { tcRed, tcGreen, tcBlue };

// Counts the notices it hears while registered.
struct TNoticeCounter : IgmLocalizerListener, IuiFormatControllerListener
{
    TNoticeCounter()
    {
        // Registration hands out this object's address, so the destructor must withdraw it from
        // both lists before the object goes.
        uiAddLocalizerListener(this);
        uiAddFormatControllerListener(this);
    }
    ~TNoticeCounter()
    {
        uiRemoveFormatControllerListener(this);
        uiRemoveLocalizerListener(this);
    }
    void TranslationChanged() override { ++Translations; }
    void FormatChanged() override { ++Formats; }
    int Translations = 0;
    int Formats = 0;
};

// A count picks its word forms: Russian one, few and many, with the teens
// many; the default texts one and other; a group short of forms uses its
// last one.
TEST(Localizer, CountsTakeTheirPluralForms)
{
    struct TCase
    {
        qint64 Count;
        const char* Russian;
        const char* Default;
    } cases[] = {
        {1, "1 правило листа Л пропущено", "1 rule of Л was left out"},
        {3, "3 правила листа Л пропущены", "3 rules of Л were left out"},
        {5, "5 правил листа Л пропущены", "5 rules of Л were left out"},
        {0, "0 правил листа Л пропущены", "0 rules of Л were left out"},
        {11, "11 правил листа Л пропущены", "11 rules of Л were left out"},
        {12, "12 правил листа Л пропущены", "12 rules of Л were left out"},
        {21, "21 правило листа Л пропущено", "21 rules of Л were left out"},
        {22, "22 правила листа Л пропущены", "22 rules of Л were left out"},
        {111, "111 правил листа Л пропущены", "111 rules of Л were left out"},
        {104, "104 правила листа Л пропущены", "104 rules of Л were left out"},
    };
    for (const TCase& c : cases) {
        const QStringList args{QString::number(c.Count), QString::fromUtf8("Л")};
        // The count only chooses the forms; the number shown comes from args. For 5 in Russian the
        // first group gives its third form, while the second has just two and gives its last. This
        // check must precede the guard and expects the default locale at the start.
        EXPECT_EQ(uiFormatCount(sTestRulesLeftOut, c.Count, args), QString::fromUtf8(c.Default)) << c.Count;
        LocaleGuard ru(TuiLocalizer::LocaleRussian);
        EXPECT_EQ(uiFormatCount(sTestRulesLeftOut, c.Count, args), QString::fromUtf8(c.Russian)) << c.Count;
    }
}

TEST(Localizer, ChangesReachTheListeners)
{
    TuiLocalizer& l = TuiLocalizer::Instance();
    const int saved = l.Locale();
    TNoticeCounter counter;
    l.SetLocale(saved);
    EXPECT_EQ(counter.Translations, 0);
    // Picks whichever locale is not current, so the change is real from either start.
    l.SetLocale(saved == TuiLocalizer::LocaleRussian ? TuiLocalizer::LocaleDefault : TuiLocalizer::LocaleRussian);
    EXPECT_EQ(counter.Translations, 1);
    l.SetLocale(saved);
    EXPECT_EQ(counter.Translations, 2);
    l.LoadTranslations(QStringLiteral("[1049]\nsTestUntranslated=Plain\n"));
    EXPECT_EQ(counter.Translations, 3);

    // The locale formats are read again: only a real change is told.
    const TuiFormatSettings before = uiGlobalFormatSettings();
    // The first call may or may not find a difference, so its result is ignored and the count is
    // taken after it.
    uiLocaleFormatsChanged();
    const int formats = counter.Formats;
    EXPECT_FALSE(uiLocaleFormatsChanged());
    EXPECT_EQ(counter.Formats, formats);
    // Spoils the live settings, so the next reading has something to correct.
    uiGlobalFormatSettings().ListSeparator = u'|';
    EXPECT_TRUE(uiLocaleFormatsChanged());
    EXPECT_EQ(counter.Formats, formats + 1);
    EXPECT_NE(uiGlobalFormatSettings().ListSeparator, u'|');
    uiGlobalFormatSettings() = before;
    EXPECT_EQ(counter.Translations, 3);
}

TEST(Set, Operations)
{
    TuiSet<TTestColor> s{tcRed, tcBlue};
    EXPECT_TRUE(s.Contains(tcBlue));
    EXPECT_FALSE(s.Contains(tcGreen));
    // Each value is the number of its bit: tcRed sets bit 0 and tcBlue bit 2, giving 101.
    EXPECT_EQ(s.Mask(), 0b101u);
    EXPECT_EQ((s - TuiSet<TTestColor>{tcRed}), TuiSet<TTestColor>{tcBlue});
    EXPECT_TRUE(TuiSet<TTestColor>{tcRed}.IsSubsetOf(s));
    EXPECT_EQ(TuiSet<TTestColor>::FromMask(0xFF).Count(), 8);
    // The second argument limits the set to three values, so the mask's upper five bits are
    // dropped.
    EXPECT_EQ((TuiSet<TTestColor, 3>::FromMask(0xFF).Count()), 3);
}

TEST(Exception, CheckIndex)
{
    EXPECT_NO_THROW(uiCheckIndex(0, 1));
    // With a count of 1 only index 0 is valid.
    EXPECT_THROW(uiCheckIndex(1, 1), EuiArgumentOutOfRange);
    EXPECT_THROW(uiCheckIndex(-1, 1), EgmException);
}

} // namespace
