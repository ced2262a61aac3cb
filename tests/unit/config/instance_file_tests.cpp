#include "config/instance_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace crv::config {
namespace {

using testing::TempDir;

bool looks_like_uuid_v4(const std::string& id) {
    static const std::regex pattern("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}");
    return std::regex_match(id, pattern);
}

TEST(InstanceIdFromJson, KeepsOnlyIdentityCharacters) {
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    const std::string hundred = std::string(50, 'a') + std::string(25, '-') + std::string(25, '_');
    const Case cases[] = {
        {R"({"instanceId": "abc/def"})", "abcdef"},
        {R"({"instanceId": "A-z_09", "other": 1})", "A-z_09"},
        {R"({"instanceId": ")" + hundred + "\"}", hundred.substr(0, 64)},
        {R"({"instanceId": " ,.!/\u00e9a"})", "a"},  // the kept count ignores dropped characters
        {R"({"instanceId": "  !? .,"})", std::nullopt},
        {R"({"instanceId": ""})", std::nullopt},
        {R"({"instanceId": 42})", std::nullopt},
        {R"({"other": "abc"})", std::nullopt},
        {R"(["abc"])", std::nullopt},
        {R"({"instanceId": "abc"} junk)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(instance_id_from_json(c.text), c.expected);
    }
    EXPECT_EQ(filter_instance_id(std::string(70, 'x') + "!"), std::string(64, 'x'));
}

TEST(InstanceFileJson, IsPrettyWithoutTrailingLineFeed) {
    EXPECT_EQ(instance_file_json("0123abcd"), "{\n  \"instanceId\": \"0123abcd\"\n}");
}

TEST(FormatUuidV4, SetsVersionAndVariantBits) {
    std::array<std::uint8_t, 16> ones{};
    ones.fill(0xFF);
    EXPECT_EQ(format_uuid_v4(ones), "ffffffffffff4fffbfffffffffffffff");
    EXPECT_EQ(format_uuid_v4({}), "00000000000040008000000000000000");
}

TEST(LoadOrCreateInstanceId, CreatesTheFileOnceAndReadsItBack) {
    TempDir dir;
    const std::string path = dir.file("instance.json");
    const std::string first = load_or_create_instance_id(path);
    EXPECT_TRUE(looks_like_uuid_v4(first)) << first;
    EXPECT_EQ(dir.read("instance.json"), instance_file_json(first));
    EXPECT_EQ(load_or_create_instance_id(path), first);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"instance.json"});
}

TEST(LoadOrCreateInstanceId, UsesTheStoredIdentityFiltered) {
    TempDir dir;
    dir.write("instance.json", R"({"instanceId": "abc/def"})");
    EXPECT_EQ(load_or_create_instance_id(dir.file("instance.json")), "abcdef");
}

// A broken file is never replaced: each start gets a new identity for
// itself and the file stays as the user left it.
TEST(LoadOrCreateInstanceId, BrokenFilesAreLeftAloneAndTheIdentityLivesForTheProcessOnly) {
    const char* contents[] = {R"({"instanceId": "  !? .,"})", R"({"instanceId": 42})", "not json", "[]"};
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        TempDir dir;
        dir.write("instance.json", content);
        const std::string first = load_or_create_instance_id(dir.file("instance.json"));
        const std::string second = load_or_create_instance_id(dir.file("instance.json"));
        EXPECT_TRUE(looks_like_uuid_v4(first)) << first;
        EXPECT_NE(first, second);
        EXPECT_EQ(dir.read("instance.json"), content);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"instance.json"});
    }
}

TEST(LoadOrCreateInstanceId, UnwritablePlacesGiveAnUnsavedIdentity) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("instance.json"));  // the target is a directory
    EXPECT_TRUE(looks_like_uuid_v4(load_or_create_instance_id(dir.file("instance.json"))));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("instance.json")));

    // First start: the configuration directory does not exist yet and is not
    // created here.
    EXPECT_TRUE(looks_like_uuid_v4(load_or_create_instance_id(dir.file("config/instance.json"))));
    EXPECT_FALSE(std::filesystem::exists(dir.file("config")));
}

// Racing first starts agree: the first file written wins, the others adopt it.
TEST(LoadOrCreateInstanceId, ConcurrentFirstCallsAgreeOnOneIdentity) {
    TempDir dir;
    const std::string path = dir.file("instance.json");
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&result, &path] { result = load_or_create_instance_id(path); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(std::set<std::string>(results.begin(), results.end()).size(), 1U);
    EXPECT_EQ(dir.read("instance.json"), instance_file_json(results.front()));
}

}  // namespace
}  // namespace crv::config
