/*
 * Posts work over the registry's layers to the CEF UI thread. The visibility and decoration jobs
 * return at once, while close_all blocks its caller until the posted task has handed back the
 * layers to wait for and these have closed or time is up. The tasks hold the registry by
 * reference, so it must outlive them.
 */
#include "crv_cef/layer_walks.h"

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "crv_cef/tasks.h"
#include "logging/logging.h"

namespace crv::cef {

void post_visibility(LayerRegistry& registry, bool hidden) {
    post_ui_task([&registry, hidden] {
        for (const LayerPtr& layer : registry.stacking_list()) {
            if (const auto host = layer->host()) {
                host->was_hidden(host.get(), hidden ? 1 : 0);
            }
        }
    });
}

// With a native frame the argument is "false", so the page draws none of its own. The `&&` makes
// the script do nothing on a page without `__cvpCsd`.
std::string decoration_script(bool has_native_frame) {
    return std::string("window.__cvpCsd&&window.__cvpCsd.setEnabled(") +
           (has_native_frame ? "false" : "true") + ");";
}

void post_decoration_refresh(LayerRegistry& registry) {
    post_ui_task([&registry] {
        const std::vector<LayerPtr> layers = registry.stacking_list();
        if (layers.empty()) {
            return;
        }
        const std::string script = decoration_script(platform_abi::get().has_native_frame());
        for (const LayerPtr& layer : layers) {
            layer->run_script(script);
        }
    });
}

void close_all(LayerRegistry& registry, std::chrono::milliseconds limit) {
    // Fixed before the post, so time the task spends queued counts against `limit`.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The one-message channel: the task owns the sending end; when the task is
    // dropped unrun, the promise breaks and the receiving end learns of it.
    auto channel = std::make_shared<std::promise<std::vector<LayerPtr>>>();
    std::future<std::vector<LayerPtr>> wait_set = channel->get_future();
    const bool posted = post_ui_task([&registry, channel] {
        registry.set_shutting_down();
        std::vector<LayerPtr> layers = registry.begin_close_all();
        for (const LayerPtr& layer : layers) {
            layer->close_forced();
        }
        channel->set_value(std::move(layers));
    });
    // Drops this thread's share of the promise. If it were kept, a task dropped unrun would not
    // break the promise and the wait below would last the full limit.
    channel.reset();
    if (!posted) {
        fatal("TID_UI post during shutdown \xe2\x80\x94 CEF UI thread invariant broken");
    }
    std::string still_open;  // names, comma-separated
    const auto add_open = [&still_open](const std::string& name) {
        still_open += (still_open.empty() ? "" : ", ") + name;
    };
    // A broken promise also makes the future ready; get() then throws, which the catch below
    // handles.
    if (wait_set.wait_until(deadline) != std::future_status::ready) {
        add_open("(the close-all task never ran)");
    } else {
        try {
            for (const LayerPtr& layer : wait_set.get()) {
                // All layers share one deadline: with a limit of 10000 ms and 4000 ms already
                // used, the next layer gets at most 6000. Past the deadline the wait is 0, which
                // still notices a layer that has closed.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (!layer->wait_closed_for(std::max(left, std::chrono::milliseconds(0)))) {
                    add_open(layer->name());
                }
            }
        } catch (const std::future_error& error) {
            std::fputs(("[cef] close-all wait set never arrived: " + std::string(error.what()) +
                        "\n")
                           .c_str(),
                       stderr);
        }
    }
    if (!still_open.empty()) {
        CRV_ERROR("CEF", "Browsers not closed after {} ms, going on without them: {}", limit.count(),
                  still_open);
    }
    platform_abi::get().quit_main_loop();
}

}  // namespace crv::cef
