// The chromium engine behind the stand-in, with Debian's real Chromium:
// pages from a local HTTP server and from the program's scheme load, paint
// at the view's size in their own colours, run scripts, a crashed page is
// loaded again once, and a Chromium that dies reports its browsers closed.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

#include "include/capi/cef_app_capi.h"
#include "cef/src/chromium/engine.h"
#include "tests/integration/cef/chromium_fixture.h"
#include "tests/support/process_runner.h"

namespace cef_engine_test {
namespace {

// The steps share one browser and one Recorder, whose lists only grow here, so each later wait
// checks the whole history and not just the newest event: {200} after the first page, {200, 404}
// after the last.
TEST_F(ChromiumEngine, AServedPageLoadsWithItsStatusPaintsItsColourAndRunsScripts) {
    const std::string server = serve({{"/page", "background:rgb(200,30,40)"}});
    open(server + "/page");
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) {
        return seen.load_statuses == std::vector<int>{200};
    }));
    // Opaque alpha FF, then 200, 30 and 40 as C8, 1E and 28; an engine that swapped red and blue
    // would deliver 0xFF281EC8 instead.
    EXPECT_TRUE(paints(0xFFC81E28, 320, 200));
    const Paint last = m_recorder->seen().paints.back();
    // The one dirty rectangle has to span the full 320 by 200 view. The assertion stops the test
    // before dirty[0] is read from an empty list.
    ASSERT_EQ(last.dirty.size(), 1U);
    EXPECT_EQ(last.dirty[0].width, 320);
    EXPECT_EQ(last.dirty[0].height, 200);
    auto frame = main_frame();
    EXPECT_EQ(cef_cpp::take_utf8(frame->get_url(frame.get())), server + "/page");

    // One script covers both effects: the new background must cause another paint, and the two
    // console arguments must arrive joined as "painted 2". Source and line follow after the bar
    // and are left out of the comparison.
    frame->execute_java_script(frame.get(),
                               cef_cpp::String("document.documentElement.style.background='rgb(10,20,250)';"
                                               "console.warn('painted', 2)")
                                   .get(),
                               nullptr, 0);
    EXPECT_TRUE(paints(0xFF0A14FA, 320, 200));
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) {
        return !seen.console.empty() && seen.console.back().starts_with("painted 2|");
    }));

    // The server knows only "/page", so this path gets a 404. That still counts as a load with a
    // status, not as a load error.
    frame->load_url(frame.get(), cef_cpp::String(server + "/missing").get());
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) {
        return seen.load_statuses == std::vector<int>{200, 404};
    }));
}

// Each navigation waits for the status count to rise before the next begins, so none overtakes
// another and load_starts has a fixed order to compare against.
TEST_F(ChromiumEngine, CommitsTellTheEmbeddersNavigationsFromThePagesOwn) {
    const std::string server = serve({{"/a", ""}, {"/b", ""}, {"/c", ""}});
    open(server + "/a");
    auto frame = main_frame();
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) { return seen.load_statuses.size() == 1; }));
    frame->execute_java_script(
        frame.get(), cef_cpp::String("location.href='" + server + "/b'").get(), nullptr, 0);
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) { return seen.load_statuses.size() == 2; }));
    // A load within the same document commits nothing; the next commit is
    // still the page's own.
    frame->load_url(frame.get(), cef_cpp::String(server + "/b#part").get());
    // If the engine still held the fragment load above as a pending navigation of the program's,
    // this commit would use it up and /c would be recorded as "|program".
    frame->execute_java_script(
        frame.get(), cef_cpp::String("location.href='" + server + "/c'").get(), nullptr, 0);
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) { return seen.load_statuses.size() == 3; }));
    frame->load_url(frame.get(), cef_cpp::String(server + "/a").get());
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) { return seen.load_statuses.size() == 4; }));
    // Five navigations leave four entries: /b#part stays within the document of /b and adds none.
    EXPECT_EQ(m_recorder->seen().load_starts,
              (std::vector<std::string>{server + "/a|program", server + "/b|page",
                                        server + "/c|page", server + "/a|program"}));
}

