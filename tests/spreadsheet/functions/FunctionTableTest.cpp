/*
 * Pins what the built-in spreadsheet function table holds and how it is searched, renamed and
 * extended. Most tests read the one table of the process through Repo(), and Row() takes a row
 * from it by name, so lookups can be checked against the very row object. Tests that rename or add
 * rows in it put it back before they end, because the counts and English names checked elsewhere
 * depend on that. Renaming calls SetLocale first and TranslationChanged second, both going in and
 * coming back. Two tests fill an empty repository of their own instead.
 */
#include "platform/Localizer.h"
#include "spreadsheet/formulas/FunctionInfo.h"
#include "spreadsheet/formulas/FunctionNames.h"
#include "spreadsheet/functions/FunctionTable.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Hands out the shared table by reference, so row addresses from separate calls can be compared,
// and a change made in one test is seen by the next.
TgmSpreadSheetFunctionsRepository& Repo()
{
    return FunctionsRepository();
}

// Throws with the name as its message when no row has it, so a missing row is reported by name and
// no null pointer is dereferenced. The search uses the names in force at that moment: while a
// translation turns SUM into ZSUMME, asking for SUM throws.
const TgmSpreadSheetFunctionInfo& Row(const char* name)
{
    const TgmSpreadSheetFunctionInfo* info = Repo().GetInfoByName(QString::fromLatin1(name));
    if (!info)
        throw std::runtime_error(name);
    return *info;
}

TEST(FunctionTable, CountsPerCategory)
{
    struct
    {
        TgmSpreadSheetFunctionType Type;
        int Rows;
        int WithParamInfo;
    } cases[] = {
        {ftStatistical, 104, 75}, {ftMath, 79, 69},      {ftCompatibility, 37, 25},
        {ftDateTime, 24, 24},     {ftFinancial, 55, 7},  {ftInformation, 20, 13},
        {ftLogical, 9, 9},        {ftLookupAndReference, 19, 16}, {ftCube, 7, 0},
        {ftDatabase, 12, 0},      {ftEngineering, 54, 0}, {ftText, 37, 23},
        {ftCommon, 0, 0},
    };
    // Indexing a map creates a missing entry as 0, so ftCommon, which has no rows, compares as 0
    // without a special case.
    std::map<int, int> rows, withParams;
    int prefixed = 0, withoutToken = 0, notOffered = 0, withDescription = 0;
    std::map<TgmSpreadSheetFunctionResultKind, int> kinds;
    for (int i = 0; i < Repo().Count(); ++i) {
        const TgmSpreadSheetFunctionInfo* info = Repo().Items(i);
        ++rows[info->TypeID];
        withParams[info->TypeID] += info->ParamInfo ? 1 : 0;
        prefixed += info->PrefixID == 1;
        withoutToken += info->Token == 255;
        notOffered += !info->AvailableInContainerControls;
        withDescription += info->DescriptionPtr != nullptr;
        ++kinds[info->ResultKind];
        EXPECT_TRUE(info->NamePtr);
        EXPECT_EQ(info->Name, info->Name.toUpper());
    }
    // The category rows above add up to this total, and so do the four result kinds below: 398 +
    // 51 + 4 + 4 = 457. A row with a category or kind not listed therefore upsets a count. Adding
    // a function means raising the total, its category and its kind together.
    ASSERT_EQ(Repo().Count(), 457);
    for (const auto& c : cases) {
        EXPECT_EQ(rows[c.Type], c.Rows) << int(c.Type);
        EXPECT_EQ(withParams[c.Type], c.WithParamInfo) << int(c.Type);
    }
    EXPECT_EQ(prefixed, 103);
    EXPECT_EQ(withoutToken, 213);
    EXPECT_EQ(notOffered, 48);
    EXPECT_EQ(withDescription, 384);
    EXPECT_EQ(kinds[frkValue], 398);
    EXPECT_EQ(kinds[frkNonArrayValue], 51);
    EXPECT_EQ(kinds[frkArray], 4);
    EXPECT_EQ(kinds[frkParamValue], 4);
}

