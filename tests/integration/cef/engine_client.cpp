/*
 * Implements the C side of a CEF client whose callbacks write what the engine reports into one
 * shared Recorder, and a scheme handler factory that serves a fixed body. The engine asks Client
 * for its handlers, and each handler carries the same Recorder pointer, so reports from all of
 * them meet in one Seen record behind one mutex. A callback first settles the references it was
 * handed, builds its entry from the arguments, then passes a small change to Recorder::update,
 * which wakes any test blocked in Recorder::wait. The factory is independent of the Recorder: it
 * makes a Resource per request, and the engine then drives that through open, headers and repeated
 * reads.
 */
#include "tests/integration/cef/engine_client.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_callback_capi.h"
#include "include/capi/cef_client_capi.h"
#include "include/capi/cef_context_menu_handler_capi.h"
#include "include/capi/cef_display_handler_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_life_span_handler_capi.h"
#include "include/capi/cef_load_handler_capi.h"
#include "include/capi/cef_menu_model_capi.h"
#include "include/capi/cef_process_message_capi.h"
#include "include/capi/cef_render_handler_capi.h"
#include "include/capi/cef_request_capi.h"
#include "include/capi/cef_resource_handler_capi.h"
#include "include/capi/cef_response_capi.h"
#include "include/capi/cef_scheme_capi.h"
#include "include/capi/cef_values_capi.h"
#include "tests/support/list_text.h"

