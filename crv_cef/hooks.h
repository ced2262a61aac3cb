// Actions the browser host needs from the program above it, installed by
// the run.
#pragma once

#include <functional>

namespace crv::cef {

// What a page's `windowClose` does: the program's quit request.
void set_quit_request_action(std::function<void()> action);
void request_quit_from_page();

// What the context menu's About does: the run opens the about layer (and
// does nothing while one is open).
void set_open_about_action(std::function<void()> action);
void request_open_about();

// What forgetting the saved server does: the run shows the connection
// overlay again over a blank main browser.
void set_connection_screen_action(std::function<void()> action);
void request_connection_screen();

}  // namespace crv::cef
