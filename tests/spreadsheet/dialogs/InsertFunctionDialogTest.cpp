// Insert Function: the categories and the functions it lists against the
// function table, and the dialog's search box, list and OK.
#include "spreadsheet/dialogs/InsertFunctionDialog.h"
#include "spreadsheet/formulas/FunctionNames.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Every function of the table with a handler that passes the filter, in the
// table's order: what the list must show.
std::vector<TgmSpreadSheetFunctionInfo*> Expected(TgmSpreadSheetFunctionType ACategory, const QString& ASearch)
{
    // Works out the expected list straight from the function table, apart from the filter under
    // test, so the tests need no fixed list of functions and keep working when the table grows.
    std::vector<TgmSpreadSheetFunctionInfo*> result;
    TgmSpreadSheetFunctionsRepository& repository = FunctionsRepository();
    for (int i = 0; i < repository.Count(); ++i) {
        TgmSpreadSheetFunctionInfo* info = repository.GetItem(i);
        // ftCommon means no limit by category here. Any other value must match the function's own
        // type exactly.
        if (!info->IsValid() || (ACategory != ftCommon && info->TypeID != ACategory))
            continue;
        // A function without a description counts as having an empty one, so a search can still
        // find it by its name.
        const QString description = info->DescriptionPtr ? info->DescriptionPtr->Text() : QString();
        if (ASearch.isEmpty() || info->Name.contains(ASearch, Qt::CaseInsensitive) ||
            description.contains(ASearch, Qt::CaseInsensitive))
            result.push_back(info);
    }
    return result;
}

TEST(InsertFunctionFilter, CategoriesAreThoseWithHandlers)
{
    const std::vector<TgmSpreadSheetFunctionType> categories = TgmSpreadSheetInsertFunctionFilter::Categories();
    // Tells whether a category is in the returned list.
    auto has = [&](TgmSpreadSheetFunctionType T) {
        return std::find(categories.begin(), categories.end(), T) != categories.end();
    };
    EXPECT_TRUE(has(ftCompatibility));
    EXPECT_TRUE(has(ftMath));
    EXPECT_TRUE(has(ftText));
    // ftCommon is the value for all functions, not a category of its own, so it must not be
    // listed. The other three are expected to be absent as well, since the list holds only
    // categories with functions that can be run.
    for (TgmSpreadSheetFunctionType absent : {ftCommon, ftCube, ftDatabase, ftEngineering})
        EXPECT_FALSE(has(absent)) << int(absent);
    // The order is that of the enum values. The dialog's box relies on it when it shows
    // ftCompatibility as the first category after the entry for all.
    EXPECT_TRUE(std::is_sorted(categories.begin(), categories.end()));
}

TEST(InsertFunctionFilter, SearchesNamesAndDescriptionsInTableOrder)
{
    // One filter object serves the cases one after another, so anything it kept from an earlier
    // search would show up as a difference in a later one.
    TgmSpreadSheetInsertFunctionFilter filter;
    const struct
    {
        TgmSpreadSheetFunctionType Category;
        const char* Search;
    } cases[] = {
        {ftCommon, ""}, {ftCommon, "sum"}, {ftCommon, "SuM"}, {ftMath, "sum"}, {ftLogical, ""},
        {ftCommon, "no function says this"}, {ftText, "TEXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Search);
        const std::vector<TgmSpreadSheetFunctionInfo*> found = filter.Filter(c.Category, QLatin1String(c.Search));
        // Compares pointers to the table's entries, in order, so a function that is doubled, left
        // out or misplaced fails the case.
        EXPECT_EQ(found, Expected(c.Category, QLatin1String(c.Search)));
    }
    // The comparison above would also pass if both sides missed the same function. Looking for SUM
    // by name pins down one result that does not depend on the helper.
    const std::vector<TgmSpreadSheetFunctionInfo*> sums = filter.Filter(ftCommon, QStringLiteral("sum"));
    EXPECT_TRUE(std::any_of(sums.begin(), sums.end(),
                            [](const TgmSpreadSheetFunctionInfo* I) { return I->Name == QStringLiteral("SUM"); }));
    EXPECT_TRUE(filter.Filter(ftCommon, QStringLiteral("no function says this")).empty());
}

// The dialog is built with the fixture and filled in SetUp, so each test starts with all
// categories, an empty search and the first function selected.
class InsertFunctionDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { Dialog.Initialize(nullptr); }
    // sendEvent delivers the key at once and does not take ownership, so the event can live on the
    // stack and its effect can be checked right after the call.
    void Key(QWidget* ATarget, int AKey)
    {
        QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier);
        QCoreApplication::sendEvent(ATarget, &press);
    }
    TgmSpreadSheetInsertFunctionDialogForm Dialog{nullptr};
};

