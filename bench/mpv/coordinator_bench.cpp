// How fast the coordinator folds player events, and how many listener rounds
// a burst of "time-pos" reports costs.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "mpv/coordinator.h"
#include "mpv/playback_fold.h"

namespace crv::mpv {
namespace {

// A playing video with libmpv's usual traffic: positions, cache ranges,
// display rate re-reports, an occasional pause.
std::vector<PlayerEvent> typical_traffic(std::size_t count) {
    std::vector<PlayerEvent> events;
    events.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto n = static_cast<std::int64_t>(i);
        switch (i % 8) {
            case 3:
                events.push_back(event::BufferedRanges{{{0, n * 400'000}}});
                break;
            case 5:
                events.push_back(event::DisplayRate{60.0});
                break;
            case 7:
                events.push_back(event::Pause{i % 16 == 7});
                break;
            default:
                events.push_back(event::Position{n * 40'000});
        }
    }
    return events;
}

void BM_FoldEvents(benchmark::State& state) {
    const std::vector<PlayerEvent> events = typical_traffic(static_cast<std::size_t>(state.range(0)));
    PlaybackFold fold;
    fold.fold_batch(std::vector<PlayerEvent>{event::LoadRequested{"x"}, event::FileLoaded{}, event::Pause{false}});
    for (auto _ : state) {
        benchmark::DoNotOptimize(fold.fold_batch(events));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FoldEvents)->Arg(1)->Arg(64)->Arg(250)->Arg(1000)->Arg(4000);

// Counts listener rounds: a round starts whenever the first listener runs
// after the second one (each listener gets a whole batch before the next).
struct RoundCounter {
    std::atomic<int> rounds{0};
    std::atomic<int> notifications{0};
    bool second_ran_last = true;  // coordinator worker only

    void attach(Coordinator& coordinator) {
        coordinator.add_notification_listener(ListenerList::First, [this](const Notification&) {
            if (second_ran_last) {
                ++rounds;
            }
            second_ran_last = false;
        });
        coordinator.add_notification_listener(ListenerList::First, [this](const Notification&) {
            second_ran_last = true;
            ++notifications;
        });
    }
};

// A gate that holds the worker inside a file-loaded listener, so that a
// burst posted meanwhile is taken as one batch.
struct Gate {
    std::mutex mutex;  // guards open and entered
    std::condition_variable changed;
    bool open = false;
    bool entered = false;

    void hold() {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        open = false;
        entered = false;
    }
    void wait_entered() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

void wait_for(const std::atomic<int>& value, int target) {
    while (value.load() < target) {
        std::this_thread::yield();
    }
}

// The worker is busy while the burst arrives: the design says one round.
void BM_BurstWhileBusy(benchmark::State& state) {
    auto coordinator = Coordinator::create();
    RoundCounter counter;
    counter.attach(*coordinator);
    Gate gate;
    coordinator->add_file_loaded_listener(ListenerList::First, [&] { gate.hold(); });
    coordinator->start();
    std::int64_t position = 0;
    int burst_rounds = 0;
    for (auto _ : state) {
        const int before_notifications = counter.notifications.load();
        coordinator->post(event::FileLoaded{});
        gate.wait_entered();
        const int rounds_before = counter.rounds.load();
        for (int i = 0; i < 1000; ++i) {
            coordinator->post(event::Position{++position});
        }
        gate.release();
        wait_for(counter.notifications, before_notifications + 1001);
        burst_rounds += counter.rounds.load() - rounds_before;
    }
    coordinator->stop();
    state.counters["rounds_per_burst"] = benchmark::Counter(burst_rounds, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BurstWhileBusy)->UseRealTime();

// The burst arrives while the worker is idle and wakes on the first report.
void BM_BurstWhileIdle(benchmark::State& state) {
    auto coordinator = Coordinator::create();
    RoundCounter counter;
    counter.attach(*coordinator);
    coordinator->start();
    std::int64_t position = 0;
    for (auto _ : state) {
        const int before = counter.notifications.load();
        for (int i = 0; i < 1000; ++i) {
            coordinator->post(event::Position{++position});
        }
        wait_for(counter.notifications, before + 1000);
    }
    coordinator->stop();
    state.counters["rounds_per_burst"] =
        benchmark::Counter(counter.rounds.load(), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BurstWhileIdle)->UseRealTime();

}  // namespace
}  // namespace crv::mpv

BENCHMARK_MAIN();
