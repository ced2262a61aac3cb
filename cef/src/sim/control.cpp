// Test control of the sim engine: page events queued where a browser would
// report them, and read-outs of what the program asked for.
#include <fmt/format.h>

#include <chrono>
#include <future>
#include <type_traits>
#include <variant>

#include "cef/testing/cef_sim.h"
#include "cef/src/runtime/context_menu.h"
#include "cef/src/runtime/runtime.h"
#include "cef/src/runtime/scheme_serving.h"
#include "cef/src/sim/call_notes.h"

namespace cef_sim {

namespace {

using cef_runtime::BrowserState;
using cef_runtime::client_handler;
using cef_runtime::make_browser;
using cef_runtime::make_frame;
using cef_runtime::report_load_start;
using cef_runtime::Runtime;
using StatePtr = std::shared_ptr<BrowserState>;

// The longest that wait_idle, and through it run_delayed_tasks, lets the idle tracker wait.
constexpr auto kIdleLimit = std::chrono::seconds(20);

// Runs `event` on TID_UI with the browser's state, if the browser has been
// created and is still open then.
void on_ui(int id, std::function<void(const StatePtr&)> event) {
    // The id is looked up at the call, so an unknown one posts nothing. The task then holds the
    // state itself, which keeps it alive until the task has run.
    StatePtr state = Runtime::the().find_browser(id);
    if (state == nullptr) {
        return;
    }
    Runtime::the().post(TID_UI, [state, event = std::move(event)] {
        {
            // Checked when the task runs, as the browser may have been created or closed since the
            // call. The lock ends before `event`, because some events lock the same mutex and the
            // client's handlers may call back into the browser.
            std::lock_guard lock(state->mutex);
            if (state->closed || !state->created) {
                return;
            }
        }
        event(state);
    });
}

// Makes a new handle for each callback. Nothing here releases it: by the rule of the CEF C API,
// the callee releases the handles it is passed.
cef_browser_t* browser_of(const StatePtr& state) { return make_browser(state, PID_BROWSER); }

}  // namespace

bool wait_idle() { return cef_runtime::IdleTracker::the().wait_idle(kIdleLimit); }

bool run_delayed_tasks() {
    // Makes the waiting delayed tasks of all three threads due before waiting, so that a test need
    // not sit through their delays.
    for (const cef_thread_id_t id : {TID_UI, TID_IO, TID_RENDERER}) {
        Runtime::the().runner(id).make_delayed_due();
    }
    return wait_idle();
}

void fail_next_initialize() { Runtime::the().fail_next_initialize(); }

std::vector<std::string> command_line(Process process) {
    return Runtime::the().command_line(process);
}

std::vector<std::pair<std::string, int>> custom_schemes(Process process) {
    return Runtime::the().custom_schemes(process);
}

std::vector<int> browser_ids() { return Runtime::the().browser_ids(); }

// Gives nullopt for an unknown id. Otherwise the record is put together from two snapshots, the
// state's fields and then the notes, each taken under its own lock. A call noted between the two
// can therefore appear beside older fields, so wait for idle first when both must agree.
std::optional<BrowserRecord> browser(int id) {
    StatePtr state = Runtime::the().find_browser(id);
    if (state == nullptr) {
        return std::nullopt;
    }
    BrowserRecord record;
    {
        std::lock_guard lock(state->mutex);
        record.id = state->id;
        record.created = state->created;
        record.closed = state->closed;
        record.shared_textures = state->shared_textures;
        record.external_begin_frames = state->external_begin_frames;
        record.frame_rate = state->frame_rate;
        record.background_color = state->background_color;
        record.url = state->url;
        record.view_rect = state->view_rect;
        record.device_scale_factor = state->device_scale_factor;
    }
    cef_runtime::sim::CallNotes notes = cef_runtime::sim::call_notes(id);
    // `notes` is this function's own copy, so its lists can be moved out without touching what the
    // engine keeps. The unhandled renderer messages are not part of the record and have their own
    // read-out, unhandled_renderer_messages.
    record.host_calls = std::move(notes.host_calls);
    record.pre_key_events = std::move(notes.pre_key_events);
    record.loads = std::move(notes.loads);
    record.scripts = std::move(notes.scripts);
    record.renderer_messages = std::move(notes.renderer_messages);
    record.frame_scripts = std::move(notes.frame_scripts);
    return record;
}

// Like the other page events below, this returns once the task is posted, before the handler has
// run. A client without the handler, or a handler without the callback, makes the event do
// nothing.
void finish_load(int id, int http_status) {
    on_ui(id, [http_status](const StatePtr& state) {
        auto load = client_handler(state, &cef_client_t::get_load_handler);
        if (load && load->on_load_end != nullptr) {
            load->on_load_end(load.get(), browser_of(state), make_frame(state, PID_BROWSER),
                              http_status);
        }
    });
}

void fail_load(int id, int error_code, const std::string& error_text) {
    on_ui(id, [error_code, error_text](const StatePtr& state) {
        auto load = client_handler(state, &cef_client_t::get_load_handler);
        std::string url;
        {
            // Copies the URL under the lock and lets go before the callback, which may itself ask
            // the browser for things. The URL reported is the one the browser has when the task
            // runs, and the failed load does not change it.
            std::lock_guard lock(state->mutex);
            url = state->url;
        }
        if (load && load->on_load_error != nullptr) {
            // The temporary strings live until the end of this call, so a handler that wants to
            // keep the text has to copy it.
            load->on_load_error(load.get(), browser_of(state), make_frame(state, PID_BROWSER),
                                static_cast<cef_errorcode_t>(error_code),
                                cef_cpp::String(error_text).get(),
                                cef_cpp::String(url).get());
        }
    });
}

// The cursor handle is a zero value and the custom cursor info is null, so `type` is all the
// handler can go by, even for a custom cursor.
void change_cursor(int id, cef_cursor_type_t type) {
    on_ui(id, [type](const StatePtr& state) {
        auto display = client_handler(state, &cef_client_t::get_display_handler);
        if (display && display->on_cursor_change != nullptr) {
            display->on_cursor_change(display.get(), browser_of(state), cef_cursor_handle_t{}, type,
                                      nullptr);
        }
    });
}

void console_message(int id, cef_log_severity_t level, const std::string& message,
                     const std::string& source, int line) {
    // Captures by value, as the caller's strings may be gone when the task runs. What the callback
    // returns is ignored.
    on_ui(id, [=](const StatePtr& state) {
        auto display = client_handler(state, &cef_client_t::get_display_handler);
        if (display && display->on_console_message != nullptr) {
            display->on_console_message(display.get(), browser_of(state), level,
                                        cef_cpp::String(message).get(),
                                        cef_cpp::String(source).get(), line);
        }
    });
}

void request_fullscreen(int id, bool fullscreen) {
    on_ui(id, [fullscreen](const StatePtr& state) {
        auto display = client_handler(state, &cef_client_t::get_display_handler);
        if (display && display->on_fullscreen_mode_change != nullptr) {
            display->on_fullscreen_mode_change(display.get(), browser_of(state),
                                               fullscreen ? 1 : 0);
        }
    });
}

// Asks the client's on_before_popup as a page opening a window would, and notes the answer.
// Without that callback `cancelled` stays 0, so the attempt is noted as "popup_opened".
void open_popup(int id, const std::string& url, cef_window_open_disposition_t disposition,
                bool user_gesture) {
    on_ui(id, [url, disposition, user_gesture](const StatePtr& state) {
        auto life_span = client_handler(state, &cef_client_t::get_life_span_handler);
        int cancelled = 0;
        if (life_span && life_span->on_before_popup != nullptr) {
            cef_popup_features_t features{};
            // The CEF structs carry their own size, which tells the receiver the layout they were
            // built with, so it is set before they are handed over.
            features.size = sizeof(features);
            cef_window_info_t window_info{};
            window_info.size = sizeof(window_info);
            cef_browser_settings_t settings{};
            settings.size = sizeof(settings);
            cef_client_t* client = nullptr;
            cef_dictionary_value_t* extra_info = nullptr;
            int no_javascript_access = 0;
            cancelled = life_span->on_before_popup(
                life_span.get(), browser_of(state), make_frame(state, PID_BROWSER), 1,
                cef_cpp::String(url).get(), nullptr, disposition, user_gesture ? 1 : 0, &features,
                &window_info, &client, &settings, &extra_info, &no_javascript_access);
            // The handler may have put a client or a dictionary into these out parameters. As no
            // popup browser is made to take them over, the references end here.
            cef_cpp::release(client);
            cef_cpp::release(extra_info);
        }
        // This engine never opens a window for a popup; it notes the attempt.
        cef_runtime::sim::note_call(state->id, cef_runtime::CallNote::HostCall, "",
                                    cancelled != 0 ? "popup_cancelled" : "popup_opened");
    });
}

// Goes through on_ui, so it does nothing for a browser that is already closed by the time the task
// runs.
void page_close(int id) {
    on_ui(id, [](const StatePtr& state) { cef_runtime::close_on_ui(state, false); });
}

// Sends a frame of one even colour. The rectangles in `dirty` are passed on as given, not cut to
// the width and height, so the caller has to keep them inside.
void paint(int id, cef_paint_element_type_t type, std::vector<cef_rect_t> dirty, int width,
           int height) {
    on_ui(id, [=](const StatePtr& state) {
        auto render = client_handler(state, &cef_client_t::get_render_handler);
        if (render && render->on_paint != nullptr) {
            // Four bytes per pixel, so a 2 by 3 frame has 24 bytes. The factors are widened before
            // the multiplication, which keeps large sizes out of int range trouble but needs a
            // width and height that are not negative. The buffer lasts only as long as the
            // callback.
            const std::vector<std::uint8_t> pixels(
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U, 0x80);
            render->on_paint(render.get(), browser_of(state), type, dirty.size(), dirty.data(),
                             pixels.data(), width, height);
        }
    });
}

void accelerated_paint(int id, cef_paint_element_type_t type, std::vector<cef_rect_t> dirty,
                       cef_accelerated_paint_info_t info) {
    // Set before the capture, so the task's copy carries it, whatever size the caller had filled
    // in. The struct is copied as it is: a texture handle in it is not duplicated and must stay
    // open until the callback has run.
    info.size = sizeof(info);
    on_ui(id, [=](const StatePtr& state) {
        auto render = client_handler(state, &cef_client_t::get_render_handler);
        if (render && render->on_accelerated_paint != nullptr) {
            render->on_accelerated_paint(render.get(), browser_of(state), type, dirty.size(),
                                         dirty.data(), &info);
        }
    });
}

// Only reports the change and remembers nothing. Neither this nor resize_popup or paint checks for
// the others, so a test has to call them in the order a browser would.
void show_popup(int id, bool show) {
    on_ui(id, [show](const StatePtr& state) {
        auto render = client_handler(state, &cef_client_t::get_render_handler);
        if (render && render->on_popup_show != nullptr) {
            render->on_popup_show(render.get(), browser_of(state), show ? 1 : 0);
        }
    });
}

// The rectangle lives in the task, and the handler gets a pointer to it that holds for the
// callback only.
void resize_popup(int id, cef_rect_t rect) {
    on_ui(id, [rect](const StatePtr& state) {
        auto render = client_handler(state, &cef_client_t::get_render_handler);
        if (render && render->on_popup_size != nullptr) {
            render->on_popup_size(render.get(), browser_of(state), &rect);
        }
    });
}

namespace {

// The page bindings send the URL the frame had at the call after the
// arguments (the program's renderer does so); the frame's URL now is that.
void append_sender_url(cef_list_value_t* list, cef_frame_t* frame) {
    cef_string_userfree_t url = frame->get_url(frame);
    // The current size is the index just past the end, so the list grows by one: after two
    // arguments the URL lands at index 2. It has to be added after all arguments, or they would
    // overwrite it.
    list->set_string(list, list->get_size(list), url);
    // set_string has stored its own copy by now, so the string from get_url can be freed.
    cef_string_userfree_free(url);
}

}  // namespace

// Posts to TID_RENDERER directly and not through on_ui, so it does not check whether the browser
// is created or still open.
void send_from_renderer(int id, const std::string& name, const std::vector<std::string>& args) {
    StatePtr state = Runtime::the().find_browser(id);
    if (state == nullptr) {
        return;
    }
    Runtime::the().post(TID_RENDERER, [state, name, args] {
        // Kept as a plain pointer because send_process_message takes over the reference. The list
        // and the frame stay ours, so they are held in Ref objects that release them.
        cef_process_message_t* message = cef_process_message_create(cef_cpp::String(name).get());
        auto list = cef_cpp::Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
        for (std::size_t i = 0; i < args.size(); ++i) {
            list->set_string(list.get(), i, cef_cpp::String(args[i]).get());
        }
        auto frame = cef_cpp::Ref<cef_frame_t>::adopt(make_frame(state, PID_RENDERER));
        append_sender_url(list.get(), frame.get());
        frame->send_process_message(frame.get(), PID_BROWSER, message);
    });
}

namespace {

// Stores one argument under its exact type, so that the receiver's get_type sees what the test
// wrote: an int stays an int and 1.0 a double. The last branch takes nested lists and calls this
// function for each element.
void set_list_value(cef_list_value_t* list, std::size_t index, const MessageValue& arg) {
    std::visit(
        [list, index](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                list->set_null(list, index);
            } else if constexpr (std::is_same_v<T, bool>) {
                list->set_bool(list, index, value ? 1 : 0);
            } else if constexpr (std::is_same_v<T, int>) {
                list->set_int(list, index, value);
            } else if constexpr (std::is_same_v<T, double>) {
                list->set_double(list, index, value);
            } else if constexpr (std::is_same_v<T, std::string>) {
                list->set_string(list, index, cef_cpp::String(value).get());
            } else {
                // For the argument [1, ["a"]] the outer call gets here, fills `inner` with 1, and
                // goes one level deeper for ["a"].
                cef_list_value_t* inner = cef_list_value_create();
                for (std::size_t i = 0; i < value.size(); ++i) {
                    set_list_value(inner, i, value[i]);
                }
                // Has to come after the loop, as set_list stores a copy of what `inner` holds at
                // that moment. It also releases `inner`, so there is no release here.
                list->set_list(list, index, inner);
            }
        },
        arg.value);
}

}  // namespace

