// The operating system's cryptographic random source.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace crv {

// Fills `buffer` completely. Returns the system's error text when the source
// cannot deliver; the buffer content is then unspecified.
std::optional<std::string> fill_random_bytes(std::span<std::uint8_t> buffer);

}  // namespace crv
