// The browsers, hosts and frames the program is handed, whatever the engine
// behind them, and browser creation.
#include <fmt/format.h>

#include "cef/src/runtime/engine_table.h"
#include "cef/src/runtime/runtime.h"

namespace cef_runtime {

namespace {

using StatePtr = std::shared_ptr<BrowserState>;

// Records a call through the engine's optional note hook and does nothing when the engine has
// none. It reads only the id from the state and takes no lock, so it can be called for a browser
// that is already closed.
void note(const StatePtr& state, std::string entry, CallNote kind = CallNote::HostCall,
          const std::string& frame = "") {
    if (engine().note != nullptr) {
        engine().note(state->id, kind, frame, std::move(entry));
    }
}

// A frame handle is a name plus a share of the browser's state, so it stays usable after the
// browser closes and then reports itself invalid. The API entries are plain function pointers that
// cannot capture anything, which is why each one gets back to its object through of(). The side
// says which process the handle stands for and decides about contexts and message targets.
class Frame : public cef_cpp::RefCounted<cef_frame_t> {
public:
    Frame(StatePtr state, cef_process_id_t side, std::string name,
          std::optional<std::string> document_url)
        : m_state(std::move(state)),
          m_side(side),
          m_name(std::move(name)),
          m_url(std::move(document_url)) {
        api.is_valid = [](cef_frame_t* s) { return is_closed(of(s)->m_state) ? 0 : 1; };
        api.is_main = [](cef_frame_t* s) { return of(s)->m_name.empty() ? 1 : 0; };
        api.get_url = [](cef_frame_t* s) {
            const StatePtr& st = of(s)->m_state;
            std::string url;
            // A URL given at construction wins and needs no lock, because it does not change
            // afterwards. Otherwise the frame's own entry is used, and a frame without an entry
            // reports the browser's URL. The text is copied under the lock, so the conversion to
            // UTF-16 happens after it is released.
            if (of(s)->m_url) {
                url = *of(s)->m_url;
            } else {
                std::lock_guard lock(st->mutex);
                const auto own = st->frame_urls.find(of(s)->m_name);
                url = own != st->frame_urls.end() ? own->second : st->url;
            }
            cef_string_userfree_t out = cef_string_userfree_alloc();
            cef_string_utf8_to_utf16(url.data(), url.size(), out);
            return out;
        };
        api.get_browser = [](cef_frame_t* s) { return make_browser(of(s)->m_state, of(s)->m_side); };
        api.load_url = [](cef_frame_t* s, const cef_string_t* url) {
            const StatePtr& st = of(s)->m_state;
            const std::string text = cef_cpp::to_utf8(url);
            {
                // The closed test and the new URL share one lock, so a browser that closes
                // meanwhile cannot have its URL changed afterwards. The block ends before the note
                // and the engine call so that neither runs with the state locked.
                std::lock_guard lock(st->mutex);
                if (st->closed) {
                    return;
                }
                st->url = text;
            }
            note(st, text, CallNote::Load);
            engine().load_url(st, text);
        };
        api.execute_java_script = [](cef_frame_t* s, const cef_string_t* code, const cef_string_t*,
                                     int) {
            const StatePtr& st = of(s)->m_state;
            const std::string& frame_name = of(s)->m_name;
            const std::string text = cef_cpp::to_utf8(code);
            {
                std::lock_guard lock(st->mutex);
                if (st->closed) {
                    return;
                }
            }
            // Only scripts for the main frame reach the engine. A script for a named frame is
            // recorded with the frame's name and goes no further.
            if (!frame_name.empty()) {
                note(st, text, CallNote::FrameScript, frame_name);
                return;
            }
            note(st, text, CallNote::Script);
            engine().execute_script(st, text);
        };
        api.get_v8_context = [](cef_frame_t* s) -> cef_v8_context_t* {
            const Frame* frame = of(s);
            // Contexts are handed out only to a renderer-side frame, and only on the renderer
            // thread. That is also the thread on which close_on_ui has them released, so a lookup
            // here cannot overlap with that release.
            if (frame->m_side != PID_RENDERER || cef_currently_on(TID_RENDERER) == 0) {
                return nullptr;
            }
            std::shared_ptr<V8ContextData> context;
            {
                std::lock_guard lock(frame->m_state->mutex);
                const auto found = frame->m_state->contexts.find(frame->m_name);
                if (found != frame->m_state->contexts.end()) {
                    context = found->second;
                }
            }
            return context ? wrap_v8_context(std::move(context)) : nullptr;
        };
        api.send_process_message = [](cef_frame_t* s, cef_process_id_t target,
                                      cef_process_message_t* message) {
            // The message is adopted before any check, so the reference passed in is dropped on
            // the early return as well. The shared pointer then keeps it alive until the posted
            // task is done.
            auto owned = std::make_shared<cef_cpp::Ref<cef_process_message_t>>(
                cef_cpp::Ref<cef_process_message_t>::adopt(message));
            Frame* frame = of(s);
            // A message aimed at the frame's own side is dropped; messages only cross from one
            // side to the other.
            if (message == nullptr || target == frame->m_side) {
                return;
            }
            // The task gets copies of the state and the name rather than the frame, which the
            // program may release before the task runs.
            StatePtr to = frame->m_state;
            std::string from = frame->m_name;
            if (target == PID_RENDERER) {
                // Recorded at the time of sending on the calling thread, so the note comes before
                // delivery and is made even if the browser closes before the task runs.
                record_renderer_message(to, from, owned->get());
                Runtime::the().post(TID_RENDERER, [to, from, owned] {
                    deliver_to_renderer(to, from, *owned);
                });
            } else {
                Runtime::the().post(TID_UI, [to, from, owned] {
                    deliver_to_browser(to, from, *owned);
                });
            }
        };
    }

private:
    static Frame* of(cef_frame_t* s) { return cef_cpp::self<Frame>(s); }

