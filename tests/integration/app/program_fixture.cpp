/*
 * Runs the real executable against a private set of per-user directories. SetUp creates them,
 * environment() points the HOME and XDG variables at them, and run() starts the program with that
 * environment. While it runs, the test's callback gets its process id and can poll the log before
 * ending it. m_engine is read at each run, so a test sets it before calling run().
 */
#include "tests/integration/app/program_fixture.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace crv {

testing::XvfbDisplay* ProgramTest::s_display = nullptr;

// A file that cannot be opened reads as an empty string, so callers can poll a log that does not
// exist yet.
std::string read_file(const fs::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is checked before the clock, so it is tried at least once even with a limit of
    // zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

void ProgramTest::SetUp() {
    ASSERT_FALSE(s_display->name().empty()) << "Xvfb did not start";
    for (const char* sub : {"home", "config", "state", "cache", "runtime"}) {
        fs::create_directory(m_root / sub);
    }
    // The XDG rules want the runtime directory open to its owner only, and the mode
    // create_directory gives depends on the umask.
    chmod((m_root / "runtime").c_str(), 0700);
}

testing::Environment ProgramTest::environment() const {
    return {
        {"HOME", (m_root / "home").string()},
        {"XDG_CONFIG_HOME", (m_root / "config").string()},
        {"XDG_STATE_HOME", (m_root / "state").string()},
        {"XDG_CACHE_HOME", (m_root / "cache").string()},
        {"XDG_RUNTIME_DIR", (m_root / "runtime").string()},
        {"VELINOR_DESKTOP_LOG_LEVEL", std::nullopt},
        {"VELINOR_DESKTOP_LOG_FILE", std::nullopt},
        {"VELINOR_DESKTOP_CONFIG_DIR", std::nullopt},
        {"VELINOR_DESKTOP_CACHE_DIR", std::nullopt},
        {"VELINOR_CEF_ENGINE", m_engine},
    };
}

testing::ProcessResult ProgramTest::run(const std::vector<std::string>& arguments,
                                        const std::function<void(pid_t)>& on_started) const {
    return testing::run_process(VELINOR_DESKTOP_PATH, arguments, environment(), on_started);
}

void ProgramTest::configure_player(const fs::path& config, const std::string& options) {
    fs::create_directories(config / "mpv");
    std::ofstream(config / "mpv" / "mpv.conf") << options;
}

// Needs the directories made by SetUp, since is_empty throws on a missing path. "home" and
// "runtime" are not looked at.
bool ProgramTest::wrote_nothing() const {
    return fs::is_empty(m_root / "config") && fs::is_empty(m_root / "state") &&
           fs::is_empty(m_root / "cache");
}

bool ProgramTest::wait_for_log(const std::string& text) const {
    for (int i = 0; i < 1200; ++i) {
        if (read_file(log_file()).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace crv
