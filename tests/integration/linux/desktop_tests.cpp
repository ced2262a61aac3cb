// The desktop services of the Linux platform on a private X server: the
// clipboard read from a selection owner, the opener started without a shell,
// the screen-saver suspension, and the window state through the player.
#include <gtest/gtest.h>  // before X11, whose macros clash with it

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "linux/clipboard.h"
#include "linux/sleep_inhibit.h"
#include "linux/x11_clipboard.h"
#include "linux/x11_connection.h"
#include "live_player.h"
#include "mpv/player_state.h"
#include "platform_abi/native_platform.h"
#include "platform_abi/platform.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace crv::linux_platform::testing {
namespace {

namespace pa = platform_abi;
namespace fs = std::filesystem;

// Owns CLIPBOARD on a connection of its own and answers requests for its
// text as UTF8_STRING; texts above `chunk` bytes go in INCR pieces.
class SelectionOwner {
public:
    // The default piece size is 1 MiB, so ordinary texts go whole. XSync makes sure the server
    // knows the new owner before the constructor returns, so a read straight afterwards finds it.
    // Once the thread runs, it alone uses the connection.
    explicit SelectionOwner(std::string text, std::size_t chunk = 1 << 20)
        : m_text(std::move(text)), m_chunk(chunk), m_display(open_display()) {
        Display* display = m_display.get();
        m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), m_window, CurrentTime);
        XSync(display, False);
        m_thread = std::thread([this] { serve(); });
    }
    // The join comes before the members are destroyed, so the connection outlives the thread that
    // uses it. The thread sees m_stop after at most a 20 ms poll once its pending events are
    // handled.
    ~SelectionOwner() {
        m_stop = true;
        m_thread.join();
    }
    SelectionOwner(const SelectionOwner&) = delete;
    SelectionOwner& operator=(const SelectionOwner&) = delete;

private:
    void serve() {
        Display* display = m_display.get();
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        const Atom incr = XInternAtom(display, "INCR", False);
        // An INCR transfer in progress: the requestor, its property, the offset.
        Window requestor = 0;
        // There is room for one transfer in pieces at a time; a new large request takes the place
        // of the one in progress.
        Atom property = None;
        std::size_t offset = 0;
        while (!m_stop) {
            while (XPending(display) > 0) {
                XEvent event{};
                XNextEvent(display, &event);
                if (event.type == SelectionRequest) {
                    const XSelectionRequestEvent& request = event.xselectionrequest;
                    XSelectionEvent reply{};
                    reply.type = SelectionNotify;
                    reply.requestor = request.requestor;
                    reply.selection = request.selection;
                    reply.target = request.target;
                    reply.time = request.time;
                    // A property of None in the reply is how an owner refuses, here for targets
                    // other than UTF8_STRING.
                    reply.property = request.target == utf8 ? request.property : None;
                    // A text of exactly m_chunk bytes still goes whole; one byte more starts a
                    // transfer in pieces.
                    if (reply.property != None && m_text.size() > m_chunk) {
                        requestor = request.requestor;
                        property = request.property;
                        offset = 0;
                        // The requestor's deletions of the property drive the transfer, so they
                        // are selected before INCR is written. Done later, the first deletion
                        // could be missed and the transfer would stall.
                        XSelectInput(display, requestor, PropertyChangeMask);
                        // The INCR property carries the size of the text. Xlib takes format 32
                        // data as an array of long, even where long has 64 bits.
                        const long size = static_cast<long>(m_text.size());
                        XChangeProperty(display, requestor, property, incr, 32, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(&size), 1);
                    } else if (reply.property != None) {
                        XChangeProperty(display, request.requestor, request.property, utf8, 8, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(m_text.data()),
                                        static_cast<int>(m_text.size()));
                    }
                    // Sent after the property is written, because the requestor reads the property
                    // as soon as it gets this event.
                    XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
                } else if (event.type == PropertyNotify && event.xproperty.window == requestor &&
                           event.xproperty.atom == property && event.xproperty.state == PropertyDelete) {
                    // The requestor took the previous piece: the next one, or
                    // an empty one at the end.
                    const std::size_t length = std::min(m_chunk, m_text.size() - offset);
                    // With 300,000 bytes and pieces of 65,536, the deletions bring four full
                    // pieces, then one of 37,856 and then an empty one. `offset` then equals the
                    // size, which is what makes the last length zero.
                    XChangeProperty(display, requestor, property, utf8, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(m_text.data() + offset),
                                    static_cast<int>(length));
                    offset += length;
                    // The empty piece tells the requestor that the text is complete. Clearing
                    // `requestor` keeps its deletion of that piece from starting another.
                    if (length == 0) {
                        requestor = 0;
                    }
                }
                XFlush(display);
            }
            pollfd readable{ConnectionNumber(display), POLLIN, 0};
            // XPending is asked before this wait because events Xlib has already read from the
            // socket no longer make it readable. The 20 ms limit lets the loop look at m_stop.
            poll(&readable, 1, 20);
        }
    }

    const std::string m_text;
    const std::size_t m_chunk;
    DisplayConnection m_display;
    Window m_window = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class Desktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_display = new crv::testing::XvfbDisplay(); }
    static void TearDownTestSuite() {
        delete s_display;
        s_display = nullptr;
    }
    void SetUp() override { ASSERT_FALSE(s_display->name().empty()) << "Xvfb did not start"; }

    // Reads through the platform table's operation and collects the answers.
    static std::vector<std::string> read_clipboard() {
        // The callback shares ownership of the list and its mutex, so an answer that arrives after
        // the wait below has given up still has somewhere to go. Keeping a list shows the tests a
        // missing answer or a second one, not just the text.
        auto answers = std::make_shared<std::vector<std::string>>();
        auto mutex = std::make_shared<std::mutex>();
        read_clipboard_text([answers, mutex](std::string text) {
            const std::lock_guard lock(*mutex);
            answers->push_back(std::move(text));
        });
        wait_until([&] {
            const std::lock_guard lock(*mutex);
            return !answers->empty();
        });
        const std::lock_guard lock(*mutex);
        return *answers;
    }

    static crv::testing::XvfbDisplay* s_display;
};

