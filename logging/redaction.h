// Redaction of secrets in finished log lines.
//
// Server URLs and request descriptions carry the user's access token as a
// query parameter, a header or a JSON member. Every line is redacted before
// it is queued: the value after each secret-bearing name is overwritten with
// "x", one per byte, so the line keeps its length.
//
// Secret-bearing names, in any letter case: every name that ends in "token"
// (AccessToken, access_token, X-Palantrix-Token, Token) and the API key names
// api_key, api-key and ApiKey. The value is what follows the name as
//   name=value             query parameters and header fields; also the
//   name%3Dvalue           URL-encoded form inside another URL
//   "name" : "value"       JSON members, with any spaces around the colon,
//                          escaped (\"name\":\"value\") or not
//   name: value            header lines
// A value in double quotes ends at its closing quote; any other value ends at
// the first of & " ' ; < > space, tab, CR or LF (after a colon also at , } ]).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace crv::logging {

// Overwrites every secret value in `line`. Nearly no line holds a name, so
// the line is searched 16 bytes at a time for the two letters all names
// share ("ke" in any case); only there are names and values looked at.
void redact_in_place(std::span<char> line);

// The same, looking at every byte in turn: what the fast search must agree
// with.
void apply_redaction_rules(std::span<char> line);

// The redacted copy of `line`: the one copy every queued line needs anyway.
std::string redacted_copy(std::string_view line);

}  // namespace crv::logging
