/*
 * Builds the CEF client of a layer and the handlers through which CEF reports to it. Each handler
 * fills the slots of a CEF C struct with captureless lambdas, which find their object again from
 * the struct pointer and pass the event to the layer, the registry or the platform. Page messages
 * arrive at the client, are checked against the sending page, and are then offered to the window,
 * select popup and page handlers in turn. The load handler and the client share one web origin
 * record, which main-frame loads update and the sender check reads.
 */
#include "crv_cef/client.h"

#include <array>
#include <cctype>
#include <vector>

#include "crv_cef/bridge/origin.h"
#include "crv_cef/bridge/page_handlers.h"
#include "crv_cef/menu/context_menu.h"
#include "crv_cef/menu/handlers.h"
#include "crv_cef/menu/select_popup.h"
#include "crv_cef/popup_gate.h"
#include "crv_cef/registry.h"
#include "crv_cef/render/arguments.h"
#include "include/capi/cef_display_handler_capi.h"
#include "include/capi/cef_life_span_handler_capi.h"
#include "include/capi/cef_load_handler_capi.h"
#include "include/capi/cef_render_handler_capi.h"
#include "logging/logging.h"

namespace crv::cef {

namespace {

using cef_cpp::Ref;

// Holds the layer for every handler of one client.
template <typename Api>
class LayerHandler : public cef_cpp::RefCounted<Api> {
public:
    explicit LayerHandler(LayerPtr owner) : m_layer(std::move(owner)) {}
    // Valid only for a struct that sits inside a LayerHandler of the same Api type, because the
    // cast back to the object is unchecked. The reference returned lives as long as the handler.
    static const LayerPtr& layer_of(Api* api) {
        return static_cast<LayerHandler*>(cef_cpp::self<LayerHandler, Api>(api))->m_layer;
    }

private:
    LayerPtr m_layer;
};

// Passes on what a page does to its surroundings: its fullscreen state goes to the platform, its
// console lines to the log, its cursor to the registry.
class DisplayHandler : public LayerHandler<cef_display_handler_t> {
public:
    explicit DisplayHandler(LayerPtr owner) : LayerHandler(std::move(owner)) {
        api.on_fullscreen_mode_change = [](cef_display_handler_t*, cef_browser_t* browser,
                                           int fullscreen) CEF_CALLBACK {
            // CEF's C interface hands each object argument over with a reference the callback must
            // give back. The browser is not needed here, so it goes at once; leaving it out would
            // keep the browser from being destroyed. The other callbacks follow the same rule.
            cef_cpp::release(browser);
            platform_abi::get().set_fullscreen(fullscreen != 0);
        };
        api.on_console_message = [](cef_display_handler_t*, cef_browser_t* browser,
                                    cef_log_severity_t level, const cef_string_t* message,
                                    const cef_string_t* source, int line) CEF_CALLBACK {
            cef_cpp::release(browser);
            const std::string text = cef_cpp::to_utf8(message);
            const std::string from = cef_cpp::to_utf8(source);
            switch (level) {
                case LOGSEVERITY_DEFAULT:
                case LOGSEVERITY_INFO: CRV_INFO("JS", "{} ({}:{})", text, from, line); break;
                case LOGSEVERITY_VERBOSE: CRV_DEBUG("JS", "{} ({}:{})", text, from, line); break;
                case LOGSEVERITY_WARNING: CRV_WARN("JS", "{} ({}:{})", text, from, line); break;
                // Error and fatal messages end up here, as would a level not listed above.
                default: CRV_ERROR("JS", "{} ({}:{})", text, from, line); break;
            }
            // Nonzero tells CEF that the message is dealt with, so it does not log it a second
            // time.
            return 1;
        };
        api.on_cursor_change = [](cef_display_handler_t* self, cef_browser_t* browser,
                                  cef_cursor_handle_t, cef_cursor_type_t type,
                                  const cef_cursor_info_t*) CEF_CALLBACK {
            cef_cpp::release(browser);
            const LayerPtr& layer = layer_of(self);
            // The registry sees the cursors of all its layers, so it is given the layer along with
            // the type and the choice is left to it.
            layer->registry().on_cursor_change(layer, type);
            return 1;
        };
    }
};

class LifeSpanHandler : public LayerHandler<cef_life_span_handler_t> {
public:
    explicit LifeSpanHandler(LayerPtr owner) : LayerHandler(std::move(owner)) {
        api.on_before_popup = [](cef_life_span_handler_t* self, cef_browser_t* browser,
                                 cef_frame_t* frame, int, const cef_string_t* target_url,
                                 const cef_string_t*, cef_window_open_disposition_t,
                                 int user_gesture, const cef_popup_features_t*, cef_window_info_t*,
                                 cef_client_t**, cef_browser_settings_t*, cef_dictionary_value_t**,
                                 int*) CEF_CALLBACK {
            // Both references are given back before the first return, so none of the exits below
            // can leak them.
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            // Popups never become browser windows; web links go to the system browser.
            const std::string url = cef_cpp::to_utf8(target_url);
            // Dropped ahead of the gate, so a popup without a URL does not count against the
            // layer's allowance.
            if (url.empty()) {
                return 1;
            }
            const LayerPtr& layer = layer_of(self);
            // The gate is asked before the URL's scheme is looked at, so a popup with a refused
            // scheme has still passed through the count. It gets the registry's clock, not one of
            // its own.
            switch (of(self)->m_popups.admit(user_gesture != 0, layer->registry().now())) {
                case PopupGate::Verdict::Open: break;
                // Two kinds of refusal exist so that the gate can have one drop logged and others
                // passed over silently; a page that keeps asking need not fill the log.
                case PopupGate::Verdict::DropAndWarn:
                    CRV_WARN("CEF",
                             "Popups of layer {} dropped: only a few a second, each asked for "
                             "by the user",
                             layer->name());
                    return 1;
                case PopupGate::Verdict::Drop: return 1;
            }
            if (may_open_externally(url)) {
                platform_abi::get().open_external_url(url);
            } else {
                CRV_WARN("CEF", "Popup not opened, only http and https go to the system: {}", url);
            }
            // Nonzero cancels the popup in CEF. Each path through this callback returns it,
            // including the one that opened the system browser.
            return 1;
        };
        api.on_after_created = [](cef_life_span_handler_t* self,
                                  cef_browser_t* browser) CEF_CALLBACK {
            // The adopted reference is given back when the callback ends, so the layer is lent the
            // pointer for the length of this call.
            const auto owned = Ref<cef_browser_t>::adopt(browser);
            layer_of(self)->on_after_created(browser);
        };
        api.on_before_close = [](cef_life_span_handler_t* self,
                                 cef_browser_t* browser) CEF_CALLBACK {
            cef_cpp::release(browser);
            const LayerPtr& layer = layer_of(self);
            // The menu is ended first, while the layer has not yet been told that its browser is
            // closing.
            end_open_menu(layer);
            layer->on_before_close();
        };
    }

private:
    // Goes back in two steps: self finds the LayerHandler base from the struct, then the cast goes
    // down to this class. That holds because these slots are only filled in this class's
    // constructor.
    static LifeSpanHandler* of(cef_life_span_handler_t* s) {
        return static_cast<LifeSpanHandler*>(
            cef_cpp::self<LayerHandler<cef_life_span_handler_t>>(s));
    }

