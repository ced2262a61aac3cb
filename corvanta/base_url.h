// The server's base URL from the address the redirect stage ended at.
#pragma once

#include <string>
#include <string_view>

namespace crv::corvanta {

// Cuts `final_url` before the last "/web" (ASCII case ignored) of its path,
// query or fragment or, without one, before the path: the first "/" after the
// scheme's "://".
std::string derive_base_url(std::string_view final_url);

}  // namespace crv::corvanta
