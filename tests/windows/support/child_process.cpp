/*
 * Starts a helper program and collects its exit code. The program and its arguments are converted
 * to UTF-16, quoted one by one and joined into the single command line Windows passes on. The wait
 * is bounded, so a hanging helper cannot hang the test.
 */
#include "tests/windows/support/child_process.h"

#include <windows.h>

#include "base/wide_text.h"

namespace crv::testing {

namespace {

// The quoting the C run-time's argument parser undoes: backslashes double
// only before a quote.
std::wstring quoted(const std::wstring& argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, one backslash becomes 1 * 2 + 1 = 3: two stand for itself and the third
        // escapes the quote.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled, or the last would escape the closing quote.
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

}  // namespace

std::string beside_this_executable(const std::string& file_name) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring directory(path, length);
    // The + 1 keeps the separator, so the file name can be appended directly.
    directory.resize(directory.find_last_of(L"\\/") + 1);
    return to_utf8(directory) + file_name;
}

std::optional<unsigned long> run_child(const std::string& program, const std::vector<std::string>& arguments,
                                       unsigned long time_limit_ms) {
    std::wstring command_line = quoted(to_wide(program));
    for (const std::string& argument : arguments) {
        command_line += L' ';
        command_line += quoted(to_wide(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it needs a modifiable buffer.
    if (!CreateProcessW(to_wide(program).c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return std::nullopt;
    }
    CloseHandle(process.hThread);
    std::optional<unsigned long> result;
    if (WaitForSingleObject(process.hProcess, time_limit_ms) == WAIT_OBJECT_0) {
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) {
            result = code;
        }
    } else {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hProcess);
    return result;
}

}  // namespace crv::testing
