// What the X clients of one process hold on the X server: how many
// resources (windows, pixmaps, graphics contexts, ...) and how many bytes of
// pixmaps. Asked of the server through its resource extension.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <optional>

namespace crv::bench {

struct XResources {
    int clients = 0;
    long resources = 0;
    unsigned long pixmap_bytes = 0;
};

// Nothing when the server has no resource extension or does not answer.
std::optional<XResources> x_resources_of(Display* display, pid_t pid);

}  // namespace crv::bench