TEST_F(InsertFunctionDialogTest, CategoriesStartWithAllAndTheFirstFunctionIsSelected)
{
    QComboBox* categories = Dialog.Category();
    // The extra entry is the one for all functions, at index 0. The categories follow from index
    // 1.
    ASSERT_EQ(categories->count(), int(TgmSpreadSheetInsertFunctionFilter::Categories().size()) + 1);
    EXPECT_EQ(categories->currentIndex(), 0);
    EXPECT_EQ(categories->itemText(1), LoadFunctionCategoryCaption(ftCompatibility));
    EXPECT_EQ(Dialog.Functions()->count(), int(Expected(ftCommon, QString()).size()));
    ASSERT_NE(Dialog.SelectedFunction(), nullptr);
    EXPECT_EQ(Dialog.Definition()->text(), Dialog.SelectedFunction()->ToString());
    // Changing the current index refills the list without any further call.
    categories->setCurrentIndex(categories->findText(LoadFunctionCategoryCaption(ftLogical)));
    EXPECT_EQ(Dialog.Functions()->count(), int(Expected(ftLogical, QString()).size()));
}

TEST_F(InsertFunctionDialogTest, SearchBoxKeysWalkTheListAndEnterPicks)
{
    QLineEdit* search = Dialog.SearchBox();
    // Setting the text from code filters the list just as typing does, and the first match becomes
    // the selected function.
    search->setText(QStringLiteral("sum"));
    const std::vector<TgmSpreadSheetFunctionInfo*> sums = Expected(ftCommon, QStringLiteral("sum"));
    // The test moves from the first match to the second, so it needs at least two.
    ASSERT_GE(sums.size(), 2u);
    ASSERT_EQ(Dialog.Functions()->count(), int(sums.size()));
    EXPECT_EQ(Dialog.SelectedFunction(), sums[0]);
    // Up on the first stays there; Down moves one.
    Key(search, Qt::Key_Up);
    EXPECT_EQ(Dialog.SelectedFunction(), sums[0]);
    // The key is sent to the search box, yet the selection moves in the list: the user can walk
    // the matches without leaving the box.
    Key(search, Qt::Key_Down);
    EXPECT_EQ(Dialog.SelectedFunction(), sums[1]);
    EXPECT_EQ(Dialog.Description()->text(), sums[1]->DescriptionPtr->Text());
    // Enter picks the selected function: the dialog closes with OK.
    Key(search, Qt::Key_Return);
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    // The selection is still there after the dialog has closed, which is when a caller asks for
    // it.
    EXPECT_EQ(Dialog.SelectedFunction(), sums[1]);
}

TEST_F(InsertFunctionDialogTest, NoMatchEmptiesTheListAndTheLabels)
{
    Dialog.SearchBox()->setText(QStringLiteral("no function says this"));
    EXPECT_EQ(Dialog.Functions()->count(), 0);
    // With an empty list there is no selected function, so a caller has to be ready for null.
    EXPECT_EQ(Dialog.SelectedFunction(), nullptr);
    EXPECT_TRUE(Dialog.Definition()->text().isEmpty());
    EXPECT_TRUE(Dialog.Description()->text().isEmpty());
    // Enter picks nothing.
    Key(Dialog.SearchBox(), Qt::Key_Return);
    EXPECT_NE(Dialog.result(), QDialog::Accepted);
}

} // namespace

namespace {

// Under the Russian table the dialog speaks Russian throughout: the list's
// label has an access key, not a literal ampersand; the signatures name
// their arguments in Russian; and the descriptions name the logical values
// as the cells show them.
TEST(InsertFunctionDialogRussian, LabelsSignaturesAndDescriptionsAreRussian)
{
    // The locale belongs to the one localizer that all texts share, so the old value is kept to be
    // put back at the end.
    const int saved = TuiLocalizer::Instance().Locale();
    TuiLocalizer::Instance().SetLocale(TuiLocalizer::LocaleRussian);
    {
        // The dialog is built after the switch so that its texts are loaded in Russian, and the
        // inner block destroys it before the locale changes back.
        TgmSpreadSheetInsertFunctionDialogForm dialog(nullptr);
        dialog.Initialize(nullptr);
        // QLabel turns "&" into an access key only if the label has a buddy widget. Without one
        // the ampersand would be shown as it is.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text().contains(u'&')) {
                EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
            }
        dialog.SearchBox()->setText(QStringLiteral("ABS"));
        ASSERT_NE(dialog.SelectedFunction(), nullptr);
        // The name of the function stays in Latin letters. Only the name of the argument is
        // translated, with its number behind it.
        EXPECT_EQ(dialog.Definition()->text(), QStringLiteral("ABS(значение1)"));
        TgmSpreadSheetFunctionsRepository& repository = FunctionsRepository();
        // Goes through the whole table, not just the listed functions, so a description is checked
        // even if its function has no handler.
        for (int i = 0; i < repository.Count(); ++i) {
            const TgmSpreadSheetFunctionInfo* info = repository.GetItem(i);
            if (info->DescriptionPtr) {
                const QString text = info->DescriptionPtr->Text();
                EXPECT_FALSE(text.contains(QStringLiteral("ИСТИНА")) || text.contains(QStringLiteral("ЛОЖЬ")))
                    << info->Name.toStdString();
            }
        }
    }
    TuiLocalizer::Instance().SetLocale(saved);
}

} // namespace
