// The message tables of the spreadsheet's menus and dialogs: complete in both
// languages, registered once each and in their fixed order, and switched
// with the localizer's language. The dialogs' tables and the texts no unit
// shows yet list themselves; the texts of the view, the undo history, the
// formula bar and the clipboard formats sit in their folders' tables beside
// other texts, so their groups are listed here in their tables' order.
#include "platform/Localizer.h"
#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/formats/text/TextFormatMessages.h"
#include "spreadsheet/model/base/DialogMessages.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/view/ViewMessages.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>

namespace {

// The view's table: popup menus, the sheet-tab prompts, the hyperlink hint.
const TuiResourceString* const ViewTexts[] = {
    &sgmBuiltInPopupMenuBringToFront, &sgmBuiltInPopupMenuClearContents, &sgmBuiltInPopupMenuCopy,
    &sgmBuiltInPopupMenuCustomizeObject, &sgmBuiltInPopupMenuCut, &sgmBuiltInPopupMenuDelete,
    &sgmBuiltInPopupMenuDeleteDialog, &sgmBuiltInPopupMenuFormatCells, &sgmBuiltInPopupMenuHide,
    &sgmBuiltInPopupMenuInsert, &sgmBuiltInPopupMenuInsertDialog, &sgmBuiltInPopupMenuMergeCells,
    &sgmBuiltInPopupMenuPaste, &sgmBuiltInPopupMenuPasteSpecial, &sgmBuiltInPopupMenuPasteSpecialFormulas,
    &sgmBuiltInPopupMenuPasteSpecialFormulasAndColumnWidths, &sgmBuiltInPopupMenuPasteSpecialFormulasAndFormatting,
    &sgmBuiltInPopupMenuPasteSpecialFormulasAndStyles, &sgmBuiltInPopupMenuPasteSpecialShowDialog,
    &sgmBuiltInPopupMenuPasteSpecialValues, &sgmBuiltInPopupMenuPasteSpecialValuesAndFormatting,
    &sgmBuiltInPopupMenuPasteSpecialValuesAndStyles, &sgmBuiltInPopupMenuRename, &sgmBuiltInPopupMenuSendToBack,
    &sgmBuiltInPopupMenuSplitCells, &sgmBuiltInPopupMenuUnhide, &sgmBuiltInPopupMenuUnhideDialog,
    &sgmBuiltInPopupMenuCreateHyperlink, &sgmBuiltInPopupMenuOpenHyperlink, &sgmBuiltInPopupMenuRemoveHyperlink,
    &sgmBuiltInPopupMenuInsertComment, &sgmBuiltInPopupMenuDeleteComment, &sgmBuiltInPopupMenuEditComment,
    &sgmBuiltInPopupMenuHideComment, &sgmBuiltInPopupMenuShowComment, &sgmBuiltInPopupMenuProtectSheet,
    &sgmBuiltInPopupMenuUnprotectSheet, &sgmRenameDialogCaption, &sgmRenameDialogSheetName,
    &sgmDefaultHyperlinkScreenTip, &sgmDeleteSheetConfirmation,
};

// The model's undo step names, file dialog filter and hyperlink error.
const TuiResourceString* const ModelTexts[] = {
    &sgmFileDialogAllSupported, &sgmActionAutoFill, &sgmActionAddGroup, &sgmActionCellEditing, &sgmActionCellsMerge,
    &sgmActionChangeConditionalFormatting, &sgmActionChangePrintingOptions, &sgmActionCreateDefinedName,
    &sgmActionChangeContainer, &sgmActionChangeGroup, &sgmActionChangeHyperlink, &sgmActionChangeRowColumn,
    &sgmActionClearCells, &sgmActionCutCells, &sgmActionDeleteCells, &sgmActionDeleteComment, &sgmActionDeleteGroup,
    &sgmActionDeleteSheet, &sgmActionDragAndDrop, &sgmActionMoveCells, &sgmActionEditComment,
    &sgmActionExpandCollapseGroup, &sgmActionFillCells, &sgmActionFormatCells, &sgmActionInsertCells,
    &sgmActionPasteCells, &sgmActionReplace, &sgmActionSortCells, &sgmHyperlinkExecuteError,
};

// The formula bar's texts in the commands' table.
const TuiResourceString* const FormulaBarTexts[] = {
    &sgmFormulaBarCancelHint, &sgmFormulaBarEnterHint, &sgmFormulaBarFormulaBarHint,
    &sgmFormulaBarInsertFunctionHint, &sgmFormulaBarNameBoxHint, &sgmFormulaBarSelectionInfo,
};

// The clipboard format names and the short hyperlink hint of the text formats.
const TuiResourceString* const TextFormatTexts[] = {
    &sgmClipboardFormatHTML, &sgmClipboardFormatText, &sgmDefaultHyperlinkShortScreenTip,
};

// One message table with what the tests expect of it. Messages is a view that owns nothing, so the
// arrays and tables behind it must outlive the rows.
struct TTable
{
    const char* Name;
    std::span<const TuiResourceString* const> Messages;
    // Written out by hand and not taken from Messages, so that a text added to or lost from a
    // table fails the size check until this number is changed too.
    size_t Count;
    // Registered right after the previous table's last message (one unit).
    bool FollowsPrevious;
};

// The order of the rows matters where FollowsPrevious is set: gmSpreadSheetDialogStrs has to stay
// directly below gmSpreadSheetCoreDialogsStrs, because the registration test continues from the
// last message of the row above.
const TTable Tables[] = {
    {"view", ViewTexts, 41, false},
    {"model", ModelTexts, 29, false},
    {"formula bar", FormulaBarTexts, 6, false},
    {"text formats", TextFormatTexts, 3, false},
    {"gmSpreadSheetCoreDialogsStrs", gmSpreadSheetCoreDialogsStrs(), 197, false},
    {"gmSpreadSheetDialogStrs", gmSpreadSheetDialogStrs(), 249, true},
    {"gmSpreadSheetUnreadStrs", gmSpreadSheetUnreadStrs(), 41, false},
};

// Switches the localizer to ALocale for one test and back afterwards.
class TLocaleScope
{
public:
    // The old language is saved before the switch. The localizer is one shared instance, so a
    // language left behind would change the texts that later checks read.
    explicit TLocaleScope(int ALocale) : FSaved(TuiLocalizer::Instance().Locale())
    {
        TuiLocalizer::Instance().SetLocale(ALocale);
    }
    // Runs on leaving the block by any path, including the early return of a failed ASSERT, so the
    // language is restored then too.
    ~TLocaleScope() { TuiLocalizer::Instance().SetLocale(FSaved); }

private:
    int FSaved;
};

TEST(DialogMessages, EveryKeyHasAnEnglishAndARussianTextAndIsUniqueInItsTable)
{
    for (const TTable& table : Tables) {
        EXPECT_EQ(table.Messages.size(), table.Count) << table.Name;
        // A new set for each table, so this finds repeats within one table; repeats across tables
        // are left to the registration test, which counts keys over the whole registry.
        QSet<QString> keys;
        for (const TuiResourceString* message : table.Messages) {
            const QString key = QString::fromLatin1(message->Key);
            EXPECT_FALSE(keys.contains(key)) << table.Name << " " << message->Key;
            keys.insert(key);
            // The pointer is tested before its first character is read, so a missing text and an
            // empty one both fail without a null being dereferenced.
            EXPECT_TRUE(message->Default && *message->Default) << message->Key;
            EXPECT_TRUE(message->Russian && *message->Russian) << message->Key;
        }
    }
}

TEST(DialogMessages, AnchorKeysSitAtTheirRegistrationPositions)
{
    // Positions count from 0, so 196, 248 and 40 are the last entries of tables with 197, 249 and
    // 41 messages. With both ends and some inner positions pinned, an entry moved across one of
    // them shifts a key and fails even when the table's size is unchanged.
    const struct
    {
        std::span<const TuiResourceString* const> Messages;
        size_t Position;
        const char* Key;
    } cases[] = {
        {gmSpreadSheetCoreDialogsStrs(), 0, "sgmCellFillStyleDiagCrossHatch"},
        {gmSpreadSheetCoreDialogsStrs(), 22, "sgmFormatCellsDialogAuto"},
        {gmSpreadSheetCoreDialogsStrs(), 112, "sgmConditionalFormattingRulesManagerDialogCaption"},
        {gmSpreadSheetCoreDialogsStrs(), 196, "sgmConditionalFormattingRuleEditDialogErrorIncorrectStopsOrder"},
        {gmSpreadSheetDialogStrs(), 0, "sgmPenStyleDash"},
        {gmSpreadSheetDialogStrs(), 15, "sgmContainerCustomizationDialogCaption"},
        {gmSpreadSheetDialogStrs(), 145, "suiSelectionInDocument"},
        {gmSpreadSheetDialogStrs(), 146, "sgmUnhideSheetDialogCaption"},
        {gmSpreadSheetDialogStrs(), 248, "sgmInsertFunctionDialogSearchBoxTextHint"},
        {gmSpreadSheetUnreadStrs(), 0, "sgmBuiltInPopupMenuPasteSpecialAll"},
        {gmSpreadSheetUnreadStrs(), 40, "sgmExpressionEditorCloseDialogConfirmation"},
    };
    for (const auto& c : cases) {
        // An ASSERT and not an EXPECT, because the span does not promise to check its index: a
        // table that is too short must end the test before the next line reads past its end.
        ASSERT_LT(c.Position, c.Messages.size()) << c.Key;
        EXPECT_STREQ(c.Messages[c.Position]->Key, c.Key);
    }
}

TEST(DialogMessages, TablesRegisterInTheirOwnOrderAndNoKeyIsRegisteredTwice)
{
    const auto& registered = TuiLocalizer::Instance().Registered();
    // Two maps, because they answer different questions: position is looked up by the message's
    // address, uses by its key text. Two separate messages with the same key would each have a
    // position, and the count of 2 would show the clash.
    std::map<const TuiResourceString*, size_t> position;
    std::map<QString, int> uses;
    for (size_t i = 0; i < registered.size(); ++i) {
        position[registered[i]] = i;
        ++uses[QString::fromLatin1(registered[i]->Key)];
    }
    for (const auto& [key, count] : uses)
        EXPECT_EQ(count, 1) << qPrintable(key);
    // The model's table and the dialog tables share one key space.
    EXPECT_EQ(TuiLocalizer::Instance().Translate(QStringLiteral("sgmErrorInvalidPassword")),
              sgmErrorInvalidPassword.Text());

    // Each table's messages follow one another in the registry, in the
    // table's order, and the tables of one unit come in their fixed order.
    size_t previous = 0;
    // True while the next message may sit anywhere in the registry. It is set again for a table
    // that does not follow the previous one, since the place of separate units relative to each
    // other is not fixed here.
    bool first = true;
    for (const TTable& table : Tables) {
        if (!table.FollowsPrevious)
            first = true;
        for (const TuiResourceString* message : table.Messages) {
            // Must come before the lookup below: operator[] on a map would insert a missing
            // message with position 0 and hide that it was never registered.
            ASSERT_TRUE(position.count(message)) << message->Key;
            const size_t at = position[message];
            // For a table with FollowsPrevious this check also covers its first message. If the
            // core table ended at registry index 296, the dialog table would have to start at 297.
            if (!first) {
                EXPECT_EQ(at, previous + 1) << message->Key;
            }
            // Updated after a mismatch as well, so the next message is compared with where this
            // one really sits and one misplaced entry does not fail the rest of its table.
            previous = at;
            first = false;
        }
    }
}

TEST(DialogMessages, EveryKeyIsFoundByNameInBothLanguages)
{
    // Looking a text up by its key and reading it from the message object are two routes to the
    // same text, and they must agree under either language. The scope is created inside the loop,
    // so the first language is undone before the second is set.
    for (const int locale : {TuiLocalizer::LocaleDefault, TuiLocalizer::LocaleRussian}) {
        TLocaleScope scope(locale);
        for (const TTable& table : Tables)
            for (const TuiResourceString* message : table.Messages)
                EXPECT_EQ(TuiLocalizer::Instance().Translate(QString::fromLatin1(message->Key)), message->Text())
                    << message->Key;
    }
}

TEST(DialogMessages, SwitchingTheLanguageAndBackRestoresTheTexts)
{
    // Kept as a string of its own before the switch, so the comparison after the block is with the
    // text as it was and not with a fresh lookup.
    const QString english = sgmUnhideSheetDialogCaption.Text();
    EXPECT_EQ(english, QStringLiteral("Unhide"));
    {
        TLocaleScope russian(TuiLocalizer::LocaleRussian);
        EXPECT_EQ(sgmUnhideSheetDialogCaption.Text(), QString::fromUtf8("Вывод на экран скрытого листа"));
        // This message belongs to the model's table and the one above to the dialogs', so the
        // switch is seen to reach both.
        EXPECT_EQ(sgmActionPasteCells.Text(), QString::fromUtf8("Вставка из буфера обмена"));
    }
    EXPECT_EQ(sgmUnhideSheetDialogCaption.Text(), english);
    EXPECT_EQ(sgmActionPasteCells.Text(), QStringLiteral("Paste Cells"));
}

TEST(DialogMessages, SimilarMessagesStaySeparate)
{
    // Translating one operator never changes its neighbour, and the key
    // spelt "Skin" carries the Skip Blanks text.
    EXPECT_NE(sgmExpressionEditorOperatorNEDescription.Text(), sgmExpressionEditorOperatorGTDescription.Text());
    // The bracketed number is the language the lines below it belong to, the same 7 that the scope
    // selects next. One operator is given on purpose and its neighbour left out, so that the
    // fallback can be seen.
    TuiLocalizer::Instance().LoadTranslations(
        QStringLiteral("[7]\nsgmExpressionEditorOperatorNEDescription=not equal\n"));
    {
        TLocaleScope other(7);
        EXPECT_EQ(sgmExpressionEditorOperatorNEDescription.Text(), QStringLiteral("not equal"));
        // A key the table lacks keeps its English text.
        EXPECT_EQ(sgmExpressionEditorOperatorGTDescription.Text(),
                  QStringLiteral("Returns TRUE if the first value is greater than the second; otherwise FALSE."));
    }
    // Read after the scope has closed, so in the language the test started with. The ampersand
    // belongs to the text: it marks the keyboard shortcut letter.
    EXPECT_EQ(sgmPasteSpecialDialogPasteSkinBlanks.Text(), QStringLiteral("&Skip Blanks"));
}

TEST(DialogMessages, PlaceholdersAreFilledByTheReader)
{
    // Arguments fill the placeholders in list order, and both languages expect the same order:
    // {"40", "60"} is height and then width, {"3", "2"} is rows and then columns. The numbers
    // arrive as finished strings.
    const struct
    {
        // A reference to the global message and not a copy, so the row reads its text through the
        // same object the dialogs use.
        const TuiResourceString& Message;
        QStringList Args;
        QString English;
        const char* Russian;
    } cases[] = {
        {sgmFindAndReplaceDialogReplacementResult, {"3"}, "All done. 3 replacement(s) were made.",
         "Готово. Произведено замен: 3."},
        {sgmFindAndReplaceDialogStatusBarCellsFound, {"12"}, " 12 cell(s) found", " Найдено ячеек: 12"},
        {sgmContainerCustomizationDialogOriginalSizeFormatString, {"40", "60"}, "Height: 40, Width: 60",
         "Высота: 40, ширина: 60"},
        {sgmHyperlinkExecuteError, {"x.txt"}, "\"x.txt\" cannot be opened.", "Невозможно открыть \"x.txt\"."},
        {sgmFormulaBarSelectionInfo, {"3", "2"}, "3R x 2C", "3R x 2C"},
        {sgmDefaultHyperlinkScreenTip, {"http://a.b"},
         "http://a.b - Click once to follow.\r\nClick and hold to select this cell.",
         "http://a.b - щелкните, чтобы перейти.\r\nЩелкните и удерживайте, чтобы выделить ячейку."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uiFormat(c.Message, c.Args), c.English) << c.Message.Key;
        // Opened after the English check and closed at the end of each pass, so the next row's
        // English text is again read in the starting language.
        TLocaleScope russian(TuiLocalizer::LocaleRussian);
        EXPECT_EQ(uiFormat(c.Message, c.Args), QString::fromUtf8(c.Russian)) << c.Message.Key;
    }
}

} // namespace
