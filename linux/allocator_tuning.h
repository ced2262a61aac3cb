// How the C library's allocator treats the program's large blocks.
#pragma once

namespace crv::linux_platform {

// Serves every block of a megabyte or more straight from the system and
// hands it back when freed. Painted frames and their encodings come and go
// in blocks of megabytes on several threads; by default the allocator raises
// that limit to the largest block freed so far, so after the first frame they
// all land in its per-thread arenas, which keep what is freed: the resident
// size then sits tens of megabytes high and creeps up for as long as pages
// paint. Called once, first thing in main, before any thread starts.
void keep_large_blocks_out_of_arenas();

}  // namespace crv::linux_platform
