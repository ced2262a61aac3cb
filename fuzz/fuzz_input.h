// Cutting one fuzz input into the several values a target needs: small
// numbers from the front, texts up to a separator, the rest as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace crv::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : m_rest(reinterpret_cast<const char*>(data), size) {}

    bool empty() const { return m_rest.empty(); }

    // The next byte, 0 once the input is used up.
    std::uint8_t byte() {
        if (m_rest.empty()) {
            return 0;
        }
        const auto value = static_cast<std::uint8_t>(m_rest.front());
        m_rest.remove_prefix(1);
        return value;
    }

    // The next four bytes as a signed number: rectangles and sizes read this
    // way reach every edge of the 32-bit range.
    std::int32_t int32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = (value << 8) | byte();
        }
        std::int32_t result = 0;
        std::memcpy(&result, &value, sizeof(result));
        return result;
    }

    // The bytes up to the next `separator` (which is dropped), or all that is left.
    std::string_view text(char separator = '\n') {
        const std::size_t end = m_rest.find(separator);
        const std::string_view taken = m_rest.substr(0, end);
        m_rest.remove_prefix(end == std::string_view::npos ? m_rest.size() : end + 1);
        return taken;
    }

    std::string_view rest() {
        const std::string_view taken = m_rest;
        m_rest = {};
        return taken;
    }

private:
    std::string_view m_rest;
};

}  // namespace crv::fuzz
