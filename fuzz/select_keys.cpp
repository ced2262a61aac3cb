// The key presses that pick a `<select>` option a page described: walked from
// the highlighted option over the page's enabled indexes, they end on the
// chosen one and take it; a choice that is no enabled option only cancels.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "crv_cef/menu/select_popup.h"
#include "fuzz/fuzz_input.h"

using namespace crv::cef;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crv::fuzz::FuzzInput input(data, size);
    const std::int32_t selected = input.int32();
    const std::int32_t chosen = input.int32();
    std::vector<std::int32_t> enabled;
    while (!input.empty()) {
        enabled.push_back(input.int32());
    }
    const std::vector<int> keys = select_key_presses(enabled, selected, chosen);
    const auto target = std::find(enabled.begin(), enabled.end(), chosen);
    if (chosen < 0 || target == enabled.end()) {
        if (keys != std::vector<int>{kKeyEscape}) {
            std::abort();
        }
        return 0;
    }
    const auto current = std::find(enabled.begin(), enabled.end(), selected);
    std::ptrdiff_t at = current == enabled.end() ? 0 : current - enabled.begin();
    if (keys.empty() || keys.back() != kKeyReturn) {
        std::abort();
    }
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        at += keys[i] == kKeyDown ? 1 : keys[i] == kKeyUp ? -1
                                                          : 1000000;
        if (at < 0 || at >= static_cast<std::ptrdiff_t>(enabled.size())) {
            std::abort();
        }
    }
    if (enabled[static_cast<std::size_t>(at)] != chosen) {
        std::abort();
    }
    return 0;
}
