/*
 * Turns a filter text into a list of directives and answers whether an event passes them.
 * for_each_item cuts the text at commas, and parse hands the non-empty items to parse_directive,
 * rejecting the whole text once one is invalid; from_text then falls back to a fixed filter.
 * enabled and most_verbose only read the finished list. trace_requested works on the raw text and
 * builds no Filter.
 */
#include "logging/filter.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace crv::logging {
namespace {

constexpr std::string_view kVerbose = "verbose";

std::string_view trim(std::string_view text) {
    // isspace is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII, hence the cast.
    const auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<LevelFilter> parse_level(std::string_view text) {
    static constexpr std::array<std::string_view, 6> kNames = {"trace", "debug", "info",
                                                               "warn", "error", "off"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (equals_ignoring_case(text, kNames[i])) {
            // The names stand in the order of LevelFilter, so the index is the value: "warn" is at
            // 3. Reordering either one breaks the other.
            return static_cast<LevelFilter>(i);
        }
    }
    // The settings page offers "verbose": it asks for everything there is.
    if (equals_ignoring_case(text, kVerbose)) {
        return LevelFilter::Trace;
    }
    // Digits count up in verbosity: 0 off, 1 error ... 5 trace.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '5') {
        // The enum counts the other way: '3' gives 5 - 3 = 2, Info, and '0' gives 5, Off.
        return static_cast<LevelFilter>(5 - (text[0] - '0'));
    }
    return std::nullopt;
}

template <typename Visit>
void for_each_item(std::string_view text, Visit visit) {
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma substr takes all that is left, so the last item is visited too, and an
        // empty text yields one empty item.
        visit(trim(text.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return;
        }
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

std::optional<Filter::Directive> Filter::parse_directive(std::string_view text) {
    // A selector "[span{field=value}]" may hold '=' of its own, so only the
    // equals signs outside brackets and braces separate target from level.
    std::size_t equals = std::string_view::npos;
    std::size_t selector_start = std::string_view::npos;
    int depth = 0;
    // In "net[req{id=7}]=debug" the inner equals sign is at depth 2 and is passed over; the one at
    // depth 0 separates "net[req{id=7}]" from "debug".
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[' || c == '{') {
            if (c == '[' && depth == 0 && selector_start == std::string_view::npos) {
                selector_start = i;
            }
            ++depth;
        } else if (c == ']' || c == '}') {
            if (--depth < 0) {
                return std::nullopt;
            }
        } else if (c == '=' && depth == 0) {
            if (equals != std::string_view::npos) {
                return std::nullopt;
            }
            equals = i;
        }
    }
    if (depth != 0) {
        return std::nullopt;
    }

    Directive directive;
    std::string_view target = text.substr(0, equals);
    // A bracket after the equals sign is part of the level text and does not make the item a
    // selector.
    if (selector_start != std::string_view::npos && selector_start < target.size()) {
        directive.selects_spans_or_fields = true;
        target = target.substr(0, selector_start);
    }
    if (equals == std::string_view::npos) {
        // "debug" alone sets the default level and keeps an empty target; "net" alone is no level
        // name, so it becomes a target at Trace.
        if (!directive.selects_spans_or_fields) {
            if (const auto level = parse_level(text)) {
                directive.level = *level;
                return directive;
            }
        }
        directive.target = std::string(target);
        directive.level = LevelFilter::Trace;
        return directive;
    }
    const auto level = parse_level(text.substr(equals + 1));
    // "=info" is refused for its empty target, while "[span]=info" is accepted because a selector
    // is present.
    if (!level || (target.empty() && !directive.selects_spans_or_fields)) {
        return std::nullopt;
    }
    directive.target = std::string(target);
    directive.level = *level;
    return directive;
}

std::optional<Filter> Filter::parse(std::string_view text) {
    Filter filter;
    bool valid = true;
    for_each_item(text, [&](std::string_view item) {
        // Empty items are skipped, so "info,,net=debug" yields two directives.
        if (item.empty() || !valid) {
            return;
        }
        if (auto directive = parse_directive(item)) {
            filter.m_directives.push_back(std::move(*directive));
        } else {
            valid = false;
        }
    });
    if (!valid) {
        return std::nullopt;
    }
    return filter;
}

Filter Filter::from_text(std::string_view text) {
    if (!trim(text).empty()) {
        if (auto filter = parse(text)) {
            return std::move(*filter);
        }
    }
    return *parse("info");
}

// Picks the matching directive with the longest target; an empty target matches everything at
// length 0. With "warn,net=debug", an event of "net.http" at debug passes through "net", while one
// of "ui" at info is held back by the default. Matching is by plain prefix, so "network" also
// falls under "net".
bool Filter::enabled(std::string_view target, Level level) const {
    const Directive* best = nullptr;
    for (const Directive& directive : m_directives) {
        // Later directives replace earlier ones of the same length.
        if (!directive.selects_spans_or_fields && target.starts_with(directive.target) &&
            (best == nullptr || directive.target.size() >= best->target.size())) {
            best = &directive;
        }
    }
    // Levels compare as numbers, so Level must count in the same order as LevelFilter, from
    // verbose to severe.
    return best != nullptr && static_cast<std::uint8_t>(level) >= static_cast<std::uint8_t>(best->level);
}

LevelFilter Filter::most_verbose() const {
    LevelFilter most = LevelFilter::Off;
    for (const Directive& directive : m_directives) {
        if (!directive.selects_spans_or_fields) {
            // The smaller number is the more verbose level, so the minimum is wanted. Skipped
            // selectors cannot raise the result, as enabled ignores them too.
            most = std::min(most, directive.level);
        }
    }
    return most;
}

bool trace_requested(std::string_view filter_text) {
    bool requested = false;
    // Only the whole item or its end counts: "net=trace" asks for trace, "trace=info" does not.
    for_each_item(filter_text, [&](std::string_view item) {
        const auto ends_with = [&](std::string_view suffix) {
            return item.size() >= suffix.size() &&
                   equals_ignoring_case(item.substr(item.size() - suffix.size()), suffix);
        };
        requested = requested || equals_ignoring_case(item, "trace") || equals_ignoring_case(item, kVerbose) ||
                    ends_with("=trace") || ends_with("=verbose");
    });
    return requested;
}

}  // namespace crv::logging