namespace cef_engine_test {

// The condition runs with m_mutex held, so it must not call seen(), wait() or update() on the same
// Recorder: the mutex is not recursive and the call would deadlock.
bool Recorder::wait(const std::function<bool(const Seen&)>& condition,
                    std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    // The condition is tested before the first sleep, so something recorded before the call counts
    // at once. After that it is tested at each wake-up and a last time at the limit, and that last
    // result is returned.
    return m_changed.wait_for(lock, limit, [&] { return condition(m_seen); });
}

// Returns a copy, so the caller can inspect it without the lock while callbacks go on recording.
// The copy also holds Refs to the browser and to menu callbacks, which stay referenced until it is
// destroyed.
Seen Recorder::seen() const {
    std::lock_guard lock(m_mutex);
    return m_seen;
}

// The one place where m_seen is changed. The change runs under the lock, so callbacks prepare
// their strings beforehand and mostly just append here.
void Recorder::update(const std::function<void(Seen&)>& change) {
    {
        std::lock_guard lock(m_mutex);
        change(m_seen);
    }
    // Notifies after the inner scope has released the mutex, so a woken waiter can take it
    // straight away. All waiters are woken because each may be waiting for a different condition.
    m_changed.notify_all();
}

namespace {

// Stands in for a window in off-screen rendering: it tells the engine how large the view is and
// samples what gets painted. Size and scale are read from the Recorder at each call, so a
// Recorder::resize shows up the next time the engine asks.
class RenderHandler : public cef_cpp::RefCounted<cef_render_handler_t> {
public:
    explicit RenderHandler(Recorder* recorder) : m_recorder(recorder) {
        // CEF takes plain function pointers, so these lambdas cannot capture anything; the object
        // is recovered from the struct pointer with self.
        api.get_view_rect = [](cef_render_handler_t* s, cef_browser_t* browser,
                               cef_rect_t* rect) CEF_CALLBACK {
            // In the CEF C API an object passed as an argument brings a reference that the callee
            // must give back, even when it is unused. The struct's own pointer `s` is the
            // exception and is not released.
            cef_cpp::release(browser);
            const Recorder* r = cef_cpp::self<RenderHandler>(s)->m_recorder;
            *rect = {0, 0, r->width(), r->height()};
        };
        api.get_screen_info = [](cef_render_handler_t* s, cef_browser_t* browser,
                                 cef_screen_info_t* info) CEF_CALLBACK {
            cef_cpp::release(browser);
            const Recorder* r = cef_cpp::self<RenderHandler>(s)->m_recorder;
            // The view is measured in scale-independent units while paints arrive in pixels: a
            // view of 800 by 600 at scale 2 is painted as 1600 by 1200.
            info->device_scale_factor = r->scale();
            info->rect = info->available_rect = {0, 0, r->width(), r->height()};
            // Returning 1 tells CEF that the structure was filled in; with 0 it would fall back to
            // its own values.
            return 1;
        };
        // The buffer belongs to the engine and is valid only during the call, so whatever a test
        // needs is copied out here. The element type is ignored, so paints of popup widgets join
        // the same list as those of the view.
        api.on_paint = [](cef_render_handler_t* s, cef_browser_t* browser,
                          cef_paint_element_type_t, size_t dirty_count, const cef_rect_t* dirty,
                          const void* buffer, int width, int height) CEF_CALLBACK {
            cef_cpp::release(browser);
            Paint paint;
            paint.width = width;
            paint.height = height;
            paint.dirty.assign(dirty, dirty + dirty_count);
            // Byte offset of the middle pixel, with 4 bytes per pixel and rows stored without
            // padding. For a 5 by 3 image that is row 1, column 2: (1 * 5 + 2) * 4 = 28. The casts
            // keep the multiplication out of int.
            const std::size_t offset =
                (static_cast<std::size_t>(height / 2) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(width / 2)) *
                4;
            // The bytes lie in memory as B, G, R, A, so on a little-endian machine 10 20 30 FF is
            // read as 0xFF302010. Copying avoids reading the buffer through a pointer of another
            // type.
            std::memcpy(&paint.centre, static_cast<const std::uint8_t*>(buffer) + offset, 4);
            cef_cpp::self<RenderHandler>(s)->m_recorder->update(
                [&](Seen& seen) { seen.paints.push_back(paint); });
        };
    }

private:
    Recorder* m_recorder;
};

// Turns load callbacks into entries of three separate lists: starts, HTTP statuses and errors. A
// test that needs the order between a start and its end has to wait for one before causing the
// next.
class LoadHandler : public cef_cpp::RefCounted<cef_load_handler_t> {
public:
    explicit LoadHandler(Recorder* recorder) : m_recorder(recorder) {
        api.on_load_start = [](cef_load_handler_t* s, cef_browser_t* browser, cef_frame_t* frame,
                               cef_transition_type_t transition) CEF_CALLBACK {
            cef_cpp::release(browser);
            // Adopted rather than released at once, because the URL is still to be read from the
            // frame; the reference goes back when the callback returns.
            const auto owned = cef_cpp::Ref<cef_frame_t>::adopt(frame);
            // CEF sets this flag on navigations the embedder asked for directly, such as load_url,
            // and leaves it off for those begun by page content. The other transition bits are
            // ignored.
            const bool program = (transition & TT_DIRECT_LOAD_FLAG) != 0;
            // get_url returns a string the caller has to free, hence take_utf8; strings that come
            // in as const arguments stay the engine's and go through to_utf8.
            const std::string line =
                cef_cpp::take_utf8(frame->get_url(frame)) + (program ? "|program" : "|page");
            cef_cpp::self<LoadHandler>(s)->m_recorder->update(
                [&](Seen& seen) { seen.load_starts.push_back(line); });
        };
        api.on_load_end = [](cef_load_handler_t* s, cef_browser_t* browser, cef_frame_t* frame,
                             int status) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            cef_cpp::self<LoadHandler>(s)->m_recorder->update(
                [&](Seen& seen) { seen.load_statuses.push_back(status); });
        };
        api.on_load_error = [](cef_load_handler_t* s, cef_browser_t* browser, cef_frame_t* frame,
                               cef_errorcode_t code, const cef_string_t* text,
                               const cef_string_t* url) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            // Joined as code, text and URL with single spaces, so a failed name lookup begins with
            // "-105 ". The text may contain spaces itself, so match on the start or the end of the
            // line.
            const std::string line =
                std::to_string(code) + " " + cef_cpp::to_utf8(text) + " " + cef_cpp::to_utf8(url);
            cef_cpp::self<LoadHandler>(s)->m_recorder->update(
                [&](Seen& seen) { seen.load_errors.push_back(line); });
        };
    }

private:
    Recorder* m_recorder;
};

