#include "linux/root_client_message.h"

#include <algorithm>

namespace crv::linux_platform {

void send_root_client_message(Display* display, Window window, const char* atom, const std::array<long, 5>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, atom, False);
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    // Window managers select substructure redirection on the root window;
    // a message sent with that mask reaches them and nobody else.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

}  // namespace crv::linux_platform
