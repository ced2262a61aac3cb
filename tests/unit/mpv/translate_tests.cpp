#include <gtest/gtest.h>

#include <mpv/client.h>

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "mpv/setup.h"
#include "mpv/translate.h"

namespace crv::mpv {
namespace {

// Builds libmpv node trees and events that stay valid for the test's lifetime.
class Events {
public:
    mpv_node integer(std::int64_t value) {
        mpv_node node{};
        node.format = MPV_FORMAT_INT64;
        node.u.int64 = value;
        return node;
    }
    mpv_node real(double value) {
        mpv_node node{};
        node.format = MPV_FORMAT_DOUBLE;
        node.u.double_ = value;
        return node;
    }
    mpv_node map(std::vector<std::pair<std::string, mpv_node>> members) {
        auto& list = m_lists.emplace_back();
        auto& keys = m_keys.emplace_back();
        auto& values = m_values.emplace_back();
        for (auto& [key, value] : members) {
            keys.push_back(strdup_owned(key));
            values.push_back(value);
        }
        list.num = static_cast<int>(values.size());
        list.keys = keys.data();
        list.values = values.data();
        mpv_node node{};
        node.format = MPV_FORMAT_NODE_MAP;
        node.u.list = &list;
        return node;
    }
    mpv_node array(std::vector<mpv_node> elements) {
        auto& list = m_lists.emplace_back();
        auto& values = m_values.emplace_back(std::move(elements));
        list.num = static_cast<int>(values.size());
        list.values = values.data();
        mpv_node node{};
        node.format = MPV_FORMAT_NODE_ARRAY;
        node.u.list = &list;
        return node;
    }

    const mpv_event& property(Observed id, mpv_format format, const void* data) {
        auto& property = m_properties.emplace_back();
        property.format = format;
        property.data = const_cast<void*>(data);
        auto& event = m_events.emplace_back();
        event.event_id = MPV_EVENT_PROPERTY_CHANGE;
        event.reply_userdata = static_cast<std::uint64_t>(id);
        event.data = &property;
        return event;
    }
    const mpv_event& node_property(Observed id, mpv_node node) {
        return property(id, MPV_FORMAT_NODE, &m_nodes.emplace_back(node));
    }
    const mpv_event& flag_property(Observed id, bool value) {
        return property(id, MPV_FORMAT_FLAG, &m_flags.emplace_back(value ? 1 : 0));
    }
    const mpv_event& double_property(Observed id, double value) {
        return property(id, MPV_FORMAT_DOUBLE, &m_doubles.emplace_back(value));
    }
    const mpv_event& end_file(mpv_end_file_reason reason, int error) {
        auto& end = m_ends.emplace_back();
        end.reason = reason;
        end.error = error;
        auto& event = m_events.emplace_back();
        event.event_id = MPV_EVENT_END_FILE;
        event.data = &end;
        return event;
    }
    const mpv_event& plain(mpv_event_id id) {
        auto& event = m_events.emplace_back();
        event.event_id = id;
        return event;
    }

private:
    char* strdup_owned(const std::string& text) { return m_strings.emplace_back(text).data(); }

