#include <windows.h>

#include "base/wide_text.h"
#include "base/worker_thread.h"

namespace crv {

namespace {

// Windows 10 1607 added thread names; our compiler's headers do not declare
// the call, and older systems lack it, so it is looked up once.
using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE thread, PCWSTR description);

SetThreadDescriptionFunction set_thread_description() {
    static const SetThreadDescriptionFunction function = reinterpret_cast<SetThreadDescriptionFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    return function;
}

}  // namespace

void set_current_thread_name(const std::string& name) {
    if (const SetThreadDescriptionFunction set = set_thread_description()) {
        set(GetCurrentThread(), to_wide(name).c_str());
    }
}

}  // namespace crv
