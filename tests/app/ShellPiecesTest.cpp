// The splash window, the about page's links and the update check.
#include "AppTestSupport.h"

#include "app/AboutPage.h"
#include "app/GridmereApplication.h"
#include "app/Program.h"
#include "app/SplashScreen.h"
#include "app/UpdateCheck.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/LinkOpenService.h"
#include "support/RecordingLinks.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <stdexcept>

namespace {

// Never sleeps and never has a reply unless told to.
class TFakeUpdateService : public IgmUpdateCheckService
{
public:
    // The length of each wait asked for, in order, so a test can check the schedule without
    // spending the time.
    std::vector<int> waits;
    // Negative means no reply at all; otherwise the reply comes from the poll with this number
    // onwards, counted from 1.
    int replyAfterPolls = -1;
    int polls = 0;
    bool PollReply(QString& AReply) override
    {
        // Counted before the comparison: with replyAfterPolls at 2, the first poll sees 1 and
        // returns false, and the second sees 2 and replies.
        ++polls;
        if (replyAfterPolls < 0 || polls < replyAfterPolls)
            return false;
        AReply = QStringLiteral("9.9.9.9");
        return true;
    }
    void Wait(int AMilliseconds) override { waits.push_back(AMilliseconds); }
};

TEST(SplashScreenTest, ClosingFadesOutInTwentyFourTicks)
{
    // Nothing here deletes the window: it goes by itself after the fade, and the QPointer turns
    // null when it does.
    QPointer<TfrmSplashScreen> splash = new TfrmSplashScreen;
    EXPECT_EQ(splash->size(), QSize(600, 400));
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    splash->show();
    EXPECT_FALSE(splash->close()) << "closing is refused and starts the fade";
    EXPECT_TRUE(splash->Fading());
    // The ticks are called by hand, so the fade doesn't depend on real time. The window has to
    // stay visible through the first 23.
    for (int tick = 1; tick < 24; ++tick) {
        splash->TimerFadeTimer();
        ASSERT_TRUE(splash->isVisible()) << tick;
    }
    // The values fit a fade from 255 in steps of 10: 255 - 23 * 10 = 25, and the 24th tick gives
    // 15 and hides the window.
    EXPECT_EQ(splash->Alpha(), 25);
    splash->TimerFadeTimer();
    EXPECT_EQ(splash->Alpha(), 15);
    EXPECT_FALSE(splash->isVisible());
    // A deferred delete normally waits for the event loop, which doesn't run in this test, so it
    // is delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST(AboutPageTest, LinksOpenOnlyWhenTheyAreWebOrMailAddresses)
{
    TRecordingLinks links;
    int checks = 0;
    auto check = [&] { ++checks; };
    struct TCase
    {
        const char* Address;
        TgmAboutLinkAction Action;
    };
    // An address with "updates" further in starts the check whatever its scheme, and this goes
    // before opening: the second row is a web address and still isn't opened.
    const TCase cases[] = {
        {"about:updates", alaCheckForUpdates},
        {"https://example.org/gridmere/updates", alaCheckForUpdates},
        {"https://example.org/", alaOpened},
        {"mailto:someone@example.org", alaOpened},
        {"updates.html", alaRefused}, // "updates" at the first character is an ordinary link
        {"file:///bin/sh", alaRefused},
        {"/usr/bin/xterm", alaRefused},
        {"javascript:alert(1)", alaRefused},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(gmRouteAboutPageLink(QLatin1String(c.Address), links, check), c.Action) << c.Address;
    // The first two rows only. Neither reaches links.opened, which holds just the plain web and
    // mail addresses.
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(links.opened, QStringList({QStringLiteral("https://example.org/"),
                                         QStringLiteral("mailto:someone@example.org")}));
    EXPECT_TRUE(PrepareAboutPage().contains(QStringLiteral("about:updates")));
}

// Every check runs against a registry file in the test's temporary place and the fake service. The
// test keeps its own pointer to that service to read the waits and set the reply.
class UpdateCheckTest : public TAppTest
{
protected:
    TgmUpdateCheckParams Params(bool AOnDemand, QStringList AArguments = {})
    {
        TgmUpdateCheckParams params;
        params.OnDemand = AOnDemand;
        params.Arguments = std::move(AArguments);
        params.RegistryFileName = TempFile(QStringLiteral("Registry.ini"));
        params.Version = {1, 2, 3, 4};
        params.Service = Service;
        return params;
    }
    // Writes to the same file that Params names, so the next check reads this value. UpdateFile
    // has to succeed first, as the check opens the file on its own.
    void StoreState(const QString& AValue)
    {
        TuiIniFile registry(TempFile(QStringLiteral("Registry.ini")));
        registry.WriteString(QStringLiteral("software\\Deskvale"), QStringLiteral("121"), AValue);
        ASSERT_TRUE(registry.UpdateFile());
    }
    std::shared_ptr<TFakeUpdateService> Service = std::make_shared<TFakeUpdateService>();
};

TEST_F(UpdateCheckTest, AutomaticCheckWaitsFiveTimesAndEndsSilently)
{
    EXPECT_EQ(UpdateCheckThread(Params(false)), ucrNoReply);
    // The n-th wait is n * 333 ms, 4995 ms in all, recorded and not slept.
    EXPECT_EQ(Service->waits, std::vector<int>({333, 666, 999, 1332, 1665}));
    Service->waits.clear();
    // The count has to start again, or the polls of the first run would already be past 2 and the
    // reply would come too early.
    Service->polls = 0;
    Service->replyAfterPolls = 2;
    EXPECT_EQ(UpdateCheckThread(Params(false)), ucrReplied);
    // A wait comes before each poll, so a reply at the second poll costs two waits.
    EXPECT_EQ(Service->waits.size(), 2u);
}

TEST_F(UpdateCheckTest, InstallArgumentsStopTheAutomaticCheck)
{
    // The word counts in any letter case and anywhere in an argument, even within a path, and the
    // argument need not be the first.
    for (const char* argument : {"/INSTALL", "/tmp/Setup/installer.log", "--Install"}) {
        EXPECT_EQ(UpdateCheckThread(Params(false, {QStringLiteral("book.xlsx"), QLatin1String(argument)})),
                  ucrSkipped)
            << argument;
    }
    EXPECT_TRUE(Service->waits.empty());
}

TEST_F(UpdateCheckTest, TheStoredStateDecidesWhetherACheckIsDue)
{
    const QDate today = QDateTime::currentDateTimeUtc().date();
    // Month and day in one number: 5 March gives 3 * 4096 + 5 = 12293. The date is taken in UTC.
    const QString token = QString::number(today.month() * 4096 + today.day());
    const TgmFileVersion version{1, 2, 3, 4};
    const QString registry = TempFile(QStringLiteral("Registry.ini"));
    EXPECT_TRUE(IsUpdateCheckDue(registry, version)) << "no value";
    struct TCase
    {
        QString Stored;
        bool Due;
    };
    // A check isn't due when the stored text contains today's number or the whole running version.
    // A different version, or just a part of the running one, leaves it due.
    const TCase cases[] = {
        {QStringLiteral("x") + token, false},
        {QStringLiteral("checked 1.2.3.4"), false},
        {QStringLiteral("1.2.3.5"), true},
        {QStringLiteral("1"), true},
    };
    for (const TCase& c : cases) {
        StoreState(c.Stored);
        EXPECT_EQ(IsUpdateCheckDue(registry, version), c.Due) << c.Stored.toStdString();
    }
    // The loop ended on a value that leaves the check due, so one that doesn't is stored again
    // before the whole check is run.
    StoreState(QStringLiteral("x") + token);
    EXPECT_EQ(UpdateCheckThread(Params(false)), ucrSkipped);
    EXPECT_TRUE(Service->waits.empty());
}

TEST_F(UpdateCheckTest, ACheckOnDemandFailsAtOnce)
{
    // The argument that makes an automatic check skip has no such effect here: the result is a
    // failure, not ucrSkipped.
    EXPECT_EQ(UpdateCheckThread(Params(true, {QStringLiteral("/install")})), ucrFailed);
    EXPECT_TRUE(Service->waits.empty());
    EXPECT_EQ(gmUpdateCheckFailedText(),
              QStringLiteral("Не удалось проверить обновление программы\nПроверьте подключение к сети"));
    EXPECT_EQ(VersionToText({1, 2, 3, 4}), QStringLiteral("1.2.3.4"));
}

TEST_F(UpdateCheckTest, AFailedCheckOnDemandReportsOnTheUserInterfaceThread)
{
    QObject receiver;
    bool reported = false;
    // reported needs no lock, because the callback runs in this thread's event loop, the same
    // thread that reads it below.
    StartUpdateCheck(Service, true, {}, QString(), &receiver, [&] { reported = true; });
    // The report arrives through the event loop; the timer wakes the loop
    // should it never come.
    QTimer guard;
    guard.start(5000);
    // The timer only wakes the loop; this deadline is what ends it.
    const QDeadlineTimer deadline(5000);
    while (!reported && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(reported);
}

} // namespace

// Whatever an event handler throws is shown once and stops there.
using EventErrorGuardTest = TAppTest;

TEST_F(EventErrorGuardTest, EventHandlerExceptionsAreShownAndStopped)
{
    struct TCase
    {
        std::function<void()> Raise;
        const char* Shown; // a part of the message; nullptr: nothing is shown
    };
    // An exception with a text shows that text, a thrown int must still bring up a message, and
    // uiAbort ends the handler silently.
    const TCase cases[] = {
        {[] { throw EgmException(QStringLiteral("disk full")); }, "disk full"},
        {[] { throw std::runtime_error("bad alloc"); }, "bad alloc"},
        {[] { throw 42; }, ""},
        {[] { uiAbort(); }, nullptr},
    };
    for (const TCase& c : cases) {
        // Dialogs serves all the cases, so each starts from an empty list and the count of 1 below
        // holds for it alone.
        Dialogs.asked.clear();
        TgmEventErrorGuard guard(&Dialogs);
        // Starts as true so that the false expected below can only come from Deliver.
        bool handled = true;
        EXPECT_NO_THROW(handled = guard.Deliver([&] {
            c.Raise();
            return true;
        }));
        EXPECT_FALSE(handled);
        if (!c.Shown) {
            EXPECT_TRUE(Dialogs.asked.empty());
            continue;
        }
        ASSERT_EQ(Dialogs.asked.size(), 1u);
        EXPECT_TRUE(Dialogs.asked[0].Text.contains(QLatin1String(c.Shown))) << Dialogs.asked[0].Text.toStdString();
        EXPECT_EQ(Dialogs.asked[0].Kind, mdkError);
    }
}

TEST(QtTranslations, StandardButtonsSpeakRussian)
{
    // Installed on the application object that all tests of the program share.
    QTranslator* translator = gmInstallQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Debian's qt6-translations-l10n is missing";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    // Taken off again so that later tests don't get Russian button texts, then deleted, as the
    // test owns it.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}
