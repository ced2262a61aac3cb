/*
 * Runs one layer through the life of its browser. `create_browser` only starts the creation;
 * `on_after_created` stores the browser and carries out a close or navigation requested too early.
 * `on_before_close` drops it, then either starts a replacement or removes the layer from the
 * registry and runs the closing hooks. State is split among several mutexes, and browser commands
 * and surface calls are made after these are released. Posted tasks hold a shared pointer to the
 * layer, so it must be owned by one.
 */
#include "crv_cef/layer.h"

#include <cmath>
#include <limits>

#include "include/capi/cef_browser_capi.h"
#include "crv_cef/client.h"
#include "crv_cef/layer_description.h"
#include "crv_cef/menu/select_popup.h"
#include "crv_cef/registry.h"
#include "crv_cef/tasks.h"
#include "logging/logging.h"

namespace crv::cef {

namespace {

constexpr std::int32_t kFallbackFrameRate = 60;

// The C API returns an already counted reference, so it is adopted; adding another would leak the
// frame.
cef_cpp::Ref<cef_frame_t> main_frame(const cef_cpp::Ref<cef_browser_t>& browser) {
    if (!browser) {
        return {};
    }
    return cef_cpp::Ref<cef_frame_t>::adopt(browser->get_main_frame(browser.get()));
}

}  // namespace

// The popup host and the menu runner may be null; their users here check for that. The surface is
// optional too, and a layer without one skips the platform's surface calls.
CefLayer::CefLayer(LayerRegistry& registry, std::optional<platform_abi::LayerHandle> surface)
    : m_registry(registry),
      m_popup_host(platform_abi::get().popup_host()),
      m_menu_runner(platform_abi::get().menu_runner()),
      m_paint(registry.paint_mode()),
      m_surface(surface) {}

CefLayer::~CefLayer() = default;

std::string CefLayer::name() const {
    std::lock_guard lock(m_name_mutex);
    return m_name;
}

void CefLayer::set_name(std::string name) {
    std::lock_guard lock(m_name_mutex);
    m_name = std::move(name);
}

// The name must be set first, because it selects the kind of layer that is described to the
// browser. A true result means only that creation has started; the browser itself arrives in
// `on_after_created`.
bool CefLayer::create_browser(const std::string& url) {
    LayerDescriptionInputs inputs = gather_layer_description_inputs();
    inputs.has_menu_provider = m_menu_runner != nullptr && m_menu.provider() != nullptr;
    inputs.shared_textures = m_paint.mode() == PaintMode::SharedTextures;
    const LayerDescription description = build_layer_description(layer_kind(name()), inputs);

    cef_window_info_t window{};
    window.size = sizeof(window);
    window.windowless_rendering_enabled = 1;
    window.shared_texture_enabled = m_paint.mode() == PaintMode::SharedTextures ? 1 : 0;
    window.external_begin_frame_enabled = platform_abi::drives_begin_frames() ? 1 : 0;

    cef_browser_settings_t settings{};
    settings.size = sizeof(settings);
    settings.windowless_frame_rate = effective_frame_rate();
    settings.background_color = 0;  // transparent: the video shows through

    const cef_cpp::String cef_url(url);
    // The new client's single reference passes to CEF with this call, so it is not released here.
    const int started = cef_browser_host_create_browser(
        &window, make_layer_client(shared_from_this()), cef_url.get(), &settings,
        to_dictionary(description), nullptr);
    if (started == 0) {
        // No browser will ever be reported; count the layer as closed (and
        // its page as done) so that nobody waits for it.
        CRV_ERROR("CEF", "CreateBrowser refused name={}", name());
        m_closed.set(true);
        m_main_frame_loaded.set(true);
        return false;
    }
    return true;
}

// Stores the sizes, resizes the surface at once, but tells the browser at most about once per
// frame interval. During a drag, the first call notifies immediately and later ones share a single
// deferred task. Since the sizes are stored first, that task reports the newest ones and the final
// size is not lost.
void CefLayer::set_size(std::int32_t width, std::int32_t height, std::int32_t device_width,
                        std::int32_t device_height) {
    {
        std::lock_guard lock(m_size_mutex);
        m_sizes = {width, height, device_width, device_height};
    }
    if (const auto handle = surface()) {
        platform_abi::get().resize_layer(*handle, {width, height});
    }
    const cef_cpp::Ref<cef_browser_host_t> browser_host = host();
    if (browser_host && !closed()) {
        const auto interval = m_registry.frame_interval();
        const auto now = m_registry.now();
        bool immediate = false;
        std::optional<std::int64_t> defer_ms;
        {
            std::lock_guard lock(m_size_mutex);
            if (!m_last_resize_notification || now - *m_last_resize_notification >= interval) {
                m_last_resize_notification = now;
                immediate = true;
            } else if (!m_deferred_resize_pending) {
                m_deferred_resize_pending = true;
                const auto left = interval - (now - *m_last_resize_notification);
                // With an interval of 16 ms and the last notification 10 ms ago, the task runs in
                // 6 ms. A remainder below one millisecond truncates to 0 and is raised to 1.
                defer_ms = std::max<std::int64_t>(
                    1, std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
            }
        }
        if (immediate) {
            notify_resized(browser_host);
        } else if (defer_ms) {
            post_ui_task_delayed([self = shared_from_this()] { self->notify_resized_deferred(); },
                                 *defer_ms);
        }
    }
    post_ui_task([self = shared_from_this()] { self->m_paint.start(self); });
}

// Clears the pending flag before notifying, so that a resize arriving from now on can schedule its
// own task. The browser is looked up again because it may have closed during the delay.
void CefLayer::notify_resized_deferred() {
    {
        std::lock_guard lock(m_size_mutex);
        if (!m_deferred_resize_pending) {
            return;  // cancelled by a close
        }
        m_deferred_resize_pending = false;
        m_last_resize_notification = m_registry.now();
    }
    const cef_cpp::Ref<cef_browser_host_t> browser_host = host();
    if (browser_host && !closed()) {
        notify_resized(browser_host);
    }
}

// CEF answers these calls by asking the client again for screen information and view size, so the
// new sizes must be stored before this runs.
void CefLayer::notify_resized(const cef_cpp::Ref<cef_browser_host_t>& browser_host) {
    browser_host->notify_screen_info_changed(browser_host.get());
    browser_host->was_resized(browser_host.get());
}

void CefLayer::set_frame_rate(double rate) {
    // Written as a negation so that NaN is rejected along with zero and negative rates.
    if (!(rate > 0.0)) {
        return;
    }
    // Rounds up, so 59.94 becomes 60 and 0.5 becomes 1, not 0. Huge or infinite rates are capped
    // before the cast, which would be undefined for a value outside the integer's range.
    const double whole = std::ceil(rate);
    const std::int32_t value =
        whole >= static_cast<double>(std::numeric_limits<std::int32_t>::max())
            ? std::numeric_limits<std::int32_t>::max()
            : static_cast<std::int32_t>(whole);
    post_ui_task([self = shared_from_this(), value] { self->apply_frame_rate(value); });
}

// The rate is recorded even without a browser, so that the next `create_browser` uses it. When the
// paint side accepts it as the rate to restore later, the browser's current rate is left alone.
void CefLayer::apply_frame_rate(std::int32_t rate) {
    {
        std::lock_guard lock(m_frame_rate_mutex);
        m_frame_rate = rate;
    }
    if (m_paint.replace_restored_rate(rate)) {
        return;
    }
    if (const auto browser_host = host()) {
        browser_host->set_windowless_frame_rate(browser_host.get(), rate);
    }
}

void CefLayer::show_surface(bool visible) {
    if (const auto handle = surface()) {
        platform_abi::get().set_layer_visible(*handle, visible);
    }
}

// Loads at once if there is a main frame, otherwise leaves the URL for `on_after_created`. A later
// call replaces a waiting URL, so only the last one is loaded.
void CefLayer::navigate(const std::string& url) {
    if (const auto frame = main_frame(browser())) {
        frame->load_url(frame.get(), cef_cpp::String(url).get());
        return;
    }
    {
        std::lock_guard lock(m_lifecycle_mutex);
        m_pending_navigation = url;
    }
    // The browser may have appeared meanwhile and missed the pending URL.
    if (const auto frame = main_frame(browser())) {
        std::optional<std::string> pending;
        {
            std::lock_guard lock(m_lifecycle_mutex);
            // The exchange lets either this call or `on_after_created` take the URL, so it is not
            // loaded twice.
            pending = std::exchange(m_pending_navigation, std::nullopt);
        }
        if (pending) {
            frame->load_url(frame.get(), cef_cpp::String(*pending).get());
        }
    }
}

void CefLayer::close() { close_with(false); }

// Without a browser the request is remembered, then the host is checked again in case the browser
// appeared in between. Moving from Requested to Done under the lock ensures that only one side
// acts on it. Such a late close is forced, whatever `force` says.
void CefLayer::close_with(bool force) {
    if (const auto browser_host = host()) {
        browser_host->close_browser(browser_host.get(), force ? 1 : 0);
        return;
    }
    {
        std::lock_guard lock(m_lifecycle_mutex);
        if (m_pending_close == PendingClose::None) {
            m_pending_close = PendingClose::Requested;
        }
    }
    if (const auto browser_host = host()) {
        bool take = false;
        {
            std::lock_guard lock(m_lifecycle_mutex);
            take = m_pending_close == PendingClose::Requested;
            if (take) {
                m_pending_close = PendingClose::Done;
            }
        }
        if (take) {
            browser_host->close_browser(browser_host.get(), 1);
        }
    }
}

// Replaces the browser by closing it with a mark that `on_before_close` reads. A close already
// pending wins, so the layer is not brought back. If the browser is still being created, it is
// closed on arrival and then replaced.
void CefLayer::reset_browser() {
    {
        std::lock_guard lock(m_lifecycle_mutex);
        if (m_pending_close != PendingClose::None) {
            return;
        }
        m_recreate = true;
    }
    close_with(true);
}

// Without a main frame the script is dropped, not kept for later as a URL is.
void CefLayer::run_script(const std::string& text) {
    if (const auto frame = main_frame(browser())) {
        frame->execute_java_script(frame.get(), cef_cpp::String(text).get(),
                                   cef_cpp::String("").get(), 0);
    }
}

void CefLayer::set_on_created(LayerHook hook) {
    std::lock_guard lock(m_hooks_mutex);
    m_on_created = std::move(hook);
}

void CefLayer::set_on_closed(LayerHook hook) {
    std::lock_guard lock(m_hooks_mutex);
    m_on_closed = std::move(hook);
}

void CefLayer::set_on_destroyed(LayerHook hook) {
    std::lock_guard lock(m_hooks_mutex);
    m_on_destroyed = std::move(hook);
}

void CefLayer::set_page_message_handler(PageMessageHandler handler) {
    std::lock_guard lock(m_page_handler_mutex);
    m_page_handler = std::move(handler);
}

cef_cpp::Ref<cef_browser_t> CefLayer::browser() const {
    std::lock_guard lock(m_browser_mutex);
    return m_browser;
}

cef_cpp::Ref<cef_browser_host_t> CefLayer::host() const {
    const cef_cpp::Ref<cef_browser_t> current = browser();
    if (!current) {
        return {};
    }
    return cef_cpp::Ref<cef_browser_host_t>::adopt(current->get_host(current.get()));
}

std::optional<platform_abi::LayerHandle> CefLayer::surface() const {
    std::lock_guard lock(m_surface_mutex);
    return m_surface;
}

// Empties the slot while handing out the handle, so only one caller gets it and later size or
// visibility changes no longer touch that surface.
std::optional<platform_abi::LayerHandle> CefLayer::take_surface() {
    std::lock_guard lock(m_surface_mutex);
    return std::exchange(m_surface, std::nullopt);
}

std::int32_t CefLayer::frame_rate() const {
    std::lock_guard lock(m_frame_rate_mutex);
    return m_frame_rate;
}

// A rate below 1 counts as unset: the layer's own rate comes first, then the default, then 60.
std::int32_t CefLayer::effective_frame_rate() const {
    if (const std::int32_t own = frame_rate(); own >= 1) {
        return own;
    }
    if (const std::int32_t fallback = default_frame_rate(); fallback >= 1) {
        return fallback;
    }
    return kFallbackFrameRate;
}

CefLayer::Sizes CefLayer::sizes() const {
    std::lock_guard lock(m_size_mutex);
    return m_sizes;
}

// The browser is stored before the pending requests are read. A concurrent `close_with` or
// `navigate` therefore either finds the browser or leaves a request that is picked up here.
void CefLayer::on_after_created(cef_browser_t* created) {
    CRV_DEBUG("CEF", "CefLayer::OnAfterCreated name={}", name());
    {
        std::lock_guard lock(m_browser_mutex);
        m_browser = cef_cpp::Ref<cef_browser_t>::retain(created);
    }
    m_closed.set(false);
    m_main_frame_loaded.set(false);
    const LayerPtr self = shared_from_this();
    // During shutdown painting is not started and the layer is not reported as created, but a
    // pending close is still carried out below.
    if (!m_registry.shutting_down()) {
        m_paint.reset();
        if (const auto browser_host = host()) {
            notify_resized(browser_host);
        }
        m_paint.start(self);
        m_created.set(true);
    }
    bool close_now = false;
    std::optional<std::string> navigation;
    {
        std::lock_guard lock(m_lifecycle_mutex);
        if (m_pending_close == PendingClose::Requested) {
            m_pending_close = PendingClose::Done;
            close_now = true;
        } else {
            // Taken only when the browser stays. If it is closed at once for a reset, the URL
            // remains stored for the replacement.
            navigation = std::exchange(m_pending_navigation, std::nullopt);
        }
    }
    if (close_now) {
        if (const auto browser_host = host()) {
            browser_host->close_browser(browser_host.get(), 1);
        }
        return;
    }
    LayerHook on_created;
    {
        std::lock_guard lock(m_hooks_mutex);
        // Copied so that the hook runs without the lock and may set hooks itself. It stays
        // installed and runs again for a replacement browser, before any pending URL is loaded.
        on_created = m_on_created;
    }
    if (on_created) {
        on_created(self);
    }
    if (navigation) {
        if (const auto frame = main_frame(browser())) {
            frame->load_url(frame.get(), cef_cpp::String(*navigation).get());
        }
    }
}

// Ends the browser's life, and also the layer's unless a reset was requested. Both signals are set
// even for a reset, so a waiter on the old browser or its page is released.
void CefLayer::on_before_close() {
    {
        std::lock_guard lock(m_size_mutex);
        m_deferred_resize_pending = false;  // the deferred task finds nothing to do
    }
    m_paint.on_closed();
    {
        std::lock_guard lock(m_browser_mutex);
        m_browser = {};
    }
    m_closed.set(true);
    m_main_frame_loaded.set(true);
    const LayerPtr self = shared_from_this();
    bool recreate = false;
    {
        std::lock_guard lock(m_lifecycle_mutex);
        recreate = std::exchange(m_recreate, false);
        // Back to None, so that a replacement browser is not closed by the request that ended the
        // old one.
        m_pending_close = PendingClose::None;
    }
    if (recreate && !m_registry.shutting_down()) {
        // The layer keeps its registry entry and surface; only its browser is new.
        post_ui_task([self] { self->create_browser(""); });
        return;
    }
    // `self` keeps the layer alive through the hooks, whatever the registry does with its entry.
    m_registry.auto_remove(self);
    LayerHook on_closed;
    LayerHook on_destroyed;
    {
        std::lock_guard lock(m_hooks_mutex);
        on_closed = m_on_closed;
        // Taken out, not copied, so the destroyed hook runs once per installation; the closed hook
        // stays.
        on_destroyed = std::exchange(m_on_destroyed, nullptr);
    }
    if (on_closed) {
        on_closed(self);
    }
    if (on_destroyed) {
        on_destroyed(self);
    }
}

void CefLayer::on_load_end(bool main_frame_loaded) {
    if (main_frame_loaded) {
        m_main_frame_loaded.set(true);
    }
}

void CefLayer::on_popup_show(bool show) { on_select_popup_show(shared_from_this(), show); }

void CefLayer::on_popup_size(const cef_rect_t& rect) {
    on_select_popup_size(shared_from_this(), rect);
}

// Hides the popup on the platform only if the record says there was one to dismiss.
void CefLayer::dismiss_popup() {
    if (m_popup.dismiss()) {
        hide_popup();
    }
}

void CefLayer::hide_popup() {
    // The popup record's lock is already released: it is never held with the surface's.
    const auto handle = surface();
    if (handle && m_popup_host != nullptr) {
        m_popup_host->hide_popup(*handle);
    }
}

// Returns false when no handler is installed, otherwise the handler's answer. The handler runs
// under the lock, so replacing it from another thread waits for a running message, and the old one
// is not called afterwards.
bool CefLayer::dispatch_page_message(const std::string& message_name,
                                     cef_list_value_t* arguments, cef_browser_t* sender) {
    std::lock_guard lock(m_page_handler_mutex);
    if (!m_page_handler) {
        return false;
    }
    return m_page_handler(shared_from_this(), message_name, arguments, sender);
}

}  // namespace crv::cef
