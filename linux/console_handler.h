// Console control on Linux: SIGINT, SIGTERM and SIGHUP become calls of the
// installed handler on a thread of its own, because a signal handler may do
// nothing but async-signal-safe work.
#pragma once

#include "platform_abi/platform.h"

namespace crv::linux_platform {

void install_console_handler(platform_abi::Action handler);

// Calls the handler as a console event would, from any context a signal
// handler could run in; nothing before the handler is installed.
void post_console_event();

}  // namespace crv::linux_platform