// Follows the browser from creation to close and refuses the popups it asks for.
class LifeSpanHandler : public cef_cpp::RefCounted<cef_life_span_handler_t> {
public:
    explicit LifeSpanHandler(Recorder* recorder) : m_recorder(recorder) {
        api.on_after_created = [](cef_life_span_handler_t* s, cef_browser_t* browser) CEF_CALLBACK {
            auto owned = cef_cpp::Ref<cef_browser_t>::adopt(browser);
            // get_host returns a new reference, which is adopted so that it is given back at the
            // end of the callback.
            auto host = cef_cpp::Ref<cef_browser_host_t>::adopt(browser->get_host(browser));
            // Makes the engine ask for the view rectangle again. This comes before the browser is
            // published, so a test that sees seen.browser set knows the resize notice has already
            // been sent.
            host->was_resized(host.get());
            cef_cpp::self<LifeSpanHandler>(s)->m_recorder->update(
                [&](Seen& seen) { seen.browser = owned; });
        };
        api.on_before_popup = [](cef_life_span_handler_t* s, cef_browser_t* browser,
                                 cef_frame_t* frame, int, const cef_string_t* url,
                                 const cef_string_t*, cef_window_open_disposition_t disposition,
                                 int gesture, const cef_popup_features_t*,
                                 cef_window_info_t*, cef_client_t**, cef_browser_settings_t*,
                                 cef_dictionary_value_t**, int*) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            // Disposition and gesture are written as numbers: disposition 3 with a user gesture
            // ends the line in "|3|1".
            const std::string line = cef_cpp::to_utf8(url) + "|" +
                                     std::to_string(static_cast<int>(disposition)) + "|" +
                                     std::to_string(gesture);
            cef_cpp::self<LifeSpanHandler>(s)->m_recorder->update(
                [&](Seen& seen) { seen.popups.push_back(line); });
            // Returning 1 cancels the popup, so no second browser is created and the record is the
            // only trace of the request. The output parameters are therefore left untouched.
            return 1;
        };
        api.on_before_close = [](cef_life_span_handler_t* s, cef_browser_t* browser) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::self<LifeSpanHandler>(s)->m_recorder->update(
                [](Seen& seen) { seen.closed = true; });
        };
    }

private:
    Recorder* m_recorder;
};

// Records console lines, cursor types and fullscreen switches in the order they arrive, each in
// its own list.
class DisplayHandler : public cef_cpp::RefCounted<cef_display_handler_t> {
public:
    explicit DisplayHandler(Recorder* recorder) : m_recorder(recorder) {
        api.on_console_message = [](cef_display_handler_t* s, cef_browser_t* browser,
                                    cef_log_severity_t, const cef_string_t* message,
                                    const cef_string_t* source, int line) CEF_CALLBACK {
            cef_cpp::release(browser);
            const std::string text = cef_cpp::to_utf8(message) + "|" + cef_cpp::to_utf8(source) +
                                     "|" + std::to_string(line);
            cef_cpp::self<DisplayHandler>(s)->m_recorder->update(
                [&](Seen& seen) { seen.console.push_back(text); });
            // Returning 1 keeps the message from also going to CEF's own console output.
            return 1;
        };
        api.on_cursor_change = [](cef_display_handler_t* s, cef_browser_t* browser,
                                  cef_cursor_handle_t, cef_cursor_type_t type,
                                  const cef_cursor_info_t*) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::self<DisplayHandler>(s)->m_recorder->update(
                [&](Seen& seen) { seen.cursors.push_back(type); });
            // Returning 1 tells CEF that the client has dealt with the cursor, so it does not set
            // one itself.
            return 1;
        };
        api.on_fullscreen_mode_change = [](cef_display_handler_t* s, cef_browser_t* browser,
                                           int fullscreen) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::self<DisplayHandler>(s)->m_recorder->update(
                [&](Seen& seen) { seen.fullscreen.push_back(fullscreen); });
        };
    }

private:
    Recorder* m_recorder;
};

