#include "linux/allocator_tuning.h"

#include <malloc.h>

namespace crv::linux_platform {

namespace {

// Setting the limit also stops the allocator from moving it.
constexpr int kLargeBlockBytes = 1 << 20;

}  // namespace

void keep_large_blocks_out_of_arenas() { ::mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes); }

}  // namespace crv::linux_platform
