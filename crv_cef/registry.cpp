/*
 * Keeps the process's layers in two separate orders, stacking for display and focus for input, and
 * ties each layer to a stored cursor through a slot key. Methods that change the record decide
 * under the mutex, copy out what they need, and call layers and the platform after releasing it. A
 * layer enters through create_layer, gains focus through bring_to_front and leaves through
 * auto_remove. close_registry empties everything at once, after which a late auto_remove finds no
 * entry and does nothing.
 */
#include "crv_cef/registry.h"

#include <algorithm>

#include "crv_cef/paint_mode.h"
#include "logging/logging.h"

namespace crv::cef {

namespace {

constexpr std::chrono::nanoseconds kDefaultFrameInterval{16'666'667};
constexpr platform_abi::CursorType kCursorTypes = 45;

LayerRegistry* g_process_registry = nullptr;  // set once by the run's main thread

// A layer without a browser host is skipped silently.
void focus(const LayerPtr& layer, bool on) {
    if (auto host = layer->host()) {
        host->set_focus(host.get(), on ? 1 : 0);
    }
}

}  // namespace

LayerRegistry::LayerRegistry(PaintMode mode, std::int32_t display_refresh_rate, Clock clock)
    : m_paint_mode(mode),
      m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      m_display_refresh_rate(display_refresh_rate) {}

LayerRegistry::~LayerRegistry() = default;

LayerRegistry* LayerRegistry::process() { return g_process_registry; }

void LayerRegistry::install_process_registry(std::int32_t display_refresh_rate) {
    // The pointer is read without a lock in process(), so installation has to come before other
    // threads use it.
    if (g_process_registry != nullptr) {
        fatal("layer registry installed twice");
    }
    g_process_registry = new LayerRegistry(cef::paint_mode(), display_refresh_rate);
}

LayerPtr LayerRegistry::create_layer(const std::string& name) {
    if (closed()) {
        return nullptr;
    }
    // Made outside the lock, which is why the closed flag is checked a second time before the
    // layer is inserted.
    platform_abi::LayerHandle handle = platform_abi::get().create_layer();
    std::optional<platform_abi::LayerHandle> surface;
    if (handle != nullptr) {
        // A null handle becomes an empty optional; the layer is still created and listed, just
        // without a surface.
        surface = handle;
    }
    auto layer = std::make_shared<CefLayer>(*this, surface);
    layer->set_name(name);
    std::vector<LayerPtr> order;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            order.clear();
        } else {
            // The cursor slot starts empty, meaning no cursor has been reported yet; its key
            // identifies the layer in m_cursors and m_active.
            m_stacking.push_back({layer, m_cursors.insert(std::nullopt)});
            for (const Entry& entry : m_stacking) {
                order.push_back(entry.layer);
            }
        }
    }
    // An open registry yields at least the new layer, so an empty order can only mean it closed.
    // The layer never reached m_stacking, so close_registry could not destroy its surface and that
    // has to happen here.
    if (order.empty()) {
        // Closed while the surface was being made.
        if (auto taken = layer->take_surface()) {
            platform_abi::get().destroy_layer(*taken);
        }
        return nullptr;
    }
    restack(order);
    const std::int32_t rate = display_refresh_rate();
    // Zero means the display rate is unknown, and the layer keeps the rate it already has.
    if (rate > 0) {
        layer->set_frame_rate(rate);
    }
    return layer;
}

void LayerRegistry::bring_to_front(const LayerPtr& layer) {
    LayerPtr previous;
    Cursor cursor;
    {
        std::lock_guard lock(m_mutex);
        // A layer already on top returns early, so repeated calls cause no focus or cursor
        // traffic.
        if (!m_focus.empty() && m_focus.back() == layer) {
            return;
        }
        if (!m_focus.empty()) {
            previous = m_focus.back();
        }
        // Removing the old position first keeps a layer in the stack at most once: A, B, C becomes
        // B, C, A when A is raised.
        std::erase(m_focus, layer);
        m_focus.push_back(layer);
        if (const Entry* entry = find(layer)) {
            m_active = entry->key;
            if (const Cursor* stored = m_cursors.find(entry->key)) {
                cursor = *stored;
            }
        }
    }
    // Empty when the layer has reported no cursor; the one on screen then stays.
    if (cursor) {
        platform_abi::get().set_cursor(*cursor);
    }
    // The old layer loses focus and its popup before the new one gains focus, so the two are not
    // left focused together.
    if (previous) {
        focus(previous, false);
        previous->dismiss_popup();
    }
    focus(layer, true);
}

