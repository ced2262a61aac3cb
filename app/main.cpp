/*
 * Tunes the allocator before start-up allocates, then returns start's exit code.
 */
#include "app/startup.h"
#include "linux/allocator_tuning.h"

int main(int argc, char** argv) {
    crv::linux_platform::keep_large_blocks_out_of_arenas();
    return crv::app::start(argc, argv);
}
