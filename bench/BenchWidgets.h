#pragma once
// The entry point of the benchmarks that open dialogs or widgets: they need
// a widget application, offscreen unless a platform is chosen.

#include <benchmark/benchmark.h>

#include <QApplication>

namespace gmBench {

inline int WidgetsMain(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace gmBench
