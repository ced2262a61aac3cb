// The URLs a page might make the player open: what an attacker would try,
// and what a media server really hands out.
#pragma once

#include <string>
#include <vector>

namespace crv::mpv::testing {

// Every form that must never reach libmpv. `written` is where the
// libavfilter form would write its file if it were opened.
inline std::vector<std::string> hostile_stream_urls(const std::string& written) {
    return {
        "av://lavfi:sine=d=0.2,ametadata=mode=print:file=" + written,
        "lavfi://sine=d=0.2,ametadata=mode=print:file=" + written,
        "AV://lavfi:sine=d=0.2,ametadata=mode=print:file=" + written,
        "fd://0",
        "fdclose://3",
        "file:///etc/passwd",
        "FILE:///etc/passwd",
        " file:///etc/passwd",
        "/etc/passwd",
        "etc/passwd",
        "./av.mkv",
        "../av.mkv",
        "av.mkv",
        "~/.config/mpv/mpv.conf",
        "C:\\Windows\\win.ini",
        "edl://%3%av.mkv",
        "memory://#EXTM3U",
        "avdevice://lavfi:sine",
        "null://",
        "hex://41414141",
        "subfile://start=0,end=10,file=/etc/passwd",
        "appending:///tmp/x",
        "slice://0-100@http://127.0.0.1/x",
        "ffmpeg://file:/etc/passwd",
        "smb://host/share",
        "ytdl://example.com/watch",
        "http:",
        "http:/etc/passwd",
        "http:etc/passwd",
        "http://",
        "http:///etc/passwd",
        "http://:80/x",
        "http://user@/x",
        "https://?x",
        "http://[]/x",
        " http://127.0.0.1/x",
        "http://127.0.0.1/x ",
        "\thttp://127.0.0.1/x",
        "http://127.0.0.1/x\n",
        "http ://127.0.0.1/x",
        "httpx://127.0.0.1/x",
        "https+file://127.0.0.1/x",
        "",
    };
}

// Forms that must pass: the scheme in any case, credentials, ports, IPv6.
inline std::vector<std::string> network_stream_urls() {
    return {
        "http://127.0.0.1:8096/Videos/1/stream.mkv?Static=true&api_key=0123456789abcdef",
        "https://media.example/Audio/2/universal?UserId=u",
        "HTTP://127.0.0.1/x",
        "HttpS://Media.Example/x.m3u8",
        "http://user:secret@media.example:8920/x",
        "http://[::1]:8096/x",
        "http://media.example",
        "http://media.example?x=1",
        "http://media.example#top",
    };
}

}  // namespace crv::mpv::testing
