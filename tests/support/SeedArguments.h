#pragma once
// The seeds of a long randomized run made by hand: --seeds=N
// [--first-seed=S] on the test program's command line. No --seeds (or a
// count below 1) means the run is skipped.
#include <QCoreApplication>
#include <QString>
#include <QStringList>

struct TgmTestSeedArguments
{
    int Count = 0;
    quint32 First = 1000;
};

inline TgmTestSeedArguments gmTestSeedArguments()
{
    TgmTestSeedArguments seeds;
    for (const QString& argument : QCoreApplication::arguments()) {
        if (argument.startsWith(QLatin1String("--seeds=")))
            seeds.Count = argument.mid(8).toInt();
        else if (argument.startsWith(QLatin1String("--first-seed=")))
            seeds.First = argument.mid(13).toUInt();
    }
    return seeds;
}