    // Writes a message as one line of text. A message "resize" from frame "menu" with the
    // arguments 3, true and "a" becomes [menu] resize(3,true,"a"), while the main frame gets no
    // bracketed prefix. Types without a case of their own, such as lists and dictionaries, appear
    // as null.
    static void record_renderer_message(const StatePtr& st, const std::string& frame_name,
                                        cef_process_message_t* message) {
        // Tested here although note() tests it too, to avoid reading the whole message when
        // nothing records it.
        if (engine().note == nullptr) {
            return;
        }
        std::string text = frame_name.empty() ? "" : "[" + frame_name + "] ";
        text += cef_cpp::take_utf8(message->get_name(message)) + "(";
        const auto args = cef_cpp::Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
        // A message without an argument list skips the loop and is written as "name()".
        for (std::size_t i = 0; args && i < args->get_size(args.get()); ++i) {
            text += i == 0 ? "" : ",";
            switch (args->get_type(args.get(), i)) {
                case VTYPE_BOOL: text += args->get_bool(args.get(), i) != 0 ? "true" : "false"; break;
                case VTYPE_INT: text += std::to_string(args->get_int(args.get(), i)); break;
                case VTYPE_DOUBLE: text += fmt::format("{}", args->get_double(args.get(), i)); break;
                case VTYPE_STRING:
                    text += "\"" + cef_cpp::take_utf8(args->get_string(args.get(), i)) + "\"";
                    break;
                default: text += "null"; break;
            }
        }
        text += ")";
        note(st, std::move(text), CallNote::RendererMessage);
    }

    // Runs on the renderer thread. Whether the browser is closed is tested at delivery, because it
    // may have closed since the message was sent.
    static void deliver_to_renderer(const StatePtr& st, const std::string& frame_name,
                                    const cef_cpp::Ref<cef_process_message_t>& message) {
        auto handler = Runtime::the().render_process_handler();
        int handled = 0;
        if (handler && handler->on_process_message_received != nullptr && !is_closed(st)) {
            handled = handler->on_process_message_received(
                handler.get(), make_browser(st, PID_RENDERER),
                make_frame(st, PID_RENDERER, frame_name), PID_BROWSER, message.share());
        }
        // handled is also still 0 when there is no handler or the browser is closed, so those
        // messages are noted as unhandled too. The name can still be read here because share()
        // gave the handler a reference of its own.
        if (handled == 0 && engine().note != nullptr) {
            note(st, cef_cpp::take_utf8(message->get_name(message.get())),
                 CallNote::UnhandledRendererMessage);
        }
    }

