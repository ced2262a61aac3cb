// Accelerated paints as CEF reports them on Linux: the frame's texture is the
// dmabuf descriptor of its one plane. Tests hand such records to the sim and
// read back which texture a paint carried.
#pragma once

#include <cstdint>

#include "include/internal/cef_types.h"

namespace crv::testing {

// A paint whose texture is the plane `descriptor`.
inline cef_accelerated_paint_info_t texture_paint(int descriptor, cef_color_type_t format) {
    cef_accelerated_paint_info_t info{};
    info.size = sizeof(info);
    info.planes[0].fd = descriptor;
    info.plane_count = 1;
    info.format = format;
    return info;
}

// The texture a paint carries, as the handle the program passes on; null
// when it has no plane.
inline const void* texture_of(const cef_accelerated_paint_info_t& info) {
    if (info.plane_count < 1) {
        return nullptr;
    }
    return reinterpret_cast<const void*>(static_cast<std::intptr_t>(info.planes[0].fd));
}

}  // namespace crv::testing
