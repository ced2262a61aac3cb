// One running instance per configuration directory: the first instance
// listens on a Unix domain socket named after the instance key in the user's
// runtime directory; a later start connects and sends "raise\n".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform_abi/platform.h"

namespace crv::linux_platform {

// The socket path for a key, or nothing when the key has characters other
// than A-Z, a-z, 0-9, '-' and '_' or no private runtime directory exists.
std::optional<std::string> instance_socket_path(std::string_view key);

bool signal_existing_instance(std::string_view key);
bool start_instance_listener(std::string_view key, platform_abi::InstanceHandler handler);
void stop_instance_listener(std::string_view key);

}  // namespace crv::linux_platform