TEST(FunctionTable, RowsCarryTheirNumbersKindsAndPrefixes)
{
    struct
    {
        const char* Name;
        TgmSpreadSheetFunctionType Type;
        int Token;
        int Prefix;
        TgmSpreadSheetFunctionResultKind Kind;
        bool Offered;
        // The text ToString gives. Arguments are numbered by position whatever their kind, so the
        // array in VLOOKUP is array2; brackets mark optional ones and dots a repeating tail. Empty
        // parentheses, as for PI, mean no arguments, while a question mark means the row has no
        // parameter information, as with DSUM and BITAND, whose categories have none at all.
        const char* Signature;
    } cases[] = {
        {"SUM", ftMath, 4, 0, frkNonArrayValue, true, "SUM(value1, ...)"},
        {"COUNT", ftStatistical, 0, 0, frkNonArrayValue, true, "COUNT(value1, ...)"},
        {"SUBTOTAL", ftMath, 344, 0, frkValue, true, "SUBTOTAL(value1, value2, ...)"},
        {"VLOOKUP", ftLookupAndReference, 102, 0, frkValue, false, "VLOOKUP(value1, array2, value3, [value4])"},
        {"COUNTIFS", ftStatistical, 255, 0, frkNonArrayValue, false, "COUNTIFS(array1, value2, [value3], ...)"},
        {"PI", ftMath, 19, 0, frkValue, true, "PI()"},
        {"STDEV.S", ftStatistical, 255, 1, frkNonArrayValue, true, "STDEV.S(value1, ...)"},
        {"SKEW.P", ftStatistical, 255, 1, frkNonArrayValue, true, "SKEW.P(value1, ...)"},
        {"STDEV", ftCompatibility, 12, 0, frkNonArrayValue, true, "STDEV(value1, ...)"},
        {"IF", ftLogical, 1, 0, frkParamValue, true, "IF(value1, [value2], [value3])"},
        {"OFFSET", ftLookupAndReference, 78, 0, frkArray, false,
         "OFFSET(value1, value2, value3, [value4], [value5])"},
        {"BETA.DIST", ftStatistical, 255, 1, frkValue, true,
         "BETA.DIST(value1, value2, value3, value4, [value5], [value6])"},
        {"DSUM", ftDatabase, 41, 0, frkValue, true, "DSUM(?)"},
        {"BITAND", ftEngineering, 255, 1, frkValue, true, "BITAND(?)"},
        {"CUMIPMT", ftFinancial, 255, 0, frkValue, true, "CUMIPMT(?)"},
        {"RTD", ftLookupAndReference, 379, 0, frkValue, true, "RTD(?)"},
        {"CONCATENATE", ftText, 336, 0, frkNonArrayValue, true, "CONCATENATE(value1, ...)"},
    };
    for (const auto& c : cases) {
        const TgmSpreadSheetFunctionInfo& info = Row(c.Name);
        EXPECT_EQ(info.TypeID, c.Type) << c.Name;
        EXPECT_EQ(info.Token, c.Token) << c.Name;
        EXPECT_EQ(info.PrefixID, c.Prefix) << c.Name;
        // Prefix number 1 stands for the text "_xlfn." and 0 for none; a null QString equals an
        // empty one, so either form of no prefix passes.
        EXPECT_EQ(info.GetPrefix(), c.Prefix ? QStringLiteral("_xlfn.") : QString()) << c.Name;
        EXPECT_EQ(info.ResultKind, c.Kind) << c.Name;
        EXPECT_EQ(info.AvailableInContainerControls, c.Offered) << c.Name;
        EXPECT_EQ(info.ToString(), QString::fromLatin1(c.Signature));
    }
    EXPECT_EQ(Row("DSUM").DescriptionPtr, nullptr);
    // The default text is UTF-8 and holds a typographic apostrophe, which reading it as Latin-1
    // would break into several characters.
    EXPECT_EQ(QString::fromUtf8(Row("SHEET").DescriptionPtr->Default),
              QStringLiteral("Returns the referenced sheet\u2019s number."));
}

