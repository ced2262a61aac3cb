/*
 * Cuts a NUL-separated byte stream into messages and turns a message's text into JSON, with
 * failures reported as values. MessageSplitter::append holds the unfinished message between calls
 * and gives finished ones, or the head of an oversized one, to the handlers before it returns.
 * parse_message runs prepare first, so the JSON reader builds nothing for a text nested too deep
 * and meets no lone surrogate escape. leading_id does without the JSON reader, so it also works on
 * a text that cannot be parsed or is just a head.
 */
#include "cef/src/chromium/devtools_message.h"

#include <utility>

namespace cef_runtime::chromium {

namespace {

// A message this large keeps its buffer; a larger one gives it back.
constexpr std::size_t kKeptCapacity = 1024 * 1024;
// Enough of a refused message to find the id it answers.
constexpr std::size_t kHeadBytes = 64;

// Exactly four digits or nothing: a text that ends early gives none rather than a shorter number.
// For "00e9" the value goes 0, 0, 14, 14 * 16 + 9 = 233.
std::optional<unsigned> hex4(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return value;
}

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code unit of the "\uXXXX" escape at `at`, if there is one.
std::optional<unsigned> escape_at(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size() || text[at] != '\\' || text[at + 1] != 'u') {
        return std::nullopt;
    }
    return hex4(text, at + 2);
}

// When `too_deep` is set the scan stopped early, so `rewritten` may lack the rest of the text and
// must not be read.
struct Prepared {
    std::optional<std::string> rewritten;  // none: the text reads as it is
    bool too_deep = false;
};

// One pass over the text: the nesting depth outside strings, and lone
// surrogate escapes inside them replaced by "\ufffd".
Prepared prepare(std::string_view text) {
    Prepared prepared;
    std::size_t copied = 0;  // of `text`, into the rewritten copy
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!in_string) {
            if (c == '"') {
                in_string = true;
            } else if (c == '[' || c == '{') {
                // Brackets are counted without matching their kinds; a text such as "[}" passes
                // here and is left to the JSON reader.
                if (++depth > kMaxMessageDepth) {
                    prepared.too_deep = true;
                    return prepared;
                }
            } else if (c == ']' || c == '}') {
                --depth;
            }
            continue;
        }
        if (c == '"') {
            in_string = false;
            continue;
        }
        if (c != '\\') {
            continue;
        }
        const std::optional<unsigned> unit = escape_at(text, i);
        if (!unit) {
            ++i;  // an escaped character; the reader judges it
            continue;
        }
        if (is_high_surrogate(*unit)) {
            // The escape is six characters long, so a low half must start at i + 6. If another
            // escape stands there, only this one is replaced and the loop then judges the next on
            // its own.
            const std::optional<unsigned> next = escape_at(text, i + 6);
            if (next && is_low_surrogate(*next)) {
                i += 11;  // a pair
                continue;
            }
        }
        if (is_high_surrogate(*unit) || is_low_surrogate(*unit)) {
            if (!prepared.rewritten) {
                prepared.rewritten.emplace();
                prepared.rewritten->reserve(text.size());
            }
            prepared.rewritten->append(text.substr(copied, i - copied));
            prepared.rewritten->append("\\ufffd");
            copied = i + 6;
        }
        // Five here and one from the loop pass the six characters of the escape; a pair above
        // takes eleven and one for its twelve.
        i += 5;
    }
    if (prepared.rewritten) {
        prepared.rewritten->append(text.substr(copied));
    }
    return prepared;
}

}  // namespace

MessageSplitter::MessageSplitter(std::size_t max_bytes, MessageHandler on_message,
                                 RefusedHandler on_refused)
    : m_max_bytes(max_bytes), m_on_message(std::move(on_message)), m_on_refused(std::move(on_refused)) {}

// Each round handles the bytes up to the next NUL, or the rest of the chunk. Two NULs in a row
// yield an empty message, which is delivered like any other. The handlers run inside this loop
// while m_partial may be in use, so they must not call append on the same splitter.
void MessageSplitter::append(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        const std::string_view part = bytes.substr(0, end);
        if (!m_dropping) {
            if (m_partial.size() + part.size() > m_max_bytes) {
                m_dropping = true;
                // The head may be split between the kept bytes and this part: with 10 bytes kept,
                // up to 64 more are added and the view is then cut to 64.
                m_partial.append(part.substr(0, kHeadBytes));
                m_on_refused(std::string_view(m_partial).substr(0, kHeadBytes));
                // Swapping with an empty string gives the memory back, which clear() need not do.
                std::string().swap(m_partial);
            } else if (end != std::string_view::npos && m_partial.empty()) {
                m_on_message(part);  // whole within this chunk: no copy
            } else {
                m_partial.append(part);
                if (end != std::string_view::npos) {
                    m_on_message(m_partial);
                }
            }
        }
        if (end == std::string_view::npos) {
            return;
        }
        // Reached only at a NUL, so the next message starts with a clean state even after a
        // refused one.
        m_dropping = false;
        if (m_partial.capacity() > kKeptCapacity) {
            std::string().swap(m_partial);
        } else {
            m_partial.clear();
        }
        bytes.remove_prefix(end + 1);
    }
}

ParsedMessage parse_message(std::string_view text) {
    ParsedMessage parsed;
    // `readable` may point into `prepared`, which therefore has to live until parsing is over.
    const Prepared prepared = prepare(text);
    if (prepared.too_deep) {
        parsed.error = "nested deeper than " + std::to_string(kMaxMessageDepth) + " levels";
        return parsed;
    }
    const std::string_view readable = prepared.rewritten ? std::string_view(*prepared.rewritten) : text;
    try {
        parsed.value = nlohmann::json::parse(readable.begin(), readable.end());
    } catch (const nlohmann::json::parse_error& error) {
        parsed.error = "not JSON (at byte " + std::to_string(error.byte) + ")";
    } catch (const nlohmann::json::out_of_range&) {
        // A number beyond a double's range, such as 1E400.
        parsed.error = "a number out of range";
    }
    return parsed;
}

// For {"id":42,...} the digits start at 6 and end before 8, where the comma proves the number
// complete. A text that ends right after the digits gives none, as the number might have been cut.
// Nine digits at most keep the result within an int.
std::optional<int> leading_id(std::string_view text) {
    constexpr std::string_view kStart = "{\"id\":";
    if (!text.starts_with(kStart)) {
        return std::nullopt;
    }
    long long id = 0;
    std::size_t digits = 0;
    for (std::size_t i = kStart.size(); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (++digits > 9) {
            return std::nullopt;  // larger than any id the connection gives
        }
        id = id * 10 + (text[i] - '0');
    }
    const std::size_t after = kStart.size() + digits;
    if (digits == 0 || after >= text.size() || (text[after] != ',' && text[after] != '}')) {
        return std::nullopt;
    }
    return static_cast<int>(id);
}

}  // namespace cef_runtime::chromium
