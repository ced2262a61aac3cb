#include "crv_cef/bridge/app_context.h"

#include <atomic>
#include <mutex>

#include "crv_cef/hooks.h"
#include "crv_cef/registry.h"
#include "logging/logging.h"

namespace crv::cef {

namespace {

std::mutex g_probe_mutex;  // guards g_pending_probe
std::shared_ptr<corvanta::PendingProbeSlot> g_pending_probe;

std::mutex g_main_mutex;  // guards g_main_layer
LayerPtr g_main_layer;
std::atomic<bool> g_main_layer_lost{false};

}  // namespace

void install_app_context() {
    std::lock_guard lock(g_probe_mutex);
    if (!g_pending_probe) {
        g_pending_probe = std::make_shared<corvanta::PendingProbeSlot>();
    }
}

std::shared_ptr<corvanta::PendingProbeSlot> pending_probe_slot() {
    std::lock_guard lock(g_probe_mutex);
    return g_pending_probe;
}

void set_main_layer(const LayerPtr& layer) {
    {
        std::lock_guard lock(g_main_mutex);
        g_main_layer = layer;
    }
    if (!layer) {
        return;
    }
    // A reset browser comes back in the same layer without this hook running.
    layer->set_on_closed([](const LayerPtr& closed) {
        {
            std::lock_guard lock(g_main_mutex);
            if (g_main_layer == closed) {
                g_main_layer = nullptr;
            }
        }
        // Closed while nobody quits: what is left is an empty window.
        if (!closed->registry().shutting_down()) {
            CRV_ERROR("Main", "The main browser closed by itself (its page or the browser engine ended); quitting");
            g_main_layer_lost = true;
            request_quit_from_page();
        }
    });
}

bool main_layer_lost() { return g_main_layer_lost.load(); }

LayerPtr main_layer() {
    std::lock_guard lock(g_main_mutex);
    return g_main_layer;
}

}  // namespace crv::cef
