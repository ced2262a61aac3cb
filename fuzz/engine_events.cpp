// The engine's messages as they come off the DevTools pipe: NUL-framed JSON
// texts cut at any place into reads, each read as a message, its parameters
// decoded as a page signal and as a console line, its result as a tab's
// history. No message the splitter hands on holds a NUL or exceeds the cap,
// and no decoding throws.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cef/src/chromium/console_message.h"
#include "cef/src/chromium/context_menus.h"
#include "cef/src/chromium/devtools_message.h"
#include "cef/src/chromium/page_signals.h"
#include "cef/src/chromium/page_values.h"
#include "fuzz/fuzz_input.h"

namespace chromium = cef_runtime::chromium;

namespace {

constexpr std::size_t kCap = 4096;

void decode(std::string_view text) {
    (void)chromium::leading_id(text);
    const chromium::ParsedMessage message = chromium::parse_message(text);
    if (!message.error.empty() || !message.value.is_object()) {
        return;
    }
    const nlohmann::json& value = message.value;
    if (const auto params = value.find("params"); params != value.end()) {
        if (const auto signal = chromium::parse_signal(*params)) {
            if (const auto* cursor = std::get_if<chromium::CursorSignal>(&*signal)) {
                (void)chromium::cursor_type(cursor->css);
            }
        }
        if (chromium::console_message(*params).line < 0) {
            std::abort();
        }
    }
    if (const auto result = value.find("result"); result != value.end()) {
        (void)chromium::history_of(*result);
    }
    // Texts the page hands over travel as UTF-16 inside the program.
    for (const auto& [key, member] : value.items()) {
        if (member.is_string()) {
            (void)chromium::to_utf8(chromium::to_utf16(member.get<std::string>()));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crv::fuzz::FuzzInput input(data, size);
    const std::size_t chunk = 1 + input.byte();
    chromium::MessageSplitter splitter(
        kCap,
        [](std::string_view text) {
            if (text.size() > kCap || text.find('\0') != std::string_view::npos) {
                std::abort();
            }
            decode(text);
        },
        [](std::string_view head) {
            if (head.find('\0') != std::string_view::npos) {
                std::abort();
            }
        });
    const std::string_view stream = input.rest();
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        splitter.append(stream.substr(at, chunk));
    }
    return 0;
}
