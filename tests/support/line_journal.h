// Lines that test callbacks append from any thread, read back in order.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace crv::testing {

class LineJournal {
public:
    void add(std::string line) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    std::size_t size() const { return lines().size(); }

private:
    mutable std::mutex m_mutex;  // guards m_lines
    std::vector<std::string> m_lines;
};

}  // namespace crv::testing