// 255 * 0.5 is 127.5, so alpha is about 0x80 and premultiplied red about 0x80 as well. Straight
// colour would give 0x80FF0000, and an opaque white page background would turn the pixel into a
// solid pink.
TEST_F(ChromiumEngine, TheDefaultBackgroundIsTransparentAndFramesArePremultiplied) {
    const std::string server = serve({{"/", "background:rgba(255,0,0,0.5)"}});
    open(server + "/");
    // Half-transparent red over nothing: red and alpha both near 0x80.
    EXPECT_TRUE(paints(0x80800000, 320, 200)) << std::hex << m_recorder->seen().paints.back().centre;
}

// The box stays in the top 8 pixels and within 48 of the left edge, so the centre of the 320 by
// 200 view shows only the page's background, during the animation and after it.
TEST_F(ChromiumEngine, TheScreenshotThatSettlesAnAnimationIsPremultipliedToo) {
    // A corner box moves for half a second, then the page stands still: the
    // last paint is the settling screenshot, which Chromium stores with
    // straight colour.
    const std::string server = serve_pages({{"/", page("background:rgba(255,0,0,0.5)", R"(
        const box = document.createElement('div');
        box.style.cssText = 'position:fixed;left:0;top:0;width:8px;height:8px;background:#00f';
        document.body.appendChild(box);
        const start = performance.now();
        (function move(now) {
            box.style.left = ((now - start) / 10 % 40) + 'px';
            if (now - start < 500) {
                requestAnimationFrame(move);
            } else {
                console.log('still');
            }
        })(start);
    )")}});
    open(server + "/");
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) {
        return std::any_of(seen.console.begin(), seen.console.end(),
                           [](const std::string& line) { return line.starts_with("still|"); });
    }));
    // The frames of the animation have the same centre colour as the final one. Without this pause
    // the check below could pass on one of them before the settling screenshot has arrived.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(paints(0x80800000, 320, 200));
}

// The view is given as 200 by 120 with a scale of 2, so the frame must measure 400 by 240.
TEST_F(ChromiumEngine, FramesHaveTheViewSizeInDevicePixels) {
    const std::string server = serve({{"/", "background:rgb(0,255,0)"}});
    open(server + "/", 200, 120, 2.0F);
    EXPECT_TRUE(paints(0xFF00FF00, 400, 240));
    const Paint last = m_recorder->seen().paints.back();
    EXPECT_EQ(last.width, 400);
    EXPECT_EQ(last.height, 240);
}

TEST_F(ChromiumEngine, AnAppPageIsServedByTheRegisteredFactoryUnderItsOwnUrl) {
    serve_app(page("background:rgb(20,160,90)", "console.log(location.protocol)"));
    open("app://resources/page.html?x=1");
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) {
        return seen.load_statuses == std::vector<int>{200};
    }));
    EXPECT_TRUE(paints(0xFF14A05A, 320, 200));
    auto frame = main_frame();
    EXPECT_EQ(cef_cpp::take_utf8(frame->get_url(frame.get())), "app://resources/page.html?x=1");
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) {
        return !seen.console.empty() &&
               seen.console.back() == "https:|app://resources/page.html?x=1|1";
    }));
}

TEST_F(ChromiumEngine, AnAppUrlWithoutAFactoryFailsToLoad) {
    open("app://resources/nothing.html");
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) { return !seen.load_errors.empty(); }));
    EXPECT_NE(m_recorder->seen().load_errors[0].find("app://resources/nothing.html"),
              std::string::npos);
}

