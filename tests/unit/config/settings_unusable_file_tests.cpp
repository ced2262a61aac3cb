// A settings file that is there but cannot be loaded, through the process-wide
// record's whole life (one per process, hence an executable of its own).
#include <gtest/gtest.h>

#include <filesystem>

#include "config/settings.h"
#include "config/settings_json.h"
#include "tests/support/temp_dir.h"

namespace crv::config {
namespace {

using testing::TempDir;

// One stray comma in a hand-edited file must not cost the user the server
// address and every choice: the file is kept aside, and neither the first
// save nor the teardown's final write touches it.
TEST(UnusableSettingsFile, IsKeptAsideAndSurvivesEverySave) {
    TempDir dir;
    const std::string edited = R"({"serverUrl": "http://keep-me", "deviceName": "Den",})";
    dir.write("settings.json", edited);

    set_settings_path(dir.file("settings.json"));
    const std::optional<UnusableFile> unusable = load_settings();
    ASSERT_TRUE(unusable && unusable->kept_as);
    EXPECT_EQ(unusable->path, dir.file("settings.json"));
    const std::string kept = std::filesystem::path(*unusable->kept_as).filename().string();
    EXPECT_EQ(dir.read(kept), edited);
    EXPECT_EQ(settings_snapshot(), Settings{});

    set_page_value("playback", "hwdec", "auto");
    stop_saving();
    write_settings_now();
    EXPECT_EQ(dir.read(kept), edited);
    EXPECT_EQ(dir.read("settings.json"), settings_file_json(settings_snapshot()));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"settings.json", kept}));
}

}  // namespace
}  // namespace crv::config
