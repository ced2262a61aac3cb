// Turning the bytes Chromium writes on the DevTools pipe into messages:
// NUL-terminated JSON texts, none larger than a cap, each read with a
// nesting limit. Whatever arrives may be wrong; none of it may cost more
// than a refusal.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace cef_runtime::chromium {

// Room for a screencast frame of a 4K page (a PNG in base64) with space to
// spare; anything larger is refused.
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024 * 1024;
// Chromium's own encoder stops far below this; the program's consumers of
// page values recurse once per level.
inline constexpr int kMaxMessageDepth = 1000;

// Splits a byte stream at NUL bytes. Each byte is looked at once, however the
// stream is cut into chunks.
class MessageSplitter {
public:
    // A complete message; the view is valid during the call only.
    using MessageHandler = std::function<void(std::string_view)>;
    // A message that grew past the cap, told once with its first bytes; the
    // rest of it, up to its NUL, is dropped.
    using RefusedHandler = std::function<void(std::string_view head)>;

    MessageSplitter(std::size_t max_bytes, MessageHandler on_message, RefusedHandler on_refused);

    void append(std::string_view bytes);

private:
    const std::size_t m_max_bytes;
    const MessageHandler m_on_message;
    const RefusedHandler m_on_refused;
    std::string m_partial;    // the start of the message still open
    bool m_dropping = false;  // the open message was refused
};

struct ParsedMessage {
    nlohmann::json value;  // when `error` is empty
    std::string error;     // why the text is not a message
};

// Reads one message. An escaped lone UTF-16 surrogate becomes U+FFFD (the
// JSON reader would refuse the whole message for it); nesting deeper than
// kMaxMessageDepth is refused before anything is built.
ParsedMessage parse_message(std::string_view text);

// The member `key` of a message part, or `fallback` when it is missing, of
// another kind, or `object` is no object: json's own reading would throw on
// a thread that must not die of what the peer sent. T is bool, int, double,
// std::string, or nlohmann::json for an object.
template <typename T>
T member(const nlohmann::json& object, const char* key, T fallback) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return fallback;
    }
    if constexpr (std::is_same_v<T, bool>) {
        return found->is_boolean() ? found->get<bool>() : fallback;
    } else if constexpr (std::is_same_v<T, int>) {
        const bool fits = found->is_number_integer() && *found >= std::numeric_limits<int>::min() &&
                          *found <= std::numeric_limits<int>::max();
        return fits ? found->get<int>() : fallback;
    } else if constexpr (std::is_same_v<T, double>) {
        return found->is_number() ? found->get<double>() : fallback;
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        return found->is_object() ? *found : fallback;
    } else {
        return found->is_string() ? found->get<std::string>() : fallback;
    }
}

// The id a reply's text starts with ({"id":N,...}, Chromium writes the id
// first), so a reply that cannot be read still ends its command at once.
std::optional<int> leading_id(std::string_view text);

}  // namespace cef_runtime::chromium
