// The command line as the user (or a launcher) gives it: any arguments end in
// options, help or a usage error, never a fault; the options then layer over
// any settings values.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Help and usage texts are printed by the parser; nobody reads them here.
    static std::ostringstream discarded;
    static const bool quiet = [] {
        std::cout.rdbuf(discarded.rdbuf());
        std::cerr.rdbuf(discarded.rdbuf());
        return true;
    }();
    (void)quiet;
    discarded.str({});

    crv::fuzz::FuzzInput input(data, size);
    crv::app::SettingsLayer settings;
    settings.log_level = input.text('\0');
    settings.hwdec = input.text('\0');
    settings.audio_passthrough = input.text('\0');
    settings.audio_channels = input.text('\0');
    settings.audio_exclusive = (input.byte() & 1) != 0;
    std::vector<std::string> arguments;
    while (!input.empty()) {
        arguments.emplace_back(input.text('\0'));
    }

    const crv::app::ParseResult result = crv::app::parse_command_line(arguments);
    const int expected_exit = result.options ? 0 : result.exit_code;
    if (result.exit_code != expected_exit || (expected_exit != 0 && expected_exit != 2)) {
        std::abort();
    }
    if (result.options) {
        const crv::app::ResolvedOptions resolved = crv::app::resolve_options(*result.options, settings);
        if (crv::app::validate_hwdec(resolved.hwdec) != resolved.hwdec) {
            std::abort();
        }
    }
    (void)crv::app::normalize_passthrough(settings.audio_passthrough);
    return 0;
}