TEST(FunctionTable, LookupByNameIgnoresCaseAndThePrefix)
{
    // Addresses are compared, not contents: every spelling must lead to the same row.
    const TgmSpreadSheetFunctionInfo* sum = &Row("SUM");
    EXPECT_EQ(Repo().GetInfoByName(QStringLiteral("sum")), sum);
    EXPECT_EQ(Repo().GetInfoByName(QStringLiteral("Sum")), sum);
    const TgmSpreadSheetFunctionInfo* stdevs = &Row("STDEV.S");
    EXPECT_EQ(Repo().GetInfoByName(QStringLiteral("_xlfn.STDEV.S")), stdevs);
    EXPECT_EQ(Repo().GetInfoByName(QStringLiteral("_XLFN.stdev.s")), stdevs);
    // A repeated prefix is stripped as often as it occurs. The prefix alone leaves no name, so the
    // next search finds nothing.
    EXPECT_EQ(Repo().GetInfoByName(QStringLiteral("_xlfn._xlfn.STDEV.S")), stdevs);
    EXPECT_EQ(Repo().GetInfoByName(QStringLiteral("_xlfn.")), nullptr);
    EXPECT_EQ(Repo().GetInfoByName(QStringLiteral("CONFIDENCE")), nullptr);
    EXPECT_EQ(Repo().GetInfoByName(QStringLiteral("")), nullptr);
    // The character-pointer form: a length cuts the text, -1 takes all of it.
    const QString text = QStringLiteral("SUMSQ");
    EXPECT_EQ(Repo().GetInfoByName(text.constData(), 3), sum);
    EXPECT_EQ(Repo().GetInfoByName(text.constData(), -1), &Row("SUMSQ"));
}

TEST(FunctionTable, LookupFollowsRowsAddedBetweenSearches)
{
    // Rows come in while the table is searched (names a file uses): each is
    // found at once, in any case, also past the growth of the name index;
    // names outside ASCII fold as the sorted order folds them.
    TgmSpreadSheetFunctionsRepository repository;
    // Each name tests a different folding. The sharp s has to stay one letter, not become SS, and
    // the Deseret letter takes two UTF-16 units, so folding unit by unit would miss its small
    // form.
    const QString names[] = {QStringLiteral("СУММЕСЛИ"), QStringLiteral("Straße"),
                             QStringLiteral("\U00010400X")}; // Deseret capital long I
    const QString others[] = {QStringLiteral("сУммесли"), QStringLiteral("STRAßE"), QStringLiteral("\U00010428x")};
    // Row addresses are kept across all 300 additions and compared again later, so growth of the
    // table must not move the rows.
    std::vector<const TgmSpreadSheetFunctionInfo*> added;
    for (int i = 0; i < 300; ++i) {
        // The first three indexes take the special names, so the numbered ones run from FN3 to
        // FN299.
        const QString name = i < 3 ? names[i] : QStringLiteral("FN%1").arg(i);
        added.push_back(repository.AddUnknown(name, ftCommon));
        EXPECT_EQ(repository.GetInfoByName(i < 3 ? others[i] : name.toLower()), added.back()) << i;
    }
    // Visits 0, 37, 74 and so on up to 296. Only index 0 falls among the special names, and since
    // FN0 was never added it must not be found.
    for (int i = 0; i < 300; i += 37)
        EXPECT_EQ(repository.GetInfoByName(QStringLiteral("_xlfn.fn%1").arg(i)), i < 3 ? nullptr : added[size_t(i)]);
    // FN300 is one past the last name, and FN1 is absent because index 1 went to a special name.
    EXPECT_EQ(repository.GetInfoByName(QStringLiteral("FN300")), nullptr);
    EXPECT_EQ(repository.GetInfoByName(QStringLiteral("FN1")), nullptr);
}

TEST(FunctionTable, LookupByNumber)
{
    // Zero is an ordinary number, that of COUNT, and must not be taken for a missing one.
    EXPECT_EQ(Repo().GetInfoByID(0), &Row("COUNT"));
    EXPECT_EQ(Repo().GetInfoByID(344), &Row("SUBTOTAL"));
    EXPECT_EQ(Repo().GetInfoByID(12), &Row("STDEV"));
    // 255 means "no number": no row answers it.
    EXPECT_EQ(Repo().GetInfoByID(255), nullptr);
    EXPECT_EQ(Repo().GetInfoByID(9999), nullptr);
}

