// The real executable, started the way a user or the browser engine starts it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "linux/single_instance.h"
#include "tests/integration/app/program_fixture.h"
#include "tests/support/scoped_env.h"

namespace crv {
namespace {

using testing::ProcessResult;

// Launches the built program as a child process and judges it from outside, by exit code, output
// streams, log text and the files it leaves. Launches that should end by themselves pass just
// arguments to run; the others add a callback that gets the child's pid, waits for a text or file
// that marks the wanted stage, and sends SIGTERM. The polling loops here are bounded and the
// signal follows even after a timeout, so a stage never reached shows up in the later checks
// rather than as a hang. The last test plays the first instance itself, with a listener inside the
// test process.
class Startup : public ProgramTest {};

TEST_F(Startup, SubprocessLaunchReturnsAtOnceAndWritesNothing) {
    // The unknown option is there on purpose: alone, such an option ends with code 2 (see
    // HelpAndUsageErrors), so code 0 shows that --type is acted on before the options are judged.
    const ProcessResult result = run({"--type=renderer", "--no-such-option-of-ours"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_TRUE(wrote_nothing());
}

TEST_F(Startup, VersionPrintsTheBlockAndWritesNothing) {
    for (const char* flag : {"--version", "-v"}) {
        const ProcessResult result = run({flag});
        EXPECT_EQ(result.exit_code, 0);
        // rfind with position 0 can match just at the very start, so the result is 0 when the
        // output begins with this block and npos otherwise.
        EXPECT_EQ(result.standard_output.rfind("velinor-desktop 0.1.0-dev+e9df081\n\nCEF "
                                               "156.0.0+ge9df081+chromium-156.0.8078.73\n\n",
                                               0),
                  0U)
            << result.standard_output;
        // The leading newline pins the text to the start of a line, so a mention in the middle of
        // another line does not count.
        EXPECT_NE(result.standard_output.find("\nmpv-version mpv "), std::string::npos);
        EXPECT_NE(result.standard_output.find("\nffmpeg-version "), std::string::npos);
        EXPECT_TRUE(wrote_nothing());
    }
}

TEST_F(Startup, HelpAndUsageErrors) {
    const ProcessResult help = run({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.standard_output.find("--audio-passthrough"), std::string::npos);

    // The last two cases put an option's name where a value would stand. Code 2 with empty
    // standard output means the --version after --hwdec must not print the version.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--remote-debug-port", "x"}, std::vector<std::string>{"--bogus"},
          std::vector<std::string>{"--hwdec", "--version"},
          std::vector<std::string>{"--log-level", "--log-file", "x"}}) {
        const ProcessResult error = run(arguments);
        EXPECT_EQ(error.exit_code, 2);
        EXPECT_EQ(error.standard_output, "");
        EXPECT_NE(error.standard_error, "");
        EXPECT_TRUE(wrote_nothing());
    }
}

TEST_F(Startup, InterruptWhileWaitingForTheWindowEndsQuietly) {
    configure_player(config_dir(), "vo=null\nao=null\n");  // a window that never appears
    const ProcessResult result = run({}, [this](pid_t child) {
        // At most 400 rounds of 50 ms, so about 20 seconds of sleeping. The loop ends the same way
        // on success and on timeout; the check for the waiting text after the run tells them
        // apart.
        for (int i = 0; i < 400 && read_file(log_file()).find("Waiting for mpv window...") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(child, SIGTERM);
    });
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    EXPECT_NE(result.standard_error.find("Waiting for mpv window..."), std::string::npos);
    // The signal has to end the start during the wait itself, before this later stage is logged.
    EXPECT_EQ(result.standard_error.find("Platform init"), std::string::npos);
}

// Interrupts the program once it has claimed its configuration directory
// (its interrupt handler is in place by then).
std::function<void(pid_t)> interrupt_once_started(const fs::path& config) {
    // The path is captured by copy because the returned function outlives this call, while the
    // parameter is just a reference to the caller's path.
    return [config](pid_t child) {
        for (int i = 0; i < 1200 && !fs::exists(config / "instance.json"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(child, SIGTERM);
    };
}

TEST_F(Startup, EmptyLogFileOptionWritesNoLogFile) {
    configure_player(config_dir(), "vo=x11\nao=null\n");
    const ProcessResult result = run({"--log-file", ""}, interrupt_once_started(config_dir()));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.standard_error.find("Log file:"), std::string::npos);
    EXPECT_FALSE(fs::exists(log_file()));
}

TEST_F(Startup, ConfigDirOverrideIsUsed) {
    // The player is configured in the custom directory alone; doing so in config_dir() as well
    // would defeat the check below that the default directory was never made.
    const fs::path custom = m_root / "custom";
    configure_player(custom, "vo=x11\nao=null\n");
    EXPECT_EQ(run({"--config-dir", custom.string()}, interrupt_once_started(custom)).exit_code, 0);
    EXPECT_TRUE(fs::exists(custom / "instance.json"));
    EXPECT_FALSE(fs::exists(config_dir()));
}

// Polls (up to a minute) until the file holds one of the texts; which one.
std::optional<std::string> wait_for_one_of(const fs::path& file, const std::vector<std::string>& texts) {
    for (int i = 0; i < 1200; ++i) {
        const std::string content = read_file(file);
        // When the file holds several of the texts, the one listed first wins, not the one written
        // first.
        for (const std::string& text : texts) {
            if (content.find(text) != std::string::npos) {
                return text;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

// On a first start the configuration directory does not exist yet; the
// first instance must still claim it, or a second start with the same
// directory runs as a second player writing the same settings.
TEST_F(Startup, AFirstStartHoldsItsNewConfigurationDirectory) {
    const fs::path fresh = m_root / "fresh" / "velinor-desktop";
    const fs::path first_log = m_root / "first.log";
    const fs::path second_log = m_root / "second.log";
    ProcessResult second;
    const std::vector<std::string> first_arguments = {"--config-dir", fresh.string(), "--log-file", first_log.string()};
    // The second run starts and finishes inside the first one's callback, so the first instance
    // has not yet been signalled while the second looks for it.
    const ProcessResult first = run(first_arguments, [&](pid_t child) {
        if (!wait_for_one_of(first_log, {"Waiting for mpv window..."})) {
            ADD_FAILURE() << "the first start never got to its window:\n"
                          << read_file(first_log);
        }
        second = run({"--config-dir", fresh.string(), "--log-file", second_log.string()}, [&](pid_t second_child) {
            // A second start that does not find the first runs on: end it.
            if (wait_for_one_of(second_log, {"Signaled existing instance", "Waiting for mpv window..."}) !=
                "Signaled existing instance") {
                kill(second_child, SIGTERM);
            }
        });
        kill(child, SIGTERM);
    });
    EXPECT_EQ(first.exit_code, 0) << first.standard_error;
    EXPECT_EQ(second.exit_code, 0) << second.standard_error;
    EXPECT_NE(read_file(second_log).find("Signaled existing instance, exiting"), std::string::npos)
        << read_file(second_log);
    EXPECT_TRUE(fs::exists(fresh / "instance.json"));
}

// A hand-edited settings file with one stray comma keeps the user's server
// and choices: it is moved aside, the start says where, and defaults are used.
TEST_F(Startup, AnUnreadableSettingsFileIsKeptAsideAndReported) {
    configure_player(config_dir(), "vo=null\nao=null\n");  // a window that never appears
    const std::string edited = R"({"serverUrl": "http://keep-me:8096", "deviceName": "Den",})";
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the program starts.
    std::ofstream(config_dir() / "settings.json") << edited;
    const ProcessResult result = run({}, [this](pid_t child) {
        wait_for_log("Waiting for mpv window...");
        kill(child, SIGTERM);
    });
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    const std::string log = read_file(log_file());
    const std::string warning = (config_dir() / "settings.json").string() + " could not be read; it was kept as ";
    EXPECT_NE(log.find("WARN    [Main] " + warning), std::string::npos) << log;
    std::vector<fs::path> kept;
    for (const fs::directory_entry& entry : fs::directory_iterator(config_dir())) {
        if (entry.path().filename().string().starts_with("settings.json.corrupt-")) {
            kept.push_back(entry.path());
        }
    }
    // Fatal, unlike the checks around it: kept.front() on an empty list would be undefined
    // behaviour.
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_EQ(read_file(kept.front()), edited);
    // The suffix after "corrupt-" is not known beforehand, so the name found on disk is looked up
    // in the log.
    EXPECT_NE(log.find(kept.front().string()), std::string::npos);
}

TEST_F(Startup, SecondInstanceSignalsTheFirstAndExits) {
    // An output stream does not create missing directories, and this test does not call
    // configure_player.
    fs::create_directories(config_dir());
    std::ofstream(config_dir() / "instance.json") << R"({"instanceId": "0123456789abcdef0123456789abcdef"})";

    const testing::ScopedEnv runtime_dir("XDG_RUNTIME_DIR", (m_root / "runtime").string());
    std::mutex mutex;
    std::condition_variable raised;
    bool got_raise = false;
    // The id must equal the one in instance.json and the one given to the stop call. The callback
    // refers to local variables, so the listener has to be stopped before they go; the checks in
    // between are non-fatal so that the stop is always reached.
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
    // The predicate is tested before waiting, so a raise that came during the run is not missed.
    EXPECT_TRUE(raised.wait_for(lock, std::chrono::seconds(10), [&] { return got_raise; }));
    // The callback takes the same mutex; holding it here could deadlock if stopping waits for a
    // callback in progress.
    lock.unlock();
    linux_platform::stop_instance_listener("0123456789abcdef0123456789abcdef");
}

}  // namespace
}  // namespace crv
