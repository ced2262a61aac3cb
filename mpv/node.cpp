/*
 * Finds a member in a libmpv node map by scanning its keys in order; the returned pointer borrows
 * from the tree and lives only as long as it.
 */
#include "mpv/node.h"

#include <cstring>

namespace crv::mpv {

const mpv_node* node_member(const mpv_node& map, const char* key) {
    if (map.format != MPV_FORMAT_NODE_MAP || map.u.list == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < map.u.list->num; ++i) {
        if (std::strcmp(map.u.list->keys[i], key) == 0) {
            return &map.u.list->values[i];
        }
    }
    return nullptr;
}

}  // namespace crv::mpv
