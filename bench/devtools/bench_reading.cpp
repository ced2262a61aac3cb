// Taking in one large DevTools message (a screencast frame of a large page)
// as the pipe delivers it, in chunks: finding its end should cost about what
// gathering its bytes costs at every size (a search from the start of the
// message for every chunk would grow with the square of its size).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "bench/logging/ratio_reporter.h"
#include "cef/src/chromium/devtools_message.h"

namespace {

constexpr std::size_t kChunk = 256 * 1024;  // what the reader asks for at once

std::string message_of(std::size_t mebibytes) {
    std::string message = R"({"method":"Page.screencastFrame","params":{"data":")";
    message.append(mebibytes * 1024 * 1024, 'A');
    message.append(R"("}})");
    message.push_back('\0');
    return message;
}

// Baseline: the bytes gathered into one buffer, as any reader must.
void BM_Gather(benchmark::State& state) {
    const std::string message = message_of(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string gathered;
        for (std::size_t at = 0; at < message.size(); at += kChunk) {
            gathered.append(std::string_view(message).substr(at, kChunk));
        }
        benchmark::DoNotOptimize(gathered.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}

void BM_Split(benchmark::State& state) {
    const std::string message = message_of(static_cast<std::size_t>(state.range(0)));
    std::size_t seen = 0;
    cef_runtime::chromium::MessageSplitter splitter(
        cef_runtime::chromium::kMaxMessageBytes, [&seen](std::string_view text) { seen += text.size(); },
        [](std::string_view) {});
    for (auto _ : state) {
        for (std::size_t at = 0; at < message.size(); at += kChunk) {
            splitter.append(std::string_view(message).substr(at, kChunk));
        }
    }
    benchmark::DoNotOptimize(seen);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}

BENCHMARK(BM_Gather)->Arg(16)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split)->Arg(16)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return crv::bench::run_with_ratios(
        argc, argv,
        {{"split / gather, 16 MiB message", "BM_Split/16", "BM_Gather/16"},
         {"split / gather, 60 MiB message", "BM_Split/60", "BM_Gather/60"}});
}
