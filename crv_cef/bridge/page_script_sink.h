// The way the player reaches the main page: a script text evaluated in the
// main frame of the `web` layer, from any thread.
#pragma once

#include <string_view>

namespace crv::cef {

// Evaluates `text` in the main page now, on the calling thread. Dropped
// silently when it holds a NUL byte, without a main layer, or while the main
// layer has no browser.
void evaluate_in_main_page(std::string_view text);

// The run's: makes `evaluate_in_main_page` the player's page-call hook.
void install_page_script_sink();

}  // namespace crv::cef
