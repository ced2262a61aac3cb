/*
 * Holds one process-wide set of links behind a mutex; readers get a copy, so they call links
 * without holding the lock.
 */
#include "platform_abi/program_links.h"

#include <mutex>

namespace crv::platform_abi {

namespace {

std::mutex g_links_mutex;  // guards g_links
ProgramLinks g_links;

}  // namespace

void install_program_links(ProgramLinks links) {
    std::lock_guard lock(g_links_mutex);
    g_links = std::move(links);
}

ProgramLinks program_links() {
    std::lock_guard lock(g_links_mutex);
    return g_links;
}

}  // namespace crv::platform_abi
