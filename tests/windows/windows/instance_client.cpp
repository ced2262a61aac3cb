// instance_client signal KEY        -> exit 0 when a running instance was signalled, 3 when none was found
// instance_client send KEY TEXT     -> writes TEXT to the pipe as it stands; exit 0, or 3 when none was found
#include <windows.h>

#include <string>
#include <string_view>

#include "windows/single_instance.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    const std::string_view mode = argv[1];
    const std::string key = argv[2];
    if (mode == "signal") {
        return crv::windows::signal_existing_instance(key) ? 0 : 3;
    }
    if (mode == "send" && argc == 4) {
        const HANDLE pipe = CreateFileA(crv::windows::instance_pipe_name(key).c_str(), GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) {
            return 3;
        }
        const std::string text = argv[3];
        DWORD written = 0;
        // The listener reads only so far and hangs up; the rest of a long
        // message then fails to go through, which is expected.
        WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(pipe);
        return 0;
    }
    return 2;
}
