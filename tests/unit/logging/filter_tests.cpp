/*
 * Checks how a filter text decides which log lines are kept, and what is derived from that
 * decision. A text becomes a Filter, which answers per target and level; its most verbose level,
 * the level requested from mpv and the flags for CEF all follow from the same directives. The
 * probe tests go through process-wide state: they store probes computed from a filter and then
 * read them back through separate functions, so the store has to come first. The check for
 * requested trace works on the raw text instead and needs no Filter.
 */
#include <gtest/gtest.h>

#include <string>

#include "logging/filter.h"
#include "logging/probes.h"

namespace crv::logging {
namespace {

// One question to a filter: would a line of this level for this target be kept? The filter is held
// as text, so that a failing case can print it.
struct EnabledCase {
    std::string filter;
    std::string target;
    Level level;
    bool enabled;
};

class FilterEnabledTest : public testing::TestWithParam<EnabledCase> {};

TEST_P(FilterEnabledTest, DecidesPerTargetAndLevel) {
    const EnabledCase& c = GetParam();
    // from_text gives a usable filter for any text, falling back to "info" where parse would give
    // nothing, so invalid texts can stand in the same table as valid ones.
    EXPECT_EQ(Filter::from_text(c.filter).enabled(c.target, c.level), c.enabled)
        << "filter \"" << c.filter << "\", target " << c.target << ", level " << static_cast<int>(c.level);
}

// Many rows come in pairs around a boundary. With "debug,mpv=trace,CEF=off" the target "Main"
// matches neither named target and takes the default, so Debug passes and Trace does not. The two
// orders of crv_mpv and crv_mpv::api show that length decides between different targets, not
// position. In "trace,mpv=loud" one bad directive also discards the valid "trace", so Main still
// logs at Info but mpv does not log at Trace.
INSTANTIATE_TEST_SUITE_P(
    Directives, FilterEnabledTest,
    testing::Values(
        // Default level alone, names in any case, digits.
        EnabledCase{"info", "Main", Level::Info, true}, EnabledCase{"info", "Main", Level::Debug, false},
        EnabledCase{"WaRn", "Main", Level::Warn, true}, EnabledCase{"WaRn", "Main", Level::Info, false},
        EnabledCase{"5", "Main", Level::Trace, true}, EnabledCase{"1", "Main", Level::Warn, false},
        EnabledCase{"1", "Main", Level::Error, true}, EnabledCase{"0", "Main", Level::Error, false},
        EnabledCase{"off", "Main", Level::Error, false},
        // Longest matching target wins over the default and shorter targets.
        EnabledCase{"debug,mpv=trace,CEF=off", "mpv", Level::Trace, true},
        EnabledCase{"debug,mpv=trace,CEF=off", "CEF", Level::Error, false},
        EnabledCase{"debug,mpv=trace,CEF=off", "Main", Level::Debug, true},
        EnabledCase{"debug,mpv=trace,CEF=off", "Main", Level::Trace, false},
        EnabledCase{"crv_mpv=error,crv_mpv::api=trace", "crv_mpv::api", Level::Trace, true},
        EnabledCase{"crv_mpv::api=trace,crv_mpv=error", "crv_mpv::api", Level::Trace, true},
        EnabledCase{"crv_mpv::api=trace,crv_mpv=error", "crv_mpv::player", Level::Warn, false},
        // Targets match by prefix and case-sensitively.
        EnabledCase{"mpv=trace", "mpv_extra", Level::Trace, true},
        EnabledCase{"Platform=trace", "platform", Level::Error, false},
        // The same target twice: the later directive counts.
        EnabledCase{"Main=error,Main=debug", "Main", Level::Debug, true},
        // No default level: unmatched targets are discarded.
        EnabledCase{"mpv=off", "Main", Level::Error, false},
        // "verbose", as the settings page offers it, is the most detailed level.
        EnabledCase{"verbose", "Main", Level::Trace, true}, EnabledCase{"Verbose", "mpv", Level::Trace, true},
        EnabledCase{"warn,mpv=verbose", "mpv", Level::Trace, true},
        EnabledCase{"warn,mpv=verbose", "Main", Level::Info, false},
        // Empty items and spaces around directives are harmless.
        EnabledCase{" warn , ,mpv=debug ", "mpv", Level::Debug, true},
        // Only empty items: no directive at all, so nothing is kept.
        EnabledCase{",,", "Main", Level::Error, false},
        // Blank or invalid texts fall back to "info" as a whole.
        EnabledCase{"", "Main", Level::Info, true}, EnabledCase{"   ", "Main", Level::Debug, false},
        EnabledCase{"trace,mpv=loud", "mpv", Level::Trace, false},
        EnabledCase{"trace,mpv=loud", "Main", Level::Info, true},
        EnabledCase{"trace,mpv=debug=x", "Main", Level::Debug, false},
        EnabledCase{"trace,=debug", "Main", Level::Debug, false},
        EnabledCase{"trace,mpv=", "Main", Level::Debug, false},
        EnabledCase{"trace,mpv[span", "Main", Level::Debug, false},
        // Span and field selectors parse but never match: nothing logs spans.
        EnabledCase{"warn,Main[request{id=1}]=trace", "Main", Level::Trace, false},
        EnabledCase{"warn,Main[request{id=1}]=trace", "Main", Level::Warn, true},
        EnabledCase{"warn,[request]=trace", "Main", Level::Debug, false}));

// The result is the highest level that any directive can let through, whatever its target:
// "warn,mpv=trace" gives Trace although most targets stop at Warn. A level above it can be refused
// without looking at targets. Span selectors do not raise it, since they never match, so
// "warn,Main[x]=trace" stays at Warn.
TEST(FilterTest, MostVerboseIsTheCheapFirstCheck) {
    EXPECT_EQ(Filter::from_text("info").most_verbose(), LevelFilter::Info);
    EXPECT_EQ(Filter::from_text("warn,mpv=trace").most_verbose(), LevelFilter::Trace);
    EXPECT_EQ(Filter::from_text("off,Main=debug,CEF=off").most_verbose(), LevelFilter::Debug);
    EXPECT_EQ(Filter::from_text("mpv=off").most_verbose(), LevelFilter::Off);
    EXPECT_EQ(Filter::from_text("verbose").most_verbose(), LevelFilter::Trace);
    EXPECT_EQ(Filter::from_text("warn,Main[x]=trace").most_verbose(), LevelFilter::Warn);
}

// parse reports an invalid text as an empty optional, so a caller can tell it from a valid filter.
// from_text hides that difference behind its fallback.
TEST(FilterTest, ParseRejectsRatherThanFallingBack) {
    EXPECT_TRUE(Filter::parse("debug,mpv=trace").has_value());
    EXPECT_FALSE(Filter::parse("debug,mpv=loud").has_value());
    EXPECT_FALSE(Filter::parse("a=b=c").has_value());
}

// An item counts when its whole level is "trace" or "verbose" in any case, alone or after
// "target=". Longer words such as "tracer" and "mytrace" do not count. Neither does "mpv=5",
// although a filter reads 5 as the trace level.
TEST(TraceRequestedTest, LooksForTraceItems) {
    const std::pair<const char*, bool> cases[] = {
        {"trace", true},
        {"TRACE", true},
        {" Trace ", true},
        {"info,mpv=trace", true},
        {"mpv=TRACE", true},
        {"info", false},
        {"", false},
        {"tracer", false},
        {"mpv=5", false},
        {"debug,trace", true},
        {"x=trace,y", true},
        {"mytrace", false},
        {"verbose", true},
        {"mpv=Verbose", true},
        {"myverbose", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(trace_requested(text), expected) << text;
    }
}

// The names are shifted by one step at the detailed end: a filter level of debug requests "v", and
// trace requests "debug". Off becomes "no". The bare "mpv" is no level name, so it is a target
// without a level and lets everything through, which also requests "debug".
TEST(LevelProbesTest, MpvRequestFollowsTheFilter) {
    const std::pair<const char*, const char*> cases[] = {
        {"debug,mpv=trace,CEF=off", "debug"},
        {"warn", "warn"},
        {"mpv=off", "no"},
        {"info", "info"},
        {"debug", "v"},
        {"error", "error"},
        {"off", "no"},
        {"mpv", "debug"},
        {"verbose", "debug"},
    };
    for (const auto& [filter, expected] : cases) {
        // Each round replaces the probes stored by the round before, so the cases do not depend on
        // their order.
        store_level_probes(probe_levels(Filter::from_text(filter)));
        EXPECT_EQ(mpv_log_request_level(), expected) << filter;
    }
}

TEST(LevelProbesTest, CefFlagsFollowTheFilter) {
    // The directive for CEF overrides the default "warn". The flags are cumulative: debug also
    // turns on info and warn, while trace stays off.
    store_level_probes(probe_levels(Filter::from_text("warn,CEF=debug")));
    const CefLevelFlags flags = cef_level_flags();
    EXPECT_FALSE(flags.trace);
    EXPECT_TRUE(flags.debug);
    EXPECT_TRUE(flags.info);
    EXPECT_TRUE(flags.warn);

    // Storing again must clear the flags set above, and the default "trace" must not reach a
    // target that is switched off.
    store_level_probes(probe_levels(Filter::from_text("trace,CEF=off")));
    const CefLevelFlags off = cef_level_flags();
    EXPECT_FALSE(off.trace || off.debug || off.info || off.warn);
}

}  // namespace
}  // namespace crv::logging
