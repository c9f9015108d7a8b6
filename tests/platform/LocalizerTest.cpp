#include "platform/Exception.h"
#include "platform/LocaleFormatSettings.h"
#include "platform/Localizer.h"
#include "platform/LocalizerListeners.h"
#include "platform/Set.h"

#include <gtest/gtest.h>

namespace {

GM_RESOURCESTRING(sTestGreeting, "Sheet%d of %s", "Лист%d из %s");
GM_RESOURCESTRING(sTestUntranslated, "Plain", "");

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
    l.LoadTranslations("[7]\nsTestUntranslated=Line\\r\\nTwo\n[x]\nsTestGreeting=ignored\n");
    LocaleGuard other(7);
    EXPECT_EQ(sTestUntranslated.Text(), "Line\r\nTwo");
    EXPECT_EQ(sTestGreeting.Text(), "Sheet%d of %s");
}

TEST(Localizer, FormatSpecifiers)
{
    EXPECT_EQ(uiFormat("100%% of %s", {"x"}), "100% of x");
    EXPECT_EQ(uiFormat("%s and %s", {"a"}), "a and %s");
}

enum TTestColor : quint8 { tcRed, tcGreen, tcBlue };

// Counts the notices it hears while registered.
struct TNoticeCounter : IgmLocalizerListener, IuiFormatControllerListener
{
    TNoticeCounter()
    {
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

TEST(Localizer, ChangesReachTheListeners)
{
    TuiLocalizer& l = TuiLocalizer::Instance();
    const int saved = l.Locale();
    TNoticeCounter counter;
    l.SetLocale(saved);
    EXPECT_EQ(counter.Translations, 0);
    l.SetLocale(saved == TuiLocalizer::LocaleRussian ? TuiLocalizer::LocaleDefault : TuiLocalizer::LocaleRussian);
    EXPECT_EQ(counter.Translations, 1);
    l.SetLocale(saved);
    EXPECT_EQ(counter.Translations, 2);
    l.LoadTranslations(QStringLiteral("[1049]\nsTestUntranslated=Plain\n"));
    EXPECT_EQ(counter.Translations, 3);

    // The locale formats are read again: only a real change is told.
    const TuiFormatSettings before = uiGlobalFormatSettings();
    uiLocaleFormatsChanged();
    const int formats = counter.Formats;
    EXPECT_FALSE(uiLocaleFormatsChanged());
    EXPECT_EQ(counter.Formats, formats);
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
    EXPECT_EQ(s.Mask(), 0b101u);
    EXPECT_EQ((s - TuiSet<TTestColor>{tcRed}), TuiSet<TTestColor>{tcBlue});
    EXPECT_TRUE(TuiSet<TTestColor>{tcRed}.IsSubsetOf(s));
    EXPECT_EQ(TuiSet<TTestColor>::FromMask(0xFF).Count(), 8);
    EXPECT_EQ((TuiSet<TTestColor, 3>::FromMask(0xFF).Count()), 3);
}

TEST(Exception, CheckIndex)
{
    EXPECT_NO_THROW(uiCheckIndex(0, 1));
    EXPECT_THROW(uiCheckIndex(1, 1), EuiArgumentOutOfRange);
    EXPECT_THROW(uiCheckIndex(-1, 1), EgmException);
}

} // namespace
