#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "base/parent_console.h"
#include "base/utf8_arguments.h"

namespace {

// The options whose whole answer is printed text (the version block, help).
// Started from a console, the user expects to read it there.
bool prints_and_exits(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "-v" || argument == "--version" || argument == "-h" || argument == "--help") {
            return true;
        }
    }
    return false;
}

}  // namespace

int main() {
    std::vector<std::string> arguments = crv::utf8_arguments(GetCommandLineW());
    if (arguments.empty()) {  // the system could not split it (out of memory)
        arguments.emplace_back("velinor-desktop");
    }
    if (prints_and_exits(arguments)) {
        crv::attach_parent_console();
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return crv::app::start(static_cast<int>(arguments.size()), argv.data());
}