// Passes the empty frame name, which set_frame_url takes to mean the browser's own URL.
void send_values_from_renderer(int id, const std::string& name, std::vector<MessageValue> args) {
    send_values_from_frame(id, "", name, std::move(args));
}

// Like send_from_renderer, but with typed arguments and a frame chosen by name. An unknown browser
// id sends nothing.
void send_values_from_frame(int id, const std::string& frame_name, const std::string& name,
                            std::vector<MessageValue> args) {
    StatePtr state = Runtime::the().find_browser(id);
    if (state == nullptr) {
        return;
    }
    Runtime::the().post(TID_RENDERER, [state, frame_name, name, args = std::move(args)] {
        cef_process_message_t* message = cef_process_message_create(cef_cpp::String(name).get());
        auto list = cef_cpp::Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
        for (std::size_t i = 0; i < args.size(); ++i) {
            set_list_value(list.get(), i, args[i]);
        }
        auto frame =
            cef_cpp::Ref<cef_frame_t>::adopt(make_frame(state, PID_RENDERER, frame_name));
        // The frame is made and its URL read when the task runs, not at the call, so a
        // set_frame_url made right after sending can still change what is sent. Wait for idle in
        // between when the URL matters.
        append_sender_url(list.get(), frame.get());
        frame->send_process_message(frame.get(), PID_BROWSER, message);
    });
}

