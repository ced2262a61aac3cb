/*
 * Checks the queue between threads that log and the one thread that writes. push hands a line over
 * and reports whether it was accepted; the writer thread passes accepted lines to a sink, which
 * here stores them or blocks on a gate. Tests wait for the writer or let it go out of scope before
 * they look at the stored lines. The last test adds formatting and redaction in front of the same
 * queue.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "logging/line_writer.h"
#include "logging/output.h"

namespace crv::logging {
namespace {

// Collects what the writer thread hands to its sink.
struct Collected {
    std::mutex mutex;  // guards lines
    std::vector<std::string> lines;

    // The sink keeps a pointer to this object, so a Collected must be declared before the writer
    // that uses it and outlive it.
    LineWriter::Sink sink() {
        return [this](std::string_view line) {
            const std::lock_guard lock(mutex);
            lines.emplace_back(line);
        };
    }
    // Returns a copy made under the lock, since the writer thread may still be adding lines.
    std::vector<std::string> copy() {
        const std::lock_guard lock(mutex);
        return lines;
    }
};

// A sink that blocks until released, as a stalled disk or console would.
struct Gate {
    std::mutex mutex;  // guards open
    std::condition_variable opened;
    bool open = false;

    void wait() {
        std::unique_lock lock(mutex);
        // The condition is checked before sleeping, so a wait that starts after release returns at
        // once.
        opened.wait(lock, [&] { return open; });
    }
    void release() {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

TEST(LineWriterTest, WritesLinesFromSeveralThreadsInQueueOrderPerThread) {
    Collected collected;
    {
        LineWriter writer("test-writer", collected.sink());
        std::vector<std::thread> producers;
        for (int t = 0; t < 4; ++t) {
            producers.emplace_back([&writer, t] {
                for (int i = 0; i < 2000; ++i) {
                    // A full queue would refuse the line and fail here, so this also requires that
                    // no line is dropped.
                    ASSERT_TRUE(writer.push(std::to_string(t) + ":" + std::to_string(i)));
                }
            });
        }
        for (std::thread& producer : producers) {
            producer.join();
        }
        writer.wait_until_written();
        EXPECT_EQ(collected.copy().size(), 8000U);
    }
    // Lines of different threads may mix, but each thread's own must stay in order. For "3:17" the
    // thread is 3, and 17 must be the next number expected from it.
    std::vector<int> next(4, 0);
    for (const std::string& line : collected.copy()) {
        const int thread = line[0] - '0';
        EXPECT_EQ(line.substr(2), std::to_string(next[thread]++));
    }
}

TEST(LineWriterTest, DropsLinesWhenFullWithoutBlocking) {
    Gate gate;
    Collected collected;
    std::size_t accepted = 0;
    {
        LineWriter writer("test-writer", [&](std::string_view line) {
            gate.wait();
            collected.sink()(line);
        });
        // The writer is stuck on whatever it took first; lines it holds still
        // count, so exactly the capacity is accepted in all.
        for (std::size_t i = 0; i < kQueueCapacity + 500; ++i) {
            accepted += writer.push("line " + std::to_string(i)) ? 1 : 0;
        }
        // A non-fatal check on purpose: returning before the gate is released would leave the
        // writer's destructor waiting for a blocked sink.
        EXPECT_EQ(accepted, kQueueCapacity);
        gate.release();
        writer.wait_until_written();
        // Room again once written.
        EXPECT_TRUE(writer.push("after"));
    }
    const auto lines = collected.copy();
    // The 500 refused lines are the last ones pushed, so the accepted ones run without a gap from
    // 0 to the capacity minus one, and "after" follows.
    ASSERT_EQ(lines.size(), kQueueCapacity + 1);
    EXPECT_EQ(lines.front(), "line 0");
    EXPECT_EQ(lines[kQueueCapacity - 1], "line " + std::to_string(kQueueCapacity - 1));
    EXPECT_EQ(lines.back(), "after");
}

TEST(LineWriterTest, StoppingWritesWhatIsStillQueued) {
    Collected collected;
    {
        // Nothing waits for the writer here: leaving the scope must itself write all ten lines
        // before the sink's target is read.
        LineWriter writer("test-writer", collected.sink(), 10);
        for (int i = 0; i < 10; ++i) {
            writer.push(std::to_string(i));
        }
    }
    EXPECT_EQ(collected.copy().size(), 10U);
}

TEST(OutputTest, QueuesFormattedRedactedLines) {
    Collected collected;
    {
        Output output(LineStyle{LineStyle::Kind::Console}, "test-output", collected.sink());
        // The key's value is masked with one x per character, so "abc" becomes "xxx", and the rest
        // of the address stays.
        EXPECT_TRUE(output.write(std::nullopt, "CEF", Level::Info, "GET /x?api_key=abc&y=1"));
        EXPECT_TRUE(output.write(std::nullopt, "Main", Level::Info, "plain"));
        output.wait_until_written();
    }
    EXPECT_EQ(collected.copy(), (std::vector<std::string>{"[CEF] GET /x?api_key=xxx&y=1\n", "[Main] plain\n"}));
}

}  // namespace
}  // namespace crv::logging