std::vector<LayerPtr> LayerRegistry::stacking_list() const {
    std::lock_guard lock(m_mutex);
    std::vector<LayerPtr> layers;
    for (const Entry& entry : m_stacking) {
        layers.push_back(entry.layer);
    }
    return layers;
}

LayerPtr LayerRegistry::focused_layer() const {
    std::lock_guard lock(m_mutex);
    return m_focus.empty() ? nullptr : m_focus.back();
}

bool LayerRegistry::closed() const {
    std::lock_guard lock(m_mutex);
    return m_closed;
}

void LayerRegistry::close_registry() {
    std::vector<Entry> taken;
    {
        std::lock_guard lock(m_mutex);
        // Set in the same locked step that empties the lists, so create_layer either gets its
        // entry into the swapped list or sees the flag.
        m_closed = true;
        taken.swap(m_stacking);
        m_focus.clear();
        m_cursors.clear();
        m_menu_ids.clear();
        m_active_menu.reset();
        m_active.reset();
    }
    // Works on the swapped-out entries without the lock; the layers stay alive through the
    // pointers held in them.
    for (const Entry& entry : taken) {
        if (auto surface = entry.layer->take_surface()) {
            platform_abi::get().destroy_layer(*surface);
        }
    }
}

void LayerRegistry::on_cursor_change(const LayerPtr& layer, platform_abi::CursorType type) {
    // Accepts 0 to 44; other values are neither stored nor shown.
    if (type < 0 || type >= kCursorTypes) {
        return;
    }
    bool show = false;
    {
        std::lock_guard lock(m_mutex);
        const Entry* entry = find(layer);
        if (entry == nullptr) {
            return;
        }
        // Stored for inactive layers too, so that bring_to_front and auto_remove can show it when
        // the layer becomes active.
        if (Cursor* stored = m_cursors.find(entry->key)) {
            *stored = type;
        }
        show = m_active && *m_active == entry->key;
    }
    if (show) {
        platform_abi::get().set_cursor(type);
    }
}

void LayerRegistry::auto_remove(const LayerPtr& layer) {
    bool was_top = false;
    LayerPtr new_top;
    Cursor cursor;
    std::vector<LayerPtr> order;
    bool shutting = false;
    {
        std::lock_guard lock(m_mutex);
        const Entry* entry = find(layer);
        if (entry == nullptr) {
            return;
        }
        CRV_DEBUG("CEF", "CefLayer::OnBeforeClose name={} -> auto-remove", layer->name());
        // Copied because erasing from m_stacking below invalidates the entry pointer.
        const SlotKey key = entry->key;
        was_top = !m_focus.empty() && m_focus.back() == layer;
        std::erase(m_focus, layer);
        if (!m_focus.empty()) {
            new_top = m_focus.back();
        }
        // Only the active layer's removal changes the cursor. The layer below it in the focus
        // stack becomes active, or none does when the stack is empty.
        if (m_active && *m_active == key) {
            m_active.reset();
            if (new_top) {
                if (const Entry* top = find(new_top)) {
                    m_active = top->key;
                    if (const Cursor* stored = m_cursors.find(top->key)) {
                        cursor = *stored;
                    }
                }
            }
        }
        m_cursors.erase(key);
        std::erase_if(m_stacking, [&layer](const Entry& e) { return e.layer == layer; });
        for (const Entry& remaining : m_stacking) {
            order.push_back(remaining.layer);
        }
        shutting = m_shutting_down;
    }
    // From here on the lock is released and only the local copies are used.
    if (cursor) {
        platform_abi::get().set_cursor(*cursor);
    }
    layer->dismiss_popup();
    if (const auto surface = layer->take_surface()) {
        platform_abi::get().destroy_layer(*surface);
    }
    restack(order);
    // Removing a background layer must not disturb focus, and during shutdown the next layer is
    // about to close as well, so neither case refocuses.
    if (was_top && new_top && !shutting) {
        focus(new_top, true);
    }
}

