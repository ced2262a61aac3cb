// Page messages end to end on the stand-in: layers with their page handlers,
// a real headless player when a test asks for one, the settings in a temp
// directory, the log in a file the test reads, the recording fake platform.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cef/testing/cef_sim.h"
#include "crv_cef/layer_description.h"
#include "tests/support/line_journal.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::cef {

using Lines = std::vector<std::string>;

// The log file of this test binary (logging is set up once per process).
class LogFile {
public:
    // Remembers where the log ends now.
    LogFile();
    // The lines written since construction, without their time stamps.
    Lines new_lines() const;
    bool has_line(const std::string& line) const;
    bool contains(const std::string& text) const;

private:
    std::size_t m_start = 0;
};

class BridgeTest : public HostTest {
protected:
    static constexpr const char* kServer = "https://media.example";

    BridgeTest();
    ~BridgeTest() override;
    void SetUp() override;
    void TearDown() override;

    // A layer of `kind` showing `url`, with its page handler; the web layer
    // also becomes the main layer.
    LayerPtr open(LayerKind kind, const std::string& url);
    // A real headless player, its hooks recorded below.
    void boot_player();
    // Every notification of the player's coordinator, as text.
    Lines notifications() const { return m_notifications->lines(); }
    Lines hooks() const;
    // A player property as text, and a wait until it reads `value`.
    std::string property(const char* name) const;
    bool property_becomes(const char* name, const std::string& value) const;

    // A message from the layer's main frame, then everything it caused.
    void send(const LayerPtr& layer, const std::string& name,
              std::vector<cef_sim::MessageValue> args = {});
    static Lines platform_calls(const std::string& prefix = "");
    static std::string saved_file();  // the settings file's text once written
    static Lines renderer_messages(const LayerPtr& layer);

    std::shared_ptr<crv::testing::LineJournal> m_notifications =
        std::make_shared<crv::testing::LineJournal>();

private:
    class Player;
    std::unique_ptr<Player> m_player;
};

// Waits until `done` holds; false after a generous limit.
bool eventually(const std::function<bool()>& done);

}  // namespace crv::cef