    std::deque<mpv_node_list> m_lists;
    std::deque<std::vector<char*>> m_keys;
    std::deque<std::vector<mpv_node>> m_values;
    std::deque<std::string> m_strings;
    std::deque<mpv_event_property> m_properties;
    std::deque<mpv_event> m_events;
    std::deque<mpv_node> m_nodes;
    std::deque<int> m_flags;
    std::deque<double> m_doubles;
    std::deque<mpv_event_end_file> m_ends;
};

template <typename T>
const T* event_of(const Outcome& outcome) {
    const auto* player_event = std::get_if<PlayerEvent>(&outcome);
    return player_event != nullptr ? std::get_if<T>(player_event) : nullptr;
}

TEST(Translate, GeometryFollowsWindowSizeAndScale) {
    Events e;
    PlayerState state;
    const auto dims = [&](std::int64_t w, std::int64_t h) {
        return e.node_property(Observed::OsdDimensions, e.map({{"w", e.integer(w)}, {"h", e.integer(h)}}));
    };
    // The first report, before the window exists, is 0 x 0.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(translate_event(dims(0, 0), 1.5F, state)));
    // A scale report before any geometry changes nothing yet.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        translate_event(e.double_property(Observed::DisplayHidpiScale, 1.5), 1.5F, state)));
    EXPECT_FALSE(state.geometry().valid);

    EXPECT_TRUE(std::holds_alternative<GeometryChanged>(translate_event(dims(1920, 1080), 1.5F, state)));
    EXPECT_EQ(state.geometry(), (VideoGeometry{true, 1280, 720, 1920, 1080, 1.5F}));

    EXPECT_TRUE(std::holds_alternative<GeometryChanged>(
        translate_event(e.double_property(Observed::DisplayHidpiScale, 2.0), 1.5F, state)));
    EXPECT_EQ(state.geometry(), (VideoGeometry{true, 960, 540, 1920, 1080, 2.0F}));
    // The same scale again is no change.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        translate_event(e.double_property(Observed::DisplayHidpiScale, 2.0), 1.5F, state)));

    // Rounded on a scale change, truncated on a size report; a bad scale counts as 1.
    translate_event(e.double_property(Observed::DisplayHidpiScale, 1.25), 1.0F, state);
    EXPECT_EQ(state.geometry().logical_width, 1536);
    translate_event(dims(1001, 999), -3.0F, state);
    EXPECT_EQ(state.geometry(), (VideoGeometry{true, 1001, 999, 1001, 999, 1.0F}));
    translate_event(dims(1001, 999), 2.0F, state);
    EXPECT_EQ(state.geometry().logical_width, 500);

    // Maps without positive integer sizes leave the geometry alone.
    for (const mpv_node& bad : {e.map({{"w", e.integer(800)}}), e.map({{"w", e.real(800)}, {"h", e.real(600)}}),
                                e.map({{"w", e.integer(-1)}, {"h", e.integer(600)}}), e.integer(5)}) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(
            translate_event(e.node_property(Observed::OsdDimensions, bad), 1.0F, state)));
    }
    EXPECT_EQ(state.geometry().physical_width, 1001);
}

TEST(Translate, BufferedRangesFromTheCacheState) {
    Events e;
    PlayerState state;
    std::vector<mpv_node> ranges;
    for (int i = 0; i < 10; ++i) {
        ranges.push_back(e.map({{"start", e.real(i)}, {"end", e.real(i + 0.5)}}));
    }
    ranges[1] = e.map({{"start", e.integer(3)}, {"end", e.real(std::nan(""))}});
    ranges[2] = e.integer(7);
    const auto translated = translate_event(
        e.node_property(Observed::DemuxerCacheState, e.map({{"seekable-ranges", e.array(ranges)}})), 1.0F, state);
    const auto* buffered = event_of<event::BufferedRanges>(translated);
    ASSERT_NE(buffered, nullptr);
    ASSERT_EQ(buffered->ranges.size(), 8U);
    EXPECT_EQ(buffered->ranges[0], (BufferedRange{0, 5'000'000}));
    EXPECT_EQ(buffered->ranges[1], (BufferedRange{0, 0}));
    EXPECT_EQ(buffered->ranges[2], (BufferedRange{0, 0}));
    EXPECT_EQ(buffered->ranges[7], (BufferedRange{70'000'000, 75'000'000}));

    const auto empty = translate_event(
        e.node_property(Observed::DemuxerCacheState, e.map({{"seekable-ranges", e.array({})}})), 1.0F, state);
    ASSERT_NE(event_of<event::BufferedRanges>(empty), nullptr);
    EXPECT_TRUE(event_of<event::BufferedRanges>(empty)->ranges.empty());

    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        translate_event(e.node_property(Observed::DemuxerCacheState, e.map({{"bof-cached", e.integer(1)}})), 1.0F,
                        state)));
}

TEST(Translate, DisplayRateOnlyWhenItChanges) {
    Events e;
    PlayerState state;
    const auto reported = [&](double value) {
        const Outcome outcome = translate_event(e.double_property(Observed::DisplayFps, value), 1, state);
        return event_of<event::DisplayRate>(outcome) != nullptr;
    };
    EXPECT_FALSE(reported(0.0));
    EXPECT_TRUE(reported(59.94));
    EXPECT_FALSE(reported(59.94));
    // An unknown rate (NaN, as under a virtual display) is new once, then
    // the same unknown rate until a real one comes.
    EXPECT_TRUE(reported(std::nan("")));
    EXPECT_FALSE(reported(std::nan("")));
    EXPECT_FALSE(reported(-std::nan("")));
    EXPECT_TRUE(reported(60.0));
    EXPECT_TRUE(reported(std::nan("")));
}

