// The filter directive language: any text parses or is refused, and a parsed
// filter answers for any target and level without fault. A filter that
// enables some event must say so in its cheap first check.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "logging/filter.h"

using crv::logging::Filter;
using crv::logging::Level;
using crv::logging::LevelFilter;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crv::fuzz::FuzzInput input(data, size);
    const std::string_view filter_text = input.text();
    (void)crv::logging::trace_requested(filter_text);
    const Filter from_text = Filter::from_text(filter_text);
    const auto parsed = Filter::parse(filter_text);
    while (!input.empty()) {
        const auto level = static_cast<Level>(input.byte() % 5);
        const std::string_view target = input.text();
        for (const Filter* filter : {&from_text, parsed ? &*parsed : nullptr}) {
            if (filter == nullptr) {
                continue;
            }
            if (filter->enabled(target, level) &&
                static_cast<int>(filter->most_verbose()) > static_cast<int>(level)) {
                std::abort();
            }
        }
    }
    return 0;
}
