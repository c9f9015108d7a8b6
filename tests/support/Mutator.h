#pragma once
// Random damage for the readers of outside bytes: flips, cuts, insertions,
// duplicated runs and planted extreme numbers, applied to valid seeds. The
// smoke tests built on it run a fixed number of mutations with a fixed seed,
// so a failure repeats; GM_FUZZ_ITERATIONS and GM_FUZZ_SEED turn the same
// tests into a longer hunt by hand.

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

// How many mutations a smoke test runs: its default, or the environment's.
inline int gmFuzzIterations(int ADefault)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("GM_FUZZ_ITERATIONS", &ok);
    return ok && value > 0 ? value : ADefault;
}

inline quint32 gmFuzzSeed()
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("GM_FUZZ_SEED", &ok);
    return ok ? quint32(value) : 20261216u;
}

class TFuzzMutator
{
public:
    explicit TFuzzMutator(quint32 ASeed = gmFuzzSeed()) : FRandom(ASeed) {}

    int Below(int ALimit) { return ALimit <= 0 ? 0 : int(FRandom() % quint32(ALimit)); }
    bool Chance(int AOneIn) { return Below(AOneIn) == 0; }

    // One to a few random edits of the data; ATokens are tokens worth
    // planting (markup, keywords) beside the random bytes.
    QByteArray Mutate(QByteArray AData, const std::vector<QByteArray>& ATokens = {})
    {
        const int edits = 1 + Below(Chance(4) ? 16 : 3);
        for (int i = 0; i < edits; ++i)
            MutateOnce(AData, ATokens);
        return AData;
    }

    QString MutateText(const QString& AText, const std::vector<QByteArray>& ATokens = {})
    {
        return QString::fromUtf8(Mutate(AText.toUtf8(), ATokens));
    }

private:
    void MutateOnce(QByteArray& AData, const std::vector<QByteArray>& ATokens)
    {
        const int size = int(AData.size());
        const int pos = Below(size + 1);
        switch (Below(9)) {
        case 0: // flip a bit
            if (size > 0)
                AData[Below(size)] = char(AData[Below(size)] ^ (1 << Below(8)));
            break;
        case 1: // a random byte
            if (size > 0)
                AData[Below(size)] = char(Below(256));
            break;
        case 2: // cut the tail
            AData.truncate(Below(size + 1));
            break;
        case 3: // remove a run
            AData.remove(pos, 1 + Below(16));
            break;
        case 4: // insert random bytes
        {
            QByteArray bytes;
            for (int i = Below(8) + 1; i > 0; --i)
                bytes.append(char(Below(256)));
            AData.insert(pos, bytes);
            break;
        }
        case 5: // duplicate a run, many times now and then
            if (size > 0) {
                const int from = Below(size);
                const QByteArray run = AData.mid(from, 1 + Below(32));
                AData.insert(pos, Chance(8) ? run.repeated(1 + Below(200)) : run);
            }
            break;
        case 6: // an extreme 32-bit number in place
            if (size >= 4) {
                static const quint32 values[] = {0,          1,          0x7F,       0x80,       0xFF,
                                                 0x7FFF,     0x8000,     0xFFFF,     0x7FFFFFFF, 0x80000000,
                                                 0xFFFFFFFF, 0xFFFFFFFE, 0x40000000, 0x10000};
                const quint32 value = values[Below(int(std::size(values)))];
                const int at = Below(size - 3);
                const int width = Chance(2) ? 4 : 2;
                std::memcpy(AData.data() + at, &value, size_t(width));
            }
            break;
        case 7: // plant a token
            if (!ATokens.empty())
                AData.insert(pos, ATokens[size_t(Below(int(ATokens.size())))]);
            break;
        default: // swap two runs
            if (size > 2) {
                const int a = Below(size), b = Below(size), len = 1 + Below(8);
                const QByteArray ra = AData.mid(a, len), rb = AData.mid(b, len);
                if (a < b && a + len <= b) {
                    AData.replace(b, rb.size(), ra);
                    AData.replace(a, ra.size(), rb);
                }
            }
            break;
        }
    }

    std::mt19937 FRandom;
};

// Runs the reader on the input: success or an exception of the family are
// both fine; any other exception fails the test, showing the input.
inline void gmFuzzExpectCleanOutcome(const QByteArray& AInput, const std::function<void(const QByteArray&)>& ARead)
{
    try {
        ARead(AInput);
    } catch (const EgmException&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << "foreign exception " << e.what() << " for input " << AInput.toHex().toStdString();
    }
}
