// The layer registry: the stacking list (bottom to top, the order the
// compositor shows the surfaces), the focus stack (the last one receives
// input), each layer's current cursor, the active key, the menu-id map and
// the closed flag.
//
// Threading: any thread. One mutex guards the whole record; it is held only
// to read or change it, never while calling CEF; the platform is called
// after it is released.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "crv_cef/layer.h"
#include "crv_cef/paint_mode.h"
#include "crv_cef/slot_map.h"

namespace crv::cef {

class LayerRegistry {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `mode` is the process paint mode its layers use; `display_refresh_rate`
    // in whole hertz, 0 when unknown; `clock` reads the monotonic time (tests
    // pass their own).
    LayerRegistry(PaintMode mode, std::int32_t display_refresh_rate, Clock clock = {});
    ~LayerRegistry();
    LayerRegistry(const LayerRegistry&) = delete;
    LayerRegistry& operator=(const LayerRegistry&) = delete;

    // The registry of the process, made by the run; null before.
    static LayerRegistry* process();
    // Once, by the run, after the paint mode is set.
    static void install_process_registry(std::int32_t display_refresh_rate);

    PaintMode paint_mode() const { return m_paint_mode; }

    // A new layer on top of the stacking list (not brought to front), with
    // its surface; none once the registry is closed.
    LayerPtr create_layer(const std::string& name);
    void bring_to_front(const LayerPtr& layer);

    // The layers bottom to top; empty once closed.
    std::vector<LayerPtr> stacking_list() const;
    LayerPtr focused_layer() const;
    bool closed() const;

    // Closes the registry for good and destroys every layer's surface.
    void close_registry();

    // Stores the layer's cursor and shows it when the layer is active.
    void on_cursor_change(const LayerPtr& layer, platform_abi::CursorType type);
    // `on_before_close`: takes the layer out, re-shows the active cursor,
    // destroys the surface and gives focus to the new top layer.
    void auto_remove(const LayerPtr& layer);

    // The display rate hook of the run: stores the rounded rate (and, when
    // positive, the process default frame rate) and sets every layer's rate.
    void set_display_refresh_rate(double hertz);
    std::int32_t display_refresh_rate() const;
    std::chrono::nanoseconds frame_interval() const;
    std::chrono::steady_clock::time_point now() const { return m_clock(); }

    // Set when close-all starts: layers stop taking focus, new browsers stop
    // being prepared and re-created.
    void set_shutting_down();
    bool shutting_down() const;

    // Close-all, UI side step 1: forgets the menus and copies the stacking list.
    std::vector<LayerPtr> begin_close_all();

    // A new context menu for `layer`: its id, made the active menu; none when
    // the registry is closed or a menu is already open (one in the program).
    std::optional<SlotKey> open_menu(const LayerPtr& layer);
    // Ends the active menu when `id` is it; false for a stale id (the menu
    // was already ended or forgotten) and once the registry is closed.
    bool finish_menu(SlotKey id);

private:
    struct Entry {
        LayerPtr layer;
        SlotKey key;
    };
    using Cursor = std::optional<platform_abi::CursorType>;

    void restack(const std::vector<LayerPtr>& layers) const;
    const Entry* find(const LayerPtr& layer) const;

    const PaintMode m_paint_mode;  // immutable
    const Clock m_clock;           // immutable

    mutable std::mutex m_mutex;  // guards every field below
    std::vector<Entry> m_stacking;
    std::vector<LayerPtr> m_focus;
    SlotMap<Cursor> m_cursors;
    std::optional<SlotKey> m_active;
    SlotMap<std::weak_ptr<CefLayer>> m_menu_ids;  // open context menus
    std::optional<SlotKey> m_active_menu;
    bool m_closed = false;
    bool m_shutting_down = false;
    std::int32_t m_display_refresh_rate = 0;
};

}  // namespace crv::cef
