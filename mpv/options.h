// Setting libmpv options before initialization, with the rule that an option
// this libmpv build does not know is skipped with a warning.
#pragma once

#include <string_view>

struct mpv_handle;

namespace crv::mpv {

// Returns 0 on success (an unknown option counts as success) or the libmpv
// error code; a name or value with an interior NUL is error -4.
int set_option_string(mpv_handle* handle, std::string_view name, std::string_view value);

// For a value the user chose: like set_option_string, but a value libmpv
// rejects is skipped with a warning naming the option instead of failing.
void set_user_option_string(mpv_handle* handle, std::string_view name, std::string_view value);

// Sets the boolean option "audio-exclusive" to true under the same rules.
int set_option_flag(mpv_handle* handle);

}  // namespace crv::mpv
