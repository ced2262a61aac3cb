/*
 * Keeps lists of strings per browser id, in the order they were noted, behind one mutex, so any
 * thread may write or read. The two note functions create a browser's entry on first use, and the
 * entries stay until all are cleared together.
 */
#include "cef/src/sim/call_notes.h"

#include <mutex>
#include <utility>

namespace cef_runtime::sim {

namespace {

std::mutex g_mutex;  // guards g_notes
std::map<int, CallNotes> g_notes;

}  // namespace

void note_call(int browser_id, CallNote kind, const std::string& frame, std::string entry) {
    std::lock_guard lock(g_mutex);
    CallNotes& notes = g_notes[browser_id];
    switch (kind) {
        case CallNote::HostCall: notes.host_calls.push_back(std::move(entry)); break;
        case CallNote::Load: notes.loads.push_back(std::move(entry)); break;
        case CallNote::Script: notes.scripts.push_back(std::move(entry)); break;
        case CallNote::FrameScript: notes.frame_scripts[frame].push_back(std::move(entry)); break;
        case CallNote::RendererMessage: notes.renderer_messages.push_back(std::move(entry)); break;
        case CallNote::UnhandledRendererMessage:
            notes.unhandled_renderer_messages.push_back(std::move(entry));
            break;
    }
}

void note_pre_key_event(int browser_id, std::string entry) {
    std::lock_guard lock(g_mutex);
    g_notes[browser_id].pre_key_events.push_back(std::move(entry));
}

// Returns a copy, which the caller reads without the lock. An id without notes gives empty lists
// and adds no entry.
CallNotes call_notes(int browser_id) {
    std::lock_guard lock(g_mutex);
    const auto found = g_notes.find(browser_id);
    return found != g_notes.end() ? found->second : CallNotes{};
}

void forget_call_notes() {
    std::lock_guard lock(g_mutex);
    g_notes.clear();
}

}  // namespace cef_runtime::sim