// Takes the place of the menu display. For one menu the engine first calls on_before_context_menu,
// which adds the Menu entry, then run_context_menu, which attaches the callback to it; the chosen
// command and the dismissal follow as menu_events.
class MenuHandler : public cef_cpp::RefCounted<cef_context_menu_handler_t> {
public:
    explicit MenuHandler(Recorder* recorder) : m_recorder(recorder) {
        api.on_before_context_menu = [](cef_context_menu_handler_t* s, cef_browser_t* browser,
                                        cef_frame_t* frame, cef_context_menu_params_t* params,
                                        cef_menu_model_t* model) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            // Both objects are read through their raw pointers below, so these owners must live
            // until the end of the callback. Everything is copied into Menu because the parameters
            // and the model may not be used after it returns.
            const auto owned_params = cef_cpp::Ref<cef_context_menu_params_t>::adopt(params);
            const auto owned_model = cef_cpp::Ref<cef_menu_model_t>::adopt(model);
            Menu menu;
            menu.x = params->get_xcoord(params);
            menu.y = params->get_ycoord(params);
            menu.type_flags = params->get_type_flags(params);
            menu.editable = params->is_editable(params) != 0;
            menu.link_url = cef_cpp::take_utf8(params->get_link_url(params));
            menu.selection_text = cef_cpp::take_utf8(params->get_selection_text(params));
            for (std::size_t i = 0; i < model->get_count(model); ++i) {
                // A separator has no useful label or state, so it becomes "--" and keeps its
                // position in the list.
                if (model->get_type_at(model, i) == MENUITEMTYPE_SEPARATOR) {
                    menu.model.emplace_back("--");
                    continue;
                }
                // A disabled item with id 113 and label "Copy" is recorded as "113 Copy (off)", an
                // enabled one as "113 Copy".
                menu.model.push_back(std::to_string(model->get_command_id_at(model, i)) + " " +
                                     cef_cpp::take_utf8(model->get_label_at(model, i)) +
                                     (model->is_enabled_at(model, i) != 0 ? "" : " (off)"));
            }
            // The whole entry is moved in with one update, so a waiting test cannot see a
            // half-filled menu.
            cef_cpp::self<MenuHandler>(s)->m_recorder->update(
                [&](Seen& seen) { seen.menus.push_back(std::move(menu)); });
        };
        api.run_context_menu = [](cef_context_menu_handler_t* s, cef_browser_t* browser,
                                  cef_frame_t* frame, cef_context_menu_params_t* params,
                                  cef_menu_model_t* model,
                                  cef_run_context_menu_callback_t* callback) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            cef_cpp::release(params);
            cef_cpp::release(model);
            // Kept instead of released: the menu stays open until this callback is continued with
            // a command or cancelled, which the test does later through the stored Ref.
            auto owned = cef_cpp::Ref<cef_run_context_menu_callback_t>::adopt(callback);
            cef_cpp::self<MenuHandler>(s)->m_recorder->update(
                [&](Seen& seen) { seen.menus.back().callback = owned; });
            // Returning 1 says the client shows the menu itself, so the engine waits for the
            // callback instead of displaying one.
            return 1;
        };
        api.on_context_menu_command = [](cef_context_menu_handler_t* s, cef_browser_t* browser,
                                         cef_frame_t* frame, cef_context_menu_params_t* params,
                                         int command_id, cef_event_flags_t) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            cef_cpp::release(params);
            cef_cpp::self<MenuHandler>(s)->m_recorder->update([&](Seen& seen) {
                seen.menu_events.push_back("command " + std::to_string(command_id));
            });
            // Returning 0 leaves the command to CEF's default handling, so a recorded "command"
            // entry does not replace its effect.
            return 0;
        };
        api.on_context_menu_dismissed = [](cef_context_menu_handler_t* s, cef_browser_t* browser,
                                           cef_frame_t* frame) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            cef_cpp::self<MenuHandler>(s)->m_recorder->update(
                [](Seen& seen) { seen.menu_events.emplace_back("dismissed"); });
        };
    }

private:
    Recorder* m_recorder;
};

// The entry point the engine holds. Its handler getters make a new object at each call; this works
// because the handlers keep no state beyond the Recorder pointer, so any two of a kind are
// interchangeable.
class Client : public cef_cpp::RefCounted<cef_client_t> {
public:
    explicit Client(Recorder* recorder) : m_recorder(recorder) {
        api.get_render_handler = [](cef_client_t* s) CEF_CALLBACK {
            // The engine gets the address of the C struct inside the new object, along with the
            // reference that goes with a returned object, so nothing is stored or released here.
            return &cef_cpp::make<RenderHandler>(of(s))->api;
        };
        api.get_load_handler = [](cef_client_t* s) CEF_CALLBACK {
            return &cef_cpp::make<LoadHandler>(of(s))->api;
        };
        api.get_life_span_handler = [](cef_client_t* s) CEF_CALLBACK {
            return &cef_cpp::make<LifeSpanHandler>(of(s))->api;
        };
        api.get_display_handler = [](cef_client_t* s) CEF_CALLBACK {
            return &cef_cpp::make<DisplayHandler>(of(s))->api;
        };
        api.get_context_menu_handler = [](cef_client_t* s) CEF_CALLBACK {
            return &cef_cpp::make<MenuHandler>(of(s))->api;
        };
        api.on_process_message_received = [](cef_client_t* s, cef_browser_t* browser,
                                             cef_frame_t* frame, cef_process_id_t,
                                             cef_process_message_t* message) CEF_CALLBACK {
            cef_cpp::release(browser);
            const auto owned_frame = cef_cpp::Ref<cef_frame_t>::adopt(frame);
            const auto owned = cef_cpp::Ref<cef_process_message_t>::adopt(message);
            // The argument list is a separate reference from the message. It is declared last and
            // so released first, while the message it came from is still held.
            const auto args =
                cef_cpp::Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
            const std::string line = cef_cpp::take_utf8(message->get_name(message)) + " " +
                                     crv::testing::describe_list(args.get()) + "|" +
                                     cef_cpp::take_utf8(frame->get_url(frame));
            of(s)->update([&](Seen& seen) { seen.messages.push_back(line); });
            // Returning 1 marks the message as handled.
            return 1;
        };
    }

private:
    // Shortens the way from the C pointer to the Recorder for the callbacks above. It is valid
    // only for a pointer to the api of a Client.
    static Recorder* of(cef_client_t* s) { return cef_cpp::self<Client>(s)->m_recorder; }
    Recorder* m_recorder;
};

