// The links the program gives the platforms: which playback counts as "a
// video plays", and what the player links answer while there is no player.
#include <gtest/gtest.h>

#include "app/program_links.h"
#include "platform_abi/program_links.h"

namespace crv::app {
namespace {

TEST(ProgramLinks, AVideoPlaysWhileActiveVideoIsNotStopped) {
    mpv::StateBlock video;
    video.active = true;
    video.media_kind = mpv::MediaKind::Video;
    video.playback_state = mpv::PlaybackState::Paused;
    EXPECT_TRUE(video_playing(video));

    mpv::StateBlock stopped = video;
    stopped.playback_state = mpv::PlaybackState::Stopped;
    mpv::StateBlock audio = video;
    audio.media_kind = mpv::MediaKind::Audio;
    mpv::StateBlock inactive = video;
    inactive.active = false;
    for (const mpv::StateBlock& state : {stopped, audio, inactive}) {
        EXPECT_FALSE(video_playing(state));
    }
}

TEST(ProgramLinks, WithoutAPlayerThePlayerLinksReportNone) {
    install_program_links();
    const platform_abi::ProgramLinks links = platform_abi::program_links();
    EXPECT_FALSE(links.player_exists());
    EXPECT_EQ(links.player_window_id(), std::nullopt);
    const char* words[] = {"overlay-remove", "1", nullptr};
    EXPECT_EQ(links.run_player_command(words), std::nullopt);
    EXPECT_FALSE(links.video_playing());
    platform_abi::install_program_links({});
}

}  // namespace
}  // namespace crv::app
