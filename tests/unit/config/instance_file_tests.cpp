/*
 * Checks how an installation's identity is read, created and kept in a small JSON file. The first
 * tests cover the pure steps: extracting and filtering an identity from text, writing the JSON and
 * formatting a UUID. The later ones run load_or_create_instance_id on real files in a fresh
 * temporary directory, where a stored identity is used, a missing one is created, and an unusable
 * file is set aside and replaced. They build on the earlier steps by comparing file contents with
 * instance_file_json.
 */
#include "config/instance_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "config/file_text.h"
#include "tests/support/temp_dir.h"

namespace crv::config {
namespace {

using testing::TempDir;

// Accepts 32 lowercase hex digits without dashes: 12 free, the version digit 4, 3 free, one of 8,
// 9, a or b for the variant, then 15 free. regex_match must cover the whole string, so extra
// characters fail.
bool looks_like_uuid_v4(const std::string& id) {
    static const std::regex pattern("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}");
    return std::regex_match(id, pattern);
}

TEST(InstanceIdFromJson, KeepsOnlyIdentityCharacters) {
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    // 100 permitted characters, so that only the length limit applies: the first 64 are the 50
    // letters and 14 of the dashes.
    const std::string hundred = std::string(50, 'a') + std::string(25, '-') + std::string(25, '_');
    // Filtering drops single characters, but an identity that ends up empty, has the wrong type or
    // sits in malformed JSON gives no value. Text after the closing brace rejects the whole input,
    // even though the identity before it is readable.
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
    // With all bits set, the fixed ones show as cleared bits: byte 6 goes from ff to 4f and byte 8
    // from ff to bf. The all-zero input shows the bits that are set, giving 40 and 80.
    ones.fill(0xFF);
    EXPECT_EQ(format_uuid_v4(ones), "ffffffffffff4fffbfffffffffffffff");
    EXPECT_EQ(format_uuid_v4({}), "00000000000040008000000000000000");
}

TEST(LoadOrCreateInstanceId, CreatesTheFileOnceAndReadsItBack) {
    TempDir dir;
    const std::string path = dir.file("instance.json");
    const InstanceIdLoad first = load_or_create_instance_id(path);
    EXPECT_TRUE(looks_like_uuid_v4(first.identity)) << first.identity;
    EXPECT_FALSE(first.unusable);
    EXPECT_EQ(dir.read("instance.json"), instance_file_json(first.identity));
    EXPECT_EQ(load_or_create_instance_id(path).identity, first.identity);
    // The identity file is the sole entry, so creating it leaves no temporary file behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"instance.json"});
}

TEST(LoadOrCreateInstanceId, UsesTheStoredIdentityFiltered) {
    TempDir dir;
    dir.write("instance.json", R"({"instanceId": "abc/def"})");
    EXPECT_EQ(load_or_create_instance_id(dir.file("instance.json")).identity, "abcdef");
}

// A file without an identity is kept aside for the user and a new identity
// takes its place, so that the next start finds the same one.
TEST(LoadOrCreateInstanceId, BrokenFilesAreKeptAsideAndANewIdentityIsStored) {
    // Brackets nested 100,000 deep would exhaust the stack of a parser that recurses without a
    // limit.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    // The last entry is one byte longer than kMaxConfigFileBytes, so it is unusable by size alone.
    const std::string contents[] = {R"({"instanceId": "  !? .,"})", R"({"instanceId": 42})", "not json", "[]", "",
                                    deep, std::string(kMaxConfigFileBytes + 1, ' ')};
    for (const std::string& content : contents) {
        // Cut to 40 characters, because the largest contents would flood the failure output.
        SCOPED_TRACE(content.substr(0, 40));
        TempDir dir;
        dir.write("instance.json", content);
        const InstanceIdLoad first = load_or_create_instance_id(dir.file("instance.json"));
        EXPECT_TRUE(looks_like_uuid_v4(first.identity)) << first.identity;
        // Both levels are asserted because the lines below dereference them.
        ASSERT_TRUE(first.unusable && first.unusable->kept_as);
        EXPECT_EQ(first.unusable->path, dir.file("instance.json"));
        EXPECT_EQ(dir.read(std::filesystem::path(*first.unusable->kept_as).filename().string()), content);
        EXPECT_EQ(dir.read("instance.json"), instance_file_json(first.identity));

        // The second load finds the replacement file, so it reports nothing unusable and sets
        // nothing else aside: the directory still holds just the new file and the kept one.
        const InstanceIdLoad second = load_or_create_instance_id(dir.file("instance.json"));
        EXPECT_EQ(second.identity, first.identity);
        EXPECT_FALSE(second.unusable);
        EXPECT_EQ(dir.entries().size(), 2U);
    }
}

TEST(LoadOrCreateInstanceId, UnwritablePlacesGiveAnUnsavedIdentity) {
    TempDir dir;
    // The configuration directory does not exist (it is created by the
    // process-wide identity, not here).
    const InstanceIdLoad unsaved = load_or_create_instance_id(dir.file("config/instance.json"));
    EXPECT_TRUE(looks_like_uuid_v4(unsaved.identity));
    // There was no file to reject, so nothing is reported as unusable even though the identity
    // could not be stored.
    EXPECT_FALSE(unsaved.unusable);
    EXPECT_FALSE(std::filesystem::exists(dir.file("config")));
}

// Racing first starts agree: the first file written wins, the others adopt it.
TEST(LoadOrCreateInstanceId, ConcurrentFirstCallsAgreeOnOneIdentity) {
    TempDir dir;
    const std::string path = dir.file("instance.json");
    // Sized before any thread starts, so the references stay valid and each thread writes to an
    // element of its own without a lock.
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&result, &path] { result = load_or_create_instance_id(path).identity; });
    }
    // All threads must be joined before the results are read.
    for (auto& thread : threads) {
        thread.join();
    }
    // A set drops duplicates, so size 1 means that all eight calls returned the same identity; the
    // next check ties it to the one on disk.
    EXPECT_EQ(std::set<std::string>(results.begin(), results.end()).size(), 1U);
    EXPECT_EQ(dir.read("instance.json"), instance_file_json(results.front()));
}

}  // namespace
}  // namespace crv::config
