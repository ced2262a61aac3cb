// A running runtime for one test, with an application handler that records
// what the runtime asked of it.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "include/capi/cef_app_capi.h"
#include "cef/cpp/cef_cpp.h"
#include "cef/testing/cef_sim.h"
#include "include/capi/cef_task_capi.h"
#include "tests/support/line_journal.h"

namespace cef_test {

// Lines appended from any runtime thread.
using Journal = crv::testing::LineJournal;

Journal& journal();

// An application whose handlers write to `journal()`; its render-process
// handler answers `on_process_message_received` with 1 for "handled*" names.
cef_app_t* make_recording_app();

// A task running `work` once.
cef_task_t* make_task(std::function<void()> work, std::atomic<int>* released = nullptr);

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static cef_settings_t settings();
};

}  // namespace cef_test
