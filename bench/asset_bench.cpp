// Reading a shipped file through the asset bundle; a baseline for the benchmarks that follow.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "utils/platform/asset_bundle.h"

static void BM_AssetLoad(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(davo::AssetBundle::load("assets/fonts/MaterialIcons.codepoints"));
}
BENCHMARK(BM_AssetLoad);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    davo::AssetBundle::setRoot(QCoreApplication::applicationDirPath() + "/..");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
