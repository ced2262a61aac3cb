#include "logging/redaction.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace crv::logging {
namespace {

struct Rule {
    std::string_view pattern;
    // JSON string values end only at their closing quote; the others end at
    // any character that ends a URL parameter or header value.
    bool ends_at_quote_only;
};

// Applied in this order.
constexpr std::array<Rule, 6> kRules = {{
    {"api_key=", false},
    {"X-Palantrix-Token%3D", false},
    {"X-Palantrix-Token=", false},
    {"ApiKey=", false},
    {"AccessToken=", false},
    {"AccessToken\":\"", true},
}};

// Every pattern holds exactly one of these, right after its name; the quick
// check looks only for them and then compares the pattern around each.
constexpr std::string_view kAnchors = "=%\"";

constexpr bool ends_value(char c, bool quote_only) {
    if (quote_only) {
        return c == '"';
    }
    switch (c) {
        case '&': case '"': case '\'': case ' ': case '\t': case '\r': case '\n':
        case ';': case '<': case '>':
            return true;
        default:
            return false;
    }
}

constexpr std::size_t anchor_offset(std::string_view pattern) { return pattern.find_first_of(kAnchors); }

static_assert([] {
    for (const Rule& rule : kRules) {
        if (anchor_offset(rule.pattern) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}());

// Whether the anchor character at `at` completes some pattern whose value is
// not empty.
bool secret_at_anchor(std::string_view line, std::size_t at) {
    for (const Rule& rule : kRules) {
        const std::size_t offset = anchor_offset(rule.pattern);
        if (rule.pattern[offset] != line[at] || at < offset) {
            continue;
        }
        const std::size_t start = at - offset;
        const std::size_t value = start + rule.pattern.size();
        if (value < line.size() && line.compare(start, rule.pattern.size(), rule.pattern) == 0 &&
            !ends_value(line[value], rule.ends_at_quote_only)) {
            return true;
        }
    }
    return false;
}

bool is_anchor(char c) { return c == '=' || c == '%' || c == '"'; }

using Block = unsigned char __attribute__((vector_size(16)));

bool block_has_anchor(const char* bytes) {
    Block block;
    std::memcpy(&block, bytes, sizeof block);
    const auto hits = (block == '=') | (block == '%') | (block == '"');
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

}  // namespace

bool might_hold_secret(std::string_view line) {
    const std::size_t size = line.size();
    std::size_t at = 0;
    for (; at + sizeof(Block) <= size; at += sizeof(Block)) {
        if (block_has_anchor(line.data() + at)) {
            for (std::size_t i = at; i < at + sizeof(Block); ++i) {
                if (is_anchor(line[i]) && secret_at_anchor(line, i)) {
                    return true;
                }
            }
        }
    }
    for (; at < size; ++at) {
        if (is_anchor(line[at]) && secret_at_anchor(line, at)) {
            return true;
        }
    }
    return false;
}

void redact_in_place(std::span<char> line) {
    if (might_hold_secret(std::string_view(line.data(), line.size()))) {
        apply_redaction_rules(line);
    }
}

void apply_redaction_rules(std::span<char> line) {
    const std::string_view text(line.data(), line.size());
    for (const Rule& rule : kRules) {
        std::size_t from = 0;
        while (from + rule.pattern.size() <= text.size()) {
            const std::size_t found = text.find(rule.pattern, from);
            if (found == std::string_view::npos) {
                break;
            }
            std::size_t end = found + rule.pattern.size();
            while (end < text.size() && !ends_value(text[end], rule.ends_at_quote_only)) {
                line[end++] = 'x';
            }
            from = end;
        }
    }
}

std::string redacted_copy(std::string_view line) {
    std::string copy(line);
    redact_in_place(copy);
    return copy;
}

}  // namespace crv::logging
