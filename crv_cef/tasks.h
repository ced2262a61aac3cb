// Work handed to the CEF UI thread as a `cef_task_t` that owns what the work
// captured (layer references, copies of texts). The poster's reference goes
// to CEF, so CEF holds the only one; a task that never runs frees its
// captures when CEF releases it.
#pragma once

#include <cstdint>
#include <functional>

namespace crv::cef {

// False when CEF refused the task (its UI thread is gone); the work is then
// dropped.
bool post_ui_task(std::function<void()> work);
bool post_ui_task_delayed(std::function<void()> work, std::int64_t delay_ms);

}  // namespace crv::cef
