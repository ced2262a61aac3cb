// The process-wide logging set-up, one fresh process per test: set-up runs
// once per process, so each scenario runs in a death-test child and reports
// through its exit code and standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "logging/dispatcher.h"
#include "logging/logging.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace crv::logging {
namespace {

namespace fs = std::filesystem;

// Failed checks of a child, printed on its standard error before it exits 1.
class ChildChecks {
public:
    // Records a failure and goes on, so one run of a child shows every check that failed. The
    // gtest macros would not reach the parent, which sees only the exit code and standard error.
    void expect(bool condition, const std::string& what) {
        if (!condition) {
            m_failures += "check failed: " + what + "\n";
        }
    }
    void expect_eq(const std::string& actual, const std::string& expected, const std::string& what) {
        expect(actual == expected, what + "\n  actual:   [" + actual + "]\n  expected: [" + expected + "]");
    }
    // Ends the child at once, without static destructors or exit handlers. Nothing queued is
    // written on this path, so scenarios wait for their lines before they call it.
    [[noreturn]] void finish() {
        if (!m_failures.empty()) {
            std::fputs(m_failures.c_str(), stderr);
            std::_Exit(1);
        }
        std::_Exit(0);
    }

private:
    std::string m_failures;
};

void wait_until_written() {
    // Lines are written by other threads, so a scenario calls this before it reads a file or
    // exits. Without an installed dispatcher there is nothing to wait for.
    if (Dispatcher* dispatcher = installed_dispatcher()) {
        dispatcher->wait_until_written();
    }
}

// The lines of a log file with their time stamps cut off.
std::vector<std::string> unstamped_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    static const std::regex kStamp(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2} )");
    while (std::getline(in, line)) {
        std::smatch match;
        // A line without a stamp is marked rather than passed through, so it cannot match an
        // expected line by accident.
        lines.push_back(std::regex_search(line, match, kStamp) ? match.suffix().str() : "UNSTAMPED " + line);
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Each scenario runs in a child and ends it: exit code 0 when its checks held.

[[noreturn]] void set_up_once_and_write_both_outputs(const fs::path& dir, const std::string& log) {
    // Everything up to init_logging checks the state before set-up: no file, no requests to mpv or
    // CEF, and a line that must appear in neither output.
    ChildChecks checks;
    checks.expect(!current_log_file(), "no log file before set-up");
    checks.expect_eq(std::string(mpv_log_request_level()), "no", "mpv request before set-up");
    checks.expect(!cef_level_flags().warn, "CEF flags before set-up");
    checks.expect(!enabled("Main", Level::Error), "nothing enabled before set-up");
    CRV_ERROR("Main", "lost before set-up");

    // Main falls under the default debug, mpv goes down to trace and CEF is silent. Of the lines
    // below, Main's trace and CEF's error are therefore dropped.
    init_logging(log, "debug,mpv=trace,CEF=off");
    checks.expect(current_log_file() == log, "current log file");
    checks.expect_eq(std::string(mpv_log_request_level()), "debug", "mpv request");
    const CefLevelFlags cef = cef_level_flags();
    checks.expect(!cef.trace && !cef.debug && !cef.info && !cef.warn, "CEF flags off");

    for (int i = 0; i < 2; ++i) {
        // The same callsite before and after its cached answer.
        CRV_DEBUG("Main", "main debug {}", i);
    }
    CRV_TRACE("Main", "main trace");
    CRV_TRACE("mpv", "mpv trace {}", 1);
    CRV_ERROR("CEF", "cef error");
    CRV_INFO("Main", "GET /Items?api_key=secret1&x=1");

    // A second set-up changes nothing: no new file, same filter.
    const std::string other = (dir / "other.log").string();
    // Had this filter been taken over, the trace line below would show up in the log, and the
    // request to mpv would be checked against the wrong filter.
    init_logging(other, "trace");
    checks.expect(current_log_file() == log, "log file after second set-up");
    checks.expect(!fs::exists(other), "second set-up creates no file");
    CRV_TRACE("Main", "main trace after second set-up");
    checks.expect_eq(std::string(mpv_log_request_level()), "debug", "mpv request after second set-up");

    wait_until_written();
    // The whole file is compared, so lines that should have been dropped also fail the check. The
    // seven characters of the key appear as seven x.
    checks.expect_eq(joined(unstamped_lines(log)),
                     "DEBUG   [Main] main debug 0\n"
                     "DEBUG   [Main] main debug 1\n"
                     "TRACE   [mpv] mpv trace 1\n"
                     "INFO    [Main] GET /Items?api_key=xxxxxxx&x=1\n",
                     "log file lines");
    checks.finish();
}

// Passes pointer and length separately, so the logger has to rely on the length and not on a
// closing null.
void foreign(std::int32_t target, std::int32_t level, std::string_view text) {
    log_foreign(target, level, text.data(), text.size());
}

[[noreturn]] void log_foreign_lines_and_libmpv_messages(const std::string& log) {
    ChildChecks checks;
    // With "trace" no valid line is filtered out, so what is missing below was refused for its
    // code. Targets 2 to 6 are CEF, Media, Platform, JS and Resource; levels 1 to 4 are debug,
    // info, warn and error.
    init_logging(log, "trace");
    // All trailing CR and LF characters are cut, not just one, because the formatter adds its own
    // line feed.
    foreign(2, 3, "cef warning\r\n\n");
    // Levels outside 1 to 4, here 0 and 7, are logged as errors rather than lost.
    foreign(2, 0, "level zero");
    foreign(2, 7, "level seven");
    foreign(3, 1, "media debug\n");
    foreign(4, 4, "platform");
    foreign(5, 2, "console (app://resources/overlay.html:12)");
    foreign(6, 3, "resource\r");
    foreign(1, 2, "code 1 is not foreign");
    foreign(7, 2, "code 7 is unknown");
    // A text of nothing but line ends still gives a line with an empty message, and so does a null
    // pointer with length 0.
    foreign(2, 2, "\r\n");
    log_foreign(2, 2, nullptr, 0);

    // Levels 10 and 20 both become errors, 30 warn, 40 info, 50 debug and 60 trace. The first
    // argument is put before the text, as in "cplayer: fatal".
    log_mpv_message("cplayer", 10, "fatal\n");
    log_mpv_message("ao", 20, "error");
    log_mpv_message("vo", 30, "warn");
    log_mpv_message("cplayer", 40, "info\n");
    log_mpv_message("demux", 50, "verbose");
    log_mpv_message("ffmpeg", 60, "debug\r\n");
    // Levels 70 and 0 have no counterpart, so they are logged as warnings that name the number.
    // Levels 45 and 80 leave no line at all.
    log_mpv_message("P", 70, "T\n");
    log_mpv_message("P", 0, "none");
    log_mpv_message("P", 45, "dropped");
    log_mpv_message("P", 80, "dropped");

    wait_until_written();
    checks.expect_eq(joined(unstamped_lines(log)),
                     "WARN    [CEF] cef warning\n"
                     "ERROR   [CEF] level zero\n"
                     "ERROR   [CEF] level seven\n"
                     "DEBUG   [Media] media debug\n"
                     "ERROR   [Platform] platform\n"
                     "INFO    [JS] console (app://resources/overlay.html:12)\n"
                     "WARN    [Resource] resource\n"
                     "INFO    [CEF] \n"
                     "INFO    [CEF] \n"
                     "ERROR   [mpv] cplayer: fatal\n"
                     "ERROR   [mpv] ao: error\n"
                     "WARN    [mpv] vo: warn\n"
                     "INFO    [mpv] cplayer: info\n"
                     "DEBUG   [mpv] demux: verbose\n"
                     "TRACE   [mpv] ffmpeg: debug\n"
                     "WARN    [mpv] [unhandled mpv level 70] P: T\n"
                     "WARN    [mpv] [unhandled mpv level 0] P: none\n",
                     "log file lines");
    checks.finish();
}

[[noreturn]] void filter_foreign_lines(const std::string& log) {
    ChildChecks checks;
    // CEF needs at least warn, JS takes the default info and mpv is off. One line for each of the
    // first two passes.
    init_logging(log, "info,CEF=warn,mpv=off");
    foreign(2, 2, "cef info");
    foreign(2, 3, "cef warn");
    foreign(5, 1, "js debug");
    foreign(5, 2, "js info");
    log_mpv_message("P", 20, "error");
    // An unhandled level would be logged as a warning, but "mpv=off" has to stop that too.
    log_mpv_message("P", 70, "unhandled");
    checks.expect_eq(std::string(mpv_log_request_level()), "no", "mpv request");
    wait_until_written();
    checks.expect_eq(joined(unstamped_lines(log)), "WARN    [CEF] cef warn\nINFO    [JS] js info\n",
                     "log file lines");
    checks.finish();
}

[[noreturn]] void log_to_console(const char* filter) {
    // An empty path means no log file, so the parent can judge the result from standard error
    // alone.
    init_logging("", filter);
    CRV_DEBUG("Main", "debug line");
    CRV_INFO("Main", "info line");
    wait_until_written();
    std::_Exit(0);
}

[[noreturn]] void log_with_unopenable_file(const std::string& path) {
    ChildChecks checks;
    // The caller passes a path whose directory does not exist, so opening fails. Set-up must still
    // keep the console and remember the path.
    init_logging(path, "info");
    checks.expect(current_log_file() == path, "path kept");
    CRV_INFO("Main", "console only");
    wait_until_written();
    checks.expect(!fs::exists(path), "no file");
    checks.finish();
}

[[noreturn]] void log_without_file() {
    ChildChecks checks;
    init_logging("", "info");
    checks.expect(!current_log_file(), "no current log file");
    checks.finish();
}

[[noreturn]] void log_to_terminal(bool no_color, const std::string& expected) {
    ChildChecks checks;
    // A pseudo-terminal makes standard error a real terminal for the logger, while the master side
    // lets the test read what was written. O_NOCTTY keeps it from becoming the controlling
    // terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The terminal side can be opened only after both grantpt and unlockpt.
    checks.expect(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0, "pty");
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    // Kept so that failed checks can be printed where the parent reads them, and not into the
    // terminal.
    const int saved_stderr = ::dup(STDERR_FILENO);
    ::dup2(terminal, STDERR_FILENO);
    // Present, even empty, asks for no colours. The child ends here, so
    // nothing needs restoring.
    crv::testing::put_environment_variable("NO_COLOR", no_color ? std::optional<std::string>("") : std::nullopt);
    // Set-up comes after the redirection and the variable, so that both are in place when the
    // logger looks at them.
    init_logging("", "info");
    CRV_WARN("Main", "tty");
    // The line must be written before standard error is switched back, or it would miss the
    // terminal.
    wait_until_written();
    ::dup2(saved_stderr, STDERR_FILENO);
    std::string seen(256, '\0');
    const ssize_t count = ::read(master, seen.data(), seen.size());
    // A failed or empty read leaves an empty string, which the comparison then reports.
    seen.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    checks.expect_eq(seen, expected, "terminal output");
    checks.finish();
}

// The exit paths wait for the queues; what they wait for is on disk then,
// redacted like every line (page console text included).
[[noreturn]] void flush_before_exiting(const std::string& log) {
    ChildChecks checks;
    checks.expect(flush_logs(), "nothing to wait for before set-up");
    init_logging(log, "info");
    // These are entries 0 to 19,999 of the file. The page console line follows at index 20,000 and
    // the closing line at 20,001, which makes 20,002 in all.
    for (int i = 0; i < 20'000; ++i) {
        CRV_INFO("Main", "line {}", i);
    }
    // Both quoted forms of the token are masked, six characters by six x, while the script address
    // in the same line stays as it is.
    foreign(5, 2, R"(auth {"AccessToken": "s3cr3t"} Token="s3cr3t" (https://server/web/main.js:7))");
    CRV_INFO("Main", "Signaled existing instance, exiting");
    // No other wait is used in this scenario, so the file is complete below only if flush_logs
    // itself waited for the queue.
    checks.expect(flush_logs(), "flushed within the limit");
    const std::vector<std::string> lines = unstamped_lines(log);
    checks.expect(lines.size() == 20'002, "every line written: " + std::to_string(lines.size()));
    checks.expect_eq(lines.back(), "INFO    [Main] Signaled existing instance, exiting", "last line");
    checks.expect_eq(lines[20'000],
                     R"(INFO    [JS] auth {"AccessToken": "xxxxxx"} Token="xxxxxx" (https://server/web/main.js:7))",
                     "page console line");
    checks.finish();
}

class LoggingProcessTest : public ::testing::Test {
protected:
    // In this style gtest starts the test program anew for each child, which then runs the test up
    // to its own EXPECT_EXIT. The child thus begins without any logging state, and it builds its
    // own fixture with its own directory.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    const crv::testing::TempDir m_temp;
    const fs::path m_dir = m_temp.path();
    const std::string m_log = m_temp.file("velinor-desktop.log");
};

// The console's time of day, shown when the filter asks for trace somewhere.
#define CONSOLE_STAMP "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9][0-9][0-9] "

// The pattern is anchored at both ends, so the console must show the same four lines as the file
// and nothing else. They carry a time of day because the filter asks for trace for mpv.
TEST_F(LoggingProcessTest, SetUpInstallsTheFilterOnceAndWritesBothOutputs) {
    // Standard error is a file here: lines without colour.
    EXPECT_EXIT(set_up_once_and_write_both_outputs(m_dir, m_log), ::testing::ExitedWithCode(0),
                "^" CONSOLE_STAMP "\\[Main\\] main debug 0\n" CONSOLE_STAMP "\\[Main\\] main debug 1\n" CONSOLE_STAMP "\\[mpv\\] mpv trace 1\n" CONSOLE_STAMP "\\[Main\\] GET /Items\\?api_key=xxxxxxx&x=1\n$");
}

TEST_F(LoggingProcessTest, FlushingWaitsUntilTheLastLineIsWritten) {
    // The empty pattern matches any output, so only the exit code decides; a failed check in the
    // child ends it with 1.
    EXPECT_EXIT(flush_before_exiting(m_log), ::testing::ExitedWithCode(0), "");
}

TEST_F(LoggingProcessTest, ForeignLinesAndLibmpvMessages) {
    EXPECT_EXIT(log_foreign_lines_and_libmpv_messages(m_log), ::testing::ExitedWithCode(0), "");
}

TEST_F(LoggingProcessTest, ForeignLinesFollowTheFilter) {
    EXPECT_EXIT(filter_foreign_lines(m_log), ::testing::ExitedWithCode(0), "");
}

TEST_F(LoggingProcessTest, BlankOrInvalidFiltersLogAtInfo) {
    // The last two texts start with a valid "debug", which must be discarded along with the bad
    // directive: the debug line may not appear. None asks for trace, so the line has no stamp.
    for (const char* filter : {"", "   ", "debug,mpv=loud", "debug,=info"}) {
        EXPECT_EXIT(log_to_console(filter), ::testing::ExitedWithCode(0), "^\\[Main\\] info line\n$")
            << "filter \"" << filter << "\"";
    }
}

TEST_F(LoggingProcessTest, TraceFiltersStampConsoleLines) {
    // The request is read from the text as given, so even a filter that falls
    // back to "info" for an invalid directive stamps when it asked for trace.
    for (const char* filter : {"TRACE", "info,mpv=trace", "trace,mpv=loud"}) {
        // The debug line is optional because only "TRACE" lets it through for Main. The other two
        // keep Main at info, yet every line shown must be stamped.
        EXPECT_EXIT(log_to_console(filter), ::testing::ExitedWithCode(0),
                    "^(" CONSOLE_STAMP "\\[Main\\] debug line\n)?" CONSOLE_STAMP "\\[Main\\] info line\n$")
            << "filter \"" << filter << "\"";
    }
}

TEST_F(LoggingProcessTest, AnUnopenableLogFileLeavesTheConsoleAndKeepsThePath) {
    // The pattern allows only the info line, so the failed opening itself must print nothing on
    // standard error.
    EXPECT_EXIT(log_with_unopenable_file((m_dir / "missing" / "velinor-desktop.log").string()),
                ::testing::ExitedWithCode(0), "^\\[Main\\] console only\n$");
}

TEST_F(LoggingProcessTest, AnEmptyLogFilePathMeansNoFile) {
    EXPECT_EXIT(log_without_file(), ::testing::ExitedWithCode(0), "");
}

// Standard error on a terminal: coloured unless NO_COLOR exists, even empty.
// The terminal turns each line feed into CR LF.
TEST_F(LoggingProcessTest, ColoursOnATerminalUnlessNoColor) {
    // Code 33 is the colour of a warning. The same line is then expected without any escape codes
    // when NO_COLOR is set to an empty value.
    EXPECT_EXIT(log_to_terminal(false, "\x1b[33m[Main]\x1b[0m tty\r\n"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(log_to_terminal(true, "[Main] tty\r\n"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace crv::logging