    PopupGate m_popups;  // CEF UI thread only
};

// Follows page loads: the start of a main-frame load updates the web origin and ends an open menu,
// the end of any frame's load is reported to the layer, and errors are only logged.
class LoadHandler : public LayerHandler<cef_load_handler_t> {
public:
    LoadHandler(LayerPtr owner, std::shared_ptr<WebOrigin> web_origin)
        : LayerHandler(std::move(owner)), m_web_origin(std::move(web_origin)) {
        api.on_load_start = [](cef_load_handler_t* self, cef_browser_t* browser,
                               cef_frame_t* frame, cef_transition_type_t transition) CEF_CALLBACK {
            cef_cpp::release(browser);
            const auto owned = Ref<cef_frame_t>::adopt(frame);
            // Subframes stop here. An embedded frame's load must not replace the origin that
            // messages are judged by, nor close the main page's menu.
            if (frame == nullptr || frame->is_main(frame) == 0) {
                return;
            }
            // get_url returns a string the caller has to free; take_utf8 converts it and takes it
            // over. The transition goes along so that the record can weigh how the page was
            // reached.
            of(self)->m_web_origin->on_committed(cef_cpp::take_utf8(frame->get_url(frame)),
                                                 transition);
            // The page that was to answer an open menu is gone.
            end_open_menu(layer_of(self));
        };
        api.on_load_end = [](cef_load_handler_t* self, cef_browser_t* browser, cef_frame_t* frame,
                             int status) CEF_CALLBACK {
            cef_cpp::release(browser);
            const auto owned = Ref<cef_frame_t>::adopt(frame);
            const bool main = frame->is_main(frame) != 0;
            const LayerPtr& layer = layer_of(self);
            CRV_INFO("CEF", "CefLayer::OnLoadEnd name={} main={} code={} url={}", layer->name(),
                     main, status, cef_cpp::take_utf8(frame->get_url(frame)));
            // Called for subframes too, with main false; the layer has to tell them apart.
            layer->on_load_end(main);
        };
        api.on_load_error = [](cef_load_handler_t* self, cef_browser_t* browser,
                               cef_frame_t* frame, cef_errorcode_t error_code,
                               const cef_string_t* error_text,
                               const cef_string_t* failed_url) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            // A failed load changes no state here; the layer and the origin are left as they were.
            CRV_ERROR("CEF", "OnLoadError name={} url={} error={} {}", layer_of(self)->name(),
                      cef_cpp::to_utf8(failed_url), static_cast<int>(error_code),
                      cef_cpp::to_utf8(error_text));
        };
    }

private:
    static LoadHandler* of(cef_load_handler_t* s) {
        return static_cast<LoadHandler*>(cef_cpp::self<LayerHandler<cef_load_handler_t>>(s));
    }

