/*
 * Turns a set of window edges into a _NET_WM_MOVERESIZE direction code and sends that request for
 * a window. A resize passes the looked-up code on to the request; a move needs no lookup and
 * passes kMoveDirection.
 */
#include "linux/move_resize.h"

#include <array>

#include "linux/root_client_message.h"

namespace crv::linux_platform {

std::optional<long> resize_direction(std::uint32_t edges) {
    struct Row {
        std::uint32_t edges;
        long direction;
    };
    constexpr std::array kDirections{
        Row{kEdgeTop | kEdgeLeft, 0},
        Row{kEdgeTop, 1},
        Row{kEdgeTop | kEdgeRight, 2},
        Row{kEdgeRight, 3},
        Row{kEdgeBottom | kEdgeRight, 4},
        Row{kEdgeBottom, 5},
        Row{kEdgeBottom | kEdgeLeft, 6},
        Row{kEdgeLeft, 7},
    };
    for (const Row& row : kDirections) {
        // Whole masks are compared, so top and right, 1 | 8 = 9, give 2, while top and bottom, 3,
        // match no row.
        if (row.edges == edges) {
            return row.direction;
        }
    }
    return std::nullopt;
}

void request_move_resize(Display* display, Window window, int x_root, int y_root, long direction,
                         unsigned int button) {
    XUngrabPointer(display, CurrentTime);
    constexpr long kSourceApplication = 1;  // a normal application asks
    send_root_client_message(display, window, "_NET_WM_MOVERESIZE",
                             {x_root, y_root, direction, static_cast<long>(button), kSourceApplication});
    // Xlib buffers requests; without the flush this one could sit in the buffer until a later
    // call.
    XFlush(display);
}

}  // namespace crv::linux_platform
