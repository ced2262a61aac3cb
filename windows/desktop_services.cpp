#include "windows/desktop_services.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>

#include "base/wide_text.h"

namespace crv::windows {

namespace {

// The clipboard's Unicode text; empty when there is none to be had.
std::string clipboard_text() {
    if (OpenClipboard(nullptr) == FALSE) {
        return {};
    }
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The text ends at its NUL, however large the block is.
            const std::size_t limit = GlobalSize(data) / sizeof(wchar_t);
            text = to_utf8(std::wstring_view(wide, std::find(wide, wide + limit, L'\0') - wide));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace

void read_clipboard_text(const std::function<void(std::string text)>& completion) { completion(clipboard_text()); }

void open_external_url(std::string_view url) {
    if (url.empty()) {
        return;
    }
    // The URL is the document to open, never a command line: the shell looks
    // up the program for its scheme.
    ShellExecuteW(nullptr, L"open", to_wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::wstring explorer_arguments(std::string_view path) {
    std::wstring wide = to_wide(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    // A Windows path cannot hold a quote, so quoting keeps it one argument.
    return L"\"" + wide + L"\"";
}

void open_folder(std::string_view path) {
    ShellExecuteW(nullptr, L"open", L"explorer", explorer_arguments(path).c_str(), nullptr, SW_SHOWNORMAL);
}

}  // namespace crv::windows