void LayerRegistry::set_display_refresh_rate(double hertz) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative rates.
    if (!(hertz > 0.0)) {
        return;
    }
    std::vector<LayerPtr> layers;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            return;
        }
        m_display_refresh_rate = round_refresh_rate(hertz);
        if (m_display_refresh_rate > 0) {
            set_default_frame_rate(m_display_refresh_rate);
        }
        for (const Entry& entry : m_stacking) {
            layers.push_back(entry.layer);
        }
    }
    for (const LayerPtr& layer : layers) {
        // Layers are passed the unrounded rate; the rounded one is what new layers and
        // frame_interval use.
        layer->set_frame_rate(hertz);
    }
}

std::int32_t LayerRegistry::display_refresh_rate() const {
    std::lock_guard lock(m_mutex);
    return m_display_refresh_rate;
}

std::chrono::nanoseconds LayerRegistry::frame_interval() const {
    const std::int32_t rate = display_refresh_rate();
    // Integer division truncates: 60 Hz gives 16,666,666 ns and 144 Hz gives 6,944,444 ns. The
    // check also prevents division by zero when the rate is unknown.
    return rate > 0 ? std::chrono::nanoseconds(1'000'000'000LL / rate) : kDefaultFrameInterval;
}

void LayerRegistry::set_shutting_down() {
    std::lock_guard lock(m_mutex);
    m_shutting_down = true;
}

bool LayerRegistry::shutting_down() const {
    std::lock_guard lock(m_mutex);
    return m_shutting_down;
}

std::vector<LayerPtr> LayerRegistry::begin_close_all() {
    std::lock_guard lock(m_mutex);
    std::vector<LayerPtr> layers;
    if (m_closed) {
        return layers;
    }
    // A menu still open loses its id here, so a later finish_menu for it returns false. The layers
    // themselves stay listed until they are removed one by one.
    m_menu_ids.clear();
    m_active_menu.reset();
    for (const Entry& entry : m_stacking) {
        layers.push_back(entry.layer);
    }
    return layers;
}

std::optional<SlotKey> LayerRegistry::open_menu(const LayerPtr& layer) {
    std::lock_guard lock(m_mutex);
    // A second menu is refused until the first is finished or forgotten by closing.
    if (m_closed || m_active_menu) {
        return std::nullopt;
    }
    m_active_menu = m_menu_ids.insert(layer);
    return m_active_menu;
}

bool LayerRegistry::finish_menu(SlotKey id) {
    std::lock_guard lock(m_mutex);
    // An empty m_active_menu also compares unequal to any id, so finishing the same menu twice
    // succeeds only once.
    if (m_closed || m_active_menu != id) {
        return false;
    }
    m_active_menu.reset();
    m_menu_ids.erase(id);
    return true;
}

// Takes a copied list so it can run without the mutex. Layers without a surface are left out and
// the others keep their bottom-to-top order.
void LayerRegistry::restack(const std::vector<LayerPtr>& layers) const {
    std::vector<platform_abi::LayerHandle> surfaces;
    for (const LayerPtr& layer : layers) {
        if (const auto surface = layer->surface()) {
            surfaces.push_back(*surface);
        }
    }
    platform_abi::get().restack_layers(surfaces);
}

// The caller must hold m_mutex, and the returned pointer is good only until m_stacking changes.
const LayerRegistry::Entry* LayerRegistry::find(const LayerPtr& layer) const {
    const auto found = std::find_if(m_stacking.begin(), m_stacking.end(),
                                    [&layer](const Entry& e) { return e.layer == layer; });
    return found != m_stacking.end() ? &*found : nullptr;
}

}  // namespace crv::cef
