// A bounded queue of finished lines and the thread that writes them out.
//
// Producers never wait for I/O: `push` only takes the queue's lock to append,
// and a line that finds the queue full is dropped. The writer thread takes
// all waiting lines at once and writes them in order through its sink.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/worker_thread.h"

namespace crv::logging {

inline constexpr std::size_t kQueueCapacity = 128'000;

class LineWriter {
public:
    // Called on the writer thread for each line, in queue order. Failures are
    // the sink's to handle: the line is lost and the writer goes on.
    using Sink = std::function<void(std::string_view line)>;

    LineWriter(std::string thread_name, Sink sink, std::size_t capacity = kQueueCapacity);
    // Writes what is still queued, then ends the thread.
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Queues a line; false when the queue is full and the line was dropped.
    bool push(std::string line);

    // Blocks until every line queued before the call has been through the sink.
    void wait_until_written();

    // As above, but gives up at `deadline`; false when it did, or when called
    // on the writer thread itself, which could only wait for itself.
    bool wait_until_written(std::chrono::steady_clock::time_point deadline);

private:
    void run();

    const std::size_t m_capacity;
    const std::string m_thread_name;
    Sink m_sink;  // writer thread only

    std::mutex m_mutex;                 // guards m_state
    std::condition_variable m_wake;     // lines queued or stop asked
    std::condition_variable m_written;  // a batch went through the sink
    struct State {
        std::vector<std::string> lines;
        // Lines the writer has taken but not finished; they still count
        // against the capacity, so memory stays bounded while a write stalls.
        std::size_t in_flight = 0;
        std::uint64_t accepted = 0;
        std::uint64_t written = 0;
        bool writer_sleeping = false;
        bool stopping = false;
    } m_state;

    WorkerThread m_thread;  // last: starts once everything above exists
};

}  // namespace crv::logging
