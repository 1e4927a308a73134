// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/speed_core.h"
#include "commands/window_texts.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velkaro;

const NumberFormat kFormat{'.'};
const Warn kIgnoreWarning = [](const std::string&) {};

// "Neu berechnen", text in to text out.
void SpeedCommand(benchmark::State& state) {
    Calculator calculator;
    for (auto _ : state) {
        WindowTexts texts;
        texts.Edit4 = "23";
        texts.Edit3 = "2.07";
        texts.Edit1 = "5750";
        texts.Edit2 = "25";
        texts.CheckBox1 = true;
        benchmark::DoNotOptimize(runSpeedCommand(calculator, texts, kIgnoreWarning, kFormat));
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(SpeedCommand);

// The speed command's steps alone, doubles in and out, as a chart or a live
// source calls them.
void SpeedSteps(benchmark::State& state) {
    const SpeedSetup setup{23, 2.07, 5750, 25, true};
    for (auto _ : state) {
        velkaro::SpeedSteps steps;
        benchmark::DoNotOptimize(computeSpeed(setup, steps));
        benchmark::DoNotOptimize(steps);
    }
}
BENCHMARK(SpeedSteps);

// "Schlupf berechnen" after one speed command, text in to text out.
void SlipCommand(benchmark::State& state) {
    Calculator calculator;
    WindowTexts texts;
    texts.Edit4 = "21";
    texts.Edit3 = "2";
    texts.Edit1 = "5500";
    runSpeedCommand(calculator, texts, kIgnoreWarning, kFormat);
    for (auto _ : state) {
        texts.Edit5 = "40.005";
        benchmark::DoNotOptimize(runSlipCommand(calculator, texts, kIgnoreWarning, kFormat));
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(SlipCommand);

// The four texts of the speed command, text to double.
void ReadNumberTexts(benchmark::State& state) {
    const std::string texts[] = {"23", "2.07", "5750", "25"};
    for (auto _ : state) {
        for (const std::string& text : texts) {
            benchmark::DoNotOptimize(StrToFloat(text, kFormat));
        }
    }
}
BENCHMARK(ReadNumberTexts);

// The seven texts the speed command writes, double to text.
void WriteNumberTexts(benchmark::State& state) {
    const double values[] = {23, 2.07, 5750, 25, 77.22, 47.99, 41.7};
    for (auto _ : state) {
        for (const double value : values) {
            benchmark::DoNotOptimize(FloatToStr(value, kFormat));
        }
    }
}
BENCHMARK(WriteNumberTexts);

} // namespace

BENCHMARK_MAIN();
