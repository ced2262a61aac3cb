// Keeps Wine's desktop process alive for a whole test run. Without a window
// of its own, Wine ends the desktop process between two test processes and
// starting it again costs seconds for every test that opens a window.
// tests/windows/run starts it before the tests; the end of the run ends it.
#include <windows.h>

int main() {
    const HWND window = CreateWindowExW(0, L"STATIC", L"desktop keeper", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        return 1;
    }
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    return 0;
}
