/*
 * Moves call arguments from V8 values into a process message and back out of it. put_argument
 * fills the list, send_to_browser appends the page URL and sends, and split_sender_url on the
 * receiving side takes that last entry off again. Appending must come after all arguments are set,
 * since the receiver relies on position alone.
 */
#include "crv_cef/render/arguments.h"

#include "include/capi/cef_process_message_capi.h"

namespace crv::cef {

void put_argument(cef_list_value_t* list, std::size_t index, cef_v8_value_t* value) {
    if (value == nullptr) {
        return;
    }
    if (value->is_bool(value) != 0) {
        list->set_bool(list, index, value->get_bool_value(value));
    } else if (value->is_int(value) != 0) {
        list->set_int(list, index, value->get_int_value(value));
    } else if (value->is_double(value) != 0) {
        list->set_double(list, index, value->get_double_value(value));
    } else if (value->is_string(value) != 0) {
        cef_string_userfree_t text = value->get_string_value(value);
        const cef_string_t empty{};
        list->set_string(list, index, text != nullptr ? text : &empty);
        cef_string_userfree_free(text);
    }
}

void send_to_browser(cef_frame_t* frame, cef_process_message_t* message) {
    const auto list =
        cef_cpp::Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
    if (!list) {
        return;
    }
    cef_string_userfree_t url = frame->get_url(frame);
    const cef_string_t empty{};
    // The current size is the append index. For the call ("a", undefined) the list holds one
    // entry, so the URL goes to index 1.
    list->set_string(list.get(), list->get_size(list.get()), url != nullptr ? url : &empty);
    cef_string_userfree_free(url);
    cef_cpp::add_ref(message);  // sending takes a reference
    frame->send_process_message(frame, PID_BROWSER, message);
}

SentArguments split_sender_url(cef_list_value_t* received) {
    SentArguments sent;
    if (received != nullptr) {
        sent.arguments = cef_cpp::Ref<cef_list_value_t>::adopt(received->copy(received));
    }
    if (!sent.arguments) {
        // Covers a null input and a failed copy, leaving callers an empty list.
        sent.arguments = cef_cpp::Ref<cef_list_value_t>::adopt(cef_list_value_create());
    }
    cef_list_value_t* list = sent.arguments.get();
    const std::size_t size = list->get_size(list);
    if (size == 0) {
        return sent;
    }
    if (list->get_type(list, size - 1) == VTYPE_STRING) {
        sent.sender_url = cef_cpp::take_utf8(list->get_string(list, size - 1));
    }
    // The last entry is removed even when it is not a string; sender_url then stays empty.
    list->remove(list, size - 1);
    return sent;
}

}  // namespace crv::cef