    static void deliver_to_browser(const StatePtr& st, const std::string& frame_name,
                                   const cef_cpp::Ref<cef_process_message_t>& message) {
        // The client is copied under the lock and called without it. The copy keeps the client
        // alive if the browser closes during the call, and the program is free to call back into
        // functions that lock the same state.
        cef_cpp::Ref<cef_client_t> client;
        {
            std::lock_guard lock(st->mutex);
            client = st->client;
        }
        if (client && client->on_process_message_received != nullptr && !is_closed(st)) {
            client->on_process_message_received(client.get(), make_browser(st, PID_BROWSER),
                                                make_frame(st, PID_BROWSER, frame_name), PID_RENDERER,
                                                message.share());
        }
    }

    StatePtr m_state;
    cef_process_id_t m_side;
    std::string m_name;  // "" for the main frame
    // The calling document's URL, which the frame may have left since.
    std::optional<std::string> m_url;
};

// Carries the program's input and control calls to the engine. Calls are noted first and then
// passed on directly on the calling thread, except for closing and resizing, which are posted to
// the UI thread because they call the program's handlers.
class Host : public cef_cpp::RefCounted<cef_browser_host_t> {
public:
    explicit Host(StatePtr state) : m_state(std::move(state)) {
        api.get_browser = [](cef_browser_host_t* s) { return make_browser(st(s), PID_BROWSER); };
        api.get_client = [](cef_browser_host_t* s) -> cef_client_t* {
            std::lock_guard lock(st(s)->mutex);
            return st(s)->client.share();
        };
        api.close_browser = [](cef_browser_host_t* s, int force) {
            note(st(s), fmt::format("close_browser({})", force));
            // The task holds the state itself, since the host object may be released before the
            // task runs. The caller gets control back without learning whether do_close refused.
            StatePtr target = st(s);
            Runtime::the().post(TID_UI, [target, force] { close_on_ui(target, force != 0); });
        };
        api.set_focus = [](cef_browser_host_t* s, int focus) {
            note(st(s), fmt::format("set_focus({})", focus));
            engine().set_focus(st(s), focus != 0);
        };
        api.was_hidden = [](cef_browser_host_t* s, int hidden) {
            note(st(s), fmt::format("was_hidden({})", hidden));
            engine().set_hidden(st(s), hidden != 0);
        };
        api.was_resized = [](cef_browser_host_t* s) {
            note(st(s), "was_resized");
            StatePtr target = st(s);
            Runtime::the().post(TID_UI, [target] {
                // The view must be queried before the engine is told, so that the state already
                // holds the new size and scale when resized() runs.
                query_view_on_ui(target);
                engine().resized(target);
            });
        };
        // This call and the next two are only recorded; nothing is passed to the engine.
        api.notify_screen_info_changed = [](cef_browser_host_t* s) {
            note(st(s), "notify_screen_info_changed");
        };
        api.invalidate = [](cef_browser_host_t* s, cef_paint_element_type_t type) {
            note(st(s), fmt::format("invalidate({})", static_cast<int>(type)));
        };
        api.send_external_begin_frame = [](cef_browser_host_t* s) {
            note(st(s), "send_external_begin_frame");
        };
        api.get_windowless_frame_rate = [](cef_browser_host_t* s) {
            std::lock_guard lock(st(s)->mutex);
            return st(s)->frame_rate;
        };
        api.set_windowless_frame_rate = [](cef_browser_host_t* s, int rate) {
            // A browser never paints slower than once a second.
            const int applied = rate < 1 ? 1 : rate;
            {
                std::lock_guard lock(st(s)->mutex);
                st(s)->frame_rate = applied;
            }
            // The note shows the rate as requested, while the state and the engine get the applied
            // one. A request for 0 is noted as set_windowless_frame_rate(0) and stored as 1.
            note(st(s), fmt::format("set_windowless_frame_rate({})", rate));
            engine().set_frame_rate(st(s), applied);
        };
        api.send_key_event = [](cef_browser_host_t* s, const cef_key_event_t* event) {
            // In this and the mouse calls below, a null event is ignored without leaving a note.
            if (event != nullptr) {
                note(st(s), fmt::format("send_key_event({},{},{})", static_cast<int>(event->type),
                                        event->windows_key_code, event->modifiers));
                engine().send_key(st(s), *event);
            }
        };
        api.send_mouse_click_event = [](cef_browser_host_t* s, const cef_mouse_event_t* event,
                                        cef_mouse_button_type_t type, int mouse_up,
                                        int click_count) {
            if (event != nullptr) {
                // The order is x, y, modifiers, button, up flag and click count, so a single left
                // press at 10,20 without modifiers is noted as
                // send_mouse_click_event(10,20,0,0,0,1).
                note(st(s), fmt::format("send_mouse_click_event({},{},{},{},{},{})", event->x,
                                        event->y, event->modifiers, static_cast<int>(type),
                                        mouse_up, click_count));
                engine().send_mouse_click(st(s), *event, type, mouse_up != 0, click_count);
            }
        };
        api.send_mouse_move_event = [](cef_browser_host_t* s, const cef_mouse_event_t* event,
                                       int mouse_leave) {
            if (event != nullptr) {
                note(st(s), fmt::format("send_mouse_move_event({},{},{},{})", event->x, event->y,
                                        event->modifiers, mouse_leave));
                engine().send_mouse_move(st(s), *event);
            }
        };
        api.send_mouse_wheel_event = [](cef_browser_host_t* s, const cef_mouse_event_t* event,
                                        int delta_x, int delta_y) {
            if (event != nullptr) {
                note(st(s), fmt::format("send_mouse_wheel_event({},{},{},{},{})", event->x,
                                        event->y, event->modifiers, delta_x, delta_y));
                engine().send_mouse_wheel(st(s), *event, delta_x, delta_y);
            }
        };
    }

private:
    static const StatePtr& st(cef_browser_host_t* s) { return cef_cpp::self<Host>(s)->m_state; }
    StatePtr m_state;
};

// A browser handle for one side. make_browser builds a new object for every call, so pointers say
// nothing about identity; the id in the shared state does.
class Browser : public cef_cpp::RefCounted<cef_browser_t> {
public:
    Browser(StatePtr state, cef_process_id_t side) : m_state(std::move(state)), m_side(side) {
        api.is_valid = [](cef_browser_t* s) { return is_closed(of(s)->m_state) ? 0 : 1; };
        api.get_host = [](cef_browser_t* s) -> cef_browser_host_t* {
            // Only the browser process has hosts.
            return of(s)->m_side == PID_BROWSER ? &cef_cpp::make<Host>(of(s)->m_state)->api
                                                : nullptr;
        };
        api.get_identifier = [](cef_browser_t* s) { return of(s)->m_state->id; };
        api.is_same = [](cef_browser_t* s, cef_browser_t* that) {
            // Compares ids, so handles from different sides count as the same browser. The id is
            // read before the release below, which may drop the last reference to the other
            // handle.
            const int same = that != nullptr && that->get_identifier(that) == of(s)->m_state->id;
            cef_cpp::release(that);
            return same;
        };
        api.get_main_frame = [](cef_browser_t* s) {
            return make_frame(of(s)->m_state, of(s)->m_side);
        };
        // The sim's pages are one frame, which always has the focus.
        api.get_focused_frame = [](cef_browser_t* s) {
            return make_frame(of(s)->m_state, of(s)->m_side);
        };
        api.go_back = [](cef_browser_t* s) {
            note(of(s)->m_state, "go_back");
            // History moves are done by a script in the page. They are noted under their own name,
            // not as a script, because this bypasses the frame's execute_java_script.
            engine().execute_script(of(s)->m_state, "history.back()");
        };
        api.go_forward = [](cef_browser_t* s) {
            note(of(s)->m_state, "go_forward");
            engine().execute_script(of(s)->m_state, "history.forward()");
        };
    }

private:
    static Browser* of(cef_browser_t* s) { return cef_cpp::self<Browser>(s); }
    StatePtr m_state;
    cef_process_id_t m_side;
};

// Last step of creation, on the UI thread: it marks the browser as created, tells the program,
// then tells the engine. first_page says whether the browser started with a URL to load.
void create_on_ui(const StatePtr& state, bool first_page) {
    auto life_span = client_handler(state, &cef_client_t::get_life_span_handler);
    {
        std::lock_guard lock(state->mutex);
        // Must be set before on_after_created, because close_on_ui ignores a browser that is not
        // yet created and a close requested from that callback would otherwise be at risk of being
        // lost.
        state->created = true;
    }
    if (life_span && life_span->on_after_created != nullptr) {
        life_span->on_after_created(life_span.get(), make_browser(state, PID_BROWSER));
    }
    engine().browser_created(state, first_page);
}

}  // namespace

// Asks the program for the view's size and scale and stores them in the state. Without a render
// handler the stored values stay as they were.
void query_view_on_ui(const std::shared_ptr<BrowserState>& state) {
    auto render = client_handler(state, &cef_client_t::get_render_handler);
    if (!render) {
        return;
    }
    // These defaults stand for whatever the program does not fill in: a handler that sets only an
    // 800 by 600 rectangle gives that size at scale 1.0, and one without get_view_rect gives an
    // empty rectangle.
    cef_rect_t rect{};
    cef_screen_info_t screen{};
    screen.size = sizeof(screen);
    screen.device_scale_factor = 1.0F;
    if (render->get_view_rect != nullptr) {
        render->get_view_rect(render.get(), make_browser(state, PID_BROWSER), &rect);
    }
    if (render->get_screen_info != nullptr) {
        render->get_screen_info(render.get(), make_browser(state, PID_BROWSER), &screen);
    }
    // Locked only after both callbacks have returned, and for both values together, so a reader
    // that takes the lock never finds a new size with an old scale.
    std::lock_guard lock(state->mutex);
    state->view_rect = rect;
    state->device_scale_factor = screen.device_scale_factor;
}

// The answer can be out of date as soon as it is returned, so code that must act on it without a
// gap tests the flag under its own lock, as load_url does. It takes the state's mutex itself, so
// the callers here do not hold it.
bool is_closed(const std::shared_ptr<BrowserState>& state) {
    std::lock_guard lock(state->mutex);
    return state->closed;
}

// Returns a new handle whose reference belongs to the receiver. That is why results are passed
// straight into handler calls or returned to the program without a release here.
cef_browser_t* make_browser(std::shared_ptr<BrowserState> state, cef_process_id_t side) {
    return &cef_cpp::make<Browser>(std::move(state), side)->api;
}

// An empty name makes a main frame. A given URL fixes what get_url answers for this handle, even
// after the frame has moved on.
cef_frame_t* make_frame(std::shared_ptr<BrowserState> state, cef_process_id_t side,
                        std::string frame, std::optional<std::string> url) {
    return &cef_cpp::make<Frame>(std::move(state), side, std::move(frame), std::move(url))->api;
}

// Reports the start of a load for the main frame to the client's load handler, and stays silent
// once the browser is closed.
void report_load_start(const std::shared_ptr<BrowserState>& state,
                       cef_transition_type_t transition) {
    {
        std::lock_guard lock(state->mutex);
        if (state->closed) {
            return;
        }
    }
    auto load = client_handler(state, &cef_client_t::get_load_handler);
    if (load && load->on_load_start != nullptr) {
        load->on_load_start(load.get(), make_browser(state, PID_BROWSER),
                            make_frame(state, PID_BROWSER), transition);
    }
}

// Closes a browser on the UI thread: the program may refuse, the renderer side is torn down by a
// posted task, then on_before_close runs, the engine is told and the client is let go. The closed
// flag is set last, so handles still count as valid during on_before_close.
void close_on_ui(const std::shared_ptr<BrowserState>& state, bool force) {
    {
        std::lock_guard lock(state->mutex);
        // A second close ends here. The test uses close_started because closed is still false
        // while the callbacks below run.
        if (state->close_started || !state->created) {
            return;
        }
    }
    auto life_span = client_handler(state, &cef_client_t::get_life_span_handler);
    // A forced close does not ask do_close at all. A refusal returns before close_started is set,
    // so a later request can try again.
    if (!force && life_span && life_span->do_close != nullptr &&
        life_span->do_close(life_span.get(), make_browser(state, PID_BROWSER)) != 0) {
        return;
    }
    {
        std::lock_guard lock(state->mutex);
        state->close_started = true;
    }
    // The renderer's part is posted and not waited for, so on_before_close may run before the
    // contexts are released. The task holds the handler and the state to keep both alive until
    // then.
    if (auto render = Runtime::the().render_process_handler()) {
        Runtime::the().post(TID_RENDERER, [render, state] {
            // The browser's pages go first: each frame's context is released
            // and no script of it runs again.
            std::map<std::string, std::shared_ptr<V8ContextData>> contexts;
            {
                std::lock_guard lock(state->mutex);
                // Swapping empties the shared map in one step under the lock. From here on
                // get_v8_context finds nothing, and the callbacks below run without the lock.
                contexts.swap(state->contexts);
            }
            for (auto& [frame, context] : contexts) {
                if (render->on_context_released != nullptr) {
                    render->on_context_released(render.get(), make_browser(state, PID_RENDERER),
                                                make_frame(state, PID_RENDERER, frame),
                                                wrap_v8_context(context));
                }
                // Cleared only after the callback, so that the program still receives a valid
                // context in on_context_released.
                context->valid = false;
            }
            if (render->on_browser_destroyed != nullptr) {
                render->on_browser_destroyed(render.get(), make_browser(state, PID_RENDERER));
            }
        });
    }
    if (life_span && life_span->on_before_close != nullptr) {
        life_span->on_before_close(life_span.get(), make_browser(state, PID_BROWSER));
    }
    engine().browser_closed(state);
    // Declared before the lock because locals are destroyed in reverse order: the mutex is
    // unlocked first, and only then can the client's release run code of the program.
    cef_cpp::Ref<cef_client_t> client;
    std::lock_guard lock(state->mutex);
    state->closed = true;
    client = std::exchange(state->client, {});
    // The client is released after the lock, when `client` goes out of scope.
}

}  // namespace cef_runtime