crv::testing::XvfbDisplay* Desktop::s_display = nullptr;

TEST_F(Desktop, TheClipboardTextComesFromTheSelectionsOwner) {
    // Two-byte and four-byte UTF-8 characters, quotes and a line break, so a conversion that
    // alters bytes would show.
    const std::string text = "h\xC3\xA9llo \"w\xC3\xB6rld\"\n\xF0\x9D\x84\x9E";
    {
        const SelectionOwner owner(text);
        EXPECT_EQ(read_clipboard(), std::vector<std::string>{text});
    }
    {
        // A large text arrives in pieces and is put back together.
        std::string large;
        // Counting numbers make the pieces differ from one another, so a piece lost, repeated or
        // out of order changes the text. At just over 300,000 bytes it takes five pieces of up to
        // 65,536.
        for (int i = 0; large.size() < 300000; ++i) {
            large += std::to_string(i) + ' ';
        }
        const SelectionOwner owner(large, 65536);
        const std::vector<std::string> answers = read_clipboard();
        ASSERT_EQ(answers.size(), 1U);
        EXPECT_EQ(answers.front().size(), large.size());
        // Compared inside EXPECT_TRUE so that a failure does not print both large texts.
        EXPECT_TRUE(answers.front() == large);
    }
    {
        // Bytes that are not UTF-8 must still bring one answer, an empty one, so the caller is not
        // left waiting.
        const SelectionOwner owner("\xFF\xFE not UTF-8");
        EXPECT_EQ(read_clipboard(), std::vector<std::string>{""});
    }
}

TEST_F(Desktop, AClipboardTextAboveTheLimitReadsAsEmptyWholeOrInPieces) {
    const std::string large(300000, 'x');
    // The first size is above the text's length, so the text goes whole; the second sends it in
    // pieces. The limit must hold on both paths.
    for (const std::size_t chunk : {std::size_t{1} << 20, std::size_t{65536}}) {
        SCOPED_TRACE(chunk);
        const SelectionOwner owner(large, chunk);
        EXPECT_EQ(read_clipboard_now(kClipboardWait, 100000), "");
        // A text exactly as long as the limit is still read in full.
        EXPECT_EQ(read_clipboard_now(kClipboardWait, large.size()).size(), large.size());
    }
}