TEST(FunctionTable, HandlerCategories)
{
    // Cube, database and engineering do have rows (7, 12 and 54), so HasFunctions does not simply
    // tell whether a category has any.
    EXPECT_FALSE(Repo().HasFunctions(ftCube));
    EXPECT_FALSE(Repo().HasFunctions(ftDatabase));
    EXPECT_FALSE(Repo().HasFunctions(ftEngineering));
    EXPECT_FALSE(Repo().HasFunctions(ftCommon));
    // Every category still has a caption.
    for (int t = 0; t < gmSpreadSheetFunctionTypeCount; ++t)
        EXPECT_FALSE(LoadFunctionCategoryCaption(TgmSpreadSheetFunctionType(t)).isEmpty());
    // A value outside the enumeration falls back to the common caption, compared by address.
    EXPECT_EQ(&FunctionCategoryCaption(TgmSpreadSheetFunctionType(200)), &sfnCategoryCommon);
    EXPECT_EQ(LoadFunctionCategoryCaption(ftMath), QStringLiteral("Math & Trig"));
}

TEST(FunctionTable, TextsAreRegisteredWithTheLocalizer)
{
    const auto& all = gmSpreadSheetFunctionResources();
    // A name for each row, a description for 384 of them, and one more: sfnConfidence is
    // registered although no row is called CONFIDENCE.
    EXPECT_EQ(all.size(), 457u + 384u + 1u);
    const TuiResourceString* confidence = gmSpreadSheetFunctionResource(QStringLiteral("sfnConfidence"));
    ASSERT_TRUE(confidence);
    EXPECT_STREQ(confidence->Default, "CONFIDENCE");
    // The identifiers are the translation table's keys, not derived from the names.
    EXPECT_EQ(gmSpreadSheetFunctionResource(QStringLiteral("sfnCoupIPMT")), Row("CUMIPMT").NamePtr);
    EXPECT_EQ(gmSpreadSheetFunctionResource(QStringLiteral("sfnAveDevDescription")), Row("AVEDEV").DescriptionPtr);
    // Every text has a Russian entry; names stay English in it.
    for (const TuiResourceString* s : all) {
        // Checked before the locale is switched, so a fatal failure here cannot leave the process
        // in Russian; the loop after the switch uses only non-fatal checks.
        ASSERT_TRUE(s->Russian && *s->Russian) << s->Key;
    }
    TuiLocalizer::Instance().SetLocale(TuiLocalizer::LocaleRussian);
    for (const TuiResourceString* s : all)
        EXPECT_EQ(s->Text(), QString::fromUtf8(s->Russian)) << s->Key;
    TuiLocalizer::Instance().SetLocale(TuiLocalizer::LocaleDefault);
    EXPECT_STREQ(Row("VLOOKUP").NamePtr->Russian, "VLOOKUP");
    const QString ini = TuiLocalizer::Instance().BuiltInTranslations();
    EXPECT_TRUE(ini.contains(QStringLiteral("sfnCategoryMath=Математические")));
}

// Tests below change the shared table; they undo what they change.

TEST(FunctionTable, RussianLocaleKeepsEnglishNamesAndTranslatesTexts)
{
    TuiLocalizer& localizer = TuiLocalizer::Instance();
    localizer.SetLocale(TuiLocalizer::LocaleRussian);
    TgmSpreadSheetControlFormatSettings settings(nullptr);
    Repo().TranslationChanged(&settings);
    EXPECT_TRUE(Repo().GetInfoByName(QStringLiteral("VLOOKUP")));
    EXPECT_EQ(LoadFunctionCategoryCaption(ftLookupAndReference), QStringLiteral("Ссылки и массивы"));
    EXPECT_TRUE(Row("REPT").DescriptionPtr->Text().startsWith(QStringLiteral("Повторяет")));
    // The locale goes back before the refresh, so the names are rebuilt with the default one in
    // force.
    localizer.SetLocale(TuiLocalizer::LocaleDefault);
    Repo().TranslationChanged(nullptr);
}