// Changes the URL at once on the calling thread and reports nothing to the client, unlike
// commit_navigation. A name not seen before gets a new entry, a known one is overwritten.
void set_frame_url(int id, const std::string& frame, const std::string& url) {
    StatePtr state = Runtime::the().find_browser(id);
    if (state == nullptr) {
        return;
    }
    std::lock_guard lock(state->mutex);
    if (frame.empty()) {
        state->url = url;
    } else {
        state->frame_urls[frame] = url;
    }
}

void commit_navigation(int id, const std::string& url, cef_transition_type_t transition) {
    on_ui(id, [url, transition](const StatePtr& state) {
        {
            std::lock_guard lock(state->mutex);
            // Set before the load start is reported, so a handler that asks for the URL gets the
            // new one. The lock is released first, so that such a question can be answered.
            state->url = url;
        }
        report_load_start(state, transition);
    });
}

void pre_key_event(int id, cef_key_event_type_t type, int windows_key_code, uint32_t modifiers) {
    on_ui(id, [=](const StatePtr& state) {
        cef_key_event_t event{};
        event.size = sizeof(event);
        event.type = type;
        event.modifiers = modifiers;
        event.windows_key_code = windows_key_code;
        // The Windows code is used for the native code too, so a handler cannot tell the two apart
        // here.
        event.native_key_code = windows_key_code;
        auto keyboard = client_handler(state, &cef_client_t::get_keyboard_handler);
        int taken = 0;
        if (keyboard && keyboard->on_pre_key_event != nullptr) {
            // The callback needs a place to write this, but the value is not used: only its return
            // value reaches the note.
            int is_shortcut = 0;
            taken = keyboard->on_pre_key_event(keyboard.get(), browser_of(state), &event, nullptr,
                                               &is_shortcut);
        }
        // Noted after the callback, and also when there is none, with 0 as the answer. Type 0, key
        // code 65 and modifiers 2, taken by the handler with 1, give "0,65,2=1".
        cef_runtime::sim::note_pre_key_event(state->id, fmt::format(
                                                            "{},{},{}={}", static_cast<int>(type), windows_key_code, modifiers, taken));
    });
}

