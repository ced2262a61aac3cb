// News from the platform's window code to the rest of the program: the video
// window was minimised (hidden) or restored (shown).
//
// The run installs the action once; reports made before that, or with no
// action installed, are dropped. The action runs on the thread that reports
// (the platform's input thread), so it must only post, never block.
#pragma once

#include <functional>

namespace crv::platform_abi {

using WindowVisibilityAction = std::function<void(bool visible)>;

// Stores the action; later installations replace it.
void install_window_visibility_action(WindowVisibilityAction action);

// Calls the installed action with `visible`.
void report_window_visibility(bool visible);

}  // namespace crv::platform_abi
