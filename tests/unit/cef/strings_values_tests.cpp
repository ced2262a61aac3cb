// Strings, values, process messages and reference counting of the stand-in.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_process_message_capi.h"
#include "include/capi/cef_task_capi.h"
#include "include/capi/cef_values_capi.h"
#include "include/internal/cef_string.h"

namespace {

using cef_cpp::Ref;
using cef_cpp::String;

// The last argument of 1 makes value own a copy of the text, so it has to be cleared, and only
// after the conversion has read it.
std::string utf16_round_trip(const std::u16string& text) {
    cef_string_t value{};
    cef_string_utf16_set(text.data(), text.size(), &value, 1);
    std::string out = cef_cpp::to_utf8(&value);
    cef_string_utf16_clear(&value);
    return out;
}

TEST(CefStrings, Utf16ToUtf8ReplacesUnpairedSurrogates) {
    struct Case {
        std::u16string input;
        std::string expected;
    };
    // Each unpaired surrogate becomes one U+FFFD, the bytes ef bf bd, and its neighbours stay
    // intact. A proper pair joins into one four-byte character, while the same halves in reverse
    // order give two replacements. The literal before "b" is split because b is a hex digit and
    // would otherwise be read as part of the \xbd escape.
    const Case cases[] = {
        {u"plain", "plain"},
        {u"caf\u00e9 \u20ac", "caf\xc3\xa9 \xe2\x82\xac"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
        {std::u16string{u'a', char16_t(0xD83D), u'b'}, "a\xef\xbf\xbd"
                                                       "b"},                               // lone high
        {std::u16string{char16_t(0xDE00), u'x'}, "\xef\xbf\xbdx"},                         // lone low
        {std::u16string{u'x', char16_t(0xD83D)}, "x\xef\xbf\xbd"},                         // high at the end
        {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xef\xbf\xbd\xef\xbf\xbd"},  // reversed
        {u"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf16_round_trip(c.input), c.expected);
    }
}

TEST(CefStrings, Utf8ToUtf16RejectsMalformedInput) {
    const std::string good[] = {"", "ascii", "\xc3\xa9", "\xf0\x9f\x98\x80", "a\0b"};
    for (const std::string& text : good) {
        const String value(text);
        EXPECT_TRUE(value.valid());
        EXPECT_EQ(cef_cpp::to_utf8(value.get()), text);
    }
    // In order: a sequence cut short, an overlong form of a slash, an encoded surrogate (U+D800),
    // a value past U+10FFFF, a byte that UTF-8 never uses, and a continuation byte with nothing
    // before it.
    const std::string bad[] = {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff",
                               "ok\x80"};
    for (const std::string& text : bad) {
        const String value(text);
        EXPECT_FALSE(value.valid()) << testing::PrintToString(text);
        // Rejected text can be passed on in two ways: get_or_null gives null, while get still
        // gives a string that can be read, with length 0.
        EXPECT_EQ(value.get_or_null(), nullptr);
        EXPECT_EQ(value.get()->length, 0U);
    }
}

TEST(CefStrings, BorrowedStringIsNotFreed) {
    const std::u16string text = u"borrowed";
    cef_string_t value{};
    // With 0 as the last argument nothing is copied: value points into text and has no destructor,
    // so text must outlive it. Clearing then only resets the fields.
    cef_string_utf16_set(text.data(), text.size(), &value, 0);
    EXPECT_EQ(value.dtor, nullptr);
    EXPECT_EQ(value.str, text.data());
    cef_string_utf16_clear(&value);
    EXPECT_EQ(value.str, nullptr);
}

TEST(CefValues, ListAndDictionaryHoldEveryType) {
    auto list = Ref<cef_list_value_t>::adopt(cef_list_value_create());
    list->set_bool(list.get(), 0, 1);
    list->set_int(list.get(), 1, -7);
    list->set_double(list.get(), 2, 2.5);
    list->set_string(list.get(), 3, String("t\xc3\xa9xt").get());
    list->set_null(list.get(), 5);  // grows, leaving index 4 null as well
    ASSERT_EQ(list->get_size(list.get()), 6U);
    EXPECT_EQ(list->get_type(list.get(), 0), VTYPE_BOOL);
    EXPECT_EQ(list->get_bool(list.get(), 0), 1);
    EXPECT_EQ(list->get_int(list.get(), 1), -7);
    EXPECT_DOUBLE_EQ(list->get_double(list.get(), 2), 2.5);
    EXPECT_EQ(cef_cpp::take_utf8(list->get_string(list.get(), 3)), "t\xc3\xa9xt");
    EXPECT_EQ(list->get_type(list.get(), 4), VTYPE_NULL);
    // An index past the end is reported as invalid, unlike index 4, which exists and holds null.
    EXPECT_EQ(list->get_type(list.get(), 9), VTYPE_INVALID);
    // A getter of the wrong type gives the zero value, never a crash.
    EXPECT_EQ(list->get_int(list.get(), 3), 0);
    EXPECT_EQ(list->get_string(list.get(), 1), nullptr);
    // Removing index 0 moves the rest down by one, so the -7 from index 1 is now at 0 and five
    // entries remain.
    EXPECT_EQ(list->remove(list.get(), 0), 1);
    EXPECT_EQ(list->get_int(list.get(), 0), -7);

    auto dict = Ref<cef_dictionary_value_t>::adopt(cef_dictionary_value_create());
    const String key("functions");
    // set_list uses up the reference it is given, so a shared one is passed and the test's own Ref
    // stays valid.
    dict->set_list(dict.get(), key.get(), list.share());
    EXPECT_EQ(dict->has_key(dict.get(), key.get()), 1);
    EXPECT_EQ(dict->get_type(dict.get(), key.get()), VTYPE_LIST);
    EXPECT_EQ(dict->has_key(dict.get(), String("missing").get()), 0);
    // The getter returns a reference that the caller owns, hence adopt and not retain.
    auto stored = Ref<cef_list_value_t>::adopt(dict->get_list(dict.get(), key.get()));
    EXPECT_EQ(stored->get_size(stored.get()), 5U);
}

TEST(CefValues, SetStoresACopyAndGetSharesTheChild) {
    auto dict = Ref<cef_dictionary_value_t>::adopt(cef_dictionary_value_create());
    auto child = Ref<cef_list_value_t>::adopt(cef_list_value_create());
    const String key("k");
    // The dictionary takes a copy at this moment, when the list is still empty. That is why the
    // later write to child leaves the stored size at 0.
    dict->set_list(dict.get(), key.get(), child.share());
    child->set_int(child.get(), 0, 1);  // after the set: not seen by the parent
    auto view = Ref<cef_list_value_t>::adopt(dict->get_list(dict.get(), key.get()));
    EXPECT_EQ(view->get_size(view.get()), 0U);
    view->set_int(view.get(), 0, 42);  // through the shared child: seen by the parent
    auto again = Ref<cef_list_value_t>::adopt(dict->get_list(dict.get(), key.get()));
    EXPECT_EQ(again->get_int(again.get(), 0), 42);
    // The copy reaches down into the child list: view is changed to 43 afterwards, yet the copied
    // list still holds 42.
    auto copy = Ref<cef_dictionary_value_t>::adopt(dict->copy(dict.get(), 0));
    view->set_int(view.get(), 0, 43);
    auto copied = Ref<cef_list_value_t>::adopt(copy->get_list(copy.get(), key.get()));
    EXPECT_EQ(copied->get_int(copied.get(), 0), 42);
}

TEST(CefProcessMessage, NameAndArgumentsSurviveCopy) {
    // A message needs a name; without one nothing is created.
    EXPECT_EQ(cef_process_message_create(nullptr), nullptr);
    auto message = Ref<cef_process_message_t>::adopt(
        cef_process_message_create(String("playerLoad").get()));
    {
        // Writes through the message's own argument list, with no call to set it back. The scope
        // drops this reference before the copy is made, so the values must live in the message
        // itself.
        auto args = Ref<cef_list_value_t>::adopt(message->get_argument_list(message.get()));
        args->set_string(args.get(), 0, String("http://x/a.mkv").get());
        args->set_int(args.get(), 1, 1500);
    }
    auto copy = Ref<cef_process_message_t>::adopt(message->copy(message.get()));
    EXPECT_EQ(cef_cpp::take_utf8(copy->get_name(copy.get())), "playerLoad");
    auto args = Ref<cef_list_value_t>::adopt(copy->get_argument_list(copy.get()));
    EXPECT_EQ(args->get_size(args.get()), 2U);
    EXPECT_EQ(cef_cpp::take_utf8(args->get_string(args.get(), 0)), "http://x/a.mkv");
    EXPECT_EQ(args->get_int(args.get(), 1), 1500);
}

// A task that does nothing when run and counts its destruction, so the test can tell when, and how
// often, the object was freed. The counter is borrowed and must outlive it.
struct Counted : cef_cpp::RefCounted<cef_task_t> {
    explicit Counted(std::atomic<int>* destroyed) : m_destroyed(destroyed) {
        api.execute = [](cef_task_t*) CEF_CALLBACK {};
    }
    ~Counted() { m_destroyed->fetch_add(1); }
    std::atomic<int>* m_destroyed;
};

TEST(CefRefCounting, LastReleaseFreesOnceAcrossThreads) {
    std::atomic<int> destroyed{0};
    // Starts with one reference, held here as a raw pointer, so the test has to release it by hand
    // at the end.
    cef_task_t* task = &cef_cpp::make<Counted>(&destroyed)->api;
    cef_base_ref_counted_t* base = &task->base;
    // The size covers the whole task struct and not just its base part.
    EXPECT_EQ(base->size, sizeof(cef_task_t));
    EXPECT_EQ(base->has_one_ref(base), 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([task] {
            for (int i = 0; i < 10000; ++i) {
                // Adds a reference, moves it and drops it 10000 times in each of four threads. The
                // move must neither add nor drop one, or the count after the joins would not be
                // back at one.
                auto extra = Ref<cef_task_t>::retain(task);
                Ref<cef_task_t> moved = std::move(extra);
            }
        });
    }
    // The count is only settled once all threads are done, so the joins come before the next
    // check.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(base->has_one_ref(base), 1);
    base->add_ref(base);
    EXPECT_EQ(base->has_one_ref(base), 0);
    EXPECT_EQ(base->has_at_least_one_ref(base), 1);
    // Release returns 1 only when it dropped the last reference. Here two are held, so the first
    // call gives 0 and the object lives on.
    EXPECT_EQ(base->release(base), 0);
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(base->release(base), 1);
    // The object is gone by now, so base and task must not be touched and only the counter is
    // read.
    EXPECT_EQ(destroyed.load(), 1);
}

}  // namespace
