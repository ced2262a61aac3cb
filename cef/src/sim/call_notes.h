// The deterministic engine's notes of what the program did, by browser, for
// the test controls to read. No other engine keeps any.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cef/src/runtime/engine_table.h"

namespace cef_runtime::sim {

struct CallNotes {
    std::vector<std::string> host_calls;
    std::vector<std::string> pre_key_events;
    std::vector<std::string> loads;
    std::vector<std::string> scripts;
    std::vector<std::string> renderer_messages;
    std::map<std::string, std::vector<std::string>> frame_scripts;  // by frame name
    std::vector<std::string> unhandled_renderer_messages;
};

// The sim engine's `note`.
void note_call(int browser_id, CallNote kind, const std::string& frame, std::string entry);
void note_pre_key_event(int browser_id, std::string entry);
CallNotes call_notes(int browser_id);
// Browser ids start again at each cef_initialize.
void forget_call_notes();

}  // namespace cef_runtime::sim