    const std::shared_ptr<WebOrigin> m_web_origin;  // immutable pointer
};

// The texture of an accelerated paint as the platform layer takes it: a
// shared D3D texture handle on Windows, the first plane's dmabuf descriptor on
// Linux.
platform_abi::SharedTextureFrame shared_texture_of(const cef_accelerated_paint_info_t& info) {
    // The format travels as a plain number beside the handle, so the platform layer needs no CEF
    // type.
    const auto format = static_cast<std::uint64_t>(info.format);
#if defined(_WIN32)
    return {format, info.shared_texture_handle};
#else
    // With no plane there is no descriptor to read, so the frame carries a null handle.
    if (info.plane_count < 1) {
        return {format, nullptr};
    }
    // The descriptor's number itself is stored in the pointer: descriptor 42 becomes the pointer
    // value 42. It must be cast back to an integer and never dereferenced. It is not duplicated
    // here, so it stays CEF's.
    return {format, reinterpret_cast<void*>(static_cast<std::intptr_t>(info.planes[0].fd))};
#endif
}

// Answers CEF's questions about the view's size and scale, and carries painted frames to the
// platform. Frames come either as pixels or as a shared texture; both ways first look for the
// layer's surface and then part popup frames from view frames.
class RenderHandler : public LayerHandler<cef_render_handler_t> {
public:
    explicit RenderHandler(LayerPtr owner) : LayerHandler(std::move(owner)) {
        api.get_view_rect = [](cef_render_handler_t* self, cef_browser_t* browser,
                               cef_rect_t* rect) CEF_CALLBACK {
            cef_cpp::release(browser);
            // The view is described in logical units; the device size enters only through the
            // scale factor in get_screen_info.
            const CefLayer::Sizes sizes = layer_of(self)->sizes();
            *rect = {0, 0, sizes.width, sizes.height};
        };
        api.get_screen_info = [](cef_render_handler_t* self, cef_browser_t* browser,
                                 cef_screen_info_t* info) CEF_CALLBACK {
            cef_cpp::release(browser);
            const CefLayer::Sizes sizes = layer_of(self)->sizes();
            // The scale is device width over logical width: 2560 over 1280 gives 2.0. Before both
            // widths are at least 1 it is 1.0, which avoids a division by zero and a scale of
            // zero.
            info->device_scale_factor =
                sizes.width >= 1 && sizes.device_width >= 1
                    ? static_cast<float>(sizes.device_width) / static_cast<float>(sizes.width)
                    : 1.0F;
            info->rect = {0, 0, sizes.width, sizes.height};
            info->available_rect = info->rect;
            // Nonzero tells CEF that the structure was filled in and is to be used.
            return 1;
        };
        api.on_popup_show = [](cef_render_handler_t* self, cef_browser_t* browser,
                               int show) CEF_CALLBACK {
            cef_cpp::release(browser);
            layer_of(self)->on_popup_show(show != 0);
        };
        api.on_popup_size = [](cef_render_handler_t* self, cef_browser_t* browser,
                               const cef_rect_t* rect) CEF_CALLBACK {
            cef_cpp::release(browser);
            if (rect != nullptr) {
                layer_of(self)->on_popup_size(*rect);
            }
        };
        api.on_paint = [](cef_render_handler_t* self, cef_browser_t* browser,
                          cef_paint_element_type_t type, size_t count, const cef_rect_t* rects,
                          const void* buffer, int width, int height) CEF_CALLBACK {
            cef_cpp::release(browser);
            const LayerPtr& layer = layer_of(self);
            // Taken once and kept for the whole callback, so the check and the presentation below
            // use the same surface.
            const auto surface = layer->surface();
            if (!surface) {
                return;  // nowhere to show it
            }
            const auto* pixels = static_cast<const std::uint8_t*>(buffer);
            // A popup element, such as an open select list, goes to the popup host and returns
            // early. It must not count as a view frame or be drawn over the view. Without a host
            // it is dropped.
            if (type == PET_POPUP) {
                if (const platform_abi::PopupHost* popups = layer->popup_host()) {
                    popups->present_popup_pixels(*surface, pixels, width, height);
                }
                return;
            }
            // Noted only for view frames that have a surface, since the exits above come first.
            layer->paint_state().accept_view_frame();
            // Only the dirty-rectangle list is copied; the pixels stay CEF's.
            std::vector<platform_abi::PixelRect> dirty;
            dirty.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                dirty.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
            }
            // The buffer belongs to CEF and is only good until this callback returns, and the
            // rectangle list is a local, so the platform call must not keep pointers to either.
            platform_abi::get().present_layer_pixels(*surface, {pixels, width, height, dirty});
        };
        api.on_accelerated_paint = [](cef_render_handler_t* self, cef_browser_t* browser,
                                      cef_paint_element_type_t type, size_t, const cef_rect_t*,
                                      const cef_accelerated_paint_info_t* info) CEF_CALLBACK {
            cef_cpp::release(browser);
            const LayerPtr& layer = layer_of(self);
            const auto surface = layer->surface();
            // Without a surface or a description of the texture there is nothing to present, and
            // the paint state is left unchanged.
            if (!surface || info == nullptr) {
                return;
            }
            const platform_abi::SharedTextureFrame frame = shared_texture_of(*info);
            if (type == PET_POPUP) {
                if (const platform_abi::PopupHost* popups = layer->popup_host()) {
                    popups->present_popup_texture(*surface, frame);
                }
                return;
            }
            layer->paint_state().accept_view_frame();
            platform_abi::get().present_layer_texture(*surface, frame);
            // Comes after the presentation, so the paint state learns of an accelerated frame once
            // it has been handed to the platform. The pixel path has no such step.
            layer->paint_state().accept_accelerated_frame(layer);
        };
    }
};

