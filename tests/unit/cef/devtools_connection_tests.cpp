// The DevTools connection against a fake peer on a socketpair: framing,
// replies by id, events, time-outs, a peer that goes away, and whatever a
// hostile peer may write; and the message reader's pieces on their own.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "cef/src/chromium/devtools_connection.h"
#include "cef/src/chromium/devtools_message.h"
#include "tests/support/line_journal.h"

namespace {

using cef_runtime::chromium::CommandResult;
using cef_runtime::chromium::DevToolsConnection;
using cef_runtime::chromium::kMaxMessageBytes;
using cef_runtime::chromium::leading_id;
using cef_runtime::chromium::MessageSplitter;
using cef_runtime::chromium::parse_message;
using nlohmann::json;
using namespace std::chrono_literals;

// Index 0 of the pair is the end handed to the connection and index 1 is the peer's own. Only the
// peer's own end is closed by this class.
class FakePeer {
public:
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return from the function,
    // which a constructor does not allow.
    FakePeer() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds), 0); }
    ~FakePeer() {
        // After hang_up() the value is -1 and the descriptor has been closed; closing the old
        // number again could hit a descriptor opened since.
        if (m_fds[1] >= 0) {
            ::close(m_fds[1]);
        }
    }
    int connection_end() const { return m_fds[0]; }

    // The next NUL-terminated message the connection sent, parsed.
    std::optional<json> receive() {
        // The buffer is searched before the socket is read, because one read may bring several
        // messages or only part of one. The call blocks until a whole message is there, so tests
        // also use it to wait until a command has been sent.
        for (;;) {
            const std::size_t end = m_buffer.find('\0');
            if (end != std::string::npos) {
                json message = json::parse(m_buffer.substr(0, end));
                // The NUL goes too, while bytes after it stay for the next call.
                m_buffer.erase(0, end + 1);
                return message;
            }
            char chunk[4096];
            const ssize_t n = ::read(m_fds[1], chunk, sizeof(chunk));
            // End of stream (0) and an error (-1) both mean that no further message will come; a
            // half message stays in the buffer.
            if (n <= 0) {
                return std::nullopt;
            }
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    void write_raw(const std::string& bytes) {
        // The whole text must go out in one write. On this blocking socket a large write waits
        // until the reader has made room, so a big message holds up the calling thread. A failed
        // ASSERT leaves only this helper, not the test.
        ASSERT_EQ(::write(m_fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The terminator is built by length and character, since the literal "\0" would be taken as an
    // empty C string and add nothing.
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
    // Every event becomes one journal line, except for two method names that make the handler
    // misbehave on purpose: Test.throw lets an exception out, and Test.call uses the connection
    // from inside its own handler.
    DevToolsConnectionTest()
        : m_connection(
              m_peer.connection_end(), m_peer.connection_end(), -1,
              [this](const std::string& method, const json& params,
                     const std::string& session) {
                  if (method == "Test.throw") {
                      // As a handler reading a field that is not there.
                      (void)params.at("missing");
                  }
                  if (method == "Test.call") {
                      // Only the error text is recorded, so the test can see how a call made from
                      // within the handler ended.
                      m_events.add(m_connection.call("Page.enable", json::object()).error);
                      return;
                  }
                  // The session id comes last, so an event without one leaves a line that ends in
                  // a space, such as "After.big {} ".
                  m_events.add(method + " " + params.dump() + " " + session);
              },
              [this] { m_closed.add("closed"); }) {}

    FakePeer m_peer;
    crv::testing::LineJournal m_events;
    crv::testing::LineJournal m_closed;
    // Declared last so that it is built after the peer and the journals and destroyed before them:
    // its handlers write to the journals, and it uses a descriptor the peer created.
    DevToolsConnection m_connection;
};

// One zero byte as a std::string, for appending to texts where a C string would stop at the zero.
const std::string kNul(1, '\0');

// Events arrive on another thread, so tests poll instead of checking once. It gives up after about
// 5 seconds (500 rounds of 10 ms), with a last check after the final sleep.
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
    // call() blocks until its reply comes, so it runs on a thread of its own while the test plays
    // the peer.
    auto first = std::async(std::launch::async, [&] {
        return m_connection.call("Page.navigate", {{"url", "https://a/"}}, "S1");
    });
    // Receiving the first command before the second is started fixes which message belongs to
    // which call.
    const auto sent_first = m_peer.receive();
    ASSERT_TRUE(sent_first);
    EXPECT_EQ(sent_first->value("method", ""), "Page.navigate");
    EXPECT_EQ(sent_first->value("sessionId", ""), "S1");
    EXPECT_EQ((*sent_first)["params"]["url"], "https://a/");
    auto second = std::async(std::launch::async, [&] { return m_connection.call("Browser.getVersion", json::object()); });
    const auto sent_second = m_peer.receive();
    ASSERT_TRUE(sent_second);
    // No session was given, so the field has to be left out altogether, not sent empty.
    EXPECT_FALSE(sent_second->contains("sessionId"));
    EXPECT_NE((*sent_second)["id"], (*sent_first)["id"]);

    // Answered out of order, the second as an error.
    m_peer.send({{"id", (*sent_second)["id"]}, {"error", {{"code", -32000}, {"message", "nope"}}}});
    // The first command is answered last, so matching replies by order of arrival would swap the
    // two results; only the id can sort them out.
    m_peer.send({{"id", (*sent_first)["id"]}, {"result", {{"frameId", "F"}}}});
    const CommandResult first_result = first.get();
    const CommandResult second_result = second.get();
    EXPECT_TRUE(first_result.ok);
    EXPECT_EQ(first_result.result.value("frameId", ""), "F");
    EXPECT_FALSE(second_result.ok);
    EXPECT_EQ(second_result.error, "nope");
}

TEST_F(DevToolsConnectionTest, MessagesAreSplitOnlyAtNulBytesHoweverTheyArrive) {
    // The keys are dumped in sorted order, so the text starts with {"method" and the cut after 7
    // bytes falls inside that word.
    const std::string one = json{{"method", "A.one"}, {"params", {{"x", 1}}}, {"sessionId", "S"}}.dump();
    const std::string two = json{{"method", "A.two"}, {"params", {{"text", "a\u00e9b"}}}}.dump();
    // One message cut in the middle, the rest together with a second one,
    // and a line that is not JSON in between.
    m_peer.write_raw(one.substr(0, 7));
    // This one write ends the first message, carries the text that is not JSON and holds all of
    // the second message, so a single read may bring three ends of message.
    m_peer.write_raw(one.substr(7) + std::string(1, '\0') + "not json" + std::string(1, '\0') +
                     two + std::string(1, '\0'));
    // Two events and not three: the broken text in the middle yields none and does not stop the
    // one behind it.
    ASSERT_TRUE(eventually([&] { return m_events.size() == 2; }));
    EXPECT_EQ(m_events.lines()[0], R"(A.one {"x":1} S)");
    EXPECT_EQ(m_events.lines()[1], "A.two {\"text\":\"a\u00e9b\"} ");
}

TEST_F(DevToolsConnectionTest, ACommandWithoutAnswerTimesOutAndALateReplyIsDropped) {
    auto result = std::async(std::launch::async, [&] {
        // A short limit keeps the test quick; the peer never answers within it.
        return m_connection.call("Runtime.evaluate", {{"expression", "1"}}, "", 100ms);
    });
    const auto sent = m_peer.receive();
    ASSERT_TRUE(sent);
    // Waiting for the time-out here, before the reply is sent, makes sure that the reply really is
    // late.
    const CommandResult answer = result.get();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, "timeout");
    m_peer.send({{"id", (*sent)["id"]}, {"result", json::object()}});
    // The stream keeps its order, so once this event has been seen the late reply before it has
    // been dealt with.
    m_peer.send({{"method", "After.late"}});
    ASSERT_TRUE(eventually([&] { return m_events.size() == 1; }));
    // rfind with position 0 tests for a prefix; the rest of the line does not matter here.
    EXPECT_EQ(m_events.lines()[0].rfind("After.late", 0), 0U);
    EXPECT_FALSE(m_connection.closed());
}

TEST_F(DevToolsConnectionTest, APeerThatGoesAwayAnswersPendingCommandsClosedOnce) {
    auto pending = std::async(std::launch::async, [&] {
        // The limit of 60 seconds is far longer than the test should take, so an answer must come
        // from the hang-up and not from a time-out.
        return m_connection.call("Target.createTarget", {{"url", "about:blank"}}, "", 60s);
    });
    // The command must have reached the peer before it hangs up, or it might not be pending yet.
    ASSERT_TRUE(m_peer.receive());
    m_peer.hang_up();
    const CommandResult answer = pending.get();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, "closed");
    // Polled, because the pending call may be answered a moment before the connection reports
    // itself closed.
    ASSERT_TRUE(eventually([&] { return m_connection.closed(); }));
    // Later commands are answered at once.
    EXPECT_EQ(m_connection.call("Page.enable", json::object()).error, "closed");
    // Closing after the peer has gone must not run the closed handler a second time, which the
    // single journal line below confirms.
    m_connection.close();
    EXPECT_EQ(m_closed.lines(), std::vector<std::string>{"closed"});
}

// A command sent by the test's own thread, with the message the peer got.
struct Sent {
    // A future from std::async waits in its destructor, so a test that leaves early still waits
    // for the call to end or time out.
    std::future<CommandResult> result;
    // Null if the peer went away without receiving anything.
    json message;
};

// Returns once the peer has the message, so the command is pending and its id is known. The
// timeout is captured by value because the call outlives this function's parameters.
Sent send_call(DevToolsConnection& connection, FakePeer& peer, std::chrono::milliseconds timeout = 60s) {
    Sent sent;
    sent.result = std::async(std::launch::async, [&connection, timeout] {
        return connection.call("Runtime.evaluate", {{"expression", "1"}}, "", timeout);
    });
    sent.message = peer.receive().value_or(json());
    return sent;
}

TEST_F(DevToolsConnectionTest, ALoneSurrogateBecomesAReplacementCharacterAndTheReplyArrives) {
    Sent sent = send_call(m_connection, m_peer);
    const std::string id = sent.message["id"].dump();
    // Written as raw text, because the escapes themselves are under test and a json value would
    // not dump lone surrogates this way.
    m_peer.write_raw(R"({"id":)" + id + R"(,"result":{"value":"a\ud800b\udc00c\ud83d\ude00"}})" + kNul);
    const CommandResult answer = sent.result.get();
    ASSERT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(answer.result["value"], "a\xef\xbf\xbd"
                                      "b\xef\xbf\xbd"
                                      "c\xf0\x9f\x98\x80");
}

TEST_F(DevToolsConnectionTest, MessagesWithFieldsOfTheWrongTypeAreSkippedAndLogged) {
    ::testing::internal::CaptureStderr();
    // A command is left pending so that the first two wrong messages can come close to its id,
    // once as a string and once with a fraction, without ending it.
    Sent sent = send_call(m_connection, m_peer);
    const std::string id = sent.message["id"].dump();
    // Ten messages, all valid JSON, each wrong in its own way. The last is a proper event whose
    // handler throws.
    const std::vector<std::string> wrong_messages{
        R"({"id":")" + id + R"(","result":{}})",  // the id as a string
        R"({"id":)" + id + R"(.5,"result":{}})",
        R"({"id":-1,"result":{}})",
        R"({"id":99999999999,"result":{}})",
        std::string(R"({"method":7,"params":{}})"),
        std::string(R"({"method":"A.params","params":[1]})"),
        std::string(R"({"method":"A.session","params":{},"sessionId":{}})"),
        std::string(R"({"params":{}})"),
        std::string(R"([1,2])"),
        std::string(R"({"method":"Test.throw","params":{}})"),
    };
    for (const std::string& wrong : wrong_messages) {
        m_peer.write_raw(wrong + kNul);
    }
    // Sent last as a marker: when it shows up, all the wrong messages have been handled. It has no
    // params, which the handler sees as an empty object.
    m_peer.send({{"method", "After.all"}, {"sessionId", "S"}});
    ASSERT_TRUE(eventually([&] { return m_events.size() == 1; }));
    EXPECT_EQ(m_events.lines()[0], "After.all {} S");
    // The command is still waiting for its own reply, which still counts.
    m_peer.send({{"id", sent.message["id"]}, {"result", {{"v", 1}}}});
    // The result must be the one from the real reply, so neither near miss on the id has completed
    // the command.
    EXPECT_EQ(sent.result.get().result, json({{"v", 1}}));
    const std::string log = ::testing::internal::GetCapturedStderr();
    // One log line for each of the ten messages, so none is dropped silently and none is reported
    // twice.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 10) << log;
    for (const char* expected : {"its id is not a command id", "neither a reply nor an event",
                                 "A.params has params that are not an object",
                                 "A.session has a session id that is not a string", "not an object",
                                 "the handler of event Test.throw failed"}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected;
    }
}

// The command waits with a limit of 60 seconds, so an error that names the reason shows that the
// bad reply itself ended the call.
TEST_F(DevToolsConnectionTest, AReplyThatCannotBeUsedEndsItsCommandAtOnce) {
    struct Case {
        // It carries its own closing brace, except in the case that is cut short.
        std::string body;  // after the id
        // Only the beginning of the expected error, since a parse error goes on with a position
        // and details.
        std::string error;
    };
    // In the second and third cases the peer gives no usable message text, so the plain word
    // "error" stands in. The last three cannot be parsed as a whole, yet the right command is
    // answered, which needs the id to be read from the front of the text.
    const Case cases[] = {
        {R"(,"result":[1]})", "reply whose result is not an object"},
        {R"(,"error":"bad"})", "error"},
        {R"(,"error":{"message":5}})", "error"},
        {R"(,"result":{"v":"\xff"}})", "not JSON (at byte"},  // not UTF-8
        {R"(,"result":{"v":"a)", "not JSON (at byte"},        // cut short
        {R"(,"result":)" + std::string(5000, '[') + "}", "nested deeper than 1000 levels"},
    };
    ::testing::internal::CaptureStderr();
    // All cases share one connection, so each one also shows that the bad replies before it did
    // not end it.
    for (const Case& c : cases) {
        Sent sent = send_call(m_connection, m_peer);
        m_peer.write_raw(R"({"id":)" + sent.message["id"].dump() + c.body + kNul);
        const CommandResult answer = sent.result.get();
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.error.rfind(c.error, 0), 0U) << c.body.substr(0, 40) << ": " << answer.error;
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(m_connection.closed());
}

TEST_F(DevToolsConnectionTest, AMessageOverTheCapIsRefusedAndTheConnectionGoesOn) {
    ::testing::internal::CaptureStderr();
    Sent sent = send_call(m_connection, m_peer);
    // A screencast frame of a 4K page fits.
    const std::string frame(48 * 1024 * 1024, 'A');
    // The writes block whenever the socket is full, so they run on their own thread and the test
    // thread is free to wait for the answer while the big reply is still being written.
    std::thread writer([&] {
        m_peer.write_raw(R"({"method":"Page.screencastFrame","params":{"data":")" + frame + R"("}})" + kNul);
        // The reply is larger than anything Chromium may send: dropped up to
        // its end, its command told why at once.
        m_peer.write_raw(R"({"id":)" + sent.message["id"].dump() + R"(,"result":{"data":")");
        const std::string piece(1024 * 1024, 'B');
        // The condition uses <= so that the data passes the cap: with 64 MiB and pieces of 1 MiB
        // the loop runs 65 times.
        for (std::size_t sent_bytes = 0; sent_bytes <= kMaxMessageBytes; sent_bytes += piece.size()) {
            m_peer.write_raw(piece);
        }
        // The NUL is where dropping has to stop; the event behind it shows that reading picks up
        // again there.
        m_peer.write_raw(R"("}})" + kNul);
        m_peer.send({{"method", "After.big"}});
    });
    const CommandResult answer = sent.result.get();
    // Nothing between the thread's start and this join may return early, so only EXPECT is used
    // after it: destroying a std::thread that is still joinable ends the program.
    writer.join();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, "message larger than 64 MiB");
    ASSERT_TRUE(eventually([&] { return m_events.size() == 2; }));
    EXPECT_EQ(m_events.lines()[0].rfind("Page.screencastFrame {\"data\":\"AAAA", 0), 0U);
    // The line is longer than the 48 MiB payload, so the frame was not cut to fit.
    EXPECT_GT(m_events.lines()[0].size(), frame.size());
    EXPECT_EQ(m_events.lines()[1], "After.big {} ");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("message larger than 64 MiB"), std::string::npos);
    EXPECT_FALSE(m_connection.closed());
}

