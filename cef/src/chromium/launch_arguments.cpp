// Chromium's command line: the program's switches, then what this engine needs.
#include <string>
#include <vector>

#include "cef/src/chromium/engine.h"

namespace cef_runtime::chromium {

namespace {

// The switches that only make sense for a browser with windows of its own.
bool dropped_when_headless(const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('='));
    return name == "ozone-platform" || name == "single-process";
}

std::string switch_value(const std::string& entry) {
    const std::size_t equals = entry.find('=');
    return equals == std::string::npos ? "" : entry.substr(equals + 1);
}

}  // namespace

std::vector<std::string> chromium_arguments(const std::vector<std::string>& switches,
                                            const std::string& profile_dir,
                                            const std::string& user_agent,
                                            const std::string& locale, int debugging_port,
                                            bool as_root) {
    std::vector<std::string> arguments;
    // Chromium keeps only the last value of a repeated switch: the program's
    // feature lists are joined into one.
    std::string disabled_features;
    for (const std::string& entry : switches) {
        if (dropped_when_headless(entry)) {
            continue;
        }
        if (entry.starts_with("disable-features=")) {
            disabled_features += (disabled_features.empty() ? "" : ",") + switch_value(entry);
            continue;
        }
        arguments.push_back("--" + entry);
    }
    // A page restored from the back-forward cache sends no load event; the
    // program hears every history move end with a load, as CEF has it.
    disabled_features += (disabled_features.empty() ? "" : ",") + std::string("BackForwardCache");
    arguments.push_back("--disable-features=" + disabled_features);
    arguments.insert(arguments.end(),
                     {"--headless", "--remote-debugging-pipe", "--user-data-dir=" + profile_dir,
                      "--disable-gpu", "--disable-quic", "--no-first-run",
                      "--no-default-browser-check", "--disable-background-networking",
                      "--disable-component-update", "--disable-sync"});
    if (as_root) {
        // Chromium refuses to run as root with its sandbox on.
        arguments.emplace_back("--no-sandbox");
    }
    if (!user_agent.empty()) {
        arguments.push_back("--user-agent=" + user_agent);
    }
    if (!locale.empty()) {
        arguments.push_back("--lang=" + locale);
    }
    if (debugging_port > 0 && debugging_port <= 65535) {
        // Whoever reaches the port controls every page: never beyond this machine.
        arguments.push_back("--remote-debugging-address=127.0.0.1");
        arguments.push_back("--remote-debugging-port=" + std::to_string(debugging_port));
    }
    return arguments;
}

}  // namespace cef_runtime::chromium