TEST(FunctionTable, TranslatedNamesResortTheTable)
{
    TuiLocalizer& localizer = TuiLocalizer::Instance();
    // The section is the locale number and the keys are resource identifiers. The new names swap
    // ends of the alphabet, SUM moving to Z and ABS to B, so the old order no longer holds. They
    // are in small letters to show that the table stores capitals.
    localizer.LoadTranslations(QStringLiteral("[7001]\nsfnSum=zsumme\nsfnAbs=betrag\n"));
    localizer.SetLocale(7001);
    TgmSpreadSheetControlFormatSettings settings(nullptr);
    Repo().TranslationChanged(&settings);
    EXPECT_TRUE(Repo().Sorted());
    EXPECT_EQ(Repo().GetInfoByName(QStringLiteral("SUM")), nullptr);
    const TgmSpreadSheetFunctionInfo* sum = Repo().GetInfoByName(QStringLiteral("zsumme"));
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->Name, QStringLiteral("ZSUMME"));
    EXPECT_TRUE(Repo().GetInfoByName(QStringLiteral("BETRAG")));
    // The file formats' settings give the English names whatever the language.
    TgmSpreadSheetFormatSettings plain;
    Repo().TranslationChanged(&plain);
    // The same row object answers again, so renaming and sorting keep row addresses.
    EXPECT_EQ(Repo().GetInfoByName(QStringLiteral("SUM")), sum);
    localizer.SetLocale(TuiLocalizer::LocaleDefault);
    Repo().TranslationChanged(nullptr);
    // Strictly less, so this rejects duplicate names as well as a wrong order.
    for (int i = 1; i < Repo().Count(); ++i)
        EXPECT_LT(Repo().Items(i - 1)->Name.compare(Repo().Items(i)->Name, Qt::CaseInsensitive), 0);
}

TEST(FunctionTable, UnknownNamesGetARowWithoutHandler)
{
    TgmSpreadSheetFunctionsRepository& repo = Repo();
    const int count = repo.Count();
    // The category passed in is not kept: the row asked for as ftMath comes out as ftCommon.
    TgmSpreadSheetFunctionInfo* info = repo.AddUnknown(QStringLiteral("AAAMYFUNC"), ftMath);
    // The table is the program's own: the row goes again, whatever happens.
    static const TuiResourceString unknownName("gmTestUnknownName", "AAAMYFUNC", "AAAMYFUNC");
    // The row has no name resource, so Remove has to match it by the text of the name, not by the
    // resource's address.
    TuiScopeExit removeRow([&repo] { repo.Remove(unknownName); });
    EXPECT_EQ(repo.Count(), count + 1);
    EXPECT_EQ(info->TypeID, ftCommon);
    EXPECT_EQ(info->Token, 255);
    EXPECT_FALSE(info->IsValid());
    EXPECT_EQ(info->NamePtr, nullptr);
    EXPECT_EQ(info->ToString(), QStringLiteral("AAAMYFUNC(?)"));
    EXPECT_EQ(repo.GetInfoByName(QStringLiteral("aaamyfunc")), info);
    // The new name sorts ahead of the built-in ones and shifts them, yet lookup by number must
    // still reach COUNT.
    EXPECT_EQ(repo.GetInfoByID(0), &Row("COUNT"));
    // Refreshing names leaves a row without a name resource as it is.
    repo.TranslationChanged(nullptr);
    EXPECT_EQ(repo.GetInfoByName(QStringLiteral("AAAMYFUNC")), info);
    // The table of the process goes back as it was for the other tests.
    static const TuiResourceString added("gmTestUnknownName", "AAAMYFUNC", "AAAMYFUNC");
    repo.Remove(added);
    EXPECT_EQ(repo.Count(), count);
}

TEST(FunctionTable, AddingAgainUpdatesTheRowAndKeepsItsNumber)
{
    TgmSpreadSheetFunctionsRepository repo;
    static const TuiResourceString name("gmTestName", "Twice", "Twice");
    // The same name resource is added twice with everything else changed. The second call updates
    // category and parameters but keeps number 77, not 88. Each V describes one value argument, so
    // VV reads as value1, value2.
    repo.Add(name, nullptr, TgmSpreadSheetFunctionParamInfo("V"), frkValue, 77, ftMath, nullptr, 0, true);
    TgmSpreadSheetFunctionInfo* info =
        repo.Add(name, nullptr, TgmSpreadSheetFunctionParamInfo("VV"), frkArray, 88, ftText, nullptr, 1, false);
    EXPECT_EQ(repo.Count(), 1);
    EXPECT_EQ(info->Name, QStringLiteral("TWICE"));
    EXPECT_EQ(info->Token, 77);
    EXPECT_EQ(info->TypeID, ftText);
    EXPECT_EQ(info->ToString(), QStringLiteral("TWICE(value1, value2)"));
    repo.Remove(name);
    // One removal empties the table, so the second Add left no hidden duplicate.
    EXPECT_EQ(repo.Count(), 0);
}

} // namespace
