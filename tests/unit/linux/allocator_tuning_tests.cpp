#include "linux/allocator_tuning.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

namespace crv::linux_platform {
namespace {

constexpr std::size_t kFrameBytes = 4u << 20;  // a painted 1280×800 frame

// A block the compiler cannot leave out: it is written to.
void* used_block(std::size_t bytes) {
    auto* block = static_cast<volatile char*>(std::malloc(bytes));
    if (block != nullptr) {
        block[0] = 1;
    }
    return const_cast<char*>(block);
}

// By default freeing a large block raises the allocator's limit to its size,
// so the next block of that size comes from an arena, which keeps it when it
// is freed again. Once tuned, every frame-sized block is the system's and goes
// back to it.
TEST(AllocatorTuning, AFrameSizedBlockAfterAFreedOneIsStillTheSystems) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator replaces the C library's";
#endif
    keep_large_blocks_out_of_arenas();
    std::free(used_block(kFrameBytes));
    const auto system_blocks = mallinfo2().hblks;
    void* frame = used_block(kFrameBytes);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(mallinfo2().hblks, system_blocks + 1);
    std::free(frame);
    EXPECT_EQ(mallinfo2().hblks, system_blocks);
}

}  // namespace
}  // namespace crv::linux_platform
