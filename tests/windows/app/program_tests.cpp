// The Windows executable starts under Wine and prints its version block.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/app_version.h"
#include "base/wide_text.h"
#include "tests/windows/support/child_process.h"
#include "tests/windows/support/temp_dir.h"

namespace crv::testing {
namespace {

// Runs the program with its standard output in a file; the exit code, or
// nothing when it did not end in time.
std::optional<DWORD> run_to_file(const std::string& program, const std::wstring& arguments,
                                 const std::string& output_path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE output = CreateFileW(to_wide(output_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    std::wstring command_line = L"\"" + to_wide(program) + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(to_wide(program).c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(output);
    if (!started) {
        return std::nullopt;
    }
    CloseHandle(process.hThread);
    std::optional<DWORD> code;
    if (WaitForSingleObject(process.hProcess, 60'000) == WAIT_OBJECT_0) {
        DWORD exit_code = 0;
        GetExitCodeProcess(process.hProcess, &exit_code);
        code = exit_code;
    } else {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hProcess);
    return code;
}

TEST(Program, AnswersVersionWithoutAPlayer) {
    // The program with the player's DLLs beside it, as an installation has them.
    TempDir dir;
    const std::string program = dir.file("velinor-desktop.exe");
    ASSERT_TRUE(CopyFileW(to_wide(VELINOR_EXE).c_str(), to_wide(program).c_str(), FALSE));
    for (const char* dll : {"libmpv-2.dll", AVCODEC_DLL}) {
        ASSERT_TRUE(CopyFileW(to_wide(beside_this_executable(dll)).c_str(), to_wide(dir.file(dll)).c_str(), FALSE))
            << dll;
    }
    const std::optional<DWORD> code = run_to_file(program, L"--version", dir.file("out.txt"));
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0U);
    std::optional<std::string> out = dir.read("out.txt");
    ASSERT_TRUE(out.has_value());
    // Standard output is in text mode: lines end in CR LF.
    std::erase(*out, '\r');
    EXPECT_EQ(out->rfind(std::string("velinor-desktop ") + kAppVersion + "\n\nCEF ", 0), 0U) << *out;
}

}  // namespace
}  // namespace crv::testing
