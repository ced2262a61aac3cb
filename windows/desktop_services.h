// Small services of the desktop the platform table offers: the clipboard's
// text, opening a URL with the user's default program and a folder in the
// file manager.
//
// Threading: any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace crv::windows {

// Calls `completion` once with the clipboard's text as UTF-8, or with an
// empty text when the clipboard cannot be opened or holds no text.
void read_clipboard_text(const std::function<void(std::string text)>& completion);

// Opens the URL with the shell's "open" verb; an empty URL does nothing.
void open_external_url(std::string_view url);

// The command line explorer gets for a folder: the path with "\" for every
// "/", quoted as one argument.
std::wstring explorer_arguments(std::string_view path);

// Starts explorer on the folder without waiting for it.
void open_folder(std::string_view path);

}  // namespace crv::windows
