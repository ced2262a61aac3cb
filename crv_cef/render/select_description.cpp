/*
 * Reads the focused element through ordinary page properties, inside the frame's context, and
 * packs the result into a message. Page values are untrusted in kind, so each step checks what it
 * got: a missing position, length or option drops the whole description, while a missing label or
 * selection has a fallback. The message is built in either case, so a request is answered even
 * when there is nothing to show.
 */
#include "crv_cef/render/select_description.h"

#include "crv_cef/render/page_context.h"

namespace crv::cef {

namespace {

using cef_cpp::Ref;

// An option cannot be chosen when it, or the `<optgroup>` holding it, is
// disabled.
bool option_enabled(cef_v8_value_t* option) {
    // Checked first, since a disabled option cannot be chosen whatever its parent is.
    if (page_true(page_property(option, "disabled"))) {
        return false;
    }
    // The `disabled` property of an option does not reflect its group, so the parent is asked as
    // well. An option directly under the `<select>` has no such group and passes.
    const auto parent = page_property(option, "parentNode");
    return !(page_string(page_property(parent.get(), "tagName")) == "OPTGROUP" &&
             page_true(page_property(parent.get(), "disabled")));
}

std::optional<SelectDescription> describe(cef_v8_context_t* context) {
    const auto global = Ref<cef_v8_value_t>::adopt(context->get_global(context));
    const auto document = page_property(global.get(), "document");
    const auto element = page_property(document.get(), "activeElement");
    if (page_string(page_property(element.get(), "tagName")) != "SELECT") {
        return std::nullopt;
    }
    const auto measure = page_property(element.get(), "getBoundingClientRect");
    if (!measure || measure->is_function(measure.get()) == 0) {
        return std::nullopt;
    }
    // The element is passed as `this`, which getBoundingClientRect needs. The call consumes one
    // reference, so `share` supplies an extra one and `element` stays usable below.
    const auto rect = Ref<cef_v8_value_t>::adopt(
        measure->execute_function(measure.get(), element.share(), 0, nullptr));
    const auto left = page_int(page_property(rect.get(), "left"));
    const auto bottom = page_int(page_property(rect.get(), "bottom"));
    const auto options = page_property(element.get(), "options");
    const auto length = page_int(page_property(options.get(), "length"));
    if (!left || !bottom || !length) {
        return std::nullopt;
    }
    SelectDescription select;
    select.left = *left;
    select.bottom = *bottom;
    for (int i = 0; i < *length; ++i) {
        const auto option = page_property(options.get(), std::to_string(i));
        if (!option || option->is_object(option.get()) == 0) {
            return std::nullopt;
        }
        // An unreadable text still adds an empty label, which keeps label positions equal to
        // option indexes. With three options and the second disabled, there are three labels and
        // `enabled` is {0, 2}.
        select.labels.push_back(page_string(page_property(option.get(), "text")).value_or(""));
        if (option_enabled(option.get())) {
            select.enabled.push_back(i);
        }
    }
    // -1 is also what the page itself reports when no option is selected.
    select.selected = page_int(page_property(element.get(), "selectedIndex")).value_or(-1);
    return select;
}

}  // namespace

std::optional<SelectDescription> describe_focused_select(cef_frame_t* frame) {
    std::optional<SelectDescription> select;
    in_page_context(frame, [&](cef_v8_context_t* context) { select = describe(context); });
    return select;
}

cef_process_message_t* popup_options_message(const std::optional<SelectDescription>& select) {
    const SelectDescription empty;
    const SelectDescription& shown = select ? *select : empty;
    cef_process_message_t* message =
        cef_process_message_create(cef_cpp::String("popupOptions").get());
    const auto args = Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
    cef_list_value_t* labels = cef_list_value_create();
    for (std::size_t i = 0; i < shown.labels.size(); ++i) {
        labels->set_string(labels, i, cef_cpp::String(shown.labels[i]).get());
    }
    cef_list_value_t* enabled = cef_list_value_create();
    for (std::size_t i = 0; i < shown.enabled.size(); ++i) {
        enabled->set_int(enabled, i, shown.enabled[i]);
    }
    // `set_list` takes over the reference of the list it is given, so `labels` and `enabled` are
    // not released here and must not be used after these calls.
    args->set_list(args.get(), 0, labels);
    args->set_int(args.get(), 1, shown.selected);
    args->set_list(args.get(), 2, enabled);
    args->set_int(args.get(), 3, shown.left);
    args->set_int(args.get(), 4, shown.bottom);
    // Tells a `<select>` without options from no `<select>` at all, since both send empty lists.
    args->set_int(args.get(), 5, select ? 1 : 0);
    return message;
}

}  // namespace crv::cef
