// Lines per second through an output (format, redact, queue, writer thread)
// against writing the same lines straight to a file on the calling thread.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/logging/ratio_reporter.h"
#include "logging/console.h"
#include "logging/line_format.h"
#include "logging/log_file.h"
#include "logging/output.h"

namespace {

namespace fs = std::filesystem;
using crv::logging::Level;
using crv::logging::LineStyle;

// One iteration is a whole batch, so times per iteration are for 1000 lines; SetItemsProcessed
// multiplies by this to report lines per second.
constexpr int kLinesPerIteration = 1000;
// A fixed time keeps the formatted lines identical between runs and leaves reading the clock out
// of the measurement.
constexpr crv::logging::LocalTime kTime{2025, 3, 1, 14, 5, 9, 123};

constexpr std::array<std::string_view, 4> kMessages = {
    "[FLOW] Waiting for mpv window...",
    "cplayer: Set property: pause -> 1",
    "loadfile https://media.example.lan:8096/Videos/6f2c1a/stream.mkv?Static=true&MediaSourceId=6f2c1a",
    "Player state changed: playing (position 12.345s, duration 5400.000s)",
};

// The directory is created on the first call, and later calls return the same path. The process id
// in its name keeps benchmarks running at the same time apart.
fs::path bench_dir() {
    static const fs::path dir = [] {
        fs::path path = fs::temp_directory_path() / ("crv-bench-logging-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    return dir;
}

// Standard error goes to a file while a console benchmark runs, as when the
// program's output is redirected.
class StderrToFile {
public:
    // The old descriptor is duplicated before dup2 replaces it, since it could not be restored
    // otherwise. Standard error then holds its own reference to the file, so `fd` can be closed at
    // once.
    explicit StderrToFile(const fs::path& file)
        : m_saved(::dup(STDERR_FILENO)) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrToFile() {
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }

private:
    int m_saved;
};

// Waiting inside the timed loop charges each batch for its writing as well as its queueing, and
// keeps lines of one batch from piling up behind the next.
void queue_lines(benchmark::State& state, crv::logging::Output& output) {
    for (auto _ : state) {
        for (int i = 0; i < kLinesPerIteration; ++i) {
            output.write(kTime, "Main", Level::Info, kMessages[static_cast<std::size_t>(i) % kMessages.size()]);
        }
        output.wait_until_written();
    }
    state.SetItemsProcessed(state.iterations() * kLinesPerIteration);
}

// The four lines are formatted once, before timing starts, so the loop measures `write` alone. The
// queued side formats every line again, and that cost is meant to show in the ratio.
template <typename Write>
void write_lines_directly(benchmark::State& state, const LineStyle& style, Write write) {
    std::array<std::string, kMessages.size()> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        crv::logging::format_line(lines[i], style, kTime, "Main", Level::Info, kMessages[i]);
    }
    for (auto _ : state) {
        for (int i = 0; i < kLinesPerIteration; ++i) {
            write(lines[static_cast<std::size_t>(i) % lines.size()]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLinesPerIteration);
}

void BM_FileDirect(benchmark::State& state) {
    auto file = crv::logging::open_log_file((bench_dir() / "direct.log").string());
    write_lines_directly(state, LineStyle{LineStyle::Kind::File}, [&](std::string_view line) { file->write(line); });
}

// `file` is declared before `output` because the callback holds a reference to it: locals are
// destroyed in reverse order, so the file outlives the output that writes to it.
void BM_FileOutput(benchmark::State& state) {
    auto file = crv::logging::open_log_file((bench_dir() / "queued.log").string());
    crv::logging::Output output(LineStyle{LineStyle::Kind::File}, "bench-file",
                                [&](std::string_view line) { file->write(line); });
    queue_lines(state, output);
}

void BM_ConsoleDirect(benchmark::State& state) {
    const StderrToFile redirect(bench_dir() / "console-direct.txt");
    write_lines_directly(state, LineStyle{LineStyle::Kind::Console}, crv::logging::write_to_console);
}

// `redirect` comes first so that it is destroyed last: standard error is restored only after the
// output has gone.
void BM_ConsoleOutput(benchmark::State& state) {
    const StderrToFile redirect(bench_dir() / "console-queued.txt");
    crv::logging::Output output(LineStyle{LineStyle::Kind::Console}, "bench-console",
                                crv::logging::write_to_console);
    queue_lines(state, output);
}

// Wall time is needed because the queued variants write on another thread, whose work the calling
// thread's CPU time would miss. The direct variants use it too, so that both sides of a ratio are
// in the same measure.
BENCHMARK(BM_FileDirect)->UseRealTime();
BENCHMARK(BM_FileOutput)->UseRealTime();
BENCHMARK(BM_ConsoleDirect)->UseRealTime();
BENCHMARK(BM_ConsoleOutput)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The reporter divides times, and lines per second is the inverse of time, so the direct
    // benchmark goes first. If direct takes 2 ms and queued 4 ms for a batch, 2 / 4 prints 0.50:
    // half the lines per second.
    const int result = crv::bench::run_with_ratios(
        argc, argv,
        {{"file: queued lines/s / direct lines/s", "BM_FileDirect", "BM_FileOutput"},
         {"console: queued lines/s / direct lines/s", "BM_ConsoleDirect", "BM_ConsoleOutput"}});
    // Removal waits until every benchmark has finished with its files. A failure here is ignored
    // and leaves the exit code as it was.
    std::error_code ignored;
    fs::remove_all(bench_dir(), ignored);
    return result;
}
