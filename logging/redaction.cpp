#include "logging/redaction.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace crv::logging {
namespace {

constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Whether `line` holds `name` (lower case) at `at`, in any letter case.
bool name_at(std::string_view line, std::size_t at, std::string_view name) {
    if (at > line.size() || line.size() - at < name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (lower(line[at + i]) != name[i]) {
            return false;
        }
    }
    return true;
}

// Every name holds "ke": "token" two bytes into it, "key" at its start.
bool is_hint(char first, char second) { return lower(first) == 'k' && lower(second) == 'e'; }

// Where the secret-bearing name around the hint at `hint` ends.
std::optional<std::size_t> name_end(std::string_view line, std::size_t hint) {
    if (hint >= 2 && name_at(line, hint - 2, "token")) {
        return hint + 3;
    }
    if (name_at(line, hint, "key") &&
        ((hint >= 4 && (name_at(line, hint - 4, "api_") || name_at(line, hint - 4, "api-"))) ||
         (hint >= 3 && name_at(line, hint - 3, "api")))) {
        return hint + 3;
    }
    return std::nullopt;
}

std::size_t skip_blanks(std::string_view line, std::size_t at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
        ++at;
    }
    return at;
}

// A double quote at `at`, escaped or not: how many bytes it takes.
std::size_t quote_length(std::string_view line, std::size_t at) {
    if (at < line.size() && line[at] == '"') {
        return 1;
    }
    return at + 1 < line.size() && line[at] == '\\' && line[at + 1] == '"' ? 2 : 0;
}

bool ends_parameter(char c) {
    switch (c) {
        case '&':
        case '"':
        case '\'':
        case ' ':
        case '\t':
        case '\r':
        case '\n':
        case ';':
        case '<':
        case '>':
            return true;
        default:
            return false;
    }
}

// After a colon an unquoted value may also be a JSON number in a list.
bool ends_member(char c) { return ends_parameter(c) || c == ',' || c == '}' || c == ']'; }

bool ends_quoted(char c) { return c == '"' || c == '\\' || c == '\r' || c == '\n'; }

struct Value {
    std::size_t start;
    bool (*ends)(char);
};

// The value after a name ending at `at`, when a separator of a query, a
// header or a JSON member follows it.
std::optional<Value> value_after(std::string_view line, std::size_t at) {
    const auto starting_at = [&](std::size_t start, bool (*ends_bare)(char)) {
        const std::size_t quote = quote_length(line, start);
        return Value{start + quote, quote != 0 ? ends_quoted : ends_bare};
    };
    if (at < line.size() && line[at] == '=') {
        return starting_at(at + 1, ends_parameter);
    }
    if (name_at(line, at, "%3d")) {
        return starting_at(at + 3, ends_parameter);
    }
    at = skip_blanks(line, at + quote_length(line, at));  // the closing quote of a JSON member name
    if (at < line.size() && line[at] == ':') {
        return starting_at(skip_blanks(line, at + 1), ends_member);
    }
    return std::nullopt;
}

// Redacts the value of a name whose hint is at `hint`, if there is one;
// returns where looking for the next hint may go on.
std::size_t redact_at_hint(std::span<char> line, std::size_t hint) {
    const std::string_view text(line.data(), line.size());
    const std::optional<std::size_t> end_of_name = name_end(text, hint);
    const std::optional<Value> value = end_of_name ? value_after(text, *end_of_name) : std::nullopt;
    if (!value) {
        return hint + 1;
    }
    std::size_t at = value->start;
    while (at < line.size() && !value->ends(line[at])) {
        line[at++] = 'x';
    }
    return at;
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

// Marks (0xFF) each byte that starts a hint. Setting bit 5 folds upper
// case letters onto lower case ones; no other byte becomes 'k' or 'e' by it.
Block hints_in_block(const char* bytes) {
    const Block first = load(bytes) | 0x20;
    const Block second = load(bytes + 1) | 0x20;
    return (first == 'k') & (second == 'e');
}

bool any(Block marks) {
    std::uint64_t halves[2];
    std::memcpy(halves, &marks, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Handles the marked hints of the block that starts at `at`; returns where
// the search goes on (past a value that ran beyond the block).
std::size_t redact_marks(std::span<char> line, std::size_t at, Block marks, std::size_t resume) {
    std::uint64_t halves[2];
    std::memcpy(halves, &marks, sizeof halves);
    for (std::size_t half = 0; half < 2; ++half) {
        for (std::uint64_t bits = halves[half]; bits != 0; bits &= bits - 1) {
            const std::size_t hint = at + half * 8 + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
            if (hint >= resume) {
                resume = redact_at_hint(line, hint);
            }
        }
    }
    return resume;
}

}  // namespace

void redact_in_place(std::span<char> line) {
    const std::size_t size = line.size();
    if (size < kBlockSpan) {
        apply_redaction_rules(line);
        return;
    }
    std::size_t resume = 0;  // hints before it lie inside a value already redacted
    std::size_t at = 0;
    for (; at + kStride + 1 <= size; at += kStride) {
        const Block first = hints_in_block(line.data() + at);
        const Block second = hints_in_block(line.data() + at + kBlockSize);
        if (any(first | second)) {
            resume = redact_marks(line, at, first, resume);
            resume = redact_marks(line, at + kBlockSize, second, resume);
        }
    }
    // The rest in at most two blocks, the last one overlapping what was
    // searched already rather than going byte by byte.
    while (at + 1 < size) {
        at = std::min(at, size - kBlockSpan);
        const Block marks = hints_in_block(line.data() + at);
        if (any(marks)) {
            resume = redact_marks(line, at, marks, resume);
        }
        at += kBlockSize;
    }
}

void apply_redaction_rules(std::span<char> line) {
    for (std::size_t at = 0; at + 1 < line.size();) {
        at = is_hint(line[at], line[at + 1]) ? redact_at_hint(line, at) : at + 1;
    }
}

std::string redacted_copy(std::string_view line) {
    std::string copy(line);
    redact_in_place(copy);
    return copy;
}

}  // namespace crv::logging
