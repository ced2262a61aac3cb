// What this stand-in reports as its own version: the Chromium it drives.
#include "include/cef_api_hash.h"
#include "include/cef_version_info.h"

#include <array>
#include <atomic>

namespace {
constexpr int kSupportedApiVersion = 15000;
constexpr const char* kApiHash = "c0ffee15000a11ce15000b0b15000d00d15000ee";
constexpr const char* kCommitHash = "e9df0814b2c7d3a65f190e28c4b7a6d3f0e1c2b9";
constexpr std::array<int, 8> kVersion = {156, 0, 0, 1, 156, 0, 8078, 73};

// The API version the process declared; 0 until a supported one was declared.
std::atomic<int> g_declared_version{0};
}  // namespace

// The first supported version declared stays the process's version; later
// calls only read hashes. An unsupported version is refused (no API hash)
// and declares nothing.
extern "C" const char* cef_api_hash(int version, int entry) {
    if (version == kSupportedApiVersion) {
        int undeclared = 0;
        g_declared_version.compare_exchange_strong(undeclared, version);
    }
    const bool declared = g_declared_version.load() == kSupportedApiVersion;
    switch (entry) {
        case 0:  // the platform's API hash
        case 1:  // its old universal name
            return declared ? kApiHash : nullptr;
        case 2: return kCommitHash;
        default: return nullptr;
    }
}

extern "C" int cef_version_info(int entry) {
    if (entry < 0 || entry >= static_cast<int>(kVersion.size())) {
        return 0;
    }
    return kVersion[static_cast<std::size_t>(entry)];
}
