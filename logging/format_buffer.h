// The per-thread text buffer lines are formatted in, reused so that a log
// call allocates nothing for formatting once the buffer has grown.
#pragma once

#include <string>

namespace crv::logging {

// Borrows the calling thread's buffer for one line. When an outer log call on
// the same thread holds it already (a log call made while formatting one), a
// fresh buffer is used instead. The buffer is empty when borrowed and cleared
// when given back.
class FormatBuffer {
public:
    FormatBuffer();
    ~FormatBuffer();
    FormatBuffer(const FormatBuffer&) = delete;
    FormatBuffer& operator=(const FormatBuffer&) = delete;

    std::string& text() { return *m_text; }

private:
    std::string m_fresh;
    std::string* m_text;
    bool m_borrowed;
};

}  // namespace crv::logging