// The bindings speak for whatever page is loaded, so a message counts only
// when the page that sent it is one the layer exists for. The page is judged
// by the URL its frame had when it sent the message: by the time the message
// is handled the frame may show another page.
bool sender_trusted(const CefLayer& layer, const std::string& name, const std::string& sender_url,
                    const WebOrigin& web_origin) {
    const std::string layer_name = layer.name();
    // The verdict rests on three things: the layer's kind, the URL the frame had when sending, and
    // the web origin recorded at the last main-frame load.
    if (page_may_send(layer_kind(layer_name), sender_url, web_origin.get())) {
        return true;
    }
    // Only the sender's origin is logged, not its full URL, which could carry private query text.
    CRV_WARN("CEF", "Page message {} from {} dropped: not a page of layer {}", name,
             origin_text(origin_of(sender_url)), layer_name);
    return false;
}

// The object CEF knows a layer by. It creates the handlers once, lends them out on request, and is
// the entry point for messages from the render process.
class Client : public LayerHandler<cef_client_t> {
public:
    explicit Client(const LayerPtr& owner)
        : LayerHandler(owner),
          m_web_origin(std::make_shared<WebOrigin>()),
          m_context_menu(Ref<cef_context_menu_handler_t>::adopt(make_context_menu_handler(owner))),
          m_display(Ref<cef_display_handler_t>::adopt(&cef_cpp::make<DisplayHandler>(owner)->api)),
          m_keyboard(Ref<cef_keyboard_handler_t>::adopt(make_keyboard_handler(owner))),
          m_life_span(
              Ref<cef_life_span_handler_t>::adopt(&cef_cpp::make<LifeSpanHandler>(owner)->api)),
          m_load(Ref<cef_load_handler_t>::adopt(
              &cef_cpp::make<LoadHandler>(owner, m_web_origin)->api)),
          m_render(Ref<cef_render_handler_t>::adopt(&cef_cpp::make<RenderHandler>(owner)->api)) {
        api.get_context_menu_handler = [](cef_client_t* s) CEF_CALLBACK {
            // CEF expects a returned handler to come with a reference of its own. share adds one
            // for each call, while the member keeps the client's.
            return of(s)->m_context_menu.share();
        };
        api.get_display_handler = [](cef_client_t* s) CEF_CALLBACK {
            return of(s)->m_display.share();
        };
        api.get_keyboard_handler = [](cef_client_t* s) CEF_CALLBACK {
            return of(s)->m_keyboard.share();
        };
        api.get_life_span_handler = [](cef_client_t* s) CEF_CALLBACK {
            return of(s)->m_life_span.share();
        };
        api.get_load_handler = [](cef_client_t* s) CEF_CALLBACK { return of(s)->m_load.share(); };
        // A named function instead of a lambda, because is_layer_client recognises a client by
        // comparing this slot's address.
        api.get_render_handler = &Client::render_handler;
        api.on_process_message_received = [](cef_client_t* self, cef_browser_t* browser,
                                             cef_frame_t* frame, cef_process_id_t,
                                             cef_process_message_t* message) CEF_CALLBACK {
            // Browser, frame and message are adopted before anything can return, so the early
            // exits below release all three.
            const auto owned_browser = Ref<cef_browser_t>::adopt(browser);
            const auto owned_frame = Ref<cef_frame_t>::adopt(frame);
            const auto owned_message = Ref<cef_process_message_t>::adopt(message);
            const std::string name = cef_cpp::take_utf8(message->get_name(message));
            const auto received =
                Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
            // The sender's URL travels inside the message's argument list. It is split off here,
            // so the handlers below see only the arguments the page passed.
            const SentArguments sent = split_sender_url(received.get());
            const LayerPtr& layer = layer_of(self);
            // This check stands before every handler, window messages included. Moving a handler
            // above it would let that handler answer pages the layer does not exist for. Returning
            // 0 reports the message as not handled.
            if (!sender_trusted(*layer, name, sent.sender_url, *of(self)->m_web_origin)) {
                return 0;
            }
            cef_list_value_t* args = sent.arguments.get();
            // The first handler to claim a name ends the search, so a window message takes
            // precedence over a page function with the same name.
            if (run_window_message(layer, name, args, browser)) {
                return 1;
            }
            // The render process's description of a `<select>` popup, which
            // no page function sends.
            if (name == "popupOptions") {
                on_select_popup_options(layer, args);
                return 1;
            }
            // Last in line: the layer's own page handler decides, and an unknown name comes back
            // as 0.
            return layer->dispatch_page_message(name, args, browser) ? 1 : 0;
        };
    }