// The order matters: the click at (20, 10) lands inside the 100 by 40 field at the page's corner
// and focuses it, and only then do the characters have somewhere to go.
TEST_F(ChromiumEngine, KeysAndClicksReachThePageAsTrustedInput) {
    serve_app("<!doctype html><body style='margin:0'>"
              "<input id=field style='width:100px;height:40px'>"
              "<script>"
              "field.oninput = () => console.log('value', field.value);"
              "addEventListener('mousedown', e => console.log("
              "'down', e.clientX, e.clientY, e.button, e.isTrusted));"
              "</script></body>");
    open("app://resources/input.html");
    ASSERT_TRUE(loaded());
    auto input = host();
    const cef_mouse_event_t inside{20, 10, 0};
    input->send_mouse_move_event(input.get(), &inside, 0);
    // The fourth argument tells press (0) from release (1); the last is the click count.
    input->send_mouse_click_event(input.get(), &inside, MBT_LEFT, 0, 1);
    input->send_mouse_click_event(input.get(), &inside, MBT_LEFT, 1, 1);
    // One ASCII and one accented character, sent as character events alone with no key down or up
    // around them. The second shows that text beyond ASCII reaches the field and comes back as
    // UTF-8.
    for (const char16_t character : {u'h', u'\u00e9'}) {
        cef_key_event_t key{};
        key.size = sizeof(key);
        key.type = KEYEVENT_CHAR;
        key.character = key.unmodified_character = character;
        key.windows_key_code = character;
        input->send_key_event(input.get(), &key);
    }
    // The field logs after each character, "value h" and then "value hé", so the last line shows
    // both arrived in order. The count of one rules out a press delivered twice, and "true" is the
    // event's isTrusted.
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) {
        return std::count(seen.console.begin(), seen.console.end(),
                          "down 20 10 0 true|app://resources/input.html|1") == 1 &&
               !seen.console.empty() && seen.console.back().starts_with("value h\u00e9|");
    })) << ::testing::PrintToString(m_recorder->seen().console);
}

// Only raw key down and key up are sent, so the page's names must come from the Windows key code
// and the modifiers: 'F' reads as "f" alone and as "F" with shift, while the code stays KeyF.
// JSON.stringify puts quotes around the key, which makes the space visible.
TEST_F(ChromiumEngine, KeysReachThePageWithTheNamesPagesReadThem) {
    serve_app("<!doctype html><body><script>"
              "addEventListener('keydown', e => console.log('down', JSON.stringify(e.key), e.code));"
              "addEventListener('keyup', e => console.log('up', JSON.stringify(e.key), e.code));"
              "</script></body>");
    open("app://resources/keys.html");
    ASSERT_TRUE(loaded());
    auto input = host();
    struct Press {
        int windows_key_code;
        uint32_t modifiers;
    };
    for (const Press press : {Press{0x1B, 0}, Press{'F', 0}, Press{'F', EVENTFLAG_SHIFT_DOWN},
                              Press{0x20, 0}, Press{0x25, 0}, Press{0x72, 0}}) {
        cef_key_event_t key{};
        key.size = sizeof(key);
        key.windows_key_code = press.windows_key_code;
        key.modifiers = press.modifiers;
        for (const cef_key_event_type_t type : {KEYEVENT_RAWKEYDOWN, KEYEVENT_KEYUP}) {
            key.type = type;
            input->send_key_event(input.get(), &key);
        }
    }
    const std::vector<std::string> wanted{
        "down \"Escape\" Escape", "up \"Escape\" Escape", "down \"f\" KeyF",
        "up \"f\" KeyF", "down \"F\" KeyF", "up \"F\" KeyF",
        "down \" \" Space", "up \" \" Space", "down \"ArrowLeft\" ArrowLeft",
        "up \"ArrowLeft\" ArrowLeft", "down \"F3\" F3", "up \"F3\" F3"};
    // Cuts each line at its first bar, leaving the message without source and line.
    const auto messages = [](const Seen& seen) {
        std::vector<std::string> lines;
        for (const std::string& line : seen.console) {
            lines.push_back(line.substr(0, line.find('|')));
        }
        return lines;
    };
    // Six presses with two events each make twelve lines. Waiting for at least that many lets a
    // surplus line show up in the comparison below instead of as a timeout.
    EXPECT_TRUE(m_recorder->wait([&](const Seen& seen) { return messages(seen).size() >= wanted.size(); }));
    EXPECT_EQ(messages(m_recorder->seen()), wanted);
}

