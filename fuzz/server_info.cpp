// The body a server answers the confirmation request with: any body is a
// server's or not, never a fault. A body that passes stays a server's with
// whatever white space follows it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "corvanta/server_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (crv::corvanta::is_server_info(body) && !crv::corvanta::is_server_info(body + " \r\n\t")) {
        std::abort();
    }
    return 0;
}
