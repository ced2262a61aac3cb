#include "tests/integration/app/demo_server.h"

#include <chrono>

namespace crv::testing {

namespace {

constexpr std::string_view kListening = "Demo server listening on ";

}  // namespace

DemoServer::DemoServer(const std::filesystem::path& cache, const std::filesystem::path& log)
    : m_server({"python3", DEMO_SERVER_PATH, "--port", "0", "--cache", cache.string()}, log) {
    // The first start makes the clips with ffmpeg: give it time on a busy machine.
    const std::optional<std::string> line = m_server.wait_for_line(
        [](const std::string& text) { return text.starts_with(kListening); }, std::chrono::minutes(3));
    if (!line) {
        return;
    }
    m_address = line->substr(kListening.size());
    // As people write a server's address: without the closing slash.
    if (m_address.ends_with('/')) {
        m_address.pop_back();
    }
}

}  // namespace crv::testing
