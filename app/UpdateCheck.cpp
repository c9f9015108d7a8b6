/*
 * Decides whether an update check should run and runs it on a detached thread. StartUpdateCheck
 * gathers the parameters and moves them into the thread, where UpdateCheckThread asks the service
 * for a reply. An automatic check must first pass the argument and registry tests, then polls
 * several times; a check on demand skips both tests and polls once. Only ucrFailed, which only a
 * check on demand returns, leads to a call back through the application's event loop; the other
 * results end silently.
 */
#include "app/UpdateCheck.h"

#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <thread>

#ifndef GM_VERSION
#define GM_VERSION "0.0"
#endif

namespace {

const QString StateKey = QStringLiteral("software\\Deskvale");
const QString StateValue = QStringLiteral("121");

} // namespace

void TgmOfflineUpdateCheckService::Wait(int AMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
}

TgmFileVersion GetOwnFileVersion()
{
    TgmFileVersion version{};
    const QStringList parts = QStringLiteral(GM_VERSION).split(u'.');
    // Missing parts stay 0 and parts after the fourth are ignored: "0.0" gives 0.0.0.0. A part
    // that is not a number also becomes 0.
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        version[size_t(i)] = quint16(parts[i].toUInt());
    return version;
}

QString VersionToText(const TgmFileVersion& AVersion)
{
    return QStringLiteral("%1.%2.%3.%4").arg(AVersion[0]).arg(AVersion[1]).arg(AVersion[2]).arg(AVersion[3]);
}

bool IsUpdateCheckDue(const QString& ARegistryFileName, const TgmFileVersion& AVersion)
{
    if (ARegistryFileName.isEmpty())
        return true;
    const TuiIniFile registry(ARegistryFileName);
    if (!registry.ValueExists(StateKey, StateValue))
        return true;
    // The value is read into a buffer of 32 bytes.
    const QString stored = QString::fromLatin1(registry.ReadString(StateKey, StateValue).toLatin1().left(31));
    // A dot marks a stored version text; without one the value is taken as a day token. For 5
    // March the token is 3 * 4096 + 5 = 12293.
    if (!stored.contains(u'.')) {
        const QDate today = QDateTime::currentDateTimeUtc().date();
        if (stored.contains(QString::number(today.month() * 4096 + today.day())))
            return false;
    } else if (stored.contains(VersionToText(AVersion)))
        return false;
    return true;
}

TgmUpdateCheckResult UpdateCheckThread(const TgmUpdateCheckParams& AParams)
{
    if (!AParams.Service)
        return ucrSkipped;
    QString reply;
    // Tested before the arguments and the registry, so neither can suppress a check the user asked
    // for. There is no wait here: the first poll decides.
    if (AParams.OnDemand)
        return AParams.Service->PollReply(reply) ? ucrReplied : ucrFailed;
    // The word counts in any letter case and anywhere in an argument, so "--Reinstall" skips the
    // check too.
    for (const QString& argument : AParams.Arguments)
        if (argument.toLower().contains(QStringLiteral("install")))
            return ucrSkipped;
    if (!IsUpdateCheckDue(AParams.RegistryFileName, AParams.Version))
        return ucrSkipped;
    // Each wait comes before its poll and is longer than the last: 333, 666, 999, 1332 and 1665
    // ms, 4995 ms in all when no reply comes. A reply ends the loop early.
    for (int j = 1; j <= 5; ++j) {
        AParams.Service->Wait(333 * j);
        if (AParams.Service->PollReply(reply))
            return ucrReplied;
    }
    return ucrNoReply;
}

void StartUpdateCheck(std::shared_ptr<IgmUpdateCheckService> AService, bool AOnDemand, const QStringList& AArguments,
                      const QString& ARegistryFileName, QObject* AReceiver, std::function<void()> AOnFailed)
{
    TgmUpdateCheckParams params;
    params.OnDemand = AOnDemand;
    params.Arguments = AArguments;
    params.RegistryFileName = ARegistryFileName;
    params.Version = GetOwnFileVersion();
    // The parameters share ownership of the service, which keeps it alive for as long as the
    // detached thread uses it.
    params.Service = AService ? std::move(AService) : std::make_shared<TgmOfflineUpdateCheckService>();
    // Deep copies: QString shares its data, and the thread may outlive the
    // caller's strings.
    for (QString& argument : params.Arguments)
        argument = QString(argument.constData(), argument.size());
    params.RegistryFileName = QString(params.RegistryFileName.constData(), params.RegistryFileName.size());
    // The report goes back through a guarded pointer held by the receiver's
    // thread: a QPointer may only be read on that thread, so the worker hands
    // the call to the receiver's event loop and the loop checks it there.
    std::thread([params = std::move(params), receiver = QPointer<QObject>(AReceiver),
                 onFailed = std::move(AOnFailed)]() mutable {
        const TgmUpdateCheckResult result = UpdateCheckThread(params);
        if (result != ucrFailed || !onFailed)
            return;
        // With no application object there is no event loop to carry the report, so it is dropped.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // The call is queued to the application object and runs on that object's thread, so the
        // receiver has to live there as well. The lambda holds its own copies of the pointer and
        // the callback, because the worker may have ended by the time it runs.
        QMetaObject::invokeMethod(
            app,
            [receiver, onFailed] {
                if (receiver)
                    onFailed();
            },
            Qt::QueuedConnection);
    }).detach();
}

QString gmUpdateCheckFailedText()
{
    return QStringLiteral("Не удалось проверить обновление программы\nПроверьте подключение к сети");
}
