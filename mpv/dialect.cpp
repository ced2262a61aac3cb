/*
 * Asks a running player which spelling of a command and of an option it accepts, and keeps the
 * answer for later callers. learn_dialect queries libmpv and stores the result under a mutex;
 * dialect hands out copies, which hold the defaults until learning has happened.
 */
#include "mpv/dialect.h"

#include <mpv/client.h>

#include <cstring>
#include <mutex>

#include "mpv/node.h"

namespace crv::mpv {

namespace {

std::mutex g_dialect_mutex;  // guards g_dialect
Dialect g_dialect;

bool is_string(const mpv_node* node, const char* text) {
    return node != nullptr && node->format == MPV_FORMAT_STRING && std::strcmp(node->u.string, text) == 0;
}

// Whether the "loadfile" entry of "command-list" has an argument named "index".
bool loadfile_has_index(mpv_handle* handle) {
    mpv_node commands{};
    // If the command list cannot be read, the form with an index is assumed, matching the default
    // in Dialect.
    if (mpv_get_property(handle, "command-list", MPV_FORMAT_NODE, &commands) < 0) {
        return true;
    }
    bool found = false;
    if (commands.format == MPV_FORMAT_NODE_ARRAY && commands.u.list != nullptr) {
        for (int i = 0; i < commands.u.list->num; ++i) {
            const mpv_node& command = commands.u.list->values[i];
            const mpv_node* args = node_member(command, "args");
            if (!is_string(node_member(command, "name"), "loadfile") || args == nullptr ||
                args->format != MPV_FORMAT_NODE_ARRAY) {
                continue;
            }
            for (int a = 0; a < args->u.list->num; ++a) {
                found = found || is_string(node_member(args->u.list->values[a], "name"), "index");
            }
        }
    }
    // The node tree was allocated by libmpv and has to be given back; only the bool outlives it.
    mpv_free_node_contents(&commands);
    return found;
}

bool has_property(mpv_handle* handle, const char* name) {
    char* value = mpv_get_property_string(handle, name);
    if (value == nullptr) {
        return false;
    }
    mpv_free(value);
    return true;
}

}  // namespace

void learn_dialect(mpv_handle* handle) {
    Dialect learnt;
    learnt.loadfile_takes_index = loadfile_has_index(handle);
    // The old name is taken only when it alone answers; if neither property can be read, the
    // default stays.
    if (!has_property(handle, "background-color") && has_property(handle, "background")) {
        learnt.background_property = "background";
    }
    std::lock_guard lock(g_dialect_mutex);
    g_dialect = learnt;
}

Dialect dialect() {
    std::lock_guard lock(g_dialect_mutex);
    return g_dialect;
}

}  // namespace crv::mpv
