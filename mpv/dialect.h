// Differences between libmpv builds that the program adapts to.
//
// Older libmpv builds (0.35) take no playlist index in "loadfile" and call the
// video background option "background" instead of "background-color". The
// dialect is learnt once, right after initialization.
#pragma once

struct mpv_handle;

namespace crv::mpv {

struct Dialect {
    bool loadfile_takes_index = true;
    const char* background_property = "background-color";
};

// Asks the initialized player which forms it understands and remembers them.
void learn_dialect(mpv_handle* handle);

Dialect dialect();

}  // namespace crv::mpv
