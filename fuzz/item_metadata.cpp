// The item JSON a page sends with a load: any text gives metadata (empty when
// it cannot be read), never a fault.
#include <cstdint>
#include <string_view>

#include "mpv/metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)crv::mpv::parse_item_metadata(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