std::vector<std::string> unhandled_renderer_messages(int id) {
    StatePtr state = Runtime::the().find_browser(id);
    if (state == nullptr) {
        return {};
    }
    return cef_runtime::sim::call_notes(id).unhandled_renderer_messages;
}

// The model is moved into the task, and the menu is opened there on TID_UI. Wait for idle before
// reading context_menus.
void open_context_menu(int id, int x, int y, std::vector<MenuEntry> model) {
    on_ui(id, [x, y, model = std::move(model)](const StatePtr& state) {
        cef_runtime::MenuClick click;
        click.x = x;
        click.y = y;
        cef_runtime::open_menu(state, click, model, nullptr);
    });
}

// Returns a copy made under the state's lock. An unknown id and a browser without any menus both
// give an empty list.
std::vector<ContextMenuRecord> context_menus(int id) {
    StatePtr state = Runtime::the().find_browser(id);
    if (state == nullptr) {
        return {};
    }
    std::lock_guard lock(state->mutex);
    return state->context_menus;
}

// Blocks until the request has been served on TID_IO. It must not be called on that thread, which
// would then wait for a task only it can run.
FetchResult fetch(const std::string& url, int buffer_size, int browser_id) {
    auto done = std::make_shared<std::promise<FetchResult>>();
    auto result = done->get_future();
    // Both 0 and an id that is not found give a null requester, so the factory then sees no
    // browser.
    auto requester = browser_id != 0 ? Runtime::the().find_browser(browser_id) : nullptr;
    // The size is tested first, so a bad one posts nothing. If the post is refused, nobody would
    // ever fulfil the promise, so an empty result is returned without waiting on it.
    if (buffer_size <= 0 || !Runtime::the().post(TID_IO, [done, url, buffer_size, requester] {
            done->set_value(cef_runtime::serve_on_io(url, buffer_size, requester));
        })) {
        return {};
    }
    return result.get();
}

}  // namespace cef_sim
