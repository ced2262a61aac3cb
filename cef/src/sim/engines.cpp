// The tables of the in-process engine: the deterministic `sim` the tests
// drive (it commits the program's navigations at once, does nothing else by
// itself and notes what the program did), and its live mode (every load ends
// at once and each browser paints a colour of its own).
#include "cef/src/runtime/engine_table.h"
#include "cef/src/runtime/runtime.h"
#include "cef/src/sim/call_notes.h"
#include "cef/src/sim/live.h"

namespace cef_runtime {

namespace {

// The notes belong to one run: browser ids start again at each
// cef_initialize, and the next run may be another engine's.
bool start(const cef_settings_t&, const std::vector<std::string>&, std::vector<std::string>) {
    sim::forget_call_notes();
    return true;
}

void stop() { sim::forget_call_notes(); }

void create_at_once(const StatePtr&, std::function<void()> report_created) { report_created(); }

// The program's navigation commits at once.
void commit(const StatePtr& state, const std::string&) {
    Runtime::the().post(TID_UI, [state] { report_load_start(state, kEmbedderNavigation); });
}

void sim_created(const StatePtr& state, bool first_page) {
    if (first_page) {
        report_load_start(state, kEmbedderNavigation);
    }
}

void live_created(const StatePtr& state, bool first_page) {
    query_view_on_ui(state);
    live_finish_load(state);
    live_paint(state);
    sim_created(state, first_page);
}

void live_load(const StatePtr& state, const std::string& url) {
    commit(state, url);
    Runtime::the().post(TID_UI, [state] { live_finish_load(state); });
}

EngineTable sim_table(bool live) {
    return {
        .start = &start,
        .stop = &stop,
        .create_browser = &create_at_once,
        .browser_created = live ? &live_created : &sim_created,
        .load_url = live ? &live_load : &commit,
        .execute_script = [](const StatePtr&, const std::string&) {},
        .resized = live ? &live_paint : +[](const StatePtr&) {},
        .set_hidden = [](const StatePtr&, bool) {},
        .set_frame_rate = [](const StatePtr&, int) {},
        .send_key = [](const StatePtr&, const cef_key_event_t&) {},
        .send_mouse_click = [](const StatePtr&, const cef_mouse_event_t&, cef_mouse_button_type_t,
                               bool, int) {},
        .send_mouse_move = [](const StatePtr&, const cef_mouse_event_t&) {},
        .send_mouse_wheel = [](const StatePtr&, const cef_mouse_event_t&, int, int) {},
        .set_focus = [](const StatePtr&, bool) {},
        .browser_closed = [](const StatePtr&) {},
        .note = live ? nullptr : &sim::note_call,
    };
}

}  // namespace

const EngineTable& sim_engine() {
    static const EngineTable table = sim_table(false);
    return table;
}

const EngineTable& sim_live_engine() {
    static const EngineTable table = sim_table(true);
    return table;
}

}  // namespace cef_runtime