// One response in progress. It shares the body with the factory and keeps its own read position,
// so several requests can be served from the same text at once. The shared_ptr keeps the body
// alive even if the factory goes first.
class Resource : public cef_cpp::RefCounted<cef_resource_handler_t> {
public:
    Resource(std::shared_ptr<const std::string> body, std::string mime)
        : m_body(std::move(body)), m_mime(std::move(mime)) {
        // Setting the handle flag and returning 1 means the request is accepted on the spot, so
        // the callback for a later decision is given back unused. The request is not looked at:
        // any URL gets the same answer.
        api.open = [](cef_resource_handler_t*, cef_request_t* request, int* handle,
                      cef_callback_t* callback) CEF_CALLBACK {
            cef_cpp::release(request);
            cef_cpp::release(callback);
            *handle = 1;
            return 1;
        };
        api.get_response_headers = [](cef_resource_handler_t* s, cef_response_t* response,
                                      int64_t* length, cef_string_t*) CEF_CALLBACK {
            Resource* self = cef_cpp::self<Resource>(s);
            response->set_status(response, 200);
            // The temporary String lives until the end of this statement, so the pointer from
            // get() is valid for the whole call.
            response->set_mime_type(response, cef_cpp::String(self->m_mime).get());
            *length = static_cast<int64_t>(self->m_body->size());
            cef_cpp::release(response);
        };
        api.read = [](cef_resource_handler_t* s, void* out, int wanted, int* read,
                      cef_resource_read_callback_t* callback) CEF_CALLBACK {
            cef_cpp::release(callback);
            Resource* self = cef_cpp::self<Resource>(s);
            // m_offset never passes the body's size, so the unsigned subtraction cannot wrap. A
            // 10-byte body read 4 bytes at a time yields 4, 4, 2 and then 0.
            const std::size_t count = std::min(static_cast<std::size_t>(wanted),
                                               self->m_body->size() - self->m_offset);
            std::memcpy(out, self->m_body->data() + self->m_offset, count);
            self->m_offset += count;
            *read = static_cast<int>(count);
            // Zero bytes together with a return of 0 is how CEF learns that the response is
            // complete. An empty body ends this way at the first read.
            return count > 0 ? 1 : 0;
        };
    }

private:
    std::shared_ptr<const std::string> m_body;
    std::string m_mime;
    std::size_t m_offset = 0;  // IO thread only
};

// Hands out a fresh Resource for each request. Its fields do not change after construction, so
// create needs no lock.
class Factory : public cef_cpp::RefCounted<cef_scheme_handler_factory_t> {
public:
    Factory(std::string body, std::string mime)
        : m_body(std::make_shared<const std::string>(std::move(body))), m_mime(std::move(mime)) {
        api.create = [](cef_scheme_handler_factory_t* s, cef_browser_t* browser, cef_frame_t* frame,
                        const cef_string_t*,
                        cef_request_t* request) CEF_CALLBACK -> cef_resource_handler_t* {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            cef_cpp::release(request);
            Factory* self = cef_cpp::self<Factory>(s);
            // Passes on the shared pointer, not the text, so a large body is not duplicated per
            // request; the short MIME string is copied.
            return &cef_cpp::make<Resource>(self->m_body, self->m_mime)->api;
        };
    }

private:
    std::shared_ptr<const std::string> m_body;  // immutable
    std::string m_mime;                         // immutable
};

}  // namespace

cef_client_t* make_client(Recorder* recorder) { return &cef_cpp::make<Client>(recorder)->api; }

// The arguments are taken by value and moved along, so a caller that moves its body in has the
// text stored once, however many requests follow.
cef_scheme_handler_factory_t* make_factory(std::string body, std::string mime) {
    return &cef_cpp::make<Factory>(std::move(body), std::move(mime))->api;
}

}  // namespace cef_engine_test
