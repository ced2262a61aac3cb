/*
 * Reads one libmpv property as a node tree and copies its non-empty strings into a vector; no
 * player, a failed read or an unexpected format gives an empty list.
 */
#include <mpv/client.h>

#include "logging/logging.h"
#include "mpv/capabilities.h"
#include "mpv/player_slot.h"

namespace crv::mpv {

std::vector<std::string> query_demuxers() {
    mpv_handle* handle = player_handle();
    if (handle == nullptr) {
        return {};
    }
    mpv_node node{};
    if (const int result = mpv_get_property(handle, "demuxer-lavf-list", MPV_FORMAT_NODE, &node); result < 0) {
        CRV_WARN("mpv", "mpv_get_property(demuxer-lavf-list) failed: {}", result);
        return {};
    }
    std::vector<std::string> demuxers;
    if (node.format == MPV_FORMAT_NODE_ARRAY && node.u.list != nullptr) {
        for (int i = 0; i < node.u.list->num; ++i) {
            const mpv_node& element = node.u.list->values[i];
            if (element.format == MPV_FORMAT_STRING && element.u.string != nullptr && *element.u.string != '\0') {
                demuxers.emplace_back(element.u.string);
            }
        }
    }
    // The node's memory belongs to libmpv and is released only after the strings have been copied
    // out.
    mpv_free_node_contents(&node);
    return demuxers;
}

}  // namespace crv::mpv
