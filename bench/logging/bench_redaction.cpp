// Redaction of every log line against the plain copy every queued line needs
// anyway: the quick check should keep lines without secrets near copy speed.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "bench/logging/ratio_reporter.h"
#include "logging/redaction.h"

namespace {

// Lines as the outputs format them, without secrets: URLs with query
// parameters, JSON, file paths, console colours.
constexpr std::array<std::string_view, 10> kTypicalLines = {
    "2025-03-01T14:05:09 INFO    [Main] [FLOW] Waiting for mpv window...\n",
    "2025-03-01T14:05:09 DEBUG   [mpv] cplayer: Set property: pause -> 1\n",
    "2025-03-01T14:05:10 INFO    [CEF] Loading https://media.example.lan:8096/web/index.html#!/home.html\n",
    "2025-03-01T14:05:11 INFO    [JS] Playback started for item 6f2c1a (https://media.example.lan:8096/web/main.bundle.js:1042)\n",
    "2025-03-01T14:05:11 DEBUG   [crv_mpv::api] loadfile https://media.example.lan:8096/Videos/6f2c1a/stream.mkv?Static=true&MediaSourceId=6f2c1a&DeviceId=abc\n",
    "2025-03-01T14:05:12 TRACE   [mpv] ffmpeg/demuxer: matroska,webm: Stream #0:1(eng): Audio: opus, 48000 Hz, stereo\n",
    "2025-03-01T14:05:12 INFO    [Main] settings update {\"logLevel\":\"info\",\"hwdec\":\"auto\",\"audioPassthrough\":\"\"}\n",
    "\x1b[32m[Main]\x1b[0m Player state changed: playing (position 12.345s, duration 5400.000s)\n",
    "2025-03-01T14:05:13 WARN    [Resource] app://resources/missing.png not found\n",
    "2025-03-01T14:05:13 INFO    [platform] layer web presented 1920x1080 at scale 1.00\n",
};

// Each line carries a credential in a different notation: a query parameter with an underscore, a
// header name with '=', a quoted JSON field and a mixed-case query parameter. They are kept apart
// from the typical lines so that the cost of handling secrets does not blur the figure for
// ordinary lines.
constexpr std::array<std::string_view, 4> kSecretLines = {
    "2025-03-01T14:05:11 DEBUG   [crv_mpv::api] loadfile https://media.example.lan:8096/Videos/6f2c1a/stream.mkv?Static=true&api_key=0123456789abcdef0123456789abcdef\n",
    "2025-03-01T14:05:10 DEBUG   [CEF] GET /Users/Me headers X-Palantrix-Token=0123456789abcdef0123456789abcdef\n",
    "2025-03-01T14:05:10 DEBUG   [CEF] {\"User\":{\"Name\":\"me\"},\"AccessToken\":\"0123456789abcdef0123456789abcdef\"}\n",
    "2025-03-01T14:05:10 DEBUG   [JS] connect ws://media.example.lan:8096/socket?ApiKey=0123456789abcdef&deviceId=abc\n",
};

// Builds a new string for each line, so the baseline includes any allocation that a line of that
// length needs.
template <std::size_t N>
void copy_lines(benchmark::State& state, const std::array<std::string_view, N>& lines) {
    for (auto _ : state) {
        for (std::string_view line : lines) {
            std::string copy(line);
            // The copy is never used, so these two calls keep the compiler from dropping it or its
            // writes.
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * N));
}

// The same loop as copy_lines except for the call that makes the copy, so a difference in time
// comes from redaction. Any change to one loop belongs in the other as well, or the ratio stops
// comparing like with like.
template <std::size_t N>
void redact_lines(benchmark::State& state, const std::array<std::string_view, N>& lines) {
    for (auto _ : state) {
        for (std::string_view line : lines) {
            std::string copy = crv::logging::redacted_copy(line);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
    }
    // Counts lines, not passes over the array: 5 iterations over the 10 typical lines are 50
    // items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * N));
}

// Each pair runs over the same array. Times per iteration compare only within a pair, because the
// two arrays differ in the number and length of their lines.
void BM_CopyTypicalLines(benchmark::State& state) { copy_lines(state, kTypicalLines); }
void BM_RedactTypicalLines(benchmark::State& state) { redact_lines(state, kTypicalLines); }
void BM_CopySecretLines(benchmark::State& state) { copy_lines(state, kSecretLines); }
void BM_RedactSecretLines(benchmark::State& state) { redact_lines(state, kSecretLines); }

// The work stays on the calling thread, so real time is not requested and the reporter compares
// CPU times. The registered names must match the strings in main, as a name without a result
// prints "(not run)".
BENCHMARK(BM_CopyTypicalLines);
BENCHMARK(BM_RedactTypicalLines);
BENCHMARK(BM_CopySecretLines);
BENCHMARK(BM_RedactSecretLines);

}  // namespace

int main(int argc, char** argv) {
    // Speed is the inverse of time, so the copy's time is the numerator. If copying takes 1 us and
    // redacting 2 us, 1 / 2 prints 0.50, which just meets the goal; higher is better. Selecting
    // only one benchmark of a pair on the command line leaves its ratio out.
    return crv::bench::run_with_ratios(
        argc, argv,
        {{"redaction speed / copy speed, typical lines (goal >= 0.5)", "BM_CopyTypicalLines",
          "BM_RedactTypicalLines"},
         {"redaction speed / copy speed, lines with secrets", "BM_CopySecretLines", "BM_RedactSecretLines"}});
}
