// The run: the second half of the browser process's main thread. It attaches
// the platform to the video window, starts the browsers and the worker
// threads, blocks in the platform's main loop until the manager ends it, and
// then tears everything down in a fixed order.
#pragma once

#include <cstdint>

#include "include/capi/cef_app_capi.h"

namespace crv::app {

struct RunInputs {
    cef_main_args_t main_args{};
    std::int32_t remote_debug_port = 0;  // 0: no DevTools server
    bool disable_gpu_compositing = false;
};

// Main thread, once the player exists and its window is ready. 0 on success,
// 1 when the platform, CEF or the player event thread could not start.
int run(const RunInputs& inputs);

}  // namespace crv::app
