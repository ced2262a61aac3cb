// A console reporter that also prints, after the run, how pairs of
// benchmarks from the same run compare: these machines are too noisy for
// absolute figures to mean much on their own.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace crv::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string label;
        // Time per iteration of `numerator` divided by that of `denominator`
        // (benchmark names without the "/real_time" suffix).
        std::string numerator;
        std::string denominator;
    };

    RatioReporter(OutputOptions options, std::vector<Ratio> ratios)
        : ConsoleReporter(options), m_ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // Wall time only where the benchmark asked for it (work on
                // other threads); otherwise the CPU time, which the other
                // processes on a busy machine disturb less.
                benchmark::BenchmarkName name = run.run_name;
                const bool real_time = !name.time_type.empty();
                name.time_type.clear();
                m_times[name.str()] = real_time ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios() const {
        std::printf("\nRatios (same run):\n");
        for (const Ratio& ratio : m_ratios) {
            const auto numerator = m_times.find(ratio.numerator);
            const auto denominator = m_times.find(ratio.denominator);
            if (numerator == m_times.end() || denominator == m_times.end() || denominator->second <= 0) {
                std::printf("  %-58s  (not run)\n", ratio.label.c_str());
                continue;
            }
            std::printf("  %-58s  %.2f\n", ratio.label.c_str(), numerator->second / denominator->second);
        }
    }

private:
    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_times;
};

// Runs the benchmarks selected on the command line, then prints the ratios.
inline int run_with_ratios(int argc, char** argv, std::vector<RatioReporter::Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Colours only for a terminal, so that redirected results stay plain.
    const auto options = static_cast<benchmark::ConsoleReporter::OutputOptions>(
        benchmark::ConsoleReporter::OO_Tabular | (::isatty(STDOUT_FILENO) == 1 ? benchmark::ConsoleReporter::OO_Color : 0));
    RatioReporter reporter(options, std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace crv::bench
