#include "corvanta/server_info.h"

#include <nlohmann/json.hpp>

namespace crv::corvanta {

bool is_server_info(std::string_view body) {
    // A NUL byte is never valid JSON (not even inside a string), but the
    // parser would take it for the end of the input and ignore what follows.
    if (body.find('\0') != std::string_view::npos) {
        return false;
    }
    // The parser accepts JSON's own white space around the value and nothing
    // else after it; it reports failure without throwing.
    const nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        return false;
    }
    const auto id = value.find("Id");
    return id != value.end() && id->is_string() && !id->get_ref<const std::string&>().empty();
}

}  // namespace crv::corvanta
