// Reading libmpv node trees.
#pragma once

#include <mpv/client.h>

namespace crv::mpv {

// The member `key` of a node map, or null when the node is no map or lacks it.
const mpv_node* node_member(const mpv_node& map, const char* key);

}  // namespace crv::mpv