    // Whether `client` is one of ours: its slots are this class's functions.
    static bool is_layer_client(const cef_client_t* client) {
        // Reads only the slot and does no cast, so it can be asked about a client of any origin.
        return client->get_render_handler == &Client::render_handler;
    }
    // Call it only after is_layer_client has said yes; for another client the cast inside would
    // read memory that is no LayerHandler.
    static const LayerPtr& layer_of_client(cef_client_t* client) { return layer_of(client); }

private:
    static Client* of(cef_client_t* s) {
        return static_cast<Client*>(cef_cpp::self<LayerHandler<cef_client_t>>(s));
    }
    static cef_render_handler_t* CEF_CALLBACK render_handler(cef_client_t* s) {
        return of(s)->m_render.share();
    }

    // Has to stay declared above m_load: members are initialised in declaration order, and the
    // load handler is given a copy of this pointer during construction.
    const std::shared_ptr<WebOrigin> m_web_origin;  // immutable pointer
    Ref<cef_context_menu_handler_t> m_context_menu;
    Ref<cef_display_handler_t> m_display;
    Ref<cef_keyboard_handler_t> m_keyboard;
    Ref<cef_life_span_handler_t> m_life_span;
    Ref<cef_load_handler_t> m_load;
    Ref<cef_render_handler_t> m_render;
};

}  // namespace

