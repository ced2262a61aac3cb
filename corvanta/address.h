// Turning an address the user typed into the URL the probe starts from.
#pragma once

#include <string>
#include <string_view>

namespace crv::corvanta {

// Trims Unicode white space at both ends, writes an "http:" or "https:"
// prefix in lower case and puts "http://" in front when "://" is missing.
// Nothing else changes: no port is added and no path is removed.
std::string normalize_address(std::string_view typed);

}  // namespace crv::corvanta
