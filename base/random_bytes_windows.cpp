#include "base/random_bytes.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace crv {

namespace {

// The system's random source since Windows 10. The SDK headers of our
// compiler do not declare it, so it is looked up once; it never fails.
using ProcessPrngFunction = BOOL(WINAPI*)(PBYTE data, SIZE_T size);

ProcessPrngFunction process_prng() {
    static const ProcessPrngFunction function = [] {
        HMODULE module = LoadLibraryExW(L"bcryptprimitives.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module == nullptr) {
            return ProcessPrngFunction{};
        }
        return reinterpret_cast<ProcessPrngFunction>(
            reinterpret_cast<void*>(GetProcAddress(module, "ProcessPrng")));
    }();
    return function;
}

}  // namespace

std::optional<std::string> fill_random_bytes(std::span<std::uint8_t> buffer) {
    if (const ProcessPrngFunction prng = process_prng()) {
        prng(buffer.data(), buffer.size());
        return std::nullopt;
    }
    // Systems without it (Wine among them) still have the preferred
    // generator of the cryptography API, which takes at most 4 GiB a call.
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ULONG chunk = static_cast<ULONG>(
            std::min<std::size_t>(buffer.size() - filled, std::numeric_limits<ULONG>::max()));
        const NTSTATUS status =
            BCryptGenRandom(nullptr, buffer.data() + filled, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (status < 0) {
            return fmt::format("BCryptGenRandom failed with status 0x{:08x}", static_cast<unsigned long>(status));
        }
        filled += chunk;
    }
    return std::nullopt;
}

}  // namespace crv
