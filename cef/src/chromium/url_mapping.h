// Chromium cannot navigate to or intercept a scheme it does not know, so the
// program's custom schemes travel under made-up https hosts that no resolver
// answers: "app://resources/overlay.html" is loaded as
// "https://resources.app.invalid/overlay.html" and served by the engine
// itself. The program only ever sees the custom form.
#pragma once

#include <string>
#include <vector>

namespace cef_runtime::chromium {

class UrlMapping {
public:
    UrlMapping() = default;
    explicit UrlMapping(std::vector<std::string> schemes) : m_schemes(std::move(schemes)) {}

    // A custom-scheme URL in its https form; anything else unchanged.
    std::string to_engine(const std::string& url) const;
    // An https form back to its custom scheme; anything else unchanged.
    std::string to_program(const std::string& url) const;
    // URL patterns that catch every request of the mapped hosts.
    std::vector<std::string> request_patterns() const;

private:
    std::vector<std::string> m_schemes;  // immutable
};

}  // namespace cef_runtime::chromium
