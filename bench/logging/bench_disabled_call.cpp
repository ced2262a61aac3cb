// A log call that the filter turns away, against an empty function call: a
// disabled event must cost a comparison or two and never format its text.
#include <benchmark/benchmark.h>

#include "bench/logging/ratio_reporter.h"
#include "logging/logging.h"

namespace {

[[gnu::noinline]] void empty_call(int value) {
    benchmark::DoNotOptimize(value);
}

void BM_EmptyFunctionCall(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        empty_call(++i);
    }
}

// TRACE is below the most verbose level any directive enables: the global
// comparison alone turns it away.
void BM_DisabledByGlobalLevel(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        CRV_TRACE("Main", "position {} of {}", ++i, 5400);
    }
}

// DEBUG passes the global comparison (mpv keeps it) but not "Main"'s own
// directive: the per-callsite cache answers.
void BM_DisabledByTarget(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        CRV_DEBUG("Main", "position {} of {}", ++i, 5400);
    }
}

BENCHMARK(BM_EmptyFunctionCall);
BENCHMARK(BM_DisabledByGlobalLevel);
BENCHMARK(BM_DisabledByTarget);

}  // namespace

int main(int argc, char** argv) {
    crv::logging::init_logging("", "warn,mpv=debug");
    return crv::bench::run_with_ratios(
        argc, argv,
        {{"disabled by global level / empty call (goal <= 3)", "BM_DisabledByGlobalLevel", "BM_EmptyFunctionCall"},
         {"disabled by target / empty call (goal <= 3)", "BM_DisabledByTarget", "BM_EmptyFunctionCall"}});
}
