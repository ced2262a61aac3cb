/*
 * Formats an event into a scratch buffer and queues a redacted copy of it.
 */
#include "logging/output.h"

#include "logging/format_buffer.h"
#include "logging/redaction.h"

namespace crv::logging {

bool Output::write(const std::optional<LocalTime>& time, std::string_view target, Level level,
                   std::string_view message) {
    FormatBuffer buffer;
    format_line(buffer.text(), m_style, time, target, level, message);
    // Redacts the whole line, so the target is covered too.
    return m_writer.push(redacted_copy(buffer.text()));
}

}  // namespace crv::logging