// The link is a block 100 pixels high across the whole width, so a click at (30, 30) hits it.
TEST_F(ChromiumEngine, ALinkToANewWindowIsReportedAsAPopupAndItsOpenerStaysPut) {
    serve_app("<!doctype html><body style='margin:0'>"
              "<a href='app://resources/elsewhere.html' target='_blank' "
              "style='display:block;width:100%;height:100px'>away</a></body>");
    open("app://resources/links.html");
    ASSERT_TRUE(loaded());
    auto input = host();
    const cef_mouse_event_t on_link{30, 30, 0};
    input->send_mouse_click_event(input.get(), &on_link, MBT_LEFT, 0, 1);
    input->send_mouse_click_event(input.get(), &on_link, MBT_LEFT, 1, 1);
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) { return !seen.popups.empty(); }));
    EXPECT_EQ(m_recorder->seen().popups,
              std::vector<std::string>{"app://resources/elsewhere.html|3|1"});
    // The page that opened it stays where it was.
    auto frame = main_frame();
    EXPECT_EQ(cef_cpp::take_utf8(frame->get_url(frame.get())), "app://resources/links.html");
}

// Kills every renderer process of the running Chromium, as a crash would end them.
int kill_renderers() {
    int killed = 0;
    // All descendants are searched, since on Linux Chromium's renderers are usually forked from a
    // helper process and are not direct children of the main one.
    for (pid_t pid : crv::testing::descendants_of(cef_runtime::chromium::engine_process_id())) {
        if (crv::testing::command_line_of(pid).find("--type=renderer") != std::string::npos) {
            // Only signals that were delivered count, so a caller asserting more than zero knows
            // that a renderer was really hit.
            killed += ::kill(pid, SIGKILL) == 0 ? 1 : 0;
        }
    }
    return killed;
}

// Each load adds one status: the first load and the reload make two. The second crash must leave
// the count at two and close the browser.
TEST_F(ChromiumEngine, ACrashedPageIsLoadedAgainOnceAndItsBrowserClosesWhenItCrashesAgain) {
    const std::string server = serve({{"/", "background:rgb(0,0,255)"}});
    open(server + "/");
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(paints(0xFF0000FF, 320, 200));
    ASSERT_GT(kill_renderers(), 0);
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) { return seen.load_statuses.size() == 2; }));
    // The page loaded again shows what it showed, which is no new frame: a
    // change shows that the new renderer paints.
    auto frame = main_frame();
    frame->execute_java_script(
        frame.get(), cef_cpp::String("document.documentElement.style.background='rgb(0,255,0)'").get(), nullptr,
        0);
    EXPECT_TRUE(paints(0xFF00FF00, 320, 200));
    // The first crash must stay hidden from the client: the same browser goes on with a new
    // renderer.
    EXPECT_FALSE(m_recorder->seen().closed);

    ASSERT_GT(kill_renderers(), 0);
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) { return seen.closed; }));
    EXPECT_EQ(m_recorder->seen().load_statuses.size(), 2U);
}

TEST_F(ChromiumEngine, AChromiumThatDiesReportsItsBrowsersClosed) {
    const std::string server = serve({{"/", "background:rgb(0,0,255)"}});
    open(server + "/");
    ASSERT_TRUE(paints(0xFF0000FF, 320, 200));
    // This kills the main process, not a renderer, so there is nothing left to reload the page in
    // and the close has to be reported by the engine itself.
    ASSERT_EQ(::kill(cef_runtime::chromium::engine_process_id(), SIGKILL), 0);
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) { return seen.closed; }));
    // The browser object turns invalid right after on_before_close returns.
    auto browser = m_recorder->seen().browser;
    // The recorder can see the close while the callback is still running, so validity is polled
    // for up to 500 times 10 ms, five seconds. The reference copied from the recorder keeps the
    // object alive meanwhile.
    for (int i = 0; i < 500 && browser->is_valid(browser.get()) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(browser->is_valid(browser.get()), 0);
}

}  // namespace
}  // namespace cef_engine_test
