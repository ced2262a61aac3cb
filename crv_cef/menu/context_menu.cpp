#include "crv_cef/menu/context_menu.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "crv_cef/registry.h"
#include "crv_cef/tasks.h"
#include "logging/logging.h"

namespace crv::cef {

namespace {

using cef_cpp::Ref;

// An open menu holds the program's only menu lock; one whose answer never
// comes (the page dropped it, the runner lost it) gives the lock back after
// this long.
constexpr std::int64_t kMenuAnswerTimeoutMs = 60'000;

// The menu command task: the layer's command handler runs the program command.
void run_menu_command(const LayerPtr& layer, std::int32_t command_id) {
    if (const MenuCommandHandler handler = layer->menu().command_handler()) {
        handler(command_id);
    }
}

// The menu completion task (CEF UI thread).
void complete_menu(const LayerPtr& layer, SlotKey id, std::int32_t value) {
    if (!layer->registry().finish_menu(id)) {
        return;  // stale: the menu already ended or was forgotten
    }
    const Ref<cef_run_context_menu_callback_t> callback = layer->menu().take_pending();
    if (value >= MENU_ID_USER_FIRST) {
        // The engine must not try to run a command it does not know.
        if (callback) {
            callback->cancel(callback.get());
        }
        post_ui_task([layer, value] { run_menu_command(layer, value); });
    } else if (value < 0) {
        if (callback) {
            callback->cancel(callback.get());
        }
    } else if (callback) {
        callback->cont(callback.get(), value, EVENTFLAG_NONE);
    }
}

// Bound to the layer weakly: the completion is kept on the layer itself. An
// answer counts only when it names an enabled item the menu offered, so a
// page cannot run a command the program took out of the menu.
MenuCompletion make_completion(const LayerPtr& layer, SlotKey id,
                               std::vector<std::int32_t> offered) {
    return [weak = std::weak_ptr<CefLayer>(layer), id, offered = std::move(offered)](
               std::int32_t value) {
        LayerPtr owner = weak.lock();
        if (!owner) {
            return;
        }
        if (value >= 0 && std::find(offered.begin(), offered.end(), value) == offered.end()) {
            CRV_WARN("CEF", "Context menu answer {} in layer {} dropped: not an item offered",
                     value, owner->name());
            value = -1;
        }
        post_ui_task([owner, id, value] { complete_menu(owner, id, value); });
    };
}

std::vector<std::int32_t> enabled_commands(const std::vector<platform_abi::ContextMenuItem>& items) {
    std::vector<std::int32_t> ids;
    for (const platform_abi::ContextMenuItem& item : items) {
        if (!item.separator && item.enabled) {
            ids.push_back(item.command_id);
        }
    }
    return ids;
}

std::vector<platform_abi::ContextMenuItem> menu_items(cef_menu_model_t* model) {
    std::vector<platform_abi::ContextMenuItem> items;
    const std::size_t count = model->get_count(model);
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (model->get_type_at(model, i) == MENUITEMTYPE_SEPARATOR) {
            items.push_back({0, "", false, true});
            continue;
        }
        std::string label = cef_cpp::take_utf8(model->get_label_at(model, i));
        // The engine's labels mark their access keys with '&'; pages have none.
        std::erase(label, '&');
        items.push_back({model->get_command_id_at(model, i), std::move(label),
                         model->is_enabled_at(model, i) != 0, false});
    }
    return items;
}

}  // namespace

int run_context_menu(const LayerPtr& layer, cef_browser_t* browser,
                     cef_context_menu_params_t* params, cef_menu_model_t* model,
                     cef_run_context_menu_callback_t* callback) {
    const auto owned_browser = Ref<cef_browser_t>::adopt(browser);
    const auto owned_params = Ref<cef_context_menu_params_t>::adopt(params);
    const auto owned_model = Ref<cef_menu_model_t>::adopt(model);
    auto owned_callback = Ref<cef_run_context_menu_callback_t>::adopt(callback);
    const platform_abi::MenuRunner* runner = platform_abi::get().menu_runner();
    if (!owned_browser || !owned_params || !owned_model || !owned_callback || runner == nullptr) {
        return 0;
    }
    if (model->get_count(model) == 0) {
        callback->cancel(callback);
        return 1;
    }
    const std::optional<SlotKey> id = layer->registry().open_menu(layer);
    if (!id) {
        CRV_DEBUG("CEF", "Context menu refused in layer {}: another menu is open", layer->name());
        callback->cancel(callback);
        return 1;
    }
    layer->menu().store_pending(*id, std::move(owned_callback));
    post_ui_task_delayed([layer, id = *id] { complete_menu(layer, id, -1); },
                         kMenuAnswerTimeoutMs);

    const std::vector<platform_abi::ContextMenuItem> items = menu_items(model);
    platform_abi::ContextMenuRequest request;
    request.items = items;
    request.x = params->get_xcoord(params);
    request.y = params->get_ycoord(params);
    request.completion = make_completion(layer, *id, enabled_commands(items));
    if (runner->menus_in_page()) {
        // The menu page is the one that asked, even if it navigates meanwhile.
        const auto frame = Ref<cef_frame_t>::adopt(browser->get_main_frame(browser));
        request.run_script = [frame](const std::string& script) {
            if (frame) {
                frame->execute_java_script(frame.get(), cef_cpp::String(script).get(),
                                           cef_cpp::String("").get(), 0);
            }
        };
        request.register_completion = [weak = std::weak_ptr<CefLayer>(layer)](
                                          MenuCompletion completion) {
            if (LayerPtr owner = weak.lock()) {
                owner->menu().register_completion(std::move(completion));
            }
        };
    }
    runner->show_context_menu(std::move(request));
    return 1;
}

void end_open_menu(const LayerPtr& layer) {
    if (const std::optional<SlotKey> id = layer->menu().pending_menu()) {
        complete_menu(layer, *id, -1);
    }
}

void answer_page_menu(const LayerPtr& layer, std::int32_t value) {
    if (const MenuCompletion completion = layer->menu().take_completion()) {
        completion(value);
    }
}

}  // namespace crv::cef
