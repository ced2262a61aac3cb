#include "config/config_json.h"

namespace crv::config {

nlohmann::ordered_json parse_config_json(std::string_view text) {
    using Json = nlohmann::ordered_json;
    // The callback sees each object or array start with the number of
    // containers around it; once one is too deep, nothing more is built and
    // the whole text is refused.
    bool too_deep = false;
    const auto limit_depth = [&too_deep](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        too_deep = too_deep || (opens && depth >= kMaxConfigJsonDepth);
        return !too_deep;
    };
    Json document = Json::parse(text, limit_depth, /*allow_exceptions=*/false);
    return too_deep ? Json(Json::value_t::discarded) : document;
}

}  // namespace crv::config
