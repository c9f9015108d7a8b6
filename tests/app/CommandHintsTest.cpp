// The hints of the commands: every command of the main form, and each
// command of a gallery's foot, says what it does in its own words, in
// English and in Russian, and the command object reads the hint that the
// form gave it.
#include "app/FormActions.h"
#include "platform/Action.h"
#include "platform/Localizer.h"
#include "spreadsheet/actions/ConditionalFormattingActions.h"
#include "spreadsheet/actions/GalleryActions.h"

#include <QAction>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

class THintLocale
{
public:
    explicit THintLocale(int ALocale) : FSaved(TuiLocalizer::Instance().Locale())
    {
        TuiLocalizer::Instance().SetLocale(ALocale);
    }
    ~THintLocale() { TuiLocalizer::Instance().SetLocale(FSaved); }

private:
    int FSaved;
};

// A caption as it reads on screen: "&" marks the access key, "&&" is one "&".
QString CaptionAsShown(const QString& ACaption)
{
    QString result;
    for (qsizetype i = 0; i < ACaption.size(); ++i) {
        if (ACaption[i] == u'&' && i + 1 < ACaption.size())
            ++i;
        result += ACaption[i];
    }
    return result;
}

bool HasCyrillic(const QString& AText)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return AText.contains(cyrillic);
}

// What a hint must be in the active language: there, its own sentence, in
// the language's letters.
void CheckHint(const QString& AName, const QString& ACaption, const QString& AHint, bool ARussian)
{
    EXPECT_FALSE(AHint.isEmpty()) << AName.toStdString();
    EXPECT_NE(AHint.toLower(), CaptionAsShown(ACaption).toLower())
        << AName.toStdString() << ": " << AHint.toStdString();
    EXPECT_EQ(HasCyrillic(AHint), ARussian) << AName.toStdString() << ": " << AHint.toStdString();
    EXPECT_FALSE(AHint.contains(u'&')) << AName.toStdString() << ": a hint shows no access key";
}

TEST(CommandHints, EveryCommandSaysWhatItDoesInBothLanguages)
{
    for (const int locale : {TuiLocalizer::LocaleDefault, TuiLocalizer::LocaleRussian}) {
        const THintLocale scope(locale);
        const bool russian = locale == TuiLocalizer::LocaleRussian;
        QObject owner;
        TFormActionList actions;
        actions.Create(&owner);
        std::vector<QAction*> commands;
        for (int key = 0; key < FormActionCount; ++key)
            commands.push_back(actions[TFormAction(key)]);
        // The commands at the foot of the page setup and rule galleries.
        commands.push_back(new TgmSpreadSheetMorePaperSizes(&owner));
        commands.push_back(new TgmSpreadSheetMorePageMargins(&owner));
        commands.push_back(new TgmSpreadSheetConditionalFormattingMoreRules(&owner, std::nullopt));
        for (QAction* command : commands) {
            const QString name = command->objectName().isEmpty()
                                     ? QString::fromLatin1(command->metaObject()->className())
                                     : command->objectName();
            CheckHint(name, command->text(), command->statusTip(), russian);
            EXPECT_EQ(command->toolTip(), command->statusTip()) << name.toStdString();
            auto* custom = dynamic_cast<TgmCustomAction*>(command);
            if (!custom || !custom->DefaultHintResString())
                continue;
            // The command re-reads its texts when it is updated: they are
            // the ones the form gave it.
            const TuiResourceString& hint = *custom->DefaultHintResString();
            EXPECT_EQ(hint.Text(), command->statusTip()) << name.toStdString();
            EXPECT_TRUE(QString::fromLatin1(hint.Key).endsWith(QLatin1String("Hint"))) << hint.Key;
            EXPECT_NE(QString::fromUtf8(hint.Russian), QString::fromUtf8(hint.Default)) << hint.Key;
        }
    }
}

} // namespace
