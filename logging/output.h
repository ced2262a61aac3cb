// One output of the log: a line style and the queue its writer thread drains.
//
// Formatting and redaction run on the logging thread; only the hand-off to
// the queue is shared with the writer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "logging/line_format.h"
#include "logging/line_writer.h"
#include "logging/local_time.h"
#include "logging/logging.h"

namespace crv::logging {

class Output {
public:
    Output(LineStyle style, std::string thread_name, LineWriter::Sink sink,
           std::size_t capacity = kQueueCapacity)
        : m_style(style), m_writer(std::move(thread_name), std::move(sink), capacity) {}

    // Formats, redacts and queues one event; false when the queue was full.
    bool write(const std::optional<LocalTime>& time, std::string_view target, Level level,
               std::string_view message);

    void wait_until_written() { m_writer.wait_until_written(); }
    bool wait_until_written(std::chrono::steady_clock::time_point deadline) {
        return m_writer.wait_until_written(deadline);
    }

private:
    const LineStyle m_style;
    LineWriter m_writer;
};

}  // namespace crv::logging
