/*
 * Lends a thread's one string to the outermost FormatBuffer alive there; nested ones use their own
 * m_fresh and leave the shared string and its flag alone.
 */
#include "logging/format_buffer.h"

namespace crv::logging {
namespace {

struct ThreadBuffer {
    std::string text;
    bool in_use = false;
};

thread_local ThreadBuffer t_buffer;

}  // namespace

FormatBuffer::FormatBuffer() : m_text(&m_fresh), m_borrowed(!t_buffer.in_use) {
    if (m_borrowed) {
        t_buffer.in_use = true;
        m_text = &t_buffer.text;
    }
}

FormatBuffer::~FormatBuffer() {
    if (m_borrowed) {
        t_buffer.text.clear();
        t_buffer.in_use = false;
    }
}

}  // namespace crv::logging
