// The paste shortcut: the platform's clipboard text is inserted by the page.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "crv_cef/menu/paste.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::cef {
namespace {

using Lines = std::vector<std::string>;
using testing::FakePlatform;

// A test calls open() before type() or scripts(), because until then m_id is 0 and names no opened
// browser.
class Paste : public HostTest {
protected:
    // The fake platform's answers go in with start(), before the layer exists, so they are already
    // in force when the first key is typed.
    void open(testing::FakePlatformAnswers answers) {
        m_without_renderer = true;
        start(PaintMode::Software, std::move(answers));
        m_web = open_layer("web", "https://media.example/web/");
        m_id = browser_id(m_web);
    }
    // Types the key; true when the program took it.
    bool type(cef_key_event_type_t type, int key, std::uint32_t modifiers) {
        cef_sim::pre_key_event(m_id, type, key, modifiers);
        // The wait comes before the read, so that the last recorded answer is the one for this key
        // and not for an earlier one.
        settle();
        const std::string answer = cef_sim::browser(m_id)->pre_key_events.back();
        return answer.ends_with("=1");
    }
    Lines scripts() const { return cef_sim::browser(m_id)->scripts; }

    LayerPtr m_web;
    int m_id = 0;
};

TEST_F(Paste, OnlyTheShortcutIsTakenAndTheClipboardTextIsInserted) {
    testing::FakePlatformAnswers answers;
    answers.clipboard_text = "x";
    open(answers);
    // One key event and whether the program should claim it. Extra Shift is accepted, extra Alt is
    // not, and only the raw key-down counts, so one press with its char and key-up events pastes
    // once.
    struct Case {
        cef_key_event_type_t type;
        int key;
        std::uint32_t modifiers;
        bool taken;
    };
    const std::vector<Case> cases{
        {KEYEVENT_RAWKEYDOWN, 'V', EVENTFLAG_CONTROL_DOWN, true},
        {KEYEVENT_RAWKEYDOWN, 'V', EVENTFLAG_CONTROL_DOWN | EVENTFLAG_SHIFT_DOWN, true},
        {KEYEVENT_RAWKEYDOWN, 'V', EVENTFLAG_CONTROL_DOWN | EVENTFLAG_ALT_DOWN, false},
        {KEYEVENT_RAWKEYDOWN, 'V', EVENTFLAG_NONE, false},
        {KEYEVENT_RAWKEYDOWN, 'V', EVENTFLAG_COMMAND_DOWN, false},  // not this platform's key
        {KEYEVENT_RAWKEYDOWN, 'C', EVENTFLAG_CONTROL_DOWN, false},
        {KEYEVENT_KEYUP, 'V', EVENTFLAG_CONTROL_DOWN, false},
        {KEYEVENT_CHAR, 'V', EVENTFLAG_CONTROL_DOWN, false},
    };
    // Running total of scripts expected so far: 2 after the second case, then still 2 through the
    // six refused ones. Comparing totals after each key also catches a key that is refused but
    // inserts text anyway.
    std::size_t inserted = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(type(c.type, c.key, c.modifiers), c.taken)
            << "type " << c.type << " key " << c.key << " modifiers " << c.modifiers;
        inserted += c.taken ? 1 : 0;
        EXPECT_EQ(scripts().size(), inserted);
    }
    EXPECT_EQ(scripts().back(), "document.execCommand('insertText',false,\"x\");");
}

TEST_F(Paste, TheCommandKeyPastesOnPlatformsWhereItIsTheShortcut) {
    testing::FakePlatformAnswers answers;
    // With this display server the shortcut moves from Control to Command, so the same two key
    // presses give the opposite answers to the table above.
    answers.display_server_kind = platform_abi::kDisplayServerMac;
    answers.clipboard_text = "x";
    open(answers);
    EXPECT_TRUE(type(KEYEVENT_RAWKEYDOWN, 'V', EVENTFLAG_COMMAND_DOWN));
    EXPECT_FALSE(type(KEYEVENT_RAWKEYDOWN, 'V', EVENTFLAG_CONTROL_DOWN));
    EXPECT_EQ(scripts().size(), 1U);
}

TEST_F(Paste, AnEmptyClipboardIsSwallowedAndAPlatformThatDoesNotPasteIsLeftAlone) {
    open({});
    EXPECT_TRUE(type(KEYEVENT_RAWKEYDOWN, 'V', EVENTFLAG_CONTROL_DOWN));
    // The clipboard read being the last platform call shows that the shortcut was recognised, so
    // the missing script comes from the empty text.
    EXPECT_EQ(FakePlatform::the().calls().back(), "read_clipboard_text");
    EXPECT_TRUE(scripts().empty());

    // The current answers are copied and changed while the layer stays open. The text is now
    // non-empty, so only intercept_paste can explain that nothing is inserted.
    testing::FakePlatformAnswers answers = FakePlatform::the().answers();
    answers.intercept_paste = false;
    answers.clipboard_text = "x";
    FakePlatform::the().set_answers(answers);
    EXPECT_FALSE(type(KEYEVENT_RAWKEYDOWN, 'V', EVENTFLAG_CONTROL_DOWN));
    EXPECT_TRUE(scripts().empty());
}

TEST_F(Paste, AnyTextArrivesAsOneValidLiteral) {
    // The third text needs its explicit length of 10, three letters, the NUL and six letters,
    // since construction from a plain C string would stop at "nul".
    const std::vector<std::string> texts{
        "say \"hi\"\nbye",
        "back\\slash\ttab\r",
        std::string("nul\0inside", 10),
        "\x01\x1f caf\xc3\xa9 \xe2\x80\xa8 </script>",
        "'); alert(1); ('",
    };
    for (const std::string& text : texts) {
        const std::string script = paste_script(text);
        const std::string prefix = "document.execCommand('insertText',false,";
        ASSERT_TRUE(script.starts_with(prefix)) << script;
        ASSERT_TRUE(script.ends_with(");")) << script;
        // The 2 is the length of the closing ");". For the text x, what remains is the three
        // characters "x" with its double quotes.
        const std::string literal =
            script.substr(prefix.size(), script.size() - prefix.size() - 2);
        // A raw line feed would end a JavaScript string literal early, so both characters must
        // arrive as escapes.
        EXPECT_EQ(literal.find('\0'), std::string::npos);
        EXPECT_EQ(literal.find('\n'), std::string::npos);
        // Parsing as JSON does the page's unescaping. It throws on trailing text, so a text that
        // broke out of its quotes would fail here.
        const auto parsed = nlohmann::json::parse(literal);
        ASSERT_TRUE(parsed.is_string()) << literal;
        EXPECT_EQ(parsed.get<std::string>(), text);
    }
    // The loop accepts any valid escaping; this pins the exact one, with a short \n for the line
    // feed.
    EXPECT_EQ(paste_script("say \"hi\"\nbye"),
              "document.execCommand('insertText',false,\"say \\\"hi\\\"\\nbye\");");
}

}  // namespace
}  // namespace crv::cef
