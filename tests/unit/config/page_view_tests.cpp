/*
 * Pins the exact JSON text that page_view_json builds for the page from a record and a host name,
 * including member order and which members are left out.
 */
#include <gtest/gtest.h>

#include "config/settings_json.h"

namespace crv::config {
namespace {

// The host name is passed through as deviceNameDefault, and the hwdec choices are listed although
// no hwdec is set.
TEST(PageViewJson, DefaultRecordShowsOnlyTheAlwaysPresentMembers) {
    EXPECT_EQ(page_view_json(Settings{}, "host"),
              R"({"forceTranscoding":false,"hideScrollbar":true,"deviceNameDefault":"host",)"
              R"("hwdecOptions":["auto","no","d3d11va","nvdec","vulkan"]})");
}

// The server URL, window geometry and decorations are set here but missing from the expected text,
// so letting one through fails the test. An empty host name is still written.
TEST(PageViewJson, FullRecordInMemberOrderWithoutFileOnlyValues) {
    Settings record;
    record.server_url = "http://not-shown";
    record.hwdec = "no";
    record.audio_passthrough = "ac3";
    record.audio_exclusive = true;
    record.audio_channels = "5.1";
    record.disable_gpu_compositing = true;
    record.transparent_titlebar = false;
    record.log_level = "debug";
    record.force_transcoding = true;
    record.hide_scrollbar = false;
    record.device_name = "It's \"mine\"";
    record.window = {1, 2, 3, 4, 5, 6, 2.0F, true};
    record.window_decorations = WindowDecorations::Csd;
    EXPECT_EQ(page_view_json(record, ""),
              R"({"hwdec":"no","audioPassthrough":"ac3","audioExclusive":true,"audioChannels":"5.1",)"
              R"("disableGpuCompositing":true,"transparentTitlebar":false,"logLevel":"debug",)"
              R"("forceTranscoding":true,"hideScrollbar":false,"deviceName":"It's \"mine\"",)"
              R"("deviceNameDefault":"","hwdecOptions":["auto","no","d3d11va","nvdec","vulkan"]})");
}

}  // namespace
}  // namespace crv::config
