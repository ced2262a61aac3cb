#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "config/settings.h"
#include "config/settings_json.h"
#include "logging/logging.h"
#include "tests/support/temp_dir.h"

namespace crv::config {
namespace {

using testing::TempDir;

// Polls until `done` holds; false after a generous limit. The save thread
// and the log writer report nothing back, the files are all there is.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool contains(const std::optional<std::string>& text, const std::string& part) {
    return text && text->find(part) != std::string::npos;
}

// The process-wide record lives once per process, so its whole life is one
// scenario: path, load, changes and saves, stop, final write.
TEST(SettingsStore, FromLoadToTheFinalWrite) {
    TempDir dir;
    logging::init_logging(dir.file("test.log"), "warn");
    dir.write("settings.json",
              R"({"serverUrl": "http://old", "windowX": "bad", "hwdec": "auto", "windowDecorations": "csd"})");

    set_settings_path(dir.file("settings.json"));
    set_settings_path(dir.file("ignored.json"));
    EXPECT_EQ(settings_snapshot(), Settings{});
    EXPECT_FALSE(load_settings());
    EXPECT_EQ(read_setting(&Settings::server_url), "http://old");
    EXPECT_EQ(read_setting(&Settings::hwdec), "auto");
    EXPECT_EQ(read_setting(&Settings::window_decorations), WindowDecorations::Csd);
    EXPECT_EQ(window_geometry(), WindowGeometry{});  // the bad member kept its default

    // A page update changes the record and the file follows.
    set_page_value("main", "deviceName", "  Den  ");
    EXPECT_EQ(read_setting(&Settings::device_name), "Den");
    EXPECT_TRUE(eventually([&] { return contains(dir.read("settings.json"), R"("deviceName": "Den")"); }));

    set_server_url("http://new");
    save_settings();
    EXPECT_TRUE(eventually([&] { return contains(dir.read("settings.json"), "http://new"); }));

    // The page's view of the record: what was loaded and updated above, the
    // members the page scripts need even at their defaults, and the host's
    // own name as the default device name.
    EXPECT_EQ(settings_page_view(),
              R"({"hwdec":"auto","forceTranscoding":false,"hideScrollbar":true,"deviceName":"Den",)"
              R"("deviceNameDefault":")" +
                  default_device_name() +
                  R"(","hwdecOptions":["auto","no","d3d11va","nvdec","vulkan"]})");

    // A null value, an unknown key and a value the key does not take warn
    // (never naming the value) and do not save: stopping writes whatever is
    // pending, and the unsaved URL must not be in the file afterwards.
    set_server_url("http://unsaved");
    set_page_value("main", "hwdec", std::nullopt);
    set_page_value("main", "userWebClient", "x");
    set_page_value("audio", "audioChannels", "secret-looking");
    EXPECT_EQ(read_setting(&Settings::hwdec), "auto");
    EXPECT_EQ(read_setting(&Settings::audio_channels), "");
    EXPECT_TRUE(eventually([&] { return contains(dir.read("test.log"), "Null value for setting key: main.hwdec"); }));
    EXPECT_TRUE(eventually([&] { return contains(dir.read("test.log"), "Unknown setting key: main.userWebClient"); }));
    EXPECT_TRUE(eventually([&] {
        return contains(dir.read("test.log"), "Refused value for setting key: audio.audioChannels");
    }));
    EXPECT_FALSE(contains(dir.read("test.log"), "secret-looking"));
    stop_saving();
    EXPECT_FALSE(contains(dir.read("settings.json"), "http://unsaved"));

    // After the stop, saves are dropped and the teardown writes itself.
    const WindowGeometry geometry{10, 20, 1920, 1080, 1280, 720, 1.5F, true};
    set_window_geometry(geometry);
    EXPECT_EQ(window_geometry(), geometry);
    save_settings();
    write_settings_now();
    EXPECT_EQ(dir.read("settings.json"), settings_file_json(settings_snapshot()));
    EXPECT_TRUE(contains(dir.read("settings.json"), "http://unsaved"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"settings.json", "test.log"}));
}

}  // namespace
}  // namespace crv::config
