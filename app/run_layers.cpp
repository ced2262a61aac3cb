#include "app/run_layers.h"

#include <mutex>
#include <string>

#include "app/window_sync.h"
#include "config/settings.h"
#include "crv_cef/bridge/app_context.h"
#include "crv_cef/bridge/page_handlers.h"
#include "logging/logging.h"

namespace crv::app {

namespace {

// A layer the run creates once per process.
struct LayerSlot {
    std::mutex mutex;  // guards initialized and layer
    bool initialized = false;
    cef::LayerPtr layer;
};

LayerSlot& main_slot() {
    static LayerSlot slot;
    return slot;
}

LayerSlot& overlay_slot() {
    static LayerSlot slot;
    return slot;
}

std::mutex g_about_mutex;  // guards g_about_open
bool g_about_open = false;

void about_closed() {
    std::lock_guard lock(g_about_mutex);
    g_about_open = false;
}

void bring_to_front_once_created(const cef::LayerPtr& layer) { layer->registry().bring_to_front(layer); }

// Names the layer and gives it what every layer of its kind needs before its
// first page: the page messages it answers, its menus, its window size.
void prepare_layer(const cef::LayerPtr& layer, const std::string& name) {
    layer->set_name(name);
    cef::install_page_handler(layer, *cef::layer_kind(name));
    apply_synced_size(*layer);
}

}  // namespace

cef::LayerPtr create_main_layer(cef::LayerRegistry& registry) {
    const cef::LayerPtr layer = registry.create_layer("web");
    LayerSlot& slot = main_slot();
    {
        std::lock_guard lock(slot.mutex);
        if (slot.initialized) {
            CRV_WARN("CEF", "{} called twice; ignoring", "crv_web_init");
            return slot.layer;
        }
        slot.initialized = true;
        slot.layer = layer;
    }
    if (!layer) {
        return nullptr;
    }
    prepare_layer(layer, "web");
    // The overlay usually comes first; the web client takes the input only
    // when nothing else has it.
    layer->set_on_created([](const cef::LayerPtr& created) {
        if (!created->registry().focused_layer()) {
            created->registry().bring_to_front(created);
        }
    });
    cef::set_main_layer(layer);
    const std::string url = config::read_setting(&config::Settings::server_url);
    CRV_INFO("Main", "[FLOW] CreateBrowser(main) url={}", url);
    const bool started = layer->create_browser(url);
    CRV_INFO("Main", "[FLOW] CreateBrowser(main) call returned");
    return started ? layer : nullptr;
}

namespace {

// Opens the overlay unless one is open; `slot` is locked by the caller. The
// slot lets go of the layer when it closes, so that it can be opened again.
void open_overlay(cef::LayerRegistry& registry, LayerSlot& slot) {
    if (slot.layer) {
        return;
    }
    cef::LayerPtr layer = registry.create_layer("overlay");
    if (!layer) {
        return;
    }
    slot.layer = layer;
    prepare_layer(layer, "overlay");
    layer->set_on_created(bring_to_front_once_created);
    layer->set_on_closed([&slot](const cef::LayerPtr& closed) {
        std::lock_guard lock(slot.mutex);
        if (slot.layer == closed) {
            slot.layer = nullptr;
        }
    });
    layer->show_surface(true);
    if (!layer->create_browser("app://resources/overlay.html")) {
        slot.layer = nullptr;  // no browser will ever close to say so
    }
}

}  // namespace

void create_overlay_layer(cef::LayerRegistry& registry, const cef::LayerPtr& main_layer) {
    CRV_INFO("Main", "[FLOW] crv_overlay_init(main_layer)");
    if (main_layer) {
        LayerSlot& slot = overlay_slot();
        std::lock_guard lock(slot.mutex);
        if (slot.initialized) {
            CRV_WARN("CEF", "{} called twice; ignoring", "crv_overlay_init");
        } else {
            slot.initialized = true;
            open_overlay(registry, slot);
        }
    }
    CRV_INFO("Main", "[FLOW] crv_overlay_init returned");
}

void show_connection_screen(cef::LayerRegistry& registry) {
    const cef::LayerPtr main = cef::main_layer();
    if (!main) {
        return;
    }
    // The forgotten server's web client must not stay behind the overlay,
    // nor come back with Back: the main layer gets a fresh blank browser.
    main->reset_browser();
    LayerSlot& slot = overlay_slot();
    std::lock_guard lock(slot.mutex);
    open_overlay(registry, slot);
}

void open_about_layer(cef::LayerRegistry& registry) {
    {
        std::lock_guard lock(g_about_mutex);
        if (g_about_open) {
            return;
        }
        g_about_open = true;
    }
    const cef::LayerPtr layer = registry.create_layer("about");
    if (!layer) {
        about_closed();
        return;
    }
    prepare_layer(layer, "about");
    layer->set_on_created(bring_to_front_once_created);
    layer->set_on_closed([](const cef::LayerPtr&) { about_closed(); });
    layer->show_surface(true);
    if (!layer->create_browser("app://resources/about.html")) {
        about_closed();  // no browser will ever close to say so
    }
}

}  // namespace crv::app