TEST_F(Desktop, OurTextIsReadByOtherProgramsUntilOneOfThemTakesTheClipboard) {
    ClipboardOwner ours;
    ASSERT_TRUE(ours.offer("ours \xE2\x9C\x93"));
    EXPECT_EQ(read_clipboard(), std::vector<std::string>{"ours \xE2\x9C\x93"});
    {
        const SelectionOwner theirs("theirs");
        EXPECT_EQ(read_clipboard(), std::vector<std::string>{"theirs"});
    }
    ASSERT_TRUE(ours.offer("ours again"));
    EXPECT_EQ(read_clipboard(), std::vector<std::string>{"ours again"});
    // One byte over the limit is refused, and the read below shows that the refusal leaves the
    // earlier offer in place.
    EXPECT_FALSE(ours.offer(std::string(kClipboardTextLimit + 1, 'x')));
    EXPECT_EQ(read_clipboard(), std::vector<std::string>{"ours again"});
}

TEST_F(Desktop, WithoutAnOwnerTheClipboardIsEmpty) {
    const DisplayConnection display = open_display();
    // Setting the owner to None clears the selection, whichever client held it before.
    XSetSelectionOwner(display.get(), XInternAtom(display.get(), "CLIPBOARD", False), None, CurrentTime);
    XSync(display.get(), False);
    EXPECT_EQ(read_clipboard(), std::vector<std::string>{""});
}

TEST_F(Desktop, SleepInhibitionHoldsUntilTurnedOffAndThenTheScreenSaverRunsAgain) {
    const DisplayConnection display = open_display();
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    // Asks the server over the test's own connection, so the answer does not depend on the state
    // the program keeps for itself.
    const auto saver_state = [&] {
        XScreenSaverQueryInfo(display.get(), DefaultRootWindow(display.get()), info);
        return info->state;
    };
    set_sleep_inhibit(pa::SleepInhibit::SystemAndDisplay);
    EXPECT_TRUE(sleep_inhibited());
    // At this layer the System level also suspends the X screen saver; of the levels used here,
    // Off alone lifts it.
    set_sleep_inhibit(pa::SleepInhibit::System);
    EXPECT_TRUE(sleep_inhibited());
    // A one-second screen saver starts only once the suspension is over.
    XSetScreenSaver(display.get(), 1, 0, DontPreferBlanking, AllowExposures);
    // Restarts the idle time, so the one second counts from here.
    XForceScreenSaver(display.get(), ScreenSaverReset);
    XSync(display.get(), False);
    set_sleep_inhibit(pa::SleepInhibit::Off);
    EXPECT_FALSE(sleep_inhibited());
    EXPECT_TRUE(wait_until([&] { return saver_state() == ScreenSaverOn; }));
    // A timeout of 0 turns the saver off again, and the reset after it ends the one that has just
    // started, since the display is shared by the suite.
    XSetScreenSaver(display.get(), 0, 0, DontPreferBlanking, AllowExposures);
    XForceScreenSaver(display.get(), ScreenSaverReset);
    XSync(display.get(), False);
    XFree(info);
}

// A stand-in for xdg-open on PATH that writes each argument it receives on a
// line of its own, then "end".
class Opener : public ::testing::Test {
protected:
    void SetUp() override {
        m_record = m_dir.file("arguments");
        const std::string script = m_dir.file("xdg-open");
        // printf with %s writes an argument as it is, backslashes included. The "end" line comes
        // last, so its presence means that every argument has been written.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" << m_record.string()
                              << "\"; done\necho end >> \"" << m_record.string() << "\"\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = getenv("PATH");
        m_path.emplace("PATH", m_dir.path() + ":" + (path != nullptr ? path : ""));
    }
    // Waits for the "end" line before reading, so a half-written record is not taken for a whole
    // one. Removing the file afterwards leaves the next call with the next start's arguments
    // alone. If nothing is started, it returns an empty text once the wait runs out.
    std::string recorded() {
        wait_until([&] {
            std::ifstream file(m_record);
            std::stringstream text;
            text << file.rdbuf();
            return text.str().find("end\n") != std::string::npos;
        });
        std::ifstream file(m_record);
        std::stringstream text;
        text << file.rdbuf();
        fs::remove(m_record);
        return text.str();
    }

