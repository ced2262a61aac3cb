// The Windows executable under Wine: its version block, arguments in any
// script, and the icon, version information and manifest built into it.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "base/app_version.h"
#include "base/wide_text.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/support/child_process.h"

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

// The program with the player's DLLs beside it, as an installation has them,
// in a directory of the test's own.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyFileW(to_wide(VELINOR_EXE).c_str(), to_wide(m_program).c_str(), FALSE));
        for (const char* dll : {"libmpv-2.dll", AVCODEC_DLL}) {
            ASSERT_TRUE(
                CopyFileW(to_wide(beside_this_executable(dll)).c_str(), to_wide(m_dir.file(dll)).c_str(), FALSE))
                << dll;
        }
    }
    TempDir m_dir;
    const std::string m_program = m_dir.file("velinor-desktop.exe");
};

bool is_directory(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(to_wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

TEST_F(ProgramTest, AnswersVersionWithoutAPlayer) {
    const std::optional<DWORD> code = run_to_file(m_program, L"--version", m_dir.file("out.txt"));
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0U);
    std::optional<std::string> out = m_dir.read("out.txt");
    ASSERT_TRUE(out.has_value());
    // Standard output is in text mode: lines end in CR LF.
    std::erase(*out, '\r');
    EXPECT_EQ(out->rfind(std::string("velinor-desktop ") + kAppVersion + "\n\nCEF ", 0), 0U) << *out;
}

// Characters outside the system's ANSI code page (Greek and Chinese here) do
// not survive the C run-time's own arguments and environment. The program
// starts up to its player (a stand-in that has none) in the directory given,
// by the option or by its variable.
TEST_F(ProgramTest, UsesAConfigDirNamedInAnyScript) {
    const std::string name = "\u03a9\u03bc\u03ad\u03b3\u03b1-\u76ee\u5f55";
    for (const bool by_variable : {false, true}) {
        SCOPED_TRACE(by_variable ? "variable" : "option");
        const std::string config_dir = m_dir.file(name + (by_variable ? "-env" : ""));
        std::vector<std::string> arguments{"--log-file", ""};
        if (!by_variable) {
            arguments.insert(arguments.end(), {"--config-dir", config_dir});
        }
        const ScopedEnv variable("VELINOR_DESKTOP_CONFIG_DIR",
                                 by_variable ? std::optional<std::string>(config_dir) : std::nullopt);
        const std::optional<unsigned long> code = run_child(m_program, arguments);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 1U) << "no player can be made here";
        EXPECT_TRUE(is_directory(config_dir + "\\mpv")) << "the player's home is made in the directory given";
    }
    // Nothing else was made under a name the code page mangled.
    EXPECT_EQ(m_dir.entries().size(), 5U);
}

// What the system reads from the file itself, before the program runs.
TEST(ProgramResources, TheProgramCarriesItsIconVersionAndManifest) {
    const std::wstring program = to_wide(VELINOR_EXE);
    EXPECT_GE(ExtractIconExW(program.c_str(), -1, nullptr, nullptr, 0), 1U) << "no icon";

    DWORD ignored = 0;
    std::vector<char> version(GetFileVersionInfoSizeW(program.c_str(), &ignored));
    ASSERT_FALSE(version.empty()) << "no version information";
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\", &value, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, VELINOR_PROJECT_VERSION);
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", &value, &length));
    const std::string product = to_utf8(static_cast<const wchar_t*>(value));
    EXPECT_EQ(product, VELINOR_PROJECT_VERSION);
    // The version the program tells about itself is the same.
    EXPECT_EQ(std::string(kAppProductVersion).rfind(product + "-", 0), 0U) << kAppProductVersion;

    const HMODULE file =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(file, nullptr);
    const HRSRC found = FindResourceW(file, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr) << "no application manifest";
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(file, found))),
                               SizeofResource(file, found));
    FreeLibrary(file);
    for (const char* setting : {
             "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2<",
             "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8<",
             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // Windows 10 and 11
         }) {
        EXPECT_NE(manifest.find(setting), std::string::npos) << setting;
    }
}

}  // namespace
}  // namespace crv::testing
