#include "config/settings.h"

#include <mutex>
#include <utility>

#include "config/page_update.h"
#include "config/save_pipeline.h"
#include "config/settings_json.h"
#include "config/user_dirs.h"
#include "config/utf8_cut.h"
#include "logging/logging.h"

namespace crv::config {

namespace {

struct SettingsRecord {
    Settings values;
    std::optional<std::string> path;  // set once by start-up
    // A broken file that could not be moved aside is never written over.
    bool keep_file = false;
};

// Lock order: the record's lock and the save pipeline's lock are never held
// together; a save copies under the first, then hands over under the second.
std::mutex g_record_mutex;  // guards record()

SettingsRecord& record() {
    // Created with the defaults on first use and never destroyed, so a late
    // user during process exit still finds it.
    static auto* instance = new SettingsRecord();
    return *instance;
}

// An empty path is never written.
SettingsSnapshot snapshot_with_path() {
    std::lock_guard lock(g_record_mutex);
    return {record().values, record().keep_file ? std::string() : record().path.value_or(std::string())};
}

// Write failures are dropped: the record in memory is unaffected and the
// next save tries again.
void write_snapshot(const SettingsSnapshot& snapshot) {
    if (!snapshot.path.empty()) {
        write_settings_file(snapshot.path, snapshot.values);
    }
}

SavePipeline& save_pipeline() {
    static auto* instance = new SavePipeline(write_snapshot);
    return *instance;
}

}  // namespace

void set_settings_path(std::string path) {
    std::lock_guard lock(g_record_mutex);
    if (!record().path) {
        record().path = std::move(path);
    }
}

std::optional<UnusableFile> load_settings() {
    // Held for the whole read: nothing else may see a half-loaded record.
    std::lock_guard lock(g_record_mutex);
    if (!record().path || load_settings_file(*record().path, record().values) != FileLoad::Unusable) {
        return std::nullopt;
    }
    UnusableFile unusable = set_aside(*record().path);
    record().keep_file = !unusable.kept_as;
    return unusable;
}

Settings settings_snapshot() {
    std::lock_guard lock(g_record_mutex);
    return record().values;
}

WindowGeometry window_geometry() {
    std::lock_guard lock(g_record_mutex);
    return record().values.window;
}

void set_window_geometry(const WindowGeometry& geometry) {
    std::lock_guard lock(g_record_mutex);
    record().values.window = geometry;
}

void set_server_url(std::string url) {
    std::lock_guard lock(g_record_mutex);
    record().values.server_url = std::move(url);
}

void set_page_value(std::string_view section, std::string_view key, std::optional<std::string> value) {
    PageUpdate outcome = PageUpdate::Applied;
    {
        std::lock_guard lock(g_record_mutex);
        outcome = apply_page_value(record().values, key, value);
    }
    // The value itself is never logged: it came from a page and may be anything.
    switch (outcome) {
        case PageUpdate::NullValue:
            CRV_WARN("CEF", "Null value for setting key: {}.{}", section, key);
            return;
        case PageUpdate::UnknownKey:
            CRV_WARN("CEF", "Unknown setting key: {}.{}", section, key);
            return;
        case PageUpdate::Refused:
            CRV_WARN("CEF", "Refused value for setting key: {}.{}", section, key);
            return;
        case PageUpdate::Applied:
            break;
    }
    save_settings();
}

void save_settings() {
    save_pipeline().submit(snapshot_with_path());
}

void write_settings_now() {
    write_snapshot(snapshot_with_path());
}

void stop_saving() {
    save_pipeline().stop();
}

std::string settings_page_view() {
    return page_view_json(settings_snapshot(), default_device_name());
}

std::string default_device_name() {
    return cut_utf8(user_dirs::host_name(), kDeviceNameMaxBytes);
}

}  // namespace crv::config
