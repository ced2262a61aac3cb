// The real executable, started the way a user or the browser engine starts it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "linux/single_instance.h"
#include "tests/support/process_runner.h"
#include "tests/support/xvfb_display.h"

namespace crv {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;

std::string read_file(const fs::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class Startup : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_display = new testing::XvfbDisplay(); }
    static void TearDownTestSuite() { delete s_display; }

    void SetUp() override {
        ASSERT_FALSE(s_display->name().empty()) << "Xvfb did not start";
        char pattern[] = "/tmp/crv-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        for (const char* sub : {"home", "config", "state", "cache", "runtime"}) {
            fs::create_directory(m_root / sub);
        }
        chmod((m_root / "runtime").c_str(), 0700);
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::map<std::string, std::optional<std::string>> environment() const {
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
        };
    }
    ProcessResult run(const std::vector<std::string>& arguments,
                      const std::function<void(pid_t)>& on_started = {}) const {
        return testing::run_process(VELINOR_DESKTOP_PATH, arguments, environment(), on_started);
    }
    // The player reads its own configuration from its home in the
    // configuration directory: the tests choose its outputs there.
    static void configure_player(const fs::path& config, const std::string& options) {
        fs::create_directories(config / "mpv");
        std::ofstream(config / "mpv" / "mpv.conf") << options;
    }
    fs::path config_dir() const { return m_root / "config" / "velinor-desktop"; }
    fs::path log_file() const { return m_root / "state" / "velinor-desktop" / "Logs" / "velinor-desktop.log"; }
    bool wrote_nothing() const {
        return fs::is_empty(m_root / "config") && fs::is_empty(m_root / "state") &&
               fs::is_empty(m_root / "cache");
    }

    fs::path m_root;
    static testing::XvfbDisplay* s_display;
};

testing::XvfbDisplay* Startup::s_display = nullptr;

TEST_F(Startup, SubprocessLaunchReturnsAtOnceAndWritesNothing) {
    const ProcessResult result = run({"--type=renderer", "--no-such-option-of-ours"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_TRUE(wrote_nothing());
}

TEST_F(Startup, VersionPrintsTheBlockAndWritesNothing) {
    for (const char* flag : {"--version", "-v"}) {
        const ProcessResult result = run({flag});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.standard_output.rfind("velinor-desktop 0.1.0-dev+e9df081\n\nCEF "
                                               "156.0.0+ge9df081+chromium-156.0.8078.73\n\n",
                                               0),
                  0U)
            << result.standard_output;
        EXPECT_NE(result.standard_output.find("\nmpv-version mpv "), std::string::npos);
        EXPECT_NE(result.standard_output.find("\nffmpeg-version "), std::string::npos);
        EXPECT_TRUE(wrote_nothing());
    }
}

TEST_F(Startup, HelpAndUsageErrors) {
    const ProcessResult help = run({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.standard_output.find("--audio-passthrough"), std::string::npos);

    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--remote-debug-port", "x"}, std::vector<std::string>{"--bogus"}}) {
        const ProcessResult error = run(arguments);
        EXPECT_EQ(error.exit_code, 2);
        EXPECT_EQ(error.standard_output, "");
        EXPECT_NE(error.standard_error, "");
        EXPECT_TRUE(wrote_nothing());
    }
}

TEST_F(Startup, BootsThePlayerAndWaitsForItsWindow) {
    configure_player(config_dir(), "vo=x11\nao=null\n");
    const ProcessResult result = run({});
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    EXPECT_NE(result.standard_error.find("[Main] velinor-desktop 0.1.0-dev+e9df081\n"), std::string::npos);
    EXPECT_NE(result.standard_error.find("[mpv] mpv-version mpv "), std::string::npos);
    const std::size_t waiting = result.standard_error.find("[Main] Waiting for mpv window...\n");
    const std::size_t ready = result.standard_error.find("[Main] The browser is not wired into start-up yet");
    EXPECT_NE(waiting, std::string::npos);
    EXPECT_NE(ready, std::string::npos);
    EXPECT_LT(waiting, ready);

    const std::string log = read_file(log_file());
    EXPECT_NE(log.find(" [Main] velinor-desktop 0.1.0-dev+e9df081\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" [Main] CEF 156.0.0+ge9df081+chromium-156.0.8078.73\n"), std::string::npos);
    EXPECT_NE(log.find(" [Main] Log file: " + log_file().string() + "\n"), std::string::npos);
}

TEST_F(Startup, InterruptWhileWaitingForTheWindowEndsQuietly) {
    configure_player(config_dir(), "vo=null\nao=null\n");  // a window that never appears
    const ProcessResult result = run({}, [this](pid_t child) {
        for (int i = 0; i < 400 && read_file(log_file()).find("Waiting for mpv window...") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(child, SIGTERM);
    });
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    EXPECT_NE(result.standard_error.find("Waiting for mpv window..."), std::string::npos);
    EXPECT_EQ(result.standard_error.find("The browser is not wired"), std::string::npos);
}

TEST_F(Startup, EmptyLogFileOptionWritesNoLogFile) {
    configure_player(config_dir(), "vo=x11\nao=null\n");
    const ProcessResult result = run({"--log-file", ""});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.standard_error.find("Log file:"), std::string::npos);
    EXPECT_FALSE(fs::exists(log_file()));
}

TEST_F(Startup, ConfigDirOverrideIsUsed) {
    const fs::path custom = m_root / "custom";
    configure_player(custom, "vo=x11\nao=null\n");
    EXPECT_EQ(run({"--config-dir", custom.string()}).exit_code, 0);
    EXPECT_TRUE(fs::exists(custom / "instance.json"));
    EXPECT_FALSE(fs::exists(config_dir()));
}

TEST_F(Startup, SecondInstanceSignalsTheFirstAndExits) {
    fs::create_directories(config_dir());
    std::ofstream(config_dir() / "instance.json") << R"({"instanceId": "0123456789abcdef0123456789abcdef"})";

    setenv("XDG_RUNTIME_DIR", (m_root / "runtime").c_str(), 1);
    std::mutex mutex;
    std::condition_variable raised;
    bool got_raise = false;
    ASSERT_TRUE(linux_platform::start_instance_listener("0123456789abcdef0123456789abcdef", [&] {
        std::lock_guard lock(mutex);
        got_raise = true;
        raised.notify_all();
    }));

    const ProcessResult result = run({});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.standard_error.find("Signaled existing instance, exiting"), std::string::npos);
    EXPECT_FALSE(fs::exists(config_dir() / "mpv"));  // stopped before the player's home
    std::unique_lock lock(mutex);
    EXPECT_TRUE(raised.wait_for(lock, std::chrono::seconds(10), [&] { return got_raise; }));
    lock.unlock();
    linux_platform::stop_instance_listener("0123456789abcdef0123456789abcdef");
}

}  // namespace
}  // namespace crv
