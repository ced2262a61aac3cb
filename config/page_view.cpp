/*
 * Turns a settings record into one compact JSON object for the page, with the default device name
 * and the list of decoding modes added at the end. The server URL, the window geometry and the
 * decoration choice are left out.
 */
#include <nlohmann/json.hpp>

#include "config/settings_json.h"

namespace crv::config {

std::string page_view_json(const Settings& record, std::string_view default_device_name) {
    using Json = nlohmann::ordered_json;
    // Members that hold their default are left out where the page scripts
    // supply the same default themselves.
    Json view = Json::object();
    if (!record.hwdec.empty()) {
        view["hwdec"] = record.hwdec;
    }
    if (!record.audio_passthrough.empty()) {
        view["audioPassthrough"] = record.audio_passthrough;
    }
    if (record.audio_exclusive) {
        view["audioExclusive"] = true;
    }
    if (!record.audio_channels.empty()) {
        view["audioChannels"] = record.audio_channels;
    }
    if (record.disable_gpu_compositing) {
        view["disableGpuCompositing"] = true;
    }
    // The default is true here, so only false is written.
    if (!record.transparent_titlebar) {
        view["transparentTitlebar"] = false;
    }
    if (!record.log_level.empty()) {
        view["logLevel"] = record.log_level;
    }
    view["forceTranscoding"] = record.force_transcoding;
    view["hideScrollbar"] = record.hide_scrollbar;
    if (!record.device_name.empty()) {
        view["deviceName"] = record.device_name;
    }
    view["deviceNameDefault"] = default_device_name;
    // ordered_json keeps its members in a vector, so this reference holds only until another
    // member is added to view.
    Json& modes = view["hwdecOptions"] = Json::array();
    for (const std::string_view mode : kHwdecModes) {
        modes.push_back(std::string(mode));
    }
    // Invalid UTF-8 in a string comes out as U+FFFD; the default handler would throw instead.
    return view.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace crv::config
