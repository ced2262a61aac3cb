// Short jobs the platform runs off the caller's thread (clipboard reads,
// reaping the programs it starts). Each runs on a worker thread of its own;
// finished ones are joined when the next job starts, and their escaped
// exceptions are reported on standard error.
//
// The job list is a process-wide object that is never destroyed: a job still
// running at exit (a started program that stays open) ends with the process
// instead of holding up its exit.
#pragma once

#include <functional>
#include <string>

namespace crv::linux_platform {

void run_in_background(std::string name, std::function<void()> job);

}  // namespace crv::linux_platform
