// settings.json and instance.json as the disk hands them over. Whatever a
// settings text holds, what the program then writes back must read again,
// and from the second save on the file stays the same (the first may still
// normalise: an infinite window scale is written as null and then dropped).
// An identity read from instance.json is always a usable one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "config/instance_file.h"
#include "config/settings_json.h"

namespace {

void check_settings(std::string_view text) {
    crv::config::Settings record;
    if (!crv::config::read_settings_json(text, record)) {
        if (!(record == crv::config::Settings{})) {
            std::abort();  // a refused text left changes behind
        }
        return;
    }
    std::string written = crv::config::settings_file_json(record);
    std::string previous;
    for (int save = 0; save < 2; ++save) {
        crv::config::Settings again;
        if (!crv::config::read_settings_json(written, again)) {
            std::abort();
        }
        previous = std::exchange(written, crv::config::settings_file_json(again));
    }
    if (written != previous) {
        std::abort();
    }
}

void check_instance(std::string_view text) {
    const auto identity = crv::config::instance_id_from_json(text);
    if (!identity) {
        return;
    }
    if (identity->empty() || identity->size() > crv::config::kInstanceIdMaxChars ||
        crv::config::filter_instance_id(*identity) != *identity ||
        crv::config::instance_id_from_json(crv::config::instance_file_json(*identity)) != identity) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_settings(text);
    check_instance(text);
    return 0;
}
