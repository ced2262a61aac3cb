#include "logging/redaction.h"

#include <algorithm>
#include <array>
#include <bit>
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

// Every pattern holds exactly one of these, right after its name: the place
// a candidate found by the quick check is compared from.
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

// Where each rule's anchor sits in its pattern.
constexpr std::array<std::size_t, kRules.size()> kAnchorOffsets = [] {
    std::array<std::size_t, kRules.size()> offsets{};
    for (std::size_t i = 0; i < kRules.size(); ++i) {
        offsets[i] = kRules[i].pattern.find_first_of(kAnchors);
    }
    return offsets;
}();
static_assert(std::find(kAnchorOffsets.begin(), kAnchorOffsets.end(), std::string_view::npos) ==
              kAnchorOffsets.end());

// Whether the anchor character at `at` completes some pattern whose value is
// not empty.
bool secret_at_anchor(std::string_view line, std::size_t at) {
    for (std::size_t i = 0; i < kRules.size(); ++i) {
        const std::string_view pattern = kRules[i].pattern;
        const std::size_t offset = kAnchorOffsets[i];
        // The anchor and the byte before it rule out most candidates before
        // the whole pattern is compared.
        if (at < offset || pattern[offset] != line[at] || pattern[offset - 1] != line[at - 1]) {
            continue;
        }
        const std::size_t start = at - offset;
        const std::size_t value = start + pattern.size();
        if (value < line.size() && std::memcmp(line.data() + start, pattern.data(), pattern.size()) == 0 &&
            !ends_value(line[value], kRules[i].ends_at_quote_only)) {
            return true;
        }
    }
    return false;
}

// Every name holds "ke" or "Ke" three bytes before its anchor ("api_key=",
// "ApiKey=", "Token="...). Those two letters are rare together in log text,
// so the quick check looks for them alone and compares the patterns only
// where they occur.
constexpr std::size_t kHintToAnchor = 3;

constexpr bool is_hint(const char* bytes) { return (bytes[0] == 'k' || bytes[0] == 'K') && bytes[1] == 'e'; }

static_assert([] {
    for (std::size_t i = 0; i < kRules.size(); ++i) {
        const std::size_t anchor = kAnchorOffsets[i];
        if (anchor < kHintToAnchor || !is_hint(kRules[i].pattern.data() + anchor - kHintToAnchor)) {
            return false;
        }
    }
    return true;
}());

bool secret_after_hint(std::string_view line, std::size_t hint) {
    const std::size_t anchor = hint + kHintToAnchor;
    return anchor < line.size() && secret_at_anchor(line, anchor);
}

using Block = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t kBlockSize = sizeof(Block);
// A block of hints reads one byte past its end.
constexpr std::size_t kBlockSpan = kBlockSize + 1;
// Blocks checked together before one branch.
constexpr std::size_t kStride = 2 * kBlockSize;

Block load(const char* bytes) {
    Block block;
    std::memcpy(&block, bytes, sizeof block);
    return block;
}

// Marks (0xFF) each byte that starts a hint.
Block hints_in_block(const char* bytes) {
    const Block first = load(bytes);
    const Block second = load(bytes + 1);
    return ((first == 'k') | (first == 'K')) & (second == 'e');
}

bool any(Block marks) {
    std::uint64_t halves[2];
    std::memcpy(halves, &marks, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Checks the marked hints of the block that starts at `at`.
bool secret_after_marks(std::string_view line, std::size_t at, Block marks) {
    std::uint64_t halves[2];
    std::memcpy(halves, &marks, sizeof halves);
    for (std::size_t half = 0; half < 2; ++half) {
        std::uint64_t bits = halves[half];
        while (bits != 0) {
            const auto byte = static_cast<std::size_t>(std::countr_zero(bits)) / 8;
            if (secret_after_hint(line, at + half * 8 + byte)) {
                return true;
            }
            bits &= ~(std::uint64_t{0xFF} << (byte * 8));
        }
    }
    return false;
}

}  // namespace

bool might_hold_secret(std::string_view line) {
    const std::size_t size = line.size();
    if (size < kBlockSpan) {
        for (std::size_t at = 0; at + 1 < size; ++at) {
            if (is_hint(line.data() + at) && secret_after_hint(line, at)) {
                return true;
            }
        }
        return false;
    }
    std::size_t at = 0;
    for (; at + kStride + 1 <= size; at += kStride) {
        const Block first = hints_in_block(line.data() + at);
        const Block second = hints_in_block(line.data() + at + kBlockSize);
        if (any(first | second) &&
            (secret_after_marks(line, at, first) || secret_after_marks(line, at + kBlockSize, second))) {
            return true;
        }
    }
    // The rest in at most two blocks, the last one overlapping what was
    // checked already rather than going byte by byte.
    while (at + 1 < size) {
        at = std::min(at, size - kBlockSpan);
        const Block marks = hints_in_block(line.data() + at);
        if (any(marks) && secret_after_marks(line, at, marks)) {
            return true;
        }
        at += kBlockSize;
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
