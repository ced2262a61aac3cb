/*
 * Checks when console output is coloured and that it reaches standard error byte for byte. The
 * pipe-name rule is tested alone on plain strings; the other tests swap the process's standard
 * error handle for a pipe or a file and then ask the console code. That handle is shared by the
 * whole process, so each test puts it back before it ends.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "base/wide_text.h"
#include "logging/console.h"
#include "logging/terminal_pipe.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace crv::logging {
namespace {

using testing::ScopedEnv;

TEST(TerminalPipeName, KnowsTheTerminalEmulatorsPipes) {
    struct Case {
        const wchar_t* path;
        bool terminal;
    };
    // Neither the leading backslash nor the "-to-master" ending is required: "msys-1-pty0" is
    // enough.
    const Case cases[] = {
        {L"\\msys-1888ae32e00d56aa-pty0-to-master", true},
        {L"\\cygwin-e022582115c10879-pty4-from-master", true},
        {L"\\Device\\NamedPipe\\msys-dd50a72ab4668b33-pty2-to-master", true},
        {L"msys-1-pty0", true},
        {L"\\msys-1888ae32e00d56aa-to-master", false},  // no "-pty"
        {L"\\pty-msys-1", false},                       // wrong start
        {L"\\msys-1\\other-pty0", false},               // only the last component counts
        {L"\\velinor-desktop-0123", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.path));
        EXPECT_EQ(is_terminal_pipe_name(c.path), c.terminal);
    }
}

// Standard error pointed at a named pipe for one test, restored afterwards.
class StandardErrorOnPipe {
public:
    explicit StandardErrorOnPipe(const std::string& name) {
        const std::wstring path = to_wide("\\\\.\\pipe\\" + name);
        // The server end only reads, and it must exist before the client can open the name with
        // OPEN_EXISTING. Up to 4096 bytes are buffered, so a short write completes although nobody
        // is reading yet.
        m_server = CreateNamedPipeW(path.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 0, 4096, 0, nullptr);
        m_client = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        m_previous = GetStdHandle(STD_ERROR_HANDLE);
        SetStdHandle(STD_ERROR_HANDLE, m_client);
    }
    ~StandardErrorOnPipe() {
        // The old handle goes back before the client is closed, so standard error never refers to
        // a closed handle.
        SetStdHandle(STD_ERROR_HANDLE, m_previous);
        CloseHandle(m_client);
        CloseHandle(m_server);
    }
    // The constructor reports no failure itself, so a test must assert this before relying on the
    // pipe.
    bool ok() const { return m_server != INVALID_HANDLE_VALUE && m_client != INVALID_HANDLE_VALUE; }

    std::string read_available() const {
        DWORD available = 0;
        // The pipe is in blocking mode, and a read with nothing waiting would hang the test.
        // Peeking gives the byte count first; if it fails, the count stays 0 and the result is
        // empty.
        PeekNamedPipe(m_server, nullptr, 0, nullptr, &available, nullptr);
        std::string bytes(available, '\0');
        DWORD got = 0;
        if (available > 0) {
            ReadFile(m_server, bytes.data(), available, &got, nullptr);
        }
        bytes.resize(got);
        return bytes;
    }

private:
    HANDLE m_server = INVALID_HANDLE_VALUE;
    HANDLE m_client = INVALID_HANDLE_VALUE;
    HANDLE m_previous = nullptr;
};

TEST(ConsoleWindows, ATerminalEmulatorsPipeGetsColoursUnlessNoColorIsSet) {
    // The random part keeps tests running at the same time from meeting on one pipe name.
    StandardErrorOnPipe terminal("msys-" + testing::random_name() + "-pty0-to-master");
    ASSERT_TRUE(terminal.ok());
    {
        // Removed explicitly, so that the environment of the test run cannot decide the result.
        ScopedEnv no_color("NO_COLOR", std::nullopt);
        EXPECT_TRUE(console_wants_colours());
    }
    {
        ScopedEnv no_color("NO_COLOR", "");  // present, even empty
        EXPECT_FALSE(console_wants_colours());
    }
    {
        ScopedEnv no_color("NO_COLOR", "1");
        EXPECT_FALSE(console_wants_colours());
    }
}

TEST(ConsoleWindows, OtherPipesAndFilesGetNoColours) {
    ScopedEnv no_color("NO_COLOR", std::nullopt);
    {
        StandardErrorOnPipe other("crv-log-reader-" + testing::random_name());
        ASSERT_TRUE(other.ok());
        EXPECT_FALSE(console_wants_colours());
    }
    testing::TempDir dir;
    const HANDLE file = CreateFileW(to_wide(dir.file("stderr.txt")).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, 0, nullptr);
    // Asserted before the swap, because a failed assertion leaves the test at once and would skip
    // the restoring.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const HANDLE previous = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, file);
    const bool colours = console_wants_colours();
    SetStdHandle(STD_ERROR_HANDLE, previous);
    CloseHandle(file);
    EXPECT_FALSE(colours);
}

TEST(ConsoleWindows, LinesGoToTheStandardErrorHandleUnchanged) {
    StandardErrorOnPipe pipe("crv-console-" + testing::random_name());
    ASSERT_TRUE(pipe.ok());
    write_to_console("INFO Main: started\n");
    // The escape sequences and the UTF-8 letter must arrive unaltered, with no carriage return
    // added.
    write_to_console("\x1b[32mgreen\x1b[0m ü\n");
    EXPECT_EQ(pipe.read_available(), "INFO Main: started\n\x1b[32mgreen\x1b[0m ü\n");
}

}  // namespace
}  // namespace crv::logging