TEST_F(DevToolsConnectionTest, DeepNestingIsRefusedWithoutRecursion) {
    ::testing::internal::CaptureStderr();
    // Two messages, a bare run of opening brackets and an event whose params never close. A parser
    // calling itself for each of the 100000 levels could run out of stack.
    m_peer.write_raw(std::string(100000, '[') + kNul + R"({"method":"A.b","params":{"x":)" +
                     std::string(100000, '{') + kNul);
    m_peer.send({{"method", "After.deep"}});
    ASSERT_TRUE(eventually([&] { return m_events.size() == 1; }));
    EXPECT_EQ(m_events.lines()[0], "After.deep {} ");
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Each of the two texts is reported once, and neither reached the event handler.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST_F(DevToolsConnectionTest, ACallOnTheReaderThreadFailsInsteadOfWaitingForItself) {
    // The handler runs on the thread that reads replies. A call waiting there would block the only
    // thread able to bring its answer, so it has to fail at once.
    m_peer.send({{"method", "Test.call"}});
    ASSERT_TRUE(eventually([&] { return m_events.size() == 1; }));
    EXPECT_EQ(m_events.lines()[0], "called on the reader thread");
}

TEST_F(DevToolsConnectionTest, ClosingAnswersAPendingCallAtOnce) {
    // The peer already has the command when this returns, so close() meets a call that is truly
    // waiting.
    Sent sent = send_call(m_connection, m_peer);
    m_connection.close();
    EXPECT_EQ(sent.result.get().error, "closed");
    EXPECT_EQ(m_connection.call("Page.enable", json::object()).error, "closed");
    // Read without polling: the closed handler must have run, exactly once, by the time close()
    // has returned.
    EXPECT_EQ(m_closed.lines(), std::vector<std::string>{"closed"});
}

TEST(DevToolsMessage, HostileTextsReadAsFarAsTheyCan) {
    struct Case {
        std::string text;
        std::optional<json> value;  // none: refused
    };
    const Case cases[] = {
        {R"(["\ud800"])", json::array({"\xef\xbf\xbd"})},
        {R"(["\udfff\ud800x"])", json::array({"\xef\xbf\xbd\xef\xbf\xbdx"})},
        {R"(["\uD83D\uDE00"])", json::array({"\xf0\x9f\x98\x80"})},
        {R"(["\ud83d\u0041"])", json::array({"\xef\xbf\xbd"
                                             "A"})},
        {R"(["\\ud800"])", json::array({"\\ud800"})},  // an escaped backslash, not an escape
        {R"(["\\\ud800"])", json::array({"\\\xef\xbf\xbd"})},
        {R"({"[":"{","]":"}"})", json{{"[", "{"}, {"]", "}"}}},
        {std::string(1000, '[') + std::string(1000, ']'), json::parse(std::string(1000, '[') + std::string(1000, ']'))},
        {std::string(1001, '[') + std::string(1001, ']'), std::nullopt},
        {R"(["\ud8"])", std::nullopt},
        {"[\"a\x01b\"]", std::nullopt},  // a control character left raw
        {std::string("[\"\xc3\x28\"]"), std::nullopt},
        {"", std::nullopt},
        {"{\"a\":1} x", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_message(c.text);
        // A case with a value needs an empty error and that very value; a case without one only
        // needs some error text. Failure messages show 40 characters at most, as the nested cases
        // are about 2000 long.
        if (c.value) {
            EXPECT_EQ(parsed.error, "") << c.text.substr(0, 40);
            EXPECT_EQ(parsed.value, *c.value) << c.text.substr(0, 40);
        } else {
            EXPECT_NE(parsed.error, "") << c.text.substr(0, 40);
        }
    }
}

TEST(DevToolsMessage, TheLeadingIdIsReadOnlyWhereChromiumWritesIt) {
    // The character after the digits matters: a comma or closing brace proves that the number is
    // complete.
    EXPECT_EQ(leading_id(R"({"id":12,"result":)"), 12);
    EXPECT_EQ(leading_id(R"({"id":7})"), 7);
    // The text ends right after the digit, so more digits could have followed and no id is given.
    EXPECT_EQ(leading_id(R"({"id":7)"), std::nullopt);
    EXPECT_EQ(leading_id(R"({"id":7.5,"result":{}})"), std::nullopt);
    EXPECT_EQ(leading_id(R"({"method":"x","id":3})"), std::nullopt);
    EXPECT_EQ(leading_id(R"({"id":"3"})"), std::nullopt);
    // Ten digits are refused, although this value would still fit in a signed 32-bit integer.
    EXPECT_EQ(leading_id(R"({"id":1234567890})"), std::nullopt);
    EXPECT_EQ(leading_id(""), std::nullopt);
}

TEST(DevToolsMessage, TheSplitterCutsAtNulsAndDropsOnlyTheMessageOverTheCap) {
    std::vector<std::string> messages;
    std::vector<std::string> refused;
    // The texts arrive as views, so both handlers copy them into strings that outlast the call.
    MessageSplitter splitter(
        8, [&](std::string_view text) { messages.emplace_back(text); },
        [&](std::string_view head) { refused.emplace_back(head); });
    // "ab" is complete, while "cd" is held back until the next append brings its end.
    splitter.append(std::string("ab") + kNul + "cd");
    // The "e" completes "cde"; the second NUL follows directly and gives an empty message, which
    // is delivered too.
    splitter.append(std::string("e") + kNul + kNul);
    splitter.append("12345");
    splitter.append("6789");  // over the cap of 8: refused here, before its end
    // The "0" still belongs to the refused message and is dropped with it up to the NUL. The next
    // text has exactly 8 bytes and passes, as the cap itself is allowed.
    splitter.append(std::string("0") + kNul + "12345678" + kNul);
    EXPECT_EQ(messages, (std::vector<std::string>{"ab", "cde", "", "12345678"}));
    // The handler gets what had been gathered when the cap was passed, nine bytes, without the "0"
    // that came later.
    EXPECT_EQ(refused, std::vector<std::string>{"123456789"});
}

}  // namespace
