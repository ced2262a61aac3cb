// What this stand-in reports as its own version: the Chromium it drives.
#include "cef/include/cef_version.h"

#include <array>

namespace {
constexpr int kSupportedApiVersion = 15000;
constexpr const char* kApiHash = "c0ffee15000a11ce15000b0b15000d00d15000ee";
constexpr const char* kPlatformHash = "5a1ad15000c0de15000f00d15000beef15000aa";
constexpr const char* kCommitHash = "e9df0814b2c7d3a65f190e28c4b7a6d3f0e1c2b9";
constexpr std::array<int, 8> kVersion = {156, 0, 0, 1, 156, 0, 8078, 73};
}  // namespace

// Only entry 0 depends on the version: 15000 gets the hash, another number gets null. The strings
// are constants, so the caller must not free them.
extern "C" const char* cef_api_hash(int version, int entry) {
    switch (entry) {
        case 0: return version == kSupportedApiVersion ? kApiHash : nullptr;
        case 1: return kPlatformHash;
        case 2: return kCommitHash;
        default: return nullptr;
    }
}

// Valid entries are 0 to 7. Others give 0, which entries 1, 2 and 5 also hold, so 0 alone does not
// show a bad index.
extern "C" int cef_version_info(int entry) {
    if (entry < 0 || entry >= static_cast<int>(kVersion.size())) {
        return 0;
    }
    return kVersion[static_cast<std::size_t>(entry)];
}
