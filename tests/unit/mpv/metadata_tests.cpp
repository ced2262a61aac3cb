/*
 * Pins down how parse_item_metadata() turns a server item's JSON text into ItemMetadata. The first
 * test runs a table of small texts and compares whole results, so a field that should have stayed
 * at its default is checked as well. The second feeds very long or deeply nested texts, where the
 * parser has to return a result rather than exhaust the stack. Unusable text gives a default
 * ItemMetadata in both.
 */
#include <gtest/gtest.h>

#include <string>

#include "mpv/metadata.h"

namespace crv::mpv {
namespace {

// One table row; name is printed on failure to tell the rows apart.
struct Case {
    const char* name;
    std::string json;
    ItemMetadata expected;
};

// Takes the fields in the order ItemMetadata declares them, since the braces below fill it by
// position. Duration is in microseconds.
ItemMetadata meta(std::string id, std::string title, std::string artist, std::string album, std::int64_t duration,
                  std::int32_t track, MediaKind kind) {
    return ItemMetadata{std::move(id), std::move(title), std::move(artist), std::move(album), duration, track, kind};
}

TEST(ParseItemMetadata, ReadsTheServerItemFields) {
    // Ticks are divided by ten: 72000000000 becomes 7200000000, and -15 becomes -1, not -2. 1e300
    // is first capped at the largest 64-bit value, 9223372036854775807, which gives
    // 922337203685477580. An index keeps its low 32 bits, so 4294967297, which is 2^32 + 1,
    // becomes 1, while one written with a fraction or exponent counts as missing.
    const Case cases[] = {
        {"movie", R"({"Id":"a1","Name":"Film","Type":"Movie","RunTimeTicks":72000000000})",
         meta("a1", "Film", "", "", 7200000000, 0, MediaKind::Video)},
        {"episode: empty series falls back to the first artist",
         R"({"Type":"Episode","SeriesName":"","Artists":["Band","Other"]})",
         meta("", "", "Band", "", 0, 0, MediaKind::Video)},
        {"series and season win", R"({"SeriesName":"Show","SeasonName":"S1","Album":"A","Artists":["X"]})",
         meta("", "", "Show", "S1", 0, 0, MediaKind::Other)},
        {"album when the season is empty", R"({"SeasonName":"","Album":"Record","Type":"Audio","IndexNumber":7})",
         meta("", "", "", "Record", 0, 7, MediaKind::Audio)},
        {"ticks lose their last digit", R"({"RunTimeTicks":12345678})", meta("", "", "", "", 1234567, 0, MediaKind::Other)},
        {"negative ticks truncate toward zero", R"({"RunTimeTicks":-15})", meta("", "", "", "", -1, 0, MediaKind::Other)},
        {"huge ticks saturate", R"({"RunTimeTicks":1e300})",
         meta("", "", "", "", 922337203685477580, 0, MediaKind::Other)},
        {"fractional ticks", R"({"RunTimeTicks":105.9})", meta("", "", "", "", 10, 0, MediaKind::Other)},
        {"types are exact and case-sensitive", R"({"Type":"movie"})", meta("", "", "", "", 0, 0, MediaKind::Other)},
        {"music video and video", R"({"Type":"MusicVideo"})", meta("", "", "", "", 0, 0, MediaKind::Video)},
        {"index with a fraction", R"({"IndexNumber":3.0})", meta("", "", "", "", 0, 0, MediaKind::Other)},
        {"index with an exponent", R"({"IndexNumber":3e0})", meta("", "", "", "", 0, 0, MediaKind::Other)},
        {"index above the 64-bit range", R"({"IndexNumber":18446744073709551615})",
         meta("", "", "", "", 0, 0, MediaKind::Other)},
        {"index narrowed to 32 bits", R"({"IndexNumber":4294967297})", meta("", "", "", "", 0, 1, MediaKind::Other)},
        {"negative index", R"({"IndexNumber":-4})", meta("", "", "", "", 0, -4, MediaKind::Other)},
        {"wrong member types count as missing",
         R"({"Id":5,"Name":["x"],"SeriesName":1,"Artists":[2],"SeasonName":{},"Album":null,"RunTimeTicks":"9","Type":2})",
         meta("", "", "", "", 0, 0, MediaKind::Other)},
        {"artists that is not an array", R"({"Artists":"Solo"})", meta("", "", "", "", 0, 0, MediaKind::Other)},
        {"trailing white space is fine", "{\"Id\":\"x\"} \t\r\n", meta("x", "", "", "", 0, 0, MediaKind::Other)},
        {"trailing text is not", R"({"Id":"x"} y)", ItemMetadata{}},
        {"two values", R"({"Id":"x"}{})", ItemMetadata{}},
        {"an array", R"([{"Id":"x"}])", ItemMetadata{}},
        {"a string", R"("Id")", ItemMetadata{}},
        {"syntax error", R"({"Id":)", ItemMetadata{}},
        {"empty text", "", ItemMetadata{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_item_metadata(c.json), c.expected) << c.name;
    }
}

// Gives balanced brackets, for example "[[[]]]" for depth 3, so the text is valid JSON and depth
// alone can make it unusable.
std::string nested_arrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(ParseItemMetadata, HugeOrDeeplyNestedInputGivesWhatItCan) {
    EXPECT_EQ(parse_item_metadata(nested_arrays(200000)), ItemMetadata{});

    // A member nested a few levels is ignored like any other; nesting past
    // the limit, anywhere, makes the whole text unusable.
    EXPECT_EQ(parse_item_metadata(R"({"Id":"shallow","Extra":)" + nested_arrays(60) + "}").item_id, "shallow");
    // The enclosing object adds a level: 60 arrays make 61 levels and still parse, 70 make 71 and
    // do not. The limit lies between them, and the larger depths check that it is applied before
    // the stack runs out.
    for (const std::size_t depth : {70UL, 200000UL, 5000000UL}) {
        EXPECT_EQ(parse_item_metadata(R"({"Id":"deep","Extra":)" + nested_arrays(depth) + "}"), ItemMetadata{})
            << depth;
    }
    std::string objects;
    for (int i = 0; i < 100000; ++i) {
        objects += R"({"a":)";
    }
    // Closes all 100000 objects around the innermost value 1, so this text too is well formed.
    objects += "1" + std::string(100000, '}');
    EXPECT_EQ(parse_item_metadata(objects), ItemMetadata{});

    const std::string long_title(8 * 1024 * 1024, 't');
    // Compares lengths only, so a failure does not print 8 MiB of text.
    EXPECT_EQ(parse_item_metadata(R"({"Name":")" + long_title + R"("})").title.size(), long_title.size());

    std::string unclosed(100000, '{');
    EXPECT_EQ(parse_item_metadata(unclosed), ItemMetadata{});
}

}  // namespace
}  // namespace crv::mpv
