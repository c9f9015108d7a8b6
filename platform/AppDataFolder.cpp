/*
 * Works out where per-user state is kept, from the base folder to the program's folder to the
 * registry file. An empty string stands for failure and is passed on by the next step, so a caller
 * can chain the calls and test the last result.
 */
#include "platform/AppDataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString uiLocalAppDataFolder()
{
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (!local.isEmpty() && QDir::isAbsolutePath(local))
        return QDir::cleanPath(local);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::isAbsolutePath(data) ? QDir::cleanPath(data) : QString();
}

QString uiApplicationConfigFolder(const QString& AFolderName)
{
    const QString base = uiLocalAppDataFolder();
    // A folder name with a separator or a parent reference would leave the
    // data folder.
    if (base.isEmpty() || AFolderName.isEmpty() || AFolderName.contains(u'/') || AFolderName == u".."
        || AFolderName == u".")
        return QString();
    const QString folder = QDir(base).filePath(AFolderName);
    // mkpath also succeeds when the folder exists already, so repeated calls are fine.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return QString();
    return folder;
}

QString uiRegistryFileName(const QString& AConfigFolder)
{
    return AConfigFolder.isEmpty() ? QString() : QDir(AConfigFolder).filePath(QStringLiteral("Registry.ini"));
}
