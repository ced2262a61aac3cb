/*
 * Captures the calling thread's return addresses and resolves each to its module's file name plus
 * an offset, or to the bare address when no module or name is found.
 */
#include <windows.h>

#include <fmt/format.h>

#include "base/backtrace.h"
#include "base/wide_text.h"

namespace crv {

// Without debug symbols on the user's machine, module and offset are what
// lets a developer find the frame later.
std::string capture_backtrace() {
    constexpr ULONG kMaxFrames = 62;
    void* frames[kMaxFrames];
    const USHORT count = RtlCaptureStackBackTrace(0, kMaxFrames, frames, nullptr);
    std::string text;
    for (USHORT i = 0; i < count; ++i) {
        HMODULE module = nullptr;
        wchar_t name[MAX_PATH] = {};
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        // The unchanged-refcount flag leaves no module reference to release afterwards.
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               static_cast<LPCWSTR>(frames[i]), &module) &&
            GetModuleFileNameW(module, name, MAX_PATH) > 0) {
            std::wstring_view path(name);
            const auto slash = path.find_last_of(L"\\/");
            const std::string base = to_utf8(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
            // A module handle is its load address, so frame 0x7ff612341234 in a module loaded at
            // 0x7ff612340000 prints +0x1234, the same wherever the module loads.
            text += fmt::format("  {}+0x{:x}\n", base, address - reinterpret_cast<std::uintptr_t>(module));
        } else {
            text += fmt::format("  0x{:x}\n", address);
        }
    }
    return text;
}

}  // namespace crv
