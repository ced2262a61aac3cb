// Output of a desktop (GUI subsystem) program to the console it was started
// from. Such a program has no console of its own, so what it prints is lost
// unless its output was redirected.
#pragma once

namespace crv {

// Standard output and standard error that are not redirected go to the
// parent process's console from now on; nothing changes when the parent has
// no console.
void attach_parent_console();

}  // namespace crv