    crv::testing::TempDir m_dir;
    fs::path m_record;
    std::optional<crv::testing::ScopedEnv> m_path;  // the stand-in first on PATH
};

TEST_F(Opener, UrlsAndFoldersReachTheOpenerAsOneArgumentWithoutAShell) {
    const pa::PlatformTable table = pa::native_platform_table();
    // A shell would split this at the space and the semicolon, expand $HOME and run the backquoted
    // command. Arriving as a single unchanged line proves that none was involved.
    const std::string url = "https://example.invalid/a b;touch $HOME/pwned`id`";
    table.open_external_url(url);
    EXPECT_EQ(recorded(), url + "\nend\n");
    table.open_folder("/tmp/My Videos/it's here");
    EXPECT_EQ(recorded(), "/tmp/My Videos/it's here\nend\n");

    // Nothing to open starts nothing: the next record is the folder's.
    table.open_external_url("");
    // The explicit length keeps the zero byte inside the view. Passed on as a program argument,
    // the text would be cut to "a".
    table.open_external_url(std::string_view("a\0b", 3));
    table.open_folder("/srv");
    EXPECT_EQ(recorded(), "/srv\nend\n");
}

class WindowState : public LivePlayer {};

TEST_F(WindowState, FullscreenIsSetAndToggledThroughThePlayer) {
    const pa::PlatformTable& platform = pa::get();
    platform.set_fullscreen(true);
    // The player reports the change some time after the request, so each step waits for it. A
    // toggle sent earlier could start from the old state.
    ASSERT_TRUE(wait_until([] { return mpv::player_state().fullscreen.load(); }));
    platform.set_fullscreen(false);
    ASSERT_TRUE(wait_until([] { return !mpv::player_state().fullscreen.load(); }));
    platform.toggle_fullscreen();
    ASSERT_TRUE(wait_until([] { return mpv::player_state().fullscreen.load(); }));
    platform.toggle_fullscreen();
    ASSERT_TRUE(wait_until([] { return !mpv::player_state().fullscreen.load(); }));
}

TEST_F(WindowState, ThePositionIsTheWindowsCornerInTheWorkArea) {
    const DisplayConnection display = open_display();
    const Window root = DefaultRootWindow(display.get());
    XMoveWindow(display.get(), video_window(), 30, 40);
    XSync(display.get(), False);
    // A move or a new work area reaches the platform with a delay, so the position is read
    // repeatedly until both coordinates match.
    const auto position_is = [](std::int32_t x, std::int32_t y) {
        return wait_until([&] {
            const std::optional<pa::WindowPosition> position = pa::get().window_position();
            return position && position->x == x && position->y == y;
        });
    };
    EXPECT_TRUE(position_is(30, 40));

    // The work area as x, y, width and height, in long as Xlib expects for format 32. With its
    // corner at 10,5 the window at 30,40 is reported at 20,35.
    const long area[] = {10, 5, 1900, 1000};
    const Atom work_area = XInternAtom(display.get(), "_NET_WORKAREA", False);
    XChangeProperty(display.get(), root, work_area, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XSync(display.get(), False);
    EXPECT_TRUE(position_is(20, 35));
    // The state source returns a function, which is called at once and must agree with
    // window_position(). A missing position becomes -1 and fails the comparison instead of being
    // dereferenced.
    EXPECT_EQ(pa::get().window_state_source()().position.value_or(pa::WindowPosition{-1, -1}).x, 20);

    // Without the property the position counts from the screen's corner again. Were the old area
    // still used, the window at 0,0 would be reported at -10,-5.
    XDeleteProperty(display.get(), root, work_area);
    XMoveWindow(display.get(), video_window(), 0, 0);
    XSync(display.get(), False);
    EXPECT_TRUE(position_is(0, 0));
}

}  // namespace
}  // namespace crv::linux_platform::testing
