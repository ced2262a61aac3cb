#include "platform_abi/platform.h"

#include <atomic>

#include "base/fatal.h"

namespace crv::platform_abi {

namespace {
// Written once by start-up step 2 before any other thread exists, then only
// read; the atomic publishes the pointer to threads started later.
std::atomic<const PlatformTable*> g_table{nullptr};
}  // namespace

void install(const PlatformTable& table) {
    const PlatformTable* expected = nullptr;
    if (!g_table.compare_exchange_strong(expected, new PlatformTable(table))) {
        fatal("install() called twice");
    }
}

const PlatformTable& get() {
    const PlatformTable* table = g_table.load(std::memory_order_acquire);
    if (table == nullptr) {
        fatal("crv_platform_abi::get() called before install()");
    }
    return *table;
}

bool drives_begin_frames() {
    const MessagePumpDriver* pump = get().message_pump_driver();
    return pump != nullptr && pump->uses_external_begin_frames != nullptr && pump->uses_external_begin_frames();
}

bool installed() { return g_table.load(std::memory_order_acquire) != nullptr; }

}  // namespace crv::platform_abi
