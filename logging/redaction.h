// Redaction of secrets in finished log lines.
//
// Server URLs and request descriptions carry the user's access token as a
// query parameter, a header or a JSON member. Every line is redacted before
// it is queued: the value after each known secret-bearing name is overwritten
// with "x", one per byte, so the line keeps its length.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace crv::logging {

// True when the line holds some secret-bearing name followed by a non-empty
// value. Lines without one (nearly all) are passed on untouched; the check
// looks at 16 bytes at a time for the two letters every name shares and
// compares whole patterns only where it finds them.
bool might_hold_secret(std::string_view line);

// Overwrites every secret value in `line`: the quick check, then the rules
// when it finds something.
void redact_in_place(std::span<char> line);

// The rules alone, each in turn over the whole line (no quick check).
void apply_redaction_rules(std::span<char> line);

// The redacted copy of `line`: the one copy every queued line needs anyway.
std::string redacted_copy(std::string_view line);

}  // namespace crv::logging