// The new client starts with one reference, which passes to the caller along with the raw pointer.
cef_client_t* make_layer_client(const LayerPtr& layer) {
    return &cef_cpp::make<Client>(layer)->api;
}

// Goes from the browser through its host to the client and takes the layer from there, so no
// separate map from browsers to layers has to be kept. Null comes back for a null browser, a
// browser without host or client, and a client of another kind.
LayerPtr layer_of_browser(cef_browser_t* browser) {
    if (browser == nullptr) {
        return nullptr;
    }
    const auto host = Ref<cef_browser_host_t>::adopt(browser->get_host(browser));
    // host and client each hold a reference taken by the getter; both are given back on every
    // return.
    const auto client = host ? Ref<cef_client_t>::adopt(host->get_client(host.get()))
                             : Ref<cef_client_t>();
    if (!client || !Client::is_layer_client(client.get())) {
        return nullptr;
    }
    // The layer pointer is copied into the result before the client's reference is released, so it
    // does not depend on the client afterwards.
    return Client::layer_of_client(client.get());
}

bool may_open_externally(std::string_view url) {
    const auto starts_with_folded = [url](std::string_view prefix) {
        if (url.size() < prefix.size()) {
            return false;
        }
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            // Only the URL's side is lowered, so the prefixes must be written in lower case. The
            // cast matters because std::tolower is undefined for negative values, which bytes
            // above 0x7F can be as plain char.
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) {
                return false;
            }
        }
        return true;
    };
    return starts_with_folded("http://") || starts_with_folded("https://");
}

}  // namespace crv::cef
