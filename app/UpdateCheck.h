#pragma once
// The update check. It runs on a thread of its own, touches no window and
// no document, and is never waited for: the thread owns copies of all it
// reads (arguments, version, registry file name, the service), so the
// program may quit while it runs.
//
// This build fetches nothing: the network service never has a reply. The
// automatic check at start-up waits about five seconds for one (when a check
// is due) and ends silently; a check on demand reports at once that the
// check failed. Where the reply comes from is the update check service of
// the program's services (IgmUpdateCheckService, in
// spreadsheet/model/SpreadSheetServices.h); tests hand in one of their own,
// which never reaches the network and never sleeps.

#include "spreadsheet/model/SpreadSheetServices.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

// The service of this build: no reply ever arrives.
class TgmOfflineUpdateCheckService : public IgmUpdateCheckService
{
public:
    bool PollReply(QString&) override { return false; }
    void Wait(int AMilliseconds) override;
};

using TgmFileVersion = std::array<quint16, 4>; // major, minor, release, build

// The program's own version, from the build.
TgmFileVersion GetOwnFileVersion();
// "major.minor.release.build".
QString VersionToText(const TgmFileVersion& AVersion);

// Whether the automatic check should wait for a reply: the registry value
// "121" under software\Deskvale marks a check done today (it holds the day
// token month * 4096 + day of today, UTC) or for this version (it holds the
// version text); anything else, or no value, makes the check due.
bool IsUpdateCheckDue(const QString& ARegistryFileName, const TgmFileVersion& AVersion);

// What a check needs, copied for its thread.
struct TgmUpdateCheckParams
{
    bool OnDemand = false;
    QStringList Arguments;
    QString RegistryFileName;
    TgmFileVersion Version{};
    std::shared_ptr<IgmUpdateCheckService> Service;
};

enum TgmUpdateCheckResult : quint8 { ucrSkipped, ucrNoReply, ucrFailed, ucrReplied };

// The body of the check thread (run directly by tests).
TgmUpdateCheckResult UpdateCheckThread(const TgmUpdateCheckParams& AParams);

// Starts a check asking AService (nullptr: the offline one) on a new
// detached thread. AOnFailed runs on the thread that owns AReceiver's event
// loop (the user interface) when a check on demand failed, unless AReceiver
// is gone by then.
class QObject;
void StartUpdateCheck(std::shared_ptr<IgmUpdateCheckService> AService, bool AOnDemand, const QStringList& AArguments,
                      const QString& ARegistryFileName, QObject* AReceiver = nullptr,
                      std::function<void()> AOnFailed = {});

// The failure message of a check on demand.
QString gmUpdateCheckFailedText();
