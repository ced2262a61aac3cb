/*
 * Sends page messages from a simulated renderer and reads their effects back as text: log lines,
 * player hooks, notifications, platform calls and the settings file. The log, the settings path
 * and the application context are set up once and shared by every test in the process, while
 * layers and the player belong to one test. SetUp must have run before a layer is opened, and
 * boot_player before a player property is read.
 */
#include "tests/unit/crv_cef/bridge/fixture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "config/paths.h"
#include "config/settings.h"
#include "crv_cef/bridge/app_context.h"
#include "crv_cef/bridge/page_handlers.h"
#include "logging/dispatcher.h"
#include "logging/logging.h"
#include "mpv/coordinator.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/mpv/player_fixture.h"

namespace crv::cef {

namespace {

// One directory per process for the settings, the configuration directory
// and the log, removed when the process ends.
std::filesystem::path process_dir() {
    static const crv::testing::TempDir dir;
    return dir.path();
}

void set_up_process() {
    // The initializer of a local static runs once, in the first test's SetUp; later calls find it
    // done and change nothing.
    static const bool done = [] {
        logging::init_logging((process_dir() / "test.log").string(), "debug");
        config::set_config_dir_override(process_dir().string());
        config::set_settings_path((process_dir() / "settings.json").string());
        install_app_context();
        return true;
    }();
    static_cast<void>(done);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string log_text() {
    // Lines still queued in the dispatcher are not in the file yet, so wait for them before
    // reading.
    if (logging::Dispatcher* dispatcher = logging::installed_dispatcher()) {
        dispatcher->wait_until_written();
    }
    return read_file(process_dir() / "test.log");
}

}  // namespace

bool eventually(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before the limit, so one that already holds returns true without
    // sleeping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

LogFile::LogFile() : m_start(log_text().size()) {}

Lines LogFile::new_lines() const {
    // Removes the stamp up to and including the first space after it. The padding behind the level
    // stays, so has_line needs the exact text, as in "WARN    [CEF] ...".
    static const std::regex kStamp(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\S* )");
    std::istringstream in(log_text().substr(m_start));
    Lines lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(std::regex_replace(line, kStamp, ""));
    }
    return lines;
}

bool LogFile::contains(const std::string& text) const {
    // Searching from m_start keeps text logged before this object was made from counting as a
    // match.
    return log_text().find(text, m_start) != std::string::npos;
}

bool LogFile::has_line(const std::string& line) const {
    const Lines lines = new_lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The player test fixture of the player's own tests, run inside this one.
class BridgeTest::Player : public mpv::testing::PlayerTest {
public:
    // GoogleTest leaves TestBody pure virtual, so a fixture created by hand has to define it, even
    // if empty.
    void TestBody() override {}
    void start() { boot(); }
    // GoogleTest does not run this inner fixture, so its TearDown has to be called explicitly.
    void stop() { TearDown(); }
    Lines hooks() const { return hook_calls.all(); }
    using PlayerTest::property;
    using PlayerTest::property_becomes;
};

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// Player type, which the header only declares.
BridgeTest::BridgeTest() = default;
BridgeTest::~BridgeTest() = default;

void BridgeTest::SetUp() {
    set_up_process();
    start(PaintMode::Software);
    // Set again for each test, since the settings outlive a test and an earlier one may have
    // stored another server.
    config::set_server_url(kServer);
}

void BridgeTest::TearDown() {
    // The main layer is set process-wide, so it is cleared before the host that the layer belongs
    // to is torn down.
    set_main_layer(nullptr);
    if (m_player) {
        m_player->stop();
    }
    HostTest::TearDown();
}

LayerPtr BridgeTest::open(LayerKind kind, const std::string& url) {
    // Indexed by the value of the kind, so the order of the names must match the order of
    // LayerKind.
    static constexpr const char* kNames[] = {"web", "overlay", "about"};
    LayerPtr layer = m_registry->create_layer(kNames[static_cast<int>(kind)]);
    EXPECT_NE(layer, nullptr);
    if (layer == nullptr) {
        return nullptr;
    }
    // Installed before the browser is created, so that the handler is in place for the first
    // message of the page.
    install_page_handler(layer, kind);
    if (kind == LayerKind::Web) {
        set_main_layer(layer);
    }
    settle();
    EXPECT_TRUE(layer->create_browser(url));
    settle();
    EXPECT_TRUE(layer->created());
    return layer;
}

void BridgeTest::boot_player() {
    m_player = std::make_unique<Player>();
    m_player->start();
    // The coordinator is the player's; borrow it to hear what it reports.
    std::shared_ptr<mpv::Coordinator> coordinator = mpv::take_coordinator();
    ASSERT_NE(coordinator, nullptr);
    // The listener holds its own shared pointer to the journal, so the journal lives as long as
    // the listener may write to it.
    coordinator->add_notification_listener(
        mpv::ListenerList::Second, [journal = m_notifications](const mpv::Notification& n) {
            using mpv::NotificationKind;
            switch (n.kind) {
                case NotificationKind::Metadata:
                    journal->add("metadata " + n.metadata.item_id + " " + n.metadata.title);
                    break;
                case NotificationKind::Artwork: journal->add("artwork " + n.artwork); break;
                case NotificationKind::QueueState:
                    journal->add("queue next=" + std::to_string(n.can_go_next) +
                                 " previous=" + std::to_string(n.can_go_previous));
                    break;
                case NotificationKind::SeekPerformed:
                    journal->add("seek " + std::to_string(n.state.position_us));
                    break;
                default: break;
            }
        });
    // Taking the coordinator removed it from its place, so it has to be put back before the test
    // uses the player.
    ASSERT_TRUE(mpv::install_coordinator(std::move(coordinator)));
}

// Empty when no player was booted, so a test can also check that nothing reached one.
Lines BridgeTest::hooks() const { return m_player ? m_player->hooks() : Lines{}; }

std::string BridgeTest::property(const char* name) const { return m_player->property(name); }

bool BridgeTest::property_becomes(const char* name, const std::string& value) const {
    return m_player->property_becomes(name, value);
}

void BridgeTest::send(const LayerPtr& layer, const std::string& name,
                      std::vector<cef_sim::MessageValue> args) {
    cef_sim::send_values_from_renderer(browser_id(layer), name, std::move(args));
    settle();
}

Lines BridgeTest::platform_calls(const std::string& prefix) {
    Lines matching;
    // The default empty prefix matches every call, so the whole record is returned in order.
    for (const std::string& call : testing::FakePlatform::the().calls()) {
        if (call.starts_with(prefix)) {
            matching.push_back(call);
        }
    }
    return matching;
}

std::string BridgeTest::saved_file() { return read_file(process_dir() / "settings.json"); }

Lines BridgeTest::renderer_messages(const LayerPtr& layer) {
    const auto record = cef_sim::browser(browser_id(layer));
    return record ? record->renderer_messages : Lines{};
}

}  // namespace crv::cef
