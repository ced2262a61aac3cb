#include <windows.h>

#include <string>

#include "base/worker_thread.h"

namespace crv {

void set_current_thread_name(const std::string& name) {
    std::wstring wide(name.begin(), name.end());
    SetThreadDescription(GetCurrentThread(), wide.c_str());
}

}  // namespace crv
