// A browser client for engine tests: it answers the view and screen it was
// given and records what the engine reports (loads, paints, console lines,
// context menus, cursors, fullscreen changes, the close), so a test can
// wait for a condition on it. It runs every context menu itself.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_client_capi.h"
#include "include/capi/cef_context_menu_handler_capi.h"
#include "include/capi/cef_scheme_capi.h"

namespace cef_engine_test {

struct Paint {
    int width = 0;
    int height = 0;
    std::vector<cef_rect_t> dirty;
    std::uint32_t centre = 0;  // premultiplied BGRA as 0xAARRGGBB
};

// A context menu as the client's handler saw it.
struct Menu {
    int x = 0;
    int y = 0;
    int type_flags = 0;
    bool editable = false;
    std::string link_url;
    std::string selection_text;
    // "id label", " (off)" added when disabled; "--" for a separator.
    std::vector<std::string> model;
    // Kept while the menu is open, as the program keeps it.
    cef_cpp::Ref<cef_run_context_menu_callback_t> callback;
};

struct Seen {
    cef_cpp::Ref<cef_browser_t> browser;
    std::vector<int> load_statuses;
    // Main-frame documents committed: "URL|program" for the embedder's own
    // navigations, "URL|page" for the others.
    std::vector<std::string> load_starts;
    std::vector<std::string> load_errors;
    std::vector<std::string> console;  // "message|source|line"
    std::vector<std::string> popups;   // "url|disposition|gesture"
    // Process messages from the renderer: "name [arguments]|frame URL".
    std::vector<std::string> messages;
    std::vector<Paint> paints;
    std::vector<Menu> menus;
    // "command id" when the menu ended with a command, then "dismissed".
    std::vector<std::string> menu_events;
    std::vector<int> cursors;     // cursor types, as reported
    std::vector<int> fullscreen;  // 1 entering, 0 leaving
    bool closed = false;
};

class Recorder {
public:
    Recorder(int width, int height, float scale) : m_width(width), m_height(height), m_scale(scale) {}

    // True once `condition` holds on what was seen, within `limit`.
    bool wait(const std::function<bool(const Seen&)>& condition,
              std::chrono::milliseconds limit = std::chrono::seconds(30));
    Seen seen() const;
    void update(const std::function<void(Seen&)>& change);

    int width() const { return m_width; }
    int height() const { return m_height; }
    float scale() const { return m_scale; }
    // The view's next size, which the browser reads once told of a resize.
    void resize(int width, int height) {
        m_width = width;
        m_height = height;
    }

private:
    std::atomic<int> m_width;
    std::atomic<int> m_height;
    const float m_scale;
    mutable std::mutex m_mutex;  // guards m_seen
    std::condition_variable m_changed;
    Seen m_seen;
};

// A client (one reference for the caller) reporting into `recorder`, which
// must outlive the browser.
cef_client_t* make_client(Recorder* recorder);

// A scheme handler factory answering every request with `body` as `mime`.
cef_scheme_handler_factory_t* make_factory(std::string body, std::string mime);

}  // namespace cef_engine_test
