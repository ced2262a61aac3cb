// The DevTools connection against a fake peer on a socketpair: framing,
// replies by id, events, time-outs and a peer that goes away.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "cef/src/chromium/devtools_connection.h"
#include "tests/support/line_journal.h"

namespace {

using cef_runtime::chromium::CommandResult;
using cef_runtime::chromium::DevToolsConnection;
using nlohmann::json;
using namespace std::chrono_literals;

class FakePeer {
public:
    FakePeer() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds), 0); }
    ~FakePeer() {
        if (m_fds[1] >= 0) {
            ::close(m_fds[1]);
        }
    }
    int connection_end() const { return m_fds[0]; }

    // The next NUL-terminated message the connection sent, parsed.
    std::optional<json> receive() {
        for (;;) {
            const std::size_t end = m_buffer.find('\0');
            if (end != std::string::npos) {
                json message = json::parse(m_buffer.substr(0, end));
                m_buffer.erase(0, end + 1);
                return message;
            }
            char chunk[4096];
            const ssize_t n = ::read(m_fds[1], chunk, sizeof(chunk));
            if (n <= 0) {
                return std::nullopt;
            }
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    void write_raw(const std::string& bytes) {
        ASSERT_EQ(::write(m_fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void send(const json& message) { write_raw(message.dump() + std::string(1, '\0')); }
    void hang_up() {
        ::close(m_fds[1]);
        m_fds[1] = -1;
    }

private:
    int m_fds[2] = {-1, -1};
    std::string m_buffer;
};

class DevToolsConnectionTest : public ::testing::Test {
protected:
    DevToolsConnectionTest()
        : m_connection(m_peer.connection_end(), m_peer.connection_end(), -1,
                       [this](const std::string& method, const json& params,
                              const std::string& session) {
                           m_events.add(method + " " + params.dump() + " " + session);
                       },
                       [this] { m_closed.add("closed"); }) {}

    FakePeer m_peer;
    crv::testing::LineJournal m_events;
    crv::testing::LineJournal m_closed;
    DevToolsConnection m_connection;
};

bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

TEST_F(DevToolsConnectionTest, CommandsCarryIdsAndSessionsAndRepliesFindTheirCallers) {
    auto first = std::async(std::launch::async, [&] {
        return m_connection.call("Page.navigate", {{"url", "https://a/"}}, "S1");
    });
    const auto sent_first = m_peer.receive();
    ASSERT_TRUE(sent_first);
    EXPECT_EQ(sent_first->value("method", ""), "Page.navigate");
    EXPECT_EQ(sent_first->value("sessionId", ""), "S1");
    EXPECT_EQ((*sent_first)["params"]["url"], "https://a/");
    auto second = std::async(std::launch::async, [&] { return m_connection.call("Browser.getVersion", json::object()); });
    const auto sent_second = m_peer.receive();
    ASSERT_TRUE(sent_second);
    EXPECT_FALSE(sent_second->contains("sessionId"));
    EXPECT_NE((*sent_second)["id"], (*sent_first)["id"]);

    // Answered out of order, the second as an error.
    m_peer.send({{"id", (*sent_second)["id"]}, {"error", {{"code", -32000}, {"message", "nope"}}}});
    m_peer.send({{"id", (*sent_first)["id"]}, {"result", {{"frameId", "F"}}}});
    const CommandResult first_result = first.get();
    const CommandResult second_result = second.get();
    EXPECT_TRUE(first_result.ok);
    EXPECT_EQ(first_result.result.value("frameId", ""), "F");
    EXPECT_FALSE(second_result.ok);
    EXPECT_EQ(second_result.error, "nope");
}

TEST_F(DevToolsConnectionTest, MessagesAreSplitOnlyAtNulBytesHoweverTheyArrive) {
    const std::string one = json{{"method", "A.one"}, {"params", {{"x", 1}}}, {"sessionId", "S"}}.dump();
    const std::string two = json{{"method", "A.two"}, {"params", {{"text", "a\u00e9b"}}}}.dump();
    // One message cut in the middle, the rest together with a second one,
    // and a line that is not JSON in between.
    m_peer.write_raw(one.substr(0, 7));
    m_peer.write_raw(one.substr(7) + std::string(1, '\0') + "not json" + std::string(1, '\0') +
                     two + std::string(1, '\0'));
    ASSERT_TRUE(eventually([&] { return m_events.size() == 2; }));
    EXPECT_EQ(m_events.lines()[0], R"(A.one {"x":1} S)");
    EXPECT_EQ(m_events.lines()[1], "A.two {\"text\":\"a\u00e9b\"} ");
}

TEST_F(DevToolsConnectionTest, ACommandWithoutAnswerTimesOutAndALateReplyIsDropped) {
    auto result = std::async(std::launch::async, [&] {
        return m_connection.call("Runtime.evaluate", {{"expression", "1"}}, "", 100ms);
    });
    const auto sent = m_peer.receive();
    ASSERT_TRUE(sent);
    const CommandResult answer = result.get();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, "timeout");
    m_peer.send({{"id", (*sent)["id"]}, {"result", json::object()}});
    m_peer.send({{"method", "After.late"}});
    ASSERT_TRUE(eventually([&] { return m_events.size() == 1; }));
    EXPECT_EQ(m_events.lines()[0].rfind("After.late", 0), 0U);
    EXPECT_FALSE(m_connection.closed());
}

TEST_F(DevToolsConnectionTest, APeerThatGoesAwayAnswersPendingCommandsClosedOnce) {
    auto pending = std::async(std::launch::async, [&] {
        return m_connection.call("Target.createTarget", {{"url", "about:blank"}}, "", 60s);
    });
    ASSERT_TRUE(m_peer.receive());
    m_peer.hang_up();
    const CommandResult answer = pending.get();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, "closed");
    ASSERT_TRUE(eventually([&] { return m_connection.closed(); }));
    // Later commands are answered at once.
    EXPECT_EQ(m_connection.call("Page.enable", json::object()).error, "closed");
    m_connection.close();
    EXPECT_EQ(m_closed.lines(), std::vector<std::string>{"closed"});
}

}  // namespace
