/*
 * Turns the Base64 part of a data URL into bytes with the Windows crypto API, called once for the
 * size and once to decode.
 */
#include "windows_sink/artwork.h"

#include <windows.h>

#include <wincrypt.h>

#include <limits>

namespace crv::windows_sink {

std::optional<std::vector<std::uint8_t>> decode_artwork(std::string_view data_url) {
    const std::size_t comma = data_url.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view base64 = data_url.substr(comma + 1);
    // An empty length would make the call read up to a terminating NUL.
    if (base64.empty() || base64.size() > std::numeric_limits<DWORD>::max()) {
        return std::nullopt;
    }
    const auto length = static_cast<DWORD>(base64.size());
    DWORD size = 0;
    if (CryptStringToBinaryA(base64.data(), length, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr) == FALSE) {
        return std::nullopt;
    }
    // The first call, given no buffer, only reports the size needed: the 4 characters AQID need 3
    // bytes.
    std::vector<std::uint8_t> bytes(size);
    if (CryptStringToBinaryA(base64.data(), length, CRYPT_STRING_BASE64, bytes.data(), &size, nullptr, nullptr) ==
        FALSE) {
        return std::nullopt;
    }
    // The second call sets size to the count written, so the vector ends there.
    bytes.resize(size);
    return bytes;
}

}  // namespace crv::windows_sink
