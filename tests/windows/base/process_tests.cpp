// The process-level services of base on Windows: environment, thread names,
// backtraces and text conversion.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <thread>

#include "base/backtrace.h"
#include "base/environment.h"
#include "base/wide_text.h"
#include "base/worker_thread.h"

namespace crv {
namespace {

// Libraries read their configuration through the C run-time's getenv, while
// child processes inherit the system's block: both must see the value.
TEST(EnvironmentWindows, SetValueIsSeenByTheRunTimeAndTheSystem) {
    ASSERT_TRUE(set_environment_variable("CRV_TEST_MPV_HOME", "C:\\Users\\Zoë\\mpv"));
    const wchar_t* runtime = _wgetenv(L"CRV_TEST_MPV_HOME");
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(to_utf8(runtime), "C:\\Users\\Zoë\\mpv");
    wchar_t system[64] = {};
    const DWORD length = GetEnvironmentVariableW(L"CRV_TEST_MPV_HOME", system, 64);
    // The call returns the length without the terminator when the value fits; these 16 characters
    // fit well within 64.
    EXPECT_EQ(to_utf8(std::wstring_view(system, length)), "C:\\Users\\Zoë\\mpv");
}

TEST(ThreadNameWindows, WorkerThreadCarriesItsName) {
    using GetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    // Looked up at run time, since a direct import would keep the executable from loading on a
    // Windows without this function. The step through void* avoids the compiler's warning about
    // casting between unlike function types.
    const auto get = reinterpret_cast<GetThreadDescriptionFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    if (get == nullptr) {
        GTEST_SKIP() << "this system has no thread names";
    }
    std::string seen;
    WorkerThread thread("crv-manager", [&] {
        PWSTR description = nullptr;
        if (SUCCEEDED(get(GetCurrentThread(), &description))) {
            seen = to_utf8(description);
            // GetThreadDescription allocates the text, and its caller must release it with
            // LocalFree.
            LocalFree(description);
        }
    });
    // Joining first makes the worker's write to seen complete and visible before it is read below.
    EXPECT_FALSE(thread.join().has_value());
    EXPECT_EQ(seen, "crv-manager");
}

TEST(BacktraceWindows, NamesTheModuleOfEveryFrame) {
    const std::string trace = capture_backtrace();
    EXPECT_NE(trace.find("base_windows_tests.exe+0x"), std::string::npos) << trace;
}

TEST(WideTextWindows, RoundTripsAndReplacesBrokenSequences) {
    EXPECT_EQ(to_utf8(to_wide("Velinor — ü 🎬")), "Velinor — ü 🎬");
    // The literal is split because a hex escape takes every hex digit that follows: "\xFFb" would
    // be one oversized escape.
    EXPECT_EQ(to_wide("a\xFF"
                      "b"),
              L"a\uFFFDb");
    // A high surrogate without its partner becomes U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(to_utf8(std::wstring(L"x") + wchar_t(0xD800) + L"y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(to_wide(""), L"");
    EXPECT_EQ(system_error_text(ERROR_FILE_NOT_FOUND).empty(), false);
}

}  // namespace
}  // namespace crv