TEST(Translate, PropertiesBecomePlayerEvents) {
    Events e;
    PlayerState state;
    EXPECT_EQ(event_of<event::Position>(translate_event(e.double_property(Observed::TimePos, 1.5), 1, state))->us,
              1'500'000);
    EXPECT_EQ(event_of<event::Position>(translate_event(e.double_property(Observed::TimePos, 1e300), 1, state))->us,
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(event_of<event::Duration>(translate_event(e.double_property(Observed::Duration, std::nan("")), 1, state))
                  ->us,
              0);
    EXPECT_EQ(event_of<event::Speed>(translate_event(e.double_property(Observed::Speed, 2.0), 1, state))->speed, 2.0);
    EXPECT_TRUE(event_of<event::Pause>(translate_event(e.flag_property(Observed::Pause, true), 1, state))->paused);
    EXPECT_TRUE(event_of<event::Seeking>(translate_event(e.flag_property(Observed::Seeking, true), 1, state))->seeking);
    EXPECT_TRUE(
        event_of<event::PausedForCache>(translate_event(e.flag_property(Observed::PausedForCache, true), 1, state))
            ->paused);
    EXPECT_FALSE(event_of<event::CoreIdle>(translate_event(e.flag_property(Observed::CoreIdle, false), 1, state))->idle);
    EXPECT_TRUE(event_of<event::FrameAvailable>(
                    translate_event(e.node_property(Observed::VideoFrameInfo, e.map({})), 1, state))
                    ->available);
    EXPECT_FALSE(event_of<event::FrameAvailable>(
                     translate_event(e.property(Observed::VideoFrameInfo, MPV_FORMAT_NONE, nullptr), 1, state))
                     ->available);

    // A value in another format yields nothing.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        translate_event(e.flag_property(Observed::TimePos, true), 1, state)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        translate_event(e.property(Observed::Pause, MPV_FORMAT_NONE, nullptr), 1, state)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        translate_event(e.double_property(static_cast<Observed>(99), 1.0), 1, state)));
}

TEST(Translate, WindowFlagsAndFullscreen) {
    Events e;
    PlayerState state;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        translate_event(e.flag_property(Observed::WindowMaximized, true), 1, state)));
    EXPECT_TRUE(state.maximized.load());
    const Outcome entered = translate_event(e.flag_property(Observed::Fullscreen, true), 1, state);
    const auto* fullscreen = event_of<event::Fullscreen>(entered);
    ASSERT_NE(fullscreen, nullptr);
    EXPECT_TRUE(fullscreen->fullscreen);
    EXPECT_TRUE(fullscreen->fullscreen_and_maximized);
    EXPECT_TRUE(state.fullscreen.load());
    const Outcome left = translate_event(e.flag_property(Observed::Fullscreen, false), 1, state);
    ASSERT_NE(event_of<event::Fullscreen>(left), nullptr);
    EXPECT_FALSE(event_of<event::Fullscreen>(left)->fullscreen_and_maximized);
}

TEST(Translate, FileEventsAndShutdown) {
    Events e;
    PlayerState state;
    const struct {
        mpv_end_file_reason reason;
        int error;
        EndClass end_class;
        const char* text;
    } cases[] = {
        {MPV_END_FILE_REASON_EOF, 0, EndClass::Finished, ""},
        {MPV_END_FILE_REASON_REDIRECT, 0, EndClass::Finished, ""},
        {MPV_END_FILE_REASON_STOP, 0, EndClass::Cancelled, ""},
        {MPV_END_FILE_REASON_QUIT, 0, EndClass::Cancelled, ""},
        {static_cast<mpv_end_file_reason>(6), 0, EndClass::Cancelled, ""},
        {MPV_END_FILE_REASON_ERROR, MPV_ERROR_LOADING_FAILED, EndClass::Error, "loading failed"},
        {MPV_END_FILE_REASON_ERROR, -1000, EndClass::Error, "unknown error"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = translate_event(e.end_file(c.reason, c.error), 1, state);
        const auto* end = event_of<event::EndOfFile>(outcome);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->end_class, c.end_class);
        EXPECT_EQ(end->error_text, c.text);
    }
    EXPECT_NE(event_of<event::FileLoaded>(translate_event(e.plain(MPV_EVENT_FILE_LOADED), 1, state)), nullptr);
    EXPECT_TRUE(std::holds_alternative<PlayerShutdown>(translate_event(e.plain(MPV_EVENT_SHUTDOWN), 1, state)));
    for (mpv_event_id ignored : {MPV_EVENT_START_FILE, MPV_EVENT_SEEK, MPV_EVENT_PLAYBACK_RESTART,
                                 MPV_EVENT_COMMAND_REPLY, MPV_EVENT_IDLE}) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(translate_event(e.plain(ignored), 1, state)));
    }
}

}  // namespace
}  // namespace crv::mpv
