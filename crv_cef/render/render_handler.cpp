/*
 * Reacts to four render-process events. Browser creation stores or drops a record under the
 * browser's identifier, destruction drops it, and context creation looks it up to decide which
 * functions and scripts the page gets. A later message is answered by its name: by calling a page
 * function, updating the record, or sending a message back. The identifier is the link between
 * these events, so a context whose record is not stored yet is treated like that of an unknown
 * browser.
 */
#include "crv_cef/render/render_handler.h"

#include "cef/cpp/cef_cpp.h"
#include "crv_cef/render/arguments.h"
#include "crv_cef/render/injection.h"
#include "crv_cef/render/native_bindings.h"
#include "crv_cef/render/page_calls.h"
#include "crv_cef/render/select_description.h"

namespace crv::cef {

namespace {

using cef_cpp::Ref;

// The frame's own URL is given as the script's source, so errors are reported against the page.
// CEF allocates that string for the caller, so it is freed once the call has used it.
void run_in_frame(cef_frame_t* frame, std::string_view script) {
    cef_string_userfree_t url = frame->get_url(frame);
    frame->execute_java_script(frame, cef_cpp::String(script).get(), url, 0);
    cef_string_userfree_free(url);
}

// Gives an empty string when the message has no argument list, so callers need no null check of
// their own.
std::string string_argument(cef_list_value_t* args, std::size_t index) {
    return args != nullptr ? cef_cpp::take_utf8(args->get_string(args, index)) : std::string();
}

// The slots are plain C function pointers, so their lambdas capture nothing and reach the object
// through `of(s)`. CEF hands each slot one reference to every counted argument except the handler
// itself, and the slot must give it back.
class RenderProcessHandler : public cef_cpp::RefCounted<cef_render_process_handler_t> {
public:
    explicit RenderProcessHandler(std::shared_ptr<BrowserRecords> records)
        : m_records(std::move(records)) {
        api.on_browser_created = [](cef_render_process_handler_t* s, cef_browser_t* browser,
                                    cef_dictionary_value_t* extra_info) CEF_CALLBACK {
            // Held until the slot returns, because `from_dictionary` below still reads the
            // dictionary.
            const auto owned = Ref<cef_dictionary_value_t>::adopt(extra_info);
            // The identifier is read first: after the release the pointer may no longer be used.
            const int id = browser->get_identifier(browser);
            cef_cpp::release(browser);
            // A browser the program did not describe gets no bindings.
            if (extra_info != nullptr) {
                of(s)->m_records->store(id, from_dictionary(extra_info));
            } else {
                // Without a description, a record left under the same identifier would otherwise
                // be found by `set_up_page`.
                of(s)->m_records->remove(id);
            }
        };
        api.on_browser_destroyed = [](cef_render_process_handler_t* s,
                                      cef_browser_t* browser) CEF_CALLBACK {
            const int id = browser->get_identifier(browser);
            cef_cpp::release(browser);
            of(s)->m_records->remove(id);
        };
        api.on_context_created = [](cef_render_process_handler_t* s, cef_browser_t* browser,
                                    cef_frame_t* frame, cef_v8_context_t* context) CEF_CALLBACK {
            const auto owned_browser = Ref<cef_browser_t>::adopt(browser);
            const auto owned_frame = Ref<cef_frame_t>::adopt(frame);
            const auto owned_context = Ref<cef_v8_context_t>::adopt(context);
            of(s)->set_up_page(browser->get_identifier(browser), frame, context);
        };
        api.on_process_message_received =
            [](cef_render_process_handler_t* s, cef_browser_t* browser, cef_frame_t* frame,
               cef_process_id_t, cef_process_message_t* message) CEF_CALLBACK {
                const auto owned_browser = Ref<cef_browser_t>::adopt(browser);
                const auto owned_frame = Ref<cef_frame_t>::adopt(frame);
                const auto owned_message = Ref<cef_process_message_t>::adopt(message);
                return of(s)->answer(browser->get_identifier(browser), frame, message) ? 1 : 0;
            };
    }

private:
    static RenderProcessHandler* of(cef_render_process_handler_t* s) {
        return cef_cpp::self<RenderProcessHandler>(s);
    }

    // Pages in sub-frames (iframes) and pages of unknown browsers get nothing.
    void set_up_page(int browser_id, cef_frame_t* frame, cef_v8_context_t* context) {
        if (frame->is_main(frame) == 0) {
            return;
        }
        const std::optional<LayerDescription> described = m_records->find(browser_id);
        if (!described) {
            return;
        }
        // Installed ahead of the scripts, so that a script that uses `cvpNative` as soon as it
        // runs finds it.
        install_native_bindings(context, catalogued_functions(*described));
        if (described->shared_textures_enabled) {
            run_in_frame(frame, kPaintNudgeScript);
        }
        if (const auto text = injection_text(*described)) {
            run_in_frame(frame, *text);
        }
    }

    bool answer(int browser_id, cef_frame_t* frame, cef_process_message_t* message) {
        const std::string name = cef_cpp::take_utf8(message->get_name(message));
        const auto args = Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
        if (name == "serverConnectivityResult") {
            // A message without arguments counts as a failure, with empty strings on both sides of
            // the flag.
            const bool success = args && args->get_bool(args.get(), 1) != 0;
            call_page_function(frame, "_onServerConnectivityResult",
                               {string_argument(args.get(), 0), success,
                                string_argument(args.get(), 2)});
            return true;
        }
        if (name == "savedServerUrl") {
            call_page_function(frame, "_onSavedServerUrl", {string_argument(args.get(), 0)});
            return true;
        }
        if (name == "pageSettings") {
            // The browser's settings changed: its next documents show them.
            m_records->update_page_settings(browser_id, string_argument(args.get(), 0),
                                            string_argument(args.get(), 1));
            return true;
        }
        if (name == "getPopupOptions") {
            const auto options = Ref<cef_process_message_t>::adopt(
                popup_options_message(describe_focused_select(frame)));
            send_to_browser(frame, options.get());
            return true;
        }
        // Becomes 0 in the slot, which tells CEF that the message was not handled here.
        return false;
    }

    const std::shared_ptr<BrowserRecords> m_records;  // immutable pointer
};

}  // namespace

cef_render_process_handler_t* make_render_process_handler(std::shared_ptr<BrowserRecords> records) {
    return &cef_cpp::make<RenderProcessHandler>(std::move(records))->api;
}

}  // namespace crv::cef
