#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

// The main of a benchmark that draws with Mesa's software rasteriser, which reads its thread count
// when the GL context is made: the figures are those of two threads (a mid-range phone's share of
// cores) unless LP_NUM_THREADS says otherwise.
inline int runSoftwareGlBenchmarks(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
