// Console control on Linux: SIGINT, SIGTERM and SIGHUP become calls of the
// installed handler on a thread of its own, because a signal handler may do
// nothing but async-signal-safe work.
#pragma once

#include "platform_abi/platform.h"

namespace crv::linux_platform {

void install_console_handler(platform_abi::Action handler);

}  // namespace crv::linux_platform
