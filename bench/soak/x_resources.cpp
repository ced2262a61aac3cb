/*
 * Lists the X server's clients with their process ids, then adds up the resource counts and pixmap
 * bytes of those belonging to one process.
 */
#include "bench/soak/x_resources.h"

#include <X11/extensions/XRes.h>

namespace crv::bench {

std::optional<XResources> x_resources_of(Display* display, pid_t pid) {
    int event_base = 0;
    int error_base = 0;
    if (display == nullptr || !XResQueryExtension(display, &event_base, &error_base)) {
        return std::nullopt;
    }
    // Every client with the process it belongs to; the server knows that of
    // local clients.
    XResClientIdSpec every_client{None, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(display, 1, &every_client, &count, &ids) != Success) {
        return std::nullopt;
    }
    XResources held;
    for (long i = 0; i < count; ++i) {
        if (XResGetClientPid(&ids[i]) != pid) {
            continue;
        }
        // A process may hold several connections, so the totals run over each match; with no match
        // the result is all zeros, not nothing.
        ++held.clients;
        const XID client = ids[i].spec.client;
        int kinds = 0;
        XResType* types = nullptr;
        // Nonzero means success here, unlike XResQueryClientIds above, where Success is 0; a
        // client whose query fails adds nothing.
        if (XResQueryClientResources(display, client, &kinds, &types) != 0) {
            for (int kind = 0; kind < kinds; ++kind) {
                held.resources += types[kind].count;
            }
            XFree(types);
        }
        unsigned long bytes = 0;
        if (XResQueryClientPixmapBytes(display, client, &bytes) != 0) {
            held.pixmap_bytes += bytes;
        }
    }
    XResClientIdsDestroy(count, ids);
    return held;
}

}  // namespace crv::bench
