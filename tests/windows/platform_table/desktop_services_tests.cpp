/*
 * Checks the clipboard reader against the real system clipboard, and the argument text built for
 * Explorer. One helper fills or empties the clipboard through the Windows API, and the other reads
 * it back through the code under test. The clipboard is shared by the whole session, so another
 * program using it meanwhile can disturb the result.
 */
#include "windows/desktop_services.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

namespace crv::windows {
namespace {

// Puts `text` on the clipboard as Unicode text, or empties it.
bool set_clipboard(const wchar_t* text) {
    if (OpenClipboard(nullptr) == FALSE) {
        return false;
    }
    EmptyClipboard();
    bool ok = true;
    if (text != nullptr) {
        // The terminator counts too: "ab" takes (2 + 1) * 2 = 6 bytes.
        const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        ok = memory != nullptr;
        if (ok) {
            std::memcpy(GlobalLock(memory), text, bytes);
            GlobalUnlock(memory);
            // On success the system owns the memory, so it must not be freed here.
            ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
    }
    CloseClipboard();
    return ok;
}

std::string clipboard() {
    std::string result = "(not called)";
    int calls = 0;
    read_clipboard_text([&](std::string text) {
        result = std::move(text);
        ++calls;
    });
    // The callback captures locals and is counted right after the call, so it must run exactly
    // once before read_clipboard_text returns.
    EXPECT_EQ(calls, 1);
    return result;
}

TEST(DesktopServices, ClipboardTextAsUtf8OrEmpty) {
    ASSERT_TRUE(set_clipboard(L"Gr\u00fc\u00dfe \u2603 and \U0001F600"));
    EXPECT_EQ(clipboard(), "Gr\u00fc\u00dfe \u2603 and \U0001F600");
    // A lone surrogate cannot be UTF-8: it becomes the replacement character.
    ASSERT_TRUE(set_clipboard(L"a\xD800z"));
    EXPECT_EQ(clipboard(), "a\uFFFDz");
    ASSERT_TRUE(set_clipboard(nullptr));
    EXPECT_EQ(clipboard(), "");
}

TEST(DesktopServices, ExplorerGetsThePathAsOneArgumentWithBackslashes) {
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"C:/Users/Ann Lee/AppData/Roaming/velinor-desktop/mpv",
         L"\"C:\\Users\\Ann Lee\\AppData\\Roaming\\velinor-desktop\\mpv\""},
        {"C:\\already\\native", L"\"C:\\already\\native\""},
        {"D:/M\u00fcsik & Film", L"\"D:\\M\u00fcsik & Film\""},
    };
    // Spaces and "&" stay as they are inside the quotes; only forward slashes change.
    for (const auto& [path, arguments] : cases) {
        EXPECT_EQ(explorer_arguments(path), arguments) << path;
    }
}

}  // namespace
}  // namespace crv::windows
