// The single-instance operations under test. Each system has its own header
// for them (linux/single_instance.h, windows/single_instance.h); that
// system's single-instance test file hands them to the shared cases in
// single_instance_contract_tests.cpp.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>

#include "platform_abi/platform.h"

namespace crv::contract {

struct InstanceOperations {
    bool (*signal_existing_instance)(std::string_view key);
    bool (*start_instance_listener)(std::string_view key, platform_abi::InstanceHandler handler);
    void (*stop_instance_listener)(std::string_view key);
};

// Defined by the system's own single-instance test file.
InstanceOperations instance_operations();

// Counts a listener's raises and lets the test wait for a count.
class RaiseCounter {
public:
    platform_abi::InstanceHandler handler() {
        return [this] {
            std::lock_guard lock(m_mutex);
            ++m_count;
            m_changed.notify_all();
        };
    }
    // Waits until at least `count` raises arrived; false after a limit
    // generous enough for a loaded machine.
    bool wait_for(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_count >= count; });
    }
    int count() {
        std::lock_guard lock(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;  // guards m_count
    std::condition_variable m_changed;
    int m_count = 0;
};

}  // namespace crv::contract
