// The filter directive language: which targets log at which levels.
//
// A filter text is a comma-separated list of directives. A level name
// ("trace" ... "error", "off", any case; "verbose" means "trace") or a digit
// 0-5 sets the default level;
// "target=level" sets the level of every target that begins with `target`; a
// bare word is a target with every level on. The directive with the longest
// matching target wins; an event no directive matches is discarded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logging/logging.h"

namespace crv::logging {

// A level as a filter uses it: the least severe level kept, or nothing at all.
enum class LevelFilter : std::uint8_t {
    Trace = 0,
    Debug = 1,
    Info = 2,
    Warn = 3,
    Error = 4,
    Off = 5
};

class Filter {
public:
    // Parses a filter text; nothing when any directive is invalid.
    static std::optional<Filter> parse(std::string_view text);

    // Parses `text`, falling back to "info" when it is blank or any directive
    // is invalid: a bad filter never leaves the program without logging.
    static Filter from_text(std::string_view text);

    bool enabled(std::string_view target, Level level) const;

    // The most verbose level some directive enables (Off when none does): the
    // cheap first check every callsite makes.
    LevelFilter most_verbose() const;

private:
    struct Directive {
        // Empty for the default level.
        std::string target;
        LevelFilter level = LevelFilter::Off;
        // Directives that select spans or fields never match: the program
        // logs no spans and no fields.
        bool selects_spans_or_fields = false;
    };

    static std::optional<Directive> parse_directive(std::string_view text);

    std::vector<Directive> m_directives;
};

// True when the filter text asks for trace output somewhere: an item equal to
// "trace" or ending in "=trace" (any case). The console then shows times.
bool trace_requested(std::string_view filter_text);

}  // namespace crv::logging
