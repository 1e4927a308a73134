// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/constants.h"
#include "platform/extended_soft.h"
#include "platform/extended_x87.h"

#include <benchmark/benchmark.h>

#include <string>

// One formula step and one decimal text on each backend of the extended
// format, side by side: what the choice of backend costs.
namespace {

using namespace velkaro;

// pitch factor = (2.54 * pitch) * 60, stored, its failure flags read.
void StepX87(benchmark::State& state) {
    double pitch = 23;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pitch);
        const double stored = x87::toDouble(x87::mul(x87::mul(kInchToCm, pitch), Extended(60.0)));
        if ((x87::statusWord() & x87::kFailures) != 0) {
            state.SkipWithError("failure flag");
        }
        benchmark::DoNotOptimize(stored);
    }
    x87::clearFlags();
}
BENCHMARK(StepX87);

void StepSoft(benchmark::State& state) {
    double pitch = 23;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pitch);
        soft::flagWord = 0;
        const double stored =
            soft::toDouble(soft::mul(soft::mul(kInchToCm, pitch), Extended(60.0)));
        if ((soft::flagWord & soft::kFailures) != 0) {
            state.SkipWithError("failure flag");
        }
        benchmark::DoNotOptimize(stored);
    }
}
BENCHMARK(StepSoft);

void DecimalTextX87(benchmark::State& state) {
    const std::string text = "2.07e0";
    for (auto _ : state) {
        benchmark::DoNotOptimize(x87::parseDecimal(text));
    }
    x87::clearFlags();
}
BENCHMARK(DecimalTextX87);

void DecimalTextSoft(benchmark::State& state) {
    const std::string text = "2.07e0";
    for (auto _ : state) {
        benchmark::DoNotOptimize(soft::parseDecimal(text));
    }
}
BENCHMARK(DecimalTextSoft);

} // namespace

BENCHMARK_MAIN();
