// `CefLayer`: one off-screen browser with the compositor surface that shows
// its pixels. Shared (atomically counted) by the registry, the layer's CEF
// client and pending tasks.
//
// Threading: every public operation may be called from any thread; the
// `on_*` entry points are called by the layer's CEF handlers on the CEF UI
// thread. Each field group below has its own mutex, and no code holds two
// of them at once; none is held while calling CEF or the platform, except
// the page-message handler's mutex, under which the handler runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "include/capi/cef_client_capi.h"
#include "cef/cpp/cef_cpp.h"
#include "crv_cef/menu/layer_menu.h"
#include "crv_cef/paint_state.h"
#include "crv_cef/popup_state.h"
#include "crv_cef/slot_map.h"
#include "crv_cef/waitable_flag.h"
#include "platform_abi/platform.h"

namespace crv::cef {

class LayerRegistry;
class CefLayer;

using LayerPtr = std::shared_ptr<CefLayer>;
using LayerHook = std::function<void(const LayerPtr& layer)>;
// A page message the layer does not handle itself: name, arguments, browser.
// The arguments and the browser are borrowed for the call. True when the
// handler acted on the message.
using PageMessageHandler = std::function<bool(const LayerPtr& layer, const std::string& name,
                                              cef_list_value_t* arguments,
                                              cef_browser_t* browser)>;

enum class PendingClose : std::uint8_t {
    None,
    Requested,
    Done
};

class CefLayer : public std::enable_shared_from_this<CefLayer> {
public:
    // Use `LayerRegistry::create_layer`.
    CefLayer(LayerRegistry& registry, std::optional<platform_abi::LayerHandle> surface);
    ~CefLayer();
    CefLayer(const CefLayer&) = delete;
    CefLayer& operator=(const CefLayer&) = delete;

    std::string name() const;
    void set_name(std::string name);

    // Operations of the browser host.
    bool create_browser(const std::string& url);
    void set_size(std::int32_t width, std::int32_t height, std::int32_t device_width,
                  std::int32_t device_height);
    void set_frame_rate(double rate);
    void show_surface(bool visible);
    void navigate(const std::string& url);
    void close();
    // As `close`, without letting the page veto (close-all).
    void close_forced() { close_with(true); }
    void run_script(const std::string& text);
    // Closes the browser with force and creates a new blank one for this layer
    // (then loads the pending navigation); nothing when a close is pending.
    void reset_browser();

    void wait_created() const { m_created.wait(); }
    void wait_closed() const { m_closed.wait(); }
    void wait_main_frame_loaded() const { m_main_frame_loaded.wait(); }
    bool wait_closed_for(std::chrono::milliseconds timeout) const {
        return m_closed.wait_for(timeout);
    }
    bool wait_main_frame_loaded_for(std::chrono::milliseconds timeout) const {
        return m_main_frame_loaded.wait_for(timeout);
    }
    bool created() const { return m_created.get(); }
    bool closed() const { return m_closed.get(); }
    bool main_frame_loaded() const { return m_main_frame_loaded.get(); }

    // Hooks; each may be replaced at any time.
    void set_on_created(LayerHook hook);
    void set_on_closed(LayerHook hook);
    void set_on_destroyed(LayerHook hook);  // one shot
    void set_page_message_handler(PageMessageHandler handler);

    // The browser, if it exists (a new reference), and its host.
    cef_cpp::Ref<cef_browser_t> browser() const;
    cef_cpp::Ref<cef_browser_host_t> host() const;
    std::optional<platform_abi::LayerHandle> surface() const;
    // Takes the surface away (it is then destroyed by the caller).
    std::optional<platform_abi::LayerHandle> take_surface();
    std::int32_t frame_rate() const;
    // The rate a browser of this layer is created with.
    std::int32_t effective_frame_rate() const;
    struct Sizes {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t device_width = 0;
        std::int32_t device_height = 0;
    };
    Sizes sizes() const;
    PaintState& paint_state() { return m_paint; }
    PopupState& popup_state() { return m_popup; }
    const PopupState& popup_state() const { return m_popup; }
    LayerMenu& menu() { return m_menu; }
    LayerRegistry& registry() const { return m_registry; }
    const platform_abi::PopupHost* popup_host() const { return m_popup_host; }

    // Entry points of the layer's CEF handlers (CEF UI thread).
    void on_after_created(cef_browser_t* browser);
    void on_before_close();
    void on_load_end(bool main_frame);
    void on_popup_show(bool show);
    void on_popup_size(const cef_rect_t& rect);

    // Closes an open `<select>` popup on our side when the layer loses the
    // front (CEF's popup is not told); nothing when none is shown.
    void dismiss_popup();
    // Takes the popup off the layer's surface on the platform.
    void hide_popup();
    // The notification a deferred resize task performs.
    void notify_resized_deferred();
    // The frame-rate task: `rate` becomes the layer's rate.
    void apply_frame_rate(std::int32_t rate);
    // A message handled by the layer's own page handler; false when dropped.
    bool dispatch_page_message(const std::string& name, cef_list_value_t* arguments,
                               cef_browser_t* browser);

private:
    void notify_resized(const cef_cpp::Ref<cef_browser_host_t>& browser_host);
    void close_with(bool force);

    LayerRegistry& m_registry;
    const platform_abi::PopupHost* const m_popup_host;    // immutable
    const platform_abi::MenuRunner* const m_menu_runner;  // immutable
    PaintState m_paint;                                   // guards itself
    PopupState m_popup;                                   // guards itself
    LayerMenu m_menu;                                     // guards itself

    mutable std::mutex m_name_mutex;  // guards m_name
    std::string m_name;

    mutable std::mutex m_surface_mutex;  // guards m_surface
    std::optional<platform_abi::LayerHandle> m_surface;

    mutable std::mutex m_browser_mutex;  // guards m_browser
    cef_cpp::Ref<cef_browser_t> m_browser;

    WaitableFlag m_created;
    WaitableFlag m_closed;
    WaitableFlag m_main_frame_loaded;

    mutable std::mutex m_lifecycle_mutex;  // guards the three fields below
    PendingClose m_pending_close = PendingClose::None;
    std::optional<std::string> m_pending_navigation;
    bool m_recreate = false;

    mutable std::mutex m_size_mutex;  // guards the sizes and the notification timing
    Sizes m_sizes;
    std::optional<std::chrono::steady_clock::time_point> m_last_resize_notification;
    bool m_deferred_resize_pending = false;

    mutable std::mutex m_frame_rate_mutex;  // guards m_frame_rate
    std::int32_t m_frame_rate = 0;

    mutable std::mutex m_hooks_mutex;  // guards the three hooks below
    LayerHook m_on_created;
    LayerHook m_on_closed;
    LayerHook m_on_destroyed;

    std::mutex m_page_handler_mutex;  // guards m_page_handler; held while it runs
    PageMessageHandler m_page_handler;
};

}  // namespace crv::cef
