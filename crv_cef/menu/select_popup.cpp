/*
 * Collects what is needed to show a `<select>` on the platform and turns the user's choice back
 * into keys. Showing asks the page for its options; the size and the options then arrive
 * separately, and each arrival calls try_show, which does nothing until the popup state reports
 * itself ready. The platform's answer is posted to the UI thread, where complete_select sends the
 * keys that select_key_presses works out.
 */
#include "crv_cef/menu/select_popup.h"

#include <algorithm>
#include <memory>
#include <string>

#include "crv_cef/menu/focused_frame.h"
#include "crv_cef/tasks.h"

namespace crv::cef {

namespace {

using cef_cpp::Ref;

// The select completion task (CEF UI thread): presses each key, down then up.
void complete_select(const LayerPtr& layer, const std::vector<std::int32_t>& enabled,
                     std::int32_t selected, std::int32_t chosen) {
    // The task runs later than the choice, so the layer may have closed or lost its host in
    // between; the choice is then dropped.
    if (layer->closed()) {
        return;
    }
    const Ref<cef_browser_host_t> host = layer->host();
    if (!host) {
        return;
    }
    for (const int key : select_key_presses(enabled, selected, chosen)) {
        cef_key_event_t event{};
        // CEF structs carry their own size, which CEF uses to check what it was given.
        event.size = sizeof(event);
        event.windows_key_code = key;
        event.native_key_code = key;
        for (const cef_key_event_type_t type : {KEYEVENT_RAWKEYDOWN, KEYEVENT_KEYUP}) {
            event.type = type;
            host->send_key_event(host.get(), &event);
        }
    }
}

void try_show(const LayerPtr& layer) {
    const std::optional<ReadyPopup> popup = layer->popup_state().ready();
    if (!popup) {
        return;
    }
    const platform_abi::PopupHost* host = layer->popup_host();
    const auto surface = layer->surface();
    // Without a popup host or a surface there is nowhere to show the list, and the call ends
    // quietly.
    if (host == nullptr || !surface) {
        return;
    }
    platform_abi::PopupDescription description;
    description.labels = popup->labels;
    description.x = popup->x;
    description.y = popup->y;
    description.width = popup->width;
    description.height = popup->height;
    description.selected = popup->selected;
    // Bound weakly: the platform may keep the completion past the layer.
    description.completion = [weak = std::weak_ptr<CefLayer>(layer), enabled = popup->enabled,
                              selected = popup->selected](std::int32_t chosen) {
        // `enabled` and `selected` are the copies taken when the popup was shown, so the steps are
        // counted on the list the user saw even if the page has sent new options since.
        if (LayerPtr owner = weak.lock()) {
            post_ui_task([owner, enabled, selected, chosen] {
                complete_select(owner, enabled, selected, chosen);
            });
        }
    };
    host->show_popup(*surface, description);
}

std::vector<std::string> read_strings(cef_list_value_t* arguments, std::size_t index) {
    std::vector<std::string> out;
    // The arguments come from the page's process, so the type is checked first: anything but a
    // list gives an empty result instead of a null list to read from.
    if (arguments->get_type(arguments, index) != VTYPE_LIST) {
        return out;
    }
    const auto list = Ref<cef_list_value_t>::adopt(arguments->get_list(arguments, index));
    for (std::size_t i = 0; i < list->get_size(list.get()); ++i) {
        out.push_back(cef_cpp::take_utf8(list->get_string(list.get(), i)));
    }
    return out;
}

std::vector<std::int32_t> read_ints(cef_list_value_t* arguments, std::size_t index) {
    std::vector<std::int32_t> out;
    if (arguments->get_type(arguments, index) != VTYPE_LIST) {
        return out;
    }
    const auto list = Ref<cef_list_value_t>::adopt(arguments->get_list(arguments, index));
    for (std::size_t i = 0; i < list->get_size(list.get()); ++i) {
        out.push_back(list->get_int(list.get(), i));
    }
    return out;
}

}  // namespace

void on_select_popup_show(const LayerPtr& layer, bool show) {
    layer->popup_state().set_shown(show);
    if (!show) {
        layer->hide_popup();
        return;
    }
    // The page that holds the open `<select>` describes it.
    if (const Ref<cef_frame_t> frame = focused_frame(*layer)) {
        // The new message's reference passes to CEF with the call, so nothing is released here.
        // The answer comes back later through on_select_popup_options.
        frame->send_process_message(
            frame.get(), PID_RENDERER,
            cef_process_message_create(cef_cpp::String("getPopupOptions").get()));
    }
}

void on_select_popup_size(const LayerPtr& layer, const cef_rect_t& rect) {
    layer->popup_state().set_rect(rect);
    try_show(layer);
}

void on_select_popup_options(const LayerPtr& layer, cef_list_value_t* arguments) {
    PopupOptions options;
    options.labels = read_strings(arguments, 0);
    options.selected = arguments->get_int(arguments, 1);
    options.enabled = read_ints(arguments, 2);
    // Argument 5 says whether 3 and 4 hold a position. Without it the position keeps its default,
    // so a missing one is not mistaken for 0,0.
    if (arguments->get_int(arguments, 5) != 0) {
        options.position =
            PagePosition{arguments->get_int(arguments, 3), arguments->get_int(arguments, 4)};
    }
    layer->popup_state().set_options(std::move(options));
    try_show(layer);
}

std::vector<int> select_key_presses(const std::vector<std::int32_t>& enabled,
                                    std::int32_t selected, std::int32_t chosen) {
    const auto target = std::find(enabled.begin(), enabled.end(), chosen);
    // The test for a negative value is separate from the search, so -1 cancels even if the page's
    // list contains it.
    if (chosen < 0 || target == enabled.end()) {
        return {kKeyEscape};
    }
    const auto current = std::find(enabled.begin(), enabled.end(), selected);
    // A selection that is not among the enabled options counts as the first of them.
    const std::ptrdiff_t from = current == enabled.end() ? 0 : current - enabled.begin();
    const std::ptrdiff_t to = target - enabled.begin();
    // Steps are counted in positions of the enabled list, not in option indexes. With enabled {0,
    // 2, 5}, going from 0 to 5 gives Down, Down, Return, and from 5 to 2 gives Up, Return.
    // Choosing the current option gives Return alone.
    std::vector<int> keys(static_cast<std::size_t>(std::abs(to - from)),
                          to < from ? kKeyUp : kKeyDown);
    keys.push_back(kKeyReturn);
    return keys;
}

}  // namespace crv::cef