using cef_runtime::Runtime;

// Checks the request, fills in the state and starts a chain across threads: on_browser_created on
// the renderer thread, then the engine's creation, then create_on_ui on the UI thread. Only
// windowless browsers are accepted.
extern "C" int cef_browser_host_create_browser(const cef_window_info_t* window_info,
                                               cef_client_t* client, const cef_string_t* url,
                                               const cef_browser_settings_t* settings,
                                               cef_dictionary_value_t* extra_info,
                                               cef_request_context_t* /*request_context*/) {
    // Both references are adopted before the checks, so they are dropped on the failing path as
    // well.
    auto client_ref = cef_cpp::Ref<cef_client_t>::adopt(client);
    auto extra_ref = cef_cpp::Ref<cef_dictionary_value_t>::adopt(extra_info);
    if (!Runtime::the().running() || window_info == nullptr ||
        window_info->windowless_rendering_enabled == 0 || !client_ref) {
        return 0;
    }
    auto state = Runtime::the().add_browser();
    {
        std::lock_guard lock(state->mutex);
        state->client = client_ref;
        state->shared_textures = window_info->shared_texture_enabled != 0;
        state->external_begin_frames = window_info->external_begin_frame_enabled != 0;
        // A missing settings pointer or a rate of 0 or less gives 30, and a rate of 60 stays 60.
        // This differs from set_windowless_frame_rate, which raises such values to 1.
        state->frame_rate =
            settings != nullptr && settings->windowless_frame_rate > 0
                ? settings->windowless_frame_rate
                : 30;
        state->background_color = settings != nullptr ? settings->background_color : 0;
        state->url = cef_cpp::to_utf8(url);
    }
    // The renderer task runs later, so it gets a deep copy: changes the program makes to its
    // dictionary after this call do not show up there.
    auto extra = extra_ref ? cef_runtime::deep_copy(*cef_runtime::dictionary_data(extra_ref.get()))
                           : nullptr;
    // The renderer learns about the browser first; it then reports it to the
    // UI thread, so the program never sees a browser whose renderer does not.
    auto report = [state] {
        const auto created = [state] {
            std::string first_url;
            {
                // The first page starts loading as the browser is reported.
                std::lock_guard lock(state->mutex);
                first_url = state->url;
            }
            // A browser without a URL gets no load note, and create_on_ui passes first_page as
            // false to the engine.
            if (!first_url.empty()) {
                cef_runtime::note(state, first_url, cef_runtime::CallNote::Load);
            }
            cef_runtime::create_on_ui(state, !first_url.empty());
        };
        // The program hears of the browser once the engine has it ready.
        cef_runtime::engine().create_browser(
            state, [created] { Runtime::the().post(TID_UI, created); });
    };
    auto render = Runtime::the().render_process_handler();
    Runtime::the().post(TID_RENDERER, [render, state, extra, report] {
        if (render && render->on_browser_created != nullptr) {
            render->on_browser_created(render.get(),
                                       cef_runtime::make_browser(state, PID_RENDERER),
                                       extra ? cef_runtime::wrap_dictionary(extra) : nullptr);
        }
        // Outside the condition on purpose: without a render handler the browser must still be
        // created and reported. With one, on_browser_created has returned by now.
        report();
    });
    // Means the request was accepted and queued. The program gets its browser later, through
    // on_after_created.
    return 1;
}
