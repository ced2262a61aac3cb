#include "config/instance_identity.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "config/instance_file.h"
#include "config/paths.h"
#include "tests/support/temp_dir.h"

namespace crv::config {
namespace {

using testing::TempDir;

// The identity is worked out once per process; concurrent first callers wait
// for it and all get the same text, which is stored in the configuration
// directory, created for it on a first start.
TEST(InstanceIdentity, ComputedOnceAndSharedByAllCallers) {
    TempDir dir;
    set_config_dir_override(dir.file("first-start/velinor-desktop"));
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&result] { result = instance_identity(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(std::set<std::string>(results.begin(), results.end()).size(), 1U);
    EXPECT_EQ(results.front().size(), 32U);
    EXPECT_EQ(dir.read("first-start/velinor-desktop/instance.json"), instance_file_json(results.front()));

    // Later calls do not look at the file again.
    dir.write("first-start/velinor-desktop/instance.json", R"({"instanceId": "changed"})");
    EXPECT_EQ(instance_identity(), results.front());
}

}  // namespace
}  // namespace crv::config
