#include "linux/move_resize.h"

#include <array>

namespace crv::linux_platform {

std::optional<long> resize_direction(std::uint32_t edges) {
    struct Row {
        std::uint32_t edges;
        long direction;
    };
    constexpr std::array kDirections{
        Row{kEdgeTop | kEdgeLeft, 0},     Row{kEdgeTop, 1},    Row{kEdgeTop | kEdgeRight, 2},
        Row{kEdgeRight, 3},               Row{kEdgeBottom | kEdgeRight, 4},
        Row{kEdgeBottom, 5},              Row{kEdgeBottom | kEdgeLeft, 6}, Row{kEdgeLeft, 7},
    };
    for (const Row& row : kDirections) {
        if (row.edges == edges) {
            return row.direction;
        }
    }
    return std::nullopt;
}

void request_move_resize(Display* display, Window window, int x_root, int y_root, long direction,
                         unsigned int button) {
    XUngrabPointer(display, CurrentTime);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = x_root;
    event.xclient.data.l[1] = y_root;
    event.xclient.data.l[2] = direction;
    event.xclient.data.l[3] = static_cast<long>(button);
    event.xclient.data.l[4] = 1;  // a normal application asks
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

}  // namespace crv::linux_platform
