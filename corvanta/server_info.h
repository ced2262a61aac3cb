// The success rule of the confirmation stage.
#pragma once

#include <string_view>

namespace crv::corvanta {

// True when `body` is exactly one JSON value (trailing space, tab, line feed
// and carriage return allowed) that is an object whose member "Id" is a
// non-empty string.
bool is_server_info(std::string_view body);

}  // namespace crv::corvanta
