// Which URLs the page may make libmpv open.
//
// libmpv opens far more than streams: local files and paths, descriptors of
// this process (fd://, fdclose://), libavfilter graphs that write files
// (av://lavfi:...), devices, EDL and memory texts. Pages, the server's item
// data and anyone on the path of a plain-http server choose these URLs, so
// only network streams get through.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace crv::mpv {

// The URL as libmpv is to open it, or nothing when it is refused. Only an
// "http:" or "https:" URL (the scheme in any letter case) with a non-empty
// host and nothing below U+0021 or DEL in it passes; its scheme is handed on
// in lower case, the only spelling libavformat knows.
std::optional<std::string> stream_url_for_player(std::string_view url);

// The URL's scheme as it may appear in a log line: lower-cased, "none" when
// the text does not start with one (a path), cut short when it is long.
std::string url_scheme_for_log(std::string_view url);

// stream_url_for_player, with a warning naming `label` and the scheme (never
// the URL, which may carry a token) when the URL is refused.
std::optional<std::string> checked_stream_url(std::string_view label, std::string_view url);

}  // namespace crv::mpv
