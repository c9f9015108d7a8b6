#pragma once
// Where per-user state lives. The local application-data folder is
// $LOCALAPPDATA when that names an absolute folder, else the XDG data home
// ($XDG_DATA_HOME, or ~/.local/share). A relative value is never used, so
// the program never writes its state into whatever folder it was started in.

#include <QString>

// The local application-data folder; empty when none can be determined.
QString uiLocalAppDataFolder();

// The program's own folder under it (created with any missing parents);
// empty when it cannot be determined or created.
QString uiApplicationConfigFolder(const QString& AFolderName);

// The registry of the program: values under key paths, kept as an INI file
// (sections are key paths) in the configuration folder.
QString uiRegistryFileName(const QString& AConfigFolder);
