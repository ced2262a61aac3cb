// What the program hands to CEF at start: switches, schemes, settings.
#include <gtest/gtest.h>

#include <filesystem>

#include "cef/cpp/cef_cpp.h"
#include "config/paths.h"
#include "crv_cef/app.h"
#include "crv_cef/launch_config.h"
#include "crv_cef/settings.h"
#include "crv_cef/switches.h"
#include "include/capi/cef_app_capi.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::cef {
namespace {

using Lines = std::vector<std::string>;
namespace pa = platform_abi;

// The switches every process gets, written out: a switch dropped from or
// changed in the program's table shows here.
const Lines kFixedSwitches{
    "disable-background-networking",
    "disable-client-side-phishing-detection",
    "disable-default-apps",
    "disable-extensions",
    "disable-component-update",
    "disable-sync",
    "disable-translate",
    "disable-domain-reliability",
    "disable-breakpad",
    "disable-notifications",
    "disable-spell-checking",
    "no-pings",
    "bwsi",
    "disable-features=PushMessaging,BackgroundSync,SafeBrowsing,Translate,OptimizationHints,"
    "MediaRouter,DialMediaRouteProvider,AcceptCHFrame,AutofillServerCommunication,"
    "CertificateTransparencyComponentUpdater,SyncNotificationServiceWhenSignedIn,SpellCheck,"
    "SpellCheckService,PasswordManager",
    "google-api-key=",
    "google-default-client-id=",
    "google-default-client-secret=",
};

TEST(CefLaunch, ExtraSwitchesFollowOptionsAndDisplayServer) {
    struct Case {
        bool option;
        bool gpu_usable;
        pa::DisplayServerKind kind;
        std::vector<Switch> expected;
    };
    // The first two columns are alternatives: the option or an unusable GPU is enough for
    // `disable-gpu-compositing`, as the second and third rows show. The display server adds its
    // own switches after that one, so the X11 row expects compositing first and `ozone-platform`
    // second. The comparison covers order as well as content.
    const Case cases[] = {
        {false, true, pa::kDisplayServerWindows, {}},
        {true, true, pa::kDisplayServerWindows, {{"disable-gpu-compositing", std::nullopt}}},
        {false, false, pa::kDisplayServerX11, {{"disable-gpu-compositing", std::nullopt}, {"ozone-platform", "x11"}}},
        {false, true, pa::kDisplayServerWayland, {{"ozone-platform", "wayland"}, {"disable-features", "WaylandFractionalScaleV1"}}},
        {false, true, pa::kDisplayServerMac, {{"single-process", std::nullopt}, {"use-mock-keychain", std::nullopt}, {"password-store", "basic"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compose_extra_switches(c.option, c.gpu_usable, c.kind), c.expected)
            << int(c.kind) << c.option << c.gpu_usable;
    }
}

TEST(CefLaunch, LogSeverityFollowsTheCefTarget) {
    struct Case {
        logging::CefLevelFlags flags;
        cef_log_severity_t expected;
    };
    // The leftmost flag that is set decides: {false, false, true, true} gives INFO although the
    // fourth flag is set too. Either of the first two gives VERBOSE, and with none set errors
    // still get through.
    const Case cases[] = {
        {{true, false, true, true}, LOGSEVERITY_VERBOSE},
        {{false, true, true, true}, LOGSEVERITY_VERBOSE},
        {{false, false, true, true}, LOGSEVERITY_INFO},
        {{false, false, false, true}, LOGSEVERITY_WARNING},
        {{false, false, false, false}, LOGSEVERITY_ERROR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(log_severity_for(c.flags), c.expected);
    }
}

TEST(CefLaunch, RemoteDebuggingOnlyForAPortCefAccepts) {
    // Ports from 1024 to 65535 pass unchanged, with both ends and the values next to them in the
    // table; an unset option and anything outside give 0, which leaves the debugging server off.
    // The last row is the smallest 32-bit integer, written as a subtraction because 2147483648
    // does not fit an int before the minus is applied.
    const std::pair<std::optional<std::int32_t>, std::int32_t> cases[] = {
        {std::nullopt, 0},
        {0, 0},
        {9222, 9222},
        {1024, 1024},
        {65535, 65535},
        {1023, 0},
        {65536, 0},
        {-9222, 0},
        {-2147483647 - 1, 0},
    };
    for (const auto& [option, port] : cases) {
        EXPECT_EQ(remote_debugging_port_for(option), port) << option.value_or(0);
    }
}

TEST(CefLaunch, SettingsRecord) {
    CefSettingsInputs inputs;
    // The bytes \xc3\xa9 are one accented letter in UTF-8. The path goes through CEF's string type
    // and back, so a conversion that handled only ASCII would fail below.
    inputs.root_cache_path = "/tmp/cache \xc3\xa9";
    inputs.log_severity = LOGSEVERITY_WARNING;
    const CefSettings plain(inputs);
    const cef_settings_t& s = plain.value();
    // CEF's C structs carry their own size, which the library uses to tell which layout the caller
    // was built with.
    EXPECT_EQ(s.size, sizeof(cef_settings_t));
    EXPECT_EQ(s.no_sandbox, 1);
    EXPECT_EQ(s.multi_threaded_message_loop, 1);
    EXPECT_EQ(s.external_message_pump, 0);
    EXPECT_EQ(s.windowless_rendering_enabled, 1);
    EXPECT_EQ(s.command_line_args_disabled, 0);
    EXPECT_EQ(cef_cpp::to_utf8(&s.root_cache_path), "/tmp/cache \xc3\xa9");
    EXPECT_EQ(cef_cpp::to_utf8(&s.cache_path), "");
    EXPECT_EQ(cef_cpp::to_utf8(&s.user_agent), "Mozilla/5.0 velinor-desktop/0.1.0-dev");
    EXPECT_EQ(cef_cpp::to_utf8(&s.locale), "en-US");
    EXPECT_EQ(cef_cpp::to_utf8(&s.browser_subprocess_path), "");
    EXPECT_EQ(s.log_severity, LOGSEVERITY_WARNING);
    EXPECT_EQ(s.remote_debugging_port, 0);  // no DevTools server unless asked
    EXPECT_EQ(s.persist_session_cookies, 0);
    EXPECT_EQ(s.background_color, 0U);
    EXPECT_EQ(s.disable_signal_handlers, 1);

    // The same inputs are changed and built again. CEF can run its message loop on its own thread
    // or be driven from outside, not both, so setting the pump must clear
    // `multi_threaded_message_loop`.
    inputs.external_message_pump = true;
    inputs.remote_debugging_port = 9222;
    inputs.cef_paths = pa::CefPaths{"/opt/sub", "/opt/fw", "/opt/res", "/opt/loc"};
    const CefSettings pumped(inputs);
    EXPECT_EQ(pumped.value().multi_threaded_message_loop, 0);
    EXPECT_EQ(pumped.value().external_message_pump, 1);
    EXPECT_EQ(pumped.value().remote_debugging_port, 9222);
    EXPECT_EQ(cef_cpp::to_utf8(&pumped.value().browser_subprocess_path), "/opt/sub");
    EXPECT_EQ(cef_cpp::to_utf8(&pumped.value().locales_dir_path), "/opt/loc");
}

TEST(CefLaunch, RootCachePathIsCreatedFromTheOverride) {
    const std::string dir = ::testing::TempDir() + "crv-cef-cache/a/b";
    // The parent goes too, so the call has to make the missing levels above the last one as well.
    std::filesystem::remove_all(::testing::TempDir() + "crv-cef-cache");
    config::set_cache_dir_override(dir);
    EXPECT_EQ(prepare_root_cache_path(), dir);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

using CefLaunchProcesses = HostTest;

// The launch record is process-wide and only grows, so one test owns it.
TEST_F(CefLaunchProcesses, BrowserGetsExtraSwitchesAfterTheFixedOnesRendererNever) {
    // Both the launch configuration and `start` take the platform's answers, and `start` resets
    // the fake, so the same answers are set twice. GPU compositing is reported as supported, which
    // leaves the option as the only reason for `disable-gpu-compositing`.
    testing::FakePlatformAnswers answers;
    answers.gpu_compositing_supported = true;
    answers.display_server_kind = pa::kDisplayServerX11;
    testing::FakePlatform::reset().set_answers(answers);
    configure_cef_launch(/*disable_gpu_compositing_option=*/true, std::nullopt);
    append_extra_switch({"bad-\xff", "value"});  // not UTF-8: reaches CEF as a null string
    EXPECT_EQ(launch_config().remote_debugging_port, 0);
    start(PaintMode::Software, answers);

    Lines browser = kFixedSwitches;
    // In order of appending: the option's switch, the one for X11, then the bad one. Its name
    // became null and shows as empty, while its value survived, hence `=value`.
    browser.insert(browser.end(), {"disable-gpu-compositing", "ozone-platform=x11", "=value"});
    EXPECT_EQ(cef_sim::command_line(cef_sim::Process::Browser), browser);
    EXPECT_EQ(cef_sim::command_line(cef_sim::Process::Renderer), kFixedSwitches);
    const std::vector<std::pair<std::string, int>> schemes{{"app", 83}};
    EXPECT_EQ(cef_sim::custom_schemes(cef_sim::Process::Browser), schemes);
    EXPECT_EQ(cef_sim::custom_schemes(cef_sim::Process::Renderer), schemes);
    // The context is up: the app scheme is served to the program's pages.
    const LayerPtr overlay = open_layer("overlay");
    EXPECT_EQ(cef_sim::fetch("app://resources/theme.css", 4096, browser_id(overlay)).body,
              ":root{--bg-color:#101010}");
}

TEST_F(CefLaunchProcesses, ExternalPumpGetsTheScheduledWork) {
    testing::FakePlatformAnswers answers;
    answers.external_message_pump = true;
    testing::FakePlatform::reset().set_answers(answers);
    // `start` builds its settings without the pump, so this test initializes CEF itself.
    // `m_registry` stays null, and `open_layer` cannot be used here.
    CefSettingsInputs inputs;
    inputs.external_message_pump = true;
    const CefSettings settings(inputs);
    ASSERT_EQ(cef_initialize(nullptr, &settings.value(), make_app(), nullptr), 1);
    ASSERT_TRUE(cef_sim::wait_idle());
    const Lines calls = testing::FakePlatform::the().calls();
    // How often and when work is scheduled is left open; one request with a delay of 0 is enough.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "schedule_work(0)"), calls.end());
}

}  // namespace
}  // namespace crv::cef
